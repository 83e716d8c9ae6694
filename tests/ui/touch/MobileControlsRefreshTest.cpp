// The controls' frame refresh: the stick, the buttons' states, the down
// player, the dropped-press message, and the ping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/ui/style/StyleTypes.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/core/PlayerCommand.h"
#include "tests/game/session/OpenHub.h"
#include "tests/ui/touch/TouchFixture.h"

namespace velmora::testing {
namespace {

using platform::Vector2;
using ui::MobileControls;

// The length is taken in floats because the expected values and tolerances of these tests are
// floats.
float Length(sim::Vec2 v) {
  const float x = sim::ToSingle(v.X), y = sim::ToSingle(v.Y);
  return std::sqrt(x * x + y * y);
}

// The controls are built and refreshed once before each test body, so that the buttons have been
// laid out when a test asks for their centres.
class MobileControlsRefresh : public TouchTest {
 public:
  MobileControlsRefresh() {
    Make();
    Frame();
  }
  // A spot of open ground, away from every button.
  static constexpr Vector2 Open{640.0f, 300.0f};
};

TEST_F(MobileControlsRefresh, TheStickHasADeadZoneAndARim) {
  const float s = 1.2f, rim = 61.0f * s;
  const struct {
    float Drag;
    float Length;
  } cases[] = {{0.1f * rim, 0.0f}, {0.5f * rim, 0.5f}, {3.0f * rim, 1.0f}};
  int finger = 1;
  for (const auto& c : cases) {
    Ui.PointerDown(finger, Open);
    ASSERT_TRUE(Controls->Movement().Captured());
    Ui.PointerMove(finger, {Open.x + c.Drag, Open.y});
    const sim::Vec2 move = Input->Touch().HeldMove();
    EXPECT_NEAR(Length(move), c.Length, 1e-3f) << c.Drag;
    if (c.Length > 0.0f) {
      EXPECT_GT(sim::ToSingle(move.X), 0.0f);
    }
    if (c.Length == 1.0f) {
      Layout();
      // The thumb's translation is in the controls' own units, before the touch scale, so the rim
      // is at 61 and not at 73.2. The Layout call above is needed for the resolved style to show
      // the move.
      EXPECT_NEAR(Controls->Thumb().Resolved().Translate.x, 61.0f, 1e-3f) << "on the rim";
    }
    Ui.PointerUp(finger, {Open.x + c.Drag, Open.y});
    // Lifting the finger sets the move back to zero at once, without waiting for a refresh.
    EXPECT_EQ(Input->Touch().HeldMove(), sim::Vec2::Zero);
    ++finger;
  }
}

TEST_F(MobileControlsRefresh, EmptySlotsHideExceptTheAttack) {
  // The fixture's player has only a primary.
  EXPECT_TRUE(Displayed(Controls->Control(0)));
  EXPECT_TRUE(Controls->Control(0).EnabledSelf());
  EXPECT_FALSE(Displayed(Controls->Control(2)));
  // Emptying the primary slot tells the two rules apart. Button 2 with no ability is hidden, while
  // the attack stays in view, disabled and marked with the empty class.
  Player().Slots[0] = sim::AbilityId::None;
  Frame();
  EXPECT_TRUE(Displayed(Controls->Control(0)));
  EXPECT_FALSE(Controls->Control(0).EnabledSelf());
  EXPECT_TRUE(Controls->Control(0).HasClass("mobile-control--empty"));
  EXPECT_TRUE(Displayed(Controls->Control(4))) << "the dash always shows";
}

TEST_F(MobileControlsRefresh, TheDashLetsGoWithoutAChargeOrDuringADash) {
  Ui.PointerDown(4, Centre(Controls->Control(4)));
  ASSERT_TRUE(Controls->Control(4).Captured());
  Player().DashCharges = 0;
  // The refresh does more than disable the button: it also takes the button from the finger still
  // holding it, so a press begun with a charge does not outlive that charge.
  Frame();
  EXPECT_FALSE(Controls->Control(4).Captured());
  EXPECT_FALSE(Controls->Control(4).EnabledSelf());
  Player().DashCharges = 1;
  // The charge is back, so the running dash is now the sole reason for the button to be disabled.
  Player().DashEndTick = World().Tick + 5;
  Frame();
  EXPECT_FALSE(Controls->Control(4).EnabledSelf());
  // A dash whose end tick equals the current tick counts as over, so the button is usable again on
  // that very tick.
  Player().DashEndTick = World().Tick;
  Frame();
  EXPECT_TRUE(Controls->Control(4).EnabledSelf());
}

TEST_F(MobileControlsRefresh, WhileDownOnlyThePingAndTheNavigationRemain) {
  // A press on open ground goes to the movement area, so a finger is already on the stick when the
  // player goes down.
  Ui.PointerDown(3, Open);
  ASSERT_TRUE(Controls->Movement().Captured());
  Player().Health = sim::SimScalar(0);
  Frame();
  EXPECT_TRUE(Controls->Downed());
  EXPECT_FALSE(Controls->Movement().Captured()) << "the stick's finger is let go";
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Displayed(Controls->Control(i))) << i;
  EXPECT_FALSE(Displayed(Controls->Movement()));
  EXPECT_FALSE(Displayed(Controls->Interaction()));
  EXPECT_TRUE(Displayed(Controls->PingButton()));
  EXPECT_TRUE(Displayed(Controls->Navigation()));
  EXPECT_TRUE(Controls->Pingable());
}

TEST_F(MobileControlsRefresh, BlockingHidesAndSettingsPreviewKeepsThemVisibleButIdle) {
  // The first flag of Frame blocks the controls and the second shows them as a settings preview.
  // Blocked, the actions are hidden and touch input is blocked too. In the preview the buttons are
  // displayed, yet Shown stays false and the navigation is disabled.
  Frame(true);
  EXPECT_FALSE(Displayed(Controls->ActionsBox()));
  EXPECT_TRUE(Input->TouchBlocked());
  Frame(false, true);
  EXPECT_TRUE(Displayed(Controls->Control(0)));
  EXPECT_FALSE(Controls->Shown());
  EXPECT_FALSE(Controls->Navigation().EnabledSelf());
  Frame();
  // The block is not sticky: a plain refresh lifts it.
  EXPECT_FALSE(Input->TouchBlocked());
}

// A desktop previewing the controls built them with keys in the slots; the
// buttons still show no key caps.
TEST_F(TouchTest, ControlsBuiltOnADesktopShowNoKeyCaps) {
  Host.SetPlatformKind(platform::PlatformKind::Linux);
  // If touch mode were on here, the slots would not be built as on a desktop and the check below
  // would prove nothing.
  ASSERT_FALSE(game::MobileInputMode::Enabled());
  Make();
  Frame(false, true);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Controls->Slot(i).Key().Resolved().DisplayMode, platform::ui::Display::None);
  }
}

TEST_F(MobileControlsRefresh, ADroppedReleaseShowsTheMessageForOneSecond) {
  EXPECT_EQ(Controls->Feedback().Text(), "");
  // The input counts the releases it had to drop, and the refresh shows the message when it finds
  // the count changed.
  ++Input->Touch().RejectedReleases;
  Frame();
  EXPECT_EQ(Controls->Feedback().Text(), "Too many queued casts");
  Host.Step(0.9);
  // The count has not changed since, so this refresh must not start the second again. If it did,
  // the message would still be up at 0.9 + 0.2 = 1.1 seconds, where the last check expects it
  // gone.
  Frame();
  EXPECT_EQ(Controls->Feedback().Text(), "Too many queued casts");
  Host.Step(0.2);
  Frame();
  EXPECT_EQ(Controls->Feedback().Text(), "");
}

TEST(MobileControlsInteraction, TheLabelFollowsTheFirstMatch) {
  using game::HubPromptKind;
  using game::PracticeProp;
  using game::Service;
  // The first row offers both a service and the waystone, and the service wins. An unavailable
  // waystone gives no label, nor does the rift. A null Label in the table stands for no label.
  const struct {
    Service S;
    HubPromptKind H;
    PracticeProp P;
    bool Unavailable;
    const char* Label;
  } cases[] = {
      {Service::Rest, HubPromptKind::Waystone, PracticeProp::None, false, "Rest"},
      {Service::None, HubPromptKind::Waystone, PracticeProp::None, false, "Party"},
      {Service::None, HubPromptKind::Waystone, PracticeProp::None, true, nullptr},
      {Service::Rack, HubPromptKind::None, PracticeProp::None, false, "Equipment"},
      {Service::None, HubPromptKind::None, PracticeProp::Lever, false, "Cooldowns"},
      {Service::None, HubPromptKind::Ledger, PracticeProp::None, false, "Archive"},
      {Service::None, HubPromptKind::Rift, PracticeProp::None, false, nullptr},
  };
  for (const auto& c : cases) {
    const auto label = MobileControls::InteractionLabel(c.S, c.H, c.P, c.Unavailable);
    if (c.Label == nullptr)
      EXPECT_FALSE(label.has_value());
    else
      EXPECT_EQ(label.value_or("-"), c.Label);
  }
}

// A hub driver that offers the waystone.
class WaystoneFlow final : public platform::Component, public presentation::IHubFlow {
 public:
  const game::HubPrompt& Prompt() const noexcept override { return _prompt; }
  const std::string& Message() const override { return _none; }
  sim::Vec2 MessagePoint() const noexcept override { return {}; }
  const game::HubPrompt& MessagePrompt() const noexcept override { return _prompt; }
  game::HubRole Role() const noexcept override { return {}; }
  game::SimRunner* Runner() const noexcept override { return nullptr; }
  const std::string& PromptFor(const game::HubPrompt&, game::HubRole) const override {
    return _none;
  }

 private:
  game::HubPrompt _prompt{.Kind = game::HubPromptKind::Waystone};
  // The interface returns its strings by reference, so the empty text has to live in the object
  // and not in a temporary.
  std::string _none;
};

// The command carries no move and no buttons and hands back the current aim, so the player stays
// where the hub puts it.
class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

TEST_F(TouchTest, NextToTheWaystoneTheInteractionReadsPartyAndATapAsksToInteract) {
  RunnerObject->AddComponent<WaystoneFlow>();
  game::SimRunner& runner = RunnerObject->AddComponent<game::SimRunner>(
      game::SceneSetup{.Input = std::make_shared<StillInput>(),
                       .Mode = game::SceneMode::Hub,
                       .Hub = game_testing::OpenHub()});
  // The runner needs host frames before it has a loop, and the checks that follow stop the test if
  // there is still no loop or no player.
  Host.Step(1.0 / 60.0, 3);
  ASSERT_NE(runner.Loop(), nullptr);
  const sim::SimWorld& world = runner.Loop()->World();
  ASSERT_FALSE(world.Players.empty());
  Make();
  Layout();
  Controls->BindLoop(runner.Loop());
  // Refresh is called directly, with the runner's world and its first player, because the prompt
  // to be tested belongs to that hub.
  Controls->Refresh(&world, world.Players.front().get(), false, false);
  Layout();
  ASSERT_TRUE(Displayed(Controls->Interaction()));
  EXPECT_EQ(Controls->Interaction().Tooltip(), "Party");
  EXPECT_FALSE(Input->TakeInteract());
  const Vector2 at = Centre(Controls->Interaction());
  Ui.PointerDown(70, at);
  Ui.PointerUp(70, at);
  // TakeInteract hands over the request and clears it, so a tap is acted on once even if it is
  // asked about again.
  EXPECT_TRUE(Input->TakeInteract());
  EXPECT_FALSE(Input->TakeInteract()) << "once per tap";
  // Blocked, the button goes.
  Controls->Refresh(&world, world.Players.front().get(), true, false);
  Layout();
  EXPECT_FALSE(Displayed(Controls->Interaction()));
}

// --- Ping ---

class MobileControlsPing : public MobileControlsRefresh {
 public:
  // The hooks stand in for the ground under the finger and for the command queue. A panel point is
  // divided by ten, so Open at (640, 300) becomes the ground point (64, 30). Returning true means
  // that the ground was hit and that the action was accepted.
  MobileControlsPing() {
    Controls->GroundHook = [](Vector2 at, sim::Vec2& point) {
      point = {sim::FromSingle(at.x / 10.0f), sim::FromSingle(at.y / 10.0f)};
      return true;
    };
    Controls->QueueHook = [this](const sim::PlayerAction& action) {
      Queued.push_back(action);
      return true;
    };
  }
  void TapPing() {
    const Vector2 at = Centre(Controls->PingButton());
    Ui.PointerDown(60, at);
    Ui.PointerUp(60, at);
  }
  // The ping the open spot gives: the ground hook's point for Open.
  static sim::PlayerAction AtOpen(sim::Callout callout) {
    return sim::PlayerAction::Ping(callout, {sim::FromSingle(64.0f), sim::FromSingle(30.0f)});
  }
  std::vector<sim::PlayerAction> Queued;
};

TEST_F(MobileControlsPing, TapTheButtonThenTheGroundQueuesAPingAndCools) {
  // A ping takes two touches: one on the button to arm it and one on the ground to place it. The
  // action is queued when the second finger has lifted, which also disarms the button and starts
  // the cooldown.
  TapPing();
  ASSERT_TRUE(Controls->PingArmed());
  EXPECT_TRUE(Controls->PingButton().HasClass("mobile-ping--armed"));
  Ui.PointerDown(61, Open);
  Ui.PointerUp(61, Open);
  ASSERT_EQ(Queued.size(), 1u);
  EXPECT_EQ(Queued[0], AtOpen(sim::Callout::Ping));
  EXPECT_FALSE(Controls->PingArmed());
  EXPECT_TRUE(Controls->PingCooling());
  EXPECT_TRUE(Controls->PingButton().HasClass("mobile-ping--cooling"));
  // A tap during the cooldown does not arm the ping.
  TapPing();
  EXPECT_FALSE(Controls->PingArmed()) << "cooling";
  // The cooldown runs on the fixture's Clock, so moving that forward by one second is enough. The
  // class is dropped by the refresh that follows.
  Clock += 1.0;
  Frame();
  EXPECT_FALSE(Controls->PingButton().HasClass("mobile-ping--cooling"));
  TapPing();
  EXPECT_TRUE(Controls->PingArmed());
}

TEST_F(MobileControlsPing, ADragUpPastTheWedgeRadiusRalliesAndAHoldOpensTheWheel) {
  TapPing();
  Ui.PointerDown(62, Open);
  Ui.PointerMove(62, {Open.x, Open.y - 30.0f});
  // The wedge radius is 40 * 1.2 = 48, so this drag of 49 passes it where the earlier one of 30
  // did not. Y grows downwards, so subtracting moves up, to the Rally wedge.
  Ui.PointerMove(62, {Open.x, Open.y - 40.0f * 1.2f - 1.0f});
  Ui.PointerUp(62, {Open.x, Open.y - 40.0f * 1.2f - 1.0f});
  ASSERT_EQ(Queued.size(), 1u);
  // The ping lands where the finger first touched. Taken at the release point, y would be 25.1
  // instead of 30.
  EXPECT_EQ(Queued[0], AtOpen(sim::Callout::Rally));

  Clock += 1.0;
  TapPing();
  Ui.PointerDown(63, Open);
  EXPECT_FALSE(Controls->PingWheelOpen());
  Clock += 0.35;
  // Time alone does not open the wheel. The hold is noticed by a refresh, here 0.35 seconds after
  // the press.
  Frame();
  EXPECT_TRUE(Controls->PingWheelOpen());
  EXPECT_EQ(Controls->PingWheelCentre(), Open);
  Ui.PointerUp(63, Open);
  ASSERT_EQ(Queued.size(), 2u);
  // The finger never left the centre, so opening the wheel and letting go still gives the plain
  // ping at the pressed spot.
  EXPECT_EQ(Queued[1], AtOpen(sim::Callout::Ping));
}

TEST_F(MobileControlsPing, ARoomChangeDisarmsWithoutAPing) {
  ASSERT_TRUE(World().Run);
  TapPing();
  ASSERT_TRUE(Controls->PingArmed());
  // The ping was armed in the earlier room, so a new room number drops it. Nothing was sent, and
  // so no cooldown starts.
  ++World().Run->Room;
  Frame();
  EXPECT_FALSE(Controls->PingArmed());
  EXPECT_TRUE(Queued.empty());
  EXPECT_FALSE(Controls->PingCooling());
}

}  // namespace
}  // namespace velmora::testing
