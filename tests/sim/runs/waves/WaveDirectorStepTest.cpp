/*
 * Drives the wave director tick by tick in a bare world and checks what it leaves there: events,
 * enemies, hazards and its own state. An order goes from the queue (ToWarn) to a warning or a
 * falling drop (Pending), and 30 ticks later becomes an enemy tagged with its wave. What is left
 * of a wave decides when the next one starts and when the room clears. Tests start a room with
 * StartRoom or restore a hand-built WaveDirectorState, then step the director alone, so enemies
 * die only when a test makes them. The end covers capturing that state and resuming from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using K = EnemyKind;
using sim_testing::At;
using sim_testing::EventsOf;

// Three points against up to four warnings a tick, so the rotation can wrap within a single tick.
const std::vector<Vec2> kPoints{{3, 4}, {-5, 0}, {0, 9}};

// A director in a plain state: one wave per entry of budgets, the queue as
// given, waiting from tick 0.
WaveDirectorState StateOf(std::vector<int> budgets, std::vector<WaveOrder> toWarn, int wave = -1,
                          int waveStartTick = 0, std::vector<Vec2> points = kPoints) {
  WaveDirectorState state;
  // RoomCleared reports this number as its Subject.
  state.Room = 2;
  state.Floor = 1;
  // Waves count from 0; the default of -1 means that none has started.
  state.Wave = wave;
  state.WaveStartTick = waveStartTick;
  state.SpawnPoints = std::move(points);
  state.Budgets = std::move(budgets);
  state.Elites = std::vector<WaveOrder>{};
  state.ToWarn = std::move(toWarn);
  state.Pending = std::vector<WavePending>{};
  return state;
}

std::vector<WaveOrder> Many(EnemyKind kind, int count, int wave) {
  return std::vector<WaveOrder>(static_cast<std::size_t>(count), WaveOrder{kind, false, wave});
}

// Gives the world a new run whose current room carries the modifiers. Without an arena there is no
// entrance to keep clear of, so even the first wave simply rotates through the points.
void Give(SimWorld& world, std::vector<RoomMod> mods,
          std::shared_ptr<const RoomPoints> arena = nullptr) {
  world.Run = std::make_unique<RunState>(std::move(arena), nullptr);
  world.Run->Current = RoomSpec(RoomReward::Gold, mods);
}

// Steps the world's director through tick last, one tick at a time.
void StepTo(SimWorld& world, int last) {
  // The tick goes up before Step, so Step sees the new tick. Nothing happens if the world is
  // already at or past last, and no other part of the world is stepped.
  while (world.Tick < last) {
    ++world.Tick;
    world.Director()->Step(world);
  }
}

// Events pile up over the ticks, so this is a running total; a test that wants one tick's share
// has to subtract the earlier count or clear the events first.
int CountOf(const SimWorld& world, SimEventType type) {
  return static_cast<int>(EventsOf(world, type).size());
}

// Adds a living enemy directly, without order or warning. A wave of -1 marks one that belongs to
// no wave. world.Enemies holds pointers, so the returned reference stays good when more enemies
// are added.
EnemyState& Place(SimWorld& world, EnemyKind kind, int wave) {
  EnemyState& enemy = world.SpawnEnemy(kind, Vec2::Zero, EnemyModifier::None);
  enemy.Wave = wave;
  return enemy;
}

TEST(WaveDirectorStep, FirstWaveStartsAfterTheDelayAndSpawnsASecondAfterItsWarning) {
  SimWorld world(nullptr, 5);
  // Starting at 100 shows that the delay of 15 counts from the room's start: wave 0 begins at 115,
  // and its enemies appear 30 ticks after the warning, at 145.
  world.Tick = 100;
  const WaveDirector& director = world.StartRoom(1, kPoints, 1, RoomSpec(), false);
  ASSERT_EQ(director.QueuedCount(), 4);

  StepTo(world, 114);
  EXPECT_EQ(director.Wave(), -1);
  EXPECT_TRUE(world.Events.empty());

  StepTo(world, 115);
  EXPECT_EQ(director.Wave(), 0);
  EXPECT_EQ(director.WaveStartTick(), 115);
  const std::vector<SimEvent> started = EventsOf(world, SimEventType::WaveStarted);
  ASSERT_EQ(started.size(), 1u);
  // Subject is the wave counted from 1 and Other the number of waves, here one, since a budget of
  // 8 is not split.
  EXPECT_EQ(started[0].Subject, 1);
  EXPECT_EQ(started[0].Other, 1);
  EXPECT_EQ(started[0].Position, Vec2::Zero);
  EXPECT_EQ(started[0].Element, Element::None);

  // Warned at once, at the points in turn; the events name the kind.
  const std::vector<SimEvent> warnings = EventsOf(world, SimEventType::SpawnWarning);
  ASSERT_EQ(warnings.size(), 4u);
  // The fourth warning wraps back to the first point.
  const std::vector<Vec2> expectedPoints{kPoints[0], kPoints[1], kPoints[2], kPoints[0]};
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(warnings[i].Subject, 0);
    EXPECT_EQ(warnings[i].Position, expectedPoints[i]);
    EXPECT_EQ(warnings[i].Element, Element::None);
    EXPECT_EQ(warnings[i].Other,
              static_cast<int>(director.WarnedSpawnAt(static_cast<int>(i)).Kind));
    EXPECT_EQ(director.WarnedSpawnAt(static_cast<int>(i)).AppearTick, 145);
  }
  EXPECT_EQ(director.PendingCount(), 4);
  EXPECT_EQ(director.QueuedCount(), 0);

  StepTo(world, 144);
  EXPECT_EQ(CountOf(world, SimEventType::EnemySpawned), 0);
  StepTo(world, 145);
  const std::vector<SimEvent> spawned = EventsOf(world, SimEventType::EnemySpawned);
  ASSERT_EQ(spawned.size(), 4u);
  ASSERT_EQ(world.Enemies.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(world.Enemies[i]->Position, expectedPoints[i]);
    EXPECT_EQ(world.Enemies[i]->Wave, 0);
    EXPECT_EQ(world.Enemies[i]->Ward, SimScalar::Zero);
  }
  EXPECT_EQ(director.PendingCount(), 0);
  EXPECT_FALSE(director.Cleared());
}

TEST(WaveDirectorStep, WarnsAtMostFourOrdersPerTick) {
  SimWorld world(nullptr, 5);
  const WaveDirectorState state = StateOf({40}, Many(K::Runner, 9, 0));
  world.RestoreDirector(&state);

  // Nine orders at four a tick take ticks 15, 16 and 17; the cap delays the rest and drops none.
  const int warnedPerTick[] = {4, 4, 1, 0};
  int warnedBefore = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    StepTo(world, 15 + i);
    const int warned = CountOf(world, SimEventType::SpawnWarning);
    EXPECT_EQ(warned - warnedBefore, warnedPerTick[i]);
    warnedBefore = warned;
  }
  // Each enemy appears 30 ticks after its own warning.
  const int spawnedBy[] = {4, 8, 9};
  for (int i = 0; i < 3; ++i) {
    StepTo(world, 45 + i);
    EXPECT_EQ(CountOf(world, SimEventType::EnemySpawned), spawnedBy[i]);
  }
}

TEST(WaveDirectorStep, NextWaveStartsWhenTheWaveIsLowOrTimedOut) {
  // Budget 9: at most 2 may be left (0.25 x 9 = 2.25).
  struct Case {
    const char* Name;
    std::vector<std::pair<EnemyKind, bool>> Enemies;  // kind (price), alive
    int StartTick;                                    // the tick wave 1 starts at
  };
  // A Runner costs 2 and a Bruiser 3, so one living Bruiser is above 2.25 and holds the wave until
  // the limit of 600 ticks, 200 + 600 = 800. With 2 or less left, wave 1 starts on the first step,
  // tick 201.
  const std::vector<Case> cases{
      {"a Runner of 2 left", {{K::Runner, true}, {K::Bruiser, false}}, 201},
      {"a Bruiser of 3 left waits for the timeout", {{K::Bruiser, true}}, 800},
      {"dead enemies count nothing", {{K::Bruiser, false}, {K::Bruiser, false}}, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimWorld world(nullptr, 5);
    world.Tick = 200;
    const WaveDirectorState state = StateOf({9, 20}, Many(K::Spitter, 1, 1), 0, 200);
    world.RestoreDirector(&state);
    for (const auto& [kind, alive] : c.Enemies) {
      EnemyState& enemy = Place(world, kind, 0);
      // A dead enemy stays in the list, so the director has to leave it out by its health, not by
      // its absence.
      if (!alive) enemy.Health = SimScalar::Zero;
    }
    StepTo(world, c.StartTick - 1);
    EXPECT_EQ(world.Director()->Wave(), 0);
    StepTo(world, c.StartTick);
    EXPECT_EQ(world.Director()->Wave(), 1);
    EXPECT_EQ(world.Director()->WaveStartTick(), c.StartTick);
    const std::vector<SimEvent> started = EventsOf(world, SimEventType::WaveStarted);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Subject, 2);
    EXPECT_EQ(started[0].Other, 2);
  }

  // Orders still queued or warned count at their catalog price.
  SimWorld world(nullptr, 5);
  WaveDirectorState state = StateOf({9, 20}, Many(K::Runner, 1, 1), 0, 0);
  // The Bruiser due at tick 500 counts 3 against the limit of 2.25. Without it nothing of wave 0
  // would be left, and wave 1 would start on tick 1.
  state.Pending = std::vector<WavePending>{{{K::Bruiser, false, 0}, kPoints[0], 500}};
  world.RestoreDirector(&state);
  StepTo(world, 10);
  EXPECT_EQ(world.Director()->Wave(), 0);
}

// The bound is inclusive. Four times the 2 left is 8, which is not above a budget of 8, so wave 1
// starts at once; it is above 7, so that case waits for 200 + 600 = 800.
TEST(WaveDirectorStep, ExactlyAQuarterLeftStartsTheNextWave) {
  // A Runner (price 2) left of budget 8 is exactly a quarter; of 7 it is more.
  const struct {
    int Budget;
    int StartTick;
  } cases[] = {{8, 201}, {7, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Budget);
    SimWorld world(nullptr, 5);
    world.Tick = 200;
    const WaveDirectorState state = StateOf({c.Budget, 20}, Many(K::Spitter, 1, 1), 0, 200);
    world.RestoreDirector(&state);
    Place(world, K::Runner, 0);
    StepTo(world, c.StartTick - 1);
    EXPECT_EQ(world.Director()->Wave(), 0);
    StepTo(world, c.StartTick);
    EXPECT_EQ(world.Director()->Wave(), 1);
  }
}

TEST(WaveDirectorStep, LaterWaveOrdersWaitForTheirWave) {
  SimWorld world(nullptr, 5);
  std::vector<WaveOrder> queue = Many(K::Runner, 2, 1);
  // The wave 0 order stands behind two of wave 1, so the director has to pass over those instead
  // of stopping at the first order it cannot use.
  queue.push_back(WaveOrder{K::Spitter, false, 0});
  const WaveDirectorState state = StateOf({9, 20}, queue);
  world.RestoreDirector(&state);
  StepTo(world, 15);
  EXPECT_EQ(CountOf(world, SimEventType::SpawnWarning), 1);
  EXPECT_EQ(world.Director()->QueuedCount(), 2);
  EXPECT_EQ(world.Director()->PendingCount(), 1);  // wave 1's Runners are not counted
}

TEST(WaveDirectorStep, FixedOrdersJoinTheQueueWhenTheirWaveStarts) {
  SimWorld world(nullptr, 5);
  WaveDirectorState state = StateOf({9, 20}, Many(K::Runner, 1, 0));
  // The Mender stands first but belongs to wave 1, so only the Leaper joins now, behind the Runner
  // that was already queued.
  state.Elites = std::vector<WaveOrder>{{K::Mender, false, 1}, {K::Leaper, false, 0}};
  world.RestoreDirector(&state);
  StepTo(world, 15);
  const std::vector<SimEvent> warnings = EventsOf(world, SimEventType::SpawnWarning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].Other, static_cast<int>(K::Runner));
  EXPECT_EQ(warnings[1].Other, static_cast<int>(K::Leaper));
  EXPECT_EQ(world.Director()->EliteCount(), 2);  // the fixed list keeps them
  EXPECT_EQ(world.Director()->QueuedCount(), 0);
}

TEST(WaveDirectorStep, RoomClearsOnceTheLastWaveIsDoneAndNoSplitIsPending) {
  SimWorld world(nullptr, 5);
  // Wave 1 of two is the last and has already begun, with nothing queued, so only enemies and
  // splits can hold the room open.
  const WaveDirectorState state = StateOf({9, 20}, {}, 1, 0);
  world.RestoreDirector(&state);
  EnemyState& last = Place(world, K::Runner, 1);
  Place(world, K::Anvil, -1);  // a fixture keeps nothing open
  // A default split is enough, since its mere place in the list keeps the room from clearing.
  world.PendingSplits.push_back(std::make_shared<PendingSplit>());

  StepTo(world, 3);
  EXPECT_FALSE(world.Director()->Cleared());
  last.Health = SimScalar::Zero;
  StepTo(world, 4);
  EXPECT_FALSE(world.Director()->Cleared());  // the split is still to come
  world.PendingSplits.clear();
  StepTo(world, 5);
  EXPECT_TRUE(world.Director()->Cleared());
  const std::vector<SimEvent> cleared = EventsOf(world, SimEventType::RoomCleared);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].Subject, 2);
  EXPECT_EQ(cleared[0].Position, Vec2::Zero);
  EXPECT_EQ(cleared[0].Other, 0);
  EXPECT_EQ(cleared[0].Element, Element::None);

  // A cleared director does nothing more.
  Place(world, K::Runner, 1);
  // The new Runner belongs to the last wave and would hold an open room, but here it leads to no
  // second RoomCleared.
  StepTo(world, 20);
  EXPECT_EQ(CountOf(world, SimEventType::RoomCleared), 1);
}

TEST(WaveDirectorStep, RoomDoesNotClearBeforeItsLastWave) {
  SimWorld world(nullptr, 5);
  // With nothing of wave 0 left, the last wave starts on tick 1 and then holds the room through
  // both its stages: the order warned at 1, and the enemy that appears at 1 + 30 = 31.
  const WaveDirectorState state = StateOf({9, 20}, Many(K::Runner, 1, 1), 0, 0);
  world.RestoreDirector(&state);
  StepTo(world, 1);  // wave 0 is empty, so wave 1 starts at once
  EXPECT_EQ(world.Director()->Wave(), 1);
  EXPECT_FALSE(world.Director()->Cleared());
  StepTo(world, 31);  // the Runner appears
  EXPECT_FALSE(world.Director()->Cleared());
  world.Enemies[0]->Health = SimScalar::Zero;
  StepTo(world, 32);
  EXPECT_TRUE(world.Director()->Cleared());
}

TEST(WaveDirectorStep, OrbitalDropMarksAShareOfTheWaveEvenly) {
  struct Case {
    int Tier;
    int Orders;
    std::vector<int> Marked;
  };
  // The count is tier x orders x 20 percent, rounded, but at least one: tier 1 with 1 order rounds
  // to 0 and still marks it. The marks sit in the middle of equal stretches, so 2 of 10 orders
  // means stretches of five and places 2 and 7.
  const std::vector<Case> cases{
      {1, 10, {2, 7}},
      {5, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {1, 1, {0}},
      {2, 3, {1}},  // (2 x 3 x 20 + 50) / 100 = 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tier " + std::to_string(c.Tier) + ", " + std::to_string(c.Orders) + " orders");
    SimWorld world(nullptr, 5);
    Give(world, {RoomMod(RoomModifier::OrbitalDrop, c.Tier)});
    WaveDirectorState state = StateOf({40}, Many(K::Runner, c.Orders, 0));
    state.Floor = 2;
    world.RestoreDirector(&state);
    StepTo(world, 15);
    // The first four were warned at once; the rest still wait, in order.
    const WaveDirectorState started = world.Director()->Capture();
    std::vector<WaveOrder> wave;
    for (const WavePending& p : *started.Pending) wave.push_back(p.Order);
    wave.insert(wave.end(), started.ToWarn->begin(), started.ToWarn->end());
    ASSERT_EQ(static_cast<int>(wave.size()), c.Orders);
    std::vector<int> marked;
    for (std::size_t i = 0; i < wave.size(); ++i)
      if (wave[i].OrbitalDrop) marked.push_back(static_cast<int>(i));
    EXPECT_EQ(marked, c.Marked);
    const int warned = static_cast<int>(started.Pending->size());

    // A drop lands as a hazard where a warning would have been emitted.
    int drops = 0;
    for (int i = 0; i < warned; ++i)
      if (world.Director()->WarnedSpawnAt(i).OrbitalDrop) ++drops;
    // With 10 orders at tier 1, places 0 to 3 have left the queue: place 2 is a drop, which gives
    // three warnings and one hazard, while place 7 is still queued and has no hazard yet.
    EXPECT_EQ(CountOf(world, SimEventType::SpawnWarning), warned - drops);
    ASSERT_EQ(static_cast<int>(world.Hazards.size()), drops);
    for (const auto& hazard : world.Hazards) {
      EXPECT_EQ(hazard->Kind, HazardKind::OrbitalDrop);
      EXPECT_EQ(hazard->DropEnemy, K::Runner);
    }
  }
}

TEST(WaveDirectorStep, OrbitalDropsStillBringTheirEnemyOnTime) {
  SimWorld world(nullptr, 5);
  // Tier 5 makes the share 5 x 20 = 100 percent, so both orders are drops and neither gives a
  // warning.
  Give(world, {RoomMod(RoomModifier::OrbitalDrop, 5)});
  const WaveDirectorState state = StateOf({40}, Many(K::Bruiser, 2, 0));
  world.RestoreDirector(&state);
  StepTo(world, 15);
  EXPECT_EQ(CountOf(world, SimEventType::SpawnWarning), 0);
  ASSERT_EQ(world.Hazards.size(), 2u);
  EXPECT_EQ(world.Hazards[1]->Position, kPoints[1]);
  EXPECT_EQ(world.Hazards[1]->LiveTick, 45);  // lands as its enemy appears
  StepTo(world, 44);
  EXPECT_TRUE(world.Enemies.empty());
  StepTo(world, 45);
  // Only the director has been stepped, so the enemies come from Step itself and do not depend on
  // the hazards being updated.
  ASSERT_EQ(world.Enemies.size(), 2u);
  EXPECT_EQ(world.Enemies[1]->Position, kPoints[1]);
  EXPECT_EQ(world.Enemies[0]->Kind, K::Bruiser);
  EXPECT_EQ(world.Enemies[0]->Wave, 0);
}

TEST(WaveDirectorStep, FirstWaveKeepsClearOfTheEntrance) {
  struct Case {
    const char* Name;
    std::vector<Vec2> Points;
    std::vector<Vec2> Order;  // the points the warnings use, in turn
  };
  // The entrance is the origin. Each search goes on from the point after the last one used. In the
  // second case the first search finds (3, 0) at index 1, the next starts at index 2 and meets
  // (-3, 0) as the farthest, and the third starts at index 0 again and returns to (3, 0).
  const std::vector<Case> cases{
      // Exactly 6 away counts as clear.
      {"clear points", {At(1, 0), At(7, 0), At(2, 0), At(0, -6)}, {At(7, 0), At(0, -6), At(7, 0)}},
      // None is clear: the farthest, the first met among equals.
      {"none clear", {At(1, 0), At(3, 0), At(2, 0), At(-3, 0)}, {At(3, 0), At(-3, 0), At(3, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimWorld world(nullptr, 5);
    Give(world, {},
         std::make_shared<RoomPoints>(Vec2::Zero, std::span<const Vec2>(c.Points), At(0, 20)));
    std::vector<WaveOrder> queue = Many(K::Runner, 3, 0);
    // This order belongs to wave 1 and must not add a fourth warning.
    queue.push_back(WaveOrder{K::Runner, false, 1});
    const WaveDirectorState state = StateOf({9, 20}, queue, -1, 0, c.Points);
    world.RestoreDirector(&state);
    StepTo(world, 15);
    const std::vector<SimEvent> warnings = EventsOf(world, SimEventType::SpawnWarning);
    ASSERT_EQ(warnings.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(warnings[i].Position, c.Order[i]);
  }

  // Later waves and worlds without an arena rotate through the points.
  SimWorld world(nullptr, 5);
  const std::vector<Vec2> points{At(1, 0), At(7, 0), At(2, 0)};
  Give(world, {},
       std::make_shared<RoomPoints>(Vec2::Zero, std::span<const Vec2>(points), At(0, 20)));
  WaveDirectorState state = StateOf({9, 20}, Many(K::Runner, 3, 1), 0, 0, points);
  // The rotation goes on from the stored index: points 2, 0 and 1, after which NextPoint is 2
  // again. Wave 1 uses (2, 0) and (1, 0) although both lie within 6 of the entrance.
  state.NextPoint = 2;
  world.RestoreDirector(&state);
  StepTo(world, 1);
  const std::vector<SimEvent> warnings = EventsOf(world, SimEventType::SpawnWarning);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].Position, At(2, 0));
  EXPECT_EQ(warnings[1].Position, At(1, 0));
  EXPECT_EQ(warnings[2].Position, At(7, 0));
  EXPECT_EQ(world.Director()->Capture().NextPoint, 2);
}

TEST(WaveDirectorStep, WithoutSpawnPointsEnemiesAppearAtTheOrigin) {
  SimWorld world(nullptr, 5);
  // With no points there is nothing to rotate through, so NextPoint has to stay at 0.
  const WaveDirectorState state = StateOf({9}, Many(K::Runner, 2, 0), -1, 0, {});
  world.RestoreDirector(&state);
  StepTo(world, 45);
  ASSERT_EQ(world.Enemies.size(), 2u);
  EXPECT_EQ(world.Enemies[1]->Position, Vec2::Zero);
  EXPECT_EQ(world.Director()->Capture().NextPoint, 0);
}

TEST(WaveDirectorStep, ShroudedWardsAShareOfTheSpawnedEnemies) {
  SimWorld world(nullptr, 77);
  Give(world, {RoomMod(RoomModifier::Shrouded, 3)});
  const WaveDirectorState state = StateOf({40}, Many(K::Bruiser, 8, 0));
  world.RestoreDirector(&state);
  StepTo(world, 44);
  // This generator takes over the state at tick 44, before the first enemy appears, and so can
  // replay the draws made by the spawns. Its seed of 1 has no effect, as Restore replaces the
  // state.
  SimRandom expected(1);
  expected.Restore(world.Random.State());
  StepTo(world, 46);  // two ticks of four spawns each
  ASSERT_EQ(world.Enemies.size(), 8u);
  int warded = 0;
  for (const auto& enemy : world.Enemies) {
    // Each enemy takes one draw, in spawning order, whether or not a ward follows. Changing the
    // spawning order or adding a draw to a spawn would break this replay or the state check below.
    const bool ward = expected.NextFloat() < SimScalar::FromRaw(0x66666680);  // 0.4
    if (ward) ++warded;
    EXPECT_EQ(enemy->Ward,
              ward ? enemy->MaxHealth * SimScalar::FromRaw(0x4CCCCD00) : SimScalar::Zero);
    EXPECT_EQ(enemy->MaxWard, enemy->Ward);
    EXPECT_EQ(enemy->Modifier, EnemyModifier::None);
  }
  EXPECT_EQ(world.Random.State(), expected.State());  // one draw per enemy
  // Both outcomes have to occur with this seed, or the comparison above would show little.
  EXPECT_GT(warded, 0);
  EXPECT_LT(warded, 8);
}

TEST(WaveDirectorStep, BossRoomReleasesItsAddsWaveByWave) {
  SimWorld world(nullptr, 21);
  world.Warden = std::make_unique<WardenState>();
  // The last argument makes this a boss room, whose waves wait for StartAdds instead of the usual
  // delay. The Warden state set above keeps the room open, because a boss room with neither that
  // nor enemies clears on its first step.
  WaveDirector& director = world.StartRoom(6, kPoints, 3, RoomSpec(), true);  // adds {19, 25, 32}
  ASSERT_EQ(director.WaveCount(), 3);

  StepTo(world, 30);  // nothing planned yet
  EXPECT_TRUE(world.Events.empty());
  EXPECT_FALSE(director.Cleared());

  director.StartAdds(world, 1);
  const int firstAdds = director.QueuedCount();
  // By tick 100 the whole of wave 0 has been warned and has appeared, so the number taken from the
  // queue can be compared with the enemies.
  StepTo(world, 100);
  EXPECT_EQ(static_cast<int>(world.Enemies.size()), firstAdds);
  for (const auto& enemy : world.Enemies) EXPECT_EQ(enemy->Wave, 0);

  director.StartAdds(world, 2);  // plans waves 1 and 2, begins wave 1
  EXPECT_EQ(director.Wave(), 1);
  StepTo(world, 200);
  EXPECT_EQ(director.Wave(), 1);
  EXPECT_GT(director.QueuedCount(), 0);  // wave 2 waits while adds live

  // A living boss, a dummy or a fixture does not hold the next wave back.
  for (const auto& enemy : world.Enemies) enemy->Health = SimScalar::Zero;
  Place(world, K::Warden, -1);
  Place(world, K::Dummy, -1);
  Place(world, K::Tome, -1);
  world.PendingSplits.push_back(std::make_shared<PendingSplit>());
  StepTo(world, 201);
  EXPECT_EQ(director.Wave(), 1);  // the split may still bring adds
  world.PendingSplits.clear();
  // The starts of earlier waves are still among the events; clearing them leaves the start of wave
  // 2 alone to be counted.
  world.Events.clear();
  StepTo(world, 202);
  EXPECT_EQ(director.Wave(), 2);
  const std::vector<SimEvent> started = EventsOf(world, SimEventType::WaveStarted);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].Subject, 3);
  EXPECT_EQ(started[0].Other, 3);

  // Cleared on the first tick without boss state, split or living enemy
  // other than fixtures.
  StepTo(world, 300);
  // The steps up to 300 let wave 2 appear, so this kills its adds along with the Warden and the
  // Dummy. The Tome stays alive to show that a fixture does not keep the room open.
  for (const auto& enemy : world.Enemies)
    if (enemy->Kind != K::Tome) enemy->Health = SimScalar::Zero;
  StepTo(world, 301);
  EXPECT_FALSE(director.Cleared());  // the Warden's fight still runs
  // The boss enemy is already dead, but the room also waits for this separate state to go.
  world.Warden.reset();
  StepTo(world, 302);
  EXPECT_TRUE(director.Cleared());
  EXPECT_EQ(CountOf(world, SimEventType::RoomCleared), 1);
  EXPECT_EQ(EventsOf(world, SimEventType::RoomCleared)[0].Subject, 6);
}

// A boss room need not have run its waves: without Warden state, split or enemy it clears on the
// first step, whereas a plain room has to reach its last wave.
TEST(WaveDirectorStep, BossRoomWithoutBossOrEnemiesClearsAtOnce) {
  SimWorld world(nullptr, 21);
  world.StartRoom(6, kPoints, 1, RoomSpec(), true);
  StepTo(world, 1);
  EXPECT_TRUE(world.Director()->Cleared());
}

// What one run of Play leaves behind and a resumed run has to match. Spawned copies the values of
// each enemy when it is first seen, because Play removes enemies later.
struct Record {
  std::vector<SimEvent> Events;
  std::vector<std::tuple<int, EnemyKind, Vec2, int, SimScalar>>
      Spawned;                                               // id, kind, point, wave, ward
  std::vector<std::tuple<int, EnemyKind, Vec2, int>> Drops;  // id, kind, point, landing tick
  WaveDirectorState Final;
  std::uint32_t RandomState = 0;
};

// Floor 3, room 5 with Horde, Escort, Shrouded and Orbital Drop: three waves
// of some twenty enemies, chance drawn from the world's generator, and drops.
// Each tick, after the director, the oldest enemy that has lived 40 ticks
// dies and is removed, so waves start by value as well as by time.
Record Play(int captureAt) {
  SimWorld world(nullptr, 4242);
  const std::vector<Vec2> points{At(8, 0), At(-8, 0), At(0, 8), At(0, -8), At(2, 1)};
  Give(world,
       {RoomMod(RoomModifier::Horde, 2), RoomMod(RoomModifier::Escort, 2),
        RoomMod(RoomModifier::Shrouded, 3), RoomMod(RoomModifier::OrbitalDrop, 2)},
       std::make_shared<RoomPoints>(Vec2::Zero, std::span<const Vec2>(points), At(0, 20)));
  world.StartRoom(5, points, 3, world.Run->Current, false);

  Record record;
  std::vector<int> born;  // by id; -1 for ids that are not enemies
  // The limit of 1500 ticks ends a fight that does not clear, so the test fails on Cleared instead
  // of hanging.
  while (world.Tick < 1500 && !world.Director()->Cleared()) {
    // The swap falls between two steps, before the tick goes up, so the next step already runs on
    // the restored state. A captureAt of -1 matches no tick and leaves the run uninterrupted.
    if (world.Tick == captureAt) {
      const WaveDirectorState state = world.Director()->Capture();
      world.RestoreDirector(&state);
    }
    ++world.Tick;
    world.Director()->Step(world);
    for (const auto& enemy : world.Enemies) {
      const auto id = static_cast<std::size_t>(enemy->Id);
      // An id that already has a birth tick is skipped, so each enemy is recorded once, on the
      // tick it appears. Ids can leave gaps, which the resize fills with -1.
      if (id < born.size() && born[id] >= 0) continue;
      if (born.size() <= id) born.resize(id + 1, -1);
      born[id] = world.Tick;
      record.Spawned.emplace_back(enemy->Id, enemy->Kind, enemy->Position, enemy->Wave,
                                  enemy->Ward);
    }
    // This has to follow the loop above, which gives every enemy present the birth tick read here.
    // At most one enemy is removed per tick; the break also avoids going on with an index that
    // erase has shifted.
    for (std::size_t i = 0; i < world.Enemies.size(); ++i)
      if (world.Tick - born[static_cast<std::size_t>(world.Enemies[i]->Id)] >= 40) {
        world.Enemies.erase(world.Enemies.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  record.Events = world.Events;
  record.Final = world.Director()->Capture();
  record.RandomState = world.Random.State();
  // Hazards are read once at the end, since the loop above removes none of them.
  for (const auto& hazard : world.Hazards)
    record.Drops.emplace_back(hazard->Id, hazard->DropEnemy, hazard->Position, hazard->LiveTick);
  return record;
}

TEST(WaveDirectorStep, CapturedAndRestoredMidFightContinuesIdentically) {
  const Record uninterrupted = Play(-1);
  // These checks give the comparison something to compare: the plain run has to finish its third
  // and last wave and contain drops as well as enough enemies.
  ASSERT_TRUE(uninterrupted.Final.Cleared);
  EXPECT_EQ(uninterrupted.Final.Wave, 2);
  EXPECT_GT(uninterrupted.Drops.size(), 0u);
  EXPECT_GT(uninterrupted.Spawned.size(), 20u);

  // Before the first wave, mid-warning, while enemies wait to appear, between waves.
  for (const int at : {5, 15, 16, 30, 44, 200, 400, 700}) {
    SCOPED_TRACE("captured at tick " + std::to_string(at));
    // Both runs build the same world from the same seed, so a difference points to something lost
    // between Capture and RestoreDirector. RandomState also catches an extra draw that changed
    // nothing else.
    const Record resumed = Play(at);
    EXPECT_EQ(resumed.Events, uninterrupted.Events);
    EXPECT_EQ(resumed.Spawned, uninterrupted.Spawned);
    EXPECT_EQ(resumed.Drops, uninterrupted.Drops);
    EXPECT_EQ(resumed.Final, uninterrupted.Final);
    EXPECT_EQ(resumed.RandomState, uninterrupted.RandomState);
  }
}

TEST(WaveDirectorCapture, IntoAKeptStateGivesTheCaptureAndKeepsTheListsRoom) {
  SimWorld world(nullptr, 5);
  Give(world, {});
  WaveDirectorState state = StateOf({40}, Many(EnemyKind::Runner, 6, 0));
  world.RestoreDirector(&state);
  WaveDirectorState kept;
  world.Director()->CaptureInto(kept);
  EXPECT_EQ(kept, world.Director()->Capture());
  // The buffer addresses are kept to show that the lists are reused. At tick 15 four of the six
  // orders move to Pending, and the two left fit the old ToWarn buffer, so a changed address would
  // mean a new allocation.
  const WaveOrder* warned = kept.ToWarn->data();
  const int* budgets = kept.Budgets->data();
  // The warnings move from one list to the other; no list grows past its room.
  StepTo(world, 15);
  world.Director()->CaptureInto(kept);
  EXPECT_EQ(kept, world.Director()->Capture());
  EXPECT_EQ(kept.ToWarn->data(), warned);
  EXPECT_EQ(kept.Budgets->data(), budgets);
}

}  // namespace
