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

// Rewritten in the mesh's own storage: a ring refilled as its vote counts
// keeps its room.
void Finish(platform::Mesh& mesh, Scratch& s) {
  const platform::Mesh::StaticChannels channels = mesh.BeginRewrite();
  channels.Positions.assign(s.Vertices.begin(), s.Vertices.end());
  channels.Colors.assign(s.Colours.begin(), s.Colours.end());
  channels.Uv0.assign(s.Uvs.begin(), s.Uvs.end());
  channels.Indices.assign(s.Triangles.begin(), s.Triangles.end());
  mesh.EndRewrite();
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

}  // namespace

void Arc(platform::Mesh& mesh, float fill) {
  Scratch& s = Lists();
  s.Clear();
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
  corner = std::clamp(corner, 0.0f, std::min(halfX, halfZ));
  const float cx = halfX - corner, cz = halfZ - corner;
  const float ro = width / 2.0f + corner;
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
