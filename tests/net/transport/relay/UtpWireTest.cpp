/*
 * Runs a host wire and three guest wires over fake drivers and checks which events each wire
 * raises and which frames reach each driver. A test acts on a wire or places an event in a driver,
 * polls, and compares the recorded events with an exact list. Guests sit at indexes 0 to 2 but
 * carry ids 1 to 3, because id 0 is the host. The last test builds lone wires instead and checks
 * that a start with the wrong settings is refused.
 */
#include "net/transport/UtpWire.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sys/Log.h"
#include "sim/core/Errors.h"
#include "tests/net/transport/relay/FakeDriver.h"

namespace {

using velmora_test::FakeDriver;

// What one wire reported. The three kinds share one list so that their relative order can be
// checked; Data grows with 'D' events alone, so its indexes differ from those of Events.
struct Heard {
  std::vector<std::pair<char, int>> Events;  // 'J', 'L' or 'D' with the id
  std::vector<std::vector<std::uint8_t>> Data;
};

void Listen(net::UtpWire& wire, Heard& heard) {
  wire.Joined.Subscribe([&heard](int id) { heard.Events.emplace_back('J', id); });
  wire.Left.Subscribe([&heard](int id) { heard.Events.emplace_back('L', id); });
  wire.Received.Subscribe([&heard](int from, std::span<const std::uint8_t> data, int length) {
    heard.Events.emplace_back('D', from);
    heard.Data.emplace_back(data.begin(), data.begin() + length);
  });
}

// Builds a raw frame: a tag byte, a 32-bit id with its low byte first, then the payload. Frame(16,
// 2, {7, 8, 9}) gives 16, 2, 0, 0, 0, 7, 8, 9, so a payload starts at index 5.
std::vector<std::uint8_t> Frame(std::uint8_t tag, std::int32_t arg,
                                std::vector<std::uint8_t> rest = {}) {
  std::vector<std::uint8_t> bytes{tag};
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(arg) >> (8 * i)));
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A host and three guests over fake drivers, each guest's events recorded.
struct Star : ::testing::Test {
  void SetUp() override {
    auto hostDriver = std::make_unique<FakeDriver>();
    HostDriver = hostDriver.get();
    Host = net::UtpWire::HostOverDriver(std::move(hostDriver));
    Listen(*Host, HostHeard);
    for (int i = 0; i < 3; ++i) AddGuest();
  }
  // The drivers are joined first because the guest wire needs the connection id that Join returns.
  // HostConn holds the guest's number for its link to the host; the host's own numbers for these
  // links are 10, 11 and 12.
  void AddGuest() {
    auto driver = std::make_unique<FakeDriver>();
    FakeDriver* raw = driver.get();
    HostConn.push_back(FakeDriver::Join(*HostDriver, *raw));
    GuestDrivers.push_back(raw);
    Guests.push_back(net::UtpWire::GuestOverDriver(std::move(driver), HostConn.back()));
    GuestHeard.emplace_back();
    Host->Poll();
    PollAll();
  }
  // The host polls first in each round, so what a guest sends while polling is handled by the host
  // one round later. Repeating the round lets joins and relayed messages settle at every wire.
  void PollAll() {
    for (int round = 0; round < 3; ++round) {
      Host->Poll();
      for (std::size_t i = 0; i < Guests.size(); ++i) {
        // Subscribes just before a guest's first poll, so that nothing the poll raises is missed,
        // and once only, since a second subscription would record each event twice.
        if (GuestHeard.size() > i && !Subscribed[i]) {
          Listen(*Guests[i], GuestHeard[i]);
          Subscribed[i] = true;
        }
        Guests[i]->Poll();
      }
    }
  }
  FakeDriver* HostDriver = nullptr;
  std::unique_ptr<net::UtpWire> Host;
  Heard HostHeard;
  std::vector<FakeDriver*> GuestDrivers;
  std::vector<int> HostConn;
  std::vector<std::unique_ptr<net::UtpWire>> Guests;
  // A deque, because adding at the end leaves references to its elements valid. The handlers set
  // up by Listen refer to these elements, and a growing vector would move them.
  std::deque<Heard> GuestHeard;
  bool Subscribed[8] = {};
};

TEST_F(Star, GuestsAreAssignedAndAnnouncedInArrivalOrder) {
  using Heads = std::vector<std::pair<int, int>>;
  // Guest 3 gets its own id and then one frame for each member already present. Guest 1 came
  // first, so the frames about 2 and 3 follow as those arrive.
  EXPECT_EQ(GuestDrivers[2]->Heads(), (Heads{{1, 3}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(GuestDrivers[0]->Heads(), (Heads{{1, 1}, {2, 0}, {2, 2}, {2, 3}}));
  EXPECT_EQ(GuestDrivers[1]->Heads(), (Heads{{1, 2}, {2, 0}, {2, 1}, {2, 3}}));
  EXPECT_EQ(Guests[2]->LocalId(), 3);
  EXPECT_EQ(GuestHeard[2].Events,
            (std::vector<std::pair<char, int>>{{'J', 0}, {'J', 1}, {'J', 2}}));
  EXPECT_EQ(HostHeard.Events, (std::vector<std::pair<char, int>>{{'J', 1}, {'J', 2}, {'J', 3}}));
  EXPECT_EQ(Host->PeerCount(), 3);
}

TEST_F(Star, FramesCarryTheSendersRealId) {
  const std::vector<std::uint8_t> message{7, 8, 9};
  // Guest 1 claims to be guest 2.
  GuestDrivers[0]->Send(net::IPartyDriver::ReliablePipeline, HostConn[0], Frame(16, 2, message));
  PollAll();
  ASSERT_EQ(HostHeard.Events.back(), (std::pair<char, int>{'D', 1}));
  EXPECT_EQ(HostHeard.Data.back(), message);
  for (int guest : {1, 2}) {
    ASSERT_EQ(GuestHeard[guest].Events.back(), (std::pair<char, int>{'D', 1})) << guest;
    EXPECT_EQ(GuestHeard[guest].Data.back(), message);
  }
  EXPECT_TRUE(GuestHeard[0].Data.empty());

  // A guest ignores Joined and Data frames that carry its own id.
  const auto before = GuestHeard[1].Events.size();
  GuestDrivers[1]->Events.push_back(
      {net::DriverEvent::Data, HostConn[1], 1, Frame(16, 2, message)});
  GuestDrivers[1]->Events.push_back({net::DriverEvent::Data, HostConn[1], 1, Frame(2, 2)});
  Guests[1]->Poll();
  EXPECT_EQ(GuestHeard[1].Events.size(), before);

  // The host's own messages arrive under id 0; an empty message is delivered.
  Host->Send({}, 0);
  PollAll();
  for (int guest : {0, 1, 2})
    EXPECT_EQ(GuestHeard[guest].Events.back(), (std::pair<char, int>{'D', 0}));
  EXPECT_TRUE(GuestHeard[0].Data.back().empty());
}

TEST_F(Star, OnTheHostAHeldBackLinkIsDroppedAloneAtThe257thFrame) {
  std::vector<std::string> warnings;
  const auto previous = platform::Log::SetSink([&warnings](const platform::LogEntry& entry) {
    if (entry.Level >= platform::LogLevel::Warning) warnings.push_back(entry.Line());
  });
  HostDriver->Refusing.insert(10);  // the host's end of guest 1
  GuestDrivers[0]->Reliable.clear();
  GuestDrivers[1]->Reliable.clear();
  // While the link refuses, 256 frames are held for guest 1. The 257th, i = 256, finds no room and
  // costs guest 1 its place; the 258th shows that the others are still served.
  for (int i = 0; i < 258; ++i) {
    const std::uint8_t byte = static_cast<std::uint8_t>(i);
    Host->Send(std::span<const std::uint8_t>(&byte, 1), 1);
  }
  PollAll();
  // Put back before an ASSERT can end the test early, because the sink refers to a vector local to
  // this test.
  platform::Log::SetSink(previous);
  // The party is not failed; guest 1 alone is gone, as a disconnection.
  EXPECT_FALSE(Host->SendFailed());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "[RelayTransport] peer 1 has not acknowledged anything for 256 frames; "
                          "dropping that member and keeping the party"}));
  EXPECT_EQ(Host->PeerCount(), 2);
  EXPECT_EQ(HostHeard.Events.back(), (std::pair<char, int>{'L', 1}));
  EXPECT_TRUE(GuestDrivers[0]->Reliable.empty());
  EXPECT_TRUE(Guests[0]->LostHost());
  // The others have every frame, and the Left of guest 1 right after the
  // frame that overflowed its outbox.
  const auto heads = GuestDrivers[1]->Heads();
  // That is 258 messages and one Left. Messages 0 to 256 fill indexes 0 to 256, the Left takes
  // 257, and message 257 moves to index 258.
  ASSERT_EQ(heads.size(), 259u);
  EXPECT_EQ(heads[257], (std::pair<int, int>{3, 1}));
  for (int i = 0; i < 258; ++i) {
    const auto& frame = GuestDrivers[1]->Reliable[i < 257 ? i : i + 1];
    EXPECT_EQ(frame[0], 16) << i;
    EXPECT_EQ(frame[5], static_cast<std::uint8_t>(i)) << i;
  }
}

TEST_F(Star, OnAGuestAHeldBackLinkToTheHostLatchesTheFailureOnce) {
  std::vector<std::string> errors;
  const auto previous = platform::Log::SetSink([&errors](const platform::LogEntry& entry) {
    if (entry.Level == platform::LogLevel::Error) errors.push_back(entry.Line());
  });
  GuestDrivers[0]->Refusing.insert(HostConn[0]);
  for (int i = 0; i < 258; ++i) {
    const std::uint8_t byte = static_cast<std::uint8_t>(i);
    Guests[0]->Send(std::span<const std::uint8_t>(&byte, 1), 1);
  }
  platform::Log::SetSink(previous);
  ASSERT_TRUE(Guests[0]->SendFailed());
  const std::string text =
      "peer 0 has not acknowledged anything for 256 frames; commands are being dropped and the "
      "party can no longer be kept in step";
  EXPECT_EQ(Guests[0]->SendFailure(), text);
  // The 257th frame sets the failure and the 258th finds it set, hence a single error line. The
  // stored text has no log prefix.
  EXPECT_EQ(errors, (std::vector<std::string>{"[RelayTransport] " + text}));
}

TEST_F(Star, DatagramsOutsideTheirShapeAreDropped) {
  std::vector<std::pair<int, int>> got;  // sender, length
  Host->AuthorityReceived.Subscribe([&got](int from, std::span<const std::uint8_t>, int length) {
    got.emplace_back(from, length);
  });
  const int conn = 10;  // the host's end of guest 1
  const auto datagram = [&](std::vector<std::uint8_t> bytes) {
    HostDriver->Events.push_back({net::DriverEvent::Data, conn, 0, std::move(bytes)});
  };
  // Dropped rather than kept: had it been held until the lane was enabled, got would end with
  // three entries.
  datagram(Frame(17, 1, {1}));  // before the lane is enabled
  Host->Poll();
  EXPECT_TRUE(got.empty());
  Host->EnableAuthorityDatagrams();
  datagram(std::vector<std::uint8_t>{17, 1, 0, 0, 0});
  datagram(Frame(17, 1, std::vector<std::uint8_t>(1025, 3)));
  datagram(Frame(16, 1, {1}));
  // Accepted, but reported as coming from 1, again by link and not by the 99 in the frame. This is
  // the {1, 1} expected below.
  datagram(Frame(17, 99, {42}));
  datagram(Frame(17, 1, std::vector<std::uint8_t>(1024, 3)));
  Host->Poll();
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1024}}));

  const std::vector<std::uint8_t> big(1025, 0);
  // Above 1024 bytes Send throws, while TrySendAuthority returns false. The length argument
  // decides: the same 1025-byte buffer passes with a length of 1024.
  EXPECT_THROW(Host->Send(big, 1025), sim::ArgumentOutOfRangeException);
  EXPECT_FALSE(Host->TrySendAuthority(1, big, 1025));
  EXPECT_TRUE(Host->TrySendAuthority(1, big, 1024));
  Guests[0]->EnableAuthorityDatagrams();
  EXPECT_FALSE(Guests[0]->TrySendAuthority(2, big, 10));
  EXPECT_TRUE(Guests[0]->TrySendAuthority(0, big, 10));
}

TEST_F(Star, AGuestThatLosesItsHostHearsEveryMemberLeaveOnce) {
  HostDriver->Disconnect(12);  // the host's end of guest 3
  PollAll();
  PollAll();
  const auto& events = GuestHeard[2].Events;
  EXPECT_EQ(std::vector(events.begin() + 3, events.end()),
            (std::vector<std::pair<char, int>>{{'L', 0}, {'L', 1}, {'L', 2}}));
  EXPECT_TRUE(Guests[2]->LostHost());
  // Closing the link at the host's driver tells guest 3 but not the host wire, so guest 1 hears of
  // no departure and the host goes on counting guest 3 as a peer.
  EXPECT_EQ(GuestHeard[0].Events.back(), (std::pair<char, int>{'J', 3}));

  // The host's side of a disconnect: the others hear it left.
  GuestDrivers[1]->Disconnect(HostConn[1]);
  PollAll();
  EXPECT_EQ(HostHeard.Events.back(), (std::pair<char, int>{'L', 2}));
  EXPECT_EQ(GuestHeard[0].Events.back(), (std::pair<char, int>{'L', 2}));

  // Retiring drops a guest for good; an id not connected is harmless.
  Host->Retire(7);
  Host->Retire(1);
  PollAll();
  EXPECT_EQ(HostHeard.Events.back(), (std::pair<char, int>{'L', 1}));
  EXPECT_EQ(Host->PeerCount(), 1);
  // Guest 1 already heard that 2 left, so losing the host reports just the members it still knew,
  // 0 and 3.
  const auto& first = GuestHeard[0].Events;
  EXPECT_EQ(std::vector(first.end() - 2, first.end()),
            (std::vector<std::pair<char, int>>{{'L', 0}, {'L', 3}}));
}

TEST_F(Star, RoundTripsAndTeardown) {
  std::vector<net::LinkRoundTrip> trips;
  Host->CopyRoundTrips(trips);
  EXPECT_EQ(trips, (std::vector<net::LinkRoundTrip>{{1, 105}, {2, 116}, {3, 126}}));
  Host->Dispose();
  trips.clear();
  Host->CopyRoundTrips(trips);
  EXPECT_TRUE(trips.empty());
  const std::uint8_t byte = 1;
  Host->Send(std::span<const std::uint8_t>(&byte, 1), 1);
  EXPECT_FALSE(Host->TrySendAuthority(1, std::span<const std::uint8_t>(&byte, 1), 1));
}

TEST(UtpWireStart, AConfigurationItCannotServeFailsTheStartWithItsText) {
  struct Case {
    bool Host;
    platform::online::NetworkType Type;
    platform::online::NetworkRole Role;
    std::string Text;
  };
  using platform::online::NetworkRole;
  using platform::online::NetworkType;
  // Each case has one setting wrong, the type or the role, so the text expected can come from that
  // check alone.
  const std::vector<Case> cases{
      {true, NetworkType::None, NetworkRole::Host,
       "expected a Relay network but the session was configured for None"},
      {true, NetworkType::Relay, NetworkRole::Client,
       "the session assigned the role Client but this wire was built as host"},
      {false, NetworkType::Relay, NetworkRole::Host,
       "the session assigned the role Host but this wire was built as client"},
  };
  for (const Case& c : cases) {
    net::UtpWire wire(c.Host);
    platform::online::NetworkConfiguration configuration;
    configuration.Type = c.Type;
    configuration.Role = c.Role;
    const auto started = wire.StartAsync(configuration);
    ASSERT_TRUE(started.IsFailed()) << c.Text;
    EXPECT_EQ(started.Failure().Message, c.Text);
    EXPECT_EQ(wire.ConnectFailure(), c.Text);
    EXPECT_EQ(wire.LocalId(), c.Host ? 0 : -1);
    // A torn-down wire accepts calls and does nothing.
    wire.Poll();
    EXPECT_FALSE(wire.TrySendAuthority(0, std::vector<std::uint8_t>(4), 4));
  }
}

}  // namespace
