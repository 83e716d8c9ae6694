// The scripted solo run into the second room played on a phone through the
// HUD's on-screen controls: fingers land on the stick and the buttons where
// they are laid out, and the recording the run leaves replays.
#include <optional>

#include <gtest/gtest.h>

#include "game/session/GameScenes.h"
#include "platform/core/Objects.h"
#include "tests/game/input/touch/TouchScript.h"
#include "tests/game/session/ScriptedRun.h"
#include "ui/hudview/HudView.h"

namespace {

using namespace game_testing;

// The script's intent by finger: the attack finger rests and drags toward
// the aim, casts are taps at the assisted target, the dash is dragged
// toward the aim.
class OnScreenDevice final : public Device {
 public:
  void Play(const Intent& intent, const sim::PlayerState& me, game::LocalPlayerInput&) override {
    const ui::HudView* hud = platform::Objects::FindFirst<ui::HudView>();
    ui::MobileControls* controls = hud != nullptr ? hud->TouchControls() : nullptr;
    if (controls == nullptr) return;
    if (controls != _bound) {
      // A new scene's HUD: the fingers on the old one went with its panel.
      _bound = controls;
      _script.emplace(*controls);
    }
    TouchScript& fingers = *_script;
    fingers.CasterPosition = me.Position;
    fingers.Stick(intent.Move.Normalized());
    const Vec2 toward = intent.Aim - me.Position;
    if (intent.Attack) {
      fingers.Press(Buttons::Primary);
      fingers.Drag(Buttons::Primary, toward);
      Rested |= fingers.Holding(Buttons::Primary);
    } else {
      fingers.Lift(Buttons::Primary);
    }
    if (sim::HasAny(intent.Taps & Buttons::SlotQ)) fingers.Tap(Buttons::SlotQ);
    if (sim::HasAny(intent.Taps & Buttons::Dash)) fingers.DashToward(toward);
  }

  bool Rested = false;

 private:
  ui::MobileControls* _bound = nullptr;
  std::optional<TouchScript> _script;
};

class TouchRunTest : public ScriptedRun {};

TEST_F(TouchRunTest, FingersOnTheControlsPlayIntoTheSecondRoomAndTheRecordingReplays) {
  Backend = std::make_unique<platform::Platform>();
  Backend->SetPlatformKind(platform::PlatformKind::Android);
  game::GameScenes::SetInterfaceDressing(
      [](platform::GameObject& runner) { ui::AddHudView(runner); });
  OnScreenDevice device;
  ExpectTheWholeWay(device);
  EXPECT_TRUE(device.Rested) << "the attack button held its finger";
}

}  // namespace
