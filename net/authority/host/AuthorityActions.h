#pragma once
// The host's queue of discrete actions for the four seats. Batches are
// admitted by sequence; each step carries at most one action per seat, put
// into that seat's actor's command; the step's events tell whether the
// simulation refused it; every action ends with one result in a per-seat
// ring of 256. Actions that can no longer run are completed with an outcome
// instead. Admission answers with its enum; misuse by the caller throws.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityActionCodec.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
}

namespace net {

class AuthoritySeatTable;

class AuthorityActions {
 public:
  static constexpr int BatchCapacity = 4;
  static constexpr int MaxActionsPerBatch = 256;
  static constexpr int ResultCapacity = 256;
  static constexpr int SeatCount = 4;

  struct Batch {
    AuthorityActionBatchId Id{};
    std::int32_t Context = 0;
    std::int32_t Count = 0;
    std::int32_t Next = 0;
    std::array<sim::PlayerAction, MaxActionsPerBatch> Actions{};
  };

  struct Seat {
    std::int32_t Occupant = 0;
    std::int32_t HighWater = 0;
    std::int32_t Head = 0;
    std::int32_t Count = 0;
    std::int32_t ResultHead = 0;
    std::int32_t ResultCount = 0;
    std::int32_t InjectedActor = 0;
    std::int64_t ReplayFloor = 0;
    std::array<Batch, BatchCapacity> Batches{};
    std::array<AuthorityActionResult, ResultCapacity> Results{};
    sim::PlayerAction Dispatch{};
    bool Injected = false;
  };

  // ArgumentOutOfRangeException("sessionGeneration") below 1.
  explicit AuthorityActions(std::int32_t session);
  AuthorityActions(const AuthorityActions&) = delete;
  AuthorityActions& operator=(const AuthorityActions&) = delete;

  // ArgumentOutOfRangeException("occupantGeneration") for a seat outside 1
  // to 4 or a generation below 1 or below the seat's.
  void BindSeat(std::int32_t playerId, std::int32_t occupantGeneration);
  bool TryGetHighWater(std::int32_t seatId, std::int32_t occupantGeneration,
                       std::int32_t& sequence) const noexcept;
  std::int32_t AcceptedBatchHighWater(std::int32_t playerId) const noexcept;
  std::int64_t ResultReplayFloor(std::int32_t playerId) const noexcept;

  AuthorityActionAdmission Enqueue(const AuthorityActionBatchId& id, std::int32_t contextRevision,
                                   std::span<const sim::PlayerAction> actions);

  // The same list again while the same step stays prepared. `seats` may be
  // null: every seat then plays its own id as actor.
  std::span<const sim::PlayerCommand> PrepareCommands(const sim::SimWorld* world,
                                                      std::int32_t phaseEpoch,
                                                      std::int32_t contextRevision,
                                                      std::span<const sim::PlayerCommand> movement,
                                                      std::int32_t stateRevision,
                                                      const AuthoritySeatTable* seats);
  void ObserveStep(const sim::SimWorld* world, const std::vector<sim::SimEvent>* rawEvents,
                   std::int32_t stateRevision);
  void Flush(AuthorityActionOutcome reason, std::int32_t stateRevision, std::int32_t tick);

  bool TryGetResult(const AuthorityActionBatchId& id, std::int32_t actionIndex,
                    AuthorityActionResult& result) const noexcept;
  // Oldest first, as many as fit.
  int CopyResults(std::int32_t playerId, std::int64_t afterSerial,
                  std::span<AuthorityActionResult> destination) const;

  std::int32_t PendingActions() const noexcept { return _pending; }
  bool Prepared() const noexcept { return _preparedTick >= 0; }

 private:
  static bool Supported(const sim::SimWorld& world, sim::ActionKind kind) noexcept;
  void StageMapping(const AuthoritySeatTable* seats, std::int32_t phaseEpoch);
  void CompleteAction(Seat& seat, AuthorityActionOutcome outcome,
                      std::optional<sim::RefuseReason> refusal, std::int32_t revision,
                      std::int32_t tick);
  void CompleteBatch(Seat& seat, AuthorityActionOutcome outcome, std::int32_t revision,
                     std::int32_t tick);
  void RequireIdle() const;

  std::int32_t _session;
  std::vector<Seat> _seats;
  std::array<sim::PlayerCommand, SeatCount> _commands{};
  std::int32_t _commandCount = 0;
  std::array<std::int32_t, SeatCount> _actors{};
  std::array<std::int32_t, SeatCount> _occupants{};
  std::array<std::int32_t, SeatCount> _stagedActors{};
  std::array<std::int32_t, SeatCount> _stagedOccupants{};
  const sim::SimWorld* _preparedWorld = nullptr;
  const AuthoritySeatTable* _preparedSeats = nullptr;
  std::int32_t _preparedTick = -1;
  std::int32_t _phase = 0;
  std::int32_t _context = 0;
  std::int64_t _serial = 0;
  std::int32_t _pending = 0;
};

}  // namespace net
