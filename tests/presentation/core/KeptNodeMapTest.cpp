// The view bindings' id maps: erased entries come back for new ids holding
// nothing of what they held, and the map walks in key order throughout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "presentation/kit/KeptNodeMap.h"

namespace {

using presentation::KeptNodeMap;

std::vector<int> Keys(const KeptNodeMap<int, std::shared_ptr<int>>& map) {
  std::vector<int> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(KeptNodeMap, ErasedEntriesReleaseTheirValuesAndServeTheNextIdsInKeyOrder) {
  KeptNodeMap<int, std::shared_ptr<int>> map;
  const auto first = std::make_shared<int>(5);
  const auto second = std::make_shared<int>(2);
  map.Put(5, first);
  map.Put(2, second);
  map.Put(9, std::make_shared<int>(9));
  map.erase(5);
  const auto next = map.erase(map.find(2));
  EXPECT_EQ(next->first, 9);
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_EQ(map.erase(4), 0u);
  EXPECT_EQ(map.Spare(), 2u);

  map.Put(12, std::make_shared<int>(12));
  map.Put(1, std::make_shared<int>(1));
  EXPECT_EQ(map.Spare(), 0u);
  EXPECT_EQ(Keys(map), (std::vector<int>{1, 9, 12}));
  EXPECT_EQ(*map.find(12)->second, 12);
  EXPECT_EQ(*map.find(1)->second, 1);
  // An id already there is set again, taking no entry.
  map.Put(9, second);
  EXPECT_EQ(map.find(9)->second, second);
  EXPECT_EQ(map.size(), 3u);

  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Spare(), 3u);
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_TRUE(map.Items().empty());
}

TEST(KeptNodeMap, TheSpareListHasRoomForEveryNodeMadeSoAllComingBackGrowsNothing) {
  KeptNodeMap<int, std::shared_ptr<int>> map;
  for (int key = 0; key < 3; ++key) map.Put(key, std::make_shared<int>(key));
  map.clear();
  // Three kept nodes serve the first three, the next four are made beside them.
  for (int key = 10; key < 17; ++key) map.Put(key, std::make_shared<int>(key));
  EXPECT_EQ(map.Spare(), 0u);
  EXPECT_GE(map.SpareRoom(), 7u);
  const std::size_t room = map.SpareRoom();
  map.clear();
  EXPECT_EQ(map.Spare(), 7u);
  EXPECT_EQ(map.SpareRoom(), room);
}

}  // namespace
