#pragma once
// The beats that follow a cleared room for presentation: the doors opening,
// the service of a shop or rest room appearing and the pay-out, at fixed
// delays. ClearBeats holds the timing rules; the scene's ClearBeatClock
// tracks them frame by frame so that every reader shows a beat once and at
// the same moment.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "sim/core/SimEvent.h"
#include "sim/core/ids/RunEnums.h"

namespace sim {
class RunState;
class SimWorld;
}  // namespace sim

namespace game {

class GameLoop;

enum class ClearBeat : std::int32_t { Doors = 0, Service = 1, Pay = 2 };

namespace ClearBeats {

inline constexpr float DoorsSeconds = 0.6f;
inline constexpr float ServiceSeconds = 1.2f;
inline constexpr float PaySeconds = 1.2f;
inline constexpr float ServicePaySeconds = 1.8f;

bool HasService(sim::RoomType type) noexcept;
// Positive infinity for a beat the room never has.
float At(ClearBeat beat, sim::RoomType type) noexcept;
bool Due(ClearBeat beat, sim::RoomType type, float age, bool voteStarted,
         bool doorsLocked) noexcept;
bool VoteStarted(const sim::SimWorld* world);

}  // namespace ClearBeats

class ClearBeatClock {
 public:
  static constexpr std::int32_t Final = std::numeric_limits<std::int32_t>::min();

  bool Shown(ClearBeat beat) const noexcept { return _shown[Index(beat)]; }
  bool Started(ClearBeat beat) const noexcept { return _started[Index(beat)]; }
  bool PayShownFor(const sim::SimWorld* world) const;
  bool SameObservedClear(const sim::RunState* run) const;

  // Every engine frame, before anything steps: a frame that observes nothing
  // (paused, or a run over) starts no beat either.
  void BeginFrame() noexcept { _started = {}; }
  // The world and the frame's bookkeeping events, and whether the scene
  // caught up this frame (a catch-up settles beats instead of starting them).
  void Observe(const sim::SimWorld* world, std::span<const sim::SimEvent> events, bool catchingUp);
  // A scene driven by its loop.
  void Observe(const GameLoop* loop, bool catchingUp);

 private:
  static constexpr std::size_t Index(ClearBeat beat) noexcept {
    return static_cast<std::size_t>(beat);
  }
  void BeginClear(std::int32_t tick, const sim::RunState* run);
  void RememberRoom(const sim::RunState* run);
  void Settle(const sim::SimWorld* world);
  void ObserveCore(const sim::SimWorld* world, std::span<const sim::SimEvent> events,
                   bool catchingUp, double now);

  const sim::SimWorld* _world = nullptr;
  std::int32_t _clearTick = Final;
  sim::RoomType _type = sim::RoomType::Combat;
  bool _awaitingUnlock = false;
  std::int32_t _firstUnlockedTick = Final;
  std::int32_t _observedFloor = 0;
  std::int32_t _observedRoom = 0;
  bool _observedClear = false;
  std::int64_t _presentationGeneration = -1;
  std::array<bool, 3> _shown{true, true, true};
  std::array<bool, 3> _started{};
};

}  // namespace game
