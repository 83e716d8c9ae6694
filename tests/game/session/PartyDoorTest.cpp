/*
 * Drives the party door, the party pump and the run launch on a headless platform, with loopback
 * ends or a stub wire in place of a relay. A test swaps the host, join or connect operation for a
 * lambda that answers before it returns, starts an action, steps frames and reads the outcome from
 * shared static state: the role, the live pump, the take-home message, the stored preferences.
 * That state outlives a test, so the Door fixture resets it first and restores the operations
 * afterwards. Messages and announcements are read by taking them, so the order of the checks
 * matters.
 */
#include "game/session/PartyDoor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/PartyPump.h"
#include "game/session/PartyStartUp.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/sys/Log.h"
#include "sim/core/Errors.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/PlainWire.h"

namespace {

using game::PartyDoor::Problem;
using net::PartyStage;

// A guest wire whose reliable delivery has broken down.
class BrokenWire final : public net::IPartyWire {
 public:
  void Dispose() override {}
  // Seat 1 without the host's role, so the code under test treats this side as a guest.
  int LocalId() const override { return 1; }
  bool IsHost() const override { return false; }
  int MaxFrameBytes() const override { return 1024; }
  // Frames vanish silently here; the breakdown shows only through SendFailed and SendFailure,
  // which a caller has to ask for.
  void Send(std::span<const std::uint8_t>, int) override {}
  void Poll() override {}
  std::optional<std::string> JoinCode() const override { return "BROKE1"; }
  std::optional<std::string> ConnectFailure() const override { return std::nullopt; }
  // True from the first call, so the party is already broken when the pump is attached and no
  // traffic is needed to get there.
  bool SendFailed() const override { return true; }
  // The party's end must carry this text to the player word for word;
  // ASendFailureEndsThePartyWithItsText compares the two.
  std::optional<std::string> SendFailure() const override {
    return "peer 0 has not acknowledged anything for 256 frames; commands are being dropped and "
           "the party can no longer be kept in step";
  }
};

// Holds the broken wire by value and hands out plain pointers to it, so those pointers are good
// only while the backend lives. Its operations complete before they return and report no error,
// which leaves the wire's send failure as the only thing that goes wrong.
class BrokenBackend final : public net::IPartyBackend {
 public:
  net::IPartyWire* Wire() const override { return &wire; }
  void SignInAsync(net::PartyDone done) override { done(std::nullopt); }
  void HostAsync(int, net::PartyWireDone done) override { done(&wire, std::nullopt); }
  void JoinAsync(const std::string&, net::PartyWireDone done) override {
    done(&wire, std::nullopt);
  }
  void Dispose() override { ++disposed; }
  // Mutable because Wire() is const and still returns a pointer through which the wire can be
  // changed.
  mutable BrokenWire wire;
  int disposed = 0;
};

// A function pointer, so Over(end) builds a transport over one loopback end. Unlike LockstepOver
// below, such a transport brings an authority network when it is made the active one.
constexpr auto Over = &test_support::LoopbackTransport;

// A party played in lockstep: its transport has no authority lane.
std::shared_ptr<net::RelayTransport> LockstepOver(net::LoopbackEnd& end) {
  auto backend = std::make_unique<test_support::PlainBackend>(end);
  // Read while the local pointer still owns the backend, since the move on the next line leaves it
  // null. Moving ownership does not move the object, so the address stays right.
  net::IPartyWire* wire = backend->Wire();
  return std::make_shared<net::RelayTransport>(std::move(backend), wire);
}

// A playing headless platform with the two party scenes, a preferences store
// of its own and the door's default operations put back afterwards.
struct Door : ::testing::Test {
  void SetUp() override {
    // The test's name is part of the folder's name, so two tests of this fixture do not share a
    // preferences file.
    folder = std::filesystem::temp_directory_path() /
             ("velmora-door-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that stopped early may have left a folder of the same name, and its saved codes or
    // claims would change what a test finds.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    net::PartyPreferences::Use(
        std::make_unique<platform::PreferenceStore>(folder / "preferences.json"));
    game::RunLaunch::Reset();
    game::RunLaunch::ClearActiveTransport();
    // Both builders are empty: a scene change runs its course without a game being built. They are
    // registered before host.Start, which names one of them.
    platform::Scenes::Register("Hub", [] {});
    platform::Scenes::Register("DungeonRoom", [] {});
    // The accessors return references that tests assign through, so the defaults are copied here,
    // before a test body can replace them.
    savedHost = game::PartyDoor::Host();
    savedJoin = game::PartyDoor::Join();
    savedConnect = game::PartyPump::Connect();
    host.Start("Hub");
    // The door and the pump keep static state between tests of one process. Resetting them keeps,
    // for one, announcements queued by an earlier test out of this one.
    game::PartyDoor::ResetOnLoad();
    game::PartyPump::ResetRecoveryOffer();
  }
  void TearDown() override {
    // Dropped before the frames below, because the hook may hold a reference to a local of the
    // test body, which has already returned.
    eachFrame = nullptr;
    // The pump is stopped and two frames are run while the platform and the test's own operations
    // are still in place, so work left pending by the stop does not meet the restored defaults.
    game::PartyPump::StopLive();
    Frames(2);
    game::PartyDoor::Host() = savedHost;
    game::PartyDoor::Join() = savedJoin;
    game::PartyPump::Connect() = savedConnect;
    // AReconnectThatFailsThreeTimesGivesUp sets this pause to zero; later tests get two seconds
    // back.
    game::PartyPump::ReconnectRetrySeconds() = 2.0f;
    host.Quit();
    game::RunLaunch::ClearActiveTransport();
    // The store's file lies in the folder deleted next, so the store is replaced first.
    net::PartyPreferences::Use(nullptr);
    std::filesystem::remove_all(folder);
  }
  // Makes three ends but connects only end 1 to the host's end 0. Both are polled by hand, so the
  // connection is seen without stepping a platform frame.
  void ConnectThree() {
    party = std::make_unique<net::LoopbackParty>(3);
    party->Connect(1);
    party->End(0).Poll();
    party->End(1).Poll();
  }
  // Each round steps the platform by 1/60 s, runs the test's hook and then polls the ends of
  // party, so Frames(3) covers 0.05 s and polls each end three times. A loopback party held
  // elsewhere than in party is not polled here.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      host.Step(1.0 / 60.0);
      if (eachFrame) eachFrame();
      if (party)
        for (int end = 0; end < party->Ends(); ++end) party->End(end).Poll();
    }
  }
  std::filesystem::path folder;
  // The headless platform, not the host of a party; a party's host sits at party->End(0).
  platform::Platform host;
  // Null until a test needs one. Transports are built over references to its ends, so it has to
  // outlive them; TearDown clears the active transport while it still stands.
  std::unique_ptr<net::LoopbackParty> party;
  std::function<void()> eachFrame;
  game::PartyDoor::HostOperation savedHost;
  game::PartyDoor::JoinOperation savedJoin;
  game::PartyPump::Connector savedConnect;
};

// A version reason is shown as it came, while sign-in and create reasons give way to a fixed
// sentence. Join and connect reasons are sorted by what they say: a code word such as
// "InvalidJoinCode" and a phrase in capitals in mid-sentence both end at "No party with that
// code."
TEST(PartyDoorText, EachFailureReadsAsItsSentence) {
  struct Case {
    PartyStage Stage;
    std::optional<std::string> Reason;
    std::string Text;
  };
  const std::vector<Case> cases{
      {PartyStage::Version, "Host runs 0.8.0 or older, you run 0.9.0",
       "Host runs 0.8.0 or older, you run 0.9.0"},
      {PartyStage::SignIn, "SessionNotFound: x", "Could not reach the party servers."},
      {PartyStage::CreateSession, "full", "Could not open a party. Try again."},
      {PartyStage::JoinSession, "SessionNotFound: no session has that code",
       "No party with that code."},
      {PartyStage::JoinSession, "InvalidJoinCode: bad", "No party with that code."},
      {PartyStage::JoinSession, "an INVALID CHARACTER in it", "No party with that code."},
      {PartyStage::JoinSession, "no join code was given", "No party with that code."},
      {PartyStage::JoinSession, "SessionConflict: twice", "You're already in that party."},
      {PartyStage::JoinSession, "you are already a member", "You're already in that party."},
      {PartyStage::JoinSession, "SessionFull: the session is full", "That party is full."},
      {PartyStage::JoinSession, "SessionLocked: locked", "That party is closed."},
      {PartyStage::JoinSession, "SessionDeleted: gone", "That party is closed."},
      {PartyStage::Connect, "the host closed the connection during the handshake",
       "That party is closed."},
      {PartyStage::Connect, "gave up connecting to the host through Relay after 20000 ms",
       "Could not connect to that party."},
      {PartyStage::Connect, std::nullopt, "Could not connect to that party."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Problem(c.Stage, c.Reason), c.Text) << c.Reason.value_or("(none)");
  EXPECT_EQ(game::PartyDoor::StageWord(PartyStage::Version), "Version check");
  // A number cast to a stage must still give a word that can be put on the screen.
  EXPECT_EQ(game::PartyDoor::StageWord(static_cast<PartyStage>(9)), "Connection");
}

// Eight announcements are kept. Of the nine sent, "news 1" is pushed out and "news 2" to "news 9"
// come back in the order they were sent.
TEST(PartyPumpAnnouncements, ANinthDropsTheOldestAndTheyAreTakenInOrder) {
  // This test has no fixture, so it empties the queue itself; news left from an earlier test would
  // shift the numbers.
  game::PartyPump::ResetRecoveryOffer();
  for (int i = 1; i <= 9; ++i) game::PartyPump::Announce("news " + std::to_string(i));
  std::string text;
  for (int i = 2; i <= 9; ++i) {
    ASSERT_TRUE(game::PartyPump::TryTakeAnnouncement(text));
    EXPECT_EQ(text, "news " + std::to_string(i));
  }
  EXPECT_FALSE(game::PartyPump::TryTakeAnnouncement(text));
  // The string still held "news 9" from the last successful take. A failed take clears it, so a
  // caller that ignores the result does not show old news again.
  EXPECT_TRUE(text.empty());
  // A start of the process empties the queue.
  game::PartyPump::Announce("stale");
  game::PartyPump::ResetRecoveryOffer();
  EXPECT_FALSE(game::PartyPump::TryTakeAnnouncement(text));
}

// The callback's answer decides where a failure goes. False means nobody showed the text, so it is
// kept as the take-home message; true means it was shown and is used up.
TEST_F(Door, AJoinGoesInTrimmedAndUpperCasedAndAFailureWaitsForTheHub) {
  std::vector<std::string> asked;
  // Answers within the call, so the frames for which the door stays busy are its own and not a
  // wait for the reply.
  game::PartyDoor::Join() = [&asked](const std::string& code, net::PartyConnectDone done) {
    asked.push_back(code);
    done(net::PartyConnectResult::Failure(PartyStage::JoinSession, "SessionNotFound: nope"));
  };
  // Nothing is left after trimming, so no attempt starts and the door does not turn busy.
  game::PartyDoor::BeginJoin(std::string("   "));
  EXPECT_FALSE(game::PartyDoor::Busy());
  game::PartyDoor::BeginJoin(std::string(" ab12cd "), [](const std::string&) { return false; });
  EXPECT_TRUE(game::PartyDoor::Busy());
  EXPECT_EQ(game::PartyDoor::ConnectionStatus(), "Joining party");
  game::PartyDoor::BeginJoin(std::string("OTHER1"));  // busy: nothing
  Frames(3);
  // The single entry settles three points: the blank code was not asked for, OTHER1 was dropped
  // while the door was busy, and " ab12cd " went in as "AB12CD".
  EXPECT_EQ(asked, (std::vector<std::string>{"AB12CD"}));
  EXPECT_FALSE(game::PartyDoor::Busy());
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "No party with that code.");

  std::vector<std::string> shown;
  game::PartyDoor::BeginJoin(std::string("zz"), [&shown](const std::string& text) {
    shown.push_back(text);
    return true;
  });
  Frames(3);
  EXPECT_EQ(shown, (std::vector<std::string>{"No party with that code."}));
  // The callback took the text, so no second copy may wait for the hub.
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), std::nullopt);
}

// A successful host operation makes the player Host, but the door stays busy in "Entering party"
// until Arrived is called. Joining elsewhere then gives up that party before the new one has
// answered.
TEST_F(Door, AHostEntersItsPartyAndAHostJoiningElsewhereClosesItsOwnFirst) {
  party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  game::Party guestRoster(&party->End(1), 1);
  game::PartyDoor::Host() = [this](int players, net::PartyConnectDone done) {
    // The door asks for four players whatever the transport offers; this loopback has only two
    // ends.
    EXPECT_EQ(players, 4);
    done(net::PartyConnectResult::Success(Over(party->End(0))));
  };
  game::PartyDoor::BeginHost();
  Frames(4);
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Host);
  EXPECT_TRUE(game::PartyDoor::Busy());
  EXPECT_TRUE(game::PartyDoor::Transitioning());
  EXPECT_EQ(game::PartyDoor::ConnectionStatus(), "Entering party");
  EXPECT_TRUE(game::RunLaunch::TakeWaystoneArrival());
  ASSERT_NE(game::PartyPump::Live(), nullptr);
  EXPECT_EQ(game::RunLaunch::JoinCode(), std::nullopt);  // a host has none
  game::PartyDoor::BeginHost();                          // already a host: nothing
  game::PartyDoor::Arrived();
  EXPECT_FALSE(game::PartyDoor::Busy());
  game::PartyDoor::Arrived();  // not transitioning: nothing

  game::PartyDoor::Join() = [](const std::string&, net::PartyConnectDone done) {
    done(net::PartyConnectResult::Failure(PartyStage::JoinSession,
                                          "SessionFull: the session is full"));
  };
  // No frame is stepped before the next checks, so the own party must be closed inside this call.
  // The join fails later, and the player is then Solo and not a host again.
  game::PartyDoor::BeginJoin(std::string("abcdef"));
  EXPECT_EQ(game::PartyPump::Live(), nullptr);
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Solo);
  // One poll of the guest's end delivers the close, which shows that it was sent before the host
  // let its transport go.
  party->End(1).Poll();
  EXPECT_TRUE(guestRoster.HostClosed);
  Frames(4);
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "That party is full.");
}

TEST_F(Door, AGuestGoesHomeWhenItsHostClosesAndForgetsTheParty) {
  party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  // Stands in for the host's side; its one task is to send the close further down.
  game::Party hostRoster(&party->End(0), 1);
  // In lockstep, arriving in the party's hub is what seats a guest.
  game::PartyDoor::Join() = [this](const std::string&, net::PartyConnectDone done) {
    done(net::PartyConnectResult::Success(LockstepOver(party->End(1))));
  };
  game::PartyDoor::BeginJoin(std::string("code12"));
  Frames(4);
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Guest);
  EXPECT_EQ(game::RunLaunch::JoinCode(), "CODE12");
  game::PartyDoor::CloseParty();  // a guest closes nothing
  Frames(3);
  // Seated in the party's hub: a drop from here may be rejoined.
  EXPECT_EQ(game::PartyPump::SavedRecoveryCode(), "CODE12");
  // A close by the host is final, so the saved code is wiped and no rejoin is offered. A
  // connection that is merely lost keeps the code, as
  // LosingTheHostOffersARejoinUnlessADepartureIsScheduled shows.
  hostRoster.SendClose();
  Frames(3);
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Solo);
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "The host closed the party");
  EXPECT_EQ(game::PartyPump::SavedRecoveryCode(), std::nullopt);
}

TEST_F(Door, ASendFailureEndsThePartyWithItsText) {
  auto backend = std::make_unique<BrokenBackend>();
  // Taken before the backend is moved into the transport. The reference stays good only as long as
  // the transport keeps the backend alive.
  BrokenBackend& kept = *backend;
  auto transport = std::make_shared<net::RelayTransport>(std::move(backend), &kept.wire);
  game::RunLaunch::SetActiveTransport(transport, std::string("BROKE1"));
  game::PartyPump::Attach(transport);
  // Gives up the test's own share, so the transport lives only as long as the party's side holds
  // it.
  transport.reset();
  // The wire goes with the transport when the party ends.
  const std::optional<std::string> failure = kept.wire.SendFailure();
  Frames(2);
  // The wire's own sentence arrives unchanged; it is not swapped for one of the door's fixed
  // sentences.
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), failure);
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Solo);
  EXPECT_EQ(game::PartyPump::Live(), nullptr);
}

TEST_F(Door, AChangedPreferenceSendsTheLocalNameAndLookToTheParty) {
  // As the start-up hook does, on every load of the application.
  game::PartyStartUp::FollowPreferences();
  game::PartyStartUp::FollowPreferences();
  game::Preferences::SetPlayerName("Ashen Wren");
  // Without a party a change sends nothing and throws nothing.
  game::Preferences::SetPlayerName("Rime Owl");
  party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  game::RunLaunch::SetActiveTransport(Over(party->End(0)), std::nullopt);
  game::Party guest(&party->End(1), 5);
  Frames(2);
  game::RunLaunch::CurrentParty()->EnteredHub();
  guest.EnteredHub();
  Frames(2);
  // "Rime Owl" was set before there was a party, so the guest can only have it from the host's
  // entry into the hub, not from a change notice.
  EXPECT_EQ(guest.NameOf(0), "Rime Owl");
  // Changed outside the hub's panels, the name still reaches the party.
  std::size_t sent = 0;
  const std::size_t token = game::Preferences::AddChanged([&sent] { ++sent; });
  game::Preferences::SetPlayerName("Static Hare");
  // The handler refers to the local counter, so it is removed before that goes out of scope.
  game::Preferences::RemoveChanged(token);
  Frames(2);
  EXPECT_EQ(sent, 1u);
  EXPECT_EQ(guest.NameOf(0), "Static Hare");
  EXPECT_EQ(guest.LookOf(0), game::PlayerLook::Local());
}

TEST_F(Door, LeavingWithoutAnAuthorityNetworkGoesHomeAtOnce) {
  party = std::make_unique<net::LoopbackParty>(2);
  game::RunLaunch::SetActiveTransport(Over(party->End(0)), std::nullopt);
  game::PartyPump::Attach(game::RunLaunch::ActiveTransport());
  // Plays a code left by an earlier party. Leaving has to wipe it too, or the hub would offer the
  // way back into a party just left.
  net::PartyPreferences::Store().Set(game::PartyPump::RecoveryCodePreference(), "OLD123");
  // No frame follows, so the role, the live pump and the saved code must all be settled when Leave
  // returns.
  game::PartyDoor::Leave();
  EXPECT_EQ(game::PartyDoor::Role(), game::HubRole::Solo);
  EXPECT_EQ(game::PartyPump::Live(), nullptr);
  EXPECT_FALSE(game::PartyPump::HasRecoveryTarget());
  // The player left by choice, so no message waits to explain it.
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), std::nullopt);
}

TEST_F(Door, ADepartureWaitsAtLeastAHundredthOfASecond) {
  party = std::make_unique<net::LoopbackParty>(2);
  // Attaching a second pump takes over Live() but does not stop the first. Whoever holds the
  // replaced pump has to stop it, as this test does near its end.
  game::PartyPump& first = game::PartyPump::Attach(Over(party->End(0)));
  game::PartyPump& second = game::PartyPump::Attach(nullptr);
  EXPECT_EQ(game::PartyPump::Live(), &second);
  EXPECT_FALSE(first.Stopped());
  // Zero is raised to the minimum of 0.01 s, so the message is not there yet when the call
  // returns. A single frame of 1/60 s, about 0.017 s, already passes that wait.
  game::PartyPump::GoHomeSoon(0.0f, std::string("bye"));
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), std::nullopt);
  Frames(2);
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "bye");
  EXPECT_EQ(game::PartyPump::Live(), nullptr);
  EXPECT_FALSE(first.Stopped());
  first.Stop();
  // With no pump live there is nothing to wait for, and the message is there without a frame being
  // stepped.
  game::PartyPump::GoHome(std::string("alone"));
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "alone");
}

TEST_F(Door, AReconnectThatFailsThreeTimesGivesUp) {
  std::vector<std::string> warnings;
  const auto previous = platform::Log::SetSink([&warnings](const platform::LogEntry& entry) {
    if (entry.Level == platform::LogLevel::Warning) warnings.push_back(entry.Line());
  });
  // With no pause between tries, three attempts fit into the three frames below; at two seconds
  // each pause alone would take about 120 frames.
  game::PartyPump::ReconnectRetrySeconds() = 0.0f;
  int tries = 0;
  game::PartyPump::Connect() = [&tries](const std::string& code, net::PartyConnectDone done) {
    ++tries;
    EXPECT_EQ(code, "QQ11QQ");
    done(net::PartyConnectResult::Failure(PartyStage::JoinSession, "SessionNotFound: gone"));
  };
  game::PartyPump& pump = game::PartyPump::Attach(nullptr);
  pump.ReconnectAsync(std::string("QQ11QQ"));
  Frames(3);
  // Put back before the checks, because the sink writes into a local vector.
  platform::Log::SetSink(previous);
  EXPECT_EQ(tries, 3);
  // The log carries the stage and the raw reason, while the player gets a plain sentence with
  // neither.
  const std::string text = "reconnecting to the party failed (JoinSession): SessionNotFound: gone";
  // A warning names the attempt about to start, so the first failure speaks of attempt 2. The
  // third failure has no successor and reports giving up instead.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "[Join] " + text + ". Trying again (attempt 2 of 3).",
                          "[Join] " + text + ". Trying again (attempt 3 of 3).",
                          "[Join] stopped asking to be let into the host's hub: " + text +
                              ". That was attempt 3 of 3. Back to this machine's own hub."}));
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(),
            "Couldn't join the party after 3 attempts. Check the code and try again.");
  EXPECT_FALSE(pump.Reconnecting());
}

TEST_F(Door, ASavedPartyIsOfferedOnceTheHubIsEntered) {
  // Without a profile the key says "default"; a named profile puts its own name there, so profiles
  // on one machine keep separate codes.
  EXPECT_EQ(game::PartyPump::RecoveryPreferenceName(std::nullopt),
            "Velmora.PartyRecovery.default.Code");
  EXPECT_EQ(game::PartyPump::RecoveryPreferenceName("p2"), "Velmora.PartyRecovery.p2.Code");
  net::PartyPreferences::Store().Set(game::PartyPump::RecoveryCodePreference(), "SAVED1");
  EXPECT_TRUE(game::PartyPump::HasRecoveryTarget());
  EXPECT_FALSE(game::PartyPump::RecoveryOffered());
  game::PartyPump::EnteredHub();
  EXPECT_TRUE(game::PartyPump::RecoveryOffered());
  // Dismissing hides the offer but keeps the code, which is why it can be shown again two lines
  // on. Only forgetting removes the code.
  game::PartyPump::DismissRecovery();
  EXPECT_FALSE(game::PartyPump::RecoveryOffered());
  game::PartyPump::ShowRecoveryOffer();
  EXPECT_TRUE(game::PartyPump::RecoveryOffered());

  // Accepting rejoins by the saved code as a recovery: a failure offers again.
  game::PartyPump::Connect() = [](const std::string& code, net::PartyConnectDone done) {
    EXPECT_EQ(code, "SAVED1");
    done(net::PartyConnectResult::Failure(PartyStage::Connect, "gave up"));
  };
  game::PartyPump::AcceptRecovery();
  Frames(2);
  EXPECT_EQ(game::PartyPump::RecoveryStatus(), game::PartyPump::RecoveryNotice::Failed);
  EXPECT_TRUE(game::PartyPump::RecoveryOffered());
  EXPECT_TRUE(game::PartyPump::RecoveryBlocksInput());
  // Forgetting drops both the code and the Failed notice, so nothing is left to offer or to
  // explain.
  game::PartyPump::ForgetRecovery();
  EXPECT_FALSE(game::PartyPump::HasRecoveryTarget());
  EXPECT_EQ(game::PartyPump::RecoveryStatus(), game::PartyPump::RecoveryNotice::None);
}

// The saved code's key is kept between frames: a profile named by new
// arguments must still find its own code, and no other profile's.
TEST_F(Door, TheSavedCodeFollowsTheProfileAsTheArgumentsChange) {
  const std::vector<std::string> before = net::ServicesAuthentication::Arguments();
  const std::vector<std::string> second{"-profile", "p2"};
  const std::vector<std::string> third{"-profile", "p3"};
  // The key is written out in full because the arguments do not name p2 yet, so
  // RecoveryCodePreference would give another profile's key.
  net::PartyPreferences::Store().Set("Velmora.PartyRecovery.p2.Code", "SAVED2");
  // p3 goes first so that its key is the one held when the arguments turn to p2. A key not worked
  // out again would then miss "SAVED2".
  net::ServicesAuthentication::SetArguments(third);
  EXPECT_FALSE(game::PartyPump::HasRecoveryTarget());
  net::ServicesAuthentication::SetArguments(second);
  EXPECT_EQ(game::PartyPump::RecoveryCodePreference(), "Velmora.PartyRecovery.p2.Code");
  EXPECT_EQ(game::PartyPump::SavedRecoveryCode(), "SAVED2");
  // Forgetting while p3 is current may remove p3's entry only; p2's code has to survive it.
  net::ServicesAuthentication::SetArguments(third);
  game::PartyPump::ForgetRecovery();
  net::ServicesAuthentication::SetArguments(second);
  EXPECT_EQ(game::PartyPump::SavedRecoveryCode(), "SAVED2");
  game::PartyPump::ForgetRecovery();
  EXPECT_FALSE(game::PartyPump::HasRecoveryTarget());
  // The fixture does not look after the arguments, so the test restores them itself.
  net::ServicesAuthentication::SetArguments(before);
  EXPECT_EQ(game::PartyPump::RecoveryCodePreference(),
            game::PartyPump::RecoveryPreferenceName(net::RelayTransport::ProfileFrom(before)));
}

}  // namespace

TEST_F(Door, AnAuthorityGuestLoadsNothingBeforeItsFirstStateAndGoesHomeWhenRefused) {
  party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  // A host of another version, which answers the hello with a refusal.
  auto hostNetwork = net::AuthorityGameNetwork::Host(&party->End(0), 9, "0.0.1", {});
  // This host network belongs to no pump, so the hook drives it once a frame, between the
  // platform's step and the polls. Without it the guest's hello would go unanswered.
  eachFrame = [&hostNetwork] { hostNetwork->Pump(platform::Time::RealTime(), 8); };
  int loads = 0;
  // The fixture saves only the host, join and connect operations, so the scene loader is kept and
  // restored here.
  const auto savedLoader = game::PartyPump::LoadPartyScene();
  game::PartyPump::LoadPartyScene() = [&loads](const std::string&) {
    ++loads;
    return platform::Asyncs::NextFrame();
  };
  game::PartyDoor::Join() = [this](const std::string&, net::PartyConnectDone done) {
    done(net::PartyConnectResult::Success(Over(party->End(1))));
  };
  game::PartyDoor::BeginJoin(std::string("code12"));
  Frames(1);
  ASSERT_NE(game::RunLaunch::AuthorityNetwork(), nullptr);
  EXPECT_FALSE(game::RunLaunch::AuthorityNetwork()->IsHost());
  // Ends as soon as the pump is gone and after 120 frames, two seconds, at the latest. A refusal
  // that never came would fail the checks below and not hang the test.
  for (int i = 0; i < 120 && game::PartyPump::Live() != nullptr; ++i) Frames(1);
  game::PartyPump::LoadPartyScene() = savedLoader;
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "Could not join the party.");
  EXPECT_EQ(game::RunLaunch::AuthorityNetwork(), nullptr);
  // The hook goes first, since it would otherwise pump a disposed network on the next frame.
  eachFrame = nullptr;
  hostNetwork->Dispose();
}

TEST_F(Door, LosingTheHostOffersARejoinUnlessADepartureIsScheduled) {
  for (const bool departing : {false, true}) {
    SCOPED_TRACE(departing ? "departing" : "staying");
    party = std::make_unique<net::LoopbackParty>(2);
    party->Connect(1);
    Frames(1);
    game::RunLaunch::SetActiveTransport(Over(party->End(1)), std::string("CODE12"));
    game::PartyPump::Attach(game::RunLaunch::ActiveTransport());
    // Thirty seconds is far more than the three frames below, so going home within them shows that
    // losing the host cut the wait short.
    if (departing) game::PartyPump::GoHomeSoon(30.0f, std::string("See you"));
    std::vector<std::string> lines;
    const auto previous = platform::Log::SetSink(
        [&lines](const platform::LogEntry& entry) { lines.push_back(entry.Line()); });
    // The host's end goes away without sending a close, which the guest has to read as an
    // interruption and not as the end of the party.
    party->End(0).Dispose();
    Frames(3);
    platform::Log::SetSink(previous);
    if (departing) {
      EXPECT_EQ(game::PartyPump::Live(), nullptr);
      // The departure's own text is used, and no rejoin is offered to a player who was leaving
      // anyway.
      EXPECT_EQ(game::RunLaunch::TakeHomeMessage(), "See you");
      EXPECT_FALSE(game::PartyPump::RecoveryOffered());
    } else {
      EXPECT_TRUE(game::PartyPump::RecoveryOffered());
      EXPECT_EQ(game::PartyPump::RecoveryStatus(), game::PartyPump::RecoveryNotice::Interrupted);
      EXPECT_EQ(game::PartyPump::SavedRecoveryCode(), "CODE12");
      // Three frames pass after the loss, yet the line may appear only once: the interruption is
      // noted when it begins, not on each frame it lasts.
      EXPECT_EQ(std::count(lines.begin(), lines.end(),
                           "[Party] connection interrupted; awaiting reconnect choice"),
                1);
    }
    // The pump is stopped and given a frame before the next round assigns a new party, which
    // destroys the ends the old transport was built over.
    game::PartyPump::StopLive();
    Frames(1);
  }
}

TEST_F(Door, ARecoveryWhoseFirstStateNeverComesIsOfferedAgainAfterTenSeconds) {
  party = std::make_unique<net::LoopbackParty>(2);
  party->Connect(1);
  Frames(1);
  game::RunLaunch::SetActiveTransport(Over(party->End(1)), std::string("CODE12"));
  game::PartyPump::Attach(game::RunLaunch::ActiveTransport());
  party->End(0).Dispose();
  Frames(2);
  ASSERT_TRUE(game::PartyPump::RecoveryOffered());
  // The party again, by a host that never sends a state.
  auto again = std::make_unique<net::LoopbackParty>(2);
  again->Connect(1);
  // Frames polls only the fixture's party, so these two ends are polled by hand to bring the
  // connection up.
  again->End(0).Poll();
  again->End(1).Poll();
  std::string asked;
  game::PartyPump::Connect() = [&](const std::string& code, net::PartyConnectDone done) {
    asked = code;
    done(net::PartyConnectResult::Success(Over(again->End(1))));
  };
  game::PartyPump::AcceptRecovery();
  // Checked before any frame: accepting asks for the connection within the call, by the code saved
  // from the lost party.
  EXPECT_EQ(asked, "CODE12");
  // The connection succeeded inside AcceptRecovery, so the ten seconds for the first state are
  // counted from about here.
  const double ready = platform::Time::RealTime();
  EXPECT_TRUE(game::PartyPump::RecoveryBusy());
  EXPECT_FALSE(game::PartyPump::RecoveryOffered());
  // The scene entered for the new network is told so once.
  const net::AuthorityGameNetwork* rebuilt = game::RunLaunch::AuthorityNetwork().get();
  // A null network does not match and does not use up the mark, so the right network still gets
  // its single true on the next line.
  EXPECT_FALSE(game::PartyPump::TakeRecoverySceneEntry(nullptr));
  EXPECT_TRUE(game::PartyPump::TakeRecoverySceneEntry(rebuilt));
  EXPECT_FALSE(game::PartyPump::TakeRecoverySceneEntry(rebuilt));
  while (platform::Time::RealTime() - ready < 9.95) Frames(1);
  // At 9.95 s some three frames are left, so this catches a wait that ends early.
  EXPECT_TRUE(game::PartyPump::RecoveryBusy());
  while (platform::Time::RealTime() - ready < 10.0) Frames(1);
  // One frame beyond the limit gives the pump a step in which to see that the time is up.
  Frames(1);
  EXPECT_FALSE(game::PartyPump::RecoveryBusy());
  EXPECT_TRUE(game::PartyPump::RecoveryOffered());
  // Interrupted and not Failed, because the connection itself was made and only the state stayed
  // away. A refused connection reads as Failed in ASavedPartyIsOfferedOnceTheHubIsEntered.
  EXPECT_EQ(game::PartyPump::RecoveryStatus(), game::PartyPump::RecoveryNotice::Interrupted);
  game::PartyPump::StopLive();
  Frames(1);
}

// The hand-over: a transport with the authority lane brings its network.
constexpr const char* kClaimKey = "Velmora.GameAuthorityResume.default.CODE12";

// Reads the store directly, because RunLaunch::AuthorityClaim may itself write a claim and so
// change what is being checked. A missing entry reads as an empty string.
std::string StoredClaim() { return net::PartyPreferences::Store().Get(kClaimKey).value_or(""); }

TEST_F(Door, AHostAndAGuestEachGetTheirAuthorityNetworkAndClearingDropsIt) {
  ConnectThree();
  game::RunLaunch::SetActiveTransport(Over(party->End(0)), std::nullopt);
  const auto hosted = game::RunLaunch::AuthorityNetwork();
  ASSERT_NE(hosted, nullptr);
  ASSERT_TRUE(hosted->IsHost());
  EXPECT_GE(hosted->HostSession()->SessionId(), 1);
  EXPECT_NE(game::RunLaunch::CurrentParty(), nullptr);
  game::RunLaunch::ClearActiveTransport();
  EXPECT_EQ(game::RunLaunch::AuthorityNetwork(), nullptr);
  EXPECT_EQ(game::RunLaunch::CurrentParty(), nullptr);

  game::RunLaunch::SetActiveTransport(Over(party->End(1)), std::string(" code12 "));
  const auto guest = game::RunLaunch::AuthorityNetwork();
  ASSERT_NE(guest, nullptr);
  EXPECT_FALSE(guest->IsHost());
  EXPECT_NE(guest->Admission(), nullptr);
  // The claim went under the trimmed, upper-cased code as 44 Base64 characters.
  const std::string stored = StoredClaim();
  // A claim is 32 bytes: thirty of them make 40 Base64 characters, and the last two make three
  // more and one "=".
  EXPECT_EQ(stored.size(), 44u);
  EXPECT_EQ(stored.back(), '=');
  // Asking again, in either case, must give the claim already stored; a new one would change the
  // entry compared on the next line.
  EXPECT_EQ(game::RunLaunch::AuthorityClaim("CODE12"), game::RunLaunch::AuthorityClaim("code12"));
  EXPECT_EQ(StoredClaim(), stored);
}

TEST_F(Door, AGuestBackInTheSamePartyKeepsItsActionDelivery) {
  ConnectThree();
  struct Case {
    std::string First, Second;
    bool Kept;
  };
  const std::vector<Case> cases{
      {"CODE12", "code12", true}, {"CODE12", "  CODE12 ", true}, {"CODE12", "CODE13", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First + " then " + c.Second);
    // The two hand-overs follow each other without a clear between them, as in a rejoin. "code12"
    // and "  CODE12 " count as the same party after trimming and upper-casing, while "CODE13" is
    // another one.
    game::RunLaunch::SetActiveTransport(Over(party->End(1)), c.First);
    const auto first = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
    game::RunLaunch::SetActiveTransport(Over(party->End(1)), c.Second);
    const auto second = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
    EXPECT_EQ(first == second, c.Kept);
    // Cleared so that the next case starts without an active transport, as they all begin with
    // CODE12.
    game::RunLaunch::ClearActiveTransport();
  }
  // After a host's network a guest starts afresh.
  game::RunLaunch::SetActiveTransport(Over(party->End(0)), std::nullopt);
  const auto hosted = game::RunLaunch::AuthorityNetwork()->ActionDelivery();
  game::RunLaunch::SetActiveTransport(Over(party->End(1)), std::string("CODE12"));
  EXPECT_NE(game::RunLaunch::AuthorityNetwork()->ActionDelivery(), hosted);
}

TEST_F(Door, AStoredClaimThatIsNoBase64KeyIsReplaced) {
  const std::string zeros = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  const std::vector<std::string> unreadable{
      "not a claim",
      std::string(64, 'a'),                            // 32 bytes as hex
      zeros,                                           // a key of zeros matches nothing
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB=",  // stray bits after the last byte
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==",  // 31 bytes
  };
  for (const std::string& value : unreadable) {
    SCOPED_TRACE(value);
    net::PartyPreferences::Store().Set(kClaimKey, value);
    const auto claim = game::RunLaunch::AuthorityClaim("CODE12");
    // An unreadable entry is overwritten at the first request, and the second request returns the
    // same claim. The replacement was therefore stored and is not made anew each time.
    EXPECT_NE(StoredClaim(), value);
    EXPECT_EQ(StoredClaim().size(), 44u);
    EXPECT_EQ(game::RunLaunch::AuthorityClaim("CODE12"), claim);
  }
  // A readable one is taken as it is: bytes 1, 2 ... 32.
  net::PartyPreferences::Store().Set(kClaimKey, "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=");
  const auto claim = game::RunLaunch::AuthorityClaim("code12");
  for (int i = 0; i < 32; ++i) EXPECT_EQ(claim[static_cast<std::size_t>(i)], i + 1);
  // A blank code leaves no key to store a claim under, so the call must throw. Reaching the line
  // after it is the failure.
  try {
    (void)game::RunLaunch::AuthorityClaim("   ");
    ADD_FAILURE() << "a blank code has no claim";
  } catch (const sim::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "A guest needs its party code.");
  }
}
