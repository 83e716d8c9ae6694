/*
 * Creates a tree of bare transforms that carry position and turn, then hangs meshes on them, so
 * moving one bone carries its meshes and child bones along. Sizes are built into the meshes, never
 * set as a scale. Most parts pass through a helper that makes a child object, attaches the
 * renderer and reports it; the core and the seal put their renderer on the bone itself. A second
 * build on the same root would leave two bodies there.
 */
#include "presentation/bosses/hound/HoundModel.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"

namespace presentation::HoundModel {

namespace {

namespace Build = platform::MeshBuilders;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;

Transform& Bone(const std::string& name, Transform& parent, Vector3 at) {
  Transform& t = GameObject::Create(name, &parent).Transform();
  t.SetLocalPosition(at);
  return t;
}

// The callback is optional, and calling an empty std::function throws, hence the test. It runs
// once the renderer has its mesh and material.
void Add(const Look& look, GameObject& object, platform::MeshPtr mesh,
         const platform::MaterialPtr& material) {
  auto& renderer = object.AddComponent<platform::MeshRenderer>(std::move(mesh), material);
  if (look.Added) look.Added(renderer);
}

void Mesh(const Look& look, const char* name, Transform& parent, platform::MeshPtr mesh,
          const platform::MaterialPtr& material, Vector3 at,
          platform::Quaternion turn = platform::IdentityRotation) {
  Transform& t = GameObject::Create(name, &parent).Transform();
  t.SetLocalPosition(at);
  t.SetLocalRotation(turn);
  Add(look, t.GameObject(), std::move(mesh), material);
}

}  // namespace

void Build(GameObject& root, const Look& look) {
  Transform& spine = Bone("Spine", root.Transform(), {0.0f, 0.0f, 0.0f});
  // Capsules stand along y, as the legs use them; this quarter turn about x lays the trunk and
  // tail ones along z.
  const platform::Quaternion lengthwise = platform::Euler(90.0f, 0.0f, 0.0f);
  Mesh(look, "Chest", spine, Build::Capsule(0.5f, 1.5f, 16, 6), look.Hide, {0.0f, 1.95f, 0.45f},
       lengthwise);
  Mesh(look, "Flank", spine, Build::Capsule(0.42f, 1.3f, 16, 6), look.Hide, {0.0f, 1.9f, -0.55f},
       lengthwise);

  Transform& core = Bone("Core", spine, {0.0f, 1.95f, 0.1f});
  Add(look, core.GameObject(), Build::Sphere(0.26f, 16, 12), look.Glow);
  Transform& seal = Bone("ArchiveSeal0", spine, {0.0f, 2.42f, -0.2f});
  seal.SetLocalRotation(platform::Euler(-90.0f, 0.0f, 0.0f));
  Add(look, seal.GameObject(), Build::Disc(0.22f, 24), look.Glow);

  Transform& head = Bone("Head", spine, {0.0f, 2.05f, 1.05f});
  Mesh(look, "Skull", head, Build::Box({0.5f, 0.42f, 0.6f}), look.Hide, {0.0f, 0.0f, 0.15f});
  Mesh(look, "Muzzle", head, Build::Box({0.32f, 0.22f, 0.55f}), look.Hide, {0.0f, -0.08f, 0.65f});
  for (const float side : {-1.0f, 1.0f}) {
    Mesh(look, "Eye", head, Build::Sphere(0.05f, 10, 8), look.Glow, {side * 0.16f, 0.1f, 0.44f});
    Mesh(look, "Ear", head, Build::Cone(0.09f, 0.3f, 8), look.Dark, {side * 0.16f, 0.3f, 0.0f},
         platform::Euler(-20.0f, 0.0f, side * -15.0f));
  }
  Transform& jaw = Bone("Jaw", head, {0.0f, -0.2f, 0.2f});
  Mesh(look, "Jaw Plate", jaw, Build::Box({0.28f, 0.08f, 0.6f}), look.Dark, {0.0f, 0.0f, 0.3f});

  // Each tail bone is a child of the one before, so the offsets add up: the tip sits at z = -1.25
  // - 0.5 - 0.45 = -2.2 under the spine.
  Transform& tail = Bone("Tail", spine, {0.0f, 2.0f, -1.25f});
  Transform& mid = Bone("Mid", tail, {0.0f, 0.0f, -0.5f});
  Transform& tip = Bone("Tip", mid, {0.0f, 0.0f, -0.45f});
  Mesh(look, "Tail Root", tail, Build::Capsule(0.09f, 0.55f, 8, 4), look.Hide, {0.0f, 0.0f, -0.25f},
       lengthwise);
  Mesh(look, "Tail Mid", mid, Build::Capsule(0.07f, 0.5f, 8, 4), look.Hide, {0.0f, 0.0f, -0.22f},
       lengthwise);
  Mesh(look, "Tail Spark", tip, Build::Cone(0.08f, 0.3f, 8), look.Glow, {0.0f, 0.0f, -0.1f},
       platform::Euler(-90.0f, 0.0f, 0.0f));

  // Fore legs bend their knees back, hind legs forward; every paw rests on
  // the floor.
  for (int i = 0; i < 4; ++i) {
    // Legs 0 and 1 are fore, 2 and 3 hind; even ones stand on the -x side. Shin and Paw repeat
    // their names in each leg, so only the parent tells them apart.
    const bool fore = i < 2;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    Transform& leg =
        Bone("Leg" + std::to_string(i), spine, {side * 0.36f, HipHeight, fore ? 0.8f : -0.9f});
    const Vector3 knee{0.0f, -0.8f, fore ? -0.25f : 0.25f};
    Transform& shin = Bone("Shin", leg, knee);
    // Cancels the hip height and the knee drop: -1.55 + 0.8 = -0.75, which puts the paw bone at
    // height 0. The pad, 0.1 high and centred at 0.05, then stands on the floor.
    const Vector3 ankle{0.0f, -HipHeight - knee.y, fore ? 0.22f : -0.2f};
    Transform& paw = Bone("Paw", shin, ankle);
    Mesh(look, "Thigh", leg, Build::Capsule(0.13f, 0.85f, 10, 4), look.Hide, knee * 0.5f);
    Mesh(look, "Calf", shin, Build::Capsule(0.09f, 0.8f, 10, 4), look.Hide, ankle * 0.5f);
    Mesh(look, "Pad", paw, Build::Box({0.22f, 0.1f, 0.3f}), look.Dark, {0.0f, 0.05f, 0.06f});
  }

  for (int j = 0; j < 13; ++j) {
    // Dividing by 12 puts the last of the 13 tufts at the arc's end: a runs from 0.35 to 2.79
    // radians, and j = 6 gives 1.57, the top. The roll below is the distance from the top in
    // degrees.
    const float a = 0.35f + 2.44f * static_cast<float>(j) / 12.0f;
    Transform& tuft = Bone("Mane" + std::to_string(j), spine,
                           {0.5f * std::cos(a), 2.1f + 0.5f * std::sin(a), 0.75f});
    tuft.SetLocalRotation(platform::Euler(-30.0f, 0.0f, (a - 1.57f) * 57.3f));
    Mesh(look, "Tuft", tuft, Build::Cone(0.07f, 0.32f, 6), look.Glow, {0.0f, 0.0f, 0.0f});
  }

  // Hangs from root, not the spine, so poses of the spine do not move it.
  Bone("StunStars", root.Transform(), {0.0f, 2.9f, 0.6f}).GameObject().SetActive(false);
}

}  // namespace presentation::HoundModel
