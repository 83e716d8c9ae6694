#pragma once
// The Warden's body as the frame shows it: the seams, rim and dissolve of
// its body and plates, the hulls' fade, the three orbiting cores with their
// halos, the heart's six facets, the crystals and the slump of its model;
// lit by the accents it keeps (a hit's flash, a stagger's rim, a phase's
// flare) and the flares it watches for in the record. A plain object owned
// by the Warden view, which hands it what it saw of the fight each frame.
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderTypes.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "sim/core/records/WardenState.h"

namespace platform {
class Transform;
}

namespace presentation {

class EnemyView;

class WardenBodyLook {
 public:
  static constexpr float CoreIntensity = 1.7f;
  static constexpr float SeamIntensity = 2.1f;
  static constexpr float CoreSize = 1.4f;
  static constexpr float HeartSize = 1.7f;
  static constexpr float HeartIntensity = 1.3f;
  static constexpr float FlareSeconds = 0.9f;

  // What the view saw of the fight this frame. `Time` is the view clock,
  // `Rise` how far the cores have risen out of an emergence (1: up) and
  // `Glow` the stance's.
  struct Frame {
    const sim::WardenState& State;
    int Tick = 0;
    float Alpha = 0.0f;
    float Time = 0.0f;
    float Dissolve = 0.0f;
    float BaseY = 0.0f;
    float Health = 1.0f;
    platform::Color Crack;
    sim::WardenPhase Shown = sim::WardenPhase::Rising;
    float Rise = 1.0f;
    float Glow = 0.0f;
  };

  // Finds the body's pieces under `self`, keeps its model's rest rotation
  // and makes the cores' halos beside them.
  void Bind(platform::Transform& self);
  // Watches the record for a flare, then paints the body, places the cores
  // and draws the heart and crystals.
  void Draw(const Frame& frame);
  // Slumps the model by `slump` (0..1) with the turn's `tilt`, holding the
  // body's duck pose and showing the stun stars while slumped.
  void Slump(EnemyView* body, float slump, float time, float tilt);
  // Eases the cores' orbit lag toward the body's turning speed.
  void Turn(float yawVelocity, float dt);
  void HideHalos();

  // The accents, each from the presentation clock's now.
  void Hit();
  void Staggered();
  void PhaseChanged();
  void Flare();

  void PaintBodies(platform::Color crack, float strength, float width, platform::Color rim,
                   float dissolveAmount, float baseY, float rimStrength, int colours,
                   platform::Color chaseA, platform::Color chaseB, platform::Color chaseC,
                   float chase);
  void FadeHulls(float scale);
  void Halo(int index, platform::Vector3 at, float size, platform::Color colour);
  void SetGem(platform::MeshRenderer* gem, platform::Color colour, float amount, int materialIndex);
  void SetLitGem(platform::MeshRenderer* gem, platform::Color colour);
  void SetDarkGem(platform::MeshRenderer* gem, platform::Color colour);
  static void SetWorldSize(platform::Transform& t, float size);

  const WardenBody::Parts& Parts() const noexcept { return _parts; }
  platform::Quaternion ModelRest() const noexcept { return _modelRest; }
  // Whether core `k` was lit in the last frame drawn.
  bool CoreLit(std::size_t k) const noexcept { return k < _lit.size() && _lit[k]; }
  bool HullsHidden() const noexcept { return _hullsHidden; }
  const platform::MeshPtr& HeartFacets() const noexcept { return _heartFacets; }
  std::span<const platform::MaterialPtr> HeartSlots() const noexcept { return _heartSlots; }
  std::span<const platform::Ref<platform::ParticleSystem>> Halos() const noexcept { return _halos; }
  float FlashStart() const noexcept { return _flashStart; }
  float StaggerAccentAt() const noexcept { return _staggerAccentAt; }
  float PhaseAt() const noexcept { return _phaseAt; }
  float FlareStart() const noexcept { return _flareStart; }

 private:
  void WatchFlares(const sim::WardenState& state, int tick);
  void PaintBody(const Frame& frame);
  void PlaceCores(const Frame& frame);
  void DrawHeart(const Frame& frame);
  void DrawCrystals(const Frame& frame);
  void MakeHalos();
  void EnsureHeartFacets();

  platform::Transform* _self = nullptr;
  WardenBody::Parts _parts;
  platform::Quaternion _modelRest{1.0f, 0.0f, 0.0f, 0.0f};
  bool _posed = false;
  platform::PropertyBlock _block;
  bool _hullsHidden = false;
  std::vector<bool> _hullWas;
  std::vector<platform::Ref<platform::ParticleSystem>> _halos;
  std::array<platform::Particle, 1> _haloParticle{};
  platform::MeshPtr _heartFacets;
  std::vector<platform::MaterialPtr> _heartSlots;
  std::array<bool, 3> _lit{};
  float _coreLag = 0.0f;
  float _flashStart = -std::numeric_limits<float>::infinity();
  float _staggerAccentAt = -std::numeric_limits<float>::infinity();
  float _phaseAt = -std::numeric_limits<float>::infinity();
  float _flareStart = -std::numeric_limits<float>::infinity();
  int _lastPhase = 0;
  int _lastCurrent = 0;
  bool _flareSeeded = false;
  bool _wasStaggered = false;
};

}  // namespace presentation
