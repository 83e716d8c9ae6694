/*
 * Steps a host and its guests over a simulated link in 16 ms frames and checks how a guest joins,
 * recovers, pauses, leaves and judges its timing. Most tests first call Warm, because their checks
 * start from a guest that is already ready in a running game. They then disturb one guest or the
 * host and watch the ready state and the generation numbers. Where packets matter, a hook on the
 * guest's lane reads them as they go out, so it has to be set before the step under test.
 */
#include "net/authority/AuthorityGameNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/AuthorityLinkDriver.h"

namespace {

using authority_testing::LinkDriver;
using authority_testing::Subsequence;
using net::AuthorityGameNetwork;

TEST(AuthorityGameNetwork, GuestsAreAdmittedAndFollowTheHostsRun) {
  LinkDriver driver(3, {});
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  for (int f = 0; f < 600; ++f) driver.Frame(16);
  for (int i = 0; i < 3; ++i) {
    auto& g = driver.GuestAt(i);
    EXPECT_TRUE(g.Network->Ready()) << i;
    EXPECT_GT(g.Applied.size(), 50u) << i;
    // A guest may skip published states, so the applied list is tested as a subsequence of the
    // published one and not for equality.
    EXPECT_TRUE(Subsequence(g.Applied, driver.Published())) << i;
    EXPECT_GT(g.SentInputs, 100) << i;
  }
}

// A packet under four bytes gives 0 instead of a read past its end, so hooks can compare the
// result without checking the size first.
std::int32_t MagicOf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 ? net::AuthorityGameStateWire::Int(bytes, 0) : 0;
}

// Three guests admitted into a run of seed 7 on a clean lane, all ready.
void Warm(LinkDriver& driver, int frames = 120) {
  // A failed ASSERT returns from Warm but not from the test that called it. The order matters too:
  // guests are admitted before the run starts.
  ASSERT_TRUE(driver.Admit());
  ASSERT_TRUE(driver.StartRun(7));
  for (int f = 0; f < frames; ++f) driver.Frame(16);
  for (int i = 0; i < driver.Guests(); ++i) ASSERT_TRUE(driver.GuestAt(i).Network->Ready()) << i;
}

TEST(AuthorityGameNetwork, ACutOffGuestAsksForABaselineOneSecondAfterItsLastStateAndRecovers) {
  LinkDriver driver(3, {});
  Warm(driver);
  auto& g = driver.GuestAt(2);
  AuthorityGameNetwork& n = *g.Network;
  const std::int32_t recovery = n.Admission()->Welcome().Recovery;
  const std::int32_t requests = n.RecoveryRequests();
  double firstRequestAt = -1;
  std::int32_t requestNumber = 0;
  std::int32_t requestedGeneration = 0;
  g.Lane->OnSend = [&](std::span<const std::uint8_t> bytes) {
    // The -1 in firstRequestAt also means "none seen yet", so repeats of the request cannot
    // overwrite the first one's time and numbers.
    if (MagicOf(bytes) != AuthorityGameNetwork::RecoveryMagic || firstRequestAt >= 0) return;
    ASSERT_EQ(bytes.size(), 32u);
    firstRequestAt = driver.Now();
    requestedGeneration = net::AuthorityGameStateWire::Int(bytes, 24);
    requestNumber = net::AuthorityGameStateWire::Int(bytes, 28);
  };
  // Cut right after a frame that applied a state.
  std::int64_t accepted = n.AcceptedStates;
  while (n.AcceptedStates == accepted) driver.Frame(16);
  accepted = n.AcceptedStates;
  double lastState = driver.Now();
  g.Lane->Cut = true;
  // The end of this loop moves with lastState, so it covers 1.5 s after the last accepted state,
  // enough to contain a request due at 1 s.
  while (driver.Now() < lastState + 1.5) {
    driver.Frame(16);
    if (n.AcceptedStates != accepted) {  // parts already in flight when the cut came
      accepted = n.AcceptedStates;
      lastState = driver.Now();
    }
  }
  g.Lane->Cut = false;
  ASSERT_GE(firstRequestAt, 0);
  EXPECT_GE(firstRequestAt - lastState, 1.0);
  // The guest acts on frames, so the request can come up to one 16 ms frame after the full second.
  EXPECT_LT(firstRequestAt - lastState, 1.0 + 0.017);
  EXPECT_EQ(requestNumber, requests + 1);
  EXPECT_EQ(requestedGeneration, recovery);
  EXPECT_FALSE(n.Ready());
  int frames = 0;
  while (!n.Ready() && frames < 120) {
    driver.Frame(16);
    ++frames;
  }
  ASSERT_TRUE(n.Ready());
  EXPECT_GT(n.Admission()->Welcome().Recovery, recovery);
  EXPECT_EQ(n.Client()->RecoveryGeneration, n.Admission()->Welcome().Recovery);
  EXPECT_FALSE(n.Recovering());
  // The other guests never stopped.
  EXPECT_TRUE(driver.GuestAt(0).Network->Ready());
  EXPECT_TRUE(driver.GuestAt(1).Network->Ready());
}

TEST(AuthorityGameNetwork, AStateOfTheOldRecoveryGenerationDoesNotEndTheRecovery) {
  net::LoopbackImpairment slow;
  // At 150 ms of delay, about nine 16 ms frames of states are still under way when the new
  // baseline is asked for.
  slow.DelayMs = 150;
  LinkDriver driver(1, slow);
  Warm(driver, 200);
  AuthorityGameNetwork& n = *driver.GuestAt(0).Network;
  const std::int32_t old = n.Client()->RecoveryGeneration;
  ASSERT_TRUE(n.RequestCurrentBaseline());
  int oldStatesWhileRecovering = 0;
  while (n.Recovering()) {
    const std::int64_t accepted = n.AcceptedStates;
    driver.Frame(16);
    // Counts a frame that accepted a state while the client still held the old generation.
    if (n.AcceptedStates != accepted && n.Client()->RecoveryGeneration == old) {
      ++oldStatesWhileRecovering;
      EXPECT_TRUE(n.Recovering());
      EXPECT_FALSE(n.Ready());
    }
    ASSERT_LT(driver.Now(), 30);
  }
  // Without this check the test could pass with no old state having arrived during the recovery.
  EXPECT_GT(oldStatesWhileRecovering, 0);
  EXPECT_GT(n.Client()->RecoveryGeneration, old);
}

TEST(AuthorityGameNetwork, WhileTheHostIsSuspendedGuestsAreNotReady) {
  LinkDriver driver(2, {});
  Warm(driver);
  driver.Host().SetHostSuspended(true);
  const std::int64_t accepted = driver.GuestAt(0).Network->AcceptedStates;
  for (int f = 0; f < 30; ++f) {
    driver.Frame(16);
    // Frames 0 to 5, or 96 ms, are left for the suspension to reach the guest.
    if (f > 5) {
      EXPECT_FALSE(driver.GuestAt(0).Network->Ready()) << f;
    }
  }
  EXPECT_TRUE(driver.GuestAt(0).Network->HostSuspended());
  // States still arrive during the suspension, so a lack of them is not what makes the guest
  // unready.
  EXPECT_GT(driver.GuestAt(0).Network->AcceptedStates, accepted);
  driver.Host().SetHostSuspended(false);
  for (int f = 0; f < 30; ++f) driver.Frame(16);
  EXPECT_TRUE(driver.GuestAt(0).Network->Ready());
}

TEST(AuthorityGameNetwork, ALeavingGuestSendsNothingButLeavePacketsAndGivesUpItsSeat) {
  LinkDriver driver(2, {});
  Warm(driver);
  auto& g = driver.GuestAt(0);
  const std::int32_t seat = g.Network->Admission()->Welcome().Seat;
  std::vector<std::int32_t> sent;
  g.Lane->OnSend = [&](std::span<const std::uint8_t> bytes) {
    sent.push_back(MagicOf(bytes));
    EXPECT_EQ(bytes.size(), 24u);
  };
  ASSERT_TRUE(g.Network->RequestLeave());
  net::AuthorityInput input;
  input.Sequence = 1000;
  input.Tick = 100000;
  input.Command.PlayerId = g.Network->Admission()->Welcome().Actor;
  // The input is refused, and the count of one below shows that it put no packet on the lane.
  EXPECT_FALSE(g.Network->SendInput(input));
  EXPECT_EQ(sent.size(), 1u) << "the first leave goes at once";
  for (int f = 0; f < 60; ++f) driver.Frame(16);
  for (const std::int32_t magic : sent) EXPECT_EQ(magic, AuthorityGameNetwork::LeaveMagic);
  // The host let the seat go and retired the peer, so the guest lost its host.
  EXPECT_TRUE(g.Network->HostLost());
  net::AuthoritySeatView view;
  EXPECT_FALSE(driver.HostSession().Seats().TryGetSeat(seat, view));
  EXPECT_TRUE(driver.GuestAt(1).Network->Ready());
}

TEST(AuthorityGameNetwork, AGapBetweenPumpsBeyondHalfASecondResetsTheTiming) {
  // The limit is inclusive: 0.5 s keeps the timing fresh and 0.6 s resets it.
  for (const double gap : {0.5, 0.6}) {
    LinkDriver driver(1, {});
    Warm(driver);
    AuthorityGameNetwork& n = *driver.GuestAt(0).Network;
    const double now = driver.Now();
    ASSERT_TRUE(n.Timing().Fresh(now));
    // Pumping the network directly, without a driver frame, makes the gap exactly the chosen one.
    n.Pump(now + gap, 8);
    EXPECT_EQ(n.Timing().Fresh(now + gap), gap <= 0.5) << gap;
  }
}

}  // namespace
