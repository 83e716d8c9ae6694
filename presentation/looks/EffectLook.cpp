/*
 * Decides how a recorded spell effect looks, shakes and is previewed from its body, source
 * ability, end reason and sizes, together with the ability catalogue and the owner's stats and
 * facets. Small lookup helpers come first, and the larger rules build on one another: the choice
 * of look asks the bolt, pierce, orb and detonation rules, and the choice of shake asks the
 * detonation rule again. Nothing is kept between calls, so an answer can change when the world or
 * the owner's sheet changes. Several rules infer a property by comparing the live value with the
 * authored one. Where a rule tests cases in turn, the first match wins, so moving a branch can
 * change the result.
 */
#include "presentation/looks/EffectLook.h"

#include <algorithm>
#include <cmath>

#include "sim/combat/BurstAfterEffects.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectMovers.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::EffectLook {

using sim::AbilityId;
using sim::Body;
using sim::EffectState;
using sim::EndReason;
using sim::SimWorld;

namespace {

// Null when the catalogue has no entry for the id, so callers test the result before reading
// authored values.
const sim::AbilityDef* Definition(AbilityId id) {
  const sim::AbilityDef* definition = nullptr;
  return sim::AbilityCatalog::TryGet(id, definition) ? definition : nullptr;
}

// Accepts null and answers false; callers rely on that by putting this test first in an && chain
// and dereferencing the effect only after it.
bool IsBurst(const EffectState* e, AbilityId source) noexcept {
  return e != nullptr && e->Body == Body::Burst && e->Source == source;
}

bool IsZone(const EffectState* e, AbilityId source) noexcept {
  return e != nullptr && e->Body == Body::Zone && e->Source == source;
}

bool EndedBy(const EffectState& e, std::initializer_list<EndReason> reasons) noexcept {
  return std::find(reasons.begin(), reasons.end(), e.EndReason) != reasons.end();
}

// Null only for a missing world; otherwise it points at the sheet that Builds hands out by
// reference, so the caller must not delete it.
const sim::StatSheet* SheetOf(const SimWorld* world, int playerId) {
  if (world == nullptr) return nullptr;
  return &sim::Builds::SheetFor(*world, playerId);
}

// Evaluates the Area stat on a base of one, so the result is a factor to multiply an authored
// radius by.
float AreaStat(const sim::StatSheet& sheet, sim::Element element, AbilityId ability, int slot) {
  const sim::StatContext context(element, ability, slot, sim::ReactedState::None,
                                 sim::StatusKind::None);
  return sim::ToSingle(sheet.Value(sim::StatId::Area, sim::SimScalar::One, context));
}

// Null when there is no world, no run, or no member with this id. The run keeps ownership of the
// member returned.
const sim::RunPlayer* MemberOf(const SimWorld* world, int playerId) {
  if (world == nullptr || world->Run == nullptr) return nullptr;
  for (const auto& member : world->Run->Players)
    if (member != nullptr && member->PlayerId == playerId) return member.get();
  return nullptr;
}

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

bool IsBlast(AbilityId a) noexcept {
  return a == AbilityId::EmberBlast || a == AbilityId::FrostBlast || a == AbilityId::StormBlast;
}

bool LaidAsLine(AbilityId a) {
  const sim::AbilityDef* d = Definition(a);
  return d != nullptr && d->Body == Body::Zone && d->Shape == sim::ZoneShape::Line;
}

// Recognised by a mismatch: the live effect is a burst while the catalogue defines its source
// ability as a beam. A burst from an ability authored as a burst fails the second test.
bool ChargedLance(const EffectState* e) {
  if (e == nullptr || e->Body != Body::Burst) return false;
  const sim::AbilityDef* d = Definition(e->Source);
  return d != nullptr && d->Body == Body::Beam;
}

// True only if the ability is authored with knockback and this effect has none left. An ability
// authored without knockback has nothing to lose and answers false.
bool LostItsPush(const EffectState* e) {
  if (e == nullptr) return false;
  const sim::AbilityDef* d = Definition(e->Source);
  return d != nullptr && d->Knockback > sim::SimScalar::Zero &&
         e->Knockback <= sim::SimScalar::Zero;
}

// Inferred from the size of the splash, which is compared with what this owner's ordinary Fireball
// would have.
bool Empowered(const sim::StatSheet& sheet, const EffectState& e) {
  if (e.Source != AbilityId::Fireball || !sheet.Has(sim::RuleId::Pyroblast)) return false;
  const sim::AbilityDef* d = Definition(AbilityId::Fireball);
  if (d == nullptr) return false;
  const float a =
      sim::ToSingle(d->SplashRadius) * AreaStat(sheet, e.Element, AbilityId::Fireball, 0);
  const float pyro = sim::ToSingle(sim::Tuning::PyroblastArea);
  // The limit lies halfway between the ordinary and the enlarged radius, so small differences
  // cannot flip the answer. For example, with an ordinary radius of 2 and a PyroblastArea of 1.5,
  // the limit is 2 * 1.25 = 2.5: a splash of 2 is ordinary and one of 3 is empowered.
  return sim::ToSingle(e.SplashRadius) > a * (1.0f + (pyro - 1.0f) * 0.5f);
}

bool Empowered(const SimWorld* world, const EffectState& e) {
  const sim::StatSheet* sheet = SheetOf(world, e.OwnerId);
  return sheet != nullptr && Empowered(*sheet, e);
}

// FocusedBolt is tested first, so it decides the look when a sheet holds both rules.
ElementView BoltRule(const sim::StatSheet& sheet, const EffectState& e) {
  if (e.Source != AbilityId::ArcLightning) return ElementView::None;
  if (sheet.Has(sim::RuleId::FocusedBolt)) return ElementView::Focused;
  if (sheet.Has(sim::RuleId::WideArc)) return ElementView::Forked;
  return ElementView::None;
}

ElementView BoltRule(const SimWorld* world, const EffectState& e) {
  const sim::StatSheet* sheet = SheetOf(world, e.OwnerId);
  return sheet != nullptr ? BoltRule(*sheet, e) : ElementView::None;
}

// Returns 1 for more hits than authored, -1 for fewer and 0 for no visible change. Anything that
// is not authored as a projectile answers 0.
int PierceChange(const EffectState& e) {
  const sim::AbilityDef* d = Definition(e.Source);
  if (d == nullptr || d->Body != Body::Projectile) return 0;
  // An authored Pierce of 2 means three hits in total. With p = 3, 4 hits left gives 1; 1 left
  // after 1 hit makes 2 and gives -1; 2 left after 1 hit makes 3 and gives 0.
  const int p = d->Pierce + 1;
  if (e.HitsLeft > p) return 1;
  const int hit = static_cast<int>(e.HitEnemies.Count());
  // Hits already made are added back so that an ordinary projectile does not count as reduced just
  // for having spent some. With none left and none made there is nothing to judge, and the answer
  // stays 0.
  if ((e.HitsLeft > 0 || hit > 0) && e.HitsLeft + hit < p) return -1;
  return 0;
}

// Bouncing outranks slowness, so a slow orb that bounces still gets the unstable look.
ElementView Orb(const EffectState& e) {
  if (e.Bounces) return ElementView::UnstableOrb;
  const sim::AbilityDef* d = Definition(e.Source);
  if (d == nullptr || d->Speed <= sim::SimScalar::Zero) return ElementView::Orb;
  // The one percent margin keeps rounding from marking a normal orb as slow: with an authored
  // speed of 4 the limit is 3.96, so 3.98 is plain and 3.9 is slow.
  if (sim::ToSingle(e.Speed) < 0.99f * sim::ToSingle(d->Speed)) return ElementView::SlowOrb;
  return ElementView::Orb;
}

ElementView Elemental(const EffectState& e, const SimWorld* world) {
  switch (e.Body) {
    case Body::Projectile: {
      // Cinders and bolts return before the stat rules, so pierce changes never alter their look.
      if (e.Source == AbilityId::CinderOrbit) return ElementView::Cinder;
      if (e.Source == AbilityId::Bolt) return ElementView::Projectile;
      if (Empowered(world, e)) return ElementView::Empowered;
      const ElementView rule = BoltRule(world, e);
      if (rule != ElementView::None) return rule;
      const int change = PierceChange(e);
      return change > 0   ? ElementView::Piercing
             : change < 0 ? ElementView::Heavy
                          : ElementView::Projectile;
    }
    case Body::Beam:
      return ElementView::Beam;
    case Body::Zone:
      if (LaidAsLine(e.Source)) return ElementView::Line;
      // Must stay ahead of the speed test, or a boulder with speed above zero would be given an
      // orb look.
      if (e.IsBoulder()) return ElementView::Boulder;
      if (e.Speed > sim::SimScalar::Zero) return Orb(e);
      return ElementView::Round;
    case Body::Burst:
      if (e.Source == AbilityId::Meteor) return ElementView::Meteor;
      if (IsBlast(e.Source)) return ElementView::Blast;
      if (e.Source == AbilityId::Thunderclap) return ElementView::Thunderclap;
      if (ChargedLance(&e)) return ElementView::Lance;
      // A LightningOrb burst that is not a detonation goes on to the two general cases below.
      if (IsDetonation(world, &e)) return ElementView::Detonation;
      if (LostItsPush(&e)) return ElementView::Shattering;
      return ElementView::Burst;
    // Auras and summons have no elemental view and end at None. They are listed instead of using a
    // default so that a compiler that checks enum switches can point out a newly added body.
    case Body::Aura:
    case Body::Summon:
      break;
  }
  return ElementView::None;
}

// Each family needs its element as well as its ability, so an effect of another element with the
// same source gets None.
ReuseFamily ReuseFor(const EffectState* e) noexcept {
  if (e == nullptr || e->IsOverlapRegion) return ReuseFamily::None;
  if (e->Element == sim::Element::Storm && IsZone(e, AbilityId::LightningOrb) &&
      e->Speed > sim::SimScalar::Zero)
    return ReuseFamily::Orb;
  if (e->Element == sim::Element::Frost && IsZone(e, AbilityId::GlacialField))
    return ReuseFamily::Field;
  if (e->Element == sim::Element::Fire && IsBurst(e, AbilityId::Meteor)) return ReuseFamily::Meteor;
  return ReuseFamily::None;
}

// Unlike ReuseFor, this does not exclude overlap regions: a Frost GlacialField zone flagged as one
// passes here but gets ReuseFamily::None there.
bool ReusableField(const EffectState* e) noexcept {
  return e != nullptr && e->Element == sim::Element::Frost && IsZone(e, AbilityId::GlacialField);
}

bool BodyCarriesArea(const EffectState* e) noexcept {
  return e != nullptr && e->Body == Body::Zone && !e->IsOverlapRegion &&
         (e->Source == AbilityId::FlameWall || e->IsOrb() || e->IsBoulder());
}

// Needs an element and a zone or aura body. The three ultimates are ruled out by name, and effects
// whose body already shows their area are ruled out through BodyCarriesArea.
bool PersistentGround(const EffectState* e) noexcept {
  if (e == nullptr || e->Element == sim::Element::None || e->IsOverlapRegion) return false;
  if (e->Source == AbilityId::Inferno || e->Source == AbilityId::Whiteout ||
      e->Source == AbilityId::Tempest)
    return false;
  return (e->Body == Body::Zone || e->Body == Body::Aura) && !BodyCarriesArea(e);
}

// PersistentGround has already removed orbs, boulders and overlap regions, so the Storm branch
// covers only the remaining Storm zones.
bool GroundAlone(const EffectState* e) noexcept {
  return PersistentGround(e) &&
         (e->IsLingeringFrost() || (e->Element == sim::Element::Storm && e->Body == Body::Zone));
}

bool StormGroundExtras(const EffectState* e) noexcept {
  return GroundAlone(e) && e->Element == sim::Element::Storm;
}

// Takes LightningOrb zones that are not themselves orbs. A CastGroup of 0 counts as belonging to
// no group.
bool JoinsTrail(const EffectState* e) noexcept {
  return IsZone(e, AbilityId::LightningOrb) && !e->IsOrb() && e->CastGroup != 0 && !e->Forked;
}

// A facet is held when its value is above zero. A null world answers false, so rules may pass
// their world pointer straight through.
bool HoldsFacet(const SimWorld* world, int playerId, sim::FacetId facet) {
  return world != nullptr &&
         sim::CastingSystem::Facet(*world, playerId, facet) > sim::SimScalar::Zero;
}

// Finds how much larger than authored the orb behind a burst is, preferring the live orb's own
// radius over the owner's current sheet.
float OrbAreaScale(const SimWorld& world, const EffectState& burst) {
  const sim::AbilityDef* orbDef = Definition(AbilityId::LightningOrb);
  for (const auto& effect : world.Effects) {
    if (effect == nullptr || effect->Dead || !effect->IsOrb()) continue;
    // Owner and cast slot tie the burst to its orb; the first live match is used.
    if (effect->OwnerId != burst.OwnerId || effect->CastSlot != burst.CastSlot) continue;
    const float authored = orbDef != nullptr ? sim::ToSingle(orbDef->Radius) : 0.0f;
    // An orb of radius 3 authored at 2 gives 1.5. Without a usable authored radius the scale is 1,
    // which also avoids dividing by zero.
    return authored > 0.0f ? sim::ToSingle(effect->Radius) / authored : 1.0f;
  }
  // No matching orb is alive, so the scale comes from the owner's stats as they are now.
  return AreaStat(sim::Builds::SheetFor(world, burst.OwnerId), burst.Element,
                  AbilityId::LightningOrb, burst.CastSlot);
}

// Discharge and detonation are both LightningOrb bursts, so an owner holding both facets needs the
// radius to tell them apart.
bool IsDischarge(const SimWorld* world, const EffectState* e) {
  if (world == nullptr || !IsBurst(e, AbilityId::LightningOrb)) return false;
  const bool a = HoldsFacet(world, e->OwnerId, sim::FacetId::Discharge);
  const bool b = HoldsFacet(world, e->OwnerId, sim::FacetId::Detonation);
  // With at most one of the facets held, the Discharge facet alone settles it and no radius is
  // compared.
  if (!(a && b)) return a;
  const float r = sim::ToSingle(e->Radius);
  const float s = OrbAreaScale(*world, *e);
  // The nearer scaled radius wins. If the tuned radii were 2 and 4 and the scale 1.5, the
  // candidates would be 3 and 6, and a burst of 3.2 would be a discharge. An exact tie is not a
  // discharge.
  return std::fabs(r - s * sim::ToSingle(sim::Tuning::DischargeRadius)) <
         std::fabs(r - s * sim::ToSingle(sim::Tuning::DetonationRadius));
}

// Defined through IsDischarge, so one burst can never be both.
bool IsDetonation(const SimWorld* world, const EffectState* e) {
  return IsBurst(e, AbilityId::LightningOrb) &&
         HoldsFacet(world, e->OwnerId, sim::FacetId::Detonation) && !IsDischarge(world, e);
}

// At least 1, because callers divide by this interval and take remainders with it.
int DischargeIntervalTicks() {
  return std::max(1, sim::Tuning::Ticks(sim::Tuning::DischargeInterval));
}

// Sets all three outputs even when it returns false, but only a true result makes phase and age
// meaningful; before the orb's start tick, age is left negative.
bool DischargePhase(const SimWorld* world, const EffectState* orb, float tick, float& phase,
                    int& interval, float& age) {
  interval = DischargeIntervalTicks();
  phase = 0.0f;
  age = 0.0f;
  if (world == nullptr || orb == nullptr || orb->Dead || !orb->IsOrb() ||
      !HoldsFacet(world, orb->OwnerId, sim::FacetId::Discharge))
    return false;
  age = tick - static_cast<float>(orb->StartTick);
  if (age < 0.0f) return false;
  const float period = static_cast<float>(interval);
  // The remainder of age over the interval, kept fractional for smooth drawing: age 130 with an
  // interval of 60 gives phase 10.
  phase = age - std::floor(age / period) * period;
  return true;
}

float DischargeCharge01(const SimWorld* world, const EffectState* orb, float tick) {
  float phase = 0.0f, age = 0.0f;
  int interval = 0;
  if (!DischargePhase(world, orb, tick, phase, interval, age)) return 0.0f;
  // tick - phase is the start of the current period, so adding the interval gives the next strike.
  // An orb that ends before that strike shows no build-up.
  if (tick - phase + static_cast<float>(interval) > static_cast<float>(orb->EndTick)) return 0.0f;
  // Rises from 0 to 1 over the last 15 ticks of the period. With an interval of 60, phase 45 gives
  // 0 and phase 52.5 gives 0.5.
  return Clamp01((phase - static_cast<float>(interval - 15)) / 15.0f);
}

float DischargeFlash01(const SimWorld* world, const EffectState* orb, float tick) {
  float phase = 0.0f, age = 0.0f;
  int interval = 0;
  if (!DischargePhase(world, orb, tick, phase, interval, age)) return 0.0f;
  // In the first period age equals phase and no strike has happened yet, so there is no flash.
  // Later they differ by at least one whole interval, and the half tick only absorbs float error.
  if (age < phase + 0.5f) return 0.0f;
  // Fades to nothing 4.8 ticks after a strike; phase 2.4 gives 0.5.
  return Clamp01(1.0f - phase / 4.8f);
}

// Gives the first strike at or after the tick, never the start tick itself, by rounding the
// elapsed ticks up to a multiple of the interval. With start 100 and interval 60, tick 160 gives
// 160, tick 161 gives 220, and any tick up to the start gives 160.
int NextDischargeTick(const EffectState& orb, int tick) {
  const int interval = DischargeIntervalTicks();
  const int t = interval + std::max(1, tick - orb.StartTick) - 1;
  return orb.StartTick + t - t % interval;
}

// Stormline effects are refused before anything else, so no later rule can make them shake.
ShakeTier ImpactTier(const EffectState* e, bool empowered, const SimWorld* world) {
  if (e == nullptr || IsStormline(e)) return ShakeTier::None;
  // Tested ahead of the end reason, so a detonation is Medium however it ended.
  if (IsDetonation(world, e)) return ShakeTier::Medium;
  if (e->Body == Body::Burst && e->EndReason == EndReason::Fired) {
    const AbilityId a = e->Source;
    if (a == AbilityId::Meteor || ChargedLance(e) || a == AbilityId::FlameWall ||
        a == AbilityId::FrostNova || a == AbilityId::Thunderclap)
      return ShakeTier::Medium;
    if (a == AbilityId::FrostShell || IsBlast(a) || a == AbilityId::Tempest)
      return ShakeTier::Small;
  }
  // The same condition as Detonates; keep the two in step so that the shake goes with the
  // detonation.
  if (e->Body == Body::Projectile && e->Source == AbilityId::CinderOrbit &&
      EndedBy(*e, {EndReason::Expired, EndReason::Wall, EndReason::Spent}))
    return ShakeTier::Small;
  // Last resort for empowered effects: it applies only when no rule above matched, and a blocked
  // effect gets no shake from it.
  if (empowered && FeedbackRules::LeavesImpact(e) && e->EndReason != EndReason::Blocked)
    return ShakeTier::Small;
  return ShakeTier::None;
}

ShakeTier TickTier(AbilityId a) noexcept {
  return a == AbilityId::Inferno || a == AbilityId::Whiteout ? ShakeTier::Small : ShakeTier::None;
}

// Includes Tempest, which TickTier leaves at None; a Tempest burst gets its tier from ImpactTier.
bool ShakesOnlyOnAHit(AbilityId a) noexcept {
  return a == AbilityId::Inferno || a == AbilityId::Whiteout || a == AbilityId::Tempest;
}

// The return type is qualified because inside this namespace the plain name finds this function,
// already declared in the header, instead of the type.
presentation::CastWeight CastWeight(AbilityId a) noexcept {
  switch (a) {
    case AbilityId::Fireball:
    case AbilityId::IceLance:
    case AbilityId::ArcLightning:
      return presentation::CastWeight::Light;
    case AbilityId::Meteor:
    case AbilityId::Inferno:
    case AbilityId::Whiteout:
    case AbilityId::Tempest:
    case AbilityId::Thunderclap:
      return presentation::CastWeight::Heavy;
    default:
      return presentation::CastWeight::Medium;
  }
}

bool DeepensCold(const EffectState* e) noexcept {
  return IsZone(e, AbilityId::GlacialField) && e->Ramps;
}

bool EscalatesBurn(const EffectState* e) noexcept {
  return IsZone(e, AbilityId::FlameWall) && e->Ramps;
}

// The argument type picks the overload: an int reads the ramp at one simulation tick, a float
// blends between two.
float DeepeningColdRamp01(const EffectState* e, int tick) {
  return e == nullptr ? 0.0f : sim::ToSingle(e->Ramp01(tick));
}

float DeepeningColdRamp01(const EffectState* e, float renderTick) {
  if (e == nullptr) return 0.0f;
  // Blends the two whole ticks around the render time: 0.2 at tick 10 and 0.3 at tick 11 give 0.25
  // at 10.5.
  const float floor = std::floor(renderTick);
  const int tick = static_cast<int>(floor);
  const float a = DeepeningColdRamp01(e, tick);
  const float b = DeepeningColdRamp01(e, tick + 1);
  return a + (b - a) * (renderTick - floor);
}

float Surge01(const EffectState* e, float renderTick) {
  return e != nullptr && e->Body == Body::Beam && e->Ramps ? DeepeningColdRamp01(e, renderTick)
                                                           : 0.0f;
}

// Picks every n-th hit of a ticking area, counted from its start. Call it only on ticks where the
// area hits, since the division gives in-between ticks the count of the hit before them.
bool BreathesOn(const EffectState* e, int hitTick, int every) {
  if (e == nullptr || every <= 0 || e->TickIntervalTicks <= 0 || hitTick < e->StartTick)
    return false;
  const int n = (hitTick - e->StartTick) / e->TickIntervalTicks;
  // The start itself does not count. With start 100, hits 10 ticks apart and every = 3, ticks 130
  // and 160 pass while 140 does not.
  if (n == 0 || n % every != 0) return false;
  // Once the ramp is full, the chosen hit before this one must have been at full ramp too. In that
  // example, a ramp full from tick 150 refuses 160, because 130 was not yet full, and accepts 190.
  if (e->Ramps && DeepeningColdRamp01(e, hitTick) >= 0.999f)
    return DeepeningColdRamp01(e, hitTick - every * e->TickIntervalTicks) >= 0.999f;
  return true;
}

// The direction is cleared first, so a false answer leaves it at zero. Forked meteors never roll.
bool RollsBoulder(const SimWorld* world, const EffectState* m, sim::Vec2& direction) {
  direction = sim::Vec2::Zero;
  if (!IsBurst(m, AbilityId::Meteor) || m->Forked ||
      !HoldsFacet(world, m->OwnerId, sim::FacetId::RollingBoulder))
    return false;
  direction = sim::HitSystem::BoulderDirection(*m);
  return true;
}

bool ShowsPolarity(const SimWorld* world, const EffectState* m) {
  return IsBurst(m, AbilityId::Meteor) && !m->Forked &&
         HoldsFacet(world, m->OwnerId, sim::FacetId::Polarity);
}

float PolarityRadius(const SimWorld& world, const EffectState& m) {
  return sim::ToSingle(sim::EffectSystem::PolarityRadius(world, m));
}

bool MeteorFragment(const EffectState* e) noexcept {
  return IsBurst(e, AbilityId::Meteor) && e->Forked;
}
bool IsFirestormMeteor(const EffectState* e) noexcept { return IsBurst(e, AbilityId::Inferno); }
bool FallingRock(AbilityId a) noexcept { return a == AbilityId::Meteor; }
bool GlowMarker(AbilityId a) noexcept { return a == AbilityId::Meteor; }

// Only a field that ran its full time qualifies; any other end reason answers false.
bool FlashFreezes(const SimWorld* world, const EffectState* f) {
  return IsZone(f, AbilityId::GlacialField) && f->EndReason == EndReason::Expired &&
         HoldsFacet(world, f->OwnerId, sim::FacetId::FlashFreeze);
}

bool Entombs(const SimWorld* world, const sim::EffigyState* y, EndReason reason) {
  return y != nullptr && reason != EndReason::OwnerGone &&
         y->ShatterRadius > sim::SimScalar::Zero &&
         HoldsFacet(world, y->OwnerId, sim::FacetId::Entomb);
}

bool Backdrafts(const SimWorld* world, const EffectState* f) {
  if (!IsZone(f, AbilityId::FlameWall) || f->EndReason != EndReason::Expired) return false;
  const sim::StatSheet* sheet = SheetOf(world, f->OwnerId);
  return sheet != nullptr && sheet->Has(sim::RuleId::Backdraft);
}

bool Bastion(const SimWorld* world, const EffectState* f) {
  if (!IsZone(f, AbilityId::GlacialField)) return false;
  const sim::StatSheet* sheet = SheetOf(world, f->OwnerId);
  return sheet != nullptr && sheet->Has(sim::RuleId::GlacialBastion);
}

// FireballsCast & 3 is the count modulo 4, so this holds at 3, 7 and 11 casts, when the next
// Fireball is a fourth one.
bool PyroblastPrimed(const sim::RunPlayer* m) {
  return m != nullptr && m->Sheet != nullptr && m->Sheet->Has(sim::RuleId::Pyroblast) &&
         (m->FireballsCast & 3) == 3;
}

// The beam must already be dead through expiry or release, with its owner found and alive; a beam
// cut short for another reason hands nothing over.
bool HandsOffToLance(const SimWorld* world, const EffectState* b) {
  if (world == nullptr || b == nullptr || b->Source != AbilityId::ArcBeam ||
      b->Body != Body::Beam || !b->Dead || !EndedBy(*b, {EndReason::Expired, EndReason::Released}))
    return false;
  const sim::PlayerState* owner = world->FindPlayer(b->OwnerId);
  return owner != nullptr && owner->Alive() &&
         HoldsFacet(world, b->OwnerId, sim::FacetId::Thunderlance);
}

bool IsIcebreak(const EffectState* e) noexcept {
  return e != nullptr && sim::UltimateRules::IsIcebreak(*e);
}
bool IsStormline(const EffectState* e) noexcept {
  return e != nullptr && sim::UltimateRules::IsStormline(*e);
}
bool IsFireDance(const EffectState* e) noexcept {
  return e != nullptr && sim::OrbitSystem::IsFireDance(*e);
}

// The chosen option is stored on the run member and not on the effect, so without a run the answer
// is false.
bool IsGlacialDraw(const EffectState* e, const SimWorld* world) {
  if (e == nullptr || e->Source != AbilityId::Whiteout || !e->HoldsUltimateCooldown) return false;
  const sim::RunPlayer* member = MemberOf(world, e->OwnerId);
  return member != nullptr && member->UltimateFacet == 2;
}

bool IsLightningRod(const EffectState* e, const SimWorld* world) {
  if (e == nullptr || e->Source != AbilityId::Tempest) return false;
  const sim::RunPlayer* member = MemberOf(world, e->OwnerId);
  return member != nullptr && member->UltimateFacet == 1;
}

// Looks at the ability alone, so the caller must already know that the event is a stun.
bool IsHeatShockStun(const sim::SimEvent& e) noexcept { return e.Ability == AbilityId::Inferno; }

// TempestEndTick is exclusive: on that tick the reach is already 0.
float Reach(const SimWorld& world, const sim::PlayerState& player) {
  if (!player.Alive() || world.Tick >= player.TempestEndTick) return 0.0f;
  return sim::ToSingle(sim::UltimateRules::TempestRange(world, player));
}

float SplashRing(const EffectState* e) {
  if (!IsBurst(e, AbilityId::Tempest)) return 0.0f;
  return sim::ToSingle(std::max(e->SplashRadius, e->Radius));
}

bool GathersStorm(AbilityId a) noexcept { return a == AbilityId::Tempest; }
bool StrikesOverTime(AbilityId a) noexcept { return a == AbilityId::Tempest; }
bool ChainsOnHit(AbilityId a) noexcept { return a == AbilityId::ArcLightning; }
bool CompactBolt(const EffectState* e) noexcept {
  return e != nullptr && e->Source == AbilityId::Bolt;
}
bool EffigyPulse(const EffectState* e) noexcept { return e != nullptr && e->EffigyPulse; }
bool FillsBlast(const EffectState* e) noexcept { return IsBurst(e, AbilityId::FlameWall); }

bool Detonates(const EffectState* e) noexcept {
  return e != nullptr && e->Source == AbilityId::CinderOrbit && e->Body == Body::Projectile &&
         EndedBy(*e, {EndReason::Expired, EndReason::Wall, EndReason::Spent});
}

bool EchoesNova(const EffectState* e) {
  return e != nullptr && e->Body == Body::Burst && e->EndReason == EndReason::Fired &&
         sim::PulseRules::FollowsCaster(*e);
}

bool BreaksApart(const EffectState* e) noexcept {
  return e != nullptr && e->IsBoulder() && EndedBy(*e, {EndReason::Expired, EndReason::Wall});
}

bool SharesSkyFlash(const EffectState* e) noexcept {
  return e != nullptr && e->Source == AbilityId::Thunderclap;
}

bool StrikesFromSky(const EffectState* e) noexcept {
  return e != nullptr && e->Body == Body::Burst && e->EndReason == EndReason::Fired;
}

bool GrowsFromSpawn(const EffectState* e) noexcept {
  return e != nullptr && e->Source == AbilityId::IceEffigy && e->Body == Body::Projectile;
}

// Outputs start as no mark. A Frost Nova of radius 3 gives 6.6; one of radius 0 returns false with
// the kind already changed, so read the kind only when the result is true.
bool GroundMark(const EffectState& e, GroundMarkKind& kind, float& size) {
  kind = GroundMarkKind::Char;
  size = 0.0f;
  if (!IsBurst(&e, AbilityId::FrostNova)) return false;
  kind = GroundMarkKind::FrostCrack;
  size = FrostCrackDiameter * sim::ToSingle(e.Radius);
  return size > 0.0f;
}

PreviewLayout PreviewLayoutOf(AbilityId a) noexcept {
  switch (a) {
    case AbilityId::FlameWall:
      return PreviewLayout::Wall;
    case AbilityId::Meteor:
    case AbilityId::Thunderclap:
      return PreviewLayout::PlacedBurst;
    case AbilityId::FrostNova:
      return PreviewLayout::CasterBurst;
    case AbilityId::GlacialField:
      return PreviewLayout::Field;
    case AbilityId::ArcBeam:
      return PreviewLayout::Beam;
    case AbilityId::LightningOrb:
      return PreviewLayout::Orb;
    case AbilityId::IceEffigy:
      return PreviewLayout::Effigy;
    case AbilityId::CinderOrbit:
      return PreviewLayout::Orbit;
    case AbilityId::Bolt:
      return PreviewLayout::Bolt;
    // Also catches the ultimates, whose layouts come from UltimatePreviewLayoutOf.
    default:
      return PreviewLayout::Aimed;
  }
}

// An option without its own layout falls back to that of the ultimate itself; Tempest with option
// 1, for example, still plays as Strike.
PreviewLayout UltimatePreviewLayoutOf(AbilityId ultimate, int option) noexcept {
  switch (ultimate) {
    case AbilityId::Tempest:
      return option == 2 ? PreviewLayout::StrikeLine : PreviewLayout::Strike;
    case AbilityId::Whiteout:
      return option == 1   ? PreviewLayout::AuraDash
             : option == 2 ? PreviewLayout::AuraDraw
                           : PreviewLayout::Aura;
    case AbilityId::Inferno:
      return option == 2 ? PreviewLayout::AuraInterrupt : PreviewLayout::Aura;
    default:
      return PreviewLayout::Aura;
  }
}

}  // namespace presentation::EffectLook
