/*
 * Drives a Simulation through Step and checks what a caller can see: the tick count, the returned
 * events and the state left in the world. Worlds come bare from the constructor or filled by
 * WorldBuilder, and tests often change them by hand between steps, which the next Step must pick
 * up. Held and Rising, which rewrite a command list, are called directly through
 * SimulationTestAccess. Several tests also pin down who owns storage: results belong to the
 * caller, while the world keeps its buffers and pools for the next tick.
 */
#include "sim/Simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace sim {

struct SimulationTestAccess {
  // Takes `held` by value, so a test can pass a used list as the starting content and still have
  // its own copy unchanged afterwards.
  static std::vector<PlayerCommand> Held(std::span<const PlayerCommand> commands,
                                         std::vector<PlayerCommand> held = {}) {
    Simulation::Held(commands, held);
    return held;
  }
  // The returned span may point into `storage` or into `commands`, so both must outlive it.
  static std::span<const PlayerCommand> Rising(const SimWorld& world,
                                               std::span<const PlayerCommand> commands,
                                               std::vector<PlayerCommand>& storage) {
    return Simulation::Rising(world, commands, storage);
  }
};

namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

TEST(Simulation, StartsWithAnEmptyWorld) {
  Simulation simulation(nullptr, 9);
  const SimWorld& world = simulation.World();
  EXPECT_EQ(world.Tick, 0);
  // Compares addresses: a new world uses the one shared empty room, not an equal copy.
  EXPECT_EQ(world.Room().get(), RoomShape::Empty().get());
  EXPECT_TRUE(world.Players.empty());
  // Matching a fresh generator with the same seed shows that construction draws no random numbers;
  // a draw there would shift every later one.
  EXPECT_EQ(world.RandomState(), SimRandom(9).State());
  EXPECT_EQ(world.NextIdPeek(), 1);
}

TEST(Simulation, FirstStepRunsTickOne) {
  Simulation simulation(nullptr, 1);
  const std::vector<SimEvent> events = simulation.Step({});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(simulation.World().Tick, 1);
  // Compares the raw values, so time after one tick is exactly one TickSeconds with no rounding
  // allowed.
  EXPECT_EQ(simulation.World().Time().Raw, Tuning::TickSeconds.Raw);
  simulation.Step({});
  EXPECT_EQ(simulation.World().Tick, 2);
}

TEST(Simulation, EventsEmittedBetweenStepsComeOutOfTheNextStep) {
  auto simulation = WorldBuilder().Build();
  SimWorld& world = simulation->World();
  // SpawnEnemy emits EnemySpawned itself, which is why two events come out below, in the order
  // they were emitted.
  const EnemyState& enemy = world.SpawnEnemy(EnemyKind::Runner, At(1, 1), EnemyModifier::None);
  world.Emit(SimEvent{.Type = SimEventType::PlayerArrived, .Subject = 3, .Position = Vec2::Zero});

  const std::vector<SimEvent> first = simulation->Step({});
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(
      first[0],
      (SimEvent{.Type = SimEventType::EnemySpawned, .Subject = enemy.Id, .Position = At(1, 1)}));
  EXPECT_EQ(first[1].Type, SimEventType::PlayerArrived);
  EXPECT_TRUE(world.Events.empty());

  // The first Step drained the list, so neither event is delivered twice.
  EXPECT_TRUE(simulation->Step({}).empty());
}

TEST(Simulation, StepMovesAndCastsFromTheCommands) {
  auto simulation = WorldBuilder().Player(At(0, 0), AbilityId::Bolt).Build();
  SimWorld& world = simulation->World();
  PlayerCommand command;
  command.PlayerId = 1;
  command.Move = At(1, 0);
  command.AimPoint = At(5, 0);
  command.Held = Buttons::Primary;
  const std::vector<SimEvent> events = simulation->Step(std::vector<PlayerCommand>{command});

  const PlayerState& player = *world.Players[0];
  // A full-length move from the origin covers one tick of travel, speed times TickSeconds, so the
  // command acts in the very step that receives it.
  EXPECT_EQ(player.Position.X, Tuning::PlayerSpeed * Tuning::TickSeconds);
  EXPECT_EQ(player.Position.Y, SimScalar::Zero);
  ASSERT_FALSE(world.Effects.empty());
  EXPECT_EQ(world.Effects[0]->OwnerId, 1);
  EXPECT_EQ(world.Effects[0]->Source, AbilityId::Bolt);
  EXPECT_FALSE(events.empty());
}

TEST(Simulation, AnEnemyClosesStrikesAndItsHitResolvesWithinTheTick) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Runner, At(0, 16)).Build();
  SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  int struckAt = 0;
  // Stops at the first hit; if none lands within 200 ticks, `struckAt` stays 0 and the ASSERT
  // after the loop fails.
  for (int tick = 1; tick <= 200 && struckAt == 0; ++tick) {
    for (const SimEvent& event : simulation->Step({}))
      if (event.Type == SimEventType::PlayerHit) struckAt = world.Tick;
    // Checked after every step, including the one with the hit, so no hit or attack declaration is
    // ever carried into the next tick.
    ASSERT_TRUE(world.PendingHits.empty()) << "queued hits resolve in the tick that queued them";
    ASSERT_TRUE(world.EnemyAttackDecls.empty());
  }
  ASSERT_GT(struckAt, 0);
  EXPECT_LT(player.Health, Tuning::PlayerHealth);
}

TEST(Simulation, RisingPlayersPressNothingAndKeepTheirOwnAim) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Player(At(4, 0)).Build();
  SimWorld& world = simulation->World();
  world.Run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  for (int id : {1, 2}) {
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = id;
    world.Run->Players.push_back(std::move(member));
  }
  // Differs from the commanded aim of (5, 5), so the masked command shows which of the two was
  // used.
  world.Players[0]->AimPoint = At(0, 9);
  PlayerCommand first;
  first.PlayerId = 1;
  first.Move = At(1, 0);
  first.AimPoint = At(5, 5);
  first.Held = Buttons::Primary;
  PlayerCommand second = first;
  second.PlayerId = 2;
  // The third command keeps the default PlayerId 0, which matches neither player.
  const std::vector<PlayerCommand> commands{first, second, PlayerCommand{}};

  // Nobody rising: the very same list comes back.
  std::vector<PlayerCommand> storage;
  // Equal data pointers prove that nothing was copied in the common case.
  EXPECT_EQ(SimulationTestAccess::Rising(world, commands, storage).data(), commands.data());

  // Player 1 is still rising after a revive.
  world.Run->Players[0]->ImmuneEndTick = world.Tick + Tuning::Ticks(Tuning::ReviveShellSeconds) + 1;
  // The immunity set above ends one tick further off than the length of the revive shell, and that
  // counts as rising.
  const std::span<const PlayerCommand> masked =
      SimulationTestAccess::Rising(world, commands, storage);
  ASSERT_EQ(masked.size(), 3u);
  // Once one command has to change, the whole list is written to `storage`, and the caller's
  // commands stay as they were.
  EXPECT_EQ(masked.data(), storage.data());
  EXPECT_EQ(masked[0].PlayerId, 1);
  EXPECT_EQ(masked[0].AimPoint, At(0, 9));
  EXPECT_EQ(masked[0].Move, Vec2::Zero);
  EXPECT_EQ(masked[0].Held, Buttons::None);
  // Masking goes by player: the second command asked for the same things and passes through
  // unchanged.
  EXPECT_EQ(masked[1].Held, Buttons::Primary);
  EXPECT_EQ(masked[1].AimPoint, At(5, 5));
  EXPECT_EQ(masked[2].PlayerId, 0) << "a command of an absent player is left alone";
}

TEST(Simulation, AFinishedRunOnlyCountsItsTicks) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  world.Run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  // With Over set, Step still advances Tick but ignores the commands: the player stays put, no
  // bolt is cast and no events come back.
  world.Run->Over = true;
  PlayerCommand command;
  command.PlayerId = 1;
  command.Move = At(1, 0);
  command.AimPoint = At(5, 0);
  command.Held = Buttons::Primary;
  EXPECT_TRUE(simulation->Step(std::vector<PlayerCommand>{command}).empty());
  EXPECT_EQ(world.Tick, 1);
  EXPECT_EQ(world.Players[0]->Position, At(0, 0));
  EXPECT_TRUE(world.Effects.empty());
}

TEST(Simulation, ResultNeverChangesAfterItIsReturned) {
  Simulation simulation(nullptr, 1);
  SimWorld& world = simulation.World();
  world.Emit(SimEvent{.Type = SimEventType::Pinged, .Subject = 1, .Position = Vec2::Zero});
  const std::vector<SimEvent> first = simulation.Step({});
  world.Emit(SimEvent{.Type = SimEventType::Pinged, .Subject = 2, .Position = Vec2::Zero});
  world.Emit(SimEvent{.Type = SimEventType::Pinged, .Subject = 3, .Position = Vec2::Zero});
  // If `first` shared its buffer with the world, this step would overwrite it with subjects 2 and
  // 3.
  simulation.Step({});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Subject, 1);
}

TEST(Simulation, StepEmptiesThePerTickListsAndKeepsTheirStorage) {
  Simulation simulation(nullptr, 1);
  SimWorld& world = simulation.World();
  auto ended = std::make_shared<EffectState>();
  ended->Id = 7;
  // The record now has two owners, this list and `ended`, which decides below when the pool may
  // reuse it.
  world.Ended.push_back(ended);
  // The outcome of a between-step event is dropped; the event itself is not.
  world.Emit(SimEvent{.Type = SimEventType::EnemyDied, .Subject = 4, .Position = Vec2::Zero});
  // Emit queues the room outcome at once, without waiting for a step.
  ASSERT_EQ(world.RoomOutcomes.size(), 1u);
  // Read after the emits, so any growth they caused is already included.
  const std::size_t eventCapacity = world.Events.capacity();
  const std::size_t outcomeCapacity = world.RoomOutcomes.capacity();

  const std::vector<SimEvent> events = simulation.Step({});

  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(world.Ended.empty());
  EXPECT_TRUE(world.RoomOutcomes.empty());
  EXPECT_TRUE(world.Events.empty());
  // Handing the buffer itself to the caller would lose this capacity, so the returned events have
  // to be a copy.
  EXPECT_EQ(world.Events.capacity(), eventCapacity);
  EXPECT_EQ(world.RoomOutcomes.capacity(), outcomeCapacity);
  // Released by the world's list, untouched while its holder keeps it; the
  // world's pool takes it back on the first tick after the holder lets go.
  EXPECT_EQ(ended->Id, 7);
  // Kept as a bare address because a second shared_ptr would be another owner and hold the record
  // back from the pool.
  const EffectState* address = ended.get();
  ended.reset();
  // Letting go does not return the record by itself; the pool notices during the next Step.
  EXPECT_EQ(world.Spares.Effects.Kept(), 0u);
  simulation.Step({});
  EXPECT_EQ(world.Spares.Effects.Kept(), 1u);
  const std::shared_ptr<EffectState> next = world.Spares.Effects.Take();
  EXPECT_EQ(next.get(), address);
  // The same memory comes back with its fields reset: Id was 7 and now reads 0.
  EXPECT_EQ(next->Id, 0);
}

TEST(Simulation, HeldKeepsOnlyTheSeatAndTheAim) {
  std::vector<PlayerCommand> commands;
  // Sets every field to something other than its default, so a field that Held failed to clear
  // would show up below.
  commands.emplace_back(2, At(1, 0), At(5, 6), Buttons::Dash | Buttons::Primary,
                        std::vector<PlayerAction>{PlayerAction::Ping(Callout::Rally, At(1, 1))},
                        RecastIntents(1, 2, 3, 4));
  commands.emplace_back(1, At(0, -1), At(-2, 3), Buttons::SlotQ, std::nullopt, RecastIntents());

  const std::vector<PlayerCommand> held = SimulationTestAccess::Held(commands);

  ASSERT_EQ(held.size(), 2u);
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held[i].PlayerId, commands[i].PlayerId);
    EXPECT_EQ(held[i].AimPoint, commands[i].AimPoint);
    EXPECT_EQ(held[i].Move, Vec2::Zero);
    EXPECT_EQ(held[i].Held, Buttons::None);
    EXPECT_EQ(held[i].Recasts, RecastIntents());
    EXPECT_FALSE(held[i].Actions.has_value());
  }
  EXPECT_TRUE(SimulationTestAccess::Held({}).empty());
  // Written over a list kept from a longer tick, the result is the fresh one.
  std::vector<PlayerCommand> kept = commands;
  // Four old entries against two commands: Held has to shrink the list as well as overwrite it.
  kept.insert(kept.end(), commands.begin(), commands.end());
  EXPECT_EQ(SimulationTestAccess::Held(commands, kept), held);
  EXPECT_TRUE(SimulationTestAccess::Held({}, kept).empty());
}

}  // namespace
}  // namespace sim
