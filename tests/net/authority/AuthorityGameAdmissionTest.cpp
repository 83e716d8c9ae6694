/*
 * Checks the handshake that seats a guest in a host's game. A guest sends an 80-byte hello with
 * its claim and build version, and the host answers with a 256-byte welcome, either an acceptance
 * with seat, phase and roster or a bare refusal, or stays silent when the hello is malformed. The
 * fixture joins a host session, its admission handler and a hub or run world, while the client
 * side reads the bytes the host produced. Further tests edit those bytes to pin down the wire
 * format and the order in which a client accepts welcomes.
 */
#include "net/authority/AuthorityGameAdmission.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/host/AuthorityGameAdmissionHost.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"

namespace {

using net::AuthorityGameAdmissionClient;
using net::AuthorityGameAdmissionCodec;
using net::AuthorityGameAdmissionHost;
using net::AuthorityGameHostSession;
using net::AuthorityGamePhase;
using net::AuthorityGameRosterSeat;
using net::AuthorityGameWelcome;
using net::AuthorityGameWelcomeStatus;
using net::AuthoritySeatActor;
using net::AuthoritySeatBinding;
using net::AuthoritySeatView;
using net::AuthoritySeatWire;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* Build = "1.4.0";
constexpr AuthoritySeatWire HostWire{1, 0};

// The first and last bytes are both set, so claims with different tags differ and a comparison has
// to cover the full 32 bytes.
std::array<std::uint8_t, 32> ClaimOf(std::uint8_t tag) {
  std::array<std::uint8_t, 32> c{};
  c[0] = tag;
  c[31] = 3;
  return c;
}

// A host session with a hub of one player, and its admission.
struct HostFixture {
  // Declared before Admission, which takes the raw session pointer while it is being constructed.
  // Members are built in declaration order, so swapping the two would hand over a pointer that is
  // not yet set.
  std::unique_ptr<AuthorityGameHostSession> Session =
      std::make_unique<AuthorityGameHostSession>(9, HostWire, net::AuthorityGameLimits::Default());
  AuthorityGameAdmissionHost Admission{Session.get(), Build};
  std::unique_ptr<sim::Simulation> World;

  void BindHub() {
    World = std::make_unique<sim::Simulation>(nullptr, 3);
    World->World().StartHub(sim::Vec2(0, 6), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
    World->World().AddHubPlayer(1, sim::Vec2(1, 0));
    Bind(1);
  }
  // Each seat up to the given number must already be occupied, because Bind looks up its occupant.
  // A test therefore seats its guests before it starts the run.
  void BindRun(int seats) {
    World = std::make_unique<sim::Simulation>(nullptr, 7);
    std::vector<sim::ClassId> classes;
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    World->StartRun(7, classes);
    Bind(seats);
  }
  void Bind(int seats) {
    std::vector<AuthoritySeatActor> actors;
    for (int s = 1; s <= seats; ++s) {
      AuthoritySeatView view;
      // A failed ASSERT leaves only this helper, and the calling test carries on.
      ASSERT_TRUE(Session->Seats().TryGetSeat(s, view)) << s;
      // Seat and actor share one number. The occupant generation comes from the session, so the
      // binding names whoever holds the seat now.
      actors.emplace_back(s, view.OccupantGeneration, s);
    }
    ASSERT_TRUE(Session->BindWorld(World.get(), actors));
  }
  // The welcome's status, or None when nothing was written.
  AuthorityGameWelcomeStatus Hello(const Bytes& hello, AuthoritySeatWire wire,
                                   Bytes* reply = nullptr) {
    Bytes out(256);
    // Starting at -1 lets the check below tell a handler that set the length to 0 from one that
    // never touched it.
    int written = -1;
    AuthoritySeatBinding binding;
    if (!Admission.TryHandle(wire, hello, static_cast<int>(hello.size()), out, written, binding)) {
      EXPECT_EQ(written, 0);
      return AuthorityGameWelcomeStatus::None;
    }
    // A refusal with a status, such as a version mismatch, is a full 256-byte reply as well. Only
    // a hello that gets no answer ends in the branch above.
    EXPECT_EQ(written, 256);
    if (reply != nullptr) *reply = out;
    return static_cast<AuthorityGameWelcomeStatus>(net::AuthorityGameStateWire::Int(out, 12));
  }
};

Bytes HelloOf(const std::array<std::uint8_t, 32>& claim, const char* build = Build) {
  AuthorityGameAdmissionCodec codec(build);
  Bytes hello(80);
  EXPECT_EQ(codec.WriteHello(claim, 1, hello), 80);
  return hello;
}

// A valid accepted welcome in a dungeon: host on seat 1, the guest on seat 2.
AuthorityGameWelcome Accepted() {
  AuthorityGameWelcome w;
  w.Status = AuthorityGameWelcomeStatus::Accepted;
  w.Request = 1;
  w.Session = 9;
  w.Seat = 2;
  w.Occupant = 3;
  w.Connection = 2;
  w.Phase = 2;
  w.Actor = 2;
  w.Context = 4;
  w.Metadata = 5;
  w.Room = 6;
  w.StateSequence = 40;
  w.Recovery = 1;
  w.ActionHighWater = 7;
  // This value needs more than 32 bits, so a floor cut to 32 bits would come back as 2 and fail
  // the round trip.
  w.ResultReplayFloor = 0x1'0000'0002;
  w.Kind = AuthorityGamePhase::Dungeon;
  w.Roster[0] = {1, 1, 1, 3};
  // Seat 2 is the guest's own, so this entry repeats the occupant 3, connection 2 and actor 2 set
  // above. A change to one of the pair has to be made in the other too.
  w.Roster[1] = {3, 2, 2, 3};
  return w;
}

TEST(AuthorityGameAdmission, TheConnectionVersionNamesTheBuildAndRefusesWhatCannotTravel) {
  EXPECT_EQ(AuthorityGameAdmissionCodec::MultiplayerVersion("1.4.0").substr(0, 10), "1.4.0~q32-");
  EXPECT_TRUE(AuthorityGameAdmissionCodec::MultiplayerVersion("1.4.0").ends_with("~ha8"));
  // A space is refused, and so is a build name of 24 characters: with the nine or more that
  // MultiplayerVersion adds it comes to at least 33.
  for (const char* bad : {"", "1 4", "123456789012345678901234"}) {
    try {
      AuthorityGameAdmissionCodec codec(bad);
      ADD_FAILURE() << bad;
    } catch (const sim::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "productVersion");
    }
  }
  EXPECT_THROW(AuthorityGameAdmissionClient(Build, std::array<std::uint8_t, 32>{}),
               sim::ArgumentOutOfRangeException);
}

TEST(AuthorityGameAdmission, OnlyWellFormedHellosAreRead) {
  AuthorityGameAdmissionCodec codec(Build);
  const auto claim = ClaimOf(4);
  const Bytes good = HelloOf(claim);
  // The version's length is read from the hello itself, so the case that writes just past the text
  // keeps working when the version changes.
  const int versionLength = net::AuthorityGameStateWire::Int(good, 12);
  std::array<std::uint8_t, 32> read{};
  std::int32_t request = 0;
  bool compatible = false;
  ASSERT_TRUE(codec.TryReadHello(good, 80, read, request, compatible));
  EXPECT_EQ(read, claim);
  EXPECT_EQ(request, 1);
  EXPECT_TRUE(compatible);

  struct Case {
    const char* name;
    std::function<void(Bytes&)> edit;
  };
  // The hello holds the magic at 0, a revision at 4, the request at 8, the version length at 12,
  // the claim from 16 to 47 and the version text from 48 to 79. The text therefore has 32 bytes,
  // and unused bytes after it must not carry data.
  const std::vector<Case> cases = {
      {"33 characters", [](Bytes& b) { net::AuthorityGameStateWire::Put(b, 12, 33); }},
      {"a space", [](Bytes& b) { b[50] = ' '; }},
      {"a byte after the length",
       [&](Bytes& b) { b[static_cast<std::size_t>(48 + versionLength)] = 'x'; }},
      {"no claim", [](Bytes& b) { std::fill(b.begin() + 16, b.begin() + 48, 0); }},
      {"request 0", [](Bytes& b) { net::AuthorityGameStateWire::Put(b, 8, 0); }},
      {"revision 5", [](Bytes& b) { net::AuthorityGameStateWire::Put(b, 4, 5); }},
      {"magic", [](Bytes& b) { b[3] = 'X'; }},
      {"79 bytes", [](Bytes& b) { b.resize(79); }},
      {"81 bytes", [](Bytes& b) { b.push_back(0); }},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.edit(b);
    EXPECT_FALSE(codec.TryReadHello(b, static_cast<int>(b.size()), read, request, compatible))
        << c.name;
    // A new host per case keeps seats from carrying over. The host must stay silent here, not send
    // a refusal.
    HostFixture host;
    EXPECT_EQ(host.Hello(b, {2, 5}), AuthorityGameWelcomeStatus::None) << c.name;
  }

  AuthorityGameAdmissionCodec other("1.5.0");
  // A well-formed hello from another build is still read, with compatible set to false. That lets
  // the host answer with a version mismatch where it would otherwise have to stay silent.
  ASSERT_TRUE(other.TryReadHello(good, 80, read, request, compatible));
  EXPECT_FALSE(compatible);
}

TEST(AuthorityGameAdmission, AnotherBuildIsRefusedWithoutTouchingTheSeats) {
  HostFixture host;
  host.BindHub();
  Bytes reply;
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(1), "1.5.0"), {2, 5}, &reply),
            AuthorityGameWelcomeStatus::VersionMismatch);
  // Seat 1 is the host's own, so the search for a wrongly taken seat starts at 2.
  for (int s = 2; s <= 4; ++s) {
    AuthoritySeatView view;
    EXPECT_FALSE(host.Session->Seats().TryGetSeat(s, view)) << s;
  }
  // The refusal carries the status and nothing else, and a guest of either
  // build reads it.
  for (const char* build : {Build, "1.5.0"}) {
    AuthorityGameAdmissionClient client(build, ClaimOf(1));
    ASSERT_TRUE(client.TryReceive(true, reply, 256)) << build;
    EXPECT_EQ(client.Welcome().Status, AuthorityGameWelcomeStatus::VersionMismatch);
    EXPECT_EQ(client.Welcome().Session, 9);
    EXPECT_EQ(client.Welcome().Seat, 0);
    EXPECT_FALSE(client.Mapped());
  }
}

TEST(AuthorityGameAdmission, ASeatedGuestLearnsItsSeatPhaseAndRoster) {
  HostFixture host;
  host.BindHub();
  Bytes reply;
  ASSERT_EQ(host.Hello(HelloOf(ClaimOf(1)), {2, 5}, &reply), AuthorityGameWelcomeStatus::Accepted);
  AuthorityGameAdmissionClient client(Build, ClaimOf(1));
  EXPECT_TRUE(client.AwaitingReply());
  EXPECT_FALSE(client.TryReceive(false, reply, 256));  // not from the host peer
  // The same bytes are accepted now, so the attempt from the wrong peer left the client waiting
  // and unchanged.
  ASSERT_TRUE(client.TryReceive(true, reply, 256));
  const AuthorityGameWelcome& w = client.Welcome();
  EXPECT_FALSE(client.AwaitingReply());
  EXPECT_TRUE(w.CompatibleBuild);
  EXPECT_EQ(w.Seat, 2);
  EXPECT_EQ(w.Phase, 1);
  EXPECT_EQ(w.Kind, AuthorityGamePhase::Hub);
  EXPECT_EQ(w.Actor, 0);  // the hub gives it a body later
  // Without an actor the client is not mapped, even though it has a seat.
  EXPECT_FALSE(client.Mapped());
  EXPECT_EQ(w.Roster[0].Flags,
            AuthorityGameRosterSeat::Occupied | AuthorityGameRosterSeat::BoundFlag);
  EXPECT_EQ(w.Roster[0].Actor, 1);
  // The value 3 is the occupied and bound flags together, so the guest's seat counts as bound
  // before the guest has a body.
  EXPECT_EQ(w.Roster[1].Flags, 3);
  // The free seats show the bots that would fill them.
  EXPECT_FALSE(w.BotChoices[0].Present());
  EXPECT_FALSE(w.BotChoices[1].Present());
  EXPECT_TRUE(w.BotChoices[2].Present());
  // The bot shown for seat 3 is only a preview: the seat's roster entry stays empty.
  EXPECT_EQ(w.Roster[2], AuthorityGameRosterSeat{});

  // The same hello again finds the same seat.
  Bytes again;
  // Repeating a hello with the same claim must not take a second seat, since a guest that missed
  // the reply will send it again.
  ASSERT_EQ(host.Hello(HelloOf(ClaimOf(1)), {2, 5}, &again), AuthorityGameWelcomeStatus::Accepted);
  EXPECT_TRUE(client.TryReceive(true, again, 256));
  EXPECT_EQ(client.Welcome().Seat, 2);
}

TEST(AuthorityGameAdmission, TheHubSeatsNewGuestsUntilActorFourWasIssued) {
  HostFixture host;
  host.BindHub();
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(1)), {2, 5}), AuthorityGameWelcomeStatus::Accepted);
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(2)), {3, 6}), AuthorityGameWelcomeStatus::Accepted);
  host.World->World().AddHubPlayer(4, sim::Vec2(4, 0));
  host.Session->NotifyContextChanged();
  // Seat 4 is still free, so the answer is that joining is unavailable, not that the game is full.
  // The seated guest below is still answered.
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(3)), {4, 7}), AuthorityGameWelcomeStatus::JoinUnavailable);
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(2)), {3, 6}), AuthorityGameWelcomeStatus::Accepted);
}

TEST(AuthorityGameAdmission, InARunOnlyTheOldClaimComesBack) {
  HostFixture host;
  // The guest is seated before the run starts, because BindRun(2) needs an occupant on seat 2.
  ASSERT_EQ(host.Hello(HelloOf(ClaimOf(1)), {2, 5}), AuthorityGameWelcomeStatus::Accepted);
  host.BindRun(2);
  ASSERT_TRUE(host.Session->Disconnect({2, 5}));
  // The stranger uses the same wire on which the old guest returns next, so its refusal must not
  // tie up that wire.
  EXPECT_EQ(host.Hello(HelloOf(ClaimOf(8)), {3, 5}), AuthorityGameWelcomeStatus::JoinUnavailable);
  Bytes reply;
  ASSERT_EQ(host.Hello(HelloOf(ClaimOf(1)), {3, 5}, &reply), AuthorityGameWelcomeStatus::Accepted);
  AuthorityGameAdmissionClient client(Build, ClaimOf(1));
  ASSERT_TRUE(client.TryReceive(true, reply, 256));
  // The claim leads back to seat 2 and actor 2, although the guest now comes in on a different
  // wire.
  EXPECT_EQ(client.Welcome().Seat, 2);
  EXPECT_EQ(client.Welcome().Actor, 2);
  EXPECT_EQ(client.Welcome().Kind, AuthorityGamePhase::Dungeon);
  EXPECT_TRUE(client.Mapped());
}

TEST(AuthorityGameAdmission, InvalidWelcomesAreNeitherWrittenNorRead) {
  AuthorityGameAdmissionCodec codec(Build);
  Bytes good(256);
  ASSERT_EQ(codec.WriteWelcome(Accepted(), good), 256);
  AuthorityGameWelcome read;
  ASSERT_TRUE(codec.TryReadWelcome(true, good, 256, read));
  AuthorityGameWelcome expected = Accepted();
  // Accepted() leaves this flag unset, and the reader sets it after comparing builds. Everything
  // else has to survive the round trip exactly.
  expected.CompatibleBuild = true;
  EXPECT_EQ(read, expected);

  AuthorityGameWelcome refusal;
  refusal.Request = 1;
  refusal.Session = 9;
  refusal.Status = AuthorityGameWelcomeStatus::Full;
  Bytes refused(256);
  ASSERT_EQ(codec.WriteWelcome(refusal, refused), 256);

  // Each invalid welcome is tested twice: as a structure the writer must refuse, and as edited
  // bytes for the reader, because the writer will not produce them.
  struct Case {
    const char* name;
    AuthorityGameWelcome welcome;
    bool fromRefusal;
    // Roster entries of 16 bytes start at 112, with occupant, connection, actor and flags at 0, 4,
    // 8 and 12 inside each. The flags of seat 3 are therefore at 112 + 32 + 12 = 156. Bot choices
    // of 20 bytes follow from 176 and end at 256.
    int offset;  // the field the wire form changes
    std::int32_t value;
  };
  AuthorityGameWelcome withRoster = refusal;
  withRoster.Roster[2].Occupant = 1;
  AuthorityGameWelcome unbound = Accepted();
  // Flags 5 are occupied (1) plus suspended (4) without the bound flag (2), which an own seat must
  // have.
  unbound.Roster[1].Flags = 5;
  AuthorityGameWelcome flagsOne = Accepted();
  flagsOne.Roster[2] = {1, 1, 0, 1};
  AuthorityGameWelcome hubBot = Accepted();
  hubBot.Kind = AuthorityGamePhase::Hub;
  // Flags 9 are occupied (1) plus the bot flag (8). The entry has an actor but no connection.
  hubBot.Roster[2] = {1, 0, 3, 9};
  hubBot.BotChoices[2] = sim::BotChoice(1, -1, sim::BotTheme::None, sim::BotLoadout{});
  const std::vector<Case> cases = {
      {"a refusal with roster bytes", withRoster, true, 112 + 32, 1},
      {"an own seat suspended but unbound", unbound, false, 112 + 16 + 12, 5},
      {"a roster entry of flags 1", flagsOne, false, 112 + 32 + 12, 1},
      {"a bot in a hub welcome", hubBot, false, 72, 1},
  };
  for (const Case& c : cases) {
    Bytes out(256);
    EXPECT_EQ(codec.WriteWelcome(c.welcome, out), 0) << c.name;
    Bytes wire = c.fromRefusal ? refused : good;
    net::AuthorityGameStateWire::Put(wire, c.offset, c.value);
    // Changing the phase kind to a hub is not enough for this case, so the bot's roster entry and
    // its choice are written as well.
    if (c.offset == 72) {  // a bot entry and its choice on seat 3 of a hub
      net::AuthorityGameStateWire::Put(wire, 112 + 32, 1);
      net::AuthorityGameStateWire::Put(wire, 112 + 40, 3);
      net::AuthorityGameStateWire::Put(wire, 112 + 44, 9);
      net::AuthorityGameStateWire::Put(wire, 176 + 40, 1);
      net::AuthorityGameStateWire::Put(wire, 176 + 44, -1);
    }
    // The target starts with recognisable values, so a failed read that had filled in some fields
    // would show in the comparison.
    AuthorityGameWelcome target = Accepted();
    EXPECT_FALSE(codec.TryReadWelcome(true, wire, 256, target)) << c.name;
    EXPECT_EQ(target, Accepted()) << c.name;
  }
  // An acceptance from another build is not read; its refusal is.
  AuthorityGameAdmissionCodec other("1.5.0");
  EXPECT_FALSE(other.TryReadWelcome(true, good, 256, read));
  EXPECT_TRUE(other.TryReadWelcome(true, refused, 256, read));
  EXPECT_FALSE(read.CompatibleBuild);
}

TEST(AuthorityGameAdmission, AGuestMovesForwardButNeverBack) {
  AuthorityGameAdmissionCodec codec(Build);
  AuthorityGameAdmissionClient client(Build, ClaimOf(1));
  const auto send = [&](const AuthorityGameWelcome& w) {
    Bytes b(256);
    // Checking that the welcome was written proves it is well formed, so a false result below
    // comes from the client's ordering rules.
    EXPECT_EQ(codec.WriteWelcome(w, b), 256);
    return client.TryReceive(true, b, 256);
  };
  ASSERT_TRUE(send(Accepted()));
  // Each refused case starts from a fresh copy and changes one field, so the reason for the
  // refusal is clear.
  AuthorityGameWelcome w = Accepted();
  w.Phase = 1;
  EXPECT_FALSE(send(w)) << "a lower phase epoch";
  w = Accepted();
  w.Metadata = 4;
  EXPECT_FALSE(send(w)) << "a lower metadata revision";
  w = Accepted();
  w.Session = 10;
  EXPECT_FALSE(send(w)) << "another session";
  w = Accepted();
  w.Request = 2;
  EXPECT_FALSE(send(w)) << "another request";
  AuthorityGameWelcome refusal;
  refusal.Request = 1;
  refusal.Session = 9;
  refusal.Status = AuthorityGameWelcomeStatus::Full;
  EXPECT_FALSE(send(refusal)) << "a refusal after the acceptance";
  w = Accepted();
  // Raising the recovery generation from 1 to 3 is accepted on the same connection, and it makes
  // the 2 sent next a step back.
  w.Recovery = 3;
  ASSERT_TRUE(send(w));
  w.Connection = 3;
  // The guest's own roster entry must carry the new connection too, or the welcome would
  // contradict itself.
  w.Roster[1].Connection = 3;
  w.Recovery = 2;
  EXPECT_TRUE(send(w)) << "a resume may restart the recovery generation";
  EXPECT_EQ(client.Welcome().Connection, 3);
  // With the phase raised from 2 to 3, metadata may fall from 5 to 1 and the state sequence from
  // 40 to 0. Within one phase a lower metadata revision was refused above.
  w.Phase = 3;
  w.Kind = AuthorityGamePhase::Practice;
  w.Metadata = 1;
  w.StateSequence = 0;
  EXPECT_TRUE(send(w)) << "a new phase starts its revisions again";
}

}  // namespace
