// The text shadow: what its text parses to, that it inherits, and that a
// shadowed text draws its shadow beneath it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ScreenOverlay.h"
#include "platform/ui/style/StyleProperties.h"
#include "tests/platform/ui/UiFixture.h"

namespace velmora::testing {
namespace {

using namespace platform;
using namespace platform::ui;

TEST(TextShadowStyle, ParsesOffsetBlurAndColourInEitherOrder) {
  struct Case {
    const char* Text;
    bool Ok;
    TextShadow Expected;
  };
  const Case cases[] = {
      {"0 2px #000000", true, {{0.0f, 2.0f}, 0.0f, Hex(0x000000)}},
      {"1px -1px 3px rgba(0, 0, 0, 0.5)", true, {{1.0f, -1.0f}, 3.0f, Hex(0x000000, 0.5f)}},
      {"#ffe9a8e6 0 0 10px", true, {{0.0f, 0.0f}, 10.0f, Hex(0xffe9a8, 230.0f / 255.0f)}},
      {"none", true, {}},
      {"0 0", false, {}},               // no colour
      {"1px 2px 3px", false, {}},       // three lengths, still no colour
      {"0 0 -2px black", false, {}},    // a negative blur
      {"0 10% black", false, {}},       // not pixels
      {"0 0 1px 2px black", false, {}}  // a spread we do not draw
  };
  const PropertyDef* def = FindProperty("text-shadow");
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->Inherited);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ResolvedStyle style;
    style.Shadow.Colour = Hex(0x123456);  // "none" clears it
    std::string error;
    ASSERT_EQ(def->Apply(style, c.Text, error), c.Ok) << error;
    if (c.Ok) {
      EXPECT_EQ(style.Shadow, c.Expected);
    }
  }
}

TEST_F(UiTest, AShadowedTextDrawsItsShadowBeneathItAndChildrenInheritIt) {
  Sheet(
      ".glow { text-shadow: 0 0 10px #ffe9a8e6; color: #ffffff; font-size: 20px; }"
      " .drop { text-shadow: 2px 3px #000000; } .plain { text-shadow: none; }");
  auto& host = Box(Root(), "host", {"glow"});
  host.SetStyle("position", Position::Absolute);
  auto& glow = host.Make<Label>("AB", "glow");
  auto& drop = host.Make<Label>("AB", "drop");
  drop.AddClass("drop");
  auto& plain = host.Make<Label>("AB", "plain");
  plain.AddClass("plain");
  Ui.Update(0.0f);
  EXPECT_EQ(glow.Resolved().Shadow.Blur, 10.0f);  // inherited from the host

  OverlayFrame frame;
  Ui.PaintOverlay(frame, 1280, 720);
  auto textsOf = [&](std::string_view name) {
    std::vector<const OverlayItem*> found;
    for (const OverlayItem& item : frame.Items())
      if (item.Kind == OverlayKind::Text && item.Path.ends_with(name)) found.push_back(&item);
    return found;
  };
  const auto glowTexts = textsOf("host/glow");
  const auto dropTexts = textsOf("host/drop");
  const auto plainTexts = textsOf("host/plain");
  ASSERT_EQ(glowTexts.size(), 2u);  // the shadow first, then the text
  ASSERT_EQ(dropTexts.size(), 2u);
  ASSERT_EQ(plainTexts.size(), 1u);

  const auto text = frame.GlyphsOf(*dropTexts[1]);
  ASSERT_EQ(text.size(), 2u);
  // The drop shadow: one copy, moved by its offset, in its colour.
  const auto drops = frame.GlyphsOf(*dropTexts[0]);
  ASSERT_EQ(drops.size(), 2u);
  for (std::size_t i = 0; i < drops.size(); ++i) {
    EXPECT_EQ(drops[i].Min, text[i].Min + Vector2(2.0f, 3.0f));
    EXPECT_EQ(drops[i].UvMin, text[i].UvMin);
    EXPECT_EQ(drops[i].Tint, Hex(0x000000));
  }
  // The glow: seventeen faint copies spread within the blur, centred on the
  // text, each so faint that four overlapping give the shadow's alpha.
  const auto lit = frame.GlyphsOf(*glowTexts[1]);
  const auto glows = frame.GlyphsOf(*glowTexts[0]);
  ASSERT_EQ(glows.size(), 17u * lit.size());
  const float alpha = 230.0f / 255.0f;
  const float each = glows[0].Tint.a;
  EXPECT_NEAR(1.0f - std::pow(1.0f - each, 4.0f), alpha, 1e-5f);
  Vector2 mean{0.0f};
  float reach = 0.0f;
  for (std::size_t c = 0; c < 17; ++c) {
    const Vector2 d = glows[c * lit.size()].Min - lit[0].Min;
    mean += d / 17.0f;
    reach = std::max(reach, std::hypot(d.x, d.y));
    EXPECT_EQ(glows[c * lit.size()].Tint.r, 1.0f);
  }
  EXPECT_NEAR(mean.x, 0.0f, 1e-4f);
  EXPECT_NEAR(mean.y, 0.0f, 1e-4f);
  EXPECT_GT(reach, 5.0f);
  EXPECT_LE(reach, 10.0f);
}

}  // namespace
}  // namespace velmora::testing
