/*
 * Builds a clip bone by bone and maps a normalised time to seconds within it. The three channel
 * setters share one find-or-add lookup, so each bone name has a single track, and the length is
 * worked out from the curves on each call until one is set.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Errors.h"

namespace platform {

AnimationClip::AnimationClip(std::string name, bool loop) : _name(std::move(name)), _loop(loop) {}

float AnimationClip::Length() const noexcept {
  // Negative means not set; SetLength refuses negatives, so a set length of zero still counts.
  if (_length >= 0.0f) return _length;
  float end = 0.0f;
  for (const BoneTrack& track : _tracks)
    end =
        std::max({end, track.Position.EndTime(), track.Rotation.EndTime(), track.Scale.EndTime()});
  return end;
}

void AnimationClip::SetLength(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f)
    throw ArgumentError("Clip '" + _name + "': a length must be finite and not negative.");
  _length = seconds;
}

// The reference lasts only until another bone is added, as the vector may move its tracks.
BoneTrack& AnimationClip::Track(const std::string& bone) {
  auto found = std::find_if(_tracks.begin(), _tracks.end(),
                            [&](const BoneTrack& track) { return track.Bone == bone; });
  if (found != _tracks.end()) return *found;
  _tracks.push_back(BoneTrack{.Bone = bone, .Position = {}, .Rotation = {}, .Scale = {}});
  return _tracks.back();
}

void AnimationClip::SetPosition(const std::string& bone, VectorCurve curve) {
  Track(bone).Position = std::move(curve);
}
void AnimationClip::SetRotation(const std::string& bone, RotationCurve curve) {
  Track(bone).Rotation = std::move(curve);
}
void AnimationClip::SetScale(const std::string& bone, VectorCurve curve) {
  Track(bone).Scale = std::move(curve);
}

float AnimationClip::TimeAt(float normalizedTime) const noexcept {
  const float length = Length();
  if (length <= 0.0f) return 0.0f;
  if (_loop) {
    // Floor keeps the result in 0 to 1 for negative times too: 2.25 and -0.75 both give 0.25.
    const float wrapped = normalizedTime - std::floor(normalizedTime);
    return wrapped * length;
  }
  return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

}  // namespace platform
