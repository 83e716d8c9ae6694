#pragma once
// Finding components across every loaded scene, in creation order. Objects
// being destroyed are left out, and so are objects inactive in the hierarchy
// unless includeInactive.
#include <vector>

#include "platform/core/GameObject.h"

namespace platform::Objects {

std::vector<Component*> AllComponents(bool includeInactive = false);

template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
  std::vector<T*> found;
  for (Component* component : AllComponents(includeInactive))
    if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
  return found;
}

template <class T>
T* FindFirst(bool includeInactive = false) {
  for (Component* component : AllComponents(includeInactive))
    if (auto* match = dynamic_cast<T*>(component)) return match;
  return nullptr;
}

}  // namespace platform::Objects
