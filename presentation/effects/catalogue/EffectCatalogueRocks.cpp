// The catalogue's rocks: a meteor's falling stone and the crater it leaves,
// and the rolling boulder with its cracked stone, shadow and break.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/effects/catalogue/EffectCatalogueShared.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

using platform::Color;
using platform::GameObject;
using platform::MinMaxCurve;
using platform::ParticleSystem;
using platform::Transform;
using platform::Vector3;
using namespace EffectCatalogueShared;

namespace {

// The boulder's stone: a lumpy ball of the rock's authored 1.8 m whose
// glowing cracks, three seams round it, are its second submesh, so its
// shards carry them.
platform::MeshPtr BoulderMesh() {
  // The ball starts as an icosahedron, is subdivided, bent into lumps and then split into stone
  // and crack triangles. The order matters: the subdivision needs points on the unit sphere, and
  // the seams are chosen on the finished shape.
  std::vector<Vector3> points;
  std::vector<std::uint32_t> faces;
  // The golden ratio places the twelve corners of a regular icosahedron; normalizing puts them on
  // the unit sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  for (const Vector3& v :
       {Vector3(-1, t, 0), Vector3(1, t, 0), Vector3(-1, -t, 0), Vector3(1, -t, 0),
        Vector3(0, -1, t), Vector3(0, 1, t), Vector3(0, -1, -t), Vector3(0, 1, -t),
        Vector3(t, 0, -1), Vector3(t, 0, 1), Vector3(-t, 0, -1), Vector3(-t, 0, 1)})
    points.push_back(glm::normalize(v));
  // Twenty triangles index the corners in the order they were pushed above, so reordering that
  // list would scramble the faces.
  faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
           4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
           6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  // Each level turns one triangle into four, so three levels take 20 faces to 1280 and 12 points
  // to 642. One more level would quadruple the faces again.
  for (int level = 0; level < 3; ++level) {
    // Two triangles that share an edge must get the same middle point, or the surface would come
    // apart once it is bent and its normals would show seams. A fresh map per level is enough,
    // because an edge that has been split no longer occurs in the next level.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
    const auto middle = [&](std::uint32_t a, std::uint32_t b) {
      // Neighbours walk their common edge in opposite directions, so (5, 0) and (0, 5) must give
      // one key. The pair holds references to the lambda's own parameters, which live until it
      // returns.
      const auto key = std::minmax(a, b);
      auto [it, made] = middles.try_emplace({key.first, key.second}, 0u);
      if (made) {
        // The new point's index is the size before the push, so these two lines can't be swapped.
        // The zero put in by try_emplace is only a placeholder until then.
        it->second = static_cast<std::uint32_t>(points.size());
        // Normalizing the sum lifts the middle of the edge back onto the sphere; halving it first
        // would change nothing. Points are only appended, so indices already stored stay valid.
        points.push_back(glm::normalize(points[a] + points[b]));
      }
      return it->second;
    };
    std::vector<std::uint32_t> finer;
    for (std::size_t f = 0; f < faces.size(); f += 3) {
      const std::uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
      const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      // Three corner triangles and the central one, wound the same way as the face they replace,
      // so the outside stays outside.
      finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    faces = std::move(finer);
  }
  // Lumps from a few fixed waves over the sphere, a little squat.
  for (Vector3& v : points) {
    // The waves are read from the unit direction before the point is moved. Their amplitudes add
    // up to at most 0.16, which keeps the radius between about 0.76 and 1.04 around the mean of
    // 0.9, before the squash.
    const float lump = 0.07f * std::sin(3.1f * v.x + 1.3f) * std::cos(2.7f * v.z - 0.4f) +
                       0.05f * std::sin(4.3f * v.y + 2.1f * v.x) +
                       0.04f * std::cos(5.9f * v.z + 3.7f * v.y + 0.8f);
    v = v * (0.9f * (1.0f + lump));
    // Applied after the lumps, this lowers the mean height from 1.8 to about 1.66.
    v.y *= 0.92f;
  }
  // These are the normals of three planes through the centre; each plane cuts the ball in a closed
  // loop, which becomes one seam.
  const Vector3 seams[] = {glm::normalize(Vector3(0.3f, 1.0f, 0.2f)),
                           glm::normalize(Vector3(1.0f, -0.2f, 0.5f)),
                           glm::normalize(Vector3(-0.4f, 0.3f, 1.0f))};
  std::vector<std::uint32_t> surface, cracks;
  for (std::size_t f = 0; f < faces.size(); f += 3) {
    // Normalizing leaves only the direction of the triangle's centre, so a lump that rises or
    // sinks does not widen or narrow the seam.
    const Vector3 centre =
        glm::normalize(points[faces[f]] + points[faces[f + 1]] + points[faces[f + 2]]);
    bool crack = false;
    // The dot product is the sine of the angle away from the seam's plane, so 0.05 takes triangles
    // within about 2.9 degrees on either side, a band some 0.09 wide at radius 0.9.
    for (const Vector3& seam : seams) crack = crack || std::abs(glm::dot(centre, seam)) < 0.05f;
    // A triangle goes whole into one list, so no part of the surface is drawn twice. Both lists
    // index the same points, which lets the normals run smoothly across the edge of a crack.
    auto& to = crack ? cracks : surface;
    to.insert(to.end(), {faces[f], faces[f + 1], faces[f + 2]});
  }
  auto mesh = std::make_shared<platform::Mesh>("BoulderRock");
  mesh->SetPositions(std::move(points));
  // Submesh 0 is stone and 1 is crack; AddBoulderRock lists its materials in this same order.
  mesh->SetIndices(0, std::move(surface));
  mesh->SetIndices(1, std::move(cracks));
  // Normals are worked out from positions and faces, so this has to follow both submeshes.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

namespace EffectCatalogueShared {

// A meteor's falling rock: a dark glowing stone trailing fire and smoke,
// over a soft shadow that darkens as it comes down. The effect view is
// added after it, so the fall finds it by its object.
void AddMeteorRock(GameObject& root, const Palette& p) {
  // The fire and smoke hang from the rock and the stone is a child of its own, so the stone can be
  // turned without turning them. The shadow hangs from the root instead, so moving the rock does
  // not lift it off the floor.
  GameObject& rock = GameObject::Create("Rock", &root.Transform());
  GameObject& stone = GameObject::Create("Stone", &rock.Transform());
  auto material = std::make_shared<platform::Material>("Velmora/Lit", "Meteor Stone");
  material->SetColor("_Color", Color(0.16f, 0.07f, 0.05f, 1.0f));
  // Cutting green harder than red pushes the glow towards deep red: a Glow of red 1.0 and green
  // 0.5 gives 0.9 and 0.175. Blue is fixed, so the palette's blue has no effect here.
  material->SetColor("_EmissionColor", Color(p.Glow.r * 0.9f, p.Glow.g * 0.35f, 0.05f, 1.0f));
  auto& mesh = stone.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Sphere"), material);
  mesh.SetCastShadows(false);
  // World leaves the flames behind the falling rock as a streak; about 24 are alive at once, from
  // 70 a second for 0.35 s.
  ParticleSystem& flames = System(rock.Transform(), {.Name = "Flames",
                                                     .Colour = p.Core,
                                                     .Rate = 70.0f,
                                                     .Life = 0.35f,
                                                     .Speed = 0.6f,
                                                     .Size = 1.1f,
                                                     .SizeMax = 1.7f,
                                                     .Radius = 0.5f,
                                                     .World = true});
  // The smoke lives more than twice as long as the flames, so it trails further behind the rock
  // than they do.
  ParticleSystem& smoke = System(rock.Transform(), {.Name = "Trail",
                                                    .Colour = p.Ember,
                                                    .Rate = 30.0f,
                                                    .Life = 0.8f,
                                                    .Speed = 0.3f,
                                                    .Size = 0.9f,
                                                    .SizeMax = 1.5f,
                                                    .Radius = 0.5f,
                                                    .World = true,
                                                    .Rise = 0.4f,
                                                    .Soft = true});
  GameObject& shade = GameObject::Create("Shadow", &root.Transform());
  // The small lift keeps the quad from flickering against a floor at the root's height, and the
  // quarter turn below lays the upright quad flat.
  shade.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  shade.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  // On the ground-effect shader, which reads the colour and size the fall
  // writes (the Warden's meteors reuse this rock and shadow).
  auto& shadow = shade.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), Find(GroundMaterial));
  shadow.SetCastShadows(false);
  shadow.SetReceiveShadows(false);
  auto& fall = root.AddComponent<MeteorFall>();
  // These are plain pointers into the root's own children, so the rock, stone and shadow must not
  // be destroyed while the fall still uses them.
  fall.Rock = &rock.Transform();
  fall.Stone = &stone.Transform();
  fall.Shadow = &shadow;
  fall.Sized = {&flames, &smoke};
}

// What a meteor leaves where it strikes, under its blast so it plays with
// it: a hot ring racing out over the floor, a scorch that stays dark for the
// few seconds the blast's light takes to die, soot rolling up, and embers
// smouldering in the scorch. Each waits to be played with the blast.
void AddMeteorCrater(Transform& blast, const Palette& p) {
  // Growth is given as factors of a particle's starting size, running in a straight line over its
  // life. The settings are changed in a local object and written back whole, which keeps what
  // System has already set.
  auto held = [](ParticleSystem& system, float growFrom, float growTo) {
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.SizeOverLifetime.Size =
        MinMaxCurve(1.0f, platform::KeyCurve::Linear(growFrom, growTo));
    system.SetSettings(settings);
  };
  // From 0.6 out, at 11 for 0.4 s, the ring reaches about 5.0 from the centre.
  ParticleSystem& shockwave = System(blast, {.Name = "Shockwave",
                                             .Colour = Color(1.0f, 0.78f, 0.5f, 0.9f),
                                             .Rate = 0.0f,
                                             .Life = 0.4f,
                                             .Speed = 11.0f,
                                             .Size = 0.5f,
                                             .SizeMax = 0.9f,
                                             .Radius = 0.6f,
                                             .Shape = platform::ShapeType::Circle,
                                             .World = true,
                                             .Loop = false,
                                             .Burst = 40,
                                             .Stretched = true});
  // The streaks thin out as they run: one born at 0.5 is 0.15 wide when it dies.
  held(shockwave, 1.0f, 0.3f);
  // One flat particle that stands still and lives 5.5 s, the longest of the four. Its colour is
  // fixed, so the scorch is the same dark mark for any palette.
  ParticleSystem& crater = System(blast, {.Name = "Crater",
                                          .Colour = Color(0.05f, 0.03f, 0.025f, 0.85f),
                                          .Rate = 0.0f,
                                          .Life = 5.5f,
                                          .Speed = 0.0f,
                                          .Size = 3.6f,
                                          .Radius = 0.05f,
                                          .Loop = false,
                                          .Burst = 1,
                                          .Soft = true,
                                          .Flat = true});
  // The scorch opens from 2.88 to its full 3.6 across, a radius of 1.8 that leaves room for the
  // smouldering embers' 1.3.
  held(crater, 0.8f, 1.0f);
  ParticleSystem& soot = System(blast, {.Name = "Soot",
                                        .Colour = Color(0.13f, 0.1f, 0.09f, 0.75f),
                                        .Rate = 0.0f,
                                        .Life = 2.6f,
                                        .Speed = 1.4f,
                                        .Size = 1.2f,
                                        .SizeMax = 2.0f,
                                        .Radius = 1.0f,
                                        .World = true,
                                        .Loop = false,
                                        .Burst = 16,
                                        .Rise = 0.9f,
                                        .Soft = true});
  // The soot swells as it rises, so the largest puffs, born at 2.0, end at 3.2.
  held(soot, 0.7f, 1.6f);
  // Green and blue are cut to turn the glow into a dying ember: (1.0, 0.5, 0.2) becomes (1.0, 0.3,
  // 0.06). They last 3.2 s, so they go out while the scorch is still there.
  ParticleSystem& smoulder =
      System(blast, {.Name = "Smoulder",
                     .Colour = Color(p.Glow.r, p.Glow.g * 0.6f, p.Glow.b * 0.3f, 1.0f),
                     .Rate = 0.0f,
                     .Life = 3.2f,
                     .Speed = 0.25f,
                     .Size = 0.1f,
                     .SizeMax = 0.2f,
                     .Radius = 1.3f,
                     .Shape = platform::ShapeType::Circle,
                     .World = true,
                     .Loop = false,
                     .Burst = 30,
                     .Rise = 0.35f});
  held(smoulder, 1.0f, 0.2f);
}

// A round feathered disc of unit diameter in its own xy plane, laid flat
// like the footprint quad.
platform::MeshPtr FeatheredDisc(const char* name) {
  constexpr int Around = 48;
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  std::vector<platform::Vector2> uv;
  // The outer ring takes indices 0 to 47 with no alpha and the inner ring 48 to 95 with full
  // alpha. The fade between them is 0.06 wide, 12 percent of the radius.
  for (int ring = 0; ring < 2; ++ring)
    for (int j = 0; j < Around; ++j) {
      const float angle = static_cast<float>(j) * 6.28318531f / Around;
      const float r = ring == 0 ? 0.5f : 0.44f;
      positions.emplace_back(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
      colours.emplace_back(1.0f, 1.0f, 1.0f, ring == 0 ? 0.0f : 1.0f);
    }
  // The centre comes last, at index 96, which the fan below relies on as 2 * Around.
  positions.emplace_back(0.0f);
  colours.emplace_back(1.0f);
  // Corners from -0.5 to 0.5 map to texture coordinates from 0 to 1, as across a unit quad.
  for (const Vector3& q : positions) uv.emplace_back(q.x + 0.5f, q.y + 0.5f);
  std::vector<std::uint32_t> indices;
  for (std::uint32_t j = 0; j < Around; ++j) {
    // The remainder joins the last segment to the first: after 47 comes 0, which closes the ring.
    const std::uint32_t k = (j + 1) % Around;
    // Two triangles fill the faded rim of a segment and a third joins the inner ring to the
    // centre, 144 in all, wound counterclockwise as seen from positive z.
    indices.insert(indices.end(), {j, k, Around + j, k, Around + k, Around + j});
    indices.insert(indices.end(), {Around + j, Around + k, 2 * Around});
  }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetColors(std::move(colours));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(indices));
  // No normals are set or computed, so the disc suits an unlit material such as the boulder's
  // shadow; a lit one would need them.
  mesh->RecalculateBounds();
  return mesh;
}

// The rolling boulder: the stone with its cracks, a soft shadow, and the
// dust and embers its break throws out.
void AddBoulderRock(GameObject& root, const Palette& p) {
  // Built on the first call and shared by every later boulder, so the subdivision runs once;
  // changing this mesh in place would change them all.
  static const platform::MeshPtr mesh = BoulderMesh();
  GameObject& rock = GameObject::Create("Rock", &root.Transform());
  auto stone = std::make_shared<platform::Material>("Velmora/Lit", "Boulder Stone");
  stone->SetColor("_Color", Color(0.11f, 0.085f, 0.075f, 1.0f));
  stone->SetColor("_EmissionColor", Color(0.05f, 0.015f, 0.005f, 1.0f));
  auto seam = std::make_shared<platform::Material>("Velmora/Lit", "Boulder Cracks");
  seam->SetColor("_Color", Color(0.5f, 0.16f, 0.04f, 1.0f));
  // The red factor is above one, so a Glow with red 1.0 gives 2.2, far above the stone's own 0.05
  // emission, and the cracks stand out from the rock.
  seam->SetColor("_EmissionColor", Color(p.Glow.r * 2.2f, p.Glow.g * 1.1f, 0.12f, 1.0f));
  auto& renderer = rock.AddComponent<platform::MeshRenderer>(mesh, stone);
  // This replaces the single material given above with one per submesh, stone first and cracks
  // second; swapping them would make the whole boulder glow but for its seams.
  renderer.SetMaterials({stone, seam});
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  GameObject& shade = GameObject::Create("Shadow", &root.Transform());
  shade.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  shade.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  static const platform::MeshPtr disc = FeatheredDisc("BoulderShadowDisc");
  // Blending must not be additive here, since adding a nearly black colour would leave the floor
  // as bright as before.
  auto shadowMaterial = Blended("Velmora/Unlit", "Boulder Shadow", false);
  shadowMaterial->SetColor("_Color", Color(0.03f, 0.02f, 0.02f, 0.55f));
  auto& shadow = shade.AddComponent<platform::MeshRenderer>(disc, shadowMaterial);
  shadow.SetCastShadows(false);
  shadow.SetReceiveShadows(false);
  // There is neither a rate nor a burst in this system or the embers below, so playing them emits
  // nothing by itself; the number of particles has to be asked for when the rock breaks.
  ParticleSystem& dust = System(root.Transform(), {.Name = "Dust",
                                                   .Colour = RollingRock::BreakDust,
                                                   .Rate = 0.0f,
                                                   .Life = 0.9f,
                                                   .Speed = 1.6f,
                                                   .Size = 1.0f,
                                                   .Radius = 0.6f,
                                                   .World = true,
                                                   .Loop = false,
                                                   .Rise = 0.35f,
                                                   .Soft = true});
  ParticleSystem& embers = System(root.Transform(), {.Name = "Embers",
                                                     .Colour = p.Core,
                                                     .Rate = 0.0f,
                                                     .Life = 0.5f,
                                                     .Speed = 4.5f,
                                                     .Size = 0.07f,
                                                     .SizeMax = 0.15f,
                                                     .Radius = 0.5f,
                                                     .World = true,
                                                     .Loop = false,
                                                     .Gravity = 0.8f,
                                                     .Stretched = true});
  // Both wait for the break and hold at most 48 particles each, which caps what one boulder can
  // throw out however many are requested.
  for (ParticleSystem* puff : {&dust, &embers}) {
    platform::MainModule main = puff->Main();
    main.PlayOnAwake = false;
    main.MaxParticles = 48;
    puff->SetMain(main);
  }
  // The component gets the rock's transform, not the root's, so the shadow, dust and embers stay
  // outside what it is handed.
  root.AddComponent<RollingRock>().Rock = &rock.Transform();
  // The stone's shards are cut with the catalogue (every copy shares its
  // mesh), not when the first boulder of a fight breaks.
  if (const auto* drawn = rock.GetComponentInChildren<platform::MeshRenderer>(true))
    (void)RollingRock::ChunksOf(drawn->SharedMesh());
}

}  // namespace EffectCatalogueShared

}  // namespace presentation
