/*
 * Offers the feedback rules as constants and free functions, all of them fed by the caller. Three
 * threads run through it: an event is sorted by the yes-or-no tests and given a ShakeTier or a
 * colour, a time since some moment becomes a strength, and the boss cues become lists of camera
 * keys. Timers, counts of live marks and the current trauma stay with the caller, who passes them
 * in again for each question.
 */
#pragma once
// The rulebook of hit feedback: which events shake the camera and how hard,
// how flashes and vignettes fade, cast weights, ground-mark caps and the boss
// camera cues. It only computes; the views act on it.
#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/kit/CameraCue.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace sim {
struct EffectState;
}

namespace presentation {

// Picks one of three values in the cast functions below; a heavier cast gives more sparks, a
// larger flash and a stronger recoil.
enum class CastWeight : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };
enum class GroundMarkKind : std::int32_t { Scorch = 0, FrostCrack = 1, Char = 2 };

namespace FeedbackRules {

// The numbers must rise with strength, because Max compares them to find the stronger tier.
enum class ShakeTier : std::int32_t { None = 0, Small = 1, Medium = 2, Heavy = 3 };
// HitOnYouTier singles out Boss and TickingHazard; the other three sources are treated alike.
enum class HitSource : std::int32_t {
  Unknown = 0,
  Enemy = 1,
  Boss = 2,
  Hazard = 3,
  TickingHazard = 4
};

inline constexpr float EnemyFlashSeconds = 0.08f;
inline constexpr float BossFlareSeconds = 0.18f;
inline constexpr float PlayerFlashSeconds = 0.1f;
inline constexpr Colour PlayerFlashColour{1.0f, 0.55f, 0.5f, 1.0f};
inline constexpr float StatusFlickerPeak = 0.28f;
inline constexpr float StatusFlickerSeconds = 0.12f;
inline constexpr ShakeTier LeaperLandTier = ShakeTier::Small;
inline constexpr ShakeTier ChargerCrashTier = ShakeTier::Medium;
inline constexpr ShakeTier BruiserSlamTier = ShakeTier::Medium;
inline constexpr ShakeTier StormfrontStrikeTier = ShakeTier::Small;
// SmallShakes compares with the square of this, written out as 36 in its body, so a new range has
// to be set in both places.
inline constexpr float SmallShakeRange = 6.0f;
inline constexpr float CastFlashSeconds = 0.12f;
inline constexpr float RecoilInSeconds = 0.06f;
// Together with RecoilInSeconds this makes a recoil last 0.24 s. Both are divisors in RecoilAmount
// and must stay above zero.
inline constexpr float RecoilOutSeconds = 0.18f;
inline constexpr float PassThroughScale = 0.6f;
inline constexpr int PassThroughPerFrame = 4;
inline constexpr float GroundMarkSeconds = 2.0f;
inline constexpr float GroundMarkHoldSeconds = 1.0f;
// Shared by all kinds of mark within a frame, while GroundMarkCap sets a limit by kind.
inline constexpr int GroundMarksPerFrame = 6;
inline constexpr float UltimateFlashSeconds = 0.35f;
inline constexpr ShakeTier WardenPhaseShake = ShakeTier::Medium;
inline constexpr ShakeTier WardenStaggerShake = ShakeTier::Small;
inline constexpr ShakeTier BossDeathBeatShake = ShakeTier::Medium;
inline constexpr ShakeTier BossDeathShake = ShakeTier::Heavy;
inline constexpr float WardenStaggerAccentSeconds = 0.4f;
inline constexpr float WardenPhaseCrackSeconds = 1.0f;
inline constexpr float WardenIntroIn = 0.7f;
inline constexpr float WardenIntroOut = 0.7f;
// A zoom of 1 is the normal view in the camera keys, and a focus of 0 likewise, so 0.92 is a
// slight change and ForgeIntroZoom a strong one.
inline constexpr float WardenIntroZoom = 0.92f;
inline constexpr float WardenIntroFocus = 0.55f;
inline constexpr float WardenDeathZoom = 0.85f;
inline constexpr float WardenDeathFocus = 0.6f;
inline constexpr float WardenDeathIn = 0.4f;
inline constexpr float WardenDeathOut = 0.3f;
inline constexpr float ForgeIntroZoom = 0.65f;
inline constexpr float ForgeIntroFocus = 0.95f;
inline constexpr float VignettePeak = 0.35f;
// Has the same number as VignettePeak but is a time in seconds, so the two can be tuned apart. It
// is a divisor and must not be zero.
inline constexpr float VignetteSeconds = 0.35f;
// A share of the viewport, not a distance: 0.05 widens the screen by a twentieth on every side.
inline constexpr float OnScreenMargin = 0.05f;
// The time at which the hold ends, counted from the start of the cue, not its length. The view is
// held from 0.4 s to 2.4 s and is back to normal at 2.4 + 0.3 = 2.7 s.
inline constexpr float WardenDeathHold = 2.4f;

bool IsDashDodge(const sim::SimEvent& e) noexcept;
bool IsBlindMiss(const sim::SimEvent& e) noexcept;
bool IsStatusDamage(const sim::SimEvent& hit) noexcept;
bool BossPartFlares(const sim::SimEvent& e) noexcept;
bool PlayerHitJolts(const sim::SimEvent& hit) noexcept;
bool PlaysReactionBurst(const sim::SimEvent& e) noexcept;
bool PassThroughImpact(const sim::SimEvent& hit, const sim::EffectState* source) noexcept;
// Accepts null, which gives false, so an effect that can't be found needs no test beforehand.
bool LeavesImpact(const sim::EffectState* effect) noexcept;

Colour HitFlashColour(const sim::SimEvent& hit) noexcept;
Colour StatusFlickerColour(const sim::SimEvent& hit) noexcept;
Colour SparkColour(const sim::SimEvent& hit) noexcept;

float FlashAmount(float secondsSince, float duration) noexcept;
// FlashAmount times the player's flash scale preference.
float BossFlare(float secondsSince, float duration, float flashScale) noexcept;
// A negative time gives 0. The peak comes at the hit itself, and halfway through, at 0.175 s, the
// opacity is 0.175.
float VignetteOpacity(float secondsSinceHit) noexcept;
float LowHealthVignetteOpacity(float healthFraction) noexcept;

float Trauma(ShakeTier tier) noexcept;
// What lifts `current` to the tier's trauma times scale; never lowers it.
float RaiseBy(float current, ShakeTier tier, float scale) noexcept;
ShakeTier Max(ShakeTier a, ShakeTier b) noexcept;
bool OnScreen(platform::Vector3 viewport) noexcept;
ShakeTier FrameTier(ShakeTier onScreen, bool bossHitOnYou, ShakeTier bossAttack) noexcept;
// An attack that needs a hit gives None when it struck nothing; one that doesn't need a hit keeps
// its tier either way.
ShakeTier PlayerAttackTier(ShakeTier attack, bool needsHit, bool hitSomething) noexcept;
ShakeTier HitOnYouTier(const sim::SimEvent& e, HitSource source) noexcept;
// Within 6 m, inclusive, in fixed point.
bool SmallShakes(sim::Vec2 origin, sim::Vec2 player) noexcept;
// Gives None for an event type without punish moments, so any event can be passed without sorting
// first.
ShakeTier PunishShake(const sim::SimEvent& e) noexcept;

int CastSparks(CastWeight weight) noexcept;
float CastFlashSize(CastWeight weight) noexcept;
float RecoilPitchDegrees(CastWeight weight) noexcept;
float RecoilPushMetres(CastWeight weight) noexcept;
float RecoilAmount(float age) noexcept;

int GroundMarkCap(GroundMarkKind kind) noexcept;
bool CanPlaceMark(int placedThisFrame, int live, GroundMarkKind kind) noexcept;

float WardenIntroHold() noexcept;
float WardenIntroEnd() noexcept;
// Builds a new vector on each call, as BossDeathCue does, so keep the result while the cue runs.
// BossIntroKeys returns a shared list instead.
std::vector<CameraCue::Key> WardenIntroCue();
std::vector<CameraCue::Key> BossDeathCue();
const std::vector<CameraCue::Key>& BossIntroKeys();
// Gives a default Output outside the Intro stage, so it can be called in every stage.
CameraCue::Output BossIntroCamera(sim::AiStage stage, float secondsSince);

}  // namespace FeedbackRules

// Kill-streak tiers as colours of the combo meter and the kill light.
namespace EscalationLook {
inline constexpr Colour Flame{1.0f, 0.541f, 0.122f, 1.0f};
inline constexpr Colour WhiteHot{1.0f, 0.984f, 0.91f, 1.0f};
// Meter clamps the tier to 0 to 5 to stay inside these six entries; a longer ramp needs that upper
// bound raised too.
inline constexpr Colour MeterRamp[6] = {Flame,
                                        {0.992f, 0.651f, 0.298f, 1.0f},
                                        {0.98f, 0.749f, 0.451f, 1.0f},
                                        {0.976f, 0.839f, 0.604f, 1.0f},
                                        {0.98f, 0.918f, 0.757f, 1.0f},
                                        WhiteHot};
Colour Meter(int tier) noexcept;
Colour Glow(int tier) noexcept;
// Returns the colour unchanged below tier 1.
Colour Tint(Colour colour, int tier) noexcept;
}  // namespace EscalationLook

}  // namespace presentation
