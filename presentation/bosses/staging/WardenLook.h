#pragma once
// The Warden view's shared rule book: pure functions of the Warden's state
// that give its clip family, turning, lanes and lit cores, with its timings
// and colours.
#include <optional>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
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

// Arc lines: the target ring and the lead lane.
inline constexpr float ArcMarkRadius = 1.25f;
inline constexpr float ArcMarkWidth = 0.3f;
inline constexpr float ArcMarkGain = 1.5f;
inline constexpr float ArcLeadGain = 1.5f;
inline constexpr float ArcLeadFlash = 0.3f;
inline constexpr platform::Color ArcMarkRed{0.95f, 0.18f, 0.14f, 1.0f};

// The stage is WindUp.
bool Winding(const sim::AiState& ai) noexcept;
// Active in that attack's state, before the state's end tick.
bool Running(const sim::AiState& ai, sim::WardenAttack attack, int tick) noexcept;
// Whether the wind-up of `wound` ended in its strike, by the state after it.
bool Struck(sim::StateId after, sim::WardenAttack wound) noexcept;
// Seconds to the state's end; 0 for an open state, negative once past.
float SecondsLeft(const sim::AiState& ai, float renderTick) noexcept;
int WindTicks(const sim::WardenState& s, int fallback) noexcept;

// One band of the flame sweep, radii in metres.
struct FlameBand {
  float Inner = 0.0f;
  float Outer = 0.0f;
};
// The bands from the band start, each 2.5 m thick with `gap` between them,
// up to the sweep's reach; kept per gap.
const std::vector<FlameBand>& FlameBands(sim::SimScalar gap);
// Half the arc line's width; the lead lane is as wide as the others.
float ArcLaneHalfWidth(bool lead) noexcept;
// How far along a unit direction the ray from `from` leaves the circle;
// NaN when its line misses it.
float RayExit(sim::Vec2 from, sim::Vec2 direction, sim::Vec2 centre,
              sim::SimScalar radius) noexcept;
// The nova wind-up's pulse, quickening from 1.5 to 6 Hz with progress.
float NovaPulse(float progress, float time) noexcept;

}  // namespace presentation::WardenLook
