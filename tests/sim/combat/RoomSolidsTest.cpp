/*
 * Checks the lists of oriented boxes that stand in a room (shelves, barrels and the service box),
 * the pushing of players out of the service box, and the routes around shelves. The list functions
 * return spans over storage that the caller or the world keeps, so many tests compare data
 * pointers to tell reuse from a rebuild, and copy a list before a later call can overwrite it.
 * Positions are compared in raw fixed-point units, so even a rounding change of one unit fails.
 * The last test interleaves two worlds to prove that they share no list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/combat/Demolition.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

constexpr SimScalar Raw(std::int64_t raw) { return SimScalar::FromRaw(raw); }
// The raw value of 1.0. Expected positions are built from it so that they are exact to the last
// unit.
constexpr std::int64_t kOne = SimScalar::Scale;
constexpr SimScalar Half = SimScalar::Decimal("0.5");
// The eject radius: a player radius and about 0.001.
constexpr std::int64_t kEject = kOne / 2 + 4294967;

// Compares both coordinates without tolerance and prints the raw values on failure, since a
// difference of a few units would vanish in decimals.
MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

// Exact on all four parts: the same rectangle described with its axis turned would count as
// different.
bool SameObb(const Obb& a, const Obb& b) {
  return a.Centre == b.Centre && a.Axis == b.Axis && a.HalfLength == b.HalfLength &&
         a.HalfWidth == b.HalfWidth;
}

// Detaches a list from its storage; a span would change under the test when the list is filled
// again.
std::vector<Obb> Copy(std::span<const Obb> list) { return {list.begin(), list.end()}; }

// Order counts as well as content.
bool SameList(std::span<const Obb> a, std::span<const Obb> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameObb(a[i], b[i])) return false;
  return true;
}

// Stack i stands 3 units right of the previous one.
Obb TestRack(Vec2 seat, int index) {
  // Half sizes of about 0.74 and 0.37, so neighbours 3 units apart leave a gap and never overlap.
  return Obb(seat + Vec2(SimScalar(3 * index), 0), Vec2(1, 0), Raw(0xBD70A400), Raw(0x5EB85200));
}

// The least that the generic barrel list needs from a spot: a position and an answer to whether it
// is solid. This way the list can be tested without health or fuse.
struct TestSpot {
  Vec2 Position{};
  bool Standing = false;
  bool Solid() const { return Standing; }
};

Obb TestBarrel(Vec2 position) {
  return Obb(position, Vec2(1, 0), Raw(0x73333333), Raw(0x73333333));
}

// A room in which the walls alone vary; the other arguments are fixed.
std::shared_ptr<const RoomShape> Walls(std::vector<Box> walls) {
  return std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{}, -1);
}

// ---- lists ----

TEST(RoomSolids, LiveAppendsTheServiceBoxAfterTheBase) {
  const std::array<Obb, 2> base = {TestBarrel(Vec2(5, 5)), TestBarrel(Vec2(7, 5))};
  std::vector<Obb> list;
  // With no box there is nothing to append, so the base itself comes back uncopied and the result
  // lives only as long as the base does.
  EXPECT_EQ(RoomSolids::Live(base, std::nullopt, list).data(), base.data());

  // Half of an odd raw size truncates.
  const Box box(Vec2(2, 2), Vec2(Raw(5 * kOne + 1), 4));
  const std::span<const Obb> live = RoomSolids::Live(base, box, list);
  ASSERT_EQ(live.size(), 3u);
  EXPECT_TRUE(SameObb(live[0], base[0]));
  EXPECT_TRUE(SameObb(live[1], base[1]));
  EXPECT_THAT(live[2].Centre, HasRaw(3 * kOne + kOne / 2, 3 * kOne));
  EXPECT_THAT(live[2].Axis, HasRaw(kOne, 0));
  EXPECT_EQ(live[2].HalfLength.Raw, kOne + kOne / 2);
  EXPECT_EQ(live[2].HalfWidth.Raw, kOne);

  // The list is reused: the same array on the next call.
  const std::span<const Obb> again = RoomSolids::Live(RoomSolids::Empty, box, list);
  // One entry fits where three were, so the array stays put. The earlier span now looks at
  // overwritten storage; its pointer may be compared, but its entries should no longer be read.
  EXPECT_EQ(again.data(), live.data());
  ASSERT_EQ(again.size(), 1u);
}

TEST(RoomSolids, ShelvesRebuildOnlyWhenTheStandingSetOrSeatChanges) {
  SolidLists lists;
  const std::array<bool, 4> none = {false, false, false, false};
  EXPECT_TRUE(RoomSolids::Shelves(lists, none, Vec2(0, 0), TestRack).empty());

  const std::array<bool, 4> three = {true, false, true, true};
  const std::span<const Obb> first = RoomSolids::Shelves(lists, three, Vec2(0, 0), TestRack);
  ASSERT_EQ(first.size(), 3u);
  // A stack keeps its own index when one before it is missing: with stack 1 down, the boxes stand
  // at x = 0, 6 and 9, not closed up.
  EXPECT_TRUE(SameObb(first[0], TestRack(Vec2(0, 0), 0)));
  EXPECT_TRUE(SameObb(first[1], TestRack(Vec2(0, 0), 2)));
  EXPECT_TRUE(SameObb(first[2], TestRack(Vec2(0, 0), 3)));
  // Same stacks and same seat: the cached array is handed back without a rebuild.
  EXPECT_EQ(RoomSolids::Shelves(lists, three, Vec2(0, 0), TestRack).data(), first.data());

  // A stack knocked down: a new array.
  const std::array<bool, 4> two = {true, false, false, true};
  const std::span<const Obb> fewer = RoomSolids::Shelves(lists, two, Vec2(0, 0), TestRack);
  EXPECT_NE(fewer.data(), first.data());
  ASSERT_EQ(fewer.size(), 2u);
  EXPECT_TRUE(SameObb(fewer[1], TestRack(Vec2(0, 0), 3)));

  // A new seat with the same stacks: rebuilt too.
  const std::span<const Obb> moved = RoomSolids::Shelves(lists, two, Vec2(1, 0), TestRack);
  EXPECT_NE(moved.data(), fewer.data());
  // The seat is part of what is remembered; if only the standing flags were compared, the racks
  // would stay at the old place.
  EXPECT_TRUE(SameObb(moved[0], TestRack(Vec2(1, 0), 0)));
}

TEST(RoomSolids, BarrelsListTheSolidSpotsInOrderInOneReusedList) {
  std::vector<Obb> list;
  const std::array<TestSpot, 3> spots = {TestSpot{Vec2(1, 1), true}, TestSpot{Vec2(2, 2), false},
                                         TestSpot{Vec2(3, 3), true}};
  const std::span<const Obb> barrels =
      RoomSolids::Barrels(std::span<const TestSpot>(spots), TestBarrel, list);
  ASSERT_EQ(barrels.size(), 2u);
  EXPECT_TRUE(SameObb(barrels[0], TestBarrel(Vec2(1, 1))));
  EXPECT_TRUE(SameObb(barrels[1], TestBarrel(Vec2(3, 3))));
  const std::array<TestSpot, 1> one = {TestSpot{Vec2(4, 4), true}};
  const std::span<const Obb> next =
      RoomSolids::Barrels(std::span<const TestSpot>(one), TestBarrel, list);
  // The second call refills the same storage, which is why the first result is checked in full
  // before it.
  EXPECT_EQ(next.data(), barrels.data());
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(SameObb(next[0], TestBarrel(Vec2(4, 4))));
}

// The world's list is kept while its solid spots stay; every change of a
// spot that stands, falls, fuses or moves, or of the world asked, shows.
TEST(RoomSolids, WorldBarrelsFollowEveryChangeOfTheSolidSpots) {
  SimWorld a(nullptr, 3);
  SimWorld b(nullptr, 4);
  const auto spot = [](Vec2 at, int health, int fuse = 0) {
    BarrelSpot made;
    made.Position = at;
    made.Health = SimScalar(health);
    made.FuseTick = fuse;
    return made;
  };
  // The middle spot has neither health nor fuse and so is not solid. That leaves both worlds with
  // the same two solid positions, so a list remembered by content alone could not tell them apart.
  a.BarrelSpots = {spot(Vec2(0, 0), 40), spot(Vec2(5, 0), 0), spot(Vec2(3, 2), 40)};
  b.BarrelSpots = {spot(Vec2(0, 0), 40), spot(Vec2(3, 2), 40)};
  // Compares the world's kept list with one built from scratch by the generic function, so a stale
  // entry shows even when the count is right.
  const auto check = [](const SimWorld& world, std::size_t count) {
    const std::vector<Obb> got = Copy(RoomSolids::Barrels(world));
    std::vector<Obb> fresh;
    const std::span<const Obb> made = RoomSolids::Barrels(
        std::span<const BarrelSpot>(world.BarrelSpots), Demolition::Body, fresh);
    EXPECT_EQ(got.size(), count);
    EXPECT_TRUE(SameList(got, made));
  };
  check(a, 2);
  // Asking for the other world's list must not displace this one; the two lines after the check
  // compare the arrays to prove it.
  const Obb* kept = RoomSolids::Barrels(a).data();
  check(b, 2);  // the same positions from another world, in a list of its own
  EXPECT_NE(RoomSolids::Barrels(b).data(), kept);
  EXPECT_EQ(RoomSolids::Barrels(a).data(), kept);
  a.BarrelSpots[0].Health = SimScalar::Zero;
  a.BarrelSpots[0].FuseTick = 9;  // burning still stands
  check(a, 2);
  // Solid means health left or a fuse running; with both at zero the spot drops out.
  a.BarrelSpots[0].FuseTick = 0;
  check(a, 1);
  check(b, 2);
  a.BarrelSpots[1].Health = SimScalar(10);  // refilled
  check(a, 2);
  // A move of a single raw unit. The count stays 2, so the comparison with the fresh list alone
  // can catch it.
  a.BarrelSpots[2].Position = Vec2(3, Raw(2 * kOne + 1));
  check(a, 2);
  // Growing the vector may also move the spots in memory, so the kept list must not depend on
  // their old address.
  a.BarrelSpots.push_back(spot(Vec2(7, 7), 1));
  check(a, 3);
  // No fuse is running at this point, so zero health is enough to empty the list.
  for (BarrelSpot& each : a.BarrelSpots) each.Health = SimScalar::Zero;
  check(a, 0);
  a.BarrelSpots.clear();
  check(a, 0);
  check(b, 2);
}

// ---- the service box ----

TEST(RoomSolids, EjectFromServiceTakesTheNearestFreeCandidate) {
  const Box box(Vec2(0, 0), Vec2(4, 2));
  // The same rectangle as the box, given as a solid. A player is ejected by a radius and a small
  // margin: 0.5 + 0.001 beyond the side.
  const std::array<Obb, 1> solids = {Obb(Vec2(2, 1), Vec2(1, 0), 2, 1)};
  // Lies 0.25 below the top of the last wall in the blocked case, so the push from there goes up,
  // to 10 + 0.5.
  const Vec2 spawn(10, Raw(9 * kOne + 3 * kOne / 4));
  struct Case {
    const char* name;
    std::vector<Box> walls;
    Vec2 at;
    std::int64_t x, y;
  };
  // Extra walls stand 0.2 away from a side, less than the player radius of 0.5, which makes the
  // candidate on that side unusable. In the third case that rules out left and bottom, and the top
  // at 2 + 0.501 is the nearest one left.
  const Case cases[] = {
      // Push, left and bottom are equally near: the push comes first.
      {"ties keep the push", {}, Vec2(1, 1), -kEject, kOne},
      {"nearest side by the push", {}, Vec2(Raw(3 * kOne + kOne / 2), 1), 4 * kOne + kEject, kOne},
      {"left and bottom walled off",
       {Box(Vec2(-3, -3), Vec2(Raw(-kOne / 5), 5)), Box(Vec2(-3, -3), Vec2(5, Raw(-kOne / 5)))},
       Vec2(1, 1),
       kOne,
       2 * kOne + kEject},
      // Every side walled off: to the spawn, itself pushed out of the wall it is in.
      {"all blocked",
       {Box(Vec2(-3, -3), Vec2(Raw(-kOne / 5), 5)), Box(Vec2(-3, -3), Vec2(7, Raw(-kOne / 5))),
        Box(Vec2(Raw(4 * kOne + kOne / 5), -3), Vec2(7, 5)),
        Box(Vec2(-3, Raw(2 * kOne + kOne / 5)), Vec2(7, 5)), Box(Vec2(9, 9), Vec2(11, 10))},
       Vec2(1, 1),
       10 * kOne,
       10 * kOne + kOne / 2},
      {"outside the box", {}, Vec2(6, 1), 6 * kOne, kOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWorld world(Walls(c.walls), 1);
    world.AddPlayer(c.at, AbilityId::None, AbilityId::None);
    RoomSolids::EjectFromService(world, box, solids, &spawn);
    EXPECT_THAT(world.Players[0]->Position, HasRaw(c.x, c.y));
  }
}

TEST(RoomSolids, EjectFromServiceUsesTheRunsBox) {
  SimWorld world(Walls({}), 1);
  world.AddPlayer(Vec2(0, 0), AbilityId::None, AbilityId::None);
  world.AddPlayer(Vec2(9, 9), AbilityId::None, AbilityId::None);
  // Without an explicit box the function takes it from the run, so a world that has no run must
  // leave everyone in place.
  RoomSolids::EjectFromService(world, RoomSolids::Empty);  // no run: nothing
  EXPECT_THAT(world.Players[0]->Position, HasRaw(0, 0));

  world.Run = std::make_unique<RunState>(
      std::make_shared<const RoomPoints>(Vec2(-6, -6), std::span<const Vec2>{},
                                         std::span<const DoorSlot>{}, Vec2(0, 0), Vec2(0, 0)),
      nullptr);
  // Everything except the phase is prepared first, so that the switch to Cleared below is what
  // makes the box appear.
  world.Run->Generated = true;
  world.Run->Current = RoomSpec(RoomReward::Shop);
  RoomSolids::EjectFromService(world, RoomSolids::Empty);  // still fighting: no box
  EXPECT_THAT(world.Players[0]->Position, HasRaw(0, 0));
  EXPECT_TRUE(RoomSolids::Live(world, RoomSolids::Empty).empty());

  // Cleared: the stall, 5.6 by 2, stands on the reward point.
  world.Run->Phase = RoomPhase::Cleared;
  ASSERT_EQ(RoomSolids::Live(world, RoomSolids::Empty).size(), 1u);
  RoomSolids::EjectFromService(world, RoomSolids::Empty);
  // From the centre, top and bottom are 1 away and the ends 2.8; the player leaves below, at -(1 +
  // 0.501). The second player stands clear of the stall and keeps its place.
  EXPECT_THAT(world.Players[0]->Position, HasRaw(0, -(kOne + kEject)));
  EXPECT_THAT(world.Players[1]->Position, HasRaw(9 * kOne, 9 * kOne));
}

// ---- routes ----

TEST(RoomSolids, ClearIgnoresAShelfItStartsAgainstAndLeaves) {
  const RoomShape& open = *RoomShape::Empty();
  const std::array<Obb, 1> shelf = {Obb(Vec2(0, 0), Vec2(1, 0), 1, 1)};
  // With radius 0.5 the circle just touches the shelf's side at -1. Without the exception for such
  // a start, a body resting against a shelf could never leave it.
  const Vec2 against(Raw(-(kOne + kOne / 2)), 0);
  // Moving away and sliding along the side are both free; heading into the shelf, or crossing it
  // from outside, is not.
  EXPECT_TRUE(RoomSolids::Clear(open, against, Vec2(-4, 0), Half, shelf));
  EXPECT_TRUE(RoomSolids::Clear(open, against, Vec2(Raw(-(kOne + kOne / 2)), 3), Half, shelf));
  EXPECT_FALSE(RoomSolids::Clear(open, against, Vec2(0, 0), Half, shelf));
  EXPECT_FALSE(RoomSolids::Clear(open, Vec2(-4, 0), Vec2(4, 0), Half, shelf));
  EXPECT_TRUE(RoomSolids::Clear(open, Vec2(-4, 0), Vec2(4, 0), Half, RoomSolids::Empty));
  const auto walled = Walls({Box(Vec2(-3, -1), Vec2(-2, 1))});
  // Walls block on their own, even with no shelf in the list.
  EXPECT_FALSE(RoomSolids::Clear(*walled, Vec2(-4, 0), Vec2(-1, 0), Half, RoomSolids::Empty));
}

TEST(RoomSolids, AroundShelvesHeadsForTheCornerOfTheShortestRoute) {
  const RoomShape& open = *RoomShape::Empty();
  const std::array<Obb, 1> shelf = {Obb(Vec2(0, 0), Vec2(1, 0), Raw(0xBD70A400), 2)};
  // No shelves or a clear line: straight to the goal.
  EXPECT_THAT(RoomSolids::AroundShelves(open, RoomSolids::Empty, Vec2(-3, 0), Vec2(3, 1), Half),
              HasRaw(3 * kOne, kOne));
  // The line at y = 3 passes above the shelf top at 2 with more than the radius of 0.5 to spare.
  EXPECT_THAT(RoomSolids::AroundShelves(open, shelf, Vec2(-3, 3), Vec2(3, 3), Half),
              HasRaw(3 * kOne, 3 * kOne));
  // Blocked: over the top, the nearer way to a goal above the middle.
  constexpr std::int64_t kCorner = 343597376;  // 0.08
  // The result is the next point to walk to, not the goal. The corner is widened by the radius and
  // a margin: x = -(0.74 + 0.5 + 0.08) = -1.32 and y = 2 + 0.5 + 0.08 = 2.58.
  EXPECT_THAT(RoomSolids::AroundShelves(open, shelf, Vec2(-3, 0), Vec2(3, 1), Half),
              HasRaw(-(0xBD70A400 + kOne / 2 + kCorner), 2 * kOne + kOne / 2 + kCorner));
  // The mirrored goal must give the mirrored corner, which shows that neither side is favoured.
  EXPECT_THAT(RoomSolids::AroundShelves(open, shelf, Vec2(-3, 0), Vec2(3, -1), Half),
              HasRaw(-(0xBD70A400 + kOne / 2 + kCorner), -(2 * kOne + kOne / 2 + kCorner)));
  // A goal against the shelf is first pushed clear of it by the radius and
  // 0.06: to 1.3, a few raw over from the truncated push.
  EXPECT_THAT(RoomSolids::AroundShelves(open, shelf, Vec2(3, 0), Vec2(1, 0), Half),
              HasRaw(0xBD70A400 + kOne / 2 + 257698032 + 4, 0));
  // One more than the four stacks a shelf row can have; the route search refuses it instead of
  // ignoring the extra one.
  const std::array<Obb, 5> five{};
  EXPECT_THAT([&] { RoomSolids::AroundShelves(open, five, Vec2(0, 0), Vec2(1, 0), Half); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "shelves"));
}

// ---- one world's lists ----

struct ChurnResult {
  // Copies, since the spans they come from are overwritten in the next round. They hold the latest
  // round, while Stable collects over all rounds: once false, it stays false.
  std::vector<Obb> Shelves, Live, Barrels;
  Vec2 Waypoint{};
  bool Stable = true;
};

// One round of every list: what it gives must not depend on what another
// world asked in between.
void ChurnOnce(int side, int round, SolidLists& lists, ChurnResult& out) {
  const Vec2 seat(SimScalar(side * 10), 0);
  const std::array<bool, 4> all = {true, true, true, true};
  // The sides differ in seat, standing stacks, solid spots and box, so a list leaking from one
  // world into the other gives a visibly wrong result.
  const std::array<bool, 4> some = {side == 0, true, side != 0, false};
  const std::array<TestSpot, 2> spots = {TestSpot{Vec2(side, 1), true},
                                         TestSpot{Vec2(2, side), side == 0}};
  const Box box(Vec2(SimScalar(side), 0), Vec2(SimScalar(side + 2), 2));
  const RoomShape& open = *RoomShape::Empty();
  const std::span<const Obb> shelves =
      RoomSolids::Shelves(lists, round % 2 == 0 ? all : some, seat, TestRack);
  // Taken before the other lists are filled, to notice if one of them writes over the shelves.
  const std::vector<Obb> shelfCopy = Copy(shelves);
  const std::span<const Obb> live = RoomSolids::Live(shelves, box, lists.WithService);
  const std::span<const Obb> barrels =
      RoomSolids::Barrels(std::span<const TestSpot>(spots), TestBarrel, lists.Barrels);
  // The line runs through the racks, so the search has to find a way around and uses the shelf
  // list after the other calls.
  out.Waypoint =
      RoomSolids::AroundShelves(open, shelves, seat + Vec2(-3, 0), seat + Vec2(12, 1), Half);
  // The extra entry in the live list is the service box.
  if (!SameList(shelves, shelfCopy) || live.size() != shelves.size() + 1) out.Stable = false;
  out.Shelves = Copy(shelves);
  out.Live = Copy(live);
  out.Barrels = Copy(barrels);
}

// Two worlds stepped on one thread, their calls interleaved, give what each
// gives alone: nothing is shared outside the world.
TEST(RoomSolids, TwoWorldsOnOneThreadKeepTheirOwnLists) {
  // Seven rounds end on an even one, so the final copies hold all four stacks.
  constexpr int kRounds = 7;
  std::array<ChurnResult, 2> expected;
  for (int side = 0; side < 2; ++side) {
    // Each side first runs in a world of its own, with nothing in between; that is the reference
    // for the interleaved run.
    SimWorld alone(nullptr, side);
    for (int round = 0; round < kRounds; ++round)
      ChurnOnce(side, round, alone.Query.Solids, expected[static_cast<std::size_t>(side)]);
  }
  SimWorld a(nullptr, 0);
  SimWorld b(nullptr, 1);
  std::array<ChurnResult, 2> got;
  for (int round = 0; round < kRounds; ++round) {
    ChurnOnce(0, round, a.Query.Solids, got[0]);
    ChurnOnce(1, round, b.Query.Solids, got[1]);
  }
  for (std::size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(got[side].Stable);
    EXPECT_TRUE(SameList(got[side].Shelves, expected[side].Shelves));
    EXPECT_TRUE(SameList(got[side].Live, expected[side].Live));
    EXPECT_TRUE(SameList(got[side].Barrels, expected[side].Barrels));
    EXPECT_EQ(got[side].Waypoint, expected[side].Waypoint);
  }
  // Guards the comparison itself: if both sides gave equal lists, a mix-up between the worlds
  // would go unnoticed.
  EXPECT_FALSE(SameList(got[0].Live, got[1].Live));
  EXPECT_NE(a.Query.Solids.Shelves.data(), b.Query.Solids.Shelves.data());
  EXPECT_NE(a.Query.Solids.WithService.data(), b.Query.Solids.WithService.data());
}

}  // namespace
}  // namespace sim
