/*
 * Checks how support enemies heal, buff and shell through deliveries that are released on one tick
 * and land on a later one. A heal goes through PrepareHeal, which fixes the recipients in
 * HealTargets, then ReleaseHeal, which puts the deliveries into the world, then Step, which lands
 * those that are due. A bombardment has no prepare stage and lands as pending hits. The world
 * starts at tick 100, so expected ticks are 100 plus a flight time and, for buffs, a duration.
 */
#include "sim/enemies/EnemySupportSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/combat/EnemyGuard.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/WaveDirectorState.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::DamageGroup;
using sim::Element;
using sim::EnemyKind;
using sim::SimEvent;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace Support = sim::EnemySupportSystem;

// Build must run before World or Enemy is used, since both go through Sim. The fixture empties
// neither Hits nor the world's events between steps, so a test that counts from a certain moment
// clears the events itself.
class EnemySupportSystemTest : public ::testing::Test {
 protected:
  sim::SimWorld& World() { return Sim->World(); }
  sim::EnemyState& Enemy(int index) { return *World().Enemies[static_cast<std::size_t>(index)]; }
  void Build(sim_testing::WorldBuilder& builder) {
    Sim = builder.Build();
    World().Tick = 100;
  }
  void StepAt(int tick) {
    World().Tick = tick;
    Support::Step(World(), Hits);
  }
  int Count(SimEventType type) const {
    int n = 0;
    for (const SimEvent& e : Sim->World().Events) n += e.Type == type ? 1 : 0;
    return n;
  }

  std::unique_ptr<sim::Simulation> Sim;
  std::vector<sim::PendingHit> Hits;
};

TEST_F(EnemySupportSystemTest, MenderHealsTheThreeMostHurtAlliesWithItsBuff) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Mender, At(0, 0))
      .Enemy(EnemyKind::Runner, At(3, 0))   // 1: 30/40
      .Enemy(EnemyKind::Runner, At(0, 4))   // 2: 10/40
      .Enemy(EnemyKind::Runner, At(6, 8))   // 3: 12/40, exactly 10 away
      .Enemy(EnemyKind::Runner, At(-2, 0))  // 4: 12/40, later id than 3
      .Enemy(EnemyKind::Runner, At(11, 0))  // 5: 1/40 but beyond 10
      .Enemy(EnemyKind::Dummy, At(1, 1));   // 6: never healed
  Build(builder);
  Enemy(0).ElementalAffinity = Element::Fire;
  // Entry 0 is a filler, as the Mender's own health is left alone. The Dummy's maximum is set to
  // 40 below, so at 1/40 it would rank first among those in reach if it could be chosen.
  const int health[] = {0, 30, 10, 12, 12, 1, 1};
  for (int i = 1; i <= 6; ++i) Enemy(i).Health = SimScalar(health[i]);
  Enemy(6).MaxHealth = SimScalar(40);

  Support::PrepareHeal(World(), Enemy(0));
  // Lowest health comes first and a tie goes to the lower id: 10, then 12 and 12. Runner 1 with 30
  // is fourth and gets nothing. Runner 3 still counts, because the root of 36 + 64 is exactly 10.
  EXPECT_EQ(Enemy(0).HealTargets, (std::array<int, 3>{Enemy(2).Id, Enemy(3).Id, Enemy(4).Id}));

  // The recipients were fixed by PrepareHeal, so a target that has nearly recovered still gets its
  // delivery. 39 + 25 is then cut to the maximum of 40.
  Enemy(2).Health = SimScalar(39);  // only 1 short of full
  Support::ReleaseHeal(World(), Enemy(0));
  ASSERT_EQ(World().EnemyDeliveries.size(), 3u);
  EXPECT_EQ(Count(SimEventType::EnemyDeliveryReleased), 3);
  const sim::EnemyDeliveryState& first = *World().EnemyDeliveries[0];
  EXPECT_EQ(first.Kind, sim::EnemyDeliveryKind::Heal);
  EXPECT_EQ(first.TargetId, Enemy(2).Id);
  EXPECT_EQ(first.ReleaseTick, 100);
  EXPECT_EQ(first.ArrivalTick, 118);
  EXPECT_EQ(first.Element, Element::Fire);
  EXPECT_EQ(first.Amount, SimScalar(25));
  World().Events.clear();

  StepAt(117);
  EXPECT_EQ(World().EnemyDeliveries.size(), 3u);
  EXPECT_EQ(Enemy(3).Health, SimScalar(12));
  StepAt(118);
  EXPECT_TRUE(World().EnemyDeliveries.empty());
  EXPECT_EQ(Enemy(2).Health, SimScalar(40));  // capped
  EXPECT_EQ(Enemy(3).Health, SimScalar(37));
  EXPECT_EQ(Enemy(4).Health, SimScalar(37));
  EXPECT_EQ(Enemy(1).Health, SimScalar(30));
  EXPECT_EQ(Enemy(5).Health, SimScalar(1));
  ASSERT_EQ(Count(SimEventType::EnemyDeliveryArrived), 3);
  for (const SimEvent& e : World().Events) {
    EXPECT_EQ(e.Amount, SimScalar(25));  // the full amount even when capped
    EXPECT_EQ(e.Element, Element::Fire);
  }
  EXPECT_EQ(World().Events[0].Other, Enemy(4).Id);  // walked from the last
  EXPECT_EQ(World().Events[0].Position, At(-2, 0));

  // Empowered: the next attack only, until tick 358.
  EXPECT_EQ(Enemy(2).EmpoweredEndTick, 358);
  // CommitAttack spends the buff: the first call returns 1.5 and the second 1. Enemy(3) has not
  // spent its own, but tick 358 is already too late for it, so the end tick is exclusive.
  World().Tick = 200;
  EXPECT_EQ(Support::CommitAttack(World(), Enemy(2)), SimScalar::Decimal("1.5"));
  EXPECT_EQ(Support::CommitAttack(World(), Enemy(2)), SimScalar::One);
  World().Tick = 358;
  EXPECT_EQ(Support::CommitAttack(World(), Enemy(3)), SimScalar::One);
}

TEST_F(EnemySupportSystemTest, EachAffinityBringsItsBuff) {
  struct Case {
    Element Affinity;
    int Empowered, Guarded, Hastened;
  };
  // The heal lands at 118. Empowered and Guarded then last 240 ticks, to 358, and Hastened 120
  // ticks, to 238. A 0 stands for no buff.
  const Case cases[] = {
      {Element::Fire, 358, 0, 0},
      {Element::Frost, 0, 358, 0},
      {Element::Storm, 0, 0, 238},
      {Element::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Affinity));
    sim_testing::WorldBuilder builder;
    builder.Enemy(EnemyKind::Mender, At(0, 0)).Enemy(EnemyKind::Runner, At(2, 0));
    // Replaces Sim with a fresh simulation, so a buff from one case cannot carry over into the
    // next.
    Build(builder);
    Enemy(0).ElementalAffinity = c.Affinity;
    Enemy(1).Health = SimScalar(10);
    Support::PrepareHeal(World(), Enemy(0));
    Support::ReleaseHeal(World(), Enemy(0));
    StepAt(100 + Support::HealFlightTicks);
    EXPECT_EQ(Enemy(1).Health, SimScalar(35));
    EXPECT_EQ(Enemy(1).EmpoweredEndTick, c.Empowered);
    EXPECT_EQ(Enemy(1).GuardedEndTick, c.Guarded);
    EXPECT_EQ(Enemy(1).HastenedEndTick, c.Hastened);
  }
}

TEST_F(EnemySupportSystemTest, HealOnAFallenTargetArrivesEmpty) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Mender, At(0, 0)).Enemy(EnemyKind::Runner, At(2, 0));
  Build(builder);
  Enemy(0).ElementalAffinity = Element::Frost;
  Enemy(1).Health = SimScalar(10);
  Support::PrepareHeal(World(), Enemy(0));
  Support::ReleaseHeal(World(), Enemy(0));
  // The target moves and then falls while the heal is in flight. The arrival is still reported,
  // but at (2, 0), where the target stood at the release, with amount 0 and without the Guarded
  // buff.
  Enemy(1).Position = At(4, 0);
  Enemy(1).Health = SimScalar::Zero;
  World().Events.clear();
  StepAt(118);
  ASSERT_EQ(World().Events.size(), 1u);
  const SimEvent& e = World().Events[0];
  EXPECT_EQ(e.Type, SimEventType::EnemyDeliveryArrived);
  EXPECT_EQ(e.Position, At(2, 0));
  EXPECT_EQ(e.Amount, SimScalar::Zero);
  EXPECT_EQ(Enemy(1).GuardedEndTick, 0);
}

TEST_F(EnemySupportSystemTest, MenderWithoutWoundedAlliesSendsNothing) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Mender, At(0, 0)).Enemy(EnemyKind::Runner, At(2, 0));
  Build(builder);
  Enemy(0).Health = SimScalar(1);  // itself wounded: never its own recipient
  // Leftover ids. PrepareHeal has to overwrite all three slots even when it finds nobody, or
  // ReleaseHeal would act on an earlier choice; 0 marks an empty slot.
  Enemy(0).HealTargets = {7, 8, 9};
  Support::PrepareHeal(World(), Enemy(0));
  EXPECT_EQ(Enemy(0).HealTargets, (std::array<int, 3>{0, 0, 0}));
  Support::ReleaseHeal(World(), Enemy(0));
  EXPECT_TRUE(World().EnemyDeliveries.empty());
  EXPECT_TRUE(Support::SelectRecipients(World(), Enemy(0)).empty());
}

TEST_F(EnemySupportSystemTest, ApproachTargetPrefersTheNearestWoundedThenAGuard) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Mender, At(0, 0))
      .Enemy(EnemyKind::Shielder, At(3, 0))
      .Enemy(EnemyKind::Bruiser, At(2, 0))
      .Enemy(EnemyKind::Runner, At(0, 5));
  Build(builder);
  // With nobody hurt the Bruiser at 2 is chosen over the Shielder at 3. Once the Runner is wounded
  // it wins, although at 5 it is the farthest of the three.
  EXPECT_EQ(Support::ApproachTarget(World(), Enemy(0)), &Enemy(2));
  Enemy(3).Health = SimScalar(1);
  EXPECT_EQ(Support::ApproachTarget(World(), Enemy(0)), &Enemy(3));
}

TEST_F(EnemySupportSystemTest, GuardHalvesOneNonStatusHitWhileUnwarded) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Runner, At(0, 0));
  Build(builder);
  sim::EnemyState& e = Enemy(0);
  // The world stands at tick 100, so the guard is active until a hit spends it. Status damage and
  // a hit of zero pass through without spending it.
  e.GuardedEndTick = 340;
  EXPECT_EQ(sim::EnemyGuard::GuardDamage(World(), e, SimScalar(8), DamageGroup::Status),
            SimScalar(8));
  EXPECT_EQ(sim::EnemyGuard::GuardDamage(World(), e, SimScalar::Zero, DamageGroup::Direct),
            SimScalar::Zero);
  // While a Ward is up the hit passes whole and the guard is kept. With the Ward gone 9 becomes
  // 4.5 and GuardedEndTick drops to 0, so the next 9 comes through whole.
  e.Ward = SimScalar(5);
  EXPECT_EQ(sim::EnemyGuard::GuardDamage(World(), e, SimScalar(8), DamageGroup::Direct),
            SimScalar(8));
  EXPECT_EQ(e.GuardedEndTick, 340);
  e.Ward = SimScalar::Zero;
  EXPECT_EQ(sim::EnemyGuard::GuardDamage(World(), e, SimScalar(9), DamageGroup::Reaction),
            SimScalar::Decimal("4.5"));
  EXPECT_EQ(e.GuardedEndTick, 0);
  EXPECT_EQ(sim::EnemyGuard::GuardDamage(World(), e, SimScalar(9), DamageGroup::Direct),
            SimScalar(9));
}

TEST_F(EnemySupportSystemTest, HasteRaisesSpeedToTheCatalogShareForItsTicks) {
  sim_testing::WorldBuilder builder;
  builder.Enemy(EnemyKind::Runner, At(0, 0)).Enemy(EnemyKind::Runner, At(5, 0));
  Build(builder);
  Support::ApplyBuff(World(), Enemy(0), Element::Storm);
  Support::ApplyBuff(World(), Enemy(1), Element::Storm);
  // Already faster than the hastened speed of 5.625. The buff must not slow it down, so the larger
  // speed counts.
  Enemy(1).Speed = SimScalar(7);
  // 1.25 x 4.5
  EXPECT_EQ(Support::MoveSpeed(World(), Enemy(0)), SimScalar::Decimal("5.625"));
  EXPECT_EQ(Support::MoveSpeed(World(), Enemy(1)), SimScalar(7));
  // 100 + 120 ticks: on its end tick the haste no longer applies.
  World().Tick = 220;
  EXPECT_EQ(Support::MoveSpeed(World(), Enemy(0)), SimScalar::Decimal("4.5"));
}

TEST_F(EnemySupportSystemTest, ShellLandsAfter24TicksOnWhoStandsWithinTheBlast) {
  sim_testing::WorldBuilder builder;
  builder.Player(At(0, 0)).Player(At(0, 0)).Enemy(EnemyKind::Bombardier, At(-8, 0));
  Build(builder);
  // The blast is centred on (10, 0). Player 0 stands exactly 2.5 away and is hit; player 1 stands
  // one raw farther and is spared. The declared shape has radius 2, so the hit test reaches half a
  // unit beyond it.
  World().Players[0]->Position = Vec2(SimScalar::Decimal("12.5"), SimScalar(0));
  World().Players[1]->Position =
      Vec2(SimScalar(10), SimScalar::Decimal("2.5") + SimScalar::FromRaw(1));
  sim::EnemyState& b = Enemy(0);
  b.AttackOrigin = At(-8, 0);
  b.AttackPoint = At(10, 0);
  // Worked into the delivery's amount at the release, and the landing reports that same amount.
  b.AttackMultiplier = SimScalar::Decimal("1.5");
  Support::ReleaseBombardment(World(), b);
  ASSERT_EQ(World().EnemyDeliveries.size(), 1u);
  EXPECT_EQ(World().EnemyDeliveries[0]->Amount, b.AttackDamage * SimScalar::Decimal("1.5"));

  // Neither the hit nor the attack declaration may show while the shell is in flight; both come
  // with the landing at 100 + 24.
  StepAt(123);
  EXPECT_TRUE(Hits.empty());
  EXPECT_TRUE(World().EnemyAttackDecls.empty());
  StepAt(124);
  ASSERT_EQ(Hits.size(), 1u);
  EXPECT_EQ(Hits[0].Target, World().Players[0]);
  EXPECT_EQ(Hits[0].Amount, b.AttackDamage * SimScalar::Decimal("1.5"));
  EXPECT_EQ(Hits[0].SourceId, b.Id);
  EXPECT_EQ(Hits[0].SourceKey, World().Events.back().Subject);
  ASSERT_EQ(World().EnemyAttackDecls.size(), 1u);
  EXPECT_EQ(World().EnemyAttackDecls[0].Shape.Radius, SimScalar(2));
  EXPECT_TRUE(World().EnemyAttackDecls[0].Burst);
  const SimEvent& landed = World().Events.back();
  EXPECT_EQ(landed.Type, SimEventType::EnemyDeliveryArrived);
  EXPECT_EQ(landed.Position, At(10, 0));
  EXPECT_EQ(landed.Amount, b.AttackDamage * SimScalar::Decimal("1.5"));
  EXPECT_TRUE(World().EnemyDeliveries.empty());
}

TEST_F(EnemySupportSystemTest, ClearedRoomDropsEveryDeliveryUnlanded) {
  sim_testing::WorldBuilder builder;
  builder.Player(At(10, 0))
      .Enemy(EnemyKind::Mender, At(0, 0))
      .Enemy(EnemyKind::Runner, At(2, 0))
      .Enemy(EnemyKind::Bombardier, At(-8, 0));
  Build(builder);
  Enemy(1).Health = SimScalar(10);
  Support::PrepareHeal(World(), Enemy(0));
  Support::ReleaseHeal(World(), Enemy(0));
  Enemy(2).AttackPoint = At(10, 0);
  Support::ReleaseBombardment(World(), Enemy(2));
  ASSERT_EQ(World().EnemyDeliveries.size(), 2u);
  sim::WaveDirectorState cleared;
  cleared.Cleared = true;
  cleared.SpawnPoints.emplace();
  cleared.Budgets.emplace();
  cleared.Elites.emplace();
  cleared.ToWarn.emplace();
  cleared.Pending.emplace();
  World().RestoreDirector(&cleared);
  ASSERT_TRUE(World().Director()->Cleared());
  World().Events.clear();
  // The heal was due at 118 and the shell is due now, so both would have landed by this step. In a
  // cleared room they are removed with no event, no hit and no healing.
  StepAt(124);
  EXPECT_TRUE(World().EnemyDeliveries.empty());
  EXPECT_TRUE(World().Events.empty());
  EXPECT_TRUE(Hits.empty());
  EXPECT_EQ(Enemy(1).Health, SimScalar(10));
}

}  // namespace
