/*
 * Checks and sorts keys once, at construction, so that evaluation can search them without failing.
 * Both curve kinds find the key pair around a time the same way and differ only in how they mix
 * the two values.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/ext/quaternion_common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Errors.h"

namespace platform {

namespace {

template <class T>
void SortAndCheck(std::vector<Keyframe<T>>& keys) {
  if (keys.empty()) throw ArgumentError("A curve needs at least one key.");
  for (const auto& key : keys)
    if (!std::isfinite(key.Time) || key.Time < 0.0f)
      throw ArgumentError("A key time must be finite and not negative, not " +
                          std::to_string(key.Time) + ".");
  // Sorting first puts equal times side by side, so comparing neighbours finds every duplicate.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe<T>& a, const Keyframe<T>& b) { return a.Time < b.Time; });
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i].Time == keys[i - 1].Time)
      throw ArgumentError("Two keys at " + std::to_string(keys[i].Time) + " s.");
}

// The key pair around `time` and the share of the way from the first to
// the second; both indices equal outside the keys.
template <class T>
void Bracket(const std::vector<Keyframe<T>>& keys, float time, std::size_t& a, std::size_t& b,
             float& share) noexcept {
  share = 0.0f;
  if (time <= keys.front().Time) {
    a = b = 0;
    return;
  }
  if (time >= keys.back().Time) {
    a = b = keys.size() - 1;
    return;
  }
  // The ends are handled above, so the key found has one before it, and distinct key times keep
  // the divisor above zero. With keys at 1 s and 3 s, time 1.5 gives indices 0 and 1 and a share
  // of 0.25.
  auto upper = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Keyframe<T>& key) { return t < key.Time; });
  b = static_cast<std::size_t>(upper - keys.begin());
  a = b - 1;
  share = (time - keys[a].Time) / (keys[b].Time - keys[a].Time);
}

}  // namespace

VectorCurve::VectorCurve(std::vector<Keyframe<Vector3>> keys) : _keys(std::move(keys)) {
  SortAndCheck(_keys);
}

Vector3 VectorCurve::Evaluate(float time) const noexcept {
  // A default-constructed curve has no keys, and Bracket reads the first and last without
  // checking.
  if (_keys.empty()) return Vector3(0.0f);
  std::size_t a = 0, b = 0;
  float share = 0.0f;
  Bracket(_keys, time, a, b, share);
  return a == b ? _keys[a].Value : _keys[a].Value + (_keys[b].Value - _keys[a].Value) * share;
}

RotationCurve::RotationCurve(std::vector<Keyframe<Quaternion>> keys) : _keys(std::move(keys)) {
  SortAndCheck(_keys);
  // Slerp expects unit quaternions, and the keys come in at whatever length the caller gave.
  for (auto& key : _keys) key.Value = glm::normalize(key.Value);
}

Quaternion RotationCurve::Evaluate(float time) const noexcept {
  if (_keys.empty()) return IdentityRotation;
  std::size_t a = 0, b = 0;
  float share = 0.0f;
  Bracket(_keys, time, a, b, share);
  return a == b ? _keys[a].Value : glm::slerp(_keys[a].Value, _keys[b].Value, share);
}

}  // namespace platform
