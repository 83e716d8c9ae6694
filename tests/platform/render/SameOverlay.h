#pragma once
// Two overlay frames compared item by item, for kept storage against a
// fresh build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/ScreenOverlay.h"

namespace velmora::testing {

// Two overlay frames item by item: kind, path, clip, transform, box, text,
// glyphs (by place and tint: each panel packs an atlas of its own, in the
// order it meets them) and mesh.
inline void ExpectSamePaint(const platform::OverlayFrame& a, const platform::OverlayFrame& b) {
  ASSERT_EQ(a.Items().size(), b.Items().size());
  for (std::size_t i = 0; i < a.Items().size(); ++i) {
    const platform::OverlayItem& x = a.Items()[i];
    const platform::OverlayItem& y = b.Items()[i];
    SCOPED_TRACE(x.Path + " #" + std::to_string(i));
    EXPECT_EQ(x.Kind, y.Kind);
    EXPECT_EQ(x.Path, y.Path);
    EXPECT_EQ(x.Clip, y.Clip);
    EXPECT_EQ(x.Transform.X, y.Transform.X);
    EXPECT_EQ(x.Transform.Y, y.Transform.Y);
    EXPECT_EQ(x.Transform.Offset, y.Transform.Offset);
    EXPECT_EQ(x.Box.Box, y.Box.Box);
    EXPECT_EQ(x.Box.Fill, y.Box.Fill);
    EXPECT_EQ(x.Box.BorderColor, y.Box.BorderColor);
    EXPECT_EQ(x.Box.BorderWidths, y.Box.BorderWidths);
    EXPECT_EQ(x.Box.Radius, y.Box.Radius);
    EXPECT_EQ(x.Box.Image, y.Box.Image);
    EXPECT_EQ(x.Box.ImageTint, y.Box.ImageTint);
    EXPECT_EQ(x.Atlas == nullptr, y.Atlas == nullptr);
    EXPECT_EQ(x.Text, y.Text);
    const auto gx = a.GlyphsOf(x), gy = b.GlyphsOf(y);
    ASSERT_EQ(gx.size(), gy.size());
    for (std::size_t g = 0; g < gx.size(); ++g) {
      EXPECT_EQ(gx[g].Min, gy[g].Min);
      EXPECT_EQ(gx[g].Max, gy[g].Max);
      EXPECT_EQ(gx[g].Tint, gy[g].Tint);
    }
    const auto vx = a.VerticesOf(x), vy = b.VerticesOf(y);
    ASSERT_EQ(vx.size(), vy.size());
    for (std::size_t v = 0; v < vx.size(); ++v) {
      EXPECT_EQ(vx[v].Position, vy[v].Position);
      EXPECT_EQ(vx[v].Tint, vy[v].Tint);
      EXPECT_EQ(vx[v].Uv, vy[v].Uv);
    }
    const auto ix = a.IndicesOf(x), iy = b.IndicesOf(y);
    EXPECT_EQ(std::vector<std::uint32_t>(ix.begin(), ix.end()),
              std::vector<std::uint32_t>(iy.begin(), iy.end()));
  }
}

}  // namespace velmora::testing
