#pragma once
// The Catacomb Lich's stand-in body, made in code on its enemy template: a
// hooded skeletal caster in a tattered robe and cape on a nine-bone rig,
// its eyes and chest core burning cold blue, a ring of ice crystals, glow
// cards, mist, motes, hand frost and glints, a pale point light, and the
// Lich view wired to all of them. The first crystal's shard is the grave
// spike's mesh and the first ice part's material the spikes' ice.
#include "platform/render/shaders/LichShaders.h"

namespace platform {
class GameObject;
}

namespace presentation::LichTemplate {

inline constexpr const char* IceShader = platform::LichShaders::Ice;
inline constexpr int CrystalCount = 6;

// Adds the Lich to an enemy template's root that already carries its enemy
// view; the template's own figure is switched off.
void Dress(platform::GameObject& root);

// The ice's schema: _Color, the trace spikes' _Mid and _Deep, and _Flash.
void RegisterIceShader();

}  // namespace presentation::LichTemplate
