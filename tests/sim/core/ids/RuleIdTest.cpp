/*
 * Checks that rule ids 0 to 102 have distinct, non-empty names and that 103, just past them, has
 * none and prints as its number.
 */
#include "sim/core/ids/RuleId.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sim {
namespace {

TEST(RuleId, EveryValueFromNoneToEyeOfTheStormHasItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i <= 102; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(NameOf(RuleId{i}).empty());
    names.insert(ToString(RuleId{i}));
  }
  // The set drops repeats, so 103 entries prove that no two ids share a name.
  EXPECT_EQ(names.size(), 103u);
  EXPECT_EQ(NameOf(RuleId::None), "None");
  EXPECT_EQ(ToString(RuleId{14}), "Shatter");
  EXPECT_EQ(ToString(RuleId{55}), "DistantThunder");
  EXPECT_EQ(ToString(RuleId{61}), "Fork");
  EXPECT_EQ(ToString(RuleId{102}), "EyeOfTheStorm");
  EXPECT_EQ(NameOf(RuleId{103}), "");
  EXPECT_EQ(ToString(RuleId{103}), "103");
}

}  // namespace
}  // namespace sim
