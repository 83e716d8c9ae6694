/*
 * Carries support effects between enemies, and shells onto players, as deliveries that spend time
 * in flight. PrepareHeal stores the chosen recipients in the mender's HealTargets, and ReleaseHeal
 * must come after it, since it queues one delivery for each stored recipient that is still
 * eligible. Heals and shells both enter the world's list through Add, and Step lands them once the
 * tick reaches ArrivalTick. A landed heal also calls ApplyBuff, whose end ticks CommitAttack and
 * MoveSpeed read later. Selection works in scratch arrays of world.Query, which the next selection
 * overwrites.
 */
#include "sim/enemies/EnemySupportSystem.h"

#include <array>
#include <memory>
#include <utility>

#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim::EnemySupportSystem {

namespace {

// Props fail EligibleInline, so they are neither healed nor followed.
bool IsProp(EnemyKind kind) noexcept {
  return kind == EnemyKind::Dummy || kind == EnemyKind::Anvil || kind == EnemyKind::Tome;
}

// Returns the event's position and amount.
void Land(SimWorld& world, const EnemyDeliveryState& d, std::vector<PendingHit>& hits, Vec2& at,
          SimScalar& amount) {
  if (d.Kind == EnemyDeliveryKind::Bombardment) {
    EnemyReactionSystem::Declare(
        world, EnemyAttackDecl::Circle(d.Id, Element::None, d.Point, BlastRadius, d.Amount, true));
    for (const std::shared_ptr<PlayerState>& player : world.Players) {
      // Adding the target's radius makes the blast count when it touches the body's edge, not just
      // its centre; the effigies below follow the same rule.
      if (!player->Alive() ||
          Vec2::Distance(player->Position, d.Point) > BlastRadius + Tuning::PlayerRadius)
        continue;
      EnemyReactionSystem::Hit(world, hits, *player,
                               {.Amount = d.Amount, .SourceId = d.OwnerId, .SourceKey = d.Id});
    }
    for (const std::shared_ptr<EffigyState>& effigy : world.Effigies) {
      if (!effigy->Alive() ||
          Vec2::Distance(effigy->Position, d.Point) > BlastRadius + Tuning::EffigyRadius)
        continue;
      EnemyReactionSystem::HitEffigy(world, hits, *effigy, {.Amount = d.Amount, .SourceKey = d.Id});
    }
    at = d.Point;
    amount = d.Amount;
    return;
  }
  EnemyState* target = world.FindEnemy(d.TargetId);
  // The target may have died or become untargetable during the flight, so eligibility is asked
  // again on landing.
  if (Eligible(target, d.OwnerId)) {
    // Held at the top of the range, health must not overflow on a heal.
    target->Health = d.Amount >= target->MaxHealth - target->Health ? target->MaxHealth
                                                                    : target->Health + d.Amount;
    ApplyBuff(world, *target, d.Element);
    at = target->Position;
    amount = d.Amount;
  } else {
    // A heal that finds no eligible target changes nothing, but Step still emits its arrival, with
    // amount zero at the point stored on release.
    at = d.Point;
    amount = SimScalar::Zero;
  }
}

// Eligible, inline for the searches that ask it of every enemy.
[[gnu::always_inline]] inline bool EligibleInline(const EnemyState* e, int healerId) {
  return e != nullptr && e->Id != healerId && e->Targetable() && !e->IsBoss() && !IsProp(e->Kind);
}

}  // namespace

bool Eligible(const EnemyState* e, int healerId) { return EligibleInline(e, healerId); }

// One pass tracks the nearest guard and the nearest wounded ally separately. An enemy that is both
// competes in both, and distance has no limit here, unlike in SelectInto.
EnemyState* ApproachTarget(const SimWorld& world, const EnemyState& mender) {
  EnemyState* guard = nullptr;
  EnemyState* wounded = nullptr;
  SimScalar guardBest = SimScalar::MaxValue;
  SimScalar woundedBest = SimScalar::MaxValue;
  for (const std::shared_ptr<EnemyState>& e : world.Enemies) {
    // The null test has to come first, because the shortcut below reads the enemy before
    // EligibleInline is asked.
    if (e == nullptr) continue;
    // The kind and health settle most enemies before the eligibility test.
    const bool guards = e->Kind == EnemyKind::Bruiser || e->Kind == EnemyKind::Shielder;
    const bool hurt = e->Health < e->MaxHealth;
    if ((!guards && !hurt) || !EligibleInline(e.get(), mender.Id)) continue;
    const SimScalar d2 = (e->Position - mender.Position).LengthSquared();
    // At equal distance the guard met first in the list stays, whereas the wounded search below
    // settles ties by the lower id.
    if (guards && d2 < guardBest) {
      guardBest = d2;
      guard = e.get();
    }
    if (hurt &&
        (d2 < woundedBest || (d2 == woundedBest && wounded != nullptr && e->Id < wounded->Id))) {
      woundedBest = d2;
      wounded = e.get();
    }
  }
  return wounded != nullptr ? wounded : guard;
}

// Keeps a sorted shortlist while walking the enemies once and returns how many entries of ids it
// filled; the rest of ids is left untouched.
int SelectInto(SimWorld& world, const EnemyState& mender, std::span<int> ids) {
  // This array runs parallel to ids and holds three entries, as does the one PrepareHeal passes,
  // so raising Recipients means enlarging both.
  std::array<SimScalar, 3>& fractions = world.Query.Fractions;
  int count = 0;
  // Squared distances are compared to spare a square root: the range of 10 becomes 100, and an
  // ally exactly 10 away still counts.
  const SimScalar range2 = HealRange * HealRange;
  for (const std::shared_ptr<EnemyState>& e : world.Enemies) {
    if (!Eligible(e.get(), mender.Id) || e->Health >= e->MaxHealth ||
        (e->Position - mender.Position).LengthSquared() > range2)
      continue;
    const SimScalar fraction = e->Health / e->MaxHealth;
    // Insertion into the held entries, sorted by (fraction, id).
    int at = count;
    while (at > 0 && (fraction < fractions[static_cast<std::size_t>(at - 1)] ||
                      (fraction == fractions[static_cast<std::size_t>(at - 1)] &&
                       e->Id < ids[static_cast<std::size_t>(at - 1)])))
      --at;
    // The list is full and this enemy ranks behind everyone in it.
    if (at >= Recipients) continue;
    // When the list is full the shift starts at its last slot, so the worst entry is overwritten.
    // With 0.2, 0.5 and 0.8 held, a new 0.4 lands at index 1, 0.5 moves to index 2 and 0.8 drops
    // out.
    const int last = count < Recipients ? count : Recipients - 1;
    for (int k = last; k > at; --k) {
      fractions[static_cast<std::size_t>(k)] = fractions[static_cast<std::size_t>(k - 1)];
      ids[static_cast<std::size_t>(k)] = ids[static_cast<std::size_t>(k - 1)];
    }
    fractions[static_cast<std::size_t>(at)] = fraction;
    ids[static_cast<std::size_t>(at)] = e->Id;
    if (count < Recipients) ++count;
  }
  return count;
}

std::vector<int> SelectRecipients(SimWorld& world, const EnemyState& mender) {
  std::array<int, Recipients> ids{};
  const int count = SelectInto(world, mender, ids);
  return std::vector<int>(ids.begin(), ids.begin() + count);
}

void PrepareHeal(SimWorld& world, EnemyState& mender) {
  std::array<int, 3>& ids = world.Query.Recipients;
  const int count = SelectInto(world, mender, ids);
  // Every slot is written, with 0 for the unused ones, so no recipient of an earlier heal lingers.
  for (int i = 0; i < Recipients; ++i)
    mender.HealTargets[static_cast<std::size_t>(i)] =
        i < count ? ids[static_cast<std::size_t>(i)] : 0;
}

void ReleaseHeal(SimWorld& world, const EnemyState& mender) {
  for (const int id : mender.HealTargets) {
    const EnemyState* target = world.FindEnemy(id);
    // Only eligibility is checked again, not range or health: a recipient that walked out of range
    // since PrepareHeal still gets its heal.
    if (!Eligible(target, mender.Id)) continue;
    auto d = world.Spares.Deliveries.Take();
    d->Kind = EnemyDeliveryKind::Heal;
    d->OwnerId = mender.Id;
    d->TargetId = target->Id;
    d->Origin = mender.Position;
    d->Point = target->Position;
    d->Element = mender.ElementalAffinity;
    // The amount is fixed on release; a world scale of 2 gives 50.
    d->Amount = HealAmount * world.EnemyScale;
    Add(world, std::move(d), HealFlightTicks);
  }
}

void ReleaseBombardment(SimWorld& world, const EnemyState& enemy) {
  auto d = world.Spares.Deliveries.Take();
  d->Kind = EnemyDeliveryKind::Bombardment;
  d->OwnerId = enemy.Id;
  d->Origin = enemy.AttackOrigin;
  d->Point = enemy.AttackPoint;
  d->Element = Element::None;
  // Strike calls CommitAttack before this, so the multiplier already reflects an empower spent on
  // this shell.
  d->Amount = enemy.AttackDamage * enemy.AttackMultiplier;
  Add(world, std::move(d), BombFlightTicks);
}

// Takes over the delivery and overwrites its id and both ticks; kind, target, points and amount
// must be set by the caller.
void Add(SimWorld& world, std::shared_ptr<EnemyDeliveryState> delivery, int delay) {
  delivery->Id = world.NextId();
  delivery->ReleaseTick = world.Tick;
  delivery->ArrivalTick = world.Tick + delay;
  // The event is built before the push, because the delivery pointer is moved from there.
  const SimEvent released{.Type = SimEventType::EnemyDeliveryReleased,
                          .Subject = delivery->Id,
                          .Other = delivery->TargetId,
                          .Position = delivery->Origin};
  world.EnemyDeliveries.push_back(std::move(delivery));
  world.Emit(released);
}

SimScalar CommitAttack(const SimWorld& world, EnemyState& enemy) {
  // The end tick is cleared whether or not it had passed, so one empower serves one attack at
  // most. A boon given at tick 100 ends at 340: an attack at 339 is multiplied by 1.5, one at 340
  // by 1.
  const int end = enemy.EmpoweredEndTick;
  enemy.EmpoweredEndTick = 0;
  enemy.AttackMultiplier = world.Tick < end ? EmpoweredMultiplier : SimScalar::One;
  return enemy.AttackMultiplier;
}

SimScalar MoveSpeed(const SimWorld& world, const EnemyState& enemy) {
  // Haste sets a floor instead of multiplying the current speed. With a catalog speed of 4 the
  // floor is 5, so an enemy at 3 moves at 5 and one already at 6 stays at 6.
  if (world.Tick < enemy.HastenedEndTick)
    return SimMath::Max(enemy.Speed, HasteShare * EnemyCatalog::Get(enemy.Kind).Speed);
  return enemy.Speed;
}

// Each buff overwrites its end tick, so a repeat restarts the duration and does not add to it.
void ApplyBuff(const SimWorld& world, EnemyState& enemy, Element element) {
  switch (element) {
    case Element::Fire:
      enemy.EmpoweredEndTick = world.Tick + BoonTicks;
      break;
    case Element::Frost:
      enemy.GuardedEndTick = world.Tick + BoonTicks;
      break;
    case Element::Storm:
      enemy.HastenedEndTick = world.Tick + HasteTicks;
      break;
    case Element::None:
      break;
  }
}

void Step(SimWorld& world, std::vector<PendingHit>& hits) {
  auto& list = world.EnemyDeliveries;
  // Once the waves are cleared, everything in flight is dropped without landing or emitting an
  // arrival.
  if (world.WavesCleared()) {
    list.clear();
    return;
  }
  // From the last so that removal leaves the walk alone.
  for (std::size_t i = list.size(); i-- > 0;) {
    EnemyDeliveryState& d = *list[i];
    // A shield wave is stepped on each tick of its flight, including the arrival tick, and then
    // leaves without an arrival event.
    if (d.Kind == EnemyDeliveryKind::ShieldWave) {
      ShieldWaveSystem::Step(world, d, hits);
      if (world.Tick >= d.ArrivalTick) {
        world.Spares.Deliveries.Give(std::move(list[i]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
      continue;
    }
    if (world.Tick < d.ArrivalTick) continue;
    Vec2 at{};
    SimScalar amount{};
    Land(world, d, hits, at, amount);
    world.Emit(SimEvent{.Type = SimEventType::EnemyDeliveryArrived,
                        .Subject = d.Id,
                        .Other = d.TargetId,
                        .Position = at,
                        .Amount = amount,
                        .Element = d.Element});
    // The delivery goes back to the spares only after the event is emitted, since d still refers
    // to it until then.
    world.Spares.Deliveries.Give(std::move(list[i]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace sim::EnemySupportSystem
