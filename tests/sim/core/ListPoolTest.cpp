#include <gtest/gtest.h>

#include <vector>

#include "sim/core/ListPool.h"

namespace sim {
namespace {

TEST(ListPool, ReturnedListsComeBackEmptyWithTheirStorage) {
  ListPool<int> pool;
  std::vector<int> list = pool.Rent();
  list.assign(100, 7);
  const int* storage = list.data();
  pool.Return(std::move(list));

  std::vector<int> again = pool.Rent();
  EXPECT_TRUE(again.empty());
  EXPECT_GE(again.capacity(), 100u);
  again.push_back(1);
  EXPECT_EQ(again.data(), storage);
}

// Lists kept ahead are empty, hold their room, and are the ones nested
// renters take: a fight's first queries allocate nothing.
TEST(ListPool, KeptListsAreEmptyWithRoomForNestedRenters) {
  ListPool<int> pool;
  pool.Keep(2, 50);
  {
    ListPool<int>::Lease outer(pool);
    ListPool<int>::Lease inner(pool);
    for (std::vector<int>* list : {&*outer, &*inner}) {
      EXPECT_TRUE(list->empty());
      EXPECT_GE(list->capacity(), 50u);
      const int* storage = list->data();
      list->assign(50, 3);
      EXPECT_EQ(list->data(), storage);
    }
  }
  // Keeping again adds no lists and leaves larger room as it is.
  pool.Keep(1, 10);
  std::vector<int> a = pool.Rent();
  std::vector<int> b = pool.Rent();
  EXPECT_GE(a.capacity(), 50u);
  EXPECT_GE(b.capacity(), 50u);
  EXPECT_EQ(pool.Rent().capacity(), 0u);
}

TEST(ListPool, NestedLeasesHoldDifferentListsAndReturnBoth) {
  ListPool<int> pool;
  const int* outerStorage = nullptr;
  const int* innerStorage = nullptr;
  {
    ListPool<int>::Lease outer(pool);
    outer->push_back(1);
    outerStorage = outer->data();
    {
      ListPool<int>::Lease inner(pool);
      inner->push_back(2);
      innerStorage = inner->data();
      EXPECT_NE(innerStorage, outerStorage);
      EXPECT_EQ(outer->size(), 1u);
    }
  }
  // Both went back: two rents reuse both lists, in last-returned-first order.
  std::vector<int> first = pool.Rent();
  std::vector<int> second = pool.Rent();
  first.push_back(0);
  second.push_back(0);
  EXPECT_EQ(first.data(), outerStorage);
  EXPECT_EQ(second.data(), innerStorage);
}

}  // namespace
}  // namespace sim
