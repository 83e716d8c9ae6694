#pragma once
// The model of an ultimate's name spelled over its caster: the letters and
// when each fades in and out. Times are the caller's frame clock.
#include <limits>
#include <span>
#include <string>

#include "presentation/kit/UiPalette.h"
#include "sim/core/ids/AbilityId.h"

namespace ui {

class UltimateNameTiming {
 public:
  static constexpr float StepSeconds = 0.055f;
  static constexpr float FadeSeconds = 0.12f;
  static constexpr float HoldSeconds = 1.2f;

  void Cast(sim::AbilityId ultimate, float now);
  std::span<const std::string> Letters() const noexcept { return _letters; }
  presentation::Colour Colour() const noexcept;
  static float Duration(int letters) noexcept;
  bool Visible(float now) const noexcept;
  float LetterAlpha(int index, float now) const noexcept;
  // The name in capitals, one string a character; cut once per process.
  static std::span<const std::string> LettersFor(sim::AbilityId ability);

 private:
  float _start = -std::numeric_limits<float>::infinity();
  sim::AbilityId _ability = sim::AbilityId::None;
  std::span<const std::string> _letters;
};

}  // namespace ui
