#pragma once
// How much of the Warden stands in the arena: how far its body has dissolved
// and sunk as it steps out through a rift, teleports, sinks and emerges, its
// slump while staggered, and the phase its look shows (held as it was while
// it waits in a rift). A plain object owned by the Warden view, which reads
// it once a frame from the record and hands it to the body's parts.
#include <limits>

#include "sim/core/records/WardenState.h"

namespace sim {
struct EnemyState;
}

namespace presentation {

class WardenFacing;

class WardenPresence {
 public:
  // Reads `record` at the warning clock `warning`; returns the dissolve (0
  // whole, 1 gone). `settled`: a frame was drawn before, so the slump eases
  // in rather than starting where the record is. A landing snaps `facing`.
  float Update(const sim::WardenState& record, const sim::EnemyState& enemy, int tick,
               float warning, bool settled, WardenFacing& facing);
  // How far the cores have risen out of the last emergence at `warning`.
  float CoreRise(float warning) const;
  // How far a teleport's landing has risen at `at`; below 0 when the last
  // emergence was not a landing.
  float Landing(float at) const;

  float Presence() const noexcept { return 1.0f - _dissolve; }
  float Sink() const noexcept { return _sink; }
  float Slump() const noexcept { return _slump; }
  float SlumpEase() const noexcept { return _slumpEase; }
  bool Stepping() const noexcept { return _stepping; }
  sim::WardenPhase Shown() const noexcept { return _shown; }

 private:
  void Ease(float target, bool settled);

  float _dissolve = 0.0f;
  float _sink = 0.0f;
  float _slump = 0.0f;
  float _slumpEase = 0.0f;
  bool _stepping = false;
  sim::WardenPhase _shown = sim::WardenPhase::Rising;
  bool _shownSeeded = false;
  int _emergeTick = std::numeric_limits<int>::min();
  float _emergeSeconds = 0.0f;
  bool _wasTeleporting = false;
};

}  // namespace presentation
