#pragma once
// The short wobble of a practice dummy's body and head when it is hit,
// tipping away from the hit and settling back to its rest pose in 0.7 s.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace game {
class GameLoop;
}

namespace platform {
class Transform;
}

namespace sim {
struct SimEvent;
}

namespace presentation {

class PracticeDummyMotion final : public platform::Component {
 public:
  static constexpr float Duration = 0.7f;

  bool Reacting() const noexcept { return _age < Duration; }
  float Age() const noexcept { return _age; }
  platform::Vector3 Axis() const noexcept { return _axis; }
  // Binds to a dummy's model (its children "Part 1 ..." and "Part 2 ...",
  // with optional hulls "OutlineHull_1" and "OutlineHull_2").
  void Bind(platform::Transform* model);
  // Starts a wobble away from an incoming world direction.
  void Hit(platform::Vector3 incoming);
  static platform::Vector3 Incoming(const game::GameLoop* loop, const sim::SimEvent& hit);
  // Advances the wobble by seconds.
  void Animate(float seconds);

 protected:
  void OnAfterFrame() override;
  void OnDisable() override;

 private:
  void Restore();
  void CopyToHulls();

  platform::Ref<platform::Transform> _body;
  platform::Ref<platform::Transform> _head;
  platform::Ref<platform::Transform> _bodyHull;
  platform::Ref<platform::Transform> _headHull;
  platform::Vector3 _bodyPosition{0.0f};
  platform::Vector3 _headPosition{0.0f};
  platform::Quaternion _bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::Quaternion _headRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float _age = Duration;
  platform::Vector3 _axis{0.0f};
};

}  // namespace presentation
