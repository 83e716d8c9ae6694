/*
 * Drives an order book through single calls and reads back its current order, inside a started run
 * with seats 1 and 2. The tests set the world's tick by hand instead of stepping the simulation,
 * so delays and expiry fall on exact ticks. Issue and Observe put orders in, Refresh drops those
 * that have ended, and Clear empties the book.
 */
#include "sim/bots/orders/BotOrderBook.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BotOrder;
using sim::BotOrderBook;
using sim::Callout;
using sim::Vec2;
using sim_testing::At;

class BotOrderBookTest : public testing::Test {
 protected:
  BotOrderBookTest() : simulation(nullptr, 4) {
    const std::array<sim::ClassId, 2> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
    simulation.StartRun(4, classes);
  }
  sim::SimWorld& World() { return simulation.World(); }

  sim::Simulation simulation;
  BotOrderBook book;
};

TEST_F(BotOrderBookTest, AnOrderIsObeyedAfterItsDelayAndRenewedOnlyOnceObeyed) {
  World().Tick = 100;
  book.Issue(World(), 1, Callout::Rally, At(2, 3));
  const BotOrder issued = book.Current;
  EXPECT_EQ(issued, BotOrder(Callout::Rally, 1, At(2, 3), 100, 220, 0));
  EXPECT_FALSE(issued.Obeyed(105));
  EXPECT_TRUE(issued.Obeyed(106));
  EXPECT_TRUE(issued.Obeyed(219));
  EXPECT_FALSE(issued.Obeyed(220));
  EXPECT_FALSE(issued.AppliesTo(1, 150));  // never the caller's own
  EXPECT_TRUE(issued.AppliesTo(2, 150));

  // The Rally from tick 100 is already obeyed here, so a second one extends it: the start stays
  // 100, the end becomes 150 + 120 = 270, and the caller and its exemption pass to seat 2.
  World().Tick = 150;
  book.Issue(World(), 2, Callout::Rally, At(0, 0));
  EXPECT_EQ(book.Current.StartTick, 100);
  EXPECT_EQ(book.Current.EndTick, 270);
  EXPECT_EQ(book.Current.Caller, 2);

  World().Tick = 300;
  book.Issue(World(), 1, Callout::Careful, At(0, 0));
  World().Tick = 303;
  book.Issue(World(), 1, Callout::Careful, At(0, 0));
  EXPECT_EQ(book.Current.StartTick, 303);  // still inside the delay: starts anew

  // The end tick is exclusive: 303 + 120 = 423 is the first tick on which Refresh drops the order.
  World().Tick = 423;
  book.Refresh(World());
  EXPECT_FALSE(book.Current.Present());
}

TEST_F(BotOrderBookTest, PingsOutOfPlaceMakeNoOrder) {
  book.Issue(World(), 1, Callout::Ping, At(0, 0));
  EXPECT_FALSE(book.Current.Present());
  // Nothing to attack near the spot: no order, and the current one stays.
  book.Issue(World(), 1, Callout::Retreat, At(0, 0));
  const BotOrder retreat = book.Current;
  book.Issue(World(), 1, Callout::Attack, At(400, 400));
  EXPECT_EQ(book.Current, retreat);

  // The retreat is still current, so the book must be emptied first, or it would hide whether the
  // ended run refused the new order.
  World().Run->Over = true;
  book.Clear();
  book.Issue(World(), 1, Callout::Rally, At(0, 0));
  EXPECT_FALSE(book.Current.Present());

  auto hub = sim_testing::WorldBuilder().Player(At(0, 0)).Build();
  book.Issue(hub->World(), 1, Callout::Rally, At(0, 0));
  EXPECT_FALSE(book.Current.Present());
}

TEST_F(BotOrderBookTest, AnAttackOrderEndsWithItsTarget) {
  sim::EnemyState& enemy =
      World().SpawnEnemy(sim::EnemyKind::Dummy, At(3, 3), sim::EnemyModifier::None);
  book.Issue(World(), 1, Callout::Attack, At(4, 3));
  ASSERT_EQ(book.Current.Target, enemy.Id);
  EXPECT_EQ(book.Current.Spot, enemy.Position);
  book.Refresh(World());
  EXPECT_TRUE(book.Current.Present());
  // No step runs after this, so Refresh itself has to notice that the target has no health left.
  enemy.Health = sim::SimScalar::Zero;
  book.Refresh(World());
  EXPECT_FALSE(book.Current.Present());
}

TEST_F(BotOrderBookTest, ObserveIssuesOnlyPeoplesPings) {
  // Seat 2's command comes last on purpose: if the mask were ignored, its Retreat would replace
  // seat 1's Careful.
  std::vector<sim::PlayerCommand> commands(2);
  commands[0].PlayerId = 1;
  commands[0].Actions =
      std::vector<sim::PlayerAction>{sim::PlayerAction::Ping(Callout::Rally, At(1, 1)),
                                     sim::PlayerAction::Ping(Callout::Careful, At(2, 2))};
  commands[1].PlayerId = 2;
  commands[1].Actions =
      std::vector<sim::PlayerAction>{sim::PlayerAction::Ping(Callout::Retreat, At(5, 5))};
  // Seat 2 is a bot: its ping is no order; the last of seat 1's pings wins.
  book.Observe(World(), 1 << 1, commands);
  EXPECT_EQ(book.Current.Callout, Callout::Careful);
  EXPECT_EQ(book.Current.Caller, 1);
  EXPECT_EQ(book.Current.Spot, At(2, 2));
}

}  // namespace
