/*
 * Pins how a room's reward and modifier list become one canonical value. Construction orders the
 * entries by kind and then tests them, so equality, hash, text and slot access do not depend on
 * the order the caller wrote. Five slots exist whatever the count, and unused ones read as the
 * default entry. Bad lists are expected to throw with an exact message, parameter name and
 * offending value, so rewording a message breaks these tests.
 */
#include "sim/core/ids/RoomSpec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using M = RoomModifier;

// Lets a test write the entries as a braced list, which becomes a vector before it reaches the
// constructor.
RoomSpec Spec(RoomReward reward, std::vector<RoomMod> mods) { return RoomSpec(reward, mods); }

TEST(RoomMod, EqualityHashAndText) {
  EXPECT_EQ(RoomMod(M::Horde, 3), RoomMod(M::Horde, 3));
  EXPECT_NE(RoomMod(M::Horde, 3), RoomMod(M::Horde, 2));
  EXPECT_NE(RoomMod(M::Horde, 3), RoomMod(M::Escort, 3));
  // A hash is kind x 8 + tier, so Horde, kind 9, at tier 3 gives 9 x 8 + 3 = 75.
  EXPECT_EQ(RoomMod(M::Horde, 3).HashCode(), 75);
  EXPECT_EQ(RoomMod().HashCode(), 0);
  EXPECT_EQ(RoomMod(M::Horde, 3).ToString(), "Horde 3");
  EXPECT_EQ(RoomMod().ToString(), "-");
  // The kind alone decides the dash: the tier of 4 is not printed.
  EXPECT_EQ(RoomMod(M::None, 4).ToString(), "-");
}

TEST(RoomSpec, ModifiersAreSortedByKind) {
  const RoomSpec a = Spec(RoomReward::None, {RoomMod(M::Horde, 2), RoomMod(M::Brood, 1)});
  const RoomSpec b = Spec(RoomReward::None, {RoomMod(M::Brood, 1), RoomMod(M::Horde, 2)});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.HashCode(), b.HashCode());
  EXPECT_EQ(a.ToString(), "None [Brood 1, Horde 2]");
  EXPECT_EQ(a.Count(), 2);
  // The budget is the sum of the tiers, here 1 + 2.
  EXPECT_EQ(a.Budget(), 3);
  EXPECT_EQ(a.TierOf(M::Horde), 2);
  EXPECT_EQ(a.TierOf(M::Brood), 1);
  EXPECT_EQ(a.TierOf(M::Swift), 0);
  // Unused slots must not count as a held modifier: asking for None gives tier 0 and Has gives
  // false, although three slots are empty.
  EXPECT_EQ(a.TierOf(M::None), 0);
  EXPECT_TRUE(a.Has(M::Horde));
  EXPECT_FALSE(a.Has(M::None));
  EXPECT_EQ(a[0], RoomMod(M::Brood, 1));
  EXPECT_EQ(a[1], RoomMod(M::Horde, 2));
  for (int slot = 2; slot < RoomSpec::Slots; ++slot) EXPECT_EQ(a[slot], RoomMod());
}

TEST(RoomSpec, WithoutModifiers) {
  EXPECT_EQ(RoomSpec(RoomReward::Boss).ToString(), "Boss");
  EXPECT_EQ(Spec(RoomReward::Finale, {}).ToString(), "Finale");
  EXPECT_EQ(RoomSpec().ToString(), "None");
  EXPECT_EQ(RoomSpec(RoomReward::Gold), Spec(RoomReward::Gold, {}));
  EXPECT_EQ(RoomSpec(RoomReward::Gold).Count(), 0);
  EXPECT_EQ(RoomSpec(RoomReward::Gold).Budget(), 0);
  EXPECT_NE(RoomSpec(RoomReward::Gold), RoomSpec(RoomReward::Xp));
  // An unnamed reward is accepted by the constructor and printed as its number; only the modifiers
  // are range-checked here.
  EXPECT_EQ(RoomSpec(static_cast<RoomReward>(9)).ToString(), "9");
}

TEST(RoomSpec, HashCodeMixesEverySlot) {
  // h = reward, then h x 31 + (kind x 8 + tier) per slot, wrapping.
  EXPECT_EQ(RoomSpec(RoomReward::Boss).HashCode(), 5 * 28629151);
  const RoomSpec spec = Spec(RoomReward::Rest, {RoomMod(M::Swift, 2), RoomMod(M::Brood, 1)});
  std::uint32_t h = 4;
  // Brood 1 gives 2 x 8 + 1 = 17 and Swift 2 gives 4 x 8 + 2 = 34. Brood is mixed first although
  // Swift is listed first, and the three empty slots add 0.
  for (const std::uint32_t part : {17u, 34u, 0u, 0u, 0u}) h = h * 31u + part;
  EXPECT_EQ(spec.HashCode(), static_cast<std::int32_t>(h));
  const RoomSpec full = Spec(
      RoomReward::Finale, {RoomMod(M::OrbitalDrop, 5), RoomMod(M::Demolition, 5),
                           RoomMod(M::Escort, 5), RoomMod(M::Horde, 5), RoomMod(M::Permafrost, 5)});
  std::uint32_t w = 6;
  // Kinds 8 to 12 at tier 5 run from 8 x 8 + 5 = 69 up to 12 x 8 + 5 = 101, in kind order and not
  // in the shuffled order of the call.
  for (const std::uint32_t part : {69u, 77u, 85u, 93u, 101u}) w = w * 31u + part;
  EXPECT_EQ(full.HashCode(), static_cast<std::int32_t>(w));
  EXPECT_EQ(full.Count(), 5);
  EXPECT_EQ(full.Budget(), 25);
}

TEST(RoomSpec, BadModifiersThrow) {
  // Six different kinds with valid tiers, so that the count is the one rule broken.
  EXPECT_THAT(
      [] {
        Spec(RoomReward::None,
             {RoomMod(M::Brood, 1), RoomMod(M::Swift, 1), RoomMod(M::Horde, 1),
              RoomMod(M::Escort, 1), RoomMod(M::Enrage, 1), RoomMod(M::Shrouded, 1)});
      },
      ThrowsSim<ArgumentException>("a room holds at most 5 modifiers", "mods"));
  // None marks an empty slot, so it is refused as a listed entry even with a valid tier.
  EXPECT_THAT(
      [] {
        Spec(RoomReward::None, {RoomMod(M::Horde, 1), RoomMod(M::None, 1)});
      },
      ThrowsSim<ArgumentOutOfRangeException>("not a room modifier", "mods"));
  EXPECT_THAT([] { Spec(RoomReward::None, {RoomMod(static_cast<M>(13), 1)}); },
              ThrowsSim<ArgumentOutOfRangeException>("not a room modifier", "mods"));
  EXPECT_THAT([] { Spec(RoomReward::None, {RoomMod(static_cast<M>(-1), 1)}); },
              ThrowsSim<ArgumentOutOfRangeException>("not a room modifier", "mods"));
  EXPECT_THAT([] { Spec(RoomReward::None, {RoomMod(M::Horde, 0)}); },
              ThrowsSim<ArgumentOutOfRangeException>("a tier is 1 to 5", "mods"));
  EXPECT_THAT([] { Spec(RoomReward::None, {RoomMod(M::Horde, 6)}); },
              ThrowsSim<ArgumentOutOfRangeException>("a tier is 1 to 5", "mods"));
  // The two Hordes differ in tier and have Brood between them, so the rule goes by kind alone and
  // does not need the repeats to be listed side by side.
  EXPECT_THAT(
      [] {
        Spec(RoomReward::None, {RoomMod(M::Horde, 2), RoomMod(M::Brood, 1), RoomMod(M::Horde, 3)});
      },
      ThrowsSim<ArgumentException>("a room holds at most one of each modifier", "mods"));
}

// The value reported is the part that failed: the kind, by name or by number if it has none, or
// else the tier. FAIL catches a constructor that returns without throwing.
TEST(RoomSpec, FailuresCarryTheOffendingValue) {
  try {
    Spec(RoomReward::None, {RoomMod(static_cast<M>(13), 1)});
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "13");
  }
  try {
    Spec(RoomReward::None, {RoomMod(M::Horde, 1), RoomMod(M::None, 1)});
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "None");
  }
  try {
    Spec(RoomReward::None, {RoomMod(M::Horde, 6)});
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "6");
  }
}

TEST(RoomSpec, EntriesAreTestedInSortedOrder) {
  // Horde's bad tier is listed first, but the None kind sorts ahead of it.
  EXPECT_THAT(
      [] {
        // None's tier of 0 is out of range as well, so this also shows that an entry's kind is
        // tested before its tier.
        Spec(RoomReward::None, {RoomMod(M::Horde, 9), RoomMod(M::None, 0)});
      },
      ThrowsSim<ArgumentOutOfRangeException>("not a room modifier", "mods"));
  // A repeated kind with a bad tier fails on the tier of the first of them.
  try {
    Spec(RoomReward::None, {RoomMod(M::Swift, 2), RoomMod(M::Swift, 7)});
    FAIL();
  } catch (const ArgumentOutOfRangeException& e) {
    // The range failure wins over the duplicate one, which would be a different message.
    EXPECT_EQ(e.Message(), "a tier is 1 to 5");
    EXPECT_EQ(e.ActualValue(), "7");
  }
}

TEST(RoomSpec, CallersArrayKeepsItsOrder) {
  const std::array<RoomMod, 3> mods = {RoomMod(M::Horde, 2), RoomMod(M::Brood, 1),
                                       RoomMod(M::Swift, 4)};
  // Sorting has to work on the spec's own copy: the array keeps Horde, Brood, Swift while the spec
  // prints them by kind as 2, 4, 9.
  const RoomSpec spec(RoomReward::Xp, mods);
  EXPECT_EQ(mods[0], RoomMod(M::Horde, 2));
  EXPECT_EQ(mods[1], RoomMod(M::Brood, 1));
  EXPECT_EQ(mods[2], RoomMod(M::Swift, 4));
  EXPECT_EQ(spec.ToString(), "Xp [Brood 1, Swift 4, Horde 2]");
}

TEST(RoomSpec, SlotOutsideTheFiveThrows) {
  const RoomSpec spec(RoomReward::None);
  // Valid slots are 0 to 4, so -1 and 5 sit just outside each end.
  for (const int slot : {-1, 5, 100}) {
    SCOPED_TRACE(slot);
    EXPECT_THAT([&] { (void)spec[slot]; },
                ThrowsSim<ArgumentOutOfRangeException>(
                    "Specified argument was out of the range of valid values.", "slot"));
  }
}

TEST(RoomModifier, Names) {
  EXPECT_EQ(ToString(M::VolatileDead), "VolatileDead");
  EXPECT_EQ(ToString(M::OrbitalDrop), "OrbitalDrop");
  EXPECT_EQ(ToString(static_cast<M>(13)), "13");
  // NameOf gives an empty string for an unnamed value, and ToString falls back to the number.
  EXPECT_EQ(NameOf(static_cast<M>(13)), "");
  EXPECT_EQ(ToString(RoomReward::Xp), "Xp");
}

}  // namespace
}  // namespace sim
