#pragma once
// The Rime Stand's frost dome: made once from the death blast's dome mesh
// and the nova dome material, it grows up from a flat disc while the Lich
// stands, with its guide ring, and flares when it absorbs a hit. A plain
// object owned by the Lich view, drawn once a frame from the Lich's record.
#include <limits>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace sim {
struct BossState;
}

namespace presentation {

class BossTelegraphs;
struct EffectLibrary;

class LichStandDome {
 public:
  static constexpr const char* Name = "LichStandDome";
  static constexpr const char* MeshChild = "Dome";
  static constexpr const char* MaterialName = "WardenNovaDome";

  // What the view lends it: the holder the dome hangs under, the effect
  // library whose death blast carries the mesh, and the guide painter.
  struct Lent {
    platform::Transform* Holder = nullptr;
    const EffectLibrary* Effects = nullptr;
    BossTelegraphs* Guide = nullptr;
  };

  void Draw(const Lent& lent, const sim::BossState& s, sim::Vec2 centre, float dt);
  // A flare from `now`, shown only while the dome stands.
  void Flare(float now) noexcept { _flashAt = now; }
  bool Shown() const;
  void Hide();

  platform::Transform* Object() const noexcept { return _dome.Get(); }
  float Rise() const noexcept { return _rise; }
  float FlashAt() const noexcept { return _flashAt; }

 private:
  void Build(const Lent& lent);

  platform::Ref<platform::Transform> _dome;
  platform::Ref<platform::MeshRenderer> _renderer;
  platform::PropertyBlock _block;
  float _rise = 0.0f;
  float _flashAt = -std::numeric_limits<float>::infinity();
};

}  // namespace presentation
