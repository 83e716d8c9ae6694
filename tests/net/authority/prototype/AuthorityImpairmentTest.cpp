/*
 * Exercises simulated network trouble on the sending and receiving side, then the capture of
 * simulation state into frames. Both impairment classes take the time from the caller and hand
 * over datagrams through a callback, so the tests run without a real clock or socket. Their random
 * draws depend on the seed alone, which lets whole schedules be compared as text. The capture test
 * steps arena worlds with idle players and checks event windows, boss warnings and the entity
 * budget.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "net/authority/prototype/AuthorityArena.h"
#include "net/authority/prototype/AuthorityHostCapture.h"
#include "net/authority/prototype/AuthorityLinkEmulator.h"
#include "net/authority/prototype/AuthorityWarnings.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"

namespace net {
namespace {

// The mark in the first byte is how the callbacks tell which datagram they were given.
std::vector<std::uint8_t> Datagram(std::uint8_t mark, int length = 8) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(length), 0);
  b[0] = mark;
  return b;
}

TEST(AuthorityLinkEmulator, UnimpairedLeavesOnTheFirstPumpAtOrAfterItsTime) {
  AuthorityLinkEmulator link(3);
  std::vector<int> sent;
  const auto send = [&](int peer, std::span<const std::uint8_t> b, int) {
    // Peer and mark go into one number: peer 1 with mark 7 gives 107.
    sent.push_back(peer * 100 + b[0]);
    return true;
  };
  link.Enqueue(1, Datagram(7), 8, 2.0);
  link.Pump(1.999, send);
  EXPECT_TRUE(sent.empty());
  link.Pump(2.0, send);
  EXPECT_EQ(sent, std::vector<int>{107});
  EXPECT_EQ(link.SentBytes, 8);
  EXPECT_THROW(link.Enqueue(4, Datagram(1), 8, 0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(link.Enqueue(0, Datagram(1), 1025, 0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(link.Enqueue(0, Datagram(1), 9, 0), sim::ArgumentOutOfRangeException);
}

TEST(AuthorityLinkEmulator, SixtyFifthDatagramOfAPeerIsDroppedAndDelaysReorder) {
  AuthorityLinkEmulator link(3);
  // The limit of 64 counts per peer: the 65th for peer 2 is dropped, while peer 3 still gets its
  // datagram in, for 65 queued in total.
  for (int i = 0; i < 65; ++i) link.Enqueue(2, Datagram(static_cast<std::uint8_t>(i)), 8, 0);
  EXPECT_EQ(link.Dropped, 1);
  link.Enqueue(3, Datagram(200), 8, 0);
  EXPECT_EQ(link.Dropped, 1);
  EXPECT_EQ(link.Queued, 65);
  EXPECT_EQ(link.PeakQueued, 65);
  int refused = 0;
  // The callback accepts calls 1, 3, 5 and so on, so 33 of the 65 are sent and 32 refused. The
  // queue still ends empty: a refused datagram is not kept for another try.
  link.Pump(0, [&](int, std::span<const std::uint8_t>, int) { return refused++ % 2 == 0; });
  EXPECT_EQ(link.Queued, 0);
  EXPECT_EQ(link.Refused, 32);
  // A later-due datagram in a lower slot leaves first once both are due.
  link.Jitter = 0;
  link.MinDelay = 0.5;
  // The delay is fixed when a datagram is queued, so lowering MinDelay afterwards leaves this one
  // due at 0.5. The next is due at 0.1, yet one late pump sends them in slot order.
  link.Enqueue(0, Datagram(1), 8, 0);
  link.MinDelay = 0;
  link.Enqueue(0, Datagram(2), 8, 0.1);
  std::vector<int> order;
  link.Pump(1, [&](int, std::span<const std::uint8_t> b, int) {
    order.push_back(b[0]);
    return true;
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(AuthorityLinkEmulator, SameSeedDropsAndDelaysTheSameDatagrams) {
  // Exact values: every draw is 32-bit integer state over 2^32, so these hold
  // on every compiler and target.
  AuthorityLinkEmulator link(7);
  link.Loss = 0.25;
  link.MinDelay = 0.03;
  link.Jitter = 0.06;
  std::vector<int> leftAt;
  for (int i = 0; i < 12; ++i) link.Enqueue(0, Datagram(static_cast<std::uint8_t>(i)), 8, 0);
  for (int ms = 0; ms <= 100; ++ms)
    link.Pump(ms / 1000.0, [&](int, std::span<const std::uint8_t> b, int) {
      // 6035 means datagram 6 left at 35 ms. Delays lie between 30 and 90 ms, so pumping to 100 ms
      // empties the queue; 0, 1, 4 and 5 never appear and are the four drops.
      leftAt.push_back(b[0] * 1000 + ms);
      return true;
    });
  std::string text;
  for (int v : leftAt) text += std::to_string(v) + " ";
  EXPECT_EQ(text, "6035 7039 11054 3060 8063 2073 9080 10084 ") << text;
  EXPECT_EQ(link.Dropped, 4);
}

TEST(AuthorityReceiveImpairment, SameSeedDropsAndDelaysTheSameDatagrams) {
  AuthorityReceiveImpairment in(30, 100, 7, 20);
  // Pins the first draw for seed 7 by itself, which helps to tell a changed generator from a
  // change in how its draws are used.
  EXPECT_EQ(AuthorityReceiveImpairment(0, 0, 7).Random(), 1892583u);
  std::vector<std::string> got;
  for (int i = 0; i < 12; ++i) in.Receive(i % 3, Datagram(static_cast<std::uint8_t>(i)), 8, 1.0);
  for (int ms = 1000; ms <= 1200; ++ms)
    in.Drain(ms / 1000.0, [&](int peer, std::span<const std::uint8_t> b, int) {
      // 3@1027/0 reads as datagram 3 from peer 0, handed over at 1027 ms, 27 ms after it was
      // received.
      got.push_back(std::to_string(b[0]) + "@" + std::to_string(ms) + "/" + std::to_string(peer));
    });
  std::string text;
  for (const std::string& v : got) text += v + " ";
  EXPECT_EQ(text, "3@1027/0 0@1031/0 6@1035/0 4@1057/1 11@1066/2 7@1075/1 2@1087/2 ") << text;
  EXPECT_EQ(in.Dropped + in.Delivered, 12);
  EXPECT_THROW(AuthorityReceiveImpairment(101, 0, 1), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(AuthorityReceiveImpairment(0, 1001, 1), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(in.Receive(0, Datagram(1), 0, 1.0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(in.Receive(0, Datagram(1), 8, std::numeric_limits<double>::infinity()),
               sim::ArgumentOutOfRangeException);
}

// Unlike the link emulator's pump, Drain goes by due time first and uses the slot only to settle
// ties. Datagram 2, due at 1.5, therefore passes datagram 1, and the two due at 2.0 keep their
// slot order.
TEST(AuthorityReceiveImpairment, DatagramsDueTogetherDrainLowerSlotFirst) {
  AuthorityReceiveImpairment in(0, 0, 9, 10);
  in.Receive(0, Datagram(1), 8, 2.0);
  in.Receive(1, Datagram(2), 8, 1.5);
  in.Receive(2, Datagram(3), 8, 2.0);
  std::vector<int> order;
  in.Drain(1.0, [&](int, std::span<const std::uint8_t> b, int) { order.push_back(b[0]); });
  EXPECT_TRUE(order.empty());
  in.Drain(3.0, [&](int, std::span<const std::uint8_t> b, int) { order.push_back(b[0]); });
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(in.Queued, 0);
  EXPECT_EQ(in.Delivered, 3);
}

TEST(AuthorityHostCapture, ArenaFramesHoldTheRoomAndTheWardensMarksAndThe513thThrows) {
  auto simulation = AuthorityArena::Create(false);
  AuthorityEventJournal journal;
  std::vector<sim::PlayerCommand> idle;
  for (const auto& p : simulation->World().Players)
    idle.emplace_back(p->Id, sim::Vec2{}, p->AimPoint, sim::Buttons::None, std::nullopt,
                      sim::RecastIntents{});
  for (int t = 0; t < 90; ++t) {
    const auto events = simulation->Step(idle);
    journal.Append(simulation->World().Tick, events);
  }
  auto frame = std::make_unique<AuthorityFrame>();
  AuthorityHostCapture::Capture(simulation->World(), journal, AuthoritySeatCapture{}, *frame,
                                simulation->World().Players[0]->Id, 0, false, 0);
  // Indexed by category, so the size has to stay above the highest category a capture can produce.
  std::array<int, 11> kinds{};
  for (int i = 0; i < frame->Count; ++i)
    ++kinds[static_cast<std::size_t>(frame->Entities[static_cast<std::size_t>(i)].Category())];
  EXPECT_EQ(kinds[1], 2);
  EXPECT_GT(kinds[2], 0);
  EXPECT_GT(kinds[6], 0);
  EXPECT_EQ(frame->EventFloor, 1);
  EXPECT_EQ(frame->EventCount, std::min(128, journal.Latest()));
  // Starting over after a recovery carries no old events.
  AuthorityHostCapture::Capture(simulation->World(), journal, AuthoritySeatCapture{}, *frame,
                                simulation->World().Players[0]->Id, 3, true, 5);
  EXPECT_EQ(frame->EventCount, 0);
  EXPECT_EQ(frame->RecoveryToken, 5);
  EXPECT_TRUE(frame->Reset);

  // An acknowledgement that fell out of the 512-event window starts over at the oldest kept.
  AuthorityEventJournal many;
  const std::vector<sim::SimEvent> burst(600);
  // With 600 events and a window of 512, the oldest kept is 600 - 512 + 1 = 89. Event 11, the next
  // after acknowledgement 10, is gone, so the frame starts at 89 and its 128 events end at 216.
  // LatestEvent still says 600, and Reset stays false, so the floor alone shows the gap.
  many.Append(90, burst);
  AuthorityHostCapture::Capture(simulation->World(), many, AuthoritySeatCapture{}, *frame,
                                simulation->World().Players[0]->Id, 10, false, 0);
  EXPECT_EQ(frame->EventFloor, 89);
  EXPECT_EQ(frame->EventCount, 128);
  EXPECT_EQ(frame->Events[127].Sequence, 216);
  EXPECT_EQ(frame->LatestEvent, 600);
  EXPECT_FALSE(frame->Reset);

  // The Warden's ember rain is captured as telegraphed boss marks.
  auto boss = AuthorityArena::Create(true);
  ASSERT_NE(boss->World().Warden, nullptr);
  std::vector<sim::PlayerCommand> still;
  for (const auto& p : boss->World().Players)
    still.emplace_back(p->Id, sim::Vec2{}, p->AimPoint, sim::Buttons::None, std::nullopt,
                       sim::RecastIntents{});
  bool marked = false;
  // Stops at the first tick that shows a mark; 1800 ticks bound the wait if none comes.
  for (int t = 0; t < 1800 && !marked; ++t) {
    boss->Step(still);
    AuthorityHostCapture::CaptureWarnings(boss->World(), *frame);
    for (int i = 0; i < frame->Count; ++i) {
      const AuthorityEntity& e = frame->Entities[static_cast<std::size_t>(i)];
      if (e.Category() != static_cast<int>(AuthorityKind::BossMark)) continue;
      marked = true;
      EXPECT_LE(e.Id, AuthorityHostCapture::EmberMarkBase);
      EXPECT_TRUE(AuthorityWarnings::IsWarning(e));
      EXPECT_LT(e.Start, e.End);
      // Two units at sixteen fraction bits, 131072.
      EXPECT_EQ(e.Radius, 2 << 16);
    }
  }
  EXPECT_TRUE(marked);

  // Each wall takes one entity and this world adds nothing else, so 512 walls fill the frame
  // exactly and one more must throw.
  for (int walls : {512, 513}) {
    std::vector<sim::Box> boxes;
    for (int i = 0; i < walls; ++i)
      boxes.emplace_back(sim::Vec2(sim::SimScalar(i), sim::SimScalar(0)),
                         sim::Vec2(sim::SimScalar(i), sim::SimScalar(1)));
    sim::SimWorld world(
        std::make_shared<const sim::RoomShape>(boxes, std::nullopt, std::vector<sim::Box>{}, -1),
        1);
    if (walls == 512) {
      AuthorityHostCapture::Capture(world, journal, AuthoritySeatCapture{}, *frame, 1, 0, false, 0);
      EXPECT_EQ(frame->Count, 512);
    } else {
      try {
        AuthorityHostCapture::Capture(world, journal, AuthoritySeatCapture{}, *frame, 1, 0, false,
                                      0);
        // Without this, a capture that returned normally would pass unnoticed. The catch is
        // written out so that the message can be compared too.
        ADD_FAILURE() << "no throw";
      } catch (const sim::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Authority prototype entity budget exceeded");
      }
    }
  }
}

}  // namespace
}  // namespace net
