// The authority game loop: the guest's input scheduling, the press trackers,
// and a host and a guest playing one party run over the loopback party.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "game/session/AuthorityGameLoop.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/guest/AuthorityGamePrediction.h"
#include "net/transport/LoopbackParty.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tools/common/SeatDriver.h"

namespace {

using game::AuthorityCastPresses;
using game::AuthorityGameLoop;
using game::AuthorityInputEdges;
using sim::Buttons;

// The cases fit 30 ticks a second: 0.1 s covers 3 ticks, and 0.3 s would cover 9 but is capped at
// 8. A stall of 0.6 s, zero, negative time and NaN all fall back to 1, so a frame always asks for
// at least one tick.
TEST(AuthorityGameLoop, InputCoverageTicks) {
  const std::vector<std::pair<double, int>> cases = {
      {1.0 / 60.0, 1}, {0.1, 3}, {1.0 / 30.0, 1}, {0.3, 8},
      {0.6, 1},        {0.0, 1}, {-1.0, 1},       {std::nan(""), 1}};
  for (const auto& [seconds, ticks] : cases)
    EXPECT_EQ(AuthorityGameLoop::InputCoverageTicks(seconds), ticks) << seconds;
}

TEST(AuthorityGameLoop, InputTargetsContinueWithoutGapsAndStayNear) {
  // Both start out opposite to what the first call should write, so a call that left them alone
  // would fail.
  std::int32_t target = -1;
  bool covered = true;
  // The clock 12.3 rounds up to 13 and the lead of 2 makes 15. Nothing was sent before, so the gap
  // below 15 is not filled and `covered` is false.
  EXPECT_TRUE(AuthorityGameLoop::TryInputTarget(10, 12.3, 2, 0, target, covered, 1));
  EXPECT_EQ(target, 15);
  EXPECT_FALSE(covered);
  // Tick 15 was already sent and is the whole window. The call returns false with `covered` true,
  // which tells "nothing left to send" apart from a refusal.
  EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(10, 12.3, 2, 15, target, covered, 1));
  EXPECT_TRUE(covered);
  // The window 15..17 continues after the unconfirmed 13.
  EXPECT_TRUE(AuthorityGameLoop::TryInputTarget(10, 12.3, 2, 13, target, covered, 3));
  // The last tick sent was 13, so sending goes on at 14 rather than jumping to the window's start
  // at 15.
  EXPECT_EQ(target, 14);
  // Last tick 10 + 33 is more than 32 ahead of the confirmed tick.
  EXPECT_TRUE(AuthorityGameLoop::TryInputTarget(10, 40.0, 2, 0, target, covered, 1));
  // At clock 40 the target is 42, exactly 32 ahead of the confirmed tick 10, and is still allowed.
  // Clock 41 would give 43, so the call fails and sets the target to 0.
  EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(10, 41.0, 2, 0, target, covered, 1));
  EXPECT_EQ(target, 0);
  // A lead of 0 or 9 and a coverage of 0 are out of range and give no target.
  for (const auto& [lead, coverage] : std::vector<std::pair<int, int>>{{0, 1}, {9, 1}, {2, 0}})
    EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(10, 12.0, lead, 0, target, covered, coverage));
  EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(10, std::nan(""), 2, 0, target, covered, 1));
  // The fixed lead.
  EXPECT_TRUE(AuthorityGameLoop::TryInputTarget(10, 0, target));
  // This overload takes no clock and aims 6 ticks past the confirmed one: 10 + 6 = 16.
  EXPECT_EQ(target, 16);
  EXPECT_TRUE(AuthorityGameLoop::TryInputTarget(10, 21, target));
  // With 21 already sent the next is 22, which is 12 ahead of the confirmed tick. The call after
  // it would need 23 and is refused, as is any call with a negative confirmed tick.
  EXPECT_EQ(target, 22);
  EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(10, 22, target));
  EXPECT_FALSE(AuthorityGameLoop::TryInputTarget(-1, 0, target));
}

// The arguments are the batch's tick, the render clock and the tick up to which cues were already
// shown. A batch waits only while it is ahead of both: 40 waits at clock 35 with cues through 30,
// but not once cues have reached 40.
TEST(AuthorityGameLoop, HeldBatchesWaitForTheRenderClockOrEarlierBatches) {
  EXPECT_TRUE(AuthorityGameLoop::Held(40, 35.0, 30));
  EXPECT_EQ(AuthorityGameLoop::CueThroughAfter(30, 40), 40);
  EXPECT_FALSE(AuthorityGameLoop::Held(40, 35.0, 40));
  EXPECT_FALSE(AuthorityGameLoop::Held(38, 35.0, 40));
  // A batch exactly at the render clock is due, so equality does not hold it back.
  EXPECT_FALSE(AuthorityGameLoop::Held(35, 35.0, -1));
  // The mark never moves back: showing batch 38 after 40 leaves it at 40.
  EXPECT_EQ(AuthorityGameLoop::CueThroughAfter(40, 38), 40);
}

TEST(AuthorityInputEdges, APressIsReportedOnceAndCombatBlocksTheUltimate) {
  AuthorityInputEdges edges;
  // The first argument names the frame. Noting the same press under frame 7 again must not produce
  // a second report, even after the first was taken.
  edges.Note(7, Buttons::Dash, false, false);
  EXPECT_EQ(edges.Take(Buttons::None, false), Buttons::Dash);
  edges.Note(7, Buttons::Dash, false, false);  // the same frame again
  EXPECT_EQ(edges.Take(Buttons::None, false), Buttons::None);
  // A rising edge of the held mask counts once too.
  EXPECT_EQ(edges.Take(Buttons::Ultimate, false), Buttons::Ultimate);
  // The button is still held, so there is no new edge. The call after this one passes an empty
  // mask, which releases it before the next part.
  EXPECT_EQ(edges.Take(Buttons::Ultimate, false), Buttons::None);
  edges.Take(Buttons::None, false);
  edges.Note(8, Buttons::Dash | Buttons::Ultimate | Buttons::Primary, false, true);
  // Of the three noted buttons only Dash comes through while combat is blocked.
  EXPECT_EQ(edges.Take(Buttons::None, true), Buttons::Dash);
  // Neutral input forgets pending presses.
  edges.Note(9, Buttons::Dash, false, false);
  // The press of frame 9 was never taken. The neutral note of frame 10 drops it, so it can't fire
  // later when input is live again.
  edges.Note(10, Buttons::None, true, false);
  EXPECT_EQ(edges.Take(Buttons::None, false), Buttons::None);
}

// A press stays queued and is offered for sending again until the host acknowledges its sequence,
// its time runs out or the room changes. The arguments after the pressed buttons are tick, room
// and the last acknowledged sequence.
TEST(AuthorityCastPresses, APressQueuesUntilAcknowledgedOrExpired) {
  AuthorityCastPresses presses;
  sim::PlayerCommand command;
  command.PlayerId = 2;
  command.AimPoint = sim::Vec2(3, 4);
  command.Move = sim::Vec2(1, 0);
  net::AuthorityCastPress retry;
  presses.Sample(command, Buttons::SlotQ, 100, 1, 0, retry);
  ASSERT_EQ(presses.Count(), 1);
  EXPECT_EQ(retry.Sequence, 1);
  // Six ticks after the press at tick 100.
  EXPECT_EQ(retry.Expires, 106);
  EXPECT_EQ(retry.Room, 1);
  EXPECT_EQ(retry.Command.Held, Buttons::SlotQ);
  // The queued press keeps the aim of its moment and its own button, but no movement.
  EXPECT_EQ(retry.Command.Move, sim::Vec2{});
  EXPECT_EQ(retry.Command.AimPoint, command.AimPoint);
  // A second press waits behind the first and is not shown held yet.
  command.Held = Buttons::Primary | Buttons::Dash;
  sim::PlayerCommand shown = presses.Sample(command, Buttons::None, 101, 1, 0, retry);
  EXPECT_EQ(presses.Count(), 2);
  EXPECT_EQ(retry.Sequence, 1);
  EXPECT_EQ(shown.Held, Buttons::Dash);
  // Acknowledged: the first leaves, the second is retried and shown.
  shown = presses.Sample(command, Buttons::None, 102, 1, 1, retry);
  EXPECT_EQ(presses.Count(), 1);
  EXPECT_EQ(retry.Sequence, 2);
  EXPECT_EQ(shown.Held, Buttons::Primary | Buttons::Dash);
  // Expired past tick + 6.
  presses.Sample(command, Buttons::None, 108, 1, 1, retry);
  EXPECT_EQ(presses.Count(), 0);
  EXPECT_EQ(retry.Sequence, 0);
  // Another room's press leaves at once; the queue never passes 8.
  presses.Sample(command, Buttons::SlotE, 110, 1, 1, retry);
  // The same tick is used on purpose: the press could last until 116, so only the change from room
  // 1 to room 2 can remove it.
  presses.Sample(command, Buttons::None, 110, 2, 1, retry);
  EXPECT_EQ(presses.Count(), 0);
  // Twelve presses at one tick with none acknowledged; neither time nor the room can empty the
  // queue, so its capacity is what limits it.
  for (int i = 0; i < 12; ++i) presses.Sample(command, Buttons::SlotQ, 120, 2, 0, retry);
  EXPECT_EQ(presses.Count(), AuthorityCastPresses::Capacity);
}

// ---- Over the loopback party ----

constexpr const char* Version = "0.9.0";
constexpr std::int32_t Session = 21;

// A host and its guests in one process on one simulated clock. End 0 belongs to the host and end i
// to guest i, who sits at index i - 1 of the guest lists and takes seat i + 1. The order of calls
// is construction, Admit, then StartRun or StartHub, then Frame as often as needed.
struct Party {
  explicit Party(int guests) : Loopback(guests + 1, {}, 8192) {
    for (int i = 1; i <= guests; ++i) Loopback.Connect(i);
    for (int i = 0; i <= guests; ++i) Loopback.End(i).Poll();
    HostNet = net::AuthorityGameNetwork::Host(&Loopback.End(0), Session, Version, {});
    for (int i = 1; i <= guests; ++i) {
      std::vector<std::uint8_t> claim(32, 0);
      // The guest's number goes into the claim so that no two guests present the same one.
      claim[0] = static_cast<std::uint8_t>(i);
      claim[31] = 0x5a;
      GuestNets.push_back(
          net::AuthorityGameNetwork::Guest(&Loopback.End(i), 0, Version, claim, {}));
    }
  }
  // The loops were given plain pointers to the networks and the world, so they are destroyed while
  // those still exist.
  ~Party() {
    for (auto& loop : GuestLoops) loop.reset();
    HostLoop.reset();
  }

  // Time comes from the loopback and moves only when a test advances it, so results don't depend
  // on the speed of the machine.
  double Now() const { return static_cast<double>(Loopback.NowMs()) / 1000.0; }

  // Used before any loop exists, while guests are being admitted. Every end is polled before a
  // network is pumped, so the networks work on what has arrived for this frame.
  void PumpAll() {
    const double now = Now();
    for (int i = 0; i < Loopback.Ends(); ++i) Loopback.End(i).Poll();
    HostNet->Pump(now, 8);
    for (auto& guest : GuestNets) guest->Pump(now, 8);
  }

  // Gives the guests up to 300 frames of 16 ms, 4.8 s of simulated time, and returns false if one
  // is still not accepted. Tests assert the result, since later steps need accepted guests.
  bool Admit() {
    for (int f = 0; f < 300; ++f) {
      Loopback.Advance(16);
      PumpAll();
      bool all = true;
      // The chain reads a welcome only after its guest has stopped waiting for the reply.
      for (auto& guest : GuestNets)
        all = all && !guest->Admission()->AwaitingReply() &&
              guest->Admission()->Welcome().Status == net::AuthorityGameWelcomeStatus::Accepted;
      if (all) return true;
    }
    return false;
  }

  // A run of `seed` with the host and every seated guest; the bots play
  // every seat.
  void StartRun(int seed) {
    std::vector<sim::ClassId> classes;
    std::vector<net::AuthoritySeatActor> actors;
    for (int s = 1; s <= 4; ++s) {
      net::AuthoritySeatView view;
      // Stops at the first seat without a view, so seats must be filled from 1 without gaps. This
      // keeps `classes` and `actors` in the same order.
      if (!HostNet->HostSession()->Seats().TryGetSeat(s, view)) break;
      classes.push_back(static_cast<sim::ClassId>((s - 1) % 3));
      // The actor gets the seat's own number. The occupant's generation ties the binding to the
      // guest sitting there now.
      actors.emplace_back(s, view.OccupantGeneration, s);
    }
    World = std::make_unique<sim::Simulation>(nullptr, seed);
    World->StartRun(seed, classes);
    HostLoop = AuthorityGameLoop::Host(HostNet.get(), World.get(), actors);
    // The loop calls this for the host's own input. It captures the Party by pointer, so the Party
    // must stay where it is while the loop lives.
    HostLoop->ReadLocalInput = [this](std::int32_t actor, std::int32_t tick) {
      net::AuthorityInput input;
      input.Sequence = ++HostSequence;
      input.Tick = tick;
      for (const sim::PlayerCommand& c : HostBots.Commands(World->World()))
        if (c.PlayerId == actor) input.Command = c;
      // Set after the search, so a tick for which the bots give this actor no command still yields
      // an empty command with the right id.
      input.Command.PlayerId = actor;
      Stage(*HostNet, input.Command);
      return input;
    };
    // These stay null for now; Frame creates each guest's loop once that guest's network has a
    // world.
    GuestLoops.resize(GuestNets.size());
    GuestBots.clear();
    for (std::size_t i = 0; i < GuestNets.size(); ++i)
      GuestBots.push_back(std::make_unique<headless::SeatDriver>(4));
    LastTargets.assign(GuestNets.size(), 0);
    GuestSequences.assign(GuestNets.size(), 0);
  }

  // The bot's choices (door votes, shop) travel on the actions' own road.
  void Stage(net::AuthorityGameNetwork& n, sim::PlayerCommand& command) {
    if (command.Actions.has_value() && n.CanStageActions())
      for (const sim::PlayerAction& action : *command.Actions)
        n.TryStageAction(action, FrameNumber);
    // Runs whether or not staging was possible, so an input never carries the actions as well.
    command.Actions.reset();
  }

  // One frame of 16 ms for everyone.
  void Frame() {
    ++FrameNumber;
    Loopback.Advance(16);
    const double now = Now();
    for (int i = 0; i < Loopback.Ends(); ++i) Loopback.End(i).Poll();
    // Closes the actions staged in earlier frames before the networks are pumped. Staging and
    // sealing use the same FrameNumber, which is why it is raised first.
    HostNet->SealActionsBeforeFrame(FrameNumber);
    for (auto& guest : GuestNets) guest->SealActionsBeforeFrame(FrameNumber);
    HostNet->Pump(now, 8);
    if (HostLoop) HostLoop->Advance(0.016f, now);
    // A second pump after the loop, so that what the loop handed to the network need not wait for
    // the next frame.
    HostNet->Pump(now, 8);
    for (std::size_t i = 0; i < GuestNets.size(); ++i) {
      net::AuthorityGameNetwork& n = *GuestNets[i];
      n.Pump(now, 8);
      // Creating a guest loop throws without accepted admission and a world, so this waits until
      // the network has one.
      if (GuestLoops[i] == nullptr && n.World() != nullptr)
        GuestLoops[i] = AuthorityGameLoop::Guest(&n);
      if (GuestLoops[i] == nullptr) continue;
      AuthorityGameLoop& loop = *GuestLoops[i];
      loop.Advance(0.016f, now);
      // The hook runs after the loop has advanced and before inputs are sent, so it sees exactly
      // the events of this frame.
      if (OnGuestFrame) OnGuestFrame(static_cast<int>(i), loop);
      SendInputs(static_cast<int>(i), loop, now);
    }
  }

  // Sends as many ticks as the loop asks for, up to the burst limit. `last` is a reference into
  // LastTargets, so the next frame goes on from the last tick really sent.
  void SendInputs(int index, AuthorityGameLoop& loop, double now) {
    net::AuthorityGameNetwork& n = *GuestNets[static_cast<std::size_t>(index)];
    const std::int32_t actor = n.Admission()->Welcome().Actor;
    std::int32_t& last = LastTargets[static_cast<std::size_t>(index)];
    for (int b = 0; b < AuthorityGameLoop::MaxInputBurst; ++b) {
      std::int32_t target = 0;
      bool covered = false;
      if (!loop.TryInputTarget(now, last, target, covered)) break;
      net::AuthorityInput input;
      // The new sequence is stored only after a successful send. A refused send leaves both
      // sequence and tick to be used again, so the stream has no gaps.
      input.Sequence = GuestSequences[static_cast<std::size_t>(index)] + 1;
      input.Tick = target;
      // The bot decides from the guest's own view of the world, not from the host's, as a real
      // guest would have to.
      for (const sim::PlayerCommand& c :
           GuestBots[static_cast<std::size_t>(index)]->Commands(loop.Loop().World()))
        if (c.PlayerId == actor) input.Command = c;
      input.Command.PlayerId = actor;
      Stage(n, input.Command);
      if (!n.SendInput(input)) break;
      GuestSequences[static_cast<std::size_t>(index)] = input.Sequence;
      last = target;
      // Only inputs that were sent are predicted, so the guest doesn't run ahead on a command the
      // host will never get.
      loop.PredictLocalInput(input, now);
    }
  }

  // Declared first and therefore destroyed last, because the networks keep pointers to its ends.
  net::LoopbackParty Loopback;
  std::unique_ptr<sim::Simulation> World;
  std::unique_ptr<net::AuthorityGameNetwork> HostNet;
  std::vector<std::unique_ptr<net::AuthorityGameNetwork>> GuestNets;
  std::unique_ptr<AuthorityGameLoop> HostLoop;
  std::vector<std::unique_ptr<AuthorityGameLoop>> GuestLoops;
  headless::SeatDriver HostBots{4};
  std::vector<std::unique_ptr<headless::SeatDriver>> GuestBots;
  std::vector<std::int32_t> LastTargets;
  std::vector<std::int32_t> GuestSequences;
  std::int32_t HostSequence = 0;
  // Counts frames for the staging and sealing of actions; it is unrelated to simulation ticks.
  std::int32_t FrameNumber = 0;
  std::function<void(int, AuthorityGameLoop&)> OnGuestFrame;
};

// A hub bound with the host alone.
void StartHub(Party& party) {
  party.World = std::make_unique<sim::Simulation>(nullptr, 1);
  sim::SimWorld& world = party.World->World();
  world.StartHub(sim::Vec2(0, 6), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
  world.AddHubPlayer(1, sim::Vec2(0, 0));
  net::AuthoritySeatView host;
  // An ASSERT here leaves only this helper, not the calling test, and HostLoop would then stay
  // null.
  ASSERT_TRUE(party.HostNet->HostSession()->Seats().TryGetSeat(1, host));
  // Only the host is bound. The guests hold seats without actors, which is the state from which
  // the loop has to give them bodies.
  const std::vector<net::AuthoritySeatActor> actors{{1, host.OccupantGeneration, 1}};
  party.HostLoop = AuthorityGameLoop::Host(party.HostNet.get(), party.World.get(), actors);
  party.HostLoop->HubSpawn = sim::Vec2(10, 4);
  party.GuestLoops.resize(party.GuestNets.size());
  party.LastTargets.assign(party.GuestNets.size(), 0);
  party.GuestSequences.assign(party.GuestNets.size(), 0);
  for (std::size_t i = 0; i < party.GuestNets.size(); ++i)
    party.GuestBots.push_back(std::make_unique<headless::SeatDriver>(4));
}

// Three guests and the host fill the hub exactly, so everyone must be let in.
TEST(AuthorityGameLoop, HubGuestsGetBodiesOneMetreApartFromTheSpawn) {
  Party party(3);
  ASSERT_TRUE(party.Admit());
  StartHub(party);
  for (int f = 0; f < 3; ++f) party.Frame();
  const sim::SimWorld& world = party.World->World();
  ASSERT_EQ(world.Players.size(), 4u);
  for (int seat = 2; seat <= 4; ++seat) {
    net::AuthoritySeatView view;
    ASSERT_TRUE(party.HostNet->HostSession()->Seats().TryGetSeat(seat, view));
    EXPECT_EQ(view.ActorId, seat);
    const sim::PlayerState* player = world.FindPlayer(seat);
    ASSERT_NE(player, nullptr);
    // Guests stand in a row from the spawn at X = 10: seat 2 at 11, seat 3 at 12 and seat 4 at 13.
    EXPECT_EQ(player->Position.X, sim::SimScalar(10 + seat - 1)) << seat;
  }
  EXPECT_EQ(party.HostLoop->Actors().size(), 4u);
  // Every guest then follows the hub with its own read-model world.
  for (int f = 0; f < 120; ++f) party.Frame();
  for (const auto& loop : party.GuestLoops) {
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loop().World().Players.size(), 4u);
    // The guests joined the world after the loop was bound, and following it must not have left
    // them needing a new binding.
    EXPECT_FALSE(loop->RequiresGuestRebind());
  }
}

TEST(AuthorityGameLoop, GuestsWhoWouldOverfillTheHubGetNoBodies) {
  Party party(2);
  ASSERT_TRUE(party.Admit());
  StartHub(party);
  sim::SimWorld& world = party.World->World();
  // Together with the host these make three bodies. One waiting guest would still fit, but two
  // make five where four is the most, so neither gets in.
  world.AddHubPlayer(3, sim::Vec2(-3, 0));
  world.AddHubPlayer(4, sim::Vec2(-5, 0));
  for (int f = 0; f < 3; ++f) party.Frame();
  // Two waiting and three in the world: nobody is let in, nobody half.
  EXPECT_EQ(world.Players.size(), 3u);
  for (int seat = 2; seat <= 3; ++seat) {
    net::AuthoritySeatView view;
    ASSERT_TRUE(party.HostNet->HostSession()->Seats().TryGetSeat(seat, view));
    // Actor 0 means the seat has none, so no guest was left with an id but without a body.
    EXPECT_EQ(view.ActorId, 0) << seat;
  }
}

// Suspends the guest and brings it back. The body leaves the world in between, but the seat keeps
// actor 2, so the guest returns as the same actor instead of a new one.
TEST(AuthorityGameLoop, ARunSeatThatStopsTakingPartLosesItsBodyButKeepsItsActor) {
  Party party(1);
  ASSERT_TRUE(party.Admit());
  party.StartRun(1);
  for (int f = 0; f < 60; ++f) party.Frame();
  net::AuthorityGameHostSession& session = *party.HostNet->HostSession();
  net::AuthoritySeatView seat;
  ASSERT_TRUE(session.Seats().TryGetSeat(2, seat));
  ASSERT_NE(party.World->World().FindPlayer(2), nullptr);
  ASSERT_TRUE(session.Suspend(seat.Wire, true));
  for (int f = 0; f < 6; ++f) party.Frame();
  EXPECT_EQ(party.World->World().FindPlayer(2), nullptr);
  // The view is filled anew, since the earlier one shows the seat as it was before the suspension.
  ASSERT_TRUE(session.Seats().TryGetSeat(2, seat));
  EXPECT_EQ(seat.ActorId, 2);
  ASSERT_TRUE(session.Suspend(seat.Wire, false));
  for (int f = 0; f < 6; ++f) party.Frame();
  EXPECT_NE(party.World->World().FindPlayer(2), nullptr);
  EXPECT_EQ(party.HostLoop->Actors().size(), 2u);
}

TEST(AuthorityGameLoop, CreationIsChecked) {
  try {
    // Both arguments are null and the error names the network, so that one is checked first.
    AuthorityGameLoop::Host(nullptr, nullptr, {});
    ADD_FAILURE();
  } catch (const sim::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "network");
  }
  Party party(1);
  try {
    AuthorityGameLoop::Host(party.HostNet.get(), nullptr, {});
    ADD_FAILURE();
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "sim");
    EXPECT_STREQ(e.what(), "Invalid host world/roster binding.");
  }
  try {
    // Admit was never called, so this guest has neither an accepted admission nor a world.
    AuthorityGameLoop::Guest(party.GuestNets[0].get());
    ADD_FAILURE();
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "network");
    EXPECT_STREQ(e.what(), "Guest requires accepted admission and a passive world.");
  }
}

TEST(AuthorityGameLoop, AHostAndAGuestPlayARunIntoTheSecondRoomShowingEveryEventOnce) {
  Party party(1);
  ASSERT_TRUE(party.Admit());
  party.StartRun(1);
  // An event is identified by its tick and its ordinal within the tick; a failed insertion means
  // it was shown twice.
  std::set<std::tuple<int, int>> guestSeen;
  int duplicates = 0, rawGuestEvents = 0, shownEvents = 0, telegraphs = 0, early = 0;
  bool sawStateAgeUnset = false;
  // Holds the mark from the frame before. The loop has already moved its own mark when the hook
  // runs, so comparing with that one would hide events shown early.
  std::int32_t previousCueThrough = -1;
  party.OnGuestFrame = [&](int, AuthorityGameLoop& loop) {
    const game::GameLoop& shown = loop.Loop();
    // Before the first confirmed state there is no age to report, and the loop answers -1.
    if (shown.ConfirmedStateSequence == 0) sawStateAgeUnset = loop.StateAgeMs(party.Now()) == -1.0;
    const auto events = shown.FrameEvents();
    const auto contexts = shown.EventContexts();
    // Batches wait for the render clock, unless one starts a telegraph.
    bool startsTelegraph = false, ahead = false;
    // Looks through the whole frame before judging it, because the telegraph that permits early
    // showing may come after another early event. A negative context means that the event came
    // from no host batch.
    for (std::size_t i = 0; i < events.size(); ++i)
      if (contexts[i] >= 0) {
        const net::AuthorityPresentationEvent e = shown.OwnedBatch()->Event(contexts[i]);
        startsTelegraph = startsTelegraph || e.Value.Type == sim::SimEventType::TelegraphStarted;
        // Early means past both marks. For example, tick 40 is early at presentation tick 35 with
        // cues through 30, but not if cues had already reached 40.
        ahead = ahead || (e.Tick > previousCueThrough && e.Tick > shown.PresentationTick());
      }
    if (ahead) {
      EXPECT_TRUE(startsTelegraph);
      ++early;
    }
    previousCueThrough = loop.CueThroughTick();
    for (std::size_t i = 0; i < events.size(); ++i) {
      // A guest shows only what a host batch carried, each event once.
      if (contexts[i] < 0) {
        ++rawGuestEvents;
        continue;
      }
      const net::AuthorityPresentationEvent e = shown.OwnedBatch()->Event(contexts[i]);
      if (!guestSeen.emplace(e.Tick, e.Ordinal).second) ++duplicates;
      ++shownEvents;
      if (e.Value.Type == sim::SimEventType::TelegraphStarted) ++telegraphs;
      EXPECT_GE(shown.PresentationEventAge(static_cast<int>(i)), 0.0f);
    }
  };
  int hostFramesWithBatchEvents = 0;
  std::int32_t guestRoom = 0;
  int frames = 0;
  // At most 14400 frames, about 230 s of simulated time, so a party that gets stuck ends the test
  // instead of hanging it.
  for (; frames < 60 * 60 * 4; ++frames) {
    party.Frame();
    const game::GameLoop& host = party.HostLoop->Loop();
    // Counts frames rather than events, hence the break after the first match.
    for (int context : host.EventContexts())
      if (context >= 0) {
        ++hostFramesWithBatchEvents;
        break;
      }
    if (auto* guest = party.GuestLoops[0].get(); guest != nullptr && guest->Loop().World().Run)
      guestRoom = guest->Loop().World().Run->Room;
    const sim::RunState* run = party.World->World().Run.get();
    // The guest follows later than the host, so the loop waits until both show room 2; stopping at
    // the host's change would leave guestRoom behind.
    if (run == nullptr || run->Over || (run->Room >= 2 && guestRoom >= 2)) break;
  }
  const sim::RunState& run = *party.World->World().Run;
  ASSERT_FALSE(run.Over) << "the party lost room 1 after " << frames << " frames";
  ASSERT_GE(run.Room, 2) << frames << " tick " << party.World->World().Tick << " players "
                         << party.World->World().Players.size() << " enemies "
                         << party.World->World().Enemies.size() << " seq "
                         << party.GuestLoops[0]->Loop().ConfirmedStateSequence << " phase "
                         << static_cast<int>(run.Phase);
  EXPECT_GE(guestRoom, 2);
  EXPECT_TRUE(sawStateAgeUnset);
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(rawGuestEvents, 0);
  // The zero counts above would also hold if nothing had been shown, so these lower bounds prove
  // that events really flowed.
  EXPECT_GT(shownEvents, 100);
  EXPECT_GT(telegraphs, 0);
  EXPECT_GT(early, 0);
  EXPECT_GT(hostFramesWithBatchEvents, 50);
  EXPECT_GT(party.HostNet->PresentationSentPackets, 0);
  EXPECT_GT(party.GuestLoops[0]->Loop().ConfirmedStateSequence, 100);
}

// A view keeps its own copy of an effect shown from a host batch's retained
// world: the resolver decodes other events' worlds into the same objects, and
// the copy still holds what the host raised, while a live record is shared.
TEST(AuthorityGameLoop, AGuestsViewKeepsItsOwnCopyOfAnEffectFromARetainedWorld) {
  Party party(1);
  ASSERT_TRUE(party.Admit());
  party.StartRun(1);
  // The copy under test beside plain values noted when the effect spawned. The values can't change
  // with the copy, so comparing them later shows whether it was overwritten.
  struct Kept {
    std::shared_ptr<sim::EffectState> Retained;
    sim::Vec2 Position;
    int Owner = 0;
    sim::AbilityId Source{};
  };
  std::map<int, Kept> kept;
  int reused = 0, live = 0;
  party.OnGuestFrame = [&](int, AuthorityGameLoop& guest) {
    game::GameLoop& loop = guest.Loop();
    const auto events = loop.FrameEvents();
    const auto contexts = loop.EventContexts();
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (contexts[i] < 0 || events[i].Type != sim::SimEventType::EffectSpawned) continue;
      // Binding makes the lookup below use the world kept for this event. It must be undone by
      // EndPresentationEvent before live records are read again.
      loop.BindPresentationEvent(static_cast<int>(i));
      const sim::EffectState* source = loop.FindEffect(events[i].Subject);
      // contains() has to come first, because kept[] below would insert the entry.
      if (source != nullptr && !kept.contains(source->Id)) {
        // A pooled view shows the next effect in the instance it already holds.
        Kept& entry = kept[source->Id];
        // The size already counts the new entry, so the second, fourth and so on start with an
        // instance to reuse, and the others start with none.
        const bool pooled = kept.size() % 2 == 0;
        if (pooled) entry.Retained = std::make_shared<sim::EffectState>();
        const sim::EffectState* given = entry.Retained.get();
        const auto copy = loop.RetainEffectForView(*source, entry.Retained);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy, entry.Retained);
        EXPECT_NE(copy.get(), source);
        // Notes that the instance handed in was filled again instead of being replaced.
        if (pooled && copy.get() == given) ++reused;
        // The values are read now, while the event is bound, since the source object may hold
        // another event's effect later.
        entry.Position = source->Position;
        entry.Owner = source->OwnerId;
        entry.Source = source->Source;
        EXPECT_EQ(copy->Id, source->Id);
        EXPECT_EQ(copy->Position, entry.Position);
        EXPECT_EQ(copy->OwnerId, entry.Owner);
        EXPECT_EQ(copy->Source, entry.Source);
      }
      loop.EndPresentationEvent();
    }
    // Unbound, the loop's live records are shared as they are.
    for (const auto& effect : loop.World().Effects) {
      std::shared_ptr<sim::EffectState> none;
      // With no event bound the very same record comes back and the view's own slot stays empty:
      // nothing is copied.
      EXPECT_EQ(loop.RetainEffectForView(*effect, none), effect);
      EXPECT_EQ(none, nullptr);
      ++live;
    }
  };
  // Runs until 40 effects were kept or 3600 frames have passed; the ASSERT after it tells the two
  // apart.
  for (int frames = 0; frames < 60 * 60 && kept.size() < 40; ++frames) party.Frame();
  ASSERT_GE(kept.size(), 40u) << "the guest saw too few effects spawn";
  // Without these two, the test could pass without ever having reused an instance or shared a live
  // record.
  EXPECT_GT(reused, 0);
  EXPECT_GT(live, 0);
  // Every other event's world has been decoded since; each copy is as it was.
  for (const auto& [id, entry] : kept) {
    ASSERT_NE(entry.Retained, nullptr);
    EXPECT_EQ(entry.Retained->Id, id);
    EXPECT_EQ(entry.Retained->Position, entry.Position) << "effect " << id;
    EXPECT_EQ(entry.Retained->OwnerId, entry.Owner) << "effect " << id;
    EXPECT_EQ(entry.Retained->Source, entry.Source) << "effect " << id;
  }
}

}  // namespace
