#pragma once
// The hub's shared colours, light levels and pulse: the waystone's glow by
// party role, brazier embers, the practice tint, the vote markers and the
// guide trail.
#include <optional>

#include "game/hub/HubRole.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace presentation::HubLook {

platform::Color HostGold() noexcept;
inline constexpr platform::Color GuestBlue{0.45f, 0.65f, 1.0f, 1.0f};
inline constexpr platform::Color RestCool{0.62f, 0.74f, 0.92f, 1.0f};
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
inline constexpr float VoteRimLow = 0.3f;
inline constexpr float PlaqueTint = 0.35f;
inline constexpr float PlaqueLift = 1.35f;
inline constexpr float WaystoneLight = 2.0f;
inline constexpr float WaystoneRange = 5.0f;
inline constexpr float WaystoneRestLight = 0.9f;
inline constexpr float WaystoneRestRange = 3.5f;
inline constexpr float BrazierLight = 2.0f;
inline constexpr float BrazierRange = 5.0f;
inline constexpr float GuideSpeed = 1.1f;
inline constexpr float GuideSpacing = 0.5f;
inline constexpr float GuideDot = 0.42f;
inline constexpr float GuideLift = 0.03f;
// The rift's dais: a disc 5 m across, 0.2 m high, under the portal.
inline constexpr float RiftDaisRadius = 2.5f;
inline constexpr float RiftDaisTop = 0.2f;
inline constexpr float GuideSkip = 0.6f;
inline constexpr float GuideFadeIn = 0.6f;
inline constexpr float GuideFadeOut = 0.5f;
inline constexpr float GuideWhiten = 0.2f;
inline constexpr float MarkerGreyFlat = 0.5f;
inline constexpr float MarkerVotingGlow = 0.22f;

struct WaystoneGlow {
  platform::Color Tone;
  float Light = 0.0f;
  float Range = 0.0f;
};

platform::Color Plaque() noexcept;
WaystoneGlow Waystone(game::HubRole role) noexcept;
float VoteRimOpacity();
// The glow colour of the class's element.
platform::Color ClassColor(sim::ClassId cls);

// Set by the world view each frame; a fixed time for staged previews.
extern std::optional<float> SimClock;
extern std::optional<float> StagedPulseTime;

float PulseWave();
inline float MarkerPulseNow() { return 1.0f + MarkerPulse * PulseWave(); }

}  // namespace presentation::HubLook
