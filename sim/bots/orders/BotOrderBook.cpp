/*
 * Keeps a single current order, fed by the callout pings of seats that are not bots. Observe reads
 * the pings and passes them to Issue, which replaces Current, so the last accepted ping of a tick
 * wins. Refresh then drops an order that has run out or lost its target.
 */
#include "sim/bots/orders/BotOrderBook.h"

#include "sim/combat/Demolition.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/PingSystem.h"

namespace sim {
namespace {

bool IsBotSeat(std::int32_t botMask, std::int32_t id) noexcept {
  return id >= 1 && id <= 4 && (botMask & (1 << (id - 1))) != 0;
}

}  // namespace

void BotOrderBook::Observe(const SimWorld& world, std::int32_t botMask,
                           std::span<const PlayerCommand> humans) {
  for (const auto& held : world.Players) {
    const std::int32_t id = held->Id;
    if (IsBotSeat(botMask, id)) continue;
    for (const PlayerCommand& command : humans) {
      if (command.PlayerId != id || !command.Actions.has_value()) continue;
      for (const PlayerAction& action : *command.Actions) {
        Callout callout = Callout::Ping;
        Vec2 point{};
        if (PingSystem::TryRead(action, callout, point)) Issue(world, id, callout, point);
      }
    }
  }
}

void BotOrderBook::Issue(const SimWorld& world, std::int32_t caller, Callout callout, Vec2 spot) {
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Practice != nullptr || callout == Callout::Ping) return;
  std::int32_t target = 0;
  if (callout == Callout::Attack) {
    target = PingSystem::AttackTarget(world, spot);
    // An attack ping that finds no target leaves the current order standing.
    if (target == 0) return;
  }
  const std::int32_t tick = world.Tick;
  const BotOrder& old = Current;
  // Repeating an order already being obeyed keeps its start, so bots do not pause for a new
  // reaction delay. Started at 100 and repeated at 110, it stays obeyed and ends at 230; repeated
  // at 103, it starts afresh and is obeyed from 109. The caller may differ.
  const bool repeat = old.Present() && old.Callout == callout && tick < old.EndTick &&
                      old.StartTick + BotOrder::ObeyDelayTicks <= tick &&
                      (callout != Callout::Attack || old.Target == target);
  const std::int32_t start = repeat ? old.StartTick : tick;
  Current = BotOrder(callout, caller, spot, start, tick + BotOrder::LifeTicks, target);
}

void BotOrderBook::Refresh(const SimWorld& world) {
  if (!Current.Present()) return;
  bool stays = world.Tick < Current.EndTick;
  if (stays && Current.Callout == Callout::Attack) {
    // The sign tells enemy ids from barrel ids.
    if (Current.Target >= 0) {
      const EnemyState* enemy = world.FindEnemy(Current.Target);
      stays = enemy != nullptr && enemy->Alive();
    } else {
      BarrelSpot spot{};
      stays =
          Demolition::TryGetTarget(world, Current.Target, spot) && spot.Health > SimScalar::Zero;
    }
  }
  if (!stays) Clear();
}

void BotOrderBook::Restore(const SimWorld& world, const BotOrder& order) {
  // An order that has already ended comes back as no order.
  Current = order.Present() && world.Tick < order.EndTick ? order : BotOrder();
}

}  // namespace sim
