/*
 * Works out the windows after a revive from stored end ticks and keeps no timers of its own.
 * Rising and shield times are counted back from the member's ImmuneEndTick, so changing how
 * Revival sets it moves them all.
 */
#include "sim/combat/ReviveRules.h"

#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

int Tuning::ReviveTicksFor(const SimWorld& world, const RunPlayer* member) {
  const SimScalar seconds = RevivePickupSeconds(static_cast<int>(world.Players.size()));
  if (member != nullptr && Builds::SheetFor(world, member->PlayerId).Has(RuleId::Unyielding)) {
    return Ticks(seconds * UnyieldingReviveMore);
  }
  return Ticks(seconds);
}

namespace ReviveRules {

int ImmunityEndTick(const RunPlayer* member, const PlayerState& player) noexcept {
  const int immuneEnd = member != nullptr ? member->ImmuneEndTick : 0;
  return SimMath::Max(immuneEnd, player.UnyieldingEndTick);
}

bool Immune(const SimWorld& world, const PlayerState& player) noexcept {
  return world.Tick < ImmunityEndTick(RunState::For(world.Run.get(), player.Id), player);
}

// The shell is the last stretch of the immunity: with an end of 221 and a shell of 60 ticks,
// rising stops at 161.
int RiseEndTick(const RunPlayer& member) {
  static const int shell = Tuning::Ticks(Tuning::ReviveShellSeconds);
  return member.ImmuneEndTick - shell;
}

// An end of 221 less 120 immune ticks gives 101, the tick after a revive at 100.
int ShieldFromTick(const RunPlayer& member) {
  static const int immune = Tuning::Ticks(Tuning::ReviveImmuneSeconds);
  return member.ImmuneEndTick - immune;
}

bool RisingAt(const SimWorld& world, int playerId, int tick) {
  const RunPlayer* member = RunState::For(world.Run.get(), playerId);
  return member != nullptr && tick < RiseEndTick(*member);
}

bool Rising(const SimWorld& world, const PlayerState& player) {
  return RisingAt(world, player.Id, world.Tick);
}

}  // namespace ReviveRules

}  // namespace sim
