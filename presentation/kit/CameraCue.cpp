/*
 * Answers a zoom and focus pair per Step, taken from a one-shot driven value first, then from the
 * playing keys, then neutral. Play and Drive only store their input; Step consumes it and ends a
 * cue once its last key time is reached.
 */
#include "presentation/kit/CameraCue.h"

#include <algorithm>

namespace presentation {

void CameraCue::Play(const std::vector<Key>& keys, platform::Vector3 point, float now) {
  // Step reads the last key while playing, so an empty list must never start a cue.
  if (keys.empty()) return;
  _keys = keys;
  _point = point;
  _start = now;
  _playing = true;
}

void CameraCue::Drive(float zoom, float focus, platform::Vector3 point) {
  _driven = true;
  _drivenZoom = zoom;
  _drivenFocus = focus;
  _point = point;
}

void CameraCue::Clear() {
  _playing = false;
  _driven = false;
  _keys.clear();
}

CameraCue::Output CameraCue::Step(float now) {
  if (_driven) {
    _driven = false;
    return _last = {_drivenZoom, _drivenFocus};
  }
  if (!_playing) return _last = {};
  const float elapsed = now - _start;
  if (elapsed >= _keys.back().Time) {
    Clear();
    return _last = {};
  }
  return _last = Sample(_keys, elapsed);
}

CameraCue::Output CameraCue::Sample(const std::vector<Key>& keys, float elapsed) {
  if (keys.size() < 2 || elapsed <= 0.0f) return {};
  for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    if (elapsed > b.Time) continue;
    const float span = b.Time - a.Time;
    // Two keys at the same time would divide by zero; the later key wins instead.
    const float t = span > 0.0f ? std::clamp((elapsed - a.Time) / span, 0.0f, 1.0f) : 1.0f;
    // Eases in and out: t 0.25 gives 0.156.
    const float s = t * t * (3.0f - 2.0f * t);
    return {a.Zoom + (b.Zoom - a.Zoom) * s, a.Focus + (b.Focus - a.Focus) * s};
  }
  return {};
}

}  // namespace presentation
