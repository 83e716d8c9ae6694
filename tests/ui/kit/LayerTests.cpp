// Root layers keep their stacking order; world layers hide together; the
// opening key never reaches the field it opened.
#include <gmock/gmock.h>

#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/UiLayers.h"

namespace velmora::testing {
namespace {

using platform::Key;
using platform::ui::Element;
using ui::UiLayer;

// Lists ranks in child order, which is what the stacking checks compare. Children for which RankOf
// gives null are skipped, so an untagged element neither appears nor crashes the loop.
std::vector<UiLayer> Order(const Element& root) {
  std::vector<UiLayer> layers;
  for (const auto& child : root.Children())
    if (const auto* rank = ui::UiLayers::RankOf(*child)) layers.push_back(rank->Layer);
  return layers;
}

Element& AddLayer(Element& root, UiLayer layer, std::string name = {}) {
  return ui::UiLayers::Add(root, std::make_unique<Element>(std::move(name)), layer);
}

TEST_F(KitTest, LayersStackByOrderWhateverTheirArrival) {
  // The four arrive with Menu first and StationLabels last, the reverse of the expected stacking,
  // so plain appending would fail the check below.
  for (UiLayer l : {UiLayer::Menu, UiLayer::Hud, UiLayer::Backdrop, UiLayer::StationLabels})
    AddLayer(Root(), l);
  EXPECT_THAT(Order(Root()), ::testing::ElementsAre(UiLayer::StationLabels, UiLayer::Backdrop,
                                                    UiLayer::Hud, UiLayer::Menu));
  EXPECT_FALSE(Ui.KeyNavigation());

  // Covers ties and untagged children. Equal ranks keep arrival order, so "first" stays before
  // "second". "untagged" keeps its place after them, while "labels" moves to the front and
  // "screens" lands between "untagged" and "menu", although it arrived last.
  Element root;
  AddLayer(root, UiLayer::Hud, "first");
  AddLayer(root, UiLayer::Hud, "second");
  root.Make<Element>("untagged");
  AddLayer(root, UiLayer::Menu, "menu");
  AddLayer(root, UiLayer::StationLabels, "labels");
  AddLayer(root, UiLayer::Screens, "screens");
  std::vector<std::string> names;
  for (const auto& child : root.Children()) names.push_back(child->Name());
  EXPECT_THAT(names,
              ::testing::ElementsAre("labels", "first", "second", "untagged", "screens", "menu"));
}

TEST_F(KitTest, ShowWorldHidesOnlyWorldLayers) {
  const UiLayer all[] = {UiLayer::EnemyOverlay,   UiLayer::PlayerBars,    UiLayer::Hud,
                         UiLayer::ReactionLabels, UiLayer::UltimateNames, UiLayer::Screens,
                         UiLayer::Menu,           UiLayer::Backdrop,      UiLayer::StationLabels,
                         UiLayer::Boot,           UiLayer::TouchControls, UiLayer::ViewportMask};
  for (UiLayer l : all) AddLayer(Root(), l);
  ui::UiLayers::ShowWorld(&Root(), false);
  // A null root must be accepted and do nothing.
  ui::UiLayers::ShowWorld(nullptr, false);
  // Resolved() is read below, so the style changes need a refresh first.
  Ui.Refresh();
  std::vector<UiLayer> shown;
  for (const auto& child : Root().Children())
    if (child->Resolved().DisplayMode == platform::ui::Display::Flex)
      shown.push_back(ui::UiLayers::RankOf(*child)->Layer);
  EXPECT_THAT(shown, ::testing::UnorderedElementsAre(
                         UiLayer::Hud, UiLayer::Screens, UiLayer::Menu, UiLayer::Backdrop,
                         UiLayer::Boot, UiLayer::TouchControls, UiLayer::ViewportMask));
  // The fade works through opacity and the hiding above through display, so world layers that are
  // still hidden must also resolve to 0 here.
  ui::UiLayers::FadeWorldForIntro(&Root(), true);
  Ui.Refresh();
  for (const auto& child : Root().Children())
    EXPECT_EQ(child->Resolved().Opacity,
              ui::UiLayers::IsWorld(ui::UiLayers::RankOf(*child)->Layer) ? 0.0f : 1.0f);
}

class GuardTest : public KitTest {
 public:
  GuardTest() {
    auto& f = Root().Make<platform::ui::TextField>();
    field = &f;
    // The guard is built on the field in the base fixture's tree. As a member of the derived class
    // it is destroyed before the base fixture is.
    guard = std::make_unique<ui::OpeningKeyGuard>(f);
    Ui.Focus(field);
  }
  // Sends the key press and then its text, without a KeyUp. The key therefore counts as held until
  // a test releases it, which the armed checks depend on.
  void Type(Key key, std::string_view text) {
    Ui.KeyDown(key);
    Ui.TextInput(text);
  }
  platform::ui::TextField* field;
  std::unique_ptr<ui::OpeningKeyGuard> guard;
};

TEST_F(GuardTest, ArmedLetterIsSwallowedInBothCasesOthersPass) {
  guard->Arm("F");
  Type(Key::F, "f");
  Type(Key::F, "F");
  Type(Key::G, "g");
  EXPECT_EQ(field->Value(), "g");
  EXPECT_TRUE(guard->Armed());
  Ui.KeyUp(Key::F);  // releasing the key disarms
  EXPECT_FALSE(guard->Armed());
  Type(Key::F, "f");
  EXPECT_EQ(field->Value(), "gf");
}

TEST_F(GuardTest, NamesThatAreNotOneLetterOrDigitNeverArm) {
  // Each name is tried on a guard that has not been armed yet, so a false result means that Arm
  // refused it. "SPACE" below is accepted despite its length.
  for (std::string_view name : {"LMB", "ALT", "", "ff"}) {
    guard->Arm(name);
    EXPECT_FALSE(guard->Armed()) << name;
  }
  guard->Arm("SPACE");
  EXPECT_TRUE(guard->KeyMatches(Key::Space));
  // Arming again replaces the earlier key; no release is needed in between.
  guard->Arm("7");
  EXPECT_TRUE(guard->KeyMatches(Key::Digit7));
  EXPECT_FALSE(guard->KeyMatches(Key::Digit8));
  Type(Key::Digit7, "7");
  EXPECT_EQ(field->Value(), "");
  // Release disarms without any key event, so the character that was just swallowed no longer
  // matches.
  guard->Release();
  EXPECT_FALSE(guard->Matches(U'7'));
}

}  // namespace
}  // namespace velmora::testing
