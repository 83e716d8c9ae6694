#pragma once
// The Library Hound's stand-in body, built in code: the bones its rig poses
// and plain meshes on them.
#include <functional>

#include "platform/render/Material.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace presentation::HoundModel {

struct Look {
  platform::MaterialPtr Hide;
  platform::MaterialPtr Dark;
  platform::MaterialPtr Glow;
  // Told of every body renderer made, so the enemy view can flash it.
  std::function<void(platform::MeshRenderer&)> Added;
};

// The height of the stand-in's hips; its paws rest on the floor of root.
inline constexpr float HipHeight = 1.55f;

// Adds "Spine" with "Head" ("Jaw"), "Tail" ("Mid", "Tip"), "Core",
// "Leg0".."Leg3" ("Shin", "Paw"), "Mane0".."Mane12" and "ArchiveSeal0", and
// "StunStars" beside it, under root.
void Build(platform::GameObject& root, const Look& look);

}  // namespace presentation::HoundModel
