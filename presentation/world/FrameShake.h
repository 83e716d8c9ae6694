#pragma once
// The frame's one camera shake: every shake asked for during the frame at a
// point on screen keeps the strongest tier and its label, a boss's shakes
// and a boss's jolt on the local mage raise a floor, and after the frame's
// updates the rig's trauma rises once by the frame's tier.
#include <functional>
#include <string>

#include "presentation/kit/FeedbackRules.h"
#include "sim/core/Vec2.h"

namespace platform {
class Camera;
}  // namespace platform

namespace presentation {

class CameraRig;

class FrameShake {
 public:
  using Tier = FeedbackRules::ShakeTier;

  // Told of every applied shake with its label, tier and the trauma after.
  static std::function<void(const std::string&, Tier, float)> Applied;

  // Without a rig nothing shakes.
  explicit FrameShake(CameraRig* rig) noexcept : _rig(rig) {}

  void At(sim::Vec2 at, Tier tier, const char* label);
  // A boss's shake: also the floor of the frame's tier.
  void BossAt(sim::Vec2 at, Tier tier, const char* label);
  // A boss's hit jolted the local mage this frame.
  void BossHitOnYou() noexcept { _localBossHit = true; }
  // The frame's shake onto the rig, then cleared.
  void Apply();
  void Clear();
  // The rig's camera, looked up once; none without a rig.
  platform::Camera* Camera();

 private:
  CameraRig* _rig = nullptr;
  platform::Camera* _camera = nullptr;
  Tier _tier = Tier::None;
  Tier _bossTier = Tier::None;
  bool _localBossHit = false;
  std::string _source;
};

}  // namespace presentation
