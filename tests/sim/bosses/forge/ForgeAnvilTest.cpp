/*
 * Checks the Colossus's anvil toss: the anvil left standing as an enemy, the point a throw leads
 * its target to, and the run of repeated throws. Each test sets up a ForgeArena, calls one of the
 * ForgeAttacks functions directly and reads the enemies, hazards, marks and events it left in the
 * world. Time moves where a test writes the world's tick. The lead tests compare with a small raw
 * tolerance where fixed-point steps can cut off the last bits.
 */
#include <gtest/gtest.h>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Shapes.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/forge/ForgeArena.h"

namespace {

using namespace sim;
using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::ForgeArena;

TEST(ForgeAttacksAnvil, AnvilHealthIsTwoPercentOfTheBossAtLeastOne) {
  struct Case {
    int BossHealth;
    int Anvil;
  };
  // 10000 gives 200 exactly. 10 gives 0.2, which the minimum lifts to 1. 149 gives 2.98 and must
  // become 3, so plain truncation would fail here.
  for (const Case c : {Case{10000, 200}, Case{10, 1}, Case{149, 3}}) {
    SCOPED_TRACE(c.BossHealth);
    ForgeArena arena({});
    arena.Body().MaxHealth = c.BossHealth;
    ForgeAttacks::SpawnAnvil(arena.World(), arena.State(), arena.Body(), At(5, 5));
    // A spawned anvil is appended to the enemy list, so it is the last entry and the boss's body
    // comes before it.
    const EnemyState& anvil = *arena.World().Enemies.back();
    EXPECT_EQ(anvil.Kind, EnemyKind::Anvil);
    EXPECT_EQ(anvil.Health, SimScalar(c.Anvil));
    EXPECT_EQ(anvil.MaxHealth, SimScalar(c.Anvil));
  }
}

TEST(ForgeAttacksAnvil, NewAnvilShouldersPlayersOutOfItself) {
  // One player stands exactly on the anvil's centre, where no push direction exists, and the other
  // one unit along +X. Both must end at the same distance on the +X side.
  ForgeArena arena({At(5, 5), At(6, 5)}, At(-10, 0));
  ForgeAttacks::SpawnAnvil(arena.World(), arena.State(), arena.Body(), At(5, 5));
  const EnemyState& anvil = *arena.World().Enemies.back();
  // The expected gap is the two radii added together plus a small fixed clearance.
  const SimScalar out = anvil.Radius + Tuning::PlayerRadius + SimScalar::FromRaw(0xCCCCCD0);
  // The move goes in sub-steps, each truncated: a few raw units short at most.
  // On the centre the push goes along +X.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(arena.Player(i).Position.Y, SimScalar(5));
    EXPECT_LE(SimMath::Abs(arena.Player(i).Position.X - (SimScalar(5) + out)),
              SimScalar::FromRaw(16));
  }
  // The spawn must leave the boss's own body where it was.
  EXPECT_EQ(arena.Body().Position, At(-10, 0));
}

TEST(ForgeAttacksAnvil, LeadAimsAtAStillTargetAndStopsAtTheArenaEdge) {
  ForgeArena arena({At(3, 0)});
  PlayerState& p = arena.Player(0);
  // The arena's player has no velocity yet, so the lead is its own position. With velocity 4 and
  // one second of lead the point moves from x = 3 to x = 7.
  EXPECT_EQ(ForgeAttacks::LeadTarget(arena.World(), arena.State(), p, SimScalar::One), At(3, 0));
  p.MoveVelocity = At(4, 0);
  EXPECT_EQ(ForgeAttacks::LeadTarget(arena.World(), arena.State(), p, SimScalar::One), At(7, 0));
  // 14 + 4 would be x = 18, beyond the arena, so the lead is cut back to the rim.
  p.Position = At(14, 0);
  const Vec2 led = ForgeAttacks::LeadTarget(arena.World(), arena.State(), p, SimScalar::One);
  EXPECT_LE(SimMath::Abs(led.X - Tuning::BossArenaRadius), SimScalar::FromRaw(1 << 12));
}

TEST(ForgeAttacksAnvil, LeadBeyondAWallLandsHalfARadiusShortOfIt) {
  auto room = std::make_shared<const RoomShape>(std::vector<Box>{Box(At(6, -5), At(7, 5))},
                                                std::nullopt, std::vector<Box>{}, -1);
  ForgeArena arena({At(3, 0)}, At(-10, 0), 7, room);
  PlayerState& p = arena.Player(0);
  // One second at speed 6 would carry the lead from x = 3 to x = 9, through the wall that starts
  // at x = 6.
  p.MoveVelocity = At(6, 0);
  const Vec2 led = ForgeAttacks::LeadTarget(arena.World(), arena.State(), p, SimScalar::One);
  Vec2 stop{};
  ASSERT_TRUE(
      Collision::SweepHitsWall(*room, At(3, 0), At(9, 0), Tuning::PlayerRadius, stop, true));
  EXPECT_EQ(led.Y, SimScalar::Zero);
  // The sweep gives the spot where a circle of the player's radius first touches the wall, and the
  // lead backs off a further 0.25 from there.
  EXPECT_LE(SimMath::Abs(led.X - (stop.X - SimScalar::Decimal("0.25"))), SimScalar::FromRaw(16));
  EXPECT_LT(led.X, SimScalar(6) - Tuning::PlayerRadius);
  // Within half a radius of the wall the target itself is aimed at.
  p.Position =
      Vec2(SimScalar(6) - Tuning::PlayerRadius - SimScalar::Decimal("0.125"), SimScalar::Zero);
  // The player is now 0.125 from its contact point, less than the 0.25 back-off. Backing off in
  // full would aim behind the player, so its own position is used.
  EXPECT_EQ(ForgeAttacks::LeadTarget(arena.World(), arena.State(), p, SimScalar::One), p.Position);
}

TEST(ForgeAttacksAnvil, LeadStopsShortOfAStandingBarrel) {
  ForgeArena arena({At(3, 0)}, At(-10, 0));
  SimWorld& w = arena.World();
  // The barrel belongs to the world's list and not to the room shape, so the sweep below must be
  // handed RoomSolids::Barrels to see it. It has health left, which makes it a standing one.
  w.BarrelSpots.push_back(BarrelSpot{.Position = At(7, 0), .Health = SimScalar(40)});
  PlayerState& p = arena.Player(0);
  p.MoveVelocity = At(6, 0);
  const Vec2 led = ForgeAttacks::LeadTarget(w, arena.State(), p, SimScalar::One);
  Vec2 stop{};
  ASSERT_TRUE(Collision::SweepHitsWall(*w.Room(), At(3, 0), At(9, 0), Tuning::PlayerRadius, stop,
                                       true, RoomSolids::Barrels(w)));
  EXPECT_EQ(led.Y, SimScalar::Zero);
  EXPECT_LE(SimMath::Abs(led.X - (stop.X - Tuning::PlayerRadius / 2)), SimScalar::FromRaw(16));
  EXPECT_LT(led.X, SimScalar(6));
}

TEST(ForgeAttacksAnvil, EachThrowWindsUpAgainUntilTheLastFlies) {
  ForgeArena arena({At(0, -6)});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  BossAi::Enter(w, s, StateId(AiAttack::AnvilToss, AiStage::WindUp));
  // Ending at tick 220 covers the whole chain from the first throw: later throws at 130 and 160,
  // the last landing at 190, and 30 ticks after that. The final call below returns the same 220,
  // so the predicted end must not drift between throws.
  EXPECT_EQ(ForgeAttacks::ResolveAnvil(w, s, arena.Body()), 100 + 30 + 30 + 2 * 30);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::AnvilToss, AiStage::WindUp));
  // The wind-up clock restarts at the throw's tick, although the state entered is the same one as
  // before.
  EXPECT_EQ(s.WindUpStartTick, 100);
  ASSERT_EQ(EventsOf(w, SimEventType::TelegraphStarted).size(), 1u);
  EXPECT_EQ(EventsOf(w, SimEventType::TelegraphStarted)[0].Amount,
            SimScalar(30) * Tuning::TickSeconds);
  const auto crush = arena.HazardsOf(HazardKind::AnvilCrush);
  ASSERT_EQ(crush.size(), 1u);
  EXPECT_EQ(crush[0]->Position, At(0, -6));
  // The crush goes live 30 ticks after the throw, on the tick when the second throw is due.
  EXPECT_EQ(crush[0]->LiveTick, 130);
  EXPECT_EQ(crush[0]->Damage, Tuning::AnvilDamage);
  w.Tick = 130;
  ForgeAttacks::ResolveAnvil(w, s, arena.Body());
  w.Tick = 160;
  // The third throw has no wind-up after it, so the state moves on to Flight and the anvil lands
  // at 160 + 30 = 190.
  const int end = ForgeAttacks::ResolveAnvil(w, s, arena.Body());
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::AnvilToss, AiStage::Flight));
  EXPECT_EQ(end, 160 + 30 + 30);
  EXPECT_EQ(ForgeAttacks::AnvilLandTick(s), 190);
  // Each throw adds its own mark and the earlier ones are kept.
  EXPECT_EQ(s.Marks.size(), 3u);
}

TEST(ForgeAttacksAnvil, WithNobodyAliveTheThrowLandsOnTheBodyWithoutACrush) {
  ForgeArena arena({At(0, -6)});
  // Health is zeroed after the arena is built, so the player is still in the list but no longer
  // counts as a target.
  arena.Player(0).Health = 0;
  BossAi::Enter(arena.World(), arena.State(), StateId(AiAttack::AnvilToss, AiStage::WindUp));
  ForgeAttacks::ResolveAnvil(arena.World(), arena.State(), arena.Body());
  EXPECT_TRUE(arena.HazardsOf(HazardKind::AnvilCrush).empty());
  // A mark is still recorded, so the list holds one entry per throw even when there is nobody to
  // aim at.
  ASSERT_EQ(arena.State().Marks.size(), 1u);
  EXPECT_EQ(arena.State().Marks[0], arena.Body().Position);
}

}  // namespace
