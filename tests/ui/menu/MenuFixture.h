#pragma once
// A headless panel with the kit's and the menu's sheets, strict.
#include "tests/ui/kit/KitFixture.h"

namespace ui {
void RegisterMenuStyles();
}

namespace velmora::testing {

class MenuTest : public KitTest {
 public:
  MenuTest() {
    ui::RegisterMenuStyles();
    UseKitSheet();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/Menu"));
  }
  // One frame: the backend's clocks, then the panel.
  void Frame(double seconds = 1.0 / 60.0) {
    Host.Step(seconds);
    Ui.Update(static_cast<float>(seconds));
  }
};

}  // namespace velmora::testing
