/*
 * Finds a generated room that suits practice and derives the fixtures' positions from its floor
 * and doors. Build searches a range of seeds on first use, and Fits decides which candidate is
 * kept. Positions aren't stored but worked out on each call from FloorBounds. RingCentre anchors
 * the dummies, pedestals and enemy spawns, and the other props line up with the pedestals one row
 * further north. Y grows to the north, so the south edge is the floor's smallest Y.
 */
#include "sim/runs/practice/PracticeArena.h"

#include <string>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomAssembly.h"
#include "sim/runs/rooms/RoomGen.h"

namespace sim {

namespace {

constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
// Prop boxes need this much floor around them.
constexpr SimScalar kPropMargin = SimScalar::Decimal("0.5");
// The square of 2.5, compared with squared lengths to avoid a square root.
constexpr SimScalar kPropSpawnClearanceSquared = SimScalar::Decimal("6.25");
constexpr SimScalar kPropRingClearance = Tuning::PracticeDummySpacing + 2;
constexpr SimScalar kSpawnFromSouth =
    Tuning::PracticeRowInset + Tuning::PracticePedestalRowGap + Tuning::PracticeSpawnAhead;

Box Grown(const Box& box, SimScalar by) {
  return Box(box.Min - Vec2(by, by), box.Max + Vec2(by, by));
}

Vec2 CentreOf(const Box& box) { return (box.Min + box.Max) * kHalf; }

SimScalar MinY(const RoomLayout& layout) {
  SimScalar minX, maxX, minY, maxY;
  PracticeArena::FloorBounds(*layout.Grid, minX, maxX, minY, maxY);
  return minY;
}

// Seeds are tried in ascending order and the first fit wins, so a change to the generator, to Fits
// or to the tuning can move the practice room to another seed.
std::shared_ptr<const RoomLayout> Search() {
  for (int i = 0; i < Tuning::PracticeRoomTries; ++i) {
    std::shared_ptr<RoomLayout> candidate = RoomGen::BuildPractice(Tuning::PracticeRoomSeed + i);
    if (candidate != nullptr && PracticeArena::Fits(*candidate)) return candidate;
  }
  throw InvalidOperationException("no practice arena fits from seed " +
                                  std::to_string(Tuning::PracticeRoomSeed) +
                                  "; move Tuning.PracticeRoomSeed");
}

}  // namespace

std::shared_ptr<RoomLayout> RoomGen::BuildPractice(std::int32_t subSeed) {
  std::shared_ptr<RoomLayout> layout =
      Assemble({.SubSeed = subSeed,
                .Archetype = RoomArchetype::Arena,
                .Theme = static_cast<RoomTheme>(Tuning::PracticeTheme),
                .ExitCount = 1,
                .ExitWall = WallSide::West,
                .SpawnFromSouth = kSpawnFromSouth,
                .PracticeArea = true,
                .RequireKitingCircle = true});
  if (layout == nullptr || Problem(*layout)) return nullptr;
  return layout;
}

namespace PracticeArena {

std::shared_ptr<const RoomLayout> Build() {
  // Built once per process: the room depends on nothing but the generator.
  static const std::shared_ptr<const RoomLayout> layout = Search();
  return layout;
}

// Works on a copy of the walls, so the shared layout stays as it is. The props go after the
// existing walls and OuterCount is unchanged, so indices below it still mean outer walls.
std::shared_ptr<const RoomShape> ShapeOf(const RoomLayout& layout) {
  std::vector<Box> walls = layout.Shape->Walls;
  const std::array<Box, PropCount> props = PropBoxes(layout);
  walls.insert(walls.end(), props.begin(), props.end());
  return std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{},
                                           layout.Shape->OuterCount);
}

bool Fits(const RoomLayout& layout) {
  const RoomGrid& grid = *layout.Grid;
  if (layout.Doors.empty()) return false;
  SimScalar minX, maxX, minY, maxY;
  FloorBounds(grid, minX, maxX, minY, maxY);
  // FloorBounds leaves the extreme scalars in place when there is no floor, so this has to come
  // before the subtractions.
  if (maxX < minX) return false;  // no floor at all
  if (maxX - minX > Tuning::PracticeRoomMaxWidth) return false;
  const SimScalar depth = maxY - minY;
  if (depth < Tuning::PracticeRoomMinDepth || depth > Tuning::PracticeRoomMaxDepth) return false;

  const Vec2 ring = RingCentre(layout);
  if (maxY - ring.Y < Tuning::PracticeDummyInset) return false;
  const Vec2 reach(Tuning::PracticeRingMax, SimScalar::Zero);
  if (!Floor(grid, ring + reach) || !Floor(grid, ring - reach)) return false;

  const Vec2 side(Tuning::PracticeDummyInset, SimScalar::Zero);
  // A dummy needs the full inset of floor to the west, east and south, but only half of it to the
  // north.
  const Vec2 north(SimScalar::Zero, Tuning::PracticeDummyInset * kHalf);
  const Vec2 south(SimScalar::Zero, Tuning::PracticeDummyInset);
  for (int i = 0; i < Tuning::PracticeDummies; ++i) {
    const Vec2 d = Dummy(layout, i);
    if (!Floor(grid, d) || !Floor(grid, d + side) || !Floor(grid, d - side) ||
        !Floor(grid, d + north) || !Floor(grid, d - south))
      return false;
  }

  for (const Box& box : PropBoxes(layout)) {
    // The margin is applied by testing the four corners of the grown box, not those of the prop
    // itself.
    const Box grown = Grown(box, kPropMargin);
    if (!Floor(grid, grown.Min) || !Floor(grid, grown.Max) ||
        !Floor(grid, Vec2(grown.Min.X, grown.Max.Y)) ||
        !Floor(grid, Vec2(grown.Max.X, grown.Min.Y)))
      return false;
    const Vec2 centre = CentreOf(box);
    if ((centre - layout.PlayerSpawn).LengthSquared() < kPropSpawnClearanceSquared) return false;
    if ((centre - ring).LengthSquared() < kPropRingClearance * kPropRingClearance) return false;
  }
  return true;
}

std::array<Box, PropCount> PropBoxes(const RoomLayout& layout) {
  return {PedestalBox(layout, 0), PedestalBox(layout, 1), PedestalBox(layout, 2), ShrineBox(layout),
          LeverBox(layout),       SpawnerBox(layout),     RackBox(layout)};
}

// Midway between the floor's west and east edges. The Y sum puts the ring's south edge
// PracticeRingToProps north of the prop row, so changing a row distance moves the ring and
// everything placed from it.
Vec2 RingCentre(const RoomLayout& layout) {
  SimScalar minX, maxX, minY, maxY;
  FloorBounds(*layout.Grid, minX, maxX, minY, maxY);
  return Vec2((minX + maxX) * kHalf, minY + Tuning::PracticeRowInset +
                                         Tuning::PracticePedestalRowGap +
                                         Tuning::PracticeRingToProps + Tuning::PracticeRingMax);
}

void FloorBounds(const RoomGrid& grid, SimScalar& minX, SimScalar& maxX, SimScalar& minY,
                 SimScalar& maxY) {
  minX = minY = SimScalar::MaxValue;
  maxX = maxY = SimScalar::MinValue;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsFloor(c, r)) continue;
      const SimScalar x = grid.X(c);
      const SimScalar y = grid.Y(r);
      minX = SimMath::Min(minX, x);
      // X and Y give a cell's low edge, so the cell size is added to reach its far side.
      maxX = SimMath::Max(maxX, x + RoomGrid::CellSize);
      minY = SimMath::Min(minY, y);
      maxY = SimMath::Max(maxY, y + RoomGrid::CellSize);
    }
}

SimScalar SouthRow(const RoomLayout& layout) { return MinY(layout) + Tuning::PracticeRowInset; }

SimScalar PropRow(const RoomLayout& layout) {
  return SouthRow(layout) + Tuning::PracticePedestalRowGap;
}

// Index 1 stands on the ring centre, with 0 one spacing to the west and 2 one spacing to the east.
Vec2 Dummy(const RoomLayout& layout, int i) {
  return RingCentre(layout) +
         Vec2(SimScalar(i - 1) * Tuning::PracticeDummySpacing, SimScalar::Zero);
}

Vec2 Pedestal(const RoomLayout& layout, int i) {
  return Vec2(RingCentre(layout).X + SimScalar(i - 1) * Tuning::PracticePedestalSpacing,
              SouthRow(layout));
}

Vec2 Shrine(const RoomLayout& layout) { return Vec2(Pedestal(layout, 0).X, PropRow(layout)); }

Vec2 Spawner(const RoomLayout& layout) { return Vec2(Pedestal(layout, 1).X, PropRow(layout)); }

Vec2 Lever(const RoomLayout& layout) { return Vec2(Pedestal(layout, 2).X, PropRow(layout)); }

// Continues the pedestal spacing one step past pedestal 2, which puts the rack two spacings east
// of the ring centre.
Vec2 Rack(const RoomLayout& layout) {
  const SimScalar east = Pedestal(layout, 2).X;
  return Vec2(east + (east - Pedestal(layout, 1).X), PropRow(layout));
}

Box PedestalBox(const RoomLayout& layout, int i) {
  return Around(Pedestal(layout, i), PedestalHalf);
}
Box ShrineBox(const RoomLayout& layout) { return Around(Shrine(layout), ShrineHalf); }
Box LeverBox(const RoomLayout& layout) { return Around(Lever(layout), LeverHalf); }
Box SpawnerBox(const RoomLayout& layout) { return Around(Spawner(layout), SpawnerHalf); }
Box RackBox(const RoomLayout& layout) { return Around(Rack(layout), RackHalf); }

DoorSlot Portal(const RoomLayout& layout) {
  const std::size_t door = static_cast<std::size_t>(Tuning::PracticePortalDoor);
  if (door >= layout.Doors.size()) throw IndexOutOfRangeException();
  return layout.Doors[door];
}

Box PortalZone(const RoomLayout& layout) {
  const DoorSlot portal = Portal(layout);
  const Box zone = portal.Zone();
  // Facing points into the room, so its negative leads out. Both corners move by the same amount
  // and the zone keeps its size.
  const Vec2 out = -portal.Facing * Tuning::PracticeZoneDeeper;
  return Box(zone.Min + out, zone.Max + out);
}

Vec2 PortalRingCentre(const RoomLayout& layout, SimScalar inset) {
  const DoorSlot portal = Portal(layout);
  const Box zone = PortalZone(layout);
  // Which corner lies deeper in the room depends on the sign of Facing, so both are projected onto
  // it and the larger is used. If they project to -2 and 1, the result lies 1 - inset from the
  // door.
  const SimScalar a = Vec2::Dot(zone.Min - portal.Position, portal.Facing);
  const SimScalar b = Vec2::Dot(zone.Max - portal.Position, portal.Facing);
  return portal.Position + portal.Facing * (SimMath::Max(a, b) - inset);
}

// Inner points take the even indices and outer points the odd ones, so a reader going through them
// in order alternates between near and far. Both angle tables need the same length, and SpawnCount
// has to be twice that.
std::array<Vec2, SpawnCount> EnemySpawns(const RoomLayout& layout) {
  const Vec2 centre = RingCentre(layout);
  std::array<Vec2, SpawnCount> points{};
  for (std::size_t i = 0; i < InnerAngles.size(); ++i) {
    points[2 * i] = OnArc(centre, SpawnInnerRadius, InnerAngles[i]);
    points[2 * i + 1] = OnArc(centre, SpawnOuterRadius, OuterAngles[i]);
  }
  return points;
}

// Angles run from west through south to east: 0 gives (-radius, 0), 90 gives (0, -radius) and 180
// gives (radius, 0). Angles between 0 and 180 therefore land south of the centre.
Vec2 OnArc(Vec2 centre, SimScalar radius, int degrees) {
  const SimScalar theta = SimScalar(degrees) * (SimMath::Pi / SimScalar(180));
  return centre + Vec2(-SimMath::Cos(theta) * radius, -SimMath::Sin(theta) * radius);
}

bool Floor(const RoomGrid& grid, Vec2 point) {
  const int c = grid.ColumnOf(point.X);
  const int r = grid.RowOf(point.Y);
  // InGrid comes first so that IsFloor isn't asked about a cell outside the grid.
  return grid.InGrid(c, r) && grid.IsFloor(c, r);
}

}  // namespace PracticeArena

}  // namespace sim
