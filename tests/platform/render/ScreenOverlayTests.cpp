// The overlay frame's kept slots: a frame cleared after a bigger, longer
// one holds exactly what a new frame given the same items holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/ScreenOverlay.h"

namespace {

using platform::OverlayFrame;
using platform::OverlayGlyph;
using platform::OverlayItem;
using platform::OverlayVertex;
using platform::Rect;

// Boxes, texts and meshes in turn, with paths and texts of `length`.
void Fill(OverlayFrame& frame, int count, std::size_t length, float shift) {
  const std::vector<OverlayGlyph> glyphs{{.Min = {shift, 1.0f}, .Max = {shift + 4.0f, 9.0f}},
                                         {.Min = {shift + 5.0f, 1.0f}, .Max = {shift + 9.0f, 9.0f}}};
  const std::vector<OverlayVertex> vertices{{.Position = {0.0f, 0.0f}},
                                            {.Position = {shift, 0.0f}},
                                            {.Position = {0.0f, shift}}};
  const std::vector<std::uint32_t> indices{0, 1, 2};
  for (int i = 0; i < count; ++i) {
    const std::string path(length, static_cast<char>('a' + i % 26));
    const Rect box{shift * static_cast<float>(i), 2.0f, 10.0f, 12.0f};
    frame.SetClip(i % 3 == 0 ? Rect{0.0f, 0.0f, 50.0f, 50.0f} : Rect{0.0f, 0.0f, -1.0f, -1.0f});
    platform::OverlayTransform moved;
    moved.Offset = {shift, static_cast<float>(i)};
    frame.SetTransform(moved);
    if (i % 3 == 0) {
      platform::OverlayBox drawn;
      drawn.Box = box;
      drawn.Fill = {1.0f, 0.5f, 0.25f, 1.0f};
      drawn.Radius = shift;
      frame.AddBox(path, drawn);
    } else if (i % 3 == 1) {
      frame.AddText(path, nullptr, path + "!", box, glyphs);
    } else {
      frame.AddMesh(path, box, vertices, indices);
    }
  }
}

TEST(OverlayFrameSlots, AFrameClearedAfterABiggerOneHoldsWhatANewOneDoes) {
  OverlayFrame kept;
  Fill(kept, 700, 400, 3.0f);  // more slots than the first block, longer than their room
  kept.Clear();
  Fill(kept, 41, 20, 7.0f);
  OverlayFrame fresh;
  Fill(fresh, 41, 20, 7.0f);

  ASSERT_EQ(kept.Items().size(), 41u);
  ASSERT_EQ(kept.Items().size(), fresh.Items().size());
  for (std::size_t i = 0; i < fresh.Items().size(); ++i) {
    const OverlayItem& a = kept.Items()[i];
    const OverlayItem& b = fresh.Items()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.Clip, b.Clip);
    EXPECT_EQ(a.Transform.Offset, b.Transform.Offset);
    EXPECT_EQ(a.Box.Box, b.Box.Box);
    EXPECT_EQ(a.Box.Fill, b.Box.Fill);
    EXPECT_EQ(a.Box.Radius, b.Box.Radius);
    EXPECT_EQ(a.FirstGlyph, b.FirstGlyph);
    EXPECT_EQ(a.GlyphCount, b.GlyphCount);
    EXPECT_EQ(a.FirstVertex, b.FirstVertex);
    EXPECT_EQ(a.VertexCount, b.VertexCount);
    EXPECT_EQ(a.FirstIndex, b.FirstIndex);
    EXPECT_EQ(a.IndexCount, b.IndexCount);
    const auto ga = kept.GlyphsOf(a), gb = fresh.GlyphsOf(b);
    ASSERT_EQ(ga.size(), gb.size());
    for (std::size_t g = 0; g < ga.size(); ++g) EXPECT_EQ(ga[g].Min, gb[g].Min);
    const auto va = kept.VerticesOf(a), vb = fresh.VerticesOf(b);
    ASSERT_EQ(va.size(), vb.size());
    for (std::size_t v = 0; v < va.size(); ++v) EXPECT_EQ(va[v].Position, vb[v].Position);
  }
}

}  // namespace
