// The legacy animation player and the animation phase.
#include <algorithm>
#include <cmath>

#include "platform/anim.h"
#include "platform/game_object.h"
#include "platform/host/frame.h"
#include "platform/host/jobs.h"
#include "platform/host/register.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Enabled animations of every world, in the order they became live; the
// phase of each world picks its own.
std::vector<Animation*>& LiveAnimations() {
  static std::vector<Animation*> live;
  return live;
}
// Moves on whenever the list changes.
uint64_t gLiveStamp = 0;

// An animation writes only transforms at or below its own, so one with no
// other animation above, below or beside it can run on any thread. The rest
// run after, on the calling thread, in list order.
struct Plan {
  // StepAnimation compares these three with the current values and replans if one differs. The
  // null world makes the first step build a plan.
  const World* world = nullptr;
  uint64_t live = ~uint64_t{0};
  uint64_t hierarchy = ~uint64_t{0};
  std::vector<Animation*> alone;
  std::vector<Animation*> shared;
  std::vector<const Transform*> animated;  // scratch, sorted
  std::vector<const Transform*> holders;   // scratch: above another, or doubled
};

// Binary search, so the vector must already be sorted by pointer; Replan sorts each list before
// asking about it.
bool Has(const std::vector<const Transform*>& sorted, const Transform* t) {
  return std::binary_search(sorted.begin(), sorted.end(), t);
}

// Splits the world's live animations into `alone` and `shared`. It first gathers their transforms,
// then marks as holders those that are doubled or have another animated transform above or below,
// and lastly sorts each animation by whether its transform is a holder.
void Replan(Plan& plan, const World& world) {
  plan.world = &world;
  plan.live = gLiveStamp;
  plan.hierarchy = Transform::HierarchyStamp();
  plan.alone.clear();
  plan.shared.clear();
  plan.animated.clear();
  plan.holders.clear();
  for (Animation* anim : LiveAnimations()) {
    if (&anim->gameObject().world() == &world) plan.animated.push_back(&anim->transform());
  }
  // Sorting puts equal pointers side by side, which the neighbour comparison below needs to spot
  // two animations on one object, and Has needs it too.
  std::sort(plan.animated.begin(), plan.animated.end());
  for (size_t i = 1; i < plan.animated.size(); ++i) {
    if (plan.animated[i] == plan.animated[i - 1]) plan.holders.push_back(plan.animated[i]);
  }
  // Walks to the root from each animated transform and marks both ends of every animated pair.
  // With animations on a root, its grandchild and an unrelated object, the first two become
  // holders and the third stays alone.
  for (const Transform* t : plan.animated) {
    for (const Transform* up = t->parent(); up != nullptr; up = up->parent()) {
      if (Has(plan.animated, up)) {
        plan.holders.push_back(t);
        plan.holders.push_back(up);
      }
    }
  }
  std::sort(plan.holders.begin(), plan.holders.end());
  // A second pass over the live list, not the sorted one, keeps both result lists in live order
  // rather than pointer order.
  for (Animation* anim : LiveAnimations()) {
    if (&anim->gameObject().world() != &world) continue;
    (Has(plan.holders, &anim->transform()) ? plan.shared : plan.alone).push_back(anim);
  }
}

// Animations per range (each costs a microsecond or so), and the fewest
// worth waking the workers for (that takes tens).
constexpr int kAnimationsPerRange = 64;
constexpr int kAnimationsInParallelFrom = 512;

// Float time steps add up to a hair under a fade's length; end the fade there
// rather than one frame late.
constexpr float kFadeSlack = 1e-5f;

// Backs the state handed out for unknown names. With no tracks and zero length it has nothing to
// write, and its sample time is 0.
const AnimationClip& NoClip() {
  static const AnimationClip none("", 0.0f);
  return none;
}

}  // namespace

// -- AnimationState -----------------------------------------------------------

float AnimationState::SampleTime() const {
  // Maps the running time into the clip. For a length of 0.6 and a time of 1.5, a looping clip
  // samples at 0.3 and the others at 0.6. A length of zero or less returns early, so Repeat never
  // gets an empty range.
  const float len = length();
  if (len <= 0) return 0;
  if (EffectiveWrapMode() == WrapMode::kLoop) return Mathf::Repeat(time, len);
  return Mathf::Clamp(time, 0.0f, len);
}

// -- Animation ----------------------------------------------------------------

Animation::~Animation() { OnDisable(); }

// The index is -1 while not listed, so a repeated call does not list the animation twice, though
// it does start the automatic clip again.
void Animation::OnEnable() {
  if (liveIndex_ < 0) {
    auto& live = LiveAnimations();
    liveIndex_ = static_cast<int>(live.size());
    live.push_back(this);
    ++gLiveStamp;
  }
  if (playAutomatically && clip) Play();
}

// Removes by moving the last entry into this slot: taking A out of A, B, C leaves C, B. The moved
// entry's index must follow it. Clearing our own index comes afterwards, because when this is the
// last entry the moved one is this one.
void Animation::OnDisable() {
  if (liveIndex_ < 0) return;
  auto& live = LiveAnimations();
  live[static_cast<size_t>(liveIndex_)] = live.back();
  live[static_cast<size_t>(liveIndex_)]->liveIndex_ = liveIndex_;
  live.pop_back();
  liveIndex_ = -1;
  // Plans hold raw pointers, so the stamp must move on here for the next step to rebuild before
  // using them. The destructor relies on this too.
  ++gLiveStamp;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c && c->name() == name) return c.Get();
  }
  if (clip && clip->name() == name) return clip.Get();
  return nullptr;
}

// Does nothing if a clip of that name is already reachable, even a different one. Only the address
// is kept, so the clip must outlive this component.
void Animation::AddClip(const AnimationClip& added) {
  if (GetClip(added.name()) == nullptr) clips.emplace_back(&added);
}

// States are made on first use and found by name from then on, so a state stays with the clip it
// was made from. Each is held by its own pointer, so addresses given out survive growth of the
// list.
AnimationState* Animation::FindOrMakeState(std::string_view name) {
  for (auto& state : states_) {
    if (state->name() == name) return state.get();
  }
  const AnimationClip* found = GetClip(name);
  if (found == nullptr) return nullptr;
  auto state = std::unique_ptr<AnimationState>(new AnimationState(*found));
  // Bind each track to a shared target once; paths are resolved when sampled.
  for (const auto& track : found->tracks()) {
    // Tracks of different clips with the same path share one target, which is how their poses
    // blend. An index is stored because targets_ may move as it grows. Entry i belongs to track i
    // of the clip, so the clip needs all its tracks before its state is made.
    int index = -1;
    for (size_t i = 0; i < targets_.size(); ++i) {
      if (targets_[i].path == track.path) index = static_cast<int>(i);
    }
    if (index < 0) {
      index = static_cast<int>(targets_.size());
      targets_.push_back(Target{track.path, {}, false, {}, 0, {}, 0, {}, 0});
    }
    state->targets_.push_back(index);
  }
  states_.push_back(std::move(state));
  return states_.back().get();
}

AnimationState* Animation::Lookup(std::string_view name, bool logMissing) {
  AnimationState* state = FindOrMakeState(name);
  if (state == nullptr && logMissing && gameObject_ != nullptr) {
    gameObject().world().LogOnce("Animation on '" + gameObject().name() + "': no clip named '" +
                                 std::string(name) + "'");
  }
  return state;
}

AnimationState* Animation::GetState(std::string_view name) { return FindOrMakeState(name); }

// A missing name yields one shared scratch state outside states_, so callers can set fields on it
// without any effect on playback.
AnimationState& Animation::operator[](std::string_view name) {
  if (AnimationState* state = Lookup(name, true)) return *state;
  if (!scratch_) scratch_ = std::unique_ptr<AnimationState>(new AnimationState(NoClip()));
  return *scratch_;
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (AnimationState* state = Lookup(name, true)) state->speed = speed;
}

// Playing backwards starts from the end of the clip. Speed is left as the caller set it.
void Animation::Restart(AnimationState& state, float weight) {
  state.enabled_ = true;
  state.ended_ = false;
  state.fading_ = false;
  state.time = state.speed < 0 ? state.length() : 0;
  state.weight = weight;
}

// Weight and speed stay as they were; CrossFade therefore ignores the weight of a state that is
// not enabled.
void Animation::StopState(AnimationState& state) {
  state.enabled_ = false;
  state.ended_ = false;
  state.fading_ = false;
  state.time = 0;
}

// Starts from the present weight, so a fade that interrupts another carries on without a jump.
void Animation::StartFade(AnimationState& state, float to, float seconds) {
  state.fading_ = true;
  state.fadeFrom_ = state.weight;
  state.fadeTo_ = to;
  state.fadeElapsed_ = 0;
  state.fadeDuration_ = seconds;
}

// Goes by name, and GetClip looks through `clips` first, so a listed clip with the same name as
// `clip` is the one played.
bool Animation::Play() {
  if (!clip) return false;
  return Play(clip->name());
}

// An unknown name returns before anything is stopped, so what was playing goes on.
bool Animation::Play(std::string_view name) {
  AnimationState* target = Lookup(name, true);
  if (target == nullptr) return false;
  for (auto& state : states_) {
    if (state.get() != target) StopState(*state);
  }
  Restart(*target, 1);
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeSeconds) {
  AnimationState* target = Lookup(name, true);
  if (target == nullptr) return;
  // Written as a negation so that NaN also takes the instant path. Play rewinds the target, so the
  // time of one already playing is saved and put back.
  if (!(fadeSeconds > 0)) {
    const bool keepTime = target->isPlaying();
    const float time = target->time;
    Play(name);
    if (keepTime) target->time = time;
    return;
  }
  for (auto& state : states_) {
    if (state.get() != target && state->enabled_) StartFade(*state, 0, fadeSeconds);
  }
  // A target still playing keeps its time and only changes weight. One that is enabled but no
  // longer playing rewinds at its present weight, and a stopped one fades in from 0.
  if (!target->isPlaying()) Restart(*target, target->enabled_ ? target->weight : 0);
  StartFade(*target, 1, fadeSeconds);
}

void Animation::Stop() {
  for (auto& state : states_) StopState(*state);
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* state = Lookup(name, true)) StopState(*state);
}

// Looks only at existing states, so asking about a clip never used makes no state and gives false.
bool Animation::IsPlaying(std::string_view name) const {
  for (const auto& state : states_) {
    if (state->name() == name) return state->isPlaying();
  }
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->isPlaying(); });
}

// Moves fades and clock on without touching transforms; Sample writes the result. Fades go first,
// so a state that fades out this step stops before its time moves.
void Animation::Advance(float deltaSeconds) {
  for (auto& owned : states_) {
    AnimationState& state = *owned;
    if (!state.enabled_) continue;
    if (state.fading_) {
      state.fadeElapsed_ += deltaSeconds;
      const bool done = state.fadeElapsed_ >= state.fadeDuration_ - kFadeSlack;
      const float f = done ? 1.0f : state.fadeElapsed_ / state.fadeDuration_;
      // On the last step f is exactly 1, so the weight lands on its goal. Fading from 1 to 0 over
      // 0.4 seconds, the weight is 0.75 after 0.1.
      state.weight = Mathf::LerpUnclamped(state.fadeFrom_, state.fadeTo_, f);
      if (done) {
        state.fading_ = false;
        if (state.fadeTo_ <= 0) {
          StopState(state);
          continue;
        }
      }
    }
    // A clamped clip stays enabled after its end: its time stands still while its fades above
    // still run.
    if (state.ended_) continue;
    state.time += deltaSeconds * state.speed;
    const WrapMode wrap = state.EffectiveWrapMode();
    // Looping time is left to run past the length, or below zero in reverse; SampleTime wraps it.
    if (wrap == WrapMode::kLoop) continue;
    const float len = state.length();
    const bool pastEnd = state.speed >= 0 ? state.time >= len : state.time <= 0;
    if (!pastEnd) continue;
    state.ended_ = true;
    // Once rewinds to its first pose (Sample writes it, then lets go);
    // clamp holds the end it ran into.
    if (wrap == WrapMode::kOnce) {
      // For a clip of length 1 at time 0.95, a step of 0.1 reaches 1.05, so time goes back to 0.
      // In reverse the first pose is the one at the end.
      state.time = state.speed >= 0 ? 0 : len;
    } else {
      state.time = state.speed >= 0 ? len : 0;
    }
  }
}

// Keeps the transform once found and searches again when the reference comes back null, so a child
// that appears later is picked up. The flag limits the message to one per target.
Transform* Animation::Resolve(Target& target) {
  if (Transform* bound = target.transform.Get()) return bound;
  Transform* found = target.path.empty() ? &transform() : transform().Find(target.path);
  target.transform = found;
  if (found == nullptr && !target.missingLogged) {
    target.missingLogged = true;
    gameObject().world().LogOnce("Animation on '" + gameObject().name() + "': no child at '" + target.path + "'");
  }
  return found;
}

// Adds up each channel's weighted values over all enabled states, then writes each target once, so
// the blend does not depend on writes overwriting one another.
void Animation::Sample() {
  // A crow between its idle clips plays nothing: nothing to write or let go.
  if (std::none_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; })) return;
  for (Target& target : targets_) {
    target.positionWeight = 0;
    target.rotationWeight = 0;
    target.scaleWeight = 0;
    target.position = Vector3::Zero();
    // All zeros rather than identity, because this is a running sum. Its dot product with the
    // first rotation is 0, so that one is added unflipped.
    target.rotation = Quaternion(0, 0, 0, 0);
    target.scale = Vector3::Zero();
  }
  bool any = false;
  for (auto& owned : states_) {
    AnimationState& state = *owned;
    if (!state.enabled_ || !(state.weight > 0)) continue;
    any = true;
    const float w = state.weight;
    const float t = state.SampleTime();
    const auto& tracks = state.clip_->tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
      const AnimationClip::Track& track = tracks[i];
      Target& target = targets_[static_cast<size_t>(state.targets_[i])];
      // An empty curve adds neither value nor weight, so a channel that no playing clip keys is
      // left untouched below.
      if (!track.position.empty()) {
        target.position += AnimationClip::Evaluate(track.position, t) * w;
        target.positionWeight += w;
      }
      if (!track.rotation.empty()) {
        Quaternion q = AnimationClip::Evaluate(track.rotation, t);
        // q and -q are the same turn; add them on one side so they do not cancel.
        if (Quaternion::Dot(target.rotation, q) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
        target.rotation = Quaternion(target.rotation.x + q.x * w, target.rotation.y + q.y * w,
                                     target.rotation.z + q.z * w, target.rotation.w + q.w * w);
        target.rotationWeight += w;
      }
      if (!track.scale.empty()) {
        target.scale += AnimationClip::Evaluate(track.scale, t) * w;
        target.scaleWeight += w;
      }
    }
  }
  if (any) {
    for (Target& target : targets_) {
      if (target.positionWeight <= 0 && target.rotationWeight <= 0 && target.scaleWeight <= 0) continue;
      Transform* t = Resolve(target);
      if (t == nullptr) continue;
      if (target.positionWeight > 0) {
        const float w = target.positionWeight;
        // Weights of 1 or more are averaged: 2 at weight 1 and 5 at weight 0.5 give 4.5 / 1.5 = 3.
        // Below 1 the transform's current value fills the rest: 4 at weight 0.25 over a current 2
        // gives 1 + 1.5 = 2.5.
        t->SetLocalPosition(w >= 1 ? target.position / w : target.position + t->localPosition() * (1 - w));
      }
      if (target.rotationWeight > 0) {
        // No division by the weight is needed, since normalising removes the scale. Below full
        // weight the current rotation is added on the same side as the sum.
        Quaternion q = target.rotation;
        const float w = target.rotationWeight;
        if (w < 1) {
          Quaternion own = t->localRotation();
          if (Quaternion::Dot(q, own) < 0) own = Quaternion(-own.x, -own.y, -own.z, -own.w);
          const float r = 1 - w;
          q = Quaternion(q.x + own.x * r, q.y + own.y * r, q.z + own.z * r, q.w + own.w * r);
        }
        t->SetLocalRotation(q);  // normalises
      }
      if (target.scaleWeight > 0) {
        const float w = target.scaleWeight;
        t->SetLocalScale(w >= 1 ? target.scale / w : target.scale + t->localScale() * (1 - w));
      }
    }
  }
  // A once clip has written its first pose; now it lets go.
  for (auto& owned : states_) {
    // Must follow the writing, which skips states that are not enabled. A clip at weight 0 is let
    // go here as well.
    AnimationState& state = *owned;
    if (state.enabled_ && state.ended_ && state.EffectiveWrapMode() == WrapMode::kOnce) StopState(state);
  }
}

// -- Wiring -------------------------------------------------------------------

void RegisterAnimTypes(TypeRegistry& registry) { registry.Add<Animation>(); }

// One plan serves every world, so stepping two worlds in turn replans each time. Its lists are
// shared static data, so steps must not overlap.
void StepAnimation(World& world) {
  static Plan plan;
  if (plan.world != &world || plan.live != gLiveStamp || plan.hierarchy != Transform::HierarchyStamp()) {
    Replan(plan, world);
  }
  const float dt = Time::deltaTime;
  Transform::HoldStamp(true);
  Jobs::For(static_cast<int>(plan.alone.size()), kAnimationsPerRange, kAnimationsInParallelFrom, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      Animation& anim = *plan.alone[static_cast<size_t>(i)];
      // Advance comes first so that this frame's pose, including the rewound one of a finished
      // once clip, is written in the same step.
      anim.Advance(dt);
      anim.Sample();
    }
  });
  Transform::HoldStamp(false);
  for (Animation* anim : plan.shared) {
    anim->Advance(dt);
    anim->Sample();
  }
}

void InstallAnimation(World& world) {
  // The handler keeps a reference to the world, so it must not be run after the world is gone.
  world.SetPhaseHandler(FramePhase::kAnimation, [&world] { StepAnimation(world); });
}

}  // namespace rookshot
