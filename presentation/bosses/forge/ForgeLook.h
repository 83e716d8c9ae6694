#pragma once
// What the Forge Colossus's presentation shares: the body and hammer pose
// for each AI state (the attacks' wind-ups, blows and returns, the opening
// and the fall), and the rules its effects read (which states wind up or
// pulse, how hard each attack shakes, the exhaust pulse and its shudder, the
// opening clock, where the hammer lands, how far an anvil has cracked, how a
// hammer circle grows in; how anvils face and glow is in
// presentation/kit/AnvilLook.h). Pure: no scene, no state.
#include "platform/core/MathTypes.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace sim {
struct BossState;
}

namespace presentation::ForgeLook {

// ----- Sizes and timings -----
inline constexpr float Scale = 3.375f;
inline constexpr float Height = 5.4f;
inline constexpr float HeadDistance = 2.6f;
inline constexpr float LeftGrip = 0.85f;
inline constexpr float WalkSpeed = 3.0f;
inline constexpr float StrideLength = WalkSpeed * 0.95f;
inline constexpr float FlareSeconds = 0.45f;
inline constexpr float PulseFirePerBurst = 1.0f;
inline constexpr float PulseRise = 0.9f;
inline constexpr float PulseSize = 0.9f;
inline constexpr int PulseSeed = 3847;
inline constexpr int CrackFireMax = 4000;
inline constexpr float PulseSeconds = 1.0f / 3.0f;
inline constexpr float VentWindupShake = 1.0f;
inline constexpr float PulseEdgeWidth = 0.22f;
inline constexpr float ShieldRadius = 6.5f;
inline constexpr float ShieldHeight = 1.0f;
inline constexpr float ShieldBase = 0.2f;
inline constexpr float ShieldFresnel = 2.4f;
inline constexpr float ShieldSpec = 0.9f;
inline constexpr float ShieldCap = 0.25f;
inline constexpr float ShieldRiseSeconds = 0.2f;
inline constexpr float ShieldFlashSeconds = 0.18f;
inline constexpr float ShieldFlashGain = 3.0f;
inline constexpr float ShieldEdgeDegrees = 2.5f;
inline constexpr float ShieldBandDegrees = 2.5f;
inline constexpr int ShudderMarks = 3;
inline constexpr float ShudderMarkFrom = 13.0f;
inline constexpr float ShudderMarkWidth = 0.24f;
inline constexpr float PulseFlameSeconds = 0.3f;
inline constexpr float PulseFlamesPerMetre = 7.0f;
inline constexpr float PulseWake = 3.0f;
inline constexpr float AfterSeconds = 1.0f;
inline constexpr float FaceFirstHeight = 1.8f;
inline constexpr float SwingShare = 0.2f;
inline constexpr float SwingSeconds = 0.25f;
inline constexpr float HoldSeconds = 0.4f;
inline constexpr float TurnTwist = 24.0f;
inline constexpr float TurnLean = 7.0f;
inline constexpr float TurnCrouch = 0.2f;
inline constexpr float TurnChest = 0.2f;
inline constexpr float TurnStepPerRadian = 0.75f;
inline constexpr float CarrySeconds = 0.3f;
inline constexpr float IntroDepth = 6.8f;
inline constexpr float IntroRisePower = 2.2f;
inline constexpr float IntroRaiseAt = 0.1f;
inline constexpr float IntroSlamAt = 0.9f;
inline constexpr float IntroSwingSeconds = 0.2f;
inline constexpr float IntroSlamHold = 0.35f;
inline constexpr float IntroBackSeconds = 0.45f;
// Emerging, the rift's close and the zoom in; then the raised slam.
extern const float IntroPoseSince;
extern const float IntroSlamSince;
// Emerging, the rift's close and the intro: how long the opening lasts.
extern const float IntroHoldSeconds;
inline constexpr float AnvilScale = 1.38f;
inline constexpr float AnvilRestHeight = 0.67f;
inline constexpr float CircleAppearSeconds = 0.14f;
inline constexpr float CircleAppearFrom = 0.55f;
inline constexpr platform::Vector3 AnvilScoop{-2.2f, 0.9f, 1.4f};
inline constexpr platform::Vector3 AnvilBack{-1.9f, 6.4f, -1.5f};
inline constexpr platform::Vector3 AnvilThrown{-1.1f, 5.0f, 3.3f};

// ----- Colours (over 1: brighter than white) -----
inline constexpr Colour Ember{1.0f, 0.42f, 0.08f, 1.0f};
inline constexpr Colour Shock{1.5f, 0.5f, 0.1f, 0.9f};
inline constexpr Colour Flare{1.6f, 0.42f, 0.06f, 0.85f};
inline constexpr Colour StuckGold{1.7f, 1.15f, 0.25f, 0.9f};
inline constexpr Colour PulseHot{2.1f, 0.62f, 0.12f, 1.0f};
inline constexpr Colour PulseEdge{2.6f, 1.9f, 1.1f, 1.0f};
inline constexpr Colour PulseAfterglow{0.6f, 0.16f, 0.03f, 1.0f};
inline constexpr Colour ShudderMark{2.2f, 0.9f, 0.3f, 1.0f};
inline constexpr Colour ShieldEmber{1.6f, 0.6f, 0.12f, 0.55f};
inline constexpr Colour ShieldEdge{3.2f, 1.4f, 0.35f, 1.0f};
inline constexpr Colour ShudderCore{1.2f, 0.4f, 0.06f, 1.0f};

// ----- Poses -----

// Body and hammer, in the boss's yaw frame (x right, y up, z forward) from
// its ground point, metres, not scaled by the model.
struct HammerPose {
  platform::Vector3 Grip{0.0f};
  platform::Vector3 Dir{0.0f};
  float Glow = 0.0f;
  float Hop = 0.0f;
  float Chest = 0.0f;
  float Swell = 1.0f;
  float Lean = 0.0f;
  float Twist = 0.0f;
  float Crouch = 0.0f;
  float Lift = 0.0f;
  float Across = 0.0f;
  platform::Vector3 Left{0.0f};
  float LeftOn = 0.0f;

  platform::Vector3 Head() const noexcept { return Grip + Dir * HeadDistance; }
};

struct Inputs {
  sim::StateId State{};
  float Phase = 0.0f;
  float Since = 0.0f;
  // Negative without a stomp beat.
  float StompBeat = -1.0f;
  int Tier = 1;
  int Floor = 1;
  float Time = 0.0f;
};

float Ease(float t) noexcept;
float Raise(float wind) noexcept;
float Swing(float wind) noexcept;
platform::Vector3 Tremble(float time, float amount) noexcept;
HammerPose Held(platform::Vector3 head, platform::Vector3 dir, float glow, float lean, float crouch,
                float twist, float chest, float across) noexcept;
HammerPose Blend(const HammerPose& a, const HammerPose& b, float t) noexcept;
HammerPose Hold(const HammerPose& rest, const HammerPose& end, float since) noexcept;

HammerPose RestPose(float time) noexcept;
HammerPose RaisedPose(float glow, float lift) noexcept;
HammerPose Landed(float ahead, float glow, float lean, float crouch, float chest) noexcept;
HammerPose SlamPose() noexcept;
HammerPose ForgingSlam() noexcept;
HammerPose StaggeredPose() noexcept;
HammerPose SweepAt(float degrees, float glow) noexcept;
HammerPose DeathPose() noexcept;

HammerPose Pose(const Inputs& in);
HammerPose IntroPose(float since, float time) noexcept;
HammerPose DeathFall(const HammerPose& from, float t) noexcept;
bool IsExact(const Inputs& in) noexcept;
sim::BossAttack PoseAttack(const Inputs& in);
float SinceStrike(const Inputs& in);
HammerPose Carry(const HammerPose& from, const HammerPose& to, float since) noexcept;
void TurnPose(HammerPose& pose, float side, float pivot) noexcept;

// ----- Rules -----
bool Winding(sim::StateId state) noexcept;
bool ExhaustPulseTell(sim::StateId state) noexcept;
bool ExhaustPulsing(sim::StateId state) noexcept;
bool HammerDown(sim::StateId state) noexcept;
FeedbackRules::ShakeTier ShakeOf(sim::AiAttack attack) noexcept;
float ExhaustPulseLevel(sim::StateId state, float phase, float secondsLeft) noexcept;
float PulseRadius(const sim::BossState& boss, float fineTick);
bool ShudderMarkAt(int k, float phase, float& radius, float& alpha) noexcept;
float ShudderJolt(float phase, float tellSeconds) noexcept;
platform::Vector2 ShudderOffset(float level, float jolt, float time) noexcept;
float ReleaseKick(float since) noexcept;

// Seconds since the opening began, -1 outside it (the staging kit's clock).
float IntroSince(const sim::AiState& ai, bool opening, float renderTick);
float IntroSunk(float since) noexcept;

float AnvilCrack(float healthShare) noexcept;
sim::Vec2 Impact(sim::Vec2 body, sim::Vec2 facing) noexcept;
sim::Vec2 HammerImpact(sim::Vec2 body, sim::Vec2 facing) noexcept;
bool ChainCircle(int placedTick, int liveTick, float fineTick, float popSeconds, float& size,
                 float& progress, float& secondsLeft, float& pop) noexcept;

}  // namespace presentation::ForgeLook
