#pragma once
// The mage's two props through death and revival: the staff leaves the hand
// for the floor and the hat falls to a spot beside the body (a loose copy
// takes over); on rising the staff hovers and returns, and the hat goes
// back on. It follows the animator's "Death" and "Rise" states through two
// sampled curves so the props keep step with the body. The worn cosmetics
// swap its hat and staff meshes.
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation {

class MageProps final : public platform::Component {
 public:
  // After the animator has posed the bones.
  static constexpr int ExecutionOrder = 1600;

  struct Pose {
    platform::Vector3 Position{0.0f};
    platform::Quaternion Rotation = platform::IdentityRotation;
  };

  // Authoring data of the mage template.
  struct Setup {
    platform::Ref<platform::Animator> Animator;
    platform::Ref<platform::Transform> Staff;
    platform::Ref<platform::MeshRenderer> StaffMesh;
    platform::Ref<platform::MeshRenderer> Hat;
    platform::Ref<platform::Transform> Head;
    platform::Ref<platform::MeshRenderer> LooseHat;
    std::vector<float> FallCurve;
    std::vector<float> RiseCurve;
    Pose StaffFloor;
    Pose StaffHover;
    platform::Vector3 HatSpot{0.0f};
    platform::Quaternion HatFloorRot = platform::IdentityRotation;
    platform::Vector3 HatCentre{0.0f};
  };

  MageProps() = default;
  explicit MageProps(Setup setup) : _s(std::move(setup)) {}
  const Setup& Authoring() const noexcept { return _s; }
  void SetAuthoring(Setup setup) { _s = std::move(setup); }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Step(float deltaTime);
  void Snap(bool dead);
  // A missing hat or loose mesh goes back to the template's own for all four.
  void UseHat(platform::MeshRenderer* hat, platform::MeshPtr loose, platform::Vector3 centre,
              platform::Vector3 spot);
  // None: the template's own staff.
  void UseStaff(platform::MeshPtr mesh);

  bool Ready() const noexcept { return _ready; }
  float StaffWeight() const noexcept { return _w; }
  float HatWeight() const noexcept { return _w; }
  float HandWeight() const noexcept { return _h; }
  bool HatOff() const noexcept { return _hatOff; }
  platform::MeshRenderer* CurrentHat() const noexcept { return _s.Hat.Get(); }

  static float Eval(const std::vector<float>& curve, float t) noexcept;
  static float Window(float x, float from, float to) noexcept;

 protected:
  void OnAfterFrame() override;

 private:
  bool TestReady();
  void Apply();
  void GatherHatParticles();
  void CacheStaffVertices();
  void SetHatParticles(bool playing);

  Setup _s;
  float _w = 0.0f;
  float _h = 1.0f;
  bool _ready = false;
  platform::Vector3 _staffLocalPos{0.0f};
  platform::Quaternion _staffLocalRot = platform::IdentityRotation;
  std::vector<platform::Vector3> _staffVerts;
  bool _defaults = false;
  platform::Ref<platform::MeshRenderer> _defaultHat;
  platform::MeshPtr _defaultLoose;
  platform::Vector3 _defaultCentre{0.0f};
  platform::Vector3 _defaultSpot{0.0f};
  platform::MeshPtr _defaultStaffMesh;
  std::vector<platform::Ref<platform::ParticleSystem>> _hatParticles;
  bool _hatOff = false;
};

}  // namespace presentation
