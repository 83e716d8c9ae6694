// Hazard views through the real backend, written as a PNG:
//   velmora_hazards_smoke [--out PATH]
// A staged floor: a lava grate erupting beside one still stirring, a strike
// warning three quarters full, a rime patch overlapping embers under one
// hostile outline, a storm patch, an ice trail of three segments and a
// death-blast fuse, seen from above.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/HazardBindings.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"

namespace {

// Builds a still sim world of ten hazards by hand, has the hazard views draw it for a few frames
// and writes one captured frame as a PNG. The helpers turn plain floats into sim scalars and push
// hazards into the world's list; main hands that world to a presentation loop, which the bindings
// read before each window frame. No sim step is called here, so each hazard's timing follows from
// its ticks against the tick set by hand. Only a failed PNG write makes the lambda return false.
sim::Vec2 At(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// live and endTick are absolute world ticks, not durations. Callers pass end equal to at for a
// hazard without length; only the ice trail gives two different points.
void Add(sim::SimWorld& world, int id, sim::HazardKind kind, sim::Vec2 at, sim::Vec2 end,
         float radius, int live, int endTick) {
  auto h = std::make_shared<sim::HazardState>();
  h->Id = id;
  h->Kind = kind;
  h->Position = at;
  h->SegmentEnd = end;
  h->Radius = sim::FromSingle(radius);
  h->LiveTick = live;
  h->EndTick = endTick;
  h->OwnerEnemyId = 9;
  world.Hazards.push_back(h);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "hazards.png");
  return smoke_main::InWindow("hazards", "hazards", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(30);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    auto catalogue = presentation::EffectCatalogue();
    // The library is a separate object built from the catalogue's, so the Telegraph name below is
    // set on this one alone.
    auto library = std::make_shared<presentation::EffectLibrary>(*catalogue);
    library->Telegraph = presentation::TelegraphTemplateName;

    // The floor lies below the grates' trays: the staged floor has no openings.
    still_smoke::Stage({.Camera = {0.0f, 15.0f, -11.0f},
                        .Pitch = 55.0f,
                        .Stone = {0.2f, 0.19f, 0.18f, 1.0f},
                        .FloorSize = 40.0f,
                        .FloorHeight = -0.6f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f},
                        .SunPitch = 55.0f});

    sim::SimWorld world(nullptr, 1);
    // The reference for the ticks below: the first lava went live at 990, 10 ticks ago, while the
    // second waits until 1010, 10 ticks ahead.
    world.Tick = 1000;
    // These centres must match the two lava hazards below, so move them together.
    world.Grates = {At(-7.0f, 3.0f), At(-7.0f, -1.5f)};
    Add(world, 1, sim::HazardKind::Lava, At(-7.0f, 3.0f), At(-7.0f, 3.0f), 1.645f, 990, 1200);
    Add(world, 2, sim::HazardKind::Lava, At(-7.0f, -1.5f), At(-7.0f, -1.5f), 1.645f, 1010, 1200);
    Add(world, 3, sim::HazardKind::Strike, At(-2.0f, 4.0f), At(-2.0f, 4.0f), 1.5f, 1008, 1009);
    Add(world, 4, sim::HazardKind::Rime, At(1.5f, 1.0f), At(1.5f, 1.0f), 1.6f, 1000, 1200);
    // Its centre is about 1.88 from the rime's, less than the radii's sum of 1.6 + 1.3 = 2.9, so
    // the two overlap.
    Add(world, 5, sim::HazardKind::Embers, At(3.2f, 1.8f), At(3.2f, 1.8f), 1.3f, 1000, 1200);
    Add(world, 6, sim::HazardKind::StormPatch, At(6.5f, 4.0f), At(6.5f, 4.0f), 1.4f, 1000, 1200);
    Add(world, 7, sim::HazardKind::IceTrail, At(-3.0f, -3.0f), At(-1.0f, -3.0f), 0.45f, 1000, 1200);
    // Starts where the segment before ends, so the trail has no gap.
    Add(world, 8, sim::HazardKind::IceTrail, At(-1.0f, -3.0f), At(1.0f, -3.0f), 0.45f, 1000, 1200);
    Add(world, 9, sim::HazardKind::IceTrail, At(1.0f, -3.0f), At(3.0f, -3.0f), 0.45f, 1000, 1200);
    Add(world, 10, sim::HazardKind::DeathBlast, At(6.0f, -2.0f), At(6.0f, -2.0f), 2.0f, 1012, 1013);
    auto loop = game::GameLoop::Presentation(world);
    auto& root = platform::GameObject::Create("World view");
    presentation::HazardBindings bindings(root.Transform(), *library);
    const std::vector<sim::SimEvent> none;
    // Twelve frames at the capture rate of 30 come to 0.4 s before the captured one.
    for (int f = 0; f < 12; ++f) {
      bindings.Frame(*loop, none, nullptr);
      window.Frame();
    }
    // Must come before the frame it captures, here the thirteenth.
    window.CaptureNextFrame();
    bindings.Frame(*loop, none, nullptr);
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "hazards smoke: cannot write %s\n", out.c_str());
      return false;
    }
    // The view count is printed but not checked.
    std::printf("screenshot %s: %d hazard views\n", out.c_str(), bindings.ViewCount());
    return true;
  });
}
