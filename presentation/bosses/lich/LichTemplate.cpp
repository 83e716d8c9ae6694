/*
 * Assembles the Lich's body out of procedural meshes and hands it to its view. Dress makes the
 * materials first, then a tree of empty bone transforms, then hangs meshes, particle emitters and
 * a light on them. Along the way it gathers references in one LichView::Parts value, which moves
 * into a LichView component at the very end. The ice shader has to be registered before the ice
 * material is made from its name, so that call comes early in Dress. What isn't put into Parts
 * stays as fixed dressing that moves only with its bone.
 */
#include "presentation/bosses/lich/LichTemplate.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/staging/BossParts.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/templates/MageMeshes.h"

namespace presentation::LichTemplate {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Transform;
using platform::Vector3;
namespace Build = platform::MeshBuilders;

// Grave-dark robes, old bone, and the cold blues of its frost.
constexpr Color Robe{0.06f, 0.07f, 0.13f, 1.0f};
constexpr Color RobeTrim{0.16f, 0.22f, 0.38f, 1.0f};
constexpr Color Bone{0.72f, 0.74f, 0.78f, 1.0f};
// Also the default _Color of the ice shader, so a material that sets nothing still comes out in
// this blue.
constexpr Color Ice{0.62f, 0.86f, 1.0f, 1.0f};

// Every lich surface may glow: its emission colour is set per part.
MaterialPtr Lit(const std::string& name, Color colour, float gloss) {
  auto material = Materials::Lit(name, colour, gloss);
  material->EnableKeyword("_EMISSION");
  return material;
}

// Glow cards and the core bring their tint here. The emitters pass white instead and give their
// colour to the particle system.
MaterialPtr Additive(const std::string& name, Color colour) {
  auto material = BossParts::Additive(name);
  material->SetColor("_Color", colour);
  return material;
}

// Position, scale and Euler angles are all local to the bone, so a part follows whatever pose the
// bone takes. The renderer comes back by reference for callers that store it in Parts; the others
// drop it.
platform::MeshRenderer& Part(const std::string& name, Transform& bone, MeshPtr mesh,
                             MaterialPtr material, Vector3 at, Vector3 scale = Vector3(1.0f),
                             Vector3 euler = Vector3(0.0f)) {
  GameObject& part = GameObject::Create(name, &bone);
  part.Transform().SetLocalPosition(at);
  part.Transform().SetLocalScale(scale);
  part.Transform().SetLocalRotation(platform::Euler(euler));
  return part.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
}

// A bone is a transform without a mesh. Offsets add up along the chain: the spine is 1.8 up, the
// chest 1.4 above it at 3.2, and the head 1.1 above that at 4.3.
Transform& BoneAt(const char* name, Transform& parent, Vector3 at) {
  Transform& bone = GameObject::Create(name, &parent).Transform();
  bone.SetLocalPosition(at);
  return bone;
}

// A six-sided shard one unit tall about its centre, widest a third of the
// way up: the orbiting crystal and, scaled, every grave spike.
MeshPtr Shard() {
  constexpr int Sides = 6;
  constexpr float Radius = 0.24f;
  // The ends lie at -0.5 and 0.5, so -0.2 is 0.3 of the height from the bottom. The longer taper
  // is therefore the upper one, which is why parts that should point down are turned by 180
  // degrees.
  constexpr float Waist = -0.2f;
  std::vector<Vector3> positions;
  std::vector<std::uint32_t> indices;
  const Vector3 top{0.0f, 0.5f, 0.0f};
  const Vector3 bottom{0.0f, -0.5f, 0.0f};
  // Each side adds one triangle to the top and one to the bottom. The lower one lists p1 before
  // p0, because seen from outside its winding would otherwise be reversed and its normal would
  // point inwards.
  for (int i = 0; i < Sides; ++i) {
    const float a0 = 6.2831853f * static_cast<float>(i) / Sides;
    const float a1 = 6.2831853f * static_cast<float>(i + 1) / Sides;
    const Vector3 p0{Radius * std::sin(a0), Waist, Radius * std::cos(a0)};
    const Vector3 p1{Radius * std::sin(a1), Waist, Radius * std::cos(a1)};
    // Flat facets: each triangle keeps its own corners.
    for (const Vector3& v : {p0, p1, top, p1, p0, bottom}) {
      // The index is taken before the push, so indices simply run from 0 to 35: six sides with two
      // triangles of three corners each.
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(v);
    }
  }
  auto mesh = std::make_shared<platform::Mesh>("Lich Shard");
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
  // Normals are worked out from the triangles, so this has to follow both the positions and the
  // indices.
  mesh->RecalculateNormals();
  return mesh;
}

// Frost swells as it drifts and fades to a clear blue.
platform::ParticleSystem& Emitter(const std::string& name, Transform& parent, Color colour,
                                  float rate, float size, float life, float speed, Vector3 at,
                                  float radius, int max, float gravity) {
  return BossParts::Emitter(name, parent,
                            {colour, rate, size, life, speed, at, radius, max, gravity, 0.6f, 1.4f,
                             Color(0.5f, 0.8f, 1.0f, 0.0f)},
                            Additive(name, platform::Colors::White));
}

}  // namespace

// The four property names are the same as in LichView::IceProperties, so a renamed property must
// change in both places. _Flash starts at zero, which leaves the ice unflashed until something
// writes it.
void RegisterIceShader() {
  using platform::PropertyType;
  platform::Shaders::Register(std::make_shared<const platform::Shader>(
      IceShader,
      std::vector<platform::ShaderProperty>{
          {"_Color", PropertyType::Rgba, Ice},
          {"_Mid", PropertyType::Rgba, Color(LichLook::TraceSpikeMid)},
          {"_Deep", PropertyType::Rgba, Color(LichLook::TraceSpikeDeep)},
          {"_Flash", PropertyType::Float, 0.0f}},
      std::vector<std::string>{}, platform::Queues::Geometry));
}

// Call it once for a root, since every call builds another model and adds another view.
void Dress(GameObject& root) {
  RegisterLichViewCopyHook();
  RegisterIceShader();
  // A root without a child called "Model" is accepted. The new body is named "Lich", so the two
  // can't be confused by this lookup.
  if (Transform* figure = root.Transform().Find("Model")) figure->GameObject().SetActive(false);

  const MaterialPtr robe = Lit("Lich Robe", Robe, 0.15f);
  const MaterialPtr trim = Lit("Lich Trim", RobeTrim, 0.35f);
  const MaterialPtr bone = Lit("Lich Bone", Bone, 0.45f);
  // Crown shards, claws and crystals share this one material. It is built straight from the
  // shader's name, not through Lit, because it uses the ice properties.
  auto ice = std::make_shared<platform::Material>(IceShader, "Lich Ice");
  const MaterialPtr eyes = Lit("Lich Eyes", Color(0.1f, 0.2f, 0.35f, 1.0f), 0.9f);
  const MaterialPtr eyeCard = Additive("Lich Eye Card", LichLook::EyeGlow);
  const MaterialPtr core = Additive("Lich Core", LichLook::FrostGlow);

  // Built in metres under a model that undoes the root's scale.
  Transform& model = GameObject::Create("Lich", &root.Transform()).Transform();
  model.SetLocalScale(Vector3(1.0f / LichLook::Scale));
  LichView::Parts parts;
  parts.Model = &model;

  // Of these bones only the robe's and the cape's are handed over in Parts. The spine, chest, head
  // and arm bones can be reached only through the tree under Model, so their names and nesting
  // matter to code that looks for them.
  Transform& spine = BoneAt("spine", model, {0.0f, 1.8f, 0.0f});
  Transform& chest = BoneAt("chest", spine, {0.0f, 1.4f, 0.0f});
  Transform& head = BoneAt("head", chest, {0.0f, 1.1f, 0.05f});
  Transform& robeBone = BoneAt("robe", spine, {0.0f, 0.0f, 0.0f});
  Transform& capeBone = BoneAt("cape", chest, {0.0f, 0.9f, -0.35f});
  parts.Robe = &robeBone;
  parts.Cape = &capeBone;

  // The robe falls from the chest to a ragged hem just off the floor.
  Part("Robe", robeBone,
       MageMeshes::Lathe("Lich Robe Body",
                         {{1.25f, -1.65f},
                          {1.05f, -1.1f},
                          {0.78f, 0.0f},
                          {0.62f, 1.2f},
                          {0.78f, 2.1f},
                          {0.55f, 2.5f},
                          {0.0f, 2.55f}},
                         22),
       robe, {0.0f, 0.0f, 0.0f});
  // Nine cones stand 40 degrees apart on a circle of 1.12, just inside the hem's 1.25, and are
  // turned over so that their tips hang down. Their centre height of -1.75 under a bone at 1.8
  // puts them 0.05 above the model's origin.
  for (int i = 0; i < 9; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 9.0f;
    Part("Hem Tatter", robeBone, Build::Cone(0.22f, 0.6f, 5), robe,
         {1.12f * std::sin(a), -1.75f, 1.12f * std::cos(a)}, Vector3(1.0f), {180.0f, 0.0f, 0.0f});
  }
  Part("Belt", spine, Build::Cylinder(0.7f, 0.18f, 18), trim, {0.0f, 0.45f, 0.0f});
  Part("Mantle", chest, Build::Sphere(0.95f, 18, 10), trim, {0.0f, 0.75f, -0.05f},
       {1.25f, 0.55f, 0.9f});
  // Ribs under the open chest, with the cold core behind them.
  for (int i = 0; i < 4; ++i)
    parts.Skin.emplace_back(&Part("Rib", chest,
                                  Build::Box({0.9f - 0.1f * static_cast<float>(i), 0.07f, 0.12f}),
                                  bone, {0.0f, 0.1f + 0.2f * static_cast<float>(i), 0.6f}));
  // A glow card is stored across three lists under one index: renderer, colour and kind. Each card
  // must push to all three, or later cards pair with the wrong colour, and the view's GlowCards
  // lookup fails once the lengths differ.
  parts.GlowCards.emplace_back(
      &Part("Core Card", chest, Build::Quad({0.8f, 0.8f}), core, {0.0f, 0.4f, 0.75f}));
  parts.GlowColours.push_back(Color(0.3f, 0.6f, 1.3f, 0.55f));
  parts.GlowKinds.push_back(1.0f);
  // Depth orders the chest from back to front: the core at 0.45, the ribs at 0.6 and the card at
  // 0.75, so the glow lies over the bones.
  Part("Core", chest, Build::Sphere(0.28f, 12, 8), core, {0.0f, 0.4f, 0.45f});

  // The skull under a tall hood and a crown of ice.
  parts.Skin.emplace_back(
      &Part("Skull", head, Build::Sphere(0.42f, 16, 12), bone, {0.0f, 0.35f, 0.05f}));
  // Uses the bone material but isn't added to Skin, which holds just the ribs and the skull.
  Part("Jaw", head, Build::Box({0.45f, 0.16f, 0.4f}), bone, {0.0f, 0.02f, 0.12f});
  Part("Hood", head, Build::Cone(0.7f, 1.4f, 14), robe, {0.0f, 0.55f, -0.12f}, Vector3(1.0f),
       {-12.0f, 0.0f, 0.0f});
  // Runs the negative x side first, so the eyes and their cards are stored in that order.
  for (const float s : {-1.0f, 1.0f}) {
    parts.Eyes.emplace_back(
        &Part("Eye", head, Build::Sphere(0.08f, 8, 6), eyes, {s * 0.15f, 0.38f, 0.42f}));
    // Sits 0.08 ahead of the eye's centre, so the card isn't buried in the eyeball or the skull.
    parts.GlowCards.emplace_back(
        &Part("Eye Card", head, Build::Quad({0.5f, 0.5f}), eyeCard, {s * 0.15f, 0.38f, 0.5f}));
    parts.GlowColours.push_back(LichLook::EyeGlow);
    parts.GlowKinds.push_back(0.0f);
  }
  for (int i = 0; i < 5; ++i) {
    // Gives -0.9, -0.45, 0, 0.45 and 0.9 radians, an arc across the front of the head. The middle
    // shard, i == 2, is the tallest and tilts only about x, by 20 degrees. The outermost tilt
    // about 12 degrees that way and 23 to the side.
    const float a = -0.9f + 0.45f * static_cast<float>(i);
    parts.Ice.emplace_back(&Part(
        "Crown Shard", head, Shard(), ice, {0.36f * std::sin(a), 0.95f, 0.3f * std::cos(a)},
        {0.7f, i == 2 ? 0.9f : 0.6f, 0.7f}, {-20.0f * std::cos(a), 0.0f, -30.0f * std::sin(a)}));
  }

  // Cape: a long tattered sheet down the back.
  Part("Cape", capeBone, Build::Box({1.7f, 3.4f, 0.08f}), robe, {0.0f, -1.7f, 0.0f});

  // Arms: bone limbs in wide sleeves, long fingers of ice at the wrists.
  for (const float s : {-1.0f, 1.0f}) {
    const bool left = s < 0.0f;
    // The shoulder is at 3.2 + 0.85 = 4.05. The elbow hangs 1.05 lower and the wrist another 0.95,
    // at 2.05, so at rest the arms hang straight down.
    Transform& upper = BoneAt(left ? "upperarm.l" : "upperarm.r", chest, {s * 0.95f, 0.85f, 0.0f});
    Transform& fore = BoneAt(left ? "lowerarm.l" : "lowerarm.r", upper, {0.0f, -1.05f, 0.0f});
    Transform& wrist = BoneAt(left ? "wrist.l" : "wrist.r", fore, {0.0f, -0.95f, 0.0f});
    Part("Sleeve", upper, Build::Cone(0.42f, 1.15f, 10), robe, {0.0f, -0.5f, 0.0f});
    Part("Upper Bone", upper, Build::Capsule(0.11f, 1.1f, 8, 3), bone, {0.0f, -0.5f, 0.0f});
    Part("Cuff", fore, Build::Cone(0.36f, 0.8f, 10), trim, {0.0f, -0.3f, 0.0f});
    Part("Fore Bone", fore, Build::Capsule(0.09f, 1.0f, 8, 3), bone, {0.0f, -0.47f, 0.0f});
    Part("Hand", wrist, Build::Box({0.22f, 0.12f, 0.26f}), bone, {0.0f, -0.08f, 0.0f});
    // Three claws at x of -0.07, 0 and 0.07, turned over so that the long taper points away from
    // the hand. They aren't put into Ice.
    for (int f = 0; f < 3; ++f)
      Part("Claw", wrist, Shard(), ice, {(static_cast<float>(f) - 1.0f) * 0.07f, -0.3f, 0.05f},
           {0.35f, 0.4f, 0.35f}, {180.0f, 0.0f, 0.0f});
    // One emitter for each wrist, left first. The view's HandFrost lookup asks for exactly two.
    parts.HandFrost.emplace_back(&Emitter(left ? "Hand Frost L" : "Hand Frost R", wrist,
                                          LichLook::LiveIce, 12.0f, 0.3f, 0.9f, 0.5f,
                                          {0.0f, -0.2f, 0.0f}, 0.15f, 80, -0.05f));
  }

  // The orbiting crystals; they leave the model when the view binds.
  for (int i = 0; i < CrystalCount; ++i)
    parts.Crystals.emplace_back(&Part("Crystal", model, Shard(), ice, {0.0f, 2.5f, 0.0f}));

  // A faint cold halo about the chest and the lantern light.
  parts.GlowCards.emplace_back(&Part("Halo", chest, Build::Quad({1.8f, 1.8f}),
                                     Additive("Lich Halo", LichLook::Swirl), {0.0f, 0.3f, 0.2f}));
  // Completes the halo's entry, so all three glow lists end with four items: core, two eyes and
  // halo.
  parts.GlowColours.push_back(LichLook::Swirl);
  parts.GlowKinds.push_back(2.0f);
  GameObject& lamp = GameObject::Create("Lich Light", &chest);
  lamp.Transform().SetLocalPosition({0.0f, 0.6f, 0.8f});
  auto& light = lamp.AddComponent<platform::Light>();
  light.SetType(platform::LightType::Point);
  light.SetColor(Color(0.55f, 0.8f, 1.0f, 1.0f));
  light.SetRange(9.0f);
  light.SetIntensity(1.6f);
  parts.Light = &light;

  parts.Mist = &Emitter("Mist", model, Color(0.35f, 0.55f, 0.9f, 0.12f), 6.0f, 0.9f, 2.0f, 0.3f,
                        {0.0f, 0.1f, 0.0f}, 1.3f, 40, -0.02f);
  parts.Motes = &Emitter("Motes", model, LichLook::LiveIce, 8.0f, 0.16f, 2.0f, 0.6f,
                         {0.0f, 2.5f, 0.0f}, 1.8f, 60, -0.1f);
  // Burst and Glints hang from the root, so the model's inverse scale doesn't apply to them. With
  // a rate of zero and emission switched off they release nothing by themselves; particles appear
  // only when code emits them.
  parts.Burst = &Emitter("Burst", root.Transform(), Color(0.45f, 0.65f, 1.0f, 0.22f), 0.0f, 0.8f,
                         1.1f, 0.0f, {}, 0.0f, 400, 0.0f);
  parts.Burst->SetEmissionEnabled(false);
  parts.Glints = &Emitter("Glints", root.Transform(), Color(1.4f, 1.8f, 2.4f, 1.0f), 0.0f, 0.14f,
                          0.7f, 0.0f, {}, 0.0f, 400, 0.4f);
  parts.Glints->SetEmissionEnabled(false);

  // Has to stay last: the move empties parts, so anything added afterwards would never reach the
  // view.
  root.AddComponent<LichView>(std::move(parts));
}

}  // namespace presentation::LichTemplate
