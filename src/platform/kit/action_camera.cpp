// ActionCamera: a killing shot seen from beside the bullet, slowed down.
#include <algorithm>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/type_info.h"

namespace rookshot {

// Runs a slow-motion view of one bullet at a time. Follow picks a preset, slows the clock, enables
// the camera and places it; from then on Update tracks the bullet and counts down, and LateUpdate
// places the camera from the point and direction Update stored. A skip, a spent countdown or
// disabling the component leads to End, which switches the camera off and gives the clock back.
void ActionCamera::Declare(TypeDecl<ActionCamera>& d) {
  d.Base<Behaviour>()
      .Field("presetIndex", &ActionCamera::presetIndex)
      .Field("presetNames", &ActionCamera::presetNames)
      .Field("presetTimeScales", &ActionCamera::presetTimeScales)
      .Field("presetOffsets", &ActionCamera::presetOffsets)
      .Field("presetDurations", &ActionCamera::presetDurations)
      .Field("view", &ActionCamera::view)
      .Field("linger", &ActionCamera::linger)
      .Method("Skip", &ActionCamera::Skip);
}

ActionCamera::ActionCamera()
    : presetNames{"Side Follow", "Behind The Bullet", "Over The Top", "Head On"},
      presetTimeScales{0.15f, 0.2f, 0.12f, 0.25f},
      presetOffsets{{1.2f, 0.3f, -1.5f}, {0, 0.25f, -1.2f}, {0.2f, 1.6f, -0.6f}, {0.5f, 0.2f, 2.5f}},
      presetDurations{2.5f, 2.0f, 2.5f, 2.0f} {}

std::vector<ActionPreset> ActionCamera::Presets() const {
  // The name list alone sets how many presets exist; extra entries in the other lists are ignored.
  std::vector<ActionPreset> out(presetNames.size());
  auto pick = [](const auto& list, size_t i, auto fallback) {
    // With four names and time scales {0.5}, all four presets run at 0.5; with an empty list they
    // run at the fallback, 0.2.
    return i < list.size() ? list[i] : (list.empty() ? fallback : list.front());
  };
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].name = presetNames[i];
    out[i].timeScale = pick(presetTimeScales, i, 0.2f);
    out[i].offset = pick(presetOffsets, i, Vector3{0, 0.3f, -1.5f});
    out[i].duration = pick(presetDurations, i, 2.0f);
  }
  return out;
}

ActionPreset ActionCamera::PickPreset() const {
  const std::vector<ActionPreset> presets = Presets();
  if (presets.empty()) return {"Default", 0.2f, {0, 0.3f, -1.5f}, 2.0f};
  const int count = static_cast<int>(presets.size());
  // An index past the end is clamped to the last preset: 9 with four presets gives 3.
  const int index = presetIndex >= 0 ? std::min(presetIndex, count - 1) : Random::Range(0, count);
  return presets[index];
}

void ActionCamera::Follow(Bullet& bullet) {
  if (following_ || !isActiveAndEnabled()) return;
  preset_ = PickPreset();
  following_ = true;
  // Update ignores presses during this frame, so the press that fired the shot can't also skip its
  // view.
  startFrame_ = Time::frameCount;
  bullet_ = &bullet.gameObject();
  lastPoint_ = bullet.transform().position();
  lastDirection_ = bullet.velocity.Normalized();
  realLeft_ = preset_.duration;
  lingerLeft_ = linger;
  Time::timeScale = preset_.timeScale;
  Camera* camera = view.Get() != nullptr ? view.Get() : GetComponent<Camera>();
  if (camera != nullptr) camera->SetEnabled(true);
  // Places the camera at once, so it doesn't show its old position when enabled.
  LateUpdate();
}

void ActionCamera::Skip() {
  if (following_) End();
}

void ActionCamera::End() {
  following_ = false;
  bullet_ = {};
  Camera* camera = view.Get() != nullptr ? view.Get() : GetComponent<Camera>();
  if (camera != nullptr) camera->SetEnabled(false);
  // A pause (time scale 0) taken meanwhile is the game's; leave it be.
  if (Time::timeScale == preset_.timeScale) Time::timeScale = 1;
}

void ActionCamera::Update() {
  if (!following_) return;
  if (Time::frameCount != startFrame_) {
    bool skip = Input::GetKeyDown("space") || Input::GetKeyDown("return") || Input::GetActionDown(InputAction::kFire);
    for (const PointerEvent& e : Input::PointerEvents()) skip = skip || e.phase == PointerPhase::kDown;
    if (skip) {
      End();
      return;
    }
  }
  // Unscaled time keeps durations in real seconds; at scale 0.2, scaled time would stretch 2
  // seconds to 10.
  const float real = Time::unscaledDeltaTime;
  realLeft_ -= real;
  if (const GameObject* bullet = bullet_.Get(); bullet != nullptr && !bullet->pendingDestroy()) {
    lastPoint_ = bullet->transform().position();
    if (const auto* flight = bullet->GetComponent<Bullet>()) lastDirection_ = flight->velocity.Normalized();
  } else {
    // The total keeps running during the linger, so with 2 seconds in all and a 0.6 linger, a
    // bullet stopping at 1.8 ends the view at 2.0.
    lingerLeft_ -= real;
  }
  if (realLeft_ <= 0 || lingerLeft_ <= 0) End();
}

void ActionCamera::LateUpdate() {
  if (!following_) return;
  // A game that puts normal speed back every frame of play does not end the
  // slow motion; a pause (0) is left alone.
  if (Time::timeScale == 1) Time::timeScale = preset_.timeScale;
  const Vector3 forward = lastDirection_.SqrMagnitude() > 0 ? lastDirection_ : Vector3::Forward();
  Vector3 right = Vector3::Cross(Vector3::Up(), forward).Normalized();
  // Flight straight up or down is parallel to world up, which leaves no cross product to use as
  // the side axis.
  if (right.SqrMagnitude() == 0) right = Vector3::Right();
  const Vector3 up = Vector3::Cross(forward, right);
  const Vector3 offset = preset_.offset;
  // For flight along +z at (0, 0, 10), offset (1.2, 0.3, -1.5) puts the camera at (1.2, 0.3, 8.5).
  transform().SetPosition(lastPoint_ + right * offset.x + up * offset.y + forward * offset.z);
  transform().LookAt(lastPoint_);
}

}  // namespace rookshot
