/*
 * Pins the rules of lockstep play without a network: who is in the session, when a tick may run
 * and how time moves. Session ties each player to a transport id by rank in the ascending roster,
 * and a dropped player keeps its tie. TickBarrier holds the commands of a tick until the whole
 * roster has submitted. NetworkClock gives the time since its start. Times, ids and commands are
 * passed in by hand, so each case is exact.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "net/lockstep/NetworkClock.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "sim/core/Errors.h"

namespace {

using net::lockstep::Session;
using net::lockstep::TickBarrier;
using Ids = std::vector<std::int32_t>;

// Copies the ids out, so that they can be compared as a vector.
Ids Of(std::span<const std::int32_t> ids) { return Ids(ids.begin(), ids.end()); }

TEST(LockstepSession, SilenceCountsFromTheLastHearingAndSkipsTheLocalPlayer) {
  Session session(1, true);
  session.Add(3);
  session.Add(2);
  EXPECT_EQ(Of(session.Players()), (Ids{1, 2, 3}));
  EXPECT_EQ(Of(session.Silent(0.0f, 10.0f)), (Ids{2, 3}));  // never heard: silent at once
  session.Heard(2, 5.0f);
  session.Heard(3, 5.5f);
  // Player 9 is not in the roster. Hearing it is harmless and does not add it.
  session.Heard(9, 0.0f);
  // At 15 player 2 has been quiet for exactly 10, which already counts as silent, while player 3
  // has been quiet for 9.5.
  EXPECT_EQ(Of(session.Silent(15.0f, 10.0f)), (Ids{2}));
  session.RestartSilenceTimers(20.0f);
  // The restart counts as a hearing at 20, so at 29 only 9 have passed.
  EXPECT_TRUE(session.Silent(29.0f, 10.0f).empty());
}

TEST(LockstepSession, AdmitAndDropRaiseOnlyForAChange) {
  Session session(1, true);
  session.Add(2);
  // Ids go by rank: player 1 gets transport id 0 and player 2 gets 4.
  session.MapTransportIds(Ids{0, 4});
  Ids arrived, dropped;
  session.Arrived.push_back([&](std::int32_t id) { arrived.push_back(id); });
  session.Dropped.push_back([&](std::int32_t id) { dropped.push_back(id); });
  // Player 2 is already in and player 3 is not, so neither call changes the roster.
  session.Admit(2);
  session.Drop(3);
  EXPECT_TRUE(arrived.empty());
  EXPECT_TRUE(dropped.empty());
  session.Drop(2);
  EXPECT_EQ(dropped, (Ids{2}));
  // The dropped player's transport id still speaks for it.
  EXPECT_EQ(session.SessionIdOf(4), 2);
  // Dropping player 2 does not free its number. The next newcomer is 3.
  EXPECT_EQ(session.NextPlayerId(), 3);
  // The Why methods return the reason as text, where MapArrival throws for the same ids.
  EXPECT_EQ(session.WhyArrivalCannotMap(3, 4),
            "transport id 4 already belongs to session player 2; one connection cannot speak for "
            "two players, and a departed player's straggling frames still arrive under it");
  EXPECT_THROW(session.MapArrival(3, 4), sim::ArgumentException);
  session.MapArrival(3, 6);
  session.Admit(3);
  EXPECT_EQ(arrived, (Ids{3}));
  EXPECT_EQ(session.WhyRejoinCannotMap(2, 6),
            "transport id 6 already belongs to session player 3; a rejoin comes back under a fresh "
            "transport id");
  EXPECT_EQ(session.WhyRejoinCannotMap(4, 7),
            "a rejoin takes back a seat this session has issued (1..3), but 4 was offered");
  EXPECT_EQ(session.WhyArrivalCannotMap(4, -1),
            "transport id -1 is the handshake sentinel, not an identity");
  // The rejoin replaces transport id 4 of player 2 with 9, and the list stays in player order: 0,
  // 9, 6.
  session.MapRejoin(2, 9);
  EXPECT_EQ(Of(session.TransportIds()), (Ids{0, 9, 6}));
}

TEST(LockstepSession, AMappingOfTheWrongRosterLeavesItUnmapped) {
  Session session(1, true);
  // Players 1 and 3 leave a gap, so 3 sits at rank 2 and ids cannot be matched by rank.
  session.Add(3);
  try {
    session.MapTransportIds(Ids{0, 1});
    FAIL();
  } catch (const sim::ArgumentException& error) {
    EXPECT_STREQ(error.what(),
                 "session player 3 does not sit at rank 2; the one id space is 1..N ascending");
  }
  EXPECT_FALSE(session.HasTransportIds());
  EXPECT_EQ(session.WhyArrivalCannotMap(2, 1),
            "this session has no transport ids, so nobody's frames can be attributed to a "
            "newcomer");
  Session pair(1, true);
  pair.Add(2);
  // There must be one transport id for each player. The refused attempts leave the session
  // unmapped, so the correct mapping still works, but only once.
  EXPECT_THROW(pair.MapTransportIds(Ids{0}), sim::ArgumentException);
  EXPECT_THROW(pair.MapTransportIds(nullptr), sim::ArgumentNullException);
  pair.MapTransportIds(Ids{0, 1});
  EXPECT_THROW(pair.MapTransportIds(Ids{0, 1}), sim::InvalidOperationException);
}

TEST(LockstepSession, AnObserverTakesASeatOnce) {
  // The list is unsorted and names 1 twice. It becomes 1, 2, 3, which matches the three transport
  // ids.
  const Ids players{3, 1, 1, 2};
  Session session = Session::Joining(0, players, Ids{0, 2, 5});
  EXPECT_EQ(Of(session.Players()), (Ids{1, 2, 3}));
  EXPECT_FALSE(session.IsHost());
  EXPECT_THROW(session.TakeSeat(0), sim::ArgumentOutOfRangeException);
  session.TakeSeat(4);
  EXPECT_EQ(session.LocalPlayerId(), 4);
  EXPECT_THROW(session.TakeSeat(4), sim::InvalidOperationException);
}

sim::PlayerCommand Command(int player, int marker) {
  sim::PlayerCommand command;
  command.PlayerId = player;
  command.Recasts = {};
  // The marker is stored as the held buttons, to tell two commands of one player apart.
  command.Held = static_cast<sim::Buttons>(marker);
  return command;
}

TEST(LockstepBarrier, TicksWaitForTheirWholeRoster) {
  TickBarrier barrier(3);
  EXPECT_EQ(barrier.InputDelayTicks(), 3);
  EXPECT_TRUE(barrier.IsMissing(5, 1));
  EXPECT_THROW((void)barrier.Commands(5), sim::InvalidOperationException);
  barrier.Submit(2, 5, Command(2, 1));
  barrier.Submit(1, 5, Command(1, 1));
  // A second command for the same player and tick replaces the first, so the held value read below
  // is 2. Commands come back in player order, although player 2 submitted first.
  barrier.Submit(2, 5, Command(2, 2));
  const Ids roster{1, 2};
  const Ids reversed{2, 1};
  EXPECT_TRUE(barrier.IsReady(5, roster));
  EXPECT_TRUE(barrier.IsReady(5, reversed));
  const auto commands = barrier.Commands(5);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].PlayerId, 1);
  EXPECT_EQ(commands[1].Held, static_cast<sim::Buttons>(2));
  const Ids three{1, 2, 3};
  // Tick 5 was already found ready for players 1 and 2, so asking with a larger roster throws
  // instead of answering false.
  EXPECT_THROW(barrier.IsReady(5, three), sim::InvalidOperationException);
  EXPECT_FALSE(barrier.IsReady(6, three));
  // Asking about tick 6 was enough to have it tracked, though nobody submitted for it. Forgetting
  // an unknown tick, such as 40, does nothing.
  EXPECT_EQ(barrier.TrackedTickCount(), 2);
  barrier.Forget(5);
  barrier.Forget(40);
  EXPECT_EQ(barrier.TrackedTickCount(), 1);
}

TEST(LockstepClock, NeverRunsBackwards) {
  double source = 100.0;
  net::lockstep::NetworkClock clock([&source] { return source; });
  EXPECT_EQ(clock.Now(), 0.0f);
  source = 102.5;
  EXPECT_EQ(clock.Now(), 2.5f);
  // The source steps back from 102.5 to 101, and the clock holds its last value of 2.5 until the
  // source passes it.
  source = 101.0;
  EXPECT_EQ(clock.Now(), 2.5f);
  net::lockstep::NetworkClock real;
  EXPECT_GE(real.Now(), 0.0f);
}

}  // namespace
