/*
 * Builds the Warden's body from simple meshes hung on a tree of named bones, and finds its parts
 * again by those names. Build registers the shared assets, then uses a Builder to place stone,
 * plates, crystals, heart, cores, chips and stun stars under one root object. Find walks that tree
 * later and sorts what it meets into Parts, keeping no link to Build but the names. A name changed
 * on one side must therefore change on the other, or the part is silently left out.
 */
#include "presentation/bosses/warden/WardenBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/render/shaders/WardenShaders.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/Materials.h"
#include "presentation/looks/DangerLook.h"

namespace presentation::WardenBody {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Transform;
using platform::Vector3;
namespace Mk = platform::MeshBuilders;

constexpr float kPi = 3.14159265f;

// Stone, darker plates, and the glow of the chips.
constexpr Color kStone{0.17f, 0.165f, 0.2f, 1.0f};
constexpr Color kPlate{0.09f, 0.085f, 0.11f, 1.0f};

MaterialPtr Stone(const char* name, Color colour) {
  auto m = std::make_shared<platform::Material>(platform::WardenShaders::Body, name);
  m->SetColor("_Color", colour);
  return m;
}

MaterialPtr Gem(const char* name) {
  return std::make_shared<platform::Material>(platform::WardenShaders::Gem, name);
}

MaterialPtr HullMaterial() {
  auto m = std::make_shared<platform::Material>(platform::WardenShaders::Hull, "Warden Hull");
  m->SetColor("_Color", EnemyLook::OutlineCream);
  return m;
}

MaterialPtr GlowMaterial() { return Materials::Additive("Warden Glow"); }

// Winds each triangle so its face agrees with its normal, as the shared
// builders do.
void Face(std::vector<Vector3>& p, std::vector<Vector3>& n, std::vector<std::uint32_t>& idx,
          Vector3 a, Vector3 b, Vector3 c) {
  // Outward is judged from the mesh's own origin: a normal that points back towards it is flipped,
  // and b and c swap to match. This suits only shapes that surround the origin, as the heart does.
  // A triangle with almost no area keeps its tiny normal instead of dividing by nearly zero.
  Vector3 normal = glm::cross(b - a, c - a);
  const float len = glm::length(normal);
  if (len > 1e-6f) normal /= len;
  const Vector3 centre = (a + b + c) / 3.0f;
  if (glm::dot(normal, centre) < 0.0f) {
    std::swap(b, c);
    normal = -normal;
  }
  // Each triangle gets three vertices of its own, even where corners coincide, so the facets shade
  // flat.
  const auto base = static_cast<std::uint32_t>(p.size());
  p.insert(p.end(), {a, b, c});
  n.insert(n.end(), {normal, normal, normal});
  idx.insert(idx.end(), {base, base + 1, base + 2});
}

// Carries the materials for one body, so its pieces share them rather than each making its own.
// The first word of the names given by Seam, Plate and Crystal is what Collect sorts renderers by.
struct Builder {
  GameObject& root;
  Transform* model = nullptr;
  MaterialPtr stone = Stone("Warden Stone", kStone);
  MaterialPtr plate = Stone("Warden Plate", kPlate);
  MaterialPtr gem = Gem("Warden Gem");
  MaterialPtr hull = HullMaterial();
  float outline = EnemyLook::OutlineWidthOf(sim::EnemyKind::Warden);

  Transform& Bone(const char* name, Transform& parent, Vector3 at) {
    Transform& bone = GameObject::Create(name, &parent).Transform();
    bone.SetLocalPosition(at);
    return bone;
  }

  platform::MeshRenderer& Piece(std::string name, Transform& bone, const MeshPtr& mesh,
                                const MaterialPtr& material, Vector3 at, Vector3 scale,
                                Vector3 euler = Vector3(0.0f)) {
    GameObject& part = GameObject::Create(std::move(name), &bone);
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalRotation(platform::Euler(euler));
    part.Transform().SetLocalScale(scale);
    auto& r = part.AddComponent<platform::MeshRenderer>(mesh, material);
    return r;
  }

  // A seamed stone piece with its outline hull.
  void Seam(const std::string& name, Transform& bone, const MeshPtr& mesh, Vector3 at,
            Vector3 scale, Vector3 euler = Vector3(0.0f)) {
    Piece("Seam " + name, bone, mesh, stone, at, scale, euler);
    // The hull is the same mesh enlarged evenly. On a mesh one unit across, the thinnest side
    // gains one outline width at each end, and longer sides gain more. With an outline of 0.05 and
    // a thinnest side of 0.95, the factor is about 1.105. The floor of 0.2 keeps a very thin piece
    // from getting a huge hull.
    const float grow =
        1.0f + 2.0f * outline / std::max(0.2f, std::min({scale.x, scale.y, scale.z}));
    auto& h = Piece("Hull " + name, bone, mesh, hull, at, scale * grow, euler);
    h.SetCastShadows(false);
    h.SetReceiveShadows(false);
  }

  void Plate(const std::string& name, Transform& bone, const MeshPtr& mesh, Vector3 at,
             Vector3 scale, Vector3 euler = Vector3(0.0f)) {
    Piece("Plate " + name, bone, mesh, plate, at, scale, euler);
  }

  void Crystal(const std::string& name, Transform& bone, Vector3 at, float size, Vector3 euler) {
    // Size is the crystal's length along its own y axis and the width follows at 0.35 of it, so a
    // horn of 0.8 is 0.28 across.
    auto& r = Piece("Crystal " + name, bone, Mk::Cone(0.5f, 1.0f, 5), gem, at,
                    Vector3(0.35f * size, size, 0.35f * size), euler);
    r.SetCastShadows(false);
  }
};

void BuildStars(Builder& b, Transform& body) {
  Transform& stars = b.Bone("StunStars", body, {0.0f, Height + 0.4f, 0.0f});
  auto glow = std::make_shared<platform::Material>("Velmora/Unlit", "Warden Stun Star");
  glow->SetColor("_Color", EnemyLook::StunStarColour);
  for (int i = 0; i < EnemyLook::StunStarCount; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / EnemyLook::StunStarCount;
    GameObject& star = GameObject::Create("Star", &stars);
    star.Transform().SetLocalPosition({0.6f * std::cos(a), 0.0f, 0.6f * std::sin(a)});
    star.Transform().SetLocalScale(Vector3(0.25f));
    star.AddComponent<platform::MeshRenderer>(Mk::Sphere(0.5f, 8, 6), glow);
  }
  // The stars start switched off, so none shows until the node is activated. Collect visits
  // children without asking whether they are active, so Parts still gets it.
  stars.GameObject().SetActive(false);
}

void BuildChips(Builder& b, Transform& body) {
  GameObject& chips = GameObject::Create("Chips", &body);
  chips.Transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
  auto& system = chips.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.PlayOnAwake = false;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.StartLifetime = platform::MinMaxCurve{0.6f, 1.2f};
  settings.Main.StartSpeed = platform::MinMaxCurve{1.0f, 3.0f};
  settings.Main.StartSize = platform::MinMaxCurve{0.08f, 0.2f};
  settings.Main.StartColor = platform::MinMaxGradient{Color(1.0f, 0.8f, 0.5f, 1.0f)};
  settings.Main.GravityModifier = 1.0f;
  settings.Main.MaxParticles = 64;
  // The system neither plays on awake nor emits by itself; chips appear only when other code asks
  // for them. Being in world space, they stay behind when the body moves.
  settings.Emission.Enabled = false;
  settings.Shape.Type = platform::ShapeType::Sphere;
  settings.Shape.Radius = 1.2f;
  system.SetSettings(settings);
  system.SetMaterial(GlowMaterial());
  (void)b;
}

}  // namespace

namespace {

// Seven jagged branches from the centre, thinning outward; alpha carries the
// lines so the scar's colour shows only on them.
platform::TexturePtr CrackTexture() {
  constexpr int size = 128;
  auto texture = std::make_shared<platform::Texture2D>("Warden Crack", size, size);
  texture->SetWrap(platform::WrapMode::Clamp);
  // Every byte starts at 255, so the colour is white throughout and the loop writes only alpha.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size * size * 4), 255);
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      // Pixel centres are mapped to a square from -0.5 to 0.5 with the scar's centre at the
      // origin: column 0 gives about -0.496.
      const float x = (static_cast<float>(column) + 0.5f) / size - 0.5f;
      const float y = (static_cast<float>(row) + 0.5f) / size - 0.5f;
      const float r = std::sqrt(x * x + y * y);
      const float a = std::atan2(y, x);
      float line = 0.0f;
      for (int k = 0; k < 7; ++k) {
        // The first term spreads the branches round the circle with uneven gaps. The two sines of
        // r bend each one as it runs outward, which makes it jagged.
        const float branch =
            2.0f * kPi * (static_cast<float>(k) + 0.3f * std::sin(3.1f * k)) / 7.0f +
            0.22f * std::sin(19.0f * r + 1.7f * k) + 0.08f * std::sin(53.0f * r + k);
        // The angle gap is wrapped, because atan2 gives -pi to pi while branches run up to about
        // 5.3. An angle of -1.0 and a branch at 5.3 differ by 6.3, which wraps to about 0.017.
        // Multiplying by r turns the angle into a distance, 0.004 at r = 0.25.
        float d = std::fmod(std::fabs(a - branch), 2.0f * kPi);
        d = std::min(d, 2.0f * kPi - d) * r;
        // Lines narrow from 0.026 at the centre to about 0.008 at the rim. Taking the strongest
        // branch, not the sum, keeps crossings from growing brighter than a single line.
        const float width = 0.022f * (1.0f - 1.6f * r) + 0.004f;
        line = std::max(line, 1.0f - d / std::max(width, 0.001f));
      }
      // Full strength holds out to a radius of 0.42 and is gone at 0.5, so the branches fade out
      // before the square's edge could cut them.
      const float fade = std::clamp((0.5f - r) / 0.08f, 0.0f, 1.0f);
      const float alpha = std::clamp(line, 0.0f, 1.0f) * fade;
      bytes[static_cast<std::size_t>((row * size + column) * 4 + 3)] =
          static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
  texture->SetPixels(0, 0, size, size, bytes.data());
  return texture;
}

}  // namespace

void RegisterAssets() {
  platform::WardenShaders::Register();
  platform::Assets::Register<platform::Material>("WardenNovaDome", [] {
    auto m =
        std::make_shared<platform::Material>(platform::WardenShaders::NovaDome, "WardenNovaDome");
    m->SetColor("_Color", WardenLook::RiftTone);
    return m;
  });
  // The crack material has a check of its own, apart from the shard check further down, so either
  // can be present without the other.
  if (!platform::Assets::Has(platform::AssetKind::Material, CrackDecal))
    platform::Assets::Register<platform::Material>(CrackDecal, [] {
      auto m = std::make_shared<platform::Material>("Velmora/Unlit", CrackDecal);
      m->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
      m->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
      m->SetFloat("_ZWrite", 0.0f);
      m->SetFloat("_Cull", 0.0f);
      m->SetTexture("_MainTex", CrackTexture());
      m->SetQueue(DangerLook::DecalQueue);
      return m;
    });
  // Registered once, so every view's shards share one mesh and material.
  if (platform::Assets::Has(platform::AssetKind::Mesh, ShardMesh)) return;
  // The check on the shard mesh stands for all three shard assets, which are registered together.
  // Anything added from here on is skipped as well once that mesh exists.
  platform::Assets::Register<platform::Mesh>(ShardMesh, [] {
    MeshPtr mesh = Mk::Box(Vector3(0.5f, 0.36f, 0.3f));
    mesh->SetName(ShardMesh);
    return mesh;
  });
  platform::Assets::Register<platform::Material>(ShardSlate,
                                                 [] { return Stone(ShardSlate, kPlate); });
  platform::Assets::Register<platform::Material>(ShardGlow, [] {
    auto m = Gem(ShardGlow);
    m->SetColor("_BaseColor", kStone);
    return m;
  });
}

MeshPtr HeartMesh() {
  std::vector<Vector3> p, n;
  std::vector<std::uint32_t> idx;
  const Vector3 top(0.0f, 0.62f, 0.0f);
  const Vector3 bottom(0.0f, -0.5f, 0.0f);
  // Each turn adds one upper and one lower facet, twelve in all. The first spans 1.2 to 58.8
  // degrees. Both are passed in the same corner order, which winds the upper one inwards, and Face
  // turns it round.
  for (int k = 0; k < 6; ++k) {
    // Each facet spans one sixth of the circle, wholly inside its sector.
    const float a0 = 2.0f * kPi * (static_cast<float>(k) + 0.02f) / 6.0f;
    const float a1 = 2.0f * kPi * (static_cast<float>(k) + 0.98f) / 6.0f;
    const Vector3 r0(0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0));
    const Vector3 r1(0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1));
    Face(p, n, idx, top, r0, r1);
    Face(p, n, idx, bottom, r0, r1);
  }
  auto mesh = std::make_shared<platform::Mesh>("WardenHeart");
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetIndices(0, std::move(idx));
  mesh->RecalculateBounds();
  return mesh;
}

GameObject& Build(GameObject& owner) {
  RegisterAssets();
  Builder b{owner};
  GameObject& bodyObject = GameObject::Create(Root, &owner.Transform());
  Transform& body = bodyObject.Transform();
  // Cancels the owner's scale so the sizes below hold in world units: an owner scaled by 2 gets a
  // body scaled by 0.5. Only x is read, so this fits an owner scaled evenly. The floor avoids a
  // division by zero.
  const float scale = std::max(owner.Transform().LossyScale().x, 1e-4f);
  body.SetLocalScale(Vector3(1.0f / scale));
  Transform& model = b.Bone(Model, body, {});
  b.model = &model;

  const MeshPtr rock = Mk::Sphere(0.5f, 7, 5);
  const MeshPtr block = Mk::Box();
  // Legs: thick pillars under the hips.
  for (const float s : {-1.0f, 1.0f}) {
    const char* side = s < 0.0f ? "L" : "R";
    b.Seam(std::string("Thigh.") + side, model, rock, {s * 0.75f, 1.35f, 0.0f},
           {0.95f, 1.5f, 0.95f});
    b.Seam(std::string("Shin.") + side, model, rock, {s * 0.85f, 0.45f, 0.1f},
           {1.05f, 0.95f, 1.2f});
  }
  // From here the bones form a chain: abdomen, torso, then neck and shoulders, then fists. Turning
  // one carries all that hangs from it. The legs hang from the model itself, so they stay planted
  // when the abdomen bends.
  Transform& abdomen = b.Bone("Abdomen", model, {0.0f, 2.1f, 0.0f});
  b.Seam("Hips", abdomen, rock, {0.0f, 0.15f, 0.0f}, {2.1f, 1.1f, 1.5f});
  b.Seam("Waist", abdomen, rock, {0.0f, 0.85f, 0.0f}, {1.7f, 1.2f, 1.3f});
  Transform& torso = b.Bone("Torso", abdomen, {0.0f, 1.3f, 0.0f});
  b.Seam("Chest", torso, rock, {0.0f, 0.75f, 0.0f}, {3.0f, 1.9f, 1.9f});
  b.Plate("Chest", torso, block, {0.0f, 0.65f, 0.82f}, {1.6f, 1.0f, 0.35f}, {8.0f, 0.0f, 0.0f});
  Transform& neck = b.Bone("Neck", torso, {0.0f, 1.65f, 0.1f});
  b.Seam("Head", neck, rock, {0.0f, 0.35f, 0.15f}, {0.95f, 0.85f, 0.95f});
  b.Plate("Crown", neck, block, {0.0f, 0.62f, 0.1f}, {1.1f, 0.22f, 0.8f});
  b.Crystal("Horn.L", neck, {-0.45f, 0.85f, 0.0f}, 0.8f, {0.0f, 0.0f, 25.0f});
  b.Crystal("Horn.R", neck, {0.45f, 0.85f, 0.0f}, 0.8f, {0.0f, 0.0f, -25.0f});
  for (int i = 0; i < 2; ++i) {
    // The sign mirrors the arm: it flips the sideways offsets and the crystal's tilt, while
    // heights and depths stay equal on both sides.
    const float s = i == 0 ? -1.0f : 1.0f;
    const std::string side = i == 0 ? "L" : "R";
    Transform& shoulder =
        b.Bone(i == 0 ? "Shoulder.L" : "Shoulder.R", torso, {s * 1.75f, 1.2f, 0.0f});
    b.Plate("Pauldron." + side, shoulder, rock, {s * 0.15f, 0.35f, 0.0f}, {1.5f, 0.9f, 1.4f});
    b.Crystal("Shoulder." + side, shoulder, {s * 0.3f, 0.9f, -0.2f}, 1.1f,
              {-10.0f, 0.0f, -s * 20.0f});
    b.Seam("UpperArm." + side, shoulder, rock, {s * 0.2f, -0.7f, 0.0f}, {0.9f, 1.6f, 0.9f});
    b.Seam("Forearm." + side, shoulder, rock, {s * 0.3f, -1.85f, 0.15f}, {1.0f, 1.3f, 1.0f});
    // Upper arm and forearm hang straight from the shoulder and swing as one; only the fist has a
    // joint of its own. Adding up the offsets, it rests at a height of 1.85 and 2.1 to the side.
    Transform& fist = b.Bone(i == 0 ? "Fist.L" : "Fist.R", shoulder, {s * 0.35f, -2.75f, 0.2f});
    b.Seam("Fist." + side, fist, rock, {}, {1.25f, 1.1f, 1.25f});
    (void)fist;
  }
  // Three spikes stand at x = -0.7, 0 and 0.7 and lean outwards by 20, 0 and -20 degrees. The
  // middle one is 1.2 long, the others 0.9.
  for (int i = 0; i < 3; ++i)
    b.Crystal("Back." + std::to_string(i), torso,
              {(static_cast<float>(i) - 1.0f) * 0.7f, 1.1f, -0.9f}, 0.9f + 0.3f * (i == 1),
              {-35.0f, 0.0f, (static_cast<float>(i) - 1.0f) * -20.0f});

  auto& heart = b.Piece("Heart", torso, HeartMesh(), b.gem, {0.0f, 0.8f, 1.05f}, Vector3(1.0f));
  heart.SetCastShadows(false);
  for (int i = 0; i < 3; ++i) {
    // The cores hang from the body, not the model, so posing the model does not move them. Collect
    // expects exactly these names, with a digit from 0 to 2.
    auto& core = b.Piece("Core" + std::to_string(i), body, Mk::Sphere(0.5f, 6, 4), b.gem,
                         WardenLook::CoreOffset(i, 0.0f), Vector3(1.4f));
    core.SetCastShadows(false);
  }
  BuildChips(b, body);
  BuildStars(b, body);
  return bodyObject;
}

namespace {

void Collect(Transform& t, Parts& parts) {
  const std::string_view name = t.Name();
  if (auto* r = t.GameObject().GetComponent<platform::MeshRenderer>()) {
    if (name.starts_with("Seam ")) parts.Bodies.emplace_back(r);
    if (name.starts_with("Plate ")) parts.Plates.emplace_back(r);
    if (name.starts_with("Hull ")) parts.Hulls.emplace_back(r);
    if (name.starts_with("Crystal ")) parts.Crystals.emplace_back(r);
    if (name == "Heart") parts.Heart = r;
    if (name.size() == 5 && name.starts_with("Core") && name[4] >= '0' && name[4] <= '2') {
      const auto k = static_cast<std::size_t>(name[4] - '0');
      // The digit picks the slot, so the order of the walk does not matter. Growing the list
      // leaves empty slots for cores not met yet, which Find deals with afterwards.
      if (parts.Cores.size() <= k) parts.Cores.resize(k + 1);
      parts.Cores[k] = r;
    }
  }
  if (name == "Chips") parts.Chips = t.GameObject().GetComponent<platform::ParticleSystem>();
  // Joints are matched by their full name, which keeps the bone Fist.L apart from its mesh, Seam
  // Fist.L.
  if (name == Model) parts.Model = &t;
  if (name == "StunStars") parts.StunStars = &t;
  if (name == "Abdomen") parts.Abdomen = &t;
  if (name == "Torso") parts.Torso = &t;
  if (name == "Neck") parts.Neck = &t;
  if (name == "Shoulder.L") parts.ShoulderL = &t;
  if (name == "Shoulder.R") parts.ShoulderR = &t;
  if (name == "Fist.L") parts.Fists[0] = &t;
  if (name == "Fist.R") parts.Fists[1] = &t;
  for (int i = 0; i < t.ChildCount(); ++i) Collect(t.Child(i), parts);
}

}  // namespace

Parts Find(const platform::GameObject& owner) {
  Parts parts;
  Transform* root = owner.Transform().Find(Root);
  // An owner without the body's root object gets empty Parts, not an error, so callers must expect
  // parts that are not there.
  if (root != nullptr) Collect(*root, parts);
  // Cores past the first gap are not cores.
  const auto gap = std::find_if(parts.Cores.begin(), parts.Cores.end(),
                                [](const auto& r) { return r.Get() == nullptr; });
  // With only Core0 and Core2 found, the list has three slots and the second is empty, so just
  // Core0 is kept. Without a gap nothing is erased, and each core left is a real renderer at its
  // own index.
  parts.Cores.erase(gap, parts.Cores.end());
  return parts;
}

}  // namespace presentation::WardenBody
