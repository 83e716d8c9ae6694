/*
 * Checks the catalog of element bosses and the enums around it. The three entries are compared
 * with literal raw figures and with the enemy catalog, and their attack lists row by row in order.
 * The remaining tests cover the ways in, by theme, kind and index, and what each does on a miss:
 * Get, ForTheme and AtIndex throw, TryGet returns false with a null pointer, and Index returns -1.
 * The Warden recurs as the special case, a boss by theme without an entry of its own.
 */
#include "sim/core/catalogs/BossCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using K = EnemyKind;
using Atk = BossAttack;
using Ph = BossPhase;

// Whole number to raw Q31.32 value, widened before the shift so that W(240) does not overflow an
// int.
constexpr std::int64_t W(int whole) { return std::int64_t{whole} << 32; }

TEST(BossCatalog, EntriesHoldTheirThemeElementKeyAndBodyFigures) {
  // Row order is index order, as the loop below compares AtIndex and Index with i. Radius is given
  // raw: 0x233333400 is about 2.2, 0x133333400 about 1.2 and 0x166666600 about 1.4. The forge row
  // alone has non-zero walk figures.
  const struct {
    K Kind;
    RoomTheme Theme;
    Element Elem;
    std::string Key;
    std::int64_t Radius, Speed, Turn, WalkCone, WalkTurn;
    BossStaggerTrigger Stagger;
  } rows[] = {
      {K::ForgeBoss, RoomTheme::Forge, Element::Fire, "forge", 0x233333400, W(3), W(45), W(45),
       W(90), BossStaggerTrigger::OverheatBackArc},
      {K::CatacombBoss, RoomTheme::Catacomb, Element::Frost, "catacomb", 0x133333400, W(5), W(120),
       0, 0, BossStaggerTrigger::Stand},
      {K::LibraryBoss, RoomTheme::Library, Element::Storm, "library", 0x166666600, W(8), W(240), 0,
       0, BossStaggerTrigger::Tomes},
  };
  for (int i = 0; i < 3; ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.Key);
    // AtIndex and Index must be inverses, so a reordered entry fails in both directions.
    EXPECT_EQ(BossCatalog::AtIndex(i), row.Kind);
    EXPECT_EQ(BossCatalog::Index(row.Kind), i);
    const BossDef& def = BossCatalog::Get(row.Kind);
    EXPECT_EQ(def.Kind, row.Kind);
    EXPECT_EQ(def.Theme, row.Theme);
    EXPECT_EQ(def.Element, row.Elem);
    EXPECT_EQ(def.Key, row.Key);
    EXPECT_EQ(def.Radius.Raw, row.Radius);
    EXPECT_EQ(def.Speed.Raw, row.Speed);
    EXPECT_EQ(def.TurnDegrees.Raw, row.Turn);
    EXPECT_EQ(def.WalkConeDegrees.Raw, row.WalkCone);
    EXPECT_EQ(def.WalkTurnDegrees.Raw, row.WalkTurn);
    EXPECT_EQ(def.Stagger, row.Stagger);
    // The boss body of the enemy catalog has the same shape and pace.
    EXPECT_EQ(EnemyCatalog::Get(row.Kind).Radius, def.Radius);
    EXPECT_EQ(EnemyCatalog::Get(row.Kind).Speed, def.Speed);
  }
}

// Expected values for one attack, in the order of the braces in the lists below.
struct AttackRow {
  Atk Attack;
  int UnlockTier;
  Ph MinPhase;
  bool Signature;
};

// Compares in list order, so a swapped pair fails even when the same attacks are present. The
// caller adds a trace with the boss's name, since a failure reported in here would not tell which
// list was wrong.
void ExpectAttacks(K kind, const std::vector<AttackRow>& expected) {
  const auto& attacks = BossCatalog::Get(kind).Attacks;
  // Leaves this helper when the sizes differ, so the loop cannot read past the shorter list. The
  // calling test still goes on to the next boss.
  ASSERT_EQ(attacks.size(), expected.size());
  for (std::size_t i = 0; i < attacks.size(); ++i) {
    SCOPED_TRACE(ToString(expected[i].Attack));
    EXPECT_EQ(attacks[i].Attack, expected[i].Attack);
    EXPECT_EQ(attacks[i].UnlockTier, expected[i].UnlockTier);
    EXPECT_EQ(attacks[i].MinPhase, expected[i].MinPhase);
    EXPECT_EQ(attacks[i].Signature, expected[i].Signature);
  }
}

TEST(BossCatalog, AttackListsAreInOrderWithTheSignatureLast) {
  {
    // The surrounding braces end this trace before the next boss starts.
    SCOPED_TRACE("forge");
    // Ordinary attacks are open from tier 1 and phase One; the signature needs tier 3 and phase
    // Three. The same split holds for the catacomb boss.
    ExpectAttacks(K::ForgeBoss, {{Atk::HammerSlam, 1, Ph::One, false},
                                 {Atk::Stomp, 1, Ph::One, false},
                                 {Atk::ForgeSweep, 1, Ph::One, false},
                                 {Atk::SlagPour, 1, Ph::One, false},
                                 {Atk::AnvilToss, 1, Ph::One, false},
                                 {Atk::FurnaceVent, 1, Ph::One, false},
                                 {Atk::GreatForging, 3, Ph::Three, true}});
  }
  {
    SCOPED_TRACE("catacomb");
    ExpectAttacks(K::CatacombBoss, {{Atk::IceSpearVolley, 1, Ph::One, false},
                                    {Atk::RimeSpiral, 1, Ph::One, false},
                                    {Atk::FrostTornado, 1, Ph::One, false},
                                    {Atk::RimeTrace, 1, Ph::One, false},
                                    {Atk::PillarWeb, 1, Ph::One, false},
                                    {Atk::RimeWall, 1, Ph::One, false},
                                    {Atk::AbsoluteWinter, 3, Ph::Three, true}});
  }
  {
    SCOPED_TRACE("library");
    // Eight attacks and no signature.
    ExpectAttacks(K::LibraryBoss, {{Atk::ThunderCharge, 1, Ph::One, false},
                                   {Atk::HoundBite, 1, Ph::One, false},
                                   {Atk::ChargedSwipe, 1, Ph::One, false},
                                   {Atk::Cutoff, 1, Ph::One, false},
                                   {Atk::ThunderHowl, 1, Ph::One, false},
                                   {Atk::BoltLines, 1, Ph::One, false},
                                   {Atk::DoubleBack, 1, Ph::One, false},
                                   {Atk::ChainLash, 1, Ph::One, false}});
  }
}

TEST(BossCatalog, ForThemeGivesEachThemesBoss) {
  // ForTheme can return a kind that BossCatalog::Get refuses: the Warden has no BossDef, so code
  // going from theme to definition has to handle the Sanctum separately, for instance with TryGet.
  EXPECT_EQ(BossCatalog::ForTheme(RoomTheme::Sanctum), K::Warden);
  EXPECT_EQ(BossCatalog::ForTheme(RoomTheme::Library), K::LibraryBoss);
  EXPECT_EQ(BossCatalog::ForTheme(RoomTheme::Forge), K::ForgeBoss);
  EXPECT_EQ(BossCatalog::ForTheme(RoomTheme::Catacomb), K::CatacombBoss);
}

TEST(BossCatalog, ForThemeOfAThemeWithoutABossFails) {
  // Catacomb is 3, so 4 is the first number past the themes, and -1 lies before them.
  for (const int value : {4, -1}) {
    SCOPED_TRACE(value);
    const auto theme = static_cast<RoomTheme>(value);
    EXPECT_THAT([&] { BossCatalog::ForTheme(theme); },
                ThrowsSim<ArgumentOutOfRangeException>("no boss for this theme", "theme"));
    // The matcher above already requires the throw, so this block just reads the value carried by
    // the exception, here the number as text.
    try {
      BossCatalog::ForTheme(theme);
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ActualValue(), std::to_string(value));
    }
  }
}

TEST(BossCatalog, KindsWithoutAnEntryAreMissingTheWardenIncluded) {
  for (const K kind :
       {K::Warden, K::Runner, K::Anvil, K::Tome, static_cast<K>(4), static_cast<K>(17)}) {
    SCOPED_TRACE(ToString(kind));
    // Points at a real entry first, so the null check shows that a miss clears the pointer.
    const BossDef* def = &BossCatalog::Get(K::ForgeBoss);
    EXPECT_FALSE(BossCatalog::TryGet(kind, def));
    EXPECT_EQ(def, nullptr);
    // Index answers a miss with -1 instead of throwing, and AtIndex throws for -1, so check the
    // result before passing it on.
    EXPECT_EQ(BossCatalog::Index(kind), -1);
    EXPECT_THAT(
        [&] { BossCatalog::Get(kind); },
        ThrowsSim<ArgumentOutOfRangeException>("no element boss definition for this kind", "kind"));
  }
  try {
    BossCatalog::Get(K::Warden);
    // Without this line the test would pass if Get returned normally, as the check sits in the
    // catch block.
    ADD_FAILURE() << "Get(Warden) returned";
  } catch (const ArgumentOutOfRangeException& e) {
    // A kind that has a name is reported by it, whereas the unnamed themes above are reported as
    // numbers.
    EXPECT_EQ(e.ActualValue(), "Warden");
  }
}

TEST(BossCatalog, TryGetFindsTheEntry) {
  const BossDef* def = nullptr;
  // Ends the test on a miss, before def is read through below.
  ASSERT_TRUE(BossCatalog::TryGet(K::CatacombBoss, def));
  EXPECT_EQ(def, &BossCatalog::Get(K::CatacombBoss));
  EXPECT_EQ(def->Key, "catacomb");
}

TEST(BossCatalog, AtIndexOutsideTheEntriesFails) {
  // The three entries have the indices 0 to 2; these are the nearest values on either side.
  for (const int index : {-1, 3}) {
    SCOPED_TRACE(index);
    EXPECT_THAT([&] { BossCatalog::AtIndex(index); },
                ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
  }
}

TEST(BossCatalog, IsShippedHoldsForTheWardenAndTheElementBosses) {
  // Runs from one below zero to StorageCount itself, so numbers outside the stored kinds are tried
  // at both ends.
  for (int value = -1; value <= EnemyKinds::StorageCount; ++value) {
    SCOPED_TRACE(value);
    // Four kinds, 9 to 12, count as shipped. This is wider than having an entry: IsShipped holds
    // for the Warden while TryGet fails for it, so one cannot stand in for the other.
    EXPECT_EQ(BossCatalog::IsShipped(static_cast<K>(value)), value >= 9 && value <= 12);
  }
}

TEST(BossEnums, NumbersAndNamesAreExact) {
  // The numbers are pinned along with the names, so inserting a value in the middle of an enum
  // fails here.
  EXPECT_EQ(ToUnderlying(RoomTheme::Catacomb), 3);
  EXPECT_EQ(ToString(RoomTheme::Library), "Library");
  EXPECT_EQ(ToUnderlying(BossStaggerTrigger::Tomes), 5);
  EXPECT_EQ(ToString(BossStaggerTrigger::StackTopple), "StackTopple");
  EXPECT_EQ(ToUnderlying(BossPhase::Three), 3);
  EXPECT_EQ(ToString(BossPhase::Rising), "Rising");
  // A sample spread over the numbering: a value added or removed between two of these rows shifts
  // the later ones and is caught.
  const struct {
    Atk Attack;
    int Number;
    const char* Name;
  } attacks[] = {
      {Atk::None, 0, "None"},
      {Atk::GreatForging, 7, "GreatForging"},
      {Atk::Shatter, 12, "Shatter"},
      {Atk::AbsoluteWinter, 14, "AbsoluteWinter"},
      {Atk::StormCircuit, 21, "StormCircuit"},
      {Atk::AnvilToss, 22, "AnvilToss"},
      {Atk::RimeWall, 28, "RimeWall"},
      {Atk::Cutoff, 31, "Cutoff"},
  };
  for (const auto& a : attacks) {
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(ToUnderlying(a.Attack), a.Number);
    EXPECT_EQ(ToString(a.Attack), a.Name);
  }
  // A value without a name is printed as its number, which keeps traces and messages readable for
  // bad input.
  EXPECT_EQ(ToString(static_cast<Atk>(32)), "32");
  EXPECT_EQ(ToString(static_cast<RoomTheme>(4)), "4");
}

}  // namespace
}  // namespace sim
