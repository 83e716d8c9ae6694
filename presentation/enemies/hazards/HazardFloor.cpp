/*
 * Builds the flat ground meshes that hazard views draw, with the UVs and the molten material that
 * go with them. The outline shapes run from vertex alpha 0 just outside the true edge to 1 just
 * inside it, so a border fades over twice Feather without help from a texture. Patch and
 * RoundCached share one mesh per size and kind; CopyOf and CopyInto give a mesh that can be
 * changed alone, which CrackWindow and FitFrostTrailUv need because they rewrite UVs in place. The
 * caches, the scratch list and the molten material are function statics, shared by all callers.
 */
#include "presentation/enemies/hazards/HazardView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/render/Texture.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using platform::Color;
using platform::MeshPtr;
using platform::Vector2;
using platform::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Deg = Pi / 180.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Color White(float alpha) { return Color(1.0f, 1.0f, 1.0f, alpha); }

// Every kit mesh: flat, normals up, one triangle list.
MeshPtr FinishMesh(const std::string& name, std::vector<Vector3> positions,
                   std::vector<Color> colours, std::vector<Vector2> uv,
                   std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<platform::Mesh>(name);
  // Counted before the move below, which can leave positions empty; the normals need one entry per
  // vertex.
  const std::size_t n = positions.size();
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::vector<Vector3>(n, Vector3(0.0f, 1.0f, 0.0f)));
  mesh->SetColors(std::move(colours));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateBounds();
  return mesh;
}

// Two rings of `count` and a centre after them: a feather band between the
// rings and a fan of the inner ring.
void WriteRingIndices(std::uint32_t count, std::vector<std::uint32_t>& indices) {
  // Appends without clearing, so the list must arrive empty. Nine indices a step make three
  // triangles.
  indices.reserve(static_cast<std::size_t>(count) * 9);
  const std::uint32_t centre = count * 2;
  for (std::uint32_t j = 0; j < count; ++j) {
    // Joins the last step to the first vertex. With count 8, j = 7 gives k = 0 and the triangles
    // 7-15-0, 0-15-8 and 15-16-8: two for the feather band and one for the fan to the centre at
    // 16.
    const std::uint32_t k = (j + 1) % count;
    indices.insert(indices.end(),
                   {j, j + count, k, k, j + count, k + count, j + count, centre, k + count});
  }
}

std::vector<std::uint32_t> RingIndices(std::uint32_t count) {
  std::vector<std::uint32_t> indices;
  WriteRingIndices(count, indices);
  return indices;
}

// Hashes a grid cell and a salt. The casts to unsigned give negative coordinates a defined value
// and let the products wrap. The right shifts fold high bits into low ones, which matters because
// CrackWindow reads only the lowest 20.
std::uint32_t Mix(std::int32_t x, std::int32_t z, std::uint32_t salt) {
  std::uint32_t e = (static_cast<std::uint32_t>(x) * 40503u) ^
                    (static_cast<std::uint32_t>(z) * 0x85EBCA77u) ^ salt;
  e ^= e >> 15;
  e *= 0x9E3779B1u;
  return e ^ (e >> 13);
}

std::int32_t Quarter(float v) { return static_cast<std::int32_t>(std::nearbyint(v * 4.0f)); }

}  // namespace

// One list for all callers: the next call empties it, so its contents must be written to a mesh
// before anyone asks again. Clearing keeps the capacity, which spares an allocation once the list
// has grown.
std::vector<Vector2>& HazardView::UvScratch(std::size_t size) {
  static std::vector<Vector2> uv;
  uv.clear();
  uv.reserve(size);
  return uv;
}

MeshPtr HazardView::CapsuleFloor(const std::string& name, float radius, float length,
                                 float uvMetres) {
  auto mesh = std::make_shared<platform::Mesh>(name);
  CapsuleFloor(*mesh, radius, length, uvMetres);
  return mesh;
}

// The capsule lies along x with its round ends centred on 0 and on length, so it starts at the
// origin rather than being centred there.
void HazardView::CapsuleFloor(platform::Mesh& mesh, float radius, float length, float uvMetres) {
  const auto channels = mesh.BeginRewrite();
  std::vector<Vector3>& positions = channels.Positions;
  std::vector<Color>& colours = channels.Colors;
  positions.reserve(CapsuleVertices);
  colours.reserve(CapsuleVertices);
  // The lower limit keeps the inner ring from turning inside out when the radius is smaller than
  // Feather.
  const float radii[2] = {std::max(radius + Feather, 0.001f), std::max(radius - Feather, 0.001f)};
  for (int ring = 0; ring < 2; ++ring) {
    for (int j = 0; j < static_cast<int>(CapsuleSegments); ++j) {
      const bool right = j <= 48;
      // Each half has 49 points, 3.75 degrees apart: j = 0 to 48 runs from -90 to 90 about the far
      // end, and j = 49 starts again at 90 about the near end, reaching 270 at j = 97. The steps
      // from 48 to 49 and from 97 back to 0 draw the straight sides. CapsuleSegments has to agree
      // with these numbers.
      const float angle = right ? (-90.0f + static_cast<float>(j) * 3.75f) * Deg
                                : (90.0f + static_cast<float>(j - 49) * 3.75f) * Deg;
      const float cx = right ? length : 0.0f;
      positions.emplace_back(cx + std::cos(angle) * radii[ring], 0.0f,
                             std::sin(angle) * radii[ring]);
      colours.push_back(White(ring == 0 ? 0.0f : 1.0f));
    }
  }
  // The centre goes in last, at the index where WriteRingIndices expects it.
  positions.emplace_back(length * 0.5f, 0.0f, 0.0f);
  colours.push_back(White(1.0f));
  channels.Normals.assign(positions.size(), Vector3(0.0f, 1.0f, 0.0f));
  channels.Uv0.reserve(positions.size());
  // Measured in metres, so the texture keeps its scale however long the capsule is; x = 0 falls on
  // 0.5.
  for (const Vector3& p : positions)
    channels.Uv0.emplace_back(p.x / uvMetres + 0.5f, p.z / uvMetres + 0.5f);
  WriteRingIndices(CapsuleSegments, channels.Indices);
  mesh.EndRewrite();
}

MeshPtr HazardView::Disc(const std::string& name, float radius, float uvMetres) {
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  const float radii[2] = {radius + Feather, radius - Feather};
  for (int ring = 0; ring < 2; ++ring) {
    for (std::uint32_t j = 0; j < DiscSegments; ++j) {
      // A full turn takes 48 steps of 7.5 degrees, so DiscSegments and this step must change
      // together.
      const float angle = static_cast<float>(j) * 7.5f * Deg;
      positions.emplace_back(std::cos(angle) * radii[ring], 0.0f, std::sin(angle) * radii[ring]);
      colours.push_back(White(ring == 0 ? 0.0f : 1.0f));
    }
  }
  positions.emplace_back(0.0f);
  colours.push_back(White(1.0f));
  std::vector<Vector2> uv;
  // With uvMetres at twice the radius, as RoundCached passes it, the true edge falls on 0 and 1,
  // and the outer half of the feather lies just beyond.
  for (const Vector3& p : positions) uv.emplace_back(p.x / uvMetres + 0.5f, p.z / uvMetres + 0.5f);
  return FinishMesh(name, std::move(positions), std::move(colours), std::move(uv),
                    RingIndices(DiscSegments));
}

MeshPtr HazardView::BevelPatch(const std::string& name, float half, float bevel, float uvFrom,
                               float uvTo) {
  // This is 2 minus the square root of 2. When the straight sides and the slanted corners all move
  // out by d, the cut along each side grows by this share of d, so the feather keeps its width
  // around the corners.
  constexpr float Parallel = 0.58578646f;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  const float b = std::clamp(bevel, 0.0f, std::max(half, 0.0f));
  const auto outer =
      DangerLook::BevelOutline(half + Feather, std::max(0.0f, b + Feather * Parallel));
  const auto inner =
      DangerLook::BevelOutline(half - Feather, std::max(0.0f, b - Feather * Parallel));
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  for (const Vector2& p : outer) {
    positions.emplace_back(p.x, 0.0f, p.y);
    colours.push_back(White(0.0f));
  }
  for (const Vector2& p : inner) {
    positions.emplace_back(p.x, 0.0f, p.y);
    colours.push_back(White(1.0f));
  }
  positions.emplace_back(0.0f);
  colours.push_back(White(1.0f));
  std::vector<Vector2> uv;
  const float span = 2.0f * half;
  for (const Vector3& p : positions) {
    // Clamped, so the outer half of the feather repeats the edge value and stays within uvFrom to
    // uvTo. With 0.18 and 0.82, x = half gives 0.82 and x = 0 gives 0.5. A half of zero takes the
    // middle instead of dividing by zero.
    const float u = span != 0.0f ? Clamp01(p.x / span + 0.5f) : 0.5f;
    const float v = span != 0.0f ? Clamp01(p.z / span + 0.5f) : 0.5f;
    uv.emplace_back(Lerp(uvFrom, uvTo, u), Lerp(uvFrom, uvTo, v));
  }
  // A bevelled square has eight corners, and both outlines must hold that many points for the
  // centre to sit at index 16.
  return FinishMesh(name, std::move(positions), std::move(colours), std::move(uv), RingIndices(8));
}

MeshPtr HazardView::Square(const std::string& name, const std::vector<float>& rings,
                           const std::vector<float>& alpha, float uvFrom, float uvTo) {
  const int n = static_cast<int>(rings.size());
  const int side = 2 * n;
  std::vector<float> coordinate(static_cast<std::size_t>(side));
  std::vector<int> ring(static_cast<std::size_t>(side));
  // Mirrors the rings into one rising list of coordinates, which needs them given from the
  // outermost inwards: {0.5, 0.4} becomes -0.5, -0.4, 0.4, 0.5 with ring numbers 0, 1, 1, 0.
  for (int e = 0; e < side; ++e) {
    ring[static_cast<std::size_t>(e)] = e < n ? e : side - 1 - e;
    const float r = rings[static_cast<std::size_t>(ring[static_cast<std::size_t>(e)])];
    coordinate[static_cast<std::size_t>(e)] = e < n ? -r : r;
  }
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  std::vector<Vector2> uv;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const float x = coordinate[static_cast<std::size_t>(j)];
      const float z = coordinate[static_cast<std::size_t>(i)];
      positions.emplace_back(x, 0.0f, z);
      // The lower number is the outer ring, so a vertex takes the alpha of the outermost ring line
      // it lies on. A ring without an alpha entry is opaque.
      const int k = std::min(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>(j)]);
      const float a =
          static_cast<std::size_t>(k) < alpha.size() ? alpha[static_cast<std::size_t>(k)] : 1.0f;
      // Rounded to steps of 1/255, so 0.5 becomes 128/255.
      colours.push_back(White(std::nearbyint(a * 255.0f) / 255.0f));
      // Meant for a square one unit wide: coordinates beyond 0.5 are clamped to the edge of the UV
      // range.
      uv.emplace_back(Lerp(uvFrom, uvTo, Clamp01(x + 0.5f)), Lerp(uvFrom, uvTo, Clamp01(z + 0.5f)));
    }
  }
  std::vector<std::uint32_t> indices;
  const auto s = static_cast<std::uint32_t>(side);
  for (std::uint32_t i = 0; i + 1 < s; ++i) {
    for (std::uint32_t j = 0; j + 1 < s; ++j) {
      const std::uint32_t v = i * s + j;
      indices.insert(indices.end(), {v, v + s, v + 1, v + 1, v + s, v + s + 1});
    }
  }
  return FinishMesh(name, std::move(positions), std::move(colours), std::move(uv),
                    std::move(indices));
}

MeshPtr HazardView::Strip(const std::string& name, float length, float width, float uvMetres,
                          bool hardEnds) {
  const float w = width * 0.5f;
  // Hard ends put both rows of an end at the same x, so their quads have no area and the strip
  // stops at full alpha. Soft ends reach Feather to either side of 0 and of length, and fade
  // across that band.
  const float along[4] = {hardEnds ? 0.0f : -Feather, hardEnds ? 0.0f : Feather,
                          hardEnds ? length : length - Feather,
                          hardEnds ? length : length + Feather};
  const float across[4] = {-(w + Feather), -(w - Feather), w - Feather, w + Feather};
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  std::vector<Vector2> uv;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      positions.emplace_back(along[i], 0.0f, across[j]);
      const bool edge = j == 0 || j == 3 || (!hardEnds && (i == 0 || i == 3));
      colours.push_back(White(edge ? 0.0f : 1.0f));
      uv.emplace_back(along[i] / uvMetres + 0.5f, across[j] / uvMetres + 0.5f);
    }
  }
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < 3; ++i) {
    for (std::uint32_t j = 0; j < 3; ++j) {
      const std::uint32_t c = 4 * i + j;
      // Rows follow x here but z in Square, so the steps of 1 and of a whole row trade places to
      // keep the triangles facing the same way.
      indices.insert(indices.end(), {c, c + 1, c + 4, c + 4, c + 1, c + 5});
    }
  }
  return FinishMesh(name, std::move(positions), std::move(colours), std::move(uv),
                    std::move(indices));
}

MeshPtr HazardView::Patch(float half, bool crust) {
  static std::map<std::pair<float, bool>, platform::MeshPtr> patches;
  // A new key inserts a null pointer, which is filled below. The key is the exact float, and the
  // mesh is shared by all who ask for that size, so a caller that wants other UVs must work on a
  // copy.
  MeshPtr& mesh = patches[{half, crust}];
  if (!mesh)
    mesh = BevelPatch(crust ? "LavaCrustPatch" : "LavaMoltenPatch", half, DangerLook::GrateBevel,
                      crust ? 0.18f : 0.0f, crust ? 0.82f : 1.0f);
  return mesh;
}

MeshPtr HazardView::RoundCached(float radius, bool crust) {
  static std::map<std::pair<float, bool>, platform::MeshPtr> discs;
  MeshPtr& mesh = discs[{radius, crust}];
  if (!mesh) mesh = Disc(crust ? "LavaCrustDisc" : "LavaMoltenDisc", radius, 2.0f * radius);
  return mesh;
}

// The array is static, so the span stays valid after the call.
std::span<const float> HazardView::RoundPoolRadii() {
  // The elite ground's radii are the simulation's patch (3 m) and trail
  // (0.75 m); the rest are its tuning's.
  static const float radii[] = {sim::ToSingle(sim::Tuning::EmberRainRadius),
                                sim::ToSingle(sim::Tuning::SlagPourRadius), 3.0f, 0.75f};
  return radii;
}

// Builds up to eight discs ahead of use. RoundCached finds a disc again only for exactly the same
// float, so a radius that differs in its last bit still builds a new one.
void HazardView::KeepRoundPools() {
  for (const float radius : RoundPoolRadii())
    for (const bool crust : {true, false}) RoundCached(radius, crust);
}

MeshPtr HazardView::HazeQuad() {
  // A single ring gives the two coordinates -0.5 and 0.5: four vertices and two triangles, at full
  // alpha right to the edge.
  static const MeshPtr quad = Square("LavaHazeQuad", {0.5f}, {1.0f}, 0.0f, 1.0f);
  return quad;
}

MeshPtr HazardView::CopyOf(const platform::Mesh& source, const std::string& name) {
  auto copy = std::make_shared<platform::Mesh>(source);
  copy->SetName(name);
  return copy;
}

// Reserves the stated room before copying, so a later, larger source causes no new allocation
// while it fits. The source must be a different mesh, since kept is being rewritten while the
// source is read.
void HazardView::CopyInto(platform::Mesh& kept, const platform::Mesh& source,
                          std::size_t vertexRoom, std::size_t indexRoom) {
  const auto channels = kept.BeginRewrite();
  channels.Positions.reserve(vertexRoom);
  channels.Normals.reserve(vertexRoom);
  channels.Colors.reserve(vertexRoom);
  channels.Uv0.reserve(vertexRoom);
  channels.Indices.reserve(indexRoom);
  channels.Positions.assign(source.Positions().begin(), source.Positions().end());
  channels.Normals.assign(source.Normals().begin(), source.Normals().end());
  channels.Colors.assign(source.Colors().begin(), source.Colors().end());
  channels.Uv0.assign(source.Uv0().begin(), source.Uv0().end());
  // Only the first submesh is carried over.
  if (source.SubmeshCount() > 0)
    channels.Indices.assign(source.Indices(0).begin(), source.Indices(0).end());
  kept.EndRewrite();
}

// Maps the mesh onto a crack texture whose centre sits at a hub outside the patch. The seed is
// split: the lowest two bits pick the side, the next eight the jitter and the next ten the turn.
// The result is the scale used, in UV per metre.
float HazardView::CrackWindow(platform::Mesh& mesh, float half, std::uint32_t bits) {
  const float jitter =
      (static_cast<float>((bits >> 2) % 256u) / 255.0f * 2.0f - 1.0f) * CrackHubJitter;
  // A remainder of 1 gives 90 degrees, which puts the hub beyond the +z side before the jitter
  // moves it.
  const float theta = static_cast<float>(bits % 4u) * 0.5f * Pi + jitter;
  const float d = half + 0.1f + CrackHubClear;
  const Vector2 hub(d * std::cos(theta), d * std::sin(theta));
  const auto positions = mesh.Positions();
  float reach = 0.0f;
  for (const Vector3& p : positions) {
    const Vector2 q(p.x - hub.x, p.z - hub.y);
    reach = std::max(reach, std::sqrt(q.x * q.x + q.y * q.y));
  }
  // Scaled so that the vertex farthest from the hub lands CrackDiscReach from the UV centre: with
  // a reach of 4, a vertex 2 away lands at half of that. The lower limit avoids a division by zero
  // for a mesh without vertices.
  const float s = CrackDiscReach / std::max(reach, 0.001f);
  const float phi = static_cast<float>((bits >> 10) % 1024u) / 1024.0f * 2.0f * Pi;
  const float c = std::cos(phi);
  const float sn = std::sin(phi);
  std::vector<Vector2>& uv = UvScratch(positions.size());
  for (const Vector3& p : positions) {
    const float dx = p.x - hub.x;
    const float dz = p.z - hub.y;
    // Turns the offset by phi about the hub, which itself maps to (0.5, 0.5).
    uv.emplace_back(s * (c * dx - sn * dz) + 0.5f, s * (sn * dx + c * dz) + 0.5f);
  }
  mesh.WriteUv0(uv);
  return s;
}

void HazardView::FitFrostTrailUv(platform::Mesh& mesh, float radius, float length) {
  // Measures from the feather's outer edge, so the whole mesh fits 0 to 1, and expects the layout
  // of CapsuleFloor. With r = 1 and length = 2, x = -1 gives 0, x = 0 gives 0.25 and x = 3 gives
  // 1.
  const float r = radius + Feather;
  std::vector<Vector2>& uv = UvScratch(mesh.Positions().size());
  for (const Vector3& p : mesh.Positions())
    uv.emplace_back((r + p.x) / (2.0f * r + length), (r + p.z) / (2.0f * r));
  mesh.WriteUv0(uv);
}

std::uint32_t HazardView::GrateCrackSeed(platform::Vector3 world) {
  // The salt is fixed, so a grate's seed depends on its place alone; height does not count.
  return Mix(Quarter(world.x), Quarter(world.z), 0x9E3779B9u);
}

std::uint32_t HazardView::LavaCrackSeed(platform::Vector3 world, int hazardId) {
  // The multiplier is odd, so different ids give different salts, and two hazards on the same spot
  // get different seeds.
  return Mix(Quarter(world.x), Quarter(world.z),
             static_cast<std::uint32_t>(hazardId) * 0x9E3779B1u);
}

platform::MaterialPtr HazardView::MoltenMaterial(const platform::MaterialPtr& crust) {
  // Made once, from the first crust passed in. Later calls get that same material whichever crust
  // they bring, though a null crust still returns null.
  static platform::MaterialPtr molten;
  if (!crust) return nullptr;
  if (!molten) {
    auto made = std::make_shared<platform::Material>(*crust);
    made->SetName("LavaMolten (run time)");
    made->SetQueue(2986);
    auto white = std::make_shared<platform::Texture2D>("LavaMolten white", 1, 1);
    white->Fill(platform::Colors::White);
    // A single white pixel takes the place of the crust's picture. The property tests leave out
    // whatever the material's shader does not have.
    if (made->HasProperty("_MainTex")) made->SetTexture("_MainTex", white);
    if (made->HasProperty("_MainTex_ST"))
      made->SetVector("_MainTex_ST", platform::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
    if (made->HasProperty("_Flow")) made->SetFloat("_Flow", 1.0f);
    if (made->HasProperty("_FlowLook")) made->SetVector("_FlowLook", LiveFlow);
    molten = made;
  }
  return molten;
}

}  // namespace presentation
