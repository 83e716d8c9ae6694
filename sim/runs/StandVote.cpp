#include "sim/runs/StandVote.h"

#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"

namespace sim::StandVote {

bool Counts(const PlayerState& player, VoterRule rule) noexcept {
  return rule == VoterRule::Living ? player.Alive() : true;
}

bool CanVote(const PlayerState& player, VoterRule rule) noexcept {
  return rule == VoterRule::HubClassed ? player.HubClass != PlayerState::NoClass : true;
}

std::int32_t ZoneOf(Vec2 position, std::span<const Box> zones) { return ZoneIn(position, zones); }

std::int32_t Agreed(std::span<const std::shared_ptr<PlayerState>> players,
                    std::span<const Box> zones, VoterRule rule, const RunState* run) {
  return AgreedIn(players, zones, rule, run);
}

std::int32_t ZoneOf(Vec2 position, std::span<const HubZone> zones) {
  return ZoneIn(position, zones);
}

std::int32_t Agreed(std::span<const std::shared_ptr<PlayerState>> players,
                    std::span<const HubZone> zones, VoterRule rule) {
  return AgreedIn(players, zones, rule, nullptr);
}

void Cast(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t vote) {
  if (vote == member.Vote) return;
  member.Vote = vote;
  world.Emit(SimEvent{.Type = SimEventType::VoteChanged,
                      .Subject = player.Id,
                      .Other = vote,
                      .Position = player.Position});
}

}  // namespace sim::StandVote
