/*
 * Checks the rules for player names: how typed text is cleaned and judged, how names are rolled,
 * and how companions are named from a seed and a seat. Expected results for the fixed seeds are
 * written out, so a change to the name pool's order or to the mixing of the seed shows up here.
 */
#include "game/profile/PlayerNames.h"

#include <algorithm>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace game {
namespace {

using ::testing::ElementsAre;

TEST(PlayerNames, TypedNamesAreCleanedThenCheckedForGlyphsThenLength) {
  struct Case {
    const char* text;
    const char* cleaned;
    // Problem judges the cleaned text while IsValid judges the text as given. That is why
    // "Ashen\tWren" has no problem and yet is not valid: it must be cleaned first.
    std::optional<std::string_view> problem;
    bool valid;
  };
  const Case cases[] = {
      {"Ashen Wren", "Ashen Wren", std::nullopt, true},
      {"Ashen\tWren", "Ashen Wren", std::nullopt, false},
      {"  Ashen \n\r Wren  ", "Ashen Wren", std::nullopt, false},
      {"Ann\xC2\xA0Lee", "Ann Lee", std::nullopt, false},      // no-break space
      {"Ann\xE3\x80\x80Lee", "Ann Lee", std::nullopt, false},  // ideographic space
      {"O'Brien-2", "O'Brien-2", std::nullopt, true},
      {"Zo\xC3\xAB", "Zo\xC3\xAB", PlayerNames::GlyphReason, false},  // accented letter
      {"ab", "ab", PlayerNames::LengthReason, false},
      {"ab!", "ab!", PlayerNames::GlyphReason, false},  // glyphs first, then length
      {"a!", "a!", PlayerNames::GlyphReason, false},
      {"abcdefghijklmnop", "abcdefghijklmnop", std::nullopt, true},  // 16
      {"abcdefghijklmnopq", "abcdefghijklmnopq", PlayerNames::LengthReason, false},
      {"   ", "", PlayerNames::LengthReason, false},
      {"", "", PlayerNames::LengthReason, false},
      {"a_b", "a_b", PlayerNames::GlyphReason, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with old content so that a result of "" proves the output was overwritten, not left
    // alone.
    std::string cleaned = "stale";
    EXPECT_EQ(PlayerNames::Problem(c.text, cleaned), c.problem);
    EXPECT_EQ(cleaned, c.cleaned);
    EXPECT_EQ(PlayerNames::Clean(c.text), c.cleaned);
    EXPECT_EQ(PlayerNames::IsValid(c.text), c.valid);
  }
}

TEST(PlayerNames, RolledNamesAreValidAndFromThePools) {
  // A fixed seed makes the 200 rolls the same on each run, so a failure can be repeated.
  platform::Random random(7);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string name = PlayerNames::Roll(&random);
    ASSERT_TRUE(PlayerNames::IsValid(name)) << name;
    // The name is split at its first space, so an adjective containing a space would not be found
    // in its pool.
    const std::size_t space = name.find(' ');
    ASSERT_NE(space, std::string::npos);
    const auto& adjectives = PlayerNames::Adjectives;
    const auto& nouns = PlayerNames::Nouns;
    EXPECT_NE(std::find(adjectives.begin(), adjectives.end(), name.substr(0, space)),
              adjectives.end());
    EXPECT_NE(std::find(nouns.begin(), nouns.end(), name.substr(space + 1)), nouns.end());
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), 100u);
  // Roll also works without a generator. The pairing below is 9 + 1 + 6 = 16 characters, exactly
  // the limit.
  EXPECT_TRUE(PlayerNames::IsValid(PlayerNames::Roll()));
  // The longest pairing still fits.
  EXPECT_TRUE(PlayerNames::IsValid("Stormborn Falcon"));
}

TEST(PlayerNames, CompanionNamesFollowTheSeedAndAvoidPeople) {
  const std::vector<std::string> none;
  EXPECT_EQ(PlayerNames::BotName(0, 1, none), "Alice Bot");
  EXPECT_EQ(PlayerNames::BotName(0, 2, none), "Arthur Bot");
  EXPECT_EQ(PlayerNames::BotName(0, 3, none), "Ben Bot");
  EXPECT_EQ(PlayerNames::BotName(0, 4, none), "Charlotte Bot");
  // The taken name is in lower case, yet "Alice Bot" is passed over: the comparison ignores case.
  // Every seat then moves one name along, so seat 1 gets what seat 2 had.
  const std::vector<std::string> alice{"alice bot"};
  // These views are read after the loop, so the names BotName returns must outlive the call.
  std::vector<std::string_view> avoiding;
  for (int seat = 1; seat <= 4; ++seat) avoiding.push_back(PlayerNames::BotName(0, seat, alice));
  EXPECT_THAT(avoiding, ElementsAre("Arthur Bot", "Ben Bot", "Charlotte Bot", "Clara Bot"));

  // Any seed: the pool in a permuted order, four different names.
  for (const std::int32_t seed : {1, -1, 12345, 0x7FFFFFFF, -2147483647 - 1}) {
    SCOPED_TRACE(seed);
    std::set<std::string_view> names;
    for (int seat = 1; seat <= 4; ++seat) names.insert(PlayerNames::BotName(seed, seat, none));
    EXPECT_EQ(names.size(), 4u);
  }
  // Seed 1: h = 0x9E3779B1, step = (h >> 5) | 1; the first pick is h mod 32 = 17.
  EXPECT_EQ(PlayerNames::BotName(1, 1, none), PlayerNames::BotNames[17]);
}

TEST(PlayerNames, CompanionNameErrors) {
  const std::vector<std::string> none;
  for (const int seat : {0, 5, -1}) {
    EXPECT_THAT([&] { PlayerNames::BotName(0, seat, none); },
                ThrowsSim<sim::ArgumentOutOfRangeException>("A companion seat is 1 to 4.", "seat"));
  }
  // All but the last two names are taken. Seat 2 gets the second free one, and seat 3 has none
  // left, which is an error rather than a repeated name.
  std::vector<std::string> everyone(PlayerNames::BotNames.begin(), PlayerNames::BotNames.end() - 2);
  EXPECT_EQ(PlayerNames::BotName(0, 2, everyone), "William Bot");
  EXPECT_THAT([&] { PlayerNames::BotName(0, 3, everyone); },
              ThrowsSim<sim::InvalidOperationException>("No unique companion name available."));
}

TEST(PlayerNames, FallbackAndSoloSeedAreStable) {
  EXPECT_EQ(PlayerNames::Fallback(3), "P3");
  EXPECT_EQ(PlayerNames::Fallback(-12), "P-12");
  // Compares addresses, not text: the same number must give the same stored string each time, so a
  // caller can hold the reference.
  EXPECT_EQ(&PlayerNames::Fallback(3), &PlayerNames::Fallback(3));
  EXPECT_EQ(PlayerNames::SoloBotNameSeed(), PlayerNames::SoloBotNameSeed());
}

}  // namespace
}  // namespace game
