#pragma once
// The lightning of the Library Hound's attacks, a plain object whose objects
// hang under its parent: one-shot strikes that run as timed steps and end
// themselves, and the step beam and motion bolt, made once and redrawn from
// the owner's calls. Without an effect library it makes nothing at all.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/mage/CastBursts.h"
#include "sim/core/Vec2.h"

namespace platform {
class LineRenderer;
class ParticleSystem;
}  // namespace platform

namespace presentation {

struct EffectLibrary;
class BoltLines;

class HoundStormEffects {
 public:
  // What the Hound looks up in the storm views: the thunderclap's discharge
  // its landings play, the lance's cast hand its charge orbs gather in (the
  // lance's floor crack is `WardenStrikes::LaneCrackParts`).
  static constexpr const char* ThunderPart = "Discharge";
  static constexpr const char* ChargePart = "Hand";
  // Metres above its foot that a sky bolt falls from.
  static constexpr float SkyBoltReach = 13.0f;
  static constexpr float SkyBoltSeconds = 0.42f;
  static constexpr float LandingSeconds = 1.6f;
  static constexpr float FootprintSeconds = 0.4f;
  static constexpr float LanceSeconds = 0.42f;
  static constexpr float CrackSeconds = 1.3f;
  static constexpr float TailSeconds = 0.32f;
  static constexpr float WallForkSeconds = 0.38f;
  static constexpr float MotionFadeSeconds = 0.09f;
  static constexpr float MotionJagSeconds = 0.04f;
  static constexpr float DriveSparkSeconds = 0.045f;
  static constexpr float StepJagSeconds = 0.045f;
  static constexpr float ArcJagSeconds = 0.045f;

  // Shared emitters are used as given; without them the library's
  // templates are copied under the parent and owned here.
  HoundStormEffects(platform::Transform* parent, const EffectLibrary* fx,
                    CastBursts* sharedCasts = nullptr, GroundMarks* sharedMarks = nullptr);
  HoundStormEffects(const HoundStormEffects&) = delete;
  HoundStormEffects& operator=(const HoundStormEffects&) = delete;
  ~HoundStormEffects();

  void Charge(platform::Vector3 at, float strength);
  // A new, inactive copy of the storm lance's gather glow (its "Hand" alone)
  // under the parent, or none without the library or its lance view.
  platform::GameObject* ChargeOrb() const;
  void Landing(sim::Vec2 at, float radius);
  void SkyBolt(platform::Vector3 foot);
  void Impact(platform::Vector3 at, float scale);
  void WallImpact(sim::Vec2 at, sim::Vec2 heading);
  void ShortArc(platform::Vector3 a, platform::Vector3 b, float width, float seconds);
  void Lance(sim::Vec2 from, sim::Vec2 to, float halfWidth, bool crack);
  void Crack(platform::GameObject& host, sim::Vec2 from, sim::Vec2 to, float width, float seconds);
  void Tail(sim::Vec2 origin, sim::Vec2 aim, float outer);
  void Physical(sim::Vec2 at, sim::Vec2 aim, float reach, bool lunge);
  // Once a frame, world ends of this frame's travel.
  void Motion(platform::Vector3 from, platform::Vector3 to, bool moving, bool harmless);
  // Once a frame; time is the fight clock in seconds.
  void StepBeam(platform::Vector3 mouth, platform::Vector3 tip, sim::Vec2 seat, sim::Vec2 origin,
                float time, bool gathering, bool live, float charge);
  void Clear();
  void Prune();

  // An empty object under the parent, listed as transient.
  platform::GameObject& Host(const char* name);
  static void Release(platform::GameObject& object);

  const std::vector<platform::Ref<platform::GameObject>>& Transient() const noexcept {
    return _transient;
  }
  CastBursts* Casts() const noexcept { return _casts.Get(); }
  GroundMarks* Marks() const noexcept { return _marks.Get(); }
  bool OwnsCasts() const noexcept { return _ownsCasts; }
  bool OwnsMarks() const noexcept { return _ownsMarks; }
  const BoltLines* MotionBolt() const noexcept { return _motion.get(); }
  bool MotionHarmless() const noexcept { return _motionHarmless; }
  platform::GameObject* StepHost() const noexcept { return _stepHost.Get(); }
  platform::GameObject* StepMouth() const noexcept { return _stepMouth.Get(); }
  const BoltLines* StepBeamBolt() const noexcept { return _stepBeam.get(); }
  const BoltLines* StepThread() const noexcept { return _stepThread.get(); }
  float NextStepJag() const noexcept { return _nextStepJag; }

 private:
  void ClampStep(sim::Vec2 seat, sim::Vec2 origin, platform::Vector3 tip);

  platform::Ref<platform::Transform> _parent;
  const EffectLibrary* _fx = nullptr;
  std::vector<platform::Ref<platform::GameObject>> _transient;
  platform::Ref<CastBursts> _casts;
  platform::Ref<GroundMarks> _marks;
  bool _ownsCasts = false;
  bool _ownsMarks = false;
  platform::Ref<platform::GameObject> _motionHost;
  std::unique_ptr<BoltLines> _motion;
  float _nextDriveSpark = 0.0f;
  float _motionUntil = 0.0f;
  float _nextMotionJag = 0.0f;
  bool _motionHarmless = false;
  platform::Ref<platform::GameObject> _stepHost;
  platform::Ref<platform::GameObject> _stepMouth;
  std::unique_ptr<BoltLines> _stepBeam;
  std::unique_ptr<BoltLines> _stepThread;
  std::vector<platform::Ref<platform::LineRenderer>> _stepLines;
  std::vector<platform::Ref<platform::ParticleSystem>> _stepParticles;
  float _nextStepJag = 0.0f;
};

}  // namespace presentation
