// The ice effigy through the real backend, written as a PNG:
//   velmora_effigy_smoke [--out PATH]
// Left, an effigy just summoned under its taunt ring; middle, one standing
// at half health, just hit, tied by its lifeline to an owner near the edge
// of its reach (the range ring shows); right, one melting.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/assets/StandInAssets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim_testing::At;

// The slot index handed to the system is the one just filled with IceEffigy. Taking the last entry
// relies on the new effigy being appended, so three calls in a row give indexes 0, 1 and 2.
std::shared_ptr<const sim::EffigyState> Summon(sim::SimWorld& world, sim::PlayerState& caster,
                                               sim::Vec2 aim) {
  caster.Slots[1] = sim::AbilityId::IceEffigy;
  caster.AimPoint = aim;
  sim::EffigySystem::Summon(world, caster, 1, sim::AbilityCatalog::Get(sim::AbilityId::IceEffigy));
  return world.Effigies.back();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "effigy.png");
  return smoke_main::InWindow("effigy", "effigy", [&](platform::Window& window) {
    window.Start("");
    // This must agree with the 1/30 s step passed to Face in the loop below, or the views would
    // run at another speed than the frames.
    platform::Time::SetCaptureRate(30);
    platform::StandInAssets::Register();
    auto catalogue = presentation::EffectCatalogue();

    still_smoke::Stage({.Camera = {0.0f, 6.5f, -9.5f},
                        .Pitch = 30.0f,
                        .Stone = {0.07f, 0.07f, 0.08f, 1.0f},
                        .FloorSize = 40.0f,
                        .Background = {0.05f, 0.05f, 0.06f, 1.0f},
                        .SunPitch = 50.0f});

    // The distances from caster to aim point set the picture: 1 for the left pair, about 2.2 for
    // the right, but about 7.6 from (-3, -5) to (0, 2), which makes the middle lifeline long.
    auto simulation =
        sim_testing::WorldBuilder().Player(At(-4, -1)).Player(At(-3, -5)).Player(At(6, -1)).Build();
    sim::SimWorld& world = simulation->World();
    world.Tick = 10;
    // The rule is seated for every player before the first summon, so it is in place when the
    // effigies are made.
    for (const auto& player : world.Players)
      sim_testing::SeatMember(world, player->Id, {sim::RuleId::Lifeline});
    const auto left = Summon(world, *world.Players[0], At(-4, 0));
    const auto middle = Summon(world, *world.Players[1], At(0, 2));
    const auto right = Summon(world, *world.Players[2], At(4, 0));
    // Summon hands back pointers to const, so the health is changed through the world's own list,
    // where index 1 is the middle effigy.
    world.Effigies[1]->Health = world.Effigies[1]->MaxHealth / sim::SimScalar(2);

    const int owner = world.Players[1]->Id;
    // Only the left view is given 3.0, the same value PlaySummon gets later; the other two start
    // with 0.
    auto* summoned = presentation::EffigyView::Create(catalogue.get(), nullptr, left, 3.0f, 1.0f);
    auto* standing = presentation::EffigyView::Create(catalogue.get(), nullptr, middle, 0.0f, 1.0f);
    auto* melting = presentation::EffigyView::Create(catalogue.get(), nullptr, right, 0.0f, 1.0f);
    if (summoned == nullptr || standing == nullptr || melting == nullptr) {
      std::fprintf(stderr, "effigy smoke: no effigy template\n");
      return false;
    }
    // The cues are counted back from the end of the loop. At 30 frames a second the melt has then
    // run for 16 frames (0.53 s), the summon for 10 (0.33 s) and the hit for 3 (0.1 s). Changing
    // the frame count shifts all three moments in the picture.
    for (int f = 0; f < 40; ++f) {
      if (f == 24) melting->End(presentation::EffigyLook::Ending::Melt);
      if (f == 30) summoned->PlaySummon(3.0f);
      if (f == 37) standing->Hit(true);
      // Face runs before the frame is drawn, and a view that has ended is left alone from then on.
      for (auto* view : {summoned, standing, melting})
        if (!view->Ended()) view->Face(&world, {}, 1.0f / 30.0f, owner);
      window.Frame();
    }
    // No Face call precedes the captured frame; the last one was made at f = 39.
    window.CaptureNextFrame();
    window.Frame();
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "effigy smoke: cannot write %s\n", out.c_str());
      return false;
    }
    // No pixel is checked here: success means that the three views exist and the PNG was written.
    std::printf("screenshot %s: 3 effigies\n", out.c_str());
    return true;
  });
}
