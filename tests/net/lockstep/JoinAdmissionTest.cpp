/*
 * Runs hosts and joiners over an in-process party to check when a listening machine is let in,
 * what it is told otherwise, and how it comes to run in step with the host. A listener's frame
 * reaches the host only when the host's wire is pumped, and the host's replies reach the client
 * when its transport end is polled, so the order of Pump and Poll matters throughout. Waiting is
 * counted in loop ticks, so tests advance the loop to let time pass. Admission measures and sends
 * the host's world, so that world's tick is set from the loop first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/lockstep/JoinClient.h"
#include "net/wire/PartyVersion.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/net/lockstep/LockstepParty.h"

namespace {

using lockstep_testing::LockstepParty;
using net::lockstep::JoinAdmission;
using net::lockstep::JoinClient;
using net::lockstep::JoinState;
using net::lockstep::RunWire;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* Version = "1.2.0";

// Steps the host's loop to `until`, the others' commands filed as if heard.
void Step(net::lockstep::NetLoop& loop, int until) {
  std::vector<sim::PlayerCommand> read;
  while (loop.Tick() < until) {
    // The player ids are copied first, so the walk does not depend on the roster while commands
    // are being filed. Remote commands are filed for three ticks ahead of the loop's tick.
    for (const int p :
         std::vector<int>(loop.Roster().Players().begin(), loop.Roster().Players().end())) {
      sim::PlayerCommand command;
      command.PlayerId = p;
      if (p == 1)
        loop.SubmitLocal(command);
      else
        loop.Receive(p, loop.Tick() + 3, command, 0);
    }
    ASSERT_TRUE(loop.TryRead(read));
  }
}

// A hub host alone with a listener end, its world a bare one on the loop's tick.
struct Hub {
  // One player and two further transport ends: the host is player 1, and transports 1 and 2 are
  // free for listeners.
  LockstepParty party{1, 2};
  sim::SimWorld world{nullptr, 1};
  Hub() { party[0].Wire->SetVersion(Version); }
  // The bare world is not stepped by the loop, so its tick is copied over before each request.
  JoinAdmission Admit(int transportId) {
    world.Tick = party[0].Loop->Tick();
    return party[0].Wire->Admit(transportId, party[0].Loop->EarliestArrivalTick(), world,
                                sim::Vec2());
  }
  // Only the host's own command is submitted, so this works as long as the loop needs nobody
  // else's. If a tick cannot be read, the assertion leaves the loop instead of spinning.
  void Advance(int until) {
    std::vector<sim::PlayerCommand> read;
    while (party[0].Loop->Tick() < until) {
      party[0].Wire->SubmitLocal(Command());
      ASSERT_TRUE(party[0].Loop->TryRead(read));
    }
  }
  static sim::PlayerCommand Command() {
    sim::PlayerCommand command;
    command.PlayerId = 1;
    return command;
  }
};

// The listener is first heard at tick 100, so requests at 100 to 107 get NotYet and the one at 108
// is admitted as player 2. Asking again for the same transport reports the player it already has.
TEST(JoinAdmissionTest, AHubListenerIsAnsweredNotYetUntilItHasBeenHeardForEightTicks) {
  Hub hub;
  hub.Advance(100);
  const Bytes listening = net::PartyVersion::ListeningFrame(Version);
  hub.party.End(1).Send(listening, static_cast<int>(listening.size()));
  hub.party[0].Wire->Pump();
  EXPECT_EQ(hub.party[0].Wire->TimesAsked(1), 1);
  EXPECT_THROW(hub.Admit(2), sim::ArgumentException);  // never listened
  for (int tick = 100; tick < 108; ++tick) {
    hub.Advance(tick);
    EXPECT_EQ(hub.Admit(1), JoinAdmission::NotYet) << tick;
  }
  hub.Advance(108);
  EXPECT_EQ(hub.Admit(1), JoinAdmission::Admitted);
  EXPECT_EQ(hub.party[0].Session->SessionIdOf(1), 2);
  EXPECT_EQ(hub.Admit(1), JoinAdmission::HasAPlayer);
  // A second listener waits while the first arrival is within its delay.
  hub.party.End(2).Send(listening, static_cast<int>(listening.size()));
  hub.party[0].Wire->Pump();
  // The second listener was heard at 108, so at 116 its own eight ticks are over. The answer
  // therefore comes from the earlier arrival and not from the wait.
  hub.Advance(116);
  EXPECT_EQ(hub.Admit(2), JoinAdmission::EarlierArrivalCatchingUp);
}

// Grows the hub's world until its envelope is `bytes` long: a hazard adds
// 81 bytes (1 modulo 16) and a grate 16.
void GrowEnvelopeTo(Hub& hub, int bytes) {
  hub.world.Tick = hub.party[0].Loop->Tick();
  const auto size = [&] {
    return net::JoinEnvelope::BytesFor(*hub.party[0].Session, *hub.party[0].Loop, hub.world);
  };
  // Hazards fix the remainder and grates fill the rest. With 1,000 bytes to add, the remainder is
  // 8, so eight hazards add 648 bytes and 22 grates the other 352. The double modulo keeps the
  // hazard count from going negative.
  const int rest = bytes - size();
  for (int i = 0; i < ((rest % 16) + 16) % 16; ++i)
    hub.world.Hazards.push_back(std::make_shared<sim::HazardState>());
  while (size() + 16 <= bytes) hub.world.Grates.push_back(sim::Vec2(1, 1));
  // Fails if the hazards alone overshoot the wanted size, which would make the caller's limit
  // check meaningless.
  ASSERT_EQ(size(), bytes);
}

TEST(JoinAdmissionTest, AnEnvelopeOfOneMebibyteIsAdmittedAndOneByteMoreIsTooLarge) {
  const Bytes listening = net::PartyVersion::ListeningFrame(Version);
  for (const int bytes : {net::lockstep::JoinChunks::MaxEnvelopeBytes,
                          net::lockstep::JoinChunks::MaxEnvelopeBytes + 1}) {
    Hub hub;
    hub.party.End(1).Send(listening, static_cast<int>(listening.size()));
    hub.party[0].Wire->Pump();
    hub.Advance(8);
    GrowEnvelopeTo(hub, bytes);
    const bool fits = bytes == net::lockstep::JoinChunks::MaxEnvelopeBytes;
    EXPECT_EQ(hub.Admit(1), fits ? JoinAdmission::Admitted : JoinAdmission::TooLarge) << bytes;
    // A refusal for size leaves no trace: no player is seated for the transport and no chunks are
    // queued.
    EXPECT_EQ(hub.party[0].Session->SessionIdOf(1), fits ? 2 : 0);
    // 1,011 envelope bytes to a 1,024-byte frame; the first four leave at once.
    EXPECT_EQ(hub.party[0].Wire->PendingChunks(), fits ? 1038 - 4 : 0);
  }
}

TEST(JoinAdmissionTest, AnotherVersionIsRefusedEvenWhenThePartyIsFull) {
  LockstepParty party(4, 1);
  party[0].Wire->SetVersion(Version);
  const Bytes older = net::PartyVersion::ListeningFrame("1.1.9");
  party.End(4).Send(older, static_cast<int>(older.size()));
  party[0].Wire->Pump();
  sim::SimWorld world(nullptr, 1);
  const auto admit = [&] {
    world.Tick = party[0].Loop->Tick();
    return party[0].Wire->Admit(4, party[0].Loop->EarliestArrivalTick(), world, sim::Vec2());
  };
  // The version is judged before the wait and before the number of players, so the mismatch is
  // reported at tick 0 although the listener has just been heard and all four seats are taken.
  EXPECT_EQ(admit(), JoinAdmission::VersionMismatch);
  const Bytes current = net::PartyVersion::ListeningFrame(Version);
  party.End(4).Send(current, static_cast<int>(current.size()));
  party[0].Wire->Pump();
  EXPECT_EQ(party[0].Wire->TimesAsked(4), 2);
  // A second frame with the right version replaces the first answer, but the wait still comes
  // before the full party is reported. Only at tick 8 does the listener learn that there is no
  // seat.
  EXPECT_EQ(admit(), JoinAdmission::NotYet);
  // Four players are in this party, so the loop needs a command from each of them and Hub's
  // single-player Advance would not do.
  Step(*party[0].Loop, 8);
  EXPECT_EQ(admit(), JoinAdmission::PartyFull);
}

TEST(JoinAdmissionTest, AHubJoinerRestoresTheHostsLoopAndGoesLiveOnItsArrivalTick) {
  Hub hub;
  hub.Advance(40);
  JoinClient client(&hub.party.End(1), 0, nullptr, sim::Vec2(), 3, Version, std::nullopt, false);
  hub.party.End(1).Poll();
  EXPECT_TRUE(hub.party[0].Wire->Listening().empty());  // sayNow false: nothing said yet
  // Opening the hub is what makes the waiting client speak: it hears the host on the next Poll,
  // and its answer is counted after the host's Pump. That happens at tick 40, so admission is due
  // at 48.
  hub.party[0].Wire->OpenHub();
  hub.party.End(1).Poll();
  hub.party[0].Wire->Pump();
  ASSERT_EQ(hub.party[0].Wire->TimesAsked(1), 1);
  hub.Advance(48);
  ASSERT_EQ(hub.Admit(1), JoinAdmission::Admitted);
  hub.party.End(1).Poll();
  ASSERT_EQ(client.State(), JoinState::Restored) << client.Failure().value_or("");
  EXPECT_FALSE(client.JoinsARun());
  // The client's loop starts at the host's tick of admission, 48, while its player arrives five
  // ticks later, at 53.
  EXPECT_EQ(client.EffectiveTick(), 53);
  EXPECT_EQ(client.Net()->Tick(), 48);
  EXPECT_EQ(client.RestoredSession()->LocalPlayerId(), 2);
  std::vector<std::string> refused;
  client.Adopt([] { return 0.0f; }, [&](const std::string& why) { refused.push_back(why); });
  auto* host = hub.party[0].Loop.get();
  auto* joiner = client.Net().get();
  // Step both loops frame by frame through the arrival, over the wire.
  std::vector<sim::PlayerCommand> hostRead, joinerRead;
  // Both loops run until tick 80, well past the arrival at 53. The cap of 200 frames turns a
  // stalled loop into failed checks below instead of a hang.
  for (int frame = 0; frame < 200 && (host->Tick() < 80 || joiner->Tick() < 80); ++frame) {
    hub.party[0].Wire->Pump();
    client.Wire()->Pump();
    for (auto* loop : {host, joiner}) {
      auto* wire = loop == host ? hub.party[0].Wire.get() : client.Wire().get();
      const int target = loop->Tick() + 3;
      const int local = loop->Roster().LocalPlayerId();
      // A command is submitted once for each target tick. If a loop could not advance in the last
      // frame, its target is unchanged and already filled.
      if (loop->Barrier().IsMissing(target, local)) {
        sim::PlayerCommand command;
        command.PlayerId = local;
        // The aim point encodes the tick and the player, so a command filed under the wrong tick
        // or sender would make the two sides' reads differ.
        command.AimPoint = sim::Vec2(sim::SimScalar(target), sim::SimScalar(local));
        wire->SubmitLocal(command);
      }
      auto& read = loop == host ? hostRead : joinerRead;
      // The tick is tested before reading so that neither loop goes past 80. Both vectors then
      // hold the commands of the same last read, which is what makes comparing them meaningful.
      if (loop->Tick() < 80 && loop->TryRead(read) && loop->Tick() == 80) {
        ASSERT_EQ(read.size(), 2u);
      }
    }
  }
  EXPECT_EQ(client.State(), JoinState::Live);
  EXPECT_EQ(client.EffectiveTick(), 53);
  EXPECT_EQ(hostRead, joinerRead);
  EXPECT_TRUE(refused.empty());
  // Disposing the client leaves the adopted wire working.
  client.Dispose();
  // The host submits for a tick still to come, and the joiner's barrier can only be filled if the
  // adopted wire still receives.
  const int target = host->Tick() + 3;
  if (host->Barrier().IsMissing(target, 1)) hub.party[0].Wire->SubmitLocal(Hub::Command());
  client.Wire()->Pump();
  EXPECT_FALSE(joiner->Barrier().IsMissing(target, 1));
}

TEST(JoinAdmissionTest, AHubEnvelopeOverOtherWallsBuildsNothing) {
  Hub hub;
  hub.Advance(20);
  // The client is given one wall while the host's world has no room of its own, so the envelope
  // arrives complete but does not match.
  const auto walls = std::make_shared<sim::RoomShape>(
      std::vector<sim::Box>{sim::Box(sim::Vec2(0, 0), sim::Vec2(1, 1))}, std::nullopt,
      std::vector<sim::Box>{}, -1);
  JoinClient client(&hub.party.End(1), 0, walls, sim::Vec2(), 3, Version, std::nullopt, true);
  hub.party[0].Wire->Pump();
  hub.Advance(28);
  // The host cannot see the difference and admits the client. The mismatch is found on the joining
  // side, which then exposes neither a loop nor a session.
  ASSERT_EQ(hub.Admit(1), JoinAdmission::Admitted);
  hub.party.End(1).Poll();
  EXPECT_EQ(client.State(), JoinState::Failed);
  EXPECT_THAT(client.Failure().value_or(""),
              HasSubstr("the host's world was built on a different room, seat or arena"));
  EXPECT_TRUE(client.ReconnectWouldHelp());
  EXPECT_EQ(client.Net(), nullptr);
  EXPECT_EQ(client.RestoredSession(), nullptr);
}

TEST(JoinAdmissionTest, RefusalsFailTheJoinWithTheirTexts) {
  // Reconnect states whether trying again could succeed. Another version or a full party gives the
  // same result again, so both are false.
  const struct {
    JoinAdmission Answer;
    const char* Text;
    bool Reconnect;
  } cases[] = {
      {JoinAdmission::NotAHub, "the host turned this machine away (NotAHub)", true},
      {JoinAdmission::VersionMismatch, "the host runs another version of Velmora", false},
      {JoinAdmission::PartyFull, "Party is full", false},
  };
  for (const auto& c : cases) {
    Hub hub;
    JoinClient client(&hub.party.End(1), 0, nullptr, sim::Vec2(), 3, Version, std::nullopt, true);
    // The refusal names transport 2 but is polled at end 1, so the client must check the addressee
    // and go on listening.
    hub.party[0].Wire->Refuse(2, c.Answer);  // someone else's
    hub.party.End(1).Poll();
    EXPECT_EQ(client.State(), JoinState::Listening);
    hub.party[0].Wire->Refuse(1, c.Answer);
    hub.party.End(1).Poll();
    EXPECT_EQ(client.State(), JoinState::Failed);
    EXPECT_EQ(client.Failure(), c.Text);
    EXPECT_EQ(client.ReconnectWouldHelp(), c.Reconnect);
    EXPECT_EQ(client.RefusedWith(), c.Answer);
  }
}

// 600 entries at 15 to a frame make 40 frames, and a full frame is 996 bytes long, within the
// 1,024-byte frame size.
TEST(JoinAdmissionTest, HistoryEntriesArePackedFifteenToAFrame) {
  LockstepParty party(1, 1);
  std::vector<net::lockstep::NetLoop::TickCommand> entries(600);
  for (int i = 0; i < 600; ++i) {
    entries[static_cast<std::size_t>(i)].Tick = i;
    entries[static_cast<std::size_t>(i)].Command.PlayerId = 1 + i % 2;
  }
  party[0].Wire->QueueHistory(1, entries);
  EXPECT_EQ(party[0].Wire->PendingChunks(), 40);
  std::vector<int> lengths;
  party.End(1).Received.Subscribe(
      [&](int, std::span<const std::uint8_t>, int length) { lengths.push_back(length); });
  // Pump sends a limited number of frames at a time, so ten calls have to carry all 40, four
  // apiece on average. One Poll then delivers them to the subscriber.
  for (int i = 0; i < 10; ++i) party[0].Wire->Pump();
  party.End(1).Poll();
  ASSERT_EQ(lengths.size(), 40u);
  EXPECT_EQ(lengths.front(), 996);
}

}  // namespace
