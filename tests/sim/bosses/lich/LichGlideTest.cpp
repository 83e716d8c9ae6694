/*
 * Checks where the lich chooses to go and how it gets there, by gliding between attacks or by
 * teleporting. Both rely on the search for the spot farthest from living players. A glide stores
 * its goal at the start of the gap, is steered by Goal on later ticks and leaves frost through
 * AfterWalk. A teleport fixes its landing point in Begin and moves the body there in Land, once
 * the sunk state has run its time.
 */
#include "sim/bosses/lich/LichGlide.h"

#include <gtest/gtest.h>

#include "sim/bosses/lich/CatacombAttacks.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/sim/bosses/common/ElementFight.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::ElementFight;
namespace LichGlide = sim::LichGlide;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

TEST(LichGlide, EmptiestSpotBreaksTiesByLowerRowThenColumn) {
  ElementFight f({V(0, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 0));
  f.Player(0).Health = SimScalar::Zero;
  // Nobody lives: every spot is equally empty, so the first candidate wins.
  EXPECT_EQ(LichGlide::EmptiestSpot(f.World(), s, V(0, 0)), V(-6, -12));
  // The largest value stands for no living player, so each spot compares as equally far and the
  // tie-break alone decides.
  EXPECT_EQ(LichGlide::NearestPlayer(f.World(), V(0, 0)), SimScalar::MaxValue);
  // Near the first candidate the next one far enough away is taken.
  EXPECT_EQ(LichGlide::EmptiestSpot(f.World(), s, V(-6, -12)), V(-2, -12));
}

TEST(LichGlide, EmptiestSpotFleesTheLivingAndFallsBackToNearSpots) {
  ElementFight f({V(12, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 0));
  const Vec2 spot = LichGlide::EmptiestSpot(f.World(), s, V(0, 0));
  // From the player at (12, 0) this spot is 24 across and 6 down, a squared distance of 612. Its
  // mirror image at (-12, 6) is just as far, so the lower row settles it.
  EXPECT_EQ(spot, V(-12, -6));
  EXPECT_TRUE(LichGlide::Candidate(f.World(), s, spot));
  EXPECT_FALSE(LichGlide::Candidate(f.World(), s, V(14, 0)));
  s.Pillars = true;
  const Vec2 pillar = sim::CatacombAttacks::PillarCentre(s.Seat, 0);
  EXPECT_FALSE(LichGlide::Candidate(f.World(), s, pillar + V(2, 0)));
}

TEST(LichGlide, WithEveryoneDeadTheLichStandsStill) {
  ElementFight f({V(5, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 0));
  LichGlide::OnGapStart(f.World(), s);
  EXPECT_TRUE(s.Lich.Gliding);
  // While a player lives, the goal is the point stored at the start of the gap.
  EXPECT_EQ(LichGlide::Goal(f.World(), s, f.Body()), s.Lich.GlidePoint);
  f.Player(0).Health = SimScalar::Zero;
  // Asking for the goal also changes state: with nobody alive it returns the body's own position
  // and clears the gliding flag. A later gap start must not set the flag again.
  EXPECT_EQ(LichGlide::Goal(f.World(), s, f.Body()), f.Body().Position);
  EXPECT_FALSE(s.Lich.Gliding);
  LichGlide::OnGapStart(f.World(), s);
  EXPECT_FALSE(s.Lich.Gliding);
}

TEST(LichGlide, TheTrailStartsOnTheSecondStepAndBreaksWhenStill) {
  ElementFight f({V(5, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 0));
  sim::EnemyState& body = f.Body();
  const SimScalar step = SimScalar::Decimal("0.125");
  body.Position = Vec2(step, SimScalar::Zero);
  // The last argument is the position before the walk. The first moving step only opens a trail
  // and gives it an id; frost appears with the second.
  LichGlide::AfterWalk(f.World(), s, body, V(0, 0));
  EXPECT_NE(s.Lich.GlideTrailId, 0);
  EXPECT_TRUE(s.Lich.Frost.empty());
  body.Position = Vec2(step * 2, SimScalar::Zero);
  LichGlide::AfterWalk(f.World(), s, body, Vec2(step, SimScalar::Zero));
  ASSERT_EQ(s.Lich.Frost.size(), 1u);
  EXPECT_EQ(s.Lich.Frost[0].HalfWidth, SimScalar(1));
  // Passing the current position as the old one means no movement, which closes the trail. An id
  // of 0 means no trail is open.
  LichGlide::AfterWalk(f.World(), s, body, body.Position);
  EXPECT_EQ(s.Lich.GlideTrailId, 0);
}

TEST(LichTeleport, SinksThenLandsOnTheEmptiestSpot) {
  ElementFight f({V(12, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(0, 0));
  s.Lich.TeleportDue = true;
  sim::LichTeleport::Begin(w, s, f.Body());
  EXPECT_FALSE(s.Lich.TeleportDue);
  // The player has not moved from (12, 0), so the landing point is the one the spot search gives
  // for the same layout.
  EXPECT_EQ(s.Lich.TeleportTo, V(-12, -6));
  EXPECT_EQ(s.Ai.State, StateId(sim::AiStage::Teleport));
  EXPECT_EQ(s.Ai.StateEndTick, w.Tick + 30);
  EXPECT_EQ(f.Body().Ai.State.Stage, sim::AiStage::Sunk);
  // The clock is moved to the end of the 30-tick sunk state before landing, as the fight would
  // reach it.
  w.Tick = s.Ai.StateEndTick;
  sim::LichTeleport::Land(w, s, f.Body());
  EXPECT_EQ(s.Ai.State, StateId::Idle);
  EXPECT_EQ(f.Body().Position, V(-12, -6));
  const auto blinks = sim_testing::EventsOf(w, sim::SimEventType::BossBlinked);
  ASSERT_EQ(blinks.size(), 2u);
  // The two blinks are told apart by Other: 1 announces the destination and 2 reports the arrival.
  // Both carry the landing point, so neither shows where the lich left from.
  EXPECT_EQ(blinks[0].Other, 1);
  EXPECT_EQ(blinks[0].Position, V(-12, -6));
  EXPECT_EQ(blinks[1].Other, 2);
  EXPECT_EQ(blinks[1].Position, f.Body().Position);
}

}  // namespace
