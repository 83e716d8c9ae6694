/*
 * Tests the parts a bot uses to predict where it will be carried: a reusable buffer of enemy
 * bodies, and the pulls of a boss's vent and tornado. The buffer tests refresh one geometry from
 * rooms of different size. The pull tests put a boss record into the fixture's world, build a pull
 * from it and apply it to a position for a given tick. The vent's result depends on position and
 * tick, while the tornado pull also carries its own moving centre, so its ticks are applied in
 * rising order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/bots/motion/BotVentPull.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

TEST(BotForecastGeometryTest, BodiesHoldTheWorldsCrowdAndNeverShrink) {
  auto small = WorldBuilder().Player(At(0, 0));
  // The three bodies stand at x = -3, 0 and 3, which is why Bodies[1] is expected at (0, 6).
  for (int i = 0; i < 3; ++i) small.Enemy(EnemyKind::Bruiser, At(3 * i - 3, 6));
  auto sim = small.Build();
  BotForecastGeometry geometry;
  EXPECT_EQ(geometry.Count, 0);
  geometry.Refresh(sim->World());
  // Capacity is used, not size: the buffers are as large as the world's enemy list can get without
  // reallocating.
  const std::size_t room = sim->World().Enemies.capacity();
  EXPECT_EQ(geometry.Bodies.size(), room);
  EXPECT_EQ(geometry.Near.size(), room);
  EXPECT_EQ(geometry.Count, 3);
  EXPECT_EQ(geometry.Bodies[1].Position, At(0, 6));

  // Grown before any threat asks for a forecast.
  BotForecastGeometry kept;
  // Keep makes room without copying bodies, so Count stays 0 until a Refresh.
  kept.Keep(sim->World());
  EXPECT_EQ(kept.Bodies.size(), room);
  EXPECT_EQ(kept.Count, 0);

  auto crowd = WorldBuilder().Player(At(0, 0));
  for (int i = 0; i < 40; ++i) crowd.Enemy(EnemyKind::Bruiser, At(i - 20, 8 + i % 2));
  auto crowded = crowd.Build();
  // The buffer keeps the larger of the two capacities. Their exact values are up to the vector, so
  // the test computes the maximum and does not assume a number.
  const std::size_t most = std::max(room, crowded->World().Enemies.capacity());
  geometry.Refresh(crowded->World());
  EXPECT_EQ(geometry.Bodies.size(), most);
  EXPECT_EQ(geometry.Count, 40);
  // A quieter room never shrinks it.
  geometry.Refresh(sim->World());
  EXPECT_EQ(geometry.Bodies.size(), most);
  // Count, not the buffer's size, tells how many entries belong to the current world.
  EXPECT_EQ(geometry.Count, 3);
  int count = -1;
  // Equal pointers show that ForWalking hands out the geometry's own buffer here. Starting count
  // at -1 proves that the call wrote it.
  EXPECT_EQ(geometry.ForWalking(sim->World(), *sim->World().Players[0], count).data(),
            geometry.Bodies.data());
  EXPECT_EQ(count, 3);
}

// Gives each test a fresh world with the walker at (-8, 0), a second player at (9, 9) and a
// Bruiser at the origin whose record serves as the boss's body. A test sets World().Tick first,
// then starts an attack, then builds the pull.
class BotPullTest : public ::testing::Test {
 protected:
  std::unique_ptr<Simulation> _sim =
      WorldBuilder().Player(At(-8, 0)).Player(At(9, 9)).Enemy(EnemyKind::Bruiser, At(0, 0)).Build();
  SimWorld& World() { return _sim->World(); }
  PlayerState& Walker() { return *World().Players[0]; }
  EnemyState& Body() { return *World().Enemies[0]; }

  void StartVent(int end) {
    auto boss = std::make_unique<BossState>();
    boss->Kind = EnemyKind::ForgeBoss;
    boss->EnemyId = Body().Id;
    boss->Encounter = 1;
    // The wind-up starts on the current tick, so World().Tick has to be set before this is called.
    boss->Ai = AiState{StateId(AiAttack::FurnaceVent, AiStage::WindUp), World().Tick, end};
    // The world now owns the boss; later changes go through World().Boss, since the local pointer
    // is empty.
    World().Boss = std::move(boss);
  }

  void StartTornado(Vec2 at, int end) {
    auto boss = std::make_unique<BossState>();
    boss->Kind = EnemyKind::CatacombBoss;
    boss->EnemyId = Body().Id;
    boss->Encounter = 1;
    // The tornado is described by an id, a place and an end tick on the boss record; the boss's AI
    // state is left at its default.
    boss->Lich.TornadoId = 900;
    boss->Lich.TornadoAt = at;
    boss->Lich.TornadoEndTick = end;
    World().Boss = std::move(boss);
  }
};

TEST_F(BotPullTest, TheVentPullsThroughTheLastTickOfItsWindUp) {
  World().Tick = 10;
  StartVent(20);
  const BotVentPull pull(World(), Walker());
  ASSERT_TRUE(pull.Present());
  // Five metres a second is a sixth of a metre a tick, give or take the tick's rounding.
  const Vec2 pulled = pull.Apply(World(), At(-8, 0), 20);
  EXPECT_GT(pulled.X, At(-8, 0).X);
  EXPECT_EQ(pulled.Y, SimScalar::Zero);
  // Raw values are compared so the prediction must match to the last bit: -8 plus about 0.167 m is
  // roughly -7.833.
  EXPECT_EQ(pulled.X.Raw, (SimScalar(-8) + SimScalar(5) * Tuning::TickSeconds).Raw);
  // Tick 20 still pulls and tick 21 does not, so the end of the wind-up is inclusive.
  EXPECT_EQ(pull.Apply(World(), At(-8, 0), 21), At(-8, 0));

  const SimScalar contact = Body().Radius + Tuning::PlayerRadius;
  const Vec2 touching(-contact, SimScalar::Zero);
  // At exactly the sum of the two radii the walker touches the body and is drawn no closer.
  EXPECT_EQ(pull.Apply(World(), touching, 15), touching);
  // This gap is far smaller than one tick's pull of about 0.167 m, so an unlimited pull would
  // carry the walker into the body.
  const Vec2 justOutside(-contact - SimScalar::FromRaw(1000), SimScalar::Zero);
  const Vec2 closer = pull.Apply(World(), justOutside, 15);
  EXPECT_GT(closer.X, justOutside.X);
  EXPECT_LE(closer.X, touching.X);                             // never past contact
  EXPECT_EQ(pull.Apply(World(), At(-17, 0), 15), At(-17, 0));  // out of range

  Walker().DashEndTick = 18;
  const BotVentPull dashing(World(), Walker());
  // The dash's end tick is exclusive: tick 17 is still exempt, and on tick 18 the vent pulls
  // again.
  EXPECT_EQ(dashing.Apply(World(), At(-8, 0), 17), At(-8, 0));
  EXPECT_NE(dashing.Apply(World(), At(-8, 0), 18), At(-8, 0));
}

TEST_F(BotPullTest, NoVentOutsideTheForgesWindUp) {
  StartVent(20);
  // The attack stays the same and just its stage moves on, which shows that the pull belongs to
  // the wind-up.
  World().Boss->Ai.State = StateId(AiAttack::FurnaceVent, AiStage::Active);
  EXPECT_FALSE(BotVentPull(World(), Walker()).Present());
  World().Boss.reset();
  EXPECT_FALSE(BotVentPull(World(), Walker()).Present());
}

TEST_F(BotPullTest, TheTornadoActsFromTheTickAfterItWasMadeUntilItsEnd) {
  World().Tick = 10;
  StartTornado(At(-4, 0), 14);
  BotTornadoPull pull(World(), Walker());
  ASSERT_TRUE(pull.Present());
  // Tick 10 is the tick the tornado was made on, so neither the walker nor the centre moves yet.
  EXPECT_EQ(pull.Apply(World(), At(-8, 0), 10), At(-8, 0));
  EXPECT_EQ(pull.At(), At(-4, 0));

  // It chases the walker, the nearer of the two players, then drags it.
  const Vec2 first = pull.Apply(World(), At(-8, 0), 11);
  EXPECT_LT(pull.At().X, At(-4, 0).X);
  EXPECT_GT(first.X, At(-8, 0).X);
  // Called for its effect on the centre; each applied tick within the tornado's life moves it one
  // step further.
  pull.Apply(World(), first, 12);
  const Vec2 at = pull.At();
  pull.Apply(World(), first, 13);
  // The end tick 14 is exclusive, unlike the vent's: the walker is no longer dragged. The centre
  // still differs from its place after tick 12 because tick 13 moved it.
  EXPECT_EQ(pull.Apply(World(), first, 14), first);
  EXPECT_NE(pull.At(), at);
  const Vec2 last = pull.At();
  pull.Apply(World(), first, 15);
  EXPECT_EQ(pull.At(), last);
}

TEST_F(BotPullTest, ADashingWalkerIsNotPulledButStillChased) {
  World().Tick = 10;
  StartTornado(At(-4, 0), 40);
  Walker().DashEndTick = 30;
  BotTornadoPull pull(World(), Walker());
  EXPECT_EQ(pull.Apply(World(), At(-8, 0), 11), At(-8, 0));
  // The dash exempts the walker from the drag but not from being the chase's target.
  EXPECT_LT(pull.At().X, At(-4, 0).X);
}

TEST_F(BotPullTest, TheTornadoTurnsToANearerOtherPlayer) {
  World().Tick = 10;
  // From (7, 7) the other player is about 2.8 m away and the walker at (-8, 0) about 16.6 m, so
  // the centre must move up and to the right.
  StartTornado(At(7, 7), 40);
  BotTornadoPull pull(World(), Walker());
  pull.Apply(World(), At(-8, 0), 11);
  EXPECT_GT(pull.At().X, At(7, 7).X);
  EXPECT_GT(pull.At().Y, At(7, 7).Y);
}

// Walks of one walker share the tornado's chase of the other player: each
// walk is pulled and the tornado placed as a pull of its own would, whether
// the walk stays far off, comes nearer than the other player midway, or
// walks the shared steps again after one that left them.
TEST_F(BotPullTest, WalksThatShareTheChaseOfTheOtherPlayerArePulledAsAloneEach) {
  World().Tick = 10;
  StartTornado(At(7, 7), 40);
  // Eighteen steps cover ticks 11 to 28, all before the tornado's end at 40.
  const std::vector<Vec2> far(18, At(-8, 0));
  std::vector<Vec2> nearing = far;
  // From the fifth step on, this walk stands where the tornado began, so the walker can become the
  // nearer player and the shared chase no longer fits.
  for (std::size_t i = 4; i < nearing.size(); ++i) nearing[i] = At(7, 7);
  // Order matters: the first far walk lays down the chase, the second reuses it, the third leaves
  // it, and the last checks that leaving did not spoil it.
  const std::vector<Vec2> walks[] = {far, far, nearing, far};
  BotTornadoPull::OtherChase chase;
  for (const std::vector<Vec2>& walk : walks) {
    BotTornadoPull alone(World(), Walker());
    BotTornadoPull shared(World(), Walker());
    // The chase is declared outside the loop because it is handed over by pointer and must outlive
    // each pull that uses it.
    shared.Share(&chase);
    for (std::size_t i = 0; i < walk.size(); ++i) {
      const int tick = 11 + static_cast<int>(i);
      EXPECT_EQ(shared.Apply(World(), walk[i], tick), alone.Apply(World(), walk[i], tick))
          << "step " << i;
      // The centres are compared as well, since a wrong one could stay hidden in a step where the
      // drag happens to agree.
      EXPECT_EQ(shared.At(), alone.At()) << "step " << i;
    }
  }
  // The far walks took every step along the chase.
  EXPECT_EQ(chase.Placed, 19);
}

}  // namespace
}  // namespace sim
