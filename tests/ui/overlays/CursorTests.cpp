// The combat cursor's outline and its installation, the highlight's bakes
// and pulse, and the hand-over between the two cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/input/MobileInputMode.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/render/Cursor.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/UiPalette.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/platform/core/LogCapture.h"
#include "ui/overlays/CursorHighlight.h"
#include "ui/overlays/GameCursor.h"

namespace {

using presentation::UiPalette;
using ui::CursorHighlight;
namespace GameCursor = ui::GameCursor;

// Reads one pixel back as a float colour. Pixels are four bytes each, stored row by row, so (2, 1)
// in a 5-wide texture starts at byte (1 * 5 + 2) * 4 = 28. Nothing checks the range, so x and y
// must lie inside the texture.
platform::Color At(const platform::Texture2D& t, int x, int y) {
  const auto& p = t.Pixels();
  const std::size_t i = (static_cast<std::size_t>(y) * t.Width() + x) * 4;
  return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f, p[i + 3] / 255.0f};
}

TEST(CursorHighlight, ThePulseShootsOutAndFades) {
  // Phases outside 0 to 1 take the values of the nearest end, as -1 and 2 show. At half phase the
  // frame is already 17 of 23, past the linear midpoint of 11.5, so most of the growth comes
  // early.
  const struct {
    float Phase;
    int Frame;
    float Alpha;
  } cases[] = {{0.0f, 0, 1.0f},
               {0.5f, 17, std::pow(0.5f, 0.75f)},
               {1.0f, 23, 0.0f},
               {-1.0f, 0, 1.0f},
               {2.0f, 23, 0.0f}};
  for (const auto& c : cases) {
    const auto [frame, alpha] = CursorHighlight::PulseAt(c.Phase);
    EXPECT_EQ(frame, c.Frame) << c.Phase;
    EXPECT_FLOAT_EQ(alpha, c.Alpha) << c.Phase;
  }
  EXPECT_FLOAT_EQ(CursorHighlight::PulseRadius(0), 1.0f);
  EXPECT_FLOAT_EQ(CursorHighlight::PulseRadius(23), 20.0f);
  // The result is 1.5 times the ratio of the two sizes: 84 against 42 gives 3. A first size of
  // zero counts as a ratio of one and gives 1.5 rather than an invisible dart.
  EXPECT_FLOAT_EQ(CursorHighlight::MagnificationFor(42.0f, 42.0f), 1.5f);
  EXPECT_FLOAT_EQ(CursorHighlight::MagnificationFor(0.0f, 42.0f), 1.5f);
  EXPECT_FLOAT_EQ(CursorHighlight::MagnificationFor(84.0f, 42.0f), 3.0f);
  // Starting from the one wanted combination, each later line flips a single flag. The third flag
  // must be false, while the first and fourth must be true.
  EXPECT_TRUE(CursorHighlight::Wanted(true, true, false, true));
  EXPECT_FALSE(CursorHighlight::Wanted(true, true, true, true));
  EXPECT_FALSE(CursorHighlight::Wanted(false, true, false, true));
  EXPECT_FALSE(CursorHighlight::Wanted(true, true, false, false));
}

TEST(GameCursor, TheOutlineIsLightWithinThreePixelsAndDarkWithinSix) {
  // A single solid pixel makes the distances easy to check: each outline pixel's colour depends on
  // its squared distance to that pixel, up to 9 for light and up to 36 for dark.
  platform::Texture2D source("dot", 5, 5);
  source.Fill(UiPalette::Clear);
  source.SetPixel(2, 2, UiPalette::Blood);
  // Below the 0.25 threshold: empty for the outline.
  source.SetPixel(0, 0, {1.0f, 1.0f, 1.0f, 0.2f});
  const auto out = GameCursor::CreateHighContrast(source);
  // The outline needs six pixels of room on each side, so 5 + 2 * 6 = 17.
  ASSERT_EQ(out->Width(), 17);
  ASSERT_EQ(out->Height(), 17);
  EXPECT_EQ(out->Name(), "Combat cursor");
  // The border shifts the source by six, so its pixel (2, 2) lands on (8, 8).
  const int cx = 8, cy = 8;
  // The colour was stored as bytes, so it may come back up to one step of 1/255 away.
  EXPECT_NEAR(At(*out, cx, cy).r, UiPalette::Blood.r, 1.0f / 255.0f);
  EXPECT_EQ(At(*out, cx + 3, cy), UiPalette::CursorLight);
  EXPECT_EQ(At(*out, cx + 2, cy + 2), UiPalette::CursorLight);  // 8 ≤ 9
  EXPECT_EQ(At(*out, cx + 4, cy), UiPalette::CursorDark);
  EXPECT_EQ(At(*out, cx + 6, cy), UiPalette::CursorDark);
  EXPECT_EQ(At(*out, cx + 5, cy + 4).a, 0.0f);  // 41 > 36
  // The faint corner pixel is not copied: it is outline like its neighbours.
  EXPECT_EQ(At(*out, 6, 6), UiPalette::CursorLight);
}

// Gives each test its own headless platform. The mobile input mode is static and would leak from
// one test into the next, so TearDown resets it; the platform still exists then, because members
// are destroyed later.
class CursorTest : public testing::Test {
 protected:
  void TearDown() override { game::MobileInputMode::Reset(); }
  platform::Platform Backend;
};

TEST_F(CursorTest, TheDartIsInstalledWithItsHotspotAndTheBakesHaveTheirSizes) {
  // The assets must be registered before LoadDart and Apply, which find the dart through them.
  GameCursor::RegisterCursorAssets();
  const auto dart = GameCursor::LoadDart();
  ASSERT_NE(dart, nullptr);
  EXPECT_EQ(dart->Width(), 30);
  // The tip is the top-left pixel (rows run from the bottom); the body is solid.
  EXPECT_GT(At(*dart, 0, 29).a, 0.0f);
  EXPECT_GT(At(*dart, 5, 15).a, 0.9f);
  GameCursor::Apply();
  Backend.Step(1.0 / 60.0);
  // The installed image is the outlined one: 30 + 2 * 6 = 42. The same border moves the tip from
  // the corner of the dart to (6, 6), so the hotspot has to move with it or clicks would land
  // beside the tip.
  EXPECT_EQ(Backend.HardwareCursor().Width, 42);
  EXPECT_EQ(Backend.HardwareCursor().Height, 42);
  EXPECT_EQ(Backend.HardwareCursor().Hotspot, platform::Vector2(6.0f, 6.0f));
  EXPECT_TRUE(Backend.HardwareCursor().Visible);

  EXPECT_FLOAT_EQ(CursorHighlight::Magnification(), 1.5f);
  ASSERT_NE(CursorHighlight::DartTexture(), nullptr);
  // The highlight's dart is the outlined cursor enlarged: 42 * 1.5 = 63.
  EXPECT_EQ(CursorHighlight::DartTexture()->Width(), 63);
  EXPECT_EQ(CursorHighlight::DartTexture()->Name(), "Cursor highlight dart");
  ASSERT_NE(CursorHighlight::HaloTexture(), nullptr);
  EXPECT_EQ(CursorHighlight::HaloTexture()->Width(), 115);
  // 23 is the last frame that PulseAt can pick here, and its bake has the same 115-pixel side as
  // the halo.
  ASSERT_NE(CursorHighlight::PulseTexture(23), nullptr);
  EXPECT_EQ(CursorHighlight::PulseTexture(23)->Height(), 115);
  EXPECT_EQ(CursorHighlight::PulseTexture(5)->Name(), "Cursor highlight pulse 5");
}

// The two cursors hand over in the same frame, with or without the dart.
void HandOver(platform::Platform& backend) {
  game::test::KeyMouseScript script(backend);
  platform::ui::Panel panel("Test HUD");
  auto owned = std::make_unique<CursorHighlight>();
  // The reference is taken before the pointer is moved into the panel, which owns the element from
  // then on.
  CursorHighlight& highlight = *owned;
  panel.Root().Add(std::move(owned));
  // Until the first Drive the highlight has made no decision about the hardware cursor, which is
  // different from deciding to show or hide it.
  EXPECT_FALSE(highlight.HardwareCursorVisible().has_value());
  // Runs one frame in a fixed order: scripted input, then the highlight's decision, then the
  // backend. The checks after each call therefore see the hand-over within that same frame.
  const auto frame = [&](bool inPlay, bool overlay) {
    script.Frames();
    highlight.Drive(inPlay, overlay, nullptr, 1);
    backend.Step(1.0 / 60.0, 0);
  };
  script.Point({300.0f, 200.0f});
  frame(true, false);
  EXPECT_FALSE(highlight.Shown());
  // Alt stays down until its release further below, so the overlay and pointer steps in between
  // each change one condition alone.
  script.Down(platform::Key::LeftAlt);
  frame(true, false);
  EXPECT_TRUE(highlight.Shown());
  EXPECT_EQ(highlight.HardwareCursorVisible(), false);
  EXPECT_FALSE(platform::Cursor::Visible());
  frame(true, true);  // an overlay opens
  EXPECT_FALSE(highlight.Shown());
  EXPECT_TRUE(platform::Cursor::Visible());
  frame(true, false);
  EXPECT_TRUE(highlight.Shown());
  script.Point({-5.0f, 200.0f});  // out of the view
  frame(true, false);
  EXPECT_FALSE(highlight.Shown());
  script.Point({300.0f, 200.0f});
  frame(true, false);
  EXPECT_TRUE(highlight.Shown());
  script.Up(platform::Key::LeftAlt);  // the Inspect key released
  frame(true, false);
  EXPECT_FALSE(highlight.Shown());
  EXPECT_EQ(highlight.HardwareCursorVisible(), true);
  script.Down(platform::Key::LeftAlt);
  // The pointer is in view and Alt is held again, so the mobile preview alone keeps the highlight
  // off.
  game::MobileInputMode::SetPreview(true);
  frame(true, false);
  EXPECT_FALSE(highlight.Shown());
  game::MobileInputMode::Reset();
  script.Up(platform::Key::LeftAlt).Frames();
  const auto gone = highlight.Dispose();
  EXPECT_NE(gone, nullptr);
  // Removing the highlight must leave the hardware cursor visible, or the player would have no
  // pointer.
  EXPECT_TRUE(platform::Cursor::Visible());
}

TEST_F(CursorTest, TheHighlightHidesTheHardwareCursorWhileWanted) {
  GameCursor::RegisterCursorAssets();
  GameCursor::Apply();
  HandOver(Backend);
}

TEST_F(CursorTest, AMissingDartIsLoggedOnceAndTheSystemCursorStays) {
  // Dropping the assets before Apply is what leaves it without a dart; this test registers none
  // afterwards.
  platform::Assets::Reset();
  platform::LogCapture log;
  GameCursor::Apply();
  Backend.Step(1.0 / 60.0);
  // The lines are counted before HandOver runs, so the count covers Apply and one step.
  int lines = 0;
  for (const platform::LogEntry& entry : log.Entries)
    if (entry.Message == GameCursor::MissingLine) ++lines;
  EXPECT_EQ(lines, 1);
  // Zero installs and zero width show that no custom image reached the backend.
  EXPECT_EQ(Backend.HardwareCursor().Installs, 0);
  EXPECT_EQ(Backend.HardwareCursor().Width, 0);
  // The highlight must take over and give back the cursor even when there is no dart to draw.
  HandOver(Backend);
  Backend.Step(1.0 / 60.0);
  EXPECT_TRUE(Backend.HardwareCursor().Visible);
}

}  // namespace
