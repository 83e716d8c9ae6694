#pragma once
// What of a wave director survives a snapshot, and the order records it
// carries. The director keeps its queues in these same records.
#include <optional>
#include <vector>

#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

// One enemy the director will bring in.
struct WaveOrder {
  EnemyKind Kind = EnemyKind::Runner;
  bool OrbitalDrop = false;  // arrives as an orbital drop, not behind a plain warning
  int Wave = 0;

  friend constexpr bool operator==(const WaveOrder&, const WaveOrder&) = default;
};

// A warned order waiting for its appear tick.
struct WavePending {
  WaveOrder Order{};
  Vec2 Point{};
  int AppearTick = 0;

  friend constexpr bool operator==(const WavePending&, const WavePending&) = default;
};

// A list that is absent fails the restore; an empty one does not.
class WaveDirectorState {
 public:
  int Room = 0;
  int Floor = 0;
  int Wave = 0;
  int WaveStartTick = 0;
  bool Cleared = false;
  int NextPoint = 0;
  std::optional<std::vector<Vec2>> SpawnPoints;
  std::optional<std::vector<int>> Budgets;  // the director's own budgets, never a boss room's view
  std::optional<std::vector<WaveOrder>> Elites;
  std::optional<std::vector<WaveOrder>> ToWarn;
  std::optional<std::vector<WavePending>> Pending;

  friend bool operator==(const WaveDirectorState&, const WaveDirectorState&) = default;
};

}  // namespace sim
