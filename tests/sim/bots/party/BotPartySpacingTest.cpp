/*
 * Checks which way a bot moves when a person walks at it or stands against it, by asking the party
 * for its spacing move directly. Each Stage starts a fresh two-seat run, clears the enemies,
 * places both seats and runs one round of party commands, so decisions exist before a test reads
 * them. Space then passes the same human commands back in and returns the resulting move. The
 * simulation is never stepped, so both seats stay where they were placed.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BotLoadout;
using sim::BotParty;
using sim::BotTheme;
using sim::ClassId;
using sim::PlayerCommand;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

// One person and one bot in an open room (or between the given walls), the
// person walking east from the origin.
struct Stage {
  std::unique_ptr<sim::Simulation> Simulation;
  BotParty Party;
  std::vector<PlayerCommand> Humans;

  Stage(int bot, Vec2 botAt, std::vector<sim::Box> walls, bool careful = false) {
    const std::array<ClassId, 2> classes{ClassId::Pyromancer, ClassId::Cryomancer};
    Simulation = std::make_unique<sim::Simulation>(nullptr, 4);
    Simulation->StartRun(4, classes);
    sim::SimWorld& world = Simulation->World();
    world.SwapRoom(std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                          std::vector<sim::Box>{}, -1));
    world.Enemies.clear();
    // The seats are 1 and 2, so the person gets the one the bot leaves: bot 2 makes person 1, bot
    // 1 makes person 2.
    const int human = 3 - bot;
    world.Tick = 4;
    Party.Add(bot, BotLoadout(world.Run->For(bot)->Class, BotTheme::None));
    // Issued at tick 4 and played at tick 10, so the order is already six ticks old when the round
    // runs. Its spot lies far from the bots under test.
    if (careful) Party.IssueOrder(world, human, sim::Callout::Careful, At(-20, -20));
    world.Tick = 10;
    world.FindPlayer(human)->Position = At(0, 0);
    world.FindPlayer(bot)->Position = botAt;
    Humans.emplace_back(human, At(1, 0), At(9, 0), sim::Buttons::None, std::nullopt,
                        sim::RecastIntents());
    Party.Commands(world, Humans, -1);
  }

  Vec2 Space(int bot, Vec2 requested) {
    sim::SimWorld& world = Simulation->World();
    return Party.SpaceFromAllies(world, *world.FindPlayer(bot), requested, Humans, false);
  }
};

TEST(BotSpacing, GivesWayToAPersonWalkingAtIt) {
  // A bot at (5, 0) stepping 3 m south would end at (5, -3), inside this box; the north box
  // mirrors it.
  const sim::Box south(At(3, -4), At(7, -2));
  const sim::Box north(At(3, 2), At(7, 4));
  // 3.8 m to 4.2 m south: a 3 m step clears it, a 4 m one does not.
  const sim::Box farSouth(Vec2(SimScalar(3), SimScalar(-21) / 5),
                          Vec2(SimScalar(7), SimScalar(-19) / 5));
  struct Case {
    const char* Name;
    int Bot;
    Vec2 At;
    std::vector<sim::Box> Walls;
    Vec2 Expected;
    bool Careful = false;
  };
  // The person heads east, so their right is (0, -1) and their left (0, 1). The 7 m limit is
  // inclusive: one raw unit more, the smallest SimScalar step, already gives Vec2::Zero.
  const Case cases[] = {
      {"even bot steps to the person's right", 2, At(5, 0), {}, At(0, -1)},
      {"odd bot steps to the person's left", 1, At(5, 0), {}, At(0, 1)},
      {"right blocked: the other side", 2, At(5, 0), {south}, At(0, 1)},
      {"both blocked: ahead of the person", 2, At(5, 0), {south, north}, At(1, 0)},
      {"a 3 m step clears the far wall", 2, At(5, 0), {farSouth}, At(0, -1)},
      {"careful: the 4 m step does not", 2, At(5, 0), {farSouth}, At(0, 1), true},
      {"exactly 7 m away: way given", 2, At(7, 0), {}, At(0, -1)},
      {"6.5 m away: way given", 2, Vec2(SimScalar(13) / 2, SimScalar::Zero), {}, At(0, -1)},
      {"just past 7 m: no way given",
       2,
       Vec2(SimScalar(7) + SimScalar::FromRaw(1), SimScalar::Zero),
       {},
       Vec2::Zero},
      {"8 m away: no way given", 2, At(8, 0), {}, Vec2::Zero},
      {"2 m off the line: no way given", 2, At(5, 2), {}, Vec2::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Stage stage(c.Bot, c.At, c.Walls, c.Careful);
    EXPECT_EQ(stage.Space(c.Bot, Vec2::Zero), c.Expected);
  }
}

TEST(BotSpacing, AClearRequestIsReturnedUnchanged) {
  // The person walks east from the origin, away from this bot, so neither a move nor a stand needs
  // changing.
  Stage stage(2, At(-10, 10), {});
  EXPECT_EQ(stage.Space(2, At(0, 1)), At(0, 1));
  EXPECT_EQ(stage.Space(2, Vec2::Zero), Vec2::Zero);
}

TEST(BotSpacing, AWaitingBotStandsUnlessItTouchesSomeone) {
  // Before the first wave the bots wait; asked to stand, a bot leaves at once
  // when nobody is within contact, and steps away from a person it touches.
  {
    Stage stage(2, At(0, 2), {});
    ASSERT_EQ(stage.Party.DecisionFor(2).Intent, sim::BotIntent::Wait);
    EXPECT_EQ(stage.Space(2, Vec2::Zero), Vec2::Zero);
  }
  {
    Stage stage(2, At(0, 1), {});
    ASSERT_EQ(stage.Party.DecisionFor(2).Intent, sim::BotIntent::Wait);
    // The person stands at the origin, so a positive Y leads away; only that direction is checked,
    // not the exact step.
    EXPECT_GT(stage.Space(2, Vec2::Zero).Y, SimScalar::Zero);
  }
}

}  // namespace
