/*
 * Answers the questions about burn, elements and chill that need more than a single comparison.
 */
#include "sim/core/records/EnemyState.h"

#include "sim/core/SimMath.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace sim {

bool EnemyState::HasBurnFrom(int playerId) const {
  // The range test must come first, as it guards the index: id 4 reads entry 3, while 0 and 5 give
  // false.
  return playerId >= 1 && playerId <= SeatCount && BurnTicksLeft[playerId - 1] > 0;
}

bool EnemyState::Has(sim::Element element, int tick) const {
  switch (element) {
    case sim::Element::Fire:
      return IsBurning(tick);
    case sim::Element::Frost:
      return tick < ChillEndTick;
    case sim::Element::Storm:
      return tick < ShockedEndTick;
    case sim::Element::None:
      break;
  }
  return false;
}

SimScalar EnemyState::ChillSlowNow() const {
  // The stronger of the plain and stacked slow wins; they do not add up. With 0.3 plain and three
  // stacks of 0.15, the result is 0.45 if the cap allows it.
  const SimScalar slow =
      SimMath::Min(Tuning::MaxChillSlow, SimMath::Max(ChillSlow, ChillStackTotal()));
  // The boss share comes after the cap, so a boss's limit is scaled as well.
  return slow * (IsBoss() ? Tuning::BossChillShare : SimScalar::One);
}

}  // namespace sim
