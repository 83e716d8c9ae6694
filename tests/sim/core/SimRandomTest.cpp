/*
 * Pins the random generator to exact 32-bit states and draws, so a change in seeding or stepping
 * shows up as a wrong number. The state after a step is itself the draw, which lets the tests
 * compare State, NextUInt and the static step on a bare integer directly. Floats and bounded draws
 * are then checked as functions of that same word, and Restore as the way to resume a sequence.
 */
#include "sim/core/SimRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <type_traits>

#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// A copy would be a second generator producing the same draws, so the type can be moved but not
// copied.
static_assert(!std::is_copy_constructible_v<SimRandom>);
static_assert(!std::is_copy_assignable_v<SimRandom>);
static_assert(std::is_nothrow_move_constructible_v<SimRandom>);
static_assert(std::is_nothrow_move_assignable_v<SimRandom>);
static_assert(!std::is_convertible_v<int, SimRandom>);

// State is what the constructor leaves before any draw, and Draws are the first three outputs
// after it. Seed 0 would multiply to 0, which xorshift cannot leave, so it starts from a nonzero
// value of its own.
struct SeedCase {
  int Seed;
  std::uint32_t State;
  std::array<std::uint32_t, 3> Draws;
};

TEST(SimRandom, SeedsGiveTheFixedStatesAndSequences) {
  const SeedCase cases[] = {
      {0, 0x9E3779B9u, {1359758873u, 3761132862u, 2075758394u}},
      {1, 0x9E3779B1u, {1361921809u, 3224134966u, 3722112275u}},
      {-1, 0x61C8864Fu, {1361741615u, 941858504u, 883809685u}},
      // The multiply wraps: only the low 32 bits of seed * 0x9E3779B1 survive.
      {INT32_MIN, 0x80000000u, {2148024320u, 2299036804u, 2861646152u}},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.Seed);
    SimRandom random(c.Seed);
    EXPECT_EQ(random.State(), c.State);
    for (std::uint32_t expected : c.Draws) {
      EXPECT_EQ(random.NextUInt(), expected);
      EXPECT_EQ(random.State(), expected);
    }
  }
}

// The static form advances the caller's integer in place and returns it. Both sides take 101 steps
// from the same start, so ending equal shows they follow one stream.
TEST(SimRandom, StaticStepMatchesTheMemberStep) {
  SimRandom random(1);
  std::uint32_t state = 0x9E3779B1u;
  EXPECT_EQ(SimRandom::NextUInt(state), 1361921809u);
  EXPECT_EQ(state, 1361921809u);
  EXPECT_EQ(random.NextUInt(), 1361921809u);
  for (int i = 0; i < 100; ++i) {
    random.NextUInt();
    SimRandom::NextUInt(state);
  }
  EXPECT_EQ(state, random.State());
}

// The draw becomes the 32 fraction bits with its low byte cleared: 1361921809 ends in 0x11, so the
// raw value is 1361921809 - 17 = 1361921792. The state keeps the uncut word, so later draws are
// unaffected.
TEST(SimRandom, NextFloatClearsTheLowEightBits) {
  SimRandom random(1);
  EXPECT_EQ(random.NextFloat().Raw, 1361921792);  // about 0.3170971
  EXPECT_EQ(random.State(), 1361921809u);
  EXPECT_EQ(random.NextFloat().Raw, std::int64_t{3224134966u & 0xFFFFFF00u});
  EXPECT_EQ(random.NextFloat().Raw, std::int64_t{3722112275u & 0xFFFFFF00u});

  // The extremes of the step: all ones gives the largest value below 1, a
  // step into the low byte gives exactly 0.
  SimRandom extreme(1);
  extreme.Restore(0x5E6CFCE7u);  // steps to 0xFFFFFFFF
  EXPECT_EQ(extreme.NextFloat().Raw, 0xFFFFFF00);
  extreme.Restore(0xDAF75BD9u);  // steps to 0x000000FF
  EXPECT_EQ(extreme.NextFloat(), SimScalar::Zero);
}

// The result is (x - 1) mod bound. A step never yields x = 0, so x - 1 runs from 0 to 0xFFFFFFFE
// and a bound of 0xFFFFFFFF can take it whole.
TEST(SimRandom, NextBelowTakesOneStepWhenNothingIsRejected) {
  struct Case {
    std::uint32_t Bound;
    std::uint32_t Expected;
  };
  const Case cases[] = {
      {1, 0},                      // always 0, still a step
      {10, 8},                     // 1361921808 mod 10
      {0xFFFFFFFFu, 1361921808u},  // x - 1 itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bound);
    std::uint32_t state = 0x9E3779B1u;  // seed 1
    EXPECT_EQ(SimRandom::NextBelow(state, c.Bound), c.Expected);
    EXPECT_EQ(state, 1361921809u);
  }
}

TEST(SimRandom, NextBelowConsumesRejectedSteps) {
  // Bound 2^31 + 1 accepts only x - 1 < 2^31 + 1; from seed 2 the first two
  // steps land above that and are thrown away.
  SimRandom reference(2);
  std::uint32_t state = reference.State();
  // The third step gives 741669322, hence the result 741669321, and the caller's state has moved
  // three steps. Code sharing a stream must not count on one step per bounded draw.
  EXPECT_EQ(SimRandom::NextBelow(state, 0x80000001u), 741669321u);
  reference.NextUInt();
  reference.NextUInt();
  EXPECT_EQ(reference.NextUInt(), 741669322u);
  EXPECT_EQ(state, reference.State());
}

TEST(SimRandom, NextBelowRefusesAZeroBoundWithoutStepping) {
  std::uint32_t state = 0x9E3779B1u;
  EXPECT_THAT([&] { SimRandom::NextBelow(state, 0); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "a draw below a bound needs a bound of at least 1", "bound"));
  EXPECT_EQ(state, 0x9E3779B1u);
}

TEST(SimRandom, RestoreContinuesTheSameSequence) {
  SimRandom original(12345);
  original.NextUInt();
  const std::uint32_t captured = original.State();
  std::array<std::uint32_t, 4> expected{};
  for (std::uint32_t& value : expected) value = original.NextUInt();

  SimRandom restored(0);
  restored.Restore(captured);
  EXPECT_EQ(restored.State(), captured);
  for (std::uint32_t value : expected) EXPECT_EQ(restored.NextUInt(), value);
}

TEST(SimRandom, RestoreRefusesStateZeroAndKeepsTheState) {
  SimRandom random(1);
  random.NextUInt();
  EXPECT_THAT([&] { random.Restore(0); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "xorshift never leaves state 0, so no live world can be in it", "state"));
  try {
    random.Restore(0);
    ADD_FAILURE() << "Restore(0) did not throw";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_TRUE(e.HasActualValue());
    EXPECT_EQ(e.ActualValue(), "0");
  }
  // The refused calls left the stream where it stood after one draw, so the second value of seed 1
  // comes next.
  EXPECT_EQ(random.State(), 1361921809u);
  EXPECT_EQ(random.NextUInt(), 3224134966u);
}

TEST(SimRandom, MoveCarriesTheState) {
  SimRandom source(1);
  source.NextUInt();
  SimRandom moved(std::move(source));
  EXPECT_EQ(moved.NextUInt(), 3224134966u);
  SimRandom assigned(0);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.NextUInt(), 3722112275u);
}

}  // namespace
}  // namespace sim
