/*
 * Runs the developer overlay on the headless platform and reads back what it drew, logged and did
 * with input. A Gui component calls a test's own drawing function during OnGui, Step runs the
 * frames, and DrawsOf and Covered then turn the draw records into a rectangle in pixels. Where a
 * rectangle is not enough, the tests look into the vertices, indices and commands of
 * DevGui::Frame. Overlay positions count from the top left while the simulated mouse counts from
 * the bottom left, so tests that click flip y against the 720 pixel height.
 */
#include "platform/devgui/DevGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "tests/platform/core/LogCapture.h"

namespace platform {
namespace {

// Border lines sit on half pixels and overreach by a hundredth.
constexpr float Pixel = 0.05f;
constexpr const char* PerformanceText = "Performance  (F3)\n60 fps  16.7 ms";

// Draws whatever the test asks for in the immediate-GUI pass.
class Gui final : public Component {
 public:
  std::function<void()> Draw;

 protected:
  void OnGui() override {
    // Calling an empty std::function throws, and a Gui added without a Draw is a valid, silent
    // component; the inspector test adds one to its crate.
    if (Draw) Draw();
  }
};

Gui& MakeGui(std::function<void()> draw) {
  Gui& gui = GameObject::Create("Gui").AddComponent<Gui>();
  gui.Draw = std::move(draw);
  return gui;
}

// The performance box of the game: 12 pixels from the top and right edges.
void PerformanceBox() {
  // The box is placed by its top left corner, so its width has to be measured first with the same
  // text and font size to line up the right edge.
  const Vector2 size = DevGui::BoxSize(PerformanceText, 14.0f);
  DevGui::Box("Performance", {1280.0f - 12.0f - size.x, 12.0f}, PerformanceText, 14.0f);
}

// Returns copies in drawing order, so the result stays valid when a later Step replaces the
// platform's records.
std::vector<DrawRecord> DrawsOf(const Platform& platform, const std::string& path) {
  std::vector<DrawRecord> found;
  for (const DrawRecord& record : platform.DrawRecords())
    if (record.Path == path) found.push_back(record);
  return found;
}

// The pixels the draws cover, as (x, y, width, height).
Rect Covered(const std::vector<DrawRecord>& draws) {
  // Starting from the first draw instead of from zero keeps the origin out of the union. An empty
  // list throws std::out_of_range here, so callers check for draws first.
  Vector3 lo = draws.at(0).MeshBounds.Min(), hi = draws.at(0).MeshBounds.Max();
  for (const DrawRecord& d : draws) {
    lo = glm::min(lo, d.MeshBounds.Min());
    hi = glm::max(hi, d.MeshBounds.Max());
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(DevGui, ThePerformanceBoxIsItsTextPlusPaddingAtTheTopRight) {
  Platform platform;
  MakeGui(PerformanceBox);
  platform.Step(1.0 / 60.0);

  const Vector2 text = DevGui::TextSize(PerformanceText, 14.0f);
  EXPECT_FLOAT_EQ(text.y, 28.0f) << "two lines at 14 pixels";
  EXPECT_GT(text.x, 100.0f);
  // The padding is 6 pixels at the left and right and 4 at the top and bottom, the same insets the
  // glyph count below uses.
  EXPECT_EQ(DevGui::BoxSize(PerformanceText, 14.0f), text + Vector2(12.0f, 8.0f));

  const auto draws = DrawsOf(platform, "DevGui/Performance");
  ASSERT_FALSE(draws.empty()) << "drawn in its first frame";
  const Rect box = Covered(draws);
  EXPECT_NEAR(box.Width, text.x + 12.0f, Pixel);
  EXPECT_NEAR(box.Height, text.y + 8.0f, Pixel);
  EXPECT_NEAR(box.XMax(), 1280.0f - 12.0f, Pixel);
  EXPECT_NEAR(box.Y, 12.0f, Pixel);
  for (const DrawRecord& d : draws) {
    EXPECT_EQ(d.Shader, "Velmora/Overlay");
    EXPECT_FALSE(d.State.ZWrite);
    // One with OneMinusSrcAlpha is blending for premultiplied alpha: the colour is added as it
    // stands and only the background is dimmed.
    EXPECT_EQ(d.State.SrcBlend, BlendFactor::One);
    EXPECT_EQ(d.State.DstBlend, BlendFactor::OneMinusSrcAlpha);
    EXPECT_EQ(d.VertexCount % 3, 0);
    EXPECT_TRUE(std::holds_alternative<TexturePtr>(d.Properties.at("_MainTex")));
  }
  EXPECT_EQ(platform.DrawRecords().back().Path, "DevGui/Performance")
      << "the overlay draws last, after the cameras and the screen interface";

  // The text itself: glyph quads sampling the font, inside the box's padding.
  const DevGuiFrame& frame = DevGui::Frame();
  ASSERT_TRUE(frame.FontTexture);
  EXPECT_EQ(frame.FontTexture->Format(), TextureFormat::R8);
  int inside = 0;
  for (const DevGuiVertex& v : frame.Vertices)
    if (v.Position.x >= box.X + 6.0f && v.Position.x <= box.XMax() - 6.0f &&
        v.Position.y >= box.Y + 4.0f && v.Position.y <= box.YMax() - 4.0f)
      ++inside;
  // The insets leave out the corners of the fill and border. The text has 26 visible characters,
  // or 104 quad corners, so 80 leaves some slack.
  EXPECT_GE(inside, 4 * 20) << "one quad a glyph";
}

TEST(DevGui, ACoverHidesEverythingElseAndCentresItsLabel) {
  Platform platform;
  bool held = true;
  MakeGui([&] {
    // The box is asked for before the cover, so the cover must also drop what was already drawn in
    // the same frame.
    PerformanceBox();
    if (held) DevGui::Cover("Reconnecting…");
  });
  platform.Step(1.0 / 60.0);

  EXPECT_TRUE(DrawsOf(platform, "DevGui/Performance").empty()) << "nothing else that frame";
  const auto draws = DrawsOf(platform, "DevGui/Cover");
  // Equal counts mean that no draw of the frame has another path, the cameras' included.
  ASSERT_EQ(draws.size(), platform.DrawRecords().size());
  EXPECT_EQ(Covered(draws), (Rect{0.0f, 0.0f, 1280.0f, 720.0f}));

  const DevGuiFrame& frame = DevGui::Frame();
  // The first index leads to the first shape drawn, which is the fill under the label.
  const DevGuiVertex& corner = frame.Vertices.at(frame.Indices.at(0));
  EXPECT_EQ(corner.Tint, (Color{0.0f, 0.0f, 0.0f, 1.0f})) << "black";
  // Centred on 1280 x 720: (1280 - 200) / 2 = 540 and (720 - 40) / 2 = 340.
  const Rect label{540.0f, 340.0f, 200.0f, 40.0f};
  bool labelled = false;
  for (const DevGuiCommand& command : frame.Commands) {
    if (command.Clip != label) continue;
    labelled = true;
    for (std::size_t i = 0; i < command.IndexCount; ++i) {
      // A command is a run of indices, so each vertex is reached through the index list, starting
      // at FirstIndex.
      const Vector2 p = frame.Vertices[frame.Indices[command.FirstIndex + i]].Position;
      EXPECT_TRUE(p.x > label.X && p.x < label.XMax() && p.y > label.Y && p.y < label.YMax());
    }
  }
  EXPECT_TRUE(labelled) << "the label is clipped to its 200 x 40 rectangle";
  const Vector2 text = DevGui::TextSize("Reconnecting…", 14.0f);
  EXPECT_GT(text.x, 60.0f) << "the ellipsis is in the font";

  // The next frame without a cover shows the box again.
  held = false;
  platform.Step(1.0 / 60.0);
  EXPECT_TRUE(DrawsOf(platform, "DevGui/Cover").empty());
  EXPECT_FALSE(DrawsOf(platform, "DevGui/Performance").empty());
}

TEST(DevGui, AClickOnTheOverlayStaysOffTheGameAndEverythingElseGetsThrough) {
  Platform platform;
  bool shown = true;
  MakeGui([&] {
    if (shown) DevGui::Box("Box", {100.0f, 100.0f}, "Inspect", 14.0f);
  });
  const Mouse& mouse = Mouse::Current();
  // Takes a point from the top left and flips it, so y 108 becomes 612. The press is read before
  // the second Step because it is reported for one frame only; the release gets a frame of its
  // own, so the next click starts with the button up.
  auto click = [&](Vector2 topLeft) {
    platform.MouseMove({topLeft.x, 720.0f - topLeft.y});
    platform.MouseDown();
    platform.Step(1.0 / 60.0);
    const bool reached = mouse.Button(MouseButton::Left).WasPressedThisFrame();
    platform.MouseUp();
    platform.Step(1.0 / 60.0);
    return reached;
  };
  // One frame runs first so that the box has been laid out before the pointer arrives.
  platform.Step(1.0 / 60.0);

  EXPECT_FALSE(click({110.0f, 108.0f})) << "over the box";
  EXPECT_FALSE(mouse.Button(MouseButton::Left).IsPressed()) << "nor its release";
  EXPECT_TRUE(DevGui::TakesPointer({110.0f, 108.0f}));
  EXPECT_TRUE(click({300.0f, 300.0f})) << "beside it";
  platform.KeyDown(Key::Space);
  platform.Step(1.0 / 60.0);
  EXPECT_TRUE(Keyboard::Current().WasPressedThisFrame(Key::Space)) << "keys go to the game";
  platform.KeyUp(Key::Space);

  shown = false;
  // A frame without the box has to pass before the click, since the last one drawn still had it.
  platform.Step(1.0 / 60.0);
  EXPECT_TRUE(click({110.0f, 108.0f})) << "a hidden overlay takes nothing";
  EXPECT_TRUE(click({300.0f, 300.0f}));
}

TEST(DevGui, AMissingFontDrawsNothingAndLogsOnce) {
  Platform platform;
  // Capture starts before the font is named, so the warning is counted whether it comes from
  // Install or from the first frame that needs the font.
  LogCapture log;
  DevGui::Install("/nonexistent/NoSuchFace.ttf");
  MakeGui(PerformanceBox);
  platform.Step(1.0 / 60.0, 3);
  EXPECT_TRUE(platform.DrawRecords().empty());
  const auto warnings = log.Lines(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(warnings[0].rfind("[DevGui] ", 0), 0u) << warnings[0];
  EXPECT_EQ(DevGui::BoxSize(PerformanceText, 14.0f), Vector2(0.0f, 0.0f));
  EXPECT_TRUE(platform.Playing()) << "the game goes on";
}

TEST(DevGui, TheInspectorListsTheSceneAndSwitchesActiveFlags) {
  Platform platform;
  // Created before the object that draws the inspector, so that it takes the first row.
  GameObject& crate = GameObject::Create("Crate");
  crate.AddComponent<Gui>();
  MakeGui([] { DevGui::Inspector(); });
  platform.Step(1.0 / 60.0, 2);
  const auto draws = DrawsOf(platform, "DevGui/Inspector");
  ASSERT_FALSE(draws.empty());
  const Rect window = Covered(draws);
  EXPECT_NEAR(window.X, 12.0f, Pixel);
  EXPECT_NEAR(window.Y, 12.0f, Pixel);
  EXPECT_NEAR(window.Width, 320.0f, Pixel);
  EXPECT_NEAR(window.Height, 360.0f, Pixel);

  // The first row is the first object: its active box sits at the content's
  // top left, under the title bar.
  EXPECT_TRUE(crate.ActiveSelf());
  // The sums give (28, 46) from the top left, which the flip below turns into mouse position (28,
  // 674).
  const Vector2 box{12.0f + 6.0f + 10.0f, 12.0f + 20.0f + 4.0f + 10.0f};
  platform.MouseMove({box.x, 720.0f - box.y});
  platform.MouseDown();
  platform.Step(1.0 / 60.0);
  platform.MouseUp();
  platform.Step(1.0 / 60.0);
  EXPECT_FALSE(crate.ActiveSelf()) << "its check box switched the object off";
  EXPECT_FALSE(Mouse::Current().Button(MouseButton::Left).WasPressedThisFrame());
}

}  // namespace
}  // namespace platform
