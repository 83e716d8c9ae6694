#pragma once
// A colour over 0..1 from colour keys and alpha keys, each linear between
// keys and held flat beyond the first and last.
#include <span>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace platform {

struct GradientColorKey {
  Vector3 Rgb{1.0f, 1.0f, 1.0f};
  float Time = 0.0f;
};
struct GradientAlphaKey {
  float Alpha = 1.0f;
  float Time = 0.0f;
};

class Gradient {
 public:
  Gradient() = default;
  // A flat colour.
  explicit Gradient(Color color);
  // From `from` at 0 to `to` at 1.
  Gradient(Color from, Color to);
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  // SetKeys into the kept key buffers, for a gradient rekeyed every frame.
  void AssignKeys(std::span<const GradientColorKey> colors,
                  std::span<const GradientAlphaKey> alphas);
  // The same as the constructors, in place: the key buffers are kept, so
  // a gradient recoloured every frame allocates nothing.
  void Set(Color color);
  void Set(Color from, Color to);
  // Every colour key's rgb and every alpha key times its factor, in place.
  void Scale(float rgbFactor, float alphaFactor) noexcept;
  Color Evaluate(float time) const noexcept;
  const std::vector<GradientColorKey>& ColorKeys() const noexcept { return _colors; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const noexcept { return _alphas; }

 private:
  // One default key each (white, opaque, at 0), made in place: g++ -O3
  // warns of the copy out of an initializer list's array here.
  std::vector<GradientColorKey> _colors = std::vector<GradientColorKey>(1);
  std::vector<GradientAlphaKey> _alphas = std::vector<GradientAlphaKey>(1);
};

// A width over 0..1, linear between keys (time, value).
class WidthCurve {
 public:
  WidthCurve() = default;
  WidthCurve(float start, float end) : _keys{{0.0f, start}, {1.0f, end}} {}
  explicit WidthCurve(std::vector<Vector2> keys);
  // The same as WidthCurve(start, end), in the kept key buffer: a line
  // whose width moves every frame makes no new curve.
  void Set(float start, float end);
  float Evaluate(float time) const noexcept;

 private:
  std::vector<Vector2> _keys{{0.0f, 1.0f}};
};

}  // namespace platform
