#pragma once
// The newest 512 events of a host world, each quantised as the prototype's
// frames carry it. The host intake appends every step's events; frames take
// what a guest has not yet acknowledged. Header only, like AuthorityEntity,
// so the live intake can keep it without linking the prototype.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/prototype/AuthorityEntity.h"
#include "sim/core/SimEvent.h"

namespace net {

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
                         AuthorityEntity::Q(event.Position.X),
                         AuthorityEntity::Q(event.Position.Y),
                         AuthorityEntity::Q(event.Amount)};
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
