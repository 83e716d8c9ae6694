#pragma once
// The Chain Lash's frost orb: a glowing core and halo facing the camera, a
// trail laid at even spacing behind it, its guide disc and jump range on the
// floor, and the glints and flares of its leaps, hits and end. A plain
// object owned by the Lich view, drawn once a frame from the Lich's record.
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/TickPath.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
}  // namespace sim

namespace presentation {

class BossTelegraphs;

class LichChainOrb {
 public:
  static constexpr const char* TrailName = "ChainOrbTrail";

  // What the view lends it: the loop it reads the orb's place from, the
  // guide painter, the holder its discs and trail hang under, the glints'
  // material they are drawn with and the view's frost.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    BossTelegraphs* Guide = nullptr;
    platform::Transform* Holder = nullptr;
    platform::MaterialPtr Material;
    LichPuffs* Puffs = nullptr;
  };

  void Draw(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s, float alpha,
            float time);
  // Hides the orb and forgets it.
  void Hide();
  // Trail particles at even spacing from the last laid one to `at`; a jump
  // of more than 3 m starts the trail afresh.
  void LayTrail(const Lent& lent, platform::Vector3 at);
  void Jumped(const Lent& lent, sim::Vec2 at);
  void Hit(const Lent& lent, sim::Vec2 at);
  void Ended(const Lent& lent, sim::Vec2 at);

  int Id() const noexcept { return _path.Id(); }
  platform::Transform* Core() const noexcept { return _core.Get(); }
  platform::Transform* Halo() const noexcept { return _halo.Get(); }
  platform::ParticleSystem* Trail() const noexcept { return _trail.Get(); }
  platform::Vector3 TrailAt() const noexcept { return _trailAt; }
  void SetTrailAt(platform::Vector3 at) noexcept { _trailAt = at; }

 private:
  void Build(const Lent& lent);
  static platform::Transform* Disc(const Lent& lent, const char* name,
                                   const platform::MeshPtr& quad, platform::Color tint);

  platform::Ref<platform::Transform> _core;
  platform::Ref<platform::Transform> _halo;
  platform::Ref<platform::ParticleSystem> _trail;
  platform::Ref<platform::Camera> _camera;
  bool _cameraSought = false;
  platform::Vector3 _trailAt{0.0f};
  TickPath _path;
  float _born = 0.0f;
};

}  // namespace presentation
