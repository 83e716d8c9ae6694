#pragma once
// The camera rig's keyframed zoom-and-focus player. Neutral output is zoom 1,
// focus 0.
#include <vector>

#include "platform/core/MathTypes.h"

namespace presentation {

class CameraCue {
 public:
  struct Key {
    float Time = 0.0f;   // seconds since the cue started
    float Zoom = 1.0f;   // factor on the follow distance
    float Focus = 0.0f;  // 0..1 weight of the cue point
  };
  struct Output {
    float Zoom = 1.0f;
    float Focus = 0.0f;
  };

  // Ignored for an empty list.
  void Play(const std::vector<Key>& keys, platform::Vector3 point, float now);
  // Overrides the next Step only.
  void Drive(float zoom, float focus, platform::Vector3 point);
  void Clear();
  Output Step(float now);
  // What the latest Step answered.
  Output Last() const noexcept { return _last; }
  platform::Vector3 Point() const noexcept { return _point; }
  bool Playing() const noexcept { return _playing; }

  // Smoothstep between neighbouring keys; neutral before the first key
  // time, for fewer than two keys and past the last.
  static Output Sample(const std::vector<Key>& keys, float elapsed);

 private:
  std::vector<Key> _keys;
  float _start = 0.0f;
  platform::Vector3 _point{0.0f};
  bool _playing = false;
  bool _driven = false;
  float _drivenZoom = 1.0f;
  float _drivenFocus = 0.0f;
  Output _last;
};

}  // namespace presentation
