// The callout labels and glyph rules, the wheel's slots in their states, and
// the host driven by the desktop callout input.
#include <gtest/gtest.h>

#include <memory>

#include "game/callouts/CalloutInput.h"
#include "game/callouts/CalloutRunner.h"
#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/PlayerControls.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/paint/MeshWriter.h"
#include "tests/game/input/KeyMouseScript.h"
#include "ui/overlays/CalloutIcon.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/overlays/CalloutWheel.h"

namespace {

using presentation::UiPalette;
using sim::Callout;
using ui::CalloutIcon;
using ui::CalloutWheel;
using ui::CalloutWheelHost;

// Besides 0, the values 5 and -1 lie outside the four orders and must fall back to "Ping" instead
// of reading past a table.
TEST(CalloutLook, LabelsNameTheFourOrdersAndAnythingElseIsAPing) {
  const std::pair<int, const char*> cases[] = {{0, "Ping"},    {1, "Rally"},   {2, "Attack"},
                                               {3, "Careful"}, {4, "Retreat"}, {5, "Ping"},
                                               {-1, "Ping"}};
  for (const auto& [value, label] : cases)
    EXPECT_EQ(ui::CalloutLook::Label(static_cast<Callout>(value)), label) << value;
  EXPECT_EQ(ui::CalloutLook::Colour(Callout::Rally), UiPalette::CalloutRally);
}

TEST(CalloutIcon, TheOutlineWidthAndBoxFollowTheSide) {
  // The edge is not proportional for small icons: 40 px gives 1.8, yet 20 px gives 1.25 and not
  // 0.9, so small glyphs keep a visible outline.
  EXPECT_FLOAT_EQ(CalloutIcon::EdgeFor(20.0f), 1.25f);
  EXPECT_FLOAT_EQ(CalloutIcon::EdgeFor(40.0f), 1.8f);
  // The glyph box is a centred square with the shorter side: 40 by 30 gives 30, leaving (40 - 30)
  // / 2 = 5 on the left.
  const platform::Rect box = CalloutIcon::BoxIn({0.0f, 0.0f, 40.0f, 30.0f});
  EXPECT_EQ(box.X, 5.0f);
  EXPECT_EQ(box.Width, 30.0f);
  // Guards the fixed indices below. Points 1 and 13 lie 0.22 either side of x = 0.51, and point 7
  // is halfway between them along the path.
  ASSERT_EQ(CalloutIcon::UTurn().size(), 15u);
  EXPECT_NEAR(CalloutIcon::UTurn()[1].x, 0.73f, 1e-6f);
  EXPECT_NEAR(CalloutIcon::UTurn()[13].x, 0.29f, 1e-6f);
  EXPECT_NEAR(CalloutIcon::UTurn()[7].y, 0.21f, 1e-6f);
  // A box of no width paints nothing; every glyph paints something.
  for (int value = 0; value <= 5; ++value) {
    // Each paint call gets its own writer, so the two vertex counts cannot mix.
    platform::ui::MeshWriter empty, full;
    platform::ui::Painter none(empty), some(full);
    CalloutIcon::Paint(none, {0.0f, 0.0f, 0.0f, 0.0f}, static_cast<Callout>(value),
                       UiPalette::Bone);
    CalloutIcon::Paint(some, {0.0f, 0.0f, 30.0f, 30.0f}, static_cast<Callout>(value),
                       UiPalette::Bone);
    EXPECT_EQ(empty.VertexCount(), 0) << value;
    EXPECT_GT(full.VertexCount(), 0) << value;
  }
}

TEST(CalloutWheel, HighlightLightsOnlyItsSlotAndCoolingGreysTheCentre) {
  CalloutWheel wheel;
  EXPECT_TRUE(wheel.Wedge(Callout::Ping)->IsCentre());
  // Highlighting is exclusive, so the loop checks the other four slots as well as the lit one.
  wheel.Highlight(Callout::Attack);
  for (const Callout c :
       {Callout::Ping, Callout::Rally, Callout::Attack, Callout::Retreat, Callout::Careful})
    EXPECT_EQ(wheel.Wedge(c)->On(), c == Callout::Attack) << static_cast<int>(c);
  EXPECT_TRUE(wheel.Wedge(Callout::Attack)->HasClass("callout-wedge--on"));
  EXPECT_EQ(CalloutWheel::Direction(Callout::Attack), platform::Vector2(1.0f, 0.0f));

  CalloutWheel::Slot& attack = *wheel.Wedge(Callout::Attack);
  const presentation::Colour blood = UiPalette::Blood;
  EXPECT_EQ(attack.GlyphTint(), blood);
  EXPECT_EQ(attack.RimColour(), blood);
  EXPECT_FLOAT_EQ(attack.RimWidth(), 3.0f);
  // A lit slot's fill moves 42 percent of the way from slate to its own colour, while the glyph
  // and rim take that colour in full.
  EXPECT_NEAR(attack.FillColour().r, UiPalette::Slate.r + (blood.r - UiPalette::Slate.r) * 0.42f,
              1e-6f);
  const CalloutWheel::Slot& rally = *wheel.Wedge(Callout::Rally);
  // An unlit glyph is muted to 72 percent of the way from slate to its colour, over a fill of
  // plain slate.
  EXPECT_NEAR(rally.GlyphTint().b,
              UiPalette::Slate.b + (UiPalette::CalloutRally.b - UiPalette::Slate.b) * 0.72f, 1e-6f);
  EXPECT_EQ(rally.FillColour(), UiPalette::Slate);

  // The centre is lit before cooling starts, to show that cooling wins over the lit look: the slot
  // stays On, yet turns grey and has a 1.5 rim instead of 3.
  wheel.Highlight(Callout::Ping);
  wheel.SetCooling(true);
  const CalloutWheel::Slot& centre = *wheel.Wedge(Callout::Ping);
  EXPECT_TRUE(centre.On());
  EXPECT_TRUE(centre.HasClass("callout-centre--cooling"));
  EXPECT_EQ(centre.FillColour(), UiPalette::StoneDim);
  EXPECT_EQ(centre.GlyphTint(), UiPalette::Stone);
  EXPECT_EQ(centre.Icon().Tint(), UiPalette::Stone);
  EXPECT_EQ(centre.RimColour(), UiPalette::Stone);
  EXPECT_FLOAT_EQ(centre.RimWidth(), 1.5f);
  EXPECT_FALSE(wheel.Wedge(Callout::Attack)->On());
}

// Stands in for the game around the callout input: it accepts every ping and reports no overlay or
// open screen, so nothing blocks the gesture.
class FakeRunner final : public platform::Component, public game::CalloutRunner {
 public:
  bool QueuePing(const sim::PlayerAction&) override { return true; }
  bool OverlaysBlockInput() const override { return false; }
  bool AnyOverlay() const override { return false; }
  bool ScreenOpen() const override { return false; }
};

TEST(CalloutWheelHost, TheWheelFollowsTheGestureAndHiddenClosesItMidGesture) {
  platform::Platform backend;
  game::test::KeyMouseScript script(backend);
  platform::GameObject& object = platform::GameObject::Create("Runner");
  object.AddComponent<FakeRunner>();
  object.AddComponent<game::LocalPlayerInput>(game::PlayerControls::Default(), 0.0f);
  object.AddComponent<game::CalloutInput>();
  script.Frames();
  game::CalloutInput* input = object.GetComponent<game::CalloutInput>();
  ASSERT_NE(input, nullptr);
  // The input reads this variable through its clock, so the test decides how long the button has
  // been held. It must outlive the input's last frame.
  double now = 10.0;
  input->Clock = [&now] { return now; };
  // Every screen point hits the ground at the origin, so the gesture needs no camera or scene.
  input->GroundHook = [](platform::Vector2, sim::Vec2& point) {
    point = {};
    return true;
  };

  platform::ui::Panel panel("Test HUD");
  CalloutWheelHost host(panel.Root());
  ASSERT_NE(host.Layer()->OwnerPanel(), nullptr);
  EXPECT_EQ(host.Layer()->Name(), "callout-wheel-layer");
  host.Update(input, nullptr, 1, false);
  EXPECT_FALSE(host.Wheel()->Shown());

  const platform::Vector2 click{400.0f, 300.0f};
  // Alt is held before the press, which makes the click a callout gesture. The wheel should open
  // around this point.
  script.Down(platform::Key::LeftAlt).Point(click).Frames();
  script.Press().Frames();
  now += 0.05;
  // The dead zone is 40 px inclusive, so 40 px would still be the plain ping.
  script.Point(click + platform::Vector2(50.0f, 0.0f)).Frames();
  // The hold now totals 0.1 s, with the pointer 50 px to the right, the direction of Attack.
  now += 0.05;
  script.Frames();
  // Confirms the input's own state first, so a failure further down points to the host and not to
  // the gesture.
  ASSERT_TRUE(input->WheelOpen());
  ASSERT_EQ(input->Highlighted(), Callout::Attack);
  host.Update(input, nullptr, 1, false);
  EXPECT_TRUE(host.Wheel()->Shown());
  EXPECT_EQ(host.Wheel()->Parent(), host.Layer());
  EXPECT_TRUE(host.Wheel()->Wedge(Callout::Attack)->On());
  const platform::Vector2 centre = CalloutWheelHost::ToPanel(panel, click);
  // Layout is computed by the refresh, so it has to run before the rectangle is read. The wheel is
  // 192 wide and centred on the click, which puts its left edge 96 before it.
  panel.Refresh();
  EXPECT_NEAR(host.Wheel()->Layout().X, centre.x - 96.0f, 1e-3f);
  EXPECT_NEAR(host.Wheel()->Layout().Width, 192.0f, 1e-3f);

  // The button is still down and the input's wheel still open, so it is the last argument alone
  // that hides the wheel.
  host.Update(input, nullptr, 1, true);
  EXPECT_FALSE(host.Wheel()->Shown());
  host.Update(nullptr, nullptr, -1, false);
  EXPECT_FALSE(host.Wheel()->Shown());

  // Touch without touch controls keeps the wheel hidden.
  host.UpdateTouch(nullptr, nullptr, 1, false);
  EXPECT_FALSE(host.Wheel()->Shown());
  const CalloutWheelHost::TouchState touch{.PingWheelOpen = true,
                                           .PingWheelCentre = {300.0f, 200.0f},
                                           .PingHighlighted = Callout::Rally,
                                           .PingCooling = true};
  // There is one wheel, and the host moves it between its layers: touch input brings it here, and
  // the next desktop update takes it back.
  host.UpdateTouch(&touch, nullptr, 1, false);
  EXPECT_EQ(host.Wheel()->Parent(), host.TouchLayer());
  EXPECT_NE(host.TouchLayer()->Parent(), nullptr);
  EXPECT_TRUE(host.Wheel()->Wedge(Callout::Ping)->Cooling());
  // The first desktop frame with an open wheel takes the touch layer out.
  host.Update(input, nullptr, 1, false);
  EXPECT_EQ(host.Wheel()->Parent(), host.Layer());
  EXPECT_EQ(host.TouchLayer()->Parent(), nullptr);
  host.Dispose();
  EXPECT_EQ(host.Layer()->Parent(), nullptr);
  // Lets go of the button and Alt and clears the static input mode, so no held state reaches a
  // later test.
  script.Lift().Up(platform::Key::LeftAlt).Frames();
  game::MobileInputMode::Reset();
}

}  // namespace
