#pragma once
// One orbit view per orbit of the world, around its player's view: the views
// follow the world every frame, and a fight's room keeps the orbs they come
// and go with, made once with the first fight room.
#include <utility>
#include <vector>

#include "presentation/effects/OrbitView.h"

namespace platform {
class Transform;
}  // namespace platform

namespace sim {
class SimWorld;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class OrbitBindings {
 public:
  // `centreOf` places an orbit on its player's view (none without one);
  // `alphaOf` fades it with that view.
  OrbitBindings(OrbitView::CentreOf centreOf, OrbitView::AlphaOf alphaOf)
      : _centre(std::move(centreOf)), _alpha(std::move(alphaOf)) {}

  // With the first fight room, never in the hub.
  void PrepareRoom(const EffectLibrary* library, platform::Transform* parent);
  void Sync(const EffectLibrary* library, platform::Transform* parent, const sim::SimWorld& world,
            float renderTick);
  void Clear() { OrbitView::Clear(_views); }
  OrbitView* ViewOf(int orbitId) const;
  const OrbitView::Views& Views() const noexcept { return _views; }

 private:
  OrbitView::Views _views;
  OrbitRoom _room;
  std::vector<int> _scratch;
  OrbitView::CentreOf _centre;
  OrbitView::AlphaOf _alpha;
};

}  // namespace presentation
