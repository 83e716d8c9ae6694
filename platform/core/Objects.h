#pragma once
// Finding components across every loaded scene, in creation order. Objects
// being destroyed are left out, and so are objects inactive in the hierarchy
// unless includeInactive.
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace platform::Objects {

std::vector<Component*> AllComponents(bool includeInactive = false);

namespace Detail {

// Which components are a T changes only when components come or go, so the
// casts are kept until then; being destroyed or inactive is asked each time.
template <class T>
struct Candidate {
  T* Match;
  const Component* Holder;
};

template <class T>
const std::vector<Candidate<T>>& Candidates() {
  struct Cache {
    std::uint64_t Generation = 0;
    std::vector<Candidate<T>> Matches;
    std::vector<Component*> Scratch;
    // Whether a dynamic type is a T never changes, so a failing cast is
    // paid once per type rather than once per component.
    std::unordered_map<const std::type_info*, bool> Kinds;
  };
  static Cache cache;
  const std::uint64_t generation = Lifecycle::ComponentsGeneration();
  if (cache.Generation != generation) {
    Lifecycle::EveryComponent(cache.Scratch);
    cache.Matches.clear();
    for (Component* component : cache.Scratch) {
      auto [kind, fresh] = cache.Kinds.try_emplace(&typeid(*component), false);
      if (fresh) kind->second = dynamic_cast<T*>(component) != nullptr;
      if (kind->second) cache.Matches.push_back({dynamic_cast<T*>(component), component});
    }
    cache.Generation = generation;
  }
  return cache.Matches;
}

inline bool Found(const Component& component, bool includeInactive) {
  const GameObject& object = component.GameObject();
  return !object.Destroying() && !component.Destroying() &&
         (includeInactive || object.ActiveInHierarchy());
}

}  // namespace Detail

template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
  std::vector<T*> found;
  for (const auto& candidate : Detail::Candidates<T>())
    if (Detail::Found(*candidate.Holder, includeInactive)) found.push_back(candidate.Match);
  return found;
}

template <class T>
T* FindFirst(bool includeInactive = false) {
  for (const auto& candidate : Detail::Candidates<T>())
    if (Detail::Found(*candidate.Holder, includeInactive)) return candidate.Match;
  return nullptr;
}

}  // namespace platform::Objects
