#pragma once
// The ember arc a firing-line bolt carries: a copy of the catalogue's ember
// arc riding the bolt's view while its effect lives, then left in place to
// burn out.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/EffectView.h"

namespace platform {
class GameObject;
}

namespace presentation {

// Marks the ember arc template object; it has no behaviour of its own.
class EmberArcView final : public platform::Component {
 public:
  static void RegisterCopyHook();
};

class FiringLineTrail final : public platform::Component {
 public:
  // After the effect views, so a bolt that ended this frame is seen ended.
  static constexpr int ExecutionOrder = 30;
  static constexpr float Scale = 1.5f;
  static constexpr float BurnOutSeconds = 0.6f;

  // None without a bolt view or an ember template.
  static FiringLineTrail* Attach(EffectView* bolt, const platform::GameObject* ember, float alpha);

  const EffectView* Bolt() const noexcept { return _bolt.Get(); }
  bool Following() const noexcept { return _endedAt < 0.0f; }
  const std::vector<platform::Ref<platform::ParticleSystem>>& Systems() const noexcept {
    return _systems;
  }

 protected:
  void OnAfterFrame() override;

 private:
  platform::Ref<EffectView> _bolt;
  // The bolt's effect when attached: a view reused for another effect no
  // longer carries this trail's bolt.
  int _boltId = 0;
  std::vector<platform::Ref<platform::ParticleSystem>> _systems;
  float _endedAt = -1.0f;
};

}  // namespace presentation
