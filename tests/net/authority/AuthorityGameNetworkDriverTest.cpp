/*
 * Tests the network driver from both ends: a host that opens links and seats for peers, and a
 * guest that follows its host's welcomes. Some tests send datagrams through a loopback party,
 * which needs Advance and Poll before they arrive; others raise the receive event directly and so
 * can use any peer number. Links and admission react within the event, while presence changes are
 * read after a Pump whose time must not go back. The last test covers the retry timing by itself,
 * with times passed in by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/AuthorityGameStateWire.h"
#include "net/transport/LoopbackParty.h"
#include "sim/core/Errors.h"

namespace {

using net::AuthorityGameAdmissionCodec;
using net::AuthorityGameNetwork;
using net::AuthorityGameWelcome;
using Presence = AuthorityGameNetwork::PresenceKind;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* Version = "0.9.0";

// Claims differ by their first byte alone, so each tag stands for another guest and the same tag
// gives the same claim again.
std::array<std::uint8_t, 32> ClaimOf(std::uint8_t tag) {
  std::array<std::uint8_t, 32> c{};
  c[0] = tag;
  c[9] = 1;
  return c;
}

Bytes HelloOf(std::uint8_t tag) {
  Bytes hello(80);
  AuthorityGameAdmissionCodec(Version).WriteHello(ClaimOf(tag), 1, hello);
  return hello;
}

// An exception of another type is not caught here; it leaves the helper and fails the test. The
// name comparison matters because several refusals share a type.
template <class F>
void ExpectThrowsNaming(F f, const char* name) {
  try {
    f();
    ADD_FAILURE() << "nothing thrown for " << name;
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), name);
  }
}

// A transport without the authority lane.
class ReliableOnly final : public net::IPartyTransport {
 public:
  void Dispose() override {}
  int LocalId() const override { return 0; }
  bool IsHost() const override { return true; }
  int MaxFrameBytes() const override { return 1024; }
  void Send(std::span<const std::uint8_t>, int) override {}
  void Poll() override {}
};

TEST(AuthorityGameNetworkDriver, ConstructionAndPumpArgumentsAreChecked) {
  net::LoopbackParty party(2);
  // Connecting takes effect on the ends once both have polled, so this comes before any network is
  // built.
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  ReliableOnly reliable;
  ExpectThrowsNaming([&] { AuthorityGameNetwork::Host(nullptr, 1, Version, {}); }, "transport");
  // A transport that lacks the lane is refused under the same name as a null one.
  ExpectThrowsNaming([&] { AuthorityGameNetwork::Host(&reliable, 1, Version, {}); }, "transport");
  ExpectThrowsNaming(
      [&] { AuthorityGameNetwork::Guest(&party.End(0), 0, Version, ClaimOf(1), {}); }, "transport");
  ExpectThrowsNaming(
      [&] { AuthorityGameNetwork::Guest(&party.End(1), -1, Version, ClaimOf(1), {}); }, "hostPeer");
  ExpectThrowsNaming(
      [&] {
        AuthorityGameNetwork::Host(&party.End(0), 1, Version,
                                   net::AuthorityGameLimits(2048, 8388608, 262144));
      },
      "limits");

  auto host = AuthorityGameNetwork::Host(&party.End(0), 1, Version, {});
  EXPECT_EQ(host->MaximumStateBytes(), 1087640);
  // 256 is the largest accepted budget, and this call also sets the time that 0.5 below falls
  // behind.
  host->Pump(1.0, 256);
  for (const std::pair<double, int>& call :
       std::vector<std::pair<double, int>>{{2, 0},
                                           {2, 257},
                                           {std::numeric_limits<double>::quiet_NaN(), 8},
                                           {std::numeric_limits<double>::infinity(), 8},
                                           {-1, 8},
                                           {0.5, 8}}) {
    // A bad budget is reported under the name of the time argument, just as a bad time is.
    ExpectThrowsNaming([&] { host->Pump(call.first, call.second); }, "now");
  }
  // The same time again is accepted: the clock may stand still but not run back, and the refused
  // calls did not disturb it.
  host->Pump(1.0, 1);
  host->Dispose();
  // Both arguments would be refused on a live host; after Dispose they are not looked at.
  host->Pump(0, 0);  // nothing once disposed
}

TEST(AuthorityGameNetworkDriver, OnlyAHelloSizedDatagramOpensALinkForAnUnknownPeer) {
  net::LoopbackParty party(2);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  auto host = AuthorityGameNetwork::Host(&party.End(0), 1, Version, {});
  party.End(1).EnableAuthorityDatagrams();
  const Bytes junk(80, 7);
  // Sends the first 79 of the 80 bytes, one short of a hello.
  ASSERT_TRUE(party.End(1).TrySendAuthority(0, junk, 79));
  party.Advance(1);
  party.End(0).Poll();
  for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(host->LinkAt(slot).Active);
  // The size alone opens the link. The bytes are no valid hello, yet slot 0 becomes active.
  ASSERT_TRUE(party.End(1).TrySendAuthority(0, junk, 80));
  party.Advance(1);
  party.End(0).Poll();
  EXPECT_TRUE(host->LinkAt(0).Active);
  EXPECT_EQ(host->LinkAt(0).Peer, party.End(1).LocalId());
  EXPECT_EQ(host->LinkAt(0).Generation, 2);
}

TEST(AuthorityGameNetworkDriver, AFifthPeerTakesOverTheFirstLinkWithoutASeat) {
  net::LoopbackParty party(2);
  auto host = AuthorityGameNetwork::Host(&party.End(0), 1, Version, {});
  auto& lane = party.End(0).AuthorityReceived;
  // The first two peers send real hellos and get seats; peers 3 and 4 send junk of the right size
  // and get a link without a seat.
  lane.Raise(1, HelloOf(1), 80);
  lane.Raise(2, HelloOf(2), 80);
  const Bytes junk(80, 7);
  lane.Raise(3, junk, 80);
  lane.Raise(4, junk, 80);
  // The generation counts across all links, so the first four get 2 to 5 and the next link opened
  // gets 6, whichever slot it uses.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(host->LinkAt(slot).Generation, slot + 2);
  lane.Raise(9, junk, 80);
  EXPECT_EQ(host->LinkAt(0).Peer, 1);
  EXPECT_EQ(host->LinkAt(1).Peer, 2);
  // Slots 0 and 1 hold seats, which makes slot 2 the first that can be taken over; peer 4 in slot
  // 3 is left alone.
  EXPECT_EQ(host->LinkAt(2).Peer, 9);
  EXPECT_EQ(host->LinkAt(2).Generation, 6);
  EXPECT_EQ(host->LinkAt(3).Peer, 4);
  // With the three guest seats held, only the refused peer's link is free.
  lane.Raise(9, HelloOf(3), 80);
  // Peer 9 has just taken the third and last guest seat, so this hello is refused and slot 3 stays
  // open to peer 10.
  lane.Raise(4, HelloOf(4), 80);
  lane.Raise(10, junk, 80);
  EXPECT_EQ(host->LinkAt(0).Peer, 1);
  EXPECT_EQ(host->LinkAt(1).Peer, 2);
  EXPECT_EQ(host->LinkAt(2).Peer, 9);
  EXPECT_EQ(host->LinkAt(3).Peer, 10);
}

// A guest's view of the roster, fed by welcomes the test writes.
struct RosterFeed {
  net::LoopbackParty Party{2};
  std::unique_ptr<AuthorityGameNetwork> Guest;
  // Kept between calls: each welcome repeats the whole state, and a test changes just the part it
  // is about.
  AuthorityGameWelcome Welcome;
  double Now = 0;

  RosterFeed() {
    Party.Connect(1);
    Party.End(0).Poll();
    Party.End(1).Poll();
    Guest = AuthorityGameNetwork::Guest(&Party.End(1), 0, Version, ClaimOf(1), {});
    Welcome.Status = net::AuthorityGameWelcomeStatus::Accepted;
    Welcome.Request = 1;
    Welcome.Session = 4;
    Welcome.Seat = 2;
    Welcome.Occupant = 1;
    Welcome.Connection = 1;
    Welcome.Phase = 1;
    Welcome.Actor = 2;
    Welcome.Context = Welcome.Metadata = Welcome.Room = Welcome.Recovery = 1;
    Welcome.Kind = net::AuthorityGamePhase::Dungeon;
    Welcome.Roster[0] = {1, 1, 1, 3};
    // The guest's own seat. It has to agree with Seat, Occupant, Connection and Actor above.
    Welcome.Roster[1] = {1, 1, 2, 3};
  }
  // Sends a welcome in which seat 3 has the given occupant and flags; occupant 0 empties the seat.
  // Flag 8 marks a bot, which has no connection, so that field becomes 0.
  void Seat3(std::int32_t occupant, std::int32_t flags) {
    Welcome.Roster[2] =
        occupant == 0 ? net::AuthorityGameRosterSeat{}
                      : net::AuthorityGameRosterSeat{occupant, (flags & 8) != 0 ? 0 : 1, 3, flags};
    Bytes bytes(256);
    ASSERT_EQ(AuthorityGameAdmissionCodec(Version).WriteWelcome(Welcome, bytes), 256);
    Party.End(1).AuthorityReceived.Raise(0, bytes, 256);
    // The time moves on with each call because Pump refuses to go back, and the new roster is
    // compared with the previous one here.
    Guest->Pump(Now += 0.01, 8);
  }
};

TEST(AuthorityGameNetworkDriver, RosterChangesOfOtherSeatsArePresenceChanges) {
  RosterFeed feed;
  feed.Seat3(3, 3);  // the first look reports nothing
  AuthorityGameNetwork::PresenceChange change;
  EXPECT_FALSE(feed.Guest->TryTakePresenceChange(change));
  struct Row {
    std::int32_t occupant, flags;
    Presence kind;
  };
  // Occupant 4 replaces occupant 3 without an empty seat between them, and this is one Joined, not
  // a Left followed by a Joined.
  const std::vector<Row> rows = {{4, 3, Presence::Joined},
                                 {4, 5, Presence::Disconnected},
                                 {4, 3, Presence::Reconnected},
                                 {0, 0, Presence::Left}};
  for (const Row& row : rows) {
    feed.Seat3(row.occupant, row.flags);
    ASSERT_TRUE(feed.Guest->TryTakePresenceChange(change)) << static_cast<int>(row.kind);
    EXPECT_EQ(change, (AuthorityGameNetwork::PresenceChange{3, 3, row.kind}));
    EXPECT_FALSE(feed.Guest->TryTakePresenceChange(change));
  }
  // Twenty unread changes leave the last sixteen.
  for (int i = 0; i < 20; ++i) feed.Seat3(5, i % 2 == 0 ? 3 : 5);
  int kept = 0;
  Presence last = Presence::Joined;
  while (feed.Guest->TryTakePresenceChange(change)) {
    ++kept;
    last = change.Kind;
  }
  EXPECT_EQ(kept, 16);
  EXPECT_EQ(last, Presence::Disconnected);
}

TEST(AuthorityGameNetworkDriver, ACompanionsSeatIsNoPresenceChange) {
  AuthorityGameNetwork::PresenceChange change;
  {
    // The host reserves and frees seat 3 for a bot at a run's start and end.
    net::LoopbackParty party(2);
    auto host = AuthorityGameNetwork::Host(&party.End(0), 1, Version, {});
    // Pumping before the reservation gives the host a roster to compare with, so a change would be
    // noticed if bots counted.
    host->Pump(1.0, 8);
    net::AuthoritySeatView view;
    ASSERT_TRUE(host->HostSession()->Seats().TryReserveBot(3, view));
    host->Pump(1.1, 8);
    EXPECT_FALSE(host->TryTakePresenceChange(change));
    // The release names the occupant generation that the reservation returned in `view`.
    ASSERT_TRUE(host->HostSession()->Seats().ReleaseBot(3, view.OccupantGeneration));
    host->Pump(1.2, 8);
    EXPECT_FALSE(host->TryTakePresenceChange(change));
  }
  // A guest's roster shows seat 3 a bot's, then free, then a person's.
  RosterFeed feed;
  feed.Seat3(0, 0);
  // The bot choice is set before the roster entry with flag 8 is sent and cleared before the seat
  // is freed, so that each welcome is consistent in itself.
  feed.Welcome.BotChoices[2] = sim::BotChoice(1, -1, sim::BotTheme::None, sim::BotLoadout{});
  feed.Seat3(3, 9);
  feed.Welcome.BotChoices[2] = {};
  feed.Seat3(0, 0);
  EXPECT_FALSE(feed.Guest->TryTakePresenceChange(change));
  // A person taking the seat is still reported, so the silence before was due to the bot and not
  // to a seat that is no longer followed.
  feed.Seat3(4, 3);
  ASSERT_TRUE(feed.Guest->TryTakePresenceChange(change));
  EXPECT_EQ(change, (AuthorityGameNetwork::PresenceChange{3, 3, Presence::Joined}));
}

TEST(AuthorityGameNetworkDriver, AGuestHearsOnlyItsHostPeer) {
  RosterFeed feed;
  Bytes bytes(256);
  ASSERT_EQ(AuthorityGameAdmissionCodec(Version).WriteWelcome(feed.Welcome, bytes), 256);
  // The same bytes that peer 0 delivers next; the sender is the sole difference, and the guest
  // goes on waiting.
  feed.Party.End(1).AuthorityReceived.Raise(2, bytes, 256);
  EXPECT_TRUE(feed.Guest->Admission()->AwaitingReply());
  feed.Party.End(1).AuthorityReceived.Raise(0, bytes, 256);
  EXPECT_FALSE(feed.Guest->Admission()->AwaitingReply());
  EXPECT_EQ(feed.Guest->WorldGeneration(), 1);
  feed.Party.End(1).Left.Raise(0);
  EXPECT_TRUE(feed.Guest->HostLost());
  // A new connection makes this more than a repeat of the first welcome. The roster entry changes
  // with it to keep the two in agreement.
  feed.Welcome.Connection = 2;
  feed.Welcome.Roster[1].Connection = 2;
  ASSERT_EQ(AuthorityGameAdmissionCodec(Version).WriteWelcome(feed.Welcome, bytes), 256);
  feed.Party.End(1).AuthorityReceived.Raise(0, bytes, 256);
  EXPECT_EQ(feed.Guest->WorldGeneration(), 1) << "nothing after the host was lost";
}

TEST(AuthorityGameNetworkDriver, StateReceiptTimingPacesRetries) {
  AuthorityGameNetwork::StateReceiptTiming timing;
  // Without a sample the delay is 0.15.
  EXPECT_EQ(timing.RetryDelay(0), 0.15);
  timing.Sent(1, 10.0);
  timing.Acknowledge(1, 10.3);
  // A round trip of 0.3 s gives 0.35, while the 1 s trip below gives no more than 0.45.
  EXPECT_NEAR(timing.RetryDelay(10.3), 0.35, 1e-12);
  EXPECT_EQ(timing.RetryDelay(12.4), 0.15) << "a sample more than 2 s old";
  timing.Sent(2, 20.0);
  timing.Acknowledge(2, 21.0);  // exactly 1 s is a sample
  EXPECT_NEAR(timing.RetryDelay(21.0), 0.45, 1e-12);
  timing.Sent(3, 30.0);
  timing.Acknowledge(3, 31.01);  // beyond 1 s is not
  // The sample from 21.0 is long out of date by now, so 0.15 shows that the trip of 1.01 s was not
  // taken in its place.
  EXPECT_EQ(timing.RetryDelay(31.01), 0.15);
  timing.Clear();
  timing.Sent(4, 40.0);
  timing.Acknowledge(4, 40.02);
  // A very short trip of 0.02 s does not bring the delay below 0.15.
  EXPECT_EQ(timing.RetryDelay(40.02), 0.15);
}

}  // namespace
