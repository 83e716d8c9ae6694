#pragma once
// What happened between two state frames and left nothing in the world: an
// effect that ended (record kind 22) and a room outcome event (kind 23). The
// host keeps short lists of them after each step and publishes them in every
// frame for a little while, so a guest that missed the frames of that moment
// still shows each once. Payload layouts in FORMAT.md.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"

namespace sim {
class SimWorld;
}

namespace net {

struct ConfirmedEffectEnd {
  static constexpr int MeteorVisibleTicks = 186;
  static constexpr int MeteorCapacity = 32;
  static constexpr int OtherCapacity = 64;
  static constexpr int Capacity = 96;

  std::shared_ptr<const sim::EffectState> State;
  std::int32_t Tick = 0;

  ConfirmedEffectEnd() = default;
  ConfirmedEffectEnd(std::shared_ptr<const sim::EffectState> state, std::int32_t tick)
      : State(std::move(state)), Tick(tick) {}

  static bool IsMeteor(const sim::EffectState* effect) noexcept;
  // Bodies below Summon.
  static bool Owns(const sim::EffectState* effect) noexcept;
  static int RetainedTicks(const sim::EffectState* effect) noexcept;
  bool ValidAt(std::int32_t tick) const noexcept;
};

class ConfirmedRoomOutcome {
 public:
  static constexpr int Capacity = 128;
  static constexpr int RetainedTicks = 60;
  static constexpr int FlagsOffset = 12;
  static constexpr int EventOffset = 13;
  static constexpr int StrikeBytes = 88;

  ConfirmedRoomOutcome() = default;
  ConfirmedRoomOutcome(std::int32_t id, sim::RoomOutcome outcome);
  ConfirmedRoomOutcome(std::int32_t id, sim::RoomOutcome outcome, int eventBytes)
      : _eventBytes(eventBytes), Id(id), Outcome(std::move(outcome)) {}

  int Bytes() const;
  // ArgumentOutOfRangeException("buffer") when it holds fewer than Bytes().
  void Write(std::span<std::uint8_t> buffer) const;
  // ArgumentException with the refusal's text on a malformed payload.
  static ConfirmedRoomOutcome Read(std::int32_t id, std::span<const std::uint8_t> bytes, int offset,
                                   int length);
  bool ValidAt(std::int32_t tick) const noexcept;

  // Sequential raw scalars and points; fewer than 8 bytes left is
  // ArgumentOutOfRangeException("buffer").
  static void PutScalar(std::span<std::uint8_t> buffer, int& offset, sim::SimScalar value);
  static void PutPoint(std::span<std::uint8_t> buffer, int& offset, sim::Vec2 value);
  static sim::SimScalar GetScalar(std::span<const std::uint8_t> buffer, int& offset);
  static sim::Vec2 GetPoint(std::span<const std::uint8_t> buffer, int& offset);

 private:
  int _eventBytes = 0;

 public:
  std::int32_t Id = 0;
  sim::RoomOutcome Outcome{};
};

// The host's lists, gathered after every step that stays in one room of a
// running phase and cleared on a new world, a new room or the run's end.
// Capacities are reserved once.
class AuthorityConfirmedOutcomes {
 public:
  AuthorityConfirmedOutcomes();

  // `roomStartTick`: the tick at which the current room began.
  void ObserveEffectEnds(const sim::SimWorld& world, std::int32_t roomStartTick);
  void ObserveRoomOutcomes(const sim::SimWorld& world);
  void ClearOutcomes();

  const std::vector<ConfirmedEffectEnd>& EffectEnds() const noexcept { return _effectEnds; }
  const std::vector<ConfirmedRoomOutcome>& RoomOutcomes() const noexcept { return _roomOutcomes; }

 private:
  std::vector<ConfirmedEffectEnd> _effectEnds;
  std::vector<ConfirmedRoomOutcome> _roomOutcomes;
  std::int32_t _lastId = 0;
};

}  // namespace net
