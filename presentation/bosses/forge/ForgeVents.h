#pragma once
// The Colossus furnace's continuous effects: air drawn into the chest while
// the vent winds up, the back vents' jets of smoke, fire and sparks, the
// leaks of a shuddering overheat and the exhaust pulse's flame front, sparks
// and soot. Fractional particles are owed to the next frame in debts, and
// every emitter has a cap a frame.
#include <array>

#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "sim/core/Vec2.h"

namespace presentation {

class ForgeVents {
 public:
  struct Systems {
    platform::ParticleSystem* Inhale = nullptr;
    platform::ParticleSystem* CrackSmoke = nullptr;
    platform::ParticleSystem* CrackFire = nullptr;
    platform::ParticleSystem* RimSparks = nullptr;
    platform::ParticleSystem* ExhaustFlame = nullptr;
  };
  // The three back vent mouths in the rig's rest frame.
  static constexpr std::array<platform::Vector3, 3> JetMouths{
      platform::Vector3{-0.75f, 4.3f, -1.0f}, platform::Vector3{0.75f, 4.3f, -1.0f},
      platform::Vector3{0.0f, 4.4f, -0.98f}};
  static constexpr float LouvreOutSeconds = 0.3f;
  static constexpr int InhaleCap = 30;
  static constexpr int JetCap = 30;
  static constexpr int LeakCap = 24;
  static constexpr int FlameCap = 140;
  static constexpr int SparkCap = 60;
  static constexpr int SootCap = 40;
  // Off the arena's wall, no pulse particle starts.
  static constexpr float EdgeMargin = 0.4f;

  // Adds `owed` to `debt` and takes the whole particles, at most `cap`;
  // nothing until a whole one is owed.
  static int Take(float& debt, float owed, int cap) noexcept;

  // The vent wind-up's suction toward the chest mouth; `at` and `yaw` are
  // the view's.
  int Inhale(const Systems& s, platform::Vector3 at, platform::Quaternion yaw, float wind,
             float pull, float dt);
  // The back vents; `chest` is the rig's chest bone (none stops the jets)
  // and `rest` its rest position. Returns the level shown.
  float Vent(const Systems& s, bool venting, float level, float fine, float tickSeconds,
             const platform::Transform* chest, platform::Vector3 rest, float dt);
  int ShudderLeaks(const Systems& s, platform::Vector3 at, float level, float jolt, float dt);
  // The pulse front of radius `front` around `centre`; points farther than
  // the arena radius less EdgeMargin from `seat` are skipped. Returns the
  // particles emitted.
  int PulseFront(const Systems& s, sim::Vec2 centre, sim::Vec2 seat, float front, float band,
                 float arenaRadius, float speed, float dt);

  float VentShown() const noexcept { return _ventShown; }
  float FlameDebt() const noexcept { return _flameDebt; }
  void Reset() noexcept;

 private:
  platform::Random& R() noexcept { return platform::Random::Global(); }
  float _ventPuff = 0.0f;
  float _ventShown = 0.0f;
  float _leakDebt = 0.0f;
  float _flameDebt = 0.0f;
  float _sparkDebt = 0.0f;
  float _sootDebt = 0.0f;
  platform::EmitParams _emit;
};

}  // namespace presentation
