// A run host's admission of listeners: when a run turns joiners away and
// when a caught-up joiner is seated.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/lockstep/RunWire.h"
#include "net/wire/PartyVersion.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "tests/net/lockstep/LockstepParty.h"

namespace {

using lockstep_testing::LockstepParty;
using net::lockstep::JoinAdmission;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* Version = "1.2.0";
constexpr int Listener = 2;  // the listener end's transport id

// Two players in a run of seed 7 and one listener, as seen by the host.
struct RunHost {
  LockstepParty party{2, 1};
  sim::Simulation simulation{nullptr, 7};
  std::vector<int> refusedWith;
  bool twoFiles = true;  // player 2's commands still arrive

  explicit RunHost(const std::optional<std::string>& authId = std::nullopt) {
    const std::vector<sim::ClassId> classes{sim::ClassId{}, sim::ClassId{}};
    simulation.StartRun(7, classes);
    party[0].Wire->SetVersion(Version);
    party.End(Listener).Received.Subscribe(
        [this](int, std::span<const std::uint8_t> data, int length) {
          if (length == net::lockstep::RunWire::JoinRefusedBytes &&
              data[0] == net::lockstep::RunWire::TagJoinRefused)
            refusedWith.push_back(data[5] | data[6] << 8 | data[7] << 16 | data[8] << 24);
        });
    const Bytes listening =
        net::PartyVersion::ListeningFrame(Version, net::JoinEnvelope::Identity{authId, {}});
    party.End(Listener).Send(listening, static_cast<int>(listening.size()));
    party[0].Wire->Pump();
  }
  net::lockstep::NetLoop& Loop() { return *party[0].Loop; }
  sim::RunState& Run() { return *simulation.World().Run; }
  // Steps the host's loop, player 2's commands filed as if heard; the world
  // is kept on the loop's tick without being stepped.
  void Advance(int until) {
    std::vector<sim::PlayerCommand> read;
    while (Loop().Tick() < until) {
      sim::PlayerCommand command;
      command.PlayerId = 1;
      party[0].Wire->SubmitLocal(command);
      if (twoFiles) {
        command.PlayerId = 2;
        Loop().Receive(2, Loop().Tick() + 3, command, 0);
      }
      if (!Loop().TryRead(read)) break;
    }
    simulation.World().Tick = Loop().Tick();
  }
  JoinAdmission Admit() {
    return party[0].Wire->Admit(Listener, Loop().EarliestArrivalTick(), simulation.World(),
                                sim::Vec2());
  }
  // Admits the listener and hears it say it caught up.
  void AdmitCaughtUp(int onTick = 8) {
    Advance(onTick);
    ASSERT_EQ(Admit(), JoinAdmission::Admitted);
    ASSERT_EQ(party[0].Wire->JoinsUnderWay(), 1);
    const Bytes caughtUp{net::lockstep::RunWire::TagCaughtUp, static_cast<std::uint8_t>(onTick), 0,
                         0, 0};
    party[0].Wire->Replay(Listener, caughtUp, static_cast<int>(caughtUp.size()));
    ASSERT_TRUE(party[0].Wire->Pending()[0].CaughtUp);
  }
  int AfterStep(sim::SimEventType type) {
    sim::SimEvent e{};
    e.Type = type;
    const std::vector<sim::SimEvent> events{e};
    return party[0].Wire->ArriveAfterStep(simulation.World(), events);
  }
};

TEST(RunAdmissionTest, AnEndedRunTurnsJoinersAwayWithRunEnding) {
  RunHost host;
  host.Run().Over = true;
  // Before the listener has been heard for long enough: the run's end wins.
  EXPECT_EQ(host.Admit(), JoinAdmission::RunEnding);
  EXPECT_EQ(host.party[0].Wire->JoinsUnderWay(), 0);

  // A joiner admitted before the end is turned away when it comes.
  RunHost late;
  late.AdmitCaughtUp();
  late.Run().Over = true;
  EXPECT_EQ(late.AfterStep(sim::SimEventType::RunEnded), 0);
  EXPECT_EQ(late.party[0].Wire->JoinsUnderWay(), 0);
  EXPECT_FALSE(late.Loop().IsArriving(3));
  late.party.End(Listener).Poll();
  EXPECT_EQ(late.refusedWith, std::vector<int>{static_cast<int>(JoinAdmission::RunEnding)});
}

TEST(RunAdmissionTest, ACaughtUpJoinerIsNeverSeatedInAFloorsLastRoom) {
  RunHost host;
  host.AdmitCaughtUp();
  host.Run().Room = 6;
  ASSERT_TRUE(host.Run().Finale());
  EXPECT_EQ(host.AfterStep(sim::SimEventType::RoomStarted), 0);
  EXPECT_EQ(host.party[0].Wire->JoinsUnderWay(), 1);
  EXPECT_FALSE(host.Loop().IsArriving(3));
  // The next floor's first room seats it as player 3.
  host.Run().Room = 1;
  EXPECT_EQ(host.AfterStep(sim::SimEventType::RoomStarted), 1);
  EXPECT_EQ(host.party[0].Wire->JoinsUnderWay(), 0);
  EXPECT_TRUE(host.Loop().IsArriving(3));
  host.party.End(Listener).Poll();
  EXPECT_TRUE(host.refusedWith.empty());
}

TEST(RunAdmissionTest, AJoinerWithAHeldSeatsIdRejoinsIntoThatSeat) {
  RunHost host("auth-b");
  host.party[0].Wire->NameSeat(2, "auth-b");
  host.Advance(10);
  EXPECT_EQ(host.Admit(), JoinAdmission::NotYet) << "player 2 still holds its seat";
  // Player 2 falls silent; the stalled host drops it.
  host.twoFiles = false;
  host.Advance(20);
  ASSERT_EQ(host.Loop().Tick(), 13);
  host.Loop().ConfirmDeparture(2);
  host.Loop().AnnounceSilentPlayers(host.party.Now());
  std::int32_t dropTick = 0;
  ASSERT_TRUE(host.Loop().TryDropTick(2, dropTick));
  EXPECT_EQ(dropTick, 17);
  host.Advance(20);
  ASSERT_EQ(host.Loop().Tick(), 20);
  host.Run().For(2)->Away = true;
  host.AdmitCaughtUp(20);
  EXPECT_EQ(host.party[0].Wire->Pending()[0].HeldSeat, 2);
  EXPECT_EQ(host.AfterStep(sim::SimEventType::RoomStarted), 1);
  net::lockstep::NetLoop::ArrivalRecord arrival;
  ASSERT_TRUE(host.Loop().TryGetArrival(2, arrival));
  EXPECT_EQ(arrival.Kind, net::lockstep::ArrivalKind::Rejoin);
  EXPECT_EQ(arrival.EffectiveTick, 25);
  EXPECT_EQ(host.party[0].Session->SessionIdOf(Listener), 2);
  EXPECT_FALSE(host.Loop().IsArriving(3)) << "no new seat was opened";
  EXPECT_TRUE(host.party[0].Refusals.empty());
}

}  // namespace
