/*
 * Checks the enemy catalog against a hand-written table of raw figures, then checks the rules that
 * tie those figures together and the lookups by kind. The table fixes the order and exact bits of
 * the entries, while later tests cover pick weights, elite and fixture groups, and the number and
 * name of each kind and attack. Kind numbers run from 0 to 16 with 4 unused, so both the gap and
 * the values beyond the ends are tried as bad input.
 */
#include "sim/core/catalogs/EnemyCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "sim/core/EnumFlags.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// With a fixed 32-bit underlying type, casting -1, INT32_MIN or INT32_MAX to a kind is well
// defined, and the tests below depend on that.
static_assert(std::is_same_v<std::underlying_type_t<EnemyKind>, std::int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<AttackKind>, std::int32_t>);
// Storage is one more than the highest kind number, Tome's 16. It is not the number of entries,
// which is 16 because number 4 has none.
static_assert(EnemyKinds::StorageCount == 17);

using S = SimScalar;
using K = EnemyKind;
using A = AttackKind;

// One expected entry. The 64-bit members are raw fixed-point values with 32 fraction bits, while
// price, unlock room and weight are plain integers. Rows are filled by position, so moving a
// member here silently shifts figures unless the rows move with it.
struct Row {
  K Kind;
  std::int64_t Radius, Speed, Health, Damage, Cooldown, WindUp;
  int Price;
  A Attack;
  std::int64_t TriggerGap;
  bool Heavy, Shielded;
  int UnlockRoom, Weight;
};

// Turns a whole number into its raw form, so W(3) is 0x300000000. The value is widened to 64 bits
// before the shift, because shifting a 32-bit int by 32 is undefined. Fractions in the table are
// written as raw hex: 0x80000000 is 0.5, and 0x73333333 and 0x73333300 are two distinct encodings
// of about 0.45 that must not be swapped.
constexpr std::int64_t W(int whole) { return std::int64_t{whole} << 32; }

// Every figure of every entry, in catalog order, by raw value.
const Row kRows[] = {
    {K::Bombardier, 0x73333333, W(3), W(55), W(14), W(2), W(1), 3, A::Bombard, 0, false, false, 3,
     20},
    {K::Mender, 0x9999999A, W(3), W(100), 0, W(2), W(1), 5, A::Mend, 0, false, false, 5, 12},
    {K::Runner, 0x73333300, 0x480000000, W(40), W(8), W(1), 0x99999A00, 2, A::Lunge, W(2), false,
     false, 1, 30},
    {K::SmallRunner, 0x59999980, W(5), W(20), W(5), W(1), 0x99999A00, 0, A::Lunge, W(2), false,
     false, 0, 0},
    {K::Bruiser, 0xCCCCCD00, 0x233333400, W(220), W(20), W(2), W(1), 5, A::Slam, W(2), true, false,
     4, 12},
    {K::Spitter, 0x73333300, 0x380000000, W(50), W(10), 0x133333400, 0xCCCCCD00, 2, A::Spit, 0,
     false, false, 1, 30},
    {K::Shielder, 0xB3333300, W(3), W(120), W(14), W(2), W(1), 4, A::Swing, W(1), false, true, 3,
     15},
    {K::Dummy, 0x80000000, 0, W(1000), 0, W(1), 0x80000000, 0, A::Lunge, W(1), true, false, 0, 0},
    {K::Leaper, 0x73333300, W(4), W(45), W(12), 0x180000000, W(1), 2, A::Leap, 0, false, false, 2,
     30},
    {K::Charger, 0xC0000000, 0x299999800, W(160), W(18), W(2), W(1), 4, A::Charge, 0, true, false,
     5, 15},
    {K::Warden, W(2), 0, W(5000), 0, W(1), 0x80000000, 0, A::Slam, W(1), true, false, 0, 0},
    {K::ForgeBoss, 0x233333400, W(3), W(5000), 0, W(1), 0x80000000, 0, A::Slam, W(1), true, false,
     0, 0},
    {K::CatacombBoss, 0x133333400, W(5), W(5000), 0, W(1), 0x80000000, 0, A::Slam, W(1), true,
     false, 0, 0},
    {K::LibraryBoss, 0x166666600, W(8), W(5000), 0, W(1), 0x80000000, 0, A::Slam, W(1), true, false,
     0, 0},
    {K::Tome, W(1), 0, W(1), 0, W(1), 0x80000000, 0, A::Lunge, W(1), true, false, 0, 0},
    {K::Anvil, 0x180000000, 0, W(1), 0, W(1), 0x80000000, 0, A::Lunge, W(1), true, false, 0, 0},
};

TEST(EnemyCatalog, AllHoldsEveryFigureInCatalogOrder) {
  const auto all = EnemyCatalog::All();
  // A size mismatch ends the test here, before the loop can read past the end of the rows.
  ASSERT_EQ(all.size(), std::size(kRows));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Row& row = kRows[i];
    const EnemyDef& def = all[i];
    SCOPED_TRACE(ToString(row.Kind));
    EXPECT_EQ(def.Kind, row.Kind);
    // Raw integers are compared rather than scalars, so a difference in the last fraction bit
    // fails.
    EXPECT_EQ(def.Radius.Raw, row.Radius);
    EXPECT_EQ(def.Speed.Raw, row.Speed);
    EXPECT_EQ(def.Health.Raw, row.Health);
    EXPECT_EQ(def.Damage.Raw, row.Damage);
    EXPECT_EQ(def.Cooldown.Raw, row.Cooldown);
    EXPECT_EQ(def.WindUp.Raw, row.WindUp);
    EXPECT_EQ(def.Price, row.Price);
    EXPECT_EQ(def.Attack, row.Attack);
    EXPECT_EQ(def.TriggerGap.Raw, row.TriggerGap);
    EXPECT_EQ(def.Heavy, row.Heavy);
    EXPECT_EQ(def.Shielded, row.Shielded);
    EXPECT_EQ(def.UnlockRoom, row.UnlockRoom);
    EXPECT_EQ(def.Weight, row.Weight);
  }
}

// Pick weights are the least common multiple of the pickable prices (60)
// over each price, so a kind's chance falls with its price.
TEST(EnemyCatalog, PickableKindsWeighSixtyOverTheirPrice) {
  for (const EnemyDef& def : EnemyCatalog::All()) {
    SCOPED_TRACE(ToString(def.Kind));
    // A kind is pickable when it has both an unlock room and a price. SmallRunner, Dummy, the
    // bosses and the fixtures have zero for both and fall to the other branch.
    if (def.UnlockRoom >= 1 && def.Price > 0) {
      // Multiplying avoids hiding a remainder: Bombardier gives 20 * 3 and Mender 12 * 5. A new
      // price that does not divide 60, such as 7, has no whole weight that passes, so the common
      // multiple and all the weights would have to change together.
      EXPECT_EQ(def.Weight * def.Price, 60);
    } else {
      EXPECT_EQ(def.Weight, 0);
    }
  }
}

TEST(EnemyCatalog, GetAndPriceOfFindTheEntryOfTheKind) {
  const auto all = EnemyCatalog::All();
  for (const EnemyDef& def : all) {
    SCOPED_TRACE(ToString(def.Kind));
    // The address check also rules out duplicate kinds, since Get can return only one of two
    // entries with the same kind.
    EXPECT_EQ(&EnemyCatalog::Get(def.Kind), &def);
    EXPECT_EQ(EnemyCatalog::PriceOf(def.Kind), def.Price);
  }
  EXPECT_EQ(EnemyCatalog::PriceOf(K::Mender), 5);
}

TEST(EnemyCatalog, GetOfAKindWithoutAnEntryNamesIt) {
  // The three values are the unused number between Spitter (3) and Shielder (5), the first number
  // past Tome (16), and one below zero.
  const struct {
    int Value;
    std::string Message;
  } cases[] = {
      {4, "No enemy '4' in the catalog."},
      {17, "No enemy '17' in the catalog."},
      {-1, "No enemy '-1' in the catalog."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    const auto kind = static_cast<EnemyKind>(c.Value);
    EXPECT_THAT([&] { EnemyCatalog::Get(kind); }, ThrowsSim<ArgumentException>(c.Message, "kind"));
    // PriceOf must fail with the same text and parameter name as Get, not return a price of 0,
    // which is a real price for several kinds.
    EXPECT_THAT([&] { EnemyCatalog::PriceOf(kind); },
                ThrowsSim<ArgumentException>(c.Message, "kind"));
  }
}

TEST(EnemyCatalog, IsEliteHoldsForBruiserShielderChargerAndMenderOnly) {
  // The range goes past 32 on both sides, so a lookup that wraps kind numbers modulo 32 would be
  // caught: 34 would wrap to Bruiser's 2 and wrongly count as elite.
  for (int value = -40; value <= 40; ++value) {
    const auto kind = static_cast<EnemyKind>(value);
    SCOPED_TRACE(value);
    const bool elite =
        kind == K::Bruiser || kind == K::Shielder || kind == K::Charger || kind == K::Mender;
    EXPECT_EQ(EnemyCatalog::IsElite(kind), elite);
  }
  // The ends of the underlying type must give a plain false as well.
  EXPECT_FALSE(EnemyCatalog::IsElite(static_cast<EnemyKind>(INT32_MIN)));
  EXPECT_FALSE(EnemyCatalog::IsElite(static_cast<EnemyKind>(INT32_MAX)));
}

TEST(EnemyKinds, AnvilIsAnObstacleAndAFixtureTomeOnlyAFixture) {
  // Runs from one below the first kind to one past the last, so the unused 4 and both outside
  // values must answer false to each question.
  for (int value = -1; value <= EnemyKinds::StorageCount; ++value) {
    const auto kind = static_cast<EnemyKind>(value);
    SCOPED_TRACE(value);
    EXPECT_EQ(EnemyKinds::IsObstacle(kind), kind == K::Anvil);
    EXPECT_EQ(EnemyKinds::IsFixture(kind), kind == K::Anvil || kind == K::Tome);
  }
}

TEST(EnemyKinds, NumbersAndNamesAreExact) {
  // Each number is written out, so reordering the enumerators or closing the gap at 4 fails here
  // even though the code would still compile.
  const struct {
    K Kind;
    int Number;
    const char* Name;
  } kinds[] = {
      {K::Runner, 0, "Runner"},
      {K::SmallRunner, 1, "SmallRunner"},
      {K::Bruiser, 2, "Bruiser"},
      {K::Spitter, 3, "Spitter"},
      {K::Shielder, 5, "Shielder"},
      {K::Dummy, 6, "Dummy"},
      {K::Leaper, 7, "Leaper"},
      {K::Charger, 8, "Charger"},
      {K::Warden, 9, "Warden"},
      {K::ForgeBoss, 10, "ForgeBoss"},
      {K::CatacombBoss, 11, "CatacombBoss"},
      {K::LibraryBoss, 12, "LibraryBoss"},
      {K::Anvil, 13, "Anvil"},
      {K::Bombardier, 14, "Bombardier"},
      {K::Mender, 15, "Mender"},
      {K::Tome, 16, "Tome"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(ToUnderlying(k.Kind), k.Number);
    EXPECT_EQ(NameOf(k.Kind), k.Name);
    EXPECT_EQ(ToString(k.Kind), k.Name);
  }
  // For a value without an enumerator NameOf gives an empty string, while ToString falls back to
  // the decimal number. The catalog's error messages show the same fallback.
  EXPECT_EQ(NameOf(static_cast<EnemyKind>(4)), "");
  EXPECT_EQ(ToString(static_cast<EnemyKind>(4)), "4");

  const struct {
    A Attack;
    int Number;
    const char* Name;
  } attacks[] = {
      {A::Lunge, 0, "Lunge"},     {A::Slam, 1, "Slam"}, {A::Spit, 2, "Spit"},
      {A::Swing, 3, "Swing"},     {A::Leap, 4, "Leap"}, {A::Charge, 5, "Charge"},
      {A::Bombard, 6, "Bombard"}, {A::Mend, 7, "Mend"},
  };
  for (const auto& a : attacks) {
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(ToUnderlying(a.Attack), a.Number);
    EXPECT_EQ(ToString(a.Attack), a.Name);
  }
  // 8 is the first value past Mend, the last attack in the table.
  EXPECT_EQ(ToString(static_cast<AttackKind>(8)), "8");
}

}  // namespace
}  // namespace sim
