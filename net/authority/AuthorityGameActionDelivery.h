#pragma once
// The sending side of one player's actions: actions staged during one
// engine frame leave together as a numbered batch (80 actions a batch), the
// oldest batch the host does not hold yet is offered until the host has it,
// results (VQGR) come back and reach the game only once the state showing
// their effect has arrived, and VGAK lets the host stop repeating them. One
// choice is in flight at a time: a new non-ping action opens a staging only
// when every earlier choice has all its results and the game took them.
// Nothing but Bind throws; refusals answer false or 0 and change nothing.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityActionCodec.h"

namespace net {

class AuthorityGameActionDelivery {
 public:
  static constexpr int ActionsPerPacket = 80;
  static constexpr int ResultsPerPacket = 30;
  static constexpr int AckBytes = 32;
  static constexpr int PendingCapacity = 4;
  static constexpr int ResultCapacity = 256;
  static constexpr int MaxResultsDatagram = 1024;

  struct Entry {
    AuthorityActionBatch Batch{};
    std::array<bool, ActionsPerPacket> Seen{};
    std::int32_t Completed = 0;
    bool Accepted = false;
    bool Staged = false;
    bool HasChoice = false;
  };

  AuthorityGameActionDelivery() = default;
  AuthorityGameActionDelivery(const AuthorityGameActionDelivery&) = delete;
  AuthorityGameActionDelivery& operator=(const AuthorityGameActionDelivery&) = delete;

  bool TryStage(const sim::PlayerAction& action, std::int32_t frame);
  void SealBeforeFrame(std::int32_t frame);
  bool TryQueue(std::span<const sim::PlayerAction> actions, std::int32_t& firstSequence);
  // ArgumentOutOfRangeException("scope") for an invalid scope, a context
  // below 1 or a negative high water or replay floor.
  void Bind(const AuthorityActionScope& scope, std::int32_t context, std::int32_t highWater,
            std::int64_t replayFloor);
  bool TryGetPending(const AuthorityActionBatch*& batch);
  int WritePending(std::span<std::uint8_t> bytes);
  bool ReceiveResults(std::span<const std::uint8_t> bytes, int length);
  bool TryTakeResult(std::int32_t appliedRevision, AuthorityActionResult& result);
  void AcknowledgeStateResync() noexcept { _needsStateResync = false; }
  int WriteResultAck(std::span<std::uint8_t> bytes) const;
  static bool TryReadResultAck(const AuthorityActionScope& scope,
                               std::span<const std::uint8_t> bytes, int length,
                               std::int64_t& serial);

  std::int32_t PendingBatches() const noexcept { return _count; }
  std::int32_t QueuedResults() const noexcept { return _resultCount; }
  std::int64_t ResultCursor() const noexcept { return _resultCursor; }
  bool NeedsStateResync() const noexcept { return _needsStateResync; }
  std::int64_t Discontinuities() const noexcept { return _discontinuities; }
  const AuthorityActionScope& Scope() const noexcept { return _scope; }

 private:
  Entry& At(int offset) noexcept {
    return _pending[static_cast<std::size_t>((_head + offset) % PendingCapacity)];
  }
  int FindPending(const AuthorityActionBatchId& id) noexcept;
  Entry& Append(std::int32_t phase);
  void DropCompleted() noexcept;
  void ClearResults() noexcept;

  std::array<Entry, PendingCapacity> _pending{};
  std::array<AuthorityActionResult, ResultCapacity> _results{};
  std::array<bool, ResultCapacity> _resultIsPing{};
  std::int32_t _pingResults = 0;
  AuthorityActionCodec _codec;
  AuthorityActionResultBatch _incoming{};
  AuthorityActionScope _scope{};
  std::int32_t _context = 0;
  std::int32_t _nextSequence = 0;
  std::int32_t _head = 0;
  std::int32_t _count = 0;
  std::int32_t _resultHead = 0;
  std::int32_t _resultCount = 0;
  std::int32_t _ackPhase = 0;
  std::int64_t _ackSerial = 0;
  std::int32_t _stagedFrame = -1;
  std::int32_t _lastSealFrame = -1;
  std::int32_t _stagedCount = 0;
  std::int32_t _stagedEntry = -1;
  std::int32_t _stagedPhase = 0;
  std::int32_t _stagedContext = 0;
  std::int64_t _resultCursor = 0;
  bool _needsStateResync = false;
  std::int64_t _discontinuities = 0;
};

}  // namespace net
