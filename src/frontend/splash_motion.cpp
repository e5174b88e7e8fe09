#include "frontend/splash_motion.h"

#include <cmath>
#include <string>
#include <string_view>

#include "game/texts.h"

#include "platform/time.h"

namespace rookshot {

void SplashMotion::Declare(TypeDecl<SplashMotion>& d) {
  d.Base<Behaviour>()
      .Field("reticle", &SplashMotion::reticle)
      .Field("sweep", &SplashMotion::sweep)
      .Field("label", &SplashMotion::label);
}

namespace {
constexpr std::string_view kEllipsis = "\u2026";
}  // namespace

void SplashMotion::Start() {
  started_ = Time::unscaledTime;
  if (RectTransform* r = reticle.Get()) home_ = r->anchoredPosition;
  // The scene's English, kept as the key: the label on show may already be
  // in the player's language.
  if (Text* t = label.Get()) base_ = t->text;
}

void SplashMotion::Update() {
  const float t = Time::unscaledTime - started_;
  if (RectTransform* r = reticle.Get()) {
    // Eased at the ends like a scope panning: slow turns, quick middle.
    r->anchoredPosition = {home_.x + sweep * std::sin(t * 2.4f), home_.y};
  }
  if (Text* text = label.Get()) {
    // The words in the language set, their own dots or ellipsis replaced
    // by the counting ones.
    std::string words = texts::Say(base_.c_str());
    while (!words.empty() && words.back() == '.') words.pop_back();
    if (words.ends_with(kEllipsis)) words.resize(words.size() - kEllipsis.size());
    const int dots = static_cast<int>(t * 3.0f) % 4;
    text->text = words + std::string(static_cast<size_t>(dots), '.');
  }
}

}  // namespace rookshot
