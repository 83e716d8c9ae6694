/*
 * Checks the catalog that maps an enemy kind to its one shared machine. RegularKinds lists the
 * kinds that have one, Exists answers whether a kind does, and For returns the machine or throws.
 * The table behind RegularMachines must hold the very objects For returns, so the tests compare
 * addresses rather than contents.
 */
#include "sim/enemies/AiMachines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(AiMachines, EveryRegularKindHasItsMachine) {
  for (const EnemyKind kind : AiMachines::RegularKinds) {
    SCOPED_TRACE(ToString(kind));
    // Stops the test here, because For throws for a kind without a machine.
    ASSERT_TRUE(AiMachines::Exists(kind));
    const AiMachine& m = AiMachines::For(kind);
    EXPECT_EQ(m.Kind, kind);
    // Built once: the same machine every time.
    EXPECT_EQ(&AiMachines::For(kind), &m);
    EXPECT_TRUE(m.Has(StateId::Idle));
  }
}

TEST(AiMachines, RegularKindsInBuildOrder) {
  // The order is not numeric: 6 comes after 8, and 4 is absent.
  const int expected[] = {0, 1, 2, 3, 5, 7, 8, 6, 13, 14, 15, 16};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(ToUnderlying(AiMachines::RegularKinds[static_cast<std::size_t>(i)]), expected[i]);
}

TEST(AiMachines, KindsWithoutAMachineFailWithTheirName) {
  struct Case {
    EnemyKind Kind;
    const char* Message;
  };
  // One gap between the regular kinds, and one value on either side of their range 0 to 16.
  const Case cases[] = {
      {static_cast<EnemyKind>(4), "4 has no state machine yet"},
      {static_cast<EnemyKind>(-1), "-1 has no state machine yet"},
      {static_cast<EnemyKind>(17), "17 has no state machine yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_FALSE(AiMachines::Exists(c.Kind));
    EXPECT_THAT([&] { AiMachines::For(c.Kind); }, ThrowsSim<InvalidOperationException>(c.Message));
  }
}

TEST(AiMachines, TheFastPathGivesTheCatalogsOwnMachines) {
  // The table the fast path reads holds each regular kind's own machine.
  for (int pass = 0; pass < 2; ++pass)
    for (const EnemyKind kind : AiMachines::RegularKinds) {
      const AiMachine& machine = AiMachines::For(kind);
      // The table is indexed by the kind's number, not by its place in RegularKinds: kind 6 is
      // eighth in that list but sits in slot 6.
      EXPECT_EQ(
          &machine,
          AiMachines::detail::RegularMachines()[static_cast<std::size_t>(ToUnderlying(kind))]);
      EXPECT_EQ(machine.Kind, kind);
    }
  // A kind without a machine fails every time.
  for (int pass = 0; pass < 2; ++pass)
    EXPECT_THROW(AiMachines::For(static_cast<EnemyKind>(4)), InvalidOperationException);
}

}  // namespace
}  // namespace sim
