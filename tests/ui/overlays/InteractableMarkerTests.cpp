// An interactable's marks on a headless panel through a camera: the floor
// ring's loop and its one build, a ring without a material left off, the
// badge pinned or standing, a used marker's fade that keeps its plate, and
// the name plate hidden when the prompt says the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "game/input/MobileInputMode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/HubLook.h"
#include "sim/core/Vec2.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/overlays/InteractableMarker.h"

namespace {

using platform::Rect;
using platform::Vector2;
using ui::InteractableMarker;
using ui::MarkerState;

// Sets up a camera and a full-size layer for the markers. The camera stands above and behind the
// world origin and looks down at it, so a marker at zero is in view.
class MarkerTest : public velmora::testing::UiTest {
 protected:
  MarkerTest() {
    auto& eye = platform::GameObject::Create("Main Camera");
    Camera = &eye.AddComponent<platform::Camera>();
    eye.Transform().SetPosition({0.0f, 20.0f, -16.0f});
    eye.Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
    auto& layer = Box(Root(), "layer");
    // The fixed 1280 by 720 layer matches the safe area in Frame, so pixel checks can use 1280 as
    // the right edge.
    layer.SetStyle("position", "absolute");
    layer.SetStyle("width", "1280px");
    layer.SetStyle("height", "720px");
    Layer = &layer;
    Sheet(".marker-badge { width: 40px; height: 46px; }");
  }
  ~MarkerTest() override {
    // Runs before the members and the base fixture are destroyed, so the markers are disposed
    // while the layer and the panel still exist.
    for (auto& m : Markers)
      if (m != nullptr) m->Dispose();
  }
  // The returned reference stays valid when more markers are made, because the vector holds
  // pointers and only those move.
  InteractableMarker& Make(platform::MaterialPtr glow = nullptr) {
    Markers.push_back(std::make_unique<InteractableMarker>(nullptr, *Layer, std::move(glow)));
    return *Markers.back();
  }
  // Describes one frame of a marker that is ready to use. Each Show with it advances time by 0.1
  // s, which the fade counts below rely on.
  InteractableMarker::Showing Frame(sim::Vec2 at, std::string_view prompt = "[F] Shop") {
    InteractableMarker::Showing s;
    s.Camera = Camera;
    s.Point = at;
    s.PromptPoint = at;
    s.Half = {1.0f, 1.0f};
    s.Icon = "Icons/shop";
    s.Name = "Shop";
    s.Prompt = prompt;
    s.Safe = {0.0f, 0.0f, 1280.0f, 720.0f};
    s.DeltaTime = 0.1f;
    return s;
  }
  // Reads the resolved style, so a Refresh has to follow Show before this tells the new state.
  static bool Shown(const platform::ui::Element& e) {
    return e.Resolved().DisplayMode != platform::ui::Display::None;
  }
  // The first Show and Refresh give the elements a layout, so the second Show can place them from
  // real sizes.
  void Twice(InteractableMarker& m, const InteractableMarker::Showing& s) {
    m.Show(s);
    Ui.Refresh();
    m.Show(s);
    Ui.Refresh();
  }

  platform::Camera* Camera = nullptr;
  platform::ui::Element* Layer = nullptr;
  std::vector<std::unique_ptr<InteractableMarker>> Markers;
};

TEST_F(MarkerTest, TheRingLoopsItsHalfExtentsPlusTheMarginAndBuildsOnce) {
  InteractableMarker& bare = Make();
  Twice(bare, Frame(sim::Vec2::Zero));
  // The half extent of 1 grows by a margin of 0.35. Two Shows with the same extents must build the
  // mesh once.
  EXPECT_EQ(bare.RingHalf(), (Vector2{1.35f, 1.35f}));
  EXPECT_EQ(bare.RingBuilds(), 1);
  ASSERT_NE(bare.RingMesh(), nullptr);
  EXPECT_EQ(bare.RingMesh()->VertexCount(), 104);
  // The widest vertex must lie near the 1.35 outline; the tolerance of about 0.05 leaves room for
  // the thickness of the line.
  float most = 0.0f;
  for (const platform::Vector3& p : bare.RingMesh()->Positions())
    most = std::max(most, std::abs(p.x));
  EXPECT_NEAR(most, 1.35f, 0.051f);
  // No material: the ring stays off and untinted.
  EXPECT_FALSE(bare.Ring()->Enabled());
  EXPECT_FALSE(bare.Ring()->GetPropertyBlock().Get("_Color").has_value());

  InteractableMarker& lit = Make(std::make_shared<platform::Material>("Velmora/Unlit"));
  auto used = Frame(sim::Vec2::Zero);
  used.State = MarkerState::Used;
  lit.Show(used);
  EXPECT_TRUE(lit.Ring()->Enabled());
  const auto tint = lit.Ring()->GetPropertyBlock().Get("_Color");
  ASSERT_TRUE(tint.has_value());
  const auto& colour = std::get<platform::Vector4>(*tint);
  // A used marker dims the colour channel by UsedGlow but leaves alpha as it was, so the ring gets
  // darker and not more transparent.
  EXPECT_FLOAT_EQ(colour.x, presentation::HubLook::MarkerRim.r * InteractableMarker::UsedGlow);
  EXPECT_FLOAT_EQ(colour.w, presentation::HubLook::MarkerRim.a);
}

TEST_F(MarkerTest, AnOffScreenBadgePinsWithItsArrowUnlessPinningIsOff) {
  // 300 units to the right is well outside the camera's view.
  const sim::Vec2 far = sim::Vec2(sim::SimScalar(300), sim::SimScalar(0));
  InteractableMarker& pinned = Make();
  Twice(pinned, Frame(far));
  ASSERT_TRUE(Shown(pinned.Badge()));
  // Fully pinned, the badge is placed inside the right edge and its arrow shows.
  EXPECT_EQ(pinned.BadgePin().Pin(), 1.0f);
  EXPECT_TRUE(Shown(pinned.BadgePin().Arrow()));
  EXPECT_LT(pinned.BadgePin().Placed().x, 1280.0f);

  InteractableMarker& standing = Make();
  // The same far point with pinning off must leave the badge at its anchor, at full scale and
  // without an arrow.
  standing.SetPinToEdge(false);
  Twice(standing, Frame(far));
  ASSERT_TRUE(Shown(standing.Badge()));
  EXPECT_EQ(standing.BadgePin().Pin(), 0.0f);
  EXPECT_FALSE(Shown(standing.BadgePin().Arrow()));
  EXPECT_EQ(standing.Badge().Resolved().Scale.x, 1.0f);
  // Its centre stands on the anchor, far off the right edge.
  const Rect box = standing.Badge().Layout();
  EXPECT_GT(box.X + standing.Badge().Resolved().Translate.x, 1280.0f);
}

TEST_F(MarkerTest, AUsedMarkerFadesItsBadgeOutButKeepsAPlateWithProgress) {
  InteractableMarker& m = Make();
  auto ready = Frame(sim::Vec2::Zero);
  for (int i = 0; i < 5; ++i) m.Show(ready);  // 0.5 s: fully in
  Ui.Refresh();
  EXPECT_EQ(m.IconShown(), 1.0f);
  EXPECT_TRUE(Shown(m.Plate()));
  // "Shop" is in "[F] Shop": the name is not said twice.
  EXPECT_FALSE(Shown(m.NamePlate()));
  // The prompt text is split: the bracketed part becomes the key and the rest the label.
  EXPECT_EQ(m.Prompt().Key().Key(), "F");
  EXPECT_EQ(m.Prompt().Label().Text(), "Shop");

  auto used = Frame(sim::Vec2::Zero, "");
  used.State = MarkerState::Used;
  used.Progress = "2 / 3";
  m.Show(used);
  // One frame of 0.1 s takes away a quarter, so the fade out lasts 0.4 s and the badge is still
  // shown here. The three frames that follow bring it to zero.
  EXPECT_NEAR(m.IconShown(), 0.75f, 1e-5f);
  EXPECT_TRUE(Shown(m.Badge()));
  for (int i = 0; i < 3; ++i) m.Show(used);
  Ui.Refresh();
  EXPECT_EQ(m.IconShown(), 0.0f);
  EXPECT_FALSE(Shown(m.Badge()));
  EXPECT_TRUE(Shown(m.Plate()));
  EXPECT_TRUE(Shown(m.NamePlate()));  // no prompt: the name shows
  EXPECT_TRUE(Shown(m.ProgressLabel()));
  // With no prompt beside it, the progress text gets its own class for standing alone.
  EXPECT_TRUE(m.ProgressLabel().HasClass("marker-progress--bare"));
  EXPECT_FALSE(Shown(m.Prompt()));

  // Nothing to say: no plate; hidden: nothing at all.
  m.Show(Frame(sim::Vec2::Zero, ""));
  Ui.Refresh();
  EXPECT_FALSE(Shown(m.Plate()));
  m.Show(ready);
  // Hide drops the icon's fade to zero at once, unlike the gradual fade of a used marker.
  m.Hide();
  Ui.Refresh();
  EXPECT_FALSE(Shown(m.Badge()));
  EXPECT_FALSE(Shown(m.Plate()));
  EXPECT_EQ(m.IconShown(), 0.0f);
}

}  // namespace
