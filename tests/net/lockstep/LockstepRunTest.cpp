// Whole runs stepped by every peer of a loopback party, each peer playing
// the runner's part: file the local command, send the hash every 30 ticks,
// step only complete ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/records/PlayerState.h"
#include "tests/net/lockstep/LockstepParty.h"
#include "tools/common/SeatDriver.h"

namespace {

using lockstep_testing::LockstepParty;

struct Desync {
  int Tick = 0;
  std::uint64_t Theirs = 0;
  std::uint64_t Mine = 0;
};

struct Player {
  std::unique_ptr<sim::Simulation> Simulation;
  std::unique_ptr<headless::SeatDriver> Driver;
  std::int32_t FiledFor = -1;
  std::map<int, std::uint64_t> Hashes;
  std::vector<Desync> Desyncs;
  std::vector<sim::PlayerCommand> Read;
  std::vector<std::vector<sim::PlayerCommand>> FirstTicks;
};

class Runner {
 public:
  Runner(int seats, int seed) : party(seats) {
    std::vector<sim::ClassId> classes;
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    players.reserve(static_cast<std::size_t>(seats));
    for (int i = 0; i < seats; ++i) {
      auto& p = players.emplace_back();
      p.Simulation = std::make_unique<sim::Simulation>(nullptr, seed);
      p.Simulation->StartRun(seed, classes);
      p.Driver = std::make_unique<headless::SeatDriver>(seats);
      Player* raw = &p;
      party[i].Loop->Desynced.Subscribe([raw](int tick, std::uint64_t theirs, std::uint64_t mine) {
        raw->Desyncs.push_back({tick, theirs, mine});
      });
    }
  }

  // One frame of every peer, in a seeded order; a peer skips its pump now
  // and then, so frames reach it late and interleaved.
  void Frame() {
    party.Net().Advance(33);
    const float now = static_cast<float>(party.Net().NowMs()) / 1000.0f;
    for (int n = 0; n < party.Size(); ++n) {
      const int i = (n + Draw(party.Size())) % party.Size();
      if (Draw(4) == 0) continue;
      auto& peer = party[i];
      peer.Wire->Pump();
      peer.Loop->AnnounceSilentPlayers(now);
      Player& p = players[static_cast<std::size_t>(i)];
      for (int step = 0; step < 2 && peer.Loop->Tick() < Until; ++step) {
        auto& loop = *peer.Loop;
        const std::int32_t target = loop.Tick() + loop.InputDelayTicks();
        if (p.FiledFor < target) {
          const auto& commands = p.Driver->Commands(p.Simulation->World());
          for (const auto& command : commands)
            if (command.PlayerId == peer.Session->LocalPlayerId()) peer.Wire->SubmitLocal(command);
          p.FiledFor = target;
        }
        std::int32_t tick = 0;
        std::uint64_t hash = 0;
        if (loop.TakeHashDue(p.Simulation->World(), tick, hash)) {
          p.Hashes[tick] = hash;
          peer.Wire->SendHash(tick, hash);
        }
        if (!loop.TryRead(p.Read)) break;
        if (loop.Tick() <= 3) p.FirstTicks.push_back(p.Read);
        p.Simulation->Step(p.Read);
        if (AfterStep) AfterStep(i, loop.Tick(), *p.Simulation);
      }
    }
  }

  bool Done() {
    for (int i = 0; i < party.Size(); ++i)
      if (party[i].Loop->Tick() < Until) return false;
    return true;
  }

  int Draw(int bound) {
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((_state >> 33) % static_cast<std::uint64_t>(bound));
  }

  LockstepParty party;
  std::vector<Player> players;
  int Until = 0;
  std::function<void(int, int, sim::Simulation&)> AfterStep;

 private:
  std::uint64_t _state = 7;
};

TEST(LockstepRunTest, FourPeersStepSeedSevensRunToEqualHashes) {
  Runner runner(4, 7);
  runner.Until = 9000;
  for (int frame = 0; frame < 20000 && !runner.Done(); ++frame) runner.Frame();
  ASSERT_TRUE(runner.Done());
  const auto& host = runner.players[0];
  EXPECT_EQ(host.Hashes.size(), 9000u / 30u);
  std::set<std::uint64_t> distinct;
  for (const auto& [tick, hash] : host.Hashes) distinct.insert(hash);
  EXPECT_EQ(distinct.size(), host.Hashes.size()) << "the world moved between every two hashes";
  for (std::size_t i = 1; i < runner.players.size(); ++i)
    EXPECT_EQ(runner.players[i].Hashes, host.Hashes) << "peer " << i + 1;
  for (const auto& p : runner.players) {
    EXPECT_TRUE(p.Desyncs.empty());
    ASSERT_EQ(p.FirstTicks.size(), 3u);
    for (const auto& tick : p.FirstTicks) {
      ASSERT_EQ(tick.size(), 4u);
      for (const auto& command : tick) {
        sim::PlayerCommand neutral;
        neutral.PlayerId = command.PlayerId;
        EXPECT_EQ(command, neutral);
      }
    }
  }
  for (int i = 0; i < runner.party.Size(); ++i) EXPECT_TRUE(runner.party[i].Refusals.empty());
}

TEST(LockstepRunTest, OneChangedFieldIsReportedOnceAtTheNextHash) {
  Runner runner(4, 7);
  runner.Until = 500;
  runner.AfterStep = [](int peer, int tick, sim::Simulation& simulation) {
    auto& world = simulation.World();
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
    ASSERT_EQ(p.Desyncs.size(), 1u);
    EXPECT_EQ(p.Desyncs[0].Tick, 330);
    EXPECT_EQ(p.Desyncs[0].Theirs, changed.Hashes.at(330));
    EXPECT_EQ(p.Desyncs[0].Mine, host.Hashes.at(330));
  }
}

}  // namespace
