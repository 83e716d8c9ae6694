// Effect views and moments in a crowded fight: the four-bot run of seed 9
// (every seat played by the bots' controller, as the headless tool plays
// it) is stepped to the first tick with 40 or more live effects. From there
// each measured frame steps the run one tick (not timed), binds views to the
// effects it spawned, ends the views of those it ended with their end
// moments (impact one-shots and ground marks), and steps the scene: every
// effect view, particle system, arc and one-shot of the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "tools/common/SeatDriver.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSeed = 9;
constexpr int kCrowd = 40;

int LiveEffects(const sim::SimWorld& world) {
  int live = 0;
  for (const auto& effect : world.Effects)
    if (effect != nullptr && !effect->Dead) ++live;
  return live;
}

// The world view's effect binding, over a simulation without a scene runner.
struct Fight {
  platform::Platform Host;
  sim::Simulation Simulation{nullptr, kSeed};
  headless::SeatDriver Driver{4};
  std::unique_ptr<game::GameLoop> Loop;
  std::shared_ptr<const presentation::EffectLibrary> Library;
  std::map<int, platform::Ref<presentation::EffectView>> Views;
  presentation::EffectViewPool Fields{8}, Discharges{8};
  int CrowdTick = 0;
  int CrowdSize = 0;
  long Moments = 0;
  std::vector<sim::SimEvent> Events;

  Fight() {
    Host.SetStrict(false);
    Host.Step(kFrame);
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                            sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
    Simulation.StartRun(kSeed, classes);
    const sim::SimWorld& world = Simulation.World();
    for (int tick = 0; tick < 200000 && LiveEffects(world) < kCrowd; ++tick)
      Simulation.Step(Driver.Commands(world));
    CrowdTick = world.Tick;
    CrowdSize = LiveEffects(world);
    Loop = std::make_unique<game::GameLoop>(&Simulation);
    Library = presentation::EffectCatalogue();
    for (const auto& effect : world.Effects)
      if (!effect->Dead) Show(*effect);
    Host.Step(kFrame);
  }

  void Show(const sim::EffectState& state) {
    using presentation::EffectLook::ReuseFamily;
    const std::string& name = Library->For(state, &Simulation.World());
    if (name.empty()) return;
    presentation::EffectView* view = nullptr;
    if (presentation::EffectLook::ReuseFor(&state) == ReuseFamily::Field)
      view = Fields.Take(name);
    else if (presentation::EffectLook::IsDischarge(&Simulation.World(), &state))
      view = Discharges.Take(name);
    if (view == nullptr) {
      platform::GameObject* object = platform::Assets::Instantiate(name);
      if (object == nullptr) return;
      view = object->GetComponent<presentation::EffectView>();
    }
    view->BindGround(Library.get());
    view->Show(Loop.get(), state, 1.0f);
    Views[state.Id] = view;
  }

  const sim::EffectState* Ended(int id) const {
    for (const auto& effect : Simulation.World().EndedEffects())
      if (effect->Id == id) return effect.get();
    return nullptr;
  }

  // What the world view does with one frame's effect events, then the frame.
  void Present() {
    for (const sim::SimEvent& e : Events) {
      if (e.Type == sim::SimEventType::EffectSpawned) {
        if (const sim::EffectState* state = Simulation.World().FindEffect(e.Subject))
          if (!Views.contains(e.Subject)) Show(*state);
      } else if (e.Type == sim::SimEventType::EffectEnded) {
        presentation::EffectView* view = nullptr;
        if (const auto found = Views.find(e.Subject); found != Views.end()) {
          view = found->second.Get();
          Views.erase(found);
          if (view != nullptr) view->End();
        }
        const sim::EffectState* state = Ended(e.Subject);
        presentation::EffectMoments::Impact(Library.get(), state, &Simulation.World(), view, 1.0f,
                                            nullptr);
        if (state != nullptr)
          benchmark::DoNotOptimize(presentation::EffectMoments::EndMark(*state, 1.0f, 0.0f));
        ++Moments;
      }
    }
    Host.Step(kFrame);
  }
};

void EffectViewsAndMomentsPerFrame(benchmark::State& state) {
  static Fight fight;
  if (fight.CrowdSize < kCrowd) {
    state.SkipWithError("the run never held 40 live effects");
    return;
  }
  int least = 1 << 30, most = 0;
  long frames = 0;
  const long moments = fight.Moments;
  for (auto _ : state) {
    state.PauseTiming();
    fight.Events = fight.Simulation.Step(fight.Driver.Commands(fight.Simulation.World()));
    const int live = LiveEffects(fight.Simulation.World());
    least = std::min(least, live);
    most = std::max(most, live);
    state.ResumeTiming();
    fight.Present();
    ++frames;
  }
  state.counters["crowd_tick"] = fight.CrowdTick;
  state.counters["live_at_start"] = fight.CrowdSize;
  state.counters["live_least"] = least;
  state.counters["live_most"] = most;
  state.counters["views"] = static_cast<double>(fight.Views.size());
  state.counters["moments_per_frame"] =
      frames > 0 ? static_cast<double>(fight.Moments - moments) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(EffectViewsAndMomentsPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace
