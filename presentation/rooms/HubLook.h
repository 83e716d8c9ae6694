#pragma once
// The hub's shared colours and pulse, as far as the room and door views
// use them: brazier embers, the practice tint and the vote markers.
#include <optional>

#include "platform/render/RenderTypes.h"

namespace presentation::HubLook {

platform::Color Ember() noexcept;
inline constexpr platform::Color PracticeTint{0.56f, 0.70f, 0.26f, 1.0f};
inline constexpr platform::Color MarkerGrey{0.60f, 0.60f, 0.62f, 1.0f};
inline constexpr platform::Color MarkerWaiting{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color MarkerNoClass{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color MarkerVoting{1.9f, 1.45f, 0.55f, 1.0f};
inline constexpr platform::Color MarkerShine{1.2f, 0.92f, 0.35f, 1.0f};
inline constexpr platform::Color MarkerRim{1.6f, 1.15f, 0.40f, 1.0f};
inline constexpr float MarkerPulse = 0.13f;
inline constexpr float MarkerPulseRate = 3.0f;

// Set by the world view each frame; a fixed time for staged previews.
extern std::optional<float> SimClock;
extern std::optional<float> StagedPulseTime;

float PulseWave();
inline float MarkerPulseNow() { return 1.0f + MarkerPulse * PulseWave(); }

}  // namespace presentation::HubLook
