// The Lich fight of seed 1 as velmora-headless plays it (four bot seats): a
// player revived in the fight wears the untouchable shell over its
// protected span only, drawn one frame a tick on the headless backend in
// strict mode (strict drawing throws on a value outside the shader's schema).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/bosses/staging/UntouchableShell.h"
#include "presentation/players/PlayerView.h"
#include "sim/Simulation.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::UntouchableShell;

// Plays a seeded run with four bot seats until player 3 falls in the boss fight, and only then
// creates the game loop, the player view and the shell. From there a pass steps the simulation,
// hands its tick to the presentation clocks and steps the host, so the renderer is read for the
// tick just simulated. The first revive event fixes the protected span, and the first and last
// drawn ticks are compared with it at the end.
TEST(ShellRun, Seed1LichFightShowsARevivedPlayersShellOnlyWhileProtected) {
  constexpr int kRevived = 3;
  platform::Platform host;
  host.SetStrict(true);
  host.Step(1.0 / 30.0);
  sim::Simulation simulation(nullptr, 1);
  headless::SeatDriver driver(4);
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < 4; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  simulation.StartRun(1, classes);
  sim::SimWorld& world = simulation.World();
  const auto over = [&] { return world.Run != nullptr && world.Run->Over; };
  // Either record can be null, such as the boss before the fight starts, and a missing one counts
  // as not down.
  const auto down = [&] {
    const sim::PlayerState* p = world.FindPlayer(kRevived);
    return world.Boss != nullptr && world.Boss->Kind == sim::EnemyKind::CatacombBoss &&
           p != nullptr && !p->Alive();
  };
  // Stops at the fall, at the end of the run or after 12000 ticks, so a run that goes another way
  // fails the assertion below instead of looping on.
  for (int t = 0; t < 12000 && !down() && !over(); ++t) simulation.Step(driver.Commands(world));
  ASSERT_TRUE(down()) << "player 3 falls in the Lich fight of seed 1";

  game::GameLoop loop(&world, nullptr);
  platform::EffectShaders::Register();
  auto material =
      std::make_shared<platform::Material>(platform::EffectShaders::Untouchable, "Shell");
  auto& view = platform::GameObject::Create("Player").AddComponent<presentation::PlayerView>();
  view.PlayerId = kRevived;
  UntouchableShell* shell = UntouchableShell::Attach(&view, &loop, material);
  ASSERT_NE(shell, nullptr);

  int revivedAt = -1, immuneEnd = 0, shieldFrom = 0, shown = 0, first = -1, last = -1;
  for (int t = 0; t < 3000 && !over(); ++t) {
    const std::vector<sim::SimEvent> events = simulation.Step(driver.Commands(world));
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(1.0 / 30.0);
    // The test on revivedAt keeps the first revival only; a later one would move the span under
    // ticks already counted.
    for (const sim::SimEvent& e : events)
      if (e.Type == sim::SimEventType::PlayerRevived && e.Subject == kRevived && revivedAt < 0) {
        revivedAt = world.Tick;
        const sim::RunPlayer* member = world.Run->For(kRevived);
        ASSERT_NE(member, nullptr);
        immuneEnd = member->ImmuneEndTick;
        shieldFrom = sim::ReviveRules::ShieldFromTick(*member);
      }
    const sim::PlayerState* p = world.FindPlayer(kRevived);
    // This other shield can show the shell outside the revive span, so its ticks are neither
    // checked nor counted.
    if (p != nullptr && p->UnyieldingEndTick > world.Tick) continue;  // shielded on its own
    const bool drawn = shell->ShellRenderer()->Enabled();
    if (revivedAt < 0) {
      EXPECT_FALSE(drawn) << "no shell while down, tick " << world.Tick;
      continue;
    }
    if (drawn) {
      ++shown;
      if (first < 0) first = world.Tick;
      last = world.Tick;
    }
    // Going 15 ticks, half a second, past the end still catches a shell that stays on too long.
    if (world.Tick > immuneEnd + 15) break;
  }
  std::printf(
      "player %d revived at tick %d, shielded from %d, protected until %d; "
      "shell drawn from tick %d to %d\n",
      kRevived, revivedAt, shieldFrom, immuneEnd, first, last);
  ASSERT_GT(revivedAt, 0);
  EXPECT_EQ(first, shieldFrom) << "shown from the shield's first tick";
  // Shown until a quarter second before the end, then faded out by the end.
  EXPECT_GE(last, immuneEnd - 8);
  EXPECT_LE(last, immuneEnd);
  // The span holds last - first + 1 ticks, so at most two of them may lack a counted frame.
  EXPECT_GE(shown, last - first - 1);
}

}  // namespace
