// The Warden view on an authority guest: seed 3's run stepped as
// velmora-headless plays it, shown through a loop that does not step the
// simulation and whose warning clock stands 3 ticks behind the world tick.
// Every warning fills by the warning tick, not the world tick, and each new
// wind-up starts its telegraph from the AI state's own length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Properties.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::WardenView;

constexpr double kTick = 1.0 / 30.0;
constexpr int kBehind = 3;

// Reads the value by swapping the renderer's block with an empty one and swapping it back. Both
// swaps are needed: leaving after the first would strip the renderer of its properties. A missing
// value gives -1, which can't match an expected progress, since those are held at 0 or above.
float ProgressOf(const platform::MeshRenderer* r) {
  platform::PropertyBlock block;
  auto* renderer = const_cast<platform::MeshRenderer*>(r);
  renderer->SwapPropertyBlock(block);
  const auto v = block.Get("_Progress");
  renderer->SwapPropertyBlock(block);
  return v.has_value() ? std::get<float>(*v) : -1.0f;
}

TEST(WardenViewGuest, WarningsFollowAWarningClockThreeTicksBehind) {
  platform::Platform host;
  host.SetStrict(true);
  platform::StandInAssets::Register();
  presentation::RegisterTelegraphTemplate();
  host.Step(kTick);
  presentation::EffectLibrary library;
  library.Telegraph = presentation::TelegraphTemplateName;

  sim::Simulation simulation(nullptr, 3);
  headless::SeatDriver driver(4);
  std::vector<sim::ClassId> classes;
  // The four seats get classes 0, 1, 2 and 0.
  for (int i = 0; i < 4; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  simulation.StartRun(3, classes);
  // The loop is given the world but no simulation, so it only presents; the test steps the
  // simulation itself.
  game::GameLoop guest(&simulation.World(), nullptr);
  ASSERT_FALSE(guest.OwnsSimulation());

  platform::Ref<WardenView> view;
  int checked = 0, behindFrames = 0, windUps = 0, windStart = -1;
  bool fought = false;
  // At most 9000 ticks, 300 s of play; the loop leaves earlier when the run or the fight ends.
  for (int t = 0; t < 9000; ++t) {
    const sim::SimWorld& world = simulation.World();
    if (world.Run != nullptr && world.Run->Over) break;
    simulation.Step(driver.Commands(world));
    const int tick = world.Tick;
    // Held at 0 for the first ticks: tick 2 would otherwise give -1.
    const double warning = std::max(0, tick - kBehind);
    // The clocks change after the simulation's step and before the host's, so the view draws this
    // tick's state with this tick's clocks.
    guest.SetGuestPresentationClocks(warning, warning, tick);
    const sim::WardenState* s = world.Warden.get();
    if (s == nullptr && fought) break;
    // Binding waits until the enemy named by the record can be found in the world, and happens
    // only while no view exists.
    if (s != nullptr && view.Get() == nullptr && world.FindEnemy(s->EnemyId) != nullptr) {
      fought = true;
      view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
      view->Bind(&guest, s->EnemyId, &library, {}, {});
    }
    host.Step(kTick);
    if (view.Get() == nullptr || s == nullptr || view->Dead()) continue;
    const bool winding = s->Ai.State.Stage == sim::AiStage::WindUp;
    if (!winding || view->Live().empty() || view->Quads().empty()) continue;
    // The start tick identifies a wind-up, so its length is checked once and not on each of its
    // frames.
    if (s->Ai.StateStartTick != windStart) {
      windStart = s->Ai.StateStartTick;
      ++windUps;
      // The guest starts the telegraph itself, from the state's length.
      EXPECT_EQ(view->WindTicks(), s->Ai.StateEndTick - s->Ai.StateStartTick);
    }
    if (s->Attack() == sim::WardenAttack::ThunderCall) continue;  // follows its bolts
    // A wind-up that begins at tick 500 is first shown with the warning clock at 497, before its
    // own start, so the phase is held at 0 and the warning is drawn empty.
    const float atWarning =
        std::max(0.0f, presentation::StateClock::Phase(s->Ai, static_cast<float>(warning)));
    const float atWorld =
        std::max(0.0f, presentation::StateClock::Phase(s->Ai, static_cast<float>(tick)));
    const float drawn = ProgressOf(view->Quads()[0].Fill.Get());
    EXPECT_FLOAT_EQ(drawn, atWarning) << "tick " << tick << " " << sim::ToString(s->Attack());
    // Only frames where the two phases differ can tell the clocks apart. They are counted so that
    // the test can't pass on frames where both give the same fill.
    if (atWorld != atWarning) ++behindFrames;
    ++checked;
  }
  std::printf("guest warnings checked in %d frames of %d wind-ups, %d of them behind the world\n",
              checked, windUps, behindFrames);
  EXPECT_TRUE(fought);
  EXPECT_GT(windUps, 5);
  EXPECT_GT(behindFrames, 100);
  // The view holds pointers to the guest loop and the library, which are destroyed before the
  // host. It is removed here, with a step to complete it, while both still exist.
  if (view.Get() != nullptr) platform::Destroy(view->GameObject());
  host.Step(kTick);
}

}  // namespace
