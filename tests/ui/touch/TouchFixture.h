#pragma once
// A phone: the headless platform set to Android, one panel unit to the
// pixel, the local input on a runner object, and the on-screen controls on
// the panel with the kit's, the HUD's and the controls' sheets.
#include <memory>

#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/PlayerControls.h"
#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/kit/SlotElement.h"
#include "ui/touch/MobileControls.h"
#include "ui/touch/MobilePointerControl.h"

namespace velmora::testing {

class TouchTest : public HudTest {
 public:
  TouchTest() {
    Host.SetPlatformKind(platform::PlatformKind::Android);
    ui::MobileControls::RegisterStyles();
    EXPECT_TRUE(Ui.AddStyleSheet(ui::MobileControls::StyleSheetName));
    RunnerObject = &platform::GameObject::Create("Runner");
    Input =
        &RunnerObject->AddComponent<game::LocalPlayerInput>(game::PlayerControls::Default(), 0.0f);
    Host.Step(1.0 / 60.0);
  }
  ~TouchTest() override {
    if (Controls != nullptr) Controls->Dispose();
    game::Preferences::Current().touchScalePercent = 100;
    game::Preferences::Current().touchMirrored = false;
    game::MobileInputMode::Reset();
  }

  ui::MobileControls& Make() {
    Controls = &Root().Make<ui::MobileControls>(Input, [this] { return Clock; });
    Layout();
    return *Controls;
  }

  // A frame of the one-player world: the refresh, then the panel's layout.
  void Frame(bool blocked = false, bool preview = false) {
    Layout();
    Controls->Refresh(&World(), &Player(), blocked, preview);
    Layout();
  }

  sim::SimWorld& World() { return Sim->World(); }
  sim::PlayerState& Player() { return *World().Players.front(); }

  static bool Displayed(const platform::ui::Element& e) {
    for (const platform::ui::Element* at = &e; at != nullptr; at = at->Parent())
      if (at->Resolved().DisplayMode == platform::ui::Display::None) return false;
    return true;
  }

  // Where a control's box centre is drawn, in panel units.
  static platform::Vector2 Centre(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    return e.PanelTransform().Apply({r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f});
  }

  float PanelWidth() { return Ui.Size().x; }
  float PanelHeight() { return Ui.Size().y; }

  platform::GameObject* RunnerObject = nullptr;
  game::LocalPlayerInput* Input = nullptr;
  ui::MobileControls* Controls = nullptr;
  double Clock = 10.0;
  std::unique_ptr<sim::Simulation> Sim = Players(1);
};

}  // namespace velmora::testing
