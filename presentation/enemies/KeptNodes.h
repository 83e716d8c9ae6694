#pragma once
// Room made ahead in a KeptNodeMap: nodes for `count` entries, so binding
// that many views (enemies, telegraphs, shots, deliveries) makes none in a
// fight. Ids below zero are no view's.
#include "presentation/kit/KeptNodeMap.h"

namespace presentation {

template <class Map>
void KeepNodes(Map& map, int count) {
  if (static_cast<int>(map.size() + map.Spare()) >= count) return;
  for (int id = -count; id < 0; ++id) map.Put(id, {});
  for (int id = -count; id < 0; ++id) map.erase(id);
}

}  // namespace presentation
