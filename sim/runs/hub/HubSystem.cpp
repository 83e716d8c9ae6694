#include "sim/runs/hub/HubSystem.h"

#include <cstddef>
#include <vector>

#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/StandVote.h"

namespace sim::HubSystem {

namespace {

bool IsHub(const SimWorld& world) noexcept {
  return world.Hub() != nullptr && world.Run == nullptr;
}

// The actions of the player's first command, read in place.
const ActionList* ActionsOf(const PlayerState& player, std::span<const PlayerCommand> commands) {
  for (const PlayerCommand& command : commands)
    if (command.PlayerId == player.Id) return command.Actions ? &*command.Actions : nullptr;
  return nullptr;
}

const ClassDef* ClassOf(int value) {
  for (const ClassDef& def : ClassCatalog::All())
    if (static_cast<int>(def.Id) == value) return &def;
  return nullptr;
}

}  // namespace

void Apply(SimWorld& world, std::span<const PlayerCommand> commands) {
  if (!IsHub(world)) return;
  const std::size_t count = world.Players.size();
  for (std::size_t i = 0; i < count; ++i) {
    PlayerState& player = *world.Players[i];
    const ActionList* actions = ActionsOf(player, commands);
    if (actions == nullptr) continue;
    for (const PlayerAction& action : *actions) Apply(world, player, action);
  }
}

void Apply(SimWorld& world, PlayerState& player, const PlayerAction& action) {
  switch (action.Kind) {
    case ActionKind::Unready:
      player.Ready = false;
      return;
    case ActionKind::Ready:
      if (player.HubClass == PlayerState::NoClass) {
        Refuse(world, player, action, RefuseReason::NoClass);
        return;
      }
      player.Ready = true;
      return;
    case ActionKind::ClaimClass: {
      const ClassDef* def = ClassOf(action.Value);
      if (def == nullptr) {
        Refuse(world, player, action, RefuseReason::BadAction);
        return;
      }
      if (action.Value != player.HubClass)
        world.Emit(SimEvent{.Type = SimEventType::ClassClaimed,
                            .Subject = player.Id,
                            .Other = player.HubClass,
                            .Position = player.Position,
                            .Amount = SimScalar(action.Value)});
      player.HubClass = action.Value;
      // Re-claiming also puts the basic attack back in its slot.
      player.Slots[0] = def->Basic;
      return;
    }
    default:
      return;
  }
}

void Refuse(SimWorld& world, const PlayerState& player, const PlayerAction& action,
            RefuseReason reason) {
  world.Emit(SimEvent{.Type = SimEventType::ActionRefused,
                      .Subject = player.Id,
                      .Other = static_cast<int>(reason),
                      .Position = player.Position,
                      .Amount = SimScalar(static_cast<int>(action.Kind))});
}

void Step(SimWorld& world) {
  if (!IsHub(world)) return;
  HubState& hub = *world.Hub();
  const std::span<const HubZone> zones = hub.Zones();
  const std::size_t count = world.Players.size();
  for (std::size_t i = 0; i < count; ++i) {
    PlayerState& player = *world.Players[i];
    int zone = StandVote::NoZone;
    if (StandVote::CanVote(player, VoterRule::HubClassed))
      zone = StandVote::ZoneOf(player.Position, zones);
    const bool inZone = zone != StandVote::NoZone;
    if (player.Ready != inZone) {
      player.Ready = inZone;
      world.Emit(SimEvent{.Type = SimEventType::VoteChanged,
                          .Subject = player.Id,
                          .Other = zone,
                          .Position = player.Position});
    }
  }

  const int agreed = StandVote::Agreed(world.Players, zones, VoterRule::HubClassed);
  if (agreed != hub.VotedZone) {
    // Another zone starts its own full countdown.
    hub.VotedZone = agreed;
    hub.CountdownEndTick = 0;
  }
  hub.CountdownEndTick =
      StandVote::Countdown(hub.CountdownEndTick, agreed != StandVote::NoZone, world.Tick,
                           Tuning::Ticks(Tuning::VoteCountdownSeconds));
}

}  // namespace sim::HubSystem
