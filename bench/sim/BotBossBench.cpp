// What a boss fight adds to a bot tick: the boss threats of a Warden shard
// volley read every tick, and the walking forecast of one 19-tick plan under
// a nova wind. Both reuse their buffers, as the bot driver does.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bots/boss/BotBossPerception.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"

namespace {

using sim::SimScalar;
using sim::Vec2;

Vec2 At(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// Builds a fight frozen at the start of the given attack: the boss at the origin and four players
// 8 units away, one on each side. Nothing here steps the simulation afterwards, so every iteration
// of a benchmark sees the same tick.
std::unique_ptr<sim::Simulation> WardenFight(sim::WardenAttack attack) {
  auto simulation = std::make_unique<sim::Simulation>(nullptr, 7);
  sim::SimWorld& world = simulation->World();
  for (const Vec2 p : {At(8, 0), At(-8, 0), At(0, 8), At(0, -8)})
    world.AddPlayer(p, sim::AbilityId::None, sim::AbilityId::None);
  sim::EnemyState& body =
      world.SpawnEnemy(sim::EnemyKind::Warden, Vec2::Zero, sim::EnemyModifier::None);
  world.Tick = 100;
  auto state = std::make_unique<sim::WardenState>();
  state->EnemyId = body.Id;
  state->Floor = 1;
  state->Encounter = 1;
  state->Phase = sim::WardenPhase::Attuned;
  world.Warden = std::move(state);
  // The local pointer is empty after the move, so the attack starts on the state the world now
  // owns.
  sim::WardenAttacks::Start(world, *world.Warden, body, attack);
  return simulation;
}

void BM_BossThreatsOfAShardVolley(benchmark::State& state) {
  auto simulation = WardenFight(sim::WardenAttack::ShardVolley);
  std::vector<sim::BotThreat> list;
  // After SkipWithError the loop below runs no iterations, so a volley in the wrong phase gives an
  // error and not a misleading time.
  if (!simulation->World().Warden->WindingUp()) state.SkipWithError("the volley is not winding up");
  for (auto _ : state) {
    // Append adds to the list, so without this it would grow with each iteration; clearing keeps
    // the capacity.
    list.clear();
    sim::BotBossPerception::Append(simulation->World(), list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_BossThreatsOfAShardVolley);

void BM_ForecastUnderANovaWind(benchmark::State& state) {
  auto simulation = WardenFight(sim::WardenAttack::VelmoraNova);
  const sim::SimWorld& world = simulation->World();
  std::vector<sim::BotThreat> threats;
  // Threats and geometry are prepared once, outside the loop, so only the forecast itself is
  // timed.
  sim::BotBossPerception::Append(world, threats);
  sim::BotForecastGeometry geometry;
  geometry.Refresh(world);
  std::array<Vec2, 19> points{};
  const sim::PlayerState& bot = *world.Players[0];
  for (auto _ : state) {
    // A move of (-1, 0) from a start at (8, 0) heads straight for the boss.
    sim::BotProtection::ForecastPrepared(
        world, bot, threats,
        {.Origin = bot.Position, .Move = At(-1, 0), .Speed = SimScalar(7), .Tick = world.Tick},
        points, geometry);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_ForecastUnderANovaWind);

}  // namespace
