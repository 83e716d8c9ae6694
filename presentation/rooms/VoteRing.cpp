/*
 * Fills a mesh with a flat strip of outer and inner vertex pairs, either part of a circle or a
 * closed rounded rectangle, and makes the child object that draws one. Arc and Loop clear one
 * shared set of lists, add pairs and triangles, then hand them to Finish, which rewrites the mesh,
 * derives the normals and refreshes the bounds. One build must therefore finish before the next
 * one starts.
 */
#include "presentation/rooms/VoteRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace presentation::VoteRing {
namespace {

struct Scratch {
  std::vector<platform::Vector3> Vertices;
  std::vector<platform::Vector2> Uvs;
  std::vector<std::uint32_t> Triangles;
  std::vector<platform::Color> Colours;

  void Clear() {
    Vertices.clear();
    Uvs.clear();
    Triangles.clear();
    Colours.clear();
  }
  // Adds two vertices, so pair n owns indices 2n (outer) and 2n + 1 (inner); the triangle loops
  // count on that. The second texture coordinate runs from 0 at the outer edge to 1 at the inner.
  void Pair(platform::Vector3 outer, platform::Vector3 inner) {
    Vertices.push_back(outer);
    Uvs.emplace_back(0.5f, 0.0f);
    Vertices.push_back(inner);
    Uvs.emplace_back(0.5f, 1.0f);
    Colours.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    Colours.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
  }
};

Scratch& Lists() {
  static Scratch scratch;
  return scratch;
}

// The most either shape has: a whole arc, or the loop's four corners.
constexpr std::size_t MostVertices = std::max<std::size_t>(2 * (Segments + 1), 104);
constexpr std::size_t MostIndices = std::max<std::size_t>(6 * Segments, 312);

// Rewritten in the mesh's own storage, given the room of the fullest ring at
// once: a ring refilled as its vote counts grows into nothing.
void Finish(platform::Mesh& mesh, Scratch& s) {
  const platform::Mesh::StaticChannels channels = mesh.BeginRewrite();
  channels.Positions.reserve(MostVertices);
  channels.Normals.reserve(MostVertices);
  channels.Colors.reserve(MostVertices);
  channels.Uv0.reserve(MostVertices);
  channels.Indices.reserve(MostIndices);
  channels.Positions.assign(s.Vertices.begin(), s.Vertices.end());
  channels.Colors.assign(s.Colours.begin(), s.Colours.end());
  channels.Uv0.assign(s.Uvs.begin(), s.Uvs.end());
  channels.Indices.assign(s.Triangles.begin(), s.Triangles.end());
  // A ring lies flat: each vertex's normal is its faces' unit normal, as
  // the mesh would work it out, written into the kept channel.
  channels.Normals.assign(s.Vertices.size(), platform::Vector3(0.0f));
  for (std::size_t i = 0; i + 2 < s.Triangles.size(); i += 3) {
    const platform::Vector3 a = s.Vertices[s.Triangles[i]], b = s.Vertices[s.Triangles[i + 1]],
                            c = s.Vertices[s.Triangles[i + 2]];
    const platform::Vector3 n = glm::cross(b - a, c - a);
    for (std::size_t k = 0; k < 3; ++k) channels.Normals[s.Triangles[i + k]] += n;
  }
  for (platform::Vector3& n : channels.Normals) {
    const float length = glm::length(n);
    // Triangles without area, as Arc makes at fill 0, sum to a zero normal; up stands in for it
    // instead of a division by zero.
    n = length > 0.0f ? n / length : platform::Axes::Up;
  }
  mesh.EndRewrite();
  mesh.RecalculateBounds();
}

}  // namespace

void Arc(platform::Mesh& mesh, float fill) {
  Scratch& s = Lists();
  s.Clear();
  // Fill 0.5 gives 36 segments and 74 vertices. The minimum of 1 keeps the division by count valid
  // at fill 0, where the strip collapses to no area.
  const int count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(Segments) * fill)));
  const float outer = Radius + Width / 2.0f;
  const float inner = Radius - Width / 2.0f;
  for (int i = 0; i <= count; ++i) {
    const float angle =
        fill * 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    const float sn = std::sin(angle), cs = std::cos(angle);
    s.Pair({-sn * outer, 0.0f, -cs * outer}, {-sn * inner, 0.0f, -cs * inner});
  }
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::uint32_t>(2 * i);
    s.Triangles.insert(s.Triangles.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
  }
  Finish(mesh, s);
}

void Loop(platform::Mesh& mesh, float halfX, float halfZ, float corner, float width) {
  Scratch& s = Lists();
  s.Clear();
  // Limits the radius so that opposite corners cannot cross; std::clamp needs both half extents to
  // be zero or more.
  corner = std::clamp(corner, 0.0f, std::min(halfX, halfZ));
  const float cx = halfX - corner, cz = halfZ - corner;
  const float ro = width / 2.0f + corner;
  // With corner 0.1 and width 0.3 the inner radius stops at 0, and each corner's inner vertices
  // meet in one point.
  const float ri = std::max(0.0f, corner - width / 2.0f);
  const platform::Vector2 centres[4] = {{cx, cz}, {-cx, cz}, {-cx, -cz}, {cx, -cz}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j <= 12; ++j) {
      const float angle = (static_cast<float>(i) + static_cast<float>(j) / 12.0f) *
                          std::numbers::pi_v<float> / 2.0f;
      const float cs = std::cos(angle), sn = std::sin(angle);
      const platform::Vector2 c = centres[i];
      s.Pair({c.x + cs * ro, 0.0f, c.y + sn * ro}, {c.x + cs * ri, 0.0f, c.y + sn * ri});
    }
  for (std::uint32_t i = 0; i <= 102; i += 2) {
    // The last quad, at i = 102, wraps to pair 0. Quads that join one corner's last pair to the
    // next corner's first form the straight sides. The winding is the reverse of Arc's because the
    // pairs run the other way round, so both shapes face up.
    const std::uint32_t d = i + 2 == 104 ? 0 : i + 2;
    s.Triangles.insert(s.Triangles.end(), {i, i + 1, d, d, i + 1, d + 1});
  }
  Finish(mesh, s);
}

platform::MeshRenderer& Flat(platform::Transform& parent, std::string name, platform::MeshPtr mesh,
                             platform::MaterialPtr material, platform::Vector3 at) {
  platform::GameObject& object = platform::GameObject::Create(std::move(name), &parent);
  object.Transform().SetLocalPosition(at);
  auto& renderer =
      object.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  return renderer;
}

}  // namespace presentation::VoteRing
