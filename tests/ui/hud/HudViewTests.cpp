// The HUD view on a headless panel: what it builds, its screen geometry and
// its per-frame refresh from hand-made frames.
#include <gmock/gmock.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "sim/core/SimEvent.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/CursorHighlight.h"

namespace velmora::testing {
namespace {

using platform::ui::Display;

bool Hidden(const platform::ui::Element* e) { return e->Resolved().DisplayMode == Display::None; }

class HudViewTest : public HudTest {
 protected:
  // Builds and lays out the view but refreshes nothing: each test feeds its own frames.
  HudViewTest()
      : View(platform::GameObject::Create("Hud").AddComponent<ui::HudView>(ui::HudView::Setup{
            .Icons = &ui::KitIcons::Abilities(), .RunIcons = &ui::KitIcons::Run()})) {
    View.Build(Root());
    Layout();
  }
  // The panel goes before the view's object: the view lets go of it first.
  ~HudViewTest() override { View.Teardown(); }

  // Only fills a frame; the test hands it to Refresh(). It carries the world's events as they
  // stand, so events are pushed before this call and cleared afterwards, or the next frame would
  // report them again.
  ui::HudFrame Frame(const sim::SimWorld& world, int local = 1) {
    ui::HudFrame f;
    f.World = &world;
    f.Loop = &world;
    f.LocalId = local;
    f.Events = world.Events;
    f.FrameSeconds = f.UnscaledSeconds = 1.0f / 60.0f;
    f.Clock = f.Unscaled = Now;
    return f;
  }

  ui::HudView& View;
  // The clock of the next frame, in seconds. Frame() does not advance it, so a test that needs
  // time to pass sets it.
  float Now = 10.0f;
};

TEST_F(HudViewTest, BuildsOnTheHudLayerAndTearsDown) {
  ASSERT_TRUE(View.Built());
  EXPECT_EQ(View.Container()->Name(), "hud");
  EXPECT_EQ(View.Container()->Parent(), &Root());
  EXPECT_EQ(View.Container()->Child(0).Name(), "damage-vignette");  // under everything else
  // Order under the root is drawing order: the fade darkens the world but lies under the HUD, and
  // the title lies over both.
  const int fade = Root().IndexOf(*View.Fade());
  EXPECT_LT(fade, Root().IndexOf(*View.Container()));
  EXPECT_LT(Root().IndexOf(*View.Container()), Root().IndexOf(*View.Title()));
  EXPECT_TRUE(View.Abilities()->HasClass("combat-passthrough"));
  EXPECT_EQ(View.Abilities()->ChildCount(), 6u);  // four skills, the dash, the combo meter
  // The callout wheel's layer and the cursor highlight, the highlight on top.
  ASSERT_NE(View.WheelHost(), nullptr);
  EXPECT_EQ(View.WheelHost()->Layer()->Parent(), &Root());
  ASSERT_NE(View.Highlight(), nullptr);
  EXPECT_EQ(View.Highlight()->Parent(), &Root());
  EXPECT_LT(Root().IndexOf(*View.WheelHost()->Layer()), Root().IndexOf(*View.Highlight()));
  EXPECT_FALSE(View.Highlight()->Shown());
  // Teardown has to take everything out of the root, the wheel's layer and the highlight included,
  // and leave the view able to build again.
  View.Teardown();
  EXPECT_FALSE(View.Built());
  EXPECT_EQ(Root().ChildCount(), 0u);
  View.Build(Root());
  EXPECT_TRUE(View.Built());
}

TEST_F(HudViewTest, WithoutARunnerItShowsNothingPlayerSpecific) {
  // A default frame brings no world. The health text then stays empty instead of reading as zero
  // health.
  View.Refresh(ui::HudFrame{});
  Layout();
  EXPECT_TRUE(Hidden(View.Party()));
  EXPECT_TRUE(Hidden(View.Boss()));
  EXPECT_EQ(View.Vitals()->HealthText().Text(), "");
  // With no room to name, as in the hub, there is no empty chip.
  EXPECT_TRUE(Hidden(View.Room()));
}

TEST_F(HudViewTest, SafeRectAndBlockers) {
  const platform::Rect whole = View.Container()->Layout();
  ASSERT_GT(whole.Height, 0.0f);
  EXPECT_LT(View.SafeRect().YMax(), whole.YMax());  // cut above the bottom panels
  // These are the bottom panels that cut the safe rectangle: once none of the three is displayed,
  // it has to equal the whole container.
  for (platform::ui::Element* e : {static_cast<platform::ui::Element*>(View.Vitals()),
                                   static_cast<platform::ui::Element*>(View.Abilities()),
                                   static_cast<platform::ui::Element*>(View.Ultimate())})
    e->SetStyle("display", "none");
  Layout();
  const platform::Rect safe = View.SafeRect();
  EXPECT_EQ(safe.X, whole.X);
  EXPECT_EQ(safe.Y, whole.Y);
  EXPECT_EQ(safe.Width, whole.Width);
  EXPECT_EQ(safe.Height, whole.Height);

  View.Room()->ShowText("Floor 1 \u00B7 Room 1", "Wave 1", sim::RoomType::Combat,
                        sim::RoomReward::Gold);
  Layout();
  // Compared with itself less one below, so the test does not depend on how many other panels
  // block.
  const auto withRoom = View.Blockers().size();
  EXPECT_GE(withRoom, 1u);
  View.Room()->SetStyle("height", "0");
  Layout();
  EXPECT_EQ(View.Blockers().size(), withRoom - 1);  // a zero-height panel blocks nothing
  EXPECT_EQ(View.PinnedCalloutBlockers(View.Blockers()), nullptr);
  // Both results fit 24 plus 0.72 of the height: 24 + 72 = 96 and 24 + 144 = 168.
  EXPECT_EQ(ui::HudView::TopLeftFootprintHeight(100.0f), 96.0f);
  EXPECT_EQ(ui::HudView::TopLeftFootprintHeight(200.0f), 168.0f);
}

TEST_F(HudViewTest, AFloorIntroHidesTheHudAndFadesTheWorld) {
  sim::Simulation simulation(nullptr, 1);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
  simulation.StartRun(1, classes);
  sim::SimWorld& world = simulation.World();
  // A precondition: the fresh run has to be in its floor intro, or the checks below would look at
  // the normal HUD.
  ASSERT_TRUE(sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)));
  View.Refresh(Frame(world));  // the room started this frame: the fade is dark
  Layout();
  EXPECT_TRUE(Hidden(View.Container()));
  EXPECT_TRUE(View.Title()->Hidden());
  // Without this the room's start would be reported again in each of the frames below and could
  // keep the fade dark.
  world.Events.clear();
  // Twenty frames of 1/60 s are a third of a second, enough for the fade to clear. The world is
  // not stepped, so the intro stays active and the title shows.
  for (int frame = 0; frame < 20; ++frame) View.Refresh(Frame(world));
  Layout();
  EXPECT_TRUE(Hidden(View.Container()));
  EXPECT_FALSE(View.Title()->Hidden());
  EXPECT_EQ(View.Title()->Floor().Text(), "Floor 1");
  // Steps with one default command per player until the intro ends. The cap of 400 ticks keeps the
  // test from hanging if it does not.
  for (int i = 0; i < 400 && sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)); ++i)
    simulation.Step(std::vector<sim::PlayerCommand>(world.Players.size()));
  View.Refresh(Frame(world));
  Layout();
  EXPECT_FALSE(Hidden(View.Container()));
  EXPECT_TRUE(View.Title()->Hidden());
}

TEST_F(HudViewTest, TheSkillTreeLeavesOnlyTheVitals) {
  // Two players, so that the party list has a row and can be seen again after the tree closes.
  auto simulation = Players(2);
  ui::HudFrame frame = Frame(simulation->World());
  frame.TreeOpen = true;
  View.Refresh(frame);
  Layout();
  EXPECT_FALSE(Hidden(View.Vitals()));
  for (const platform::ui::Element* e : std::initializer_list<const platform::ui::Element*>{
           View.Room(), View.Boss(), View.Abilities(), View.Ultimate(), View.Vignette(),
           View.TopRight(), View.Party(), View.Points(), View.CooldownsOff()})
    EXPECT_TRUE(Hidden(e)) << e->Path();
  frame.TreeOpen = false;
  View.Refresh(frame);
  Layout();
  EXPECT_FALSE(Hidden(View.Party()));
  EXPECT_FALSE(Hidden(View.Abilities()));
}

TEST_F(HudViewTest, TwoCooldownResetsInOneFrameGiveOneFlash) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  // Two resets for the local player and one for player 2. The flash is kept as an end time, so the
  // doubled event gives 10 + 0.5 = 10.5 and does not add up to 11.
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::CooldownReset, .Subject = 1});
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::CooldownReset, .Subject = 1});
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::CooldownReset, .Subject = 2});
  View.Refresh(Frame(world));
  EXPECT_FLOAT_EQ(View.FlashUntil(0), Now + 0.5f);
  EXPECT_EQ(View.FlashUntil(3), 0.0f);
  world.Events.clear();
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::HitCancelled,
                                       .Subject = 1,
                                       .Owner = sim::SimEvent::DashDodgeOwner});
  View.Refresh(Frame(world));
  EXPECT_EQ(View.FlashUntil(3), 0.0f);  // a dash dodge flashes nothing
}

TEST_F(HudViewTest, ARollUpWaitsForThePayBeat) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  sim::RunPlayer& member = *world.Run->Players.front();
  // The purse already holds the gain: 135 less the 35 in the event is the 100 shown until the roll
  // starts.
  member.Gold = 135;
  world.Events.push_back(sim::SimEvent{
      .Type = sim::SimEventType::GoldGained, .Subject = 1, .Amount = sim::SimScalar(35)});
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::RewardGranted,
                                       .Other = static_cast<int>(sim::RoomReward::Gold)});
  ui::HudFrame frame = Frame(world);
  // While the pay beat is held back the roll only waits. The later frame leaves the flag at its
  // default, and the roll starts at that frame's clock, 11.
  frame.PayShown = false;
  View.Refresh(frame);
  EXPECT_TRUE(View.RollPending());
  EXPECT_EQ(View.Vitals()->Gold().Text(), "100");  // the value from before the clear
  world.Events.clear();
  Now = 11.0f;
  frame = Frame(world);
  View.Refresh(frame);
  EXPECT_FALSE(View.RollPending());
  EXPECT_EQ(View.RollStart(), 11.0f);
  EXPECT_EQ(View.Vitals()->Gold().Text(), "100");
  // Three seconds after the start the count-up is over.
  Now = 14.0f;
  View.Refresh(Frame(world));
  EXPECT_EQ(View.Vitals()->Gold().Text(), "135");
}

TEST_F(HudViewTest, ADeadPlayerKeepsTheVitalsAndEverySlotIsBlocked) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  world.Players.front()->Health = sim::SimScalar(0);
  View.Refresh(Frame(world));
  Layout();
  EXPECT_EQ(View.Vitals()->HealthText().Text(), "0 / 100");
  EXPECT_FLOAT_EQ(View.Vignette()->Resolved().Opacity, 0.0f);
  for (int i = 0; i < 4; ++i) {
    // A slot without a skill may read Empty instead. Slot 0 has one, so it is checked for Blocked
    // alone below.
    const int state = View.Abilities()->Slot(i).State();
    EXPECT_TRUE(state == static_cast<int>(ui::SlotState::Blocked) ||
                state == static_cast<int>(ui::SlotState::Empty))
        << i;
  }
  EXPECT_EQ(View.Abilities()->Slot(0).State(), static_cast<int>(ui::SlotState::Blocked));
  EXPECT_EQ(View.Abilities()->Dash().State(), static_cast<int>(ui::SlotState::Blocked));
}

TEST_F(HudViewTest, AGuestsCooldownsRunOnItsWarningClock) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  // At 30 ticks a second, 30 ticks ahead read as 1 s. The guest's clock has already passed 15 of
  // them, so 15 are left, which is 0.5 s.
  world.Players.front()->CooldownReadyTick[0] = world.Tick + 30;
  View.Refresh(Frame(world));
  EXPECT_EQ(View.Abilities()->Slot(0).Timer().Text(), "1");
  // A guest's warning clock stands 15 ticks past the confirmed world.
  ui::HudFrame guest = Frame(world);
  guest.Guest = true;
  guest.WarningTick = static_cast<float>(world.Tick) + 15.0f;
  View.Refresh(guest);
  EXPECT_EQ(View.Abilities()->Slot(0).Timer().Text(), "0.5");
}

TEST_F(HudViewTest, AnUltimateChosenBehindAScreenFlashesOnceItCloses) {
  auto simulation = Players(1);
  sim::SimWorld& world = simulation->World();
  world.Run->Players.front()->Ultimate = sim::AbilityId::Inferno;
  View.Refresh(Frame(world));  // a new loop forgets a pending flash
  world.Events.push_back(sim::SimEvent{.Type = sim::SimEventType::UltimateChosen, .Subject = 1});
  ui::HudFrame frame = Frame(world);
  frame.ScreenOpen = true;
  View.Refresh(frame);
  EXPECT_FALSE(View.Ultimate()->Slot().HasClass(ui::UltimateSlot::ChosenClass));
  // The event is gone when the screen closes, so the flash must come from what the view remembered
  // while the screen was open.
  world.Events.clear();
  View.Refresh(Frame(world));
  EXPECT_TRUE(View.Ultimate()->Slot().HasClass(ui::UltimateSlot::ChosenClass));
}

TEST_F(HudViewTest, TouchMovesTheComboAndPutsThePartyUnderTheVitals) {
  auto simulation = Players(2);
  ui::HudFrame frame = Frame(simulation->World());
  frame.Touch = true;
  View.Refresh(frame);
  Layout();
  EXPECT_EQ(View.Combo()->Parent(), View.Container());
  EXPECT_TRUE(View.Combo()->HasClass("mobile-combo"));
  EXPECT_TRUE(Hidden(View.Abilities()));  // the touch controls draw their own
  EXPECT_TRUE(View.Container()->HasClass("hud-root--touch"));
  // The party's top depends on where the laid-out vitals end, so it takes a second refresh after
  // the first layout to land under them.
  View.Refresh(frame);
  Layout();
  // Written in whole pixels.
  EXPECT_NEAR(View.Party()->Layout().Y, View.Vitals()->Layout().YMax() + 4.0f, 0.5f);
  // On the panel too: the vitals stand in the top left, the stick's corner
  // stays free, and the party list starts just under them.
  const auto onPanel = [](const platform::ui::Element& e, float y) {
    // Turns a Y in the element's own layout frame into one on the panel, where vitals and party
    // can be compared whatever their transforms.
    return e.PanelTransform().Apply({e.Layout().X, y}).y;
  };
  const float vitalsTop = onPanel(*View.Vitals(), View.Vitals()->Layout().Y);
  const float vitalsBottom = onPanel(*View.Vitals(), View.Vitals()->Layout().YMax());
  EXPECT_FLOAT_EQ(vitalsTop, 24.0f);
  EXPECT_NEAR(onPanel(*View.Party(), View.Party()->Layout().Y), vitalsBottom + 4.0f, 0.5f);
  frame.Touch = false;
  View.Refresh(frame);
  Layout();
  EXPECT_EQ(View.Combo()->Parent(), View.Abilities());
  EXPECT_FALSE(View.Combo()->HasClass("mobile-combo"));
  // The top written for touch has to be removed again, or the list would stay under the vitals.
  EXPECT_FLOAT_EQ(View.Party()->Layout().Y, 24.0f);  // the style sheet's top
  // Passed in as true and set to false by the call, so it is an output of the blocker query as
  // well.
  bool revive = true;
  EXPECT_EQ(View.ServiceMarkerBlockers(revive).size(), View.Blockers().size());
  EXPECT_FALSE(revive);
}

TEST(HudVignette, EightVerticesFadingInward) {
  platform::ui::MeshWriter out;
  platform::ui::Painter painter(out);
  ui::HudView::DrawVignette(painter, {0.0f, 0.0f, 200.0f, 100.0f});
  // Four outer and four inner corners; 24 indices are eight triangles, two for each side.
  ASSERT_EQ(out.VertexCount(), 8u);
  EXPECT_EQ(out.Indices().size(), 24u);
  EXPECT_FLOAT_EQ(out.Vertices()[4].Position.x, 8.0f);  // 0.08 of the shorter side
  EXPECT_EQ(out.Vertices()[4].Tint.a, 0.0f);
  // A rectangle without width adds nothing, so the count stays at 8.
  ui::HudView::DrawVignette(painter, {0.0f, 0.0f, 0.0f, 100.0f});
  EXPECT_EQ(out.VertexCount(), 8u);
}

}  // namespace
}  // namespace velmora::testing
