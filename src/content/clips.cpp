// Keys are written as offsets from a part's rest pose (RigPart), so the
// clips and the rig cannot drift apart. A rotation offset turns the part in
// its own rest frame.
#include "content/clips.h"

#include <array>
#include <cmath>
#include <memory>

#include "platform/anim.h"
#include "platform/assets.h"

namespace rookshot::content {
namespace {

// Crow parts, in CrowRig() order.
enum CrowPart { kBody, kHead, kBeak, kWingL, kWingR, kTail, kLegs };

constexpr std::array<RigPart, 7> kCrowRig{{
    {"Body", "crow_body", "crow_black", {0, 0.12f, 0}, {-12, 0, 0}},
    {"Body/Head", "crow_head", "crow_black", {0, 0.058f, 0.095f}, {8, 0, 0}},
    {"Body/Head/Beak", "crow_beak", "crow_beak", {0, -0.006f, 0.04f}, {0, 0, 0}},
    {"Body/WingL", "crow_wing_l", "crow_black", {-0.062f, 0.025f, 0.045f}, {-90, -90, 0}, {0.75f, 1, 1}},
    {"Body/WingR", "crow_wing_r", "crow_black", {0.062f, 0.025f, 0.045f}, {-90, 90, 0}, {0.75f, 1, 1}},
    {"Body/Tail", "crow_tail", "crow_black", {0, 0.012f, -0.09f}, {-4, 0, 0}},
    {"Body/Legs", "crow_legs", "crow_black", {0, 0, 0}, {0, 0, 0}},
}};

enum RiflePart { kModel, kBolt, kMagazine };

constexpr std::array<RigPart, 3> kRifleRig{{
    {"Model", "rifle", "props", {0, 0, 0}, {0, 0, 0}},
    {"Model/Bolt", "rifle_bolt", "props", {0, 0.03f, -0.1f}, {0, 0, 0}},
    {"Model/Magazine", "rifle_magazine", "props", {0, 0.004f, 0.07f}, {0, 0, 0}},
}};

constexpr std::array<RigPart, 1> kWindmillRig{{
    {"Rotor", "windmill_rotor", "props", {0, 9.5f, -0.75f}, {0, 0, 0}},
}};

// Builds one clip, keyed against a rig's rest poses, and registers it.
class Keys {
 public:
  Keys(const char* name, float length, AnimationClip::WrapMode wrap, std::span<const RigPart> rig)
      : owned_(std::make_unique<AnimationClip>(name, length)), clip_(*owned_), rig_(rig) {
    clip_.wrapMode = wrap;
    clip_.loop = wrap == AnimationClip::WrapMode::kLoop;
  }
  AnimationClip& clip() { return clip_; }
  void Register() { Assets::Add(std::move(owned_)); }

  Keys& Turn(int part, float t, Vector3 deltaDeg) {
    const RigPart& p = rig_[static_cast<size_t>(part)];
    clip_.AddRotationKey(p.path, t, Quaternion::Euler(p.euler) * Quaternion::Euler(deltaDeg));
    return *this;
  }
  // A rotation given whole, not as an offset (wings leaving the fold).
  Keys& Orient(int part, float t, Vector3 eulerDeg) {
    clip_.AddRotationKey(rig_[static_cast<size_t>(part)].path, t, Quaternion::Euler(eulerDeg));
    return *this;
  }
  Keys& Move(int part, float t, Vector3 delta) {
    const RigPart& p = rig_[static_cast<size_t>(part)];
    clip_.AddPositionKey(p.path, t, p.position + delta);
    return *this;
  }
  Keys& Size(int part, float t, Vector3 scale) {
    clip_.AddScaleKey(rig_[static_cast<size_t>(part)].path, t, scale);
    return *this;
  }
  Keys& Rest(int part, float t) {
    const RigPart& p = rig_[static_cast<size_t>(part)];
    clip_.AddPositionKey(p.path, t, p.position);
    clip_.AddRotationKey(p.path, t, Quaternion::Euler(p.euler));
    clip_.AddScaleKey(p.path, t, p.scale);
    return *this;
  }

 private:
  std::unique_ptr<AnimationClip> owned_;
  AnimationClip& clip_;
  std::span<const RigPart> rig_;
};

// Both wings out from the flank by `deg` (a flick or a shrug).
void WingsOut(Keys& k, float t, float deg) { k.Turn(kWingL, t, {0, 0, deg}).Turn(kWingR, t, {0, 0, -deg}); }

// Rest on the parts a clip moves, at its start and end.
void RestEnds(Keys& k, float length, std::initializer_list<int> parts) {
  for (int part : parts) k.Rest(part, 0).Rest(part, length);
}

// A perched crow's idle clips run past the 5 s between idle changes, so it
// is never frozen: after its main action it glances about, flicks its tail
// and settles until the next one starts.
constexpr float kIdleLength = 5.4f;

void Afterwards(Keys& k, float from) {
  const std::initializer_list<int> parts{kBody, kHead, kWingL, kWingR, kTail};
  for (int part : parts) k.Rest(part, from).Rest(part, kIdleLength);
  const float span = kIdleLength - from;
  const auto at = [&](float share) { return from + span * share; };
  k.Turn(kHead, at(0.2f), {-4, 38, 6}).Turn(kHead, at(0.4f), {-2, 34, 5});
  k.Turn(kHead, at(0.55f), {3, -28, -5}).Turn(kHead, at(0.78f), {2, -24, -4});
  k.Turn(kTail, at(0.45f), {14, 0, 0}).Turn(kTail, at(0.52f), {0, 0, 0});
  k.Move(kBody, at(0.3f), {0, -0.004f, 0}).Move(kBody, at(0.65f), {0, 0.002f, 0});
  WingsOut(k, at(0.6f), 0);
  WingsOut(k, at(0.66f), 6);
  WingsOut(k, at(0.74f), 0);
}

void Preen() {
  constexpr float kLength = 3.2f;
  Keys k("idle1", kIdleLength, AnimationClip::WrapMode::kOnce, kCrowRig);
  RestEnds(k, kLength, {kBody, kHead, kWingR});
  // The head turns back to the right wing, pecks along it, comes back.
  k.Turn(kHead, 0.45f, {35, 100, -15}).Move(kHead, 0.45f, {0.02f, -0.012f, -0.045f});
  for (int i = 0; i < 6; ++i) {
    const float t = 0.7f + 0.28f * static_cast<float>(i);
    k.Turn(kHead, t, {i % 2 == 0 ? 48.0f : 32.0f, 100.0f + (i % 3) * 6.0f, -15});
  }
  k.Move(kHead, 2.5f, {0.02f, -0.012f, -0.045f});
  k.Turn(kHead, 2.85f, {5, 20, 0}).Move(kHead, 2.85f, {0.005f, 0, -0.01f});
  k.Turn(kBody, 0.45f, {0, 8, -6}).Turn(kBody, 2.6f, {0, 8, -6});
  k.Turn(kWingR, 0.5f, {0, 0, -14}).Turn(kWingR, 2.5f, {0, 0, -14});
  Afterwards(k, kLength);
  k.Register();
}

void HopAndLook() {
  constexpr float kLength = 2.6f;
  Keys k("idle2", kIdleLength, AnimationClip::WrapMode::kOnce, kCrowRig);
  RestEnds(k, kLength, {kBody, kHead, kWingL, kWingR, kTail});
  // A hop a quarter turn round, a look left and right, and a hop back.
  for (const auto& [start, yawFrom, yawTo] : {std::array{0.0f, 0.0f, 30.0f}, std::array{1.9f, 30.0f, 0.0f}}) {
    k.Move(kBody, start + 0.1f, {0, -0.012f, 0})
        .Move(kBody, start + 0.25f, {0, 0.05f, 0})
        .Move(kBody, start + 0.4f, {0, 0, 0})
        .Move(kBody, start + 0.5f, {0, -0.008f, 0})
        .Move(kBody, start + 0.6f, {0, 0, 0});
    k.Turn(kBody, start + 0.1f, {0, yawFrom, 0}).Turn(kBody, start + 0.4f, {0, yawTo, 0});
    WingsOut(k, start + 0.1f, 0);
    WingsOut(k, start + 0.25f, 18);
    WingsOut(k, start + 0.45f, 0);
    k.Turn(kTail, start + 0.3f, {0, 0, 0}).Turn(kTail, start + 0.45f, {-18, 0, 0}).Turn(kTail, start + 0.6f, {0, 0, 0});
  }
  k.Turn(kBody, 1.9f, {0, 30, 0});
  k.Turn(kHead, 0.7f, {0, 0, 0})
      .Turn(kHead, 0.85f, {-5, -60, 12})
      .Turn(kHead, 1.15f, {-5, -60, 12})
      .Turn(kHead, 1.35f, {-5, 55, -12})
      .Turn(kHead, 1.7f, {-5, 55, -12})
      .Turn(kHead, 1.85f, {0, 0, 0});
  Afterwards(k, kLength);
  k.Register();
}

void Call() {
  constexpr float kLength = 2.2f;
  Keys k("idle3", kIdleLength, AnimationClip::WrapMode::kOnce, kCrowRig);
  RestEnds(k, kLength, {kBody, kHead, kWingL, kWingR, kTail});
  // Leans in and caws three times, head thrust forward, wings shrugging,
  // tail pumping with each caw.
  k.Turn(kBody, 0.35f, {18, 0, 0}).Move(kHead, 0.35f, {0, 0.008f, 0.012f});
  for (int i = 0; i < 3; ++i) {
    const float t = 0.55f + 0.45f * static_cast<float>(i);
    k.Turn(kBody, t, {28, 0, 0}).Turn(kBody, t + 0.22f, {18, 0, 0});
    k.Turn(kHead, t - 0.08f, {-12, 0, 0}).Turn(kHead, t, {14, 0, 0}).Turn(kHead, t + 0.22f, {-4, 0, 0});
    k.Move(kHead, t, {0, 0.004f, 0.022f}).Move(kHead, t + 0.22f, {0, 0.008f, 0.012f});
    WingsOut(k, t - 0.08f, 0);
    WingsOut(k, t, 12);
    WingsOut(k, t + 0.22f, 0);
    k.Turn(kTail, t - 0.08f, {0, 0, 0}).Turn(kTail, t, {14, 0, 0}).Turn(kTail, t + 0.22f, {0, 0, 0});
  }
  k.Turn(kBody, 1.9f, {10, 0, 0}).Move(kHead, 1.9f, {0, 0.004f, 0.006f});
  Afterwards(k, kLength);
  k.Register();
}

// The spread wings' roll in flight: up at phase 0, down at half a beat.
float WingBeat(int step, int steps) {
  const float phase = 2.0f * Mathf::kPi * static_cast<float>(step % steps) / static_cast<float>(steps);
  return -2.5f - 32.5f * std::cos(phase);
}

void Fly() {
  constexpr float kLength = 0.32f;
  constexpr int kSteps = 8;
  Keys k("fly", kLength, AnimationClip::WrapMode::kLoop, kCrowRig);
  for (int i = 0; i <= kSteps; ++i) {
    const float t = kLength * static_cast<float>(i) / kSteps;
    const float a = WingBeat(i, kSteps);
    const float bob = 0.008f * std::sin(2.0f * Mathf::kPi * static_cast<float>(i % kSteps) / kSteps);
    k.Orient(kWingL, t, {0, -8, a}).Orient(kWingR, t, {0, 8, -a});
    k.Size(kWingL, t, Vector3::One()).Size(kWingR, t, Vector3::One());
    k.Move(kBody, t, {0, bob, 0}).Turn(kBody, t, {12, 0, 0});
    k.Turn(kHead, t, {-6, 0, 0});
    k.Size(kTail, t, {1.35f, 1, 1});
    // Legs swung back and drawn up under the tail.
    k.Turn(kLegs, t, {-68, 0, 0}).Size(kLegs, t, {1, 0.55f, 1});
  }
  k.Register();
}

void InAirDeath() {
  constexpr float kLength = 1.4f;
  Keys k("inAirDeathGoToFall", kLength, AnimationClip::WrapMode::kClamp, kCrowRig);
  // Hit in flight: the wings jerk up, go limp and trail as it tumbles.
  k.Orient(kWingL, 0, {0, -8, 0}).Orient(kWingR, 0, {0, 8, 0});
  k.Orient(kWingL, 0.1f, {0, -8, -60}).Orient(kWingR, 0.1f, {0, 8, 60});
  k.Orient(kWingL, 0.5f, {10, -30, -70}).Orient(kWingR, 0.5f, {10, 30, 70});
  k.Orient(kWingL, kLength, {20, -50, -80}).Orient(kWingR, kLength, {25, 45, 85});
  for (int wing : {kWingL, kWingR}) k.Size(wing, 0, Vector3::One()).Size(wing, kLength, {0.9f, 1, 1});
  k.Turn(kBody, 0, {12, 0, 0}).Turn(kBody, 0.1f, {4, 0, 0}).Turn(kBody, 0.5f, {52, 0, 30});
  k.Turn(kBody, kLength, {80, 10, 150});
  k.Move(kBody, 0, {}).Move(kBody, kLength, {});
  k.Turn(kHead, 0, {-6, 0, 0}).Turn(kHead, 0.3f, {30, 15, 20}).Turn(kHead, kLength, {45, 25, 30});
  k.Size(kTail, 0, {1.35f, 1, 1}).Size(kTail, kLength, {1.1f, 1, 1});
  k.Register();
}

void GroundedDeath() {
  constexpr float kLength = 1.1f;
  Keys k("groundedDeath", kLength, AnimationClip::WrapMode::kClamp, kCrowRig);
  // Shot on the perch: a jolt, then over onto its left side, one bounce,
  // the right wing falling open.
  k.Rest(kBody, 0)
      .Move(kBody, 0.12f, {0, 0.02f, 0})
      .Turn(kBody, 0.12f, {-20, 0, 0})
      .Move(kBody, 0.45f, {0, -0.03f, 0})
      .Turn(kBody, 0.45f, {0, 0, 55})
      .Move(kBody, 0.7f, {0, -0.06f, 0})
      .Turn(kBody, 0.7f, {5, 0, 92})
      .Move(kBody, 0.85f, {0, -0.052f, 0})
      .Turn(kBody, 0.85f, {5, 0, 86})
      .Move(kBody, kLength, {0, -0.06f, 0})
      .Turn(kBody, kLength, {8, 0, 90});
  k.Rest(kHead, 0).Turn(kHead, 0.12f, {-25, 0, 0}).Turn(kHead, 0.6f, {30, 15, 10}).Turn(kHead, kLength, {50, 20, 20});
  k.Rest(kWingL, 0).Rest(kWingL, kLength);
  k.Rest(kWingR, 0);
  k.Turn(kWingR, 0.12f, {0, 0, -35});
  k.Orient(kWingR, 0.7f, {-45, 70, -10}).Orient(kWingR, kLength, {-30, 55, -5});
  k.Size(kWingR, 0.7f, {0.9f, 1, 1});
  k.Rest(kTail, 0).Turn(kTail, 0.12f, {20, 0, 0}).Turn(kTail, kLength, {-5, 10, 0});
  k.Register();
}

void Fire() {
  constexpr float kLength = 0.35f;
  Keys k("fire", kLength, AnimationClip::WrapMode::kOnce, kRifleRig);
  RestEnds(k, kLength, {kModel});
  k.Move(kModel, 0.035f, {0, 0.008f, -0.05f}).Turn(kModel, 0.035f, {-7, 0, 1.5f});
  k.Move(kModel, 0.12f, {0, 0.003f, -0.015f}).Turn(kModel, 0.12f, {-2, 0, 0.5f});
  k.Register();
}

void BoltCycle() {
  constexpr float kLength = 0.9f;
  Keys k("bolt", kLength, AnimationClip::WrapMode::kOnce, kRifleRig);
  RestEnds(k, kLength, {kModel, kBolt});
  // Lift, pull back, push home, turn down; the rifle rolls toward the hand.
  k.Turn(kBolt, 0.1f, {}).Turn(kBolt, 0.2f, {0, 0, 65}).Turn(kBolt, 0.7f, {0, 0, 65}).Turn(kBolt, 0.8f, {});
  k.Move(kBolt, 0.2f, {}).Move(kBolt, 0.4f, {0, 0, -0.07f}).Move(kBolt, 0.5f, {0, 0, -0.07f}).Move(kBolt, 0.65f, {});
  k.Turn(kModel, 0.15f, {0, 0, 10}).Turn(kModel, 0.3f, {3, 0, 12}).Turn(kModel, 0.75f, {0, 0, 10});
  k.Register();
}

void ReloadCycle() {
  constexpr float kLength = 2.2f;
  Keys k("reload", kLength, AnimationClip::WrapMode::kOnce, kRifleRig);
  RestEnds(k, kLength, {kModel, kMagazine});
  // Tilt, drop the magazine out of sight, bring a full one up, seat it.
  k.Turn(kModel, 0.3f, {8, 0, -25}).Move(kModel, 0.3f, {0, -0.02f, 0});
  k.Turn(kModel, 1.8f, {8, 0, -25}).Move(kModel, 1.8f, {0, -0.02f, 0});
  k.Move(kMagazine, 0.35f, {}).Move(kMagazine, 0.6f, {0, -0.22f, 0.02f});
  k.Move(kMagazine, 1.05f, {0, -0.22f, 0.02f}).Move(kMagazine, 1.45f, {0, -0.01f, 0}).Move(kMagazine, 1.55f, {});
  k.Size(kMagazine, 0.62f, Vector3::Zero()).Size(kMagazine, 1.05f, Vector3::One());
  k.clip().SetInterpolation(kRifleRig[kMagazine].path, AnimationClip::Channel::kScale,
                            AnimationClip::Interpolation::kStep);
  k.Register();
}

void WindmillSpin() {
  constexpr float kLength = 4.0f;
  Keys k("windmill_spin", kLength, AnimationClip::WrapMode::kLoop, kWindmillRig);
  // Quarter turns: each pair of keys slerps the short way.
  for (int i = 0; i <= 4; ++i) {
    k.clip().AddEulerKey(kWindmillRig[0].path, kLength * static_cast<float>(i) / 4,
                         {0, 0, 90.0f * static_cast<float>(i)});
  }
  k.Register();
}

}  // namespace

std::span<const RigPart> CrowRig() { return kCrowRig; }
std::span<const RigPart> RifleRig() { return kRifleRig; }
std::span<const RigPart> WindmillRig() { return kWindmillRig; }

void RegisterClips() {
  Preen();
  HopAndLook();
  Call();
  Fly();
  InAirDeath();
  GroundedDeath();
  Fire();
  BoltCycle();
  ReloadCycle();
  WindmillSpin();
}

}  // namespace rookshot::content
