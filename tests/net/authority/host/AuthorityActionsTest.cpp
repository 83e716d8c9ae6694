/*
 * Drives the host's queue of player actions through its cycle: batches are enqueued per seat,
 * PrepareCommands turns them into one command a seat, the simulation steps, and ObserveStep
 * records an outcome for what was carried out. Prepare, step and observe must alternate strictly,
 * and the tests also break that order to see it refused. Results stay in a bounded ring for each
 * seat, from which repeated batches are answered.
 */
#include "net/authority/host/AuthorityActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/RunActions.h"

namespace {

using net::AuthorityActionAdmission;
using net::AuthorityActionBatchId;
using net::AuthorityActionOutcome;
using net::AuthorityActionResult;
using net::AuthorityActions;
using sim::PlayerAction;

constexpr std::int32_t Session = 7;
constexpr std::int32_t Phase = 1;

// The defaults match what Queue binds, phase 1 and occupant 1, so a test spells out only the field
// it wants to be wrong.
AuthorityActionBatchId Id(int seat, int sequence, int phase = Phase, int occupant = 1) {
  return {Session, seat, occupant, phase, sequence};
}

// A two-seat run stepped with the queue's commands; seat s plays actor s.
struct Queue {
  // Both seats must be bound before anything is enqueued, because a batch is checked against the
  // occupant its seat is bound to.
  Queue() : Simulation(nullptr, 7), Actions(std::make_unique<AuthorityActions>(Session)) {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
    Simulation.StartRun(7, classes);
    Actions->BindSeat(1, 1);
    Actions->BindSeat(2, 1);
  }

  // One step; `events` replaces what the simulation returned when given.
  std::vector<sim::PlayerCommand> Step(int context = 1,
                                       const std::vector<sim::SimEvent>* events = nullptr) {
    // Prepares, steps and observes exactly once, the order the queue insists on. The copy is what
    // the simulation runs and what the caller inspects after the step has been observed.
    const auto commands =
        Actions->PrepareCommands(&Simulation.World(), Phase, context, {}, Revision, nullptr);
    std::vector<sim::PlayerCommand> copy(commands.begin(), commands.end());
    const std::vector<sim::SimEvent> stepped = Simulation.Step(copy);
    // Passing other events lets a test decide which refusals the queue sees, whatever the
    // simulation really did.
    Actions->ObserveStep(&Simulation.World(), events != nullptr ? events : &stepped, Revision);
    return copy;
  }

  // Room for 256 results, as many as the ring keeps for a seat, so nothing that is still held is
  // cut off. The list is then shrunk to the number copied.
  std::vector<AuthorityActionResult> Results(int seat) const {
    std::vector<AuthorityActionResult> all(256);
    all.resize(static_cast<std::size_t>(Actions->CopyResults(seat, 0, all)));
    return all;
  }

  static std::vector<PlayerAction> Pings(int n) { return std::vector(n, PlayerAction::Ping(8)); }

  sim::Simulation Simulation;
  std::unique_ptr<AuthorityActions> Actions;
  // Handed to ObserveStep and expected back as the StateRevision of a result.
  std::int32_t Revision = 5;
};

// A command without actions may have no list at all, which reads the same as an empty one here.
std::vector<PlayerAction> ActionsOf(const sim::PlayerCommand& c) {
  if (!c.Actions) return {};
  return {c.Actions->begin(), c.Actions->end()};
}

TEST(AuthorityActions, SequencesAreAdmittedInOrderAndRepeatsAnsweredByWhatIsHeld) {
  Queue q;
  const auto one = Queue::Pings(1);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 1), 1, one), AuthorityActionAdmission::Queued);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 2), 1, one), AuthorityActionAdmission::Queued);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 3), 1, one), AuthorityActionAdmission::Queued);
  // After 3 only 4 is next, so 5 would leave a gap. Repeating 3 is a duplicate while the batch
  // still waits, and neither call moves the high water.
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 5), 1, one), AuthorityActionAdmission::OutOfOrder);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 3), 1, one), AuthorityActionAdmission::Duplicate);
  EXPECT_EQ(q.Actions->AcceptedBatchHighWater(2), 3);
  // Each step carries out one ping, so the three batches end with serials 1 to 3.
  for (int i = 0; i < 3; ++i) q.Step();
  // Its result is still in the ring.
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 3), 1, one), AuthorityActionAdmission::Duplicate);
  // 256 results more push the first three out.
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 4), 1, Queue::Pings(256)), AuthorityActionAdmission::Queued);
  // Flushing answers the 256 waiting pings at once with serials 4 to 259. The ring holds 256, so
  // serials 1 to 3 drop out and batch 3 can no longer be answered from it; the floor moves up to
  // 3.
  q.Actions->Flush(AuthorityActionOutcome::StalePhase, 9, 0);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 3), 1, one), AuthorityActionAdmission::ReplayExpired);
  EXPECT_EQ(q.Actions->ResultReplayFloor(2), 3);
  AuthorityActionResult r;
  EXPECT_FALSE(q.Actions->TryGetResult(Id(2, 3), 0, r));
  // Action index 255 is the last of batch 4: 3 + 256 = 259.
  EXPECT_TRUE(q.Actions->TryGetResult(Id(2, 4), 255, r));
  EXPECT_EQ(r.Serial, 259);
  EXPECT_EQ(q.Results(2).front().Serial, 4);

  // Where the identity is otherwise good, the rows use sequence 5, the next one due, so no refusal
  // comes from the order. The seats are bound to occupant 1, and the third row asks as occupant 2.
  const struct {
    const char* Name;
    AuthorityActionBatchId Id;
    int Context;
    std::vector<PlayerAction> Actions;
    AuthorityActionAdmission Expected;
  } cases[] = {
      {"seat 5", Id(5, 5), 1, one, AuthorityActionAdmission::BadIdentity},
      {"another session", {8, 2, 1, 1, 5}, 1, one, AuthorityActionAdmission::BadIdentity},
      {"old occupant", Id(2, 5, Phase, 2), 1, one, AuthorityActionAdmission::BadIdentity},
      {"phase 0", Id(2, 5, 0), 1, one, AuthorityActionAdmission::BadIdentity},
      {"context 0", Id(2, 5), 0, one, AuthorityActionAdmission::BadBatch},
      {"no actions", Id(2, 5), 1, {}, AuthorityActionAdmission::BadBatch},
      {"257 actions", Id(2, 5), 1, Queue::Pings(257), AuthorityActionAdmission::BadBatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(q.Actions->Enqueue(c.Id, c.Context, c.Actions), c.Expected);
  }
  // None of the refusals used up sequence 5.
  EXPECT_EQ(q.Actions->AcceptedBatchHighWater(2), 4);
}

TEST(AuthorityActions, AFifthBatchIsRefusedWithoutMovingTheHighWater) {
  Queue q;
  // Four batches may wait for a seat. The fifth is refused without being recorded, so the client
  // can send the same sequence again once there is room.
  for (int s = 1; s <= 4; ++s)
    ASSERT_EQ(q.Actions->Enqueue(Id(2, s), 1, Queue::Pings(1)), AuthorityActionAdmission::Queued);
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 5), 1, Queue::Pings(1)), AuthorityActionAdmission::QueueFull);
  std::int32_t high = 0;
  ASSERT_TRUE(q.Actions->TryGetHighWater(2, 1, high));
  EXPECT_EQ(high, 4);
  // The high water belongs to an occupant, and seat 2 is bound to occupant 1, so asking for
  // occupant 2 finds none.
  EXPECT_FALSE(q.Actions->TryGetHighWater(2, 2, high));
  // The step carries out the only ping of batch 1, which frees its place.
  q.Step();
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 5), 1, Queue::Pings(1)), AuthorityActionAdmission::Queued);
}

TEST(AuthorityActions, OneActionASeatAStepAndUnsupportedOnesDoNotTakeAStep) {
  Queue q;
  const std::vector<PlayerAction> three{PlayerAction::Ping(1), PlayerAction::Ping(2),
                                        PlayerAction::Ping(3)};
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 1), 1, three), AuthorityActionAdmission::Queued);
  // A Buy is not carried out in a run; the next action goes in the same step.
  const std::vector<PlayerAction> buy{PlayerAction::Buy(sim::ShopItem::Potion),
                                      PlayerAction::Learn(0)};
  ASSERT_EQ(q.Actions->Enqueue(Id(1, 1), 1, buy), AuthorityActionAdmission::Queued);
  // Three pings for seat 2 and two actions for seat 1: the count covers all seats.
  EXPECT_EQ(q.Actions->PendingActions(), 5);

  // There is a command for each seat, with seat 1 at index 0. Seat 1's Buy is answered Unsupported
  // and passed over, so its Learn goes out in this same step, while seat 2 sends only the first of
  // its pings.
  std::vector<sim::PlayerCommand> c = q.Step();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(ActionsOf(c[0]), std::vector{PlayerAction::Learn(0)});
  EXPECT_EQ(ActionsOf(c[1]), std::vector{PlayerAction::Ping(1)});
  const auto seat1 = q.Results(1);
  ASSERT_EQ(seat1.size(), 2u);
  EXPECT_EQ(seat1[0].Outcome, AuthorityActionOutcome::Unsupported);
  EXPECT_EQ(seat1[0].ActionIndex, 0);
  EXPECT_EQ(seat1[1].ActionIndex, 1);
  EXPECT_EQ(seat1[1].StateRevision, 5);
  // Results carry the tick the world reached by taking the step, not the tick at which the
  // commands were prepared.
  EXPECT_EQ(seat1[1].Tick, q.Simulation.World().Tick);

  EXPECT_EQ(ActionsOf(q.Step()[1]), std::vector{PlayerAction::Ping(2)});
  EXPECT_EQ(ActionsOf(q.Step()[1]), std::vector{PlayerAction::Ping(3)});
  EXPECT_TRUE(ActionsOf(q.Step()[1]).empty());
  const auto seat2 = q.Results(2);
  ASSERT_EQ(seat2.size(), 3u);
  for (const auto& r : seat2) EXPECT_EQ(r.Outcome, AuthorityActionOutcome::Accepted);
  EXPECT_EQ(q.Actions->PendingActions(), 0);
}

TEST(AuthorityActions, AnOlderContextIsAnsweredStaleAllAtOnce) {
  Queue q;
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 1), 4, Queue::Pings(3)), AuthorityActionAdmission::Queued);
  // The batch was made for context 4 and the step runs in 5. All three pings are answered in this
  // one step and none reaches the simulation; if they were dropped one a step, a stale batch would
  // block the newer ones.
  EXPECT_TRUE(ActionsOf(q.Step(5)[1]).empty());
  const auto results = q.Results(2);
  ASSERT_EQ(results.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(results[static_cast<std::size_t>(i)].Outcome, AuthorityActionOutcome::StaleContext);
    EXPECT_EQ(results[static_cast<std::size_t>(i)].Serial, i + 1);
  }
}

TEST(AuthorityActions, OnlyARefusalOfTheSameActorAndKindRefusesTheAction) {
  Queue q;
  // Two batches with the same action, one a step, so that each gets its own set of events.
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 1), 1, std::vector{PlayerAction::Learn(3)}),
            AuthorityActionAdmission::Queued);
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 2), 1, std::vector{PlayerAction::Learn(3)}),
            AuthorityActionAdmission::Queued);
  // In a refusal event, Subject is the actor, Amount the kind of action and Other the reason. The
  // queue matches on the first two.
  const auto refusal = [](int subject, int kind, sim::RefuseReason reason) {
    sim::SimEvent e;
    e.Type = sim::SimEventType::ActionRefused;
    e.Subject = subject;
    e.Amount = sim::SimScalar(kind);
    e.Other = static_cast<int>(reason);
    return e;
  };
  const int learn = static_cast<int>(sim::ActionKind::LearnNode);
  // One event names the wrong actor and the other the wrong kind, so neither touches seat 2's
  // Learn and it counts as accepted.
  const std::vector<sim::SimEvent> others{refusal(1, learn, sim::RefuseReason::NoPoint),
                                          refusal(2, learn + 1, sim::RefuseReason::NoPoint)};
  q.Step(1, &others);
  // Both events match, and the later one decides the reason: UnknownNode, not NoPoint.
  const std::vector<sim::SimEvent> own{refusal(2, learn, sim::RefuseReason::NoPoint),
                                       refusal(2, learn, sim::RefuseReason::UnknownNode)};
  q.Step(1, &own);
  const auto results = q.Results(2);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].Outcome, AuthorityActionOutcome::Accepted);
  EXPECT_FALSE(results[0].Refusal.has_value());
  EXPECT_EQ(results[1].Outcome, AuthorityActionOutcome::Refused);
  EXPECT_EQ(results[1].Refusal, sim::RefuseReason::UnknownNode);
}

// One step of a hub world with the queue's commands.
void StepHub(sim::Simulation& hub, AuthorityActions& actions, int context) {
  // The commands are copied before the step for the same reason as in Queue::Step, and the step is
  // observed straight after it.
  const auto commands = actions.PrepareCommands(&hub.World(), Phase, context, {}, 1, nullptr);
  const std::vector<sim::PlayerCommand> copy(commands.begin(), commands.end());
  const auto events = hub.Step(copy);
  actions.ObserveStep(&hub.World(), &events, 1);
}

TEST(AuthorityActions, WorldsWithoutARunCarryOutPingsAndHubClaimsOnly) {
  sim::Simulation hub(nullptr, 3);
  hub.World().StartHub(sim::Vec2(0, 4), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
  hub.World().AddHubPlayer(1, sim::Vec2{});
  AuthorityActions actions(Session);
  actions.BindSeat(1, 1);
  const std::vector<PlayerAction> batch{PlayerAction::Learn(1), PlayerAction::Ping(4),
                                        PlayerAction::ClaimClass(sim::ClassId::Cryomancer)};
  ASSERT_EQ(actions.Enqueue(Id(1, 1), 1, batch), AuthorityActionAdmission::Queued);
  // Two steps are enough for three actions: Learn is answered without taking a step, so the ping
  // goes in the first and the claim in the second.
  for (int i = 0; i < 2; ++i) StepHub(hub, actions, 1);
  std::vector<AuthorityActionResult> results(8);
  ASSERT_EQ(actions.CopyResults(1, 0, results), 3);
  EXPECT_EQ(results[0].Outcome, AuthorityActionOutcome::Unsupported);
  EXPECT_EQ(results[1].Outcome, AuthorityActionOutcome::Accepted);
  EXPECT_EQ(results[2].Outcome, AuthorityActionOutcome::Accepted);
}

// A member arriving or leaving moves the hub's context; a class claim made
// just before it is still the member's, or the party can never set off.
TEST(AuthorityActions, AHubClaimMadeBeforeAnArrivalStillStands) {
  sim::Simulation hub(nullptr, 3);
  hub.World().StartHub(sim::Vec2(0, 4), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
  hub.World().AddHubPlayer(1, sim::Vec2{});
  hub.World().AddHubPlayer(2, sim::Vec2(1, 0));
  AuthorityActions actions(Session);
  actions.BindSeat(1, 1);
  actions.BindSeat(2, 1);
  const std::vector<PlayerAction> claim{PlayerAction::ClaimClass(sim::ClassId::Stormcaller)};
  // Any mismatch of context makes a ping stale, as shown earlier; a class claim is the exception.
  // It is filed here for context 3 and carried out in 4.
  ASSERT_EQ(actions.Enqueue(Id(2, 1), 3, claim), AuthorityActionAdmission::Queued);
  // The third member's arrival took the context from 3 to 4.
  StepHub(hub, actions, 4);
  std::vector<AuthorityActionResult> results(8);
  ASSERT_EQ(actions.CopyResults(2, 0, results), 1);
  EXPECT_EQ(results[0].Outcome, AuthorityActionOutcome::Accepted);
  // The result alone could say accepted without effect, so the world is checked for the class as
  // well.
  EXPECT_EQ(hub.World().FindPlayer(2)->HubClass, static_cast<int>(sim::ClassId::Stormcaller));
}

TEST(AuthorityActions, MisuseOfTheStepOrderThrows) {
  Queue q;
  const auto& world = q.Simulation.World();
  const auto first = q.Actions->PrepareCommands(&world, Phase, 1, {}, 1, nullptr);
  const auto again = q.Actions->PrepareCommands(&world, Phase, 1, {}, 1, nullptr);
  // The same storage comes back, so preparing again before the step does not take a second action
  // from the queue.
  EXPECT_EQ(first.data(), again.data());
  // While a step is prepared, its actions are neither waiting nor answered, so rebinding a seat or
  // flushing is refused.
  EXPECT_THROW(q.Actions->BindSeat(2, 2), sim::InvalidOperationException);
  EXPECT_THROW(q.Actions->Flush(AuthorityActionOutcome::StalePhase, 1, 0),
               sim::InvalidOperationException);
  const std::vector<sim::PlayerCommand> copy(first.begin(), first.end());
  // Two steps for one preparation put the world a step past the one that was prepared. From then
  // on both preparing and observing refuse, because the events could not be matched to the
  // commands.
  q.Simulation.Step(copy);
  q.Simulation.Step(copy);
  try {
    q.Actions->PrepareCommands(&world, Phase, 1, {}, 1, nullptr);
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Observe the matching actual step before preparing a new one");
  }
  const std::vector<sim::SimEvent> none;
  EXPECT_THROW(q.Actions->ObserveStep(&world, &none, 1), sim::InvalidOperationException);
  EXPECT_THROW(AuthorityActions(0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(q.Actions->Flush(AuthorityActionOutcome::Refused, 1, 0), sim::Exception);
}

TEST(AuthorityActions, ANewOccupantEndsTheOldOnesBatchesAndRestartsSequences) {
  Queue q;
  ASSERT_EQ(q.Actions->Enqueue(Id(2, 1), 1, Queue::Pings(2)), AuthorityActionAdmission::Queued);
  // Ends occupant 1's claim to the seat: both of its waiting pings are answered at once, without a
  // step, and stay readable as results.
  q.Actions->BindSeat(2, 2);
  const auto results = q.Results(2);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].Outcome, AuthorityActionOutcome::OccupantReplaced);
  // Sequence 1 is accepted again because counting restarts with the occupant.
  EXPECT_EQ(q.Actions->Enqueue(Id(2, 1, Phase, 2), 1, Queue::Pings(1)),
            AuthorityActionAdmission::Queued);
  // The occupant number cannot go back; otherwise late batches of the old occupant would match the
  // seat again.
  EXPECT_THROW(q.Actions->BindSeat(2, 1), sim::ArgumentOutOfRangeException);
}

}  // namespace
