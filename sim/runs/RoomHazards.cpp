/*
 * Fills and empties the world's hazard list, its strike and lava timers and its grates. EnterRoom
 * ends the old hazards first, then arms the timers beyond the floor intro, then restores the frost
 * and picks the grates around it. The End functions share one filter and differ in the kinds they
 * hand it. Grates draws weighted 2 x 2 blocks from a seeded stream, so the same layout, seed,
 * share and frost give the same grates.
 */
#include "sim/runs/RoomHazards.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "sim/combat/HazardSystem.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"

namespace sim::RoomHazards {

namespace {

// Ends, in list order, every hazard for which ends holds; the rest keep their order.
template <class Ends>
void EndWhere(SimWorld& world, Ends ends) {
  // The list is compacted in place: kept never runs ahead of i, so a survivor only overwrites a
  // slot already dealt with, and the resize cuts off the leftover tail.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    std::shared_ptr<HazardState> entry = world.Hazards[i];
    if (ends(entry->Kind)) {
      HazardSystem::EmitEnded(world, *entry);
      continue;
    }
    world.Hazards[kept++] = std::move(entry);
  }
  world.Hazards.resize(kept);
}

bool Frozen(std::span<const std::uint8_t> frost, int index) noexcept {
  // An index beyond the span counts as not frozen, so an empty frost needs no case of its own.
  return index >= 0 && static_cast<std::size_t>(index) < frost.size() &&
         frost[static_cast<std::size_t>(index)] != 0;
}

int CellIndex(const RoomGrid& grid, int c, int r) noexcept { return c + r * grid.Columns; }

}  // namespace

void EnterRoom(SimWorld& world, RunState& run) {
  const int t = world.Tick;
  const int d = FloorIntroRules::DelayTicks(&run);
  // Has to come before the timers are armed, because EndAll sets both to 0.
  EndAll(world);
  HazardMaking::ClearStatuses(world);

  const int storm = run.Current.TierOf(RoomModifier::Stormfront);
  // 0 means no strike is due. Entering at tick 1000 with a 105-tick intro puts the first strike at
  // 1106 plus the interval, so the intro does not eat into the first wait.
  world.NextStrikeTick =
      storm >= 1
          ? t + d + 1 + Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::StormInterval), storm))
          : 0;
  const int lava = run.Current.TierOf(RoomModifier::LavaFloor);
  world.NextLavaTick = lava >= 1 ? t + d + 1 + Tuning::Ticks(Tuning::LavaCycle) : 0;

  // Comes before the grates, which are given run.Frost to avoid.
  Permafrost::RestoreFrost(run);

  // Cleared even without lava, or the last room's grates would stay.
  world.Grates.clear();
  if (lava >= 1 && run.Layout != nullptr)
    world.Grates = Grates(*run.Layout, GrateSeed(run.LayoutSeed),
                          Tuning::Tier(Tuning::Table(Tuning::GrateSharePercent), lava), run.Frost);
}

void EndAll(SimWorld& world) {
  EndWhere(world, [](HazardKind) { return true; });
  world.NextLavaTick = 0;
  world.NextStrikeTick = 0;
}

void EndWarden(SimWorld& world) {
  EndWhere(world, [](HazardKind kind) {
    // This lists what survives, so a newly added kind ends here by default. EndBoss works the
    // other way round and leaves an unlisted kind alone.
    const bool kept = kind == HazardKind::Lava || kind == HazardKind::Strike ||
                      kind == HazardKind::DeathBlast || kind == HazardKind::StormPatch ||
                      EliteHazards::IsElite(kind);
    return !kept;
  });
}

void EndBoss(SimWorld& world) {
  EndWhere(world, [](HazardKind kind) {
    switch (kind) {
      case HazardKind::Embers:
      case HazardKind::Rime:
      case HazardKind::Static:
      case HazardKind::IceTrail:
      case HazardKind::MoltenCrack:
      case HazardKind::FrostCreep:
      case HazardKind::ChargeTrail:
      case HazardKind::StompArea:
      case HazardKind::AnvilCrush:
      case HazardKind::DormantCrack:
      case HazardKind::HammerCircle:
        return true;
      default:
        return false;
    }
  });
}

int GrateSeed(int layoutSeed) noexcept {
  return RunSeeds::Seed({RunSeeds::Word(GrateSalt), layoutSeed});
}

std::vector<Vec2> Grates(const RoomLayout& layout, int subSeed, int sharePercent,
                         std::span<const std::uint8_t> frost) {
  std::vector<Vec2> centres;
  if (layout.Grid == nullptr) return centres;
  const RoomGrid& grid = *layout.Grid;
  // Every cell inside the room counts here, plain or not. The count below divides by 100 for the
  // percentage and by 4 for the cells, with 200 added to round: 5 percent of 1000 cells is 5200 /
  // 400 = 13 grates. GrateMin lifts a smaller result.
  int floorCells = 0;
  for (const std::uint8_t cell : grid.Cells())
    if (cell != RoomGrid::Outside) ++floorCells;
  // A grate covers four cells: the share of the floor, to the nearest whole grate.
  const int count = SimMath::Max(Tuning::GrateMin, (sharePercent * floorCells + 200) / 400);

  const std::vector<int> clearance = grid.ClearanceField(false);
  std::vector<std::uint8_t> used(clearance.size(), 0);
  SimRandom random(subSeed);
  const auto blocked = [&](int c, int r) {
    const int index = CellIndex(grid, c, r);
    return used[static_cast<std::size_t>(index)] != 0 || Frozen(frost, index);
  };
  // A block weighs as much as its least clear cell, up to the cap, so blocks with more clearance
  // are likelier but none beyond the cap's weight.
  const auto weightOf = [&](int c, int r) {
    int weight = Tuning::GrateBiasCap;
    for (int dr = 0; dr < 2; ++dr)
      for (int dc = 0; dc < 2; ++dc)
        weight = SimMath::Min(weight,
                              clearance[static_cast<std::size_t>(CellIndex(grid, c + dc, r + dr))]);
    return weight;
  };
  const auto fits = [&](int c, int r) {
    return LavaBlockFits(grid, c, r) && !blocked(c, r) && !blocked(c + 1, r) &&
           !blocked(c, r + 1) && !blocked(c + 1, r + 1);
  };

  for (int n = 0; n < count; ++n) {
    // Summed afresh for each grate, because the last pick also rules out every block that overlaps
    // it.
    std::uint32_t total = 0;
    for (int r = 0; r + 1 < grid.Rows; ++r)
      for (int c = 0; c + 1 < grid.Columns; ++c)
        if (fits(c, r)) total += static_cast<std::uint32_t>(weightOf(c, r));
    // Nothing with any weight fits any more, so fewer grates than count come back. The check also
    // keeps the modulo below from dividing by zero.
    if (total == 0) break;
    const std::uint32_t x = random.NextUInt() % total;
    // Walks the blocks in the order of the first pass until the running sum exceeds x. With
    // weights 2, 3 and 1 and x = 4 the sums are 2 and 5, so the second block is taken. Both passes
    // must use the same order, test and weight, or the odds shift and a pick can be missed.
    std::uint32_t sum = 0;
    bool picked = false;
    for (int r = 0; r + 1 < grid.Rows && !picked; ++r)
      for (int c = 0; c + 1 < grid.Columns && !picked; ++c) {
        if (!fits(c, r)) continue;
        sum += static_cast<std::uint32_t>(weightOf(c, r));
        if (sum <= x) continue;
        for (int dr = 0; dr < 2; ++dr)
          for (int dc = 0; dc < 2; ++dc)
            used[static_cast<std::size_t>(CellIndex(grid, c + dc, r + dr))] = 1;
        centres.push_back(Corner(grid, c, r));
        picked = true;
      }
  }
  return centres;
}

bool LavaBlockFits(const RoomGrid& grid, int column, int row) noexcept {
  return grid.IsPlain(column, row) && grid.IsPlain(column + 1, row) &&
         grid.IsPlain(column, row + 1) && grid.IsPlain(column + 1, row + 1);
}

Vec2 Corner(const RoomGrid& grid, int column, int row) {
  return Vec2(grid.X(column + 1), grid.Y(row + 1));
}

void AddOrbitalDrop(SimWorld& world, Vec2 at, int liveTick, int floor, EnemyKind kind) {
  // The radius is that of the same kind's death blast, and liveTick fills both tick arguments.
  HazardMaking::AddHazard(world, HazardKind::OrbitalDrop, at, HazardMaking::DeathBlastRadius(kind),
                          liveTick, liveTick, SimScalar(20) * RunState::FloorMultiplier(floor),
                          kind);
}

HazardState& AddIceTrail(SimWorld& world, Vec2 from, Vec2 to) {
  const int t = world.Tick;
  HazardState& trail = HazardMaking::Add(
      world, HazardKind::IceTrail, from, Tuning::IceTrailWidth * SimScalar::Decimal("0.5"), t,
      t + Tuning::Ticks(Tuning::IceTrailSeconds), SimScalar::Zero);
  // The hazard is made as a circle of half the trail width around from; the segment end stretches
  // it into the capsule.
  trail.SegmentEnd = to;
  return trail;
}

HazardState& AddShotTrail(SimWorld& world, Vec2 from, Vec2 to,
                          const std::shared_ptr<HostileState>& shot) {
  HazardState& trail = AddIceTrail(world, from, to);
  // The back of the list must still be the trail just made, so nothing may add a hazard between
  // these two lines.
  world.TrailSources.push_back(TrailSource{world.Hazards.back(), shot});
  return trail;
}

HazardState& AddPatch(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int floor) {
  return AddPatchFor(world, kind, at, radius, floor, Tuning::Ticks(Tuning::WardenPatchSeconds));
}

HazardState& AddPatchFor(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int floor,
                         int lifeTicks) {
  const int t = world.Tick;
  // The last argument is the amount for one burn interval, not for a second: 10 per second at a
  // floor multiplier of 2 and a 0.5 second interval would be 10.
  return HazardMaking::Add(
      world, kind, at, radius, t, t + lifeTicks,
      Tuning::WardenPatchDps * RunState::FloorMultiplier(floor) * Tuning::BurnTickInterval);
}

}  // namespace sim::RoomHazards
