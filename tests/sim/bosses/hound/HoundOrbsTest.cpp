/*
 * Checks the Hound's orbs from aiming to expiry: LockVolley stores launch and target points in
 * Marks, Spawn turns each pair into a moving orb, and Tick moves, bounces, strikes with and drops
 * them. Most tests place orbs by hand in the boss state and run single ticks, so each rule is seen
 * alone. The last test covers the arena shape that HoundOrbs keeps between calls. World ticks are
 * set by hand, at 30 to the second.
 */
#include "sim/bosses/hound/HoundOrbs.h"

#include <gtest/gtest.h>

#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;

// Builds an orb with no movement behind it: both positions are equal, so the first tick sweeps no
// stretch the test did not ask for. Fields not set here keep their defaults, so the orb is free to
// hit at once.
sim::HoundOrb Orb(Vec2 at, Vec2 velocity, int endTick) {
  sim::HoundOrb orb;
  orb.Position = at;
  orb.PreviousPosition = at;
  orb.Velocity = velocity;
  orb.EndTick = endTick;
  return orb;
}

TEST(HoundOrbs, LockVolleyFansFourOrbsAroundTheAim) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {});
  sim::BossState& s = fight.State();
  s.Aim = V(1, 0);
  sim::HoundOrbs::LockVolley(fight.World(), s, fight.Body());
  // Marks holds two points per orb, launch first and target second, so four orbs need eight
  // entries.
  ASSERT_EQ(s.Marks.size(), 8u);
  const SimScalar bases[] = {SimScalar(-50), SimScalar(-50) + SimScalar(100) / SimScalar(3),
                             SimScalar(-50) + SimScalar(200) / SimScalar(3), SimScalar(50)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Vec2 launch = s.Marks[static_cast<std::size_t>(2 * i)];
    const Vec2 dir = (s.Marks[static_cast<std::size_t>(2 * i + 1)] - launch).Normalized();
    const SimScalar degrees = sim::SimMath::Atan2(dir.Y, dir.X) * SimScalar(180) / sim::SimMath::Pi;
    // The four base angles are -50, -16.67, 16.67 and 50 degrees. Each orb may stray 6 degrees
    // from its base, and the extra 1/64 degree absorbs error in the table trigonometry.
    EXPECT_LE(sim::SimMath::Abs(degrees - bases[i]), SimScalar::Decimal("6.015625"));
    EXPECT_GE(sim::SimMath::Abs(degrees), SimScalar::Decimal("6.984375"));
    // The outer orbs may only stray inward: even with a base of 50 the angle must not pass 50,
    // apart from the same 1/64 degree.
    EXPECT_LE(sim::SimMath::Abs(degrees), SimScalar::Decimal("50.015625"));
    EXPECT_LE(sim::SimMath::Abs(Vec2::Distance(launch, fight.Body().Position) -
                                (fight.Body().Radius + sim::HoundRules::OrbRadius)),
              SimScalar::Decimal("0.0009765625"));
  }
}

TEST(HoundOrbs, SpawnLaunchesAnOrbPerMarkPair) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {});
  sim::BossState& s = fight.State();
  s.Marks = {V(1, 0), V(13, 0), V(0, 1), V(0, 13), V(-1, 0), V(-13, 0), V(0, -1), V(0, -13)};
  fight.World().Tick = 40;
  sim::HoundOrbs::Spawn(fight.World(), s, fight.Body());
  ASSERT_EQ(s.Hound.Orbs.size(), 4u);
  // The pair (0, 1) to (0, 13) is 12 long, yet the velocity is 8, so the marks give only the
  // direction. The orb lives 180 ticks, from 40 to 220.
  EXPECT_EQ(s.Hound.Orbs[1].Velocity, V(0, 8));
  EXPECT_EQ(s.Hound.Orbs[1].Position, V(0, 1));
  EXPECT_EQ(s.Hound.Orbs[1].SpawnTick, 40);
  EXPECT_EQ(s.Hound.Orbs[1].EndTick, 220);
}

TEST(HoundOrbs, AnOrbHitsABodyAtMostOnceASecond) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {V(5, 5)});
  sim::BossState& s = fight.State();
  // Both orbs stand still within reach of the player and outlast the loop, so only the hit
  // interval limits the count.
  s.Hound.Orbs.push_back(Orb(V(5, 5), Vec2::Zero, 1000));
  s.Hound.Orbs.push_back(Orb(V(5, 6), Vec2::Zero, 1000));
  sim::SimWorld& w = fight.World();
  for (int t = 1; t <= 90; ++t) {
    w.Tick = t;
    sim::HoundOrbs::Tick(w, s, fight.Body());
  }
  // Each orb at 1, 31 and 61, independently.
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 6);
  // The third hit at 61 sets the next one to 61 + 30 = 91, one tick after the loop ends. The wait
  // is kept inside each orb, which is why two orbs give 6 hits and not 3.
  EXPECT_EQ(s.Hound.Orbs[0].NextHitTicks[0], 91);
}

TEST(HoundOrbs, AnOrbBouncesOffTheArenaEdge) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {});
  sim::BossState& s = fight.State();
  // Its edge touches the arena circle within this tick's move.
  const SimScalar start =
      sim::Tuning::BossArenaRadius - sim::HoundRules::OrbRadius - SimScalar::Decimal("0.125");
  // The orb has 0.125 left before its edge meets the circle but moves 8 / 30, about 0.27, in a
  // tick, so it must turn back within this one.
  s.Hound.Orbs.push_back(Orb(Vec2(start, SimScalar::Zero), V(8, 0), 1000));
  fight.World().Tick = 1;
  sim::HoundOrbs::Tick(fight.World(), s, fight.Body());
  const sim::HoundOrb& orb = s.Hound.Orbs[0];
  EXPECT_LT(orb.Velocity.X, SimScalar::Zero);
  EXPECT_LE(orb.Position.X, start + SimScalar::Decimal("0.125"));
  // PreviousPosition has to hold where the tick began, even when the orb bounces on the way.
  EXPECT_EQ(orb.PreviousPosition, Vec2(start, SimScalar::Zero));
}

TEST(HoundOrbs, AWallBounceFlipsTheComponentTheWallFaces) {
  auto room = sim_testing::RoomWith({sim::Box(V(5, -10), V(6, 10))});
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {}, V(-10, 0), room);
  sim::BossState& s = fight.State();
  const SimScalar start = SimScalar(3) - SimScalar::Decimal("0.125");
  // From 2.875 the orb moves about 0.27 toward the wall face at x = 5, enough for its rim to
  // touch. That face looks along X, so only X changes sign and the motion along the wall goes on.
  s.Hound.Orbs.push_back(Orb(Vec2(start, SimScalar::Zero), V(8, 8), 1000));
  fight.World().Tick = 1;
  sim::HoundOrbs::Tick(fight.World(), s, fight.Body());
  EXPECT_EQ(s.Hound.Orbs[0].Velocity, V(-8, 8));
}

TEST(HoundOrbs, ExpiredOrbsAreDropped) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {});
  sim::BossState& s = fight.State();
  s.Hound.Orbs.push_back(Orb(V(0, 0), V(8, 0), 10));
  s.Hound.Orbs.push_back(Orb(V(0, 3), V(8, 0), 11));
  fight.World().Tick = 10;
  sim::HoundOrbs::Tick(fight.World(), s, fight.Body());
  // EndTick is exclusive: at tick 10 the orb ending at 10 is gone, while the one ending at 11 has
  // this tick left.
  ASSERT_EQ(s.Hound.Orbs.size(), 1u);
  EXPECT_EQ(s.Hound.Orbs[0].EndTick, 11);
}

}  // namespace

// The kept arena is what a fresh build from the same room and seat gives, wall
// by wall, and follows the seat and the room when either changes.
TEST(HoundOrbs, TheKeptArenaMatchesAFreshBuildAndFollowsSeatAndRoom) {
  const std::vector<sim::Box> walls{sim::Box(V(-20, -20), V(20, -19)),
                                    sim::Box(V(-20, 19), V(20, 20)), sim::Box(V(2, 2), V(3, 5))};
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::LibraryBoss, {}, {},
                                            sim_testing::RoomWith(walls));
  sim::SimWorld& w = fight.World();
  sim::BossState& s = fight.State();
  // The captures are by reference, so each call compares against the seat and room of that moment.
  // A failed ASSERT in here leaves only the lambda, and the test itself runs on.
  const auto expectFresh = [&](const sim::RoomShape& kept) {
    const sim::RoomShape& room = *w.Room();
    const sim::RoomShape fresh(room.Walls, sim::Circle(s.Seat, sim::Tuning::BossArenaRadius),
                               std::vector<sim::Box>{}, room.OuterCount);
    ASSERT_EQ(kept.Walls.size(), fresh.Walls.size());
    for (std::size_t i = 0; i < fresh.Walls.size(); ++i) {
      EXPECT_EQ(kept.Walls[i].Min, fresh.Walls[i].Min);
      EXPECT_EQ(kept.Walls[i].Max, fresh.Walls[i].Max);
    }
    ASSERT_TRUE(kept.Bound.has_value());
    EXPECT_EQ(kept.Bound->Centre, fresh.Bound->Centre);
    EXPECT_EQ(kept.Bound->Radius, fresh.Bound->Radius);
    EXPECT_TRUE(kept.Openings.empty());
    EXPECT_EQ(kept.OuterCount, fresh.OuterCount);
    // Equal fields could still hide different collision results, so points on wall faces, near a
    // wall and outside the walls are pushed out of both shapes as well.
    for (const Vec2 probe : {V(2, 4), V(0, 18), V(30, 0), V(-5, -19)})
      EXPECT_EQ(sim::Collision::PushOutOfWalls(kept, probe, sim::HoundRules::OrbRadius),
                sim::Collision::PushOutOfWalls(fresh, probe, sim::HoundRules::OrbRadius));
  };
  s.Seat = V(1, 1);
  const sim::RoomShape& first = sim::HoundOrbs::Arena(w, s);
  expectFresh(first);
  // The same address shows that nothing was rebuilt while seat and room stayed the same.
  EXPECT_EQ(&sim::HoundOrbs::Arena(w, s), &first);
  s.Seat = V(-4, 2);
  expectFresh(sim::HoundOrbs::Arena(w, s));
  w.SwapRoom(sim_testing::RoomWith({walls[0]}));
  const sim::RoomShape& swapped = sim::HoundOrbs::Arena(w, s);
  EXPECT_EQ(swapped.Walls.size(), 1u);
  expectFresh(swapped);
}
