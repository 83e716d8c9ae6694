// The party's client side above the driver: the relay wire (its reliable
// frames and authority datagrams) with the lobby roster on it, as a host or
// a guest (the first byte of the input picks). Each piece of the input is one
// driver event: its first byte the kind and connection, the rest its bytes.
// The roster reads the members' states (names, auth ids, looks) and the
// host's start; nothing throws, and whatever it took in answers as a valid
// roster.
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "net/transport/UtpWire.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/net/transport/relay/FakeDriver.h"

namespace {

using velmora_test::FakeDriver;

// A fake driver numbers its connections from 10.
constexpr int FirstConnection = 10;

// The wire over a driver joined to a far end that takes what it sends: a
// host's pending connection, or a guest's link to the host. A frame for
// another connection is refused, as for a peer that went away.
struct Ends {
  FakeDriver* Near = nullptr;
  FakeDriver Far;
  std::unique_ptr<net::UtpWire> Wire;
};

std::unique_ptr<Ends> Wire(bool isHost) {
  auto ends = std::make_unique<Ends>();
  auto owned = std::make_unique<FakeDriver>();
  ends->Near = owned.get();
  if (isHost) {
    FakeDriver::Join(*ends->Near, ends->Far);
    ends->Wire = net::UtpWire::HostOverDriver(std::move(owned));
  } else {
    const int host = FakeDriver::Join(ends->Far, *ends->Near);
    ends->Wire = net::UtpWire::GuestOverDriver(std::move(owned), host);
  }
  return ends;
}

// A piece's first byte: the kind in its low two bits (0 a reliable frame, 1
// an authority datagram, 2 a new connection, 3 a disconnect), the connection
// in the next two, and bit 4 makes the driver refuse sends on it from then
// on.
fuzz::Bytes Piece(std::uint8_t op, const std::vector<std::uint8_t>& bytes) {
  fuzz::Bytes piece{op};
  piece.insert(piece.end(), bytes.begin(), bytes.end());
  return piece;
}

fuzz::Bytes Frame(std::uint8_t tag, std::int32_t arg, const std::vector<std::uint8_t>& payload) {
  fuzz::Bytes frame{tag};
  for (int i = 0; i < 4; ++i)
    frame.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(arg) >> (8 * i)));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

void CheckRoster(game::Party& party, int localId) {
  for (const std::int32_t id : party.MemberIds()) {
    if (const auto name = party.NameOf(id);
        id != localId && name && !game::PlayerNames::IsValid(*name))
      std::abort();
    if (const auto auth = party.AuthIdOf(id); auth && !game::Party::IsSendableAuthId(auth))
      std::abort();
    (void)party.LookOf(id).Hash();
    if (const auto claim = party.ClaimOf(id); claim && sim::NameOf(*claim).empty()) std::abort();
    (void)party.CountedDown(id);
  }
  (void)party.EveryoneCountedDown();
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  ScratchDataFolder();
  // A host and a guest joined in memory, as captured: the guest's id, the
  // members' presence and states (names, an auth id, looks), the host's
  // start once both counted down.
  FakeDriver* hostDriver = new FakeDriver;
  FakeDriver* guestDriver = new FakeDriver;
  const int toHost = FakeDriver::Join(*hostDriver, *guestDriver);
  auto host = net::UtpWire::HostOverDriver(std::unique_ptr<FakeDriver>(hostDriver));
  auto guest = net::UtpWire::GuestOverDriver(std::unique_ptr<FakeDriver>(guestDriver), toHost);
  game::Party hostParty(host.get(), 8);
  game::Party guestParty(guest.get(), 8);
  hostParty.SetLocalName("Warden");
  guestParty.SetLocalName("Ember");
  guestParty.SetLocalAuthId(std::string("player-0123456789abcdef"));
  for (int round = 0; round < 4; ++round) {
    host->Poll();
    guest->Poll();
    if (round == 1) {
      hostParty.SetLocalClass(1);
      guestParty.SetLocalClass(2);
      hostParty.SetLocalCountedDown(true);
      guestParty.SetLocalCountedDown(true);
    }
  }
  if (!hostParty.TryStartRun(false)) std::abort();
  game::RunLaunch::Reset();
  host->Poll();
  guest->Poll();
  if (guestDriver->Reliable.size() < 4 || hostDriver->Reliable.empty()) std::abort();

  std::vector<Bytes> asGuest, asHost;
  for (const auto& frame : guestDriver->Reliable) asGuest.push_back(Piece(0, frame));
  for (const auto& frame : hostDriver->Reliable) asHost.push_back(Piece(0, frame));
  // An authority datagram each way, the host's close and a guest leaving.
  asGuest.push_back(Piece(1, Frame(net::UtpWire::TagAuthority, 0, {1, 2, 3, 4})));
  asGuest.push_back(Piece(0, Frame(net::UtpWire::TagData, 0, {game::Party::TagClose})));
  asHost.push_back(Piece(1, Frame(net::UtpWire::TagAuthority, 1, {9, 9})));
  asHost.push_back(Piece(3, {}));
  return {Join(0, asGuest), Join(1, asHost)};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  fuzz::ScratchDataFolder();
  if (size == 0 || size > 1 << 15) return 0;
  const bool isHost = (data[0] & 1) != 0;
  const auto ends = Wire(isHost);
  FakeDriver* driver = ends->Near;
  net::UtpWire* wire = ends->Wire.get();
  wire->EnableAuthorityDatagrams();
  const int token = wire->AuthorityReceived.Subscribe(
      [](int from, std::span<const std::uint8_t> bytes, int length) {
        if (from < 0 || length < 1 || length > net::IAuthorityDatagrams::MaxDatagramBytes ||
            static_cast<std::size_t>(length) > bytes.size())
          std::abort();
      });
  {
    game::Party party(wire, 8);
    for (const auto piece : fuzz::Pieces({data + 1, size - 1})) {
      if (piece.empty()) continue;
      const std::uint8_t op = piece[0];
      const int connection = FirstConnection + ((op >> 2) & 3);
      std::vector<std::uint8_t> bytes(piece.begin() + 1, piece.end());
      if ((op & 16) != 0) driver->Refusing.insert(connection);
      switch (op & 3) {
        case 0:
          driver->Events.push_back({net::DriverEvent::Data, connection,
                                    net::IPartyDriver::ReliablePipeline, std::move(bytes)});
          break;
        case 1:
          driver->Events.push_back({net::DriverEvent::Data, connection,
                                    net::IPartyDriver::DefaultPipeline, std::move(bytes)});
          break;
        case 2:
          driver->Pending.push_back(connection);
          break;
        default:
          driver->Events.push_back({net::DriverEvent::Disconnect, connection, 0, {}});
          driver->Peers.erase(connection);
          break;
      }
      wire->Poll();
      CheckRoster(party, wire->LocalId());
    }
    // A start taken in begins a run as the game would; the queued run is dropped.
    (void)party.TryStartRun(false);
    game::RunLaunch::Reset();
  }
  wire->AuthorityReceived.Unsubscribe(token);
  wire->Dispose();
  return 0;
}
