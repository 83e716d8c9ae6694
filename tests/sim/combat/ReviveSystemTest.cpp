/*
 * Drives the revive system tick by tick on a small world and checks who revives, how progress
 * counts and resets, which events are raised and what state a revived player gets. The fixture
 * builds a run with player 1 fallen at the origin; a test moves allies in or out of the ring,
 * calls Run, then reads the fallen member's counters and the world's events. Progress belongs to
 * one reviver at a time and is lost when that reviver leaves or falls. Events pile up across
 * ticks, so tests clear them before the step they want to look at.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/ReviveRules.h"
#include "sim/combat/ReviveSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/RunSystem.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Player 1 lies fallen at the origin; the others stand far off until moved.
class ReviveSystemTest : public ::testing::Test {
 protected:
  // Can be called again within one test: it replaces the whole simulation, so references taken
  // from an earlier world must not be used afterwards. The run has to exist before the seats are
  // filled, and only player 1 gets the given rules. A new run is in a fighting room, which the
  // system needs in order to count at all.
  void Make(int players, std::vector<RuleId> fallenRules = {}) {
    WorldBuilder builder;
    builder.Player(At(0, 0));
    for (int i = 1; i < players; ++i) builder.Player(At(20, 5 * i));
    _simulation = builder.Build();
    world = &_simulation->World();
    world->Run = std::make_unique<RunState>(nullptr, nullptr);
    for (int id = 1; id <= players; ++id)
      sim_testing::SeatMember(*world, id, id == 1 ? fallenRules : std::vector<RuleId>{});
    world->Tick = 100;
    Fallen().Health = SimScalar::Zero;
  }

  // Ids start at 1 and the lookup is dereferenced unchecked, so the id must belong to a built
  // player.
  PlayerState& P(int id) { return *world->FindPlayer(id); }
  PlayerState& Fallen() { return P(1); }
  RunPlayer& Member() { return *world->Run->For(1); }

  // Runs ticks of the revive system alone, as the step would.
  void Run(int ticks) {
    // The tick advances before the step, so the first step after Make runs at 101 and n ticks end
    // at 100 + n.
    for (int i = 0; i < ticks; ++i) {
      ++world->Tick;
      ReviveSystem::Step(*world);
    }
  }

  std::vector<SimEventType> Types() const {
    std::vector<SimEventType> types;
    for (const SimEvent& e : world->Events) types.push_back(e.Type);
    return types;
  }

  // Owns the world; the raw pointer below is valid until the next Make.
  std::unique_ptr<Simulation> _simulation;
  SimWorld* world = nullptr;
};

TEST_F(ReviveSystemTest, RevivesAfterTheRingTime) {
  struct Case {
    int Players;
    bool Unyielding;
    int Need;
  };
  // The rule sits on the fallen player, not the reviver, so it is the fallen one's Unyielding that
  // shortens the wait.
  const Case cases[] = {{2, false, 90}, {3, false, 120}, {4, false, 150},
                        {2, true, 63},  {3, true, 84},   {4, true, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Players << " players, unyielding " << c.Unyielding);
    Make(c.Players, c.Unyielding ? std::vector<RuleId>{RuleId::Unyielding} : std::vector<RuleId>{});
    P(2).Position = At(2, 0);  // exactly on the ring counts as inside
    // One tick short of the need, the player must still be down; the single tick after it
    // completes the revive.
    Run(c.Need - 1);
    ASSERT_FALSE(Fallen().Alive());
    EXPECT_EQ(Member().ReviveTicks, c.Need - 1);
    EXPECT_EQ(Member().ReviverId, 2);
    Run(1);
    ASSERT_TRUE(Fallen().Alive());
    const int t = world->Tick;
    EXPECT_EQ(Fallen().Health, Tuning::ReviveHealth);
    // The end is exclusive, which gives 60 full ticks after the revive. With two players and no
    // rule, t is 190 and the end is 251.
    EXPECT_EQ(Member().ImmuneEndTick, t + 61);
    EXPECT_EQ(Fallen().UnyieldingEndTick, c.Unyielding ? t + 120 : 0);
    // The general invulnerability takes the later end: with Unyielding at t = 163 that is 283, not
    // 224.
    EXPECT_EQ(Fallen().InvulnerableEndTick, c.Unyielding ? t + 120 : t + 61);
    EXPECT_EQ(Member().ReviverId, 0);
    EXPECT_EQ(Member().ReviveTicks, 0);
    // Completion also wipes the arrival ticks, so an ally still standing in the ring leaves no
    // trace for a later fall.
    EXPECT_EQ(Member().RingEnteredTick, (std::array<std::int32_t, 4>{}));
    EXPECT_EQ(Types(), (std::vector<SimEventType>{SimEventType::ReviveStarted,
                                                  SimEventType::PlayerRevived}));
    const SimEvent& started = world->Events[0];
    EXPECT_EQ(started.Subject, 1);
    EXPECT_EQ(started.Other, 2);
    EXPECT_EQ(started.Position, At(0, 0));
    const SimEvent& revived = world->Events[1];
    EXPECT_EQ(revived.Subject, 1);
    EXPECT_EQ(revived.Other, 2);
  }
}

TEST_F(ReviveSystemTest, ReviveRestoresDashesAndClearsStatusesAndPush) {
  Make(2);
  PlayerState& p = Fallen();
  p.DashCharges = 0;
  p.DashRechargeTicks = 17;
  p.ChillEndTick = p.ShockedEndTick = p.BlindEndTick = p.BrittleEndTick = p.VolatileEndTick = 500;
  p.BurnTicksLeft = 3;
  p.BurnStored = 9;
  p.VolatileDamage = 4;
  p.PushVelocity = At(3, 1);
  p.InvulnerableEndTick = 1000;  // a later invulnerability is kept
  world->Tick = 200;
  sim::Revival::Revive(*world, p, 2);
  EXPECT_EQ(p.DashCharges, 2);
  EXPECT_EQ(p.DashRechargeTicks, 0);
  // The five end ticks are summed to check them in one go; any left at 500 would show.
  EXPECT_EQ(
      p.ChillEndTick + p.ShockedEndTick + p.BlindEndTick + p.BrittleEndTick + p.VolatileEndTick, 0);
  EXPECT_EQ(p.BurnTicksLeft, 0);
  EXPECT_EQ(p.BurnStored, SimScalar::Zero);
  EXPECT_EQ(p.VolatileDamage, SimScalar::Zero);
  EXPECT_EQ(p.PushVelocity, Vec2::Zero);
  // The revive at tick 200 would by itself end at 261, so the longer existing window must not be
  // shortened.
  EXPECT_EQ(p.InvulnerableEndTick, 1000);
}

TEST_F(ReviveSystemTest, RevivedPlayerRisesThirtyTicksAndIsImmuneSixty) {
  Make(2);
  P(2).Position = At(1, 1);
  Run(90);
  ASSERT_TRUE(Fallen().Alive());
  const int t = world->Tick;
  // Moves the clock by hand without stepping, one tick past the end, to see both windows close:
  // with t = 190, rising holds for 191 to 220 and immunity for 191 to 250.
  for (int tick = t + 1; tick <= t + 61; ++tick) {
    SCOPED_TRACE(tick);
    world->Tick = tick;
    EXPECT_EQ(ReviveRules::Rising(*world, Fallen()), tick <= t + 30);
    EXPECT_EQ(ReviveRules::Immune(*world, Fallen()), tick <= t + 60);
  }
  EXPECT_EQ(ReviveRules::ShieldFromTick(Member()), t + 1);
}

TEST_F(ReviveSystemTest, SameTickArrivalsGoToTheLowerSeatAndTheOtherTakesOverFromZero) {
  Make(3);
  P(3).Position = At(0, 2);
  P(2).Position = At(-2, 0);
  Run(30);
  EXPECT_EQ(Member().ReviverId, 2);
  EXPECT_EQ(Member().ReviveTicks, 30);
  // Slots are indexed by id - 1, and 0 means not in the ring. Both allies stand exactly 2 away and
  // are first seen at tick 101, so the lower id breaks the tie.
  EXPECT_EQ(Member().RingEnteredTick, (std::array<std::int32_t, 4>{0, 101, 101, 0}));

  world->Events.clear();
  P(2).Position = At(-3, 0);
  Run(1);
  // The reset comes before the new start, both within the same tick.
  EXPECT_EQ(Types(),
            (std::vector<SimEventType>{SimEventType::ReviveReset, SimEventType::ReviveStarted}));
  const SimEvent& reset = world->Events[0];
  EXPECT_EQ(reset.Subject, 1);
  EXPECT_EQ(reset.Other, 2);
  EXPECT_EQ(reset.Position, At(0, 0));
  EXPECT_EQ(reset.Amount, SimScalar::FromRaw(0x40000000));  // 30 of 120 ticks lost
  EXPECT_EQ(world->Events[1].Other, 3);
  EXPECT_EQ(Member().ReviverId, 3);
  EXPECT_EQ(Member().ReviveTicks, 1);  // the take-over tick already counts
  // Leaving clears the arrival tick, so coming back counts as a new arrival.
  EXPECT_EQ(Member().RingEnteredTick[1], 0);
}

TEST_F(ReviveSystemTest, LaterArrivalWaitsAndFallenAllyLeavesTheRing) {
  Make(3);
  P(3).Position = At(1, 0);
  Run(5);
  P(2).Position = At(0, 1);  // joins later: no speed-up, no change of reviver
  Run(10);
  EXPECT_EQ(Member().ReviverId, 3);
  EXPECT_EQ(Member().ReviveTicks, 15);
  // Five ticks had passed before player 2 stepped in, so the arrival is first seen at 106.
  EXPECT_EQ(Member().RingEnteredTick[1], 106);

  world->Events.clear();
  // Player 3 still stands inside the ring, but a fallen ally no longer counts, so the waiting
  // player 2 takes over from zero.
  P(3).Health = SimScalar::Zero;  // the reviver falls
  Run(1);
  EXPECT_EQ(Member().ReviverId, 2);
  EXPECT_EQ(Member().ReviveTicks, 1);
  EXPECT_EQ(world->Events[0].Amount, SimScalar::FromRaw(0x20000000));  // 15 / 120 = 0.125
}

TEST_F(ReviveSystemTest, LeavingAloneResetsWithoutANewStart) {
  Make(2);
  P(2).Position = At(1, 0);
  Run(45);
  world->Events.clear();
  // About 2.24 from the origin, just outside the ring of 2. The loss is 45 of 90 ticks, hence 0.5.
  P(2).Position = At(2, 1);
  Run(1);
  EXPECT_EQ(Types(), std::vector<SimEventType>{SimEventType::ReviveReset});
  EXPECT_EQ(world->Events[0].Amount, SimScalar::Decimal("0.5"));
  EXPECT_EQ(Member().ReviverId, 0);
  EXPECT_EQ(Member().ReviveTicks, 0);
  // With no progress left to lose, further empty ticks raise no second reset.
  Run(5);
  EXPECT_EQ(world->Events.size(), 1u);
}

TEST_F(ReviveSystemTest, NothingMovesOutsideAFoughtRoomOfARunningRun) {
  struct Case {
    const char* Name;
    bool Over;
    RoomPhase Phase;
  };
  // Each row breaks one condition alone: a run that is over in a fighting room, and a live run in
  // a cleared one. The 100 ticks exceed the 90 needed, so any counting would show.
  const Case cases[] = {{"over", true, RoomPhase::Fighting},
                        {"cleared", false, RoomPhase::Cleared}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(2);
    world->Run->Over = c.Over;
    world->Run->Phase = c.Phase;
    P(2).Position = At(1, 0);
    Run(100);
    EXPECT_FALSE(Fallen().Alive());
    EXPECT_EQ(Member().ReviveTicks, 0);
    EXPECT_EQ(Member().RingEnteredTick, (std::array<std::int32_t, 4>{}));
    EXPECT_TRUE(world->Events.empty());
  }

  Make(2);
  // Without a run the step must do nothing. Member() would dereference the null run, so only the
  // player is checked.
  world->Run.reset();
  P(2).Position = At(1, 0);
  Run(100);
  EXPECT_FALSE(Fallen().Alive());
}

}  // namespace
}  // namespace sim
