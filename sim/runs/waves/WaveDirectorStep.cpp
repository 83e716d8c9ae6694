// The director's tick: wave starts, warnings, spawns and the room's clear.
#include <cstddef>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {

namespace {

// A larger wave is warned of over several ticks: 10 orders go out as 4, 4 and 2.
constexpr int MaxWarningsPerTick = 4;

const RoomSpec* CurrentSpec(const SimWorld& world) noexcept {
  return world.Run != nullptr ? &world.Run->Current : nullptr;
}

}  // namespace

// A wave starts before StepSpawns runs, so its first warnings go out in the same tick, and a
// normal room's clear test comes after it, so enemies spawned this tick are seen.
void WaveDirector::Step(SimWorld& world) {
  if (_cleared) return;
  const int t = world.Tick;
  static const int spawnDelay = Tuning::Ticks(Tuning::RoomSpawnDelaySeconds);
  static const int timeout = Tuning::Ticks(Tuning::WaveTimeout);

  if (!IsBoss()) {
    if (_wave < 0) {
      if (t - _waveStartTick >= spawnDelay) StartWave(world, 0);
    } else if (_wave + 1 < WaveCount()) {
      // EliteValue puts back the price that Force took from the budget and adds the extras' worth.
      // Were NextWaveFraction 0.25, a wave worth 20 would bring on the next once 5 or less was
      // living or waiting; the timeout does so whatever is left.
      const int value = _budgets[static_cast<std::size_t>(_wave)] + EliteValue(_wave);
      if (SimScalar(LivingValue(world, _wave)) <= Tuning::NextWaveFraction * SimScalar(value))
        StartWave(world, _wave + 1);
      else if (t - _waveStartTick >= timeout)
        StartWave(world, _wave + 1);
    }
    StepSpawns(world, t);
    if (_wave == WaveCount() - 1 && PendingCount() == 0 && world.PendingSplits.empty() &&
        !AnyAlive(world))
      Clear(world);
    return;
  }

  if (world.Warden != nullptr || world.Boss != nullptr || !world.PendingSplits.empty() ||
      AnyAlive(world)) {
    // The next planned wave of adds follows once the last one is dead.
    if (QueuedCount() > 0 && PendingCount() == 0 && world.PendingSplits.empty() &&
        !AnyAddsAlive(world))
      BeginWave(world, _wave + 1);
    StepSpawns(world, t);
    return;
  }
  Clear(world);
}

// The fixed orders join the queue before the drops are counted, so they can become drops too.
// _elites keeps its entries, which EliteValue still needs.
void WaveDirector::StartWave(SimWorld& world, int wave) {
  _wave = wave;
  _waveStartTick = world.Tick;
  for (const Order& order : _elites)
    if (order.Wave == wave) _toWarn.push_back(order);

  const int tier = ModifierEffects::TierOf(CurrentSpec(world), RoomModifier::OrbitalDrop);
  if (tier >= 1) {
    int count = 0;
    for (const Order& order : _toWarn)
      if (order.Wave == wave) ++count;
    // Adding 50 before the division rounds to the nearest whole: a product of 240 gives 2, and 250
    // gives 3.
    const std::int64_t scaled =
        (static_cast<std::int64_t>(tier) * count * Tuning::OrbitalDropPercentPerTier + 50) / 100;
    const std::int64_t drops = scaled < 1 ? 1 : scaled;
    // Spreads the drops evenly through the wave, starting half a step in.
    std::int64_t accumulator = count / 2;
    // With 8 orders and 2 drops the accumulator starts at 4 and reaches 8 at the second order and
    // again at the sixth, so those two become drops.
    for (Order& order : _toWarn) {
      if (order.Wave != wave) continue;
      accumulator += drops;
      if (accumulator >= count) {
        order.OrbitalDrop = true;
        accumulator -= count;
      }
    }
  }
  EmitWaveStarted(world);
}

void WaveDirector::StepSpawns(SimWorld& world, int tick) {
  static const int warning = Tuning::Ticks(Tuning::SpawnWarningSeconds);
  const int appearTick = tick + warning;
  for (int warned = 0; warned < MaxWarningsPerTick; ++warned) {
    // The front of the queue may belong to a later wave, because StartWave appends fixed orders
    // behind the draws of all waves. The scan therefore looks past such entries instead of
    // stopping at them.
    std::size_t at = 0;
    while (at < _toWarn.size() && _toWarn[at].Wave > _wave) ++at;
    if (at == _toWarn.size()) break;
    const Order order = _toWarn[at];
    _toWarn.erase(_toWarn.begin() + static_cast<std::ptrdiff_t>(at));

    const Vec2 point = NextSpawnPoint(world, order.Wave);
    if (order.OrbitalDrop)
      RoomHazards::AddOrbitalDrop(world, point, appearTick, _floor, order.Kind);
    else
      world.Emit(SimEvent{.Type = SimEventType::SpawnWarning,
                          .Subject = 0,
                          .Other = static_cast<int>(order.Kind),
                          .Position = point});
    _pending.push_back(Pending{order, point, appearTick});
  }

  // Spawned entries leave the list; the rest keep their order.
  const int shroudTier = ModifierEffects::TierOf(CurrentSpec(world), RoomModifier::Shrouded);
  // kept never passes i, so a waiting entry is written only to a slot that has already been read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _pending.size(); ++i) {
    const Pending entry = _pending[i];
    if (entry.AppearTick > tick) {
      _pending[kept++] = entry;
      continue;
    }
    // The tier is tested first so that a room without the modifier takes no number from the
    // world's generator here; swapping the two would shift its later draws.
    const bool warded =
        shroudTier >= 1 &&
        world.Random.NextFloat() < Tuning::Tier(Tuning::Table(Tuning::ShroudShare), shroudTier);
    EnemyState& enemy = world.SpawnEnemy(entry.Order.Kind, entry.Point, EnemyModifier::None);
    enemy.Wave = entry.Order.Wave;
    if (warded) {
      enemy.Ward = enemy.MaxHealth * Tuning::WardFraction;
      enemy.MaxWard = enemy.Ward;
    }
  }
  _pending.resize(kept);
}

Vec2 WaveDirector::NextSpawnPoint(const SimWorld& world, int wave) {
  const int count = static_cast<int>(_spawnPoints.size());
  if (count == 0) return Vec2::Zero;

  // Adding count before the second modulo brings a negative index into range: -1 with 4 points
  // becomes 3.
  int chosen = ((_nextPoint % count) + count) % count;  // a restored index is checked by its reader
  if (wave == 0 && !IsBoss() && world.Run != nullptr && world.Run->Arena != nullptr) {
    // The first wave keeps clear of the entrance where it can.
    const Vec2 entrance = world.Run->Arena->PlayerSpawn;
    const SimScalar clearance = EntranceClearance * EntranceClearance;
    const int start = chosen;
    int farthest = start;
    SimScalar farthestSquared = SimScalar::MinValue;
    bool found = false;
    // Walks the ring from the cursor and takes the first point at least 6 away, compared as 36
    // against squared lengths so that no root is needed. If none qualifies, the farthest is used,
    // the first one met on a tie.
    for (int step = 0; step < count; ++step) {
      const int index = (start + step) % count;
      const SimScalar squared =
          (_spawnPoints[static_cast<std::size_t>(index)] - entrance).LengthSquared();
      if (squared >= clearance) {
        chosen = index;
        found = true;
        break;
      }
      if (squared > farthestSquared) {
        farthestSquared = squared;
        farthest = index;
      }
    }
    if (!found) chosen = farthest;
  }
  // The cursor continues after the point taken, so points skipped as too near are passed over
  // until it comes round again.
  _nextPoint = (chosen + 1) % count;
  return _spawnPoints[static_cast<std::size_t>(chosen)];
}

void WaveDirector::Clear(SimWorld& world) {
  _cleared = true;
  world.Emit(SimEvent{.Type = SimEventType::RoomCleared, .Subject = _room, .Position = Vec2::Zero});
}

bool WaveDirector::AnyAlive(const SimWorld& world) {
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && !EnemyKinds::IsFixture(enemy->Kind)) return true;
  return false;
}

// Bosses are left out so that the next wave of adds does not wait for the boss itself to die. A
// living Dummy is ignored here as well, though AnyAlive counts it.
bool WaveDirector::AnyAddsAlive(const SimWorld& world) {
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive()) continue;
    const EnemyKind kind = enemy->Kind;
    if (ModifierEffects::IsBoss(kind) || kind == EnemyKind::Dummy || EnemyKinds::IsFixture(kind))
      continue;
    return true;
  }
  return false;
}

}  // namespace sim
