#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ScreenOverlay.h"
#include "platform/ui/paint/Painter.h"
#include "tests/platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct Split {
  double Inner = 0.0;
  double Fringe = 0.0;
};

double Area(Vector2 a, Vector2 b, Vector2 c) {
  return std::abs(static_cast<double>(b.x - a.x) * (c.y - a.y) -
                  static_cast<double>(c.x - a.x) * (b.y - a.y)) *
         0.5;
}

// Inner triangles keep the colour's alpha at every corner; fringe ones fade.
bool Inner(const MeshWriter& m, std::size_t t) {
  for (int k = 0; k < 3; ++k)
    if (m.Vertices()[m.Indices()[t + k]].Tint.a <= 0.0f) return false;
  return true;
}

Split Areas(const MeshWriter& m) {
  Split split;
  for (std::size_t t = 0; t < m.Indices().size(); t += 3) {
    const double area =
        Area(m.Vertices()[m.Indices()[t]].Position, m.Vertices()[m.Indices()[t + 1]].Position,
             m.Vertices()[m.Indices()[t + 2]].Position);
    (Inner(m, t) ? split.Inner : split.Fringe) += area;
  }
  return split;
}

bool Covers(const MeshWriter& m, Vector2 p) {
  for (std::size_t t = 0; t < m.Indices().size(); t += 3) {
    if (!Inner(m, t)) continue;
    const Vector2 a = m.Vertices()[m.Indices()[t]].Position;
    const Vector2 b = m.Vertices()[m.Indices()[t + 1]].Position;
    const Vector2 c = m.Vertices()[m.Indices()[t + 2]].Position;
    const double whole = Area(a, b, c);
    if (whole <= 0.0) continue;
    if (std::abs(Area(p, b, c) + Area(a, p, c) + Area(a, b, p) - whole) < 1e-6 * (1.0 + whole))
      return true;
  }
  return false;
}

void Rectangle(Painter& p, float x, float y, float w, float h) {
  p.BeginPath();
  p.MoveTo({x, y});
  p.LineTo({x + w, y});
  p.LineTo({x + w, y + h});
  p.LineTo({x, y + h});
  p.ClosePath();
}

}  // namespace

TEST(PainterTest, AFilledRectangleCoversItsAreaWithAOnePixelFringeAround) {
  MeshWriter mesh;
  Painter p(mesh);
  Rectangle(p, 10.0f, 20.0f, 100.0f, 40.0f);
  p.Fill();
  const Split split = Areas(mesh);
  EXPECT_DOUBLE_EQ(split.Inner, 4000.0);
  // The sides one unit wide and a bevel of half a unit at each corner.
  EXPECT_NEAR(split.Fringe, 2.0 * (100.0 + 40.0) + 4.0 * 0.5, 1e-3);
  for (const RasterVertex& v : mesh.Vertices()) {
    if (v.Tint.a > 0.0f) continue;
    const float dx = std::max({10.0f - v.Position.x, v.Position.x - 110.0f, 0.0f});
    const float dy = std::max({20.0f - v.Position.y, v.Position.y - 60.0f, 0.0f});
    EXPECT_NEAR(std::max(dx, dy), 1.0f, 1e-5f) << v.Position.x << ", " << v.Position.y;
  }
  // Without anti-aliasing the fringe is gone.
  mesh.Clear();
  p.AntiAlias = false;
  p.Fill();
  EXPECT_DOUBLE_EQ(Areas(mesh).Fringe, 0.0);
  EXPECT_DOUBLE_EQ(Areas(mesh).Inner, 4000.0);
}

TEST(PainterTest, AFigureEightFilledNonZeroCoversBothLoops) {
  MeshWriter mesh;
  Painter p(mesh);
  // Two triangles, left and right, meeting where the path crosses itself
  // at (10, 10); they wind opposite ways.
  p.BeginPath();
  p.MoveTo({0.0f, 0.0f});
  p.LineTo({20.0f, 20.0f});
  p.LineTo({20.0f, 0.0f});
  p.LineTo({0.0f, 20.0f});
  p.ClosePath();
  p.Fill();
  EXPECT_NEAR(Areas(mesh).Inner, 200.0, 1e-3);
  EXPECT_TRUE(Covers(mesh, {4.0f, 10.0f}));
  EXPECT_TRUE(Covers(mesh, {16.0f, 10.0f}));
  EXPECT_FALSE(Covers(mesh, {10.0f, 4.0f}));
  EXPECT_FALSE(Covers(mesh, {10.0f, 16.0f}));
  // A loop inside a loop of the same direction stays filled (non-zero).
  mesh.Clear();
  p.AntiAlias = false;
  Rectangle(p, 0.0f, 0.0f, 30.0f, 30.0f);
  p.MoveTo({10.0f, 10.0f});
  p.LineTo({20.0f, 10.0f});
  p.LineTo({20.0f, 20.0f});
  p.LineTo({10.0f, 20.0f});
  p.ClosePath();
  p.Fill();
  EXPECT_DOUBLE_EQ(Areas(mesh).Inner, 900.0);
}

TEST(PainterTest, ARoundCappedStrokeCoversItsLengthAndTwoHalfDiscs) {
  MeshWriter mesh;
  Painter p(mesh);
  p.LineWidth = 4.0f;
  p.Cap = LineCap::Round;
  p.BeginPath();
  p.MoveTo({5.0f, 5.0f});
  p.LineTo({15.0f, 5.0f});
  p.Stroke();
  const double expected = 40.0 + 4.0 * std::numbers::pi;
  // Chords stay within the tolerance of the arcs: the area lost is below
  // tolerance times their length.
  const double arcs = 2.0 * std::numbers::pi * 2.0;
  EXPECT_NEAR(Areas(mesh).Inner, expected, p.Tolerance * arcs);
  EXPECT_LT(Areas(mesh).Inner, expected);
  // Butt caps: the bare rectangle.
  mesh.Clear();
  p.Cap = LineCap::Butt;
  p.Stroke();
  EXPECT_NEAR(Areas(mesh).Inner, 40.0, 1e-4);
}

TEST(PainterTest, MiterAndRoundJoinsDifferOnlyOutsideTheCorner) {
  MeshWriter miter;
  MeshWriter round;
  for (auto [mesh, join] : {std::pair{&miter, LineJoin::Miter}, {&round, LineJoin::Round}}) {
    Painter p(*mesh);
    p.LineWidth = 4.0f;
    p.Join = join;
    p.BeginPath();
    p.MoveTo({0.0f, 10.0f});
    p.LineTo({20.0f, 10.0f});
    p.LineTo({20.0f, 30.0f});
    p.Stroke();
  }
  int differing = 0;
  for (float y = 6.25f; y < 32.0f; y += 0.5f)
    for (float x = -1.75f; x < 24.0f; x += 0.5f) {
      const bool a = Covers(miter, {x, y});
      const bool b = Covers(round, {x, y});
      if (a == b) continue;
      ++differing;
      // Only the corner square beyond both strokes, which the miter fills.
      EXPECT_TRUE(a && x > 20.0f && y < 10.0f) << x << ", " << y;
    }
  EXPECT_GT(differing, 0);
  EXPECT_TRUE(Covers(miter, {21.9f, 8.1f}));
  EXPECT_FALSE(Covers(round, {21.9f, 8.1f}));
}

TEST(PainterTest, TheSamePathGivesTheSameTriangles) {
  auto paint = [](MeshWriter& mesh) {
    Painter p(mesh);
    p.LineWidth = 3.0f;
    p.Join = LineJoin::Round;
    p.Cap = LineCap::Round;
    p.BeginPath();
    p.MoveTo({1.0f, 2.0f});
    p.Arc({20.0f, 20.0f}, 9.0f, 0.3f, 4.0f);
    p.LineTo({40.0f, 3.0f});
    p.Fill();
    p.Stroke();
  };
  MeshWriter first;
  MeshWriter second;
  paint(first);
  paint(second);
  ASSERT_EQ(first.Vertices().size(), second.Vertices().size());
  ASSERT_EQ(first.Indices().size(), second.Indices().size());
  for (std::size_t i = 0; i < first.Vertices().size(); ++i) {
    EXPECT_EQ(first.Vertices()[i].Position, second.Vertices()[i].Position);
    EXPECT_EQ(first.Vertices()[i].Tint.a, second.Vertices()[i].Tint.a);
  }
  EXPECT_TRUE(std::equal(first.Indices().begin(), first.Indices().end(), second.Indices().begin()));
}

TEST(PainterTest, APaintedIconBakesUprightIntoATexture) {
  MeshWriter mesh;
  Painter p(mesh);
  p.FillColor = Colors::White;
  p.AntiAlias = false;
  // The top half of an 8 x 8 canvas, y down.
  Rectangle(p, 0.0f, 0.0f, 8.0f, 4.0f);
  p.Fill();
  Rasteriser canvas(8, 8);
  mesh.Bake(canvas);
  // Canvas rows run up: the painted top is rows 4 to 7.
  EXPECT_FLOAT_EQ(canvas.Pixel(3, 6).a, 1.0f);
  EXPECT_FLOAT_EQ(canvas.Pixel(3, 1).a, 0.0f);
}

namespace velmora::testing {

// The bounds of a mesh item's vertices, each of whose tints must be `tint`.
static Rect BoundsOf(const OverlayFrame& frame, const OverlayItem& item, Color tint) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const OverlayVertex& v : frame.VerticesOf(item)) {
    minX = std::min(minX, v.Position.x);
    minY = std::min(minY, v.Position.y);
    maxX = std::max(maxX, v.Position.x);
    maxY = std::max(maxY, v.Position.y);
    EXPECT_EQ(v.Tint, tint);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

TEST_F(UiTest, APaintedElementDrawsItsTrianglesThroughTheOverlayAtItsPlace) {
  auto& badge = Box(Root(), "badge");
  badge.SetStyleText("position: absolute; left: 30px; top: 20px; width: 100px; height: 40px");
  int paints = 0;
  badge.OnPaint([&](Painter& p) {
    ++paints;
    p.AntiAlias = false;
    p.FillColor = Hex(0xd04040);
    Rectangle(p, 0.0f, 0.0f, 100.0f, 40.0f);
    p.Fill();
  });
  OverlayFrame frame;
  for (int i = 0; i < 2; ++i) {
    frame.Clear();
    Ui.PaintOverlay(frame, 1280, 720);
  }
  EXPECT_EQ(paints, 1);  // kept until asked again
  ASSERT_EQ(frame.Items().size(), 1u);
  const OverlayItem& item = frame.Items()[0];
  EXPECT_EQ(item.Kind, OverlayKind::Mesh);
  EXPECT_EQ(item.Path, "Test/badge");
  EXPECT_EQ(item.IndexCount, 6u);
  EXPECT_EQ(BoundsOf(frame, item, Hex(0xd04040)), (Rect{30, 20, 100, 40}));
  badge.MarkDirtyRepaint();
  frame.Clear();
  Ui.PaintOverlay(frame, 1280, 720);
  EXPECT_EQ(paints, 2);
}

// The triangles placed on screen are kept with the paint; a frame that
// moves or fades the element, or repaints it, must not hand over the old.
TEST_F(UiTest, KeptTrianglesFollowTheElementsPlaceFadeAndRepaint) {
  auto& badge = Box(Root(), "badge");
  const std::string_view size = "position: absolute; top: 20px; width: 100px; height: 40px;";
  badge.SetStyleText(std::string(size) + " left: 30px");
  int paints = 0;
  Color colour = Hex(0xd04040);
  badge.OnPaint([&](Painter& p) {
    ++paints;
    p.AntiAlias = false;
    p.FillColor = colour;
    Rectangle(p, 0.0f, 0.0f, 100.0f, 40.0f);
    p.Fill();
  });
  struct Step {
    const char* What;
    std::string Style;  // after `size`; empty: as it was
    bool Repaint;
    Color Colour;
    Rect Bounds;
    Color Tint;
    int Paints;
  };
  const Step steps[] = {
      {"first", "left: 30px", false, Hex(0xd04040), {30, 20, 100, 40}, Hex(0xd04040), 1},
      {"again", "", false, Hex(0xd04040), {30, 20, 100, 40}, Hex(0xd04040), 1},
      {"moved", "left: 55px", false, Hex(0xd04040), {55, 20, 100, 40}, Hex(0xd04040), 1},
      {"faded",
       "left: 55px; opacity: 0.5",
       false,
       Hex(0xd04040),
       {55, 20, 100, 40},
       Hex(0xd04040, 0.5f),
       1},
      {"repainted", "", true, Hex(0x4060d0), {55, 20, 100, 40}, Hex(0x4060d0, 0.5f), 2},
  };
  OverlayFrame frame;
  for (const Step& step : steps) {
    if (!step.Style.empty()) badge.SetStyleText(std::string(size) + " " + step.Style);
    colour = step.Colour;
    if (step.Repaint) badge.MarkDirtyRepaint();
    frame.Clear();
    Ui.PaintOverlay(frame, 1280, 720);
    ASSERT_EQ(frame.Items().size(), 1u) << step.What;
    const OverlayItem& item = frame.Items()[0];
    ASSERT_EQ(item.IndexCount, 6u) << step.What;
    EXPECT_EQ(BoundsOf(frame, item, step.Tint), step.Bounds) << step.What;
    EXPECT_EQ(paints, step.Paints) << step.What;
  }
}

// More kept triangles than the panels' shared room holds (forty meshes of
// 1,200 vertices): the room is given out afresh mid-frame, and every
// element still hands over its own triangles at its own place, frame after
// frame, one of them moving.
TEST_F(UiTest, KeptTrianglesPastTheSharedRoomStayEachElementsOwn) {
  constexpr int count = 40;
  std::vector<Element*> boxes;
  for (int i = 0; i < count; ++i) {
    auto& e = Box(Root(), "m" + std::to_string(i));
    e.SetStyleText("position: absolute; top: " + std::to_string(i) +
                   "px; width: 10px; height: 10px; left: " + std::to_string(20 * i) + "px");
    e.OnPaint([](Painter& p) {
      MeshWriter& out = p.Output();
      for (int t = 0; t < 400; ++t) {
        const float x = static_cast<float>(t % 10);
        out.Triangle(out.Vertex({x, 0}, Hex(0x30a050)), out.Vertex({x + 1, 0}, Hex(0x30a050)),
                     out.Vertex({x, 10}, Hex(0x30a050)));
      }
    });
    boxes.push_back(&e);
  }
  OverlayFrame frame;
  for (int round = 0; round < 3; ++round) {
    const int moved = 20 * 7 + 5 * round;
    boxes[7]->SetStyleText("position: absolute; top: 7px; width: 10px; height: 10px; left: " +
                           std::to_string(moved) + "px");
    frame.Clear();
    Ui.PaintOverlay(frame, 1280, 720);
    ASSERT_EQ(frame.Items().size(), static_cast<std::size_t>(count)) << round;
    for (int i = 0; i < count; ++i) {
      const OverlayItem& item = frame.Items()[static_cast<std::size_t>(i)];
      ASSERT_EQ(item.VertexCount, 1200u) << round << " " << i;
      const float left = static_cast<float>(i == 7 ? moved : 20 * i);
      EXPECT_EQ(BoundsOf(frame, item, Hex(0x30a050)), (Rect{left, static_cast<float>(i), 10, 10}))
          << "round " << round << " element " << i;
    }
  }
}

TEST_F(UiTest, ATexturedSectionSamplesItsPictureAndAMissingPictureDrawsNothing) {
  const auto cloth = std::make_shared<Texture2D>("cloth", 4, 4);
  Ui.SetImageSource([cloth](std::string_view name) -> TexturePtr {
    return name == "cloth" ? std::static_pointer_cast<Texture>(cloth) : nullptr;
  });
  auto& banner = Box(Root(), "banner");
  banner.SetStyleText(
      "position: absolute; left: 10px; top: 5px; width: 20px; height: 40px;"
      " background-image: url(\"cloth\")");
  banner.SetPaintsPicture(true);
  banner.OnPaint([](Painter& p) {
    MeshWriter& out = p.Output();
    // A plain triangle, the picture's quad, then a section whose picture is
    // unknown.
    out.Triangle(out.Vertex({0, 0}, Hex(0xff0000)), out.Vertex({1, 0}, Hex(0xff0000)),
                 out.Vertex({0, 1}, Hex(0xff0000)));
    out.UsePicture("cloth");
    const auto a = out.Vertex({0, 0}, Hex(0xffffff), {0, 1});
    const auto b = out.Vertex({20, 0}, Hex(0xffffff), {1, 1});
    const auto c = out.Vertex({20, 40}, Hex(0xffffff), {1, 0});
    const auto d = out.Vertex({0, 40}, Hex(0xffffff), {0, 0});
    out.Triangle(a, b, c);
    out.Triangle(a, c, d);
    out.UsePicture("missing");
    out.Triangle(out.Vertex({0, 0}, Hex(0xffffff)), out.Vertex({1, 0}, Hex(0xffffff)),
                 out.Vertex({0, 1}, Hex(0xffffff)));
    out.UsePicture({});
  });
  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  // The picture is the mesh's, not stretched over the box as well.
  ASSERT_EQ(frame.Items().size(), 2u);
  const OverlayItem& plain = frame.Items()[0];
  EXPECT_EQ(plain.Kind, OverlayKind::Mesh);
  EXPECT_EQ(plain.Atlas, nullptr);
  EXPECT_EQ(plain.IndexCount, 3u);
  const OverlayItem& textured = frame.Items()[1];
  EXPECT_EQ(textured.Kind, OverlayKind::Mesh);
  EXPECT_EQ(textured.Atlas, cloth);
  ASSERT_EQ(textured.VertexCount, 4u);
  // Counted from the section's own first vertex.
  const auto ix = frame.IndicesOf(textured);
  EXPECT_EQ(std::vector<std::uint32_t>(ix.begin(), ix.end()),
            (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  const auto v = frame.VerticesOf(textured);
  EXPECT_EQ(v[0].Position, (Vector2{10, 5}));
  EXPECT_EQ(v[0].Uv, (Vector2{0, 1}));
  EXPECT_EQ(v[2].Position, (Vector2{30, 45}));
  EXPECT_EQ(v[2].Uv, (Vector2{1, 0}));
  // Without a painter taking it, the same picture is the box's.
  banner.SetPaintsPicture(false);
  banner.MarkDirtyRepaint();
  frame.Clear();
  Ui.PaintOverlay(frame, 1280, 720);
  ASSERT_GE(frame.Items().size(), 1u);
  EXPECT_EQ(frame.Items()[0].Kind, OverlayKind::Box);
  EXPECT_EQ(frame.Items()[0].Box.Image, cloth);
}

}  // namespace velmora::testing

namespace {

// A writer cleared after a bigger paint (and one with a picture) writes what
// a new writer does.
TEST(PainterTest, AClearedWriterRepaintsWhatANewOneWrites) {
  auto paint = [](MeshWriter& mesh, float size) {
    Painter p(mesh);
    p.BeginPath();
    p.MoveTo({1.0f, 1.0f});
    p.LineTo({size, 1.0f});
    p.LineTo({size * 0.5f, size});
    p.ClosePath();
    p.Fill();
    p.LineWidth = 2.0f;
    p.Stroke();
  };
  MeshWriter kept;
  kept.UsePicture("icon");
  for (int i = 0; i < 40; ++i) paint(kept, 30.0f + static_cast<float>(i));
  kept.UsePicture({});
  kept.Clear();
  paint(kept, 12.0f);
  MeshWriter fresh;
  paint(fresh, 12.0f);
  ASSERT_EQ(kept.Vertices().size(), fresh.Vertices().size());
  for (std::size_t i = 0; i < fresh.Vertices().size(); ++i) {
    EXPECT_EQ(kept.Vertices()[i].Position, fresh.Vertices()[i].Position);
    EXPECT_EQ(kept.Vertices()[i].Tint, fresh.Vertices()[i].Tint);
    EXPECT_EQ(kept.Uvs()[i], fresh.Uvs()[i]);
  }
  EXPECT_TRUE(std::equal(kept.Indices().begin(), kept.Indices().end(), fresh.Indices().begin(),
                         fresh.Indices().end()));
  ASSERT_EQ(kept.Sections().size(), 1u);
  ASSERT_EQ(fresh.Sections().size(), 1u);
  EXPECT_EQ(kept.Sections()[0].Picture, "");
  EXPECT_EQ(kept.Sections()[0].VertexCount, fresh.Sections()[0].VertexCount);
  EXPECT_EQ(kept.Sections()[0].IndexCount, fresh.Sections()[0].IndexCount);
}

}  // namespace
