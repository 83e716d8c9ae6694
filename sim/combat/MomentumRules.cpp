/*
 * Keeps a kill streak on the run as a last-kill tick, a kill count and a recovery accumulator, and
 * works out tier, speed and cooldown recovery from them on demand. No step expires a streak: Count
 * reads a stale one as 0 and the next Kill overwrites it. Recover carries fractions of a tick from
 * call to call, so it depends on being called at a steady rate.
 */
#include "sim/combat/MomentumRules.h"

#include <cstddef>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::MomentumRules {

namespace {
constexpr SimScalar kPercent = SimScalar::FromRaw(42949672);  // 0.01
// The recovery accumulator counts thousandths of a tick.
constexpr int kWholeTick = 1000;
}  // namespace

int WindowTicks() { return Tuning::Ticks(Tuning::MomentumWindowSeconds); }

int TierFor(int count) {
  int tier = 0;
  // The scan runs through the whole table, so the last threshold reached sets the tier; the
  // thresholds must ascend for that to equal the number reached.
  for (std::size_t i = 0; i < Tuning::MomentumTierAt.size(); ++i)
    if (Tuning::MomentumTierAt[i] <= count) tier = static_cast<int>(i) + 1;
  return tier;
}

int Count(const RunState* run, int tick) {
  // Tick 0 doubles as the mark for no kill yet, which is how Reset ends a streak.
  if (run == nullptr || run->MomentumLastKillTick == 0) return 0;
  if (tick - run->MomentumLastKillTick > WindowTicks()) return 0;
  return run->MomentumKills;
}

int Tier(const SimWorld& world) {
  if (!world.Run) return 0;
  return TierFor(Count(world.Run.get(), world.Tick));
}

SimScalar SpeedFactor(const SimWorld& world) { return SpeedFactorAt(world, world.Tick); }

SimScalar SpeedFactorAt(const SimWorld& world, int tick) {
  const int tier = TierFor(Count(world.Run.get(), tick));
  // Tier 0 indexes this table too, so it needs one entry more than there are thresholds.
  const int percent = Tuning::MomentumSpeedPercent[static_cast<std::size_t>(tier)];
  return SimScalar::One + SimScalar(percent) * kPercent;
}

void Kill(SimWorld& world) {
  RunState* run = world.Run.get();
  if (run == nullptr) return;
  // The window is inclusive, as in Count: a kill exactly WindowTicks after the last one still
  // extends the streak.
  if (run->MomentumLastKillTick != 0 && world.Tick - run->MomentumLastKillTick <= WindowTicks())
    run->MomentumKills += 1;
  else
    run->MomentumKills = 1;
  run->MomentumLastKillTick = world.Tick;
}

void Recover(SimWorld& world) {
  RunState* run = world.Run.get();
  if (run == nullptr) return;
  const int tier = Tier(world);
  if (tier == 0) {
    // Drops the leftover fraction, so a lapsed streak gives the next one no head start.
    run->MomentumRecovery = 0;
    return;
  }
  // Percent times 10 is thousandths of a tick: a tier worth 25 percent adds 250 a call, so every
  // fourth call takes one tick off.
  run->MomentumRecovery += Tuning::MomentumRecoveryPercent[static_cast<std::size_t>(tier)] * 10;
  while (run->MomentumRecovery >= kWholeTick) {
    run->MomentumRecovery -= kWholeTick;
    for (std::size_t i = 0; i < world.Players.size(); ++i) {
      PlayerState& player = *world.Players[i];
      // The basic attack's slot 0 is left alone.
      for (std::size_t slot = 1; slot < PlayerState::SlotCount; ++slot)
        if (player.CooldownReadyTick[slot] > world.Tick) player.CooldownReadyTick[slot] -= 1;
    }
  }
}

void Reset(RunState& run) {
  run.MomentumLastKillTick = 0;
  run.MomentumRecovery = 0;
  run.MomentumKills = 0;
}

}  // namespace sim::MomentumRules
