#include "presentation/rooms/HubLook.h"

#include <cmath>

#include "platform/core/Time.h"
#include "presentation/core/UiPalette.h"

namespace presentation::HubLook {

std::optional<float> SimClock;
std::optional<float> StagedPulseTime;

platform::Color Ember() noexcept { return UiPalette::Ember; }

float PulseWave() {
  const float t = StagedPulseTime ? *StagedPulseTime
                  : SimClock      ? *SimClock
                                  : platform::Time::ScaledTime();
  return std::sin(MarkerPulseRate * t);
}

}  // namespace presentation::HubLook
