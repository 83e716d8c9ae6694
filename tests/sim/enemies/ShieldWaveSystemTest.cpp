/*
 * Checks a shielder's swing and the arc-shaped wave it sends out, from release to the tick it
 * ends. Build puts the enemy at the origin facing +Y, with two players. Waves::Release resolves
 * the swing at once into Hits and, where there is room, adds a delivery to the world.
 * EnemySupportSystem::Step then carries that delivery on, reading World().Tick, so the tests set
 * the tick before each step. Hits collects over a whole test, the swing's hit first and the wave's
 * after it.
 */
#include "sim/enemies/ShieldWaveSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Element;
using sim::EnemyKind;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace Waves = sim::ShieldWaveSystem;

// A slab across the wave's path, 20 wide, so the arc, about 2.34 to either side, can't pass beside
// it.
std::shared_ptr<const sim::RoomShape> Walled(SimScalar low, SimScalar high) {
  return std::make_shared<const sim::RoomShape>(
      std::vector<sim::Box>{sim::Box(Vec2(SimScalar(-10), low), Vec2(SimScalar(10), high))},
      std::nullopt, std::vector<sim::Box>{}, -1);
}

class ShieldWaveSystemTest : public ::testing::Test {
 protected:
  // Each call replaces Sim, which ends references into the earlier world, but leaves Hits as it
  // was. Tick starts at 100, so a release tick left at 0 would show.
  void Build(std::shared_ptr<const sim::RoomShape> room, Vec2 first, Vec2 second) {
    sim_testing::WorldBuilder builder;
    builder.Room(std::move(room)).Player(first).Player(second).Enemy(EnemyKind::Shielder, At(0, 0));
    Sim = builder.Build();
    World().Tick = 100;
    sim::EnemyState& e = Shielder();
    e.ElementalAffinity = Element::Storm;
    e.AttackOrigin = At(0, 0);
    e.AttackDirection = At(0, 1);
    e.AttackMultiplier = SimScalar::Decimal("1.5");
  }
  sim::SimWorld& World() { return Sim->World(); }
  sim::EnemyState& Shielder() { return *World().Enemies[0]; }
  int Released() const {
    int n = 0;
    for (const auto& e : Sim->World().Events)
      n += e.Type == SimEventType::EnemyDeliveryReleased ? 1 : 0;
    return n;
  }

  std::unique_ptr<sim::Simulation> Sim;
  std::vector<sim::PendingHit> Hits;
};

// Index 16 is straight ahead, 0 and 32 are the ends, 60 degrees to either side. At a radius of
// about 2.7 an end lies at x = 2.7 * sin 60 = 2.338 and y = 2.7 * cos 60 = 1.35. These are rounded
// and get a tolerance, while the two ends must mirror each other exactly.
TEST_F(ShieldWaveSystemTest, ArcRunsFromMinusSixtyToSixtyDegrees) {
  const SimScalar radius = Waves::Radius();
  EXPECT_EQ(radius, SimScalar::FromRaw(3006477056) + SimScalar(2));
  // The shared cosine of 0 is one raw unit short of 1.
  EXPECT_EQ(Waves::Arc()[16].X, SimScalar::Zero);
  EXPECT_EQ(Waves::Arc()[16].Y, radius * SimScalar::FromRaw(4294967295));
  const SimScalar close = SimScalar(1) / SimScalar(1000);
  EXPECT_LT(sim::SimMath::Abs(Waves::Arc()[0].X - SimScalar(2338) / SimScalar(1000)), close);
  EXPECT_LT(sim::SimMath::Abs(Waves::Arc()[0].Y - SimScalar(135) / SimScalar(100)), close);
  EXPECT_EQ(Waves::Arc()[32].X, -Waves::Arc()[0].X);
  EXPECT_EQ(Waves::HalfWidth(), radius * sim::Tuning::SwingHalfArcSin);
}

TEST_F(ShieldWaveSystemTest, WaveIsReleasedAndHitsEachPlayerOnce) {
  Build(nullptr, At(0, 2), At(0, 5));
  const SimScalar amount = Shielder().AttackDamage * SimScalar::Decimal("1.5");
  Waves::Release(World(), Shielder(), Hits);

  ASSERT_EQ(World().EnemyDeliveries.size(), 1u);
  const sim::EnemyDeliveryState& d = *World().EnemyDeliveries[0];
  EXPECT_EQ(d.Kind, sim::EnemyDeliveryKind::ShieldWave);
  EXPECT_EQ(d.Point, At(0, 4));
  EXPECT_EQ(d.ReleaseTick, 100);
  EXPECT_EQ(d.ArrivalTick, 116);
  EXPECT_EQ(d.Element, Element::Storm);
  EXPECT_EQ(d.Amount, amount);
  EXPECT_EQ(d.HitMask, 1);  // the swing reached the first player
  EXPECT_EQ(Released(), 1);
  ASSERT_EQ(Hits.size(), 1u);
  EXPECT_EQ(Hits[0].Target, World().Players[0]);
  EXPECT_EQ(Hits[0].Element, Element::Storm);
  EXPECT_EQ(Hits[0].SourceKey, d.Id);
  EXPECT_EQ(World().EnemyAttackDecls.size(), 1u);

  // Copied now because d refers to a delivery that is gone once the loop ends.
  const int id = d.Id;
  std::vector<int> hitTicks;
  for (int tick = 100; tick <= 116; ++tick) {
    World().Tick = tick;
    const std::size_t before = Hits.size();
    sim::EnemySupportSystem::Step(World(), Hits);
    if (Hits.size() > before) hitTicks.push_back(tick);
  }
  // An open wave covers 4 units in 16 ticks, 0.25 a tick. After 7 ticks the arc's middle is at 2.7
  // + 1.75 = 4.45, near enough to touch the player centred at 5. Nine more ticks bring no second
  // hit.
  EXPECT_EQ(hitTicks, std::vector<int>{107});
  ASSERT_EQ(Hits.size(), 2u);
  EXPECT_EQ(Hits[1].Target, World().Players[1]);
  EXPECT_EQ(Hits[1].SourceId, Shielder().Id);
  EXPECT_EQ(Hits[1].Amount, amount);
  EXPECT_EQ(Hits[1].SourceKey, id);
  EXPECT_TRUE(World().EnemyDeliveries.empty());
  // One declaration from the swing, then 32 for each of the 17 steps from 100 to 116, as many as
  // there are gaps between arc points 0 and 32.
  EXPECT_EQ(World().EnemyAttackDecls.size(), 1u + 17u * 32u);
}

TEST_F(ShieldWaveSystemTest, WaveWithTwoUnitsOfRoomTravelsEightTicks) {
  // The sweep stops at its first sample inside the wall, up to one sample
  // step (4/45) past the touch, so the wall stands a little nearer than 2.
  const SimScalar front =
      Waves::Radius() + SimScalar(2) + Waves::Thickness - SimScalar::Decimal("0.0625");
  Build(Walled(front, front + SimScalar(1)), At(20, 0), At(20, 2));
  Waves::Release(World(), Shielder(), Hits);
  ASSERT_EQ(World().EnemyDeliveries.size(), 1u);
  // 2 units at 0.25 a tick take 8 ticks.
  EXPECT_EQ(World().EnemyDeliveries[0]->ArrivalTick, 108);
}

// The wall face at y = 2 is nearer than the arc's radius of 2.7, so the wave has no room to start.
// The player at 1.5 stands before the wall and takes the swing, which doesn't depend on a delivery
// being made.
TEST_F(ShieldWaveSystemTest, ShielderAgainstAWallStillSwingsButReleasesNoWave) {
  Build(Walled(SimScalar(2), SimScalar(3)), Vec2(SimScalar::Zero, SimScalar::Decimal("1.5")),
        At(20, 0));
  Waves::Release(World(), Shielder(), Hits);
  EXPECT_TRUE(World().EnemyDeliveries.empty());
  EXPECT_EQ(Released(), 0);
  ASSERT_EQ(Hits.size(), 1u);
  EXPECT_EQ(Hits[0].Target, World().Players[0]);
}

TEST_F(ShieldWaveSystemTest, PlayerOutOfSightOfTheOriginIsNotHit) {
  // A pillar off every arc point's path, between the origin and the player.
  const sim::Box pillar(Vec2(SimScalar::Decimal("2.625"), SimScalar::Decimal("1.375")),
                        Vec2(SimScalar::Decimal("2.75"), SimScalar::Decimal("1.5625")));
  // The line from the origin to this player is at y = 1.42 where x = 2.625, inside the pillar's
  // 1.375 to 1.5625. The arc's outermost point travels at x = 2.338 and misses the pillar, so the
  // wave goes on and only the sight line is cut. The run without the pillar proves that the wave
  // reaches this far.
  const Vec2 player(SimScalar(3), SimScalar::Decimal("1.625"));
  for (const bool behindPillar : {false, true}) {
    SCOPED_TRACE(behindPillar);
    std::vector<sim::Box> walls;
    if (behindPillar) walls.push_back(pillar);
    Build(std::make_shared<const sim::RoomShape>(walls, std::nullopt, std::vector<sim::Box>{}, -1),
          At(20, 0), player);
    // Build keeps Hits, so the first run's hit would otherwise count in the second.
    Hits.clear();
    Waves::Release(World(), Shielder(), Hits);
    ASSERT_EQ(World().EnemyDeliveries.size(), 1u);
    EXPECT_TRUE(Hits.empty());
    for (int tick = 100; tick <= 116; ++tick) {
      World().Tick = tick;
      sim::EnemySupportSystem::Step(World(), Hits);
    }
    EXPECT_EQ(Hits.size(), behindPillar ? 0u : 1u);
  }
}

TEST_F(ShieldWaveSystemTest, WaveEndsUnhitOnTheTickItMeetsAWall) {
  const SimScalar front = Waves::Radius() + SimScalar(2) + Waves::Thickness;
  Build(nullptr, At(20, 0), At(0, 6));
  Waves::Release(World(), Shielder(), Hits);
  ASSERT_EQ(World().EnemyDeliveries.size(), 1u);
  // A wall rises in its way after release.
  Sim->World().SwapRoom(Walled(front, front + SimScalar(1)));
  int ended = 0;
  // Zero can mark a wave still travelling because the ticks start at 100. The wall is 2 units
  // ahead of the front, so the end is due about halfway, before the wave gets to the player at y =
  // 6.
  for (int tick = 100; tick <= 116 && ended == 0; ++tick) {
    World().Tick = tick;
    sim::EnemySupportSystem::Step(World(), Hits);
    if (World().EnemyDeliveries.empty()) ended = tick;
  }
  EXPECT_GT(ended, 100);
  EXPECT_LT(ended, 116);
  EXPECT_TRUE(Hits.empty());
}

}  // namespace
