/*
 * Tests how rooms are assembled, first through the helpers for overlap, reserved cells, doorway
 * gaps and round bays, then through whole layouts from RoomGen::Assemble. Assemble returns null
 * when an attempt does not work out, so the tests check for null or skip that seed. Many size and
 * index checks rest on the order of Shape->Walls: the outer walls come first, then two brazier
 * boxes for each doorway that has them, then boxes such as the service, the grave pillars or the
 * stamps. Changing that order breaks the arithmetic here even if the room is otherwise the same.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomAssembly.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/RoomPlans.h"
#include "sim/runs/rooms/StampFootprints.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using RoomGen::Rect;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// Builds one attempt with the kiting circle required. The result may be null, and the exit count
// is passed on unchecked so that a test can send a bad one.
std::shared_ptr<RoomLayout> Attempt(int subSeed, RoomArchetype archetype, int exits,
                                    RoomTheme theme = RoomTheme::Forge, bool stamps = true) {
  return RoomGen::Assemble({.SubSeed = subSeed,
                            .Archetype = archetype,
                            .Stamps = stamps,
                            .Theme = theme,
                            .ExitCount = exits,
                            .RequireKitingCircle = true});
}

TEST(RoomAssembly, ExitCountOutsideOneToThreeThrows) {
  // A count outside the range is a caller's error and throws, unlike an attempt that merely fails
  // to fit, which gives null.
  for (const int exits : {0, 4, -1}) {
    SCOPED_TRACE(exits);
    EXPECT_THAT([&] { Attempt(1, RoomArchetype::Arena, exits); },
                ThrowsSim<ArgumentOutOfRangeException>("a room has 1 to 3 exits", "exitCount"));
  }
}

TEST(RoomAssembly, OverlapNeedsMoreThanAThousandthOfAMetreOnBothAxes) {
  const Box a(V(0, 0), V(2, 2));
  // With 32 fractional bits, 0.001 is 4294967.296 steps, rounded down here. Adding FromRaw(1)
  // below gives the smallest overlap that counts.
  const SimScalar slack = SimScalar::FromRaw(4294967);
  struct Case {
    Box B;
    bool Overlaps;
  };
  const Case cases[] = {
      {Box(V(2, 0), V(4, 2)), false},                        // touching
      {Box(Vec2(SimScalar(2) - slack, 0), V(4, 2)), false},  // by exactly 0.001 m
      {Box(Vec2(SimScalar(2) - slack - SimScalar::FromRaw(1), 0), V(4, 2)), true},
      {Box(V(1, 1), V(3, 3)), true},
      {Box(V(1, 2), V(3, 3)), false},  // overlaps on x only
      {Box(V(1, 1), V(1, 1)), true},   // a point inside
      {Box(V(2, 1), V(2, 1)), false},  // a point on an edge, as a flush doorway's footprint
  };
  // Both orders are tried because the result must not depend on which box comes first. The point
  // at (1, 1) shares no width with the other box and still overlaps, so the rule has to compare
  // each box's low edge with the other's high edge: 0 against 1, and 1 against 2.
  for (const Case& c : cases) {
    EXPECT_EQ(RoomGen::Overlap(a, c.B), c.Overlaps);
    EXPECT_EQ(RoomGen::Overlap(c.B, a), c.Overlaps);
  }
}

TEST(RoomAssembly, ReserveMarksOnlyOpenCells) {
  auto grid = RoomGen::Rasterise(RoomGen::Plan(std::vector<Rect>{Rect(0, 0, 4, 4)}), false, false);
  EXPECT_TRUE(RoomGen::Reserve(*grid, 1, 1));
  EXPECT_EQ(grid->Cell(1, 1), RoomGrid::Reserved);
  // Reserving a cell twice succeeds both times, so a true result means the cell is reserved now,
  // not that this call changed it.
  EXPECT_TRUE(RoomGen::Reserve(*grid, 1, 1));
  grid->SetCell(2, 2, RoomGrid::StampGap);
  EXPECT_TRUE(RoomGen::Reserve(*grid, 2, 2));
  grid->SetCell(3, 3, RoomGrid::Stamp);
  EXPECT_FALSE(RoomGen::Reserve(*grid, 3, 3));
  EXPECT_EQ(grid->Cell(3, 3), RoomGrid::Stamp);
  EXPECT_FALSE(RoomGen::Reserve(*grid, 0, 0));    // rock
  EXPECT_FALSE(RoomGen::Reserve(*grid, -1, 40));  // off the grid
}

TEST(RoomAssembly, OpenBaysCutsAThreeAndAHalfMetreGapAtEachRecessedDoorway) {
  const Box wall(V(-16, 15), V(16, 16));  // a north wall, face at y = 15
  const DoorSlot door(V(0, 15), V(0, -1), WallSide::North, false, false);
  std::vector<Box> pieces;
  RoomGen::OpenBays(wall, WallSide::North, std::vector<DoorSlot>{door}, pieces);
  const SimScalar half = Tuning::DoorRecessHalfWidth;
  ASSERT_EQ(pieces.size(), 2u);
  // The pieces come in order of rising x. The doorway at x = 0 cuts from -1.75 to 1.75, and the
  // pieces keep the full depth of the wall, y 15 to 16.
  EXPECT_EQ(pieces[0].Min, V(-16, 15));
  EXPECT_EQ(pieces[0].Max, Vec2(-half, SimScalar(16)));
  EXPECT_EQ(pieces[1].Min, Vec2(half, SimScalar(15)));
  EXPECT_EQ(pieces[1].Max, V(16, 16));

  struct Case {
    DoorSlot Slot;
    std::size_t Pieces;
  };
  // One piece means the wall came through uncut or lost only its end. At x = -14 the gap starts at
  // -15.75, which leaves 0.25 m of wall; at -16 + half it starts right at the corner, so nothing
  // is left before it.
  const Case cases[] = {
      {DoorSlot(V(0, 15), V(0, -1), WallSide::North, true, false), 1},    // flush: closed
      {DoorSlot(V(0, 15), V(0, -1), WallSide::South, false, false), 1},   // another side
      {DoorSlot(V(0, 14), V(0, -1), WallSide::North, false, false), 1},   // off the face
      {DoorSlot(V(16, 15), V(0, -1), WallSide::North, false, false), 1},  // at the end, not inside
      // A 0.25 m piece before the gap is kept; an empty one is dropped.
      {DoorSlot(V(-14, 15), V(0, -1), WallSide::North, false, false), 2},
      {DoorSlot(Vec2(-SimScalar(16) + half, SimScalar(15)), V(0, -1), WallSide::North, false,
                false),
       1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::vector<Box> out;
    RoomGen::OpenBays(wall, WallSide::North, std::vector<DoorSlot>{cases[i].Slot}, out);
    EXPECT_EQ(out.size(), cases[i].Pieces);
  }
}

TEST(RoomAssembly, RoundBayStandsOnTheCircleOrBeyondTheFloorNearIt) {
  const auto disc = RoomGen::Disc();
  const SimScalar r = Tuning::BossArenaRadius;
  for (const int x : {-8, 0, 8}) {
    SCOPED_TRACE(x);
    // The height of the circle at this x. The checks below allow more than this because the floor
    // is made of square cells, which can push the bay further out.
    const SimScalar onCircle = SimMath::Sqrt(r * r - SimScalar(x * x));
    const DoorSlot north = RoomGen::RoundBay(*disc, SimScalar(x), false);
    EXPECT_EQ(north.Position.X, SimScalar(x));
    EXPECT_GE(north.Position.Y, onCircle);
    EXPECT_EQ(north.Facing, V(0, -1));
    EXPECT_EQ(north.Side, WallSide::North);
    EXPECT_FALSE(north.Flush);
    const DoorSlot south = RoomGen::RoundBay(*disc, SimScalar(x), true);
    EXPECT_LE(south.Position.Y, -onCircle);
    EXPECT_EQ(south.Facing, V(0, 1));
    // The recess never reaches a floor cell.
    for (const DoorSlot& slot : {north, south})
      for (int row = 0; row < disc->Rows; ++row)
        for (int c = 0; c < disc->Columns; ++c)
          if (disc->IsFloor(c, row)) {
            // Floor cells are 2 m squares measured from their low corner. Overlap ignores mere
            // contact, so a recess may touch the floor's edge.
            EXPECT_FALSE(RoomGen::Overlap(
                slot.RecessFootprint(),
                Box(Vec2(disc->X(c), disc->Y(row)), Vec2(disc->X(c) + 2, disc->Y(row) + 2))));
          }
  }
}

TEST(RoomAssembly, RoundRoomsHaveOnlyRecessWallsABoundAndNoStamps) {
  for (const int exits : {1, 2, 3}) {
    SCOPED_TRACE(exits);
    const auto forge = Attempt(11, RoomArchetype::Round, exits, RoomTheme::Forge);
    ASSERT_NE(forge, nullptr);
    EXPECT_TRUE(forge->Stamps.empty());
    EXPECT_TRUE(forge->Dressing.empty());
    EXPECT_EQ(forge->IdentityIndex, -1);
    // Each doorway, the entry included, has three recess walls, and the circular Bound takes the
    // place of an outline. With 3 exits there are 4 doorways, so 12 outer walls, and 20 walls once
    // the 8 braziers are added.
    EXPECT_EQ(forge->Shape->OuterCount, 3 * (exits + 1));
    ASSERT_TRUE(forge->Shape->Bound.has_value());
    EXPECT_EQ(forge->Shape->Bound->Radius, Tuning::BossArenaRadius);
    EXPECT_EQ(forge->Shape->Openings.size(), static_cast<std::size_t>(exits + 1));
    EXPECT_EQ(forge->Seals.size(), static_cast<std::size_t>(exits + 1));
    EXPECT_EQ(forge->RewardPoint, V(0, 0));
    EXPECT_EQ(forge->PlayerSpawn, forge->Entry.Position + V(0, 1) * Tuning::BossArenaSpawnInset);
    // One exit takes the middle doorway, two the outer ones.
    if (exits == 1) {
      EXPECT_EQ(forge->Doors[0].Position.X, SimScalar(0));
    } else if (exits == 2) {
      EXPECT_EQ(forge->Doors[0].Position.X, -Tuning::BossArenaDoorOffset);
      EXPECT_EQ(forge->Doors[1].Position.X, Tuning::BossArenaDoorOffset);
    }
    // Braziers follow the outer walls: two per doorway.
    EXPECT_EQ(forge->Shape->Walls.size(), static_cast<std::size_t>(5 * (exits + 1)));

    const auto catacomb = Attempt(11, RoomArchetype::Round, exits, RoomTheme::Catacomb);
    ASSERT_NE(catacomb, nullptr);
    // Both rooms use the same seed, so the six extra walls are the grave pillars. They follow the
    // walls the forge room has, which is why its wall count is the index of the first pillar.
    ASSERT_EQ(catacomb->Shape->Walls.size(), forge->Shape->Walls.size() + 6);
    const Vec2 first = RoomGen::GravePillars(Vec2::Zero)[0];
    const SimScalar h = SimScalar::Decimal("0.75");
    const Box& pillar = catacomb->Shape->Walls[forge->Shape->Walls.size()];
    EXPECT_EQ(pillar.Min, first - Vec2(h, h));
    EXPECT_EQ(pillar.Max, first + Vec2(h, h));
    ASSERT_NE(catacomb->SealedShape, nullptr);
    // The sealed shape adds one wall for each exit and one for the entry.
    EXPECT_EQ(catacomb->SealedShape->Walls.size(), catacomb->Shape->Walls.size() + exits + 1);
    EXPECT_EQ(catacomb->SealedShape->Openings.size(), catacomb->Shape->Openings.size());
  }
}

TEST(RoomAssembly, PlainAttemptDependsOnNothingButTheArea) {
  const auto a = Attempt(1, RoomArchetype::Plain, 3, RoomTheme::Forge, false);
  const auto b = Attempt(987654, RoomArchetype::Plain, 3, RoomTheme::Forge, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->Fallback);
  EXPECT_TRUE(a->Stamps.empty());
  // The grid keeps a border of one rock cell on each side: 15 + 2 = 17.
  EXPECT_EQ(a->Grid->Columns, 17);  // 15 x 15 floor cells
  EXPECT_EQ(a->Grid->Rows, 17);
  EXPECT_TRUE(std::ranges::equal(a->Grid->Cells(), b->Grid->Cells()));
  EXPECT_EQ(a->Entry, b->Entry);
  EXPECT_EQ(a->PlayerSpawn, V(0, -12));
  // The floor is the same for both seeds, but the identity and the recorded seed still follow the
  // sub-seed.
  EXPECT_EQ(a->IdentityIndex, RoomIdentity::ForSeed(1));
  EXPECT_EQ(a->Seed, 1);
}

TEST(RoomAssembly, SealsCoverEachRecessedDoorwayAndFlushOnesGetZero) {
  const auto room = Attempt(3, RoomArchetype::Plain, 2, RoomTheme::Forge, false);
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->Seals.size(), 3u);
  // Seal 0 belongs to the entry and seal i + 1 to exit i, so two exits give three seals.
  EXPECT_EQ(room->Seals[0].Min, room->Entry.SealBox(SimScalar::Zero).Min);
  EXPECT_EQ(room->Seals[1].Max, room->Doors[0].SealBox(SimScalar::Zero).Max);
  ASSERT_NE(room->SealedShape, nullptr);
  EXPECT_EQ(room->SealedShape->Walls.size(), room->Shape->Walls.size() + 3);
  EXPECT_EQ(room->SealedShape->OuterCount, room->Shape->OuterCount);
  EXPECT_FALSE(room->SealedShape->Bound.has_value());

  // The practice arena: a bare entry and one flush exit make no seal at all.
  const SimScalar fromSouth = 4;
  const auto practice = RoomGen::Assemble({.SubSeed = 5,
                                           .Archetype = RoomArchetype::Plain,
                                           .Theme = RoomTheme::Sanctum,
                                           .ExitCount = 1,
                                           .ExitWall = WallSide::East,
                                           .SpawnFromSouth = fromSouth,
                                           .PracticeArea = true,
                                           .RequireKitingCircle = true});
  ASSERT_NE(practice, nullptr);
  EXPECT_TRUE(practice->Entry.Bare);
  ASSERT_EQ(practice->Doors.size(), 1u);
  EXPECT_TRUE(practice->Doors[0].Flush);
  EXPECT_EQ(practice->Doors[0].Side, WallSide::East);
  // A doorway without a seal keeps a zero box in the list, so the indices still match the
  // doorways. With no real seal there is nothing to close, and SealedShape stays null.
  ASSERT_EQ(practice->Seals.size(), 2u);
  EXPECT_EQ(practice->Seals[0].Min, Vec2::Zero);
  EXPECT_EQ(practice->Seals[1].Max, Vec2::Zero);
  EXPECT_EQ(practice->SealedShape, nullptr);
  SimScalar lowX, highX, lowY;
  RoomGen::FloorSpan(*practice->Grid, lowX, highX, lowY);
  // The spawn is centred between the floor's east and west limits and lies 4 m north of its
  // southern edge.
  EXPECT_EQ(practice->PlayerSpawn,
            Vec2((lowX + highX) * SimScalar::Decimal("0.5"), lowY + fromSouth));
  // A bare entry has no braziers: the only boxes past the outline are the exit's two.
  EXPECT_EQ(practice->Shape->Walls.size(),
            static_cast<std::size_t>(practice->Shape->OuterCount) + 2);

  // A single exit wall takes exactly one exit.
  EXPECT_EQ(RoomGen::Assemble({.SubSeed = 5,
                               .Archetype = RoomArchetype::Plain,
                               .Theme = RoomTheme::Sanctum,
                               .ExitCount = 2,
                               .ExitWall = WallSide::East,
                               .RequireKitingCircle = true}),
            nullptr);
}

TEST(RoomAssembly, ServiceIsPlacedAndWalledWhenAsked) {
  for (const RoomReward reward : {RoomReward::Shop, RoomReward::Gold}) {
    SCOPED_TRACE(static_cast<int>(reward));
    const auto room = RoomGen::Assemble({.SubSeed = 2,
                                         .Archetype = RoomArchetype::Plain,
                                         .Reward = reward,
                                         .Theme = RoomTheme::Forge,
                                         .ExitCount = 3,
                                         .Service = true,
                                         .RequireKitingCircle = true});
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->HasService);
    EXPECT_NE(room->ServiceBox.Max, room->ServiceBox.Min);
    // Braziers of four doorways, then the service box.
    const std::size_t at = static_cast<std::size_t>(room->Shape->OuterCount) + 8;
    // Three exits and the entry have two braziers each, which gives the 8 in the index. The size
    // is asserted first so that the reads at this index stay in range.
    ASSERT_EQ(room->Shape->Walls.size(), at + 1);
    EXPECT_EQ(room->Shape->Walls[at].Min, room->ServiceBox.Min);
    EXPECT_EQ(room->Shape->Walls[at].Max, room->ServiceBox.Max);
    bool marked = false;
    for (const std::uint8_t code : room->Grid->Cells())
      marked = marked || code == RoomGrid::Service;
    EXPECT_TRUE(marked);
  }
  const auto without = Attempt(2, RoomArchetype::Plain, 3, RoomTheme::Forge, false);
  EXPECT_FALSE(without->HasService);
  EXPECT_EQ(without->ServicePoint, Vec2::Zero);
}

TEST(RoomAssembly, PracticeAreaIsDrawnFrom180To270Cells) {
  bool sawTop = false;
  for (int seed = 1; seed <= 400; ++seed) {
    // Repeats the draw that sets the area: a remainder of 0 to 90 plus 180 gives 180 to 270. It
    // must stay the first draw from a generator seeded with the sub-seed, or the comparison with
    // the built room fails.
    SimRandom draw(seed);
    const int area = static_cast<int>(draw.NextUInt() % 91u) + 180;
    const auto room = RoomGen::Assemble({.SubSeed = seed,
                                         .Archetype = RoomArchetype::Plain,
                                         .Theme = RoomTheme::Sanctum,
                                         .ExitCount = 1,
                                         .ExitWall = WallSide::East,
                                         .SpawnFromSouth = SimScalar(4),
                                         .PracticeArea = true,
                                         .RequireKitingCircle = true});
    if (room == nullptr) continue;
    SCOPED_TRACE(seed);
    int cells = 0;
    for (const std::uint8_t code : room->Grid->Cells()) cells += code != RoomGrid::Outside ? 1 : 0;
    EXPECT_GE(cells, 180);
    EXPECT_LE(cells, 270);
    EXPECT_LE(std::abs(cells - area), 4);
    if (area == 270) sawTop = true;
  }
  // Shows that the top of the range can be reached: remainder 90 gives 270, which a modulus of 90
  // would never produce. Only seeds whose room was built count.
  EXPECT_TRUE(sawTop);
}

TEST(RoomAssembly, StampedAttemptsKeepEnoughBlockingStampsAndPassTheTest) {
  int built = 0;
  for (int seed = 1; seed <= 40; ++seed)
    for (const RoomArchetype archetype : {RoomArchetype::Arena, RoomArchetype::LongHall,
                                          RoomArchetype::LShape, RoomArchetype::Cross}) {
      SCOPED_TRACE(seed);
      const auto room = Attempt(seed, archetype, 3, RoomTheme::Sanctum);
      // A failed attempt is allowed here; the count after the loop keeps the test from passing
      // with hardly any rooms built.
      if (room == nullptr) continue;
      ++built;
      EXPECT_GE(room->Stamps.size(), 3u);
      EXPECT_TRUE(std::ranges::any_of(
          room->Stamps, [](const PlacedStamp& s) { return !RoomStamps::IsProp(s.Kind); }));
      EXPECT_EQ(RoomGen::Problem(*room), std::nullopt);
      EXPECT_FALSE(room->Fallback);
      EXPECT_EQ(room->IdentityIndex, RoomIdentity::ForSeed(seed));
      // The 8 stands for two braziers at each of four doorways. The rest must be exactly the boxes
      // that the placed stamps yield on this grid.
      EXPECT_EQ(room->Shape->Walls.size(),
                static_cast<std::size_t>(room->Shape->OuterCount) + 8 +
                    RoomStamps::BoxesOf(*room->Grid, room->Stamps).size());
    }
  // There are 40 x 4 = 160 attempts, so more than half of them must succeed.
  EXPECT_GT(built, 80);
}

}  // namespace
}  // namespace sim
