// Two cinder orbits through the real backend, written as a PNG:
//   velmora_orbit_smoke [--out PATH]
// On the left a plain ring of five fire orbs; on the right a ring inside a
// frost area, its orbs steaming.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/assets/StandInAssets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/OrbitState.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldPieces.h"

// Poses two orbits in a simulation world that is never stepped and photographs the result. The
// callback builds the stage and the world, makes one view for each orbit, then sets the tick and
// places both views by hand before each of 24 frames. One more frame is drawn for the picture. A
// false return or an exception inside the callback becomes exit status 1 through InWindow.
int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "orbit.png");
  return smoke_main::InWindow("orbit", "orbit", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(30);
    platform::StandInAssets::Register();
    const auto library = presentation::EffectCatalogue();

    still_smoke::Stage({.Camera = {0.0f, 9.0f, -10.0f},
                        .Pitch = 40.0f,
                        .Stone = {0.12f, 0.11f, 0.1f, 1.0f},
                        .FloorSize = 40.0f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f}});

    sim::SimWorld world(nullptr, 1);
    sim::OrbitState* orbits[2] = {&sim_testing::AddOrbit(world, sim_testing::At(-4, 0)),
                                  &sim_testing::AddOrbit(world, sim_testing::At(4, 0))};
    // The frost zone shares its centre with the second orbit, so index 1 is the steaming one in
    // the loops and the report below.
    sim_testing::AddZone(world, sim::Element::Frost, sim_testing::At(4, 0), sim::SimScalar(5),
                         sim::SimScalar(0));
    const platform::Vector3 centres[2] = {{-4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    presentation::OrbitView* views[2] = {};
    for (int i = 0; i < 2; ++i) {
      orbits[i]->OrbCount = 5;
      // The loop below stops at tick 11, so neither orbit reaches its end tick while it is drawn.
      orbits[i]->EndTick = 1000;
      views[i] = presentation::OrbitView::Create(library.get(), nullptr, orbits[i], 0.0f,
                                                 centres[i], 1.0f);
      if (views[i] == nullptr) throw std::runtime_error("no orbit view");
    }
    for (int f = 0; f < 24; ++f) {
      // Two frames share a tick, and Place gets the half step between: frames 6 and 7 both have
      // tick 3, with times 3.0 and 3.5.
      world.Tick = f / 2;
      for (int i = 0; i < 2; ++i)
        views[i]->Place(&world, *orbits[i], static_cast<float>(f) * 0.5f, centres[i]);
      window.Frame();
    }
    // The request has to come before the frame it captures. Nothing is placed again, so the
    // picture keeps the poses of time 11.5.
    window.CaptureNextFrame();
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "orbit smoke: cannot write %s\n", out.c_str());
      return false;
    }
    // The state is only printed, with -1 for an orb without the look component; it does not change
    // the exit status.
    const auto* look = views[1]->Orb(0)->GetComponent<presentation::CinderOrbLook>();
    std::printf("screenshot %s: right orbit shows state %d\n", out.c_str(),
                look != nullptr ? static_cast<int>(look->Shown().State) : -1);
    return true;
  });
}
