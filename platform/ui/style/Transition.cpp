/*
 * Carries a style property between its typed field and a plain four-float form, and blends that
 * form over time. ReadAnimated unpacks a field, Sample mixes two such arrays, and WriteAnimated
 * packs the result back in the same component order. The unit travels beside the floats because
 * only lengths have one.
 */
#include "platform/ui/style/Transition.h"

namespace platform::ui {

bool ReadAnimated(const PropertyDef& property, const ResolvedStyle& style,
                  std::array<float, 4>& out, Length::Unit& unit) {
  auto& s = const_cast<ResolvedStyle&>(style);  // the accessors only read here
  // Cleared first, so components a kind does not use stay zero, as does the whole array when the
  // read fails.
  out = {};
  switch (property.Animated) {
    case AnimatedKind::Number:
      out[0] = *property.NumberAt(s);
      return true;
    case AnimatedKind::Length: {
      const Length l = *property.LengthAt(s);
      // Auto has no number to blend, and `unit` keeps the caller's value here.
      if (l.IsAuto()) return false;
      out[0] = l.Value;
      unit = l.Kind;
      return true;
    }
    case AnimatedKind::Color: {
      const Color c = *property.ColourAt(s);
      out = {c.r, c.g, c.b, c.a};
      return true;
    }
    case AnimatedKind::Pair: {
      const Vector2 v = *property.PairAt(s);
      out[0] = v.x;
      out[1] = v.y;
      return true;
    }
    case AnimatedKind::None:
      return false;
  }
  return false;
}

void WriteAnimated(const PropertyDef& property, ResolvedStyle& style,
                   const std::array<float, 4>& value, Length::Unit unit) {
  switch (property.Animated) {
    case AnimatedKind::Number:
      *property.NumberAt(style) = value[0];
      break;
    case AnimatedKind::Length:
      *property.LengthAt(style) = Length{unit, value[0]};
      break;
    case AnimatedKind::Color:
      *property.ColourAt(style) = Color{value[0], value[1], value[2], value[3]};
      break;
    case AnimatedKind::Pair:
      *property.PairAt(style) = Vector2{value[0], value[1]};
      break;
    case AnimatedKind::None:
      break;
  }
}

std::array<float, 4> Sample(const ActiveTransition& t) noexcept {
  // Tested first, so a zero Duration never reaches the division below.
  if (t.Done()) return t.To;
  const float run = t.Elapsed - t.Delay;
  if (run <= 0.0f) return t.From;
  const float k = Eased(t.Curve, run / t.Duration);
  std::array<float, 4> v{};
  for (std::size_t i = 0; i < 4; ++i) v[i] = t.From[i] + (t.To[i] - t.From[i]) * k;
  return v;
}

}  // namespace platform::ui
