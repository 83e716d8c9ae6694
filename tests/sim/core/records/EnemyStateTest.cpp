/*
 * Checks how an enemy record answers questions from its own stored fields: defaults, timed
 * statuses, burns, boss kind, chill strength and AI stage. Timed statuses compare a tick passed in
 * by the caller with a stored end tick, burns are counters kept per seat, and the stage queries
 * follow the stored AI state. Every test builds its own records and writes their fields directly,
 * so no simulation step has to run first and nothing carries over between tests.
 */
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(EnemyState, StartsElementlessWithItsStatusDefaults) {
  const EnemyState enemy;
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);
  EXPECT_EQ(enemy.AttackMultiplier, SimScalar(1));
  EXPECT_EQ(enemy.Facing, Vec2(SimScalar(0), SimScalar(1)));
  // Raw values carry 32 fraction bits, so 0x33333333 is just under 0.2 and 0x199999A0 just over
  // 0.1. Comparing raw values pins the exact bits, which a decimal literal could round
  // differently.
  EXPECT_EQ(enemy.ChillSlow.Raw, 0x33333333);
  EXPECT_EQ(enemy.ChillStacks, 1);
  EXPECT_EQ(enemy.BrittleEffect.Raw, 0x199999A0);
  EXPECT_EQ(enemy.Modifier, EnemyModifier::None);
  for (const AbilityId source : enemy.BurnSources) EXPECT_EQ(source, AbilityId::None);
  // A fresh record counts as dead, so a test that needs a living or targetable enemy must set
  // Health first.
  EXPECT_FALSE(enemy.Alive());
}

TEST(EnemyState, TimedStatusesHoldWhileTheTickIsBelowTheirEnd) {
  EnemyState enemy;
  // One shared end tick lets a single pair of probes serve all the queries below: 19 is the last
  // tick that holds, 20 the first that does not.
  enemy.StunEndTick = enemy.ChillEndTick = enemy.ShockedEndTick = enemy.VolatileEndTick = 20;
  enemy.BlindEndTick = enemy.BrittleEndTick = enemy.FreezeEndTick = enemy.MarkEndTick = 20;
  enemy.BrandEndTick = 20;
  using Query = bool (EnemyState::*)(int) const;
  const Query tests[] = {&EnemyState::Stunned,    &EnemyState::IsChilled, &EnemyState::IsShocked,
                         &EnemyState::IsVolatile, &EnemyState::IsBlind,   &EnemyState::IsBrittle,
                         &EnemyState::IsFrozen,   &EnemyState::IsMarked,  &EnemyState::IsBranded};
  int index = 0;
  for (const Query test : tests) {
    // The trace number is the position in the table, so a failure under 0 is Stunned and one under
    // 8 is IsBranded.
    SCOPED_TRACE(index++);
    EXPECT_TRUE((enemy.*test)(19));
    EXPECT_FALSE((enemy.*test)(20));
  }
}

TEST(EnemyState, BurnPoolsAreCountedPerSeat) {
  EnemyState enemy;
  EXPECT_FALSE(enemy.IsBurning(0));
  // Seats count from 1 while the array counts from 0: slot 3 belongs to seat 4.
  enemy.BurnTicksLeft[3] = 1;
  EXPECT_TRUE(enemy.IsBurning(0));
  EXPECT_TRUE(enemy.HasBurnFrom(4));
  EXPECT_FALSE(enemy.HasBurnFrom(1));
  // With every pool lit, a false answer for 0, 5 or -1 can come only from the seat range check,
  // not from an empty pool.
  enemy.BurnTicksLeft = {2, 2, 2, 2};
  EXPECT_FALSE(enemy.HasBurnFrom(0));
  EXPECT_FALSE(enemy.HasBurnFrom(5));
  EXPECT_FALSE(enemy.HasBurnFrom(-1));
}

TEST(EnemyState, HasAnElementByItsStatus) {
  EnemyState enemy;
  // Different end ticks for frost and storm show that each element reads its own status: at tick 7
  // storm holds though the chill ended at 5.
  enemy.ChillEndTick = 5;
  enemy.ShockedEndTick = 8;
  EXPECT_FALSE(enemy.Has(Element::Fire, 0));
  EXPECT_TRUE(enemy.Has(Element::Frost, 4));
  EXPECT_FALSE(enemy.Has(Element::Frost, 5));
  EXPECT_TRUE(enemy.Has(Element::Storm, 7));
  EXPECT_FALSE(enemy.Has(Element::Storm, 8));
  EXPECT_FALSE(enemy.Has(Element::None, 0));
  // Fire depends on burn ticks left, not on an end tick, so even tick 1000 still counts as
  // burning.
  enemy.BurnTicksLeft[0] = 1;
  EXPECT_TRUE(enemy.Has(Element::Fire, 1000));
}

TEST(EnemyState, IsBossForTheWardenAndTheElementBossesOnly) {
  EnemyState enemy;
  // Walks raw kind numbers so that both edges of the boss range are probed: 8 and 13 must say no,
  // 9 and 12 yes.
  for (int kind = 0; kind <= 16; ++kind) {
    SCOPED_TRACE(kind);
    enemy.Kind = static_cast<EnemyKind>(kind);
    EXPECT_EQ(enemy.IsBoss(), kind >= 9 && kind <= 12);
  }
}

TEST(EnemyState, ChillSlowNowIsCappedAndSharedByBosses) {
  EnemyState enemy;
  enemy.Kind = EnemyKind::Runner;
  EXPECT_EQ(enemy.ChillSlowNow(), Tuning::ChillSlow);
  // Three stacks of 0.125 give 0.375. The result is exactly that, so the default slow of about 0.2
  // is not added on top.
  enemy.ChillStackSlow = SimScalar::Decimal("0.125");
  enemy.ChillStacks = 3;
  EXPECT_EQ(enemy.ChillStackTotal(), SimScalar::Decimal("0.375"));
  EXPECT_EQ(enemy.ChillSlowNow(), SimScalar::Decimal("0.375"));
  // Eight stacks would add up to 1.0, a full stop, so the cap must take over.
  enemy.ChillStacks = 8;
  EXPECT_EQ(enemy.ChillSlowNow(), Tuning::MaxChillSlow);

  enemy.Kind = EnemyKind::CatacombBoss;
  enemy.ChillStacks = 1;
  // 0.875 lies over the cap, so a boss gets its share of the capped slow rather than of 0.875; the
  // product is raw 0x40000020, a hair above 0.25.
  enemy.ChillSlow = SimScalar::Decimal("0.875");
  EXPECT_EQ(enemy.ChillSlowNow(), Tuning::MaxChillSlow * Tuning::BossChillShare);
  EXPECT_EQ(enemy.ChillSlowNow().Raw, 0x40000020);
}

TEST(EnemyState, CloneIsAnEqualIndependentCopy) {
  EnemyState enemy;
  enemy.Id = 12;
  enemy.BurnStored[2] = SimScalar(7);
  const auto copy = enemy.Clone();
  // Changing the original after the clone shows that the burn array was copied by value.
  enemy.BurnStored[2] = SimScalar(1);
  EXPECT_EQ(copy->Id, 12);
  EXPECT_EQ(copy->BurnStored[2], SimScalar(7));
  EXPECT_EQ(copy->ElementalAffinity, Element::None);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(EnemyState, StageTestsFollowTheAiState) {
  EnemyState grunt;
  // Both enemies need health, or Targetable would be false for being dead and the stage checks
  // would prove nothing.
  grunt.Health = 10;
  grunt.Kind = EnemyKind::Runner;
  EnemyState warden;
  warden.Health = 10;
  warden.Kind = EnemyKind::Warden;

  EXPECT_FALSE(grunt.Moving());
  grunt.Ai.State = StateId(AiAttack::None, AiStage::WindUp);
  EXPECT_TRUE(grunt.WindingUp());
  grunt.Ai.State = StateId(AiStage::Rush);
  EXPECT_TRUE(grunt.Rushing() && grunt.Moving());
  grunt.Ai.State = StateId(AiStage::Dash);
  EXPECT_TRUE(grunt.Lunging() && grunt.Moving());
  grunt.Ai.State = StateId(AiStage::Airborne);
  EXPECT_TRUE(grunt.Airborne());
  EXPECT_FALSE(grunt.Targetable());

  // Sunk: a regular enemy stays targetable, a boss is submerged.
  grunt.SetSunk(true);
  // Sinking the grunt also replaced its Airborne stage, which is why it can be targeted again
  // below.
  warden.SetSunk(true);
  EXPECT_TRUE(grunt.Moving());
  EXPECT_TRUE(grunt.Targetable());
  EXPECT_FALSE(grunt.Submerged());
  EXPECT_TRUE(warden.Submerged());
  EXPECT_FALSE(warden.Targetable());
  EXPECT_EQ(warden.Ai, (AiState{StateId(AiStage::Sunk), 0, 0}));

  // Surfacing resets the whole AI state to its default, ticks included, rather than bringing back
  // an earlier stage.
  warden.SetSunk(false);
  EXPECT_EQ(warden.Ai, AiState{});
  EXPECT_TRUE(warden.Targetable());
  warden.Health = 0;
  EXPECT_FALSE(warden.Targetable());
}

}  // namespace
}  // namespace sim
