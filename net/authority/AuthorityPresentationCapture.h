#pragma once
// The host's presentation observer: while the world steps it writes every
// event with byte copies of the objects it concerns, the effects that ended
// and the burst and strike labels into one batch; EndTick closes and checks
// each tick. Any failure detaches it and loses the current batch only (a
// cleared discontinuity), never the tick.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "net/authority/AuthorityPresentationBatch.h"
#include "sim/core/ISimPresentationObserver.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HostileState.h"

namespace net {

class AuthorityPresentationCapture final : public sim::ISimTransientPresentationObserver {
 public:
  // ArgumentNullException("world"), ArgumentOutOfRangeException
  // ("phaseEpoch"), InvalidOperationException "A presentation observer
  // already owns this world".
  AuthorityPresentationCapture(sim::SimWorld* world, std::int32_t phaseEpoch)
      : AuthorityPresentationCapture(world, phaseEpoch, AuthorityPresentationLimits::Default()) {}
  AuthorityPresentationCapture(sim::SimWorld* world, std::int32_t phaseEpoch,
                               const AuthorityPresentationLimits& limits);
  ~AuthorityPresentationCapture() override;
  AuthorityPresentationCapture(const AuthorityPresentationCapture&) = delete;
  AuthorityPresentationCapture& operator=(const AuthorityPresentationCapture&) = delete;

  const AuthorityPresentationBatch& Batch() const noexcept { return _batch; }
  bool Enabled() const noexcept { return _enabled; }
  std::int64_t Faults() const noexcept { return _faults; }
  std::int32_t PhaseEpoch() const noexcept { return _phaseEpoch; }
  std::int32_t CurrentRoomGeneration() const noexcept { return _roomGeneration; }

  void OnEvent(const sim::SimWorld& world, const sim::SimEvent& event,
               const std::shared_ptr<const sim::PlayerState>& retiredPlayer,
               const std::shared_ptr<const sim::EffigyState>& retiredEffigy) override;
  void OnFault() override;
  void OnWorldGone() noexcept override { _world = nullptr; }
  void OnBurstLabel(const sim::SimWorld& world, const sim::BurstLabel& label) override;
  void OnStrikeLabel(const sim::SimWorld& world, const sim::StrikeLabel& label) override;

  // Closes the tick that just stepped; `events` is what the step returned.
  // False, after faulting, when it does not match what was captured.
  bool EndTick(const std::vector<sim::SimEvent>* events);
  bool ObserveCurrentRoom();
  // InvalidOperationException "EndTick before clearing presentation data".
  void ClearBatch();
  // InvalidOperationException "Another observer owns this world".
  void ResumeAfterBaseline();
  // ArgumentOutOfRangeException("epoch") unless later than the current one.
  void SetPhaseEpoch(std::int32_t epoch);
  std::int32_t OrdinalAtCurrentTick() const noexcept;
  void Dispose() noexcept;

 private:
  struct Birth {
    std::int32_t Event = -1;
    std::shared_ptr<sim::HostileState> Live;
    std::unique_ptr<sim::HostileState> Frozen;
  };
  // The room object is held weakly: its ownership outlives it, so a room
  // made where a freed one lay is still another room.
  struct RoomIdentity {
    std::weak_ptr<const void> Object;
    std::int32_t A = 0;
    std::int32_t B = 0;
    bool operator==(const RoomIdentity& other) const noexcept {
      return !Object.owner_before(other.Object) && !other.Object.owner_before(Object) &&
             A == other.A && B == other.B;
    }
  };

  RoomIdentity ReadRoom() const noexcept;
  void Stamp() noexcept;
  void Fault() noexcept;
  void ResetTick() noexcept;
  void CheckWorld(const sim::SimWorld& world) const;
  template <class T>
  int Attach(int eventIndex, const T& object);
  template <class T>
  int AddRecord(const T& object);
  void CaptureActor(int eventIndex, int id, bool deferHostile);
  void Finish();

  sim::SimWorld* _world;
  AuthorityPresentationBatch _batch;
  std::vector<std::uint8_t> _scratch;
  std::vector<Birth> _births;
  RoomIdentity _room;
  std::int32_t _birthCount = 0;
  std::int32_t _ignoredEvents = 0;
  std::int32_t _observedEvents = 0;
  std::int32_t _eventFloor = 0;
  std::int32_t _lastEndedTick = 0;
  std::int32_t _ordinalTick = std::numeric_limits<std::int32_t>::min();
  std::int32_t _ordinal = 0;
  bool _enabled = true;
  std::int64_t _faults = 0;
  std::int32_t _phaseEpoch;
  std::int32_t _roomGeneration = 1;
};

}  // namespace net
