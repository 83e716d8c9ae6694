#pragma once
// The enemy templates as the game ships them: the bodies of every kind
// (presentation/enemies/templates/EnemyBodies.h) with the parts the bosses'
// own folders add to theirs.
#include "presentation/enemies/templates/EnemyBodies.h"

namespace presentation {

// Registers every kind's template, the Hound's rig, the Forge's and the
// Lich's dressing, and the copy hooks of the components they carry; safe to
// call again.
void RegisterEnemyTemplates();

}  // namespace presentation
