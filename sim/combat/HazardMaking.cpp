/*
 * Puts ground hazards into the world's list, each announced by a HazardWarned event, and ends
 * player statuses. The makers work out place, ticks and floor-scaled damage, then go through Add
 * to AddHazard, which fills the record. Times are absolute ticks counted from world.Tick, with the
 * warning lying between now and the live tick. Erupt and MarkVolley draw from world.Random, so the
 * number and order of their draws affect every later draw from it.
 */
#include "sim/combat/HazardMaking.h"

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "sim/combat/WardenShelters.h"
#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HazardMaking {

namespace {

// cos 45 degrees.
constexpr SimScalar Diagonal = SimScalar::FromRaw(0xB504F300);  // 0.70710677

// An end tick of 0 means the status is absent, so a status that is not running emits nothing. The
// event leaves its amount unset, which marks an ending rather than a start.
void EndStatus(SimWorld& world, const PlayerState& player, int& endTick, StatusKind status) {
  if (endTick == 0) return;
  endTick = 0;
  world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                      .Subject = player.Id,
                      .Other = static_cast<int>(status),
                      .Position = player.Position});
}

// Distances below the gap fail.
bool Clear(std::span<const Vec2> marks, Vec2 point) {
  for (const Vec2 mark : marks)
    if (Vec2::Distance(mark, point) < Tuning::StrikeSecondGap) return false;
  return true;
}

}  // namespace

void ClearStatuses(SimWorld& world) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) ClearStatuses(world, *world.Players[i]);
}

void ClearStatuses(SimWorld& world, PlayerState& player) {
  EndStatus(world, player, player.ChillEndTick, StatusKind::Chill);
  EndStatus(world, player, player.ShockedEndTick, StatusKind::Shocked);
  EndStatus(world, player, player.BlindEndTick, StatusKind::Blind);
  EndStatus(world, player, player.BrittleEndTick, StatusKind::Brittle);
  EndStatus(world, player, player.VolatileEndTick, StatusKind::Volatile);
  // The stored blast is dropped along with its end tick, so clearing a volatile player does not
  // set off the explosion.
  player.VolatileDamage = SimScalar::Zero;
  // Burn is counted in ticks left instead of an end tick, so EndStatus cannot end it. The event
  // must be decided before the count is zeroed below.
  if (player.BurnTicksLeft > 0)
    world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                        .Subject = player.Id,
                        .Other = static_cast<int>(StatusKind::Burn),
                        .Position = player.Position});
  player.BurnStored = SimScalar::Zero;
  player.BurnTicksLeft = 0;
  player.BurnNextTick = 0;
}

// Taking absolute offsets folds the point into one quadrant, so one side pair and one cut corner
// stand for all of them. With half 2 and a bevel of 0.5, the offset (2, 2) gives 0 for the square
// but (4 - 3.5) * 0.707 = 0.35 for the bevel, so the corner lies outside.
SimScalar LavaDistance(Vec2 centre, SimScalar half, Vec2 point) {
  const SimScalar a = SimMath::Abs(point.X - centre.X);
  const SimScalar b = SimMath::Abs(point.Y - centre.Y);
  const SimScalar square = SimMath::Max(a - half, b - half);
  // The cut is capped at half: there the shape is already a diamond touching the middle of each
  // side, and a deeper cut would pull in the sides as well.
  const SimScalar bevel =
      (a + b - (SimScalar(2) * half - SimMath::Min(Tuning::GrateBevel, half))) * Diagonal;
  return SimMath::Max(square, bevel);
}

void DeathBlast(SimWorld& world, Vec2 at, int tier, EnemyKind kind) {
  const int fuse = Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::VolatileDeadFuse), tier));
  const int t = world.Tick;
  // Live and end tick are the same, so the whole fuse is warning time and the blast belongs to a
  // single tick. The damage is fixed now, at the floor scale of the kill.
  Add(world, HazardKind::DeathBlast, at, DeathBlastRadius(kind), t + fuse, t + fuse,
      Tuning::VolatileDeadBaseDamage * FloorScale(world));
}

SimScalar DeathBlastRadius(EnemyKind kind) noexcept {
  // The runner is tested first, so its own radius applies whatever the elite test would say.
  if (kind == EnemyKind::SmallRunner) return Tuning::VolatileDeadRadiusRunner;
  if (EnemyCatalog::IsElite(kind)) return Tuning::VolatileDeadRadiusElite;
  return Tuning::VolatileDeadRadiusNormal;
}

SimScalar FloorScale(const SimWorld& world) {
  return world.Run != nullptr ? RunState::FloorMultiplier(world.Run->ScalingFloor())
                              : SimScalar::One;
}

HazardState& Add(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                 int endTick, SimScalar damage) {
  return AddHazard(world, kind, at, radius, liveTick, endTick, damage, EnemyKind{});
}

HazardState& AddHazard(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                       int endTick, SimScalar damage, EnemyKind dropEnemy) {
  auto hazard = world.Spares.Hazards.Take();
  hazard->Id = world.NextId();
  hazard->Kind = kind;
  hazard->Position = at;
  hazard->Radius = radius;
  hazard->LiveTick = liveTick;
  hazard->EndTick = endTick;
  // The first damage is due on the live tick, not during the warning.
  hazard->NextDamageTick = liveTick;
  hazard->Damage = damage;
  hazard->DropEnemy = dropEnemy;
  // The list holds pointers, so this reference stays good after the move below and when the list
  // grows later. It lasts only as long as the record itself is kept.
  HazardState& added = *hazard;
  world.Hazards.push_back(std::move(hazard));
  world.Emit(SimEvent{.Type = SimEventType::HazardWarned,
                      .Subject = added.Id,
                      .Other = static_cast<int>(kind),
                      .Position = at,
                      .Amount = radius});
  return added;
}

void Erupt(SimWorld& world, int tier) {
  const int n = static_cast<int>(world.Grates.size());
  if (n == 0) return;
  const int t = world.Tick;
  const int warning = Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::LavaWarning), tier));
  const int life = Tuning::Ticks(Tuning::LavaLiveSeconds);
  // Damage per second times the burn interval gives the damage of one burn tick.
  const SimScalar damage = Tuning::LavaBaseDps * FloorScale(world) * Tuning::BurnTickInterval;
  ListPool<int>::Lease orderList(world.Query.Ids);
  std::vector<int>& order = *orderList;
  order.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  // Rounds up: 5 grates light 3, and a single grate still lights.
  const int lit = (n + 1) / 2;
  for (int i = 0; i < lit; ++i) {
    // A partial shuffle: slot i swaps with a random slot from i to the end, so no grate is picked
    // twice. With 5 grates the draws are modulo 5, 4 and 3.
    const int j = i + static_cast<int>(world.Random.NextUInt() % static_cast<std::uint32_t>(n - i));
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    const Vec2 at = world.Grates[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    Add(world, HazardKind::Lava, at, Tuning::GrateHalf, t + warning, t + warning + life, damage);
  }
}

void MarkVolley(SimWorld& world, const RunState& run, int tier) {
  // The living players by index, and the marks and open cells, in the
  // world's lent lists: a storm marks a volley every few seconds all fight.
  ListPool<int>::Lease aliveList(world.Query.Ids);
  std::vector<int>& aliveAt = *aliveList;
  for (std::size_t i = 0; i < world.Players.size(); ++i)
    if (world.Players[i]->Alive()) aliveAt.push_back(static_cast<int>(i));
  // Leaving here also keeps the modulo by count below from dividing by zero.
  if (aliveAt.empty()) return;
  const auto alive = [&](std::uint32_t k) {
    return world.Players[static_cast<std::size_t>(aliveAt[k])].get();
  };
  const auto count = static_cast<std::uint32_t>(aliveAt.size());
  const int t = world.Tick;
  const int mark = Tuning::Ticks(Tuning::StrikeMarkSeconds);
  const SimScalar damage = Tuning::StormBaseDamage * FloorScale(world);

  // A strike that would touch a nova safe circle is withheld; its mark still counts.
  ListPool<Vec2>::Lease markList(world.Query.Points);
  std::vector<Vec2>& marks = *markList;
  const Vec2 first = alive(world.Random.NextUInt() % count)->Position;
  marks.push_back(first);
  if (!WardenShelters::TouchesNovaCircle(world, first, Tuning::StrikeRadius))
    Add(world, HazardKind::Strike, first, Tuning::StrikeRadius, t + mark, t + mark, damage);

  const int strikes = Tuning::Tier(Tuning::Table(Tuning::StormStrikes), tier);
  ListPool<Vec2>::Lease openList(world.Query.Points);
  std::vector<Vec2>& open = *openList;
  // The first strike counts towards the tier's number, so a value of 3 runs this loop twice.
  for (int i = 1; i < strikes; ++i) {
    // The target is drawn anew for each strike and before the cells are searched, so a strike that
    // finds no cell has still used one draw. Strikes on different targets may share a volley.
    const Vec2 target = alive(world.Random.NextUInt() % count)->Position;
    // Without a grid the volley ends with the first strike, which needs no cell.
    if (run.Layout == nullptr || run.Layout->Grid == nullptr) return;
    const RoomGrid& grid = *run.Layout->Grid;
    open.clear();
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c) {
        if (!grid.IsOpen(c, r)) continue;
        const Vec2 centre = grid.Centre(c, r);
        const SimScalar distance = Vec2::Distance(centre, target);
        // Both bounds are inclusive: a cell exactly at the minimum or maximum distance may be
        // struck.
        if (distance < Tuning::StrikeSecondMin || distance > Tuning::StrikeSecondMax) continue;
        if (!Clear(marks, centre)) continue;
        if (WardenShelters::TouchesNovaCircle(world, centre, Tuning::StrikeRadius)) continue;
        open.push_back(centre);
      }
    // Only this strike is lost, as the next may draw another target with open cells around it.
    if (open.empty()) continue;
    const Vec2 at = open[world.Random.NextUInt() % static_cast<std::uint32_t>(open.size())];
    Add(world, HazardKind::Strike, at, Tuning::StrikeRadius, t + mark, t + mark, damage);
    // Later strikes of the volley must keep their gap from this one too.
    marks.push_back(at);
  }
}

SimScalar OrbitalDropKnockback(EnemyKind kind) noexcept {
  if (kind == EnemyKind::SmallRunner) return SimScalar::One;
  if (EnemyCatalog::IsElite(kind)) return SimScalar(2);
  return SimScalar::Decimal("1.5");
}

HazardState& AddStormPatch(SimWorld& world, Vec2 at, SimScalar radius) {
  const int t = world.Tick;
  // With a duration of 90 ticks, a patch made at tick 100 is live from 101 and ends at 191.
  // HazardReactions relies on the one-tick delay when it looks back to the tick a patch was laid.
  return Add(world, HazardKind::StormPatch, at, radius, t + 1,
             t + 1 + Tuning::Ticks(Tuning::StormPatchSeconds),
             Tuning::StormPatchBaseDps * FloorScale(world) * Tuning::BurnTickInterval);
}

}  // namespace sim::HazardMaking
