#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "sim/core/IdSet.h"

namespace sim {
namespace {

std::vector<int> Walk(const IdSet& set) { return {set.begin(), set.end()}; }

// Adds and removes drawn from a fixed sequence, sizes crossing the inline
// ids and back again, checked at every step against an ordered set.
TEST(IdSet, MatchesAnOrderedSetThroughAddsAndRemovesOfEverySize) {
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (const int range : {3, 8, 40}) {
    SCOPED_TRACE(range);
    IdSet set;
    std::set<int> expected;
    for (int step = 0; step < 2000; ++step) {
      const int id = static_cast<int>(next() % static_cast<std::uint32_t>(range)) - range / 2;
      if (next() % 3 == 0) {
        EXPECT_EQ(set.Remove(id), expected.erase(id) == 1);
      } else {
        EXPECT_EQ(set.Add(id), expected.insert(id).second);
      }
      ASSERT_EQ(Walk(set), std::vector<int>(expected.begin(), expected.end()));
      ASSERT_EQ(set.Count(), expected.size());
      EXPECT_EQ(set.Empty(), expected.empty());
      EXPECT_EQ(set.Contains(id), expected.contains(id));
    }
  }
}

// A set cleared after growing past its inline ids holds, and compares, as a
// fresh one given the same ids.
TEST(IdSet, AClearedSetRefilledEqualsAFreshOne) {
  for (const int size : {0, 1, 5, 6, 20}) {
    SCOPED_TRACE(size);
    IdSet reused;
    for (int id = 100; id > 70; --id) reused.Add(id);
    reused.Clear();
    EXPECT_TRUE(reused.Empty());
    IdSet fresh;
    for (int id = size; id > 0; --id) {
      EXPECT_TRUE(reused.Add(3 * id));
      fresh.Add(3 * id);
    }
    EXPECT_EQ(Walk(reused), Walk(fresh));
    EXPECT_EQ(reused, fresh);
    EXPECT_EQ(reused.Contains(3), size > 0);
    const IdSet copy = reused;
    EXPECT_EQ(copy, fresh);
  }
  IdSet small;
  small.Add(1);
  IdSet large;
  for (int id = 1; id <= 9; ++id) large.Add(id);
  EXPECT_NE(small, large);
  for (int id = 2; id <= 9; ++id) large.Remove(id);
  EXPECT_EQ(small, large);
}

// A pooled record is reset by a fresh one copied (not moved) over it: a
// reserved set keeps its room through that, so a set refilled up to the reserve, past its
// inline ids and in any order, never moves its ids (it never reallocated).
TEST(IdSet, AReservedSetKeepsItsRoomThroughAFreshCopyOverIt) {
  constexpr int kRoom = 128;
  IdSet set;
  set.Reserve(kRoom);
  const int* room = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < kRoom; ++k) {
      set.Add((k * 37) % kRoom);
      // The sixth id moves the ids out of the set's inline room.
      if (k == 5 && round == 0) room = set.begin();
    }
    ASSERT_EQ(set.Count(), static_cast<std::size_t>(kRoom));
    EXPECT_EQ(set.begin(), room);
    EXPECT_EQ(Walk(set).front(), 0);
    EXPECT_EQ(Walk(set).back(), kRoom - 1);
    const IdSet fresh;
    set = fresh;
    EXPECT_TRUE(set.Empty());
  }
}

}  // namespace
}  // namespace sim
