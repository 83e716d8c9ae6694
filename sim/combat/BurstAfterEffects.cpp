/*
 * Turns a fired burst into lasting ground zones, or into time taken off its cooldown. The ground
 * functions check the owner's facets or rules, take a common zone from GroundZone, set its radius,
 * damage and timing, and hand it to the world. CastGroup ties related zones together, and
 * NextHitTick keeps them on one rhythm. FireBurst calls these functions once HitBurst is done,
 * while FeedbackHistory serves HitBurst itself, so that Feedback later receives a count of
 * distinct enemies.
 */
#include "sim/combat/BurstAfterEffects.h"

#include <algorithm>
#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HitSystem {

namespace {

// A ticking zone at the burst's place, owned like it.
std::shared_ptr<EffectState> GroundZone(SimWorld& world, const EffectState& from,
                                        AbilityId source) {
  // Radius, Damage, NextHitTick and EndTick are left to the caller, which must set them before the
  // zone is added to the world.
  auto zone = world.Spares.Effects.Take();
  zone->Source = source;
  zone->Element = from.Element;
  zone->OwnerId = from.OwnerId;
  zone->Body = sim::Body::Zone;
  zone->Position = from.Position;
  zone->PreviousPosition = from.Position;
  zone->DamageIncreased = from.DamageIncreased;
  zone->CastSlot = from.CastSlot;
  zone->TickIntervalTicks = Tuning::Ticks(Tuning::AreaTickInterval);
  zone->StartTick = world.Tick;
  return zone;
}

// The facet's value is damage per second, so it is cut to one area tick and then put through the
// owner's sheet as base damage. The context names no reaction and no status.
SimScalar GroundDamage(const SimWorld& world, const EffectState& from, AbilityId ability,
                       FacetId facet) {
  const SimScalar v = CastingSystem::Facet(world, from.OwnerId, facet);
  const StatContext context(from.Element, ability, from.CastSlot, ReactedState::None,
                            StatusKind::None);
  return Builds::SheetFor(world, from.OwnerId)
      .Value(StatId::Damage, v * Tuning::AreaTickInterval, context);
}

}  // namespace

SimScalar CraterTick(const SimWorld& world, int ownerId) {
  return CastingSystem::Facet(world, ownerId, FacetId::ImpactCrater) * Tuning::AreaTickInterval;
}

Vec2 BoulderDirection(const EffectState& meteor) {
  return meteor.Velocity == Vec2::Zero ? Vec2(SimScalar::Zero, SimScalar::One) : meteor.Velocity;
}

// A fragment of the meteor (Forked) leaves a crater too, unlike in RollBoulder.
void ImpactCrater(SimWorld& world, const EffectState& meteor) {
  if (meteor.Source != AbilityId::Meteor ||
      !Builds::SheetFor(world, meteor.OwnerId).Has(RuleId::ImpactCrater))
    return;
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::Meteor);
  const int now = world.Tick;
  auto crater = GroundZone(world, meteor, AbilityId::Meteor);
  // The crater grows with the meteor: one with 1.5 times the catalog radius leaves a crater 1.5
  // times as wide.
  crater->Radius = Tuning::ImpactCraterRadius * (meteor.Radius / def.Radius);
  // The crater tick does not go through the sheet; the meteor's own damage over its base carries
  // the scaling instead. A fragment has a different base, so dividing it by the catalog damage
  // would give the wrong ratio.
  const SimScalar d = meteor.Forked ? Tuning::AfterfallDamage : def.Damage;
  crater->Damage = CraterTick(world, meteor.OwnerId) * (meteor.Damage / d);
  crater->CastGroup = meteor.Forked ? meteor.CastGroup : meteor.Id;
  // An Afterfall fragment lands later but keeps the main crater's rhythm.
  int phase = 0;
  if (meteor.Forked) {
    const int interval = Tuning::Ticks(Tuning::AreaTickInterval);
    const int delay = Tuning::Ticks(Tuning::AfterfallDelay);
    // With an interval of 10 ticks and a delay of 24, the phase is (10 - 4) % 10 = 6, and 24 + 6
    // is a whole number of intervals. The outer remainder turns a full interval into 0 when the
    // delay already fits.
    phase = (interval - delay % interval) % interval;
  }
  crater->NextHitTick = now + phase;
  crater->EndTick = now + Tuning::Ticks(Tuning::ImpactCraterSeconds);
  world.AddEffect(crater);
}

void RollBoulder(SimWorld& world, const EffectState& meteor) {
  if (meteor.Source != AbilityId::Meteor || meteor.Forked) return;
  const SimScalar meters = CastingSystem::Facet(world, meteor.OwnerId, FacetId::RollingBoulder);
  if (meters <= SimScalar::Zero) return;
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::Meteor);
  const int now = world.Tick;
  auto boulder = GroundZone(world, meteor, AbilityId::Meteor);
  boulder->Radius = Tuning::RollingBoulderRadius * (meteor.Radius / def.Radius);
  boulder->Speed = Tuning::RollingBoulderSpeed;
  boulder->Velocity = BoulderDirection(meteor) * Tuning::RollingBoulderSpeed;
  boulder->Damage = Tuning::RollingBoulderDamage * (meteor.Damage / def.Damage);
  boulder->HitsOnce = true;
  // Replaces the area interval from GroundZone, so the moving zone is due at every tick; HitsOnce
  // goes with it to keep an enemy from being hit again and again.
  boulder->TickIntervalTicks = 1;
  boulder->ParentEffectId = meteor.Id;
  boulder->NextHitTick = now;
  // The facet gives a distance, so the lifetime is distance over speed: 12 meters at 6 per second
  // last 2 seconds.
  boulder->EndTick = now + Tuning::Ticks(meters / Tuning::RollingBoulderSpeed);
  EffectState& rolling = world.AddEffect(boulder);
  // With Impact Crater as well, the boulder draws a crater trail. The reference to the boulder is
  // used again after the second AddEffect, so it must stay valid through that call.
  if (!Builds::SheetFor(world, meteor.OwnerId).Has(RuleId::ImpactCrater)) return;
  auto trail = GroundZone(world, meteor, AbilityId::Meteor);
  trail->Radius = rolling.Radius;
  trail->Damage = CraterTick(world, meteor.OwnerId) * (meteor.Damage / def.Damage);
  trail->CastGroup = meteor.Id;
  trail->NextHitTick = now;
  // The trail outlives the boulder by a full crater duration, so the last ground it crossed burns
  // as long as a crater does.
  trail->EndTick = rolling.EndTick + Tuning::Ticks(Tuning::ImpactCraterSeconds);
  rolling.TrailId = world.AddEffect(trail).Id;
}

void StaticGround(SimWorld& world, const EffectState& clap) {
  if (clap.Source != AbilityId::Thunderclap) return;
  if (CastingSystem::Facet(world, clap.OwnerId, FacetId::StaticGround) <= SimScalar::Zero) return;
  // Overlapping ground of one player ticks together and hits an enemy once.
  int group = 0;
  int first = world.Tick;
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    const EffectState& e = *world.Effects[i];
    if (!e.Dead && e.Source == AbilityId::Thunderclap && e.Body == sim::Body::Zone &&
        e.OwnerId == clap.OwnerId && e.CastGroup != 0) {
      group = e.CastGroup;
      // New ground joins the rhythm of the zone found, but never starts in the past: a next hit at
      // tick 90 becomes 100 when it is tick 100. The first match is enough, since a new zone
      // copies the group it finds.
      first = std::max(e.NextHitTick, world.Tick);
      break;
    }
  }
  auto zone = GroundZone(world, clap, AbilityId::Thunderclap);
  zone->Radius = clap.Radius;
  zone->Damage = GroundDamage(world, clap, AbilityId::Thunderclap, FacetId::StaticGround);
  zone->NextHitTick = first;
  zone->EndTick = world.Tick + Tuning::Ticks(Tuning::StaticGroundSeconds);
  EffectState& added = world.AddEffect(zone);
  // The first zone names the group after its own id, which is read from the added effect; hence
  // the assignment after AddEffect.
  added.CastGroup = group != 0 ? group : added.Id;
}

// Does not check the source itself; FireBurst calls it for a frost nova only.
void LeaveFrostGround(SimWorld& world, const EffectState& nova) {
  if (CastingSystem::Facet(world, nova.OwnerId, FacetId::LingeringFrost) <= SimScalar::Zero) return;
  int group = 0;
  // Unlike static ground, frost ground does not hit before the tick after the nova.
  int first = world.Tick + 1;
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    const EffectState& e = *world.Effects[i];
    if (!e.Dead && e.OwnerId == nova.OwnerId && e.IsLingeringFrost()) {
      group = e.CastGroup;
      first = std::max(world.Tick + 1, e.NextHitTick);
      break;
    }
  }
  auto zone = GroundZone(world, nova, nova.Source);
  zone->Radius = nova.Radius;
  zone->Damage = GroundDamage(world, nova, nova.Source, FacetId::LingeringFrost);
  zone->NextHitTick = first;
  zone->EndTick = world.Tick + Tuning::Ticks(Tuning::LingeringFrostSeconds);
  EffectState& added = world.AddEffect(zone);
  added.CastGroup = group != 0 ? group : added.Id;
}

void Feedback(SimWorld& world, const EffectState& clap, int enemiesHit) {
  if (enemiesHit <= 0 || clap.Source != AbilityId::Thunderclap) return;
  const SimScalar f = CastingSystem::Facet(world, clap.OwnerId, FacetId::Feedback);
  if (f <= SimScalar::Zero) return;
  PlayerState* owner = world.FindPlayer(clap.OwnerId);
  if (owner == nullptr || clap.CastSlot < 0 || clap.CastSlot > 3) return;
  const auto slot = static_cast<std::size_t>(clap.CastSlot);
  // The slot must still hold Thunderclap and still be cooling down, or the refund would go to
  // another ability or to nothing.
  if (owner->Slots[slot] != AbilityId::Thunderclap || world.Tick >= owner->CooldownReadyTick[slot])
    return;
  const int ready = owner->CooldownReadyTick[slot];
  // Ready at tick 500, now 400, 20 ticks per enemy: three enemies give 440, while six would give
  // 380 and are held at 400. The event below reports the time really taken off, 100 ticks and not
  // 120.
  const int newReady = std::max(world.Tick, ready - enemiesHit * Tuning::Ticks(f));
  owner->CooldownReadyTick[slot] = newReady;
  SimEvent moment{.Type = SimEventType::FacetMoment,
                  .Subject = clap.OwnerId,
                  .Other = static_cast<int>(FacetId::Feedback),
                  .Position = clap.Position,
                  .Amount = clap.Radius,
                  .Element = clap.Element};
  moment.Ability = AbilityId::Thunderclap;
  moment.ReactionAmount = SimScalar(ready - newReady) * Tuning::TickSeconds;
  world.Emit(moment);
}

EffectState* FeedbackHistory(SimWorld& world, EffectState& clap) {
  if (clap.Source != AbilityId::Thunderclap) return nullptr;
  // An aftershock's cast group is the clap it echoes: it is its own history.
  if (clap.CastGroup != 0) return &clap;
  if (CastingSystem::Facet(world, clap.OwnerId, FacetId::Aftershock) <= SimScalar::Zero ||
      CastingSystem::Facet(world, clap.OwnerId, FacetId::Feedback) <= SimScalar::Zero)
    return nullptr;
  // The first clap writes its enemies into the waiting aftershock's set, so those enemies do not
  // count again when the aftershock fires. If no aftershock is found, HitBurst counts every enemy
  // it hits.
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    EffectState& e = *world.Effects[i];
    if (!e.Dead && e.Body == sim::Body::Burst && e.Source == AbilityId::Thunderclap &&
        e.CastGroup == clap.Id)
      return &e;
  }
  return nullptr;
}

}  // namespace sim::HitSystem
