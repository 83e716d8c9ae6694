#pragma once
// The enemy bodies, built in code: one template object per enemy kind with
// its rig, body meshes and outline shells, status emitters, stun stars,
// ward bubble, ice shell, root ring, leap shadow and animator, and the
// shielder's shield and the bombardier's barrel.
#include <functional>
#include <string>

#include "platform/render/Material.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "sim/core/ids/EnemyKind.h"

namespace platform {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace platform

namespace presentation {

// A body's own materials, and the call that makes a renderer made elsewhere
// flash with the body.
struct BodyLook {
  platform::MaterialPtr Hide;
  platform::MaterialPtr Dark;
  platform::MaterialPtr Glow;
  std::function<void(platform::MeshRenderer&)> Added;
};

// What the bosses' own folders add to the bodies built here, handed down by
// the bosses' templates (RegisterEnemyTemplates) so these bodies include no
// fight: the Hound's posed model under its body's model, and the dressing
// of the Forge's and the Lich's roots once their view is on.
struct BossBodyParts {
  std::function<void(platform::Transform& model, const BodyLook& look)> HoundModel;
  std::function<void(platform::GameObject& root)> DressForge;
  std::function<void(platform::GameObject& root)> DressLich;
};

// "Enemies/" followed by the kind's name.
std::string EnemyTemplateName(sim::EnemyKind kind);

// Registers every kind's template, the bosses' with their parts, and the copy
// hooks of the components they carry; safe to call again.
void RegisterEnemyBodies(const BossBodyParts& bosses);

// The table of every registered kind.
EnemyTemplates EnemyTemplateTable();

}  // namespace presentation
