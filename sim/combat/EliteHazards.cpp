/*
 * Lays the ground hazards of elemental elites and carries them from creation to removal. A
 * bruiser's slam places one patch. A charger either leaves a fire or frost piece for each tick it
 * moves, or stretches a single storm trail that stays pending until the charge ends. Add sets the
 * timing and damage for each kind, Finish arms a pending trail, and Remove announces a hazard
 * before dropping it. All state sits in the world's hazard list, tied to its maker by OwnerEnemyId
 * and ChargePending. BeginCharge has to run before Travel for a storm trail to exist.
 */
#include "sim/combat/EliteHazards.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "sim/combat/HazardMaking.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EliteHazards {

namespace {

constexpr SimScalar PatchRadius = 3;
constexpr SimScalar TrailRadius = SimScalar::FromRaw(0xC0000000);  // 0.75
constexpr int StormArmingTicks = 24;                               // 0.8 s
constexpr int LifeTicks = 90;                                      // 3 s
constexpr SimScalar StormDamage = 12;
// Payments of every elite fire fall on the same ticks.
constexpr int PaymentTicks = 10;
// The far end is not more than about 0.00001 from the near end.
constexpr SimScalar NoLength = SimScalar::FromRaw(42949);

bool IsStorm(HazardKind kind) noexcept {
  return kind == HazardKind::EliteStormCircle || kind == HazardKind::EliteStormTrail;
}

// An enemy counts as elite here through its elemental affinity; one without an element lays
// nothing.
bool Elite(const EnemyState& enemy, EnemyKind kind) {
  return enemy.Kind == kind && enemy.ElementalAffinity != Element::None;
}

bool PendingTrailOf(const HazardState& h, int enemyId) {
  return h.ChargePending && h.OwnerEnemyId == enemyId;
}

// Finish may erase the entry at index, so its callers walk the list from the back.
void Finish(SimWorld& world, std::size_t index) {
  HazardState& h = *world.Hazards[index];
  if (Vec2::Distance(h.Position, h.SegmentEnd) <= NoLength) {
    Remove(world, static_cast<int>(index));
    return;
  }
  h.ChargePending = false;
  // Live, end and damage ticks are the same, which makes the trail strike once: a charge finished
  // on tick 100 strikes on tick 124.
  const int strike = world.Tick + StormArmingTicks;
  h.LiveTick = strike;
  h.EndTick = strike;
  h.NextDamageTick = strike;
}

}  // namespace

HazardState& Add(SimWorld& world, const EnemyState& enemy, HazardKind kind, Vec2 from, Vec2 to,
                 SimScalar radius) {
  const SimScalar m = HazardMaking::FloorScale(world);
  const bool storm = IsStorm(kind);
  // Storm waits out its arming time and ends on the tick it goes live. Fire and frost are live at
  // once and last 90 ticks.
  const int live = world.Tick + (storm ? StormArmingTicks : 0);
  const int end = storm ? live : live + LifeTicks;
  // Frost matches neither branch and keeps zero damage.
  SimScalar damage{};
  if (IsFire(kind))
    damage = SimScalar(8) * Tuning::BurnTickInterval;
  else if (storm)
    damage = StormDamage;
  HazardState& h = HazardMaking::Add(world, kind, from, radius, live, end, damage * m);
  h.OwnerEnemyId = enemy.Id;
  h.SegmentEnd = to;
  // The first payment is rounded up to a multiple of 10, so overlapping fires pay together: a fire
  // live from tick 101 first pays on 110, and one live from 110 pays on 110.
  if (IsFire(kind)) h.NextDamageTick = (live + PaymentTicks - 1) / PaymentTicks * PaymentTicks;
  return h;
}

void Remove(SimWorld& world, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= world.Hazards.size())
    throw ArgumentOutOfRangeException("index", "Index was out of range.");
  const HazardState& h = *world.Hazards[static_cast<std::size_t>(index)];
  // The event is sent while the list still holds the record. Giving the record away then empties
  // the slot, which the erase removes at once.
  world.Emit(SimEvent{.Type = SimEventType::HazardEnded,
                      .Subject = h.Id,
                      .Other = static_cast<int>(h.Kind),
                      .Position = h.Position});
  world.Spares.Hazards.Give(std::move(world.Hazards[static_cast<std::size_t>(index)]));
  world.Hazards.erase(world.Hazards.begin() + index);
}

void Replace(SimWorld& world, int ownerEnemyId) {
  // Going backwards keeps the indices still to be visited valid when Remove erases an entry.
  for (std::size_t i = world.Hazards.size(); i-- > 0;) {
    const HazardState& h = *world.Hazards[i];
    if (h.OwnerEnemyId != ownerEnemyId) continue;
    if (!(IsStorm(h.Kind) && !h.ChargePending)) Remove(world, static_cast<int>(i));
  }
}

void Slam(SimWorld& world, const EnemyState& enemy) {
  if (!Elite(enemy, EnemyKind::Bruiser)) return;
  HazardKind kind;
  switch (enemy.ElementalAffinity) {
    case Element::Fire:
      kind = HazardKind::EliteFirePatch;
      break;
    case Element::Frost:
      kind = HazardKind::EliteFrostPatch;
      break;
    case Element::Storm:
      kind = HazardKind::EliteStormCircle;
      break;
    default:
      return;
  }
  // The old ground is cleared before the new patch is added, or a fresh fire or frost patch would
  // be removed with it.
  Replace(world, enemy.Id);
  Add(world, enemy, kind, enemy.AttackOrigin, enemy.AttackOrigin, PatchRadius);
}

void BeginCharge(SimWorld& world, const EnemyState& enemy) {
  if (!Elite(enemy, EnemyKind::Charger)) return;
  Replace(world, enemy.Id);
  // Fire and frost chargers need nothing more here; Travel lays their trails piece by piece.
  if (enemy.ElementalAffinity != Element::Storm) return;
  HazardState& trail =
      Add(world, enemy, HazardKind::EliteStormTrail, enemy.Position, enemy.Position, TrailRadius);
  trail.ChargePending = true;
  // The largest tick value keeps the trail from going live or running out during the charge.
  // Finish puts the real ticks in.
  trail.LiveTick = std::numeric_limits<int>::max();
  trail.EndTick = std::numeric_limits<int>::max();
}

void Travel(SimWorld& world, const EnemyState& enemy, Vec2 before) {
  if (!Elite(enemy, EnemyKind::Charger)) return;
  if ((enemy.Position - before).LengthSquared() <= SimScalar::Zero) return;
  switch (enemy.ElementalAffinity) {
    case Element::Storm:
      for (const std::shared_ptr<HazardState>& h : world.Hazards)
        if (PendingTrailOf(*h, enemy.Id)) h->SegmentEnd = enemy.Position;
      return;
    case Element::Fire:
    case Element::Frost: {
      // The end counts from the start of the charger's current state, so all pieces laid in that
      // state vanish together. A piece laid 20 ticks in lasts 70 ticks, not 90.
      const int end = enemy.Ai.StateStartTick + LifeTicks;
      if (world.Tick >= end) return;
      const HazardKind kind = enemy.ElementalAffinity == Element::Fire
                                  ? HazardKind::EliteFireTrail
                                  : HazardKind::EliteFrostTrail;
      // Add gives the piece a full life of its own, so the shared end has to be written over it
      // afterwards.
      Add(world, enemy, kind, before, enemy.Position, TrailRadius).EndTick = end;
      return;
    }
    default:
      return;
  }
}

void EndCharge(SimWorld& world, const EnemyState& enemy) {
  for (std::size_t i = world.Hazards.size(); i-- > 0;)
    if (PendingTrailOf(*world.Hazards[i], enemy.Id)) Finish(world, i);
}

void CompleteAbandoned(SimWorld& world) {
  for (std::size_t i = world.Hazards.size(); i-- > 0;) {
    const HazardState& h = *world.Hazards[i];
    if (!h.ChargePending) continue;
    const EnemyState* owner = world.FindEnemy(h.OwnerEnemyId);
    // This catches a trail whose charge stopped without EndCharge, such as when the charger died;
    // left pending, it would never strike or end.
    if (owner == nullptr || !owner->Alive() || !owner->Rushing()) Finish(world, i);
  }
}

}  // namespace sim::EliteHazards
