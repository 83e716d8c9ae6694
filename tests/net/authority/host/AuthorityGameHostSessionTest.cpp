/*
 * Exercises the host's session, which ties together seats, the bound world, queued actions,
 * inputs, bots and the publishing of state. A test claims seats, binds a hub or a run with a list
 * of which seat plays which actor, and then steps. Each successful BindWorld opens a new phase,
 * and changes within a phase move a context revision. Between PrepareCommands and ObserveStep the
 * session is locked: publishing and changes of ownership throw.
 */
#include "net/authority/host/AuthorityGameHostSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace {

using net::AuthorityActionAdmission;
using net::AuthorityActionOutcome;
using net::AuthorityActionResult;
using net::AuthorityGameFailure;
using net::AuthorityGameHostSession;
using net::AuthoritySeatActor;
using net::AuthoritySeatAdmission;
using net::AuthoritySeatBinding;
using net::AuthoritySeatView;
using net::AuthoritySeatWire;
using sim::ClassId;

constexpr std::int32_t Session = 7;
// The session is built with this wire and recognises the host by it. Calls made with it act for
// seat 1.
constexpr AuthoritySeatWire HostWire{1, 0};
constexpr AuthoritySeatWire GuestWire{1, 5};

// The tag tells claims apart. Presenting the same tag again is how a guest is recognised after its
// connection has changed.
std::array<std::uint8_t, 32> ClaimOf(std::uint8_t tag) {
  std::array<std::uint8_t, 32> c{};
  c[0] = tag;
  c[17] = 9;
  return c;
}

std::unique_ptr<AuthorityGameHostSession> NewSession() {
  return std::make_unique<AuthorityGameHostSession>(Session, HostWire,
                                                    net::AuthorityGameLimits::Default());
}

std::unique_ptr<sim::Simulation> NewHub(int players = 1) {
  auto hub = std::make_unique<sim::Simulation>(nullptr, 3);
  hub->World().StartHub(sim::Vec2(0, 6), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
  // Actors are numbered from 1, which ActorsOf relies on when it gives seat s the actor s.
  for (int id = 1; id <= players; ++id) hub->World().AddHubPlayer(id, sim::Vec2(id, 0));
  return hub;
}

std::unique_ptr<sim::Simulation> NewRun(std::vector<ClassId> classes, bool practice = false) {
  auto run = std::make_unique<sim::Simulation>(nullptr, 7);
  if (practice)
    run->StartPractice(classes);
  else
    run->StartRun(7, classes);
  return run;
}

// Seat s plays actor s with the seat's current occupant.
std::vector<AuthoritySeatActor> ActorsOf(const AuthorityGameHostSession& session, int seats) {
  std::vector<AuthoritySeatActor> actors;
  for (int s = 1; s <= seats; ++s) {
    AuthoritySeatView view;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(session.Seats().TryGetSeat(s, view)) << s;
    actors.emplace_back(s, view.OccupantGeneration, s);
  }
  return actors;
}

// The classes of a run whose seats 2 and up were reserved as bots.
std::vector<ClassId> ClassesOf(const AuthorityGameHostSession& session, ClassId host, int seats) {
  std::vector<ClassId> classes{host};
  // SeatClass has the bots' classes only after PreparePhaseBots, so that must be called first.
  // BindWorld later compares these classes with the run's.
  for (int s = 2; s <= seats; ++s) classes.push_back(static_cast<ClassId>(session.SeatClass(s)));
  return classes;
}

TEST(AuthorityGameHostSession, PublishesEveryFifteenthOfASecondOnAGridFromZero) {
  auto session = NewSession();
  auto hub = NewHub();
  ASSERT_TRUE(session->BindWorld(hub.get(), ActorsOf(*session, 1)));
  std::vector<int> published;
  AuthorityGameFailure failure{};
  // Frames are a sixtieth of a second and slots a fifteenth, so frames 0, 4, 8 and so on land on a
  // slot. Seating the guest at frame 10 forces one publication between slots but does not move the
  // grid: the next is at 12, not 14.
  for (int frame = 0; frame <= 40; ++frame) {
    if (frame == 10) {
      AuthoritySeatBinding binding;
      ASSERT_EQ(session->ClaimGuest(ClaimOf(1), GuestWire, binding),
                AuthoritySeatAdmission::Claimed);
    }
    if (session->TryPublish(frame / 60.0, failure)) published.push_back(frame);
    EXPECT_EQ(failure, AuthorityGameFailure::None);
  }
  // Every fourth frame, and the one at which the guest was seated.
  EXPECT_EQ(published, (std::vector<int>{0, 4, 8, 10, 12, 16, 20, 24, 28, 32, 36, 40}));
  // Eleven slots from 0 to 40 and the extra one at frame 10.
  EXPECT_EQ(session->Publisher().Sequence(), 12);

  // Time running backwards is an error. The same time again is not: nothing is due, so the call
  // returns false without a failure.
  EXPECT_FALSE(session->TryPublish(39 / 60.0, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);
  EXPECT_FALSE(session->TryPublish(40 / 60.0, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::None);
  for (const double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(session->TryPublish(bad, failure));
    EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);
  }

  // The guest gets the newest frame and a receipt only once it has an actor.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(session->Publisher().MaximumPacketBytes()));
  int n = 0;
  // State goes to a seated guest even before it has an actor. The host's wire is refused, as there
  // is nobody to send to.
  EXPECT_TRUE(session->TryWriteState(GuestWire, bytes, n, failure));
  EXPECT_GT(n, 0);
  EXPECT_FALSE(session->TryWriteState(HostWire, bytes, n, failure));
  net::AuthorityGameInputReceipt receipt;
  EXPECT_FALSE(session->TryGetPublishedInputReceipt(GuestWire, receipt));
  EXPECT_TRUE(session->TryGetPublishedInputReceipt(HostWire, receipt));
  // The receipt belongs to the last published frame, number 12.
  EXPECT_EQ(receipt.StateSequence, 12);
}

TEST(AuthorityGameHostSession, ANewPhaseAnswersQueuedBatchesStaleAndPublishesAtOnce) {
  auto session = NewSession();
  auto hub = NewHub();
  ASSERT_TRUE(session->BindWorld(hub.get(), ActorsOf(*session, 1)));
  AuthorityGameFailure failure{};
  ASSERT_TRUE(session->TryPublish(0, failure));
  const std::vector<sim::PlayerAction> pings(2, sim::PlayerAction::Ping(3));
  ASSERT_EQ(session->EnqueueActions(HostWire, {Session, 1, 1, 1, 1}, 1, pings),
            AuthorityActionAdmission::Queued);
  // Both batches use sequence 2, the next one due, so the order is not what refuses them. The
  // host's wire names seat 2, and then a wire that holds no seat names seat 1.
  EXPECT_EQ(session->EnqueueActions(HostWire, {Session, 2, 1, 1, 2}, 1, pings),
            AuthorityActionAdmission::BadIdentity);
  EXPECT_EQ(session->EnqueueActions(GuestWire, {Session, 1, 1, 1, 2}, 1, pings),
            AuthorityActionAdmission::BadIdentity);

  auto run = NewRun({ClassId::Pyromancer});
  // Binding a second world moves the phase from 1 to 2 and starts the context again at 1. The two
  // pings waiting under phase 1 are answered here, without a step, so the client is not left
  // waiting for them.
  ASSERT_TRUE(session->BindWorld(run.get(), ActorsOf(*session, 1)));
  EXPECT_EQ(session->PhaseEpoch(), 2);
  EXPECT_EQ(session->ContextRevision(), 1);
  EXPECT_EQ(session->RoomGeneration(), 1);
  std::vector<AuthorityActionResult> results(4);
  ASSERT_EQ(session->Actions().CopyResults(1, 0, results), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(results[static_cast<std::size_t>(i)].Outcome, AuthorityActionOutcome::StalePhase);
    EXPECT_EQ(results[static_cast<std::size_t>(i)].StateRevision, 2);
  }
  // Between two slots of the grid, and still published.
  EXPECT_TRUE(session->TryPublish(0.02, failure));
  EXPECT_FALSE(session->TryPublish(0.03, failure));
  // The hub's presentation capture went with its phase.
  EXPECT_EQ(hub->World().PresentationObserver(), nullptr);
  EXPECT_EQ(run->World().PresentationObserver(), session->Presentation());
}

TEST(AuthorityGameHostSession, BindingRefusesAnActorListThatDoesNotFit) {
  auto session = NewSession();
  // Fills seats 2 to 4 with bots, so that a full list has four actors.
  session->PreparePhaseBots(7, true);
  const std::vector<ClassId> classes = ClassesOf(*session, ClassId::Pyromancer, 4);
  auto run = NewRun(classes);
  std::vector<AuthoritySeatActor> all = ActorsOf(*session, 4);

  // Still four entries, but seat 1 is missing and seat 2 is there twice, so a check of the length
  // alone would let it through.
  std::vector<AuthoritySeatActor> noHost(all.begin() + 1, all.end());
  noHost.emplace_back(2, 1, 1);
  EXPECT_FALSE(session->BindWorld(run.get(), noHost));
  // Three actors for a run of four members.
  EXPECT_FALSE(session->BindWorld(run.get(), std::span(all).first(3)));
  std::vector<AuthoritySeatActor> twice = all;
  // Seats 3 and 4 would both play actor 3, and actor 4 would have no seat.
  twice[3].ActorId = 3;
  EXPECT_FALSE(session->BindWorld(run.get(), twice));
  // A bot whose run member has another class.
  std::vector<ClassId> other = classes;
  // Adding one modulo three always gives a different class: 0 becomes 1, and 2 becomes 0.
  other[1] = static_cast<ClassId>((static_cast<int>(other[1]) + 1) % 3);
  auto mismatched = NewRun(other);
  EXPECT_FALSE(session->BindWorld(mismatched.get(), all));
  // Bots in a practice run.
  auto practice = NewRun(classes, true);
  EXPECT_FALSE(session->BindWorld(practice.get(), all));
  // The refused bindings opened no phase, so the good one below still starts from a clean state.
  EXPECT_EQ(session->PhaseEpoch(), 0);

  ASSERT_TRUE(session->BindWorld(run.get(), all));
  // Actor s has bit s - 1, so actors 2, 3 and 4 give 2 + 4 + 8 = 14 and the host's bit stays
  // clear.
  EXPECT_EQ(run->World().Run->BotActors, 0b1110);
  EXPECT_EQ(session->Bots().Count(), 3);
  try {
    // The bots are now part of the run's members, so choosing them again has to wait until the
    // expedition is over.
    session->PreparePhaseBots(7, true);
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Bot roster is fixed for an active expedition.");
  }
}

TEST(AuthorityGameHostSession, PreparingTwiceReturnsTheSameCommandsWithoutDecidingTwice) {
  auto session = NewSession();
  session->PreparePhaseBots(7, true);
  auto run = NewRun(ClassesOf(*session, ClassId::Pyromancer, 4));
  ASSERT_TRUE(session->BindWorld(run.get(), ActorsOf(*session, 4)));
  // Session Step does a whole cycle of preparing, stepping and observing, so nothing is left
  // prepared when the loop ends.
  for (int i = 0; i < 5; ++i) session->Step();
  const auto first = session->PrepareCommands();
  // The count is read after the first preparation. If the second one let the bots decide again,
  // they would be a decision ahead of the step that is taken.
  const std::int64_t decisions = session->Bots().Decisions;
  const auto second = session->PrepareCommands();
  EXPECT_EQ(first.data(), second.data());
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(session->Bots().Decisions, decisions);

  // Nothing may change ownership while prepared.
  try {
    session->Disconnect(GuestWire);
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Observe the matching actual step before changing session ownership");
  }
  AuthorityGameFailure failure{};
  // Publishing is refused for the same reason: the world is between preparation and observation.
  EXPECT_THROW(session->TryPublish(1, failure), sim::InvalidOperationException);
  const std::vector<sim::PlayerCommand> commands(first.begin(), first.end());
  const auto events = run->Step(commands);
  // Closes the cycle opened by PrepareCommands: five whole steps before and this one make six.
  // Observing again fails because each preparation is good for one observation.
  session->ObserveStep(&events);
  EXPECT_EQ(session->SimulationSteps(), 6);
  try {
    session->ObserveStep(&events);
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "No prepared actual step");
  }
  // Disposing twice is allowed, while using the session after it throws.
  session->Dispose();
  EXPECT_THROW(session->PrepareCommands(), net::ObjectDisposedException);
  session->Dispose();
}

TEST(AuthorityGameHostSession, UnboundOrSuspendedHostsRefuseToStep) {
  auto session = NewSession();
  try {
    session->PrepareCommands();
    FAIL();
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Bind the host world first");
  }
  auto run = NewRun({ClassId::Pyromancer});
  ASSERT_TRUE(session->BindWorld(run.get(), ActorsOf(*session, 1)));
  const int tick = run->World().Tick;
  const sim::PlayerCommand move(1, sim::Vec2(1, 0), sim::Vec2(0, 4), sim::Buttons::None,
                                std::nullopt, {});
  // Filed for two ticks ahead, so it is still waiting when the host is suspended.
  EXPECT_TRUE(
      session->SubmitInput(HostWire, 1, net::AuthorityInput(1, tick + 2, move, 0, 0, 0, {})));
  EXPECT_FALSE(
      session->SubmitInput(HostWire, 2, net::AuthorityInput(2, tick + 3, move, 0, 0, 0, {})));
  // Suspending stops the host from stepping and from taking input.
  session->SetHostSuspended(true);
  EXPECT_TRUE(session->HostSuspended());
  EXPECT_FALSE(
      session->SubmitInput(HostWire, 1, net::AuthorityInput(3, tick + 4, move, 0, 0, 0, {})));
  EXPECT_THROW(session->PrepareCommands(), sim::InvalidOperationException);
  session->SetHostSuspended(false);
  // The input filed before the suspension was dropped with it.
  session->Step();
  const auto commands = session->PrepareCommands();
  EXPECT_EQ(commands[0].Move, sim::Vec2{});
}

TEST(AuthorityGameHostSession, BotChoicesBelongToFreeSeatsInTheHub) {
  auto session = NewSession();
  auto hub = NewHub();
  EXPECT_FALSE(session->SelectBot(2, 1, 0));  // no hub bound
  ASSERT_TRUE(session->BindWorld(hub.get(), ActorsOf(*session, 1)));
  // The host's seat is never free, so it has no bot choice; a free seat has one before anybody
  // picks it.
  EXPECT_FALSE(session->BotChoiceFor(1).Present());
  EXPECT_TRUE(session->BotChoiceFor(2).Present());
  const std::int32_t metadata = session->MetadataRevision();
  // The revision moves only if the choice really changes. The first call makes seat 2 a
  // Cryomancer; the second succeeds but changes nothing, so nothing new has to be announced.
  ASSERT_TRUE(session->SelectBot(2, 1, 0));
  EXPECT_EQ(session->BotChoiceFor(2).Loadout.Class, ClassId::Cryomancer);
  EXPECT_EQ(session->MetadataRevision(), metadata + 1);
  ASSERT_TRUE(session->SelectBot(2, 1, 0));
  EXPECT_EQ(session->MetadataRevision(), metadata + 1);

  AuthoritySeatBinding binding;
  // The guest takes seat 2, the first free one, and the bot chosen for it gives way.
  ASSERT_EQ(session->ClaimGuest(ClaimOf(1), GuestWire, binding), AuthoritySeatAdmission::Claimed);
  ASSERT_EQ(binding.Seat.SeatId, 2);
  EXPECT_FALSE(session->SelectBot(2, 2, 0));
  EXPECT_FALSE(session->BotChoiceFor(2).Present());
  EXPECT_FALSE(session->SelectBot(3, 1, 9));  // an unknown theme

  auto run = NewRun({ClassId::Pyromancer});
  // Choices are for the hub only. With a run bound, even the free seat 3 shows none.
  ASSERT_TRUE(session->BindWorld(run.get(), ActorsOf(*session, 1)));
  EXPECT_FALSE(session->SelectBot(3, 1, 0));
  EXPECT_FALSE(session->BotChoiceFor(3).Present());
}

TEST(AuthorityGameHostSession, AGuestWhoReconnectsInARunGetsItsBodyBackWithItsRunClass) {
  auto session = NewSession();
  AuthoritySeatBinding binding;
  // The guest is seated before the bots are prepared, so these fill only seats 3 and 4.
  ASSERT_EQ(session->ClaimGuest(ClaimOf(1), GuestWire, binding), AuthoritySeatAdmission::Claimed);
  session->PreparePhaseBots(7, true);
  std::vector<ClassId> classes = ClassesOf(*session, ClassId::Pyromancer, 4);
  // The run decides the guest's class. It has to outlast the disconnection, so it is set to a
  // known one.
  classes[1] = ClassId::Stormcaller;
  auto run = NewRun(classes);
  ASSERT_TRUE(session->BindWorld(run.get(), ActorsOf(*session, 4)));
  for (int i = 0; i < 10; ++i) session->Step();

  const std::int32_t context = session->ContextRevision();
  // Disconnecting removes the body from the world but keeps the seat and its class, so the same
  // claim can come back.
  ASSERT_TRUE(session->Disconnect(GuestWire));
  EXPECT_EQ(run->World().FindPlayer(2), nullptr);
  EXPECT_EQ(session->ContextRevision(), context + 1);
  EXPECT_EQ(session->SeatClass(2), static_cast<int>(ClassId::Stormcaller));
  for (int i = 0; i < 10; ++i) session->Step();

  // A stranger cannot join a running run; the guest comes back.
  EXPECT_EQ(session->ClaimGuest(ClaimOf(2), {1, 8}, binding),
            AuthoritySeatAdmission::JoinUnavailable);
  // The same claim on a new wire resumes seat 2. The connection generation goes to 2, which tells
  // the new link's traffic from the old one's.
  ASSERT_EQ(session->ClaimGuest(ClaimOf(1), {2, 6}, binding), AuthoritySeatAdmission::Resumed);
  EXPECT_EQ(binding.Seat.ConnectionGeneration, 2);
  const sim::PlayerState* back = run->World().FindPlayer(2);
  ASSERT_NE(back, nullptr);
  const sim::RunPlayer* member = sim::RunState::For(run->World().Run.get(), 2);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Class, ClassId::Stormcaller);
  EXPECT_GT(session->ContextRevision(), context + 1);
  session->Step();

  // Leaving gives the seat up: the next claim is a new occupant.
  ASSERT_TRUE(session->Leave({2, 6}));
  AuthoritySeatView view;
  EXPECT_FALSE(session->Seats().TryGetSeat(2, view));
  EXPECT_EQ(run->World().FindPlayer(2), nullptr);
}

}  // namespace

namespace {

TEST(AuthorityGameHostSession, AutomaticBotChoicesFollowTheHumansClasses) {
  auto session = NewSession();
  auto hub = NewHub();
  ASSERT_TRUE(session->BindWorld(hub.get(), ActorsOf(*session, 1)));
  // A guest arrives in the hub as the game loop admits one.
  AuthoritySeatBinding binding;
  ASSERT_EQ(session->ClaimGuest(ClaimOf(1), GuestWire, binding), AuthoritySeatAdmission::Claimed);
  // Claiming gives the guest a seat but no body in the hub. The body is added first, then the seat
  // is linked to it, and then the session is told that the context changed.
  hub->World().AddHubPlayer(2, sim::Vec2(2, 0));
  ASSERT_TRUE(session->Seats().SetPhaseActors(session->PhaseEpoch(), ActorsOf(*session, 2)));
  session->NotifyContextChanged();
  // The bots' automatic choices are worked out in a step, so one has to run before they are read.
  session->Step();
  const ClassId third = session->BotChoiceFor(3).Loadout.Class;
  const ClassId fourth = session->BotChoiceFor(4).Loadout.Class;
  ASSERT_NE(third, fourth);
  // The two people take the companions' classes: seat 3 moves to the one left.
  hub->World().FindPlayer(1)->HubClass = static_cast<int>(third);
  hub->World().FindPlayer(2)->HubClass = static_cast<int>(fourth);
  const std::int32_t metadata = session->MetadataRevision();
  session->Step();
  // The revision rises by one for the step: seat 3 moves and seat 4 keeps its class although a
  // person now has it too.
  EXPECT_EQ(session->MetadataRevision(), metadata + 1);
  EXPECT_NE(session->BotChoiceFor(3).Loadout.Class, third);
  EXPECT_NE(session->BotChoiceFor(3).Loadout.Class, fourth);
  EXPECT_EQ(session->BotChoiceFor(4).Loadout.Class, fourth);
  // With the people's classes unchanged, another step must leave the choices alone; otherwise the
  // revision would rise with every step.
  session->Step();
  EXPECT_EQ(session->MetadataRevision(), metadata + 1);
}

}  // namespace
