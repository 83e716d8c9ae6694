/*
 * Reads the ladder and tuning tables for a boss's pacing, and works out the floors in a chain:
 * DamageFloor asks DeathFloor, which holds one point of health in the last phase while UltimateDue
 * says yes.
 */
#include "sim/bosses/common/BossTiers.h"

#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossTiers {

SimScalar AttackGap(int floor) { return BossLadder::Scaled(Tuning::BossAttackGap, floor); }

int PhaseCount(int) { return static_cast<int>(Tuning::PhaseIntensityByMeeting[0].size()); }

SimScalar DeathFloor(int encounter, int phaseIndex, bool ultimateDone) {
  const bool last = PhaseCount(encounter) == phaseIndex + 1;
  return last && UltimateDue(encounter, phaseIndex, ultimateDone) ? SimScalar::One
                                                                  : SimScalar::Zero;
}

bool UltimateDue(int encounter, int phaseIndex, bool ultimateDone) {
  if (ultimateDone) return false;
  const auto& row =
      Tuning::UltimateByMeeting[static_cast<std::size_t>(BossLadder::Meeting(encounter) - 1)];
  const int last = static_cast<int>(row.size()) - 1;
  // A phase outside the row reads its nearest end: in a three-entry row, -1 reads entry 0 and 5
  // reads entry 2.
  const int index = phaseIndex < 0 ? 0 : (phaseIndex > last ? last : phaseIndex);
  return row[static_cast<std::size_t>(index)];
}

SimScalar DamageFloor(int encounter, int phaseIndex, DamageGroup group) {
  // Passing false keeps the last-phase floor against status damage even after the ultimate is
  // done.
  return group == DamageGroup::Status ? DeathFloor(encounter, phaseIndex, false) : SimScalar::Zero;
}

}  // namespace sim::BossTiers
