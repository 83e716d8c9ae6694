#pragma once
// The Rift Warden's own body, built in code as the stand-in of its template
// on top of the enemy body: a stone giant with glowing seams, armour plates
// and crystals, outline hulls, three orbiting element cores, a six-faceted
// heart in its chest, a chips emitter and stun stars. The view finds every
// piece by name, so a copy of the tree works as well as the original.
#include <array>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace presentation::WardenBody {

// Names of the tree: "WardenBody" under the enemy's root holds the model
// "WardenModel" (bones "Abdomen", "Torso", "Neck", "Shoulder.L",
// "Shoulder.R", "Fist.L", "Fist.R"), the cores "Core0".."Core2", "Chips"
// and "StunStars". Renderers are named by role: "Seam ..." (body meshes),
// "Plate ...", "Hull ...", "Crystal ...", and "Heart".
inline constexpr const char* Root = "WardenBody";
inline constexpr const char* Model = "WardenModel";
inline constexpr float Height = 6.0f;
// The death's and the slam's flying shards: their mesh, the plain stone and
// the glowing gem material.
inline constexpr const char* ShardMesh = "WardenShard";
inline constexpr const char* ShardSlate = "Warden Shard Slate";
inline constexpr const char* ShardGlow = "Warden Shard Glow";
// The floor scars' blended crack decal (white lines, tinted per scar).
inline constexpr const char* CrackDecal = "Warden Crack Decal";

// What the view paints, found under a root.
struct Parts {
  std::vector<platform::Ref<platform::MeshRenderer>> Bodies;
  std::vector<platform::Ref<platform::MeshRenderer>> Plates;
  std::vector<platform::Ref<platform::MeshRenderer>> Hulls;
  std::vector<platform::Ref<platform::MeshRenderer>> Crystals;
  std::vector<platform::Ref<platform::MeshRenderer>> Cores;
  platform::Ref<platform::MeshRenderer> Heart;
  platform::Ref<platform::ParticleSystem> Chips;
  platform::Ref<platform::Transform> Model;
  platform::Ref<platform::Transform> StunStars;
  platform::Ref<platform::Transform> Abdomen, Torso, Neck, ShoulderL, ShoulderR;
  std::array<platform::Ref<platform::Transform>, 2> Fists;
};

// Registers the shaders, the "WardenNovaDome" material, the shard assets and
// the crack decal;
// safe to call again.
void RegisterAssets();
// Builds the tree under `owner`, scaled so the giant stands Height metres
// whatever the owner's scale; returns the "WardenBody" root.
platform::GameObject& Build(platform::GameObject& owner);
// Every piece under `owner` (nothing found leaves a part empty).
Parts Find(const platform::GameObject& owner);
// The heart: a bipyramid on the up axis whose six sides are its facets.
platform::MeshPtr HeartMesh();

}  // namespace presentation::WardenBody
