/*
 * Turns the Ping actions of the tick's commands into Pinged events, and changes nothing else in
 * the world. Apply goes through the players in world order, takes each one's first command,
 * decodes every ping with TryRead and, for an attack callout, lets AttackTarget move the mark onto
 * a target. RunActions::Apply skips pings, so they are reported here only.
 */
#include "sim/runs/PingSystem.h"

#include <cstddef>

#include "sim/combat/Demolition.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"

namespace sim::PingSystem {

namespace {

// The actions of the player's first command; reading them in place keeps the
// tick free of copies.
const ActionList* ActionsOf(const PlayerState& player, std::span<const PlayerCommand> commands) {
  // The first command with the id decides even when it has no actions; a later one for the same
  // player is not read.
  for (const PlayerCommand& command : commands)
    if (command.PlayerId == player.Id) return command.Actions ? &*command.Actions : nullptr;
  return nullptr;
}

bool Defined(Callout callout) noexcept {
  // Relies on Ping being the lowest and Retreat the highest callout, with no gaps between them.
  return static_cast<int>(callout) >= static_cast<int>(Callout::Ping) &&
         static_cast<int>(callout) <= static_cast<int>(Callout::Retreat);
}

}  // namespace

bool TryRead(const PlayerAction& action, Callout& callout, Vec2& point) {
  callout = PingPacking::CalloutOf(action.Value);
  point = Vec2::Zero;
  if (action.Kind != ActionKind::Ping || !Defined(callout)) return false;
  point = PingPacking::PointOf(action.Value);
  return true;
}

int AttackTarget(const SimWorld& world, Vec2& point) {
  // Distances are compared squared, which saves a root and leaves the order unchanged.
  SimScalar best = Tuning::CalloutOrderRadius * Tuning::CalloutOrderRadius;
  int target = 0;
  // The mark is kept apart because point stays the origin for measuring every candidate in both
  // loops.
  Vec2 mark = point;
  for (const auto& entry : world.Enemies) {
    const EnemyState& enemy = *entry;
    if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) continue;
    const SimScalar d = (enemy.Position - point).LengthSquared();
    // The test for target 0 lets in an enemy exactly on the radius. After that the lower id wins a
    // tie, so of ids 7 and 3 at equal distance 3 is taken whatever the list order.
    if (d < best || (d == best && (target == 0 || enemy.Id < target))) {
      best = d;
      target = enemy.Id;
      mark = enemy.Position;
    }
  }
  // An enemy keeps a tie with a barrel.
  for (std::size_t i = 0; i < world.BarrelSpots.size(); ++i) {
    const BarrelSpot& spot = world.BarrelSpots[i];
    if (spot.Health <= SimScalar::Zero) continue;
    const SimScalar d = (spot.Position - point).LengthSquared();
    // Among equally near barrels the lowest index stays, since a tie counts only while nothing has
    // been found.
    if (d < best || (d == best && target == 0)) {
      best = d;
      target = Demolition::BarrelTarget(static_cast<int>(i));
      mark = spot.Position;
    }
  }
  point = mark;
  return target;
}

void Apply(SimWorld& world, std::span<const PlayerCommand> commands) {
  const std::size_t count = world.Players.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PlayerState& player = *world.Players[i];
    const ActionList* actions = ActionsOf(player, commands);
    if (actions == nullptr) continue;
    for (const PlayerAction& action : *actions) {
      if (action.Kind != ActionKind::Ping) continue;
      Callout callout{};
      Vec2 point{};
      if (!TryRead(action, callout, point)) {
        world.Emit(SimEvent{.Type = SimEventType::ActionRefused,
                            .Subject = player.Id,
                            .Other = static_cast<int>(RefuseReason::BadAction),
                            .Position = player.Position,
                            .Amount = SimScalar(static_cast<int>(ActionKind::Ping))});
        continue;
      }
      int target = 0;
      // A retreat marks where the player stands; the point sent with it is dropped.
      if (callout == Callout::Retreat)
        point = player.Position;
      else if (callout == Callout::Attack)
        target = AttackTarget(world, point);
      SimEvent pinged{.Type = SimEventType::Pinged,
                      .Subject = player.Id,
                      .Other = static_cast<int>(callout),
                      .Position = point};
      // The owner field carries the target, 0 when the ping has none.
      pinged.Owner = target;
      world.Emit(pinged);
    }
  }
}

}  // namespace sim::PingSystem
