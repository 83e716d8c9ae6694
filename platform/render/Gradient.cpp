/*
 * Evaluates colours and widths over time by walking keys sorted by time and blending the two
 * around the asked time. The setters put keys in that order and evaluation relies on it without
 * checking. Colour and alpha keys are kept in separate lists, so their counts and times may
 * differ.
 */
#include "platform/render/Gradient.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Keys must be sorted by time. Values 2 at 0 and 4 at 1 give 2.5 at 0.25. Of two keys at the same
// time, the earlier is returned at exactly that time and the later starts the next stretch, which
// makes a hard step. A NaN time fails every comparison and gets the last key.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, Get get) {
  // An emptied key list reads as white, or as fully opaque for alpha.
  if (keys.empty()) return Value(1.0f);
  if (time <= keys.front().Time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (time <= keys[i].Time) {
      const float span = keys[i].Time - keys[i - 1].Time;
      const float t = span > 0.0f ? (time - keys[i - 1].Time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * t;
    }
  return get(keys.back());
}
}  // namespace

Gradient::Gradient(Color color) : _colors{{Vector3(color), 0.0f}}, _alphas{{color.a, 0.0f}} {}

Gradient::Gradient(Color from, Color to)
    : _colors{{Vector3(from), 0.0f}, {Vector3(to), 1.0f}}, _alphas{{from.a, 0.0f}, {to.a, 1.0f}} {}

void Gradient::Set(Color color) {
  _colors.clear();
  _colors.push_back({Vector3(color), 0.0f});
  _alphas.clear();
  _alphas.push_back({color.a, 0.0f});
}

void Gradient::Set(Color from, Color to) {
  _colors.clear();
  _colors.push_back({Vector3(from), 0.0f});
  _colors.push_back({Vector3(to), 1.0f});
  _alphas.clear();
  _alphas.push_back({from.a, 0.0f});
  _alphas.push_back({to.a, 1.0f});
}

// Factors build up over calls, as the keys themselves change: 0.5 twice leaves a quarter. Nothing
// is clamped.
void Gradient::Scale(float rgbFactor, float alphaFactor) noexcept {
  for (GradientColorKey& key : _colors) key.Rgb *= rgbFactor;
  for (GradientAlphaKey& key : _alphas) key.Alpha *= alphaFactor;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  auto byTime = [](const auto& a, const auto& b) { return a.Time < b.Time; };
  // Stable, so keys sharing a time keep the order given, which decides the direction of a step.
  std::stable_sort(colors.begin(), colors.end(), byTime);
  std::stable_sort(alphas.begin(), alphas.end(), byTime);
  _colors = std::move(colors);
  _alphas = std::move(alphas);
}

void Gradient::AssignKeys(std::span<const GradientColorKey> colors,
                          std::span<const GradientAlphaKey> alphas) {
  auto byTime = [](const auto& a, const auto& b) { return a.Time < b.Time; };
  // The spans must not view this gradient's own keys, which are overwritten here.
  _colors.assign(colors.begin(), colors.end());
  _alphas.assign(alphas.begin(), alphas.end());
  // stable_sort takes a heap buffer even for sorted keys.
  if (!std::is_sorted(_colors.begin(), _colors.end(), byTime))
    std::stable_sort(_colors.begin(), _colors.end(), byTime);
  if (!std::is_sorted(_alphas.begin(), _alphas.end(), byTime))
    std::stable_sort(_alphas.begin(), _alphas.end(), byTime);
}

Color Gradient::Evaluate(float time) const noexcept {
  const Vector3 rgb =
      Sample<GradientColorKey, Vector3>(_colors, time, [](const auto& k) { return k.Rgb; });
  const float a =
      Sample<GradientAlphaKey, float>(_alphas, time, [](const auto& k) { return k.Alpha; });
  return {rgb, a};
}

WidthCurve::WidthCurve(std::vector<Vector2> keys) : _keys(std::move(keys)) {
  std::stable_sort(_keys.begin(), _keys.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
}

void WidthCurve::Set(float start, float end) {
  // Drops keys past the second, or adds what is missing, before both are overwritten.
  _keys.resize(2);
  _keys[0] = Vector2(0.0f, start);
  _keys[1] = Vector2(1.0f, end);
}

// The same walk as Sample, with x as the time and y as the width; no keys give a width of 1.
float WidthCurve::Evaluate(float time) const noexcept {
  if (_keys.empty()) return 1.0f;
  if (time <= _keys.front().x) return _keys.front().y;
  for (std::size_t i = 1; i < _keys.size(); ++i)
    if (time <= _keys[i].x) {
      const float span = _keys[i].x - _keys[i - 1].x;
      const float t = span > 0.0f ? (time - _keys[i - 1].x) / span : 1.0f;
      return _keys[i - 1].y + (_keys[i].y - _keys[i - 1].y) * t;
    }
  return _keys.back().y;
}

}  // namespace platform
