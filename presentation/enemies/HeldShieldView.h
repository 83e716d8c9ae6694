#pragma once
// The shielder's shield held out in front by the drawn shield offset, both
// arms bent by two-bone reach so the hands keep the grips. It rides on the
// object of the body's enemy view.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace game {
class GameLoop;
}

namespace presentation {

class HeldShieldView final : public platform::Component {
 public:
  struct Setup {
    platform::Ref<platform::Renderer> Shield;
    // Left then right, each list.
    std::vector<platform::Ref<platform::Transform>> Palms;
    std::vector<platform::Ref<platform::Renderer>> Grips;
    platform::Vector3 GripCentre{0.0f};
    float GripHalfWidth = 0.0f;
    std::vector<platform::Ref<platform::Transform>> UpperArms;
    std::vector<platform::Ref<platform::Transform>> LowerArms;
  };

  HeldShieldView() = default;
  explicit HeldShieldView(Setup setup) : _setup(std::move(setup)) {}
  void Configure(Setup setup) { _setup = std::move(setup); }
  const Setup& Authoring() const noexcept { return _setup; }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Bind(const game::GameLoop* loop, int owner) noexcept {
    _loop = loop;
    _owner = owner;
  }

  // Bends upper and lower so that palm lands on target (or as near as the
  // bones reach), the elbow toward pole; world space.
  static void Reach(platform::Transform& upper, platform::Transform& lower,
                    const platform::Transform& palm, platform::Vector3 target,
                    platform::Vector3 pole);

 protected:
  void OnAfterFrame() override;
  void OnDisable() override;

 private:
  Setup _setup;
  const game::GameLoop* _loop = nullptr;
  int _owner = 0;
};

}  // namespace presentation
