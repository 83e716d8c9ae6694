#pragma once
// A small label that rises over a point in the world, pops in and fades:
// a cooldown cut, a duration gain, or the short text of a passive rule.
// These are its texts and its timing.
#include <string>

#include "sim/core/catalogs/RuleId.h"

namespace presentation {

class CooldownReadout {
 public:
  static constexpr float Height = 0.9f;
  static constexpr float Rise = 0.5f;
  static constexpr float TowardCamera = 2.2f;
  static constexpr float Seconds = 1.3f;
  static constexpr float PopSeconds = 0.12f;
  static constexpr float FadeSeconds = 0.45f;
  static constexpr float CharacterSize = 0.065f;
  static constexpr int FontSize = 64;

  // "-1.3s cooldown"; empty for 0 or less, which shows nothing.
  static std::string Text(float seconds);
  // "+0.3s duration"; empty for 0 or less.
  static std::string DurationText(float seconds);
  // "Cooldowns −15%", "+0.25 dash charge"; empty for any other rule.
  static std::string PassiveText(sim::RuleId rule, float share);
  // The text a passive proc shows; empty when it shows nothing.
  static std::string PassiveProcText(sim::RuleId rule, float amount);

  // Height eased up over the readout's life.
  static float RiseAt(float age) noexcept;
  // Pops past full size and settles.
  static float ScaleAt(float age) noexcept;
  static float AlphaAt(float age, float ownerAlpha) noexcept;
  static bool Gone(float age) noexcept { return age >= Seconds; }
};

}  // namespace presentation
