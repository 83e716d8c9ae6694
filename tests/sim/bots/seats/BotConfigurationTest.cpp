/*
 * Checks how companions for seats 2 to 4 get their class and theme: drawn from a seed, asked for
 * through Select, or drawn again around the classes people play. The tests build a
 * BotConfiguration, change it with SetHumanClasses or Select, and read the result with For.
 * Requested and excluded seats must survive a redraw, and refused input must leave the earlier
 * choice standing. The last two tests check BotChoice and BotLoadout directly, without a
 * configuration.
 */
#include "sim/bots/seats/BotConfiguration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace {

using sim::BotChoice;
using sim::BotConfiguration;
using sim::BotLoadout;
using sim::BotTheme;
using sim::ClassId;
using sim_testing::ThrowsSim;

// Counts how many players have each class, people and companions together. Excluded is a mask by
// seat number, so 1 << 4 leaves out seat 4 and 3 << 3 leaves out seats 3 and 4. The human classes
// must be 0 to 2, as they index the array unchecked.
std::array<int, 3> ClassTotals(const BotConfiguration& configuration,
                               const std::vector<int>& humans, int excluded) {
  std::array<int, 3> totals{};
  for (int cls : humans) ++totals[static_cast<std::size_t>(cls)];
  for (int seat = 2; seat <= 4; ++seat)
    if ((excluded & (1 << seat)) == 0)
      ++totals[static_cast<std::size_t>(configuration.For(seat).Loadout.Class)];
  return totals;
}

// The seeds include zero, a negative one and the largest int, so the draw must cope with the whole
// range. With three seats and three flags, all flags set means no two companions share a class.
TEST(BotConfiguration, OneSeedGivesTheSameCompanionsInThreeClasses) {
  for (int seed : {0, 1, 7, -12345, 2147483647}) {
    SCOPED_TRACE(seed);
    const BotConfiguration a(seed);
    const BotConfiguration b(seed);
    std::array<bool, 3> seen{};
    for (int seat = 2; seat <= 4; ++seat) {
      EXPECT_EQ(a.For(seat), b.For(seat));
      EXPECT_TRUE(a.For(seat).Valid());
      EXPECT_EQ(a.For(seat).Generation, 1);
      EXPECT_EQ(a.For(seat).RequestedClass, -1);
      seen[static_cast<std::size_t>(a.For(seat).Loadout.Class)] = true;
    }
    EXPECT_EQ(seen, (std::array<bool, 3>{true, true, true}));
  }
  const BotConfiguration c(3);
  // For accepts any seat number; outside 2 to 4 it gives a choice that is not present.
  for (int seat : {1, 5, -3, 0}) EXPECT_FALSE(c.For(seat).Present());
}

TEST(BotConfiguration, CompanionsNeverTakeAHumansClassWhileAnotherIsFree) {
  struct Case {
    std::vector<int> Humans;
    int Excluded;
  };
  const Case cases[] = {
      {{1}, 0},          // one person, three companions: one class each
      {{1}, 1 << 4},     // two people, seat 4 a person of no listed class
      {{0, 2}, 1 << 3},  // seat 3 is a person: two companions
      {{2, 2}, 0},       // two people of one class
      {{0, 1}, 3 << 3},  // one companion, one class free
  };
  for (int seed = 1; seed <= 40; ++seed) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " excluded " << c.Excluded);
      BotConfiguration configuration(seed);
      // The constructor has already drawn three companions without knowing of any people, so this
      // call has to move those that clash.
      configuration.SetHumanClasses(c.Humans, c.Excluded);
      const std::array<int, 3> totals = ClassTotals(configuration, c.Humans, c.Excluded);
      // Example: people {0, 1} with only seat 2 a companion. Class 2 gives totals {1, 1, 1}, least
      // 1, and passes with 1 - 1 = 0. Class 0 would give {2, 1, 0}, least 0, and fail with 2 - 1 =
      // 1.
      const int least = *std::min_element(totals.begin(), totals.end());
      for (int seat = 2; seat <= 4; ++seat) {
        if ((c.Excluded & (1 << seat)) != 0) continue;
        const auto cls = static_cast<int>(configuration.For(seat).Loadout.Class);
        // Its class, counted without itself, is among the least used.
        EXPECT_LE(totals[static_cast<std::size_t>(cls)] - 1, least) << "seat " << seat;
        if (least == 0) {
          EXPECT_EQ(std::count(c.Humans.begin(), c.Humans.end(), cls), 0) << "seat " << seat;
        }
      }
    }
  }
}

TEST(BotConfiguration, RequestedAndExcludedSeatsStay) {
  BotConfiguration configuration(9);
  // Class 0 is asked for by number. An accepted change raises the seat's generation from 1 to 2,
  // while repeating the request must leave it at 2.
  ASSERT_TRUE(configuration.Select(3, 0, BotTheme::Support, 0));
  const BotChoice requested = configuration.For(3);
  EXPECT_EQ(requested.Loadout, BotLoadout(ClassId::Pyromancer, BotTheme::Support));
  EXPECT_EQ(requested.Generation, 2);
  // The same request again changes nothing.
  EXPECT_TRUE(configuration.Select(3, 0, BotTheme::Support, 0));
  EXPECT_EQ(configuration.For(3), requested);

  const BotChoice excluded = configuration.For(4);
  // Puts three people on the class requested for seat 3 and one on seat 4's class. Both would be
  // reasons to move a drawn companion; the request holds the first seat and the mask the second.
  configuration.SetHumanClasses(std::vector<int>{0, 0, 0, static_cast<int>(excluded.Loadout.Class)},
                                1 << 4);
  EXPECT_EQ(configuration.For(3), requested);  // crowded, but asked for
  EXPECT_EQ(configuration.For(4), excluded);
}

// Covers both sides of the limits: seats 1 and 5 around 2 to 4, classes -2 and 3 around -1 to 2
// (where -1 asks for no particular class), and themes -1 and 5 around 0 to 4.
TEST(BotConfiguration, SelectRefusesInvalidRequests) {
  BotConfiguration configuration(5);
  const BotChoice before = configuration.For(2);
  EXPECT_FALSE(configuration.Select(1, 0, BotTheme::None, 0));
  EXPECT_FALSE(configuration.Select(5, 0, BotTheme::None, 0));
  EXPECT_FALSE(configuration.Select(2, -2, BotTheme::None, 0));
  EXPECT_FALSE(configuration.Select(2, 3, BotTheme::None, 0));
  EXPECT_FALSE(configuration.Select(2, 0, static_cast<BotTheme>(5), 0));
  EXPECT_FALSE(configuration.Select(2, 0, static_cast<BotTheme>(-1), 0));
  EXPECT_EQ(configuration.For(2), before);
}

TEST(BotChoice, ValidRefusesMismatchedOrUnknownChoices) {
  const BotLoadout cryo(ClassId::Cryomancer, BotTheme::AreaClear);
  struct Case {
    const char* Name;
    BotChoice Choice;
    bool Valid;
  };
  // A refused row breaks a single rule, so it shows which one refused it. In the rows for loadout
  // class 3 and theme 5, request and loadout do not contradict each other, which leaves the range
  // check as the reason.
  const Case cases[] = {
      {"any class", BotChoice(1, -1, BotTheme::AreaClear, cryo), true},
      {"asked class", BotChoice(4, 1, BotTheme::AreaClear, cryo), true},
      {"never re-resolved", BotChoice(BotChoice::Fixed, -1, BotTheme::AreaClear, cryo), true},
      {"no generation", BotChoice(0, -1, BotTheme::AreaClear, cryo), false},
      {"class 1 resolved to 2",
       BotChoice(1, 1, BotTheme::AreaClear, BotLoadout(ClassId::Stormcaller, BotTheme::AreaClear)),
       false},
      {"theme differs", BotChoice(1, -1, BotTheme::Support, cryo), false},
      {"requested class 3", BotChoice(1, 3, BotTheme::AreaClear, cryo), false},
      {"requested class -2", BotChoice(1, -2, BotTheme::AreaClear, cryo), false},
      {"loadout class 3",
       BotChoice(1, -1, BotTheme::AreaClear,
                 BotLoadout(static_cast<ClassId>(3), BotTheme::AreaClear)),
       false},
      {"theme 5",
       BotChoice(1, -1, static_cast<BotTheme>(5),
                 BotLoadout(ClassId::Cryomancer, static_cast<BotTheme>(5))),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Choice.Valid(), c.Valid);
  }
}

TEST(BotLoadout, TryKnownAndResolveCheckTheirArguments) {
  BotLoadout loadout(ClassId::Stormcaller, BotTheme::Support);
  EXPECT_TRUE(BotLoadout::TryKnown(0, 0, loadout));
  EXPECT_EQ(loadout, BotLoadout(ClassId::Pyromancer, BotTheme::None));
  // Put back to a value other than the default, so that the next check can tell a reset from an
  // untouched argument: on failure TryKnown overwrites it with an empty loadout.
  loadout = BotLoadout(ClassId::Stormcaller, BotTheme::Support);
  EXPECT_FALSE(BotLoadout::TryKnown(3, 1, loadout));
  EXPECT_EQ(loadout, BotLoadout());
  EXPECT_FALSE(BotLoadout::TryKnown(0, 5, loadout));
  EXPECT_FALSE(BotLoadout::TryKnown(0, -1, loadout));
  EXPECT_FALSE(BotLoadout::TryKnown(-1, 0, loadout));

  const char* range = "Specified argument was out of the range of valid values.";
  // Seat, generation and theme are wrong one at a time, and the matcher also checks the parameter
  // name, so an error blamed on the wrong argument fails.
  EXPECT_THAT([] { BotLoadout::Resolve(1, 5, 1, std::nullopt, BotTheme::None); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "seatId"));
  EXPECT_THAT([] { BotLoadout::Resolve(1, 2, 0, std::nullopt, BotTheme::None); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "generation"));
  EXPECT_THAT([] { BotLoadout::Resolve(1, 2, 1, std::nullopt, static_cast<BotTheme>(7)); },
              ThrowsSim<sim::ArgumentException>("Unknown bot theme.", "selectedTheme"));
  // The class is the seeded draw's when none is asked for; themes are never drawn.
  const BotLoadout drawn = BotLoadout::Resolve(11, 2, 1, std::nullopt, BotTheme::CrowdControl);
  EXPECT_EQ(drawn.Theme, BotTheme::CrowdControl);
  EXPECT_EQ(drawn, BotLoadout::Resolve(11, 2, 1, std::nullopt, BotTheme::CrowdControl));
}

}  // namespace
