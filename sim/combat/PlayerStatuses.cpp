/*
 * Keeps the burn, chill and shock timers on players and pays out burn damage and regained health.
 * Burn, Chill and Shock write end ticks or stored damage into PlayerState, and Statuses then works
 * through those fields for each player: frost contact, regain, burn, then expiry. For the end-tick
 * statuses a value of 0 means not active, and Announce reports starts and ends as events.
 */
#include "sim/combat/PlayerStatuses.h"

#include "sim/combat/HazardReactions.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HazardSystem {

namespace {

// Must be kept in step with Tuning::StatusDuration, which the burn and the announced duration read
// directly.
constexpr int StatusTicks = 90;  // StatusDuration in ticks

void Announce(SimWorld& world, const PlayerState& player, StatusKind status, bool starts) {
  SimEvent e{};
  e.Type = SimEventType::PlayerStatusChanged;
  e.Subject = player.Id;
  e.Position = player.Position;
  e.Other = static_cast<int>(status);
  // A zero amount marks the end of the status.
  e.Amount = starts ? Tuning::StatusDuration : SimScalar::Zero;
  world.Emit(e);
}

// Does not test for revive immunity, so callers have to. Only the change from 0 is announced,
// which keeps a player standing on frost from sending an event every tick.
void ChillFor(SimWorld& world, PlayerState& player, int tick) {
  if (player.ChillEndTick == 0) Announce(world, player, StatusKind::Chill, true);
  player.ChillEndTick = SimMath::Max(player.ChillEndTick, tick + StatusTicks);
}

// Expiry of one end-tick status; dead players expire too.
void Expire(SimWorld& world, const PlayerState& player, int& endTick, StatusKind status, int tick) {
  if (endTick == 0 || tick < endTick) return;
  endTick = 0;
  Announce(world, player, status, false);
}

}  // namespace

// The revive immune window turns these three away once revives exist.

void Burn(SimWorld& world, PlayerState& player, SimScalar hit, int tick) {
  if (ReviveRules::Immune(world, player)) return;
  const int interval = Tuning::Ticks(Tuning::BurnTickInterval);
  const bool wasBurning = player.IsBurning();
  // Hits add to the store and restart the number of payments, so a second hit raises what each
  // remaining payment is worth.
  player.BurnStored += (hit * Tuning::BurnPerSecond) * Tuning::StatusDuration;
  // At least one payment, since the store is later divided by this count.
  player.BurnTicksLeft = SimMath::Max(1, Tuning::Ticks(Tuning::StatusDuration) / interval);
  // A refresh leaves BurnNextTick alone; otherwise rapid hits could put off the next payment again
  // and again.
  if (wasBurning) return;
  player.BurnNextTick = tick + interval;
  Announce(world, player, StatusKind::Burn, true);
}

void Chill(SimWorld& world, PlayerState& player, int tick) {
  if (ReviveRules::Immune(world, player)) return;
  ChillFor(world, player, tick);
}

void Shock(SimWorld& world, PlayerState& player, int tick) {
  if (ReviveRules::Immune(world, player)) return;
  // The later end tick wins, so a refresh never shortens a shock.
  player.ShockedEndTick = SimMath::Max(player.ShockedEndTick, tick + StatusTicks);
  Announce(world, player, StatusKind::Shocked, true);
}

void Statuses(SimWorld& world, int tick, bool opening) {
  HazardReactions::Detonations(world, tick);
  static const int interval = Tuning::Ticks(Tuning::BurnTickInterval);
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];

    // Frozen ground, the Lich's frost among it; nova circles shelter.
    if (player.Alive() && !opening && !ReviveRules::Immune(world, player) &&
        !WardenShelters::InAnyNovaCircle(world, player.Position) &&
        !RelicRules::GroundImmune(world, player, sim::Element::Frost) &&
        (Permafrost::BodyOnFrost(world.Run.get(), player.Position, Tuning::PlayerRadius) ||
         InRime(world, player, tick) ||
         (world.Boss != nullptr &&
          LichFrost::Touches(world.Boss->Lich, player.Position, Tuning::PlayerRadius))))
      ChillFor(world, player, tick);

    if (player.Alive() && player.RegainTicksLeft >= 1) {
      // Dividing by the ticks left spreads the pool evenly: 30 over 3 ticks pays 10, 10 and 10. A
      // share is used up even when health is already full.
      const SimScalar share = player.RegainPool / SimScalar(player.RegainTicksLeft);
      player.RegainPool -= share;
      player.RegainTicksLeft -= 1;
      // Drops whatever rounding left behind.
      if (player.RegainTicksLeft == 0) player.RegainPool = SimScalar::Zero;
      player.Health = SimMath::Min(player.MaxHealth, player.Health + share);
    }

    // A dead player's burn ends at once, without waiting for the next payment.
    if (player.IsBurning() && (!player.Alive() || tick >= player.BurnNextTick)) {
      bool ends = true;
      if (player.Alive()) {
        const SimScalar pay = player.BurnStored / SimScalar(player.BurnTicksLeft);
        // The store, count and next tick are all updated before Damage is called, so that call
        // sees the burn as it stands after this payment.
        player.BurnStored -= pay;
        player.BurnTicksLeft -= 1;
        // Steps from the scheduled tick and not from the current one, which keeps the payments
        // evenly spaced.
        player.BurnNextTick += interval;
        PlayerSystem::Damage(world, player, pay, 0, DamageGroup::Status, sim::Element::Fire,
                             ReactedState::None, false);
        ends = player.BurnTicksLeft <= 0;
      } else {
        player.BurnTicksLeft = 0;
      }
      if (ends) {
        player.BurnStored = SimScalar::Zero;
        player.BurnNextTick = 0;
        Announce(world, player, StatusKind::Burn, false);
      }
    }

    // Runs after the frost test above. A chill due to end on tick 190 is extended to 280 if the
    // player still stands on frost, and no end is announced.
    Expire(world, player, player.ChillEndTick, StatusKind::Chill, tick);
    Expire(world, player, player.ShockedEndTick, StatusKind::Shocked, tick);
    Expire(world, player, player.BlindEndTick, StatusKind::Blind, tick);
    Expire(world, player, player.BrittleEndTick, StatusKind::Brittle, tick);
  }
}

}  // namespace sim::HazardSystem
