/*
 * Runs a host and a guest TransportDriver against each other in one process, over an in-memory
 * link that can delay, lose, repeat and reorder datagrams. Time moves only when a test advances
 * Now, so timeouts and delays need no real waiting. Connect takes both ends from bind to an open
 * connection, after which Send and Drain carry numbered values across. Since the values count up
 * from zero, a lost, repeated or swapped one shows as a difference from Count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/online/TransportDriver.h"

namespace online = platform::online;
namespace wire = platform::online::wire;

namespace {

// Two drivers over the in-memory pair, on one manual clock.
struct Pair {
  // The link and both drivers read this through lambdas that capture the Pair's address, so a Pair
  // must stay where it was built.
  std::int64_t Now = 1000;
  online::InMemoryLinkPair Link;
  std::unique_ptr<online::TransportDriver> Host, Guest;
  // Id 1 is the reliable pipeline; the tests use id 0 for unreliable datagrams.
  online::Pipeline Reliable{1};
  online::Connection HostSide, GuestSide;

  explicit Pair(wire::Impairment impairment = {}, int window = 64)
      : Link([this] { return Now; }, impairment) {
    const auto make = [&](bool isHost, std::unique_ptr<online::DatagramLink> end) {
      online::DriverSettings settings;
      // Both ends get the same allocation bytes and differ in IsHost alone.
      settings.Relay.Allocation.assign(wire::AllocationBytes, 1);
      settings.Relay.IsHost = isHost;
      settings.ReliableWindow = window;
      return std::make_unique<online::TransportDriver>(settings, std::move(end),
                                                       [this] { return Now; });
    };
    Host = make(true, Link.HostEnd());
    Guest = make(false, Link.GuestEnd());
  }

  // Both ends update before either flushes, so what is flushed in this step reaches the peer's
  // Update in a later step at the earliest.
  void Step(int ms = 1) {
    Now += ms;
    Host->Update();
    Guest->Update();
    Host->Flush();
    Guest->Flush();
  }

  void Connect() {
    ASSERT_EQ(Host->Bind(), 0);
    ASSERT_EQ(Guest->Bind(), 0);
    // Bind returning 0 is not yet the relay's answer; that shows in the status after an update.
    Step();
    ASSERT_EQ(Host->GetRelayStatus(), online::RelayStatus::Established);
    ASSERT_EQ(Guest->GetRelayStatus(), online::RelayStatus::Established);
    ASSERT_EQ(Host->Listen(), 0);
    GuestSide = Guest->Connect();
    ASSERT_TRUE(GuestSide.IsCreated());
    // The handle above exists before the host knows of it. The limit of 2000 steps leaves room for
    // delay and loss, yet ends the wait if nothing arrives.
    for (int i = 0; i < 2000 && !HostSide.IsCreated(); ++i) {
      Step();
      HostSide = Host->Accept();
    }
    ASSERT_TRUE(HostSide.IsCreated());
    // The host can accept before the guest has heard back, so the guest's side is waited for
    // separately.
    for (int i = 0; i < 2000 && !Guest->IsConnected(GuestSide); ++i) Step();
    ASSERT_TRUE(Guest->IsConnected(GuestSide));
  }

  // Returns false when the driver will not take the value now, for instance with a full window,
  // which lets callers loop on it to fill the window.
  bool Send(online::TransportDriver& driver, online::Connection to, online::Pipeline pipeline,
            std::int32_t value) {
    online::DataWriter writer;
    if (driver.BeginSend(pipeline, to, 4, writer) != online::SendReady) return false;
    writer.WriteInt(value);
    return driver.EndSend(writer) == 4;
  }

  // Every reliable and unreliable value waiting at the driver.
  void Drain(online::TransportDriver& driver, std::vector<std::int32_t>& reliable,
             std::vector<std::int32_t>* unreliable = nullptr, int* disconnects = nullptr) {
    online::Connection connection;
    online::Pipeline pipeline;
    online::DataReader reader;
    // Pops until the queue is empty. Data on any pipeline but Reliable goes to the unreliable
    // list, so a caller that expects such data must pass one.
    for (;;) {
      const auto event = driver.PopEvent(connection, pipeline, reader);
      if (event == online::NetworkEvent::Empty) return;
      if (event == online::NetworkEvent::Disconnect && disconnects != nullptr) ++*disconnects;
      if (event != online::NetworkEvent::Data) continue;
      const std::int32_t value = reader.ReadInt();
      EXPECT_FALSE(reader.HasFailedReads());
      (pipeline == Reliable ? reliable : *unreliable).push_back(value);
    }
  }
};

// The expected sequence, 0 to n - 1: Count(3) gives 0, 1, 2.
std::vector<std::int32_t> Count(int n) {
  std::vector<std::int32_t> values(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i;
  return values;
}

}  // namespace

TEST(TransportDriver, ReliableFramesArriveOnceAndInOrderThroughLossDuplicatesAndReordering) {
  // A window of 48 is taken as 32; 70,000 frames carry the sequence numbers past their wrap.
  Pair pair(
      {.Loss = 0.1, .DelayMs = 20, .JitterMs = 10, .Duplicate = 0.05, .Reorder = 0.05, .Seed = 7},
      48);
  pair.Connect();
  constexpr int Frames = 70000;
  std::vector<std::int32_t> atHost, atGuest;
  int fromGuest = 0, fromHost = 0;
  // The step limit turns a stalled transfer into a failed comparison instead of an endless loop.
  for (int step = 0; step < 2000000 && (atHost.size() < Frames || atGuest.size() < Frames);
       ++step) {
    // Both sides send until refused, so data flows both ways with the windows kept full.
    while (fromGuest < Frames && pair.Send(*pair.Guest, pair.GuestSide, pair.Reliable, fromGuest))
      ++fromGuest;
    while (fromHost < Frames && pair.Send(*pair.Host, pair.HostSide, pair.Reliable, fromHost))
      ++fromHost;
    pair.Step();
    pair.Drain(*pair.Host, atHost);
    pair.Drain(*pair.Guest, atGuest);
  }
  // Compared whole, reported short: a failure names the sizes, not 70,000 values.
  EXPECT_TRUE(atHost == Count(Frames)) << "the host has " << atHost.size();
  EXPECT_TRUE(atGuest == Count(Frames)) << "the guest has " << atGuest.size();
  // These two show that the link really did lose and repeat frames; otherwise the test could pass
  // without any recovery at work.
  EXPECT_GT(pair.Guest->Counters().Resent, 0u);
  EXPECT_GT(pair.Host->Counters().DuplicatesDropped, 0u);
}

TEST(TransportDriver, AReceiverThatStopsReadingFillsTheWindowAndBeginSendRefuses) {
  constexpr int Window = 16;
  Pair pair({}, Window);
  pair.Connect();
  int sent = 0;
  // The host keeps updating but never pops an event.
  for (int step = 0; step < 200; ++step) {
    while (pair.Send(*pair.Guest, pair.GuestSide, pair.Reliable, sent)) ++sent;
    pair.Step();
  }
  // One window delivered but unread at the host, one more in flight.
  EXPECT_EQ(sent, 2 * Window);
  // The first 16 frames have been acknowledged and no longer count as in flight. The next 16 stay
  // open because the host has not read the first ones.
  EXPECT_EQ(pair.Guest->InFlight(pair.GuestSide), Window);
  online::DataWriter writer;
  EXPECT_EQ(pair.Guest->BeginSend(pair.Reliable, pair.GuestSide, 4, writer), online::SendRefused);
  // Unreliable datagrams are not held by the window.
  EXPECT_TRUE(pair.Send(*pair.Guest, pair.GuestSide, online::Pipeline{0}, -1));

  std::vector<std::int32_t> atHost, unreliable;
  for (int step = 0; step < 200; ++step) {
    // Reading frees the window, so the 68 values still to go, 32 to 99, can follow the 32 already
    // sent.
    pair.Drain(*pair.Host, atHost, &unreliable);
    while (sent < 100 && pair.Send(*pair.Guest, pair.GuestSide, pair.Reliable, sent)) ++sent;
    pair.Step();
  }
  EXPECT_EQ(atHost, Count(100));
  EXPECT_EQ(unreliable, std::vector<std::int32_t>{-1});
}

TEST(TransportDriver, RoundTripConvergesToTheInjectedDelay) {
  Pair pair({.DelayMs = 40, .JitterMs = 5, .Seed = 3});
  pair.Connect();
  std::vector<std::int32_t> atHost;
  for (int step = 0; step < 4000; ++step) {
    // One value every 10 ms gives 400 sends over the 4000 ms run.
    if (step % 10 == 0) pair.Send(*pair.Guest, pair.GuestSide, pair.Reliable, step);
    pair.Step();
    // The values are not checked, but leaving them unread would fill the window of 64 and stop the
    // sends.
    pair.Drain(*pair.Host, atHost);
  }
  // 40 ms each way makes 80; the tolerance of 6 allows for the jitter.
  EXPECT_NEAR(pair.Guest->RoundTripMs(pair.GuestSide), 80, 6);
}

TEST(TransportDriver, FullSizePayloadsArriveWholeOnBothPipelines) {
  Pair pair;
  pair.Connect();
  // 1024 bytes is what the party's frames need; MaxDriverPayload is the bound.
  for (const int size : {1024, online::MaxDriverPayload}) {
    for (const online::Pipeline pipeline : {online::Pipeline{0}, pair.Reliable}) {
      std::vector<std::uint8_t> sent(static_cast<std::size_t>(size));
      // Gives 1, 8, 15 and so on, repeating after 256 bytes, so a payload that is cut or shifted
      // by a few bytes will not match.
      for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7 + 1);
      online::DataWriter writer;
      ASSERT_EQ(pair.Guest->BeginSend(pipeline, pair.GuestSide, size, writer), online::SendReady);
      for (const auto byte : sent) writer.WriteByte(byte);
      ASSERT_EQ(pair.Guest->EndSend(writer), size);
      std::vector<std::uint8_t> got;
      for (int step = 0; step < 10 && got.empty(); ++step) {
        pair.Step();
        online::Connection connection;
        online::Pipeline arrived;
        online::DataReader reader;
        while (pair.Host->PopEvent(connection, arrived, reader) != online::NetworkEvent::Empty)
          if (arrived == pipeline) {
            const auto rest = reader.ReadRest();
            // Copied out, because the comparison runs after the reader has gone out of scope.
            got.assign(rest.begin(), rest.end());
          }
      }
      EXPECT_EQ(got, sent) << size << " bytes on pipeline " << pipeline.Id;
    }
  }
}

TEST(TransportDriver, SizesRejectionAndSilence) {
  Pair pair;
  pair.Connect();
  online::DataWriter writer;
  EXPECT_EQ(
      pair.Guest->BeginSend(pair.Reliable, pair.GuestSide, online::MaxDriverPayload + 1, writer),
      online::SendPayloadTooLarge);
  // Asks for one byte and then writes a four-byte int. The failed write is remembered by the
  // writer, and EndSend answers with a negative value, not a size.
  ASSERT_EQ(pair.Guest->BeginSend(pair.Reliable, pair.GuestSide, 1, writer), online::SendReady);
  writer.WriteInt(5);  // overruns its one byte
  EXPECT_TRUE(writer.HasFailedWrites());
  EXPECT_LT(pair.Guest->EndSend(writer), 0);

  // The host goes silent: the guest's connection times out.
  std::vector<std::int32_t> ignored;
  int disconnects = 0;
  // 220 rounds of 50 ms make 11 s. Step is not used, since it would update the host too and break
  // its silence.
  for (int step = 0; step < 11000 / 50; ++step) {
    pair.Now += 50;
    pair.Guest->Update();
    pair.Drain(*pair.Guest, ignored, nullptr, &disconnects);
  }
  // The rounds go on to the end whenever the timeout strikes, so this also shows that it is
  // reported once.
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(pair.Guest->IsConnected(pair.GuestSide));

  Pair refused;
  // Set before Bind, which still returns 0: the refusal arrives later, as the relay status, and
  // Connect then gives no connection.
  refused.Link.RejectBinds(true);
  ASSERT_EQ(refused.Guest->Bind(), 0);
  refused.Step();
  EXPECT_EQ(refused.Guest->GetRelayStatus(), online::RelayStatus::AllocationInvalid);
  EXPECT_FALSE(refused.Guest->Connect().IsCreated());
}
