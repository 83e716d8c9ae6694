#pragma once
// Up to three small emitters of drifting motes, embers or frost at the
// room's cluster light positions, set per theme.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation {

struct ThemeKit;

class RoomAmbience final : public platform::Component {
 public:
  static constexpr int MaxEmitters = 3;
  static constexpr int MaxParticles = 24;

  void Apply(const ThemeKit* kit, std::span<const platform::Vector3> sources, std::int32_t seed);
  void Configure();
  void Clear();
  void Preview(float seconds);
  int ActiveEmitters() const noexcept { return _active; }
  int EmitterCount() const noexcept { return static_cast<int>(_emitters.size()); }
  platform::ParticleSystem* Emitter(int i) const noexcept;

 protected:
  void OnEnable() override { Configure(); }
  void OnDisable() override { Clear(); }

 private:
  std::vector<platform::Ref<platform::ParticleSystem>> _emitters;
  std::vector<platform::Vector3> _sources;
  const ThemeKit* _kit = nullptr;
  std::int32_t _seed = 0;
  int _active = 0;
};

}  // namespace presentation
