/*
 * Drives LocalPlayerInput with scripted keys, mouse and touches on the headless backend and checks
 * the PlayerCommand that Read builds from them. The script queues device events, Frames lets the
 * component see them and latch new presses, and Read then takes the latches along with what is
 * still held. Frames and reads are separate on purpose, since several frames may pass between two
 * ticks and a short press must survive until the next one. The fixture also captures logged
 * warnings and resets the input mode and stored bindings, which outlive a single scene.
 */
#include "game/input/LocalPlayerInput.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/callouts/CalloutInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/PlayerControls.h"
#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/input/Action.h"
#include "platform/input/ActionAsset.h"
#include "platform/input/ActionMap.h"
#include "platform/input/Binding.h"
#include "platform/render/Camera.h"
#include "platform/sys/Log.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/game/input/KeyMouseScript.h"

namespace game {
namespace {

using platform::Key;
using sim::Buttons;

sim::Vec2 At(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

void ExpectNear(sim::Vec2 actual, float x, float y, float tolerance = 1e-3f) {
  EXPECT_NEAR(sim::ToSingle(actual.X), x, tolerance);
  EXPECT_NEAR(sim::ToSingle(actual.Y), y, tolerance);
}

// A runner object with the local input, seen by a main camera 10 m above
// the ground looking straight down (screen up is the simulation's +y).
class LocalPlayerInputTest : public testing::Test {
 protected:
  static constexpr int kPlayer = 1;

  void SetUp() override {
    // The sink goes in before the platform and its objects exist, so warnings from their setup
    // land in Logged. Info entries are dropped, which lets a test demand that Logged is empty.
    _previousSink = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level != platform::LogLevel::Info) Logged.push_back(entry.Line());
    });
    Backend = std::make_unique<platform::Platform>();
    platform::GameObject& eye = platform::GameObject::Create("Main Camera");
    eye.Transform().SetPosition({0.0f, 10.0f, 0.0f});
    // Pitched 90 degrees down from 10 m, the camera sees a ground point under nearly every pixel,
    // so aim tests can name ground points directly.
    eye.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    Camera = &eye.AddComponent<platform::Camera>();
    Script = std::make_unique<test::KeyMouseScript>(*Backend);
  }
  void TearDown() override {
    // The script holds a bare pointer to the backend and goes first. Destroying the backend then
    // ends the scene, and Camera, Runner and Input dangle from there on.
    Script.reset();
    Backend.reset();
    MobileInputMode::Reset();
    Preferences::Current().bindings.clear();
    // Restored last, because the sink captures this and may still be called while the scene comes
    // down.
    platform::Log::SetSink(_previousSink);
  }

  // The input on its object, after its first frame.
  LocalPlayerInput& Make(
      std::shared_ptr<const platform::ActionAsset> controls = PlayerControls::Default()) {
    Runner = &platform::GameObject::Create("Runner");
    // A null controls asset is passed on as it is; one test relies on that.
    Input = &Runner->AddComponent<LocalPlayerInput>(std::move(controls), 0.0f);
    Runner->AddComponent<CalloutInput>();
    Script->Frames();
    return *Input;
  }

  sim::PlayerCommand Read(bool blockCombat = false, bool neutral = false) {
    // CurrentAim is the aim to fall back on, and Presses receives the buttons newly pressed since
    // the previous read, as opposed to those merely held.
    return Input->Read(kPlayer, Camera, CurrentAim, blockCombat, neutral, Presses);
  }

  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<test::KeyMouseScript> Script;
  platform::Camera* Camera = nullptr;
  platform::GameObject* Runner = nullptr;
  LocalPlayerInput* Input = nullptr;
  sim::Vec2 CurrentAim = At(7.0f, -7.0f);
  Buttons Presses = Buttons::None;
  std::vector<std::string> Logged;
  // Counted by the hooks tests set; members, as tearing the scene down runs
  // the hooks once more after the test's own locals are gone.
  int TouchClears = 0;
  int Interrupts = 0;

 private:
  platform::Log::Sink _previousSink;
};

TEST_F(LocalPlayerInputTest, KeysMoveAndThePointerAimsAtItsGroundPoint) {
  Make();
  // One over the square root of two: W and D together must give a move of length 1, not (1, 1).
  constexpr float d = 0.70710678f;
  struct Case {
    int X, Y;
    float MoveX, MoveY;
    sim::Vec2 Ground;
  };
  const Case cases[] = {
      {0, 1, 0.0f, 1.0f, At(0.0f, 3.0f)},   {1, 0, 1.0f, 0.0f, At(-2.5f, 1.0f)},
      {0, -1, 0.0f, -1.0f, At(4.0f, 0.0f)}, {-1, 0, -1.0f, 0.0f, At(0.25f, -4.75f)},
      {1, 1, d, d, At(1.0f, 1.0f)},         {0, 0, 0.0f, 0.0f, At(0.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    // Keys carry over from case to case. Walk lets go of those the new direction doesn't need, so
    // the last case, (0, 0), also proves that releasing everything stops the move.
    Script->Walk(c.X, c.Y).PointAtGround(*Camera, c.Ground).Frames();
    const sim::PlayerCommand command = Read();
    EXPECT_EQ(command.PlayerId, kPlayer);
    ExpectNear(command.Move, c.MoveX, c.MoveY, 1e-6f);
    EXPECT_EQ(command.Move, Input->HeldMove());
    ExpectNear(command.AimPoint, sim::ToSingle(c.Ground.X), sim::ToSingle(c.Ground.Y));
    EXPECT_EQ(command.Held, Buttons::None);
    EXPECT_FALSE(command.Actions.has_value());
  }
}

TEST_F(LocalPlayerInputTest, APointerWithoutAGroundPointKeepsTheCurrentAim) {
  Make();
  // Looking level from 10 m up: the top of the screen looks at the sky.
  Camera->Transform().SetRotation(platform::IdentityRotation);
  Script->Point({640.0f, 700.0f}).Frames();
  // Starts away from zero to show that a failed lookup overwrites its output with zero. Read must
  // therefore use the result flag and keep CurrentAim, rather than take that zero as the aim.
  sim::Vec2 aim = At(1.0f, 1.0f);
  EXPECT_FALSE(Input->TryPointOnGround(Camera, aim));
  EXPECT_EQ(aim, sim::Vec2::Zero);
  EXPECT_EQ(Read().AimPoint, CurrentAim);
  // Without a camera there is no ground point either.
  EXPECT_EQ(Input->Read(kPlayer, nullptr, CurrentAim, false, false).AimPoint, CurrentAim);
  // The bottom of the same screen does look down at the ground.
  EXPECT_TRUE(Input->TryScreenOnGround(Camera, 640.0f, 10.0f, aim));
  // With a 60 degree field the lower edge of the screen looks 30 degrees down and meets the ground
  // 10 / tan 30 = 17.3 m ahead; a pixel slightly above it lands farther still.
  EXPECT_GT(sim::ToSingle(aim.Y), 10.0f);
}

TEST_F(LocalPlayerInputTest, HeldButtonsAreHeldInEveryCommand) {
  Make();
  struct Case {
    Key Pressed;
    Buttons Flag;
  };
  const Case cases[] = {{Key::Q, Buttons::SlotQ},
                        {Key::E, Buttons::SlotE},
                        {Key::Space, Buttons::Dash},
                        {Key::R, Buttons::Ultimate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::DisplayNameOf(c.Pressed)));
    Script->Down(c.Pressed).Frames();
    // Three views of one press: PressedThisFrame lasts for its frame, Presses for one read, and
    // Held until the key comes up.
    EXPECT_EQ(Input->PressedThisFrame(), c.Flag);
    EXPECT_EQ(Read().Held, c.Flag);
    EXPECT_EQ(Presses, c.Flag);
    Script->Frames();
    EXPECT_EQ(Input->PressedThisFrame(), Buttons::None);
    EXPECT_EQ(Read().Held, c.Flag);
    EXPECT_EQ(Presses, Buttons::None);
    Script->Up(c.Pressed).Frames();
    EXPECT_EQ(Read().Held, Buttons::None);
  }
  // The second frame is past the presses themselves, so the flags must come from the held state or
  // the latch and not from this frame's edges.
  Script->Press(platform::MouseButton::Left).Press(platform::MouseButton::Right).Frames(2);
  EXPECT_EQ(Read().Held, Buttons::Primary | Buttons::Secondary);
}

TEST_F(LocalPlayerInputTest, AClickBetweenTwoTicksIsHeldInExactlyTheNextCommand) {
  Make();
  // Down and up inside one frame, then a frame in which no tick runs.
  Script->Click().Frames(2);
  // The button is already up, so Held comes from the latch alone. The first read consumes it, and
  // the second finds nothing, which keeps one click from firing twice.
  EXPECT_EQ(Read().Held, Buttons::Primary);
  EXPECT_EQ(Presses, Buttons::Primary);
  EXPECT_EQ(Read().Held, Buttons::None);
  EXPECT_EQ(Presses, Buttons::None);
}

TEST_F(LocalPlayerInputTest, RecastIdsAreTakenWhenTheKeyGoesDown) {
  Make();
  int live = 40;
  // Q is slot 2, the third place in RecastIntents. The other slots answer 0 and stay empty in the
  // expected values.
  Input->RecastIdForSlot = [&live](int slot) { return slot == 2 ? live : 0; };
  // Two presses of Q before one read: the first press's id.
  Script->Tap(Key::Q).Frames();
  live = 41;
  Script->Down(Key::Q).Frames();
  live = 99;  // the world changes after the press; the id does not
  // The ids sampled were 40 at the tap and 41 at the second press. This read covers both presses
  // and reports the first, 40; the next one reports 41 as the key is still down.
  sim::PlayerCommand command = Read();
  EXPECT_EQ(command.Held, Buttons::SlotQ);
  EXPECT_EQ(command.Recasts, sim::RecastIntents(0, 0, 40, 0));
  // Still held: the id of the latest press.
  command = Read();
  EXPECT_EQ(command.Held, Buttons::SlotQ);
  EXPECT_EQ(command.Recasts, sim::RecastIntents(0, 0, 41, 0));
  Script->Up(Key::Q).Frames();
  EXPECT_EQ(Read().Recasts, sim::RecastIntents());
}

TEST_F(LocalPlayerInputTest, AnOpenScreenLeavesOnlyTheDash) {
  Make();
  // Each slot gets an id above zero, so the empty Recasts below can't come from a lookup that had
  // nothing to give.
  Input->RecastIdForSlot = [](int slot) { return slot + 1; };
  Script->Down(Key::Q).Down(Key::Space).Down(Key::R).Click().Frames();
  const sim::PlayerCommand command = Read(/*blockCombat=*/true);
  EXPECT_EQ(command.Held, Buttons::Dash);
  EXPECT_EQ(Presses, Buttons::Dash);
  EXPECT_EQ(command.Recasts, sim::RecastIntents());
  EXPECT_EQ(LocalPlayerInput::Mask(Buttons::Primary | Buttons::Dash, true), Buttons::Dash);
  EXPECT_EQ(LocalPlayerInput::Mask(Buttons::Primary | Buttons::Dash, false),
            Buttons::Primary | Buttons::Dash);
}

TEST_F(LocalPlayerInputTest, ANeutralReadThrowsAwayWhatWasLatchedBeforeIt) {
  Make();
  Input->RecastIdForSlot = [](int) { return 5; };
  // D stays down while Q is already up. The neutral read hides the move and discards the latched
  // Q; the read after it gets the move back, since that is device state, but not the press.
  Script->Walk(1, 0).Tap(Key::Q).Frames();
  const sim::PlayerCommand neutral = Read(false, /*neutral=*/true);
  EXPECT_EQ(neutral, sim::PlayerCommand(kPlayer, sim::Vec2::Zero, CurrentAim, Buttons::None,
                                        std::nullopt, {}));
  const sim::PlayerCommand after = Read();
  EXPECT_EQ(after.Held, Buttons::None);
  EXPECT_EQ(after.Recasts, sim::RecastIntents());
  ExpectNear(after.Move, 1.0f, 0.0f, 0.0f);
}

TEST_F(LocalPlayerInputTest, AMousePressBegunOverTheInterfaceStaysOutOfCombat) {
  // The decision is made when the button goes down and stays with that press until its release,
  // wherever the pointer moves meanwhile.
  Make();
  // The left half of the screen is interface.
  Input->OverUiHook = [](platform::Vector2 at) { return at.x < 640.0f; };
  Script->Point({100.0f, 360.0f}).Press().Frames();
  EXPECT_EQ(Input->PressedThisFrame(), Buttons::None);
  EXPECT_EQ(Read().Held, Buttons::None);
  // Leaving the interface while held does not let it through.
  Script->Point({1000.0f, 360.0f}).Frames();
  EXPECT_EQ(Read().Held, Buttons::None);
  // A key while the pointer rests on the interface is not a pointer press.
  Script->Point({100.0f, 360.0f}).Tap(Key::E).Frames();
  // The mouse button is still down from the press over the interface, so this also checks that the
  // tapped key doesn't bring Primary in with it.
  EXPECT_EQ(Read().Held, Buttons::SlotE);
  // Released, the next press is judged afresh.
  Script->Lift().Frames();
  Script->Point({1000.0f, 360.0f}).Press().Frames();
  EXPECT_EQ(Read().Held, Buttons::Primary);
  EXPECT_EQ(Presses, Buttons::Primary);
}

TEST_F(LocalPlayerInputTest, ACalloutClaimKeepsOnlyMouseButtonsOut) {
  Make();
  CalloutInput* callouts = Runner->GetComponent<CalloutInput>();
  ASSERT_NE(callouts, nullptr);
  // Make adds CalloutInput after the input component, so the input must find its neighbour
  // whichever of the two came first.
  EXPECT_EQ(Input->Callouts(), static_cast<const PointerClaim*>(callouts));
  // Alt with a mouse press is claimed for a callout. Q goes down in the same frame to show that
  // keys pass through the claim.
  Script->Down(Key::LeftAlt).Down(Key::Q).Press().Frames();
  ASSERT_TRUE(Input->PointerClaimed());
  EXPECT_EQ(Input->PressedThisFrame(), Buttons::SlotQ);
  EXPECT_EQ(Read().Held, Buttons::SlotQ);
  // The claim lasts through the frame of the release, then ends.
  Script->Lift().Frames();
  EXPECT_TRUE(Input->PointerClaimed());
  EXPECT_EQ(Read().Held, Buttons::SlotQ);
  Script->Up(Key::LeftAlt).Frames();
  EXPECT_FALSE(Input->PointerClaimed());
  Script->Click().Frames();
  // With Alt up, the click counts again through its latch, while Q has been down since the start.
  EXPECT_EQ(Read().Held, Buttons::Primary | Buttons::SlotQ);
}

TEST_F(LocalPlayerInputTest, SwitchingBetweenTouchAndDesktopDropsLatchedPresses) {
  Make();
  Input->TouchCleared = [this] { ++TouchClears; };
  // This press is never read before the mode changes. The empty read at the end covers it as well
  // as the touch dash.
  Script->Tap(Key::Q).Frames();
  MobileInputMode::SetPreview(true);
  // The switch is noticed during a frame and not inside SetPreview, so a frame must run before
  // TouchCleared is counted.
  Script->Frames();
  EXPECT_EQ(TouchClears, 1);
  // A dash released on the touch controls, waiting for its tick.
  Input->Touch().Begin(3, Buttons::Dash, 0.0, At(1.0f, 0.0f), false, nullptr, 0);
  Input->Touch().End(3, 0.1);
  // Confirms that the dash really is waiting; without it the later zero would prove nothing.
  ASSERT_EQ(Input->Touch().PendingCount(), 1);
  MobileInputMode::SetPreview(false);
  Script->Frames();
  EXPECT_EQ(TouchClears, 2);
  EXPECT_EQ(Input->Touch().PendingCount(), 0);
  EXPECT_EQ(Read().Held, Buttons::None);
  EXPECT_EQ(Presses, Buttons::None);
}

TEST_F(LocalPlayerInputTest, AutomaticTouchComesOnAtATouchAndGoesAtAKeyOrAMouseButton) {
  Make();
  Input->TouchCleared = [this] { ++TouchClears; };
  MobileInputMode::SetDesktop(MobileInputMode::DesktopTouch::Automatic);
  Script->Frames();
  EXPECT_FALSE(Input->TouchEnabled()) << "automatic starts on the devices";
  // Touches go to the backend directly, as the script covers just keys and mouse.
  Backend->TouchBegin(4, {100.0f, 100.0f});
  Script->Frames();
  EXPECT_TRUE(Input->TouchEnabled());
  EXPECT_EQ(TouchClears, 1);
  // Moving the mouse is no press; the touch's own end keeps the mode.
  Backend->MouseMove({300.0f, 300.0f});
  Backend->TouchEnd(4, {100.0f, 100.0f});
  Script->Frames();
  EXPECT_TRUE(Input->TouchEnabled());
  Script->Tap(Key::Q).Frames();
  EXPECT_FALSE(Input->TouchEnabled());
  // Each change of mode clears the touch state once: 1 when the touch turned it on, 2 now that the
  // key turned it off.
  EXPECT_EQ(TouchClears, 2);
  Backend->TouchBegin(5, {100.0f, 100.0f});
  Script->Frames();
  EXPECT_TRUE(Input->TouchEnabled());
  Backend->MouseDown();
  // Down and up fall within one frame, so the press itself must end touch mode, not a button found
  // held.
  Backend->MouseUp();
  Script->Frames();
  EXPECT_FALSE(Input->TouchEnabled());

  // On stays on through keys; off stays off through touches.
  MobileInputMode::SetDesktop(MobileInputMode::DesktopTouch::On);
  Script->Tap(Key::Q).Frames();
  EXPECT_TRUE(Input->TouchEnabled());
  MobileInputMode::SetDesktop(MobileInputMode::DesktopTouch::Off);
  Backend->TouchBegin(6, {100.0f, 100.0f});
  Script->Frames();
  EXPECT_FALSE(Input->TouchEnabled());
  MobileInputMode::Reset();
  EXPECT_EQ(MobileInputMode::Desktop(), MobileInputMode::DesktopTouch::Off);
}

TEST_F(LocalPlayerInputTest, UnderTouchControlTheTouchStateGivesTheCommand) {
  Make();
  MobileInputMode::SetPreview(true);
  Script->Frames();
  // Set after the frame that switched modes, so that the switch isn't counted and the blocked
  // reads below account for the whole count.
  Input->TouchCleared = [this] { ++TouchClears; };
  Input->SetTouchCasterPosition(At(2.0f, 2.0f));
  Input->Touch().SetMove(At(0.0f, 1.0f));
  // Keys mean nothing here.
  Script->Down(Key::Space).Frames();
  sim::PlayerCommand command = Read();
  EXPECT_EQ(command.Held, Buttons::None);
  EXPECT_EQ(command.Move, At(0.0f, 1.0f));
  EXPECT_EQ(Input->HeldMove(), At(0.0f, 1.0f));
  // A screen on a phone stops everything and clears the touch state once.
  command = Read(/*blockCombat=*/true);
  EXPECT_EQ(command, sim::PlayerCommand(kPlayer, sim::Vec2::Zero, CurrentAim, Buttons::None,
                                        std::nullopt, {}));
  // The screen is still open, so this second blocked read must not clear again. The block lasts
  // until a read comes without blockCombat.
  Read(/*blockCombat=*/true);
  EXPECT_EQ(TouchClears, 1);
  EXPECT_TRUE(Input->TouchBlocked());
  EXPECT_EQ(Input->HeldMove(), sim::Vec2::Zero);
  // Set while blocked, the aim is kept but not offered. Once unblocked it comes back as (5, 5)
  // with the caster at (2, 2), so it is a point on the ground and not an offset.
  Input->Touch().SetAim(At(5.0f, 5.0f), false);
  sim::Vec2 aim;
  EXPECT_FALSE(Input->TryPointOnGround(Camera, aim));
  Read();
  EXPECT_FALSE(Input->TouchBlocked());
  EXPECT_TRUE(Input->TryPointOnGround(Camera, aim));
  EXPECT_EQ(aim, At(5.0f, 5.0f));
}

TEST_F(LocalPlayerInputTest, OneShotKeysAnswerInTheirFrameAndTouchRequestsOnce) {
  Make();
  Script->Tap(Key::Tab).Down(Key::F).Frames();
  EXPECT_TRUE(Input->TakeTree());
  // On the keyboard the answer belongs to the frame, so several callers may ask. A touch request
  // further down belongs to the first taker.
  EXPECT_TRUE(Input->TakeTree());  // every call in that frame
  EXPECT_TRUE(Input->TakeInteract());
  EXPECT_FALSE(Input->TakeCancel());
  EXPECT_TRUE(Input->InteractHeld());
  Script->Tap(Key::Escape).Frames();
  EXPECT_FALSE(Input->TakeTree());
  EXPECT_FALSE(Input->TakeInteract());
  EXPECT_TRUE(Input->TakeCancel());
  EXPECT_TRUE(Input->InteractHeld());

  MobileInputMode::SetPreview(true);
  Script->Frames();
  // F is still down on the keyboard, but under touch control the devices no longer answer.
  EXPECT_FALSE(Input->InteractHeld());
  Input->RequestTree();
  Input->RequestCancel();
  EXPECT_TRUE(Input->TakeTree());
  EXPECT_FALSE(Input->TakeTree());
  EXPECT_FALSE(Input->TakeInteract());
  // The cancel requested above has not been taken yet, and clearing the touch state drops it.
  Input->ClearTouch();
  EXPECT_FALSE(Input->TakeCancel());
}

TEST_F(LocalPlayerInputTest, ClearingAndMaskingDropWhatIsLatched) {
  Make();
  Input->RecastIdForSlot = [](int) { return 8; };
  Input->Interrupted = [this] { ++Interrupts; };
  Script->Tap(Key::Q).Tap(Key::Space).Frames();
  // The mask works on presses already latched: both keys are up again, so Q is gone for good and
  // just the dash reaches the next read.
  Input->ApplyAuthorityInputMask(false, /*blockCombat=*/true);
  sim::PlayerCommand command = Read();
  EXPECT_EQ(command.Held, Buttons::Dash);
  EXPECT_EQ(command.Recasts, sim::RecastIntents());

  Script->Tap(Key::Q).Frames();
  Input->Interrupt();
  EXPECT_EQ(Interrupts, 1);
  // Checked in the frame of the tap itself, so an interrupt also erases the current frame's press
  // and not just the latch.
  EXPECT_EQ(Input->PressedThisFrame(), Buttons::None);
  command = Read();
  EXPECT_EQ(command.Held, Buttons::None);
  // Held keys are still held: clearing drops latches, not devices.
  Script->Down(Key::E).Frames();
  Input->ClearAllInput();
  command = Read();
  EXPECT_EQ(command.Held, Buttons::SlotE);
  // The hook answered 8 when E went down, so an empty result means that clearing forgets the ids
  // of keys still held.
  EXPECT_EQ(command.Recasts, sim::RecastIntents());
}

TEST_F(LocalPlayerInputTest, ATouchDragBecomesAnOffsetOnTheGround) {
  Make();
  // Straight down from 10 m with a 60 degree field: half the screen height
  // spans 10 tan 30 metres.
  const float half = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  Input->SetTouchCasterPosition(At(0.0f, 0.0f));
  // A drag of 50 on a surface 100 high is half the height, so it covers the full half span, 10 x
  // 0.577 = 5.77 m. The sign flips because the drag's y runs against the ground's.
  ExpectNear(Input->ProjectTouchDelta(Camera, 0.0f, 50.0f, 200.0f, 100.0f), 0.0f, -half);
  ExpectNear(Input->ProjectTouchDelta(Camera, 0.0f, -25.0f, 200.0f, 100.0f), 0.0f, half / 2);
  // From a caster off centre, the same offset.
  Input->SetTouchCasterPosition(At(1.0f, 2.0f));
  // The caster's position must cancel out of the result, or the same drag would aim differently
  // depending on where the player stands.
  ExpectNear(Input->ProjectTouchDelta(Camera, 0.0f, 50.0f, 200.0f, 100.0f), 0.0f, -half);
  EXPECT_EQ(Input->ProjectTouchDelta(nullptr, 0.0f, 50.0f, 200.0f, 100.0f), sim::Vec2::Zero);
}

TEST_F(LocalPlayerInputTest, WithoutControlsItLogsAndAnswersNeutralCommands) {
  Make(nullptr);
  // Make has already run a frame, so one entry means the message isn't repeated frame by frame.
  ASSERT_EQ(Logged.size(), 1u);
  EXPECT_EQ(Logged[0], "LocalPlayerInput has no InputActionAsset assigned.");
  // The component turns itself off, yet Read may still be called and answers with a neutral
  // command that keeps the aim.
  EXPECT_FALSE(Input->Enabled());
  Script->Down(Key::Space).Frames();
  EXPECT_EQ(Read(), sim::PlayerCommand(kPlayer, sim::Vec2::Zero, CurrentAim, Buttons::None,
                                       std::nullopt, {}));
  EXPECT_EQ(Input->HeldMove(), sim::Vec2::Zero);
}

// A "Player" map with every action but the one left out.
std::shared_ptr<const platform::ActionAsset> ControlsWithout(std::string_view missing) {
  auto asset = std::make_shared<platform::ActionAsset>();
  platform::ActionMap& map = asset->AddMap("Player");
  // Keeps the source asset alive for the whole loop over its actions.
  const auto source = PlayerControls::Default();
  for (const auto& action : source->GetMap("Player").Actions()) {
    if (action->Name() == missing) continue;
    platform::Action& copy = map.AddAction(action->Name(), action->Type());
    for (const platform::Binding& binding : action->Bindings())
      if (!binding.IsComposite && !binding.IsPartOfComposite) copy.AddBinding(binding.Path);
  }
  return asset;
}

TEST_F(LocalPlayerInputTest, AMapWithoutAGameplayActionFailsAndLeavesTheInputInert) {
  Make(ControlsWithout("Dash"));
  ASSERT_FALSE(Logged.empty());
  EXPECT_NE(Logged[0].find("Dash"), std::string::npos) << Logged[0];
  // Q is bound in this map, but one missing gameplay action leaves the whole input inert, not just
  // the dash.
  Script->Down(Key::Space).Down(Key::Q).Frames();
  EXPECT_EQ(Read(), sim::PlayerCommand(kPlayer, sim::Vec2::Zero, CurrentAim, Buttons::None,
                                       std::nullopt, {}));
}

TEST_F(LocalPlayerInputTest, AMapWithoutInspectLeavesTheInspectKeyToAlt) {
  Make(ControlsWithout("Inspect"));
  // Inspect is optional, unlike Dash: its absence is not logged, and gameplay keys such as Q go on
  // working.
  EXPECT_TRUE(Logged.empty());
  EXPECT_EQ(LocalPlayerInput::InspectAction(), nullptr);
  EXPECT_FALSE(CalloutInput::AltHeld());
  Script->Down(Key::RightAlt).Down(Key::Q).Frames();
  EXPECT_TRUE(CalloutInput::AltHeld());
  EXPECT_EQ(Read().Held, Buttons::SlotQ);
}

TEST_F(LocalPlayerInputTest, StoredBindingsApplyAndUnreadableOnesLeaveTheDefaults) {
  // Dash moved to K.
  Preferences::Current().bindings =
      R"({"bindings":[{"action":"Player/Dash","id":"Player/Dash/0","path":"<Keyboard>/k",)"
      R"("interactions":"","processors":""}]})";
  Make();
  Script->Down(Key::K).Frames();
  EXPECT_EQ(Read().Held, Buttons::Dash);
  EXPECT_TRUE(Logged.empty());

  // K is let go first so that the first component's dash doesn't stay down into the second half.
  Script->ReleaseAll().Frames();
  Preferences::Current().bindings = "{not json";
  LocalPlayerInput& second = platform::GameObject::Create("Second").AddComponent<LocalPlayerInput>(
      PlayerControls::Default(), 0.0f);
  // No frame has run since the second component was added, so the message comes from its setup.
  // Just the two ends are compared, leaving the parser's reason between the brackets free to vary.
  ASSERT_EQ(Logged.size(), 1u);
  EXPECT_EQ(Logged[0].rfind("[Controls] the saved bindings could not be read (", 0), 0u)
      << Logged[0];
  EXPECT_TRUE(Logged[0].ends_with("); using the defaults")) << Logged[0];
  Script->Down(Key::Space).Frames();
  EXPECT_EQ(second.Read(kPlayer, Camera, CurrentAim, false, false).Held, Buttons::Dash);
}

TEST_F(LocalPlayerInputTest, TheInspectActionFollowsTheEnabledComponent) {
  // The action is reached through a static function, so a null here also shows that nothing is
  // left over from an earlier scene.
  EXPECT_EQ(LocalPlayerInput::InspectAction(), nullptr);
  Make();
  ASSERT_NE(LocalPlayerInput::InspectAction(), nullptr);
  EXPECT_EQ(LocalPlayerInput::InspectAction()->Name(), "Inspect");
  // It is the component's own action and not a copy, so callers must ask again after the component
  // is turned off or on instead of keeping the pointer.
  EXPECT_EQ(&LocalPlayerInput::InspectAction()->Map(), Input->Map());
  Input->SetEnabled(false);
  EXPECT_EQ(LocalPlayerInput::InspectAction(), nullptr);
  Input->SetEnabled(true);
  EXPECT_NE(LocalPlayerInput::InspectAction(), nullptr);
}

}  // namespace
}  // namespace game
