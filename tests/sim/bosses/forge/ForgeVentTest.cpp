/*
 * Drives the Forge's venting cycle on a small arena and checks its pull, blast, exhaust ring, back
 * arc and timings against fixed-point values. The shorter tests call ForgeAttacks functions
 * directly on the arena's world, boss state and body, then read positions, queued hits or return
 * values. The last test runs StepVent tick by tick through the whole cycle and lets the reaction
 * system apply what it queues. The arena starts at tick 100 and 30 ticks make a second, so the
 * expected ticks are absolute.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/forge/ForgeArena.h"

namespace {

using namespace sim;
using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::ForgeArena;

TEST(ForgeAttacksVent, PullSparesDashersTheImmuneAndThoseTouchingTheBody) {
  ForgeArena arena({At(10, 0), At(-10, 0), At(0, 1), At(0, 17)});
  SimWorld& w = arena.World();
  arena.Body().Radius = Tuning::ForgeBodyRadius;
  // The arena stands at tick 100, so a dash ending at 101 is still running and this player must
  // keep its place.
  arena.Player(1).DashEndTick = 101;
  ForgeAttacks::PullToBody(w, arena.State(), arena.Body());
  // One call applies one tick of pull: 5 units per second times TickSeconds, along the line to the
  // body. This player is on the X axis, so Y has to stay exactly zero.
  EXPECT_EQ(arena.Player(0).Position.X, SimScalar(10) - SimScalar(5) * Tuning::TickSeconds);
  EXPECT_EQ(arena.Player(0).Position.Y, SimScalar::Zero);
  EXPECT_EQ(arena.Player(1).Position, At(-10, 0));
  EXPECT_EQ(arena.Player(2).Position, At(0, 1));
  EXPECT_EQ(arena.Player(3).Position, At(0, 17));
}

TEST(ForgeAttacksVent, BlastReachesExactlyRadiusPlusBodyRadius) {
  const SimScalar edge = SimScalar::Decimal("8.5");
  // The first player is at exactly 8.5 and must be hit, which makes the limit inclusive. The
  // second is one raw unit farther along X and 1 to the side, so it lies just past the edge.
  ForgeArena arena(
      {Vec2(edge, SimScalar::Zero), Vec2(edge + SimScalar::FromRaw(1), SimScalar::One)});
  arena.AddEffigy(Vec2(-edge, SimScalar::Zero));
  ForgeAttacks::ResolveVent(arena.World(), arena.State(), arena.Body());
  const auto hits = arena.HitsOn(arena.Player(0).Id);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Amount, Tuning::VentDamage);
  EXPECT_EQ(hits[0].Element, Element::Fire);
  EXPECT_EQ(hits[0].Cause, AiAttack::FurnaceVent);
  EXPECT_EQ(hits[0].ThenPush, Tuning::VentPush);
  EXPECT_TRUE(arena.HitsOn(arena.Player(1).Id).empty());
  EXPECT_EQ(arena.EffigyHits(), 1);
}

TEST(ForgeAttacksVent, ExhaustPulseSweepsOutwardAndHitsABodyOncePerBurst) {
  ForgeArena arena({At(10, 0)});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Bursting));
  // The radius is measured from the tick the Bursting state was entered, here 100, and grows from
  // the body's edge to the full reach over 60 ticks.
  EXPECT_EQ(ForgeAttacks::ExhaustPulseRadius(s, 100), Tuning::ForgeBodyRadius);
  const SimScalar end = ForgeAttacks::ExhaustPulseRadius(s, 160);
  EXPECT_LE(SimMath::Abs(end - Tuning::ExhaustPulseReach), SimScalar::FromRaw(1 << 16));
  int firstHitTick = 0;
  for (int t = 100; t < 160; ++t) {
    w.Tick = t;
    ForgeAttacks::ExhaustPulseStep(w, s, arena.Body());
    // Zero can mean "not hit yet" because the loop starts at tick 100. Hits stay queued here, so
    // the size check after the loop also proves that the ring, which overlaps the player for
    // several ticks, added no second one.
    if (firstHitTick == 0 && !arena.HitsOn(arena.Player(0).Id).empty()) firstHitTick = t;
  }
  EXPECT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  EXPECT_EQ(arena.HitsOn(arena.Player(0).Id)[0].Cause, AiAttack::Overheat);
  // The band (half 0.75 + 0.5) first covers 10 m on that tick.
  EXPECT_LE(SimScalar(10) - ForgeAttacks::ExhaustPulseRadius(s, firstHitTick),
            SimScalar::Decimal("1.25"));
  // One tick earlier the ring's radius was still under 8.75, so the hit came neither late nor
  // early.
  EXPECT_GT(SimScalar(10) - ForgeAttacks::ExhaustPulseRadius(s, firstHitTick - 1),
            SimScalar::Decimal("1.25"));
}

TEST(ForgeAttacksVent, BackArcSpansSixtyDegreesEitherSideOfBehind) {
  ForgeArena arena({});
  BossState& s = arena.State();  // facing south: behind is +Y
  const EnemyState& body = arena.Body();
  const Vec2 behind = At(0, 10);
  // A point on the body's own centre has no direction, so it counts as not behind.
  EXPECT_FALSE(ForgeAttacks::InBackArc(s, body, Vec2::Zero));
  EXPECT_TRUE(ForgeAttacks::InBackArc(s, body, behind));
  EXPECT_FALSE(ForgeAttacks::InBackArc(s, body, At(0, -10)));
  // One degree either side of the 60 degree limit is tested, which leaves room for rounding in the
  // rotation.
  EXPECT_TRUE(ForgeAttacks::InBackArc(s, body, BossGeometry::Rotate(behind, SimScalar(59))));
  EXPECT_TRUE(ForgeAttacks::InBackArc(s, body, BossGeometry::Rotate(behind, SimScalar(-59))));
  EXPECT_FALSE(ForgeAttacks::InBackArc(s, body, BossGeometry::Rotate(behind, SimScalar(61))));
  EXPECT_FALSE(ForgeAttacks::InBackArc(s, body, BossGeometry::Rotate(behind, SimScalar(-61))));
}

TEST(ForgeAttacksVent, TimingFollowsTheFloorLadder) {
  ForgeArena arena({});
  EXPECT_EQ(ForgeAttacks::AttacksPerVent(arena.State()), 3);
  EXPECT_EQ(ForgeAttacks::ExhaustTell(1), SimScalar(1));
  EXPECT_EQ(ForgeAttacks::ExhaustPulseSeconds(1), SimScalar(2));
  EXPECT_EQ(ForgeAttacks::ExhaustPulseSpeed(1),
            (Tuning::ExhaustPulseReach - Tuning::ForgeBodyRadius) / 2);
  EXPECT_GT(ForgeAttacks::ExhaustPulseSpeed(5), ForgeAttacks::ExhaustPulseSpeed(1));
}

TEST(ForgeAttacksVent, OverheatVentsTellsBurstsOnceAndRecovers) {
  ForgeArena arena({At(10, 0)});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  EnemyState& body = arena.Body();
  const int playerId = arena.Player(0).Id;
  const SimScalar health = arena.Player(0).Health;
  // A full count of started attacks is what makes the next StepVent begin venting. Starting it
  // resets both this count and the stagger meter set below.
  s.ForgeAttacksStarted = ForgeAttacks::AttacksPerVent(s);
  s.Stagger = SimScalar::Decimal("0.5");

  ASSERT_TRUE(ForgeAttacks::StepVent(w, s, body, false));
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::Overheat, AiStage::Stand));
  EXPECT_TRUE(s.BackConeOnly());
  EXPECT_EQ(s.ForgeAttacksStarted, 0);
  EXPECT_EQ(s.Stagger, SimScalar::Zero);

  // Each stage's first tick, and the ticks on which the player lost health.
  std::vector<std::pair<int, StateId>> entered;
  std::vector<int> struck;
  for (w.Tick = 101; w.Tick < 400; ++w.Tick) {
    const StateId before = s.Ai.State;
    const SimScalar was = w.FindPlayer(playerId)->Health;
    ForgeAttacks::StepVent(w, s, body, false);
    // StepVent only queues hits, so they must be resolved in the same tick. Otherwise the health
    // comparison below would miss the blow or date it wrongly.
    EnemyReactionSystem::Resolve(w, w.PendingHits);
    if (s.Ai.State != before) entered.emplace_back(w.Tick, s.Ai.State);
    if (w.FindPlayer(playerId)->Health != was) struck.push_back(w.Tick);
    if (s.Ai.State == StateId(AiAttack::Overheat, AiStage::Recovery)) break;
  }
  // 6 s of venting, a 1 s tell, a 2 s pulse; the ring covers 10 m once.
  EXPECT_EQ(entered, (std::vector<std::pair<int, StateId>>{
                         {280, StateId(AiAttack::Overheat, AiStage::WindUp)},
                         {310, StateId(AiAttack::Overheat, AiStage::Bursting)},
                         {370, StateId(AiAttack::Overheat, AiStage::Recovery)}}));
  // The pulse starts at 310 and the ring needs 13 ticks for its radius to come within 1.25 of the
  // player at 10.
  EXPECT_EQ(struck, std::vector<int>{323});
  EXPECT_EQ(w.FindPlayer(playerId)->Health, health - SimScalar(30));
  EXPECT_FALSE(s.BackConeOnly());

  const auto vented = EventsOf(w, SimEventType::BossVented);
  ASSERT_EQ(vented.size(), 2u);
  EXPECT_EQ(vented[0].Amount, Tuning::ForgeVentSeconds);
  EXPECT_EQ(vented[1].Amount, SimScalar::Zero);
  const auto burst = EventsOf(w, SimEventType::BossExhaustBurst);
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0].Amount, ForgeAttacks::ExhaustPulseSpeed(1));
}

}  // namespace
