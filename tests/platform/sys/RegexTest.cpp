/*
 * Exercises matching and replacing with lookarounds, word boundaries and empty matches on UTF-8
 * text, and the error a bad pattern raises.
 */
#include "platform/sys/Regex.h"

#include <gtest/gtest.h>

namespace {

using platform::Regex::Matches;
using platform::Regex::ReplaceAll;

TEST(Regex, LookaroundsJoinANumberToItsUnit) {
  // Matches only the space itself: a digit must stand before it, and after it an m or s that no
  // letter or brace follows. "3 m wide" matches, while "3 mi" fails on the i.
  const char* pattern = "(?<=\\d) (?=[ms](?![A-Za-z{]))";
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {
      {"Every 0.33 s it strikes", "Every 0.33\u00A0s it strikes"},
      {"3 m wide, 2 s.", "3\u00A0m wide, 2\u00A0s."},
      {"3 mi, 4 seconds, 5 {s}", "3 mi, 4 seconds, 5 {s}"},
      {"x m", "x m"},
      {"", ""},
      {"\u00B0 9 m\u00B0", "\u00B0 9\u00A0m\u00B0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(pattern, c.In, "\u00A0"), c.Out) << c.In;
}

TEST(Regex, WordBoundariesMatchWholeWordsOnly) {
  EXPECT_TRUE(Matches("\\bBurn\\b", "applying Burn."));
  EXPECT_FALSE(Matches("\\bBurn\\b", "Burning enemies"));
  EXPECT_FALSE(Matches("\\bShock\\b", "Shocked"));
  EXPECT_TRUE(Matches("\\bShock\\b", "(Burn, Chill or Shock)"));
}

TEST(Regex, EmptyMatchesStepOverWholeCharacters) {
  // The empty pattern matches before a, before é and at the end, giving three dashes. None may
  // fall between the two bytes of é.
  EXPECT_EQ(ReplaceAll("", "a\u00E9", "-"), "-a-\u00E9-");
}

TEST(Regex, ABadPatternThrowsWithItsOffset) {
  try {
    Matches("ab(c", "abc");
    FAIL() << "no throw";
  } catch (const platform::RegexError& e) {
    // The pattern is four characters long and the group is found unclosed only at its end, hence
    // offset 4.
    EXPECT_EQ(e.Offset(), 4u);
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos)
        << e.what();
  }
}

}  // namespace
