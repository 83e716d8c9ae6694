#pragma once
// Room made ahead in a KeptNodeMap: nodes for `count` entries, so binding
// that many views (enemies, telegraphs, shots, deliveries) makes none in a
// fight. The keys it passes through are the lowest an int holds, which no
// view's id reaches (deliveries key a wind-up by its enemy's negated id).
#include <limits>

#include "presentation/kit/KeptNodeMap.h"

namespace presentation {

template <class Map>
void KeepNodes(Map& map, int count) {
  if (static_cast<int>(map.size() + map.Spare()) >= count) return;
  constexpr int lowest = std::numeric_limits<int>::min();
  for (int i = 0; i < count; ++i) map.Put(lowest + i, {});
  for (int i = 0; i < count; ++i) map.erase(lowest + i);
}

}  // namespace presentation
