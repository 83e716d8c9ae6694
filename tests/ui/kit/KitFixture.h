/*
 * Gives kit tests a strict host, registered styles and a record of played cues, while loading the
 * sheet into the panel is left to tests that ask for it.
 */
#pragma once
// A headless panel with the kit's sheet, and the interface cues it heard.
#include <vector>

#include "game/overlays/UiSounds.h"
#include "platform/assets/Assets.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/kit/Kit.h"

namespace ui {
void RegisterKitStyles();
}

namespace velmora::testing {

class KitTest : public UiTest {
 public:
  KitTest() {
    Host.SetStrict(true);
    ui::RegisterKitStyles();
    _listener = game::UiSounds::AddPlayed([this](game::UiCue cue) { Cues.push_back(cue); });
  }
  // The listener holds `this` and writes to Cues, so it must be removed before the fixture goes.
  ~KitTest() override { game::UiSounds::RemovePlayed(_listener); }

  void UseKitSheet() { ASSERT_TRUE(Ui.AddStyleSheet("styles/Kit")); }

  std::vector<game::UiCue> Cues;

 private:
  int _listener = 0;
};

inline std::vector<std::string> ClassesOf(const platform::ui::Element& e) { return e.Classes(); }

}  // namespace velmora::testing
