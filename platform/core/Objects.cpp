/*
 * Forwards both forms of the component listing to Lifecycle, the second with its two arguments in
 * swapped order.
 */
#include "platform/core/Objects.h"

#include "platform/core/Lifecycle.h"

namespace platform::Objects {

std::vector<Component*> AllComponents(bool includeInactive) {
  return Lifecycle::AllComponents(includeInactive);
}

void AllComponents(std::vector<Component*>& into, bool includeInactive) {
  Lifecycle::AllComponents(includeInactive, into);
}

}  // namespace platform::Objects
