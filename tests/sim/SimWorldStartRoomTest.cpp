#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/runs/waves/WaveDirector.h"

namespace {

using namespace sim;

const std::vector<Vec2> kPoints{{3, 4}, {-5, 0}};

WaveDirectorState Planned(int room, int floor, std::int32_t seed, int startTick) {
  SimRandom random = WaveDirector::RosterRandom(seed, floor, room);
  return WaveDirector(room, kPoints, random, floor, RoomSpec(), false, startTick).Capture();
}

TEST(SimWorldStartRoom, PlansFromTheRunSeedInAGeneratedRun) {
  SimWorld world(nullptr, 8);
  world.Tick = 50;
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  world.Run->Generated = true;
  world.Run->RunSeed = 31337;
  world.Run->Floor = 2;
  world.Run->Room = 3;
  const std::uint32_t before = world.Random.State();

  // Another room of the run: no intro delay.
  const WaveDirector& director = world.StartRoom(4, kPoints, 2, RoomSpec(), false);
  EXPECT_EQ(world.Director(), &director);
  EXPECT_EQ(director.Capture(), Planned(4, 2, 31337, 50));
  EXPECT_EQ(world.Random.State(), before);
}

TEST(SimWorldStartRoom, PlansFromTheWorldGeneratorOutsideAGeneratedRun) {
  SimWorld world(nullptr, 8);
  world.Random.NextUInt();
  const std::uint32_t state = world.Random.State();
  const WaveDirector& director = world.StartRoom(2, kPoints, 1, RoomSpec(), false);
  EXPECT_EQ(director.Capture(), Planned(2, 1, static_cast<std::int32_t>(state), 0));
  EXPECT_EQ(world.Random.State(), state);  // read, not advanced

  // A fixed-arena run is not generated either.
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  world.Run->RunSeed = 99;
  EXPECT_EQ(world.StartRoom(2, kPoints, 1, RoomSpec(), false).Capture(),
            Planned(2, 1, static_cast<std::int32_t>(state), 0));
}

TEST(SimWorldStartRoom, TheRunsCurrentRoomWaitsForTheFloorIntro) {
  // The intro holds room 1 of a generated floor for 105 ticks.
  struct Case {
    const char* Name;
    int Room;
    int Floor;
    bool Boss;
    int StartTick;
  };
  const Case cases[] = {
      {"the current room", 1, 2, false, 1000 + 105},
      {"another room", 2, 2, false, 1000},
      {"another floor", 1, 3, false, 1000},
      {"a boss room starts its own way", 1, 2, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimWorld world(nullptr, 8);
    world.Tick = 1000;
    world.Run = std::make_unique<RunState>(nullptr, nullptr);
    world.Run->Generated = true;
    world.Run->Floor = 2;
    world.Run->Room = 1;
    EXPECT_EQ(world.StartRoom(c.Room, kPoints, c.Floor, RoomSpec(), c.Boss).WaveStartTick(),
              c.StartTick);
  }
}

TEST(SimWorldStartRoom, EnemiesPresentBelongToNoWave) {
  SimWorld world(nullptr, 8);
  world.SpawnEnemy(EnemyKind::Runner, Vec2::Zero, EnemyModifier::None).Wave = 0;
  world.SpawnEnemy(EnemyKind::Anvil, Vec2::Zero, EnemyModifier::None).Wave = 2;
  WaveDirector& first = world.StartRoom(1, kPoints, 1, RoomSpec(), false);
  for (const auto& enemy : world.Enemies) EXPECT_EQ(enemy->Wave, -1);

  // The next room replaces the director.
  const WaveDirector& second = world.StartRoom(6, {}, 1, RoomSpec(), true);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(world.Director(), &second);
  EXPECT_TRUE(second.IsBoss());
}

// A room's fight takes its records from the world's spares: starting a room
// makes them, and starting the next tops them up rather than adding more.
TEST(SimWorldStartRoom, AStartedRoomKeepsItsFightsRecordsAheadAndNoMore) {
  SimWorld world(nullptr, 8);
  EXPECT_EQ(world.Spares.Hostiles.Kept(), 0u);
  world.StartRoom(1, kPoints, 1, RoomSpec(), false);
  const std::size_t effects = world.Spares.Effects.Kept();
  const std::size_t shots = world.Spares.Hostiles.Kept();
  EXPECT_EQ(effects, 128u);
  EXPECT_EQ(shots, 64u);
  // The worst room's deliveries and bodies (SimWorld's DeliveryRecords and
  // CrowdRecords), and the brood splits waiting at once.
  EXPECT_EQ(world.Spares.Deliveries.Kept(), 128u);
  EXPECT_GE(world.EnemyDeliveries.capacity(), 128u);
  EXPECT_EQ(world.Spares.Hazards.Kept(), 256u);
  EXPECT_EQ(world.Spares.Enemies.Kept(), 160u);
  EXPECT_GE(world.Enemies.capacity(), 160u);
  EXPECT_EQ(world.Spares.Splits.Kept(), 32u);
  EXPECT_GE(world.PendingSplits.capacity(), 32u);
  EXPECT_GE(world.Query.DueSplits.capacity(), 128u);
  // An effect taken has room for the partners a busy fight labels it with.
  std::shared_ptr<EffectState> effect = world.Spares.Effects.Take();
  EXPECT_GE(effect->LabelledPartners.capacity(), 32u);
  world.Spares.Effects.Give(std::move(effect));
  EXPECT_GE(world.Events.capacity(), 256u);
  const SimEvent* events = world.Events.data();

  world.Spares.Hostiles.Give(world.Spares.Hostiles.Take());
  world.StartRoom(2, kPoints, 1, RoomSpec(), false);
  EXPECT_EQ(world.Spares.Effects.Kept(), effects);
  EXPECT_EQ(world.Spares.Hostiles.Kept(), shots);
  EXPECT_EQ(world.Events.data(), events);  // the list kept its storage
}

// The lists a fight's queries rent and the effigies it summons are made with
// the room too: as many lists as the queries nest, each with room for a
// crowd, and two effigies a player (one standing, one still shown fading).
TEST(SimWorldStartRoom, AStartedRoomKeepsItsQueriesListsAndEffigiesAhead) {
  SimWorld world(nullptr, 8);
  world.AddPlayer(Vec2(0, 0), AbilityId::None, AbilityId::None);
  world.AddPlayer(Vec2(2, 0), AbilityId::None, AbilityId::None);
  world.Grates.assign(80, Vec2(1, 1));
  world.StartRoom(1, kPoints, 1, RoomSpec(), false);
  EXPECT_EQ(world.Spares.Effigies.Kept(), 4u);
  EXPECT_EQ(world.Spares.Orbits.Kept(), 4u);
  EXPECT_GE(world.EnemyAttackDecls.capacity(), 64u);
  for (const std::vector<CollisionBody>* bodies :
       {&world.BodyScratch, &world.StepBodyScratch, &world.Query.BossBodies})
    EXPECT_GE(bodies->capacity(), 2u + 16u + 4u);
  {
    // Four nested renters of each kind take lists with room already made.
    std::deque<ListPool<Vec2>::Lease> points;
    std::deque<ListPool<int>::Lease> ids;
    std::deque<ListPool<EnemyState*>::Lease> enemies;
    std::deque<ListPool<std::shared_ptr<HazardState>>::Lease> hazards;
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(points.emplace_back(world.Query.Points)->capacity(), 256u);
      EXPECT_GE(hazards.emplace_back(world.Query.HazardLists)->capacity(), 256u);
      EXPECT_GE(ids.emplace_back(world.Query.Ids)->capacity(), 80u);  // every grate
      EXPECT_GE(enemies.emplace_back(world.Query.Enemies)->capacity(), 128u);
    }
  }
  EXPECT_GE(world.Query.MoveBodies.size(), 128u);
  // A second room keeps what the first made.
  world.StartRoom(2, kPoints, 1, RoomSpec(), false);
  EXPECT_EQ(world.Spares.Effigies.Kept(), 4u);
}

}  // namespace
