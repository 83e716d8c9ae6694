// The host intake's members for the earlier in-process model. They live here,
// not beside the intake, so the game never links the frame capture.
#include "net/authority/host/AuthorityHost.h"
#include "net/authority/prototype/AuthorityHostCapture.h"
#include "sim/Simulation.h"

namespace net {

void AuthorityHost::Step() {
  const std::span<const sim::PlayerCommand> commands = PrepareCommands();
  const std::vector<sim::SimEvent> events = _sim->Step(commands);
  ObserveStep(&events);
}

std::int32_t AuthorityHost::Acknowledged(std::int32_t id) {
  RefreshRoster();
  const int s = SlotOf(id);
  return s < 0 ? 0 : _ack[static_cast<std::size_t>(s)];
}

void AuthorityHost::Capture(AuthorityFrame& frame, std::int32_t playerId, std::int32_t eventAck,
                            bool recovery, std::int32_t recoveryToken) {
  RefreshRoster();
  AuthoritySeatCapture seat;
  seat.Epoch = _epoch;
  seat.ImmediateDash = _immediateDash;
  if (const int s = SlotOf(playerId); s >= 0) {
    const auto i = static_cast<std::size_t>(s);
    seat.Ack = _ack[i];
    seat.PressAck = _pressAck[i];
    seat.InputMask = _inputMask[i];
  }
  AuthorityHostCapture::Capture(_sim->World(), _journal, seat, frame, playerId, eventAck, recovery,
                                recoveryToken);
}

void AuthorityHost::CaptureWarnings(AuthorityFrame& frame) const {
  AuthorityHostCapture::CaptureWarnings(_sim->World(), frame);
  frame.Epoch = _epoch;
}

}  // namespace net
