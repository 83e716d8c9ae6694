// The HUD's per-frame refresh in a fought room: seed 1 with four seats
// played by the bots' controller, stepped past the floor intro into room
// 1's fight, so the party list holds three rows. Measured alone and with
// the panel's restyle and layout that follow it in a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Panel.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/runs/FloorIntroRules.h"
#include "tools/common/SeatDriver.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/icons/KitIcons.h"

namespace ui {
void RegisterKitStyles();
}

namespace {

struct FoughtRoom {
  platform::Platform Host;
  platform::ui::Panel Ui{"Hud", {.Mode = platform::ui::PanelScale::ConstantPixelSize}};
  sim::Simulation Sim{nullptr, 1};
  headless::SeatDriver Driver{4};
  ui::HudView* View = nullptr;

  FoughtRoom() {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                            sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
    Sim.StartRun(1, classes);
    sim::SimWorld& world = Sim.World();
    for (int i = 0; i < 2000 && (sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)) ||
                                 world.Enemies.size() < 4);
         ++i)
      Sim.Step(Driver.Commands(world));
    ui::KitIcons::Register();
    Ui.SetImageSource(ui::KitIcons::ImageSource());
    ui::RegisterKitStyles();
    Ui.AddStyleSheet("styles/Kit");
    View = &platform::GameObject::Create("Hud").AddComponent<ui::HudView>(
        ui::HudView::Setup{.Icons = &ui::KitIcons::Abilities(), .RunIcons = &ui::KitIcons::Run()});
    View->Build(Ui.Root());
  }
  // The panel goes before the view's object: the view lets go of it first.
  ~FoughtRoom() { View->Teardown(); }

  ui::HudFrame Frame(float now) const {
    ui::HudFrame f;
    f.World = &Sim.World();
    f.Loop = &Sim;
    f.LocalId = 1;
    f.Events = Sim.World().Events;
    f.FrameSeconds = f.UnscaledSeconds = 1.0f / 60.0f;
    f.Clock = f.Unscaled = now;
    f.StreakNow = static_cast<float>(Sim.World().Tick) / 30.0f;
    f.VisualTick = static_cast<float>(Sim.World().Tick);
    return f;
  }
};

void HudRefresh(benchmark::State& state) {
  FoughtRoom room;
  const bool withPanel = state.range(0) != 0;
  float now = 1.0f;
  for (int i = 0; i < 10; ++i) {
    room.View->Refresh(room.Frame(now += 1.0f / 60.0f));
    room.Ui.Update(1.0f / 60.0f);
  }
  for (auto _ : state) {
    room.View->Refresh(room.Frame(now += 1.0f / 60.0f));
    if (withPanel) room.Ui.Update(1.0f / 60.0f);
  }
  state.counters["rows"] = room.View->Party()->Shown();
  state.counters["enemies"] = static_cast<double>(room.Sim.World().Enemies.size());
}
BENCHMARK(HudRefresh)->Arg(0)->Arg(1)->ArgNames({"panel"})->Unit(benchmark::kMicrosecond);

}  // namespace
