/*
 * Runs a relay and its clients in one thread over loopback UDP: a client sends a datagram, the
 * relay is polled so that it handles it, and the client then reads what came back. The relay's
 * idle clock is a number the tests move by hand and its wall clock stands still, so expiry and
 * idleness do not hang on real time. Bindings made early in a test stay for its later steps, so
 * the order of the steps matters. One test puts a TransportDriver in the client's place and takes
 * turns between it and the relay.
 */
#include "services/relay/Relay.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/online/TransportDriver.h"
#include "platform/online/wire/AccessToken.h"

namespace wire = platform::online::wire;
namespace online = platform::online;

namespace {

// Allocations are dated around this fixed time: one that expires at Wall + 60000 is still good,
// one at Wall - 1 is already past.
constexpr std::int64_t Wall = 1'000'000;

// Port 0 lets the system pick a free port, so several clients in one test have different
// addresses.
struct Client {
  platform::UdpSocket Socket;
  Client() { EXPECT_TRUE(Socket.Open(*platform::UdpEndpoint::From("127.0.0.1", 0))); }
};

struct Received {
  wire::RelayHead Head;
  std::vector<std::uint8_t> Body;
};

class RelayMisuse : public ::testing::Test {
 protected:
  wire::Digest Key = wire::DeriveKey(platform::AsBytes("a test secret"), wire::AllocationPurpose);
  std::int64_t Now = 0;
  // Built from Key, so Key has to be declared above it. The first lambda reads Now at each call,
  // so adding to Now moves the relay's idle clock.
  services::Relay Relay{Key,
                        {.IdleLimitMs = 1000, .Impair = {}, .Current = {}},
                        [this] { return Now; },
                        [] { return Wall; }};
  platform::UdpEndpoint Address;

  void SetUp() override {
    ASSERT_TRUE(Relay.Open(*platform::UdpEndpoint::From("127.0.0.1", 0)));
    // Asked for only after the open, since the port was left to the system.
    Address = Relay.LocalEndpoint();
  }

  // The poll follows the send at once, as no other thread runs the relay. A client's answer can
  // then be read as soon as this returns.
  void Send(Client& client, wire::RelayKind kind, std::uint32_t seat,
            std::span<const std::uint8_t> body = {}) {
    std::array<std::uint8_t, wire::MaxRelayDatagram> out{};
    const auto size = wire::WriteRelayDatagram(out, {kind, {}, seat}, body);
    ASSERT_GT(size, 0u);
    client.Socket.SendTo(Address, std::span(out.data(), size));
    Relay.Poll(20);
  }

  // Takes one datagram off the client's queue. Silence, a failed read and an unreadable head all
  // give nullopt, so a test that expects no delivery checks for an empty result.
  std::optional<Received> Next(Client& client) {
    if (!client.Socket.Wait(30)) return std::nullopt;
    std::array<std::uint8_t, 2048> buffer{};
    platform::UdpEndpoint from;
    const int size = client.Socket.ReceiveFrom(from, buffer);
    if (size < 0) return std::nullopt;
    std::span<const std::uint8_t> body;
    const auto head =
        wire::ReadRelayHead(std::span(buffer.data(), static_cast<std::size_t>(size)), body);
    if (!head) return std::nullopt;
    // The body is copied out, because the buffer it was read into ends with this call.
    return Received{*head, {body.begin(), body.end()}};
  }

  // Signed with the relay's own key. The nonce tells two allocations for one seat apart, so a
  // reconnect passes a new one.
  wire::AllocationBlob Allocation(std::uint64_t session, std::uint16_t seat,
                                  std::uint64_t nonce = 1, std::int64_t expires = Wall + 60000) {
    return wire::SignAllocation(Key, {session, seat, nonce, expires});
  }

  // The seat in the head is 0 for every bind, as the session and seat asked for are in the signed
  // blob. The answer is read here, so it does not stay queued for a later Next.
  void Bind(Client& client, const wire::AllocationBlob& blob, wire::RelayKind expect,
            wire::RejectReason reason = wire::RejectReason::None) {
    Send(client, wire::RelayKind::Bind, 0, blob);
    const auto answer = Next(client);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Head.Kind, expect);
    EXPECT_EQ(answer->Head.Reason, reason);
  }
};

}  // namespace

// Session 7 gets a host at seat 0 and guests at 1 and 2, session 8 a host alone, and the stranger
// is never bound. All of this happens with Now at 0, which the idle step at the end counts on.
TEST_F(RelayMisuse, TheTable) {
  Client host, guest1, guest2, otherHost, stranger;
  const std::vector<std::uint8_t> payload = {1, 2, 3};

  // Binds: forged, expired, then valid ones; a copy of an allocation from another address.
  const auto forged = wire::SignAllocation(
      wire::DeriveKey(platform::AsBytes("another secret"), wire::AllocationPurpose),
      {7, 0, 1, Wall + 60000});
  Bind(stranger, forged, wire::RelayKind::Rejected, wire::RejectReason::AllocationInvalid);
  Bind(stranger, Allocation(7, 0, 1, Wall - 1), wire::RelayKind::Rejected,
       wire::RejectReason::AllocationExpired);
  Bind(host, Allocation(7, 0), wire::RelayKind::Bound);
  Bind(guest1, Allocation(7, 1), wire::RelayKind::Bound);
  Bind(guest2, Allocation(7, 2), wire::RelayKind::Bound);
  Bind(otherHost, Allocation(8, 0), wire::RelayKind::Bound);
  Bind(stranger, Allocation(7, 1), wire::RelayKind::Rejected, wire::RejectReason::AddressPinned);
  // The forged, the expired and the pinned bind.
  EXPECT_EQ(Relay.Counters().Rejected, 3u);

  // A guest reaches its own host only, under its real seat.
  Send(guest1, wire::RelayKind::Data, 0, payload);
  auto got = Next(host);
  ASSERT_TRUE(got);
  // The guest wrote seat 0, the one it sends to; the host reads 1, the seat it came from.
  EXPECT_EQ(got->Head.Seat, 1u);
  EXPECT_EQ(got->Body, payload);
  EXPECT_FALSE(Next(otherHost));
  // The host addresses each guest.
  Send(host, wire::RelayKind::Data, 2, payload);
  got = Next(guest2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Head.Seat, 0u);
  EXPECT_FALSE(Next(guest1));

  // Each row must raise its own counter by one and reach no bound client. The other host's row
  // names seat 1 of session 8, where nobody is bound.
  const struct {
    Client* From;
    std::uint32_t Seat;
    std::size_t Size;
    std::uint64_t services::RelayCounters::*Counter;
  } drops[] = {
      {&guest1, 2, 3, &services::RelayCounters::DroppedGuestToGuest},
      {&stranger, 0, 3, &services::RelayCounters::DroppedUnbound},
      {&guest1, 0, wire::MaxRelayDatagram + 100, &services::RelayCounters::DroppedOversize},
      {&otherHost, 1, 3, &services::RelayCounters::DroppedNoPeer},
  };
  for (const auto& drop : drops) {
    const auto before = Relay.Counters().*drop.Counter;
    std::vector<std::uint8_t> datagram(drop.Size + wire::RelayHeadBytes);
    // A row that fits is written properly and may ask for at most the 3 bytes payload holds. The
    // oversize one is sent as raw bytes with only its first byte set.
    if (drop.Size <= wire::MaxRelayPayload)
      wire::WriteRelayDatagram(datagram, {wire::RelayKind::Data, {}, drop.Seat},
                               std::span(payload.data(), drop.Size));
    else
      datagram[0] = 0x56;
    drop.From->Socket.SendTo(Address, datagram);
    Relay.Poll(20);
    EXPECT_EQ(Relay.Counters().*drop.Counter, before + 1) << drop.Seat << " " << drop.Size;
    for (Client* client : {&host, &guest1, &guest2, &otherHost}) EXPECT_FALSE(Next(*client));
  }

  // A reconnect (a fresh allocation for the seat) moves the binding; the host hears the old one go.
  Client moved;
  // Nonce 2 makes this a new allocation; the stranger's copy with nonce 1 was refused for the same
  // seat.
  Bind(moved, Allocation(7, 1, 2), wire::RelayKind::Bound);
  got = Next(host);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Head.Kind, wire::RelayKind::PeerGone);
  EXPECT_EQ(got->Head.Seat, 1u);
  Send(guest1, wire::RelayKind::Data, 0, payload);
  EXPECT_FALSE(Next(host));

  // Silence past the idle limit closes a binding; the host is told.
  Now += 600;
  Send(host, wire::RelayKind::KeepAlive, 0);
  Send(moved, wire::RelayKind::KeepAlive, 0);
  // At 1200 the host and the moved guest have been silent for 600, within the limit of 1000. Guest
  // 2 and the other host last sent at 0, so they are past it.
  Now += 600;
  Relay.Poll(0);
  got = Next(host);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Head.Kind, wire::RelayKind::PeerGone);
  EXPECT_EQ(got->Head.Seat, 2u);
  EXPECT_EQ(Relay.Counters().IdleClosed, 2u);  // guest 2 and the other session's host
  EXPECT_EQ(Relay.BindingCount(), 2u);
}

// A wrong key and a past expiry must both end in the same driver status.
TEST_F(RelayMisuse, ADriverWithAForgedAllocationReadsAllocationInvalid) {
  for (const bool expired : {false, true}) {
    online::DriverSettings settings;
    settings.Relay.Host = "127.0.0.1";
    settings.Relay.Port = Address.Port();
    const auto blob =
        expired
            ? Allocation(9, 1, 1, Wall - 1)
            : wire::SignAllocation(wire::DeriveKey(platform::AsBytes("x"), wire::AllocationPurpose),
                                   {9, 1, 1, Wall + 1000});
    settings.Relay.Allocation.assign(blob.begin(), blob.end());
    auto driver = online::TransportDriver::ForRelay(settings);
    ASSERT_EQ(driver->Bind(), 0);
    // Relay and driver take turns in this thread. The cap of 100 rounds turns a status that never
    // settles into a failed check instead of a hang.
    for (int i = 0; i < 100 && driver->GetRelayStatus() == online::RelayStatus::Pending; ++i) {
      Relay.Poll(5);
      driver->Update();
    }
    EXPECT_EQ(driver->GetRelayStatus(), online::RelayStatus::AllocationInvalid);
  }
}

// 65537 cut to 16 bits is 1, a seat that is taken in session 6, so a misrouted datagram would have
// someone to reach.
TEST_F(RelayMisuse, ASeatPastSixteenBitsReachesNoOtherSession) {
  Client host, victim;
  const std::vector<std::uint8_t> payload = {4, 5, 6};
  Bind(host, Allocation(7, 0), wire::RelayKind::Bound);
  Bind(victim, Allocation(6, 1), wire::RelayKind::Bound);
  // Session 7's key for seat 65537 is session 6's for seat 1.
  Send(host, wire::RelayKind::Data, (1u << 16) | 1u, payload);
  EXPECT_FALSE(Next(victim));
  // The counter shows that nothing was sent on at all, which the victim's silence alone would not.
  EXPECT_EQ(Relay.Counters().Forwarded, 0u);
}
