#pragma once
// The idle life of a service prop: the stall's hanging goods swaying, its
// gold glinting and potions sloshing, the campfire's flame breathing, its
// embers rising and its light flickering. Sampled at the prop's age, which
// restarts whenever the prop is shown.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace presentation {

class ServiceIdle final : public platform::Component {
 public:
  struct Motion {
    Motion(platform::Transform* target, platform::Vector3 move, platform::Vector3 turn,
           platform::Vector3 breathe, platform::Vector3 spin, float rate, float phase);
    platform::Ref<platform::Transform> Target;
    platform::Vector3 Position{0.0f};
    platform::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Vector3 Scale{1.0f};
    platform::Vector3 Move{0.0f};
    platform::Vector3 Turn{0.0f};
    platform::Vector3 Breathe{0.0f};
    platform::Vector3 Spin{0.0f};
    float Rate = 0.0f;
    float Phase = 0.0f;
  };

  void Configure(std::vector<Motion> motions, const std::vector<platform::Transform*>& embers,
                 platform::Light* light);
  void ConfigureGold(const std::vector<platform::Renderer*>& renderers);
  void ConfigurePotions(const std::vector<platform::Renderer*>& renderers);
  void Sample(float t);
  float Age() const noexcept { return _age; }

 protected:
  void OnEnable() override { _age = 0.0f; }
  void OnAfterFrame() override;

 private:
  std::vector<Motion> _motions;
  std::vector<platform::Ref<platform::Transform>> _embers;
  platform::Ref<platform::Light> _light;
  float _lightIntensity = 0.0f;
  std::vector<platform::Ref<platform::Renderer>> _gold;
  std::vector<platform::Ref<platform::Renderer>> _potions;
  platform::PropertyBlock _glowBlock;
  float _age = 0.0f;
};

}  // namespace presentation
