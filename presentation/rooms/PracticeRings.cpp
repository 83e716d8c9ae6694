#include "presentation/rooms/PracticeRings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RunState.h"

namespace presentation::PracticeRings {

bool Showing(const sim::RunState* run) noexcept {
  return run != nullptr && run->Practice != nullptr && run->Layout != nullptr;
}

void Annulus(platform::Mesh& mesh, float radius, float band, int segments, float degrees) {
  segments = std::max(3, segments);
  const float outer = radius + band / 2.0f;
  const float inner = radius - band / 2.0f;
  const float arc = degrees * std::numbers::pi_v<float> / 180.0f;
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  positions.reserve(static_cast<std::size_t>(segments + 1) * 2);
  uvs.reserve(positions.capacity());
  triangles.reserve(static_cast<std::size_t>(segments) * 6);
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float angle = arc * u;
    const float cs = std::cos(angle), sn = std::sin(angle);
    positions.emplace_back(cs * outer, 0.0f, sn * outer);
    uvs.emplace_back(u, 0.0f);
    positions.emplace_back(cs * inner, 0.0f, sn * inner);
    uvs.emplace_back(u, 1.0f);
  }
  for (int i = 0; i < segments; ++i) {
    const auto k = static_cast<std::uint32_t>(2 * i);
    triangles.insert(triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
  }
  mesh.Clear();
  mesh.SetPositions(std::move(positions));
  mesh.SetUv0(std::move(uvs));
  mesh.SetIndices(0, std::move(triangles));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

}  // namespace presentation::PracticeRings
