/*
 * Books a kill into the current run and speeds up the ultimates of its living members. EnemyDied
 * does the counting, then passes the same charge to Charge for each living player, and feeds
 * momentum last. Every member is charged, not just the killer.
 */
#include "sim/combat/KillRewards.h"

#include <cstddef>

#include "sim/combat/MomentumRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/EnumFlags.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"

namespace sim::KillRewards {

void EnemyDied(SimWorld& world, const EnemyState& enemy) {
  RunState* run = world.Run.get();
  if (run == nullptr) return;
  const auto kind = static_cast<std::size_t>(ToUnderlying(enemy.Kind));
  // A kind beyond the table is left out of the per-kind counts but still gives charge and
  // momentum.
  if (kind < run->Stats.Kills.size()) run->Stats.Kills[kind] += 1;
  if (EnemyCatalog::IsElite(enemy.Kind)) run->Stats.ElitesKilled += 1;

  const std::int32_t charge = RunState::UltimateChargeFor(enemy.Kind);
  for (std::size_t i = 0; i < run->Players.size(); ++i) {
    const RunPlayer& member = *run->Players[i];
    PlayerState* player = world.FindPlayer(member.PlayerId);
    if (player == nullptr || !player->Alive()) continue;
    Charge(world, *player, member, charge);
  }

  MomentumRules::Kill(world);
}

void Charge(SimWorld& world, PlayerState& player, const RunPlayer& member, std::int32_t charge) {
  if (!UltimateRules::Held(member)) return;
  if (player.UltimateCooldown <= SimScalar::Zero) return;
  if (UltimateRules::Active(world, player)) return;
  // Recovery scales the charge: a cooldown of 10 with charge 3 and recovery 1.5 drops to 5.5.
  const SimScalar recovery = Builds::SheetFor(world, member.PlayerId)
                                 .Value(StatId::UltimateCooldownRecovery, SimScalar::One);
  player.UltimateCooldown =
      SimMath::Max(SimScalar::Zero, player.UltimateCooldown - SimScalar(charge) * recovery);
}

std::int32_t Killer(const RunState& run, const EnemyState& enemy) noexcept {
  // LastHitBy may name someone who is not a member, hence the fallback.
  if (run.For(enemy.LastHitBy) != nullptr) return enemy.LastHitBy;
  return run.Players.empty() ? 0 : run.Players.front()->PlayerId;
}

}  // namespace sim::KillRewards
