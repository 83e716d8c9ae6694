#pragma once
// The host half of the prototype: the event journal a host intake fills
// after every step, and the capture of one guest's frame from the world.
// AuthorityHost's prototype members (Capture, CaptureWarnings) hand their
// seat's acknowledgements to these functions.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/prototype/AuthorityEntity.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
}

namespace net {

// The newest 512 events, each quantised as the frames carry it.
class AuthorityEventJournal {
 public:
  static constexpr int Size = 512;

  void Append(std::int32_t tick, std::span<const sim::SimEvent> events) noexcept;
  // The entry of a sequence still in the window.
  const AuthorityEvent& At(std::int32_t sequence) const noexcept {
    return _entries[static_cast<std::size_t>(sequence % Size)];
  }
  std::int32_t Latest() const noexcept { return _latestEvent; }
  std::int32_t Oldest() const noexcept { return _latestEvent < Size ? 1 : _latestEvent - Size + 1; }

 private:
  std::array<AuthorityEvent, Size> _entries{};
  std::int32_t _latestEvent = 0;
};

// What the host intake knows of one seat when it captures.
struct AuthoritySeatCapture {
  std::int32_t Epoch = 1;
  std::int32_t Ack = 0;
  std::int32_t PressAck = 0;
  std::uint64_t InputMask = 0;
  bool ImmediateDash = false;
};

namespace AuthorityHostCapture {

inline constexpr std::int32_t AttackMarkBase = -2000000;
inline constexpr std::int32_t EmberMarkBase = -1000000;

// Acknowledgements, up to 128 journal events after eventAck (starting over
// after a recovery or when eventAck left the window), then one entity per
// player, enemy, effect, hostile shot and hazard, attack and ember-rain
// marks, walls, bound and door openings. Throws InvalidOperationException
// "Authority prototype entity budget exceeded" at the 513th entity.
void Capture(const sim::SimWorld& world, const AuthorityEventJournal& journal,
             const AuthoritySeatCapture& seat, AuthorityFrame& frame, std::int32_t playerId,
             std::int32_t eventAck, bool recovery, std::int32_t recoveryToken);
// Only the attack marks, the hazards still telegraphing and the ember-rain marks.
void CaptureWarnings(const sim::SimWorld& world, AuthorityFrame& frame);

}  // namespace AuthorityHostCapture

}  // namespace net
