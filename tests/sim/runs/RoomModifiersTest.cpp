/*
 * Pins the arithmetic of the room modifiers: how many a floor may offer and at which tier, and how
 * Enrage, haste and Brood change an enemy's numbers. The tests pair a one-modifier RoomSpec with a
 * hand-built EnemyState and pass both to ModifierEffects, where a null spec stands for having no
 * run. Results are compared exactly, so a change to rounding or to a lower limit shows up here.
 */
#include "sim/runs/RoomModifiers.h"

#include <gtest/gtest.h>

#include <array>

#include "sim/core/records/EnemyState.h"

namespace sim {
namespace {

using M = RoomModifier;

RoomSpec Spec(RoomMod mod) {
  const std::array<RoomMod, 1> mods = {mod};
  return RoomSpec(RoomReward::None, mods);
}

// An enemy of 100 health with a 30-tick wind-up and a 40-tick interval.
std::shared_ptr<EnemyState> Enemy(EnemyKind kind = EnemyKind::Runner) {
  auto enemy = std::make_shared<EnemyState>();
  enemy->Kind = kind;
  // Full health keeps a fresh enemy out of Enrage; a test that wants a cut must lower Health below
  // 50, set the Enraged modifier or start a haste.
  enemy->Health = 100;
  enemy->MaxHealth = 100;
  enemy->WindUpTicks = 30;
  enemy->AttackIntervalTicks = 40;
  return enemy;
}

TEST(RoomModifiers, OfferSizesByFloor) {
  struct Case {
    // EarlyBudget is for rooms 1 to 3 of the floor, LateBudget for rooms 4 to 6.
    int Floor, Cap, BandMin, BandMax, EarlyBudget, LateBudget;
  };
  // From floor 2 on the rows follow simple rules: the tier cap is half the floor, the band runs
  // from floor - 1 to floor + 1, and each stops at 5. The early budget is 2 x floor - 3 and the
  // late one is 1 more, up to 25. Floor 4 gives tier 2, band 3 to 5, and budgets 5 and 6.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},    {1, 0, 0, 0, 0, 0},    {2, 1, 1, 3, 1, 2},    {3, 1, 2, 4, 3, 4},
      {4, 2, 3, 5, 5, 6},    {5, 2, 4, 5, 7, 8},    {6, 3, 5, 5, 9, 10},   {10, 5, 5, 5, 17, 18},
      {12, 5, 5, 5, 21, 22}, {14, 5, 5, 5, 25, 25}, {40, 5, 5, 5, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(RoomModifiers::TierCap(c.Floor), c.Cap);
    EXPECT_EQ(RoomModifiers::CountBand(c.Floor), (RoomModifiers::Band{c.BandMin, c.BandMax}));
    for (int room = 1; room <= 3; ++room)
      EXPECT_EQ(RoomModifiers::Budget(c.Floor, room), c.EarlyBudget);
    for (int room = 4; room <= 6; ++room)
      EXPECT_EQ(RoomModifiers::Budget(c.Floor, room), c.LateBudget);
  }
  // Floor 13 is the last one below the limit: 2 x 13 - 3 is 23, and the late rooms get 24.
  EXPECT_EQ(RoomModifiers::Budget(13, 6), 24);
  EXPECT_EQ(RoomModifiers::Budget(13, 1), 23);
}

// A modifier the room lacks, None and a null spec all give tier 0, so a caller needs no check of
// its own first.
TEST(RoomModifiers, TierOfTheCurrentRoom) {
  const RoomSpec spec = Spec(RoomMod(M::Swift, 3));
  EXPECT_EQ(sim::ModifierEffects::TierOf(&spec, M::Swift), 3);
  EXPECT_EQ(sim::ModifierEffects::TierOf(&spec, M::Enrage), 0);
  EXPECT_EQ(sim::ModifierEffects::TierOf(&spec, M::None), 0);
  EXPECT_EQ(sim::ModifierEffects::TierOf(nullptr, M::Swift), 0);
}

// Five modifiers at tier 5 make 25, the same number at which the floor budget stops growing. The
// text pins their order too.
TEST(RoomModifiers, WorstRoom) {
  const RoomSpec worst = RoomModifiers::WorstRoom();
  EXPECT_EQ(worst.ToString(), "Rest [VolatileDead 5, Brood 5, LavaFloor 5, Horde 5, Escort 5]");
  EXPECT_EQ(worst.Budget(), 25);
}

TEST(RoomModifiers, BroodChance) {
  EXPECT_EQ(sim::ModifierEffects::BroodChance(0, 0).Raw, 0);
  EXPECT_EQ(sim::ModifierEffects::BroodChance(0, 5).Raw, 0);
  EXPECT_EQ(sim::ModifierEffects::BroodChance(1, 0).Raw, 0x33333340);  // 0.2
  EXPECT_EQ(sim::ModifierEffects::BroodChance(5, 0).Raw, 0x66666680);  // 0.4
  // The second argument divides the chance by 1 plus a tenth of itself. For 5 that is 858993472 /
  // 1.5 = 572662314.67, and the fraction is dropped.
  EXPECT_EQ(sim::ModifierEffects::BroodChance(1, 5).Raw, 572662314);   // 0.2 / 1.5
  EXPECT_EQ(sim::ModifierEffects::BroodChance(1, 1).Raw, 780903156);   // 0.2 / (1 + raw 429496729)
}

TEST(RoomModifiers, BossesAreNeverEnraged) {
  const RoomSpec enrage = Spec(RoomMod(M::Enrage, 5));
  for (const EnemyKind kind :
       {EnemyKind::Warden, EnemyKind::ForgeBoss, EnemyKind::CatacombBoss, EnemyKind::LibraryBoss}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(sim::ModifierEffects::IsBoss(kind));
    auto boss = Enemy(kind);
    // Both roads to Enrage are open at once, 1 health in a tier 5 room and the Enraged modifier,
    // yet a boss stays at tier 0 with its full wind-up.
    boss->Health = 1;
    boss->Modifier = EnemyModifier::Enraged;
    EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *boss), 0);
    EXPECT_EQ(sim::ModifierEffects::WindUpTicks(&enrage, 0, *boss), 30);
  }
  EXPECT_FALSE(sim::ModifierEffects::IsBoss(EnemyKind::Bruiser));
  EXPECT_FALSE(sim::ModifierEffects::IsBoss(EnemyKind::Anvil));
}

TEST(RoomModifiers, EnrageStartsBelowHalfHealth) {
  const RoomSpec enrage = Spec(RoomMod(M::Enrage, 3));
  auto enemy = Enemy();
  // Exactly half does not count; the comparison is strict.
  enemy->Health = 50;
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *enemy), 0);
  EXPECT_FALSE(sim::ModifierEffects::Enraged(&enrage, *enemy));
  enemy->Health = 49;
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *enemy), 3);
  EXPECT_TRUE(sim::ModifierEffects::Enraged(&enrage, *enemy));
  // One raw step under 50 is enough, so health must not be rounded to whole points before it is
  // compared.
  enemy->Health = SimScalar(50) - SimScalar::FromRaw(1);
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *enemy), 3);
  // No Enrage modifier, or no run: never.
  const RoomSpec swift = Spec(RoomMod(M::Swift, 5));
  // The enemy is still just under half health here, so the zeros come from the room and not from
  // its health.
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&swift, *enemy), 0);
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(nullptr, *enemy), 0);
}

TEST(RoomModifiers, EnragedEliteIsAtTheTopTierAnywhere) {
  auto elite = Enemy(EnemyKind::Bruiser);
  elite->Modifier = EnemyModifier::Enraged;
  const RoomSpec enrage = Spec(RoomMod(M::Enrage, 2));
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(nullptr, *elite), 5);
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *elite), 5);
  // Low health in a tier 2 room must not pull the elite down from 5 to the room's tier.
  elite->Health = 10;
  EXPECT_EQ(sim::ModifierEffects::EnrageTier(&enrage, *elite), 5);
  // Cut 50%.
  elite->Health = 100;
  EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 0, *elite), 15);
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(nullptr, 0, *elite), 20);
}

TEST(RoomModifiers, WindUpCutKeepsTheFloor) {
  auto elite = Enemy();
  elite->Modifier = EnemyModifier::Enraged;  // cut 50
  struct Case {
    int Own, Expected;
  };
  // Never below 6 ticks, and a wind-up already shorter is never shortened.
  const Case cases[] = {{30, 15}, {13, 7}, {12, 6}, {8, 6}, {6, 6}, {4, 4}, {1, 1}, {0, 1}};
  // Half of 13 is 6.5, which rounds up to 7. Half of 8 is 4, which is raised to 6, while an own
  // value of 4 stays 4. An own value of 0 comes out as 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Own);
    elite->WindUpTicks = c.Own;
    EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 0, *elite), c.Expected);
  }
  // Without a cut the own value stands, whatever it is.
  auto plain = Enemy();
  plain->WindUpTicks = 0;
  EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 0, *plain), 0);
  plain->WindUpTicks = 4;
  EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 0, *plain), 4);
}

TEST(RoomModifiers, CutByTier) {
  auto enemy = Enemy();
  enemy->Health = 10;
  enemy->WindUpTicks = 100;
  enemy->AttackIntervalTicks = 45;
  // Each tier cuts ten points more, so tier 3 leaves 70 of 100. For the interval, tier 1 gives
  // 40.5 and thus 41, and tier 5 gives 22.5 and thus 23.
  const int expectedWindUp[] = {90, 80, 70, 60, 50};
  // 45 x (100 - cut) / 100, rounded half up.
  const int expectedInterval[] = {41, 36, 32, 27, 23};
  for (int tier = 1; tier <= 5; ++tier) {
    SCOPED_TRACE(tier);
    const RoomSpec spec = Spec(RoomMod(M::Enrage, tier));
    EXPECT_EQ(sim::ModifierEffects::WindUpTicks(&spec, 0, *enemy), expectedWindUp[tier - 1]);
    EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(&spec, 0, *enemy),
              expectedInterval[tier - 1]);
  }
}

TEST(RoomModifiers, HasteCutsAtLeastAQuarter) {
  auto enemy = Enemy();
  enemy->HastenedEndTick = 100;
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(nullptr, 99, *enemy), 30);
  EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 99, *enemy), 23);  // 22.5 rounds up
  // The haste is over on its end tick.
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(nullptr, 100, *enemy), 40);
  EXPECT_EQ(sim::ModifierEffects::WindUpTicks(nullptr, 100, *enemy), 30);
  // A deeper Enrage cut wins over the haste; a shallower one does not.
  enemy->Health = 10;
  const RoomSpec deep = Spec(RoomMod(M::Enrage, 4));
  const RoomSpec shallow = Spec(RoomMod(M::Enrage, 1));
  // The deeper cut is used alone and the two are not added: 40 cut by 40% is 24. Against tier 1
  // the haste's 25% is deeper and gives 30.
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(&deep, 99, *enemy), 24);
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(&shallow, 99, *enemy), 30);
}

TEST(RoomModifiers, AttackIntervalNeverBelowOne) {
  auto enemy = Enemy();
  enemy->AttackIntervalTicks = 0;
  // Unlike the wind-up, the interval is raised to 1 even when nothing cuts it.
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(nullptr, 0, *enemy), 1);
  enemy->AttackIntervalTicks = 1;
  enemy->Modifier = EnemyModifier::Enraged;
  EXPECT_EQ(sim::ModifierEffects::AttackIntervalTicks(nullptr, 0, *enemy), 1);
}

}  // namespace
}  // namespace sim
