#pragma once
// The newest 512 events of a host world, each quantised as the prototype's
// frames carry it. The host intake appends every step's events; frames take
// what a guest has not yet acknowledged. Header only, and below the
// prototype, which carries these records in its frames: the live intake keeps
// the journal without linking the prototype.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "sim/core/SimEvent.h"

namespace net {

// A SimScalar's raw value shifted down to 16 fractional bits, clamped to 32 bits.
constexpr std::int32_t AuthorityQuantise(std::int64_t raw) noexcept {
  const std::int64_t shifted = raw >> 16;
  if (shifted < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (shifted > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(shifted);
}

struct AuthorityEvent {
  std::int32_t Sequence = 0;
  std::int32_t Tick = 0;
  std::int32_t Type = 0;
  std::int32_t Subject = 0;
  std::int32_t Other = 0;
  std::int32_t X = 0, Y = 0;
  std::int32_t Amount = 0;

  friend bool operator==(const AuthorityEvent&, const AuthorityEvent&) = default;
};

class AuthorityEventJournal {
 public:
  static constexpr int Size = 512;

  void Append(std::int32_t tick, std::span<const sim::SimEvent> events) noexcept {
    for (const sim::SimEvent& event : events) {
      const std::int32_t sequence = ++_latestEvent;
      _entries[static_cast<std::size_t>(sequence % Size)] =
          AuthorityEvent{sequence,
                         tick,
                         static_cast<std::int32_t>(event.Type),
                         event.Subject,
                         event.Other,
                         AuthorityQuantise(event.Position.X.Raw),
                         AuthorityQuantise(event.Position.Y.Raw),
                         AuthorityQuantise(event.Amount.Raw)};
    }
  }
  // The entry of a sequence still in the window.
  const AuthorityEvent& At(std::int32_t sequence) const noexcept {
    return _entries[static_cast<std::size_t>(sequence % Size)];
  }
  std::span<const AuthorityEvent> Entries() const noexcept { return _entries; }
  std::int32_t Latest() const noexcept { return _latestEvent; }
  std::int32_t Oldest() const noexcept { return _latestEvent < Size ? 1 : _latestEvent - Size + 1; }

 private:
  std::array<AuthorityEvent, Size> _entries{};
  std::int32_t _latestEvent = 0;
};

}  // namespace net
