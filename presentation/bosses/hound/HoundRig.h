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
#include "presentation/bosses/hound/HoundPose.h"
#include "sim/core/catalogs/BossEnums.h"
#include "sim/core/records/AiTypes.h"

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

  // The last pose's gait weights and stage pose.
  float Walk() const noexcept { return _walk; }
  float Bound() const noexcept { return _bound; }
  float BoundPhase() const noexcept { return _boundPhase; }
  const HoundPose& LastPose() const noexcept { return _pose; }
  platform::Transform* PawBone(int leg) const noexcept;
  platform::Transform* LegBone(int leg) const noexcept;

 private:
  struct Leg {
    platform::Transform* Thigh = nullptr;
    platform::Transform* Shin = nullptr;
    platform::Transform* Paw = nullptr;
  };

  void PoseLegs(const HoundPose& pose, float walk, float bound, float boundPhase, float trot,
                float run, bool chase);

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

  float _walk = 0.0f;
  float _bound = 0.0f;
  float _boundPhase = 0.0f;
  HoundPose _pose = HoundPose::Rest();
};

}  // namespace presentation
