/*
 * Covers the life of the lich's ice walls: their placement around a player, their use as solids,
 * and their removal in a blast. Raise adds walls to Lich.Walls, Live presents that list as boxes
 * for collision, Inside and Clear work on those boxes, and Burst damages players near the walls
 * before emptying the list. The geometry tests use fixed points, while the later ones run against
 * a boss fight and read its queued hits and events.
 */
#include "sim/bosses/lich/RimeWalls.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;

// Rotations go through the trig table, so points are compared within 1e-4.
void ExpectNear(Vec2 actual, Vec2 expected) {
  // Raw values have 32 fractional bits, so 1e-4 is about 429497 raw units. Each axis is checked on
  // its own.
  EXPECT_LE(std::llabs(actual.X.Raw - expected.X.Raw), 429497)
      << actual.X.Raw << " vs " << expected.X.Raw;
  EXPECT_LE(std::llabs(actual.Y.Raw - expected.Y.Raw), 429497)
      << actual.Y.Raw << " vs " << expected.Y.Raw;
}

// This is twice the square root of three, the sideways reach of a 4 m arm that runs 2 m back: 16 -
// 4 = 12.
const SimScalar kRootThree2 = SimScalar::FromRaw(14878203147);  // 3.4641016

TEST(RimeWalls, FootprintClosesInFrontOfThePlayer) {
  Vec2 corner{}, armA{}, armB{};
  // The corner lies 2 m ahead of the player and both arms run back from it, ending level with the
  // player at x = 0. The arms are unit directions, so they are scaled by the wall length to reach
  // the ends. The first arm is on the negative y side for an eastward heading.
  sim::RimeWalls::Footprint(V(0, 0), V(1, 0), corner, armA, armB);
  EXPECT_EQ(corner, V(2, 0));
  ExpectNear(corner + armA * sim::Tuning::LichWallLength, Vec2(SimScalar::Zero, -kRootThree2));
  ExpectNear(corner + armB * sim::Tuning::LichWallLength, Vec2(SimScalar::Zero, kRootThree2));
}

TEST(RimeWalls, HeadingOfFallsBackFromMovementToFacingToNorth) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(0, 0)});
  sim::PlayerState& p = fight.Player(0);
  // Movement wins even when the facing disagrees, and its length is removed: (0, -3) becomes (0,
  // -1). Each source is then zeroed in turn to expose the next fallback.
  p.MoveVelocity = V(0, -3);
  p.Facing = V(1, 0);
  EXPECT_EQ(sim::RimeWalls::HeadingOf(p), V(0, -1));
  p.MoveVelocity = Vec2::Zero;
  EXPECT_EQ(sim::RimeWalls::HeadingOf(p), V(1, 0));
  p.Facing = Vec2::Zero;
  EXPECT_EQ(sim::RimeWalls::HeadingOf(p), V(0, 1));
}

TEST(RimeWalls, LiveKeepsOneArrayWhileTheWallsStand) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {});
  sim::SimWorld& w = fight.World();
  EXPECT_TRUE(sim::RimeWalls::Live(w).empty());
  // A wall stores just its centre and direction; the half length of 2 m and half width of 0.5 m
  // are filled in by Live.
  fight.State().Lich.Walls.push_back(sim::RimeWall{V(5, 0), V(0, 1)});
  const auto first = sim::RimeWalls::Live(w);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Centre, V(5, 0));
  EXPECT_EQ(first[0].HalfLength, SimScalar(2));
  EXPECT_EQ(first[0].HalfWidth, SimScalar::Decimal("0.5"));
  // Equal data pointers show that Live returns a view of kept storage instead of building a new
  // array per call. Callers must not treat the result as a private copy.
  EXPECT_EQ(sim::RimeWalls::Live(w).data(), first.data());
  // Moving a wall leaves the count at one, so noticing a change in the number of walls would not
  // be enough to keep the boxes current.
  fight.State().Lich.Walls[0].Centre = V(6, 0);
  const auto moved = sim::RimeWalls::Live(w);
  EXPECT_EQ(moved[0].Centre, V(6, 0));
  fight.State().Lich.Walls.clear();
  EXPECT_TRUE(sim::RimeWalls::Live(w).empty());
}

TEST(RimeWalls, InBlastReachesTwoMetresFromTheWall) {
  sim::LichState lich;
  lich.Walls.push_back(sim::RimeWall{V(0, 0), V(1, 0)});
  const SimScalar r = sim::Tuning::PlayerRadius;
  // The two probes straddle the limit above the middle of the wall, a quarter metre apart. The
  // third lies on the wall's own line, which shows that reach is measured to the finite wall,
  // ending at x = 2, and not to an endless line.
  EXPECT_TRUE(sim::RimeWalls::InBlast(lich, Vec2(SimScalar::One, SimScalar::Decimal("2.375")), r));
  EXPECT_FALSE(sim::RimeWalls::InBlast(lich, Vec2(SimScalar::One, SimScalar::Decimal("2.625")), r));
  EXPECT_FALSE(sim::RimeWalls::InBlast(lich, V(5, 0), r));  // beyond the wall's end, 3 m off
}

TEST(RimeWalls, ClearMovesABodyOutOfTheSolids) {
  // The body starts inside the wall at y = 0.25, nearest its upper face. It leaves by that face
  // alone, so x stays at 1 and y becomes about 0.5 + 0.5, the half width plus the player radius.
  // The lower bound allows a shortfall of about a millimetre.
  const sim::Obb wall(V(0, 0), V(1, 0), SimScalar(2), SimScalar::Decimal("0.5"));
  const std::array<sim::Obb, 1> solids{wall};
  const Vec2 out = sim::RimeWalls::Clear(*sim::RoomShape::Empty(),
                                         Vec2(SimScalar::One, SimScalar::Decimal("0.25")), solids);
  EXPECT_FALSE(sim::RimeWalls::Inside(out, sim::Tuning::PlayerRadius, solids));
  EXPECT_EQ(out.X, SimScalar::One);
  EXPECT_GE(out.Y, SimScalar::One - SimScalar::FromRaw(4294967));
}

TEST(RimeWalls, RaiseBuildsAWedgePerLivingPlayerAndFreezesUnderIt) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss,
                                            {V(-8, 0), V(8, 0), V(0, 8), V(0, -8), V(3, 3)});
  // The fifth player is dead and gets no wedge, so four living players with two walls each give
  // eight walls and eight frost strips.
  fight.Player(4).Health = SimScalar::Zero;
  sim::SimWorld& w = fight.World();
  sim::RimeWalls::Raise(w, fight.State(), fight.Body());
  EXPECT_EQ(fight.State().Lich.Walls.size(), 8u);
  EXPECT_EQ(fight.State().Lich.Frost.size(), 8u);
  EXPECT_EQ(fight.State().Ai.State, sim::StateId(sim::AiAttack::RimeWall, sim::AiStage::Fuse));
  const auto moments = sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::WallsRaised));
  // The walls become solid as soon as they are raised, so no living player may start out
  // overlapping any of them, including a wall from someone else's wedge.
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(sim::RimeWalls::Inside(fight.Player(i).Position, sim::Tuning::PlayerRadius,
                                        sim::RimeWalls::Live(w)));
}

TEST(RimeWalls, BurstStrikesThoseNearAWallOnceAndTearsTheWallsDown) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(0, 1), V(0, 10)});
  sim::SimWorld& w = fight.World();
  sim::LichState& lich = fight.State().Lich;
  // The first player is within reach of both walls, so counting per wall would queue two hits. The
  // second, 10 m away, is the control.
  lich.Walls.push_back(sim::RimeWall{V(0, 0), V(1, 0)});
  lich.Walls.push_back(sim::RimeWall{V(1, 0), V(1, 0)});  // overlapping: still one hit
  sim::RimeWalls::Burst(w, fight.State(), fight.Body());
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 1);
  EXPECT_EQ(fight.HitsOn(fight.Player(1).Id), 0);
  EXPECT_TRUE(lich.Walls.empty());
  const auto moments = sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
  // The burst must be the first lich event, but further ones are allowed, hence a check for not
  // empty in place of an exact count.
  ASSERT_FALSE(moments.empty());
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::WallsBurst));
  EXPECT_EQ(moments[0].Amount, SimScalar(30));
}

}  // namespace
