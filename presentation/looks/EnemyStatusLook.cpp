/*
 * Translates an enemy's status timers into display flags, stack counts, end ticks and a burn
 * total. Active builds the set of flags for one tick, while Stacks and EndTick each answer for a
 * single flag. Everything is computed from the record passed in and nothing is stored, so calls
 * may come in any order.
 */
#include "presentation/looks/EnemyStatusLook.h"

#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace presentation::EnemyStatusLook {

StatusVisual Active(const sim::EnemyState& e, int tick) noexcept {
  StatusVisual set = StatusVisual::None;
  const auto on = [&](int end, StatusVisual flag) {
    // End ticks are exclusive: a status ending at 100 still shows at 99 and is gone at 100.
    if (tick < end) set |= flag;
  };
  // Burning has no single stored end tick, so the enemy itself is asked.
  if (e.IsBurning(tick)) set |= StatusVisual::Burning;
  on(e.ChillEndTick, StatusVisual::Chilled);
  on(e.ShockedEndTick, StatusVisual::Shocked);
  on(e.VolatileEndTick, StatusVisual::Volatile);
  on(e.BlindEndTick, StatusVisual::Blind);
  on(e.FreezeEndTick, StatusVisual::Frozen);
  on(e.BrittleEndTick, StatusVisual::Brittle);
  on(e.StunEndTick, StatusVisual::Stunned);
  on(e.MarkEndTick, StatusVisual::Marked);
  on(e.EmpoweredEndTick, StatusVisual::Empowered);
  on(e.GuardedEndTick, StatusVisual::Guarded);
  on(e.HastenedEndTick, StatusVisual::Hastened);
  on(e.BrandEndTick, StatusVisual::Branded);
  return set;
}

int Stacks(const sim::EnemyState& e, StatusVisual status) noexcept {
  // The stack count is reported only while the stacked total exceeds the plain slow; otherwise
  // chill counts as one. The result doesn't tell whether the status is active: 1 is also the
  // answer for one that isn't.
  if (status == StatusVisual::Chilled && e.ChillStackTotal() > e.ChillSlow) return e.ChillStacks;
  return 1;
}

int EndTick(const sim::EnemyState& e, StatusVisual status) noexcept {
  switch (status) {
    case StatusVisual::Burning: {
      int most = 0;
      // The burn lasts as long as its longest-lived entry, so the entries are compared, not added.
      for (const int left : e.BurnTicksLeft) most = std::max(most, left);
      if (most == 0) return 0;
      // The next burn tick is already scheduled, leaving most - 1 intervals after it. With the
      // next at 100, an interval of 15 and 3 left, the last falls at 130; the added 1 gives 131,
      // an exclusive end like the others.
      return e.BurnNextTick + sim::Tuning::Ticks(sim::Tuning::BurnTickInterval) * (most - 1) + 1;
    }
    case StatusVisual::Chilled:
      return e.ChillEndTick;
    case StatusVisual::Shocked:
      return e.ShockedEndTick;
    case StatusVisual::Volatile:
      return e.VolatileEndTick;
    case StatusVisual::Blind:
      return e.BlindEndTick;
    case StatusVisual::Frozen:
    // Rooted and Frozen read the same timer.
    case StatusVisual::Rooted:
      return e.FreezeEndTick;
    case StatusVisual::Brittle:
      return e.BrittleEndTick;
    case StatusVisual::Stunned:
      return e.StunEndTick;
    case StatusVisual::Marked:
      return e.MarkEndTick;
    case StatusVisual::Empowered:
      return e.EmpoweredEndTick;
    case StatusVisual::Guarded:
      return e.GuardedEndTick;
    case StatusVisual::Hastened:
      return e.HastenedEndTick;
    case StatusVisual::Branded:
      return e.BrandEndTick;
    default:
      return 0;
  }
}

// Adds up what all entries have stored, without a cap. BurnStrength limits it later: a pool of 30
// gives 0.45 + 0.55 * 0.5 = 0.725.
float BurnPool(const sim::EnemyState& e) noexcept {
  float pool = 0.0f;
  for (const sim::SimScalar stored : e.BurnStored) pool += sim::ToSingle(stored);
  return pool;
}

StatusVisual FromApplied(sim::StatusKind kind) noexcept {
  switch (kind) {
    case sim::StatusKind::Burn:
      return StatusVisual::Burning;
    case sim::StatusKind::Chill:
      return StatusVisual::Chilled;
    case sim::StatusKind::Shocked:
      return StatusVisual::Shocked;
    case sim::StatusKind::Volatile:
      return StatusVisual::Volatile;
    case sim::StatusKind::Blind:
      return StatusVisual::Blind;
    case sim::StatusKind::Freeze:
      return StatusVisual::Frozen;
    case sim::StatusKind::Brittle:
      return StatusVisual::Brittle;
    // Kinds with no visual here give None, which adds nothing when combined into a set.
    default:
      return StatusVisual::None;
  }
}

}  // namespace presentation::EnemyStatusLook
