// The one damage formula: owner scaling, enemy-side multipliers in their fixed
// order, the system's single critical roll, ward or guard and health floors,
// the hit event and the run's damage count.
#include <vector>

#include "sim/combat/BossRules.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EnemyGuard.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/PracticeMeters.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/BossHooks.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HitSystem {

namespace {

// Slots 1 to 3, and the ultimates that count as ability casts.
bool IsAbilityCast(int castSlot, AbilityId source) {
  // The slot test and the ability test are alternatives, so a hit from one of the three named
  // abilities counts whatever slot it carries.
  return (castSlot >= 1 && castSlot <= 3) || source == AbilityId::Inferno ||
         source == AbilityId::Whiteout || source == AbilityId::Tempest;
}

// The equipped tier of the Overcharge Rod, or nullptr.
const TierDef* OverchargeTier(const SimWorld& world, int ownerId) {
  // An owner that is no member of the run gives nullptr, which Deal takes as no critical roll at
  // all.
  const RunPlayer* member = RelicRules::Member(world, ownerId);
  return member == nullptr ? nullptr : RelicRules::Tier(*member, RelicId::OverchargeRod);
}

}  // namespace

// Deal multiplies the result straight into the damage. The reaction is read for the Reaction group
// alone; the other groups ignore it, and Direct leaves the switch to share the final return.
SimScalar GroupMultiplier(const StatSheet& sheet, DamageGroup group, ReactedState reaction) {
  switch (group) {
    case DamageGroup::Status:
      return sheet.Value(StatId::StatusDamage, SimScalar::One);
    case DamageGroup::Reaction:
      return sheet.Value(StatId::ReactionDamage, SimScalar::One,
                         StatContext::ForReaction(reaction));
    case DamageGroup::Direct:
      break;
  }
  return sheet.Value(StatId::DirectDamage, SimScalar::One);
}

// The order is part of the result: owner scaling, enemy multipliers and the critical roll come
// first, then ward or health, then the event, the hooks and the run's count, and last the cull,
// the wall extension and the shock spread. Moving a step changes what the later ones read.
void Deal(SimWorld& world, EnemyState& enemy, const Damage& damage) {
  const SimScalar amount = damage.Amount;
  const Element element = damage.Element;
  const ReactedState reaction = damage.Reaction;
  const int ownerId = damage.OwnerId;
  const int sourceEffectId = damage.SourceEffectId;
  const DamageGroup group = damage.Group;
  const AbilityId source = damage.Source;
  const SimScalar reactionPart = damage.ReactionPart;
  const int castSlot = damage.CastSlot;
  // A hit on a dead enemy, or one worth nothing, leaves no trace: no event, no LastHitBy and no
  // spread.
  if (amount <= SimScalar::Zero || !enemy.Alive()) return;
  const auto hitEvent = [&](SimScalar landed, SimScalar share, bool critical) {
    return SimEvent{.Type = SimEventType::EnemyHit,
                    .Subject = enemy.Id,
                    .Other = sourceEffectId,
                    .Position = enemy.Position,
                    .Amount = landed,
                    .Element = element,
                    .Reaction = reaction,
                    .Ability = source,
                    .Group = group,
                    .Owner = ownerId,
                    .ReactionAmount = share,
                    .Crit = critical};
  };
  // A boss that cannot be hurt now, or not by this owner, still shows the hit.
  if (BossRules::Invulnerable(world, enemy) || BossRules::Nullified(world, enemy, ownerId)) {
    // Returning here also skips LastHitBy, the critical draw and the shock spread, so a refused
    // hit changes nothing but the event list.
    world.Emit(hitEvent(SimScalar::Zero, SimScalar::Zero, false));
    return;
  }
  const int tick = world.Tick;
  // Sampled before the hit lands, so nothing the hit sets off can decide whether it spreads.
  const bool shockedBefore = enemy.IsShocked(tick);
  // Owner 0 stands for no player; such a hit leaves the earlier LastHitBy in place.
  if (ownerId != 0) enemy.LastHitBy = ownerId;
  const StatSheet& sheet = Builds::SheetFor(world, ownerId);

  SimScalar dealt;
  SimScalar part;
  if (group == DamageGroup::Reaction) {
    const SimScalar direct = GroupMultiplier(sheet, DamageGroup::Direct, reaction);
    const SimScalar react = GroupMultiplier(sheet, DamageGroup::Reaction, reaction);
    // The reaction part is contained in the amount, not added to it. With amount 100, part 40,
    // direct 1.5 and reaction 2, part becomes 80 and dealt is 60 * 1.5 + 80 = 170. Equal factors
    // need no split, so the whole amount is multiplied once.
    part = reactionPart * react;
    dealt = direct == react ? amount * direct : (amount - reactionPart) * direct + part;
  } else {
    dealt = amount * GroupMultiplier(sheet, group, reaction);
    part = SimScalar::Zero;
  }

  // Both values take every factor, so part stays the reaction's share of dealt. Factors compound:
  // bonuses of 0.2 and 0.1 give 1.32, not 1.3.
  const auto scale = [&](SimScalar factor) {
    dealt = dealt * factor;
    part = part * factor;
  };
  if (enemy.IsBrittle(tick)) scale(SimScalar::One + enemy.BrittleEffect);
  if (BossRules::Staggered(world, enemy)) scale(SimScalar::One + Tuning::StaggerDamageBonus);
  if (enemy.IsMarked(tick)) scale(SimScalar::One + enemy.MarkEffect);
  if (enemy.IsBranded(tick)) scale(SimScalar::One + enemy.BrandEffect);
  if (ownerId != 0) {
    const PlayerState* player = world.FindPlayer(ownerId);
    // The end tick itself is already outside the rally.
    if (player != nullptr && tick < player->RallyEndTick) scale(player->RallyDamage);
  }

  bool crit = false;
  // The draw comes after all the other conditions, so the world's generator advances only for hits
  // that can crit. Drawing earlier would shift every later random result of the run.
  if (group != DamageGroup::Status && IsAbilityCast(castSlot, source) &&
      sheet.Has(RuleId::OverchargeCrit)) {
    if (const TierDef* tier = OverchargeTier(world, ownerId)) {
      if (world.Random.NextFloat() < tier->A) {
        scale(Tuning::CritMultiplier);
        crit = true;
      }
    }
  }

  // Remembered because the ward may be spent by the time the WardBroken check runs.
  const bool warded = enemy.Ward > SimScalar::Zero;
  const SimScalar healthBefore = enemy.Health;
  if (warded) {
    // A ward takes the whole hit, and what exceeds it is lost rather than passed on to health. A
    // hit of 50 with a part of 20 on a ward of 30 gives absorbed 30, part 12, ward 0 and untouched
    // health. The division runs only when dealt exceeds a positive ward, so the divisor is never
    // zero.
    const SimScalar absorbed = SimMath::Min(dealt, enemy.Ward);
    if (absorbed < dealt) part = part * absorbed / dealt;
    enemy.Ward = enemy.Ward - absorbed;
    dealt = absorbed;
  } else {
    const SimScalar guarded = EnemyGuard::GuardDamage(world, enemy, dealt, group);
    if (guarded != dealt) part = part / 2;
    dealt = guarded;
    // A dummy stops at 1 health and so survives the hit. The floor limits health but not dealt:
    // with a floor of 0, a hit of 50 on 10 health still reports 50.
    const SimScalar floor = enemy.Kind == EnemyKind::Dummy
                                ? SimScalar::One
                                : BossRules::DamageFloor(world, enemy, group);
    enemy.Health = SimMath::Max(floor, enemy.Health - dealt);
  }

  world.Emit(hitEvent(dealt, part, crit));
  // The health really taken, zero while a ward absorbs the hit. The boss hook receives this
  // figure, while the meters and the run's count receive dealt, which includes ward damage and
  // overkill.
  const SimScalar lost = healthBefore - enemy.Health;
  if (enemy.Kind == EnemyKind::Dummy) PracticeMeters::Record(world, enemy, dealt);
  if (const auto damaged = BossHooks::For(enemy.Kind).Damaged)
    damaged(world, enemy, lost, group, ownerId);

  if (world.Run && !world.Run->Over && world.Run->For(ownerId) != nullptr)
    world.Run->Stats.DamageDealt += dealt;

  if (warded && enemy.Ward <= SimScalar::Zero) {
    enemy.Ward = SimScalar::Zero;
    world.Emit(SimEvent{
        .Type = SimEventType::WardBroken, .Subject = enemy.Id, .Position = enemy.Position});
  }

  // The cull depends on the build of whoever made the enemy volatile, not of whoever landed this
  // hit. It comes after the event and the run's count, so the health it removes appears in
  // neither.
  if (enemy.Alive() && enemy.IsVolatile(tick) && !enemy.IsBoss() &&
      enemy.Kind != EnemyKind::Dummy &&
      enemy.Health <= Tuning::VolatileCullFraction * enemy.MaxHealth &&
      Builds::SheetFor(world, enemy.VolatileOwnerId).Has(RuleId::VolatileCull))
    enemy.Health = SimScalar::Zero;

  // Tested after the cull, so a culled enemy extends walls too.
  if (!enemy.Alive()) ExtendFlameWalls(world, enemy);
  // The spread takes the hit as it came in, and also leaves a body killed by it.
  if (group != DamageGroup::Status && shockedBefore) Spread(world, enemy, amount);
}

// Every target takes the full share, not a split of it: 100 with a ShockEffect of 0.2 deals 20 to
// each. The share is taken before the hitter's multipliers and then runs through Deal with the
// shock owner's status bonus. It goes out as Status damage, which never spreads, and that is what
// ends the recursion.
void Spread(SimWorld& world, EnemyState& enemy, SimScalar amountBeforeGroup) {
  const SimScalar share = amountBeforeGroup * enemy.ShockEffect;
  if (share <= SimScalar::Zero) return;
  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& targets = *rented;
  // All targets are picked before the first is hurt, so a death during the spread cannot change
  // the choice.
  RandomShockTargets(world, enemy, StatusSystem::ShockTargets(enemy.ShockConduction), targets);
  for (EnemyState* target : targets) {
    world.Emit(SimEvent{.Type = SimEventType::ShockSpread,
                        .Subject = target->Id,
                        .Other = enemy.Id,
                        .Position = target->Position,
                        .Amount = share});
    DealDamage(world, *target,
               {.Amount = share,
                .Element = Element::Storm,
                .OwnerId = enemy.ShockOwnerId,
                .Group = DamageGroup::Status});
  }
}

// Reservoir sampling: one pass over the enemies keeps at most limit of them with equal chances,
// without first counting who is in range.
void RandomShockTargets(const SimWorld& world, const EnemyState& source, int limit,
                        std::vector<EnemyState*>& targets) {
  targets.clear();
  // A private stream, so the world's generator does not advance.
  constexpr std::uint32_t kPrime = 16777619u;
  // The same state, source, tick and event count give the same picks, which keeps runs repeatable.
  // The event count separates several spreads from one source within a tick, as each hit emits an
  // event before it spreads.
  std::uint32_t s = (world.Random.State() ^ static_cast<std::uint32_t>(source.Id)) * kPrime;
  s = (s ^ static_cast<std::uint32_t>(world.Tick)) * kPrime;
  s ^= static_cast<std::uint32_t>(world.Events.size());
  if (s == 0) s = 0x9E3779B9u;
  std::uint32_t seen = 0;
  for (const auto& entry : world.Enemies) {
    EnemyState& enemy = *entry;
    if (&enemy == &source || !enemy.Targetable()) continue;
    SimScalar squared;
    // The target's own radius widens the range, so reaching its edge is enough.
    if (!InPaddedRadius(enemy.Position - source.Position, source.ShockRange + enemy.Radius,
                        squared))
      continue;
    ++seen;
    if (static_cast<int>(targets.size()) < limit) {
      targets.push_back(&enemy);
      continue;
    }
    // With limit 2, the third candidate draws j from 0 to 2 and replaces a pick on 0 or 1, so it
    // enters with chance 2/3, the same chance the first two have of staying.
    const std::uint32_t j = SimRandom::NextBelow(s, seen);
    if (j < static_cast<std::uint32_t>(limit)) targets[j] = &enemy;
  }
}

void ExtendFlameWalls(SimWorld& world, const EnemyState& enemy) {
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    EffectState& wall = *world.Effects[i];
    if (wall.Dead || wall.Source != AbilityId::FlameWall || wall.Body != sim::Body::Zone ||
        !wall.HitEnemies.Contains(enemy.Id))
      continue;
    // Looked up for the wall's owner, so a kill by another player extends the wall as well,
    // provided the wall itself has hit this enemy.
    const SimScalar a = CastingSystem::Facet(world, wall.OwnerId, FacetId::UndyingFlame);
    if (a <= SimScalar::Zero) continue;
    const int ticks = Tuning::Ticks(a);
    // A ramping wall's cap moves by the same ticks as its end, keeping the two in step.
    wall.EndTick += ticks;
    if (wall.Ramps) wall.RampCapTicks += ticks;
    world.Emit(SimEvent{.Type = SimEventType::FacetMoment,
                        .Subject = wall.OwnerId,
                        .Other = static_cast<int>(FacetId::UndyingFlame),
                        .Position = enemy.Position,
                        .Amount = a,
                        .Element = Element::Fire,
                        .Ability = AbilityId::FlameWall});
  }
}

// Spread comes back into the formula through this call.
void DealDamage(SimWorld& world, EnemyState& enemy, const Damage& damage) {
  Deal(world, enemy, damage);
}

}  // namespace sim::HitSystem
