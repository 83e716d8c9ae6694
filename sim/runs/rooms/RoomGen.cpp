/*
 * Builds the layout of a run's room by trying sub-seeds until one passes, and deals rooms their
 * looks. Build derives theme, offers and size from the run seed, then sends each attempt through
 * Assemble and the acceptance test Problem; when all tries fail it falls back to a plain arena.
 * Offers and identity are filled in last, before the layout is handed out as const. Random choices
 * come from seeds computed from the arguments, with no state kept between calls, so the order of
 * calls does not matter.
 */
#include "sim/runs/rooms/RoomGen.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/DoorOffers.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "sim/runs/rooms/StampKind.h"

namespace sim {

namespace RoomGen {

namespace {

// This room is built Large and, unless the caller fixes the archetype, is Round or Arena instead
// of rolled.
constexpr int kBossRoom = 6;

// Asks for open cells where FrontIsFloor asks for floor, and makes the same exception for Outside
// cells in round rooms as ReserveFront.
bool FrontOpen(const RoomGrid& grid, const DoorSlot& slot, bool round) {
  for (const GridCell& cell : FrontCells(grid, slot)) {
    const std::uint8_t code = grid.Cell(cell.Column, cell.Row);
    if (grid.IsOpen(cell.Column, cell.Row)) continue;
    if (round && code == RoomGrid::Outside) continue;
    return false;
  }
  return true;
}

}  // namespace

// The reward is part of the seed, so the same room entered for another reward gets another
// sub-seed input; attempt does the same for each retry.
std::int32_t SubSeed(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                     const RoomSpec& current, std::int32_t attempt) noexcept {
  return RunSeeds::Seed({runSeed, floor, room, static_cast<std::int32_t>(current.Reward), attempt});
}

// A regular hexagon: the first point lies due east of the centre and the others follow
// counterclockwise in steps of 60 degrees.
std::array<Vec2, 6> GravePillars(Vec2 centre) {
  std::array<Vec2, 6> points{};
  const SimScalar step = SimMath::Pi / 3;
  for (int i = 0; i < 6; ++i) {
    const SimScalar a = step * i;
    points[static_cast<std::size_t>(i)] =
        centre + Vec2(SimMath::Cos(a), SimMath::Sin(a)) * Tuning::GravePillarRing;
  }
  return points;
}

RoomArchetype RollArchetype(std::int32_t seed) noexcept {
  // The same seed also goes into the attempt as its SubSeed; the XOR gives this roll a different
  // generator seed. It is done unsigned to keep the bit pattern well defined.
  SimRandom random(static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) ^ 0x5BD1E995u));
  // Out of nine, Arena has 3 chances, LongHall 2, LShape 2 and Cross 1 or more by what is left:
  // rolls 7 and 8. Plain and Round are not rolled; they come from Build.
  const std::uint32_t roll = random.NextUInt() % 9u;
  if (roll < 3) return RoomArchetype::Arena;
  if (roll < 5) return RoomArchetype::LongHall;
  if (roll < 7) return RoomArchetype::LShape;
  return RoomArchetype::Cross;
}

// Null covers both a failed assembly and a rejected layout; Problem's text is dropped, since the
// caller just tries the next sub-seed.
std::shared_ptr<RoomLayout> BuildWith(const Attempt& attempt) {
  std::shared_ptr<RoomLayout> layout = Assemble(attempt);
  if (layout == nullptr || Problem(*layout)) return nullptr;
  return layout;
}

// The last resort, so failure throws instead of returning null. Stamps keeps its default of false,
// and Assemble is called directly, without Problem.
std::shared_ptr<RoomLayout> Plain(std::int32_t subSeed, RoomSize size, RoomReward reward,
                                  RoomTheme theme, int exits, bool service) {
  std::shared_ptr<RoomLayout> layout = Assemble({.SubSeed = subSeed,
                                                 .Archetype = RoomArchetype::Plain,
                                                 .Size = size,
                                                 .Reward = reward,
                                                 .Theme = theme,
                                                 .ExitCount = exits,
                                                 .Service = service,
                                                 .RequireKitingCircle = true});
  if (layout == nullptr)
    throw InvalidOperationException("the plain arena failed for sub-seed " +
                                    std::to_string(subSeed));
  return layout;
}

std::shared_ptr<const RoomLayout> Build(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                                        const RoomSpec& current) {
  return Build(runSeed, floor, room, current, std::nullopt);
}

std::shared_ptr<const RoomLayout> Build(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                                        const RoomSpec& current,
                                        std::optional<RoomArchetype> archetype) {
  const RoomTheme theme = RoomThemes::ThemeFor(runSeed, floor);
  const std::vector<RoomSpec> offers = DoorOffers::Roll(runSeed, floor, room);
  // Assemble throws for an exit count of 0, so Roll has to yield at least one offer here.
  const int exits = SimMath::Min(static_cast<int>(offers.size()), Tuning::MaxDoors);
  const RoomSize size = room == kBossRoom ? RoomSize::Large : RoomSize::Normal;

  // A caller's archetype wins even in the boss room. Otherwise that room is Round when the floor
  // has a boss and Arena when it has none.
  std::optional<RoomArchetype> fixed = archetype;
  if (!fixed && room == kBossRoom)
    fixed = RoomThemes::BossFor(runSeed, floor) ? RoomArchetype::Round : RoomArchetype::Arena;

  std::shared_ptr<RoomLayout> layout;
  for (int attempt = 0; attempt < Tuning::RoomGenTries && layout == nullptr; ++attempt) {
    const std::int32_t s = SubSeed(runSeed, floor, room, current, attempt);
    // Without a fixed archetype each retry rolls again, so a shape that fails is not necessarily
    // repeated.
    const RoomArchetype kind = fixed ? *fixed : RollArchetype(s);
    layout = BuildWith({.SubSeed = s,
                        .Archetype = kind,
                        .Size = size,
                        .Reward = current.Reward,
                        .Stamps = true,
                        .Theme = theme,
                        .ExitCount = exits,
                        .RequireKitingCircle = true});
  }
  // RoomGenTries is one past the last attempt index, which gives the fallback seed inputs the loop
  // has not used. The fallback is Plain even when an archetype was fixed.
  if (layout == nullptr)
    layout = Plain(SubSeed(runSeed, floor, room, current, Tuning::RoomGenTries), size,
                   current.Reward, theme, exits, false);

  // Cut to the number of exits asked for; exits is at most offers.size(), so the range is valid.
  layout->Offers = std::vector<RoomSpec>(offers.begin(), offers.begin() + exits);
  layout->IdentityIndex =
      layout->Archetype == RoomArchetype::Round ? -1 : RoomIdentity::For(runSeed, floor, room);
  return layout;
}

// Dereferences Grid, so the layout must own one.
std::optional<std::string> Problem(const RoomLayout& layout) {
  return Problem(*layout.Grid, layout.PlayerSpawn, layout.Entry, layout.Doors, layout.EnemySpawns,
                 layout.Stamps, layout.Archetype == RoomArchetype::Round);
}

// Returns the first rule broken, or nullopt when the room is acceptable.
std::optional<std::string> Problem(const RoomGrid& grid, Vec2 playerSpawn, const DoorSlot& entry,
                                   std::span<const DoorSlot> doors,
                                   std::span<const Vec2> enemySpawns,
                                   std::span<const PlacedStamp> stamps, bool round) {
  const int spawnC = grid.ColumnOf(playerSpawn.X);
  const int spawnR = grid.RowOf(playerSpawn.Y);
  if (!grid.Connected(spawnC, spawnR))
    return "the open floor is not all reachable from the player spawn";
  if (!grid.CorridorsWide()) return "a corridor is narrower than two cells";
  if (!grid.NoDeadEnds()) return "an open cell is a dead end";
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (!grid.IsOpen(spawnC + dc, spawnR + dr)) return "the spawn ring is blocked";
  if (!FrontOpen(grid, entry, round)) return "the entry's front is blocked";
  for (const DoorSlot& door : doors)
    if (!FrontOpen(grid, door, round)) return "a door's front is blocked";

  // The entry's recess joins those of the doors, so it is checked against them too. Overlap
  // ignores contact, which lets a recess share an edge with the floor or another recess.
  std::vector<Box> recesses;
  recesses.reserve(doors.size() + 1);
  recesses.push_back(entry.RecessFootprint());
  for (const DoorSlot& door : doors) recesses.push_back(door.RecessFootprint());
  for (std::size_t i = 0; i < recesses.size(); ++i) {
    for (std::size_t j = i + 1; j < recesses.size(); ++j)
      if (Overlap(recesses[i], recesses[j])) return "two rift bays' recesses overlap";
    for (int r = 0; r < grid.Rows; ++r)
      for (int c = 0; c < grid.Columns; ++c) {
        if (!grid.IsFloor(c, r)) continue;
        const Box cell(Vec2(grid.X(c), grid.Y(r)),
                       Vec2(grid.X(c) + RoomGrid::CellSize, grid.Y(r) + RoomGrid::CellSize));
        if (Overlap(recesses[i], cell)) return "a rift bay's recess reaches the floor";
      }
  }

  for (const PlacedStamp& stamp : stamps)
    if (!RoomStamps::Clear(grid, stamp))
      return "a " + ToString(stamp.Kind) + " lacks its 4 m of clear floor";
  const int count = static_cast<int>(doors.size());
  if (count < 1 || count > Tuning::MaxDoors)
    return std::to_string(count) + " exit slots, not 1 to " + std::to_string(Tuning::MaxDoors);
  // EnemySpawns returns fewer points when a room has few candidates; four is the least accepted.
  if (enemySpawns.size() <= 3)
    return "only " + std::to_string(enemySpawns.size()) + " enemy spawns";
  return std::nullopt;
}

}  // namespace RoomGen

namespace RoomIdentity {

// A Fisher-Yates shuffle with two draws, modulo 3 and then 2. Equal arguments give equal orders,
// which For relies on when it deals the previous cycle again.
std::array<int, 3> Deal(std::int32_t runSeed, std::int32_t floor, std::int32_t cycle) noexcept {
  SimRandom random(RunSeeds::Seed({RunSeeds::Word(Salt), runSeed, floor, cycle}));
  std::array<int, 3> looks{0, 1, 2};
  for (std::size_t i = 2; i >= 1; --i) {
    const std::uint32_t j = random.NextUInt() % static_cast<std::uint32_t>(i + 1);
    std::swap(looks[i], looks[j]);
  }
  return looks;
}

// Rooms 1 to 3 share cycle 0, rooms 4 to 6 cycle 1, and each cycle shows all three looks. Rooms
// below 1 count as room 1.
int For(std::int32_t runSeed, std::int32_t floor, std::int32_t room) noexcept {
  const int r = room < 1 ? 1 : room;
  const int cycle = (r - 1) / 3;
  std::array<int, 3> d = Deal(runSeed, floor, cycle);
  // Keeps two neighbouring rooms from sharing a look across cycles. After {0, 2, 1}, a deal of {1,
  // 0, 2} becomes {0, 1, 2}, so room 4 gets 0. The swap leaves d[2] alone, which is why the
  // previous deal can be compared without redoing its own swap.
  if (cycle >= 1 && d[0] == Deal(runSeed, floor, cycle - 1)[2]) std::swap(d[0], d[1]);
  return d[static_cast<std::size_t>((r - 1) % 3)];
}

// The same look as For gives room 1 of floor 0.
int ForSeed(std::int32_t seed) noexcept { return Deal(seed, 0, 0)[0]; }

}  // namespace RoomIdentity

namespace DoorOffers {

// Looks up the floor's boss and encounter itself, so callers need only the seed and position.
std::vector<RoomSpec> Roll(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom) {
  return Roll(runSeed, floor, clearedRoom,
              FloorBoss{RoomThemes::BossFor(runSeed, floor).has_value(),
                        RoomThemes::Encounter(runSeed, floor)});
}

}  // namespace DoorOffers

}  // namespace sim
