#pragma once
// Turns everything in the world that can hurt a player into timed threat
// shapes, once per tick, before any bot decides. A threat is reported only
// once its id has been seen for ReactionTicks, so bots react about as late
// as a person would; a threat that continues one already seen (a wave after
// its telegraph, a blast after the wind-up) inherits its first-seen tick.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sim/bots/memory/BotPerceptionState.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"

namespace sim {

class RoomShape;
class SimWorld;
struct EnemyState;

class BotPerception {
 public:
  static constexpr int ReactionTicks = 6;

  // This tick's reported threats, in source order; rebuilt in place, so read
  // them within the tick.
  std::vector<BotThreat> Threats;

  // Does nothing when already refreshed for the world's tick; refuses a
  // world that went back in time.
  void Refresh(const SimWorld& world);
  // Records the id as live this tick and reports the threat once it is old
  // enough; continuationOf names a predecessor (0: none).
  void Add(const SimWorld& world, const BotThreat& threat, std::int64_t continuationOf);
  // The first-seen history, ids ascending; the controller fills in the rest.
  BotPerceptionState Capture() const;
  // Puts a history captured at this very tick and room back, then refreshes.
  void Restore(const SimWorld& world, const BotPerceptionState& state);

 private:
  void AddEnemyAttacks(const SimWorld& world);
  void AddDeliveries(const SimWorld& world);
  void AddHazards(const SimWorld& world);
  void AddBarrels(const SimWorld& world);
  void AddShots(const SimWorld& world);
  const int* FirstSeen(std::int64_t id) const;
  void Forget();
  // ShieldWaveSystem::Preview's end for the winding-up shielder.
  Vec2 WaveEnd(const SimWorld& world, const EnemyState& shielder);

  // First-seen tick per id, sorted by id: looked up every Add and pruned
  // every refresh without allocating once warm.
  std::vector<std::pair<std::int64_t, int>> _seen;
  std::vector<std::int64_t> _live;  // ids added during this refresh
  std::vector<BotThreat> _previous;
  std::vector<BotThreat> _bossScratch;
  // A wave's preview reads only the room, its solids for enemies and the
  // shielder's swing, and sweeps a path for each point of its crescent: it is
  // kept for as long as they hold, which a shielder still turning through its
  // wind-up does not. The room and solids it was kept against are checked
  // once a tick.
  struct KeptWave {
    bool Kept = false;
    std::int32_t Enemy = 0;
    Vec2 Origin{};
    Vec2 Direction{};
    Vec2 End{};
  };
  std::array<KeptWave, 8> _waves{};
  std::size_t _nextWave = 0;
  std::shared_ptr<const RoomShape> _waveRoom;
  std::vector<Obb> _waveSolids;
  int _wavesCheckedTick = -1;
  int _tick = -1;
  int _seed = 0;
  int _floor = 0;
  int _room = 0;
};

}  // namespace sim
