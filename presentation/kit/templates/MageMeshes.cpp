/*
 * Builds meshes from plain vertex and index lists. Lathe turns a profile into a surface and Cape
 * lays out a sheet; Merge then bakes placed pieces into one mesh, with Place supplying their
 * matrices. Bend reshapes a finished mesh in place, so it can be applied before or after merging.
 * Lathe computes its own normals, while Cape and Bend have the mesh recalculate them from the
 * triangles.
 */
#include "presentation/kit/templates/MageMeshes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace presentation::MageMeshes {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Winds each triangle to face along its vertex normals.
void Triangle(std::vector<std::uint32_t>& out, const std::vector<platform::Vector3>& p,
              const std::vector<platform::Vector3>& n, std::uint32_t a, std::uint32_t b,
              std::uint32_t c) {
  // The cross product gives the side this corner order faces; if it opposes the summed vertex
  // normals, swapping two corners turns the triangle round.
  const platform::Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
  if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
  out.insert(out.end(), {a, b, c});
}

}  // namespace

platform::MeshPtr Lathe(const std::string& name, const std::vector<platform::Vector2>& profile,
                        int segments) {
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Vector2> uv;
  std::vector<std::uint32_t> indices;
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // The slope at a point runs from its previous to its next neighbour, which smooths corners.
    // Listing a point twice makes a hard edge: for A, B, B, C the first B sees only A to B and the
    // second only B to C.
    const platform::Vector2 prev = profile[static_cast<std::size_t>(std::max(r - 1, 0))];
    const platform::Vector2 next = profile[static_cast<std::size_t>(std::min(r + 1, rows - 1))];
    platform::Vector2 along = next - prev;
    // Coinciding neighbours have no direction, and normalising a zero vector would give NaN; they
    // count as vertical.
    if (glm::length(along) < 1e-6f) along = {0.0f, 1.0f};
    // Outward in the profile's plane.
    platform::Vector2 out = glm::normalize(platform::Vector2(along.y, -along.x));
    // Runs to segments inclusive: the last column repeats the first one's positions so that u can
    // reach 1 at the seam instead of jumping back to 0. A rising profile (0, 1) gives the outward
    // normal (1, 0), so profiles should run bottom to top.
    for (int c = 0; c <= segments; ++c) {
      const float a = 2.0f * Pi * static_cast<float>(c) / static_cast<float>(segments);
      const float s = std::sin(a);
      const float k = std::cos(a);
      const platform::Vector2 at = profile[static_cast<std::size_t>(r)];
      positions.emplace_back(at.x * s, at.y, at.x * k);
      normals.push_back(glm::normalize(platform::Vector3(out.x * s, out.y, out.x * k)));
      uv.emplace_back(static_cast<float>(c) / static_cast<float>(segments),
                      static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1)));
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < segments; ++c) {
      const std::uint32_t i =
          static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
      Triangle(indices, positions, normals, i, i + stride, i + 1);
      Triangle(indices, positions, normals, i + 1, i + stride, i + stride + 1);
    }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateBounds();
  return mesh;
}

platform::Matrix4 Place(platform::Vector3 at, platform::Quaternion rotation,
                        platform::Vector3 scale) {
  // The factors apply right to left: a point is scaled, then rotated, then moved.
  platform::Matrix4 m = glm::translate(platform::Matrix4(1.0f), at);
  m = m * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

platform::MeshPtr Merge(const std::string& name, const std::vector<Piece>& pieces) {
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Color> colors;
  std::vector<std::vector<std::uint32_t>> submeshes;
  for (const Piece& piece : pieces) {
    if (piece.Mesh == nullptr) continue;
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
    // stretching x by 2 halves a normal's x before it is normalised again. The w of 0 below keeps
    // the translation out.
    const platform::Matrix4 normalMatrix = glm::transpose(glm::inverse(piece.Place));
    const auto p = piece.Mesh->Positions();
    const auto n = piece.Mesh->Normals();
    for (std::size_t i = 0; i < p.size(); ++i) {
      positions.emplace_back(piece.Place * platform::Vector4(p[i], 1.0f));
      const platform::Vector3 normal =
          i < n.size() ? platform::Vector3(normalMatrix * platform::Vector4(n[i], 0.0f))
                       : platform::Axes::Up;
      normals.push_back(glm::length(normal) > 1e-6f ? glm::normalize(normal) : platform::Axes::Up);
      colors.push_back(piece.Tint);
    }
    // Grows the list to reach the highest submesh used; skipped numbers stay as empty submeshes,
    // so material slots keep their places. A lone piece in submesh 2 gives three.
    if (static_cast<int>(submeshes.size()) <= piece.Submesh)
      submeshes.resize(static_cast<std::size_t>(piece.Submesh + 1));
    auto& into = submeshes[static_cast<std::size_t>(piece.Submesh)];
    // A piece's own submeshes are all folded into its one target, with indices shifted past the
    // vertices already merged.
    for (int s = 0; s < piece.Mesh->SubmeshCount(); ++s)
      for (const std::uint32_t index : piece.Mesh->Indices(s)) into.push_back(base + index);
  }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetColors(std::move(colors));
  // At least one submesh, even when there are no pieces.
  mesh->SetSubmeshCount(static_cast<int>(std::max<std::size_t>(submeshes.size(), 1)));
  for (std::size_t s = 0; s < submeshes.size(); ++s)
    mesh->SetIndices(static_cast<int>(s), std::move(submeshes[s]));
  mesh->RecalculateBounds();
  return mesh;
}

void Bend(platform::Mesh& mesh, float from, float to, float depth) {
  std::vector<platform::Vector3> positions(mesh.Positions().begin(), mesh.Positions().end());
  for (platform::Vector3& p : positions) {
    if (p.y <= from) continue;
    // The floor on the divisor covers `to` equal to `from`. With from 1, to 2 and depth 0.4, a
    // point at y 1.5 has t 0.5 and moves back 0.1 and down 0.025. Points above `to` have t over 1
    // and bend further still.
    const float t = (p.y - from) / std::max(to - from, 1e-4f);
    p.z -= depth * t * t;
    p.y -= 0.25f * depth * t * t;
  }
  mesh.SetPositions(std::move(positions));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

platform::MeshPtr Cape(const std::string& name, float topWidth, float hemWidth, float length,
                       float billow, platform::Color cloth, platform::Color hem, int points) {
  constexpr int across = 12;
  constexpr int down = 10;
  std::vector<platform::Vector3> positions;
  std::vector<platform::Color> colors;
  for (int r = 0; r <= down; ++r) {
    const float v = static_cast<float>(r) / down;
    const float width = topWidth + (hemWidth - topWidth) * v;
    for (int c = 0; c <= across; ++c) {
      const float u = 2.0f * static_cast<float>(c) / across - 1.0f;
      // Rounded over the back, falling away from it toward the hem; the hem
      // is cut into points.
      const float round = 0.12f * (1.0f - u * u);
      float y = -length * v;
      // Only the last row is cut. With points at 3 the sine is 0 at u = 0 and ±2/3 and full at
      // ±1/3 and ±1, where the cloth hangs 0.08 lower.
      if (r == down) y -= 0.08f * std::abs(std::sin(u * Pi * 0.5f * static_cast<float>(points)));
      positions.emplace_back(u * width * 0.5f, y, -0.16f - round - billow * v * v);
      // With ten steps down, v passes 0.82 only in the last two rows, 0.9 and 1.0.
      colors.push_back(v > 0.82f ? hem : cloth);
    }
  }
  std::vector<std::uint32_t> indices;
  const std::uint32_t stride = across + 1;
  for (std::uint32_t r = 0; r < down; ++r)
    for (std::uint32_t c = 0; c < across; ++c) {
      const std::uint32_t i = r * stride + c;
      // This corner order faces -z, away from the back, and the recalculated normals depend on it.
      indices.insert(indices.end(), {i, i + 1, i + stride, i + 1, i + stride + 1, i + stride});
    }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetColors(std::move(colors));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace presentation::MageMeshes
