#pragma once
// Discrete actions travel apart from the per-tick input: a sender's batches
// (VQGA) and the host's results (VQGR), one result per action. The codec
// also holds the rule of which actions may travel at all. Writers answer 0
// and decoders false, leaving the destination as it was; nothing here throws
// on bad input. Layouts in FORMAT.md.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "net/authority/AuthorityScopes.h"
#include "sim/core/PlayerCommand.h"

namespace sim {
enum class RefuseReason : std::int32_t;
}

namespace net {

// A batch as it travels: up to 256 actions, read as a list of its first Count.
struct AuthorityActionBatch {
  static constexpr int Capacity = 256;

  AuthorityActionScope Scope{};
  AuthorityActionBatchId Id{};
  std::int32_t ContextRevision = 0;
  std::int32_t Count = 0;
  std::array<sim::PlayerAction, Capacity> Actions{};

  int size() const noexcept { return Count; }
  // ArgumentOutOfRangeException("index") outside 0 to Count - 1.
  const sim::PlayerAction& operator[](int index) const;
  const sim::PlayerAction* begin() const noexcept { return Actions.data(); }
  const sim::PlayerAction* end() const noexcept { return Actions.data() + Count; }
  std::span<const sim::PlayerAction> View() const noexcept {
    return {Actions.data(), static_cast<std::size_t>(Count)};
  }
};

enum class AuthorityActionAdmission : std::int32_t {
  Queued = 0,
  Duplicate = 1,
  ReplayExpired = 2,
  QueueFull = 3,
  BadIdentity = 4,
  BadBatch = 5,
  OutOfOrder = 6,
};

enum class AuthorityActionOutcome : std::int32_t {
  Accepted = 0,
  Refused = 1,
  Unsupported = 2,
  ActorUnavailable = 3,
  StalePhase = 4,
  StaleContext = 5,
  Terminal = 6,
  OccupantReplaced = 7,
};

struct AuthorityActionResult {
  AuthorityActionBatchId Batch{};
  std::int32_t ActionIndex = 0;
  std::int32_t Tick = 0;
  std::int32_t StateRevision = 0;
  std::int64_t Serial = 0;
  AuthorityActionOutcome Outcome = AuthorityActionOutcome::Accepted;
  std::optional<sim::RefuseReason> Refusal{};

  AuthorityActionResult() = default;
  AuthorityActionResult(AuthorityActionBatchId batch, std::int32_t actionIndex, std::int32_t tick,
                        std::int32_t stateRevision, std::int64_t serial,
                        AuthorityActionOutcome outcome, std::optional<sim::RefuseReason> refusal)
      : Batch(batch),
        ActionIndex(actionIndex),
        Tick(tick),
        StateRevision(stateRevision),
        Serial(serial),
        Outcome(outcome),
        Refusal(refusal) {}

  bool operator==(const AuthorityActionResult&) const = default;
};

struct AuthorityActionResultBatch {
  static constexpr int Capacity = 256;

  AuthorityActionScope Scope{};
  std::int32_t ContextRevision = 0;
  std::int32_t Count = 0;
  std::array<AuthorityActionResult, Capacity> Results{};
};

class AuthorityActionCodec {
 public:
  static constexpr std::int32_t Revision = 4;
  static constexpr int HeaderBytes = 36;
  static constexpr int ActionBytes = 12;
  static constexpr int ResultBytes = 32;
  static constexpr int MaxBatchBytes = 40 + ActionBytes * AuthorityActionBatch::Capacity;  // 3112
  static constexpr int MaxResultsBytes =
      HeaderBytes + ResultBytes * AuthorityActionResultBatch::Capacity;  // 8228
  static constexpr int MaxRefusal = 32;

  // Little-endian integers from Position on; ArgumentOutOfRangeException
  // ("buffer") when they do not fit.
  struct Writer {
    std::span<std::uint8_t> Buffer;
    int Position = 0;
    void Int(std::int32_t value);
    void Long(std::int64_t value);
  };
  struct Reader {
    std::span<const std::uint8_t> Buffer;
    int Position = 0;
    std::int32_t Int();
    std::int64_t Long();
  };

  static bool IsBatch(std::span<const std::uint8_t> buffer, int length) noexcept;
  static bool IsResults(std::span<const std::uint8_t> buffer, int length) noexcept;

  int WriteBatch(const AuthorityActionBatch* batch, std::span<std::uint8_t> buffer) const;
  int WriteResults(const AuthorityActionResultBatch* batch, std::span<std::uint8_t> buffer) const;
  bool TryDecodeBatch(std::span<const std::uint8_t> buffer, int length,
                      const AuthorityActionScope& expected, AuthorityActionBatch* destination);
  bool TryDecodeResults(std::span<const std::uint8_t> buffer, int length,
                        const AuthorityActionScope& expected,
                        AuthorityActionResultBatch* destination);

  static bool ValidAction(const sim::PlayerAction& action) noexcept;
  // The action built from the three fields, or false with an all-zero action.
  static bool TryAction(std::int32_t kind, std::int32_t value, std::int32_t ability,
                        sim::PlayerAction& action) noexcept;
  static bool ValidResult(const AuthorityActionScope& scope,
                          const AuthorityActionResult& result) noexcept;

 private:
  static bool ReadHeader(std::span<const std::uint8_t> buffer, int length, std::int32_t magic,
                         const AuthorityActionScope& expected, std::int32_t& context,
                         std::int32_t& count) noexcept;
  static bool CountValid(std::int32_t count, int capacity) noexcept {
    return count >= 1 && count <= capacity;
  }
  static AuthorityActionBatchId Id(const AuthorityActionScope& scope,
                                   std::int32_t sequence) noexcept {
    return {scope.Session, scope.SeatId, scope.OccupantGeneration, scope.PhaseEpoch, sequence};
  }

  std::array<sim::PlayerAction, AuthorityActionBatch::Capacity> _actions{};
  std::array<AuthorityActionResult, AuthorityActionResultBatch::Capacity> _results{};
};

}  // namespace net
