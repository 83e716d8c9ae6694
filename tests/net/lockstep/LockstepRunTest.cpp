// Whole runs stepped by every peer of a loopback party, each peer playing
// the runner's part: file the local command, send the hash every 30 ticks,
// step only complete ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/lockstep/JoinClient.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/net/lockstep/LockstepParty.h"
#include "tools/common/SeatDriver.h"

namespace {

using lockstep_testing::LockstepParty;

// In the changed-field test the pair is the host's view on every peer, the changed one included:
// Theirs is the deviating hash and Mine the host's.
struct Desync {
  int Tick = 0;
  std::uint64_t Theirs = 0;
  std::uint64_t Mine = 0;
};

// One machine as the runner drives it. The raw pointers lead into Owned, the party or the join
// client, so an entry can be used only while those live.
struct Player {
  // A party peer owns its simulation; a joiner's belongs to its client.
  std::unique_ptr<sim::Simulation> Owned;
  sim::Simulation* Simulation = nullptr;
  net::lockstep::NetLoop* Loop = nullptr;
  net::lockstep::RunWire* Wire = nullptr;
  net::lockstep::Session* Session = nullptr;
  std::unique_ptr<headless::SeatDriver> Driver;
  // The last tick a local command was filed for. The first target is 0 + 3 = 3, so -1 lets the
  // first turn file.
  std::int32_t FiledFor = -1;
  // Keyed by tick, so peers that reach a tick in different frames can still be compared map to
  // map.
  std::map<int, std::uint64_t> Hashes;
  std::vector<Desync> Desyncs;
  std::vector<sim::PlayerCommand> Read;
  std::vector<std::vector<sim::PlayerCommand>> FirstTicks;
  std::vector<std::string> Refusals;
};

class Runner {
 public:
  Runner(int seats, int seed, int listeners = 0) : party(seats, listeners), _seats(seats) {
    std::vector<sim::ClassId> classes;
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    // The handlers in Attach keep the address of a Player, and a growing vector would move its
    // elements and leave those addresses dangling. Eight places cover the four seats used at most,
    // plus a joiner.
    players.reserve(8);
    for (int i = 0; i < seats; ++i) {
      auto& p = players.emplace_back();
      // The same seed and class list go to each peer, so the worlds start equal and a later hash
      // difference must come from the stepping.
      p.Owned = std::make_unique<sim::Simulation>(nullptr, seed);
      p.Owned->StartRun(seed, classes);
      Attach(p, p.Owned.get(), party[i].Loop.get(), party[i].Wire.get(), party[i].Session.get());
    }
    party[0].Wire->SetVersion("1.2.0");
  }

  // The runner's reactions: desyncs noted, arrivals seated in the world.
  void Attach(Player& p, sim::Simulation* simulation, net::lockstep::NetLoop* loop,
              net::lockstep::RunWire* wire, net::lockstep::Session* session) {
    p.Simulation = simulation;
    p.Loop = loop;
    p.Wire = wire;
    p.Session = session;
    p.Driver = std::make_unique<headless::SeatDriver>(4);
    Player* raw = &p;
    loop->Desynced.Subscribe([raw](int tick, std::uint64_t theirs, std::uint64_t mine) {
      raw->Desyncs.push_back({tick, theirs, mine});
    });
    // The event carries just the player id; the class to seat comes from the loop's arrival
    // record.
    session->Arrived.push_back([raw](std::int32_t player) {
      net::lockstep::NetLoop::ArrivalRecord record;
      raw->Loop->TryGetArrival(player, record);
      raw->Simulation->Arrive(player, record.Class);
    });
  }

  // One frame of every machine, in a seeded order; a machine skips its pump
  // now and then, so frames reach it late and interleaved.
  void Frame() {
    party.Net().Advance(33);
    const float now = party.Now();
    // Before adoption the joiner is not in players and nobody pumps a wire for it, so its end is
    // polled here. It is the first end after the seated ones, hence index _seats.
    if (Joiner && !_joined) {
      party.End(_seats).Poll();
      if (Joiner->State() == net::lockstep::JoinState::Restored) {
        Joiner->Adopt([this] { return party.Now(); }, [](const std::string&) {});
        auto& p = players.emplace_back();
        Attach(p, Joiner->Simulation().get(), Joiner->Net().get(), Joiner->Wire().get(),
               Joiner->RestoredSession().get());
        Player* raw = &p;
        Joiner->Wire()->Refused.Subscribe(
            [raw](const std::string& why) { raw->Refusals.push_back(why); });
        _joined = true;
      }
    }
    // Counted after a joiner may have been added, so a new machine can take a turn in the same
    // frame.
    const int count = static_cast<int>(players.size());
    for (int n = 0; n < count; ++n) {
      // The draw is fresh for each n, so a machine can come up twice in a frame or not at all:
      // with two machines, draws of 0 and then 1 give machine 0 both turns.
      const int i = (n + Draw(count)) % count;
      if (Draw(4) == 0) continue;
      Player& p = players[static_cast<std::size_t>(i)];
      auto& loop = *p.Loop;
      p.Wire->Pump();
      loop.AnnounceSilentPlayers(now);
      if (i == 0) Admit();
      // An observer that is behind may take 60 ticks a turn against 2 for the others, so it gains
      // on a run that keeps moving.
      const int steps = loop.IsObserver() && !loop.CaughtUp() ? 60 : 2;
      for (int step = 0; step < steps && loop.Tick() < Until; ++step) {
        const std::int32_t target = loop.Tick() + loop.InputDelayTicks();
        const std::int32_t local = p.Session->LocalPlayerId();
        // Id 0 means no seat and nothing to file. A stalled loop keeps its tick and thus its
        // target, so the FiledFor test stops a second command for the same tick on the next turn.
        if (local != 0 && p.FiledFor < target) {
          // Stays neutral apart from the id if the driver has no command for this player, so the
          // tick is still filed and the others do not stall on it.
          sim::PlayerCommand mine;
          mine.PlayerId = local;
          for (const auto& command : p.Driver->Commands(p.Simulation->World()))
            if (command.PlayerId == local) mine = command;
          p.Wire->SubmitLocal(mine);
          p.FiledFor = target;
        }
        std::int32_t tick = 0;
        std::uint64_t hash = 0;
        // Taken before the read, so the hash for tick 30 is of the world before tick 30 is
        // stepped. A stalled turn does not send it again, as a hash is handed out once.
        if (loop.TakeHashDue(p.Simulation->World(), tick, hash)) {
          p.Hashes[tick] = hash;
          p.Wire->SendHash(tick, hash);
        }
        if (!loop.TryRead(p.Read)) break;
        // TryRead has already moved the tick on, so reading ticks 0, 1 and 2 leaves 1, 2 and 3
        // here.
        if (loop.Tick() <= 3) p.FirstTicks.push_back(p.Read);
        const auto events = p.Simulation->Step(p.Read);
        if (i == 0) {
          // Host only, and straight after the step, since it works from the events that step
          // produced.
          p.Wire->ArriveAfterStep(p.Simulation->World(), events);
          for (const auto& e : events) RoomsStarted += e.Type == sim::SimEventType::RoomStarted;
        }
        // The tick passed is the one now stood on: after stepping tick 300 the hook gets 301.
        if (AfterStep) AfterStep(i, loop.Tick(), *p.Simulation);
      }
    }
  }

  // The host's decision on every listener it has not finished with.
  void Admit() {
    auto& wire = *players[0].Wire;
    // Walks a copy, so admitting or refusing a listener cannot invalidate the loop.
    for (const std::int32_t t :
         std::vector<std::int32_t>(wire.Listening().begin(), wire.Listening().end())) {
      // A listener is passed over while its ask count equals the count already settled; asking
      // again raises it and reopens the case. A new id reads 0 from the map, so it is considered
      // once its count is above 0.
      if (_finished[t] == wire.TimesAsked(t) || players[0].Session->SessionIdOf(t) != 0) continue;
      const auto answer = wire.Admit(t, players[0].Loop->EarliestArrivalTick(),
                                     players[0].Simulation->World(), sim::Vec2());
      Answers.push_back(answer);
      // These two answers are not final: nothing is recorded, and the listener is tried again on
      // the host's next turn.
      if (answer == net::lockstep::JoinAdmission::NotYet ||
          answer == net::lockstep::JoinAdmission::EarlierArrivalCatchingUp)
        continue;
      _finished[t] = wire.TimesAsked(t);
      if (answer != net::lockstep::JoinAdmission::Admitted &&
          answer != net::lockstep::JoinAdmission::Gone)
        wire.Refuse(t, answer);
    }
  }

  // A joiner still waiting for its snapshot is not in players, so it has to be asked about
  // separately.
  bool Done() {
    for (auto& p : players)
      if (p.Loop->Tick() < Until) return false;
    return !Joiner || _joined;
  }

  // A linear congruential step on unsigned 64 bits, where overflow simply wraps. The shift keeps
  // the upper 31 bits, as the low ones of such a generator repeat quickly. The bound must be above
  // 0.
  int Draw(int bound) {
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((_state >> 33) % static_cast<std::uint64_t>(bound));
  }

  // Declared before players, so it is destroyed after the entries that point into it.
  LockstepParty party;
  std::vector<Player> players;
  int Until = 0;
  std::function<void(int, int, sim::Simulation&)> AfterStep;
  std::unique_ptr<net::lockstep::JoinClient> Joiner;
  std::vector<net::lockstep::JoinAdmission> Answers;
  int RoomsStarted = 0;

 private:
  int _seats;
  bool _joined = false;
  std::map<std::int32_t, int> _finished;
  // A fixed start makes the order of turns repeat exactly from run to run.
  std::uint64_t _state = 7;
};

TEST(LockstepRunTest, EveryPeerStepsTheRunToEqualHashesEvery30Ticks) {
  const struct {
    int Seats;
    int Seed;
    int Until;
    int Rooms;  // rooms started at least
  } cases[] = {{4, 7, 9000, 7}, {2, 1, 3000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.Seed << ", " << c.Seats << " peers");
    Runner runner(c.Seats, c.Seed);
    runner.Until = c.Until;
    // The frame limit turns a stalled party into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 20000 && !runner.Done(); ++frame) runner.Frame();
    ASSERT_TRUE(runner.Done());
    const auto& host = runner.players[0];
    // Hashes fall on 0, 30 and so on below Until: for 9000 that is 0 to 8970, or 300.
    EXPECT_EQ(host.Hashes.size(), static_cast<std::size_t>(c.Until / 30));
    std::set<std::uint64_t> distinct;
    for (const auto& [tick, hash] : host.Hashes) distinct.insert(hash);
    EXPECT_EQ(distinct.size(), host.Hashes.size()) << "the world moved between every two hashes";
    for (std::size_t i = 1; i < runner.players.size(); ++i)
      EXPECT_EQ(runner.players[i].Hashes, host.Hashes) << "peer " << i + 1;
    for (const auto& p : runner.players) {
      EXPECT_TRUE(p.Desyncs.empty());
      // Commands are filed three ticks ahead, so nobody could have filed for ticks 0 to 2 and they
      // must be neutral.
      ASSERT_EQ(p.FirstTicks.size(), 3u);
      for (const auto& tick : p.FirstTicks) {
        ASSERT_EQ(tick.size(), static_cast<std::size_t>(c.Seats));
        for (const auto& command : tick) {
          sim::PlayerCommand neutral;
          neutral.PlayerId = command.PlayerId;
          EXPECT_EQ(command, neutral);
        }
      }
    }
    for (int i = 0; i < runner.party.Size(); ++i) EXPECT_TRUE(runner.party[i].Refusals.empty());
    EXPECT_GE(runner.RoomsStarted, c.Rooms);
    std::printf("seed %d: %d rooms started, room %d at tick %d\n", c.Seed, runner.RoomsStarted,
                host.Simulation->World().Run->Room, host.Loop->Tick());
  }
}

TEST(LockstepRunTest, OneChangedFieldIsReportedOnceAtTheNextHash) {
  Runner runner(4, 7);
  runner.Until = 500;
  runner.AfterStep = [](int peer, int tick, sim::Simulation& simulation) {
    auto& world = simulation.World();
    // At 301 the hash for 300 is already taken, so one raw unit of health first shows at 330.
    if (peer == 2 && tick == 301)
      world.Players.front()->Health = world.Players.front()->Health - sim::SimScalar::FromRaw(1);
  };
  for (int frame = 0; frame < 5000 && !runner.Done(); ++frame) runner.Frame();
  ASSERT_TRUE(runner.Done());
  const auto& host = runner.players[0];
  const auto& changed = runner.players[2];
  ASSERT_NE(changed.Hashes.at(330), host.Hashes.at(330));
  EXPECT_NE(changed.Hashes.at(480), host.Hashes.at(480));  // the worlds stay apart
  for (const auto& p : runner.players) {
    // The hashes at 360 and later differ too, yet only the first mismatch is reported.
    ASSERT_EQ(p.Desyncs.size(), 1u);
    EXPECT_EQ(p.Desyncs[0].Tick, 330);
    EXPECT_EQ(p.Desyncs[0].Theirs, changed.Hashes.at(330));
    EXPECT_EQ(p.Desyncs[0].Mine, host.Hashes.at(330));
  }
}

TEST(LockstepRunTest, AJoinerCatchesUpOnARunningRunAndIsSeatedAtTheNextRoomStart) {
  Runner runner(2, 7, 1);
  runner.Until = 6000;
  // Lets the run get under way before anyone asks to join, so the joiner starts from a world in
  // motion.
  for (int frame = 0; frame < 200; ++frame) runner.Frame();
  const int firstRoom = runner.players[0].Simulation->World().Run->Room;
  runner.Joiner = std::make_unique<net::lockstep::JoinClient>(
      &runner.party.End(2), 0, nullptr, sim::Vec2(), 3, "1.2.0",
      net::JoinEnvelope::Identity{"joiner", sim::ClassId::Stormcaller}, true);
  for (int frame = 0; frame < 40000 && !runner.Done(); ++frame) runner.Frame();
  ASSERT_TRUE(runner.Done());
  ASSERT_EQ(runner.Joiner->State(), net::lockstep::JoinState::Live)
      << runner.Joiner->Failure().value_or("");
  EXPECT_TRUE(runner.Joiner->JoinsARun());
  EXPECT_EQ(runner.Answers.back(), net::lockstep::JoinAdmission::Admitted);
  const auto& host = runner.players[0];
  const auto& joiner = runner.players[2];
  ASSERT_FALSE(joiner.Hashes.empty());
  // The joiner has hashes only from its snapshot on, so its ticks are looked up in the host's map
  // instead of comparing whole maps.
  for (const auto& [tick, hash] : joiner.Hashes) EXPECT_EQ(hash, host.Hashes.at(tick)) << tick;
  EXPECT_EQ(runner.players[1].Hashes, host.Hashes);
  for (const auto& p : runner.players) EXPECT_TRUE(p.Desyncs.empty());
  // The streamed front() is evaluated only on failure, when the list has an element.
  EXPECT_TRUE(joiner.Refusals.empty()) << joiner.Refusals.front();
  // Seated as player 3 at a room start after the one it joined in.
  EXPECT_EQ(runner.Joiner->RestoredSession()->LocalPlayerId(), 3);
  const auto& world = joiner.Simulation->World();
  EXPECT_EQ(world.Players.size(), 3u);
  EXPECT_GT(world.Run->Room, firstRoom);
  EXPECT_EQ(host.Simulation->World().Players.size(), 3u);
}

}  // namespace
