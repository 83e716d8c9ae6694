/*
 * Drives a party whose ends exchange messages in memory through joining, leaving, reliable sends,
 * authority datagrams and a seeded bad link. An end learns of events in its own Poll, so the tests
 * first queue work, then poll the ends in a chosen order and compare what their handlers recorded.
 * Log turns the events of several ends into one list of lines, which makes the order between ends
 * visible. For the bad link, Fates moves the party's clock by hand, so the result depends on the
 * seed and not on real time.
 */
#include "net/transport/LoopbackParty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::LoopbackImpairment;
using net::LoopbackParty;

struct Log {
  std::vector<std::string> Lines;
  // The handlers keep this Log's address, so it must stay in place for as long as the end is
  // polled. Lines from several ends are kept in the order in which their handlers ran.
  void Watch(net::LoopbackEnd& end, const std::string& name) {
    end.Joined.Subscribe(
        [this, name](int id) { Lines.push_back(name + " joined " + std::to_string(id)); });
    end.Left.Subscribe(
        [this, name](int id) { Lines.push_back(name + " left " + std::to_string(id)); });
    end.Received.Subscribe([this, name](int from, std::span<const std::uint8_t> data, int length) {
      // An empty message has no first byte, so data is read only when length is above zero.
      Lines.push_back(name + " got " + std::to_string(length) + " from " + std::to_string(from) +
                      (length > 0 ? " first " + std::to_string(data[0]) : ""));
    });
  }
};

const std::vector<std::uint8_t> Three = {7, 8, 9};

TEST(LoopbackPartyTest, GuestIsUnassignedUntilItsPollAndSendsNothingBefore) {
  LoopbackParty party(3);
  auto& host = party.End(0);
  auto& guest = party.End(1);
  EXPECT_EQ(host.LocalId(), 0);
  EXPECT_TRUE(host.IsHost());
  EXPECT_EQ(guest.LocalId(), -1);
  EXPECT_FALSE(guest.IsHost());
  // Connecting alone does not give the guest its id. It stays -1 until the guest polls.
  party.Connect(1);
  EXPECT_EQ(guest.LocalId(), -1);
  Log log;
  log.Watch(host, "host");
  log.Watch(guest, "guest");
  // This send is dropped and not held back for later, which is why the host logs just one message
  // at the end.
  guest.Send(Three, 3);  // before the id arrives: nothing
  host.Poll();
  guest.Poll();
  EXPECT_EQ(guest.LocalId(), 1);
  guest.Send(Three, 3);
  host.Poll();
  EXPECT_THAT(log.Lines,
              testing::ElementsAre("host joined 1", "guest joined 0", "host got 3 from 1 first 7"));
}

TEST(LoopbackPartyTest, JoinsLeavesAndRetirementReachEveryMemberInOrder) {
  LoopbackParty party(4);
  Log log;
  for (int i = 0; i < 4; ++i) log.Watch(party.End(i), "e" + std::to_string(i));
  party.Connect(1);
  party.Connect(2);
  // End 3 is not connected and logs nothing. An end that joins hears of the members already there,
  // so e2 logs 0 and 1, while e1 logs 0 first and then the later arrival 2.
  for (int i = 0; i < 4; ++i) party.End(i).Poll();
  EXPECT_THAT(log.Lines, testing::ElementsAre("e0 joined 1", "e0 joined 2", "e1 joined 0",
                                              "e1 joined 2", "e2 joined 0", "e2 joined 1"));
  log.Lines.clear();
  party.End(0).Retire(7);  // not connected: harmless
  party.End(1).Retire(2);  // a guest cannot retire
  for (int i = 0; i < 4; ++i) party.End(i).Poll();
  EXPECT_TRUE(log.Lines.empty());
  // The retired end is told that each remaining member left, here 0 and 2, while those members
  // hear only that 1 left.
  party.End(0).Retire(1);
  for (int i = 0; i < 4; ++i) party.End(i).Poll();
  EXPECT_THAT(log.Lines, testing::ElementsAre("e0 left 1", "e1 left 0", "e1 left 2", "e2 left 1"));
  log.Lines.clear();
  // Id 1 is not handed out again after the retirement, and the newcomer hears of 0 and 2 only.
  party.Connect(3);  // a new connection gets a new id
  for (int i = 0; i < 4; ++i) party.End(i).Poll();
  EXPECT_EQ(party.End(3).LocalId(), 3);
  EXPECT_THAT(log.Lines,
              testing::ElementsAre("e0 joined 3", "e2 joined 3", "e3 joined 0", "e3 joined 2"));
}

TEST(LoopbackPartyTest, ReliableSendBroadcastsInOrderAndChecksItsArguments) {
  LoopbackParty party(3);
  party.Connect(1);
  party.Connect(2);
  for (int i = 0; i < 3; ++i) party.End(i).Poll();
  Log log;
  // The joins were polled before the logs were attached, so the lines hold messages alone.
  log.Watch(party.End(1), "g1");
  log.Watch(party.End(2), "g2");
  party.End(0).Send(Three, 0);  // an empty message is a message
  // The length argument decides how much is sent, not the size of the span: two of the three bytes
  // go out.
  party.End(0).Send(Three, 2);
  // A guest's message reaches the other guest but does not come back to its sender, so only g2
  // logs it.
  party.End(1).Send(Three, 1);
  party.End(1).Poll();
  party.End(2).Poll();
  EXPECT_THAT(log.Lines,
              testing::ElementsAre("g1 got 0 from 0", "g1 got 2 from 0 first 7", "g2 got 0 from 0",
                                   "g2 got 2 from 0 first 7", "g2 got 1 from 1 first 7"));
  // The buffer really holds 1025 bytes, so the refusal below comes from the size limit and not
  // from a length beyond the span.
  const std::vector<std::uint8_t> big(1025);
  const char* range = "Specified argument was out of the range of valid values.";
  EXPECT_THAT([&] { party.End(0).Send(Three, -1); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "length"));
  EXPECT_THAT([&] { party.End(0).Send(Three, 4); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "length"));
  EXPECT_THAT([&] { party.End(0).Send(big, 1025); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(range, "length"));
  // A second Dispose does nothing, and a send after it is ignored instead of throwing.
  party.End(0).Dispose();
  party.End(0).Dispose();
  party.End(0).Send(Three, 3);  // gone: nothing
}

TEST(LoopbackPartyTest, AuthorityLaneRefusesWhatItCannotCarry) {
  LoopbackParty party(3);
  party.Connect(1);
  party.Connect(2);
  for (int i = 0; i < 3; ++i) party.End(i).Poll();
  auto& host = party.End(0);
  auto& guest = party.End(1);
  // Unlike Send, this lane answers false and does not throw, also for the bad lengths and the
  // unknown member below.
  EXPECT_FALSE(host.TrySendAuthority(1, Three, 3));  // not enabled
  host.EnableAuthorityDatagrams();
  guest.EnableAuthorityDatagrams();
  const std::vector<std::uint8_t> big(1025);
  EXPECT_FALSE(host.TrySendAuthority(1, Three, 0));
  EXPECT_FALSE(host.TrySendAuthority(1, Three, 4));
  EXPECT_FALSE(host.TrySendAuthority(1, big, 1025));
  EXPECT_FALSE(host.TrySendAuthority(1, {}, 1));
  EXPECT_FALSE(host.TrySendAuthority(9, Three, 3));
  // True means that the datagram was accepted for sending, not that it was delivered. The count at
  // the end of the test stays at zero.
  EXPECT_TRUE(host.TrySendAuthority(2, Three, 3));  // not enabled there: dropped on arrival
  // End 2 is connected, so what is refused is the direction: a guest can use this lane towards the
  // host only.
  EXPECT_FALSE(guest.TrySendAuthority(2, Three, 3));
  EXPECT_FALSE(guest.TrySendAuthority(-1, Three, 3));
  EXPECT_TRUE(guest.TrySendAuthority(0, Three, 3));
  int arrived = 0;
  // Subscribed before end 2 polls for the datagram, so a delivery would be counted.
  party.End(2).AuthorityReceived.Subscribe(
      [&](int, std::span<const std::uint8_t>, int) { ++arrived; });
  party.End(2).Poll();
  EXPECT_EQ(arrived, 0);
}

TEST(LoopbackPartyTest, DatagramsOfOnePollArriveInOrderInTheSharedBufferBeforeQueuedEvents) {
  LoopbackParty party(2);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  auto& host = party.End(0);
  auto& guest = party.End(1);
  host.EnableAuthorityDatagrams();
  guest.EnableAuthorityDatagrams();
  std::vector<std::string> order;
  std::span<const std::uint8_t> kept;
  const std::uint8_t* firstBuffer = nullptr;
  // The span points into a buffer that the next datagram reuses, so a handler that needs the bytes
  // later must copy them. This one keeps the span on purpose, to show the overwrite.
  host.AuthorityReceived.Subscribe([&](int from, std::span<const std::uint8_t> data, int length) {
    order.push_back("datagram " + std::to_string(data[0]) + " of " + std::to_string(length) +
                    " from " + std::to_string(from));
    if (firstBuffer == nullptr) {
      firstBuffer = data.data();
      kept = data;
    } else {
      EXPECT_EQ(data.data(), firstBuffer);
    }
  });
  host.Received.Subscribe(
      [&](int, std::span<const std::uint8_t>, int) { order.push_back("message"); });
  // Sent first but seen last, because Poll hands out the waiting datagrams before the queued
  // events.
  guest.Send(Three, 3);
  const std::vector<std::uint8_t> a = {1, 1, 1}, b = {2, 2};
  ASSERT_TRUE(guest.TrySendAuthority(0, a, 3));
  ASSERT_TRUE(guest.TrySendAuthority(0, b, 2));
  host.Poll();
  EXPECT_THAT(order,
              testing::ElementsAre("datagram 1 of 3 from 1", "datagram 2 of 2 from 1", "message"));
  EXPECT_EQ(kept[0], 2);  // overwritten by the second datagram
}

TEST(LoopbackPartyTest, AHandlerAddedDuringARaiseIsFirstCalledOnTheNext) {
  net::PartyEvent<int> event;
  std::vector<int> calls;
  int second = 0;
  const int first = event.Subscribe([&](int v) {
    calls.push_back(v);
    // Zero stands for not yet subscribed, so the inner handler is added once, during the first
    // raise. Raise 1 records 1 alone, raise 2 records 2 and 102, and raise 3, with the outer
    // handler gone, records 103.
    if (second == 0) second = event.Subscribe([&](int w) { calls.push_back(100 + w); });
  });
  event.Raise(1);
  event.Raise(2);
  event.Unsubscribe(first);
  event.Raise(3);
  EXPECT_THAT(calls, testing::ElementsAre(1, 2, 102, 103));
}

// The fate of each of 40 datagrams: the poll (ms) it arrived in, or "lost".
std::string Fates(const LoopbackImpairment& impairment) {
  // Each call builds a new party, so the random sequence starts again from the seed.
  LoopbackParty party(2, impairment);
  party.Connect(1);
  party.End(0).Poll();
  party.End(1).Poll();
  party.End(0).EnableAuthorityDatagrams();
  party.End(1).EnableAuthorityDatagrams();
  std::string fates;
  party.End(1).AuthorityReceived.Subscribe([&](int, std::span<const std::uint8_t> data, int) {
    fates += std::to_string(data[0]) + "@" + std::to_string(party.NowMs()) + " ";
  });
  // Datagram i is sent at 5 * i ms and can be polled 5 ms later at the earliest, so on a perfect
  // link 0 arrives at 5 and 39 at 200.
  for (std::uint8_t i = 0; i < 40; ++i) {
    const std::uint8_t bytes[1] = {i};
    EXPECT_TRUE(party.End(0).TrySendAuthority(1, bytes, 1));
    party.Advance(5);
    party.End(1).Poll();
  }
  // Another 500 ms, far more than the delay, jitter and reorder times used below add up to, so
  // that nothing is still on its way when the totals are read.
  for (int t = 0; t < 100; ++t) {
    party.Advance(5);
    party.End(1).Poll();
  }
  return fates + "lost " + std::to_string(party.Dropped()) + " doubled " +
         std::to_string(party.Duplicated());
}

TEST(LoopbackPartyTest, SeededImpairmentGivesTheSameFatesOnEveryCompiler) {
  // The default settings lose, double and delay nothing.
  LoopbackImpairment clean;
  const std::string perfect = Fates(clean);
  EXPECT_THAT(perfect, testing::StartsWith("0@5 1@10 2@15 "));
  EXPECT_THAT(perfect, testing::EndsWith("39@200 lost 0 doubled 0"));

  LoopbackImpairment rough{.Seed = 7,
                           .LossPerMille = 200,
                           .DuplicatePerMille = 100,
                           .ReorderPerMille = 150,
                           .DelayMs = 20,
                           .JitterMs = 15,
                           .ReorderMs = 40};
  const std::string once = Fates(rough);
  EXPECT_EQ(once, Fates(rough));
  // Pinned: a change here means a seed no longer replays the same link.
  EXPECT_EQ(once,
            "0@25 1@35 2@45 3@45 5@60 7@70 9@75 11@80 4@85 12@90 13@95 15@100 13@100 17@115 "
            "18@120 18@120 21@130 21@135 22@135 25@155 27@165 26@165 27@170 29@180 31@180 "
            "30@185 32@185 33@195 34@200 35@210 37@210 36@215 39@215 lost 11 doubled 4");
}

}  // namespace
