/*
 * Tests two questions a bot asks before it moves: does an enemy body block the straight way, and
 * does a step bring it too close to another walker. BodiesClear reads positions and AI state from
 * a world, so that test moves the bot and changes the body between calls. StepCrowds is plain
 * geometry on points and is driven from a table.
 */
#include "sim/bots/motion/BotClearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

TEST(BotClearanceTest, BodiesClearLetsABotStepOutOfABodyButNotThroughOne) {
  auto sim = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(4, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& bot = *world.Players[0];
  EnemyState& body = *world.Enemies[0];
  EXPECT_TRUE(BotClearance::BodiesClear(world, bot, At(0, 3)));
  EXPECT_FALSE(BotClearance::BodiesClear(world, bot, At(8, 0)));  // walks through it

  // The bot's centre sits on the body's rim, so the two circles overlap. From here a move is
  // judged by whether it goes deeper, or else the bot could never walk out.
  bot.Position = body.Position - Vec2(body.Radius, SimScalar::Zero);            // inside the body
  EXPECT_TRUE(BotClearance::BodiesClear(world, bot, At(-2, 0)));                // away
  EXPECT_TRUE(BotClearance::BodiesClear(world, bot, bot.Position + At(0, 2)));  // beside
  EXPECT_FALSE(BotClearance::BodiesClear(world, bot, At(8, 0)));                // deeper

  bot.Position = At(0, 0);
  body.Ai.State = StateId(AiStage::Rush);  // a moving body does not block
  EXPECT_TRUE(BotClearance::BodiesClear(world, bot, At(8, 0)));
}

TEST(BotClearanceTest, AStepCrowdsOnlyWhenItEndsCloserThanBothNowAndContact) {
  // StepCrowds takes the squared distance, 1.1 * 1.1 = 1.21; passing 1.1 itself would shrink the
  // contact range.
  const SimScalar contact = SimScalar(121) / 100;  // 1.1 m, squared
  struct Case {
    std::string Name;
    Vec2 From;
    Vec2 To;
    // How far the other moves during the same step.
    Vec2 Travel;
    bool Crowds;
  };
  const Vec2 other = At(0, 0);
  // The expected results follow the nearest approach with the other's travel taken off, not just
  // the end points. Passing at 1.5 m is clear, but if the other moves 1.5 m towards the path, the
  // gap narrows to about 0.73 m and crowds. On the diagonal, 0.49 + 0.49 = 0.98 is below 1.21.
  // Exactly 1.1 m does not crowd.
  const std::vector<Case> cases = {
      {"walking past at two metres", At(-3, 2), At(3, 2), Vec2(), false},
      {"walking into the other", At(-3, 0), At(-1, 0), Vec2(), true},
      {"inside contact, stepping away", At(1, 0), At(2, 0), Vec2(), false},
      {"inside contact, stepping closer", At(1, 0), Vec2(SimScalar(1) / 2, 0), Vec2(), true},
      {"passing a metre and a half off", At(-3, 0) + Vec2(0, SimScalar(3) / 2),
       At(3, 0) + Vec2(0, SimScalar(3) / 2), Vec2(), false},
      {"the other walks into that path", At(-3, 0) + Vec2(0, SimScalar(3) / 2),
       At(3, 0) + Vec2(0, SimScalar(3) / 2), Vec2(0, SimScalar(3) / 2), true},
      {"grazing at the contact distance", At(-3, 0) + Vec2(0, SimScalar(11) / 10),
       At(3, 0) + Vec2(0, SimScalar(11) / 10), Vec2(), false},
      {"coming in on the diagonal, within contact on neither axis alone", At(3, 3),
       Vec2(SimScalar(7) / 10, SimScalar(7) / 10), Vec2(), true},
      {"the other walks off the path's box", At(-3, 0) + Vec2(0, SimScalar(1) / 2),
       At(3, 0) + Vec2(0, SimScalar(1) / 2), Vec2(0, -SimScalar(2)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BotClearance::StepCrowds(c.From, c.To, other, c.Travel, contact), c.Crowds);
  }
}

}  // namespace
}  // namespace sim
