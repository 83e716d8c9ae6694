// Where the shop's and the kit bench's tips land, laid out headless with
// the run screens' sheets: next to (or over) the element the pointer rests
// on, for elements well away from the panel's origin and inside a screen
// that is itself moved from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "sim/core/RunState.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/skilltext/SkillTooltip.h"

namespace velmora::testing {
namespace {

using platform::Rect;
using platform::ui::Element;

Rect Painted(const Element& e) { return e.PanelTransform().Bounds(e.Layout()); }

platform::Vector2 Centre(const Rect& r) { return {r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f}; }

class ScreenLayoutTest : public KitTest {
 protected:
  ScreenLayoutTest() {
    ui::RegisterScreenStyles();
    ui::RegisterSkillTextStyles();
    UseKitSheet();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/SkillText"));
    EXPECT_TRUE(Ui.AddStyleSheet("styles/RunScreens"));
    // The screen sits 40 px in and 30 px down, so its own box is not the
    // panel's origin either.
    Sheet(".stage { position: absolute; left: 40px; top: 30px; }");
  }

  Element& Stage() { return Box(Root(), "stage", {"stage"}); }
  void Layout(int frames = 4) {
    for (int i = 0; i < frames; ++i) Ui.Update(0.0f);
  }
};

TEST_F(ScreenLayoutTest, TheShopTipSitsBesideTheCardUnderThePointer) {
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Gold = 2000;
  member.OfferedRelics = {sim::RelicId::FarLens, sim::RelicId::EmberHeart, sim::RelicId::SwiftWraps,
                          sim::RelicId::WardStone};
  member.RelicOffers = member.OfferedRelics;
  auto& shop = Stage().Make<ui::ShopScreen>(nullptr);
  shop.Show(member);
  Layout();
  ASSERT_GE(shop.Cards().size(), 2u);
  const Element& card = *shop.Cards()[1];
  const Rect at = Painted(card);
  ASSERT_GT(at.X, 100.0f);
  ASSERT_GT(at.Y, 100.0f);
  Ui.PointerMove(Centre(at));
  Layout();
  ASSERT_TRUE(shop.TipOpen());
  const Rect tip = Painted(shop.Tip());
  const Rect root = Painted(shop);
  // Right of the card with an 8 px gap (it fits there), top with the card.
  EXPECT_NEAR(tip.X, at.XMax() + 8.0f, 0.5f);
  EXPECT_NEAR(tip.Y, std::clamp(at.Y, root.Y + 8.0f, root.YMax() - 8.0f - tip.Height), 0.5f);
}

TEST_F(ScreenLayoutTest, TheBenchTipSitsCentredAboveTheTierButtonUnderThePointer) {
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Class = sim::ClassId::Pyromancer;
  member.Spellbook = {sim::AbilityId::Meteor};
  auto& bench = Stage().Make<ui::KitBenchScreen>(nullptr);
  bench.Show(member, 1);
  Layout();
  // A tier button of a card in the second column, well inside the screen.
  const Element* button = nullptr;
  for (const auto* b : bench.TierButtons()) {
    const Rect r = Painted(*b);
    if (r.X > 400.0f && r.Y > 300.0f) {
      button = b;
      break;
    }
  }
  ASSERT_NE(button, nullptr);
  const Rect at = Painted(*button);
  Ui.PointerMove(Centre(at));
  Layout();
  ASSERT_TRUE(bench.Tip().Visible());
  const Rect tip = Painted(bench.Tip());
  EXPECT_NEAR(tip.YMax(), at.Y - 8.0f, 0.5f);
  EXPECT_NEAR(tip.X + tip.Width / 2.0f, at.X + at.Width / 2.0f, 0.5f);
}

// A card's wrapped text keeps the height of all its lines, so the line under
// it (Ward Gem's "Fills your empty Amulet slot") starts below it.
void ExpectTextsFit(const Element& e) {
  if (!e.Text().empty() && e.Resolved().DisplayMode != platform::ui::Display::None) {
    EXPECT_GE(e.Layout().Height, e.TextRun().Size.y - 0.5f) << e.Text();
  }
  for (const auto& child : e.Children()) ExpectTextsFit(*child);
}

TEST_F(ScreenLayoutTest, AShopCardIsAsTallAsItsWrappedText) {
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Gold = 1250;
  member.OfferedRelics = {sim::RelicId::FarLens, sim::RelicId::EmberHeart, sim::RelicId::SwiftWraps,
                          sim::RelicId::WardStone};
  member.RelicOffers = member.OfferedRelics;
  auto& shop = Stage().Make<ui::ShopScreen>(nullptr);
  shop.Show(member);
  Layout();
  for (const Element* card : shop.Cards()) ExpectTextsFit(*card);
  const Element& ward = *shop.Cards().back();
  const Element* text = nullptr;
  const Element* context = nullptr;
  for (const auto& child : ward.Children()) {
    if (child->HasClass("eq-text")) text = child.get();
    if (child->HasClass("eq-replaces")) context = child.get();
  }
  ASSERT_NE(text, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_GE(text->TextRun().Lines, 3);
  EXPECT_GE(context->Layout().Y, text->Layout().YMax());
  EXPECT_GE(ward.Layout().YMax(), context->Layout().YMax());
}

const Element* FindClass(const Element& e, std::string_view className) {
  if (e.HasClass(className)) return &e;
  for (const auto& child : e.Children())
    if (const Element* found = FindClass(*child, className)) return found;
  return nullptr;
}

// The ultimate's art, its choice icon and its facet icons get a box to show
// their image in.
TEST_F(ScreenLayoutTest, TheBenchUltimateArtHasRoomForItsImage) {
  sim::RunPlayer member;
  member.PlayerId = 1;
  member.Class = sim::ClassId::Pyromancer;
  member.Ultimate = sim::AbilityId::Inferno;
  member.UltimateFacet = 1;
  auto& bench = Stage().Make<ui::KitBenchScreen>(&ui::KitIcons::Abilities());
  bench.Show(member, 2);
  Layout();
  for (const char* name :
       {"bench-ultimate-art", "bench-choice-icon", "bench-ultimate-facet-icon"}) {
    SCOPED_TRACE(name);
    const Element* icon = FindClass(bench.UltimateCard(), name);
    ASSERT_NE(icon, nullptr);
    EXPECT_GE(icon->Layout().Width, 16.0f);
    EXPECT_GE(icon->Layout().Height, 16.0f);
    EXPECT_NE(icon->Resolved().BackgroundImage, "");
  }
}

}  // namespace
}  // namespace velmora::testing
