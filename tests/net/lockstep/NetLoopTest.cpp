/*
 * Drives a NetLoop directly, without a transport: the tests hand it commands, hashes, drops and
 * arrivals as if heard from other machines, and move its tick by calling TryRead. The Party
 * fixture joins a session, a barrier with a delay of 3 and a loop, and gathers the loop's refusals
 * as text. Its Advance files commands three ticks ahead and then reads, which is the order the
 * loop needs to keep from stalling. Bad input from the wire is expected to end in a refusal or in
 * silence, while wrong calls by the local machine throw. Player 1 is the host throughout.
 */
#include "net/lockstep/NetLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using net::lockstep::ArrivalKind;
using net::lockstep::NetLoop;
using net::lockstep::Session;
using net::lockstep::TickBarrier;
using testing::HasSubstr;

// The x tells commands apart, usually by carrying the target tick. The fixed y of 1 keeps even x =
// 0 different from a neutral command.
sim::PlayerCommand Moving(int player, int x) {
  sim::PlayerCommand command;
  command.PlayerId = player;
  command.AimPoint = sim::Vec2(sim::SimScalar(x), sim::SimScalar(1));
  return command;
}

sim::PlayerCommand Neutral(int player) {
  sim::PlayerCommand command;
  command.PlayerId = player;
  return command;
}

// The refusal handlers capture this, so a Party has to stay where it was built; moving one would
// leave them writing to the old object.
struct Party {
  std::shared_ptr<Session> session;
  std::shared_ptr<TickBarrier> barrier = std::make_shared<TickBarrier>(3);
  std::unique_ptr<NetLoop> loop;
  std::vector<std::string> refusals;
  std::vector<sim::PlayerCommand> read;

  // Players 1..players, this machine `local`, transport ids 0..players-1.
  Party(int players, int local) : session(std::make_shared<Session>(local, local == 1)) {
    std::vector<std::int32_t> map;
    for (int p = 1; p <= players; ++p) {
      session->Add(p);
      // The transport id at index i belongs to player i + 1, so the map must grow in the same
      // order as the players are added.
      map.push_back(p - 1);
    }
    session->MapTransportIds(map);
    loop = std::make_unique<NetLoop>(session, barrier);
    Listen();
  }
  explicit Party(std::unique_ptr<NetLoop> restored, std::shared_ptr<Session> s,
                 std::shared_ptr<TickBarrier> b)
      : session(std::move(s)), barrier(std::move(b)), loop(std::move(restored)) {
    Listen();
  }
  // Gathers four refusal events in one list, so a test can check their number and order across
  // kinds.
  void Listen() {
    for (auto* event :
         {&loop->CommandRefused, &loop->DropRefused, &loop->HashRefused, &loop->ArrivalRefused})
      event->Subscribe([this](const std::string& why) { refusals.push_back(why); });
  }

  // Steps until the loop stands on `until`; before each read every player
  // for whom `files(player, target)` holds files its command for Tick + 3.
  void Advance(int until, const std::function<bool(int, int)>& files = nullptr, float at = 0) {
    while (loop->Tick() < until) {
      // The 3 repeats the barrier's delay. SubmitLocal takes no tick and files for the same target
      // on its own, so both branches must agree on it.
      const int target = loop->Tick() + 3;
      // Walks a copy, so a change to the session's players cannot invalidate the loop.
      for (const int p : std::vector<int>(session->Players().begin(), session->Players().end())) {
        if (files && !files(p, target)) continue;
        if (p == session->LocalPlayerId())
          loop->SubmitLocal(Moving(p, target));
        else
          loop->Receive(p, target, Moving(p, target), at);
      }
      // A fatal assertion in a helper leaves only the helper: a stall ends this loop instead of
      // spinning for ever, but the calling test carries on.
      ASSERT_TRUE(loop->TryRead(read)) << "stalled on " << loop->Tick();
    }
  }
};

// With a delay of 3 nobody can file for ticks 0 to 2, so the loop supplies neutral commands there.
// From tick 3 a read needs both players.
TEST(NetLoopTest, TheFirstTicksRunOnNeutralCommandsAndLaterOnesWaitForEveryPlayer) {
  Party party(2, 1);
  for (int t = 0; t < 3; ++t) {
    ASSERT_TRUE(party.loop->TryRead(party.read));
    ASSERT_EQ(party.read.size(), 2u);
    for (const auto& command : party.read) EXPECT_EQ(command, Neutral(command.PlayerId));
  }
  // A failed read empties the output and leaves the tick alone, so it can be tried again once more
  // commands are in.
  EXPECT_FALSE(party.loop->TryRead(party.read));
  EXPECT_TRUE(party.read.empty());
  EXPECT_EQ(party.loop->Tick(), 3);
  // Both players are missing here and the lower id is named.
  EXPECT_EQ(party.loop->WaitingOn(), 1);
  party.loop->Receive(2, 3, Moving(2, 3), 0);
  EXPECT_FALSE(party.loop->TryRead(party.read));
  party.loop->Receive(1, 3, Moving(1, 3), 0);  // the host's own, as if heard
  EXPECT_TRUE(party.loop->TryRead(party.read));
}

TEST(NetLoopTest, CommandsAreFiledForTheDelayAndWithinTheWindow) {
  Party party(2, 1);
  party.Advance(10);
  // The advance filed the local command for 12 already; tick 13 is next.
  EXPECT_TRUE(party.loop->SubmitLocal(Moving(1, 99)));
  party.loop->Receive(2, 13, Moving(2, 13), 0);
  // The window is 56 ticks and includes its far edge: from tick 10, 10 + 56 = 66 is filed and 67
  // refused.
  party.loop->Receive(2, 66, Moving(2, 66), 0);
  party.loop->Receive(2, 67, Moving(2, 67), 0);
  // Tick 9 is already stepped. It is dropped without a refusal, so the count below stays at one.
  party.loop->Receive(2, 9, Moving(2, 9), 0);
  ASSERT_EQ(party.refusals.size(), 1u);
  EXPECT_EQ(party.refusals[0],
            "a command from player 2 was for tick 67, which is more than 56 ticks past the tick "
            "this loop stands on (10); nobody in a lockstep party can be that far ahead, and "
            "filing it would make barrier storage nothing will ever reach");
  EXPECT_FALSE(party.barrier->IsMissing(66, 2));
  EXPECT_TRUE(party.barrier->IsMissing(67, 2));
  // Holds back player 1's command for 13, so the one with x = 99 submitted above is what that tick
  // reads.
  party.Advance(13, [](int p, int target) { return p != 1 || target != 13; });
  ASSERT_TRUE(party.loop->TryRead(party.read));
  EXPECT_EQ(party.read[0], Moving(1, 99));
  // The loop stands on 14 and player 2 has commands for 14 and 15, then a gap. The early one for
  // 66 lies past the gap and does not count.
  EXPECT_EQ(party.loop->InputLead(5), 2);

  EXPECT_THROW(party.loop->SubmitLocal(Moving(2, 1)), sim::ArgumentException);
}

TEST(NetLoopTest, TheHostDropsASilentPlayerOnTheTickItStallsOn) {
  // Commands arrive at time 0, so these values are also how long player 3 has been silent. Ten
  // seconds is enough for a drop; at 9.9 it takes a confirmed departure.
  for (const float silence : {10.0f, 9.9f}) {
    Party party(3, 1);
    std::vector<std::pair<int, int>> announced;
    party.loop->DropAnnounced.Subscribe([&](int p, int t) { announced.emplace_back(p, t); });
    std::vector<int> dropped;
    party.session->Dropped.push_back([&](int p) { dropped.push_back(p); });
    // Player 3 files up to tick 99, so the loop stops on 100 with only that player missing.
    party.Advance(100, [](int p, int target) { return p != 3 || target < 100; });
    party.Advance(100);
    EXPECT_FALSE(party.loop->TryRead(party.read));
    EXPECT_EQ(party.loop->WaitingOn(), 3);
    party.loop->AnnounceSilentPlayers(silence);
    if (silence < 10.0f) {
      EXPECT_TRUE(announced.empty());
      party.loop->ConfirmDeparture(3);
      party.loop->AnnounceSilentPlayers(silence);
    }
    ASSERT_EQ(announced, (std::vector<std::pair<int, int>>{{3, 100}})) << silence;
    // Without the restart player 2, last heard at 0, would count as silent for about 19 seconds
    // and be dropped next; with it only 9 have passed.
    EXPECT_TRUE(party.session->Silent(silence + 9.0f, 10).empty());  // timers restarted
    // A drop announced on tick 100 fills neutral commands for 100 to 103, the delay past the
    // announcement. Player 3 is still in those reads and leaves on 104.
    for (int t = 100; t <= 103; ++t) {
      party.loop->SubmitLocal(Moving(1, t + 3));
      party.loop->Receive(2, t + 3, Moving(2, t + 3), 0);
      ASSERT_TRUE(party.loop->TryRead(party.read)) << t;
      ASSERT_EQ(party.read.size(), 3u);
      EXPECT_EQ(party.read[2], Neutral(3));
    }
    EXPECT_TRUE(dropped.empty());
    // Reads tick 104, the first without player 3, and it is this read that raises Dropped.
    party.Advance(105);
    EXPECT_EQ(dropped, std::vector<int>{3});
    EXPECT_EQ(party.read.size(), 2u);
  }
}

TEST(NetLoopTest, AMemberTakesADropOnlyOnATickItHasNotPassed) {
  // Standing on 100 means tick 100 is not yet read, so the drop can still land, at 100 + 3 + 1 =
  // 104. On 101 it is one tick too late.
  for (const int standing : {100, 101}) {
    Party member(3, 2);
    member.Advance(standing);
    member.loop->ReceiveDrop(1, 3, 100);
    int effective = 0;
    if (standing == 100) {
      EXPECT_TRUE(member.refusals.empty());
      EXPECT_TRUE(member.loop->TryDropTick(3, effective));
      EXPECT_EQ(effective, 104);
    } else {
      ASSERT_EQ(member.refusals.size(), 1u);
      EXPECT_EQ(member.refusals[0],
                "a drop for player 3 was announced on tick 100, which this loop has already "
                "stepped (it stands on 101); the announced tick must be one no machine has "
                "passed, or the neutral-command fill covers a different range here than on the "
                "machine that announced");
      EXPECT_FALSE(member.loop->TryDropTick(3, effective));
    }
  }
}

TEST(NetLoopTest, AMemberRefusesADropAnnouncedPastItsAheadWindow) {
  // The announced tick comes off the wire; filling neutral commands up to it must not follow a
  // stranger's number to the end of the integers.
  Party member(3, 2);
  member.Advance(100);
  const int window = member.loop->AheadWindowTicks();
  // The first value is one past the window. The second is 2147483644, where adding the delay
  // reaches the largest 32-bit integer and one more would overflow, so it must be refused before
  // such sums are made.
  for (const int tick : {100 + window + 1, 0x7FFFFFFC}) {
    member.loop->ReceiveDrop(1, 3, tick);
    int effective = 0;
    EXPECT_FALSE(member.loop->TryDropTick(3, effective)) << tick;
  }
  ASSERT_EQ(member.refusals.size(), 2u);
  EXPECT_EQ(member.refusals[1],
            "a drop for player 3 was announced on tick 2147483644, which is more than " +
                std::to_string(window) +
                " ticks past the tick this loop stands on (100); no host announces that far "
                "ahead, and filling its neutral commands would make barrier storage nothing will "
                "ever reach");
  // The edge of the window itself is still accepted.
  member.loop->ReceiveDrop(1, 3, 100 + window);
  int effective = 0;
  EXPECT_TRUE(member.loop->TryDropTick(3, effective));
}

TEST(NetLoopTest, TheHostAdmitsArrivalsWithinItsWindowInOrder) {
  Party party(1, 1);
  party.Advance(50);
  // From tick 50 an arrival may land on 55 to 79, that is 5 to 29 ticks ahead; these are the
  // values just outside.
  for (const int tick : {54, 80})
    EXPECT_THROW(party.loop->AnnounceArrival(5, tick), sim::ArgumentOutOfRangeException) << tick;
  std::vector<std::vector<int>> announced;
  party.loop->ArrivalAnnounced.Subscribe([&](int p, int t, int e) {
    announced.push_back({p, t, e});
  });
  EXPECT_TRUE(party.loop->AnnounceArrival(5, 55));
  EXPECT_TRUE(party.loop->AnnounceArrival(6, 79));
  // Tick 60 is inside the window but before the 79 already announced. Arrivals may share a tick,
  // as the next call shows, but not go backwards.
  EXPECT_THROW(party.loop->AnnounceArrival(7, 60), sim::ArgumentOutOfRangeException);
  EXPECT_TRUE(party.loop->AnnounceArrival(7, 79));
  EXPECT_FALSE(party.loop->AnnounceArrival(8, 79));  // four players with those under way
  EXPECT_EQ(announced, (std::vector<std::vector<int>>{{2, 5, 55}, {3, 6, 79}, {4, 7, 79}}));
  // The session id is given at the announcement, well before the arrival tick.
  EXPECT_EQ(party.session->SessionIdOf(6), 3);
  // Player 2 is on from 55 with neutral commands for 55..57 and its own from 58.
  party.Advance(55, [](int p, int) { return p == 1; });
  // Player 2 has sent nothing, so its half of this read is the neutral fill.
  EXPECT_TRUE(party.loop->TryRead(party.read));
  EXPECT_EQ(party.read.size(), 2u);
  EXPECT_TRUE(party.loop->NotYetLive(2, 57));
  EXPECT_FALSE(party.loop->NotYetLive(2, 58));
}

TEST(NetLoopTest, ARejoinCannotLandBeforeTheDrop) {
  Party party(3, 1);
  party.Advance(200);
  party.loop->ReceiveDrop(1, 2, 200);
  // True at once for a later tick, although the loop still stands on 200 and the drop lands on
  // 204.
  EXPECT_TRUE(party.loop->DroppedFrom(2, 210));
  EXPECT_EQ(party.loop->WhyRejoinCannotLand(2, 9, 203),
            "player 2's drop lands on tick 204, after the rejoin's tick 203");
  // The landing tick itself is allowed, so a rejoin may take the seat on the very tick the drop
  // empties it.
  EXPECT_EQ(party.loop->WhyRejoinCannotLand(2, 9, 204), std::nullopt);
  EXPECT_THAT(*party.loop->WhyRejoinCannotLand(3, 9, 204), HasSubstr("no drop standing"));
}

TEST(NetLoopTest, TheHostKeepsNineHundredTicksOfHistory) {
  Party party(2, 1);
  party.Advance(2000);
  // From 2000 the oldest tick that can be asked for is 1100; one tick further back throws.
  const auto history = party.loop->History(party.loop->Tick() - 900);
  ASSERT_FALSE(history.empty());
  for (const auto& entry : history) ASSERT_GE(entry.Tick, 1100);
  EXPECT_GE(party.loop->HistoryCompactions(), 1);
  // With two players a tick has two commands, so at most 1000 ticks are held. That leaves some
  // slack above the 900 promised, and old entries can go in batches.
  EXPECT_LE(party.loop->HistoryCount(), 2 * 1000);
  EXPECT_THROW(party.loop->History(party.loop->Tick() - 901), sim::ArgumentOutOfRangeException);
  Party member(2, 2);
  // The exception type differs from the range error above: a member has no history to give,
  // whatever the tick.
  EXPECT_THROW(member.loop->History(0), sim::InvalidOperationException);
}

TEST(NetLoopTest, HashesFarFromTheLoopAreRefusedAndTheFirstMismatchIsReportedOnce) {
  Party party(2, 1);
  std::vector<std::vector<std::uint64_t>> desyncs;
  party.loop->Desynced.Subscribe([&](int t, std::uint64_t theirs, std::uint64_t mine) {
    desyncs.push_back({static_cast<std::uint64_t>(t), theirs, mine});
  });
  party.Advance(55);
  // Five ticks early, so there is no local hash to compare with yet; it is kept until tick 60.
  party.loop->ReceiveHash(2, 60, 111);
  EXPECT_TRUE(party.refusals.empty());
  party.Advance(60);
  std::int32_t tick = 0;
  std::uint64_t hash = 0;
  // Supplying the local hash completes the comparison and raises the event from inside this call.
  // Asking again on the same tick yields nothing.
  EXPECT_TRUE(party.loop->TakeHashDue(222, tick, hash));
  EXPECT_FALSE(party.loop->TakeHashDue(222, tick, hash));
  EXPECT_EQ(desyncs, (std::vector<std::vector<std::uint64_t>>{{60, 111, 222}}));
  party.Advance(90);
  party.loop->ReceiveHash(2, 90, 5);
  EXPECT_TRUE(party.loop->TakeHashDue(6, tick, hash));
  // Tick 90 differs as well, 5 against 6, but the first mismatch has already been reported.
  EXPECT_EQ(desyncs.size(), 1u);

  party.Advance(100);
  // From tick 100, 45 is no multiple of 30 and 60 is 40 ticks behind, so both are refused. 120 is
  // only 20 ahead and passes.
  party.loop->ReceiveHash(2, 45, 1);
  party.loop->ReceiveHash(2, 60, 1);
  party.loop->ReceiveHash(2, 120, 1);
  ASSERT_EQ(party.refusals.size(), 2u);
  EXPECT_THAT(party.refusals[0], HasSubstr("a hash from player 2 was for tick 45, which is not"));
  EXPECT_THAT(party.refusals[1],
              HasSubstr("was for tick 60, which is more than 32 ticks behind or 32 ahead of the "
                        "tick this loop stands on (100)"));
}

TEST(NetLoopTest, AnObserverComparesOnlyTheHostsHashes) {
  const std::vector<std::int32_t> players{1, 2}, map{0, 1};
  // A local id of 0 means the machine has no seat yet.
  auto session = std::make_shared<Session>(Session::Joining(0, players, map));
  auto barrier = std::make_shared<TickBarrier>(3);
  Party observer(NetLoop::Observe(session, barrier, 600), session, barrier);
  EXPECT_TRUE(observer.loop->IsObserver());
  // That is 900 ticks more than the 56 of a seated loop, the same 900 the host keeps as history.
  EXPECT_EQ(observer.loop->AheadWindowTicks(), 956);
  std::vector<int> desyncs;
  observer.loop->Desynced.Subscribe(
      [&](int t, std::uint64_t, std::uint64_t) { desyncs.push_back(t); });
  std::int32_t tick = 0;
  std::uint64_t hash = 0;
  EXPECT_TRUE(observer.loop->TakeHashDue(7, tick, hash));
  // Player 2's hash differs from the local 7 and is still ignored. The same value from the host
  // reports at once, as the local hash is already there.
  observer.loop->ReceiveHash(2, 600, 8);
  EXPECT_TRUE(desyncs.empty());
  observer.loop->ReceiveHash(1, 600, 8);
  EXPECT_EQ(desyncs, std::vector<int>{600});
  EXPECT_THROW(observer.loop->SubmitLocal(Moving(0, 1)), sim::InvalidOperationException);
  // Standing on 600, the host's command for 606 leaves it short of caught up.
  observer.loop->ReceiveHistory(606, Moving(1, 1));
  EXPECT_FALSE(observer.loop->CaughtUp());
}

// A refused restore returns null and puts the reason in the string. The one session and barrier
// serve all three calls, so the last also shows that a refusal does not spoil a later try.
TEST(NetLoopTest, ARestoreRefusesRecordsNoHostWrites) {
  const std::vector<std::int32_t> players{1, 2}, map{0, 1};
  auto session = std::make_shared<Session>(Session::Joining(2, players, map));
  auto barrier = std::make_shared<TickBarrier>(3);
  std::optional<std::string> refused;
  const std::vector<NetLoop::DropRecord> drops{{2, 601}};
  EXPECT_EQ(NetLoop::Restore(session, barrier, 600, drops, {}, refused, false), nullptr);
  EXPECT_EQ(refused,
            "player 2's drop was announced on tick 601, after the snapshot's tick 600; "
            "no host announces a drop on a tick it has not reached");
  // 630 is 30 ticks past the snapshot's 600, one more than the host's own limit for announcing an
  // arrival.
  const std::vector<NetLoop::ArrivalRecord> arrivals{{3, 630}};
  EXPECT_EQ(NetLoop::Restore(session, barrier, 600, {}, arrivals, refused, false), nullptr);
  EXPECT_THAT(*refused, HasSubstr("player 3 arrives on tick 630, more than 29 ticks past"));
  const std::vector<NetLoop::ArrivalRecord> near{{3, 605}};
  auto loop = NetLoop::Restore(session, barrier, 600, {}, near, refused, false);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Tick(), 600);
  // An arrival on 605 gets neutral commands for 605 to 607, and 607 is the last of them.
  EXPECT_FALSE(barrier->IsMissing(607, 3));
}

}  // namespace

namespace {

TEST(NetLoopTest, OnlyTheHostDecidesDropsDesyncsAndArrivals) {
  Party member(3, 2);
  std::vector<int> desyncs;
  member.loop->Desynced.Subscribe(
      [&](int t, std::uint64_t, std::uint64_t) { desyncs.push_back(t); });
  // The claim from player 3 is refused with a message. Of the host's two only the first is
  // reported, since the run is over after one desync.
  member.loop->ReceiveDesync(3, 30, 1, 2);
  member.loop->ReceiveDesync(1, 30, 1, 2);
  member.loop->ReceiveDesync(1, 60, 1, 2);
  EXPECT_EQ(desyncs, std::vector<int>{30});
  member.loop->ReceiveArrival(2, 4, 9, 20);
  member.loop->ReceiveDrop(3, 2, 5);  // not from the host: ignored without a word
  int effective = 0;
  EXPECT_FALSE(member.loop->TryDropTick(2, effective));
  ASSERT_EQ(member.refusals.size(), 2u);
  EXPECT_EQ(member.refusals[0],
            "player 3 announced a desync at tick 30, but only the host decides that the run is "
            "over; the announcement is thrown away");
  EXPECT_EQ(member.refusals[1],
            "player 2 announced player 4 arriving, but only the host admits anybody; the "
            "announcement is thrown away");
  EXPECT_THROW(member.loop->AnnounceArrival(9, 20), sim::InvalidOperationException);
  // A long silence is not enough by itself: tick 0 can still be read from the neutral commands.
  EXPECT_FALSE(member.loop->HostHasGone(100.0f));  // not stalled

  Party host(3, 1);
  host.loop->ConfirmDeparture(1);
  EXPECT_EQ(host.loop->InputLead(5), 3);  // neutral ticks 0..2 of the others
  // With nobody else to wait for, the lead is still 3.
  Party alone(1, 1);
  EXPECT_EQ(alone.loop->InputLead(5), 3);
}

TEST(NetLoopTest, AnObserverTakesTheSeatItsOwnArrivalNamesOnce) {
  const std::vector<std::int32_t> players{1, 2}, map{0, 1};
  auto session = std::make_shared<Session>(Session::Joining(0, players, map));
  auto barrier = std::make_shared<TickBarrier>(3);
  Party observer(NetLoop::Observe(session, barrier, 300), session, barrier);
  // The last argument marks the arrival as this machine's own, so the session takes id 3 at once,
  // ten ticks before the arrival on 310.
  observer.loop->ReceiveArrival(1, 3, 7, 310, ArrivalKind::New, sim::ClassId::Cryomancer, true);
  EXPECT_TRUE(observer.refusals.empty());
  EXPECT_EQ(session->LocalPlayerId(), 3);
  observer.loop->ReceiveArrival(1, 4, 8, 312, ArrivalKind::New, sim::ClassId::Cryomancer, true);
  ASSERT_EQ(observer.refusals.size(), 1u);
  EXPECT_EQ(observer.refusals[0],
            "the arrival of player 4 names this machine's own transport, but this machine is "
            "already player 3");
  // The refused second arrival must leave the record of the first untouched.
  NetLoop::ArrivalRecord record;
  ASSERT_TRUE(observer.loop->TryGetArrival(3, record));
  EXPECT_EQ(record, NetLoop::ArrivalRecord(3, 310, ArrivalKind::New, sim::ClassId::Cryomancer));
  // Having a seat does not end observing; the loop still stands on 300, short of its arrival.
  EXPECT_TRUE(observer.loop->IsObserver());
}

}  // namespace
