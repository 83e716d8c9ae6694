#pragma once
// Poses the Library Hound's skeleton in code every frame: the stage pose of
// its curves, then a trot, a bounding gallop or a charging stride, a
// breathing core, a swinging tail and mane, and feet reached to the floor
// by a two-bone solver.
#include <array>
#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Properties.h"
#include "presentation/bosses/hound/HoundBodyElectricity.h"
#include "presentation/bosses/hound/HoundPose.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace platform {
class Transform;
class MeshRenderer;
}  // namespace platform

namespace presentation {

class HoundRig final : public platform::Component {
 public:
  static constexpr int LegCount = 4;
  static constexpr int ManeCount = 13;

  // distance: metres travelled since binding; time: the fight clock;
  // strikeProgress: the strike fraction or -1; burstPhase: the frenzy dash's
  // phase or -1.
  void Pose(float distance, float time, sim::AiStage stage, sim::BossAttack attack, float progress,
            float speed, float strikeProgress, sim::BossAttack struck, float stageDuration,
            float strikeSeconds, float burstPhase);

  // The mouth's world point.
  platform::Vector3 Mouth() const;

  // (sideways, up, forward) in metres.
  static platform::Vector3 FootStroke(float phase, float reach, float lift) noexcept;
  static platform::Vector3 BoundStroke(bool fore, float phase) noexcept;

  struct ChaseBound {
    float Bound = 0.0f;
    float Phase = 0.0f;
  };
  // Holds the gallop for 0.12 s when the requested bound drops.
  ChaseBound ResolveChaseBound(float distance, float time, bool chase, float bound, float phase);
  void PlantFoot(int leg, platform::Vector3 target, float weight, platform::Quaternion footTurn);
  void ClearFloor();

  // False without a "Spine".
  bool FindBones();

  static constexpr float DeathRecoil = 0.12f;
  static constexpr float DeathKneel = 0.62f;
  static constexpr float DeathLand = 1.1f;
  static constexpr int DeathBoneCount = 18;
  static constexpr const char* BeamShader = "Velmora/Beam";

  // Takes the pose at the moment of death once; nothing without a spine.
  void BeginDeath();
  // Recoil, kneel, keel over, bounce and heave for seconds since death.
  void PoseDeath(float seconds);
  // Opens the glowing cracks; amount 0..1.
  void DeathCracks(float amount);
  void FloorDeath(float settle, float sink);
  static float Fall(float t, float from, float land) noexcept;
  static float Bounce(float since, float scale) noexcept;
  static float Bump(float t, float at, float length) noexcept;
  // The body lights' brightness share at t.
  static float DeathLight(float t) noexcept;
  bool DeathBegun() const noexcept { return !_deathBones.empty(); }
  platform::Transform* DeathBone(int index) const noexcept {
    return index >= 0 && index < static_cast<int>(_deathBones.size()) ? _deathBones[index]
                                                                      : nullptr;
  }
  platform::Quaternion DeathRotation(int index) const { return _deathRotations[index]; }
  platform::Vector3 DeathPosition(int index) const { return _deathPositions[index]; }

  // The last pose's gait weights and stage pose.
  float Walk() const noexcept { return _walk; }
  float Bound() const noexcept { return _bound; }
  float BoundPhase() const noexcept { return _boundPhase; }
  const HoundPose& LastPose() const noexcept { return _pose; }
  platform::Transform* PawBone(int leg) const noexcept;
  platform::Transform* LegBone(int leg) const noexcept;
  HoundBodyElectricity* Electricity() const noexcept { return _electricity.Get(); }

 private:
  struct Leg {
    platform::Transform* Thigh = nullptr;
    platform::Transform* Shin = nullptr;
    platform::Transform* Paw = nullptr;
  };

  void PoseLegs(const HoundPose& pose, float walk, float bound, float boundPhase, float trot,
                float run, bool chase);

  void Bone(int index, platform::Quaternion rest, float fall, float kneel, platform::Vector3 knelt,
            platform::Vector3 fallen, platform::Vector3 extra);

  bool _searched = false;
  platform::Transform* _spine = nullptr;
  platform::Transform* _head = nullptr;
  platform::Transform* _jaw = nullptr;
  platform::Transform* _tail = nullptr;
  platform::Transform* _tailMid = nullptr;
  platform::Transform* _tailTip = nullptr;
  platform::Transform* _core = nullptr;
  std::array<Leg, LegCount> _legs{};
  std::array<platform::Transform*, ManeCount> _mane{};
  std::vector<const platform::MeshRenderer*> _bodyParts;
  platform::Ref<HoundBodyElectricity> _electricity;

  platform::Vector3 _spineScale{1.0f};
  platform::Vector3 _spinePosition{0.0f};
  platform::Quaternion _spineRotation = platform::IdentityRotation;
  platform::Quaternion _headRotation = platform::IdentityRotation;
  platform::Quaternion _jawRotation = platform::IdentityRotation;
  platform::Quaternion _tailRotation = platform::IdentityRotation;
  platform::Quaternion _tailMidRotation = platform::IdentityRotation;
  platform::Quaternion _tailTipRotation = platform::IdentityRotation;
  platform::Vector3 _coreScale{1.0f};
  std::array<platform::Vector3, LegCount> _rests{};
  std::array<platform::Quaternion, LegCount> _legRot{};
  std::array<platform::Quaternion, LegCount> _shinRot{};
  std::array<platform::Quaternion, LegCount> _pawRot{};
  std::array<platform::Vector3, LegCount> _footRest{};
  std::array<platform::Vector3, ManeCount> _maneRest{};
  std::array<platform::Quaternion, ManeCount> _maneRot{};

  float _chaseClock = std::numeric_limits<float>::quiet_NaN();
  float _chaseDistance = 0.0f;
  float _chaseRequest = 0.0f;
  float _chaseBound = 0.0f;
  float _chasePhase = 0.0f;
  bool _chaseSampled = false;
  bool _releasingBound = false;
  float _releaseAt = 0.0f;
  float _releaseFrom = 0.0f;
  float _releasePhase = 0.0f;

  std::array<platform::Quaternion, LegCount> _pawLocal{};
  std::vector<platform::Transform*> _deathBones;
  std::vector<platform::Quaternion> _deathRotations;
  std::vector<platform::Vector3> _deathPositions;
  std::array<platform::Vector3, LegCount> _deathPlants{};
  std::vector<platform::MeshRenderer*> _deathLights;
  std::vector<platform::Color> _deathColours;
  std::vector<float> _deathIntensities;
  std::vector<platform::MeshRenderer*> _deathParts;
  platform::PropertyBlock _deathBlock;
  // Each body part's vertices, read once; parts[i] owns [start[i], start[i+1]).
  std::vector<platform::Vector3> _deathVertices;
  std::vector<std::size_t> _deathVertexStart;
  bool _deathVerticesRead = false;

  float _walk = 0.0f;
  float _bound = 0.0f;
  float _boundPhase = 0.0f;
  HoundPose _pose = HoundPose::Rest();
};

}  // namespace presentation
