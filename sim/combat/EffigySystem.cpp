// Summoning, the per-tick pass, ending, pulses, the shatter burst, Entomb
// and the sentinel's bolts.
#include "sim/combat/EffigySystem.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimHooks.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffigySystem {

namespace {

StatContext EffigyContext(const EffigyState& effigy) {
  return StatContext(Element::Frost, AbilityId::IceEffigy, effigy.CastSlot, ReactedState::None,
                     StatusKind::None);
}

// The fields every effect of an effigy shares.
std::shared_ptr<EffectState> EffigyEffect(SimWorld& world, const EffigyState& effigy,
                                          sim::Body body) {
  // The effect carries the DamageIncreased stored on the effigy when it was summoned, not a value
  // read from the owner's sheet now.
  auto effect = world.Spares.Effects.Take();
  effect->Source = AbilityId::IceEffigy;
  effect->Element = Element::Frost;
  effect->Body = body;
  effect->OwnerId = effigy.OwnerId;
  effect->CastSlot = effigy.CastSlot;
  effect->DamageIncreased = effigy.DamageIncreased;
  return effect;
}

// Start, fire and end all fall on the current tick, so the burst is due at once and does not
// linger. Pulses and the shatter share this shape and differ in radius, damage and the EffigyPulse
// mark.
std::shared_ptr<EffectState> EffigyBurst(SimWorld& world, const EffigyState& effigy,
                                         SimScalar radius, SimScalar damage) {
  std::shared_ptr<EffectState> burst = EffigyEffect(world, effigy, sim::Body::Burst);
  burst->Position = effigy.Position;
  burst->PreviousPosition = effigy.Position;
  burst->Radius = radius;
  burst->Damage = damage;
  burst->StartTick = world.Tick;
  burst->FireTick = world.Tick;
  burst->EndTick = world.Tick;
  return burst;
}

bool Tauntable(const EnemyState& enemy) {
  return enemy.Alive() && enemy.Kind != EnemyKind::Dummy && !EnemyKinds::IsFixture(enemy.Kind) &&
         !enemy.IsBoss();
}

void Taunt(SimWorld& world, const EffigyState& effigy, SimScalar taunt) {
  // The count is taken before the loop and the size is checked again on each step. Enemies
  // appended by the interrupt hook are not taunted, and a list that shrinks under it is not read
  // past its end.
  const std::size_t n = world.Enemies.size();
  for (std::size_t i = 0; i < n && i < world.Enemies.size(); ++i) {
    EnemyState& enemy = *world.Enemies[i];
    // The enemy's radius is added to the range, so one whose edge touches the circle is taunted
    // even if its centre lies outside.
    if (!Tauntable(enemy) || Vec2::Distance(enemy.Position, effigy.Position) > taunt + enemy.Radius)
      continue;
    // The target is set before the interrupt, so the hook already sees whom the enemy is now drawn
    // to.
    enemy.TauntTargetId = effigy.Id;
    Hooks.Interrupt(world, enemy, AiTrigger::Taunt);
  }
}

}  // namespace

// Target, facets and stats are worked out first, then the old effigy goes, then the new one is
// filled in and listed, and only then announced. The taunt and the first pulse come last because
// they need its Id, position and radius.
void Summon(SimWorld& world, PlayerState& caster, int slot, const AbilityDef& def) {
  const int id = caster.Id;
  const StatSheet& sheet = Builds::SheetFor(world, id);
  const StatContext context(def.Element, def.Id, slot, ReactedState::None, StatusKind::None);
  const Vec2 target = CastingSystem::PlacedTarget(world, caster, def);

  // Frozen Idol's first value replaces the health fraction and its second replaces the duration;
  // without the facet the tuning value and the ability's own duration apply.
  const SimScalar idol = CastingSystem::Facet(world, id, FacetId::FrozenIdol);
  const bool hasIdol = idol > SimScalar::Zero;
  const SimScalar seconds =
      hasIdol ? CastingSystem::FacetB(world, id, FacetId::FrozenIdol) : def.Duration;
  const SimScalar fraction = hasIdol ? idol : Tuning::EffigyHealthFraction;
  const SimScalar shatter = CastingSystem::Facet(world, id, FacetId::ShatteringEffigy);
  const bool bursts = shatter > SimScalar::Zero;
  const bool entomb = CastingSystem::Facet(world, id, FacetId::Entomb) > SimScalar::Zero;

  // The old effigy leaves quietly, without shatter or Entomb. It must be gone before the new one
  // is listed, because OwnedBy returns the first match and would keep finding the old one.
  if (EffigyState* old = OwnedBy(world, id)) End(world, *old, EndReason::OwnerGone, false);

  // Asking for Area with a base of 1 gives a plain multiplier, used below for the taunt, pulse and
  // shatter radii.
  const SimScalar area = sheet.Value(StatId::Area, 1, context);
  const SimScalar health = fraction * caster.MaxHealth;
  std::shared_ptr<EffigyState> made = world.Spares.Effigies.Take();
  EffigyState& effigy = *made;
  effigy.Id = world.NextId();
  effigy.OwnerId = id;
  effigy.CastSlot = slot;
  effigy.StartTick = world.Tick;
  // EndTick is the first tick on which the effigy no longer acts: Step lets it pulse and shoot
  // only while the world's tick is below it.
  effigy.EndTick = world.Tick + Tuning::Ticks(seconds);
  effigy.Health = health;
  effigy.MaxHealth = health;
  effigy.Position = target;
  // Shatter and pulse damage are fixed at the summon, so a later change to the owner's stats does
  // not alter them.
  effigy.ShatterDamage = bursts ? sheet.Value(StatId::Damage, shatter, context) : SimScalar::Zero;
  if (hasIdol) {
    effigy.PulseDamage = sheet.Value(StatId::Damage, Tuning::FrozenIdolPulseDamage, context);
    effigy.PulseRadius = Tuning::EffigyTauntRadius * area;
  }
  effigy.DamageIncreased = sheet.Increased(StatId::Damage, context);
  // Either facet gives the recast something to do. The radius is set for both, since Entomb
  // freezes within ShatterRadius even when there is no shatter burst.
  effigy.Recastable = entomb || bursts;
  effigy.ShatterRadius = effigy.Recastable ? def.Radius * area : SimScalar::Zero;
  effigy.Bursts = bursts;
  // Only the pointer moves into the list; the reference taken above still names the same record
  // and stays usable below.
  world.Effigies.push_back(std::move(made));

  const SimScalar taunt = Tuning::EffigyTauntRadius * area;
  SimEvent summoned{.Type = SimEventType::EffigySummoned,
                    .Subject = effigy.Id,
                    .Other = id,
                    .Position = effigy.Position,
                    .Amount = effigy.MaxHealth};
  // ReactionAmount carries the taunt radius in this event, next to the maximum health in Amount.
  summoned.ReactionAmount = taunt;
  world.Emit(summoned);

  Taunt(world, effigy, taunt);
  QueuePulse(world, effigy, taunt,
             sheet.Value(StatId::Damage, Tuning::EffigySummonDamage, context));
}

EffigyState* OwnedBy(const SimWorld& world, int ownerId) {
  for (const std::shared_ptr<EffigyState>& effigy : world.Effigies)
    if (effigy->OwnerId == ownerId) return effigy.get();
  return nullptr;
}

void End(SimWorld& world, EffigyState& effigy, EndReason reason, bool burst) {
  // This pointer keeps the record alive once its list entry is erased, so the caller's reference
  // holds until the record is handed back to the spares at the end.
  std::shared_ptr<EffigyState> retired;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    if (world.Effigies[i].get() != &effigy) continue;
    retired = std::move(world.Effigies[i]);
    world.Effigies.erase(world.Effigies.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  // Ending twice would announce and shatter twice.
  if (retired == nullptr) return;
  world.ForgetEffigyFlow(retired->Id);

  // Bursts says whether this effigy has a shatter at all, and burst whether this ending allows
  // one. Amount in the event is 1 only when both hold.
  const bool shatters = burst && retired->Bursts;
  const SimEvent ended{.Type = SimEventType::EffigyEnded,
                       .Subject = retired->Id,
                       .Other = static_cast<int>(reason),
                       .Position = retired->Position,
                       .Amount = shatters ? SimScalar::One : SimScalar::Zero};
  world.Emit(ended, nullptr, retired);
  if (shatters) QueueBurst(world, *retired);
  // Entomb does not depend on Bursts; it checks its own facet and returns if the owner lacks it.
  if (burst) Entomb(world, *retired);
  // The record goes back to the spares last, because the event, the burst and Entomb all still
  // read it.
  world.Spares.Effigies.Give(std::move(retired));
}

void QueuePulse(SimWorld& world, const EffigyState& effigy, SimScalar radius, SimScalar damage) {
  std::shared_ptr<EffectState> pulse = EffigyBurst(world, effigy, radius, damage);
  pulse->EffigyPulse = true;
  world.AddEffect(std::move(pulse));
}

void QueueBurst(SimWorld& world, const EffigyState& effigy) {
  world.AddEffect(EffigyBurst(world, effigy, effigy.ShatterRadius, effigy.ShatterDamage));
}

// Both refusals come before any change, so a false result leaves the effigy as it was. Success
// ends it with burst set, which is what sets off the shatter and Entomb early.
bool TryRecast(SimWorld& world, PlayerState& caster, int slot) {
  if (!RecastRules::Available(world, caster, slot)) return false;
  EffigyState* effigy = OwnedBy(world, caster.Id);
  if (effigy == nullptr) return false;
  End(world, *effigy, EndReason::Released, true);
  return true;
}

// Ending an effigy erases its entry, so the index moves on only when the size is unchanged. If
// entry 1 of three ends, the former entry 2 slides into its place and is visited next.
void Step(SimWorld& world) {
  std::size_t i = 0;
  while (i < world.Effigies.size()) {
    const std::size_t before = world.Effigies.size();
    EffigyState& effigy = *world.Effigies[i];
    // Death is tested before time, so an effigy that loses its last health on its final tick ends
    // as Spent, not Expired.
    if (!effigy.Alive()) {
      End(world, effigy, EndReason::Spent, true);
    } else if (world.Tick < effigy.EndTick) {
      if (Pulses(world, effigy)) QueuePulse(world, effigy, effigy.PulseRadius, effigy.PulseDamage);
      Sentinel(world, effigy);
    } else {
      End(world, effigy, EndReason::Expired, true);
    }
    if (world.Effigies.size() == before) ++i;
  }
}

// The summon tick is left out because Summon has already queued a pulse of its own. With a period
// of 30 ticks, pulses fall 30, 60 and 90 ticks after the start, as long as the effigy has not
// reached its end.
bool Pulses(const SimWorld& world, const EffigyState& effigy) {
  if (effigy.PulseDamage <= SimScalar::Zero || effigy.StartTick >= world.Tick) return false;
  const int period = Tuning::Ticks(Tuning::FrozenIdolPulseSeconds);
  return period > 0 && (world.Tick - effigy.StartTick) % period == 0;
}

void Sentinel(SimWorld& world, EffigyState& effigy) {
  const int owner = effigy.OwnerId;
  const SimScalar s = CastingSystem::Facet(world, owner, FacetId::Sentinel);
  if (s <= SimScalar::Zero || world.Tick <= effigy.StartTick) return;
  const int elapsed = world.Tick - effigy.StartTick;
  const int prev = effigy.SentinelBonusTime;
  // The bonus is stored on the effigy and grows every tick, target or not, while prev keeps the
  // total from before this tick for the comparison below.
  effigy.SentinelBonusTime += CastingSystem::FrostwindBonusTenths(world, effigy.Position);
  const int period = Tuning::Ticks(s) * 10;
  // The counter runs at ten per tick plus the Frostwind tenths; a bolt leaves
  // each time it passes a multiple of the period.
  if (period <= 0) return;
  // Two whole-number quotients are compared, this tick's and the last one's. With a period of 100
  // and no bonus, tick 10 gives 100 / 100 = 1 against 90 / 100 = 0, so a bolt is due. With 2 bonus
  // tenths a tick, tick 9 gives 108 against 96, one tick sooner.
  const bool due =
      (10 * elapsed + effigy.SentinelBonusTime) / period != (10 * elapsed + prev - 10) / period;
  if (!due) return;
  const EnemyState* target = SentinelTarget(world, effigy);
  // A bolt that is due without a target is dropped, not saved; the next chance is the next
  // multiple of the period.
  if (target == nullptr) return;

  const AbilityDef& bolt = AbilityCatalog::Bolt();
  const Vec2 dir = (target->Position - effigy.Position).Normalized();
  // The start lies the effigy's radius plus the bolt's radius along the aim, so the bolt begins at
  // the statue's edge and not inside it.
  const Vec2 spawn = CastingSystem::ProjectileSpawn(
      world, effigy.Position, dir, Tuning::EffigyRadius + bolt.Radius, bolt.Radius);
  const StatSheet& sheet = Builds::SheetFor(world, owner);
  std::shared_ptr<EffectState> shot = EffigyEffect(world, effigy, sim::Body::Projectile);
  shot->Position = spawn;
  shot->PreviousPosition = spawn;
  shot->Radius = bolt.Radius;
  // Bolt damage is read from the owner's sheet at the moment of the shot, unlike the pulse and
  // shatter amounts stored at the summon.
  shot->Damage = sheet.Value(StatId::Damage, Tuning::SentinelDamage, EffigyContext(effigy));
  shot->StartTick = world.Tick;
  shot->EndTick = world.Tick + bolt.ReachTicks(bolt.Radius) + 1;
  shot->Direction = dir;
  shot->Speed = bolt.Speed;
  // The facets go on before the homing test, which reads the heading they leave, and the target is
  // locked before the shot enters the world.
  CastingSystem::ApplyBoltFacets(world, *shot);
  if (shot->HomingHeading != Vec2::Zero)
    EffectSystem::LockBoltTarget(world, *shot, SimScalar::Zero);
  world.AddEffect(std::move(shot));
}

// Distances stay squared, so no root is needed. An enemy exactly at the reach is out, and of two
// equally near the earlier in the list wins, which keeps the choice repeatable.
EnemyState* SentinelTarget(const SimWorld& world, const EffigyState& effigy) {
  const SimScalar reach = Tuning::BasicReach * Tuning::BasicReach;
  EnemyState* best = nullptr;
  SimScalar bestDistance{};
  for (const std::shared_ptr<EnemyState>& enemy : world.Enemies) {
    if (!enemy->Targetable()) continue;
    const SimScalar d = (enemy->Position - effigy.Position).LengthSquared();
    if (d >= reach || (best != nullptr && d >= bestDistance)) continue;
    best = enemy.get();
    bestDistance = d;
  }
  return best;
}

// The facet's value is the freeze time. It is read when the effigy ends, while the radius was
// fixed at the summon. As in Taunt, the loop is bounded by the starting count and the current
// size, and the enemy's radius widens the range.
void Entomb(SimWorld& world, const EffigyState& effigy) {
  const int owner = effigy.OwnerId;
  const SimScalar e = CastingSystem::Facet(world, owner, FacetId::Entomb);
  if (e <= SimScalar::Zero) return;
  const std::size_t n = world.Enemies.size();
  for (std::size_t i = 0; i < n && i < world.Enemies.size(); ++i) {
    EnemyState& enemy = *world.Enemies[i];
    if (!enemy.Alive() ||
        Vec2::Distance(enemy.Position, effigy.Position) > effigy.ShatterRadius + enemy.Radius)
      continue;
    StatusSystem::FreezeFor(world, enemy, owner, e);
  }
}

// Each End erases the front entry, which is what brings the loop to its end.
void Clear(SimWorld& world) {
  while (!world.Effigies.empty()) End(world, *world.Effigies.front(), EndReason::OwnerGone, false);
}

// Ending one is enough, because Summon removes an owner's old effigy before it lists a new one.
void RemoveOwnedBy(SimWorld& world, int ownerId) {
  if (EffigyState* effigy = OwnedBy(world, ownerId))
    End(world, *effigy, EndReason::OwnerGone, false);
}

}  // namespace sim::EffigySystem
