/*
 * Computes the value of a key curve at a given time, and builds on it the constant, curve, colour
 * and gradient forms that settings choose between. Mode decides which fields an evaluation reads;
 * the others may hold anything without changing the result. Time is the place along a curve or
 * gradient, while lerp blends from the Min form at 0 to the Max form at 1. The range queries
 * evaluate a curve at many points, so they cost far more than one evaluation.
 */
#include "platform/particles/ParticleCurves.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
constexpr int Samples = 64;

float Mix(float a, float b, float t) noexcept { return a + (b - a) * t; }
}  // namespace

KeyCurve::KeyCurve(std::vector<CurveKey> keys) : _keys(std::move(keys)) {
  // Evaluate scans forward and needs ascending times. The sort is stable so that keys sharing a
  // time keep the order given: two keys at 0.5 make a jump, with the first ending the segment
  // before it and the last starting the one after.
  std::stable_sort(_keys.begin(), _keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.Time < b.Time; });
}

KeyCurve KeyCurve::Linear(float start, float end) {
  const float slope = end - start;
  // With every tangent equal to the slope the cubic terms cancel and the segment is straight.
  return KeyCurve({{0.0f, start, slope, slope}, {1.0f, end, slope, slope}});
}

float KeyCurve::Evaluate(float time) const noexcept {
  if (_keys.empty()) return 0.0f;
  if (time <= _keys.front().Time) return _keys.front().Value;
  if (time >= _keys.back().Time) return _keys.back().Value;
  // The first key after `time`; the loop above the ends keeps i in range.
  std::size_t i = 1;
  while (_keys[i].Time < time) ++i;
  // Here a.Time < time <= b.Time, so t is above 0 and at most 1; a time exactly on a key gives
  // that key's value.
  const CurveKey& a = _keys[i - 1];
  const CurveKey& b = _keys[i];
  const float span = b.Time - a.Time;
  if (span <= 0.0f) return b.Value;
  const float t = (time - a.Time) / span;
  const float t2 = t * t, t3 = t2 * t;
  // Tangents are value per unit of time, so span converts them to the segment's own 0..1 scale.
  // For Linear(2, 6) at 0.25 the terms are 1.6875 + 0.5625 + 0.9375 - 0.1875 = 3.
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * a.Value + (t3 - 2.0f * t2 + t) * span * a.OutTangent +
         (-2.0f * t3 + 3.0f * t2) * b.Value + (t3 - t2) * span * b.InTangent;
}

KeyCurve KeyCurve::Scaled(float factor) const {
  KeyCurve scaled = *this;
  for (CurveKey& key : scaled._keys) {
    // The cubic is linear in values and tangents, so scaling both scales the curve at every time;
    // scaling values alone would bend it.
    key.Value *= factor;
    key.InTangent *= factor;
    key.OutTangent *= factor;
  }
  return scaled;
}

float KeyCurve::Lowest() const noexcept {
  if (_keys.empty()) return 0.0f;
  float low = _keys.front().Value;
  for (const CurveKey& key : _keys) low = std::min(low, key.Value);
  // Tangents can carry the curve below its keys, so 65 evenly spaced points are tried as well. The
  // keys are still needed, since one may fall between two samples.
  for (int i = 0; i <= Samples; ++i) low = std::min(low, Evaluate(static_cast<float>(i) / Samples));
  return low;
}

// Lowest's mirror, walked in place: negating every key negates each sample
// exactly, so this is -Scaled(-1).Lowest() bit for bit without the copy
// (settings are checked each time a system's are set).
float KeyCurve::Highest() const noexcept {
  if (_keys.empty()) return -0.0f;
  float high = _keys.front().Value;
  for (const CurveKey& key : _keys) high = std::max(high, key.Value);
  for (int i = 0; i <= Samples; ++i)
    high = std::max(high, Evaluate(static_cast<float>(i) / Samples));
  return high;
}

float MinMaxCurve::Evaluate(float time, float lerp) const noexcept {
  switch (Mode) {
    case CurveMode::Constant:
      return ConstantMax;
    case CurveMode::TwoConstants:
      return Mix(ConstantMin, ConstantMax, lerp);
    case CurveMode::Curve:
      return CurveMax.Evaluate(time) * Multiplier;
    case CurveMode::TwoCurves:
      // Both curves are read at the same time, so a fixed lerp holds the same relative place
      // between them throughout.
      return Mix(CurveMin.Evaluate(time), CurveMax.Evaluate(time), lerp) * Multiplier;
  }
  return ConstantMax;
}

MinMaxCurve MinMaxCurve::Scaled(float factor) const {
  MinMaxCurve scaled = *this;
  scaled.Scale(factor);
  return scaled;
}

void MinMaxCurve::Scale(float factor) noexcept {
  // Only the fields this mode reads are scaled; keys stay untouched, and a curve with Multiplier 2
  // scaled by 3 ends with 6.
  if (Mode == CurveMode::Constant || Mode == CurveMode::TwoConstants) {
    ConstantMin *= factor;
    ConstantMax *= factor;
  } else {
    Multiplier *= factor;
  }
}

float MinMaxCurve::Lowest() const noexcept {
  switch (Mode) {
    case CurveMode::Constant:
      return ConstantMax;
    case CurveMode::TwoConstants:
      return std::min(ConstantMin, ConstantMax);
    case CurveMode::Curve:
      // A negative Multiplier swaps the ends: a curve spanning 1 to 3 times -2 gives -2 and -6,
      // and the lowest comes from the curve's highest.
      return std::min(CurveMax.Lowest() * Multiplier, CurveMax.Highest() * Multiplier);
    case CurveMode::TwoCurves:
      // Nothing makes CurveMin lie below CurveMax, so all four ends compete.
      return std::min({CurveMin.Lowest() * Multiplier, CurveMin.Highest() * Multiplier,
                       CurveMax.Lowest() * Multiplier, CurveMax.Highest() * Multiplier});
  }
  return ConstantMax;
}

float MinMaxCurve::Highest() const noexcept {
  switch (Mode) {
    case CurveMode::Constant:
      return ConstantMax;
    case CurveMode::TwoConstants:
      return std::max(ConstantMin, ConstantMax);
    case CurveMode::Curve:
      return std::max(CurveMax.Lowest() * Multiplier, CurveMax.Highest() * Multiplier);
    case CurveMode::TwoCurves:
      return std::max({CurveMin.Lowest() * Multiplier, CurveMin.Highest() * Multiplier,
                       CurveMax.Lowest() * Multiplier, CurveMax.Highest() * Multiplier});
  }
  return ConstantMax;
}

MinMaxGradient MinMaxGradient::RandomFrom(platform::Gradient gradient) {
  MinMaxGradient random(std::move(gradient));
  random.Mode = GradientMode::RandomColor;
  return random;
}

Color MinMaxGradient::Evaluate(float time, float lerp) const noexcept {
  switch (Mode) {
    case GradientMode::OneColor:
      return ColorMax;
    case GradientMode::TwoColors:
      return ColorMin + (ColorMax - ColorMin) * lerp;
    case GradientMode::OneGradient:
      return GradientMax.Evaluate(time);
    case GradientMode::TwoGradients: {
      const Color a = GradientMin.Evaluate(time);
      return a + (GradientMax.Evaluate(time) - a) * lerp;
    }
    case GradientMode::RandomColor:
      // Here lerp is the position along the gradient and time is ignored, so a fixed lerp means
      // one unchanging colour.
      return GradientMax.Evaluate(lerp);
  }
  return ColorMax;
}

namespace {
Gradient AlphaScaledGradient(const Gradient& gradient, float factor) {
  // The keys are copied because the source gradient must stay unchanged; colour keys pass through
  // as they are.
  std::vector<GradientAlphaKey> alphas = gradient.AlphaKeys();
  for (GradientAlphaKey& key : alphas) key.Alpha *= factor;
  Gradient scaled;
  scaled.SetKeys(gradient.ColorKeys(), std::move(alphas));
  return scaled;
}
}  // namespace

MinMaxGradient MinMaxGradient::AlphaScaled(float factor) const {
  MinMaxGradient scaled = *this;
  switch (Mode) {
    case GradientMode::OneColor:
    case GradientMode::TwoColors:
      scaled.ColorMin.a *= factor;
      scaled.ColorMax.a *= factor;
      break;
    case GradientMode::OneGradient:
    case GradientMode::TwoGradients:
      scaled.GradientMin = AlphaScaledGradient(GradientMin, factor);
      scaled.GradientMax = AlphaScaledGradient(GradientMax, factor);
      break;
    case GradientMode::RandomColor:
      break;
  }
  return scaled;
}

}  // namespace platform
