// Which interface elements swallow a click before it reaches combat.
#include <gtest/gtest.h>

#include <functional>

#include "game/overlays/PointerOverUi.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/WorldPanel.h"
#include "platform/ui/paint/Painter.h"

namespace game {
namespace {

using namespace platform;
using namespace platform::ui;

// Each case changes one small tree, a 100 x 40 button inside a 300 x 200 panel, and then asks
// about a point over the button and a point outside both.
TEST(PointerOverUi, ElementRules) {
  struct Case {
    const char* Name;
    std::function<void(Element& root, Element& outer, Element& button)> Set;
    bool Blocks;
    bool Everywhere = false;  // a full-screen element lies under every point
  };
  // The element found under the point decides. A hidden button, or one that ignores the pointer,
  // is skipped and the panel behind it blocks; a passthrough or faded button is still the one
  // found, so the click goes through despite the panel.
  const Case cases[] = {
      {"a plain panel", [](Element&, Element&, Element&) {}, true},
      {"nothing but the root under the point",
       [](Element&, Element& outer, Element&) { outer.SetStyle("display", "none"); }, false},
      {"a button in a passthrough panel",
       [](Element&, Element& outer, Element&) { outer.AddClass(PointerOverUi::CombatPassthrough); },
       false},
      {"a passthrough button",
       [](Element&, Element&, Element& b) { b.AddClass(PointerOverUi::CombatPassthrough); }, false},
      {"hidden", [](Element&, Element&, Element& b) { b.SetStyle("visibility", "hidden"); }, true},
      {"hidden with its panel",
       [](Element&, Element& outer, Element&) { outer.SetStyle("visibility", "hidden"); }, false},
      {"faded to 0.04", [](Element&, Element&, Element& b) { b.SetStyle("opacity", "0.04"); },
       false},
      {"faded to 0.04 through its parents",
       [](Element&, Element& outer, Element& b) {
         // Opacity multiplies down the tree: 0.2 * 0.2 = 0.04, which lets the click through just
         // as 0.04 on the button does. At 0.06 it blocks.
         outer.SetStyle("opacity", "0.2");
         b.SetStyle("opacity", "0.2");
       },
       false},
      {"faded to 0.06", [](Element&, Element&, Element& b) { b.SetStyle("opacity", "0.06"); },
       true},
      {"a button ignoring the pointer over a plain panel",
       [](Element&, Element&, Element& b) { b.SetPicking(PickingMode::Ignore); }, true},
      {"both ignoring the pointer",
       [](Element&, Element& outer, Element& b) {
         // With both skipped, the root is all that remains, and the root does not block.
         outer.SetPicking(PickingMode::Ignore);
         b.SetPicking(PickingMode::Ignore);
       },
       false},
      {"a full-screen transparent container",
       [](Element&, Element& outer, Element& b) {
         // A container that covers the screen but draws nothing must not swallow every click. The
         // button is removed so that the container alone is tested.
         outer.SetStyleText("width: 100%; height: 100%; background-color: rgba(0, 0, 0, 0)");
         b.SetStyle("display", "none");
       },
       false},
      {"a full-screen container of alpha 0.02",
       [](Element&, Element& outer, Element& b) {
         // A background alpha of 0.02 is enough to block, although an opacity of 0.04 is not: the
         // two are judged separately.
         outer.SetStyleText("width: 100%; height: 100%; background-color: rgba(0, 0, 0, 0.02)");
         b.SetStyle("display", "none");
       },
       true, true},
      {"a full-screen container with text",
       [](Element&, Element& outer, Element& b) {
         outer.SetStyleText("width: 100%; height: 100%; background-color: rgba(0, 0, 0, 0)");
         // Text makes the container count as visible even though its background is fully
         // transparent.
         outer.SetText("Paused");
         b.SetStyle("display", "none");
       },
       true, true},
      {"a full-screen container painting a shape",
       [](Element&, Element& outer, Element& b) {
         outer.SetStyleText("width: 100%; height: 100%; background-color: rgba(0, 0, 0, 0)");
         // Having a paint callback is what counts; this one draws nothing and the container still
         // blocks.
         outer.OnPaint([](Painter&) {});
         b.SetStyle("display", "none");
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new host for each case keeps the panels of one case from lying under the points of the
    // next.
    Platform host;
    auto& object = GameObject::Create("Hud");
    auto& screen = object.AddComponent<ScreenPanel>(
        "Hud", PanelSettings{.Mode = PanelScale::ConstantPixelSize});
    Element& root = screen.Root();
    auto& outer = root.Make<Element>("outer");
    outer.SetStyleText("width: 300px; height: 200px; background-color: #202020");
    auto& button = outer.Make<Element>("button");
    button.SetStyleText("width: 100px; height: 40px; background-color: #ff0000");
    // The change is made before the step, so the frame that follows lays out and styles the tree
    // as the case wants it.
    c.Set(root, outer, button);
    host.Step(1.0 / 60.0);
    // Screen pixels, y up: (50, 700) is 20 units from the top.
    EXPECT_EQ(PointerOverUi::At(50.0f, 700.0f, nullptr), c.Blocks);
    // Outside the panel's boxes only the root lies under the point.
    EXPECT_EQ(PointerOverUi::At(1000.0f, 100.0f, nullptr), c.Everywhere);
  }
}

TEST(PointerOverUi, ADisabledPanelBlocksNothing) {
  Platform host;
  auto& object = GameObject::Create("Hud");
  auto& screen =
      object.AddComponent<ScreenPanel>("Hud", PanelSettings{.Mode = PanelScale::ConstantPixelSize});
  screen.Root().Make<Element>("box").SetStyleText(
      "width: 300px; height: 200px; background-color: #202020");
  host.Step(1.0 / 60.0);
  // Confirms that the panel blocks first, so the false below is the effect of disabling it and not
  // of a missed point.
  EXPECT_TRUE(PointerOverUi::At(50.0f, 700.0f, nullptr));
  // Takes effect at once: no further step is run before the next check.
  screen.SetEnabled(false);
  EXPECT_FALSE(PointerOverUi::At(50.0f, 700.0f, nullptr));
}

TEST(PointerOverUi, AWorldPanelBlocksWhereTheCameraSeesIt) {
  Platform host;
  auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  auto& object = GameObject::Create("Sign");
  object.Transform().SetPosition({0.0f, 0.0f, 5.0f});
  // The panel measures 100 by 100 in its own units, so (50, 50) below is its centre.
  auto& sign = object.AddComponent<WorldPanel>("Sign", Vector2{100.0f, 100.0f});
  host.Step(1.0 / 60.0);
  // The screen point is worked out by the camera itself, so the test does not depend on its
  // default view or on the screen size.
  const Vector3 centre = camera.WorldToScreenPoint(sign.PanelToWorld({50.0f, 50.0f}));
  EXPECT_TRUE(PointerOverUi::At(centre.x, centre.y, &camera));
  // The same point without a camera finds nothing, since a world panel needs one to be placed on
  // the screen.
  EXPECT_FALSE(PointerOverUi::At(centre.x, centre.y, nullptr));
  // Near the corner of the screen the camera sees no part of the panel, so a camera alone does not
  // block.
  EXPECT_FALSE(PointerOverUi::At(5.0f, 5.0f, &camera));
}

}  // namespace
}  // namespace game
