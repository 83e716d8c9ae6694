/*
 * Pins the arithmetic and matching rules of a stat sheet down to the last raw unit. Value takes
 * the base, adds flat amounts, multiplies by one plus the summed increases and then by the
 * matching more factors one after another; Time divides where Value multiplies. A StatContext
 * decides which scoped modifiers take part in a read. Scalars are fixed point with 32 fraction
 * bits, so a raw of 4294967296 is 1, and since products truncate, a change in the order of the
 * steps shows up in the expected numbers. Rules are a separate set, asked through Has.
 */
#include "sim/core/stats/StatSheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/stats/RelicCatalog.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using E = sim::Element;
using S = SimScalar;

// The expected results depend on these exact raws. 0.06 times 2^32 is 257698037.76, a little above
// the raw used here, whereas k103 and k109 are the nearest raws to their decimals. Rebuilding the
// constants from decimals would shift the last digits of the results.
const S k006 = S::FromRaw(257698032);   // 0.06
const S k008 = S::FromRaw(343597376);   // 0.08
const S k118 = S::FromRaw(5068061184);  // 1.18
const S k103 = S::FromRaw(4423816315);  // 1.03
const S k109 = S::FromRaw(4681514353);  // 1.09

// Both vectors end with this call while the tests go on reading the returned sheet, so the sheet
// must keep its own copy of what it needs.
StatSheet Sheet(std::vector<Modifier> modifiers, std::vector<RuleId> rules = {}) {
  return StatSheet(modifiers, rules);
}

// Reacted state and status stay None, so modifiers scoped to a reaction or a status don't match a
// context built here.
StatContext Cast(E element, AbilityId ability, int slot) {
  return StatContext(element, ability, slot, ReactedState::None, StatusKind::None);
}

TEST(StatSheet, NeutralReadsEveryStatAsItsBase) {
  const StatSheet& neutral = *StatSheet::Neutral();
  // Equal pointers show that one neutral sheet is shared between callers.
  EXPECT_EQ(StatSheet::Neutral().get(), StatSheet::Neutral().get());
  EXPECT_TRUE(neutral.Modifiers().empty());
  // The range runs past both ends on purpose: a read with a negative or unknown stat must give the
  // base, although a modifier with a negative stat is rejected at construction.
  for (int stat = -1; stat <= 20; ++stat) {
    SCOPED_TRACE(stat);
    const auto id = StatId{stat};
    EXPECT_EQ(neutral.Value(id, S::FromRaw(123456789)).Raw, 123456789);
    EXPECT_EQ(neutral.Time(id, S(5)).Raw, S(5).Raw);
    EXPECT_EQ(neutral.Increased(id, StatContext::None), S::Zero);
    EXPECT_EQ(neutral.More(id, StatContext::None), S::One);
  }
  for (int rule = 0; rule <= 102; ++rule) EXPECT_FALSE(neutral.Has(RuleId{rule})) << rule;
}

TEST(StatSheet, ScopedIncreaseAndMoreFoldInOrder) {
  // 20 * 1.06 * 1.18, each product truncated.
  const StatSheet sheet = Sheet({Modifier::Increased(StatId::Damage, k006).ForElement(E::Fire),
                                 Modifier::More(StatId::Damage, k118).ForElement(E::Fire)});
  const StatContext fire = Cast(E::Fire, AbilityId::Fireball, 1);
  // 20 x 1.06 has raw 91053306560, and multiplying that by k118 and truncating gives this number.
  EXPECT_EQ(sheet.Value(StatId::Damage, 20, fire).Raw, 107442896964);
  // Both modifiers are scoped to Fire, so a Frost cast, or a read with no context, leaves 20 as it
  // is.
  EXPECT_EQ(sheet.Value(StatId::Damage, 20, Cast(E::Frost, AbilityId::IceLance, 1)), S(20));
  EXPECT_EQ(sheet.Value(StatId::Damage, 20), S(20));
  EXPECT_EQ(sheet.Increased(StatId::Damage, fire), k006);
  EXPECT_EQ(sheet.More(StatId::Damage, fire), k118);
  // Stats the sheet holds nothing for, below and above the ones it holds.
  EXPECT_EQ(sheet.Value(StatId::Area, 3, fire), S(3));
  EXPECT_EQ(sheet.Value(StatId::DamageTaken, 3, fire), S(3));
  // The lookup by stat has to check its range, since an id on either side of the stored ones is a
  // valid question.
  EXPECT_EQ(sheet.Value(StatId{-4}, 3, fire), S(3));
}

TEST(StatSheet, MoreFactorsMultiplyLeftToRightAfterTheIncrease) {
  // Each product truncates, so the reverse order loses a raw unit; folding
  // the product into (1 + increased) first would give 120626140400.
  const std::vector<Modifier> forward = {
      Modifier::More(StatId::Damage, k103), Modifier::More(StatId::Damage, k109),
      Modifier::Increased(StatId::Damage, k006), Modifier::More(StatId::Damage, k118)};
  // The reversal moves the increase as well, but only the order of the factors 1.03, 1.09 and 1.18
  // affects the result.
  const std::vector<Modifier> reverse(forward.rbegin(), forward.rend());
  EXPECT_EQ(Sheet(forward).More(StatId::Damage, StatContext::None).Raw, 5689912291);
  EXPECT_EQ(Sheet(reverse).More(StatId::Damage, StatContext::None).Raw, 5689912290);
  // The increase is third in the list yet applied first, to the base; the factors then follow in
  // list order.
  EXPECT_EQ(Sheet(forward).Value(StatId::Damage, 20).Raw, 120626140416);
  EXPECT_EQ(Sheet(reverse).Value(StatId::Damage, 20).Raw, 120626140395);
}

TEST(StatSheet, FlatAddsToTheBaseBeforeScaling) {
  const StatSheet sheet =
      Sheet({Modifier::Increased(StatId::MaxHealth, k006), Modifier::Flat(StatId::MaxHealth, 6)});
  // The flat 6 is listed after the increase but still joins the base first: 106 x 1.06 is 112.36,
  // while adding it last would give 112.
  EXPECT_EQ(sheet.Value(StatId::MaxHealth, 100).Raw, 482582524768);  // 106 * 1.06
}

TEST(StatSheet, ValueAndTimeWithNothingToFoldAreTheBaseThroughTheWholeRange) {
  // The neutral sheet, and one whose increases cancel and whose factor is One.
  const StatSheet& neutral = *StatSheet::Neutral();
  // Here there are modifiers to fold, but +0.06 and -0.06 sum to zero and the factor is one, so
  // the result must equal that of a sheet with none.
  const StatSheet cancelled =
      Sheet({Modifier::Increased(StatId::Damage, k006), Modifier::More(StatId::Damage, S::One),
             Modifier::Increased(StatId::Damage, S::Zero - k006)});
  const S half = S::FromRaw(std::int64_t{1} << 31);
  // The ends of the range show that the neutral steps don't overflow, and the negative and
  // fractional bases show that truncation loses nothing when the factor is one.
  for (const S base :
       {S::MinValue, S::MinValue + S::FromRaw(1), S(-3) - half, S::FromRaw(-1), S::Zero,
        S::FromRaw(1), S(7) + half, S::MaxValue - S::FromRaw(1), S::MaxValue}) {
    SCOPED_TRACE(base.Raw);
    // The full formula with neutral terms is the reference, so a shortcut for sheets with nothing
    // to fold has to agree with it bit for bit.
    const S plain = ((base + S::Zero) * (S::One + S::Zero)) * S::One;
    const S plainTime = ((base + S::Zero) / (S::One + S::Zero)) / S::One;
    EXPECT_EQ(plain, base);
    EXPECT_EQ(plainTime, base);
    for (const StatSheet* sheet : {&neutral, &cancelled}) {
      EXPECT_EQ(sheet->Value(StatId::Damage, base), plain);
      EXPECT_EQ(sheet->Time(StatId::Damage, base), plainTime);
    }
  }
}

TEST(StatSheet, TimeDividesByTheIncreaseThenByTheProduct) {
  const Modifier recharge = Modifier::Increased(StatId::DashRecharge, k008);
  EXPECT_EQ(Sheet({recharge}).Time(StatId::DashRecharge, 5).Raw, 19884107884);  // 5 / 1.08
  // The flat second is added before the division: 6 / 1.08 is about 5.56, not 5 / 1.08 + 1, which
  // is about 5.63.
  EXPECT_EQ(
      Sheet({recharge, Modifier::Flat(StatId::DashRecharge, 1)}).Time(StatId::DashRecharge, 5).Raw,
      23860929461);  // 6 / 1.08
  const StatSheet cooldown =
      Sheet({Modifier::Increased(StatId::CooldownRecovery, S::FromRaw(429496736)),
             Modifier::More(StatId::CooldownRecovery, k118)});
  // The two divisions truncate separately, so dividing once by the product 1.1 x 1.18 need not
  // give the same last digits.
  EXPECT_EQ(cooldown.Time(StatId::CooldownRecovery, 10).Raw, 33089117727);  // 10 / 1.1 / 1.18
}

TEST(StatSheet, ModifierGivenTwiceCountsTwice) {
  const Modifier m = Modifier::Increased(StatId::Area, k006);
  // Equal modifiers stack, giving 0.12 here, so the sheet must not remove duplicates as a set
  // would.
  EXPECT_EQ(Sheet({m, m}).Increased(StatId::Area, StatContext::None).Raw, 2 * 257698032);
}

TEST(StatSheet, OnlyMatchingModifiersOfTheStatFold) {
  const StatSheet sheet = Sheet({
      Modifier::Increased(StatId::Damage, k006).ForBasicAttack(),
      Modifier::Increased(StatId::Damage, k008).ForQAndE(),
      Modifier::More(StatId::Damage, k118).ForAbilities(),
      Modifier::Increased(StatId::Area, k006),  // another stat
      Modifier::Increased(StatId::ReactionDamage, k006).ForReaction(ReactedState::Steam),
      Modifier::More(StatId::HitDamageVsStatus, k118).ForStatus(StatusKind::Burn),
  });
  struct Case {
    const char* name;
    StatContext context;
    std::int64_t increased;
    std::int64_t more;
  };
  // Slot 0 is the basic attack and takes only the 0.06. Slot 2 matches both the Q-and-E increase
  // and the ability factor. Slots 1 and -1 match the ability factor alone. S::Scale is the raw of
  // one, the product when no factor matches.
  const std::vector<Case> cases = {
      {"basic attack", Cast(E::Fire, AbilityId::Bolt, 0), 257698032, S::Scale},
      {"secondary", Cast(E::Fire, AbilityId::Fireball, 1), 0, 5068061184},
      {"q", Cast(E::Fire, AbilityId::Meteor, 2), 343597376, 5068061184},
      {"ultimate", Cast(E::Fire, AbilityId::Inferno, -1), 0, 5068061184},
      {"none", StatContext::None, 0, S::Scale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheet.Increased(StatId::Damage, c.context).Raw, c.increased);
    EXPECT_EQ(sheet.More(StatId::Damage, c.context).Raw, c.more);
  }
  const StatContext velmora = StatContext::ForReaction(ReactedState::Velmora);
  // The modifier is scoped to Steam and still applies to a Velmora reaction, so matching the
  // reacted state is more than a test for equality. None does not match.
  EXPECT_EQ(sheet.Increased(StatId::ReactionDamage, velmora), k006);
  EXPECT_EQ(sheet.Increased(StatId::ReactionDamage, StatContext::ForReaction(ReactedState::None)),
            S::Zero);
  EXPECT_EQ(sheet.More(StatId::HitDamageVsStatus, StatContext::ForStatus(StatusKind::Burn)), k118);
  EXPECT_EQ(sheet.More(StatId::HitDamageVsStatus, StatContext::None), S::One);
}

TEST(StatSheet, KeepsModifiersInTheGivenOrder) {
  // The Area modifiers stand on both sides of the Damage one, so grouping by stat inside the sheet
  // would show up here if it changed the visible order.
  const std::vector<Modifier> given = {Modifier::Increased(StatId::Area, k006),
                                       Modifier::More(StatId::Damage, k118),
                                       Modifier::Flat(StatId::Area, 1)};
  const StatSheet sheet = Sheet(given);
  // A wrong size has to end the test, because the loop below indexes the sheet by the given list's
  // length.
  ASSERT_EQ(sheet.Modifiers().size(), 3u);
  for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(sheet.Modifiers()[i], given[i]) << i;
}

TEST(StatSheet, HoldsEachRuleOnceAndNeverNone) {
  const StatSheet sheet =
      Sheet({}, {RuleId::None, RuleId::Wildfire, RuleId::CloseCall, RuleId::Wildfire});
  // None was in the list given and must still read as absent, so sources without a rule can pass
  // None along.
  EXPECT_FALSE(sheet.Has(RuleId::None));
  EXPECT_TRUE(sheet.Has(RuleId::Wildfire));
  EXPECT_TRUE(sheet.Has(RuleId::CloseCall));
  EXPECT_FALSE(sheet.Has(RuleId::Quickening));
}

TEST(StatSheet, HasAnswersEveryRuleNumberAsTheListGiven) {
  // The shipped relics' rules, then numbers around the word edges, beyond
  // the named rules and below zero.
  std::vector<RuleId> shipped;
  for (const RelicDef& relic : RelicCatalog::All())
    for (const TierDef& tier : relic.Tiers) shipped.push_back(tier.Rule);
  const std::vector<std::vector<RuleId>> lists = {
      {},
      shipped,
      {RuleId{1}, RuleId{63}, RuleId{64}, RuleId{127}},
      {RuleId{128}, RuleId{1000}, RuleId{-1}, RuleId{-64}, RuleId{INT32_MIN}, RuleId{INT32_MAX}},
  };
  // Every list is asked about the same numbers, which exposes wrapped indexes. The last list holds
  // -1 but not 63, and -1 modulo 64 is 63, so a bit index without a range check would answer 63
  // wrongly.
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const StatSheet sheet = Sheet({}, lists[l]);
    std::vector<int> asked = {INT32_MIN, INT32_MAX, -64, -1, 1000};
    for (int rule = 0; rule <= 130; ++rule) asked.push_back(rule);
    for (const int rule : asked) {
      const RuleId id{rule};
      // A plain search of the input serves as the reference, with None excluded because the sheet
      // never reports it.
      const bool listed =
          id != RuleId::None && std::find(lists[l].begin(), lists[l].end(), id) != lists[l].end();
      EXPECT_EQ(sheet.Has(id), listed) << "list " << l << " rule " << rule;
    }
  }
}

TEST(StatSheet, RejectsANegativeStat) {
  Modifier bad = Modifier::Increased(StatId::Damage, k006);
  // The stat is overwritten after a valid build, and the bad modifier comes second, so a check of
  // the first entry alone would not be enough.
  bad.Stat = StatId{-1};
  EXPECT_THAT(
      [&] {
        Sheet({Modifier::Increased(StatId::Area, k006), bad});
      },
      ThrowsSim<ArgumentOutOfRangeException>(
          "Specified argument was out of the range of valid values.", "modifiers"));
}

TEST(StatSheet, TimeWithoutAnyRecoveryLeftFailsToDivide) {
  // An increase of -1 makes the divisor 1 + (-1) = 0, and the factor of 0 below does the same in
  // the second division. Both sheets can be built; the error comes only when Time is read.
  const StatSheet minusOne = Sheet({Modifier::Increased(StatId::CooldownRecovery, -1)});
  EXPECT_THROW(minusOne.Time(StatId::CooldownRecovery, 5), DivideByZeroException);
  const StatSheet zero = Sheet({Modifier::More(StatId::CooldownRecovery, 0)});
  EXPECT_THROW(zero.Time(StatId::CooldownRecovery, 5), DivideByZeroException);
}

TEST(StatSheet, OutOfRangeSumsRaiseTheScalarError) {
  const StatSheet sheet = Sheet({Modifier::Flat(StatId::MaxHealth, S::MaxValue)});
  // MaxValue + 100 must throw instead of wrapping or stopping at the maximum. Building the sheet
  // does no sum, so the error belongs to the read.
  EXPECT_THROW(sheet.Value(StatId::MaxHealth, 100), OverflowException);
}

}  // namespace
}  // namespace sim
