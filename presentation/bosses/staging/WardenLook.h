#pragma once
// The Warden view's shared rule book: pure functions of the Warden's state
// that give its clip family, turning, lanes and lit cores, with its timings
// and colours.
#include <optional>

#include "platform/render/RenderTypes.h"
#include "sim/core/records/AiTypes.h"
#include "sim/core/records/WardenState.h"

namespace presentation::WardenLook {

enum class WardenClip : int {
  Stand = 0,
  Wind = 1,
  Hold = 2,
  Shimmer = 3,
  Step = 4,
  Slump = 5,
  Hidden = 6,
  Emerge = 7,
  Sink = 8,
  Dead = 9,
  Teleport = 10,
};

// The rift's amber and its over-bright glow.
inline constexpr platform::Color RiftTone{0.95f, 0.5f, 0.14f, 1.0f};
inline constexpr platform::Color RiftGlow{2.0f, 1.1f, 0.32f, 1.0f};

// Turning of the body, and of its pivot while the stage is Turn.
inline constexpr float MaxTurnDegrees = 96.0f;
inline constexpr float TurnAcceleration = 360.0f;
inline constexpr float MaxLagDegrees = 20.0f;
inline constexpr float PivotMaxDegrees = 420.0f;
inline constexpr float PivotAcceleration = 2400.0f;
inline constexpr float PivotMaxLag = 8.0f;

// The bosses' emerge time in seconds (the staging tuning's, as a float).
float EmergeSeconds() noexcept;

// a - b brought into (-180, 180].
float WrappedDelta(float a, float b) noexcept;

// The clip family of a state's stage; the attack is ignored.
WardenClip Clip(sim::StateId state) noexcept;
// -1 for a negative phase and for Stand, Sink and Dead; else the phase, at
// most 1.
float ClipTime(WardenClip clip, float phase) noexcept;

// The next yaw turning toward target, at most maxSpeed degrees a second,
// changing speed by at most acceleration, never trailing by more than maxLag.
float TurnStep(float yaw, float target, float& velocity, float dt) noexcept;
float TurnStep(float yaw, float target, float& velocity, float dt, float maxSpeed,
               float acceleration, float maxLag) noexcept;

// The lane (aim + i x 360 / lanes) nearest the bearing; near-ties keep the
// lower index; 0 without lanes.
int NearestLane(float aimDegrees, int lanes, float bearingDegrees) noexcept;
float LeadLaneDegrees(float aimDegrees, int lanes, float bearingDegrees) noexcept;

// How many elements are lit in that phase; 0 without a state or while
// Rising (which has no phase index).
int GlowCount(const sim::WardenState* s, sim::WardenPhase phase);
// Whether core index is lit: the current element first, then the next ones;
// none while the body shimmers or steps.
bool IsLit(const sim::WardenState* s, int tick, int index,
           std::optional<sim::WardenPhase> shown = std::nullopt);

}  // namespace presentation::WardenLook
