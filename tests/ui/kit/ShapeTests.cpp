// Vector shapes, segment bars and cooldown sweeps: outlines, style
// fall-backs and what they paint.
#include <gmock/gmock.h>

#include "platform/render/ScreenOverlay.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/CooldownSweep.h"
#include "ui/kit/SegmentBar.h"
#include "ui/kit/ShapeElement.h"

namespace velmora::testing {
namespace {

using platform::Rect;
using platform::Vector2;
using ui::ShapeElement;
using ui::ShapeKind;

// Adapts the out-parameter form of Points to a returned list, starting from an empty vector each
// time.
std::vector<Vector2> PointsOf(ShapeKind kind, Rect rect, float cut) {
  std::vector<Vector2> points;
  ShapeElement::Points(kind, rect, cut, points);
  return points;
}

// Triangles the panel painted for the element at `path`.
std::size_t PaintedVertices(platform::ui::Panel& panel, std::string_view path) {
  // Sums the vertices of every mesh item with this path, so an element drawn as several meshes is
  // counted whole. Zero means that it painted no mesh.
  platform::OverlayFrame frame;
  panel.PaintOverlay(frame, 1280, 720);
  std::size_t count = 0;
  for (const auto& item : frame.Items())
    if (item.Kind == platform::OverlayKind::Mesh && item.Path == path) count += item.VertexCount;
  return count;
}

// Outlines run clockwise from the left end of the top edge, with y pointing down. For a cut of 6
// in a 100 by 40 box, the far corners start at 100 - 6 = 94 and 40 - 6 = 34. Callers that index
// into the points rely on this order.
TEST(ShapePoints, ChamferOctagonHexAndArrow) {
  EXPECT_THAT(
      PointsOf(ShapeKind::Chamfer, {0, 0, 100, 40}, 6),
      ::testing::ElementsAre(Vector2{6, 0}, Vector2{94, 0}, Vector2{100, 6}, Vector2{100, 34},
                             Vector2{94, 40}, Vector2{6, 40}, Vector2{0, 34}, Vector2{0, 6}));
  // Clamped to half the short side: the side edges collapse to points.
  const auto clamped = PointsOf(ShapeKind::Chamfer, {0, 0, 100, 40}, 50);
  // A cut of 50 becomes 40 / 2 = 20, so points 2 and 3 meet at (100, 20) and points 6 and 7 at (0,
  // 20). The count stays at eight even when edges collapse. A negative cut counts as 0, which puts
  // the first point on the box's own corner.
  EXPECT_EQ(clamped[0], (Vector2{20, 0}));
  EXPECT_EQ(clamped[2], clamped[3]);
  EXPECT_EQ(clamped[6], clamped[7]);
  EXPECT_EQ(PointsOf(ShapeKind::Chamfer, {0, 0, 100, 40}, -3)[0], (Vector2{0, 0}));
  // An octagon does not take its corner from the cut passed in: with 2 given, it still starts at x
  // = 12.
  EXPECT_EQ(PointsOf(ShapeKind::Octagon, {0, 0, 100, 40}, 2)[0], (Vector2{12, 0}));

  // Point 0 is the top tip and point 3 the bottom one; 1 and 5 are on the right and left. A
  // regular hexagon is 0.8660254 (half the root of three) times as wide as it is tall, so a height
  // of 40 gives a width of about 34.64.
  const auto hex = PointsOf(ShapeKind::Hex, {0, 0, 100, 40}, 6);
  ASSERT_EQ(hex.size(), 6u);
  EXPECT_EQ(hex[0], (Vector2{50, 0}));
  EXPECT_EQ(hex[3], (Vector2{50, 40}));
  EXPECT_NEAR(hex[1].x - hex[5].x, 40.0f * 0.8660254f, 1e-4f);
  // Here the width is the limit: 30 / 0.8660254 is about 34.64 tall. Centred in 100, the tips lie
  // near 32.68 and 67.32, which add up to 100.
  const auto tall = PointsOf(ShapeKind::Hex, {0, 0, 30, 100}, 6);
  EXPECT_NEAR(tall[3].y - tall[0].y, 30.0f / 0.8660254f, 1e-3f);
  EXPECT_NEAR(tall[1].x - tall[5].x, 30.0f, 1e-4f);
  EXPECT_NEAR(tall[0].y + tall[3].y, 100.0f, 1e-4f);  // centred vertically

  EXPECT_THAT(PointsOf(ShapeKind::Arrow, {10, 10, 20, 10}, 6),
              ::testing::ElementsAre(Vector2{10, 10}, Vector2{30, 15}, Vector2{10, 20}));
}

TEST_F(KitTest, ShapeReadsItsPropertiesAndFallsBackWhenTheyGo) {
  // The second edge's colour is opaque and its alpha comes from a separate property, so the
  // resolved alpha is 1 * 0.5.
  Sheet(
      "#s { width: 100px; height: 40px; }"
      " .on { --shape-fill: #ff0000; --shape-cut: 4; --shape-edge2: #00ff00;"
      " --shape-edge2-width: 2; --shape-edge2-alpha: 0.5; }");
  auto& shape = Root().Make<ShapeElement>(ShapeKind::Chamfer);
  shape.SetName("s");
  Ui.Refresh();
  // Without properties every colour is clear and nothing is painted.
  EXPECT_EQ(shape.Fill(), presentation::UiPalette::Clear);
  EXPECT_EQ(PaintedVertices(Ui, shape.Path()), 0u);

  shape.AddClass("on");
  Ui.Refresh();
  EXPECT_EQ(shape.Cut(), 4.0f);
  EXPECT_FLOAT_EQ(shape.Edge2().a, 0.5f);
  EXPECT_GT(PaintedVertices(Ui, shape.Path()), 0u);
  // Removing a class the shape never had must be harmless. Adding an unrelated one then forces the
  // new resolution; if the factor were applied to the stored colour, the alpha would drop to 0.25.
  shape.RemoveClass("other");
  shape.AddClass("again");  // a second resolution must not halve the alpha again
  Ui.Refresh();
  EXPECT_FLOAT_EQ(shape.Edge2().a, 0.5f);

  // When the properties go, the cut returns to its default of 6 instead of keeping the 4 read
  // earlier.
  shape.RemoveClass("on");
  Ui.Refresh();
  EXPECT_EQ(shape.Cut(), 6.0f);
  EXPECT_EQ(PaintedVertices(Ui, shape.Path()), 0u);
}

TEST_F(KitTest, VoteRimShowsWhileCountingAndKeepsItsOpacityHidden) {
  auto& card = Root().Make<platform::ui::Element>();
  card.Make<platform::ui::Element>("content");
  ui::ShapeElement& rim = ui::VoteRim::Add(card);
  EXPECT_EQ(card.IndexOf(rim), 1);
  EXPECT_TRUE(rim.HasClass("vote-rim"));
  Ui.Refresh();
  EXPECT_EQ(rim.Resolved().DisplayMode, platform::ui::Display::None);
  // A null rim is accepted, so callers need no check of their own.
  ui::VoteRim::Show(nullptr, true, 0.5f);
  ui::VoteRim::Show(&rim, true, 0.6f);
  Ui.Refresh();
  EXPECT_EQ(rim.Resolved().DisplayMode, platform::ui::Display::Flex);
  EXPECT_FLOAT_EQ(rim.Resolved().Opacity, 0.6f);
  // Hiding ignores the opacity passed with it: 0.6 stays and 0.9 is never applied.
  ui::VoteRim::Show(&rim, false, 0.9f);
  Ui.Refresh();
  EXPECT_EQ(rim.Resolved().DisplayMode, platform::ui::Display::None);
  EXPECT_FLOAT_EQ(rim.Resolved().Opacity, 0.6f);
}

TEST(SegmentBarRules, SegmentsForAndHealthRanges) {
  // These results fit one segment per 25 health, rounded up and held between 4 and 16: 101 / 25 =
  // 4.04 gives 5, and 1000 would give 40 but stops at 16.
  const std::pair<float, int> cases[] = {{0, 4}, {100, 4}, {101, 5}, {400, 16}, {1000, 16}};
  for (auto [health, segments] : cases) EXPECT_EQ(ui::SegmentBar::SegmentsFor(health), segments);

  ui::SegmentBar bar;
  // Health 80 plus ward 30 exceeds the maximum of 100, so the range grows to 110 and every share
  // is taken of that. The segments follow the range too: 110 / 25 = 4.4, rounded up to 5.
  bar.SetHealth(80, 100, 30, 90, 0.016f);
  EXPECT_EQ(bar.Range(), 110.0f);
  EXPECT_EQ(bar.Segments(), 5);
  EXPECT_FLOAT_EQ(bar.Fill(), 80.0f / 110.0f);
  EXPECT_FLOAT_EQ(bar.Ghost(), 90.0f / 110.0f);
  EXPECT_FLOAT_EQ(bar.Ward(), 30.0f / 110.0f);

  // Maximum health falling from 200 to 100 drains the range at 150 a second.
  ui::SegmentBar drain;
  // The first call sets the range at once, even with no time passing. The next drains 150 * 0.2 =
  // 30, leaving 170, and the fill is measured against that moving range. Another 0.5 s would take
  // off 75 and reach 95, so it stops at 100.
  drain.SetHealth(200, 200, 0, 200, 0.0f);
  drain.SetHealth(100, 100, 0, 100, 0.2f);
  EXPECT_NEAR(drain.Range(), 170.0f, 1e-3f);
  EXPECT_NEAR(drain.Fill(), 100.0f / 170.0f, 1e-5f);
  drain.SetHealth(100, 100, 0, 100, 0.5f);
  EXPECT_EQ(drain.Range(), 100.0f);  // never below the target
  drain.SetHealth(100, 300, 0, 100, 0.016f);
  EXPECT_EQ(drain.Range(), 300.0f);  // raising takes effect at once

  ui::SegmentBar clamps;
  // Out-of-range input is clamped: at least one segment, and shares between 0 and 1.
  clamps.SetSegments(0);
  clamps.SetFill(1.5f);
  clamps.SetGhost(-0.2f);
  EXPECT_EQ(clamps.Segments(), 1);
  EXPECT_EQ(clamps.Fill(), 1.0f);
  EXPECT_EQ(clamps.Ghost(), 0.0f);
}

TEST(SegmentBarRules, ShatterCoversTheLastWardAfterTheFill) {
  ui::SegmentBar bar;
  // No ward was set, yet the shatter still has a length of 0.3. Starting at the fill's end, 0.9,
  // it would run past the bar, so it is pulled back to 1 - 0.3 = 0.7.
  bar.SetFill(0.9f);
  bar.ShatterWard(1.0f);
  EXPECT_TRUE(bar.Shattering());
  EXPECT_FLOAT_EQ(bar.ShatterLength(), 0.3f);
  EXPECT_FLOAT_EQ(bar.ShatterFrom(), 0.7f);
  // Tick takes a point in time on the same clock as ShatterWard, not an elapsed step: the shatter
  // begun at 1.0 still runs at 1.3 and is over by 1.41.
  bar.Tick(1.3f);
  EXPECT_TRUE(bar.Shattering());
  bar.Tick(1.41f);
  EXPECT_FALSE(bar.Shattering());
}

TEST_F(KitTest, BarsPaintFrameOnlyWhenTooNarrow) {
  Sheet(
      ".segment-bar { height: 10px; --bar-frame: #000000; --bar-empty: #333333;"
      " --bar-fill: #ff0000; } #wide { width: 200px; } #thin { width: 8px; }");
  auto& wide = Root().Make<ui::SegmentBar>();
  wide.SetName("wide");
  auto& thin = Root().Make<ui::SegmentBar>();
  thin.SetName("thin");
  // Sixteen segments in 8 px leave half a pixel each, too little to draw, so only the frame
  // remains. Its vertex count is the baseline that the wide bar must exceed.
  thin.SetSegments(16);
  Ui.Refresh();
  const std::size_t frameOnly = PaintedVertices(Ui, thin.Path());
  EXPECT_GT(frameOnly, 0u);
  EXPECT_GT(PaintedVertices(Ui, wide.Path()), frameOnly);
}

TEST(CooldownSweepOutline, SharesOfTheClock) {
  std::vector<Vector2> wedge, chamfer;
  // The same two vectors serve every call below, so Outline has to replace their contents.
  // Appending would break the size checks.
  ui::CooldownSweep::Outline({0, 0, 40, 40}, 6, 0.0f, wedge, chamfer);
  EXPECT_TRUE(wedge.empty());
  // Just short of full already counts as full: the result is the chamfer itself, without a centre
  // point.
  ui::CooldownSweep::Outline({0, 0, 40, 40}, 6, 0.995f, wedge, chamfer);
  EXPECT_EQ(wedge, chamfer);  // the whole chamfer
  EXPECT_EQ(wedge.size(), 8u);

  // Half: six o'clock to twelve through nine, the left half.
  ui::CooldownSweep::Outline({0, 0, 40, 40}, 6, 0.5f, wedge, chamfer);
  ASSERT_EQ(wedge.size(), 7u);
  EXPECT_NEAR(wedge[1].x, 20.0f, 1e-4f);  // the six o'clock exit
  EXPECT_NEAR(wedge[1].y, 40.0f, 1e-4f);
  // The exit point is computed and has been checked with a tolerance above. Overwriting it with
  // the exact value lets the whole list be compared exactly: centre, exit, the corners in
  // clockwise order, then twelve o'clock.
  wedge[1] = {20, 40};
  EXPECT_THAT(wedge,
              ::testing::ElementsAre(Vector2{20, 20}, Vector2{20, 40}, Vector2{6, 40},
                                     Vector2{0, 34}, Vector2{0, 6}, Vector2{6, 0}, Vector2{20, 0}));
  for (Vector2 p : wedge) EXPECT_LE(p.x, 20.0f + 1e-4f);

  // A quarter: nine to twelve o'clock.
  ui::CooldownSweep::Outline({0, 0, 40, 40}, 6, 0.25f, wedge, chamfer);
  // The wedge always ends at twelve and its start moves clockwise as the fraction falls: 0.5
  // starts at 180 degrees, 0.25 at 270.
  ASSERT_EQ(wedge.size(), 5u);
  EXPECT_NEAR(wedge[1].x, 0.0f, 1e-4f);
  EXPECT_NEAR(wedge[1].y, 20.0f, 1e-4f);
  EXPECT_EQ(wedge[2], (Vector2{0, 6}));
  EXPECT_EQ(wedge[3], (Vector2{6, 0}));
  EXPECT_EQ(wedge[4], (Vector2{20, 0}));

  // Angles are in degrees, clockwise from twelve. With y pointing down, (0, -1) is straight up.
  EXPECT_FLOAT_EQ(ui::CooldownSweep::Clock({0, 0}, {0, -1}), 0.0f);
  EXPECT_FLOAT_EQ(ui::CooldownSweep::Clock({0, 0}, {1, 0}), 90.0f);
  EXPECT_FLOAT_EQ(ui::CooldownSweep::Clock({0, 0}, {-1, 0}), 270.0f);

  ui::CooldownSweep sweep;
  sweep.SetFraction(-1.0f);
  EXPECT_EQ(sweep.Fraction(), 0.0f);
  sweep.SetFraction(2.0f);
  EXPECT_EQ(sweep.Fraction(), 1.0f);
  EXPECT_EQ(sweep.Cut(), 0.0f);  // no "--shape-cut": a plain rectangle
}

}  // namespace
}  // namespace velmora::testing
