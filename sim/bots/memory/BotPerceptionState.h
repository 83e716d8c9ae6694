/*
 * Defines the records that carry bot history in and out of a snapshot. BotAimMemory::Capture
 * produces a BotAimState and Restore reads one back, while BotPerceptionState bundles that state
 * with the seen threats, the per-actor lists and the current order. The large parts sit behind
 * shared pointers to const data, so copies of the whole record share them and they must not change
 * once stored.
 */
#pragma once
// The bot controller's history in one record, so that a bot run continues
// exactly from a world snapshot: the aim memory's part and the whole.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/bots/memory/BotMovementState.h"
#include "sim/bots/memory/BotOpeningState.h"
#include "sim/bots/orders/BotOrder.h"
#include "sim/core/Vec2.h"

namespace sim {

// Entry i of Ticks, Positions and Velocities belongs to Ids[i].
struct BotAimState {
  // Matches BotAimMemory::Never, the starting tick of a memory that has observed nothing.
  std::int32_t Tick = INT32_MIN;
  std::int32_t Seed = 0;
  std::int32_t Floor = 0;
  std::int32_t Room = 0;
  std::vector<BotOpeningState> Opening;
  std::vector<std::int32_t> Ids;  // ascending
  std::vector<std::int32_t> Ticks;
  // Indexed by BotAimMemory::Index, four slots to a player: player 2, slot 3 is entry 11, and
  // player 4, slot 3 is the last, 19. The length must stay equal to BotAimMemory::ReadyEntries.
  std::array<std::int32_t, 20> ReadySince{};
  std::array<std::int32_t, 20> TrackedTick{};
  std::vector<Vec2> Positions;
  std::vector<Vec2> Velocities;

  // No size assertion accompanies this struct, so a new member has to be added here by hand.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Tick", self.Tick...);
    v("Seed", self.Seed...);
    v("Floor", self.Floor...);
    v("Room", self.Room...);
    v("Opening", self.Opening...);
    v("Ids", self.Ids...);
    v("Ticks", self.Ticks...);
    v("ReadySince", self.ReadySince...);
    v("TrackedTick", self.TrackedTick...);
    v("Positions", self.Positions...);
    v("Velocities", self.Velocities...);
  }

  friend bool operator==(const BotAimState&, const BotAimState&) = default;
};

// A threat key and the tick perception first saw it.
struct BotSeenThreat {
  // Wider than the 32-bit enemy ids, so narrowing it could merge two different keys.
  std::int64_t Id = 0;
  std::int32_t Tick = 0;

  friend constexpr bool operator==(const BotSeenThreat&, const BotSeenThreat&) = default;
};

// Has no equality operator; a defaulted one would compare Seen and Aim by address, not by content.
class BotPerceptionState {
 public:
  std::int32_t Tick = 0;
  std::int32_t Seed = 0;
  std::int32_t Floor = 0;
  std::int32_t Room = 0;
  std::shared_ptr<const std::vector<BotSeenThreat>> Seen;  // ids ascending
  // Per actor; none stays none.
  std::optional<std::vector<std::int32_t>> FlankTargets;
  std::optional<std::vector<std::int32_t>> FlankSides;
  std::optional<std::vector<std::int32_t>> ApproachTargets;
  std::optional<std::vector<Vec2>> ApproachDirections;
  std::optional<std::vector<BotMovementState>> Movement;
  BotOrder Order{};
  // May be null, which BotAimMemory::Restore accepts.
  std::shared_ptr<const BotAimState> Aim;

  // Takes the lists by value and moves them into place, so a caller that passes temporaries or
  // moved lists avoids copying their elements.
  BotPerceptionState(std::int32_t tick, std::int32_t seed, std::int32_t floor, std::int32_t room,
                     std::shared_ptr<const std::vector<BotSeenThreat>> seen,
                     std::optional<std::vector<std::int32_t>> flankTargets,
                     std::optional<std::vector<std::int32_t>> flankSides,
                     std::optional<std::vector<std::int32_t>> approachTargets = std::nullopt,
                     std::optional<std::vector<Vec2>> approachDirections = std::nullopt,
                     std::optional<std::vector<BotMovementState>> movement = std::nullopt,
                     BotOrder order = {}, std::shared_ptr<const BotAimState> aim = nullptr)
      : Tick(tick),
        Seed(seed),
        Floor(floor),
        Room(room),
        Seen(std::move(seen)),
        FlankTargets(std::move(flankTargets)),
        FlankSides(std::move(flankSides)),
        ApproachTargets(std::move(approachTargets)),
        ApproachDirections(std::move(approachDirections)),
        Movement(std::move(movement)),
        Order(order),
        Aim(std::move(aim)) {}
};

}  // namespace sim
