#pragma once
// Puts the shop stall or the campfire at a cleared service room's service
// point once the room's service beat has shown, and hides both elsewhere.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "sim/core/Vec2.h"

namespace game {
class SimRunner;
}
namespace platform {
class GameObject;
}
namespace sim {
class RoomLayout;
class RunState;
}  // namespace sim

namespace presentation {

class RunProps final : public platform::Component {
 public:
  void Configure(game::SimRunner* runner, platform::GameObject* stall,
                 platform::GameObject* campfire);
  // The current room's service point: the middle of the layout's service
  // box when it has a service area, else the run's service point.
  static sim::Vec2 PointOf(const sim::RunState& run);

  platform::GameObject* Stall() const noexcept { return _stall.Get(); }
  platform::GameObject* Campfire() const noexcept { return _campfire.Get(); }
  // The per-frame step; runs after every frame's updates.
  void Step();

 protected:
  void OnAfterFrame() override { Step(); }

 private:
  game::SimRunner* _runner = nullptr;
  platform::Ref<platform::GameObject> _stall;
  platform::Ref<platform::GameObject> _campfire;
  std::shared_ptr<const sim::RoomLayout> _placedFor;
  sim::Vec2 _placedPoint{};
};

}  // namespace presentation
