#pragma once
// The values particle settings are made of: key curves over 0..1, and the
// min-max forms (a constant, two constants, a curve, two curves; a colour,
// two colours, a gradient, two gradients, a random colour from a gradient).
// All are plain values: copy them, scale them, hand them back.
#include <cstdint>
#include <vector>

#include "platform/render/Gradient.h"

namespace platform {

struct CurveKey {
  float Time = 0.0f;
  float Value = 0.0f;
  float InTangent = 0.0f;
  float OutTangent = 0.0f;
  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

// Cubic Hermite between keys by their tangents; held flat before the first
// key and after the last. Without keys it is 0.
class KeyCurve {
 public:
  KeyCurve() = default;
  explicit KeyCurve(std::vector<CurveKey> keys);
  // From `start` at 0 to `end` at 1, straight.
  static KeyCurve Linear(float start, float end);

  const std::vector<CurveKey>& Keys() const noexcept { return _keys; }
  float Evaluate(float time) const noexcept;
  // Values and tangents times `factor`.
  KeyCurve Scaled(float factor) const;
  // The least and greatest values the curve takes over 0..1 (sampled).
  float Lowest() const noexcept;
  float Highest() const noexcept;
  friend bool operator==(const KeyCurve&, const KeyCurve&) = default;

 private:
  std::vector<CurveKey> _keys;
};

enum class CurveMode : std::int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

// `lerp` picks between the two constants or curves; a particle keeps its own.
struct MinMaxCurve {
  CurveMode Mode = CurveMode::Constant;
  float ConstantMin = 0.0f;
  // The constant of the one-constant form.
  float ConstantMax = 0.0f;
  // Scales the curves (not the constants).
  float Multiplier = 1.0f;
  KeyCurve CurveMin;
  KeyCurve CurveMax;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : ConstantMax(constant) {}  // NOLINT: a constant reads as a curve
  MinMaxCurve(float min, float max)
      : Mode(CurveMode::TwoConstants), ConstantMin(min), ConstantMax(max) {}
  MinMaxCurve(float multiplier, KeyCurve curve)
      : Mode(CurveMode::Curve), Multiplier(multiplier), CurveMax(std::move(curve)) {}
  MinMaxCurve(float multiplier, KeyCurve min, KeyCurve max)
      : Mode(CurveMode::TwoCurves),
        Multiplier(multiplier),
        CurveMin(std::move(min)),
        CurveMax(std::move(max)) {}

  float Evaluate(float time, float lerp = 0.5f) const noexcept;
  // The same kind with every value times `factor`: constants, or the curves'
  // multiplier.
  MinMaxCurve Scaled(float factor) const;
  // Scaled in place, so a kept curve is rescaled without a copy.
  void Scale(float factor) noexcept;
  float Lowest() const noexcept;
  float Highest() const noexcept;
  friend bool operator==(const MinMaxCurve&, const MinMaxCurve&) = default;
};

enum class GradientMode : std::int32_t {
  OneColor = 0,
  OneGradient = 1,
  TwoColors = 2,
  TwoGradients = 3,
  RandomColor = 4
};

struct MinMaxGradient {
  GradientMode Mode = GradientMode::OneColor;
  platform::Color ColorMin = Colors::White;
  // The colour of the one-colour form.
  platform::Color ColorMax = Colors::White;
  platform::Gradient GradientMin;
  // The gradient of the one-gradient and random-colour forms.
  platform::Gradient GradientMax;

  MinMaxGradient() = default;
  MinMaxGradient(platform::Color color) : ColorMax(color) {}  // NOLINT: a colour reads as one
  MinMaxGradient(platform::Color min, platform::Color max)
      : Mode(GradientMode::TwoColors), ColorMin(min), ColorMax(max) {}
  MinMaxGradient(platform::Gradient gradient)  // NOLINT: a gradient reads as one
      : Mode(GradientMode::OneGradient), GradientMax(std::move(gradient)) {}
  MinMaxGradient(platform::Gradient min, platform::Gradient max)
      : Mode(GradientMode::TwoGradients),
        GradientMin(std::move(min)),
        GradientMax(std::move(max)) {}
  static MinMaxGradient RandomFrom(platform::Gradient gradient);

  // At `time` 0..1; `lerp` picks between the two forms, or the random colour.
  platform::Color Evaluate(float time, float lerp = 0.5f) const noexcept;
  // Every alpha (colour alphas or alpha keys) times `factor`; a random
  // colour stays as it is.
  MinMaxGradient AlphaScaled(float factor) const;
};

}  // namespace platform
