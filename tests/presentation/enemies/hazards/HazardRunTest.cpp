// Hazard views over headless four-bot runs: every live hazard has a view in
// the phase its ticks give, a grate hides while its lava is live, the views
// end with their hazards, and the world hashes as it does without views.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/GrateView.h"
#include "presentation/enemies/hazards/HazardBindings.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::HazardView;
using sim::HazardKind;

// Plays whole runs with four driven seats and counts, tick by tick, where the hazard views
// disagree with the simulation. PlayRun steps the world, hands that step's events to the bindings,
// advances the platform and then compares, so the views have had their frame for the tick being
// checked. The tests turn its counters into expectations and play the same seed again without
// views to compare hashes. The first-sighting ticks are pinned numbers, so a change to the
// simulation or the driver that shifts a run shifts them too.
struct Seen {
  int Tick = -1;
  bool Viewed = false;
  HazardView::Phase Phase = HazardView::Phase::Idle;
};

// With views off PlayRun fills in Hash alone; the zero counters of such a run say nothing about
// the views.
struct RunResult {
  std::map<HazardKind, Seen> First;
  int Missing = 0;
  int WrongPhase = 0;
  int LiveGrateShown = 0;
  // Counts the comparisons made, so that a zero in LiveGrateShown can be told from never having
  // met a grate under live lava.
  int LiveGrateChecks = 0;
  int Lingering = 0;
  std::uint64_t Hash = 0;
};

RunResult PlayRun(int seed, int ticks, bool views) {
  platform::Platform host;
  sim::Simulation simulation(nullptr, seed);
  const std::vector<sim::ClassId> classes = {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                             sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  simulation.StartRun(seed, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const auto library = presentation::EffectCatalogue();
  auto& root = platform::GameObject::Create("World view");
  std::unique_ptr<presentation::HazardBindings> bindings;
  if (views) bindings = std::make_unique<presentation::HazardBindings>(root.Transform(), *library);
  RunResult result;
  int emptySince = -1;
  for (int t = 0; t < ticks; ++t) {
    const sim::SimWorld& world = simulation.World();
    // The driver chooses its commands from the world before the step; the checks below read the
    // same reference after it.
    const std::vector<sim::SimEvent> events = simulation.Step(driver.Commands(world));
    if (!views) continue;
    bindings->Frame(loop, events, nullptr);
    host.Step(1.0 / 30.0);
    for (const auto& h : world.Hazards) {
      if (presentation::HazardLook::DrawnByBoss(h->Kind) || world.Tick >= h->EndTick) continue;
      const HazardView* view = bindings->ViewOf(h->Id);
      // Creates the entry on first sight with Tick -1, which is how the next line knows that this
      // kind has not been recorded yet.
      Seen& first = result.First[h->Kind];
      if (first.Tick < 0) {
        first.Tick = world.Tick;
        first.Viewed = view != nullptr;
        if (view != nullptr) first.Phase = view->State();
      }
      if (view == nullptr) {
        // A struck strike finishes on its own view, out of the map.
        if (world.Tick < h->LiveTick || presentation::HazardLook::IsPatch(h->Kind))
          ++result.Missing;
        continue;
      }
      // Patches count as live from their first tick, lava from LiveTick. A strike or blast still
      // in the map is expected to be warning.
      const bool live = presentation::HazardLook::IsPatch(h->Kind) ||
                        (h->Kind == HazardKind::Lava && world.Tick >= h->LiveTick);
      const HazardView::Phase expected =
          live ? HazardView::Phase::Striking : HazardView::Phase::Warning;
      // Fading is accepted in place of either phase.
      if (view->State() != expected && view->State() != HazardView::Phase::Fading)
        ++result.WrongPhase;
      // The grate gets eight ticks to vanish: with LiveTick 100 it is checked from tick 108 on.
      if (h->Kind == HazardKind::Lava && world.Tick >= h->LiveTick + 8) {
        for (const auto& grate : bindings->Grates())
          if (grate && grate->At == h->Position) {
            ++result.LiveGrateChecks;
            if (grate->Shown() > 0.0f) ++result.LiveGrateShown;
          }
      }
    }
    // Half a second after the last hazard went, no hazard view is left.
    if (world.Hazards.empty()) {
      if (emptySince < 0) emptySince = world.Tick;
      // Equality makes this one look per empty stretch: empty since tick 200, it looks at 215,
      // which is 15 steps of 1/30 s. A hazard at 210 would restart the count.
      if (world.Tick == emptySince + 15)
        for (auto* view : platform::Objects::FindAll<HazardView>(false))
          if (view->GameObject().ActiveSelf() && view->GameObject().Name() == "Hazard view")
            ++result.Lingering;
    } else {
      emptySince = -1;
    }
  }
  result.Hash = net::WorldHash::Of(simulation.World());
  bindings.reset();
  return result;
}

void Report(int seed, const RunResult& r) {
  for (const auto& [kind, seen] : r.First)
    std::printf("seed %d: first %s at tick %d, view %s, phase %d\n", seed,
                std::string(sim::NameOf(kind)).c_str(), seen.Tick, seen.Viewed ? "yes" : "no",
                static_cast<int>(seen.Phase));
}

TEST(HazardRun, SeedThreeShowsEmbersIceTrailsBlastsAndLava) {
  // The run has to last beyond the lava first seen at tick 10479.
  const RunResult on = PlayRun(3, 11100, true);
  Report(3, on);
  for (const HazardKind kind :
       {HazardKind::Embers, HazardKind::IceTrail, HazardKind::DeathBlast, HazardKind::Lava}) {
    // Stops here if the kind never appeared, since at() below throws on a missing key.
    ASSERT_TRUE(on.First.contains(kind)) << sim::NameOf(kind);
    EXPECT_TRUE(on.First.at(kind).Viewed) << sim::NameOf(kind);
  }
  // The floor-1 boss fight, floor 2 room 2 (VolatileDead 1), room 4 (LavaFloor 1).
  EXPECT_EQ(on.First.at(HazardKind::Embers).Tick, 6103);
  EXPECT_EQ(on.First.at(HazardKind::IceTrail).Tick, 6135);
  EXPECT_EQ(on.First.at(HazardKind::DeathBlast).Tick, 8353);
  EXPECT_EQ(on.First.at(HazardKind::Lava).Tick, 10479);
  EXPECT_EQ(on.First.at(HazardKind::Embers).Phase, HazardView::Phase::Striking);
  EXPECT_EQ(on.First.at(HazardKind::DeathBlast).Phase, HazardView::Phase::Warning);
  EXPECT_EQ(on.Missing, 0);
  EXPECT_EQ(on.WrongPhase, 0);
  EXPECT_GT(on.LiveGrateChecks, 0);
  EXPECT_EQ(on.LiveGrateShown, 0);
  EXPECT_EQ(on.Lingering, 0);
  // Same seed and length without bindings: equal hashes mean that drawing the hazards left the
  // simulation as it was.
  EXPECT_EQ(on.Hash, PlayRun(3, 11100, false).Hash);
}

TEST(HazardRun, SeedOneShowsStrikesAndStormPatches) {
  const RunResult on = PlayRun(1, 11100, true);
  Report(1, on);
  for (const HazardKind kind : {HazardKind::Strike, HazardKind::StormPatch}) {
    ASSERT_TRUE(on.First.contains(kind)) << sim::NameOf(kind);
    EXPECT_TRUE(on.First.at(kind).Viewed) << sim::NameOf(kind);
  }
  // Floor 2 room 3 (Stormfront 1).
  EXPECT_EQ(on.First.at(HazardKind::Strike).Tick, 11011);
  // Thirty ticks after the first strike, one second at the run's step.
  EXPECT_EQ(on.First.at(HazardKind::StormPatch).Tick, 11041);
  EXPECT_EQ(on.First.at(HazardKind::Strike).Phase, HazardView::Phase::Warning);
  EXPECT_EQ(on.First.at(HazardKind::StormPatch).Phase, HazardView::Phase::Striking);
  EXPECT_EQ(on.Missing, 0);
  EXPECT_EQ(on.WrongPhase, 0);
  EXPECT_EQ(on.Lingering, 0);
  EXPECT_EQ(on.Hash, PlayRun(1, 11100, false).Hash);
}

}  // namespace
