#pragma once
// The party network as everything above it sees it, and what a backend that
// produces a wire offers the connect logic. Main thread only: every call is
// made there, and every event is raised there from inside Poll (or, for the
// asynchronous operations, from a continuation that runs there).
//
// Transport ids: the host is 0, guests 1, 2, 3 ... in the order the host
// accepted them, never reused while the host's wire lives; -1 is a guest
// whose id has not arrived yet. The id a receiver sees is the one the host
// attached to the connection, never one the sender chose.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "net/transport/PartyEvent.h"

namespace net {

// One round-trip sample of one link.
struct LinkRoundTrip {
  std::int32_t TransportId = 0;
  std::int32_t RoundTripMs = 0;
  bool operator==(const LinkRoundTrip&) const = default;
};

class IPartyTransport {
 public:
  virtual ~IPartyTransport() = default;

  // Releases the network; calling it again does nothing.
  virtual void Dispose() = 0;

  virtual int LocalId() const = 0;
  virtual bool IsHost() const = 0;
  // The largest length Send accepts.
  virtual int MaxFrameBytes() const = 0;

  // Broadcasts the first `length` bytes reliably and in order to every other
  // member. A negative length, one beyond `data` or above MaxFrameBytes throws
  // ArgumentOutOfRangeException("length"); before the local id is assigned or
  // after Dispose it does nothing. Delivery problems never throw.
  virtual void Send(std::span<const std::uint8_t> data, int length) = 0;

  // Does the due network work, then raises the queued events in the order
  // their causes arrived until the queue is empty.
  virtual void Poll() = 0;

  // Another member is present (never the local id).
  PartyEvent<int> Joined;
  // A member is gone.
  PartyEvent<int> Left;
  // One message another member passed to Send. The span is valid during the
  // call; a subscriber copies what it keeps.
  PartyEvent<int, std::span<const std::uint8_t>, int> Received;
};

// The unreliable, unordered lane of the authority protocol.
class IAuthorityDatagrams {
 public:
  virtual ~IAuthorityDatagrams() = default;

  // Until called, incoming authority datagrams are dropped on arrival.
  virtual void EnableAuthorityDatagrams() = 0;

  // One datagram of 1 to 1024 bytes to one member; a guest may address only
  // the host. False, never a throw, when the lane is off, the network gone,
  // the length out of range or beyond `data`, the member unknown or the
  // datagram refused.
  virtual bool TrySendAuthority(int transportId, std::span<const std::uint8_t> data,
                                int length) = 0;

  // One datagram, raised while Poll drains the network (before that Poll's
  // queued events). The span is the transport's reused buffer, valid only
  // during the call; the sender id comes from the connection.
  PartyEvent<int, std::span<const std::uint8_t>, int> AuthorityReceived;

  static constexpr int MaxDatagramBytes = 1024;
};

class IPeerRetirement {
 public:
  virtual ~IPeerRetirement() = default;
  // On the host, drops that guest for good: the others are told it left, a
  // local Left is queued and its connection closed. Elsewhere, or for an id
  // that is not connected, nothing happens.
  virtual void Retire(int transportId) = 0;
};

// A transport produced by a backend, with what the connect logic reads.
class IPartyWire : public IPartyTransport {
 public:
  // The party code; none while there is no session.
  virtual std::optional<std::string> JoinCode() const = 0;
  // Why the wire failed to start; set before the failure reaches the caller.
  virtual std::optional<std::string> ConnectFailure() const = 0;
  // Latched by the first reliable delivery problem the party cannot recover.
  virtual bool SendFailed() const = 0;
  // The text of that first problem (later ones are not kept).
  virtual std::optional<std::string> SendFailure() const = 0;
};

// The end of an asynchronous operation, run on the main thread: `fault` is
// empty on success.
using PartyDone = std::function<void(const std::optional<std::string>& fault)>;
// As PartyDone, with the connected wire on success (null on a fault). The
// wire stays owned by the backend.
using PartyWireDone =
    std::function<void(IPartyWire* wire, const std::optional<std::string>& fault)>;

class IPartyBackend {
 public:
  virtual ~IPartyBackend() = default;
  // The wire of the current host or join attempt; null before one started
  // and after Dispose. Set before the attempt waits on anything.
  virtual IPartyWire* Wire() const = 0;
  virtual void SignInAsync(PartyDone done) = 0;
  // Opens a private party for at most `maxPlayers` members.
  virtual void HostAsync(int maxPlayers, PartyWireDone done) = 0;
  // Joins (or resumes an earlier membership of) the party with that code.
  virtual void JoinAsync(const std::string& joinCode, PartyWireDone done) = 0;
  // Tears the wire down and leaves the session without waiting.
  virtual void Dispose() = 0;
};

class ILeavableBackend {
 public:
  virtual ~ILeavableBackend() = default;
  // Tears the wire down, leaves the session and completes once the service
  // answered; never faults (a failure is logged).
  virtual void LeaveAsync(PartyDone done) = 0;
};

class IVersionedBackend {
 public:
  virtual ~IVersionedBackend() = default;
  // The local connection version, set before signing in; a host publishes it.
  virtual const std::string& Version() const = 0;
  virtual void SetVersion(std::string version) = 0;
  // The version the party's host published, read when joining.
  virtual std::optional<std::string> HostVersion() const = 0;
};

}  // namespace net
