#include "presentation/looks/CooldownReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace presentation {

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// Rounds away from zero to `decimals` places, as the readouts always have.
long long Scaled(float value, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  return std::llround(static_cast<double>(value) * scale);
}

// "0.0": exactly one decimal.
std::string OneDecimal(float value) {
  const long long tenths = Scaled(value, 1);
  const long long whole = std::llabs(tenths) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 ? "-" : "", whole,
                std::llabs(tenths) % 10);
  return text;
}

// "0.##": at most two decimals, no trailing zeros.
std::string UpToTwoDecimals(float value) {
  const long long hundredths = Scaled(value, 2);
  const long long magnitude = std::llabs(hundredths);
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  long long rest = magnitude % 100;
  if (rest != 0) {
    int digits = 2;
    if (rest % 10 == 0) {
      rest /= 10;
      digits = 1;
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%0*lld", digits, rest);
    text += fraction;
  }
  return text;
}

}  // namespace

std::string CooldownReadout::Text(float seconds) {
  if (!(seconds > 0.0f)) return {};
  return "-" + OneDecimal(seconds) + "s cooldown";
}

std::string CooldownReadout::DurationText(float seconds) {
  if (!(seconds > 0.0f)) return {};
  if (seconds == 0.2f) return "+0.2s duration";
  if (seconds == 0.3f) return "+0.3s duration";
  if (seconds == 0.4f) return "+0.4s duration";
  return "+" + OneDecimal(seconds) + "s duration";
}

std::string CooldownReadout::PassiveText(sim::RuleId rule, float share) {
  switch (rule) {
    case sim::RuleId::Quickening:
      return "Cooldowns \u2212" + std::to_string(Scaled(share, 2)) + "%";
    case sim::RuleId::CloseCall:
      return "+" + UpToTwoDecimals(share) + " dash charge";
    default:
      return {};
  }
}

std::string CooldownReadout::PassiveProcText(sim::RuleId rule, float amount) {
  if (!(amount > 0.0f)) return {};
  return PassiveText(rule, amount);
}

float CooldownReadout::RiseAt(float age) noexcept {
  const float left = 1.0f - age / Seconds;
  return Rise * (1.0f - left * left);
}

float CooldownReadout::ScaleAt(float age) noexcept {
  if (age < PopSeconds) return 0.6f + 0.48f * Clamp01(age / PopSeconds);
  return 1.08f - 0.08f * Clamp01((age - PopSeconds) / 0.1f);
}

float CooldownReadout::AlphaAt(float age, float ownerAlpha) noexcept {
  return Clamp01(ownerAlpha) * Clamp01((Seconds - age) / FadeSeconds);
}

}  // namespace presentation
