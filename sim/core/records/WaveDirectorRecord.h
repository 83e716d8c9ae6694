#pragma once
// A room's wave director as the world holds it: its running state, with a
// virtual end so the world can drop it without knowing the waves layer. The
// waves layer (sim/runs/waves/WaveDirector.h) gives it its behaviour, and the
// tick driver's layer builds it (SimWorld::StartRoom, RestoreDirector).
#include <vector>

#include "sim/core/Vec2.h"
#include "sim/core/records/WaveDirectorState.h"

namespace sim {

class WaveDirectorRecord {
 public:
  WaveDirectorRecord() = default;
  WaveDirectorRecord(const WaveDirectorRecord&) = delete;
  WaveDirectorRecord& operator=(const WaveDirectorRecord&) = delete;
  WaveDirectorRecord(WaveDirectorRecord&&) noexcept = default;
  WaveDirectorRecord& operator=(WaveDirectorRecord&&) noexcept = default;
  virtual ~WaveDirectorRecord() = default;

  bool Cleared() const noexcept { return _cleared; }

 protected:
  std::vector<Vec2> _spawnPoints;
  std::vector<int> _budgets;
  std::vector<int> _bossBudgets;  // a boss room's view; empty otherwise
  std::vector<WaveOrder> _elites;
  std::vector<WaveOrder> _toWarn;
  std::vector<WavePending> _pending;
  int _nextPoint = 0;
  int _room = 0;
  int _floor = 0;
  int _wave = -1;
  int _waveStartTick = 0;
  bool _cleared = false;
};

}  // namespace sim
