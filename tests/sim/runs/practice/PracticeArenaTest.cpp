/*
 * Checks the geometry of the practice room: which generated layout is chosen, where its dummies,
 * props, portal and enemy spawns go, and which walls it ends up with. Most positions are derived
 * from the floor's bounds, so the tests use either the real built room or a plain rectangle whose
 * bounds are easy to work out. Fits is the gate between the two halves: Build takes a layout only
 * if Fits accepts it, and the rectangle is bent in single ways to find its limits.
 */
#include "sim/runs/practice/PracticeArena.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"

namespace sim {
namespace {

// A rectangle of floor cells (2 m each), with holes knocked into it, a west
// portal and the player spawn 11.5 m north of the south edge.
struct RectRoom {
  // Cells are 2 m wide, so the default floor measures 34 by 30 m.
  int Columns = 17;
  int Rows = 15;
  std::vector<std::pair<int, int>> Holes;  // mask cells (x, y) turned to rock
  bool Door = true;
  // Left empty, the spawn falls on the middle of the floor's width; a value here puts it somewhere
  // else on purpose.
  std::optional<Vec2> Spawn;

  std::shared_ptr<const RoomLayout> Make() const {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(Columns * Rows), 1);
    // Cells are stored row by row from the south-west corner, so hole (13, 4) in 17 columns is
    // index 13 + 4 * 17 = 81. Holes must lie inside the rectangle, as nothing here checks them.
    for (const auto& [x, y] : Holes) mask[static_cast<std::size_t>(x + y * Columns)] = 0;
    auto grid = std::make_shared<const RoomGrid>(Columns, Rows, mask);
    SimScalar minX, maxX, minY, maxY;
    PracticeArena::FloorBounds(*grid, minX, maxX, minY, maxY);
    const Vec2 spawn = Spawn.value_or(Vec2((minX + maxX) / 2, minY + SimScalar::Decimal("11.5")));
    std::vector<DoorSlot> doors;
    // The door sits halfway up the west edge and faces east into the room.
    if (Door)
      doors.emplace_back(Vec2(minX, (minY + maxY) / 2), Vec2(SimScalar::One, SimScalar::Zero),
                         WallSide::West, true, false);
    auto shape =
        std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, 0);
    return std::make_shared<const RoomLayout>(RoomLayout::Parts{.Seed = 7,
                                                                .Theme = RoomTheme::Library,
                                                                .Grid = grid,
                                                                .Shape = shape,
                                                                .PlayerSpawn = spawn,
                                                                .Doors = doors});
  }
};

TEST(PracticeArena, BuildTakesTheFirstFittingSubSeedAndKeepsIt) {
  const std::shared_ptr<const RoomLayout> layout = PracticeArena::Build();
  ASSERT_NE(layout, nullptr);
  // A second call hands back the very same object, so the search through seeds is not repeated.
  EXPECT_EQ(PracticeArena::Build().get(), layout.get());
  EXPECT_TRUE(PracticeArena::Fits(*layout));
  ASSERT_GE(layout->Seed, Tuning::PracticeRoomSeed);
  ASSERT_LT(layout->Seed, Tuning::PracticeRoomSeed + Tuning::PracticeRoomTries);
  // Every seed before the chosen one must have failed, either because no room came out or because
  // the room did not fit. This shows that the first fitting seed was taken and not just some
  // fitting one.
  for (int seed = Tuning::PracticeRoomSeed; seed < layout->Seed; ++seed) {
    SCOPED_TRACE(seed);
    const std::shared_ptr<RoomLayout> earlier = RoomGen::BuildPractice(seed);
    EXPECT_TRUE(earlier == nullptr || !PracticeArena::Fits(*earlier));
  }
  // The same seed has to give the same room again; otherwise the search could end on different
  // rooms in different runs.
  const std::shared_ptr<RoomLayout> again = RoomGen::BuildPractice(layout->Seed);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Grid->Cells().size(), layout->Grid->Cells().size());
  EXPECT_TRUE(std::equal(again->Grid->Cells().begin(), again->Grid->Cells().end(),
                         layout->Grid->Cells().begin()));
  EXPECT_EQ(again->PlayerSpawn, layout->PlayerSpawn);
}

TEST(PracticeArena, BuiltRoomHasTheWestPortalAndTheSpawnAboveThePropRow) {
  // The shared pointer returned here is gone after this line, so the reference relies on Build
  // holding on to its room.
  const RoomLayout& layout = *PracticeArena::Build();
  EXPECT_EQ(PracticeArena::Portal(layout).Side, WallSide::West);
  EXPECT_EQ(layout.PlayerSpawn.Y, PracticeArena::PropRow(layout) + Tuning::PracticeSpawnAhead);
  SimScalar minX, maxX, minY, maxY;
  PracticeArena::FloorBounds(*layout.Grid, minX, maxX, minY, maxY);
  EXPECT_EQ(maxY - minY, SimScalar(30));
}

TEST(PracticeArena, PositionsFollowTheRingCentre) {
  const std::shared_ptr<const RoomLayout> layout = RectRoom{}.Make();
  // 17 x 15 cells: x from -17 to 17, y from -15 to 15.
  const Vec2 ring = PracticeArena::RingCentre(*layout);
  // The ring lies 3 m below the north edge, 15 - 3 = 12. The two rows are measured from the south
  // edge: -15 + 2 = -13 and -15 + 8 = -7.
  EXPECT_EQ(ring, Vec2(SimScalar::Zero, SimScalar(12)));
  EXPECT_EQ(PracticeArena::SouthRow(*layout), SimScalar(-13));
  EXPECT_EQ(PracticeArena::PropRow(*layout), SimScalar(-7));
  EXPECT_EQ(PracticeArena::Dummy(*layout, 1), ring);
  EXPECT_EQ(PracticeArena::Dummy(*layout, 0), ring - Vec2(SimScalar(4), SimScalar::Zero));
  EXPECT_EQ(PracticeArena::Pedestal(*layout, 1).X, ring.X);
  // Compares the raw fixed-point number, about 4.6, so even a change in rounding fails. The rack
  // is placed at exactly twice this raw value.
  EXPECT_EQ(PracticeArena::Pedestal(*layout, 2).X.Raw, 19756849152);
  EXPECT_EQ(PracticeArena::Lever(*layout),
            Vec2(PracticeArena::Pedestal(*layout, 2).X, SimScalar(-7)));
  EXPECT_EQ(PracticeArena::Rack(*layout),
            Vec2(SimScalar::FromRaw(2 * 19756849152), SimScalar(-7)));  // 9.2

  // The order of the boxes is fixed: shrine, lever, spawner and rack take indexes 3 to 6. One
  // corner of each is compared with its centre plus or minus its half size.
  const auto boxes = PracticeArena::PropBoxes(*layout);
  EXPECT_EQ(boxes[3].Min, PracticeArena::Shrine(*layout) - PracticeArena::ShrineHalf);
  EXPECT_EQ(boxes[4].Max, PracticeArena::Lever(*layout) + PracticeArena::LeverHalf);
  EXPECT_EQ(boxes[5].Min, PracticeArena::Spawner(*layout) - PracticeArena::SpawnerHalf);
  EXPECT_EQ(boxes[6].Max, PracticeArena::Rack(*layout) + PracticeArena::RackHalf);
}

TEST(PracticeArena, FitsChecksTheLayoutLimits) {
  struct Case {
    const char* Name;
    RectRoom Room;
    bool Fits;
  };
  RectRoom noDoor;
  noDoor.Door = false;
  RectRoom shallow;
  // The depth has to be exactly 30 m: 14 rows give 28 and 16 give 32, and both fail. Width only
  // has an upper limit between 36 and 38.
  shallow.Rows = 14;
  RectRoom deep;
  deep.Rows = 16;
  RectRoom wide36;
  wide36.Columns = 18;
  RectRoom wide38;
  wide38.Columns = 19;
  RectRoom narrow;  // the ring's ends (x = +-15) fall off the floor
  // Fourteen columns reach just from -14 to 14.
  narrow.Columns = 14;
  // The rack's grown north-east corner (10.74, -5.76) lies in column 13, row 4.
  RectRoom rackOnRock;
  rackOnRock.Holes = {{13, 4}};
  RectRoom rackClear = rackOnRock;
  // Column 14 begins at -17 + 28 = 11, just east of the rack's grown corner at 10.74, so rock
  // there does no harm.
  rackClear.Holes = {{14, 4}};
  // A hole just north of the east dummy (4, 13): cell (10, 13).
  RectRoom dummyNorth;
  dummyNorth.Holes = {{10, 13}};
  RectRoom spawnOnSpawner;
  spawnOnSpawner.Spawn = Vec2(SimScalar::One, SimScalar(-7));
  const std::vector<Case> cases{{"plain", RectRoom{}, true},
                                {"no door", noDoor, false},
                                {"depth 28", shallow, false},
                                {"depth 32", deep, false},
                                {"width 36", wide36, true},
                                {"width 38", wide38, false},
                                {"ring ends off the floor", narrow, false},
                                {"rack corner on rock", rackOnRock, false},
                                {"rock beside the rack", rackClear, true},
                                {"rock north of a dummy", dummyNorth, false},
                                {"spawn on the spawner", spawnOnSpawner, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PracticeArena::Fits(*c.Room.Make()), c.Fits);
  }
}

TEST(PracticeArena, EnemySpawnsInterleaveTheArcsSouthOfTheRing) {
  const std::shared_ptr<const RoomLayout> layout = RectRoom{}.Make();
  const Vec2 ring = PracticeArena::RingCentre(*layout);
  const auto spawns = PracticeArena::EnemySpawns(*layout);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Even indexes hold the inner arc of radius 9, odd ones the outer arc of 13.5, so walking the
    // list in order alternates between near and far points.
    EXPECT_EQ(spawns[2 * i],
              PracticeArena::OnArc(ring, SimScalar(9), PracticeArena::InnerAngles[i]));
    EXPECT_EQ(spawns[2 * i + 1], PracticeArena::OnArc(ring, SimScalar::Decimal("13.5"),
                                                      PracticeArena::OuterAngles[i]));
  }
  for (const Vec2 p : spawns) EXPECT_LT(p.Y, ring.Y);
  // 18 degrees is west of the centre, 162 east; 90 straight south.
  EXPECT_LT(spawns[0].X, ring.X);
  // Index 8 is the last inner angle, 162 degrees, and index 4 the middle one, 90.
  EXPECT_GT(spawns[8].X, ring.X);
  const Vec2 south = spawns[4];
  // The point comes from an angle, so it may miss the exact spot by a few raw steps; 4096 of them
  // are about a millionth of a metre.
  EXPECT_LE(SimMath::Abs(south.X - ring.X).Raw, 1 << 12);
  EXPECT_LE(SimMath::Abs(south.Y - (ring.Y - SimScalar(9))).Raw, 1 << 12);
}

TEST(PracticeArena, ShapeAddsThePropsAsInnerWalls) {
  const RoomLayout& layout = *PracticeArena::Build();
  const std::shared_ptr<const RoomShape> shape = PracticeArena::ShapeOf(layout);
  // The seven props follow the room's own walls. The outer count stays as it was, which is what
  // makes them inner walls, and any code that finds them by offset depends on this order.
  ASSERT_EQ(shape->Walls.size(), layout.Shape->Walls.size() + 7);
  EXPECT_EQ(shape->OuterCount, layout.Shape->OuterCount);
  EXPECT_FALSE(shape->Bound.has_value());
  EXPECT_TRUE(shape->Openings.empty());
  const auto props = PracticeArena::PropBoxes(layout);
  for (std::size_t i = 0; i < props.size(); ++i) {
    EXPECT_EQ(shape->Walls[layout.Shape->Walls.size() + i].Min, props[i].Min);
    EXPECT_EQ(shape->Walls[layout.Shape->Walls.size() + i].Max, props[i].Max);
  }
}

TEST(PracticeArena, PortalZoneSitsDeeperThanTheDoorZone) {
  const std::shared_ptr<const RoomLayout> layout = RectRoom{}.Make();
  const DoorSlot portal = PracticeArena::Portal(*layout);
  const Box zone = PracticeArena::PortalZone(*layout);
  // Both corners move west by the same amount, so the zone keeps its size and only lies further
  // into the doorway.
  EXPECT_EQ(zone.Min, portal.Zone().Min - Vec2(Tuning::PracticeZoneDeeper, SimScalar::Zero));
  EXPECT_EQ(zone.Max, portal.Zone().Max - Vec2(Tuning::PracticeZoneDeeper, SimScalar::Zero));
  // Facing east: the inner edge is the zone's east side.
  const Vec2 centre = PracticeArena::PortalRingCentre(*layout, SimScalar::One);
  // A ring of radius 1 is centred one radius west of the zone's east edge, so it just touches that
  // edge.
  EXPECT_EQ(centre, Vec2(zone.Max.X - SimScalar::One, portal.Position.Y));
}

}  // namespace
}  // namespace sim
