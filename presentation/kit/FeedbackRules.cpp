/*
 * Turns simulation events, elapsed times and tiers into colours, strengths and camera keys. Event
 * tests come first and later rules build on them, as HitOnYouTier does on PlayerHitJolts; shake
 * tiers are then merged by FrameTier and turned into an amount by Trauma and RaiseBy. The lasting
 * data are the constant punish table and the boss intro keys, built on first use, so results
 * depend on the arguments and the tuning and not on the order of calls.
 */
#include "presentation/kit/FeedbackRules.h"

#include <algorithm>
#include <array>

#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EventRows.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace FeedbackRules {

using sim::SimEvent;
using sim::SimEventType;

// For a cancelled hit, Owner can hold a marker value that tells why it was cancelled, so the type
// must be checked before Owner is read this way.
bool IsDashDodge(const SimEvent& e) noexcept {
  return e.Type == SimEventType::HitCancelled && e.Owner == SimEvent::DashDodgeOwner;
}
bool IsBlindMiss(const SimEvent& e) noexcept {
  return e.Type == SimEventType::HitCancelled && e.Owner == SimEvent::BlindMissOwner;
}
bool IsStatusDamage(const SimEvent& hit) noexcept {
  return (hit.Type == SimEventType::PlayerHit || hit.Type == SimEventType::EnemyHit) &&
         hit.Group == sim::DamageGroup::Status;
}
// Status damage is the one thing held back, and the group is looked at for the two hit types
// alone; an event of another type flares whatever its group.
bool BossPartFlares(const SimEvent& e) noexcept {
  if (e.Type == SimEventType::PlayerHit || e.Type == SimEventType::EnemyHit)
    return e.Group != sim::DamageGroup::Status;
  return true;
}
bool PlayerHitJolts(const SimEvent& hit) noexcept {
  return hit.Type == SimEventType::PlayerHit && hit.Group != sim::DamageGroup::Status &&
         hit.Owner != SimEvent::ImmuneTickOwner;
}
bool PlaysReactionBurst(const SimEvent& e) noexcept {
  return e.Type == SimEventType::Reaction && !e.FromArea;
}
// An end reason of None means the projectile is still flying after the hit. LeavesImpact wants an
// ended one, so the two are never both true for the same state. A hit without a known source gives
// false.
bool PassThroughImpact(const SimEvent& hit, const sim::EffectState* source) noexcept {
  return hit.Type == SimEventType::EnemyHit && source != nullptr &&
         hit.Group == sim::DamageGroup::Direct && source->Body == sim::Body::Projectile &&
         source->EndReason == sim::EndReason::None;
}
bool LeavesImpact(const sim::EffectState* effect) noexcept {
  if (effect == nullptr || effect->Body != sim::Body::Projectile) return false;
  const sim::EndReason r = effect->EndReason;
  // A projectile that is still flying, or that ended for another reason, leaves nothing.
  return r == sim::EndReason::Wall || r == sim::EndReason::Spent || r == sim::EndReason::Blocked;
}

Colour HitFlashColour(const SimEvent& hit) noexcept {
  return ElementPalette::For(hit.Element, hit.Reaction);
}
Colour StatusFlickerColour(const SimEvent& hit) noexcept { return HitFlashColour(hit); }
// The element wins over the reaction here, while HitFlashColour hands both to the palette. With
// neither, the sparks are white.
Colour SparkColour(const SimEvent& hit) noexcept {
  if (hit.Element == sim::Element::None)
    return hit.Reaction == sim::ReactedState::None ? Colour{1.0f, 1.0f, 1.0f, 1.0f}
                                                   : ElementPalette::For(hit.Reaction);
  return ElementPalette::For(hit.Element);
}

float FlashAmount(float secondsSince, float duration) noexcept {
  // A negative time means the flash hasn't begun. Writing the test as !(duration > 0) turns away
  // zero, negative and NaN durations before the division.
  if (secondsSince < 0.0f || !(duration > 0.0f)) return 0.0f;
  // Fades in a straight line: 0.02 s into a 0.08 s flash gives 1 - 0.25 = 0.75.
  return std::clamp(1.0f - secondsSince / duration, 0.0f, 1.0f);
}
// The scale is applied after the clamp, so a scale above 1 gives a flare above 1.
float BossFlare(float secondsSince, float duration, float flashScale) noexcept {
  return FlashAmount(secondsSince, duration) * flashScale;
}
float VignetteOpacity(float secondsSinceHit) noexcept {
  if (secondsSinceHit < 0.0f) return 0.0f;
  return std::max(0.0f, VignettePeak * (1.0f - secondsSinceHit / VignetteSeconds));
}
float LowHealthVignetteOpacity(float fraction) noexcept {
  // Zero health shows no vignette at all, although the formula below would be at its peak there.
  if (fraction <= 0.0f) return 0.0f;
  // Starts below a quarter of health and grows as health falls: 0.25 gives 0, and 0.1 gives 0.15 x
  // 0.6 = 0.09.
  return std::clamp(0.15f * (1.0f - 4.0f * fraction), 0.0f, 0.15f);
}

float Trauma(ShakeTier tier) noexcept {
  switch (tier) {
    case ShakeTier::Small:
      return 0.5f;
    case ShakeTier::Medium:
      return 0.71f;
    case ShakeTier::Heavy:
      return 1.0f;
    default:
      return 0.0f;
  }
}
// Gives the missing part and not the new total, so equal shakes don't pile up. With 0.5 already
// there, Medium at scale 1 adds 0.21; with 0.8 it adds 0.
float RaiseBy(float current, ShakeTier tier, float scale) noexcept {
  return std::max(0.0f, Trauma(tier) * scale - current);
}
ShakeTier Max(ShakeTier a, ShakeTier b) noexcept { return a > b ? a : b; }
bool OnScreen(platform::Vector3 v) noexcept {
  const float m = OnScreenMargin;
  // Viewport positions run from 0 to 1 across the screen, and the margin lets in things just past
  // the edge, such as x = 1.04. A point behind the camera can have x and y in range too, hence the
  // test on z.
  return v.x >= -m && v.x <= 1.0f + m && v.y >= -m && v.y <= 1.0f + m && v.z > 0.0f;
}
ShakeTier FrameTier(ShakeTier onScreen, bool bossHitOnYou, ShakeTier bossAttack) noexcept {
  if (!bossHitOnYou) return onScreen;
  // A boss hit shakes at Medium or more: Small on screen with a Heavy attack gives Heavy, and with
  // no attack tier it gives Medium. Without such a hit, bossAttack is ignored.
  return Max(Max(onScreen, bossAttack), ShakeTier::Medium);
}
ShakeTier PlayerAttackTier(ShakeTier attack, bool needsHit, bool hitSomething) noexcept {
  return needsHit && !hitSomething ? ShakeTier::None : attack;
}
ShakeTier HitOnYouTier(const SimEvent& e, HitSource source) noexcept {
  if (!PlayerHitJolts(e)) return ShakeTier::None;
  if (source == HitSource::Boss) return ShakeTier::Medium;
  // Ticking damage comes again and again, so it would keep the camera shaking. Sources not named
  // here, Unknown among them, get Small.
  if (source == HitSource::TickingHazard) return ShakeTier::None;
  return ShakeTier::Small;
}
bool SmallShakes(sim::Vec2 origin, sim::Vec2 player) noexcept {
  // Compares squares, which needs no root. 36 is the square of SmallShakeRange, so the two must
  // change together.
  return (origin - player).LengthSquared() <= sim::SimScalar(36);
}
namespace {
// The moments of the bosses' punish events that shake, by event type in the
// types' order; a moment without its shake here stays still.
struct MomentShake {
  // A slot left unfilled keeps these values. Its tier marks it as empty, not its number, so a
  // moment numbered 0 can still be given a shake.
  int Moment = 0;
  ShakeTier Tier = ShakeTier::None;
};
using PunishRow = event_rows::Row<std::array<MomentShake, 2>>;
// Each row has room for two moments; a third for one type needs a larger array in PunishRow.
constexpr std::array kPunishRows{
    PunishRow{SimEventType::LichMoment,
              {{{static_cast<int>(sim::LichMoment::ChainHit), ShakeTier::Small}}}},
    PunishRow{SimEventType::WardenHoldMoment,
              {{{static_cast<int>(sim::WardenHoldMoment::RingBurst), ShakeTier::Medium}}}},
    PunishRow{SimEventType::HoundZoneMoment,
              {{{static_cast<int>(sim::HoundZoneMoment::SquallStruck), ShakeTier::Medium},
                {static_cast<int>(sim::HoundZoneMoment::TomeBurned), ShakeTier::Small}}}},
};
static_assert(event_rows::InOrder(kPunishRows), "the rows follow the event types' order");
// Spread at compile time to one entry per event type. Types without a row get two empty slots, so
// PunishShake needs no search for the row.
constexpr auto kPunishShakes = event_rows::Spread(kPunishRows);
}  // namespace

ShakeTier PunishShake(const SimEvent& e) noexcept {
  // Of returns the slots by value, and the range-for keeps that temporary alive until the loop
  // ends.
  for (const MomentShake& shake : event_rows::Of(kPunishShakes, e.Type))
    if (shake.Tier != ShakeTier::None && e.Other == shake.Moment) return shake.Tier;
  return ShakeTier::None;
}

namespace {
// The three values must share one type, or T can't be deduced: 4.0f beside 7 wouldn't compile. A
// weight that is neither Light nor Heavy gets the medium value.
template <class T>
T ByWeight(CastWeight weight, T light, T medium, T heavy) noexcept {
  if (weight == CastWeight::Light) return light;
  if (weight == CastWeight::Heavy) return heavy;
  return medium;
}
}  // namespace

int CastSparks(CastWeight w) noexcept { return ByWeight(w, 8, 12, 18); }
float CastFlashSize(CastWeight w) noexcept { return ByWeight(w, 0.5f, 0.7f, 0.9f); }
float RecoilPitchDegrees(CastWeight w) noexcept { return ByWeight(w, 4.0f, 7.0f, 11.0f); }
float RecoilPushMetres(CastWeight w) noexcept { return ByWeight(w, 0.04f, 0.07f, 0.1f); }
float RecoilAmount(float age) noexcept {
  if (age < 0.0f || age >= RecoilInSeconds + RecoilOutSeconds) return 0.0f;
  if (age < RecoilInSeconds) return age / RecoilInSeconds;
  const float s = (age - RecoilInSeconds) / RecoilOutSeconds;
  return 1.0f - s * s * (3.0f - 2.0f * s);
}

int GroundMarkCap(GroundMarkKind kind) noexcept { return kind == GroundMarkKind::Scorch ? 16 : 12; }
// Both counts are taken before the new mark is added, so a scorch is allowed at 15 live and
// refused at 16.
bool CanPlaceMark(int placedThisFrame, int live, GroundMarkKind kind) noexcept {
  return placedThisFrame < GroundMarksPerFrame && live < GroundMarkCap(kind);
}

float WardenIntroHold() noexcept {
  return sim::ToSingle(sim::Tuning::WardenIntroSeconds + sim::Tuning::BossEmergeSeconds);
}
float WardenIntroEnd() noexcept { return WardenIntroHold() + WardenIntroOut; }
// The first and last keys hold zoom 1 and focus 0, so the camera leaves from and returns to its
// normal view. The times stay in order only while WardenIntroHold() is at least WardenIntroIn.
std::vector<CameraCue::Key> WardenIntroCue() {
  return {{0.0f, 1.0f, 0.0f},
          {WardenIntroIn, WardenIntroZoom, WardenIntroFocus},
          {WardenIntroHold(), WardenIntroZoom, WardenIntroFocus},
          {WardenIntroEnd(), 1.0f, 0.0f}};
}
std::vector<CameraCue::Key> BossDeathCue() {
  return {{0.0f, 1.0f, 0.0f},
          {WardenDeathIn, WardenDeathZoom, WardenDeathFocus},
          {WardenDeathHold, WardenDeathZoom, WardenDeathFocus},
          {WardenDeathHold + WardenDeathOut, 1.0f, 0.0f}};
}
const std::vector<CameraCue::Key>& BossIntroKeys() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. Tuning values are read at that moment.
  static const std::vector<CameraCue::Key> keys = [] {
    const float in = sim::ToSingle(sim::Tuning::BossZoomInSeconds);
    const float pose =
        sim::ToSingle(sim::Tuning::BossZoomInSeconds + sim::Tuning::BossIntroPoseSeconds);
    // Measured from the start of the intro, like the other key times, so the way back to the
    // normal view lasts end - pose.
    const float end = sim::ToSingle(sim::Tuning::BossIntroSeconds);
    return std::vector<CameraCue::Key>{{0.0f, 1.0f, 0.0f},
                                       {in, ForgeIntroZoom, ForgeIntroFocus},
                                       {pose, ForgeIntroZoom, ForgeIntroFocus},
                                       {end, 1.0f, 0.0f}};
  }();
  return keys;
}
CameraCue::Output BossIntroCamera(sim::AiStage stage, float secondsSince) {
  if (stage != sim::AiStage::Intro) return {};
  return CameraCue::Sample(BossIntroKeys(), secondsSince);
}

}  // namespace FeedbackRules

namespace EscalationLook {
// Tiers outside the ramp take its nearest end: -1 gives Flame and 9 gives WhiteHot.
Colour Meter(int tier) noexcept { return MeterRamp[std::clamp(tier, 0, 5)]; }
Colour Glow(int tier) noexcept { return Meter(tier); }
// Mixes towards the tier's glow by 0.3, 0.55, then 0.7 from tier 3 up, and keeps the alpha. Black
// at tier 1 becomes about (0.30, 0.20, 0.09).
Colour Tint(Colour colour, int tier) noexcept {
  if (tier < 1) return colour;
  const float t = tier == 1 ? 0.3f : tier == 2 ? 0.55f : 0.7f;
  const Colour g = Glow(tier);
  return {colour.r + (g.r - colour.r) * t, colour.g + (g.g - colour.g) * t,
          colour.b + (g.b - colour.b) * t, colour.a};
}
}  // namespace EscalationLook

}  // namespace presentation
