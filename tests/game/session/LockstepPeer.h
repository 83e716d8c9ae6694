#pragma once
// The other seat of a lockstep run: a bare peer stepping its own world from
// the same commands over its end of the loopback party, its seat played by
// the bots, hashing its world as the lockstep loop asks.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/LoopbackParty.h"
#include "platform/core/Time.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "tools/common/SeatDriver.h"

namespace game_testing {

struct LockstepPeer {
  LockstepPeer(net::LoopbackEnd& end, std::shared_ptr<net::lockstep::Session> session, int seed,
               const std::vector<sim::ClassId>& classes, const std::string& version)
      : Session(std::move(session)),
        Loop(Session, std::make_shared<net::lockstep::TickBarrier>(3)),
        Wire(&Loop, Session, &end, [] { return static_cast<float>(platform::Time::RealTime()); }),
        World(nullptr, seed) {
    Wire.SetVersion(version);
    World.StartRun(seed, classes);
  }

  void Frame() {
    Wire.Pump();
    for (int step = 0; step < 2; ++step) {
      const std::int32_t target = Loop.Tick() + Loop.InputDelayTicks();
      if (Filed < target) {
        sim::PlayerCommand mine;
        mine.PlayerId = Session->LocalPlayerId();
        for (const auto& c : Bots.Commands(World.World()))
          if (c.PlayerId == mine.PlayerId) mine = c;
        Wire.SubmitLocal(mine);
        Filed = target;
      }
      std::int32_t tick = 0;
      std::uint64_t hash = 0;
      if (Loop.TakeHashDue(World.World(), tick, hash)) {
        Hashes[tick] = hash;
        Wire.SendHash(tick, hash);
      }
      if (!Loop.TryRead(Read)) break;
      World.Step(Read);
    }
  }

  std::shared_ptr<net::lockstep::Session> Session;
  net::lockstep::NetLoop Loop;
  net::lockstep::RunWire Wire;
  sim::Simulation World;
  headless::SeatDriver Bots{4};
  std::int32_t Filed = -1;
  std::vector<sim::PlayerCommand> Read;
  std::map<int, std::uint64_t> Hashes;
};

}  // namespace game_testing
