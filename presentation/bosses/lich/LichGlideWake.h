#pragma once
// How much the Lich glides and the mist wake it trails: the glide eases
// toward the body's drawn speed while the record says it glides, and every
// metre glided owes nine puffs of mist behind it, at most twelve a frame. A
// plain object owned by the Lich view; the pose reads the glide.
#include "platform/particles/ParticleSystem.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace sim {
struct BossState;
}

namespace presentation {

class LichPuffs;

class LichGlideWake {
 public:
  static constexpr float WakePerMetre = 9.0f;
  static constexpr float GlideEase = 6.0f;
  static constexpr int WakeMax = 12;

  // The glide from the body drawn at centre this frame.
  void Measure(const sim::BossState& state, sim::StateId stateId, sim::Vec2 centre, float dt);
  // The wake owed, into burst behind the body at centre, with glints from
  // puffs; none in the rift, while barely gliding or barely shown.
  void Wake(LichPuffs& puffs, platform::ParticleSystem* burst, const sim::BossState& state,
            sim::Vec2 centre, float shown, bool inRift);

  float Glide() const noexcept { return _glide; }
  float Carry() const noexcept { return _wakeCarry; }
  int Emitted() const noexcept { return _wakeEmitted; }

 private:
  float _glide = 0.0f;
  sim::Vec2 _lastCentre{};
  bool _hadCentre = false;
  float _wakeCarry = 0.0f;
  int _wakeEmitted = 0;
};

}  // namespace presentation
