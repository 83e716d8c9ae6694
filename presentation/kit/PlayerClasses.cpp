/*
 * Keeps one process-wide table from player id to class and registering view, where the latest Set
 * for an id wins.
 */
#include "presentation/kit/PlayerClasses.h"

#include <unordered_map>

namespace presentation::PlayerClasses {

namespace {

struct Entry {
  sim::ClassId Class = sim::ClassId::Pyromancer;
  const PlayerView* Owner = nullptr;
};

std::unordered_map<int, Entry>& Dressed() {
  static std::unordered_map<int, Entry> dressed = [] {
    std::unordered_map<int, Entry> map;
    map.reserve(4);
    return map;
  }();
  return dressed;
}

}  // namespace

// Uses find, so asking about an unknown id adds no entry.
sim::ClassId Of(int playerId) {
  const auto& dressed = Dressed();
  const auto found = dressed.find(playerId);
  return found == dressed.end() ? sim::ClassId::Pyromancer : found->second.Class;
}

void Set(int playerId, sim::ClassId classId, const PlayerView* owner) {
  Dressed()[playerId] = Entry{classId, owner};
}

void Clear(int playerId, const PlayerView* owner) {
  auto& dressed = Dressed();
  const auto found = dressed.find(playerId);
  // If view A and then view B set id 7, A's Clear finds B as owner and leaves the entry.
  if (found != dressed.end() && found->second.Owner == owner) dressed.erase(found);
}

void Reset() { Dressed().clear(); }

}  // namespace presentation::PlayerClasses
