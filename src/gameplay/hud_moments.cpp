/*
 * Polls the static kill counts and the countdown every frame and turns them into the plate's
 * colour, the tick and the banner. No event announces the last kill: HudClock and FieldCleared
 * each test AllDown() for themselves, so neither depends on the other being updated first.
 * FailCount reads the counts once, as it is enabled, so they must be final by then.
 */
#include "gameplay/hud_moments.h"

#include <algorithm>
#include <cmath>

#include "audio/play_sound.h"
#include "game/texts.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/type_info.h"

namespace rookshot {
namespace {

// The first test keeps a field with no crows counted, 0 of 0, from passing as cleared.
bool AllDown() { return DummyTarget::TotalNoOfCrow > 0 && DummyTarget::noOfDeath == DummyTarget::TotalNoOfCrow; }

// Sounds at the main camera's position, or at the world origin when there is no camera; a missing
// clip is silent.
void PlayAtEars(const AudioClip* clip, float volume) {
  if (clip == nullptr) return;
  const Camera* eye = Camera::Main();
  PlaySound::PlayClipAtPoint(*clip, eye != nullptr ? eye->transform().position() : Vector3::Zero(), volume);
}

}  // namespace

// -- The clock ----------------------------------------------------------------------

void HudClock::Declare(TypeDecl<HudClock>& d) {
  d.Base<Behaviour>()
      .Field("plate", &HudClock::plate)
      .Field("normalColor", &HudClock::normalColor)
      .Field("lowColor", &HudClock::lowColor)
      .Field("stoppedColor", &HudClock::stoppedColor)
      .Field("tickSound", &HudClock::tickSound);
}

// -1 stands for no second noted yet, so a tick left from an earlier run is not compared with this
// one.
void HudClock::OnEnable() { lastTick_ = -1; }

void HudClock::Update() {
  Image* image = plate.Get();
  if (image == nullptr) return;
  const float left = GamePlayBtnHandler::TotalTimeGiven;
  // Tested before the low time, so a field cleared with seconds to spare shows the stopped colour,
  // not the low one.
  if (AllDown()) {
    image->color = stoppedColor;
  } else if (left < GamePlayBtnHandler::kLowTime && left >= 0) {
    image->color = lowColor;
    // A tick as each whole second goes, on the game clock, so a frozen
    // game is silent.
    const int second = static_cast<int>(std::ceil(left));
    // With 4.2 s left the second is 5; at 4.0 it becomes 4 and ticks. The first second noted after
    // -1 makes no sound, since no whole second has passed yet.
    if (second != lastTick_ && Time::timeScale > 0) {
      if (lastTick_ >= 0) PlayAtEars(tickSound.Get(), 0.7f);
      lastTick_ = second;
    }
  } else {
    // Also taken once the countdown is below zero.
    image->color = normalColor;
    lastTick_ = -1;
  }
}

// -- The field cleared --------------------------------------------------------------

void FieldCleared::Declare(TypeDecl<FieldCleared>& d) {
  d.Base<Behaviour>()
      .Field("banner", &FieldCleared::banner)
      .Field("detail", &FieldCleared::detail)
      .Field("clock", &FieldCleared::clock)
      .Field("clearedSound", &FieldCleared::clearedSound)
      .Field("popSeconds", &FieldCleared::popSeconds);
}

// Also called from Update as the reset, so it must stay fit to run in mid-play.
void FieldCleared::OnEnable() {
  shown_ = false;
  if (GameObject* b = banner.Get()) b->SetActive(false);
}

void FieldCleared::Begin() {
  // Set before the banner is looked up, so a missing banner does not make Update call this again
  // every frame.
  shown_ = true;
  shownFor_ = 0;
  GameObject* b = banner.Get();
  if (b == nullptr) return;
  // The line is written once, so it keeps the clock's text as it reads in this frame.
  if (Text* line = detail.Get()) {
    const Text* time = clock.Get();
    const int total = DummyTarget::TotalNoOfCrow;
    const std::string stopped = time != nullptr ? time->text : std::string("--:--");
    line->text = texts::Format(total == 1 ? "%d crow down, clock stopped at %s" : "%d crows down, clock stopped at %s",
                               total, stopped.c_str());
  }
  // Matches the size the pop starts from, so the banner is not seen at its old scale when it turns
  // active.
  b->transform().SetLocalScale(Vector3::One() * 0.6f);
  b->SetActive(true);
  PlayAtEars(clearedSound.Get(), 1.0f);
}

void FieldCleared::Update() {
  const bool down = AllDown();
  if (down && !shown_) Begin();
  if (!down && shown_) OnEnable();  // a restart brought the crows back
  if (!shown_) return;
  GameObject* b = banner.Get();
  if (b == nullptr) return;
  // Pops in on real time, over-shooting a little before it settles.
  shownFor_ += Time::unscaledDeltaTime;
  // The floor avoids a division by zero: a popSeconds of 0 just ends the pop almost at once.
  const float u = Mathf::Clamp01(shownFor_ / std::max(popSeconds, 1e-3f));
  const float pop = 0.6f + 0.4f * u + 0.12f * std::sin(u * Mathf::kPi);
  b->transform().SetLocalScale(Vector3::One() * pop);
}

// -- The time-up count --------------------------------------------------------------

void FailCount::Declare(TypeDecl<FailCount>& d) { d.Base<Behaviour>(); }

void FailCount::OnEnable() {
  if (Text* text = GetComponent<Text>()) {
    const int fell = DummyTarget::noOfDeath;
    const int total = DummyTarget::TotalNoOfCrow;
    // The plural follows the total, not the fallen: "1 of 7 crows", "0 of 1 crow".
    text->text = texts::Format(
        total == 1 ? "%d of %d crow down. The rest got away." : "%d of %d crows down. The rest got away.", fell, total);
  }
}

}  // namespace rookshot
