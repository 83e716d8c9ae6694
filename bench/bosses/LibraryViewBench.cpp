// The Library view's after-frame redraw over seed 2's whole Hound fight (the
// run velmora-headless plays with four seats), one tick a frame, the body
// placed where the simulation has it: median and 99th percentile in
// microseconds, and heap allocations per frame after warm-up (the first 120
// frames of the fight), over all frames and over those drawing the charged
// ground. Frames that switch warning quads on or off allocate in the
// platform's activation of the objects; a charge rebuilds its newest wake
// segment's mesh every frame. The effect catalogue is the game's.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/BenchRun.h"
#include "bench/support/CountingNew.h"
#include "bench/support/FrameClock.h"
#include "bench/support/ViewFrames.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/hound/HoundModel.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tools/common/SeatDriver.h"

namespace {
using bench::Clock;
using bench::Micros;
}  // namespace

int main() {
  constexpr double kTick = 1.0 / 30.0;
  platform::Platform host;
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  host.Step(kTick);
  presentation::EffectLibrary library = *presentation::EffectCatalogue();
  library.Telegraph = presentation::TelegraphTemplateName;
  sim::Simulation simulation(nullptr, 2);
  headless::SeatDriver driver(4);
  const std::vector<sim::ClassId> classes = bench::ClassesFor(4);
  simulation.StartRun(2, classes);
  game::GameLoop loop(&simulation.World(), nullptr);
  platform::GameObject* body = nullptr;
  presentation::LibraryView* view = nullptr;
  std::vector<double> micros;
  std::vector<double> wakeMicros;
  std::uint64_t afterWarmUp = 0, inWake = 0;
  int allocatingFrames = 0, frames = 0, from = 0, wakeFrames = 0, wakeAllocating = 0;
  for (int t = 0; t < 20000; ++t) {
    const sim::SimWorld& world = simulation.World();
    if (world.Run != nullptr && world.Run->Over) break;
    simulation.Step(driver.Commands(world));
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    const sim::BossState* s = world.Boss.get();
    const bool hound = s != nullptr && s->Kind == sim::EnemyKind::LibraryBoss;
    const sim::EnemyState* enemy = hound ? world.FindEnemy(s->EnemyId) : nullptr;
    if (enemy != nullptr && view == nullptr) {
      from = world.Tick;
      body = &platform::GameObject::Create("Hound");
      platform::GameObject& model = platform::GameObject::Create("Model", &body->Transform());
      presentation::HoundModel::Build(model, {});
      model.AddComponent<presentation::HoundRig>();
      view = &body->AddComponent<presentation::LibraryView>();
      view->Bind(&loop, s->EnemyId, &library, {}, {});
      view->SetGroundUnion(&presentation::HostileGroundUnion::For(loop));
      view->SetEnabled(false);  // drawn below, under the clock
    }
    if (view != nullptr) {
      if (!view->Bound()) break;
      if (enemy != nullptr)
        body->Transform().SetPosition(game::SimSpace::ToWorld(enemy->Position, 0.0f));
      const std::uint64_t before = bench::Allocations;
      bench::Counting = true;
      const auto start = Clock::now();
      view->Redraw(static_cast<float>(world.Tick) * static_cast<float>(kTick),
                   static_cast<float>(kTick));
      const auto end = Clock::now();
      bench::Counting = false;
      micros.push_back(Micros(end - start));
      const bool wake = s != nullptr && s->Hound.TrailLiveTick != 0;
      if (wake) wakeMicros.push_back(micros.back());
      if (++frames > 120) {
        afterWarmUp += bench::Allocations - before;
        if (bench::Allocations != before) ++allocatingFrames;
        if (wake) {
          inWake += bench::Allocations - before;
          ++wakeFrames;
          if (bench::Allocations != before) ++wakeAllocating;
        }
      }
    }
    host.Step(kTick);
  }
  if (micros.empty()) {
    std::printf("no Hound fight in seed 2\n");
    return 1;
  }
  bench::PrintViewFrames("Library", 2, from, micros, afterWarmUp, allocatingFrames, frames);
  std::sort(wakeMicros.begin(), wakeMicros.end());
  if (!wakeMicros.empty())
    std::printf("  with a live trail: %zu frames, median %.2f us, p99 %.2f us\n", wakeMicros.size(),
                wakeMicros[wakeMicros.size() / 2],
                wakeMicros[std::min(wakeMicros.size() - 1, wakeMicros.size() * 99 / 100)]);
  std::printf("  heap allocations in those after warm-up: %llu in %d frames (%.2f per frame)\n",
              static_cast<unsigned long long>(inWake), wakeAllocating,
              wakeFrames > 0 ? static_cast<double>(inWake) / wakeFrames : 0.0);
  return 0;
}
