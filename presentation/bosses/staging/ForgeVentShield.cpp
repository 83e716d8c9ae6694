#include "presentation/bosses/staging/ForgeVentShield.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace presentation {

platform::MeshPtr ForgeVentShield::ShellMesh(float halfArcDegrees) {
  using platform::Vector3;
  constexpr float kPi = 3.14159265f;
  const float half = std::clamp(halfArcDegrees, 0.0f, 180.0f) * kPi / 180.0f;
  std::vector<Vector3> p, n;
  std::vector<platform::Vector2> uv;
  std::vector<std::uint32_t> idx;
  for (int r = 0; r <= Up; ++r) {
    const float polar = 0.5f * kPi * static_cast<float>(r) / Up;
    for (int c = 0; c <= Around; ++c) {
      const float azimuth = -half + 2.0f * half * static_cast<float>(c) / Around;
      const Vector3 d(std::cos(polar) * std::sin(azimuth), std::sin(polar),
                      std::cos(polar) * std::cos(azimuth));
      p.push_back(0.5f * d);
      n.push_back(d);
      uv.emplace_back(static_cast<float>(c) / Around, static_cast<float>(r) / Up);
    }
  }
  const std::uint32_t stride = Around + 1;
  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  };
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(Up); ++r)
    for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(Around); ++c) {
      const std::uint32_t i = r * stride + c;
      tri(i, i + stride, i + 1);
      // The top row meets at the pole: its second triangle has no area.
      if (r + 1 < static_cast<std::uint32_t>(Up)) tri(i + 1, i + stride, i + stride + 1);
    }
  auto mesh = std::make_shared<platform::Mesh>("ForgeVentShell");
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(idx));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace presentation
