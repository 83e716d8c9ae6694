/*
 * Drives the boss's attack functions directly, one call at a time, against a small staged fight.
 * Spawn returns a reference to the live boss state, so a test sets fields such as Aim, Stagger or
 * the shatter counter, makes the call, then reads the result from that state or from the world's
 * hostiles, pending hits and events. The shatter tests cover successive links of one chain: a due
 * counter starts the wind-up, resolving the blast opens the stand, and a stand that runs out
 * passes through its own wind-up into recovery. Time moves only where a test writes Tick.
 */
#include "sim/bosses/lich/CatacombAttacks.h"

#include <gtest/gtest.h>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/ElementFight.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::ElementFight;
namespace CatacombAttacks = sim::CatacombAttacks;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

std::vector<sim::SimEvent> Moments(const sim::SimWorld& w) {
  return sim_testing::EventsOf(w, sim::SimEventType::LichMoment);
}

TEST(CatacombAttacks, PickTargetSkipsTheExcludedPlayerOnlyWhenOthersLive) {
  ElementFight one({V(3, 0)});
  sim::BossState& s = one.Spawn(sim::EnemyKind::CatacombBoss);
  const int only = one.Player(0).Id;
  // The excluded id is the sole living player, so the exclusion gives way and that player is
  // picked anyway.
  EXPECT_EQ(
      CatacombAttacks::PickTarget(one.World(), s, one.Body(), BossAttack::IceSpearVolley, only),
      only);
  EXPECT_EQ(s.TargetId, only);
  EXPECT_EQ(s.LastTargetId, only);

  one.Player(0).Health = SimScalar::Zero;
  EXPECT_EQ(CatacombAttacks::PickTarget(one.World(), s, one.Body(), BossAttack::IceSpearVolley, 0),
            0);
  EXPECT_EQ(s.TargetId, 0);
  // With nobody alive the pick returns 0 and clears TargetId, but LastTargetId keeps the previous
  // player.
  EXPECT_EQ(s.LastTargetId, only);

  ElementFight two({V(3, 0), V(-3, 0)});
  sim::BossState& t = two.Spawn(sim::EnemyKind::CatacombBoss);
  // Repeating the pick guards against a single choice that merely happened to land on the other
  // player.
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(CatacombAttacks::PickTarget(two.World(), t, two.Body(), BossAttack::IceSpearVolley,
                                          two.Player(0).Id),
              two.Player(1).Id);
}

TEST(CatacombAttacks, TrackingTurnsAtMostOneAndAHalfDegreesAndNotOnTheCentre) {
  ElementFight f({V(10, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  s.TargetId = f.Player(0).Id;
  s.Facing = V(0, 1);
  CatacombAttacks::TrackTarget(f.World(), s, f.Body());
  // The target lies along +x, a quarter turn from the +y facing, so the step is capped at 1.5
  // degrees; the negative angle turns clockwise, toward the player.
  EXPECT_EQ(s.Facing, sim::BossGeometry::Rotate(V(0, 1), -SimScalar::Decimal("1.5")).Normalized());

  f.Player(0).Position = Vec2(SimScalar::Zero, SimScalar::FromRaw(1 << 16));
  // Facing is now 1.5 degrees off +y, so any turn toward this new point straight up the y axis
  // would show up as a changed vector.
  const Vec2 before = s.Facing;
  CatacombAttacks::TrackTarget(f.World(), s, f.Body());
  EXPECT_EQ(s.Facing, before);
}

TEST(CatacombAttacks, VolleyFansFiveSpearsAcrossFortyDegrees) {
  ElementFight f({V(10, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss, V(1, 2));
  // The player at (10, 0) is not straight along +x from a boss at (1, 2), so the fan must be
  // centred on the stored Aim rather than on the player's position.
  s.Aim = V(1, 0);
  CatacombAttacks::FireSpears(f.World(), s, f.Body());
  ASSERT_EQ(f.World().Hostiles.size(), 5u);
  const int degrees[] = {-20, -10, 0, 10, 20};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const sim::HostileState& shot = *f.World().Hostiles[i];
    const Vec2 dir = sim::BossGeometry::Rotate(V(1, 0), SimScalar(degrees[i]));
    EXPECT_EQ(shot.Direction, dir.Normalized());
    // Spears start on the rim of the body, not at its centre: the middle one, at 0 degrees, begins
    // at (1 + Radius, 2). The offset uses the rotated vector before normalizing, while Direction
    // is normalized; the comparison is exact, so the two cannot be swapped freely.
    EXPECT_EQ(shot.Position, V(1, 2) + dir * f.Body().Radius);
    EXPECT_EQ(shot.Speed, SimScalar(20));
    EXPECT_EQ(shot.Radius, SimScalar::Decimal("0.5"));
    EXPECT_EQ(shot.Range, SimScalar::FromRaw(72695275520) * 2);
    EXPECT_EQ(shot.BossShot, sim::BossShot::Spear);
    EXPECT_EQ(shot.Damage, SimScalar(18) * sim::RunState::BossFloorMultiplier(1));
  }
}

TEST(CatacombAttacks, ShatterWithoutFrostStillBeginsTheStand) {
  ElementFight f({V(2, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  const int end = CatacombAttacks::ResolveShatter(f.World(), s, f.Body());
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::RimeStand, AiStage::Stand));
  // The return value is the absolute tick at which the stand ends, not a duration.
  EXPECT_EQ(end, f.World().Tick + 180);
  const auto moments = Moments(f.World());
  ASSERT_EQ(moments.size(), 2u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(sim::LichMoment::Shattered));
  EXPECT_EQ(moments[0].Amount, SimScalar(30) * sim::RunState::BossFloorMultiplier(1));
  EXPECT_EQ(moments[1].Other, static_cast<int>(sim::LichMoment::StandStarted));
  // Blasts come from frost strips; with none laid, the player standing nearby takes no hit,
  // although both moments are still announced in order.
  EXPECT_TRUE(f.World().PendingHits.empty());
}

TEST(CatacombAttacks, ShatterHitsAPlayerInTwoBlastsOnceAndClearsTheFrost) {
  ElementFight f({V(2, 0), V(9, 9)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  sim::LichFrost::AddStrip(s.Lich, V(0, 1), V(4, 1), SimScalar(1), 1);
  // Player 0 at (2, 0) is 1 unit from both strips: the first passes through (2, 1) and the second
  // begins at (2, -1). Overlapping blasts must still queue one hit, while the player at (9, 9) is
  // out of reach of both.
  sim::LichFrost::AddStrip(s.Lich, V(2, -1), V(2, -3), SimScalar(1), 2);
  s.Stagger = SimScalar(1);
  CatacombAttacks::ResolveShatter(f.World(), s, f.Body());
  ASSERT_EQ(f.World().PendingHits.size(), 1u);
  EXPECT_EQ(f.World().PendingHits[0].Target->Id, f.Player(0).Id);
  EXPECT_TRUE(s.Lich.Frost.empty());
  EXPECT_EQ(s.Stagger, SimScalar::Zero);
}

TEST(CatacombAttacks, DueShatterWaitsWhilePausedThenStarts) {
  ElementFight f({V(5, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  s.Lich.AttacksSinceShatter = 3;
  EXPECT_FALSE(CatacombAttacks::StepShatter(f.World(), s, f.Body(), true));
  // A paused step must not consume the counter, or the due shatter would be lost instead of
  // delayed.
  EXPECT_EQ(s.Lich.AttacksSinceShatter, 3);
  s.Lich.AttacksSinceShatter = 2;
  // Two attacks are one short of the cadence of 3, so even an unpaused step declines.
  EXPECT_FALSE(CatacombAttacks::StepShatter(f.World(), s, f.Body(), false));
  s.Lich.AttacksSinceShatter = 3;
  s.TargetId = f.Player(0).Id;
  EXPECT_TRUE(CatacombAttacks::StepShatter(f.World(), s, f.Body(), false));
  EXPECT_EQ(s.Lich.AttacksSinceShatter, 0);
  EXPECT_EQ(s.TargetId, 0);
  EXPECT_EQ(s.LastAttack, BossAttack::Shatter);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::Shatter, AiStage::WindUp));
  EXPECT_TRUE(CatacombAttacks::NoStaggerEdge(s));
}

TEST(CatacombAttacks, AFailedStandTellsThenReleasesTheChainAndDuesATeleport) {
  ElementFight f({V(5, 0)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  CatacombAttacks::ResolveShatter(w, s, f.Body());
  // Drops the Shattered and StandStarted moments raised by the resolve, so the counts below see
  // only what the steps add.
  w.Events.clear();
  // The last tick of the stand: the step still reports that it has control, but announces nothing.
  // One tick later the stand counts as failed.
  w.Tick = s.Ai.StateEndTick - 1;
  EXPECT_TRUE(CatacombAttacks::StepShatter(w, s, f.Body(), false));
  EXPECT_TRUE(Moments(w).empty());
  w.Tick += 1;
  EXPECT_TRUE(CatacombAttacks::StepShatter(w, s, f.Body(), false));
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::RimeStand, AiStage::WindUp));
  ASSERT_EQ(Moments(w).size(), 1u);
  EXPECT_EQ(Moments(w)[0].Other, static_cast<int>(sim::LichMoment::StandFailed));
  const auto tells = sim_testing::EventsOf(w, sim::SimEventType::TelegraphStarted);
  ASSERT_EQ(tells.size(), 1u);
  EXPECT_EQ(tells[0].Amount, SimScalar(1));

  // StateEndTick now belongs to the wind-up entered above, so it has to be read again rather than
  // reused from the stand.
  w.Tick = s.Ai.StateEndTick;
  EXPECT_TRUE(CatacombAttacks::StepShatter(w, s, f.Body(), false));
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::RimeStand, AiStage::Recovery));
  EXPECT_TRUE(s.Lich.TeleportDue);
  EXPECT_TRUE(s.Lich.ChainAlive());
  // The next attack may not start before the tick after recovery ends.
  EXPECT_GE(s.NextAttackTick, s.Ai.StateEndTick + 1);
  // Once in recovery the sequence gives up control, so the step returns false even though the
  // state still names RimeStand.
  EXPECT_FALSE(CatacombAttacks::StepShatter(w, s, f.Body(), false));
}

TEST(CatacombAttacks, HooksAnswerByAttack) {
  ElementFight f({V(5, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  EXPECT_FALSE(CatacombAttacks::Condition(f.World(), s, f.Body(), BossAttack::PillarWeb));
  // RimeWall is allowed while Pillars is still unset, which shows that the flag gates PillarWeb
  // and not both attacks.
  EXPECT_TRUE(CatacombAttacks::Condition(f.World(), s, f.Body(), BossAttack::RimeWall));
  s.Pillars = true;
  EXPECT_TRUE(CatacombAttacks::Condition(f.World(), s, f.Body(), BossAttack::PillarWeb));
  EXPECT_TRUE(CatacombAttacks::TurnsFirst(BossAttack::IceSpearVolley));
  EXPECT_FALSE(CatacombAttacks::TurnsFirst(BossAttack::RimeSpiral));
  EXPECT_TRUE(CatacombAttacks::SingleTarget(BossAttack::IceSpearVolley));
  EXPECT_FALSE(CatacombAttacks::SingleTarget(BossAttack::RimeTrace));
  EXPECT_EQ(CatacombAttacks::ShatterCadence(s), 3);
}

TEST(CatacombAttacks, SpearsTraceAStraightStripFromTheirLaunchPoint) {
  ElementFight f({V(5, 0)});
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  sim::HostileState& shot = f.World().FireShot(f.Body().Id, V(0, 0), V(1, 0), SimScalar(1), 0);
  shot.BossShot = sim::BossShot::Spear;
  shot.Position = V(2, 0);
  shot.Travelled = SimScalar(2);
  // The strip is stored on the boss whose id fired the shot. With the spear at x = 2, this call
  // opens the strip at x = 1.
  CatacombAttacks::SpearFlew(f.World(), shot, SimScalar(1));
  ASSERT_EQ(s.Lich.Frost.size(), 1u);
  EXPECT_EQ(s.Lich.Frost[0].A, V(1, 0));
  EXPECT_EQ(s.Lich.Frost[0].HalfWidth, SimScalar::Decimal("0.5"));
  shot.Position = V(3, 0);
  shot.Travelled = SimScalar(3);
  CatacombAttacks::SpearEnded(f.World(), shot);
  // Ending the flight extends the existing strip instead of adding another: A stays at x = 1 and B
  // moves to x = 3.
  ASSERT_EQ(s.Lich.Frost.size(), 1u);
  EXPECT_EQ(s.Lich.Frost[0].A, V(1, 0));
  EXPECT_EQ(s.Lich.Frost[0].B, V(3, 0));
  // Changing the shot's kind shows that only spears leave this trail; the same object now adds no
  // frost.
  shot.BossShot = sim::BossShot::SpiralLine;
  CatacombAttacks::SpearFlew(f.World(), shot, SimScalar(2));
  EXPECT_EQ(s.Lich.Frost.size(), 1u);
}

}  // namespace
