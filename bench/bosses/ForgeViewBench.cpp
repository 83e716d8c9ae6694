// The Forge view's after-frame redraw over seed 8's whole Forge fight (the
// run velmora-headless plays), one tick a frame, on the Colossus's template:
// median and 99th percentile in microseconds and heap allocations per frame
// after warm-up (the first 120 frames of the fight, and frames in which the
// painter's pools grow); the crack network's frame while the Great Forging's
// cracks lie on the floor (its own instance over the same worlds); then the
// rig's Pose and its two arm Reach solves in nanoseconds.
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
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/forge/ColossusRig.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "tools/common/SeatDriver.h"

namespace {
using bench::Clock;
using bench::Micros;
}  // namespace

namespace {

// Sums the painter's four quad lists into one number that main compares from frame to frame; a
// null painter counts as 0.
int PoolSize(const presentation::BossTelegraphs* t) {
  if (t == nullptr) return 0;
  return static_cast<int>(t->LiveQuads().size() + t->OutgoingQuads().size() +
                          t->PaintedQuads().size() + t->ShadowQuads().size());
}

// Times the rig's two kinds of work apart: all Pose calls first, then all Reach pairs on the pose
// the first loop left, which is phase 0.99. Totals are divided by the run count, so 40 ms over
// 200000 runs prints as 200 ns.
void RigSolves(presentation::ColossusRig& rig) {
  constexpr int kRuns = 200000;
  presentation::ColossusRig::Body body;
  body.Walk = 0.8f;
  body.Stride = 2.85f;
  body.Crouch = 0.3f;
  const platform::Vector3 target = rig.Shoulder(true) + platform::Vector3{1.0f, -3.0f, 2.0f};
  const platform::Vector3 left = rig.Shoulder(false) + platform::Vector3{-0.5f, -2.5f, 1.5f};
  float sink = 0.0f;
  auto start = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    // Cycles the phase through 0.00 to 0.99, so successive poses differ.
    body.Phase = static_cast<float>(i % 100) * 0.01f;
    rig.Pose(body);
  }
  const double pose = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  start = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    // Moves the first arm's target by 0.00 to 0.06 in seven steps; the other arm's target stays
    // put.
    const float wobble = static_cast<float>(i % 7) * 0.01f;
    sink += rig.Reach(true, target + platform::Vector3(wobble), {1.0f, -0.5f, -0.6f},
                      {0.0f, -0.7f, 0.7f})
                .y;
    sink += rig.Reach(false, left, {-1.0f, -0.5f, -0.6f}, {0.0f, 1.0f, 0.0f}).y;
  }
  const double reach = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  // The sum of the solves is printed so that their results are used; times 0.0, a finite sum shows
  // as zero. The Reach figure covers both arms together.
  std::printf("Colossus rig: Pose %.0f ns, two Reach solves %.0f ns (%d runs, %.1f)\n",
              pose / kRuns, reach / kRuns, kRuns, static_cast<double>(sink) * 0.0);
}

}  // namespace

int main() {
  constexpr double kTick = 1.0 / 30.0;
  // The host is declared first, so the locals below are destroyed while it still exists.
  platform::Platform host;
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  presentation::RegisterEnemyTemplates();
  host.Step(kTick);
  presentation::EffectLibrary library;
  library.Telegraph = presentation::TelegraphTemplateName;
  sim::Simulation simulation(nullptr, 8);
  headless::SeatDriver driver(4);
  const std::vector<sim::ClassId> classes = bench::ClassesFor(4);
  simulation.StartRun(8, classes);
  game::GameLoop loop(&simulation.World(), nullptr);

  presentation::ForgeView* view = nullptr;
  std::vector<double> micros;
  std::uint64_t afterWarmUp = 0;
  int allocatingFrames = 0, frames = 0, from = 0, id = 0;
  int pools = 0;
  bool fought = false;
  presentation::ForgingCracks net(&library, nullptr);
  std::vector<double> crackMicros;
  std::uint64_t crackAllocations = 0;
  int crackCount = 0, mostVertices = 0;
  for (int t = 0; t < 12000; ++t) {
    const sim::SimWorld& world = simulation.World();
    // Checked before stepping, so a run that is over ends the loop without another tick.
    if (world.Run != nullptr && world.Run->Over) break;
    simulation.Step(driver.Commands(world));
    // Set after the step, so what is drawn below belongs to the tick just simulated.
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    const sim::BossState* s = world.Boss.get();
    const bool forge = s != nullptr && s->Kind == sim::EnemyKind::ForgeBoss;
    // Once the fight has been seen, the first tick without the Forge boss ends the loop; before
    // that, ticks without it only advance the run.
    if (!forge && fought) break;
    // The body is built only once the world holds the enemy that the boss record names. This
    // happens a single time, as view stays set afterwards.
    if (forge && view == nullptr && world.FindEnemy(s->EnemyId) != nullptr) {
      fought = true;
      from = world.Tick;
      id = s->EnemyId;
      platform::GameObject* body =
          platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::ForgeBoss));
      if (auto* enemy = body->GetComponent<presentation::EnemyView>()) enemy->SetEnabled(false);
      view = body->GetComponent<presentation::ForgeView>();
      view->Bind(&loop, id, &library, {}, {});
      view->SetEnabled(false);  // drawn below, under the clock
    }
    int cracks = 0;
    for (const auto& h : world.Hazards)
      cracks += h != nullptr && h->Kind == sim::HazardKind::DormantCrack;
    if (cracks > 0 && s != nullptr) {
      const bool bursting =
          s->Ai.State == sim::StateId(sim::AiAttack::GreatForging, sim::AiStage::Bursting);
      const std::uint64_t before = bench::Allocations;
      // Counting is on only around the draw, so growth of the sample lists below stays out of the
      // figures.
      bench::Counting = true;
      const auto start = Clock::now();
      net.Draw(world, static_cast<float>(world.Tick), 0.5f, 0.3f, bursting,
               static_cast<float>(kTick));
      const auto end = Clock::now();
      bench::Counting = false;
      // Warm-up: the lists grow over the network's first second.
      if (crackMicros.size() >= 30) crackAllocations += bench::Allocations - before;
      crackMicros.push_back(Micros(end - start));
      crackCount = std::max(crackCount, cracks);
      mostVertices = std::max(mostVertices, net.BandMesh()->VertexCount());
    }
    if (view != nullptr && !view->Dead()) {
      // The body is placed before the clock starts; if the enemy is gone from the world it keeps
      // its last position.
      if (const sim::EnemyState* e = world.FindEnemy(id))
        view->Transform().SetPosition(game::SimSpace::ToWorld(e->Position, 0.0f));
      const std::uint64_t before = bench::Allocations;
      bench::Counting = true;
      const auto start = Clock::now();
      view->Draw();
      const auto end = Clock::now();
      bench::Counting = false;
      micros.push_back(Micros(end - start));
      const int grown = PoolSize(view->Telegraphs());
      // Frame 121 is the first that can count. pools holds the previous frame's size, warm-up
      // included, so a frame whose pool size changed adds nothing to the allocation totals, though
      // its time is still among the samples.
      if (++frames > 120 && grown == pools) {
        afterWarmUp += bench::Allocations - before;
        if (bench::Allocations != before) ++allocatingFrames;
      }
      pools = grown;
    }
    host.Step(kTick);
  }
  if (micros.empty() || view == nullptr) {
    std::printf("no Forge fight in seed 8\n");
    return 1;
  }
  bench::PrintViewFrames("Forge", 8, from, micros, afterWarmUp, allocatingFrames, frames);
  if (!crackMicros.empty()) {
    // Percentiles need sorted samples. With 150 frames the median is element 75 and p99 element
    // 148, as 150 * 99 / 100 truncates; the min keeps the index inside the list.
    std::vector<double> sorted = crackMicros;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "Crack network frame, %zu frames with up to %d cracks (%d band vertices): median "
        "%.2f us, p99 %.2f us, max %.2f us; %llu allocations after the first 30 frames\n",
        sorted.size(), crackCount, mostVertices, sorted[sorted.size() / 2],
        sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], sorted.back(),
        static_cast<unsigned long long>(crackAllocations));
  }
  net.Destroy();
  // The rig is timed on a second, unbound body from the same template, apart from the one that
  // went through the fight. If no model or no rig is found, this part is skipped and the program
  // still returns 0.
  platform::GameObject& model = platform::GameObject::Create("Bench Colossus");
  platform::GameObject* body = platform::Assets::Instantiate(
      presentation::EnemyTemplateName(sim::EnemyKind::ForgeBoss), &model.Transform());
  const presentation::ForgeView* fresh = body->GetComponent<presentation::ForgeView>();
  if (platform::Transform* m = fresh->TemplateParts().Model.Get())
    if (auto rig = presentation::ColossusRig::Find(*m)) RigSolves(*rig);
  return 0;
}
