#pragma once
// The late joiner's side of a lockstep party: says it is listening, keeps
// the party's frames it overhears, takes the host's join envelope (whole or
// in chunks), checks it and restores from it a simulation, a session, a loop
// and a run wire at the host's tick, which the scene runner then adopts.
// Every failure is a state with a text, never an exception. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/lockstep/JoinEnvelope.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/transport/PartyEvent.h"
#include "net/transport/PartyTransport.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
class Simulation;
}  // namespace sim

namespace net::lockstep {

enum class JoinState : std::int32_t { Listening = 0, Restored = 1, Live = 2, Failed = 3 };

class JoinClient {
 public:
  JoinClient(IPartyTransport* transport, std::int32_t hostTransportId,
             std::shared_ptr<const sim::RoomShape> room, sim::Vec2 seatOrigin,
             std::int32_t inputDelayTicks, const std::string& version,
             std::optional<JoinEnvelope::Identity> identity, bool sayNow);
  JoinClient(const JoinClient&) = delete;
  JoinClient& operator=(const JoinClient&) = delete;
  ~JoinClient();

  // The runner takes over the restored wire.
  void Adopt(std::function<float()> clock, std::function<void(const std::string&)> refused);
  void Dispose();
  void ReleaseUnadoptedWire();

  JoinState State() const noexcept { return _state; }
  const std::optional<std::string>& Failure() const noexcept { return _failure; }
  bool ReconnectWouldHelp() const noexcept { return _reconnectWouldHelp; }
  std::optional<JoinAdmission> RefusedWith() const noexcept { return _refusedWith; }
  const std::shared_ptr<Session>& RestoredSession() const noexcept { return _session; }
  // Shared, so the runner that adopts them keeps them past the client.
  const std::shared_ptr<NetLoop>& Net() const noexcept { return _net; }
  const std::shared_ptr<RunWire>& Wire() const noexcept { return _wire; }
  const std::shared_ptr<sim::Simulation>& Simulation() const noexcept { return _simulation; }
  std::int32_t EffectiveTick() const noexcept { return _effectiveTick; }
  bool JoinsARun() const noexcept { return _joinsARun; }
  std::int32_t HeldSeat() const noexcept { return _heldSeat; }
  int KeptPerSender() const noexcept { return 2 * _inputDelayTicks + 2; }
  int HeldCommands() const noexcept { return static_cast<int>(_heard.size()); }
  std::span<const std::string> HeldRefusals() const noexcept { return _refusals; }

  PartyEvent<const std::string&> Failed;

 private:
  void OnReceived(std::int32_t from, std::span<const std::uint8_t> data, int length);
  void Restore(std::span<const std::uint8_t> bytes, int length);
  void Refused(JoinAdmission answer);
  void Fail(const std::string& reason, bool reconnectWouldHelp);
  void StopListening();
  void OnArrived(std::int32_t playerId);

  IPartyTransport* _transport;
  std::int32_t _hostTransportId;
  std::shared_ptr<const sim::RoomShape> _room;
  std::int32_t _inputDelayTicks;
  std::uint64_t _fingerprint;
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> _heard;
  ChunkAssembler _chunks;
  std::vector<std::string> _refusals;
  std::function<float()> _clock;
  std::function<void(const std::string&)> _adoptedRefused;
  bool _adopted = false;
  std::vector<std::uint8_t> _listeningFrame;
  JoinState _state = JoinState::Listening;
  std::optional<std::string> _failure;
  bool _reconnectWouldHelp = true;
  std::optional<JoinAdmission> _refusedWith;
  std::shared_ptr<Session> _session;
  std::shared_ptr<TickBarrier> _barrier;
  std::shared_ptr<NetLoop> _net;
  std::shared_ptr<RunWire> _wire;
  std::shared_ptr<sim::Simulation> _simulation;
  std::int32_t _effectiveTick = 0;
  bool _joinsARun = false;
  std::int32_t _heldSeat = 0;
  int _receivedToken = 0;
  bool _listening = false;
  int _droppedToken = 0;
  std::shared_ptr<JoinClient*> _self;
};

}  // namespace net::lockstep
