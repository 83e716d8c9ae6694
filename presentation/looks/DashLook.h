#pragma once
// What a dash leaves behind a mage: dust puffs at its start and, once the
// dash has run, at its end. Owned by one player view, made on its first dash.
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/core/UiPalette.h"

namespace presentation {

class DashLook {
 public:
  static constexpr int PuffCount = 5;
  static constexpr float PuffLife = 0.5f;
  static const float DashSeconds;

  explicit DashLook(platform::MaterialPtr dash);
  ~DashLook();
  DashLook(const DashLook&) = delete;
  DashLook& operator=(const DashLook&) = delete;

  // Nothing for alpha 0 or less.
  void Play(platform::Vector3 feet, Colour tint, float alpha, float now);
  void Update(float now, platform::Vector3 feet);
  void Dispose();

  platform::ParticleSystem* Puffs() const noexcept { return _puffs.Get(); }

 private:
  void Puff(platform::Vector3 at);

  platform::Ref<platform::GameObject> _root;
  platform::Ref<platform::ParticleSystem> _puffs;
  Colour _tint{1.0f};
  float _endAt = std::numeric_limits<float>::infinity();
};

}  // namespace presentation
