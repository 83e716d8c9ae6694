/*
 * Checks panels placed in the world, from the mesh built out of their painted overlay to the draw
 * records and the picking done through a camera. Scene sets up a camera and one sign and steps the
 * host once, so the first draw is recorded before a test looks at it. The picking test projects
 * the recorded mesh to the screen and probes around its edges, which ties picking to what is
 * drawn. The mesh tests build a PanelMesh straight from an overlay frame and measure the triangles
 * of its runs, with no camera involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/PanelMesh.h"
#include "platform/ui/WorldPanel.h"
#include "tests/platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using velmora::testing::UiTest;

namespace {

// Half the absolute cross product of two edges, so the winding does not matter and a flat triangle
// gives 0. For (0, 0), (10, 0), (10, 20) it is 10 * 20 / 2 = 100.
double Area(Vector2 a, Vector2 b, Vector2 c) {
  return std::abs(static_cast<double>(b.x - a.x) * (c.y - a.y) -
                  static_cast<double>(c.x - a.x) * (b.y - a.y)) *
         0.5;
}

// Steps through the run's indices three at a time, one triangle each. Triangles that overlap are
// counted twice, so a total that equals the visible area also shows that nothing is painted
// double.
double RunArea(const PanelMesh& mesh, const PanelMeshRun& run) {
  double area = 0.0;
  const auto p = mesh.Positions();
  const auto ix = mesh.Indices();
  for (std::size_t i = run.FirstIndex; i < run.FirstIndex + run.IndexCount; i += 3)
    area += Area(p[ix[i]], p[ix[i + 1]], p[ix[i + 2]]);
  return area;
}

// The host is declared first because the camera and the object are created by the initialisers
// after it. The board fills the whole sign, so a pick that hits the sign gives the board.
struct Scene {
  Platform Host;
  Camera& Eye = GameObject::Create("Main Camera").AddComponent<Camera>();
  GameObject& Object = GameObject::Create("Sign");
  WorldPanel* Sign = nullptr;
  Element* Board = nullptr;
  Scene() {
    Object.Transform().SetPosition({0.3f, -0.2f, 6.0f});
    Sign = &Object.AddComponent<WorldPanel>("Sign", Vector2{200.0f, 100.0f}, 100.0f);
    Board = &Sign->Root().Make<Element>("board");
    Board->SetStyleText("width: 100%; height: 100%; background-color: #20406080");
    // Draw records exist only after a step, so this comes last, once the board has its style.
    Host.Step(1.0 / 60.0);
  }
  // Gives the sign's first record, or null when it drew nothing. A sign with text has a second
  // record that is not reached here.
  const DrawRecord* Drawn() const {
    for (const DrawRecord& r : Host.DrawRecords())
      if (r.Path == "Sign") return &r;
    return nullptr;
  }
};

}  // namespace

TEST(WorldPanelTest, APanelBeforeTheCameraIsPickedWhereItIsDrawnAndNotAPixelOutside) {
  Scene scene;
  WorldPanel& sign = *scene.Sign;
  Camera& camera = scene.Eye;
  // Where it is drawn: the recorded mesh's corners, through its matrix.
  const DrawRecord* drawn = scene.Drawn();
  ASSERT_NE(drawn, nullptr);
  const Bounds b = drawn->MeshBounds;
  // Takes a point of the mesh to the world by the recorded matrix, then to the screen. The fourth
  // component is 1 so that the matrix's translation applies.
  auto screen = [&](float x, float y) {
    return camera.WorldToScreenPoint(Vector3(drawn->Matrix * Vector4(x, y, 0.0f, 1.0f)));
  };
  // The mesh and the screen both have y up, so the top edge is the larger y in each. The panel's
  // own points have y down.
  const Vector3 topLeft = screen(b.Min().x, b.Max().y);
  const Vector3 bottomRight = screen(b.Max().x, b.Min().y);
  const float left = topLeft.x, right = bottomRight.x;
  const float top = topLeft.y, bottom = bottomRight.y;
  ASSERT_LT(left, right);
  ASSERT_GT(top, bottom);
  // The mesh is the panel's own rectangle: 2 x 1 world units.
  EXPECT_NEAR(b.Extents.x * 2.0f, 2.0f, 1e-5f);
  // Extents are half sizes, hence the doubling: 100 panel units at 100 to the world unit make a
  // height of 1.
  EXPECT_NEAR(b.Extents.y * 2.0f, 1.0f, 1e-5f);
  const float midX = (left + right) * 0.5f;
  const float midY = (top + bottom) * 0.5f;
  EXPECT_EQ(sign.Pick({midX, midY}, camera), scene.Board);
  // Half a pixel inside each edge picks; half a pixel outside does not.
  struct Probe {
    Vector2 Inside;
    Vector2 Outside;
  };
  // With y up, outside the top edge means adding half a pixel and outside the bottom edge means
  // taking it away.
  for (const Probe& p : {Probe{{left + 0.5f, midY}, {left - 0.5f, midY}},
                         Probe{{right - 0.5f, midY}, {right + 0.5f, midY}},
                         Probe{{midX, top - 0.5f}, {midX, top + 0.5f}},
                         Probe{{midX, bottom + 0.5f}, {midX, bottom - 0.5f}}}) {
    EXPECT_EQ(sign.Pick(p.Inside, camera), scene.Board) << p.Inside.x << ", " << p.Inside.y;
    EXPECT_EQ(sign.Pick(p.Outside, camera), nullptr) << p.Outside.x << ", " << p.Outside.y;
  }
  // The panel point under the pixel is where the element lies.
  const auto at = sign.ScreenToPanel({left + 0.5f, top - 0.5f}, camera);
  // The result is empty when the pixel misses the panel, so it is checked before it is read.
  ASSERT_TRUE(at.has_value());
  // Half a pixel in from the top left corner must land within one unit of the panel's origin on
  // both axes; a flipped y would give a value near 100.
  EXPECT_LT(at->x, 1.0f);
  EXPECT_LT(at->y, 1.0f);
  // Behind the camera nothing is picked.
  scene.Object.Transform().SetPosition({0.3f, -0.2f, -6.0f});
  // No step runs after the move, so picking has to read the object's current transform and not the
  // last drawn one.
  EXPECT_EQ(sign.Pick({midX, midY}, camera), nullptr);
}

TEST(WorldPanelTest, APanelDrawsInTheTransparentPassBlendedAndNotOverTheScreen) {
  Scene scene;
  const DrawRecord* drawn = scene.Drawn();
  ASSERT_NE(drawn, nullptr);
  // Blending mixes with what is already drawn, so the panel belongs in a transparent queue. It
  // writes no depth, and with culling off it shows from both sides.
  EXPECT_TRUE(Queues::IsTransparent(drawn->Queue));
  EXPECT_EQ(drawn->Shader, "Velmora/Line");
  EXPECT_EQ(drawn->State.SrcBlend, BlendFactor::SrcAlpha);
  EXPECT_EQ(drawn->State.DstBlend, BlendFactor::OneMinusSrcAlpha);
  EXPECT_FALSE(drawn->State.ZWrite);
  EXPECT_EQ(drawn->State.Cull, CullMode::Off);
  // The board's plain box is one quad.
  EXPECT_EQ(drawn->VertexCount, 4);
  // Nothing of it in the screen overlay.
  for (const OverlayItem& item : scene.Host.Overlay().Items())
    EXPECT_EQ(item.Path.rfind("Sign", 0), std::string::npos);
  // Text adds a run of glyphs on the atlas, after the box it lies on.
  scene.Board->SetText("Forge");
  // The new text reaches the draw records only with another step, and the records are then looked
  // up afresh.
  scene.Host.Step(1.0 / 60.0);
  std::vector<std::string> shaders;
  for (const DrawRecord& r : scene.Host.DrawRecords())
    if (r.Path == "Sign") shaders.push_back(r.Shader);
  EXPECT_EQ(shaders, (std::vector<std::string>{"Velmora/Line", "Velmora/Text"}));
  // A panel that paints nothing draws nothing.
  scene.Board->SetVisible(false);
  // The board is the one thing that paints here, so hiding it leaves the panel without a mesh to
  // draw.
  scene.Host.Step(1.0 / 60.0);
  EXPECT_EQ(scene.Drawn(), nullptr);
}

TEST(PanelMeshPictures, ATexturedMeshIsARunOverItsPictureWithItsUvs) {
  const auto picture = std::make_shared<Texture2D>("cloth", 2, 2);
  const std::vector<OverlayVertex> vertices{{{0, 0}, Colors::White, {0, 1}},
                                            {{10, 0}, Colors::White, {1, 1}},
                                            {{10, 20}, Colors::White, {1, 0}}};
  const std::vector<std::uint32_t> indices{0, 1, 2};
  OverlayFrame frame;
  frame.AddMesh("plain", {0, 0, 10, 20}, vertices, indices);
  // The same geometry as the mesh before it; the picture alone is what forces a second run.
  frame.AddMesh("cloth", {0, 0, 10, 20}, vertices, indices, picture);
  PanelMesh mesh;
  mesh.Build(frame);
  const auto runs = mesh.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Texture, nullptr);
  EXPECT_EQ(runs[1].Texture, picture);
  EXPECT_FALSE(runs[1].Glyphs);
  const auto ix = mesh.Indices();
  const auto uv = mesh.Uvs();
  // Read through the index list, because the second mesh's vertices do not start at 0 in the
  // shared arrays.
  EXPECT_EQ(uv[ix[runs[1].FirstIndex]], (Vector2{0, 1}));
  EXPECT_EQ(uv[ix[runs[1].FirstIndex + 2]], (Vector2{1, 0}));
}

TEST_F(UiTest, APanelMeshKeepsPaintingOrderClipsAndTransforms) {
  auto& back = Box(Root(), "back");
  back.SetStyleText(
      "position: absolute; left: 0px; top: 0px; width: 100px; height: 40px;"
      " background-color: #ffffff; border-width: 2px; border-color: #ff0000");
  auto& label = back.Make<Label>("Hi", "label");
  label.SetStyleText("font-size: 20px");
  auto& view = Box(Root(), "view");
  view.SetStyleText("position: absolute; left: 200px; top: 0px; width: 50px; height: 50px");
  // The child reaches from 225 to 325, but the view ends at x 250 and y 50, so 25 x 25 of it is
  // left.
  view.SetClipsChildren(true);
  auto& inside = Box(view, "inside");
  inside.SetStyleText(
      "position: absolute; left: 25px; top: 25px; width: 100px; height: 100px;"
      " background-color: #00ff00");
  auto& turned = Box(Root(), "turned");
  // About its centre (420, 5) the 40 x 10 box turns to cover x 415 to 425.
  turned.SetStyleText(
      "position: absolute; left: 400px; top: 0px; width: 40px; height: 10px;"
      " background-color: #0000ff; rotate: 90deg");
  Ui.Update(0.0f);
  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  PanelMesh mesh;
  mesh.Build(frame);
  const auto runs = mesh.Runs();
  // The label's glyphs use the atlas and split the boxes around them, while the green and the blue
  // box follow each other without a texture and share the third run. Merging across the glyphs
  // would break the painting order.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FALSE(runs[0].Glyphs);
  EXPECT_TRUE(runs[1].Glyphs);
  EXPECT_EQ(runs[1].Texture, Ui.Atlas().Texture());
  EXPECT_FALSE(runs[2].Glyphs);
  // Fill inside the border, and the border: the whole box once.
  double first = 0.0;
  const auto p = mesh.Positions();
  const auto ix = mesh.Indices();
  const auto c = mesh.Colors();
  double green = 0.0, blue = 0.0;
  for (std::size_t i = 0; i < ix.size(); i += 3) {
    const double a = Area(p[ix[i]], p[ix[i + 1]], p[ix[i + 2]]);
    // The first run starts at index 0, so its count alone bounds it.
    if (i < runs[0].IndexCount) first += a;
    // The colour of a triangle's first vertex tells which box it came from.
    if (c[ix[i]] == velmora::testing::Hex(0x00ff00)) {
      green += a;
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(p[ix[i + k]].x, 225.0f - 1e-4f);
        EXPECT_LE(p[ix[i + k]].x, 250.0f + 1e-4f);
        EXPECT_LE(p[ix[i + k]].y, 50.0f + 1e-4f);
      }
    }
    if (c[ix[i]] == velmora::testing::Hex(0x0000ff)) {
      blue += a;
      for (int k = 0; k < 3; ++k) {
        // Each corner must lie on one of the two upright edges; the middle, 420, decides which one
        // it is compared with.
        EXPECT_NEAR(p[ix[i + k]].x, p[ix[i + k]].x < 420.0f ? 415.0f : 425.0f, 1e-3f);
      }
    }
  }
  // The fill inside the 2 pixel border is 96 x 36 = 3456 and the border is 544, together 100 x 40.
  // A fill running under the border would give more.
  EXPECT_NEAR(first, 4000.0, 1e-3);
  EXPECT_NEAR(green, 25.0 * 25.0, 1e-3);  // clipped to the view's corner
  EXPECT_NEAR(blue, 400.0, 1e-3);
  EXPECT_NEAR(RunArea(mesh, runs[2]), 625.0 + 400.0, 1e-3);
  // Building again from the same frame gives the same mesh.
  PanelMesh again;
  again.Build(frame);
  EXPECT_TRUE(again.Same(mesh));
}
