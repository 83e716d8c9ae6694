#pragma once
// A running transition of one property of one element: from the value shown
// when its target changed to the new target, over a duration with an ease.
#include <array>

#include "platform/ui/style/StyleProperties.h"

namespace platform::ui {

struct ActiveTransition {
  const PropertyDef* Property = nullptr;
  std::array<float, 4> From{};
  std::array<float, 4> To{};
  Length::Unit Unit = Length::Unit::Px;  // lengths only
  float Elapsed = 0.0f;
  float Duration = 0.0f;
  float Delay = 0.0f;
  Ease Curve = Ease::Linear;

  bool Done() const noexcept { return Elapsed >= Delay + Duration; }
};

// A property's animated value as up to four floats; false when the value
// cannot transition (auto, or lengths of different units).
bool ReadAnimated(const PropertyDef& property, const ResolvedStyle& style,
                  std::array<float, 4>& out, Length::Unit& unit);
void WriteAnimated(const PropertyDef& property, ResolvedStyle& style,
                   const std::array<float, 4>& value, Length::Unit unit);
// The transition's value now, exactly `To` once done.
std::array<float, 4> Sample(const ActiveTransition& transition) noexcept;

}  // namespace platform::ui
