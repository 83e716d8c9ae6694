#include "sim/bots/motion/BotGovernor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/bots/memory/BotMovementState.h"

namespace sim {
namespace {

// The record the party controller keeps per seat.
using Memory = BotMovementState;

const Vec2 East(1, 0);
const Vec2 West(-1, 0);
const Vec2 North(0, 1);

// One governed tick as the party controller runs it: begin, govern the ask,
// end, and send what came out.
class Governed {
 public:
  BotGovernor::Situation Now{.Free = true};
  bool OutOfBand = false;
  bool LegGoesOn = true;
  bool Yielded = false;
  bool Held = false;
  Memory State;
  BotGovernor::Directions Directions;
  int Tick = 100;

  Vec2 Step(Vec2 ask) {
    ++Tick;
    BotGovernor::GovernBegin(State, Directions, Tick);
    const Vec2 out = BotGovernor::Govern(
        State, Directions, Tick, ask, false, Yielded, Now, [this](Vec2) { return OutOfBand; },
        [this] { return LegGoesOn; }, Held);
    BotGovernor::GovernEnd(State, Tick, out);
    State.GovOut = out;
    return out;
  }
  void Walk(Vec2 dir, int ticks) {
    for (int i = 0; i < ticks; ++i) Step(dir);
  }
};

TEST(BotGovernorTest, AStandingBotStartsALegOnlyAfterThreeAgreeingAsks) {
  Governed bot;
  bot.Walk(East, 12);  // the restart wait of a fresh bot is long over
  bot.Walk(Vec2::Zero, 3);
  EXPECT_EQ(bot.Step(East), Vec2::Zero);
  EXPECT_TRUE(bot.Held);
  EXPECT_EQ(bot.Step(East), Vec2::Zero);
  EXPECT_EQ(bot.Step(East), East);

  Governed turning;
  turning.Walk(East, 12);
  turning.Walk(Vec2::Zero, 3);
  EXPECT_EQ(turning.Step(East), Vec2::Zero);
  EXPECT_EQ(turning.Step(North), Vec2::Zero);
  EXPECT_EQ(turning.Step(East), Vec2::Zero);  // the count restarted on the turn
}

TEST(BotGovernorTest, ALongIdleOrUngovernedBotWalksOnTheFirstAsk) {
  Governed idle;
  idle.Walk(East, 12);
  idle.Walk(Vec2::Zero, 9);
  EXPECT_EQ(idle.Step(North), North);

  Governed gap;
  gap.Walk(East, 2);
  gap.Tick += 1;  // a tick without a governed call
  EXPECT_EQ(gap.Step(West), West);
}

TEST(BotGovernorTest, AShortLegDoesNotTurnBackUntilItsDwellIsOver) {
  struct Case {
    std::string Name;
    bool OutOfBand;
    bool Yielded;
    int GoalTarget;
    bool Turns;
  };
  const std::vector<Case> cases = {
      {"plain", false, false, 0, false},
      {"out of band, the ask leading back", true, false, 0, true},
      {"yielding to a person", false, true, 0, true},
      {"with a goal target", false, false, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Governed bot;
    bot.Walk(East, 4);
    bot.OutOfBand = c.OutOfBand;
    bot.Yielded = c.Yielded;
    bot.State.GoalTarget = c.GoalTarget;
    EXPECT_EQ(bot.Step(West), c.Turns ? West : Vec2::Zero);
  }
  Governed bot;
  bot.Walk(East, 4);
  const int lastStep = bot.Tick;
  while (bot.Tick < lastStep + 18) EXPECT_EQ(bot.Step(West), Vec2::Zero);
  EXPECT_EQ(bot.Step(West), West);  // 19 ticks after the last step
}

TEST(BotGovernorTest, ALongLegTurnsAtOnceAndAFreshOneDoesNotStopAtOnce) {
  Governed bot;
  bot.Walk(East, 12);
  EXPECT_EQ(bot.Step(West), West);

  Governed fresh;
  fresh.Walk(East, 12);
  fresh.Walk(Vec2::Zero, 3);
  fresh.Walk(East, 3);  // asked three times: walking from the third
  ASSERT_EQ(fresh.State.GovOut, East);
  Governed blocked = fresh;
  // The short leg goes on until it is LegMinTicks long.
  EXPECT_EQ(fresh.Step(Vec2::Zero), East);
  EXPECT_EQ(fresh.Step(Vec2::Zero), East);
  EXPECT_EQ(fresh.Step(Vec2::Zero), Vec2::Zero);
  EXPECT_FALSE(fresh.Held);
  blocked.LegGoesOn = false;  // its next step is not clear, or spacing objects
  EXPECT_EQ(blocked.Step(Vec2::Zero), Vec2::Zero);
}

TEST(BotGovernorTest, TouchingOrNotFreeBodiesAreNeverHeld) {
  Governed bot;
  bot.Walk(East, 4);
  bot.Now.Touching = true;
  EXPECT_EQ(bot.Step(West), West);
  Governed dashing;
  dashing.Walk(East, 4);
  dashing.Now.Free = false;
  EXPECT_EQ(dashing.Step(West), West);
}

TEST(BotGovernorTest, AFlipBackHoldsTheBotForSevenTicks) {
  Memory s;
  BotGovernor::Directions d;
  int holds = 0;
  EXPECT_EQ(BotGovernor::SteadyMove(s, d, 10, East, holds), East);
  EXPECT_EQ(BotGovernor::SteadyMove(s, d, 11, West, holds), West);
  EXPECT_EQ(BotGovernor::SteadyMove(s, d, 12, East, holds), Vec2::Zero);
  EXPECT_EQ(holds, 1);
  for (int tick = 13; tick < 19; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_EQ(BotGovernor::SteadyMove(s, d, tick, North, holds), Vec2::Zero);
  }
  EXPECT_EQ(BotGovernor::SteadyMove(s, d, 19, North, holds), North);

  BotGovernor::SteadyMove(s, d, 30, East, holds);
  BotGovernor::SteadyMove(s, d, 31, West, holds);
  BotGovernor::SteadyMove(s, d, 32, East, holds);
  BotGovernor::ReleaseOrdinaryGuard(s);  // the bot dodged
  EXPECT_EQ(BotGovernor::SteadyMove(s, d, 33, West, holds), West);
}

TEST(BotGovernorTest, GoalsAndLegsTheSentMoveDoesNotFollowAreDropped) {
  Memory s;
  s.GoalTarget = 9;
  s.Goal = Vec2(10, 0);
  s.SpaceLegTick = 51;
  s.SpaceLegGoal = Vec2(0, 10);
  BotGovernor::Directions d;
  // The room leads straight to either point.
  const auto straight = [](Vec2 point) { return point; };
  BotGovernor::OwnOptionalMovement(s, d, 50, 3, true, East, straight);
  EXPECT_EQ(s.GoalTarget, 9);
  EXPECT_EQ(s.SpaceLegTick, 0);  // walking east does not follow a leg north
  // A wall turns the way to the goal more than about 20 degrees off the move.
  BotGovernor::OwnOptionalMovement(s, d, 50, 3, true, East, [](Vec2) { return Vec2(1, 1); });
  EXPECT_EQ(s.GoalTarget, 0);
  EXPECT_EQ(s.NextTick, 50 + 3 + 7);
}

// The memo gives each move's own direction, zero for zero, through
// repeats and after more moves than it holds have pushed the first out.
TEST(BotGovernorTest, DirectionsAreTheMovesOwnNormalised) {
  BotGovernor::Directions directions;
  const Vec2 moves[] = {East,
                        Vec2(3, 4),
                        Vec2::Zero,
                        Vec2(3, 4),
                        Vec2(-1, 2),
                        North,
                        Vec2(5, -7),
                        East,
                        Vec2::Zero,
                        Vec2(3, 4),
                        West,
                        Vec2(-1, 2),
                        Vec2(SimScalar::FromRaw(1), SimScalar::FromRaw(-1))};
  for (const Vec2 move : moves) {
    SCOPED_TRACE(testing::Message() << move.X.Raw << ", " << move.Y.Raw);
    EXPECT_EQ(directions.Of(move), move.Normalized());
  }
}

TEST(BotGovernorTest, OutOfBandLeadsBackIntoTheBand) {
  const Vec2 bot(0, 0);
  const Vec2 far(20, 0);
  const Vec2 near(1, 0);
  EXPECT_TRUE(BotGovernor::OutOfBand(bot, far, 10, 4, East));
  EXPECT_FALSE(BotGovernor::OutOfBand(bot, far, 10, 4, West));
  EXPECT_TRUE(BotGovernor::OutOfBand(bot, near, 10, 4, West));
  EXPECT_FALSE(BotGovernor::OutOfBand(bot, Vec2(6, 0), 10, 4, East));
  EXPECT_FALSE(BotGovernor::OutOfBand(bot, std::nullopt, 10, 4, East));
}

}  // namespace
}  // namespace sim
