#pragma once
// Choosing together by standing: a zone is chosen when every player who
// counts stands in the same one. No ballot and no majority: one counted
// player outside every zone, or in another zone, blocks the choice.
#include <cstdint>
#include <memory>
#include <ranges>
#include <span>

#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HubZone.h"
#include "sim/core/records/PlayerState.h"

namespace sim {

class SimWorld;

enum class VoterRule : std::int32_t {
  // Everyone present counts, but only players who have claimed a hub class may vote.
  HubClassed = 0,
  // Only living players count, and each of them may vote.
  Living = 1,
};

namespace StandVote {

inline constexpr std::int32_t NoZone = -1;

bool Counts(const PlayerState& player, VoterRule rule) noexcept;
bool CanVote(const PlayerState& player, VoterRule rule) noexcept;

// The first zone in list order that holds the position; NoZone when none does.
template <std::ranges::random_access_range Zones>
requires IStandZone<std::ranges::range_value_t<Zones>> std::int32_t ZoneIn(Vec2 position,
                                                                           const Zones& zones) {
  const auto count = std::ranges::size(zones);
  for (std::size_t i = 0; i < count; ++i) {
    if (zones[i].Holds(position)) return static_cast<std::int32_t>(i);
  }
  return NoZone;
}

// Bots of the run, when one is given, neither count nor block.
template <std::ranges::random_access_range Zones>
requires IStandZone<std::ranges::range_value_t<Zones>> std::int32_t AgreedIn(
    std::span<const std::shared_ptr<PlayerState>> players, const Zones& zones, VoterRule rule,
    const RunState* run) {
  std::int32_t common = NoZone;
  bool counted = false;
  for (const auto& entry : players) {
    const PlayerState& player = *entry;
    if (run != nullptr && run->IsBot(player.Id)) continue;
    if (!Counts(player, rule)) continue;
    if (!CanVote(player, rule)) return NoZone;
    const std::int32_t zone = ZoneIn(player.Position, zones);
    if (zone == NoZone) return NoZone;
    if (counted && zone != common) return NoZone;
    common = zone;
    counted = true;
  }
  return counted ? common : NoZone;
}

// The door zones of a run.
std::int32_t ZoneOf(Vec2 position, std::span<const Box> zones);
std::int32_t Agreed(std::span<const std::shared_ptr<PlayerState>> players,
                    std::span<const Box> zones, VoterRule rule, const RunState* run);

// The hub's zones. There is no run, so a bot counts like a person.
std::int32_t ZoneOf(Vec2 position, std::span<const HubZone> zones);
std::int32_t Agreed(std::span<const std::shared_ptr<PlayerState>> players,
                    std::span<const HubZone> zones, VoterRule rule);

// Keeps the member's vote, and says so with VoteChanged, when it differs from the last one.
void Cast(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t vote);

// The countdown's end tick: 0 without agreement; a set end tick is kept, so
// the caller clears it when the agreed zone changes.
constexpr std::int32_t Countdown(std::int32_t endTick, bool agreed, std::int32_t tick,
                                 std::int32_t durationTicks) noexcept {
  if (!agreed) return 0;
  return endTick != 0 ? endTick : tick + durationTicks;
}

}  // namespace StandVote
}  // namespace sim
