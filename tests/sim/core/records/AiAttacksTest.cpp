/*
 * Pins the mapping between three source enums (regular, warden and boss attacks) and the single
 * AiAttack numbering that joins them. Loops go over the source values, compare the mapped number
 * and name, then map back to the start. The numbers are written out, so inserting or reordering a
 * value in either enum shows up here.
 */
#include "sim/core/records/AiAttacks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(AiAttacks, FromKindGivesTheRegularAttacks) {
  // Indexed by AttackKind: the first six kinds take 1 to 6, while the last two sit after the boss
  // attacks at 50 and 51.
  const int expected[] = {1, 2, 3, 4, 5, 6, 50, 51};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const AiAttack a = AiAttacks::Of(static_cast<AttackKind>(k));
    EXPECT_EQ(ToUnderlying(a), expected[k]);
    // Every family member keeps its name across the mapping.
    EXPECT_EQ(NameOf(a), NameOf(static_cast<AttackKind>(k)));
    EXPECT_EQ(AiAttacks::ToAttackKind(a), static_cast<AttackKind>(k));
  }
}

TEST(AiAttacks, FromWardenMapsByName) {
  // None stays 0 and the others move up by 6, so warden attack 9 becomes 15.
  const int expected[] = {0, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int w = 0; w < 10; ++w) {
    SCOPED_TRACE(w);
    const WardenAttack attack = static_cast<WardenAttack>(w);
    const AiAttack a = AiAttacks::Of(attack);
    EXPECT_EQ(ToUnderlying(a), expected[w]);
    EXPECT_EQ(NameOf(a), NameOf(attack));
    EXPECT_EQ(AiAttacks::ToWarden(a), attack);
  }
}

TEST(AiAttacks, FromBossMapsByNameSkippingTheUnmappedAttacks) {
  for (int b = 0; b < 32; ++b) {
    SCOPED_TRACE(b);
    const BossAttack attack = static_cast<BossAttack>(b);
    const AiAttack a = AiAttacks::Of(attack);
    // The offset grows where AiAttack has numbers with no BossAttack: 23 gives 38 but 24 gives 41,
    // passing over 39 and 40, and 28 gives 45 but 29 gives 47, passing over 46.
    const int expected = b == 0 ? 0 : b <= 23 ? 15 + b : b <= 28 ? 17 + b : 18 + b;
    EXPECT_EQ(ToUnderlying(a), expected);
    EXPECT_EQ(NameOf(a), NameOf(attack));
    EXPECT_EQ(AiAttacks::ToBoss(a), attack);
  }
  EXPECT_EQ(AiAttacks::Of(BossAttack::FurnaceVent), AiAttack::FurnaceVent);
  EXPECT_EQ(AiAttacks::Of(BossAttack::RimeSpiral), AiAttack::RimeSpiral);
  EXPECT_EQ(AiAttacks::Of(BossAttack::HoundBite), AiAttack::HoundBite);
  EXPECT_EQ(AiAttacks::Of(BossAttack::Cutoff), AiAttack::Cutoff);
}

// An attack of another family is an ordinary answer of None for these two lookups, whereas
// ToAttackKind throws.
TEST(AiAttacks, ReverseLookupsGiveNoneOutsideTheirTables) {
  EXPECT_EQ(AiAttacks::ToWarden(AiAttack::None), WardenAttack::None);
  EXPECT_EQ(AiAttacks::ToBoss(AiAttack::None), BossAttack::None);
  for (const AiAttack a : {AiAttack::Lunge, AiAttack::Mend, AiAttack::HammerSlam,
                           AiAttack::RiftHold, AiAttack::Blink}) {
    SCOPED_TRACE(ToString(a));
    EXPECT_EQ(AiAttacks::ToWarden(a), WardenAttack::None);
  }
  for (const AiAttack a : {AiAttack::Slam, AiAttack::EmberRain, AiAttack::Overheat,
                           AiAttack::RimeStep, AiAttack::RimeStand, AiAttack::PageHold}) {
    SCOPED_TRACE(ToString(a));
    EXPECT_EQ(AiAttacks::ToBoss(a), BossAttack::None);
  }
}

TEST(AiAttacks, OutOfTableValuesFailNamingTheParameter) {
  const std::string grew = "the source enum grew without AiAttack growing";
  // 8, 10 and 32 are the first values past each table, so a new source value without a mapping
  // fails at once.
  EXPECT_THAT([] { AiAttacks::Of(static_cast<AttackKind>(8)); },
              ThrowsSim<ArgumentOutOfRangeException>(grew, "kind"));
  EXPECT_THAT([] { AiAttacks::Of(static_cast<AttackKind>(-1)); },
              ThrowsSim<ArgumentOutOfRangeException>(grew, "kind"));
  EXPECT_THAT([] { AiAttacks::Of(static_cast<WardenAttack>(10)); },
              ThrowsSim<ArgumentOutOfRangeException>(grew, "attack"));
  EXPECT_THAT([] { AiAttacks::Of(static_cast<BossAttack>(32)); },
              ThrowsSim<ArgumentOutOfRangeException>(grew, "attack"));
  try {
    AiAttacks::Of(static_cast<BossAttack>(40));
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "40");
  }
}

TEST(AiAttacks, ToAttackKindRejectsOtherAttacks) {
  // None is refused too, since AttackKind's value 0 maps to a real attack, number 1.
  for (const AiAttack a :
       {AiAttack::None, AiAttack::EmberRain, AiAttack::Cutoff, AiAttack::RiftHold}) {
    SCOPED_TRACE(ToString(a));
    EXPECT_THAT([a] { AiAttacks::ToAttackKind(a); },
                ThrowsSim<ArgumentOutOfRangeException>("not a regular attack", "a"));
  }
}

}  // namespace
}  // namespace sim
