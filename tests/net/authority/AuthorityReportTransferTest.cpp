// The run report's transfer: GPR1 parts from a go-back-N sender, GRA1
// acknowledgements, and the network's report and dismissal members.
#include "net/authority/AuthorityReportTransfer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/authority/AuthorityGameNetwork.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using net::AuthorityReportTransfer;

// The fields run session 5, seat 2, occupant 1, phase 3, connection 1. The phase matters below:
// reports of phases 1 to 3 fit this scope, and a part claiming phase 4 is refused.
const net::AuthorityActionScope Scope(5, 2, 1, 3, 1);

// The value of byte i is i * 7 modulo 256, which repeats only after 256 bytes. As 992 is not a
// multiple of 256, part 1 starts with 32 where part 0 starts with 0, so parts joined in the wrong
// order would not compare equal.
std::vector<std::uint8_t> Bytes(int n) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

using Packet = std::array<std::uint8_t, AuthorityReportTransfer::PacketBytes>;

TEST(AuthorityReportTransfer, PartsHold992BytesEach) {
  // A packet is a 32-byte header and up to 992 report bytes. 992 bytes fill one packet of 1024;
  // 993 need a second one with a single byte, 33 long.
  for (const auto& [total, parts, last] : {std::tuple{992, 1, 1024}, std::tuple{993, 2, 33}}) {
    AuthorityReportTransfer send;
    ASSERT_TRUE(send.Publish(1, Bytes(total)));
    AuthorityReportTransfer receive;
    Packet packet{};
    std::vector<int> lengths;
    bool done = false;
    // The clock stays at 0, so no resend falls due and WriteNext returns 0 once each part has gone
    // out. Since `done` is overwritten for each part, it ends true only if the last part completed
    // the report.
    for (int n; (n = send.WriteNext(Scope, 0, packet)) > 0;) {
      lengths.push_back(n);
      done = receive.Receive(Scope, packet, n);
    }
    ASSERT_EQ(static_cast<int>(lengths.size()), parts);
    EXPECT_EQ(lengths.back(), last);
    EXPECT_TRUE(done);
    EXPECT_EQ(receive.CompletedPhase(), 1);
    EXPECT_EQ(*receive.CopyCompleted(), Bytes(total));
  }
  AuthorityReportTransfer send;
  // An empty report and one a byte over the limit are refused without using up their phase number;
  // a phase that has been published cannot be published again.
  EXPECT_FALSE(send.Publish(1, {}));
  EXPECT_FALSE(send.Publish(1, Bytes(AuthorityReportTransfer::MaximumBytes + 1)));
  EXPECT_TRUE(send.Publish(2, Bytes(10)));
  EXPECT_FALSE(send.Publish(2, Bytes(10)));
}

TEST(AuthorityReportTransfer, WithoutAcknowledgementsTheSenderRunsEightAheadThenRewinds) {
  AuthorityReportTransfer send;
  // Twenty parts, so that the window and not the end of the report is what stops the sender.
  ASSERT_TRUE(send.Publish(1, Bytes(20 * 992)));
  Packet packet{};
  std::vector<std::int32_t> sent;
  double now = 0;
  // Twelve attempts at 0 to 0.10 seconds yield eight parts: two a pass up to 0.06, then nothing
  // while all eight wait for an acknowledgement.
  for (int pass = 0; pass < 6; ++pass, now += 0.02)
    for (int i = 0; i < 2; ++i)
      if (send.WriteNext(Scope, now, packet) > 0)
        sent.push_back(net::AuthorityGameStateWire::Int(packet, 28));
  EXPECT_EQ(sent, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The wait of 0.15 counts from the first part, sent at 0, and not from the eighth, sent at 0.06.
  // When it ends, the sender goes back to part 0, whose index is at offset 28.
  EXPECT_EQ(send.WriteNext(Scope, 0.149, packet), 0);
  ASSERT_GT(send.WriteNext(Scope, 0.15, packet), 0);
  EXPECT_EQ(net::AuthorityGameStateWire::Int(packet, 28), 0);
}

TEST(AuthorityReportTransfer, PartsAndAcknowledgementsOutOfTurnAreIgnored) {
  AuthorityReportTransfer send;
  ASSERT_TRUE(send.Publish(2, Bytes(5 * 992)));
  std::vector<Packet> parts(5);
  for (int i = 0; i < 5; ++i)
    ASSERT_GT(send.WriteNext(Scope, 0, parts[static_cast<std::size_t>(i)]), 0);
  AuthorityReportTransfer receive;
  // Parts 1 and 2 come before part 0. The receiver does not keep them for later, and with nothing
  // accepted it has no acknowledgement to write.
  EXPECT_FALSE(receive.Receive(Scope, parts[1], 1024));
  EXPECT_FALSE(receive.Receive(Scope, parts[2], 1024));
  Packet ack{};
  EXPECT_EQ(receive.WriteAcknowledgement(Scope, ack), 0);  // nothing yet
  // False here means that the report is not complete yet, not that the part was refused: the
  // acknowledgement that follows counts it. In an acknowledgement, offset 28 holds the number of
  // parts accepted in order, which is also the index of the next part wanted.
  EXPECT_FALSE(receive.Receive(Scope, parts[0], 1024));
  ASSERT_EQ(receive.WriteAcknowledgement(Scope, ack), 32);
  EXPECT_EQ(net::AuthorityGameStateWire::Int(ack, 28), 1);
  // A part of a newer phase must be its part 0.
  AuthorityReportTransfer newer;
  ASSERT_TRUE(newer.Publish(3, Bytes(3 * 992)));
  Packet later{};
  // The first write is overwritten by the second, which leaves `later` holding part 1 of phase 3.
  newer.WriteNext(Scope, 0, later);
  ASSERT_GT(newer.WriteNext(Scope, 0, later), 0);
  EXPECT_FALSE(receive.Receive(Scope, later, 1024));
  // Acknowledgements: more than was sent, another phase, another seat.
  struct Case {
    const char* Name;
    int At;
    std::int32_t Value;
  };
  // Each row spoils one field of a good acknowledgement: the count at 28, the phase at 20, the
  // report length at 24 or the seat at 8. All five parts were sent, so a count of 6 cannot be
  // true, while 0 would release nothing.
  for (const Case& c :
       {Case{"beyond what was sent", 28, 6}, Case{"another phase", 20, 1},
        Case{"another length", 24, 10}, Case{"another seat", 8, 3}, Case{"no progress", 28, 0}}) {
    Packet bad = ack;
    net::AuthorityGameStateWire::Put(bad, c.At, c.Value);
    EXPECT_FALSE(send.ReceiveAcknowledgement(Scope, bad, 32)) << c.Name;
  }
  // One byte short is refused; the same packet at its full 32 bytes is then taken, so the refusals
  // above left the sender's state alone.
  EXPECT_FALSE(send.ReceiveAcknowledgement(Scope, ack, 31));
  EXPECT_TRUE(send.ReceiveAcknowledgement(Scope, ack, 32));
  EXPECT_EQ(send.AcknowledgedParts(), 1);
  // Malformed parts: a phase above the scope's, a length that is not the part's.
  Packet beyond = parts[1];
  net::AuthorityGameStateWire::Put(beyond, 20, 4);
  EXPECT_FALSE(receive.Receive(Scope, beyond, 1024));
  EXPECT_FALSE(receive.Receive(Scope, parts[1], 1023));
  EXPECT_FALSE(receive.Receive(Scope, parts[1], 1024));  // in order: taken, not yet complete
  ASSERT_EQ(receive.WriteAcknowledgement(Scope, ack), 32);
  EXPECT_EQ(net::AuthorityGameStateWire::Int(ack, 28), 2);
}

// Brings the party into a run and gives it 150 frames to settle, since the tests need each guest's
// network to be ready before a report is published.
void Warm(LinkDriver& driver) {
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  for (int f = 0; f < 150; ++f) driver.Frame(16);
  for (int i = 0; i < driver.Guests(); ++i) ASSERT_TRUE(driver.GuestAt(i).Network->Ready()) << i;
}

TEST(AuthorityReportTransfer, EveryGuestGetsTheReportWithItsActorAndDismissesIt) {
  net::LoopbackImpairment lossy;
  lossy.Seed = 13;
  // One packet in ten is lost, and the fixed seed picks the random sequence, so the transfer has
  // to recover through resends.
  lossy.LossPerMille = 100;
  LinkDriver driver(3, lossy);
  Warm(driver);
  const std::int32_t phase = driver.HostSession().PhaseEpoch();
  // Four refusals come before the good call: a report that is too large, a phase that is not the
  // current one, phase 0, and a guest trying to publish.
  EXPECT_FALSE(driver.Host().PublishReport(phase, Bytes(1048573)));
  EXPECT_FALSE(driver.Host().PublishReport(phase + 1, Bytes(10)));
  EXPECT_FALSE(driver.Host().PublishReport(0, Bytes(10)));
  EXPECT_FALSE(driver.GuestAt(0).Network->PublishReport(phase, Bytes(10)));
  // 40000 bytes make 41 parts: 40 full ones carry 39680 and the last carries 320. That is over
  // five windows of eight, so acknowledgements must get back for the report to finish.
  const std::vector<std::uint8_t> report = Bytes(40000);
  ASSERT_TRUE(driver.Host().PublishReport(phase, report));
  EXPECT_FALSE(driver.Host().PublishReport(phase, report));
  // Publishing alone keeps the guests, seats 2 to 4, out of the hub until each dismisses the
  // report. The host in seat 1 is not held back.
  for (int s = 2; s <= 4; ++s) EXPECT_FALSE(driver.Host().CanParticipateInHub(s)) << s;
  EXPECT_TRUE(driver.Host().CanParticipateInHub(1));
  for (int f = 0; f < 600; ++f) driver.Frame(16);
  for (int i = 0; i < 3; ++i) {
    auto& n = *driver.GuestAt(i).Network;
    ASSERT_EQ(n.ReceivedReportPhase(), phase) << i;
    EXPECT_EQ(n.ReceivedReportActor, n.Admission()->Welcome().Actor) << i;
    EXPECT_EQ(*n.CopyReceivedReport(), report) << i;
  }
  auto& first = *driver.GuestAt(0).Network;
  // Only a guest can dismiss, and only the phase it has received.
  EXPECT_FALSE(first.DismissReport(phase + 1));
  EXPECT_FALSE(first.DismissReport(0));
  EXPECT_FALSE(driver.Host().DismissReport(phase));
  ASSERT_TRUE(first.DismissReport(phase));
  // The dismissal has to travel to the host over the lossy link before the seat is let in; the
  // other two seats stay out because each dismissal counts for its own seat.
  for (int f = 0; f < 60; ++f) driver.Frame(16);
  const std::int32_t seat = first.Admission()->Welcome().Seat;
  EXPECT_TRUE(driver.Host().CanParticipateInHub(seat));
  for (int i = 1; i < 3; ++i)
    EXPECT_FALSE(
        driver.Host().CanParticipateInHub(driver.GuestAt(i).Network->Admission()->Welcome().Seat));
}

TEST(AuthorityReportTransfer, ADismissalOfAnotherPhaseIsIgnored) {
  LinkDriver driver(1, {});
  Warm(driver);
  const std::int32_t phase = driver.HostSession().PhaseEpoch();
  ASSERT_TRUE(driver.Host().PublishReport(phase, Bytes(100)));
  for (int f = 0; f < 60; ++f) driver.Frame(16);
  auto& g = driver.GuestAt(0);
  const net::AuthorityGameWelcome& w = g.Network->Admission()->Welcome();
  std::array<std::uint8_t, 24> dismissal{};
  const std::int32_t fields[] = {net::AuthorityGameNetwork::DismissMagic,
                                 w.Session,
                                 w.Seat,
                                 w.Occupant,
                                 w.Connection,
                                 phase + 1};
  // Six 32-bit fields fill the 24 bytes, so the phase, the sixth, is at offset 4 * 5 = 20.
  for (int i = 0; i < 6; ++i) net::AuthorityGameStateWire::Put(dismissal, 4 * i, fields[i]);
  driver.Party().End(1).TrySendAuthority(driver.Party().End(0).LocalId(), dismissal, 24);
  for (int f = 0; f < 10; ++f) driver.Frame(16);
  EXPECT_FALSE(driver.Host().CanParticipateInHub(w.Seat));
  // With the phase put right, the packet is sent a byte short and then whole. Only the whole one
  // lets the seat in, which also proves that the other five fields were correct in both refused
  // packets.
  net::AuthorityGameStateWire::Put(dismissal, 20, phase);
  driver.Party().End(1).TrySendAuthority(driver.Party().End(0).LocalId(), dismissal, 23);
  for (int f = 0; f < 10; ++f) driver.Frame(16);
  EXPECT_FALSE(driver.Host().CanParticipateInHub(w.Seat));
  driver.Party().End(1).TrySendAuthority(driver.Party().End(0).LocalId(), dismissal, 24);
  for (int f = 0; f < 10; ++f) driver.Frame(16);
  EXPECT_TRUE(driver.Host().CanParticipateInHub(w.Seat));
}

}  // namespace
