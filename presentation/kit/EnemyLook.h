/*
 * Answers questions about an enemy's appearance with plain values and free functions; the caller
 * supplies the kind, state and time. Sizes and offsets are looked up by enemy kind, motion curves
 * take a progress, phase or time, and the clip and control questions read the simulation's state
 * through const references. Some results feed others: Body gives a look that Enraged takes
 * further, and the results of Clip and BodyPose are the two inputs of Playback.
 */
#pragma once
// How an enemy body looks and moves: sizes and head heights, the ward fitted
// to the body, the curves of leaps, landings, stuns and swelling corpses,
// the body look statuses and enrage give, and which clip an AI state plays
// how fast. Pure: no scene, no state.
#include <cmath>
#include <optional>
#include <string>

#include "game/profile/ProfileData.h"
#include "platform/core/MathTypes.h"
#include "presentation/kit/StatusVisual.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/enemies/ControlEffects.h"

namespace sim {
// A declaration is enough here, since EnemyState is taken by const reference and none of its
// fields are read in this header.
struct EnemyState;
}

namespace presentation {

// The one-shot kind of an ordinary enemy's strike (EnemyAttackEffects).
enum class AttackFx : std::int32_t {
  None = 0,
  Streak = 1,
  LandRing = 2,
  SlamRing = 3,
  Slash = 4,
  HeavySlash = 5,
  Rush = 6,
  Spit = 7,
};

// One strike as the attack one-shots draw it.
struct AttackLook {
  // With this constructor there is no default one, so a strike can't be made with a part left out.
  AttackLook(AttackFx fx, sim::Vec2 at, sim::Vec2 direction, float reach)
      : Fx(fx), At(at), Direction(direction), Reach(reach) {}
  AttackFx Fx;
  sim::Vec2 At;
  sim::Vec2 Direction;
  float Reach;
};

namespace EnemyLook {

struct BodyLook {
  Colour Tint{1.0f, 1.0f, 1.0f, 1.0f};
  float TintStrength = 0.0f;
  Colour Rim{1.0f, 1.0f, 1.0f, 1.0f};
  float RimStrength = 0.0f;
  float Crack = 0.0f;

  // Compares two looks by value. Hash has to agree with it: equal looks must give equal hashes, so
  // a field that Hash reads must also be compared here.
  bool operator==(const BodyLook& other) const noexcept;
  std::size_t Hash() const noexcept;
  std::string ToString() const;
};

enum class BodyClip : std::int32_t {
  Locomotion = 0,
  StrikeWindUp = 1,
  Strike = 2,
  Crouch = 3,
  Flight = 4,
  Rush = 5,
  Dead = 6,
};

// A set of bits, not a list of choices: IceBlock | StunIcon is 3, which has no name of its own. A
// further overlay needs the next free bit, 4.
enum class ControlOverlay : std::int32_t { None = 0, IceBlock = 1, StunIcon = 2 };
constexpr ControlOverlay operator|(ControlOverlay a, ControlOverlay b) noexcept {
  return static_cast<ControlOverlay>(static_cast<int>(a) | static_cast<int>(b));
}
// True when the two share a bit. Asking for None therefore gives false even on an empty set, and
// asking for both flags at once gives true when either is there.
constexpr bool Has(ControlOverlay set, ControlOverlay flag) noexcept {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

inline constexpr Colour WardColour{0.55f, 0.85f, 1.0f, 0.8f};
inline constexpr Colour ShieldColour{0.62f, 0.62f, 0.56f, 0.9f};
inline constexpr Colour TelegraphColour{0.82f, 0.03f, 0.16f, 1.0f};
inline constexpr Colour CancelColour{0.6f, 0.9f, 1.0f, 0.9f};
inline constexpr Colour StunStarColour{1.0f, 0.85f, 0.3f, 1.0f};
inline constexpr Colour MarkSigilColour{0.78f, 1.0f, 0.38f, 0.85f};
inline constexpr Colour BrandSigilColour{1.0f, 0.46f, 0.14f, 0.85f};
inline constexpr Colour LeapShadowColour{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr Colour OutlineCream{0.93f, 0.9f, 0.82f, 1.0f};
inline constexpr Colour OutlineWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour OutlineYellow{1.0f, 0.95f, 0.25f, 1.0f};
inline constexpr Colour OutlineCyan{0.2f, 0.9f, 1.0f, 1.0f};
inline constexpr Colour SwellGlowColour{1.0f, 0.85f, 0.55f, 1.0f};
// The colour channels lie above 1, so a step that clamps colours to 1 would flatten this to plain
// white.
inline constexpr Colour SwellCrackColour{2.4f, 2.0f, 1.1f, 1.0f};
inline constexpr Colour BurstDust{0.45f, 0.62f, 0.32f, 1.0f};
inline constexpr Colour BurstFlash{1.0f, 0.97f, 0.88f, 1.0f};
inline constexpr Colour IceColour{0.6f, 0.9f, 1.0f, 0.55f};
inline constexpr Colour BrittleTint{0.86f, 0.97f, 1.0f, 1.0f};
inline constexpr Colour BrittleRim{0.75f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour ChillRim{0.55f, 0.88f, 1.0f, 1.0f};
inline constexpr Colour BurnRim{1.0f, 0.56f, 0.14f, 1.0f};
inline constexpr Colour EnrageTint{1.0f, 0.2f, 0.1f, 1.0f};

inline constexpr platform::Vector2 LeapShadowSize{1.1f, 1.1f};
inline constexpr platform::Vector2 RootRingSize{1.6f, 1.6f};
float ShieldRadius() noexcept;

inline constexpr float LookVelocitySeconds = 0.1f;
inline constexpr float ModelHeight = 1.6f;
inline constexpr float LeapApex = 1.8f;
inline constexpr float MortarApex = 4.0f;
inline constexpr float RushPlayback = 1.6f;
inline constexpr float RushLeanDegrees = 15.0f;
// A full RushLeanDegrees at this rate takes 15 / 150 = 0.1 s.
inline constexpr float LeanDegreesPerSecond = 150.0f;
inline constexpr float CrashRecoilSeconds = 0.3f;
inline constexpr float CrashHopBack = 0.4f;
inline constexpr float CrashHopUp = 0.2f;
inline constexpr float DuckHold = 0.5f;
inline constexpr float CrouchSquashY = 0.9f;
// Widening by this on both ground axes nearly makes up for CrouchSquashY: 0.9 x 1.05 x 1.05 is
// about 0.99, so a crouching body keeps its volume. Change the two together.
inline constexpr float CrouchSquashXZ = 1.05f;
inline constexpr float LeapJumpSeconds = 0.12f;
inline constexpr float LeapJumpOffset = 0.4f;
inline constexpr float LandPoseSeconds = 0.4f;
inline constexpr int StunStarCount = 5;
inline constexpr float StunOrbitRadius = 0.5f;
inline constexpr float StunOrbitTilt = 10.0f;
inline constexpr float StunStarSize = 0.16f;
inline constexpr float MarkGroundRise = 0.035f;
inline constexpr float BrandSigilShare = 0.8f;
inline constexpr float MarkSigilPulse = 0.04f;
inline constexpr float MarkSigilPulseHz = 1.4f;
// A full turn takes 360 / 40 = 9 s.
inline constexpr float BrandSigilTurnDegreesPerSecond = 40.0f;
inline constexpr int CrackleParticles = 6;
// The ground sigils' material, coloured by "_Color".
inline constexpr const char* MarkedGroundMaterial = "MarkedGround";
inline constexpr float OutlineWidth = 0.03f;
inline constexpr float EliteOutlineWidth = 0.05f;
inline constexpr float WardenOutlineWidth = 0.1f;
// The mesh is 2 units across at scale 1, so a wanted diameter is divided by this to get a scale: 3
// units across needs 1.5.
inline constexpr float WardMeshDiameter = 2.0f;
inline constexpr float EnrageGrowth = 1.12f;
inline constexpr float EnrageGrowSeconds = 0.2f;
inline constexpr float WardPopSeconds = 0.25f;
inline constexpr float FreezeFlashSeconds = 0.3f;
inline constexpr float ShieldPulseSeconds = 0.2f;
inline constexpr float ShieldHeight = 1.3f;
inline constexpr float TomeTop = 3.12f;
inline constexpr float ChestShare = 0.55f;
inline constexpr float WindUpAnimatorSpeed = 0.3f;
inline constexpr float AttackClipSeconds = 0.8666667f;
// At this speed AttackClipSeconds shrinks to 0.8666667 / 9, about 0.096 s. A strike with less time
// left than that can't fit the whole clip.
inline constexpr float MaxAttackSpeed = 9.0f;

// Two opposite corners of a box, with Min no greater than Max on each axis. The size is Max - Min
// and the centre is half their sum.
struct Bounds {
  platform::Vector3 Min;
  platform::Vector3 Max;
};
// The authored body box of the seven kinds that have one.
std::optional<Bounds> BodyBounds(sim::EnemyKind kind) noexcept;

float Scale(sim::EnemyKind kind) noexcept;
float BodyScale(sim::EnemyKind kind) noexcept;
float HeadHeight(sim::EnemyKind kind) noexcept;
bool IsElite(sim::EnemyKind kind) noexcept;
bool IsBoss(sim::EnemyKind kind) noexcept;
float OutlineWidthOf(sim::EnemyKind kind) noexcept;
// The result tells whether the choice has a colour, and the colour itself comes back through the
// reference. Test the result before using it.
bool TryOutlineColour(game::EnemyOutlineColour choice, Colour& colour) noexcept;
float WardDiameter(sim::EnemyKind kind) noexcept;
platform::Vector3 WardCentre(sim::EnemyKind kind) noexcept;
platform::Vector3 WardScale(sim::EnemyKind kind) noexcept;
float IceWidth(sim::EnemyKind kind) noexcept;
platform::Vector3 IceBlockScale(sim::EnemyKind kind) noexcept;
// Empty for a kind without a fixed facing, so the caller needs another direction ready for that
// case.
std::optional<sim::Vec2> FixedFacing(sim::EnemyKind kind) noexcept;
float MarkGroundSize(float bodyRadius) noexcept;

float LeapProgress(const sim::AiState& flight, float motionTick) noexcept;
// Takes the whole tick and the fraction apart. Leaving alpha out still compiles: the int turns
// into the other overload's motionTick, and the motion then steps from tick to tick.
float LeapProgress(const sim::AiState& flight, int tick, float alpha) noexcept;
float LeapHeight(float progress) noexcept;
float LeapLean(float progress) noexcept;
platform::Vector3 LeapLandingSquash(float phase) noexcept;
float Hop(float t, float seconds) noexcept;
platform::Quaternion StunOrbitRotation(float time) noexcept;
platform::Vector3 StunStarPosition(int index, float time) noexcept;
float SwellScale(float t) noexcept;
float SwellWobble(float t, float age) noexcept;
float SwellGlow(float t, float age) noexcept;

BodyLook Body(StatusVisual statuses) noexcept;
// Brittle is passed on its own because a BodyLook holds colours and strengths, not the statuses
// they came from. The given look stays unchanged and a new one is returned.
BodyLook Enraged(const BodyLook& look, bool brittle, float time) noexcept;

BodyClip Clip(sim::EnemyKind kind, const sim::AiState& state) noexcept;
bool IsHeldPose(BodyClip clip) noexcept;
// An empty result means no control effect sets the pose; Playback accepts it in that form.
std::optional<sim::ControlEffect> BodyPose(const sim::EnemyState& enemy, int tick,
                                           bool carried) noexcept;
ControlOverlay Overlay(sim::ControlEffect effect) noexcept;
// May hold more than one overlay, so read it with Has: a comparison with IceBlock fails once
// StunIcon is set as well.
ControlOverlay Overlays(const sim::EnemyState& enemy, int tick, bool carried) noexcept;
bool Controlled(sim::Can denied) noexcept;
float Playback(BodyClip clip, std::optional<sim::ControlEffect> pose) noexcept;
float StrikeShare(sim::EnemyKind kind) noexcept;
float ClipTime(sim::EnemyKind kind, BodyClip clip, float phase) noexcept;
float StrikeSpeed(sim::EnemyKind kind, float secondsLeft) noexcept;
float AttackImpactSeconds(sim::EnemyKind kind) noexcept;

}  // namespace EnemyLook

}  // namespace presentation
