/*
 * Hands the world's orbits to OrbitView's shared sync, and skips that call while there is no
 * orbit, no view and nothing in the room to step.
 */
#include "presentation/world/OrbitBindings.h"

#include "sim/core/SimWorld.h"

namespace presentation {

void OrbitBindings::PrepareRoom(const EffectLibrary* library, platform::Transform* parent) {
  _room.Prepare(library, parent);
}

void OrbitBindings::Sync(const EffectLibrary* library, platform::Transform* parent,
                         const sim::SimWorld& world, float renderTick) {
  // Views left after the last orbit still reach the sync.
  if (world.Orbits.empty() && _views.empty() && _room.Idle()) return;
  OrbitView::Sync(_views, library, parent, world, renderTick, _centre, _alpha, _scratch,
                  _room.Prepared ? &_room : nullptr);
}

OrbitView* OrbitBindings::ViewOf(int orbitId) const {
  const auto found = _views.find(orbitId);
  return found != _views.end() ? found->second.Get() : nullptr;
}

}  // namespace presentation
