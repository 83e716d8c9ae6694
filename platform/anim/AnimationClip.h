#pragma once
// A clip: key curves of bone transforms (local position, rotation, scale)
// by bone name, a length in seconds and whether it loops. Clips are built in
// code and shared by every controller that plays them.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace platform {

// One bone's curves; an empty curve leaves that channel alone.
struct BoneTrack {
  std::string Bone;
  VectorCurve Position;
  RotationCurve Rotation;
  VectorCurve Scale;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, bool loop = false);

  const std::string& Name() const noexcept { return _name; }
  bool Loop() const noexcept { return _loop; }
  // The set length, else the time of the last key of any curve.
  float Length() const noexcept;
  // Throws ArgumentError for a negative or non-finite length.
  void SetLength(float seconds);

  // Each replaces that channel's curve of the bone (added on first use).
  void SetPosition(const std::string& bone, VectorCurve curve);
  void SetRotation(const std::string& bone, RotationCurve curve);
  void SetScale(const std::string& bone, VectorCurve curve);

  const std::vector<BoneTrack>& Tracks() const noexcept { return _tracks; }
  // Seconds into the clip for a normalised time: wrapped when it loops,
  // else held at the end.
  float TimeAt(float normalizedTime) const noexcept;

 private:
  BoneTrack& Track(const std::string& bone);

  std::string _name;
  std::vector<BoneTrack> _tracks;
  float _length = -1.0f;
  bool _loop;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace platform
