// Legacy keyframe animation: an Animation component holds named clips
// (AnimationClip, platform/assets.h) and plays, stops and cross-fades them on
// the object's children.
//
//   auto& anim = crow.AddComponent<Animation>();
//   anim.clips = {idle1, fly};
//   anim.Play("idle1");             // restarts it and stops every other clip
//   anim.CrossFade("fly", 0.2f);    // idle1 fades out while fly fades in
//   anim["fly"].speed = 2;          // or anim.SetSpeed("fly", 2)
//
// Index
//   - Clips:    AnimationClip (curves, wrap modes, the key builder)
//   - Playing:  Animation (Play, Stop, CrossFade, IsPlaying), AnimationState
//   - Wiring (the host's, platform/host/register.h): RegisterAnimTypes,
//               InstallAnimation, StepAnimation
//
// Time: in the animation phase (after LateUpdate) every live, enabled
// Animation advances its states by Time::deltaTime, then writes the blended
// pose; nothing moves while Time::timeScale is 0.
//
// Clip ends: a loop clip plays on. A once clip stops and snaps back to its
// first pose. A clamp clip stops playing too (IsPlaying turns false, so game
// code can wait for a death clip to finish) but keeps holding its last pose
// until Stop, Play or CrossFade moves on.
//
// Blending: each channel is the weighted mean of the states that animate it;
// when their weights add up to less than 1, the rest is the transform's own
// value, so a channel only one clip animates eases in and out with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

using WrapMode = AnimationClip::WrapMode;

// One clip on one Animation: its clock, speed, weight and wrap mode.
class AnimationState {
 public:
  const std::string& name() const { return clip_->name(); }
  const AnimationClip& clip() const { return *clip_; }
  float length() const { return clip_->length; }
  // Seconds into the clip; a loop clip's time keeps counting past its length.
  float time = 0;
  // Multiplies Time::deltaTime; negative plays backwards.
  float speed = 1;
  // Share in the blend; cross-fades move it.
  float weight = 0;
  // kDefault: the clip's own.
  WrapMode wrapMode = WrapMode::kDefault;

  // In the blend (playing, fading or a clamp clip holding its last pose).
  bool enabled() const { return enabled_; }
  // Enabled and not past the end of a once or clamp clip.
  bool isPlaying() const { return enabled_ && !ended_; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  WrapMode EffectiveWrapMode() const {
    return wrapMode != WrapMode::kDefault ? wrapMode : clip_->EffectiveWrapMode();
  }

 private:
  friend class Animation;
  explicit AnimationState(const AnimationClip& clip) : clip_(&clip) {}
  // Where the curves are read, after wrapping.
  float SampleTime() const;

  const AnimationClip* clip_;
  bool enabled_ = false;
  bool ended_ = false;
  bool fading_ = false;
  float fadeFrom_ = 0;
  float fadeTo_ = 0;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  std::vector<int> targets_;  // per clip track: index into Animation::targets_
};

// The legacy animation player.
class Animation final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Animation";
  static void Declare(TypeDecl<Animation>& d) {
    d.Base<Behaviour>()
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
  }

  Animation() = default;
  ~Animation() override;

  // The default clip, for Play() and playAutomatically; it need not be in `clips`.
  AssetRef<AnimationClip> clip;
  // Reached by their names.
  std::vector<AssetRef<AnimationClip>> clips;
  // Plays the default clip from the start whenever the component becomes enabled.
  bool playAutomatically = true;

  // Restarts the default clip / the named clip and stops every other one.
  // False (an unknown name is logged once) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Fades the named clip in and every other enabled clip out, linearly over
  // fadeSeconds; the faded-out ones stop at the end. A clip already playing
  // keeps its time. fadeSeconds <= 0 switches at once.
  void CrossFade(std::string_view name, float fadeSeconds = 0.3f);
  // Stops and rewinds; the transforms keep the pose they have.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  void AddClip(const AnimationClip& added);
  const AnimationClip* GetClip(std::string_view name) const;
  // The state of a clip by name, or null.
  AnimationState* GetState(std::string_view name);
  // The same for `anim["fly"].speed = 2`; an unknown name is logged once and
  // yields a scratch state that animates nothing.
  AnimationState& operator[](std::string_view name);
  void SetSpeed(std::string_view name, float speed);

  // The two halves of the animation phase, public for the editor and tests:
  // moves clocks and fades on by `deltaSeconds`, then writes the pose.
  void Advance(float deltaSeconds);
  void Sample();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // One animated transform, shared by every state that moves it.
  struct Target {
    std::string path;
    Ref<Transform> transform;
    bool missingLogged = false;
    Vector3 position;
    float positionWeight = 0;
    Quaternion rotation;
    float rotationWeight = 0;
    Vector3 scale;
    float scaleWeight = 0;
  };

  AnimationState* FindOrMakeState(std::string_view name);
  AnimationState* Lookup(std::string_view name, bool logMissing);
  Transform* Resolve(Target& target);
  void Restart(AnimationState& state, float weight);
  static void StopState(AnimationState& state);
  static void StartFade(AnimationState& state, float to, float seconds);

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<Target> targets_;
  std::unique_ptr<AnimationState> scratch_;
  int liveIndex_ = -1;  // place in the list the animation phase walks
};

}  // namespace rookshot
