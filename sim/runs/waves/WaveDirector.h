#pragma once
// The fight of one room: its plan (wave budgets, fixed orders, the queue of
// drawn enemies) made once at construction from the room's arguments alone,
// and the running state that advances wave by wave. A second director built
// from the same arguments comes out identical, which the presentation relies
// on to prepare the coming room.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/WaveDirectorRecord.h"
#include "sim/core/records/WaveDirectorState.h"
#include "sim/runs/waves/WaveBudgets.h"
#include "sim/runs/waves/WaveRoster.h"

namespace sim {

class SimWorld;

class WaveDirector final : public WaveDirectorRecord {
 public:
  // The snapshot records serve as the director's own: nothing is hidden in
  // them, so one type each is enough.
  using Order = WaveOrder;
  using Pending = WavePending;

  // What the views need to draw one warning.
  struct WarnedSpawn {
    EnemyKind Kind = EnemyKind::Runner;
    Vec2 Point{};
    int AppearTick = 0;
    bool OrbitalDrop = false;
    friend constexpr bool operator==(const WarnedSpawn&, const WarnedSpawn&) = default;
  };

  // First-wave spawn points keep this far from the player spawn when they can.
  static inline constexpr SimScalar EntranceClearance = 6;

  // Plans the room. The plan consumes random (the roster generator); a boss
  // room draws nothing here, holds the budgets {0} and starts at wave 0.
  WaveDirector(int room, std::span<const Vec2> spawnPoints, SimRandom& random, int floor,
               const RoomSpec& spec, bool boss, int startTick);
  // Restores a captured director; throws ArgumentNullException ("state") for
  // a missing state or a missing list in it.
  explicit WaveDirector(const WaveDirectorState* state);

  WaveDirector(const WaveDirector&) = delete;
  WaveDirector& operator=(const WaveDirector&) = delete;
  WaveDirector(WaveDirector&&) noexcept = default;
  WaveDirector& operator=(WaveDirector&&) noexcept = default;

  WaveDirectorState Capture() const;
  // Into a kept state, whose lists keep their room from one capture to the next.
  void CaptureInto(WaveDirectorState& state) const;

  static SimRandom RosterRandom(std::int32_t seed, int floor, int room) {
    return WaveRoster::RosterRandom(seed, floor, room);
  }

  static constexpr int Budget(int room, int floor) noexcept {
    return sim::WaveBudgets::Budget(room, floor);
  }
  static constexpr int WaveCountFor(int total) noexcept {
    return sim::WaveBudgets::WaveCountFor(total);
  }
  static std::vector<int> BudgetsFor(int room, int floor) {
    return sim::WaveBudgets::BudgetsFor(room, floor);
  }
  static std::vector<EnemyKind> Fill(int room, int floor, int budget, SimRandom& random) {
    return WaveRoster::Fill(room, floor, budget, random);
  }
  static int WeightOn(const EnemyDef& def, int floor) { return WaveRoster::WeightOn(def, floor); }
  static bool Unlocked(EnemyKind kind, int room, int floor) {
    return WaveRoster::Unlocked(kind, room, floor);
  }

  int Room() const noexcept { return _room; }
  int Floor() const noexcept { return _floor; }
  int Wave() const noexcept { return _wave; }
  int WaveStartTick() const noexcept { return _waveStartTick; }

  int WaveCount() const noexcept { return static_cast<int>(WaveBudgets().size()); }
  bool IsBoss() const noexcept { return _budgets.size() == 1 && _budgets[0] == 0; }
  // A boss room's waves of adds, else the room's own budgets after the
  // forced kinds were paid.
  std::span<const int> WaveBudgets() const noexcept { return IsBoss() ? _bossBudgets : _budgets; }

  // Fixed orders: forced kinds and modifier extras; never shrinks.
  int EliteCount() const noexcept { return static_cast<int>(_elites.size()); }
  EnemyKind EliteKindAt(int i) const { return FixedOrderAt(i).Kind; }
  WaveOrder FixedOrderAt(int i) const;
  int ElitesIn(int wave) const noexcept;

  // Orders waiting for their warning.
  int QueuedCount() const noexcept { return static_cast<int>(_toWarn.size()); }
  WaveOrder QueuedOrderAt(int i) const;

  // Warned orders waiting to appear.
  int WarnedSpawnCount() const noexcept { return static_cast<int>(_pending.size()); }
  WarnedSpawn WarnedSpawnAt(int i) const;

  // Warned orders plus queued orders of started waves; later waves' orders
  // are not counted.
  int PendingCount() const noexcept;

  // Before the first wave both are 0; else the current wave's budget plus
  // its fixed value, and its value still alive or waiting.
  void PreparationValue(const SimWorld& world, int& total, int& remaining) const;

  // How many of each kind, by the kind's number.
  using KindCounts = std::array<int, EnemyKinds::StorageCount>;
  // Counts per kind what may still appear through throughWave: queued and
  // warned orders, and fixed orders of waves not started yet. The table is
  // the caller's, so a view asking every frame allocates nothing.
  void PreparationCounts(KindCounts& counts, int throughWave) const noexcept;
  // A number with no place in the table (never in a checked state) counts nowhere.
  static void CountPreparation(KindCounts& counts, EnemyKind kind) noexcept {
    const auto at = static_cast<std::size_t>(kind);
    if (at < counts.size()) ++counts[at];
  }

  // One tick: starts waves, warns queued orders at their spawn points,
  // spawns warned ones a second later and clears the room once nothing is
  // left.
  void Step(SimWorld& world);

  // A boss room's adds for phase change 1 (the first half of its waves) or 2
  // (the rest), drawn from the world's generator and queued at once; the
  // first of them begins. Anything else does nothing.
  void StartAdds(SimWorld& world, int phaseChange);

 private:
  // A boss room's room for its adds, kept from the room's start so that the
  // phase changes that draw them allocate nothing.
  void ReserveAdds();
  void StartWave(SimWorld& world, int wave);
  void BeginWave(SimWorld& world, int wave);
  void StepSpawns(SimWorld& world, int tick);
  Vec2 NextSpawnPoint(const SimWorld& world, int wave);
  void Clear(SimWorld& world);
  static bool AnyAlive(const SimWorld& world);
  static bool AnyAddsAlive(const SimWorld& world);
  void EmitWaveStarted(SimWorld& world) const;
  void Force(EnemyKind kind, int wave);
  int EliteValue(int wave) const;
  int LivingValue(const SimWorld& world, int wave) const;

  // Scratch of StartAdds: one wave's draws and each wave's count of them.
  std::vector<EnemyKind> _drawn;
  std::vector<int> _baseline;
};

}  // namespace sim
