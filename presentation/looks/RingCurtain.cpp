/*
 * Generates a curtain-shaped ring mesh and keeps it on a borrowed renderer. The constructor builds
 * and assigns the mesh, swelling only scales the renderer's transform, and disposal takes the mesh
 * off again.
 */
#include "presentation/looks/RingCurtain.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"

namespace presentation {

platform::MeshPtr RingCurtain::Build(std::string name, float radius, float height, float lean,
                                     int segments, int rows, float uvAround) {
  auto mesh = std::make_shared<platform::Mesh>(std::move(name));
  // Too few segments or rows give a named but empty mesh; a single row would also divide by zero
  // in the height fraction below.
  if (segments < 1 || rows < 2) return mesh;
  const int columns = segments + 1;
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector2> uv;
  std::vector<platform::Color> colours;
  std::vector<std::uint32_t> indices;
  positions.reserve(static_cast<std::size_t>(columns * rows));
  for (int j = 0; j < rows; ++j) {
    const float c = static_cast<float>(j) / static_cast<float>(rows - 1);
    // The lean grows with the square of the height, so halfway up only a quarter of it is applied
    // and the foot stays at the full radius.
    const float r = radius - c * c * lean;
    for (int i = 0; i <= segments; ++i) {
      // The closing column reuses the first column's angle, so both have identical positions and
      // no crack opens, while its texture coordinate still runs on to uvAround.
      const int column = i == segments ? 0 : i;
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(column) /
                          static_cast<float>(segments);
      positions.emplace_back(std::cos(angle) * r, c * height, std::sin(angle) * r);
      uv.emplace_back(static_cast<float>(i) * uvAround / static_cast<float>(segments), c);
      colours.push_back(platform::Colors::White);
    }
  }
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i < segments; ++i) {
      // With 4 segments there are 5 columns, so row 1, segment 2 joins vertices 7 and 8 to 12 and
      // 13 above them.
      const auto a = static_cast<std::uint32_t>(j * columns + i), b = a + 1;
      const auto a2 = a + static_cast<std::uint32_t>(columns), b2 = a2 + 1;
      indices.insert(indices.end(), {a, a2, b, b, a2, b2});
    }
  mesh->SetPositions(std::move(positions));
  mesh->SetUv0(std::move(uv));
  mesh->SetColors(std::move(colours));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateBounds();
  return mesh;
}

RingCurtain::RingCurtain(platform::MeshRenderer& filter, std::string name, float radius,
                         float height, float lean, int segments, int rows, float uvAround)
    : Radius(radius), _filter(&filter) {
  _mesh = Build(std::move(name), radius, height, lean, segments, rows, uvAround);
  filter.SetMesh(_mesh);
}

void RingCurtain::Swell(float s) {
  if (platform::MeshRenderer* filter = _filter.Get())
    filter->Transform().SetLocalScale(platform::Vector3(s, 1.0f, s));
}

void RingCurtain::Dispose() {
  // The renderer is cleared only if it still shows this mesh, so one assigned later by someone
  // else stays. A second call finds nothing left to undo.
  if (platform::MeshRenderer* filter = _filter.Get())
    if (filter->SharedMesh() == _mesh) filter->SetMesh(nullptr);
  _mesh.reset();
}

}  // namespace presentation
