#pragma once
// Key curves of one bone channel: keys at times in seconds, linear between
// keys (rotations by the shorter arc), held flat before the first key and
// after the last.
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

template <class T>
struct Keyframe {
  float Time = 0.0f;
  T Value{};
};

class VectorCurve {
 public:
  VectorCurve() = default;
  // Keys are sorted by time; throws ArgumentError for no keys, a negative or
  // non-finite time, or two keys at one time.
  explicit VectorCurve(std::vector<Keyframe<Vector3>> keys);
  Vector3 Evaluate(float time) const noexcept;
  float EndTime() const noexcept { return _keys.empty() ? 0.0f : _keys.back().Time; }
  bool Empty() const noexcept { return _keys.empty(); }
  const std::vector<Keyframe<Vector3>>& Keys() const noexcept { return _keys; }

 private:
  std::vector<Keyframe<Vector3>> _keys;
};

class RotationCurve {
 public:
  RotationCurve() = default;
  // As VectorCurve; each key's rotation is normalised.
  explicit RotationCurve(std::vector<Keyframe<Quaternion>> keys);
  Quaternion Evaluate(float time) const noexcept;
  float EndTime() const noexcept { return _keys.empty() ? 0.0f : _keys.back().Time; }
  bool Empty() const noexcept { return _keys.empty(); }
  const std::vector<Keyframe<Quaternion>>& Keys() const noexcept { return _keys; }

 private:
  std::vector<Keyframe<Quaternion>> _keys;
};

}  // namespace platform
