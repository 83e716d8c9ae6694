#include "game/party/Party.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/party/RunLaunch.h"
#include "net/lockstep/Session.h"
#include "net/transport/LoopbackParty.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void I32(Bytes& bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

Bytes State(std::int32_t claim, std::uint8_t counted, std::string name, std::string auth) {
  Bytes bytes{1};
  I32(bytes, claim);
  bytes.push_back(counted);
  bytes.push_back(static_cast<std::uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(static_cast<std::uint8_t>(auth.size()));
  bytes.insert(bytes.end(), auth.begin(), auth.end());
  return bytes;
}

// A host roster and a guest end that speaks raw party messages.
struct Roster : ::testing::Test {
  void SetUp() override {
    game::RunLaunch::Reset();
    Net = std::make_unique<net::LoopbackParty>(4);
    for (int end = 1; end < 4; ++end) Net->Connect(end);
    // Made before the first poll, as the runner makes them, so no join is missed.
    for (int end = 0; end < 4; ++end)
      Rosters.push_back(std::make_unique<game::Party>(&Net->End(end), 77 + end));
    HostParty = Rosters[0].get();
    Pump();
  }
  void Pump() {
    for (int round = 0; round < 3; ++round)
      for (int end = 0; end < Net->Ends(); ++end) Net->End(end).Poll();
  }
  void From(int end, const Bytes& bytes) {
    Net->End(end).Send(bytes, static_cast<int>(bytes.size()));
    Pump();
  }
  std::unique_ptr<net::LoopbackParty> Net;
  std::vector<std::unique_ptr<game::Party>> Rosters;
  game::Party* HostParty = nullptr;
};

TEST_F(Roster, StateMessagesApplyUpToWhereTheyBreakOff) {
  game::Party& party = *HostParty;
  ASSERT_EQ(party.Size(), 4);
  From(1, State(2, 1, "Frosted Wren", "player-one"));
  EXPECT_EQ(party.ClaimOf(1), sim::ClassId::Stormcaller);
  EXPECT_TRUE(party.CountedDown(1));
  EXPECT_EQ(party.NameOf(1), "Frosted Wren");
  EXPECT_EQ(party.AuthIdOf(1), "player-one");

  // Six bytes: only the claim and the flag.
  Bytes six{1};
  I32(six, 0);
  six.push_back(0);
  From(1, six);
  EXPECT_EQ(party.ClaimOf(1), sim::ClassId::Pyromancer);
  EXPECT_FALSE(party.CountedDown(1));
  EXPECT_EQ(party.NameOf(1), "Frosted Wren");
  EXPECT_EQ(party.AuthIdOf(1), "player-one");

  // A name length of 17 stops the reading there.
  Bytes seventeen = State(1, 5, std::string(17, 'a'), "someone-else");
  From(1, seventeen);
  EXPECT_EQ(party.ClaimOf(1), sim::ClassId::Cryomancer);
  EXPECT_TRUE(party.CountedDown(1));
  EXPECT_EQ(party.NameOf(1), "Frosted Wren");
  EXPECT_EQ(party.AuthIdOf(1), "player-one");

  // An invalid name is skipped but the auth id after it is read.
  From(1, State(1, 0, "x!", "next-id"));
  EXPECT_EQ(party.NameOf(1), "Frosted Wren");
  EXPECT_EQ(party.AuthIdOf(1), "next-id");

  // A 65-character auth id is never stored; one with a space becomes none.
  From(1, State(1, 0, "Ember Fox", std::string(65, 'z')));
  EXPECT_EQ(party.NameOf(1), "Ember Fox");
  EXPECT_EQ(party.AuthIdOf(1), "next-id");
  From(1, State(1, 0, "Ember Fox", "has space"));
  EXPECT_EQ(party.AuthIdOf(1), std::nullopt);

  // A claim of a class the catalogue does not name refuses the whole state.
  From(1, State(2, 1, "Frosted Wren", "player-one"));
  for (const std::int32_t claim : {3, 99, -2, INT32_MIN}) {
    From(1, State(claim, 0, "Ember Fox", "next-id"));
    EXPECT_EQ(party.ClaimOf(1), sim::ClassId::Stormcaller) << claim;
    EXPECT_TRUE(party.CountedDown(1)) << claim;
    EXPECT_EQ(party.NameOf(1), "Frosted Wren") << claim;
  }
  From(1, State(-1, 0, "Ember Fox", "next-id"));
  EXPECT_EQ(party.ClaimOf(1), std::nullopt);

  // Nor is it sent.
  party.SetLocalAuthId(std::string(65, 'z'));
  EXPECT_EQ(party.LocalAuthId(), std::nullopt);
  party.SetLocalAuthId(std::string(64, 'z'));
  EXPECT_EQ(party.AuthIdOf(0), std::string(64, 'z'));
}

TEST_F(Roster, AStartNeedsItsWholeLengthAndIsSortedBeforeUse) {
  game::Party& guest = *Rosters[2];
  ASSERT_EQ(guest.Size(), 4);
  const auto start = [](std::int32_t count, int pairsGiven, bool practiceByte,
                        std::int32_t lastClass = 1) {
    Bytes bytes{2};
    I32(bytes, 4242);
    I32(bytes, count);
    const std::int32_t ids[3] = {2, 0, 3};
    const std::int32_t classes[3] = {2, 0, lastClass};
    for (int i = 0; i < pairsGiven; ++i) {
      I32(bytes, ids[i]);
      I32(bytes, classes[i]);
    }
    if (practiceByte) bytes.push_back(1);
    return bytes;
  };
  Bytes short32 = start(3, 3, false);
  short32.pop_back();
  ASSERT_EQ(short32.size(), 32u);
  From(0, short32);
  EXPECT_FALSE(guest.TryStartRun(true));
  // From a guest, a start is not the host's.
  From(1, start(3, 3, false));
  EXPECT_FALSE(guest.TryStartRun(false));

  // A class the catalogue does not name starts nothing.
  From(0, start(3, 3, false, 3));
  EXPECT_FALSE(guest.TryStartRun(false));

  const Bytes exact = start(3, 3, false);
  ASSERT_EQ(exact.size(), 33u);
  From(0, exact);
  ASSERT_TRUE(guest.TryStartRun(true));
  EXPECT_FALSE(game::RunLaunch::TakePractice());
  const auto queued = game::RunLaunch::TakeParty();
  ASSERT_TRUE(queued.has_value());
  EXPECT_EQ(queued->Session->LocalPlayerId(), 2);
  EXPECT_FALSE(queued->Session->IsHost());
  const auto transports = queued->Session->TransportIds();
  EXPECT_EQ(std::vector<std::int32_t>(transports.begin(), transports.end()),
            (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(queued->Classes,
            (std::vector<sim::ClassId>{sim::ClassId::Pyromancer, sim::ClassId::Stormcaller,
                                       sim::ClassId::Cryomancer}));
  EXPECT_EQ(game::RunLaunch::SeedFor(0), 4242);
  EXPECT_EQ(game::RunLaunch::ClassFor(sim::ClassId::Pyromancer), sim::ClassId::Stormcaller);
  // Begun until the next hub visit.
  From(0, exact);
  EXPECT_FALSE(guest.TryStartRun(false));

  // The host starts only once everyone claimed and counted down.
  EXPECT_FALSE(HostParty->TryStartRun(false));
}

TEST_F(Roster, OnlyTheHostClosesAndTheFirstReasonStays) {
  game::Party& other = *Rosters[3];
  Net->Disconnect(3);
  Pump();
  EXPECT_TRUE(other.HostGone);
  EXPECT_FALSE(other.HostClosed);
  EXPECT_EQ(other.HostGoneReason, "host left the transport (id 0)");

  game::Party& guest = *Rosters[2];
  From(1, Bytes{12});
  EXPECT_FALSE(guest.HostGone);
  From(2, Bytes{12});
  EXPECT_FALSE(HostParty->HostGone);
  From(0, Bytes{12});
  EXPECT_TRUE(guest.HostGone);
  EXPECT_TRUE(guest.HostClosed);
  EXPECT_EQ(guest.HostGoneReason, "close frame (tag 0x0C, 1 bytes) from transport 0");
  Net->Disconnect(2);
  Pump();
  EXPECT_EQ(guest.HostGoneReason, "close frame (tag 0x0C, 1 bytes) from transport 0");
}

TEST_F(Roster, MembersSeeEachOthersNamesAndClaims) {
  std::vector<game::Party*> guests{Rosters[1].get(), Rosters[2].get(), Rosters[3].get()};
  // Nothing is sent before the local state is real.
  EXPECT_EQ(HostParty->NameOf(1), std::nullopt);
  const std::string names[4] = {"Ashen Wren", "Rime Owl", "Static Hare", "Molten Ibis"};
  HostParty->SetLocalName(names[0]);
  HostParty->EnteredHub();
  HostParty->SetLocalClass(0);
  for (int i = 0; i < 3; ++i) {
    guests[i]->SetLocalName(names[i + 1]);
    guests[i]->EnteredHub();
    guests[i]->SetLocalClass(i % 3);
  }
  Pump();
  std::vector<game::Party*> all{HostParty, guests[0], guests[1], guests[2]};
  for (game::Party* party : all) {
    ASSERT_EQ(party->Size(), 4);
    for (int id = 0; id < 4; ++id) EXPECT_EQ(party->NameOf(id), names[id]) << id;
    EXPECT_EQ(party->ClaimOf(3), sim::ClassId::Stormcaller);
    EXPECT_EQ(party->ClaimedCount(), 4);
  }
  EXPECT_EQ(guests[1]->HostTransportId(), 0);
  EXPECT_EQ(HostParty->HostTransportId(), 0);
  EXPECT_EQ(guests[1]->LocalPlayerId(), 3);
  for (game::Party* party : all) party->SetLocalCountedDown(true);
  Pump();
  EXPECT_TRUE(HostParty->EveryoneCountedDown());
  ASSERT_TRUE(HostParty->TryStartRun(false));
  Pump();
  EXPECT_TRUE(guests[2]->TryStartRun(false));
  EXPECT_EQ(HostParty->HubSession()->TransportIds()[0], 0);
  EXPECT_EQ(guests[0]->HubSession(), nullptr);
}

TEST_F(Roster, LooksTravelWithTheStateAndOnlyAChangeIsSent) {
  using game::PlayerLook;
  game::Party& guest = *Rosters[1];
  PlayerLook look("frost-master");
  look.Set(sim::ClassId::Stormcaller, game::CosmeticSlot::Hat, "storm-master-hat");
  // Before its state is real a member sends nothing, its look included.
  guest.SetLocalLook(&look);
  Pump();
  EXPECT_EQ(HostParty->LookOf(1), PlayerLook::Default());
  EXPECT_EQ(guest.LookOf(1), look);
  // The longest state: a full name, a 64-character auth id and the look.
  guest.SetLocalName("Abcdefghijklmnop");
  guest.SetLocalAuthId(std::string(64, 'x'));
  guest.EnteredHub();
  Pump();
  for (int end : {0, 2, 3}) {
    EXPECT_EQ(Rosters[static_cast<std::size_t>(end)]->LookOf(1), look) << end;
    EXPECT_EQ(Rosters[static_cast<std::size_t>(end)]->NameOf(1), "Abcdefghijklmnop");
    EXPECT_EQ(Rosters[static_cast<std::size_t>(end)]->AuthIdOf(1), std::string(64, 'x'));
  }
  EXPECT_EQ(HostParty->LookOf(9), PlayerLook::Default());
  // Six bytes leave the look; a state without look bytes is the default.
  Bytes six{1};
  I32(six, 0);
  six.push_back(0);
  From(1, six);
  EXPECT_EQ(HostParty->LookOf(1), look);
  From(1, State(0, 0, "Abcdefghijklmnop", "id"));
  EXPECT_EQ(HostParty->LookOf(1), PlayerLook::Default());
  // The same look again is not sent, so the host keeps what it last heard.
  const PlayerLook same = look;
  guest.SetLocalLook(&same);
  Pump();
  EXPECT_EQ(HostParty->LookOf(1), PlayerLook::Default());
  // A change is; none is the default look.
  const PlayerLook adept("storm-adept");
  guest.SetLocalLook(&adept);
  Pump();
  EXPECT_EQ(HostParty->LookOf(1), adept);
  guest.SetLocalLook(nullptr);
  Pump();
  EXPECT_EQ(HostParty->LookOf(1), PlayerLook::Default());
  EXPECT_EQ(guest.LocalLook(), PlayerLook::Default());
}

}  // namespace
