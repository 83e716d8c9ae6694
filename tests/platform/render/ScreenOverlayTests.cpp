// The overlay frame's kept slots: a frame cleared after a bigger, longer
// one holds exactly what a new frame given the same items holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/ScreenOverlay.h"
#include "tests/platform/render/SameOverlay.h"

namespace {

using platform::OverlayFrame;
using platform::OverlayGlyph;
using platform::OverlayVertex;
using platform::Rect;

// Boxes, texts and meshes in turn, with paths and texts of `length`.
void Fill(OverlayFrame& frame, int count, std::size_t length, float shift) {
  // `shift` enters the boxes, glyphs and vertices, so what a fill with 3 leaves behind cannot pass
  // for a fill with 7.
  const std::vector<OverlayGlyph> glyphs{
      {.Min = {shift, 1.0f}, .Max = {shift + 4.0f, 9.0f}},
      {.Min = {shift + 5.0f, 1.0f}, .Max = {shift + 9.0f, 9.0f}}};
  const std::vector<OverlayVertex> vertices{
      {.Position = {0.0f, 0.0f}}, {.Position = {shift, 0.0f}}, {.Position = {0.0f, shift}}};
  const std::vector<std::uint32_t> indices{0, 1, 2};
  for (int i = 0; i < count; ++i) {
    // The letters come round after 26: items 0 and 26 share a path, though one is a box and the
    // other a mesh.
    const std::string path(length, static_cast<char>('a' + i % 26));
    const Rect box{shift * static_cast<float>(i), 2.0f, 10.0f, 12.0f};
    frame.SetClip(i % 3 == 0 ? Rect{0.0f, 0.0f, 50.0f, 50.0f} : Rect{0.0f, 0.0f, -1.0f, -1.0f});
    platform::OverlayTransform moved;
    moved.Offset = {shift, static_cast<float>(i)};
    // Set before the add below. The offset differs for each item, so a slot that kept its old
    // transform shows up in the comparison.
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

  // An ASSERT inside the helper leaves only the helper, so the count is asserted here too, before
  // the loop below indexes `kept`.
  ASSERT_EQ(kept.Items().size(), 41u);
  velmora::testing::ExpectSamePaint(kept, fresh);
  // The helper compares what the ranges hold, not where they start. The first fill had 233 texts
  // of two glyphs each, so 466 glyphs must be forgotten for these starts to match a new frame's.
  for (std::size_t i = 0; i < fresh.Items().size(); ++i) {
    EXPECT_EQ(kept.Items()[i].FirstGlyph, fresh.Items()[i].FirstGlyph);
    EXPECT_EQ(kept.Items()[i].FirstVertex, fresh.Items()[i].FirstVertex);
    EXPECT_EQ(kept.Items()[i].FirstIndex, fresh.Items()[i].FirstIndex);
  }
}

TEST(OverlayFrameSlots, EverySlotTakesTheLongestTextInTheRoomItWasMadeWith) {
  OverlayFrame frame;
  for (int i = 0; i < 200; ++i) frame.AddBox("box", platform::OverlayBox{});
  // Addresses are taken while the slots hold boxes, before any long text is written. They are only
  // compared later, never read through, so a moved text fails the check without a stale read.
  std::vector<const char*> room;
  for (const auto& item : frame.Items()) room.push_back(item.Text.data());
  const std::string longest(OverlayFrame::TextRoom, 'w');
  frame.Clear();
  for (std::size_t i = 0; i < room.size(); ++i)
    frame.AddText("label", nullptr, longest, Rect{0.0f, 0.0f, 10.0f, 10.0f}, {});
  ASSERT_EQ(frame.Items().size(), room.size());
  for (std::size_t i = 0; i < room.size(); ++i) {
    EXPECT_EQ(frame.Items()[i].Text, longest);
    EXPECT_EQ(frame.Items()[i].Text.data(), room[i]) << "slot " << i << " moved its text";
  }
}

}  // namespace
