#pragma once
// The practice room's props (three class pedestals, the shrine, the lever,
// the spawner and the rack): moved to their simulation points and shown
// only during practice, the lever lit while cooldowns are on.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {
class SimRunner;
}

namespace platform {
class GameObject;
}

namespace sim {
class RoomLayout;
class SimWorld;
}  // namespace sim

namespace presentation {

class PracticeProps final : public platform::Component {
 public:
  struct Setup {
    game::SimRunner* Runner = nullptr;
    platform::GameObject* Shrine = nullptr;
    platform::GameObject* Lever = nullptr;
    platform::GameObject* LeverLit = nullptr;
    platform::GameObject* LeverUnlit = nullptr;
    platform::GameObject* Spawner = nullptr;
    platform::GameObject* Rack = nullptr;
    std::array<platform::GameObject*, 3> Pedestals{};
  };

  PracticeProps() = default;
  explicit PracticeProps(const Setup& setup);

  platform::GameObject* Pedestal(int index) const noexcept;
  platform::GameObject* Shrine() const noexcept { return _shrine.Get(); }
  platform::GameObject* Lever() const noexcept { return _lever.Get(); }
  platform::GameObject* Spawner() const noexcept { return _spawner.Get(); }
  platform::GameObject* Rack() const noexcept { return _rack.Get(); }

  // Whether the practice rule that turns cooldowns off is on.
  static bool NoCooldowns(const sim::SimWorld* world) noexcept;
  static bool NoCooldowns(const game::SimRunner* runner) noexcept;

  // Placement and visibility; runs after the frame's updates.
  void Step();

 protected:
  void OnAfterFrame() override { Step(); }

 private:
  game::SimRunner* _runner = nullptr;
  std::array<platform::Ref<platform::GameObject>, 3> _pedestals{};
  platform::Ref<platform::GameObject> _shrine;
  platform::Ref<platform::GameObject> _lever;
  platform::Ref<platform::GameObject> _leverLit;
  platform::Ref<platform::GameObject> _leverUnlit;
  platform::Ref<platform::GameObject> _spawner;
  platform::Ref<platform::GameObject> _rack;
  const sim::RoomLayout* _placedFor = nullptr;
};

}  // namespace presentation
