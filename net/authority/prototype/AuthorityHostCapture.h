#pragma once
// The host half of the prototype: the capture of one guest's frame from the
// world and the event journal the host intake fills after every step.
// AuthorityHost's prototype members (Capture, CaptureWarnings) hand their
// seat's acknowledgements to these functions.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/host/AuthorityEventJournal.h"
#include "net/authority/prototype/AuthorityEntity.h"

namespace sim {
class SimWorld;
}

namespace net {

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
// The journal is a ring whose entry for sequence s sits at s modulo its size.
void Capture(const sim::SimWorld& world, std::span<const AuthorityEvent> journal,
             std::int32_t latestEvent, const AuthoritySeatCapture& seat, AuthorityFrame& frame,
             std::int32_t playerId, std::int32_t eventAck, bool recovery,
             std::int32_t recoveryToken);
inline void Capture(const sim::SimWorld& world, const AuthorityEventJournal& journal,
                    const AuthoritySeatCapture& seat, AuthorityFrame& frame, std::int32_t playerId,
                    std::int32_t eventAck, bool recovery, std::int32_t recoveryToken) {
  Capture(world, journal.Entries(), journal.Latest(), seat, frame, playerId, eventAck, recovery,
          recoveryToken);
}
// Only the attack marks, the hazards still telegraphing and the ember-rain marks.
void CaptureWarnings(const sim::SimWorld& world, AuthorityFrame& frame);

}  // namespace AuthorityHostCapture

}  // namespace net
