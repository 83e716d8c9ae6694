/*
 * Checks that a room layout carries what it was built from, and that the points taken from it hold
 * the right spawns, exits, service and reward positions. Parts makes the grid, shape and doors,
 * Make combines them with fixed values into a RoomLayout, and the tests compare the result with
 * those same originals. RoomPoints is also built directly, from full lists and from a single door
 * position.
 */
#include "sim/core/space/RoomLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sim {
namespace {

Vec2 P(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// Used through EXPECT_TRUE, so a failure reports only that the boxes differ, not their
// coordinates.
bool SameBox(const Box& a, const Box& b) { return a.Min == b.Min && a.Max == b.Max; }

// The facing is fixed at (0, -1), whatever side is passed. That suits north doors, which look
// south into the room.
DoorSlot Door(int x, int y, WallSide side) {
  return DoorSlot(P(x, y), P(0, -1), side, false, false);
}

// Keeps the originals next to the layout, so a test can compare pointers as well as values.
struct LayoutParts {
  std::shared_ptr<const RoomGrid> Grid;
  std::shared_ptr<const RoomShape> Shape;
  DoorSlot Entry;
  std::vector<DoorSlot> Exits;
};

LayoutParts Parts() {
  const std::vector<std::uint8_t> mask(4, 1);
  return LayoutParts{
      std::make_shared<const RoomGrid>(2, 2, mask),
      RoomShape::Empty(),
      DoorSlot(P(0, -3), P(0, 1), WallSide::South, false, false),
      {Door(-2, 3, WallSide::North), Door(0, 3, WallSide::North), Door(2, 3, WallSide::North)}};
}

RoomLayout Make(const LayoutParts& parts, bool hasService, Box serviceBox, Vec2 servicePoint) {
  // Designated initializers must follow the declaration order of the members. Fallback and Size
  // are left out, so the tests see their defaults. The service box and point are handed over even
  // when hasService is false.
  return RoomLayout(RoomLayout::Parts{
      .Seed = 77,
      .Archetype = RoomArchetype::Cross,
      .Theme = RoomTheme::Forge,
      .Reward = RoomReward::Shop,
      .Grid = parts.Grid,
      .Shape = parts.Shape,
      .PlayerSpawn = P(0, -1),
      .EnemySpawns = {P(1, 1), P(-1, 1)},
      .Entry = parts.Entry,
      .Doors = parts.Exits,
      .HasService = hasService,
      .ServiceBox = serviceBox,
      .ServicePoint = servicePoint,
      .RewardPoint = P(1, 0),
      .Dressing = {DressingSlot(DressingKind::Corner, P(1, 2), P(0, 1), SimScalar(3),
                                WallSide::East, StampKind::Pillar, 2)},
      .Stamps = {PlacedStamp(StampKind::Dais, 2, 3, true)}});
}

TEST(RoomLayout, ConstructorKeepsEveryFieldAndStartsUnset) {
  const LayoutParts parts = Parts();
  const Box service(P(-1, -1), P(1, 0));
  const RoomLayout layout = Make(parts, true, service, P(0, 1));
  EXPECT_EQ(layout.Seed, 77);
  EXPECT_FALSE(layout.Fallback);
  EXPECT_EQ(layout.Archetype, RoomArchetype::Cross);
  EXPECT_EQ(layout.Size, RoomSize::Normal);
  EXPECT_EQ(layout.Theme, RoomTheme::Forge);
  EXPECT_EQ(layout.Reward, RoomReward::Shop);
  // Compares addresses: the layout must share the grid, not hold an equal copy.
  EXPECT_EQ(layout.Grid.get(), parts.Grid.get());
  // Relies on Empty returning the same object on each call, since Parts made its own call earlier.
  EXPECT_EQ(layout.Shape.get(), RoomShape::Empty().get());
  EXPECT_EQ(layout.Entry, parts.Entry);
  EXPECT_EQ(layout.Doors, parts.Exits);
  EXPECT_TRUE(layout.HasService);
  EXPECT_TRUE(SameBox(layout.ServiceBox, service));
  EXPECT_EQ(layout.ServicePoint, P(0, 1));
  EXPECT_EQ(layout.RewardPoint, P(1, 0));
  ASSERT_EQ(layout.Dressing.size(), 1u);
  EXPECT_EQ(layout.Dressing[0].Stamp, StampKind::Pillar);
  EXPECT_EQ(layout.Dressing[0].Variant, 2);
  ASSERT_EQ(layout.Stamps.size(), 1u);
  EXPECT_EQ(layout.Stamps[0], PlacedStamp(StampKind::Dais, 2, 3, true));
  // What generation sets afterwards.
  EXPECT_EQ(layout.IdentityIndex, 0);
  EXPECT_FALSE(layout.Offers.has_value());
  EXPECT_TRUE(layout.Seals.empty());
  EXPECT_EQ(layout.SealedShape, nullptr);
}

TEST(RoomLayout, WithoutServiceTheServiceAreaIsZero) {
  // A nonzero box and point go in with the flag off, so the zeros below can only come from the
  // layout discarding them.
  const RoomLayout layout = Make(Parts(), false, Box(P(-1, -1), P(1, 0)), P(0, 1));
  EXPECT_FALSE(layout.HasService);
  EXPECT_TRUE(SameBox(layout.ServiceBox, Box()));
  EXPECT_EQ(layout.ServicePoint, Vec2::Zero);
}

TEST(RoomLayout, ToPointsTakesTheExitsNeverTheEntry) {
  const LayoutParts parts = Parts();
  const RoomLayout layout = Make(parts, true, Box(), P(0, 1));
  // Held until the end of the test, so the object made by the second call cannot reuse this
  // address and look like the same one.
  const std::shared_ptr<const RoomPoints> points = layout.ToPoints();
  EXPECT_EQ(points->PlayerSpawn, P(0, -1));
  EXPECT_EQ(points->EnemySpawns, layout.EnemySpawns);
  // Three exits; the south entry would make it four.
  ASSERT_EQ(points->Doors.size(), 3u);
  EXPECT_EQ(points->Doors, parts.Exits);
  EXPECT_EQ(points->ServicePoint, P(0, 1));
  EXPECT_EQ(points->RewardPoint, P(1, 0));
  // A new object on each call.
  EXPECT_NE(layout.ToPoints().get(), points.get());
}

TEST(RoomPoints, CopiesItsLists) {
  std::vector<Vec2> spawns = {P(1, 1)};
  std::vector<DoorSlot> doors = {Door(0, 5, WallSide::North)};
  const RoomPoints points(P(0, 0), spawns, doors, P(2, 2), P(3, 3));
  // Changing both sources after construction would show in points if it only referred to them.
  spawns[0] = P(9, 9);
  doors.clear();
  EXPECT_EQ(points.EnemySpawns, std::vector<Vec2>{P(1, 1)});
  ASSERT_EQ(points.Doors.size(), 1u);
  EXPECT_EQ(points.ServicePoint, P(2, 2));
  EXPECT_EQ(points.RewardPoint, P(3, 3));
  const RoomPoints none(P(0, 0), {}, {}, P(0, 0), P(0, 0));
  EXPECT_TRUE(none.EnemySpawns.empty());
  EXPECT_TRUE(none.Doors.empty());
}

TEST(RoomPoints, SandboxRoomHasOneNorthDoor) {
  const std::vector<Vec2> spawns = {P(1, 1), P(2, 1)};
  const RoomPoints points(P(0, -4), spawns, P(0, 6));
  ASSERT_EQ(points.Doors.size(), 1u);
  const DoorSlot& door = points.Doors[0];
  // Only a position was passed for the door; its facing, side and cleared flags come from the
  // constructor.
  EXPECT_EQ(door.Position, P(0, 6));
  EXPECT_EQ(door.Facing, P(0, -1));
  EXPECT_EQ(door.Side, WallSide::North);
  EXPECT_FALSE(door.Flush);
  EXPECT_FALSE(door.Bare);
  EXPECT_EQ(points.EnemySpawns, spawns);
  // This constructor takes no service or reward point, and both fall back to the player spawn.
  EXPECT_EQ(points.ServicePoint, P(0, -4));
  EXPECT_EQ(points.RewardPoint, P(0, -4));
}

}  // namespace
}  // namespace sim
