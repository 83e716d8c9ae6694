/*
 * Pins the geometry of a doorway slot to exact fixed-point values, using doors whose boxes can be
 * worked out by hand. A slot is built from a point on the wall line, a facing into the room, a
 * wall side and two flags. Its boxes are then read back and compared raw for raw, so a change in
 * rounding fails as surely as a wrong length. Most cases use one south door, recessed or flush,
 * and a west-wall door repeats part of the check with the axes swapped.
 */
#include "sim/core/space/DoorSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {
namespace {

#define DEC(text) SimScalar::Decimal(text)

// Compares raw values without tolerance, one coordinate at a time, so a failure shows which side
// of the box moved.
void ExpectBox(const Box& box, SimScalar minX, SimScalar minY, SimScalar maxX, SimScalar maxY) {
  EXPECT_EQ(box.Min.X.Raw, minX.Raw);
  EXPECT_EQ(box.Min.Y.Raw, minY.Raw);
  EXPECT_EQ(box.Max.X.Raw, maxX.Raw);
  EXPECT_EQ(box.Max.Y.Raw, maxY.Raw);
}

void ExpectSameBox(const Box& a, const Box& b) { ExpectBox(a, b.Min.X, b.Min.Y, b.Max.X, b.Max.Y); }

// A south-wall doorway at (0, -15) looking north into the room.
DoorSlot SouthDoor(bool flush) {
  return DoorSlot(Vec2(SimScalar(0), SimScalar(-15)), Vec2(SimScalar(0), SimScalar(1)),
                  WallSide::South, flush, false);
}

// The first slot asks for flush false with bare true and still reads back flush: bare overrides
// the flag passed in. The second shows that the reverse does not hold.
TEST(DoorSlot, BareSlotIsAlwaysFlush) {
  const DoorSlot bare(Vec2(), Vec2(SimScalar(0), SimScalar(1)), WallSide::South, false, true);
  EXPECT_TRUE(bare.Flush);
  EXPECT_TRUE(bare.Bare);
  const DoorSlot plain(Vec2(), Vec2(SimScalar(0), SimScalar(1)), WallSide::South, true, false);
  EXPECT_TRUE(plain.Flush);
  EXPECT_FALSE(plain.Bare);
}

TEST(DoorSlot, StaticLengths) {
  EXPECT_EQ(DoorSlot::BoundGapFront.Raw, SimScalar(4).Raw);
  EXPECT_EQ(DoorSlot::RecessWall.Raw, SimScalar(1).Raw);
  EXPECT_EQ(DoorSlot::FlushZoneDepth.Raw, DEC("2.5").Raw);
}

// Clockwise takes (x, y) to (y, -x), so facing (1, 0) gives (0, -1). The wall side stays North
// throughout, so the result has to follow the facing alone.
TEST(DoorSlot, AlongIsTheFacingTurnedClockwise) {
  const Vec2 facings[] = {Vec2(SimScalar(0), SimScalar(1)), Vec2(SimScalar(1), SimScalar(0)),
                          Vec2(SimScalar(0), SimScalar(-1)), Vec2(SimScalar(-1), SimScalar(0))};
  const Vec2 alongs[] = {Vec2(SimScalar(1), SimScalar(0)), Vec2(SimScalar(0), SimScalar(-1)),
                         Vec2(SimScalar(-1), SimScalar(0)), Vec2(SimScalar(0), SimScalar(1))};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DoorSlot(Vec2(), facings[i], WallSide::North, false, false).Along(), alongs[i]);
  }
}

TEST(DoorSlot, RecessedDoorBoxes) {
  const DoorSlot door = SouthDoor(false);
  ExpectBox(door.Zone(), DEC("-1.5"), DEC("-16.5"), DEC("1.5"), SimScalar(-14));
  // The recess runs 1.75 back from the wall line, to -16.75; one more unit of wall gives the
  // footprint's -17.75. The bound gap starts at that same depth and reaches 4 into the room, to
  // -11.
  ExpectBox(door.Recess(), DEC("-1.75"), DEC("-16.75"), DEC("1.75"), SimScalar(-15));
  ExpectBox(door.RecessFootprint(), DEC("-2.75"), DEC("-17.75"), DEC("2.75"), SimScalar(-15));
  ExpectBox(door.BoundGap(), DEC("-1.75"), DEC("-17.75"), DEC("1.75"), SimScalar(-11));
  ExpectBox(door.SealBox(SimScalar(2)), DEC("-1.75"), DEC("-16.75"), DEC("1.75"), SimScalar(-13));
  // The brazier of side 1.2 (raw 0x133333400) centred at (-2, -14.4) rests
  // on the wall line; its half size is raw 0x99999A00.
  const SimScalar half = SimScalar::FromRaw(0x99999A00);
  const SimScalar centreY = SimScalar(-15) + half;
  ExpectBox(door.BrazierLeft(), SimScalar(-2) - half, SimScalar(-15), SimScalar(-2) + half,
            centreY + half);
  ExpectBox(door.BrazierRight(), SimScalar(2) - half, SimScalar(-15), SimScalar(2) + half,
            centreY + half);
  // Two halves must add up to the whole side in raw units, or the brazier's far edge would miss
  // the value expected here.
  EXPECT_EQ(centreY + half, SimScalar(-15) + SimScalar::FromRaw(0x133333400));
  ExpectSameBox(door.Brazier(-1), door.BrazierLeft());
}

TEST(DoorSlot, SealWithNoFrontIsTheRecess) {
  ExpectSameBox(SouthDoor(false).SealBox(SimScalar::Zero), SouthDoor(false).Recess());
}

TEST(DoorSlot, FlushDoorBoxes) {
  const DoorSlot door = SouthDoor(true);
  ExpectBox(door.Zone(), DEC("-1.5"), SimScalar(-15), DEC("1.5"), DEC("-12.5"));
  // A flush door has no recess, so its footprint shrinks to the doorway point with no area.
  ExpectBox(door.RecessFootprint(), SimScalar(0), SimScalar(-15), SimScalar(0), SimScalar(-15));
  // The box already in the list shows that a flush door neither adds walls nor clears the
  // caller's.
  std::vector<Box> walls = {Box()};
  door.RecessWalls(walls);
  EXPECT_EQ(walls.size(), 1u);
  // Braziers stay: only a bare slot lacks them in the room's assembly.
  ExpectBox(door.BrazierRight(), SimScalar(2) - SimScalar::FromRaw(0x99999A00), SimScalar(-15),
            SimScalar(2) + SimScalar::FromRaw(0x99999A00),
            SimScalar(-15) + SimScalar::FromRaw(0x133333400));
}

TEST(DoorSlot, RecessWallsFillTheFootprintAroundTheRecess) {
  const DoorSlot door = SouthDoor(false);
  std::vector<Box> walls = {Box()};
  door.RecessWalls(walls);
  // Must stop the test on failure, since the lines below index up to walls[3].
  ASSERT_EQ(walls.size(), 4u);  // appended after what was there
  ExpectBox(walls[1], DEC("-2.75"), DEC("-17.75"), DEC("-1.75"), SimScalar(-15));  // left
  ExpectBox(walls[2], DEC("1.75"), DEC("-17.75"), DEC("2.75"), SimScalar(-15));    // right
  // The back wall spans the full footprint width, so it overlaps both side walls in the outer
  // corners.
  ExpectBox(walls[3], DEC("-2.75"), DEC("-17.75"), DEC("2.75"), DEC("-16.75"));    // back
  // Their bounds together with the recess are the footprint.
  const Box footprint = door.RecessFootprint();
  const Box parts[] = {walls[1], walls[2], walls[3], door.Recess()};
  // Starts from a real part so that no other point can stretch the joined bounds.
  Box joined = parts[0];
  for (const Box& part : parts) {
    joined.Min.X = part.Min.X < joined.Min.X ? part.Min.X : joined.Min.X;
    joined.Min.Y = part.Min.Y < joined.Min.Y ? part.Min.Y : joined.Min.Y;
    joined.Max.X = part.Max.X > joined.Max.X ? part.Max.X : joined.Max.X;
    joined.Max.Y = part.Max.Y > joined.Max.Y ? part.Max.Y : joined.Max.Y;
  }
  ExpectSameBox(joined, footprint);
}

TEST(DoorSlot, EastFacingDoorOnTheWestWall) {
  // Along is (0, -1): the door's left lies toward +y.
  const DoorSlot door(Vec2(SimScalar(-10), SimScalar(2)), Vec2(SimScalar(1), SimScalar(0)),
                      WallSide::West, false, false);
  ExpectBox(door.Zone(), DEC("-11.5"), DEC("0.5"), SimScalar(-9), DEC("3.5"));
  ExpectBox(door.Recess(), DEC("-11.75"), DEC("0.25"), SimScalar(-10), DEC("3.75"));
  const SimScalar half = SimScalar::FromRaw(0x99999A00);
  // Left is two units against Along, so the centre is at y = 2 + 2 = 4, and the right one is at 2
  // - 2 = 0.
  ExpectBox(door.BrazierLeft(), SimScalar(-10), SimScalar(4) - half,
            SimScalar(-10) + SimScalar::FromRaw(0x133333400), SimScalar(4) + half);
  ExpectBox(door.BrazierRight(), SimScalar(-10), SimScalar(0) - half,
            SimScalar(-10) + SimScalar::FromRaw(0x133333400), half);
}

// Neither input is the lower or upper corner: the minimum (-2, -1) takes x from the second point
// and y from the first.
TEST(DoorSlot, SpanOrdersCornersPerAxis) {
  const Box box =
      DoorSlot::Span(Vec2(SimScalar(3), SimScalar(-1)), Vec2(SimScalar(-2), SimScalar(5)));
  ExpectBox(box, SimScalar(-2), SimScalar(-1), SimScalar(3), SimScalar(5));
}

}  // namespace
}  // namespace sim
