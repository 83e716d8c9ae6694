/*
 * Turns one attempt's settings into a finished room layout, or returns null as soon as a step
 * cannot be met. Assemble first gets a floor grid, either a disc or a rasterised plan, then picks
 * the entry and exits and reserves the floor that must stay clear. Only then does it place the
 * service and the stamps, taking stamps away again until the room passes its checks. Walls, door
 * seals and the two collision shapes are built last from what remains. All steps share the grid
 * and a single random generator, so moving, adding or skipping a draw changes everything drawn
 * after it.
 */
#include "sim/runs/rooms/RoomAssembly.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/RoomPlans.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "sim/runs/rooms/StampPlacement.h"

namespace sim::RoomGen {

namespace {

// Keeps boxes that merely touch from counting as overlapping, and lets OpenBays drop slivers of
// wall.
constexpr SimScalar kOverlapSlack = SimScalar::FromRaw(4294967);  // 0.001 m
// Allowance for rounding when a doorway is matched to the wall face it lies on.
constexpr SimScalar kFaceSlack = SimScalar::FromRaw(42949672);    // 0.01 m

// 91 areas, 180 to 270 cells.
constexpr std::uint32_t kPracticeAreaSpan = PracticeAreaHighest - PracticeAreaLowest + 1;

bool Blocking(const PlacedStamp& stamp) noexcept { return !RoomStamps::IsProp(stamp.Kind); }

}  // namespace

// The boxes must sink into each other by more than the slack on both axes. Spans 0 to 2 and 2 to 4
// share an edge and do not overlap, since 2 is not below 2 - 0.001.
bool Overlap(const Box& a, const Box& b) noexcept {
  return a.Min.X < b.Max.X - kOverlapSlack && b.Min.X < a.Max.X - kOverlapSlack &&
         a.Min.Y < b.Max.Y - kOverlapSlack && b.Min.Y < a.Max.Y - kOverlapSlack;
}

// A cell that is not open is left as it is, and Assemble gives up the attempt when that happens
// around the spawn.
bool Reserve(RoomGrid& grid, int c, int r) {
  if (!grid.IsOpen(c, r)) return false;
  grid.SetCell(c, r, RoomGrid::Reserved);
  return true;
}

// Starts at the height of the circle at x and moves outward to the farthest floor cell near the
// doorway, because square cells can stick out past the circle. x must lie within the radius, or
// the root would be of a negative number.
DoorSlot RoundBay(const RoomGrid& grid, SimScalar x, bool south) {
  const SimScalar radius = Tuning::BossArenaRadius;
  SimScalar y = SimMath::Sqrt(radius * radius - x * x);
  const SimScalar reach = Tuning::DoorRecessHalfWidth + SimScalar::One;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsFloor(c, r)) continue;
      const SimScalar west = grid.X(c);
      if (!(west < x + reach && west + RoomGrid::CellSize > x - reach)) continue;
      // y is a distance from the centre on either side. Cells on the opposite side give smaller or
      // negative values and lose: for a south bay a lower edge at -12 gives 12, and one at 5 gives
      // -5.
      y = south ? SimMath::Max(y, -grid.Y(r)) : SimMath::Max(y, grid.Y(r) + RoomGrid::CellSize);
    }
  if (south)
    return DoorSlot(Vec2(x, -y), Vec2(SimScalar::Zero, SimScalar::One), WallSide::South, false,
                    false);
  return DoorSlot(Vec2(x, y), Vec2(SimScalar::Zero, -SimScalar::One), WallSide::North, false,
                  false);
}

// Appends the wall's remaining pieces to into, with a gap two half widths wide at each doorway on
// it. Flush slots get no gap.
void OpenBays(const Box& wall, WallSide side, std::span<const DoorSlot> slots,
              std::vector<Box>& into) {
  const bool alongX = side == WallSide::North || side == WallSide::South;
  SimScalar face;
  switch (side) {
    case WallSide::North:
      // The face is the side of the wall towards the room, so a north wall is matched at its lower
      // edge.
      face = wall.Min.Y;
      break;
    case WallSide::South:
      face = wall.Max.Y;
      break;
    case WallSide::East:
      face = wall.Min.X;
      break;
    case WallSide::West:
      face = wall.Max.X;
      break;
  }
  const SimScalar s0 = alongX ? wall.Min.X : wall.Min.Y;
  const SimScalar s1 = alongX ? wall.Max.X : wall.Max.Y;

  std::vector<SimScalar> cuts;
  for (const DoorSlot& slot : slots) {
    if (slot.Side != side || slot.Flush) continue;
    const SimScalar across = alongX ? slot.Position.Y : slot.Position.X;
    const SimScalar at = alongX ? slot.Position.X : slot.Position.Y;
    // An outline can have several walls facing the same way at different depths. Only the one
    // whose face the slot lies on, and whose length spans it, is cut.
    if (SimMath::Abs(across - face) <= kFaceSlack && s0 < at && at < s1) cuts.push_back(at);
  }
  std::sort(cuts.begin(), cuts.end());

  const auto emit = [&](SimScalar a, SimScalar b) {
    if (b - a <= kOverlapSlack) return;
    if (alongX)
      into.emplace_back(Vec2(a, wall.Min.Y), Vec2(b, wall.Max.Y));
    else
      into.emplace_back(Vec2(wall.Min.X, a), Vec2(wall.Max.X, b));
  };
  SimScalar a = s0;
  // Needs the cuts in ascending order. For a wall from 0 to 20 with a cut at 10, a half width of 2
  // would leave 0 to 8 and 12 to 20. Where gaps meet or run past the end, the piece has no length
  // and emit drops it.
  for (const SimScalar c : cuts) {
    emit(a, c - Tuning::DoorRecessHalfWidth);
    a = c + Tuning::DoorRecessHalfWidth;
  }
  emit(a, s1);
}

// Null means that these settings and this seed gave no usable room. Only an exit count out of
// range throws.
std::shared_ptr<RoomLayout> Assemble(const Attempt& attempt) {
  const int subSeed = attempt.SubSeed;
  const RoomArchetype archetype = attempt.Archetype;
  const RoomSize size = attempt.Size;
  const RoomReward reward = attempt.Reward;
  bool stamps = attempt.Stamps;  // a round room takes none
  const RoomTheme theme = attempt.Theme;
  const int exitCount = attempt.ExitCount;
  const std::optional<WallSide> exitWall = attempt.ExitWall;
  const std::optional<SimScalar> spawnFromSouth = attempt.SpawnFromSouth;
  const bool service = attempt.Service;
  const bool practiceArea = attempt.PracticeArea;
  const bool requireKitingCircle = attempt.RequireKitingCircle;
  if (exitCount < 1 || exitCount > Tuning::MaxDoors)
    throw ArgumentOutOfRangeException(
        "exitCount", "a room has 1 to " + std::to_string(Tuning::MaxDoors) + " exits");

  // One generator serves the whole attempt; its draws keep this order: area,
  // plan, exit shuffle, first spawn roll, stamps, dressing.
  SimRandom generator(subSeed);
  const bool round = archetype == RoomArchetype::Round;

  int area = Tuning::RoomAreaTargetCells;
  int lowest = Tuning::RoomAreaMinCells;
  int highest = Tuning::RoomAreaMaxCells;
  if (practiceArea) {
    // The remainder is 0 to 90, so a draw of 100 leaves 9 and gives an area of 189 cells. Other
    // rooms skip this draw.
    area = static_cast<int>(generator.NextUInt() % kPracticeAreaSpan) + PracticeAreaLowest;
    lowest = PracticeAreaLowest;
    highest = PracticeAreaHighest;
  }

  std::shared_ptr<RoomGrid> grid;
  Plan plan;
  bool mirrorX = false;
  bool mirrorY = false;
  DoorSlot entry;
  if (round) {
    grid = Disc();
    entry = RoundBay(*grid, SimScalar::Zero, true);
    // No plan is made for a round room, so the stamp step, which dereferences the plan, must not
    // run.
    stamps = false;
  } else {
    // The same mirror flags go to Rasterise and later to SectionsOf, so the stamp sections line up
    // with the outline.
    plan = Template(archetype, generator, area, lowest, highest, mirrorX, mirrorY);
    grid = Rasterise(plan, mirrorX, mirrorY);
    if (grid == nullptr) return nullptr;
    if (!TryEntry(*grid, entry)) return nullptr;
  }
  // The position is kept, but the entry becomes a flush, bare slot: no gap is cut for it, it has
  // no braziers and its seal is empty.
  if (spawnFromSouth) entry = DoorSlot(entry.Position, entry.Facing, entry.Side, true, true);

  std::vector<DoorSlot> exits;
  exits.reserve(static_cast<std::size_t>(exitCount));
  if (round) {
    const SimScalar offset = Tuning::BossArenaDoorOffset;
    const DoorSlot bays[3] = {RoundBay(*grid, -offset, false),
                              RoundBay(*grid, SimScalar::Zero, false),
                              RoundBay(*grid, offset, false)};
    // SlotFor picks which of the three bays serve when there are fewer exits. No random draw is
    // made here.
    for (int k = 0; k < exitCount; ++k) exits.push_back(bays[RunState::SlotFor(k, exitCount)]);
  } else if (exitWall) {
    DoorSlot slot;
    // A fixed exit wall allows exactly one exit, and this branch also leaves the generator alone.
    if (exitCount != 1 || !TryMiddleOf(*grid, *exitWall, entry, slot)) return nullptr;
    exits.push_back(slot);
  } else {
    const std::optional<std::vector<DoorSlot>> picked = PickExits(*grid, generator, entry);
    if (!picked) return nullptr;
    for (int k = 0; k < exitCount; ++k)
      exits.push_back((*picked)[static_cast<std::size_t>(RunState::SlotFor(k, exitCount))]);
  }

  // The player spawn, the ring around it and the floor before each doorway
  // stay free of stamps.
  Vec2 playerSpawn =
      entry.Position + entry.Facing * (round ? Tuning::BossArenaSpawnInset : Tuning::SpawnInset);
  // The spawn is centred between the floor's west and east limits. With floor from x = -8 to 12, a
  // lowest y of -10 and a distance of 3, it is (2, -7).
  if (spawnFromSouth) {
    SimScalar lowestX, highestX, lowestY;
    FloorSpan(*grid, lowestX, highestX, lowestY);
    playerSpawn = Vec2((lowestX + highestX) * SimScalar::Decimal("0.5"), lowestY + *spawnFromSouth);
  }
  const int spawnC = grid->ColumnOf(playerSpawn.X);
  const int spawnR = grid->RowOf(playerSpawn.Y);
  // All nine cells must be open, so a spawn right beside a wall fails the attempt.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (!Reserve(*grid, spawnC + dc, spawnR + dr)) return nullptr;

  if (!ReserveFront(*grid, entry, round)) return nullptr;
  for (const DoorSlot& exit : exits)
    if (!ReserveFront(*grid, exit, round)) return nullptr;

  Box serviceBox;
  Vec2 servicePoint = Vec2::Zero;
  if (service) {
    // Every reward other than the shop gets the rest service.
    const RoomReward kind = reward == RoomReward::Shop ? RoomReward::Shop : RoomReward::Rest;
    if (!RoomStamps::PlaceService(*grid, kind, playerSpawn, serviceBox, servicePoint))
      return nullptr;
  }

  // Drawn once and kept, so working out the enemy spawns again after stamps are removed takes no
  // further draws. The dressing therefore starts from the same generator state however many stamps
  // go.
  const std::uint32_t firstRoll = generator.NextUInt();
  // Reserved cells count as floor as well.
  int floorCells = 0;
  for (const std::uint8_t code : grid->Cells())
    if (code != RoomGrid::Outside) ++floorCells;
  std::vector<int> groups;
  std::vector<PlacedStamp> placed;
  if (stamps) {
    const StampSections sections = SectionsOf(archetype, *plan, mirrorX, mirrorY);
    placed = RoomStamps::Place(*grid, generator, floorCells, sections, theme, groups);
  }

  std::vector<Vec2> enemySpawns = EnemySpawns(*grid, firstRoll);
  // Stamps leave in reverse order of placement until the room passes. If none survive, the count
  // check below rejects the attempt.
  while (!placed.empty()) {
    if (!Problem(*grid, playerSpawn, entry, exits, enemySpawns, placed, round) &&
        (!requireKitingCircle || RoomStamps::HasClearCircle(*grid)))
      break;
    // Each number in groups is the size of one group of stamps. With groups of 2 and 3, the first
    // failure removes the last three stamps and the next one the other two.
    const int n = groups.empty() ? static_cast<int>(placed.size()) : groups.back();
    for (int i = 0; i < n && !placed.empty(); ++i) {
      RoomStamps::Remove(*grid, placed.back());
      placed.pop_back();
    }
    if (!groups.empty()) groups.pop_back();
    // Removing stamps changes the grid, so the old spawns no longer fit it.
    enemySpawns = EnemySpawns(*grid, firstRoll);
  }
  // A stamped room needs at least three stamps, and one of them must be more than a prop.
  if (stamps && (placed.size() < 3 || std::none_of(placed.begin(), placed.end(), Blocking)))
    return nullptr;

  // Outer walls first: the outline cut at the doorways, then the recesses.
  std::vector<DoorSlot> slots;
  slots.reserve(exits.size() + 1);
  // The entry comes first and the exits follow in order. The seals keep this order, so seal 0
  // belongs to the entry and seal k + 1 to exit k.
  slots.push_back(entry);
  slots.insert(slots.end(), exits.begin(), exits.end());
  std::vector<Box> walls;
  if (!round)
    for (const WallRun& run : grid->Runs) OpenBays(grid->WallBox(run), run.Side, slots, walls);
  for (const DoorSlot& slot : slots) slot.RecessWalls(walls);
  // Counts the outline and recess walls, which must stay at the front of the list. Anything that
  // is not an outer wall has to be added after this line.
  const int outerCount = static_cast<int>(walls.size());
  if (!entry.Bare) {
    walls.push_back(entry.BrazierLeft());
    walls.push_back(entry.BrazierRight());
  }
  for (const DoorSlot& exit : exits) {
    walls.push_back(exit.BrazierLeft());
    walls.push_back(exit.BrazierRight());
  }
  if (service) walls.push_back(serviceBox);
  const std::vector<Box> stampBoxes = RoomStamps::BoxesOf(*grid, placed);
  walls.insert(walls.end(), stampBoxes.begin(), stampBoxes.end());
  if (round && theme == RoomTheme::Catacomb) {
    // Half of three flow cells, so each pillar is a square three cells wide centred on its point.
    const SimScalar h = SimScalar(3) * Tuning::FlowCellSize / 2;
    for (const Vec2& p : GravePillars(Vec2::Zero))
      walls.emplace_back(p - Vec2(h, h), p + Vec2(h, h));
  }

  std::vector<DressingSlot> dressing;
  std::optional<Circle> bound;
  std::vector<Box> openings;
  if (round) {
    // A round room is bounded by the circle instead of wall boxes, so its doorways are gaps in the
    // circle.
    bound = Circle(Vec2::Zero, Tuning::BossArenaRadius);
    for (const DoorSlot& slot : slots) openings.push_back(slot.BoundGap());
  } else {
    dressing = RoomStamps::Dress(*grid, generator, placed, groups);
  }

  // A round room's seal reaches forward to where the circle crosses the
  // recess's outer edge.
  std::vector<Box> seals;
  // The sealed shape has the same walls with the seals added at the end, so outerCount holds for
  // both.
  std::vector<Box> sealedWalls = walls;
  bool sealed = false;
  const SimScalar radius = Tuning::BossArenaRadius;
  for (const DoorSlot& slot : slots) {
    if (slot.Flush) {
      // An empty box keeps the seals in step with the slots.
      seals.emplace_back();
      continue;
    }
    SimScalar front = SimScalar::Zero;
    if (round) {
      // The circle falls away fastest at the recess side farthest from the middle, so the crossing
      // is taken there. With radius 13 and an edge at 5 it is at 12, so a doorway at y = 13 needs
      // a seal reaching 1 forward. An edge outside the radius counts as a crossing at 0.
      const SimScalar edge = SimMath::Abs(slot.Position.X) + Tuning::DoorRecessHalfWidth;
      const SimScalar crossing =
          SimMath::Sqrt(SimMath::Max(SimScalar::Zero, radius * radius - edge * edge));
      front = SimMath::Max(SimScalar::Zero, SimMath::Abs(slot.Position.Y) - crossing);
    }
    const Box seal = slot.SealBox(front);
    seals.push_back(seal);
    sealedWalls.push_back(seal);
    sealed = true;
  }

  // The walls are copied here. The sealed list is moved below, as nothing reads it afterwards, and
  // the sealed shape stays null when every slot is flush.
  const auto shape = std::make_shared<const RoomShape>(walls, bound, openings, outerCount);
  std::shared_ptr<const RoomShape> sealedShape;
  if (sealed)
    sealedShape = std::make_shared<const RoomShape>(
        std::move(sealedWalls), bound, round ? openings : std::vector<Box>{}, outerCount);

  // Must be worked out before the grid is moved into the layout.
  const Vec2 rewardPoint = round ? Vec2::Zero : RewardPoint(*grid);
  auto layout =
      std::make_shared<RoomLayout>(RoomLayout::Parts{.Seed = subSeed,
                                                     .Fallback = archetype == RoomArchetype::Plain,
                                                     .Archetype = archetype,
                                                     .Size = size,
                                                     .Theme = theme,
                                                     .Reward = reward,
                                                     .Grid = std::move(grid),
                                                     .Shape = shape,
                                                     .PlayerSpawn = playerSpawn,
                                                     .EnemySpawns = std::move(enemySpawns),
                                                     .Entry = entry,
                                                     .Doors = std::move(exits),
                                                     .HasService = service,
                                                     .ServiceBox = serviceBox,
                                                     .ServicePoint = servicePoint,
                                                     .RewardPoint = rewardPoint,
                                                     .Dressing = std::move(dressing),
                                                     .Stamps = std::move(placed)});
  layout->Seals = std::move(seals);
  layout->SealedShape = std::move(sealedShape);
  // Round rooms have no identity and get -1; for the others it depends on the seed alone.
  layout->IdentityIndex = round ? -1 : RoomIdentity::ForSeed(subSeed);
  return layout;
}

}  // namespace sim::RoomGen
