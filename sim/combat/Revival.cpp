/*
 * Gets a fallen player up in one call: health, dash charges, statuses and push are reset, then the
 * member's revive progress is cleared and the immunity opened. The Unyielding window is stored on
 * the player and the revive immunity on the member, and both must be written before
 * ImmunityEndTick picks the later one.
 */
#include "sim/combat/Revival.h"

#include "sim/combat/HazardMaking.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::Revival {

void Revive(SimWorld& world, PlayerState& player, int reviverId) {
  const int tick = world.Tick;
  player.Health = Tuning::ReviveHealth;
  player.UnyieldingEndTick = Builds::SheetFor(world, player.Id).Has(RuleId::Unyielding)
                                 ? tick + Tuning::Ticks(Tuning::UnyieldingInvulnerableSeconds)
                                 : 0;
  player.DashCharges = Builds::DashCharges(world, player.Id);
  player.DashRechargeTicks = 0;
  HazardMaking::ClearStatuses(world, player);
  player.PushVelocity = Vec2::Zero;
  RunPlayer* member = RunState::For(world.Run.get(), player.Id);
  if (member != nullptr) {
    member->ReviverId = 0;
    member->ReviveTicks = 0;
    member->RingEnteredTick.fill(0);
    // The extra tick makes up for the end being exclusive: revived at tick 100 with 120 immune
    // ticks, the end is 221 and tick 220 is still covered.
    member->ImmuneEndTick = tick + Tuning::Ticks(Tuning::ReviveImmuneSeconds) + 1;
    player.InvulnerableEndTick =
        SimMath::Max(player.InvulnerableEndTick, ReviveRules::ImmunityEndTick(member, player));
  }
  world.Emit(SimEvent{.Type = SimEventType::PlayerRevived,
                      .Subject = player.Id,
                      .Other = reviverId,
                      .Position = player.Position});
}

bool InPractice(const RunState& run) noexcept { return run.Practice != nullptr; }

}  // namespace sim::Revival
