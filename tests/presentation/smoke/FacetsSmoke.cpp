// The ultimates' facet looks through the real backend, written as a PNG:
//   velmora_facets_smoke [--out PATH]
// A Heat Shock eruption at the height of its swell on the left, a
// Stormline discharge across the middle with a Lightning Rod ring at its
// far end, and a Fire Dance and an Icebreak wave rolling out on the right.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/assets/StandInAssets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/effects/UltimateFacetLooks.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"

namespace {

// Sim vectors hold sim scalars, so float coordinates have to be converted one by one.
sim::Vec2 At(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }

}  // namespace

// Drives the looks from hand-filled events and effect states, with no world running. Looks are
// started at two moments of a six-frame loop, and the frame after the loop is the one captured.
int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "facets.png");
  return smoke_main::InWindow("facets", "facets", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(30);
    platform::StandInAssets::Register();
    auto catalogue = presentation::EffectCatalogue();
    still_smoke::Stage({.Camera = {0.0f, 10.0f, -12.0f},
                        .Pitch = 40.0f,
                        .Stone = {0.2f, 0.19f, 0.18f, 1.0f},
                        .FloorSize = 40.0f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f},
                        .SunPitch = 55.0f});
    platform::GameObject& root = platform::GameObject::Create("Facets");
    presentation::UltimateFacetLooks looks(catalogue, &root.Transform());

    // Both states start at tick 0 and are passed on with tick 0 below, so each wave is shown from
    // its very beginning.
    sim::EffectState dance;
    dance.Position = At(5.0f, 2.5f);
    dance.Direction = At(0.0f, 1.0f);
    dance.Radius = sim::FromSingle(0.6f);
    dance.Length = sim::FromSingle(3.0f);
    dance.StartTick = 0;
    dance.EndTick = 18;
    sim::EffectState ice;
    ice.Position = At(3.0f, -3.5f);
    ice.Direction = At(1.0f, 0.0f);
    ice.Radius = sim::FromSingle(2.0f);
    ice.Length = sim::FromSingle(5.0f);
    ice.StartTick = 0;
    ice.EndTick = 12;
    // Each comparison with nullptr adds 1 when a look was made, so a full run reaches 5. The
    // number is only printed; a missing look lowers it without changing the result.
    int shown = 0;
    // The start frames decide how old each look is in the picture. At 30 frames a second, those
    // begun at f = 0 have run 6 frames (0.2 s) by the end of the loop, and those begun at f = 3
    // have run 3 (0.1 s). A longer loop would show them all at a later stage.
    for (int f = 0; f < 6; ++f) {
      if (f == 0) {
        shown += looks.ForEvent({.Type = sim::SimEventType::HeatShockPulse,
                                 .Subject = 1,
                                 .Position = At(-5.0f, 0.5f),
                                 .Amount = sim::FromSingle(3.0f)},
                                1.0f) != nullptr;
        shown += looks.FireDance(dance, 0, 1.0f) != nullptr;
        shown += looks.IcebreakWave(ice, 0, 1.0f, nullptr) != nullptr;
      }
      // The two strikes start three frames after the others, so they are caught at a younger age.
      if (f == 3) {
        shown += looks.ForEvent({.Type = sim::SimEventType::StormlineStrike,
                                 .Subject = 1,
                                 .Position = At(-1.5f, -2.0f),
                                 .SegmentEnd = At(1.5f, 5.0f)},
                                1.0f) != nullptr;
        // This is the same point as the discharge's SegmentEnd above, which puts the ring at the
        // line's end. The two have to be moved together.
        shown += looks.ForEvent({.Type = sim::SimEventType::LightningRodStrike,
                                 .Subject = 1,
                                 .Other = 4,
                                 .Position = At(1.5f, 5.0f)},
                                1.0f) != nullptr;
      }
      window.Frame();
    }
    // The request comes first, because it applies to the frame run after it.
    window.CaptureNextFrame();
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "facets smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s: %d facet looks\n", out.c_str(), shown);
    // The looks are disposed of while the window, the catalogue and the root object they were
    // built on still exist. A failed write returns earlier and does not pass through here.
    looks.Dispose();
    return true;
  });
}
