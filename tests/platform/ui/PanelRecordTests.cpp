// What the headless backend keeps of the render test scene's panel: every
// element's rectangle and resolved colours, and what is drawn over the world.
#include <gmock/gmock.h>

#include "platform/core/Objects.h"
#include "platform/render/ScreenOverlay.h"
#include "tests/platform/render/scene/TestPanel.h"
#include "tests/platform/render/scene/TestScene.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

// Steps a headless Platform by one frame and compares what its overlay kept with numbers that
// follow from the panel's styles. Layout and drawing happen in host.Step, so a change to a style
// or a panel is followed by a Step before Items() is read. The items come in drawing order, which
// lets the tests address them by index. The last test needs no host and calls the glyph rastering
// directly.
TEST(TestPanelRecords, RectanglesColoursAndTextRuns) {
  Platform host;
  host.SetStrict(true);  // the panel's sheet has no fault
  BuildTestScene();
  host.Step(1.0 / 60.0);

  auto* screen = Objects::FindFirst<ScreenPanel>(true);
  ASSERT_NE(screen, nullptr);
  Element& root = screen->Root();
  struct Expected {
    const char* Name;
    Rect Box;
    Color Fill;
  };
  // The order matters: the last three entries, from index 4, are matched with the overlay's boxes
  // further down. Title and row start 14 inside the card and are 360 - 28 = 332 wide. The three
  // boxes stand 116 apart, so the last ends at 370, the row's right edge.
  const Expected elements[] = {
      {"SmokePanel", {0, 0, 1280, 720}, Colors::Clear}, {"card", {24, 24, 360, 120}, Hex(0x141824)},
      {"title", {38, 38, 332, 36}, Colors::Clear},      {"row", {38, 82, 332, 48}, Colors::Clear},
      {"first", {38, 82, 100, 48}, Hex(0xd04040)},      {"mid", {154, 82, 100, 48}, Hex(0x40c060)},
      {"end", {270, 82, 100, 48}, Hex(0x4080e0)},
  };
  for (const Expected& e : elements) {
    SCOPED_TRACE(e.Name);
    Element* element = root.Find(e.Name);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Layout(), e.Box);
    EXPECT_EQ(element->Resolved().BackgroundColor, e.Fill);
  }
  const ResolvedStyle& card = root.Find("card")->Resolved();
  EXPECT_EQ(card.BorderColor, Hex(0xffb040));
  EXPECT_EQ(card.BorderRadius, 10.0f);
  EXPECT_EQ(root.Find("title")->Resolved().TextColor, Colors::White);
  EXPECT_EQ(root.Find("title")->Resolved().FontSize, 28.0f);

  // Drawn in tree order over the world: the card, the title's run, the boxes.
  const auto items = host.Overlay().Items();
  // Seven elements give five items: SmokePanel and row have a clear fill and draw nothing, and the
  // title adds only its text run. The assert keeps the fixed indexes below in range.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].Kind, OverlayKind::Box);
  EXPECT_EQ(items[0].Path, "SmokePanel/card");
  EXPECT_EQ(items[0].Box.Box, (Rect{24, 24, 360, 120}));
  EXPECT_EQ(items[0].Box.Fill, Hex(0x141824));
  EXPECT_EQ(items[0].Box.BorderColor, Hex(0xffb040));
  EXPECT_EQ(items[0].Box.BorderWidths, Vector4(2.0f));
  EXPECT_EQ(items[0].Box.Radius, 10.0f);

  EXPECT_EQ(items[1].Kind, OverlayKind::Text);
  EXPECT_EQ(items[1].Path, "SmokePanel/card/title");
  EXPECT_EQ(items[1].Text, TestPanelLooks::Title);
  EXPECT_EQ(items[1].Box.Box, (Rect{38, 38, 332, 36}));
  const auto glyphs = host.Overlay().GlyphsOf(items[1]);
  EXPECT_EQ(glyphs.size(), 16u);  // the letters, spaces leave none
  for (const OverlayGlyph& g : glyphs) {
    EXPECT_GE(g.Min.x, 38.0f);
    EXPECT_LE(g.Max.x, 38.0f + 332.0f);
    EXPECT_GE(g.Min.y, 38.0f);
    EXPECT_LE(g.Max.y, 38.0f + 36.0f);
    EXPECT_EQ(g.Tint, Colors::White);
  }
  EXPECT_EQ(items[1].GlyphCount, root.Find("title")->TextRun().Glyphs.size());

  const char* boxes[] = {"SmokePanel/card/row/first", "SmokePanel/card/row/mid",
                         "SmokePanel/card/row/end"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(boxes[i]);
    EXPECT_EQ(items[2 + i].Path, boxes[i]);
    EXPECT_EQ(items[2 + i].Box.Box, elements[4 + i].Box);
    EXPECT_EQ(items[2 + i].Box.Fill, elements[4 + i].Fill);
    EXPECT_EQ(items[2 + i].Box.Radius, 6.0f);
  }
}

TEST(TestPanelRecords, ADisabledPanelIsNotDrawnAndOpacityFadesWhatIs) {
  Platform host;
  BuildTestScene();
  auto* screen = Objects::FindFirst<ScreenPanel>(true);
  screen->Root().Find("card")->SetStyle("opacity", "0.5");
  host.Step(1.0 / 60.0);
  ASSERT_FALSE(host.Overlay().Items().empty());
  EXPECT_EQ(host.Overlay().Items()[0].Box.Fill, Hex(0x141824, 0.5f));
  // Item 2 is the box named first. It has no opacity of its own here, so its half alpha shows that
  // the card's opacity reaches descendants.
  EXPECT_EQ(host.Overlay().Items()[2].Box.Fill, Hex(0xd04040, 0.5f));
  screen->SetEnabled(false);
  host.Step(1.0 / 60.0);
  EXPECT_TRUE(host.Overlay().Items().empty());
}

TEST(PanelOverlay, PanelsDrawBySortOrderWithTheirImagesScaledToTheScreen) {
  Platform host;
  // Twice the reference resolution, so the 10px margin lands at 20 and the 40 by 20 box covers 80
  // by 40.
  host.SetScreenSize(2560, 1440);
  const PanelSettings scaled{.ReferenceResolution = {1280.0f, 720.0f}};
  Panel top("Top", {.ReferenceResolution = {1280.0f, 720.0f}, .SortOrder = 5.0f});
  // Bottom is built after Top yet must be drawn before it, so the sort order decides and not the
  // order of creation.
  Panel bottom("Bottom", scaled);
  auto icon = std::make_shared<Texture2D>("Icon", 4, 4);
  for (Panel* p : {&top, &bottom}) {
    p->SetImageSource([icon](std::string_view name) { return name == "icon" ? icon : nullptr; });
    p->Root().Make<Element>("box").SetStyleText(
        "width: 40px; height: 20px; margin: 10px; background-image: url(\"icon\");"
        " background-image-tint: #ff0000");
  }
  host.Step(1.0 / 60.0);
  const auto items = host.Overlay().Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Path, "Bottom/box");
  EXPECT_EQ(items[1].Path, "Top/box");
  EXPECT_EQ(items[0].Box.Box, (Rect{20.0f, 20.0f, 80.0f, 40.0f}));  // two pixels a unit
  EXPECT_EQ(items[0].Box.Image, icon);
  EXPECT_EQ(items[0].Box.ImageTint, Hex(0xff0000));
}

TEST(PanelOverlay, AGlyphUnderAScreenPixelRastersAsOnePixelAboutItsCentre) {
  struct Case {
    const char* Name;
    Vector2 Min, Max;
    Vector2 RasterMin, RasterMax;
    float Scale = 1.0f;  // the item's transform
  };
  // In the first case the width of 0.4 is under a pixel, so it grows to 1 about the centre 10.4,
  // from 9.9 to 10.9, while the height of 8 stays. In the last, a scale of 2/3 makes a screen
  // pixel 1.5 units wide, so the width of 1 grows to 1.5 about 10.5.
  const Case cases[] = {
      {"a narrow i on a scaled panel", {10.2f, 4.0f}, {10.6f, 12.0f}, {9.9f, 4.0f}, {10.9f, 12.0f}},
      {"a flat mark", {2.0f, 7.0f}, {6.0f, 7.5f}, {2.0f, 6.75f}, {6.0f, 7.75f}},
      {"one pixel stays", {3.0f, 3.0f}, {4.0f, 9.0f}, {3.0f, 3.0f}, {4.0f, 9.0f}},
      {"a pixel wide l in an item shrunk to two thirds",
       {10.0f, 4.0f},
       {11.0f, 12.0f},
       {9.75f, 4.0f},
       {11.25f, 12.0f},
       2.0f / 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const OverlayGlyph g{c.Min, c.Max, {0.25f, 0.5f}, {0.3f, 0.75f}, Colors::White};
    // The offset of 5 and 7 must not change the result, since only the scale sets the size of a
    // pixel.
    const OverlayTransform shrink{{c.Scale, 0.0f}, {0.0f, c.Scale}, {5.0f, 7.0f}};
    const OverlayGlyph r = g.Rastered(shrink.Pixel());
    EXPECT_FLOAT_EQ(r.Min.x, c.RasterMin.x);
    EXPECT_FLOAT_EQ(r.Min.y, c.RasterMin.y);
    EXPECT_FLOAT_EQ(r.Max.x, c.RasterMax.x);
    EXPECT_FLOAT_EQ(r.Max.y, c.RasterMax.y);
    // The texture coordinates stay, so a widened glyph still shows the same part of its image.
    EXPECT_EQ(r.UvMin, g.UvMin);
    EXPECT_EQ(r.UvMax, g.UvMax);
  }
}

}  // namespace
}  // namespace velmora::testing
