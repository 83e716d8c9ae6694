#pragma once
// The mage's legs: a stride cycle that follows the animator's "Speed" from
// standing through a walk to a run, the lunge of a dash, and the body's bob
// and lean that go with them. The mage controller's clips leave the legs
// alone, so this poses them every frame after the animator has run, sharing
// the body with the base layer's states: full while "Locomotion" plays, the
// lunge while "Dash" plays, and the rest pose under any other state.
#include <array>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace presentation {

class MageGait final : public platform::Component {
 public:
  // After the player view has driven the speed, before the props follow
  // the body.
  static constexpr int ExecutionOrder = 1550;

  // Metres covered by one whole cycle (two steps) at a walk and at a run.
  static constexpr float WalkCycleMetres = 1.6f;
  static constexpr float RunCycleMetres = 3.0f;
  // Below this the legs stand and the cycle holds where it is.
  static constexpr float StandSpeed = 0.05f;

  enum Bone : int {
    Hips,
    Spine,
    ShoulderLeft,
    UpperLegLeft,
    LowerLegLeft,
    FootLeft,
    UpperLegRight,
    LowerLegRight,
    FootRight,
    BoneCount
  };

  struct Setup {
    platform::Ref<platform::Animator> Animator;
    std::array<platform::Ref<platform::Transform>, BoneCount> Bones{};
  };

  MageGait() = default;
  explicit MageGait(Setup setup) : _s(std::move(setup)) {}
  const Setup& Authoring() const noexcept { return _s; }
  void SetAuthoring(Setup setup);
  void EachReference(platform::ReferenceWalk& walk) override;

  void Step(float deltaTime);

  // The right foot's place in the cycle, 0..1 (the left runs half a cycle
  // behind): 0 and 0.5 are the legs passing, 0.25 the right leg reaching
  // forward.
  float Phase() const noexcept { return _phase; }
  // Standing to walking (0..1) and walking to running (0..1), by speed.
  float Walk() const noexcept { return _walk; }
  float Run() const noexcept { return _run; }
  // The base layer's share in "Locomotion" and in "Dash" this frame.
  float LocomotionShare() const noexcept { return _locomotion; }
  float DashShare() const noexcept { return _dash; }
  // The thigh's swing forward, degrees, this frame (negative: back).
  float RightThighDegrees() const noexcept { return _rightThigh; }

 protected:
  void OnAfterFrame() override;

 private:
  struct Rest {
    platform::Vector3 Position{0.0f};
    platform::Quaternion Rotation = platform::IdentityRotation;
  };
  struct Leg {
    float Thigh = 0.0f;  // forward swing, degrees
    float Knee = 0.0f;   // bend, degrees
    float Foot = 0.0f;   // toes up, degrees
  };

  bool TestReady();
  void Shares();
  Leg Cycle(float phase) const;
  void PoseLeg(Bone upper, Bone lower, Bone foot, Leg leg);
  void Turn(Bone bone, float degreesForward);

  Setup _s;
  bool _ready = false;
  std::array<Rest, BoneCount> _rest{};
  float _phase = 0.0f;
  float _walk = 0.0f;
  float _run = 0.0f;
  float _locomotion = 0.0f;
  float _dash = 0.0f;
  float _rightThigh = 0.0f;
};

}  // namespace presentation
