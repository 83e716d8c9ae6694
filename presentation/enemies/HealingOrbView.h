#pragma once
// A particle system placed by hand: the comet of a mender's heal, 49
// particles rewritten every frame along the delivery arc (a bright head and
// a fading tail wound in a widening helix), or the 40-particle explosion of
// an unelemental bombard shell, emitted once.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "sim/core/SimEnums.h"

namespace presentation {

class HealingOrbView final : public platform::Component {
 public:
  static constexpr int Count = 49;
  static constexpr int BurstCount = 40;
  static constexpr float Apex = 1.8f;

  // The helix spread of an element's tail.
  static float Spread(sim::Element element) noexcept;

  void Show(platform::Vector3 from, platform::Vector3 to, float progress, sim::Element element);
  void Burst(platform::Vector3 at);
  void Clear();
  // The system and both its looks made now (on a view kept in a pool),
  // not at its first comet or burst.
  void Prepare();

  platform::ParticleSystem* Particles() const noexcept { return _particles.Get(); }
  const std::array<platform::Particle, Count>& Points() const noexcept { return _points; }
  bool BurstConfigured() const noexcept { return _burstConfigured; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ConfigureBurst();

  platform::Ref<platform::ParticleSystem> _particles;
  platform::MaterialPtr _material;
  // The comet's settings and the burst's, copied into the system's own
  // storage when the view turns from one to the other.
  platform::ParticleSettings _cometLook;
  platform::ParticleSettings _burstLook;
  std::array<platform::Particle, Count> _points{};
  bool _burstConfigured = false;
};

}  // namespace presentation
