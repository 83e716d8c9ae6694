#pragma once
// The enemy bodies, built in code: one template object per enemy kind with
// its rig, body meshes and outline shells, status emitters, stun stars,
// ward bubble, ice shell, root ring, leap shadow and animator, and the
// shielder's shield and the bombardier's barrel.
#include <string>

#include "presentation/enemies/EnemyTemplates.h"
#include "sim/core/ids/EnemyKind.h"

namespace presentation {

// "Enemies/" followed by the kind's name.
std::string EnemyTemplateName(sim::EnemyKind kind);

// Registers every kind's template and the copy hooks of the components they
// carry; safe to call again.
void RegisterEnemyTemplates();

// The table of every registered kind.
EnemyTemplates EnemyTemplateTable();

}  // namespace presentation
