#include "presentation/bosses/forge/ForgeTemplate.h"

#include <array>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/forge/ColossusRig.h"
#include "presentation/bosses/forge/ForgeBursts.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/staging/BossParts.h"
#include "presentation/kit/Materials.h"

namespace presentation::ForgeTemplate {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Transform;
using platform::Vector3;
namespace Build = platform::MeshBuilders;

// Soot-black iron, warmer plates, rivets and the forge's orange.
constexpr Color Iron{0.16f, 0.14f, 0.13f, 1.0f};
constexpr Color Plate{0.32f, 0.24f, 0.2f, 1.0f};
constexpr Color Rivet{0.5f, 0.42f, 0.34f, 1.0f};
constexpr Color Molten{1.0f, 0.42f, 0.08f, 1.0f};

using Materials::Lit;

MaterialPtr Hot(const std::string& name, Color colour) {
  return Materials::Glowing(name, colour, 1.5f);
}

using Materials::Additive;

platform::MeshRenderer& Part(const std::string& name, Transform& bone, MeshPtr mesh,
                             MaterialPtr material, Vector3 at, Vector3 scale = Vector3(1.0f)) {
  GameObject& part = GameObject::Create(name, &bone);
  part.Transform().SetLocalPosition(at);
  part.Transform().SetLocalScale(scale);
  return part.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
}

// Embers and smoke shrink as they rise and cool to a dull orange.
platform::ParticleSystem& Emitter(const std::string& name, Transform& parent, Color colour,
                                  float rate, float size, float life, float speed, Vector3 at,
                                  float radius, int max, float gravity) {
  return BossParts::Emitter(name, parent,
                            {colour, rate, size, life, speed, at, radius, max, gravity, 1.0f, 0.15f,
                             Color(1.0f, 0.5f, 0.2f, 0.0f)},
                            Additive(name));
}

// A limb's segment hangs down its bone's -y axis.
void Limb(const std::string& name, Transform& bone, float length, float radius,
          const MaterialPtr& material) {
  Part(name, bone, Build::Capsule(radius, length + radius, 12, 4), material,
       {0.0f, -0.5f * length, 0.0f});
}

using Bones = std::array<Transform*, ColossusRig::BoneCount>;

struct ForgeMaterials {
  MaterialPtr Iron, Plate, Rivet, Furnace, Head;
};

// The Colossus's bones, each at its rest offset under its parent.
Bones BuildRig(Transform& model) {
  Bones bones{};
  for (int i = 0; i < ColossusRig::BoneCount; ++i) {
    const std::string_view name = ColossusRig::Bones[static_cast<std::size_t>(i)];
    const int parent = ColossusRig::ParentOf[static_cast<std::size_t>(i)];
    Transform& under = parent < 0 ? model : *bones[static_cast<std::size_t>(parent)];
    Transform& bone = GameObject::Create(std::string(name), &under).Transform();
    bone.SetLocalPosition(ColossusRig::RestOffset(name));
    bones[static_cast<std::size_t>(i)] = &bone;
  }
  return bones;
}

Transform& BoneOf(const Bones& bones, std::string_view name) {
  return *bones[static_cast<std::size_t>(ColossusRig::Index(name))];
}

void BuildTorso(ForgeView::Parts& parts, const Bones& bones, const ForgeMaterials& m) {
  // Torso: a heavy pelvis, a banded waist and a barrel chest of plates with
  // the furnace glowing through its front grate.
  Part("Pelvis", BoneOf(bones, "Hips"), Build::Box({2.1f, 0.7f, 1.2f}), m.Iron,
       {0.0f, -0.05f, 0.0f});
  Part("Waist", BoneOf(bones, "Spine"), Build::Cylinder(0.8f, 0.6f, 14), m.Plate,
       {0.0f, 0.25f, 0.0f});
  Part("Chest", BoneOf(bones, "Chest"), Build::Box({3.0f, 1.7f, 1.8f}), m.Iron, {0.0f, 0.5f, 0.0f});
  Part("Chest Plate", BoneOf(bones, "Chest"), Build::Box({2.4f, 1.2f, 0.2f}), m.Plate,
       {0.0f, 0.55f, 0.92f});
  for (const float x : {-1.05f, 1.05f})
    Part("Pauldron", BoneOf(bones, "Chest"), Build::Sphere(0.75f, 14, 10), m.Plate,
         {x * 1.5f, 0.85f, 0.0f});
  for (const float x : {-0.95f, 0.95f})
    for (const float y : {0.1f, 1.0f})
      Part("Rivet", BoneOf(bones, "Chest"), Build::Sphere(0.09f, 8, 6), m.Rivet, {x, y, 1.03f});
  parts.Furnace.emplace_back(&Part("Furnace", BoneOf(bones, "Chest"),
                                   Build::Box({1.1f, 0.75f, 0.1f}), m.Furnace,
                                   {0.0f, 0.5f, 1.04f}));
  parts.Furnace.emplace_back(&Part("Chimney Mouth", BoneOf(bones, "Chest"),
                                   Build::Cylinder(0.18f, 0.1f, 10), m.Furnace,
                                   {0.7f, 1.42f, -0.55f}));
  Part("Chimney", BoneOf(bones, "Chest"), Build::Cylinder(0.22f, 0.8f, 10), m.Iron,
       {0.7f, 1.1f, -0.55f});
  Part("Head", BoneOf(bones, "Head"), Build::Box({0.9f, 0.8f, 0.95f}), m.Iron, {0.0f, 0.35f, 0.0f});
  parts.Furnace.emplace_back(&Part("Visor", BoneOf(bones, "Head"), Build::Box({0.7f, 0.12f, 0.08f}),
                                   m.Furnace, {0.0f, 0.42f, 0.5f}));
}

void BuildLimbs(const Bones& bones, const ForgeMaterials& m) {
  // Limbs: iron segments with rounded joints; fists and flat feet.
  for (const char* side : {".R", ".L"}) {
    const std::string s(side);
    Limb("Upper Arm", BoneOf(bones, "UpperArm" + s), ColossusRig::UpperArm, 0.36f, m.Iron);
    Limb("Forearm", BoneOf(bones, "Forearm" + s), ColossusRig::Forearm, 0.4f, m.Plate);
    Part("Fist", BoneOf(bones, "Hand" + s), Build::Box({0.7f, 0.6f, 0.7f}), m.Iron,
         {0.0f, -0.25f, 0.0f});
    Limb("Thigh", BoneOf(bones, "Thigh" + s), ColossusRig::Thigh, 0.45f, m.Plate);
    Limb("Shin", BoneOf(bones, "Shin" + s), ColossusRig::Shin, 0.42f, m.Iron);
    Part("Foot", BoneOf(bones, "Foot" + s), Build::Box({0.8f, 0.3f, 1.2f}), m.Iron,
         {0.0f, -0.1f, 0.2f});
  }
}

// The hammer: a haft from the grip and a head 2.6 m along it, in metres.
Transform& BuildHammer(Transform& root, ForgeView::Parts& parts, const ForgeMaterials& m) {
  GameObject& hammer = GameObject::Create("Hammer", &root);
  parts.Hammer = &hammer.Transform();
  Part("Haft", hammer.Transform(), Build::Cylinder(0.12f, 3.1f, 10), m.Plate, {0.0f, 1.3f, 0.0f});
  parts.HammerHead.emplace_back(&Part("Hammer Head", hammer.Transform(),
                                      Build::Box({1.3f, 0.9f, 0.9f}), m.Head,
                                      {0.0f, ForgeLook::HeadDistance, 0.0f}));
  return hammer.Transform();
}

// A glow card: the furnace's halo or the hammer head's.
void GlowCard(ForgeView::Parts& parts, const char* name, Transform& on, Vector3 at, float size,
              Color colour, bool onHammer) {
  auto material = Additive(std::string(name) + " Card");
  material->SetColor("_Color", colour);
  platform::MeshRenderer& card = Part(name, on, Build::Quad({size, size}), material, at);
  parts.GlowCards.emplace_back(&card);
  parts.GlowColours.push_back(colour);
  parts.GlowOnHammer.push_back(onHammer ? 1.0f : 0.0f);
}

void BuildAnvil(Transform& root, ForgeView::Parts& parts) {
  // The anvil the toss copies: a hot iron block with a horn and its halo,
  // kept hidden on the template.
  GameObject& anvil = GameObject::Create("Anvil", &root);
  const MaterialPtr anvilMat = Hot("Forge Anvil", Color{0.4f, 0.18f, 0.08f, 1.0f});
  Part("Anvil Base", anvil.Transform(), Build::Box({0.9f, 0.5f, 0.7f}), anvilMat,
       {0.0f, -0.3f, 0.0f});
  Part("Anvil Face", anvil.Transform(), Build::Box({1.4f, 0.45f, 0.8f}), anvilMat, {});
  Part("Anvil Horn", anvil.Transform(), Build::Cylinder(0.22f, 0.7f, 10), anvilMat,
       {0.0f, 0.05f, 0.75f}, {1.0f, 1.0f, 1.0f});
  auto anvilGlow = Additive("Forge Anvil Card");
  anvilGlow->SetColor("_Color", Color{1.0f, 0.45f, 0.1f, 0.55f});
  Part("GlowAnvil", anvil.Transform(), Build::Quad({2.2f, 2.2f}), anvilGlow, {});
  anvil.SetActive(false);
  parts.Anvil = &anvil.Transform();
}

// Sparks and embers.
void BuildEmbers(Transform& root, ForgeView::Parts& parts, const Bones& bones, Transform& hammer) {
  parts.RimSparks = &Emitter("Rim Sparks", root, Color{1.6f, 0.7f, 0.2f, 1.0f}, 0.0f, 0.16f, 0.6f,
                             0.0f, {}, 0.0f, 600, 0.6f);
  parts.RimSparks->SetEmissionEnabled(false);
  parts.Embers = &Emitter("Embers", BoneOf(bones, "Chest"), ForgeLook::Ember, 14.0f, 0.22f, 1.6f,
                          1.2f, {0.0f, 0.6f, 0.9f}, 0.6f, 120, -0.05f);
  parts.Chimneys.emplace_back(&Emitter("Chimney Smoke", BoneOf(bones, "Chest"),
                                       Color{0.25f, 0.22f, 0.2f, 0.5f}, 6.0f, 0.7f, 2.2f, 1.5f,
                                       {0.7f, 1.6f, -0.55f}, 0.15f, 60, -0.1f));
  parts.HeadEmbers = &Emitter("Hammer Embers", hammer, ForgeLook::Ember, 0.0f, 0.14f, 0.7f, 0.8f,
                              {0.0f, ForgeLook::HeadDistance, 0.0f}, 0.45f, 160, 0.3f);
  ForgeBursts::AddSystems(parts, root, BoneOf(bones, "Chest"), hammer);
  ForgeBursts::RegisterOneShots(parts);
}

}  // namespace

void Dress(GameObject& root) {
  RegisterForgeViewCopyHook();
  // The stand-in figure steps aside for the Colossus.
  if (Transform* figure = root.Transform().Find("Model")) figure->GameObject().SetActive(false);

  const ForgeMaterials m{Lit("Forge Iron", Iron, 0.35f), Lit("Forge Plate", Plate, 0.5f),
                         Lit("Forge Rivet", Rivet, 0.7f), Hot("Forge Furnace", Molten),
                         Hot("Forge Hammer Head", Color{0.45f, 0.2f, 0.1f, 1.0f})};
  Transform& model = GameObject::Create("Colossus", &root.Transform()).Transform();
  model.SetLocalScale(Vector3(RigScale / ForgeLook::Scale));
  const Bones bones = BuildRig(model);
  ForgeView::Parts parts;
  parts.Model = &model;
  BuildTorso(parts, bones, m);
  BuildLimbs(bones, m);
  Transform& hammer = BuildHammer(root.Transform(), parts, m);
  GlowCard(parts, "GlowFurnace", BoneOf(bones, "Chest"), {0.0f, 0.5f, 1.3f}, 2.6f,
           Color{1.0f, 0.45f, 0.12f, 0.8f}, false);
  GlowCard(parts, "GlowHammer", hammer, {0.0f, ForgeLook::HeadDistance, 0.0f}, 2.4f,
           Color{1.0f, 0.55f, 0.2f, 0.7f}, true);
  BuildAnvil(root.Transform(), parts);
  BuildEmbers(root.Transform(), parts, bones, hammer);
  root.AddComponent<ForgeView>(std::move(parts));
}

}  // namespace presentation::ForgeTemplate
