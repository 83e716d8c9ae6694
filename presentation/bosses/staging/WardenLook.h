#pragma once
// The Warden view's shared rule book: pure functions of the Warden's state
// that give its clip family, turning, lanes and lit cores, with its timings
// and colours.
#include <optional>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "presentation/bosses/staging/WardenStance.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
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

// ----- Stance choices -----
// A wind-up chained onto a shown stance blends from it for this long.
inline constexpr float ChainBlendSeconds = 0.35f;
inline constexpr WardenStance::Pose IntroGather{
    5.0f, 0.0f, 10.0f, 0.0f, -18.0f, {25.0f, 0.0f, 8.0f}, {25.0f, 0.0f, 8.0f}, 0.5f, 0.0f, 0.9f};
inline constexpr WardenStance::Pose IntroRoar{
    -3.0f, 0.0f,  -8.0f, 0.0f, -16.0f, {-12.0f, 0.0f, 92.0f}, {-12.0f, 0.0f, 92.0f},
    0.0f,  0.08f, 0.25f};
inline constexpr WardenStance::Pose ThunderCall{
    -6.0f, 0.0f, -16.0f, 0.0f, -34.0f, {-15.0f, 0.0f, 160.0f}, {-15.0f, 0.0f, 160.0f},
    0.0f,  0.0f, 0.6f};
// In the opening's intro stage; poseSince counts from the end of the
// camera's zoom (0 when false).
bool InIntro(const sim::WardenState* s, float renderTick, float& poseSince) noexcept;
WardenStance::Pose IntroPose(float poseSince) noexcept;
// The arms rise within the first 45 % of the wind-up (at most 0.4 s).
WardenStance::Pose ThunderPose(bool winding, float since, float windSeconds) noexcept;
WardenStance::Pose WindPose(WardenStance::Kind kind, float clipTime, float seconds) noexcept;
bool ChainEases(bool winding, bool carry, float since, float blendSeconds) noexcept;
// The lean of a turn by a signed pivot.
WardenStance::Pose AddTurn(WardenStance::Pose pose, float signedPivot) noexcept;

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

// ----- Element colours, cores, seams and heart -----
inline constexpr platform::Color NovaWhiteGold{1.0f, 0.88f, 0.5f, 1.0f};
inline constexpr float OrbitRadius = 3.3f;
inline constexpr float OrbitHeight = 3.7f;
inline constexpr float OrbitDegreesPerSecond = 38.0f;
inline constexpr float LitPulseDepth = 0.12f;
inline constexpr float LitPulseHertz = 1.6f;
inline constexpr float HaloSize = 2.1f;
inline constexpr float HaloAlpha = 0.28f;

// Dissolves of rift moves from their 0..1 progress.
float StepDissolve(float progress) noexcept;
float TeleportDissolve(float progress) noexcept;
float SinkDissolve(float progress) noexcept;
// A step or teleport is under way (a sink, until its state's end).
bool Stepping(const sim::AiState& ai, int tick) noexcept;
// The 0..1 progress of that move at a render tick.
float StepOut(const sim::AiState& ai, float tick) noexcept;
// Gone until it lands: teleporting, or stepping away from the rift.
bool GoneUntilLanding(sim::StateId state, sim::Vec2 position, sim::Vec2 rift) noexcept;
// The body's roll against a turn, degrees.
float TurnTilt(float yawVelocity) noexcept;
// smoothstep of x from a to b.
float Edge(float a, float b, float x) noexcept;
// The inner edge of a glacial ring front of that radius and thickness.
constexpr float RingInnerEdge(float radius, float thickness) noexcept {
  return radius - thickness / 2.0f;
}
// Growth of the frost charge disc over the Warden's radius at full charge.
inline constexpr float ChargeGrow = 0.55f;
// The elapsed share of an emergence at a render tick; -1 when none.
float Emerge(int emergeTick, float tick, float seconds) noexcept;
// The share of a rift step spent sinking.
float SinkShare() noexcept;
platform::Color Core(sim::Element element) noexcept;
platform::Color UnlitCore(sim::Element element) noexcept;
sim::Element CoreElement(int index) noexcept;
float CoreGlow(const sim::WardenState* s, int tick, int index,
               std::optional<sim::WardenPhase> shown = std::nullopt);
float LitPulse(float time, int index) noexcept;
platform::Color LitBlend(sim::Element current, int count, float fine, float around) noexcept;
float SeamGlow(const sim::WardenState& s, int tick) noexcept;
platform::Color Seam(sim::WardenPhase phase, platform::Color colour, float glow) noexcept;
platform::Color Crack(const sim::WardenState* s, int tick, std::optional<sim::WardenPhase> shown,
                      float alpha);
int CrackChase(const sim::WardenState* s, int tick, std::optional<sim::WardenPhase> shown,
               float alpha, platform::Color& a, platform::Color& b, platform::Color& c,
               float& chase);
platform::Color HeartFacet(const sim::WardenState& s, int tick, sim::WardenPhase shown, int facet);
float HeartPulse(sim::WardenPhase phase, float time, float flare) noexcept;
float SeamStrength(float health01) noexcept;
float SeamWidth(float health01) noexcept;
// A core's offset from the body at an orbit angle in degrees.
platform::Vector3 CoreOffset(int index, float degrees) noexcept;
float OrbitAngle(float time) noexcept;
// The death's kneel, 0 to 1 eased over its first KneelSeconds.
inline constexpr float KneelSeconds = 1.0f;
// How long the enemy view keeps the body for the death to play out.
inline constexpr float CorpseSeconds = 4.35f;
float Kneel(float secondsSince) noexcept;

// ----- Ice spikes and the nova wave -----
inline constexpr platform::Color NovaFlashColour{2.6f, 2.15f, 1.3f, 1.0f};
inline constexpr float SpikeLead = 0.35f;
float SpikeScale(float thickness) noexcept;
// The height share of an ice spike `age` seconds after the front reached it.
float SpikeHeight(float age, float speed, float thickness) noexcept;
float SpikeLaidAge(float radius, float row, float speed, float thickness) noexcept;
float NovaWaveRadius(float age, float reach) noexcept;
// The same front over `seconds` (at least 1 ms) in place of 0.6 s.
float NovaWaveRadius(float age, float reach, float seconds) noexcept;
// The age at which that front reaches `radius`; 0 without a reach.
float NovaWaveAge(float radius, float reach, float seconds = 0.6f) noexcept;
// How brightly a dome at `distance` flares as the front crosses it: 1 while
// the front is over it, then dying away.
float NovaDomeFlare(float age, float distance, float radius, float reach,
                    float seconds = 0.6f) noexcept;
// The element's core colour, saturated for the wave.
platform::Color NovaWaveTint(sim::Element element) noexcept;
// The nova's damage window in seconds.
float UltimateSeconds() noexcept;

// ----- The nova's circles and waves -----
inline constexpr float NovaBaseFill = 0.3f;
inline constexpr float NovaDomeBase = 0.03f;
inline constexpr float NovaDomeFresnel = 2.4f;
inline constexpr float NovaDomeGain = 1.7f;
inline constexpr float NovaDomeFlareGain = 2.6f;
inline constexpr float NovaDomeSpec = 0.8f;
inline constexpr float NovaDomeCap = 0.25f;
inline constexpr float NovaShadeWidth = 0.6f;
inline constexpr float NovaShadeAlpha = 0.3f;
inline constexpr float NovaDomeRiseSeconds = 0.3f;
inline constexpr float NovaWaveSeconds = 0.6f;
inline constexpr float NovaFlashSeconds = 0.25f;
inline constexpr float NovaDomeFadeSeconds = 0.6f;
inline constexpr float NovaPulseWaveSeconds = 0.3f;
inline constexpr float NovaSustainAlpha = 0.3f;
inline constexpr float NovaPulseBoost = 0.25f;
inline constexpr float NovaSustainSpin = 1.6f;
inline constexpr float NovaAfterSeconds = 0.6f;
inline constexpr float NovaScorchFadeSeconds = 1.4f;
inline constexpr float NovaFrontGain = 1.35f;
inline constexpr float NovaMidGain = 1.0f;
inline constexpr float NovaTrailGain = 0.9f;
inline constexpr float NovaWaveSaturation = 1.6f;

// ----- The hold: domes, shell, tethers and collapse -----
inline constexpr platform::Color DomeGold{0.62f, 0.36f, 0.08f, 1.0f};
inline constexpr platform::Color CollapseEdge{4.0f, 3.4f, 2.8f, 1.0f};
inline constexpr float ShellRadius = 5.5f;
bool ShellUp(const sim::WardenState* s) noexcept;
bool AllDomesHeld(const sim::WardenState* s) noexcept;
bool ShellOpen(const sim::WardenState* s) noexcept;
bool ShellFlares(const sim::WardenState* s, sim::SimScalar amount) noexcept;
float ShellAlpha(float open) noexcept;
float ShellBase(float open) noexcept;
float ShellRingAlpha(float open) noexcept;
platform::Color TetherTone() noexcept;
platform::Color Saturated(sim::Element element) noexcept;
platform::Color CollapseBand(sim::Element element) noexcept;
platform::Color CollapseHot(sim::Element element) noexcept;
// The collapse ring's radius between ticks.
float CollapseFront(const sim::WardenState& s, float fine);

// The arc lock: how fast the facing eases back, and the facing catching up
// with the lead lane over 0.2 s from the offset it had when the lock began.
inline constexpr float ArcCatchUpSeconds = 0.2f;
float ArcFaceDegreesPerSecond() noexcept;
float ArcLockedYaw(float leadYaw, float offsetAtStart, float elapsed) noexcept;

// ----- Attack moments and rifts -----
inline constexpr float LashSmoulderSeconds = 1.4f;
inline constexpr float LashShockSeconds = 0.42f;
inline constexpr float LashShockThickness = 3.6f;
inline constexpr float LashFlashSeconds = 0.22f;
inline constexpr float LashEchoDelay = 0.08f;
inline constexpr float ChangeRiftFrom = 0.4f;
// The camera shake of an attack's moment; None outside the nine attacks.
FeedbackRules::ShakeTier ShakeOf(sim::WardenAttack attack) noexcept;
// Where a rift move comes out: the rift for a step, else the teleport's end.
sim::Vec2 LandingSpot(const sim::WardenState& s) noexcept;
// The departure rift opens over the first 15 % and shuts between 60 and 95 %.
float TeleportDepartRift(float progress) noexcept;
float TeleportLandingRift(float progress) noexcept;
// The landing rift closing over an emergence's rise.
float TeleportLandingClose(float rise) noexcept;
// The rift under a shimmering body opening over the change's last 60 %.
float ChangeRift(float progress) noexcept;
// The rim lash's cracks lie between these radii.
float LashCrackInner() noexcept;
float LashCrackOuter() noexcept;

}  // namespace presentation::WardenLook
