/*
 * Plays the host's end of a party for a test, without a runner. The constructor adds the host's
 * own player to the hub world and hooks the session's arrivals, so that each newcomer gets a seat.
 * Each Frame then pumps the wire, answers those who listen, and steps the world by at most two
 * ticks. Hashes keeps the world's hash for every tick stepped, ready for comparison with another
 * end's world.
 */
#pragma once
// The party host's side of a lockstep hub over a loopback party: a bare
// session, loop and wire on its end, stepping its own hub world.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/hub/HubData.h"
#include "net/lockstep/JoinClient.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/RunWire.h"
#include "net/lockstep/Session.h"
#include "net/lockstep/TickBarrier.h"
#include "net/transport/LoopbackParty.h"
#include "net/wire/WorldHash.h"
#include "platform/core/Time.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/runs/SpawnPlacement.h"

namespace game_testing {

inline float Clock() { return static_cast<float>(platform::Time::RealTime()); }

// The party host's hub: a one-player session that admits listeners (or
// refuses them with a chosen answer) and seats arrivals as the runner does.
struct HubHost {
  // Members are built in the order they are declared, and each needs the ones before it: Loop
  // takes Session, Wire takes both. The end is held by address and must outlive this object.
  HubHost(net::LoopbackEnd& end, const game::HubData& hub, const std::string& version)
      : Session(HostSession(end.LocalId())),
        Loop(Session, std::make_shared<net::lockstep::TickBarrier>(3)),
        Wire(&Loop, Session, &end, Clock),
        World(hub.ToShape(), 1),
        Spawn(hub.PlayerSpawn()) {
    Session->Heard(1, 0.0f);
    Wire.SetVersion(version);
    sim::SimWorld& world = World.World();
    world.StartHub(hub.Portal(), std::nullopt, hub.PracticeFacing(), hub.RunGateRadius());
    world.AddPlayer(sim::SpawnPlacement::HubSeat(Spawn, 0, 1), sim::AbilityId::None,
                    sim::AbilityId::None);
    Session->Arrived.push_back([this](std::int32_t id) {
      sim::SimWorld& w = World.World();
      const auto players = Session->Players();
      // The seat is the newcomer's place in the session's player list.
      int index = 0;
      for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i] == id) index = static_cast<int>(i);
      const sim::Vec2 seat =
          sim::SpawnPlacement::HubSeat(Spawn, index, static_cast<int>(players.size()));
      w.AddHubPlayer(id, sim::SpawnPlacement::ClearOfPlayers(seat, w));
    });
  }

  static std::shared_ptr<net::lockstep::Session> HostSession(std::int32_t transportId) {
    auto session = std::make_shared<net::lockstep::Session>(1, true);
    session->MapTransportIds(std::vector<std::int32_t>{transportId});
    return session;
  }

  void Frame() {
    Wire.Pump();
    const std::vector<std::int32_t> listening(Wire.Listening().begin(), Wire.Listening().end());
    for (const std::int32_t t : listening) {
      // Answered holds how often a listener had asked when it last got an answer, so someone who
      // asks again is answered again.
      if (Answered[t] == Wire.TimesAsked(t)) continue;
      if (Refusal) {
        Wire.Refuse(t, *Refusal);
        Answered[t] = Wire.TimesAsked(t);
        continue;
      }
      if (Session->SessionIdOf(t) != 0) continue;
      // Anything but Admitted leaves the count unchanged, so the listener is tried again next
      // frame.
      if (Wire.Admit(t, Loop.EarliestArrivalTick(), World.World(), Spawn) ==
          net::lockstep::JoinAdmission::Admitted)
        Answered[t] = Wire.TimesAsked(t);
    }
    for (int step = 0; step < 2; ++step) {
      const std::int32_t target = Loop.Tick() + Loop.InputDelayTicks();
      // Submits only once per tick, even if an earlier frame stopped before stepping.
      if (Loop.Barrier().IsMissing(target, 1)) {
        sim::PlayerCommand mine;
        mine.PlayerId = 1;
        // Cycles through -1, 0 and 1: target 5 gives 2 - 1 = 1.
        mine.Move = sim::Vec2(sim::SimScalar(target % 3) - 1, 0);
        Wire.SubmitLocal(mine);
      }
      std::int32_t tick = 0;
      std::uint64_t hash = 0;
      if (Loop.TakeHashDue(World.World(), tick, hash)) Wire.SendHash(tick, hash);
      // Ends the frame's stepping when the next tick's commands cannot be read yet.
      if (!Loop.TryRead(Read)) break;
      World.Step(Read);
      Hashes[World.World().Tick] = net::WorldHash::Of(World.World());
    }
  }

  std::shared_ptr<net::lockstep::Session> Session;
  net::lockstep::NetLoop Loop;
  net::lockstep::RunWire Wire;
  sim::Simulation World;
  sim::Vec2 Spawn;
  std::optional<net::lockstep::JoinAdmission> Refusal;
  std::map<std::int32_t, int> Answered;
  std::vector<sim::PlayerCommand> Read;
  std::map<int, std::uint64_t> Hashes;
};

}  // namespace game_testing
