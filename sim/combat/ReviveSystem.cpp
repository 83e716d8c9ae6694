#include "sim/combat/ReviveSystem.h"

#include <cstddef>

#include "sim/combat/ReviveRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/RuleId.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunState.h"
#include "sim/runs/progression/Builds.h"
#include "sim/runs/progression/StatSheet.h"

namespace sim::ReviveSystem {

namespace {

bool InRing(const PlayerState& ally, const PlayerState& fallen) {
  const Vec2 d = ally.Position - fallen.Position;
  const SimScalar r = Tuning::RevivePickupRadius;
  // Far allies are out before squaring, so distant positions cannot overflow.
  if (SimMath::Abs(d.X) > r || SimMath::Abs(d.Y) > r) return false;
  return d.LengthSquared() <= r * r;
}

void ClearStatuses(PlayerState& player) {
  player.ChillEndTick = 0;
  player.ShockedEndTick = 0;
  player.BurnStored = SimScalar::Zero;
  player.BurnTicksLeft = 0;
  player.BurnNextTick = 0;
  player.BlindEndTick = 0;
  player.BrittleEndTick = 0;
  player.VolatileEndTick = 0;
  player.VolatileDamage = SimScalar::Zero;
}

void Announce(SimWorld& world, SimEventType type, const PlayerState& fallen, int other,
              SimScalar amount = SimScalar::Zero) {
  world.Emit(SimEvent(type, fallen.Id, fallen.Position, other, amount));
}

void Progress(SimWorld& world, PlayerState& fallen, RunPlayer& member) {
  const int tick = world.Tick;
  const int need = Tuning::ReviveTicksFor(world, &member);

  int chosen = 0;
  int earliest = 0;
  for (std::size_t k = 0; k < member.RingEnteredTick.size(); ++k) {
    const PlayerState* ally = world.FindPlayer(static_cast<int>(k) + 1);
    int& entered = member.RingEnteredTick[k];
    if (ally != nullptr && ally->Alive() && InRing(*ally, fallen)) {
      if (entered == 0) entered = tick;
    } else {
      entered = 0;
    }
    // Strictly earlier wins, so equal ticks keep the lower seat.
    if (entered != 0 && (chosen == 0 || entered < earliest)) {
      chosen = static_cast<int>(k) + 1;
      earliest = entered;
    }
  }

  if (chosen != member.ReviverId) {
    if (member.ReviverId != 0) {
      Announce(world, SimEventType::ReviveReset, fallen, member.ReviverId,
               SimScalar(member.ReviveTicks) / SimScalar(need));
    }
    member.ReviverId = chosen;
    member.ReviveTicks = 0;
    if (chosen == 0) return;
    Announce(world, SimEventType::ReviveStarted, fallen, chosen);
  }
  if (chosen == 0) return;

  member.ReviveTicks += 1;
  if (member.ReviveTicks >= need) Revive(world, fallen, member, chosen);
}

}  // namespace

void Step(SimWorld& world) {
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Phase != RoomPhase::Fighting) return;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (player.Alive()) continue;
    RunPlayer* member = world.Run->For(player.Id);
    if (member != nullptr) Progress(world, player, *member);
  }
}

void Revive(SimWorld& world, PlayerState& player, RunPlayer& member, int reviverId) {
  const int tick = world.Tick;
  player.Health = Tuning::ReviveHealth;
  player.UnyieldingEndTick = Builds::SheetFor(world, member.PlayerId).Has(RuleId::Unyielding)
                                 ? tick + Tuning::Ticks(Tuning::UnyieldingInvulnerableSeconds)
                                 : 0;
  player.DashCharges = Builds::DashCharges(world, player.Id);
  player.DashRechargeTicks = 0;
  ClearStatuses(player);
  player.PushVelocity = Vec2::Zero;
  member.ReviverId = 0;
  member.ReviveTicks = 0;
  member.RingEnteredTick.fill(0);
  member.ImmuneEndTick = tick + Tuning::Ticks(Tuning::ReviveImmuneSeconds) + 1;
  player.InvulnerableEndTick =
      SimMath::Max(player.InvulnerableEndTick, ReviveRules::ImmunityEndTick(&member, player));
  SimEvent e;
  e.Type = SimEventType::PlayerRevived;
  e.Subject = player.Id;
  e.Other = reviverId;
  world.Emit(e);
}

}  // namespace sim::ReviveSystem
