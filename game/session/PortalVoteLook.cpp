/*
 * Derives what the portal vote shows from the simulation's world, keeping no state of its own.
 * Counting decides between two modes: during the countdown the card and the fill follow the voted
 * zone, and before it they follow where the local player stands. Marker judges a single player,
 * and CardInto uses it to count who is still missing.
 */
#include "game/session/PortalVoteLook.h"

#include <algorithm>

#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/StandVote.h"

namespace game::PortalVoteLook {

VoteMarkerState Marker(const sim::PlayerState* player, const sim::HubState* hub, int zone) {
  if (player == nullptr || hub == nullptr) return VoteMarkerState::Hidden;
  // Zone -1 means no zone, so it is ruled out before the comparison and cannot match a player's
  // position.
  if (zone == -1 || sim::StandVote::ZoneOf(player->Position, hub->Zones()) != zone)
    return VoteMarkerState::Waiting;
  return sim::StandVote::CanVote(*player, sim::VoterRule::HubClassed) ? VoteMarkerState::Voting
                                                                      : VoteMarkerState::NoClass;
}

bool Counting(const sim::SimWorld* world) {
  if (world == nullptr || world->Hub() == nullptr) return false;
  const sim::HubState& hub = *world->Hub();
  // On CountdownEndTick itself the count is already over, even if the hub's flag is still set.
  return hub.Counting() && world->Tick < hub.CountdownEndTick;
}

float Fill(const sim::SimWorld* world) {
  if (!Counting(world)) return 0.0f;
  const int ticks = sim::Tuning::Ticks(sim::Tuning::VoteCountdownSeconds);
  // The start is taken to lie `ticks` before the end. With 90 ticks and an end at 1000, tick 910
  // gives 0, tick 955 gives 0.5 and tick 999 about 0.99; at 1000 Counting is false and the fill
  // drops to 0.
  const float fill = static_cast<float>(ticks + world->Tick - world->Hub()->CountdownEndTick) /
                     static_cast<float>(ticks);
  return std::clamp(fill, 0.0f, 1.0f);
}

int CardZone(const sim::SimWorld* world, int localPlayerId) {
  if (world == nullptr || world->Hub() == nullptr) return -1;
  // During the countdown everyone gets the voted zone, wherever they stand.
  if (Counting(world)) return world->Hub()->VotedZone;
  const sim::PlayerState* local = world->FindPlayer(localPlayerId);
  if (local == nullptr) return -1;
  return sim::StandVote::ZoneOf(local->Position, world->Hub()->Zones());
}

std::string Card(const sim::SimWorld* world, int localPlayerId) {
  return Card(world, localPlayerId, CardZone(world, localPlayerId));
}

std::string Card(const sim::SimWorld* world, int localPlayerId, int zone) {
  std::string text;
  CardInto(world, localPlayerId, zone, text);
  return text;
}

// The text is left empty when there is nothing to say: no hub, no zone, a zone other than the
// voted one during the countdown, or a local player who is absent or stands elsewhere.
void CardInto(const sim::SimWorld* world, int localPlayerId, int zone, std::string& into) {
  into.clear();
  if (world == nullptr || world->Hub() == nullptr || zone == -1) return;
  const sim::HubState* hub = world->Hub();
  if (Counting(world)) {
    if (zone == hub->VotedZone) into.assign(CountingText(hub));
    return;
  }
  const sim::PlayerState* local = world->FindPlayer(localPlayerId);
  if (local == nullptr || sim::StandVote::ZoneOf(local->Position, hub->Zones()) != zone) return;
  if (!sim::StandVote::CanVote(*local, sim::VoterRule::HubClassed)) {
    into.assign(NoClassText);
    return;
  }
  int waiting = 0;
  // Anyone not voting here counts as waiting, with or without a class. Of four players, two
  // voting, one without a class and one elsewhere give 2. The local player has passed both tests
  // above and is not counted.
  for (const auto& player : world->Players)
    if (Marker(player.get(), hub, zone) != VoteMarkerState::Voting) ++waiting;
  if (waiting > 0) FormatCountInto(DoorVoteLook::WaitingFormat, waiting, into);
}

std::string_view CountingText(const sim::HubState* hub) {
  return hub != nullptr && hub->PracticeVoted() ? PracticeText : RiftText;
}

}  // namespace game::PortalVoteLook
