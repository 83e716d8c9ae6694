#pragma once
// A headless panel with the kit's and the HUD's sheets, and a small world
// to read: players seated with run members.
#include <memory>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"
#include "tests/ui/kit/KitFixture.h"

namespace ui {
void RegisterHudStyles();
}

namespace velmora::testing {

class HudTest : public KitTest {
 public:
  HudTest() {
    ui::RegisterHudStyles();
    UseKitSheet();
    EXPECT_TRUE(Ui.AddStyleSheet("styles/Hud"));
  }

  // Lays the panel out as a frame would.
  void Layout() { Ui.Update(0.0f); }

  static std::unique_ptr<sim::Simulation> Players(int count) {
    sim_testing::WorldBuilder builder;
    for (int i = 0; i < count; ++i)
      builder.Player(sim_testing::At(2 * i, 0), sim::AbilityId::Fireball);
    auto simulation = builder.Build();
    for (int i = 1; i <= count; ++i) sim_testing::SeatMember(simulation->World(), i);
    return simulation;
  }
};

}  // namespace velmora::testing
