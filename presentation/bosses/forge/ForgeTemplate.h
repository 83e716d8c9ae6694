#pragma once
// The Forge Colossus's stand-in body, made in code on its enemy template:
// the sixteen-bone model with iron body parts on its bones and a furnace in
// its chest, the hammer with its glowing head, the glow cards, the sparks
// and embers, and the Forge view wired to all of them.
namespace platform {
class GameObject;
}

namespace presentation::ForgeTemplate {

// Model units to metres in the world: the rig's head stands at the Forge
// head height of 5.4 m. The template's root carries the Forge scale, so the
// model's own scale is this over it.
inline constexpr float RigScale = 5.4f / 4.65f;

// Adds the Colossus to an enemy template's root that already carries its
// enemy view; the template's own figure is switched off.
void Dress(platform::GameObject& root);

}  // namespace presentation::ForgeTemplate
