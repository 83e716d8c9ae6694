/*
 * Drives the chain from release to end through a boss fight fixture and reads back its state on
 * the boss record and the events in the world. Release picks the nearest living player and each
 * Step then moves the head, strikes, clings or retargets. The clock belongs to the caller, so the
 * tests raise the world tick before each Step; the cling time is stored as an absolute tick and
 * would not run out otherwise.
 */
#include "sim/bosses/lich/LichChain.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;

// The moment is carried as an integer in the event's Other field, so filtering by event type alone
// would mix launches, hits, jumps and endings.
int MomentCount(const sim::SimWorld& w, sim::LichMoment moment) {
  int n = 0;
  for (const sim::SimEvent& e : sim_testing::EventsOf(w, sim::SimEventType::LichMoment))
    if (e.Other == static_cast<int>(moment)) ++n;
  return n;
}

// Steps the chain until it ends or the tick budget runs out.
void RunChain(sim_testing::BossFight& fight, int ticks) {
  sim::SimWorld& w = fight.World();
  // The budget keeps a chain that fails to end from hanging the test; the caller then sees it
  // still alive.
  for (int i = 0; i < ticks && fight.State().Lich.ChainAlive(); ++i) {
    ++w.Tick;
    sim::LichChain::Step(w, fight.State(), fight.Body());
  }
}

TEST(LichChain, WithOnePlayerItStrikesOnceAndEndsAtTheJump) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(3, 0)});
  sim::LichChain::Release(fight.World(), fight.State(), fight.Body());
  ASSERT_TRUE(fight.State().Lich.ChainAlive());
  RunChain(fight, 200);
  EXPECT_FALSE(fight.State().Lich.ChainAlive());
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 1);
  EXPECT_EQ(MomentCount(fight.World(), sim::LichMoment::ChainLaunched), 1);
  EXPECT_EQ(MomentCount(fight.World(), sim::LichMoment::ChainHit), 1);
  EXPECT_EQ(MomentCount(fight.World(), sim::LichMoment::ChainJumped), 0);
  // Taking the last event checks order as well as presence: the ending must come after the hit,
  // and its subject is the boss, not the player who was struck.
  const auto ended = sim_testing::EventsOf(fight.World(), sim::SimEventType::LichMoment).back();
  EXPECT_EQ(ended.Other, static_cast<int>(sim::LichMoment::ChainEnded));
  EXPECT_EQ(ended.Subject, fight.State().EnemyId);
}

TEST(LichChain, WithTwoPlayersItStrikesEachOnceThenEnds) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(7, 0), V(2, 0)});
  sim::SimWorld& w = fight.World();
  sim::LichChain::Release(w, fight.State(), fight.Body());
  EXPECT_EQ(fight.State().Lich.ChainTargetId, fight.Player(1).Id);  // the nearer
  // Travel to the first strike, then cling for 15 ticks.
  int hitTick = -1;
  // A nonzero pause end tick marks the strike, because the chain starts to cling on the tick it
  // hits. The loop leaves at that tick so the pause can be measured from it.
  for (int i = 0; i < 60 && hitTick < 0; ++i) {
    ++w.Tick;
    sim::LichChain::Step(w, fight.State(), fight.Body());
    if (fight.State().Lich.ChainPauseEndTick != 0) hitTick = w.Tick;
  }
  ASSERT_GE(hitTick, 0);
  // A strike on tick 12, for example, must hold the head until tick 27.
  EXPECT_EQ(fight.State().Lich.ChainPauseEndTick, hitTick + 15);
  RunChain(fight, 200);
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 1);
  EXPECT_EQ(fight.HitsOn(fight.Player(1).Id), 1);
  EXPECT_EQ(MomentCount(w, sim::LichMoment::ChainJumped), 1);
  EXPECT_EQ(MomentCount(w, sim::LichMoment::ChainEnded), 1);
}

TEST(LichChain, HeadTravelsAtChainSpeed) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(6, 0)});
  sim::SimWorld& w = fight.World();
  sim::LichChain::Release(w, fight.State(), fight.Body());
  ++w.Tick;
  sim::LichChain::Step(w, fight.State(), fight.Body());
  const SimScalar step = sim::Tuning::LichChainSpeed * sim::Tuning::TickSeconds;
  // Fixed-point multiplication rounds, so the head may differ from speed times tick length by two
  // raw units.
  EXPECT_LE(std::llabs((fight.State().Lich.ChainAt.X - step).Raw), 2);
  EXPECT_EQ(fight.State().Lich.ChainAt.Y, SimScalar::Zero);
}

TEST(LichChain, SettleFollowsAtMostSettleSpeed) {
  const SimScalar most = sim::Tuning::LichChainSettleSpeed * sim::Tuning::TickSeconds;
  // A gap of 0.25 is within one tick's settle step, so the end lands exactly on its goal; the gap
  // of 5 below is cut to the largest step.
  EXPECT_EQ(sim::LichChain::Settle(V(0, 0), Vec2(SimScalar::Decimal("0.25"), SimScalar::Zero)),
            Vec2(SimScalar::Decimal("0.25"), SimScalar::Zero));
  const Vec2 far = sim::LichChain::Settle(V(0, 0), V(5, 0));
  EXPECT_LE(std::llabs((far.X - most).Raw), 2);
}

TEST(LichChain, ADeadTargetIsReplacedByTheNearestOtherInReach) {
  struct Case {
    // The first player stands 4 away and is chosen at release. With that player dead, a second one
    // 5 away is taken as the new target, while one 20 away is out of reach and the chain ends.
    Vec2 Other;
    bool Retargets;
  } cases[] = {{V(0, 5), true}, {V(0, 20), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Retargets);
    auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(4, 0), c.Other});
    sim::SimWorld& w = fight.World();
    sim::LichChain::Release(w, fight.State(), fight.Body());
    // Health drops after Release so the chain already holds this target and Step has to notice the
    // death.
    fight.Player(0).Health = SimScalar::Zero;
    ++w.Tick;
    sim::LichChain::Step(w, fight.State(), fight.Body());
    EXPECT_EQ(fight.State().Lich.ChainAlive(), c.Retargets);
    if (c.Retargets) {
      EXPECT_EQ(fight.State().Lich.ChainTargetId, fight.Player(1).Id);
    } else {
      EXPECT_EQ(MomentCount(w, sim::LichMoment::ChainEnded), 1);
    }
  }
}

TEST(LichChain, ReleaseWithNobodyAliveMakesNoChain) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(4, 0)});
  fight.Player(0).Health = SimScalar::Zero;
  sim::LichChain::Release(fight.World(), fight.State(), fight.Body());
  EXPECT_FALSE(fight.State().Lich.ChainAlive());
  // An empty event list shows that a release without a target is silent: it reports neither a
  // launch nor an ending.
  EXPECT_TRUE(fight.World().Events.empty());
}

}  // namespace
