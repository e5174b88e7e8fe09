// The clip builder and curve sampling.
#include <algorithm>

#include "platform/assets.h"

namespace rookshot {
namespace {

// Keeps keys sorted; a second key at the same time replaces the first.
template <typename T>
void InsertKey(AnimationClip::Curve<T>& curve, float time, const T& value) {
  auto it = std::lower_bound(curve.keys.begin(), curve.keys.end(), time,
                             [](const AnimationClip::Key<T>& key, float t) { return key.time < t; });
  if (it != curve.keys.end() && it->time == time) {
    it->value = value;
  } else {
    curve.keys.insert(it, {time, value});
  }
}

// The pair of keys around `time` and how far between them it lies; hi == lo
// outside the keyed range.
template <typename T>
void Bracket(const AnimationClip::Curve<T>& curve, float time, size_t& lo, size_t& hi, float& t) {
  const auto& keys = curve.keys;
  t = 0;
  if (time <= keys.front().time) {
    lo = hi = 0;
    return;
  }
  if (time >= keys.back().time) {
    lo = hi = keys.size() - 1;
    return;
  }
  // Clips have a handful of keys per curve; a linear scan beats the branches
  // of a binary search there.
  hi = 1;
  while (keys[hi].time <= time) ++hi;
  lo = hi - 1;
  if (curve.interpolation == AnimationClip::Interpolation::kStep) {
    hi = lo;
    return;
  }
  t = (time - keys[lo].time) / (keys[hi].time - keys[lo].time);
}

// A curve's value at `time`: `empty` without keys, else the bracketing keys
// blended by `blend`.
template <typename T, typename Blend>
T Sample(const AnimationClip::Curve<T>& curve, float time, const T& empty, Blend blend) {
  if (curve.keys.empty()) return empty;
  size_t lo = 0;
  size_t hi = 0;
  float t = 0;
  Bracket(curve, time, lo, hi, t);
  if (lo == hi) return curve.keys[lo].value;
  return blend(curve.keys[lo].value, curve.keys[hi].value, t);
}

}  // namespace

AnimationClip::Track& AnimationClip::TrackFor(std::string_view path) {
  for (Track& track : tracks_) {
    if (track.path == path) return track;
  }
  tracks_.push_back(Track{std::string(path), {}, {}, {}});
  return tracks_.back();
}

const AnimationClip::Track* AnimationClip::FindTrack(std::string_view path) const {
  for (const Track& track : tracks_) {
    if (track.path == path) return &track;
  }
  return nullptr;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view path, float time, const Vector3& value) {
  InsertKey(TrackFor(path).position, time, value);
  length = std::max(length, time);
  return *this;
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view path, float time, const Quaternion& value) {
  InsertKey(TrackFor(path).rotation, time, value.Normalized());
  length = std::max(length, time);
  return *this;
}

AnimationClip& AnimationClip::AddEulerKey(std::string_view path, float time, const Vector3& degrees) {
  return AddRotationKey(path, time, Quaternion::Euler(degrees));
}

AnimationClip& AnimationClip::AddScaleKey(std::string_view path, float time, const Vector3& value) {
  InsertKey(TrackFor(path).scale, time, value);
  length = std::max(length, time);
  return *this;
}

AnimationClip& AnimationClip::SetInterpolation(std::string_view path, Channel channel, Interpolation interpolation) {
  Track& track = TrackFor(path);
  switch (channel) {
    case Channel::kPosition: track.position.interpolation = interpolation; break;
    case Channel::kRotation: track.rotation.interpolation = interpolation; break;
    case Channel::kScale: track.scale.interpolation = interpolation; break;
  }
  return *this;
}

Vector3 AnimationClip::Evaluate(const Curve<Vector3>& curve, float time) {
  return Sample(curve, time, Vector3::Zero(), [](const Vector3& a, const Vector3& b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
  });
}

Quaternion AnimationClip::Evaluate(const Curve<Quaternion>& curve, float time) {
  return Sample(curve, time, Quaternion::Identity(),
                [](const Quaternion& a, const Quaternion& b, float t) { return Quaternion::Slerp(a, b, t); });
}

}  // namespace rookshot
