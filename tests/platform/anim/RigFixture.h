#pragma once
// A small rig of transforms ("Figure" with "Hips", "Spine" under it and
// "ArmL" under the spine) and clips whose Hips track tells which state
// played and how far in: x is the seconds into the clip, y the state's code.
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"

namespace velmora::testing {

struct Rig {
  platform::GameObject* Root = nullptr;
  platform::Transform* Hips = nullptr;
  platform::Transform* Spine = nullptr;
  platform::Transform* ArmL = nullptr;
};

inline Rig MakeRig() {
  using platform::GameObject;
  Rig rig;
  rig.Root = &GameObject::Create("Figure");
  rig.Hips = &GameObject::Create("Hips", &rig.Root->Transform()).Transform();
  rig.Spine = &GameObject::Create("Spine", rig.Hips).Transform();
  rig.ArmL = &GameObject::Create("ArmL", rig.Spine).Transform();
  rig.Hips->SetLocalPosition({0.0f, 1.0f, 0.0f});
  rig.Spine->SetLocalPosition({0.0f, 0.5f, 0.0f});
  rig.ArmL->SetLocalPosition({0.3f, 0.4f, 0.0f});
  return rig;
}

// Hips.x runs from 0 to `seconds` over the clip; Hips.y holds `code`.
inline platform::ClipPtr TimeClip(const std::string& name, float seconds, float code, bool loop) {
  auto clip = std::make_shared<platform::AnimationClip>(name, loop);
  clip->SetPosition("Hips", platform::VectorCurve(
                                {{0.0f, {0.0f, code, 0.0f}}, {seconds, {seconds, code, 0.0f}}}));
  return clip;
}

}  // namespace velmora::testing
