/*
 * Checks the queries that decide what a boss may do and what can hurt it: attack pools, health
 * floors, hits that count for nothing, ignored statuses, held players, push-out and rays blocked
 * by stacks. The tests share Arena, which ties a live enemy to a fight record, and then switch
 * rules by writing that record's phase or AI state directly instead of running ticks. One test
 * goes through HitSystem and StatusSystem to show that both obey the same record. Scalars are
 * fixed point with 32 fractional bits, so results can be compared exactly; the stack geometry
 * allows a small error.
 */
#include "sim/combat/BossRules.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/combat/HitSystem.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// One player at (0, 5) and the boss body at the origin, with the fight's record.
struct Arena {
  // Owns the world, so the raw pointers below are good no longer than the arena itself.
  std::unique_ptr<Simulation> Sim;
  SimWorld* World = nullptr;
  EnemyState* Body = nullptr;
  // Borrowed from World->Boss. Replacing the record through RestoreBoss leaves this pointer stale.
  BossState* Boss = nullptr;

  explicit Arena(EnemyKind kind, Vec2 player = At(0, 5)) {
    Sim = sim_testing::WorldBuilder().Player(player).Enemy(kind, At(0, 0)).Build();
    World = &Sim->World();
    Body = World->Enemies[0].get();
    // With 300 health the first phase line, two thirds, falls at about 200.
    Body->MaxHealth = SimScalar(300);
    Body->Health = SimScalar(300);
    World->RestoreBoss(std::make_unique<BossState>());
    Boss = World->Boss.get();
    Boss->Kind = kind;
    // This id makes the enemy the fight's body. With any other id StateOf finds no record for it
    // and its health floor is zero.
    Boss->EnemyId = Body->Id;
    Boss->Encounter = 1;
    Boss->Floor = 1;
    Boss->Phase = BossPhase::One;
  }
  PlayerState& Player() { return *World->Players[0]; }
};

TEST(BossRules, KindsAndUltimates) {
  // The Warden is the odd row: it is not a boss, yet it ignores control and has an ultimate, so
  // neither property may be derived from Is.
  const struct {
    EnemyKind Kind;
    bool Boss;
    bool Control;
    AiAttack Ultimate;
  } cases[] = {
      {EnemyKind::Warden, false, true, AiAttack::VelmoraNova},
      {EnemyKind::ForgeBoss, true, true, AiAttack::GreatForging},
      {EnemyKind::CatacombBoss, true, true, AiAttack::AbsoluteWinter},
      {EnemyKind::LibraryBoss, true, true, AiAttack::StormCircuit},
      {EnemyKind::Tome, false, false, AiAttack::None},
      {EnemyKind::Runner, false, false, AiAttack::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.Kind));
    EXPECT_EQ(BossRules::Is(c.Kind), c.Boss);
    EXPECT_EQ(BossRules::IgnoresControl(c.Kind), c.Control);
    EXPECT_EQ(BossRules::UltimateOf(c.Kind), c.Ultimate);
  }
}

TEST(BossRules, PhaseIndex) {
  EXPECT_EQ(BossRules::PhaseIndex(BossPhase::One), 0);
  EXPECT_EQ(BossRules::PhaseIndex(BossPhase::Three), 2);
  // Rising comes before the numbered phases, so asking for its index throws instead of returning a
  // number that could be used to index a table.
  EXPECT_THAT([] { BossRules::PhaseIndex(BossPhase::Rising); },
              ThrowsSim<ArgumentOutOfRangeException>("the intro has no phase index", "phase"));
}

TEST(BossRules, PoolByTierPhaseAndSignature) {
  const BossDef& forge = BossCatalog::Get(EnemyKind::ForgeBoss);
  const auto has = [](const std::vector<BossAttack>& pool, BossAttack a) {
    return std::find(pool.begin(), pool.end(), a) != pool.end();
  };
  EXPECT_TRUE(BossRules::Pool(forge, 3, BossPhase::Rising, false).empty());
  // Tier 1 in the last phase still lacks GreatForging. The comparison is of whole vectors, so the
  // order of the pool counts as well as its members.
  const auto early = BossRules::Pool(forge, 1, BossPhase::Three, false);
  EXPECT_EQ(early, (std::vector<BossAttack>{BossAttack::HammerSlam, BossAttack::Stomp,
                                            BossAttack::ForgeSweep, BossAttack::SlagPour,
                                            BossAttack::AnvilToss, BossAttack::FurnaceVent}));
  // GreatForging needs the third phase, and it leaves the pool once the signature has been used.
  // These three calls change one argument at a time to show it.
  EXPECT_FALSE(has(BossRules::Pool(forge, 3, BossPhase::Two, false), BossAttack::GreatForging));
  EXPECT_TRUE(has(BossRules::Pool(forge, 3, BossPhase::Three, false), BossAttack::GreatForging));
  EXPECT_FALSE(has(BossRules::Pool(forge, 3, BossPhase::Three, true), BossAttack::GreatForging));
}

// A boss draws from the world's kept lists: filling one that held another
// boss's pool must give exactly the fresh pool, within the room kept for it.
TEST(BossRules, AKeptPoolListFillsAsAFreshPool) {
  SimWorld world(nullptr, 1);
  std::vector<BossAttack>& kept = world.Query.BossPool;
  // Capacity at the start. A list that grows would allocate and end with a larger capacity, which
  // the last check catches.
  const std::size_t room = kept.capacity();
  for (int index = 0; index < 3; ++index) {
    const BossDef& def = BossCatalog::Get(BossCatalog::AtIndex(index));
    // A pool is drawn from the definition's attacks, so room for all of them is room for whichever
    // pool is filled.
    EXPECT_LE(def.Attacks.size(), room) << def.Key;
    for (const BossPhase phase :
         {BossPhase::Rising, BossPhase::One, BossPhase::Two, BossPhase::Three})
      for (const int tier : {1, 2, 3})
        for (const bool signatureUsed : {false, true}) {
          // The list is deliberately not cleared between calls; FillPool has to replace what the
          // previous combination left in it.
          BossRules::FillPool(def, tier, phase, signatureUsed, kept);
          EXPECT_EQ(kept, BossRules::Pool(def, tier, phase, signatureUsed))
              << def.Key << " tier " << tier << " phase " << static_cast<int>(phase);
        }
  }
  EXPECT_EQ(kept.capacity(), room);
}

TEST(BossRules, HealthFloorFollowsThePhaseLines) {
  Arena a(EnemyKind::LibraryBoss);
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body), SimScalar(300) * Tuning::PhaseLine2);
  // PhaseLine2 is two thirds rounded up to the next raw unit, a third of a unit too much. Times
  // 300 that makes 100 units, the 0x64 above 200.
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body).Raw,
            0xC800000064);  // 200, rounded up a little
  a.Boss->Phase = BossPhase::Two;
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body), SimScalar(300) * Tuning::PhaseLine3);
  a.Boss->Phase = BossPhase::Three;
  // The last phase has no further line to stop at, so the body can be brought to zero.
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body), SimScalar::Zero);
  EXPECT_EQ(BossRules::DamageFloor(*a.World, *a.Body, DamageGroup::Status), SimScalar::Zero);
  a.Boss->Phase = BossPhase::Rising;
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body), SimScalar::Zero);
  a.Boss->Phase = BossPhase::One;
  EXPECT_EQ(BossRules::DamageFloor(*a.World, *a.Body, DamageGroup::Direct).Raw, 0xC800000064);
  // Any enemy that is not the fight's body has no floor.
  a.Boss->EnemyId = a.Body->Id + 1;
  EXPECT_EQ(BossRules::HealthFloor(*a.World, *a.Body), SimScalar::Zero);
  EXPECT_EQ(BossRules::StateOf(*a.World, *a.Body), nullptr);
}

TEST(BossRules, TheStandingLichTakesDamageOnlyFromInsideItsDome) {
  // The player stands exactly 6 from the body, which is the dome's edge and still counts as
  // inside.
  Arena a(EnemyKind::CatacombBoss, At(0, 6));
  const int player = a.Player().Id;
  EXPECT_FALSE(BossRules::Nullified(*a.World, *a.Body, 0));  // not standing: nothing is nullified
  a.Boss->Ai.State = StateId(AiAttack::RimeStand, AiStage::Stand);
  EXPECT_FALSE(BossRules::Nullified(*a.World, *a.Body, player));
  // One raw unit past the edge is enough to be outside.
  a.Player().Position = Vec2(SimScalar::Zero, SimScalar(6) + SimScalar::FromRaw(1));
  EXPECT_TRUE(BossRules::Nullified(*a.World, *a.Body, player));
  // Back well inside the dome, so the two rejections that follow come from who deals the damage
  // and not from where they stand.
  a.Player().Position = At(0, 1);
  EXPECT_TRUE(BossRules::Nullified(*a.World, *a.Body, 0));  // a hazard or pet owner
  a.Player().Health = SimScalar::Zero;
  EXPECT_TRUE(BossRules::Nullified(*a.World, *a.Body, player));  // a downed player
}

TEST(BossRules, TomesAndTheHoundFollowTheTomeWindow) {
  Arena a(EnemyKind::LibraryBoss);
  // The world holds enemies by pointer, so spawning another leaves a.Body valid.
  EnemyState& tome = a.World->SpawnEnemy(EnemyKind::Tome, At(3, 0), EnemyModifier::None);
  const int player = a.Player().Id;
  EXPECT_TRUE(BossRules::Nullified(*a.World, tome, player));
  EXPECT_FALSE(BossRules::Nullified(*a.World, *a.Body, player));
  // The window swaps the two: tomes become open to a player's hits while the hound stops taking
  // them. Owner 0 is refused on the tome even now.
  a.Boss->Ai.State = StateId(AiAttack::PageHold, AiStage::Stand);
  EXPECT_FALSE(BossRules::Nullified(*a.World, tome, player));
  EXPECT_TRUE(BossRules::Nullified(*a.World, tome, 0));
  EXPECT_TRUE(BossRules::Nullified(*a.World, *a.Body, player));
}

TEST(BossRules, UntouchableBossesIgnoreEveryStatus) {
  Arena a(EnemyKind::LibraryBoss);
  a.Boss->Ai = AiState{StateId::Idle, 0, 0};
  EXPECT_FALSE(BossRules::Invulnerable(*a.World, *a.Body));
  // Idle is not untouchable, but control such as Blind and Freeze is still ignored, while Burn
  // gets through.
  EXPECT_TRUE(BossRules::Ignores(*a.World, *a.Body, StatusKind::Blind));
  EXPECT_TRUE(BossRules::Ignores(*a.World, *a.Body, StatusKind::Freeze));
  EXPECT_FALSE(BossRules::Ignores(*a.World, *a.Body, StatusKind::Burn));
  a.Boss->Ai = AiState{StateId(AiStage::SeatStep), a.World->Tick, a.World->Tick + 10};
  EXPECT_TRUE(BossRules::Invulnerable(*a.World, *a.Body));
  EXPECT_TRUE(BossRules::Ignores(*a.World, *a.Body, StatusKind::Burn));
  EnemyState& tome = a.World->SpawnEnemy(EnemyKind::Tome, At(3, 0), EnemyModifier::None);
  // The tome is not the fight's body, so the boss's untouchable state does not cover it.
  EXPECT_FALSE(BossRules::Ignores(*a.World, tome, StatusKind::Blind));
}

// The hit step and the status system ask these rules before touching a boss.
TEST(BossRules, AnUntouchableBodyTakesAnEmptyHitAndNoStatus) {
  Arena a(EnemyKind::LibraryBoss);
  const int player = a.Player().Id;
  a.Boss->Ai = AiState{StateId(AiStage::SeatStep), a.World->Tick, a.World->Tick + 10};
  // The hit is still reported, with amount zero and its owner, but it neither costs health nor
  // marks the body as last hit by the player.
  HitSystem::Deal(*a.World, *a.Body,
                  {.Amount = SimScalar(40), .Element = Element::Fire, .OwnerId = player});
  EXPECT_EQ(a.Body->Health, SimScalar(300));
  EXPECT_EQ(a.Body->LastHitBy, 0);
  const auto hits = sim_testing::EventsOf(*a.World, SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Amount, SimScalar::Zero);
  EXPECT_EQ(hits[0].Owner, player);
  StatusSystem::Chill(*a.World, *a.Body, player);
  EXPECT_FALSE(a.Body->IsChilled(a.World->Tick));
  a.Boss->Ai = AiState{StateId::Idle, 0, 0};
  // The same call now works, which shows that the AI state stopped the first one and not the
  // setup.
  StatusSystem::Chill(*a.World, *a.Body, player);
  EXPECT_TRUE(a.Body->IsChilled(a.World->Tick));
}

TEST(BossRules, HoldsPlayersDuringTheOpeningOnly) {
  Arena a(EnemyKind::LibraryBoss);
  a.Boss->Ai = AiState{StateId(AiStage::Intro), 0, 0};
  EXPECT_TRUE(BossRules::HoldsPlayers(*a.World, 50));
  // The intro state alone is not enough: after a phase change the same state no longer holds
  // players.
  a.Boss->PhaseChanges = 1;
  EXPECT_FALSE(BossRules::HoldsPlayers(*a.World, 50));
  a.World->RestoreBoss(nullptr);
  EXPECT_FALSE(BossRules::HoldsPlayers(*a.World, 50));
}

TEST(BossRules, PushOutMovesPlayersOffTheBody) {
  Arena a(EnemyKind::LibraryBoss, At(0, 0));
  // Distance at which the two circles just touch; a pushed player must end at least this far out.
  const SimScalar r = a.Body->Radius + Tuning::PlayerRadius;
  BossRules::PushOut(*a.World, *a.Body);
  const Vec2 p = a.Player().Position;
  EXPECT_EQ(p.Y, SimScalar::Zero);  // a player on the centre goes along +x
  EXPECT_GE(p.X, r);
  const Vec2 before = At(0, 20);
  a.Player().Position = before;
  // At 20 the player is clear of the body, and the position must stay identical to the last raw
  // unit.
  BossRules::PushOut(*a.World, *a.Body);
  EXPECT_EQ(a.Player().Position, before);
}

TEST(BossRules, StacksStopRaysWhileStanding) {
  Arena a(EnemyKind::LibraryBoss);
  const Vec2 centre = BossRules::StackCentre(a.Boss->Seat, 0);
  // The tolerance of 4096 raw units is about a millionth. X and Y agree because the stack lies on
  // the diagonal.
  EXPECT_LE(std::llabs(centre.X.Raw - 0x602AA1339), 1 << 12);  // 8.5 cos 45
  EXPECT_LE(std::llabs(centre.X.Raw - centre.Y.Raw), 1 << 12);
  const Vec2 east(SimScalar::One, SimScalar::Zero);
  // A ray that starts inside a standing stack is stopped at distance zero.
  EXPECT_EQ(BossRules::StackRay(*a.World, centre, east, SimScalar(20), SimScalar::Zero),
            SimScalar::Zero);
  const Vec2 from = centre - east * 5;
  const SimScalar radius = SimScalar::Decimal("0.25");
  // The ray's own radius widens the stack, so it stops at 5 minus the sum of both radii.
  const SimScalar hit = BossRules::StackRay(*a.World, from, east, SimScalar(20), radius);
  EXPECT_LE(std::llabs(hit.Raw - (SimScalar(5) - (Tuning::HoundStackRadius + radius)).Raw),
            1 << 12);
  // A ray that ends before the stack returns its full length, here 3.
  EXPECT_EQ(BossRules::StackRay(*a.World, from, east, SimScalar(3), SimScalar::Zero), SimScalar(3));
  a.Boss->StackDownUntilTick[0] = 900;
  EXPECT_FALSE(BossRules::StackStanding(*a.Boss, 0, 0));
  EXPECT_EQ(BossRules::StackRay(*a.World, centre, east, SimScalar(20), SimScalar::Zero),
            SimScalar(20));
  a.Boss->Kind = EnemyKind::ForgeBoss;
  // The stack is put back up, so the other boss kind is the one reason the ray now passes.
  a.Boss->StackDownUntilTick[0] = 0;
  EXPECT_EQ(BossRules::StackRay(*a.World, centre, east, SimScalar(20), SimScalar::Zero),
            SimScalar(20));
}

}  // namespace
}  // namespace sim
