/*
 * Checks the rules of practice mode: damage meters with a sliding window, dummies that refill,
 * requested spawns, ultimates kept ready and the portal vote that ends the run. The meter tests
 * drive a DummyMeter by itself. The others build a world with MakePractice and, where time must
 * pass, move it with StepTo, so no other system acts between the ticks. Tick numbers are absolute,
 * and thirty of them make a second.
 */
#include "sim/runs/practice/PracticeSystem.h"

#include <gtest/gtest.h>

#include "sim/core/PracticeRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/runs/practice/PracticeFixture.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::EventsOf;
using sim_testing::MakePractice;
using sim_testing::PracticeWorld;

// Ticks the practice rules alone, as the tick driver would after the wave director.
void StepTo(SimWorld& world, int tick) {
  // The tick rises before the rules run, so the last Step sees exactly the target tick. A target
  // at or before the current tick does nothing.
  while (world.Tick < tick) {
    ++world.Tick;
    PracticeSystem::Step(world);
  }
}

// A session stays live for 90 ticks from its last hit: 300 to 389 still read 30, and 390 reads
// zero. At the tick of the hit no time has passed, yet the rate is 30, as if a full second had. At
// 389 the divisor is 89 ticks, about 2.97 seconds, which gives roughly 10.11.
TEST(DummyMeter, SingleHitReadsAsThatHitPerSecondUntilTheWindowLapses) {
  DummyMeter meter(5);
  meter.Add(SimScalar(30), 300);
  struct Case {
    int Tick;
    SimScalar Total;
  };
  for (const Case c : {Case{300, 30}, Case{389, 30}, Case{390, 0}, Case{500, 0}}) {
    SCOPED_TRACE(c.Tick);
    EXPECT_EQ(meter.Total(c.Tick), c.Total);
  }
  EXPECT_EQ(meter.Dps(300), SimScalar(30));
  const SimScalar late = meter.Dps(389);
  EXPECT_EQ(late, SimScalar(30) / (SimScalar(89) * Tuning::TickSeconds));
  EXPECT_GT(late, SimScalar(101) / 10);
  EXPECT_LT(late, SimScalar::Decimal("10.125"));
  EXPECT_EQ(meter.Dps(390), SimScalar::Zero);
  EXPECT_FALSE(meter.Live(390));
}

// The rate and the total cover different spans. The 150 hits of 10 add up to 1500 for the whole
// session, but the rate at tick 449 takes only ticks 360 to 449: 900 damage over three seconds is
// 300.
TEST(DummyMeter, LongSessionsAverageOverTheLastThreeSeconds) {
  DummyMeter meter(5);
  for (int tick = 300; tick < 450; ++tick) meter.Add(SimScalar(10), tick);
  EXPECT_EQ(meter.Dps(449), SimScalar(300));
  EXPECT_EQ(meter.Total(449), SimScalar(1500));
  EXPECT_EQ(meter.SessionStartTick, 300);
}

// The gap is measured from the last hit, not from the session's start. Tick 189 is 89 ticks after
// the first hit and joins its session, for 30 + 5 = 35; tick 279 is 90 after that and starts
// afresh with 7 alone.
TEST(DummyMeter, NewSessionStartsAfterThreeQuietSeconds) {
  DummyMeter meter(5);
  meter.Add(SimScalar(30), 100);
  meter.Add(SimScalar(5), 189);  // still live: same session
  EXPECT_EQ(meter.Total(189), SimScalar(35));
  meter.Add(SimScalar(7), 279);  // 90 ticks after the last hit
  EXPECT_EQ(meter.SessionStartTick, 279);
  EXPECT_EQ(meter.Total(279), SimScalar(7));
  // The old buckets are out of the window.
  EXPECT_EQ(meter.Dps(279), SimScalar(7));
}

// Begin has already run inside MakePractice. The shared order checked here matters to the later
// tests: enemy i, arena position i and meter i belong together, so they can index both lists with
// one number.
TEST(PracticeSystem, BeginGivesOnePointAndSpawnsThreeMeteredDummies) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0), sim_testing::At(2, 0)});
  for (const auto& member : p.Run().Players) EXPECT_EQ(member->Points, 1);
  ASSERT_EQ(p.Practice().Dummies.size(), 3u);
  ASSERT_EQ(p.World().Enemies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const EnemyState& dummy = *p.World().Enemies[static_cast<std::size_t>(i)];
    EXPECT_EQ(dummy.Kind, EnemyKind::Dummy);
    EXPECT_EQ(dummy.Position, PracticeArena::Dummy(p.Layout(), i));
    EXPECT_EQ(p.Practice().Dummies[static_cast<std::size_t>(i)]->EnemyId, dummy.Id);
    // This compares addresses: Meter must return the very record the practice state owns, not a
    // copy.
    EXPECT_EQ(PracticeRules::Meter(p.World(), dummy.Id),
              p.Practice().Dummies[static_cast<std::size_t>(i)].get());
  }
}

TEST(PracticeSystem, RecordFeedsOnlyDummyMeters) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0)});
  p.World().Tick = 40;
  const EnemyState& dummy = *p.World().Enemies[1];
  sim::PracticeMeters::Record(p.World(), dummy, SimScalar(12));
  EXPECT_EQ(p.Practice().Dummies[1]->Total(40), SimScalar(12));
  // The hit came at tick 40, so a last hit tick of 0 shows that the neighbouring meter was left
  // alone.
  EXPECT_EQ(p.Practice().Dummies[0]->LastHitTick, 0);
  const EnemyState& runner =
      p.World().SpawnEnemy(EnemyKind::Runner, sim_testing::At(0, 5), EnemyModifier::None);
  sim::PracticeMeters::Record(p.World(), runner, SimScalar(12));  // no meter: nothing
  EXPECT_EQ(PracticeRules::Meter(p.World(), runner.Id), nullptr);
}

TEST(PracticeSystem, DummyRefillsNinetyTicksAfterItsLastHit) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0)});
  SimWorld& world = p.World();
  EnemyState& quiet = *world.Enemies[0];
  EnemyState& busy = *world.Enemies[2];
  StepTo(world, 100);
  for (EnemyState* dummy : {&quiet, &busy}) {
    // The test lowers the health itself and then records the hit, so the refill delay counts from
    // tick 100.
    dummy->Health = dummy->MaxHealth - SimScalar(10);
    sim::PracticeMeters::Record(world, *dummy, SimScalar(10));
  }
  StepTo(world, 189);
  EXPECT_LT(quiet.Health, quiet.MaxHealth);
  // StepTo cannot go back, so the passes for 130 and 160 record their hits at tick 189. The pass
  // for 190 is the first to move the clock, and it lands on the tick when the quiet dummy is due:
  // 100 + 90.
  for (int tick = 130; tick <= 400; tick += 30) {
    StepTo(world, tick);
    busy.Health = busy.MaxHealth - SimScalar(10);
    sim::PracticeMeters::Record(world, busy, SimScalar(10));
    if (tick == 190) {
      EXPECT_EQ(quiet.Health, quiet.MaxHealth);
    }
  }
  EXPECT_LT(busy.Health, busy.MaxHealth);
}

// The last field of a request is the tick it is due. The Runner, due at 6, sits between two
// requests due at 5, so taking those out must keep both their order and the one left waiting.
TEST(PracticeSystem, PendingSpawnsAppearWhenDueInRequestOrder) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0)});
  SimWorld& world = p.World();
  p.Practice().Pending = {
      PracticeSpawn{EnemyKind::Bruiser, EnemyModifier::None, sim_testing::At(1, 1), 5},
      PracticeSpawn{EnemyKind::Runner, EnemyModifier::Swift, sim_testing::At(2, 2), 6},
      PracticeSpawn{EnemyKind::Spitter, EnemyModifier::None, sim_testing::At(3, 3), 5}};
  // Alive counts announced spawns along with living enemies but leaves out the dummies, so it
  // reads 3 here, not 6. A spawn that appears moves from one group to the other and the count
  // holds.
  EXPECT_EQ(PracticeRules::Alive(world), 3);
  StepTo(world, 5);
  ASSERT_EQ(world.Enemies.size(), 5u);
  EXPECT_EQ(world.Enemies[3]->Kind, EnemyKind::Bruiser);
  EXPECT_EQ(world.Enemies[4]->Kind, EnemyKind::Spitter);
  EXPECT_EQ(world.Enemies[4]->Position, sim_testing::At(3, 3));
  ASSERT_EQ(p.Practice().Pending.size(), 1u);
  EXPECT_EQ(p.Practice().Pending[0].Kind, EnemyKind::Runner);
  EXPECT_EQ(PracticeRules::Alive(world), 3);  // one announced, two living
  StepTo(world, 6);
  EXPECT_EQ(world.Enemies[5]->Modifier, EnemyModifier::Swift);
  EXPECT_TRUE(p.Practice().Pending.empty());
}

// The cooldown is cleared outright, not counted down: 50 becomes zero in a single step.
TEST(PracticeSystem, UltimatesStayReadyExceptWhileActive) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0), sim_testing::At(2, 0)});
  SimWorld& world = p.World();
  p.Player(1).UltimateCooldown = SimScalar(50);
  p.Player(2).UltimateCooldown = SimScalar(50);
  p.Player(2).TempestEndTick = 10;  // a running tempest keeps its cooldown
  StepTo(world, 1);
  EXPECT_EQ(p.Player(1).UltimateCooldown, SimScalar::Zero);
  EXPECT_EQ(p.Player(2).UltimateCooldown, SimScalar(50));
  // A member without an ultimate is passed over, so the cooldown set below stays at 50.
  p.Member(1).Ultimate = AbilityId::None;
  p.Player(1).UltimateCooldown = SimScalar(50);
  StepTo(world, 2);
  EXPECT_EQ(p.Player(1).UltimateCooldown, SimScalar(50));
}

TEST(PracticeSystem, PortalCountdownNeedsEveryLivingPlayerInTheZone) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0), sim_testing::At(2, 0)});
  SimWorld& world = p.World();
  const Box zone = PracticeArena::PortalZone(p.Layout());
  const Vec2 inside = (zone.Min + zone.Max) / 2;
  p.Player(1).Position = inside;
  StepTo(world, 10);
  EXPECT_EQ(p.Member(1).Vote, 0);
  EXPECT_EQ(p.Member(2).Vote, -1);
  EXPECT_EQ(p.Practice().PortalCountdownEndTick, 0);  // player 2 is outside and alive
  // Ten steps in the zone raise one event, because only a change of vote is reported. Subject
  // carries the player's id and Other the new vote, 0 for inside against -1 for outside.
  const auto votes = EventsOf(world, SimEventType::VoteChanged);
  ASSERT_EQ(votes.size(), 1u);
  EXPECT_EQ(votes[0].Subject, 1);
  EXPECT_EQ(votes[0].Other, 0);
  EXPECT_EQ(votes[0].Position, inside);

  p.Player(2).Health = SimScalar::Zero;  // the fallen do not block
  StepTo(world, 11);
  // The countdown lasts 90 ticks from the step that first finds agreement: 11 + 90 = 101.
  EXPECT_EQ(p.Practice().PortalCountdownEndTick, 101);
  p.Player(1).Position = sim_testing::At(0, 0);  // agreement breaks
  StepTo(world, 50);
  EXPECT_EQ(p.Practice().PortalCountdownEndTick, 0);
  p.Player(1).Position = inside;
  StepTo(world, 60);
  EXPECT_EQ(p.Practice().PortalCountdownEndTick, 141);  // restarted at tick 51
  StepTo(world, 140);
  EXPECT_FALSE(p.Run().Over);
  // Dropping the earlier events leaves only those of the final step to be counted.
  world.Events.clear();
  StepTo(world, 141);
  EXPECT_TRUE(p.Run().Over);
  EXPECT_EQ(EventsOf(world, SimEventType::PracticeLeft).size(), 1u);
  StepTo(world, 160);  // over: the rules rest
  EXPECT_EQ(EventsOf(world, SimEventType::PracticeLeft).size(), 1u);
}

TEST(PracticeSystem, StepDoesNothingOutsidePractice) {
  PracticeWorld p = MakePractice({sim_testing::At(0, 0)});
  p.Run().Practice->Pending.push_back(
      PracticeSpawn{EnemyKind::Runner, EnemyModifier::None, sim_testing::At(1, 1), 1});
  // Moving the state into a local leaves the run's pointer null while the run itself lives on. The
  // spawn due at tick 1 must then stay away, and the rule queries must answer 0 and false without
  // touching the missing state.
  auto practice = std::move(p.Run().Practice);
  StepTo(p.World(), 5);
  EXPECT_EQ(p.World().Enemies.size(), 3u);
  EXPECT_EQ(PracticeRules::Alive(p.World()), 0);
  EXPECT_FALSE(PracticeRules::NoCooldowns(p.World()));
}

}  // namespace
}  // namespace sim
