// The rolling boulder through the real backend, written as a PNG:
//   velmora_boulder_smoke [--out PATH]
// Two boulders on a stone floor: one rolling, one 0.2 s into its break with
// its shards, dust and embers in flight.
#include <cstdio>
#include <memory>
#include <string>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"

namespace {

// Builds two boulder states by hand in a world whose tick stands still, and lets effect views draw
// them over a still stage. The helper derives each boulder's place from its start tick and the
// world's current tick, so the tick must be set before it is called. The end tick alone decides
// which boulder is rolling and which has already ended. The views then run for a few frames, and
// the last of these is captured and written.
sim::EffectState& Boulder(sim::SimWorld& world, int id, sim::Vec2 from, int start, int end) {
  auto e = std::make_shared<sim::EffectState>();
  e->Id = id;
  e->Source = sim::AbilityId::Meteor;
  e->Body = sim::Body::Zone;
  e->Element = sim::Element::Fire;
  e->OwnerId = 1;
  e->Speed = 6;
  e->Velocity = sim::Vec2(6, 0);
  // Travel is speed times elapsed ticks at 30 ticks a second. The product becomes a SimScalar
  // before the division, so a fraction of a unit is not lost to integer division.
  e->Position = from + sim::Vec2(sim::SimScalar(6 * (world.Tick - start)) / 30, 0);
  e->PreviousPosition = from;
  e->Radius = sim::Tuning::RollingBoulderRadius;
  e->StartTick = start;
  e->EndTick = end;
  return world.AddEffect(e);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "boulder.png");
  return smoke_main::InWindow("boulder", "boulder", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(30);
    // Registration comes first because the boulder is instantiated by its asset path further down.
    platform::StandInAssets::Register();
    presentation::RegisterEffectAssets();

    still_smoke::Stage({.Camera = {0.0f, 6.5f, -8.0f},
                        .Pitch = 35.0f,
                        .Stone = {0.36f, 0.34f, 0.31f, 1.0f},
                        .FloorSize = 40.0f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f}});

    sim::SimWorld world(nullptr, 1);
    world.Tick = 100;
    // At tick 100 this one has rolled 20 ticks, 6 * 20 / 30 = 4 units, from x -7 to -3, and its
    // end is far off.
    sim::EffectState& rolling = Boulder(world, 1, sim::Vec2(-7, 1), 80, 1000);
    // 40 ticks of rolling carry this one 8 units, from x -4 to 4; its end at 94 lies 6 ticks back,
    // which is 0.2 s.
    sim::EffectState& broken = Boulder(world, 2, sim::Vec2(-4, -1), 60, 94);
    auto loop = game::GameLoop::Presentation(world);
    platform::GameObject* views[2] = {};
    int made = 0;
    for (sim::EffectState* state : {&rolling, &broken}) {
      views[made] = platform::Assets::Instantiate("Effects/Fire/Boulder");
      views[made]->GetComponent<presentation::EffectView>()->Show(loop.get(), *state, 1.0f);
      ++made;
    }
    for (int f = 0; f < 5; ++f) window.Frame();
    window.CaptureNextFrame();
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "boulder smoke: cannot write %s\n", out.c_str());
      return false;
    }
    // The second view belongs to the broken boulder, by the order of the list above. Without the
    // component the line reports 0 and 0 shards.
    const auto* rock = views[1]->GetComponent<presentation::RollingRock>();
    std::printf("screenshot %s: breaking %d, %zu shards\n", out.c_str(),
                rock != nullptr && rock->Breaking() ? 1 : 0,
                rock != nullptr ? rock->Launched().size() : 0u);
    return true;
  });
}
