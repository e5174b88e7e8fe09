#include "frontend/splash_motion.h"

#include <cmath>

#include "platform/time.h"

namespace rookshot {

void SplashMotion::Declare(TypeDecl<SplashMotion>& d) {
  d.Base<Behaviour>()
      .Field("reticle", &SplashMotion::reticle)
      .Field("sweep", &SplashMotion::sweep)
      .Field("label", &SplashMotion::label);
}

void SplashMotion::Start() {
  started_ = Time::unscaledTime;
  if (RectTransform* r = reticle.Get()) home_ = r->anchoredPosition;
  if (Text* t = label.Get()) {
    base_ = t->text;
    while (!base_.empty() && base_.back() == '.') base_.pop_back();
  }
}

void SplashMotion::Update() {
  const float t = Time::unscaledTime - started_;
  if (RectTransform* r = reticle.Get()) {
    // Eased at the ends like a scope panning: slow turns, quick middle.
    r->anchoredPosition = {home_.x + sweep * std::sin(t * 2.4f), home_.y};
  }
  if (Text* text = label.Get()) {
    const int dots = static_cast<int>(t * 3.0f) % 4;
    text->text = base_ + std::string(static_cast<size_t>(dots), '.');
  }
}

}  // namespace rookshot
