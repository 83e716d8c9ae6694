// The two area ultimates through the real backend, written as a PNG:
//   velmora_curtains_smoke [--out PATH]
// The Inferno (flame sectors, curtain of tongues, molten floor) beside the
// Whiteout (blizzard wall and settling snow), both swollen to full size.
#include <cstdio>
#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"

namespace {

// Places two effect states side by side in a hand-made world and has the catalogue pick the view
// template for each. The helper dates an effect from the world's current tick, so that tick must
// be set first. Afterwards the world's tick is advanced by hand while frames run, with no
// simulation step here, and one final frame is captured and written.
sim::EffectState& Ultimate(sim::SimWorld& world, sim::AbilityId source, sim::Element element,
                           float x) {
  auto effect = std::make_shared<sim::EffectState>();
  effect->Source = source;
  effect->Body = sim::Body::Zone;
  effect->Element = element;
  effect->OwnerId = 1;
  effect->Position = sim::Vec2(sim::FromSingle(x), sim::FromSingle(0.0f));
  effect->Radius = sim::FromSingle(4.0f);
  // Starting 40 ticks in the past makes the effect already under way when its view is first shown;
  // the end, 600 ticks ahead, stays well beyond the frames run here.
  effect->StartTick = world.Tick - 40;
  effect->TickIntervalTicks = 10;
  effect->EndTick = world.Tick + 600;
  return world.AddEffect(effect);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "curtains.png");
  return smoke_main::InWindow("curtains", "curtains", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(30);
    platform::StandInAssets::Register();
    auto catalogue = presentation::EffectCatalogue();

    still_smoke::Stage({.Camera = {0.0f, 11.0f, -14.0f},
                        .Pitch = 38.0f,
                        .Stone = {0.2f, 0.19f, 0.18f, 1.0f},
                        .FloorSize = 40.0f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f},
                        .SunPitch = 55.0f});

    sim::SimWorld world(nullptr, 1);
    world.Tick = 1000;
    // With a radius of 4, centres at x -5 and 5 cover -9 to -1 and 1 to 9, leaving a gap of 2
    // between the two.
    sim::EffectState& inferno = Ultimate(world, sim::AbilityId::Inferno, sim::Element::Fire, -5.0f);
    sim::EffectState& whiteout =
        Ultimate(world, sim::AbilityId::Whiteout, sim::Element::Frost, 5.0f);
    auto loop = game::GameLoop::Presentation(world);
    int shown = 0;
    for (sim::EffectState* effect : {&inferno, &whiteout}) {
      platform::GameObject* view = platform::Assets::Instantiate(catalogue->For(*effect, &world));
      // An effect without a view is left out of the count, so the printed number tells how many of
      // the two were really shown.
      if (view == nullptr) continue;
      view->GetComponent<presentation::EffectView>()->Show(loop.get(), *effect, 1.0f);
      ++shown;
    }
    for (int f = 0; f < 30; ++f) {
      // The tick moves on even frames only, so 30 frames take it from 1000 to 1015, while the
      // views get a full second at the capture rate of 30. The captured frame adds no tick and
      // shows the effects at an age of 55 ticks.
      if (f % 2 == 0) ++world.Tick;
      window.Frame();
    }
    window.CaptureNextFrame();
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "curtains smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s: %d ultimate views\n", out.c_str(), shown);
    return true;
  });
}
