/*
 * Checks what bots are told about danger: hazards, shots, enemy attacks and fused barrels are put
 * straight into a world, Refresh runs at chosen ticks, and the ids, shapes and tick windows in
 * Threats are compared. A new threat is held back until six ticks after the refresh that first saw
 * it, unless it continues a danger already watched. The fixture's tests set the world's tick by
 * hand, so between refreshes nothing changes but what the test changes; one further test plays
 * whole fights through Simulation. Ticks may not run backwards without Restore, and a refresh at a
 * later tick replaces what Threats held.
 */
#include "sim/bots/perception/BotPerception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/enemies/ShieldWaveSystem.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// GoogleTest builds the fixture anew for each test, so no first-seen tick leaks from one test into
// the next.
class BotPerceptionTest : public ::testing::Test {
 protected:
  std::unique_ptr<Simulation> _sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& World() { return _sim->World(); }
  BotPerception _perception;

  // The hazard's AppearTick is the world's tick at the call, so a test sets the tick first. The
  // world shares ownership of the returned state, and the radius is always 1, which lets a later
  // hazard at the same place count as the same circle.
  std::shared_ptr<HazardState> AddHazard(int id, HazardKind kind, Vec2 at, int live, int end) {
    auto h = std::make_shared<HazardState>();
    h->Id = id;
    h->Kind = kind;
    h->Position = at;
    h->Radius = 1;
    h->LiveTick = live;
    h->EndTick = end;
    h->AppearTick = World().Tick;
    World().Hazards.push_back(h);
    return h;
  }

  // The ids reported after refreshing at the tick.
  std::vector<std::int64_t> ReportedAt(int tick) {
    // The tick is written, not stepped to, so the simulation does not act on the hazards or
    // enemies. The ids keep the order of Threats, which lets a test that matched them with
    // ElementsAre go on to index Threats by position.
    World().Tick = tick;
    _perception.Refresh(World());
    std::vector<std::int64_t> ids;
    for (const BotThreat& t : _perception.Threats) ids.push_back(t.Id);
    return ids;
  }
};

TEST_F(BotPerceptionTest, AThreatActsOnlyFromItsSixthTickAfterFirstSeen) {
  World().Tick = 10;
  AddHazard(500, HazardKind::Strike, At(3, 0), 20, 21);
  // First seen at 10, the strike stays unreported for the refreshes at 10 to 15; 10 + 6 = 16 is
  // the first that names it.
  for (int tick = 10; tick < 16; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_THAT(ReportedAt(tick), ::testing::IsEmpty());
  }
  EXPECT_THAT(ReportedAt(16), ::testing::ElementsAre(500));
  EXPECT_EQ(_perception.Threats[0].LiveTick, 20);
  EXPECT_EQ(_perception.Threats[0].Hazard, HazardKind::Strike);
  EXPECT_THAT(ReportedAt(17), ::testing::ElementsAre(500));
}

// Shows that a refresh is keyed on the tick: with the hazard list emptied, a repeat at tick 16
// still reports the strike, and the loss shows at 17.
TEST_F(BotPerceptionTest, ASecondRefreshInOneTickChangesNothing) {
  World().Tick = 10;
  AddHazard(500, HazardKind::Strike, At(3, 0), 20, 40);
  for (int tick = 10; tick < 16; ++tick) ReportedAt(tick);
  EXPECT_THAT(ReportedAt(16), ::testing::ElementsAre(500));
  World().Hazards.clear();
  EXPECT_THAT(ReportedAt(16), ::testing::ElementsAre(500));
  // Gone for a refresh, the id is forgotten: back again, it waits anew.
  EXPECT_THAT(ReportedAt(17), ::testing::IsEmpty());
  // The wait counts from the refresh that sees the hazard, not from its AppearTick. It is added
  // while the world stands at 17 and first seen at 18, so it is due at 18 + 6 = 24, and 23 is
  // still empty.
  AddHazard(500, HazardKind::Strike, At(3, 0), 20, 40);
  for (int tick = 18; tick < 24; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_THAT(ReportedAt(tick), ::testing::IsEmpty());
  }
  EXPECT_THAT(ReportedAt(24), ::testing::ElementsAre(500));
}

// A threat that grows out of another one takes over its first-seen tick, so a bot that has already
// reacted to the strike does not wait again for the patch it leaves.
TEST_F(BotPerceptionTest, ContinuationsInheritTheFirstSeenTick) {
  World().Tick = 10;
  AddHazard(500, HazardKind::Strike, At(3, 0), 20, 21);
  for (int tick = 10; tick <= 16; ++tick) ReportedAt(tick);
  // The strike lands and leaves a storm patch of the same centre and radius.
  World().Hazards.clear();
  // Reported at 17, the first refresh that sees it, because it inherits tick 10 from strike 500.
  // With a wait of its own it would appear at 23.
  AddHazard(501, HazardKind::StormPatch, At(3, 0), 17, 60);
  // And an enemy shot whose owner's attack was not seen starts its own wait.
  auto shot = std::make_shared<HostileState>();
  // Owner 77 matches no enemy in this world, so there is no earlier tick to inherit: seen at 17,
  // the shot is due at 17 + 6 = 23.
  shot->Id = 600;
  shot->OwnerId = 77;
  shot->Position = At(-5, 0);
  shot->Direction = At(1, 0);
  shot->Speed = 10;
  shot->Radius = SimScalar::Decimal("0.25");
  shot->Range = 8;
  World().Hostiles.push_back(shot);
  EXPECT_THAT(ReportedAt(17), ::testing::ElementsAre(501));
  // A patch elsewhere is new.
  AddHazard(502, HazardKind::StormPatch, At(-3, 0), 17, 60);
  // Patch 502 has the kind and radius of 501 but another centre, so it inherits nothing. First
  // seen at this refresh, it is due at 18 + 6 = 24.
  EXPECT_THAT(ReportedAt(18), ::testing::ElementsAre(501));
  EXPECT_THAT(ReportedAt(23), ::testing::ElementsAre(501, 600));
  // Hazards come before shots in Threats, whatever order they became due in, so the shot moves
  // from index 1 to index 2 here.
  EXPECT_THAT(ReportedAt(24), ::testing::ElementsAre(501, 502, 600));
  // The shot had no end tick: its deadline is the travel alone.
  EXPECT_EQ(_perception.Threats[2].Kind(), BotThreatShape::Projectile);
  // The first 24 is the current tick. The second is the flight: a range of 8 at speed 10 takes 0.8
  // s, which is 24 ticks at 30 a second. With the closing tick the end is 49.
  EXPECT_EQ(_perception.Threats[2].EndTick, 24 + 24 + 1);
}

// An attack is a threat from its wind-up on, under the enemy's id. What it releases has a new id
// but is tied to that wind-up through OwnerId.
TEST_F(BotPerceptionTest, WindUpsBecomeThreatsAndTheirBlastsFollowAtOnce) {
  World().SpawnEnemy(EnemyKind::Bombardier, At(6, 0), EnemyModifier::None);
  World().SpawnEnemy(EnemyKind::Runner, At(-6, 0), EnemyModifier::None);
  EnemyState& bombardier = *World().Enemies[0];
  EnemyState& runner = *World().Enemies[1];
  World().Tick = 10;
  bombardier.Attack = AttackKind::Bombard;
  bombardier.AttackPoint = At(1, 1);
  // The two numbers are the ticks at which the state starts and ends. The wind-up's end at 20 is
  // the base for both live ticks checked below.
  bombardier.Ai = AiState{StateId(AiAttack::Bombard, AiStage::WindUp), 10, 20};
  runner.Attack = AttackKind::Lunge;
  runner.AttackOrigin = runner.Position;
  runner.AttackDirection = At(1, 0);
  runner.Ai = AiState{StateId(AiAttack::Lunge, AiStage::WindUp), 10, 20};
  for (int tick = 10; tick < 16; ++tick) ReportedAt(tick);
  ASSERT_THAT(ReportedAt(16), ::testing::ElementsAre(bombardier.Id, runner.Id));
  const BotThreat& bomb = _perception.Threats[0];
  EXPECT_EQ(bomb.LiveTick, 20 + 24);  // the bomb flies after the wind-up
  // One tick after the blast at 20 + 24 = 44: the end tick is the first at which the threat no
  // longer hurts.
  EXPECT_EQ(bomb.EndTick, 45);
  EXPECT_EQ(bomb.Shape.A, At(1, 1));
  EXPECT_EQ(_perception.Threats[1].LiveTick, 20);
  EXPECT_EQ(_perception.Threats[1].EndTick, 21);

  // The wind-up ends and the bomb is in the air: a continuation, reported at once.
  bombardier.Ai = AiState{StateId(AiAttack::Bombard, AiStage::Recovery), 20, 30};
  auto bomb2 = std::make_shared<EnemyDeliveryState>();
  bomb2->Id = 700;
  // The link that makes the bomb a continuation. The bombardier was first seen at 10, so the bomb
  // is reported at 20; without the link it would wait until 26.
  bomb2->OwnerId = bombardier.Id;
  bomb2->Kind = EnemyDeliveryKind::Bombardment;
  bomb2->Point = At(1, 1);
  bomb2->ArrivalTick = 44;
  World().EnemyDeliveries.push_back(bomb2);
  // The runner lunges: hurting now, until its two and a half metres are run.
  runner.Ai = AiState{StateId(AiAttack::Lunge, AiStage::Dash), 20, 21};
  // Enemies come before deliveries in Threats. The bombardier's own id is gone because its
  // recovery is no threat.
  ASSERT_THAT(ReportedAt(20), ::testing::ElementsAre(runner.Id, 700));
  EXPECT_EQ(_perception.Threats[0].LiveTick, 20);
  // 2.5 m at 25 m/s is 3 ticks (rounded up), and one more: later than the state's end.
  EXPECT_EQ(_perception.Threats[0].EndTick, 24);
  EXPECT_EQ(_perception.Threats[1].LiveTick, 44);
}

TEST_F(BotPerceptionTest, AShieldersTellHandsItsTickToTheWave) {
  EnemyState& shielder = World().SpawnEnemy(EnemyKind::Shielder, At(0, 5), EnemyModifier::None);
  shielder.ElementalAffinity = Element::Storm;
  shielder.Attack = AttackKind::Swing;
  shielder.AttackOrigin = shielder.Position;
  shielder.AttackDirection = At(0, -1);
  shielder.Ai = AiState{StateId(AiAttack::Swing, AiStage::WindUp), 10, 20};
  for (int tick = 10; tick < 16; ++tick) ReportedAt(tick);
  // One wind-up gives two threats: the swing under the enemy's id and the coming wave, its tell,
  // under the negated id, so the two cannot collide.
  ASSERT_THAT(ReportedAt(16), ::testing::ElementsAre(shielder.Id, -shielder.Id));
  const BotThreat& tell = _perception.Threats[1];
  EXPECT_EQ(tell.Kind(), BotThreatShape::ShieldWave);
  EXPECT_EQ(tell.LiveTick, 20);
  EXPECT_EQ(tell.EndTick, 20 + 16 + 1);  // a full four-metre flight

  shielder.Ai = AiState{StateId(AiAttack::Swing, AiStage::Recovery), 20, 30};
  auto wave = std::make_shared<EnemyDeliveryState>();
  wave->Id = 800;
  wave->OwnerId = shielder.Id;
  wave->Kind = EnemyDeliveryKind::ShieldWave;
  // The wave takes its path from the tell. This has to happen before the refresh below, since tell
  // refers into Threats and that refresh replaces the contents.
  wave->Origin = tell.Shape.A;
  wave->Point = tell.Shape.B;
  wave->ReleaseTick = 20;
  wave->ArrivalTick = 36;
  World().EnemyDeliveries.push_back(wave);
  // The wave inherits the shielder's first-seen tick and is reported at once. In recovery the
  // swing and the tell are both gone, so the danger is not listed twice.
  EXPECT_THAT(ReportedAt(20), ::testing::ElementsAre(800));
}

// A wave's tell is kept through a wind-up, and follows whatever its preview
// reads: the swing's direction and origin, a barrel that stands in its way
// and then is gone, and another shielder's swing beside it.
TEST_F(BotPerceptionTest, AShieldersTellFollowsWhatItsPreviewReads) {
  // The wind-up runs from 10 to 40, so the seven steps at ticks 16 to 22 all fall inside it and
  // the tell is never dropped for another reason.
  EnemyState& shielder = World().SpawnEnemy(EnemyKind::Shielder, At(0, 5), EnemyModifier::None);
  shielder.ElementalAffinity = Element::Storm;
  shielder.Attack = AttackKind::Swing;
  shielder.AttackOrigin = shielder.Position;
  shielder.AttackDirection = At(0, -1);
  shielder.Ai = AiState{StateId(AiAttack::Swing, AiStage::WindUp), 10, 40};
  struct Step {
    const char* Name;
    std::function<void()> Change;
  };
  // Changes add up: the swing stays turned to the side for the barrel steps, and the barrel at (4,
  // 5) lies on the line from (0, 5) along (1, 0). Setting its health to zero, with the entry still
  // in the list, is enough to clear the way.
  const Step steps[] = {
      {"a full flight", [] {}},
      {"the same tick after tick", [] {}},
      {"turned to the side", [&] { shielder.AttackDirection = At(1, 0); }},
      {"a barrel in its way cuts it short",
       [&] { World().BarrelSpots = {BarrelSpot{.Position = At(4, 5), .Health = 40}}; }},
      {"kept while the barrel stands", [] {}},
      {"the barrel gone, it flies its length again",
       [&] { World().BarrelSpots[0].Health = SimScalar::Zero; }},
      {"moved along", [&] { shielder.AttackOrigin = At(0, 4); }},
  };
  // Uses up the wait at ticks 10 to 15, so that the first step already finds the tell reported.
  for (int i = 0; i < 6; ++i) ReportedAt(10 + i);
  int tick = 16;
  std::vector<Vec2> ends;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    ReportedAt(tick++);
    Vec2 origin{};
    Vec2 end{};
    // Preview, asked afresh, is the yardstick: a tell kept from an earlier tick must equal it
    // after every change.
    ShieldWaveSystem::Preview(World(), shielder, origin, end);
    ASSERT_EQ(_perception.Threats.size(), 2u);
    const BotThreat& tell = _perception.Threats[1];
    EXPECT_EQ(tell.Id, -std::int64_t{shielder.Id});
    EXPECT_EQ(tell.Shape.A, origin);
    EXPECT_EQ(tell.Shape.B, end);
    ends.push_back(end);
  }
  // The barrel did cut the flight, and the full one came back.
  EXPECT_EQ(ends[0], ends[1]);
  // Index 2 is the sideways flight on a free floor, 3 and 4 have the barrel, and 5 has it gone.
  // Without these checks the loop would also pass if the barrel had never touched the path.
  EXPECT_NE(ends[3], ends[2]);
  EXPECT_EQ(ends[3], ends[4]);
  EXPECT_EQ(ends[5], ends[2]);
}

// Over the fights four bots play, every tick: a history refreshed tick after
// tick reports what one restored from it reports afresh, shielders' tells and
// all.
TEST(BotPerceptionPlayed, AKeptHistoryReportsWhatAFreshOneDoes) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  int ticks = 0;
  int tells = 0;
  for (const int seed : {2, 5}) {
    SCOPED_TRACE(seed);
    Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    BotPerception kept;
    for (int tick = 0; tick < 36000 && !simulation.World().Run->Over; ++tick) {
      const SimWorld& world = simulation.World();
      // Commands are worked out first but applied by Step at the end of the loop, so both
      // perceptions read the same world.
      const std::vector<PlayerCommand> commands = driver.Commands(world);
      kept.Refresh(world);
      BotPerception fresh;
      // Restore fills Threats by itself, with no Refresh after it. The new object holds nothing
      // but the captured history, so a stale value kept by the other one shows up as a difference.
      fresh.Restore(world, kept.Capture());
      ASSERT_EQ(fresh.Threats.size(), kept.Threats.size()) << "tick " << world.Tick;
      for (std::size_t i = 0; i < kept.Threats.size(); ++i) {
        const BotThreat& a = kept.Threats[i];
        const BotThreat& b = fresh.Threats[i];
        ASSERT_EQ(a.Id, b.Id) << "tick " << world.Tick;
        ASSERT_EQ(a.Shape.A, b.Shape.A);
        ASSERT_EQ(a.Shape.B, b.Shape.B);
        ASSERT_EQ(a.Shape.Radius, b.Shape.Radius);
        ASSERT_EQ(a.LiveTick, b.LiveTick);
        ASSERT_EQ(a.EndTick, b.EndTick);
        // A flying wave has its delivery's positive id, so a negative id marks a tell. One tell
        // counts again for every tick it is reported.
        if (a.Kind() == BotThreatShape::ShieldWave && a.Id < 0) ++tells;
      }
      ++ticks;
      simulation.Step(commands);
    }
  }
  std::printf("perceived ticks %d, shielders' tells %d\n", ticks, tells);
  // Guards against an empty success: fights with hardly any shielder wind-ups would prove nothing
  // about kept tells.
  EXPECT_GT(tells, 50);
}

TEST_F(BotPerceptionTest, BarrelsOnAFuseAreThreatsOfTheirSpot) {
  World().BarrelSpots.push_back(BarrelSpot{.Position = At(4, 4), .FuseTick = 40});
  World().BarrelSpots.push_back(BarrelSpot{.Position = At(-4, 4)});
  for (int tick = 30; tick < 36; ++tick) ReportedAt(tick);
  // The lowest 64-bit integer, written as a subtraction because its magnitude does not fit a
  // signed literal. The second barrel has no fuse and is not reported; the first was seen at 30
  // and is due at 36.
  ASSERT_THAT(ReportedAt(36), ::testing::ElementsAre(-9223372036854775807 - 1));
  EXPECT_EQ(_perception.Threats[0].Shape.A, At(4, 4));
  EXPECT_EQ(_perception.Threats[0].Shape.B, At(4, 4));
  EXPECT_EQ(_perception.Threats[0].Shape.Radius, SimScalar(3));
  EXPECT_EQ(_perception.Threats[0].LiveTick, 40);
  EXPECT_EQ(_perception.Threats[0].EndTick, 41);
}

TEST_F(BotPerceptionTest, ANewRoomForgetsAndARewindIsRefused) {
  World().Run = std::make_unique<RunState>(nullptr, nullptr);
  World().Tick = 10;
  AddHazard(500, HazardKind::Strike, At(3, 0), 30, 100);
  for (int tick = 10; tick <= 16; ++tick) ReportedAt(tick);
  EXPECT_THAT(ReportedAt(17), ::testing::ElementsAre(500));
  // The hazard stays in the list, but a changed room drops the history. It is seen as new at 18
  // and due at 18 + 6 = 24.
  World().Run->Room += 1;
  EXPECT_THAT(ReportedAt(18), ::testing::IsEmpty());
  EXPECT_THAT(ReportedAt(24), ::testing::ElementsAre(500));
  // The last refresh was at 24, so 23 is a step back. Refresh throws, as first-seen ticks could
  // then lie in the future.
  World().Tick = 23;
  EXPECT_THAT([&] { _perception.Refresh(World()); },
              ThrowsSim<InvalidOperationException>(
                  "Restore bot controller history when rewinding its world."));
}

TEST_F(BotPerceptionTest, ARestoredHistoryKeepsItsFirstSeenTicks) {
  World().Tick = 10;
  AddHazard(500, HazardKind::Strike, At(3, 0), 30, 100);
  ReportedAt(10);
  ReportedAt(11);
  AddHazard(501, HazardKind::Strike, At(-3, 0), 30, 100);
  ReportedAt(12);
  const BotPerceptionState saved = _perception.Capture();
  EXPECT_EQ(saved.Tick, 12);
  ASSERT_NE(saved.Seen, nullptr);
  // The history holds threats from their first sighting, reported or not: neither has waited six
  // ticks yet.
  EXPECT_EQ(*saved.Seen, (std::vector<BotSeenThreat>{{500, 10}, {501, 12}}));
  EXPECT_FALSE(saved.Movement.has_value());

  BotPerception restored;
  restored.Restore(World(), saved);
  EXPECT_TRUE(restored.Threats.empty());
  World().Tick = 16;
  // At 16 the strike seen at 10 has waited six ticks and the one seen at 12 only four, so the
  // restored history reports just the first.
  restored.Refresh(World());
  ASSERT_EQ(restored.Threats.size(), 1u);
  EXPECT_EQ(restored.Threats[0].Id, 500);

  World().Tick = 13;
  EXPECT_THAT([&] { restored.Restore(World(), saved); },
              ThrowsSim<ArgumentException>(
                  "Bot history must match the saved world tick, seed and room.", "state"));
}

}  // namespace
}  // namespace sim
