#pragma once
// The bots' short-term memory of a fight: how fast each enemy moves, which
// slots each seat cast and when (read from the cooldowns, the same for bots
// and people), and the pacing of a seat's opening on its target. It lasts
// one room of a run.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "sim/bots/memory/BotOpeningState.h"
#include "sim/bots/memory/BotPerceptionState.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct PlayerState;

class BotAimMemory {
 public:
  // A larger jump between two ticks is a teleport or a shove.
  static constexpr SimScalar MaxSpeed = 12;
  static constexpr std::int32_t NotReady = -1;
  static constexpr std::int32_t Never = INT32_MIN;
  static constexpr int Seats = 5;
  static constexpr int ReadyEntries = 20;

  struct Motion {
    Vec2 Position{};
    Vec2 Velocity{};  // units per second, smoothed
    std::int32_t Tick = 0;

    friend constexpr bool operator==(const Motion&, const Motion&) = default;
  };

  BotAimMemory();

  void ResetOpening() noexcept;
  // Seed, floor and room stay.
  void Clear() noexcept;
  void Observe(const SimWorld& world);

  Vec2 VelocityOf(std::int32_t enemyId) const noexcept;
  // Index = actor id; 0 is never a seat.
  BotOpeningState& OpeningFor(std::int32_t actor);
  const BotOpeningState& OpeningFor(std::int32_t actor) const;

  bool OpeningPaced(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                    bool& mayCast);
  bool AwaitingOpeningImpact(const SimWorld& world, const PlayerState& player,
                             const EnemyState* target);
  static bool ReactionPending(const SimWorld& world, const BotOpeningState& opening) noexcept;
  bool CleanupOpportunity(const SimWorld& world, const PlayerState& player,
                          const EnemyState& target, std::int32_t flightTicks);
  static bool BasicHeadsAt(const SimWorld& world, const PlayerState& player,
                           const EnemyState& target, std::int32_t startTick,
                           std::int32_t maxFlightTicks);
  // priority is indexed 1 to 4 (slots 1-3, then the ultimate).
  Buttons ChooseOpening(const SimWorld& world, const PlayerState& player, Buttons candidates,
                        std::span<const std::int32_t, 5> priority);

  static constexpr int Index(std::int32_t player, std::int32_t slot) noexcept {
    return slot + player * 4;
  }
  std::int32_t ReadySince(std::int32_t player, std::int32_t slot) const;
  std::int32_t Track(std::int32_t player, std::int32_t slot, bool ready, std::int32_t tick);

  std::shared_ptr<BotAimState> Capture() const;
  // Null leaves the memory cleared.
  void Restore(const BotAimState* state);

 private:
  const Motion* Find(std::int32_t enemyId) const noexcept;
  void ObserveCasts(const SimWorld& world);

  // Both sorted by enemy id (the world's enemy order); swapped after each
  // observation so neither is reallocated.
  std::vector<std::pair<std::int32_t, Motion>> _motion;
  std::vector<std::pair<std::int32_t, Motion>> _next;
  std::array<std::int32_t, ReadyEntries> _readySince{};
  std::array<std::int32_t, ReadyEntries> _trackedTick{};
  std::int32_t _tick = Never;
  std::int32_t _seed = 0;
  std::int32_t _floor = 0;
  std::int32_t _room = 0;
  std::array<BotOpeningState, Seats> _opening{};
};

}  // namespace sim
