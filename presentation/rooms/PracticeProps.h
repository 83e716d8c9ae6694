#pragma once
// The practice room's prop objects (three class pedestals, the shrine, the
// lever, the spawner and the rack) as the labels and rings look them up.
// The dressed props are not placed in this build: every look-up finds none
// until they are, and the labels fall back to the simulation's positions.
#include <array>

#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace sim {
class SimWorld;
}

namespace presentation {

class PracticeProps : public platform::Component {
 public:
  platform::GameObject* Pedestal(int index) const noexcept;
  platform::GameObject* Shrine() const noexcept { return _shrine; }
  platform::GameObject* Lever() const noexcept { return _lever; }
  platform::GameObject* Spawner() const noexcept { return _spawner; }
  platform::GameObject* Rack() const noexcept { return _rack; }

  // Whether the practice rule that turns cooldowns off is on.
  static bool NoCooldowns(const sim::SimWorld* world) noexcept;

 private:
  std::array<platform::GameObject*, 3> _pedestals{};
  platform::GameObject* _shrine = nullptr;
  platform::GameObject* _lever = nullptr;
  platform::GameObject* _spawner = nullptr;
  platform::GameObject* _rack = nullptr;
};

}  // namespace presentation
