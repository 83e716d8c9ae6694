/*
 * Turns the view's enabled winter shadow renderers into flat strips, then asks the simulation's
 * shelter test about sample points in and around each one. DrawnStrips reads the geometry from the
 * meshes on every call, and CheckShelter places its samples in a strip's own axes. Mismatches are
 * non-fatal gtest expectations, so the walk carries on, and the returned counts let the caller
 * check that enough points were really tested.
 */
#pragma once
// Walks the Lich view's drawn winter shadows against the simulation's
// shelter: points 0.1 m inside a drawn strip are in a winter shadow, points
// 0.1 m outside every drawn strip are not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichView.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"

namespace lich_testing {

struct ShelterCount {
  int Inside = 0;
  int Outside = 0;
};

// A drawn strip on the plane: its near outer corner and its two edges.
struct DrawnStrip {
  platform::Vector2 Origin{0.0f};
  platform::Vector2 Along{0.0f};
  platform::Vector2 Across{0.0f};
  float Length = 0.0f;
  float Width = 0.0f;

  // The projections are distances along and across only while both edges are perpendicular and of
  // unit length. A positive margin widens all four sides.
  bool Near(platform::Vector2 p, float margin) const {
    const platform::Vector2 d = p - Origin;
    const float a = d.x * Along.x + d.y * Along.y;
    const float c = d.x * Across.x + d.y * Across.y;
    return a > -margin && a < Length + margin && c > -margin && c < Width + margin;
  }
  platform::Vector2 At(float a, float c) const { return Origin + Along * a + Across * c; }
};

inline std::vector<DrawnStrip> DrawnStrips(const presentation::LichView& view) {
  std::vector<DrawnStrip> strips;
  for (int i = 0; i < presentation::LichPillarShadows::Count; ++i) {
    const platform::MeshRenderer* r = view.WinterShadow(i);
    if (r == nullptr || !r->Enabled()) continue;
    const auto positions = view.WinterShadowMesh(i)->Positions();
    const platform::Vector3 base = r->Transform().Position();
    // Adds the renderer's position alone, so a rotation or scale on its transform would not show
    // up here. World x and z become the plane's x and y.
    const auto plane = [&](int k) {
      const platform::Vector3 p = base + positions[static_cast<std::size_t>(k)];
      return platform::Vector2(p.x, p.z);
    };
    DrawnStrip s;
    // Relies on the mesh's vertex order: 16 ends the long edge and 3 the short one. Neither may
    // coincide with vertex 0, since the edges are divided by their lengths.
    s.Origin = plane(0);
    const platform::Vector2 along = plane(16) - s.Origin, across = plane(3) - s.Origin;
    s.Length = std::hypot(along.x, along.y);
    s.Width = std::hypot(across.x, across.y);
    s.Along = along / s.Length;
    s.Across = across / s.Width;
    strips.push_back(s);
  }
  return strips;
}

inline ShelterCount CheckShelter(const presentation::LichView& view, const sim::BossState& boss) {
  constexpr float Margin = 0.1f;
  ShelterCount n;
  const std::vector<DrawnStrip> strips = DrawnStrips(view);
  EXPECT_EQ(strips.size(), 6u);
  const auto sheltered = [&boss](platform::Vector2 p) {
    return sim::CatacombAttacks::InWinterShadow(boss, {sim::FromSingle(p.x), sim::FromSingle(p.y)});
  };
  for (const DrawnStrip& s : strips) {
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 4; ++j) {
        // A length of 8.2 gives 0.1, 4.1 and 8.1 for i = 0, 4 and 8. The 9 by 5 grid makes 45
        // points a strip.
        const float a = Margin + (s.Length - 2 * Margin) * static_cast<float>(i) / 8.0f;
        const float c = Margin + (s.Width - 2 * Margin) * static_cast<float>(j) / 4.0f;
        const platform::Vector2 p = s.At(a, c);
        EXPECT_TRUE(sheltered(p)) << "inside at " << p.x << ", " << p.y;
        ++n.Inside;
      }
    // At most 28 points a strip: 18 beside the long edges, 10 past the ends.
    std::vector<platform::Vector2> outside;
    for (int i = 0; i <= 8; ++i) {
      const float a = s.Length * static_cast<float>(i) / 8.0f;
      outside.push_back(s.At(a, -Margin));
      outside.push_back(s.At(a, s.Width + Margin));
    }
    for (int j = 0; j <= 4; ++j) {
      const float c = s.Width * static_cast<float>(j) / 4.0f;
      outside.push_back(s.At(-Margin, c));
      outside.push_back(s.At(s.Length + Margin, c));
    }
    for (const platform::Vector2 p : outside) {
      // A point by another drawn strip is that strip's to answer.
      bool nearOther = false;
      // Skipped points go uncounted, so Outside depends on how the strips overlap while Inside
      // does not.
      for (const DrawnStrip& o : strips)
        if (&o != &s && o.Near(p, Margin * 0.5f)) nearOther = true;
      if (nearOther) continue;
      EXPECT_FALSE(sheltered(p)) << "outside at " << p.x << ", " << p.y;
      ++n.Outside;
    }
  }
  return n;
}

}  // namespace lich_testing
