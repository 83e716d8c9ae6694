#pragma once
// A bounded batch of presentation for a run of host ticks of one phase and
// room: events with up to 32 references to context records (game records in
// one arena, de-duplicated by key and bytes), ended effects, and burst and
// strike labels with their hazard turned into a context reference. Every
// capacity is fixed at construction; a batch never grows.
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimEvent.h"
#include "sim/core/records/EnemyAttackDecl.h"

namespace net {

struct AuthorityPresentationLimits {
  std::int32_t Events = 512;
  std::int32_t Contexts = 2048;
  std::int32_t ArenaBytes = 1048576;
  std::int32_t Labels = 256;
  std::int32_t Ended = 512;

  AuthorityPresentationLimits() = default;
  // ArgumentOutOfRangeException("events") for any field out of its range
  // (1 to 65,536; the arena 1 to 16 MiB).
  AuthorityPresentationLimits(std::int32_t events, std::int32_t contexts, std::int32_t arenaBytes,
                              std::int32_t labels, std::int32_t ended);
  static AuthorityPresentationLimits Default() { return {}; }
  bool Valid() const noexcept;
  bool operator==(const AuthorityPresentationLimits&) const = default;
};

struct AuthorityPresentationEvent {
  std::int32_t PhaseEpoch = 0;
  std::int32_t RoomGeneration = 0;
  std::int32_t Tick = 0;
  std::int32_t Ordinal = 0;
  std::int32_t ContextCount = 0;
  sim::SimEvent Value{};

  AuthorityPresentationEvent WithContexts(std::int32_t count) const {
    AuthorityPresentationEvent copy = *this;
    copy.ContextCount = count;
    return copy;
  }
};

struct AuthorityPresentationContext {
  std::uint8_t Kind = 0;
  std::int32_t Id = 0;
  std::int32_t Length = 0;
  std::int32_t Offset = 0;
  // The previous context with the same key, or -1.
  std::int32_t Next = -1;
  std::uint64_t Hash = 0;
};

struct AuthorityPresentationEnded {
  std::int32_t PhaseEpoch = 0;
  std::int32_t RoomGeneration = 0;
  std::int32_t Tick = 0;
  std::int32_t Context = 0;
};

struct AuthorityPresentationBurst {
  std::int32_t PhaseEpoch = 0;
  std::int32_t RoomGeneration = 0;
  std::int32_t HazardContext = -1;
  sim::BurstLabel Value{};

  AuthorityPresentationBurst() = default;
  // The label is stored without its hazard: the context stands for it.
  AuthorityPresentationBurst(std::int32_t phase, std::int32_t room, const sim::BurstLabel& label,
                             std::int32_t hazardContext);
};

struct AuthorityPresentationStrike {
  std::int32_t PhaseEpoch = 0;
  std::int32_t RoomGeneration = 0;
  std::int32_t HazardContext = -1;
  sim::StrikeLabel Value{};

  AuthorityPresentationStrike() = default;
  AuthorityPresentationStrike(std::int32_t phase, std::int32_t room, const sim::StrikeLabel& label,
                              std::int32_t hazardContext);
};

class AuthorityPresentationBatch {
 public:
  static constexpr int MaxContextsPerEvent = 32;
  static constexpr int MaxContextBytes = 262144;

  struct ContextKey {
    std::uint8_t Kind = 0;
    std::int32_t Id = 0;
    std::int32_t Length = 0;
    std::uint64_t Hash = 0;
    bool operator==(const ContextKey&) const = default;
    std::int32_t HashCode() const noexcept;
  };

  AuthorityPresentationBatch()
      : AuthorityPresentationBatch(AuthorityPresentationLimits::Default()) {}
  explicit AuthorityPresentationBatch(const AuthorityPresentationLimits& limits);

  const AuthorityPresentationLimits& Limits() const noexcept { return _limits; }
  std::int32_t EventCount() const noexcept { return _eventCount; }
  std::int32_t ContextCount() const noexcept { return _contextCount; }
  std::int32_t EndedCount() const noexcept { return _endedCount; }
  std::int32_t BurstCount() const noexcept { return _burstCount; }
  std::int32_t StrikeCount() const noexcept { return _strikeCount; }
  std::int32_t ArenaUsed() const noexcept { return _arenaUsed; }
  std::int32_t Revision() const noexcept { return _revision; }
  bool Discontinuity() const noexcept { return _discontinuity; }
  // No events, ended effects or labels (contexts alone don't count).
  bool Empty() const noexcept {
    return _eventCount == 0 && _endedCount == 0 && _burstCount == 0 && _strikeCount == 0;
  }

  // The stamp: the phase, room generation and last host tick covered.
  std::int32_t PhaseEpoch = 0;
  std::int32_t RoomGeneration = 0;
  std::int32_t LastTick = 0;

  // Out of range: ArgumentOutOfRangeException("index").
  const AuthorityPresentationContext& Context(int index) const;
  std::span<const std::uint8_t> Payload(int index) const;
  // The index of an equal context already held, else of a new one. Throws
  // ArgumentException "Invalid presentation context" or
  // InvalidOperationException "Presentation context budget exceeded".
  int AddContext(std::uint8_t kind, std::int32_t id, std::span<const std::uint8_t> payload);

  AuthorityPresentationEvent Event(int index) const;
  // InvalidOperationException "Presentation event budget exceeded".
  int AddEvent(std::int32_t phase, std::int32_t roomGeneration, std::int32_t tick,
               std::int32_t ordinal, const sim::SimEvent& value);
  // Out of the event's references: ArgumentOutOfRangeException("reference").
  int EventContext(int eventIndex, int reference) const;
  // A reference already held is a no-op; the 33rd distinct one throws
  // "Presentation event reference budget exceeded".
  void AddEventContext(int eventIndex, int context);

  AuthorityPresentationEnded Ended(int index) const;
  const AuthorityPresentationBurst& Burst(int index) const;
  const AuthorityPresentationStrike& Strike(int index) const;
  // The capture and the decoder check the limit, store at the count and
  // raise it.
  bool TryAddEnded(const AuthorityPresentationEnded& entry);
  bool TryAddBurst(const AuthorityPresentationBurst& entry);
  bool TryAddStrike(const AuthorityPresentationStrike& entry);

  void Clear(bool discontinuity);
  // ArgumentNullException("target"); ArgumentException "Presentation
  // capacities differ".
  void CopyTo(AuthorityPresentationBatch* target) const;
  // Merges `source` in; false, changing neither, when it cannot.
  bool TryAppend(const AuthorityPresentationBatch* source);

 private:
  // The newest context of one (kind, id); its chain runs through Next, so a
  // record seen again with other bytes links to its earlier copies.
  struct Head {
    std::uint8_t Kind = 0;
    std::int32_t Id = 0;
    std::int32_t Index = 0;  // newest context + 1; 0 for an empty slot
  };

  Head& HeadOf(std::uint8_t kind, std::int32_t id);
  void CheckIndex(int index, int count) const;

  AuthorityPresentationLimits _limits;
  std::vector<AuthorityPresentationEvent> _events;
  std::vector<AuthorityPresentationContext> _contexts;
  std::vector<std::int32_t> _references;
  std::vector<AuthorityPresentationEnded> _ended;
  std::vector<AuthorityPresentationBurst> _bursts;
  std::vector<AuthorityPresentationStrike> _strikes;
  std::vector<std::uint8_t> _arena;
  std::vector<Head> _heads;
  std::vector<std::int32_t> _appendMap;
  std::int32_t _eventCount = 0;
  std::int32_t _contextCount = 0;
  std::int32_t _endedCount = 0;
  std::int32_t _burstCount = 0;
  std::int32_t _strikeCount = 0;
  std::int32_t _arenaUsed = 0;
  std::int32_t _revision = 0;
  bool _discontinuity = false;
};

}  // namespace net
