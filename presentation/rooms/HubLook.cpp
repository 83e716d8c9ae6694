/*
 * Supplies the hub's colours and glow levels, with one shared sine wave behind everything that
 * pulses.
 */
#include "presentation/rooms/HubLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/UiPalette.h"

namespace presentation::HubLook {

std::optional<float> SimClock;
std::optional<float> StagedPulseTime;

platform::Color Ember() noexcept { return UiPalette::Ember; }
platform::Color HostGold() noexcept { return UiPalette::Arcane; }

platform::Color Plaque() noexcept {
  // Pulls each channel toward white, then brightens it past 1: red 0.62 becomes (-0.38 * 0.35 + 1)
  // * 1.35, about 1.17.
  const auto lift = [](float c) { return ((c - 1.0f) * PlaqueTint + 1.0f) * PlaqueLift; };
  return {lift(RestCool.r), lift(RestCool.g), lift(RestCool.b), 1.0f};
}

WaystoneGlow Waystone(game::HubRole role) noexcept {
  switch (role) {
    case game::HubRole::Host:
      return {HostGold(), WaystoneLight, WaystoneRange};
    case game::HubRole::Guest:
      return {GuestBlue, WaystoneLight, WaystoneRange};
    default:
      return {RestCool, WaystoneRestLight, WaystoneRestRange};
  }
}

float VoteRimOpacity() {
  // Maps the wave from -1..1 to 0.3..1, so a rim dims but never vanishes; a wave of 0 gives 0.65.
  return VoteRimLow + (1.0f - VoteRimLow) * std::clamp((PulseWave() + 1.0f) / 2.0f, 0.0f, 1.0f);
}

platform::Color ClassColor(sim::ClassId cls) {
  return ElementPalette::For(sim::ClassCatalog::Get(cls).Element);
}

float PulseWave() {
  // A staged time wins over the simulation clock, and scaled time serves when neither is set.
  const float t = StagedPulseTime ? *StagedPulseTime
                  : SimClock      ? *SimClock
                                  : platform::Time::ScaledTime();
  return std::sin(MarkerPulseRate * t);
}

}  // namespace presentation::HubLook
