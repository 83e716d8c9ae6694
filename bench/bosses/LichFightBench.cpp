// The Lich view's after-frame redraw over the whole Catacomb Lich fight of
// seed 1 with four seats played by the bots, a tick a frame, its events
// routed as the world view routes them: median and 99th percentile of the
// redraw in µs, and its heap allocations a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/CountingNew.h"
#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::LichView;
using Tier = presentation::FeedbackRules::ShakeTier;

// An EnemyId of 0 counts as no Lich yet, so the fast-forward goes on until the record names an
// enemy.
bool LichUp(const sim::SimWorld& w) {
  return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::CatacombBoss && w.Boss->EnemyId != 0;
}

// Passes one event on to the view if its subject is the Lich. What Other means depends on the
// event: it goes along as it is for a blink or a window tick, and is cast to a LichMoment for a
// moment. died is only ever set here, so the caller clears it.
void Route(LichView& view, int bossId, const sim::SimEvent& e, bool& died) {
  if (e.Subject != bossId) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (presentation::FeedbackRules::BossPartFlares(e)) view.Hit();
      // Independent of the line above: one hit can both flare the body and strike the dome.
      if (e.Amount == sim::SimScalar::Zero) view.DomeStruck();
      break;
    case sim::SimEventType::EnemyDied:
      view.Die();
      died = true;
      break;
    case sim::SimEventType::TelegraphStarted:
      view.OnTelegraphStarted();
      break;
    case sim::SimEventType::TelegraphCancelled:
      view.OnTelegraphCancelled();
      break;
    case sim::SimEventType::BossBlinked:
      view.OnBlinked(e.Other, e.Position);
      break;
    case sim::SimEventType::BossWindowTick:
      view.OnWindowTick(e.Position, e.Other);
      break;
    case sim::SimEventType::LichMoment:
      view.OnMoment(static_cast<sim::LichMoment>(e.Other), e.Position);
      break;
    default:
      break;
  }
}

void AfterFrameOverTheFight(benchmark::State& state) {
  sim::RegisterBossFights();
  platform::Platform host;
  host.SetStrict(false);
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  host.Step(1.0 / 30.0);
  presentation::EffectLibrary library;
  library.Telegraph = presentation::TelegraphTemplateName;
  // The seats take the three classes in turn, as the headless tool's do.
  const std::vector<sim::ClassId> classes{sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                          sim::ClassId(0)};
  sim::Simulation simulation(nullptr, 1);
  simulation.StartRun(1, classes);
  headless::SeatDriver driver(4);
  // Plays the run up to the Lich untimed; there is no view yet, so the events of these ticks are
  // dropped.
  for (int t = 0; t < 40000 && !LichUp(simulation.World()); ++t)
    simulation.Step(driver.Commands(simulation.World()));
  if (!LichUp(simulation.World())) {
    state.SkipWithError("seed 1 does not reach the Catacomb Lich");
    return;
  }
  sim::SimWorld& world = simulation.World();
  game::GameLoop loop{&world, nullptr};
  // Kept as a copy, since events are still matched against the id after a step that may have
  // cleared world.Boss.
  const int bossId = world.Boss->EnemyId;
  auto& object = platform::GameObject::Create("Lich Body");
  object.Transform().SetLocalScale(platform::Vector3(presentation::LichLook::Scale));
  presentation::LichTemplate::Dress(object);
  LichView& view = *object.GetComponent<LichView>();
  // Both callbacks do nothing, so the redraw's time holds no work of theirs.
  view.Bind(
      &loop, bossId, &library, [](sim::Vec2, Tier, float) {}, [](sim::Vec2, Tier) {});
  std::vector<double> micros;
  micros.reserve(8192);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    bool died = false;
    bench::Allocations = 0;
    micros.clear();
    // Ends at the Lich's death, when the boss record is gone, or after 20000 frames. The tick that
    // kills it is still drawn and timed unless it also ends the run, as died is only tested at the
    // top.
    for (int f = 0; f < 20000 && !died && world.Boss != nullptr; ++f) {
      // Events reach the view before the clocks and the host move on, so the redraw below already
      // has this tick's.
      for (const sim::SimEvent& e : simulation.Step(driver.Commands(world)))
        Route(view, bossId, e, died);
      if (world.Run != nullptr && world.Run->Over) break;
      loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
      host.Step(1.0 / 30.0);
      bench::Counting = true;
      const auto from = std::chrono::steady_clock::now();
      view.Draw();
      const auto to = std::chrono::steady_clock::now();
      bench::Counting = false;
      // Stored with counting off, so that a fight longer than the 8192 reserved samples does not
      // add the list's growth to the view's allocations.
      micros.push_back(std::chrono::duration<double, std::micro>(to - from).count());
      ++frames;
    }
  }
  std::sort(micros.begin(), micros.end());
  // Needs the sorted list. Of 150 samples, 0.5 picks element 75 and 0.99 picks element 148 (148.5
  // cut down); an empty list gives 0.
  const auto at = [&](double share) {
    return micros.empty() ? 0.0
                          : micros[std::min(micros.size() - 1,
                                            static_cast<std::size_t>(share * micros.size()))];
  };
  state.counters["frames"] = static_cast<double>(micros.size());
  state.counters["median us"] = at(0.5);
  state.counters["p99 us"] = at(0.99);
  state.counters["max us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["allocs/frame"] =
      frames > 0 ? static_cast<double>(bench::Allocations) / static_cast<double>(frames) : 0.0;
  platform::Destroy(object);
  host.Step(1.0 / 30.0);
}
// One whole fight: its frames are the samples.
BENCHMARK(AfterFrameOverTheFight)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
