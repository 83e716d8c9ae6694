#pragma once
// A guest's runner with the world's presentation, over the loopback party,
// following a bot-played host: the hub opens with the world's scene dressing,
// the guest is admitted, and the host's run of seed 1 starts with its bot in
// seat 1 and the guest in seat 2. Each frame the party and the host's loop
// advance, the guest's run scene loads once its world is ready, and the
// caller steps the platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/AuthorityGameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "tests/game/session/OpenHub.h"
#include "tools/common/SeatDriver.h"

namespace presentation_testing {

// The guest plays its seat with a bot and queues its choices as the panels
// would.
class GuestBotInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    sim::PlayerCommand mine(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
    const std::vector<game::SimRunner*> runners = platform::Objects::FindAll<game::SimRunner>(true);
    if (runners.size() != 1 || runners.front()->Loop() == nullptr) return mine;
    for (const sim::PlayerCommand& c : _bots.Commands(runners.front()->Loop()->World()))
      if (c.PlayerId == playerId) mine = c;
    if (mine.Actions.has_value())
      for (const sim::PlayerAction& action : *mine.Actions) runners.front()->Queue(action);
    mine.Actions.reset();
    return mine;
  }

 private:
  headless::SeatDriver _bots{4};
};

class GuestParty {
 public:
  static constexpr double Frame = 1.0 / 60.0;
  const std::vector<sim::ClassId> Classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};

  GuestParty() {
    _loopback.Connect(1);
    _loopback.End(0).Poll();
    _loopback.End(1).Poll();
    _host = net::AuthorityGameNetwork::Host(&_loopback.End(0), 41, "0.9.0", {});
    std::vector<std::uint8_t> claim(32, 0);
    claim[0] = 3;
    claim[31] = 0x5a;
    Guest = net::AuthorityGameNetwork::Guest(&_loopback.End(1), 0, "0.9.0", claim, {});
  }
  // The scene, the hand-over and the host's loop go before the party does.
  ~GuestParty() {
    Backend.reset();
    game::RunLaunch::Reset();
    HostLoop.reset();
    game::GameScenes::SetSceneDressing(nullptr);
  }
  GuestParty(const GuestParty&) = delete;
  GuestParty& operator=(const GuestParty&) = delete;

  // The hub, and the guest's admission; false when the host never accepts it.
  bool Admit() {
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<GuestBotInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    for (int f = 0; f < 300 && !Accepted(); ++f) {
      Pump();
      Backend->Step(Frame, 1);
      _host->Pump(platform::Time::RealTime(), 8);
      Guest->Pump(platform::Time::RealTime(), 8);
    }
    return Accepted();
  }

  // The host's run starts; anything to attach to its world (a recorder)
  // goes on before its loop does.
  void StartRun(const std::function<void(sim::Simulation&)>& beforeLoop = {}) {
    std::vector<net::AuthoritySeatActor> actors;
    for (int s = 1; s <= 2; ++s) {
      net::AuthoritySeatView view;
      EXPECT_TRUE(_host->HostSession()->Seats().TryGetSeat(s, view));
      actors.emplace_back(s, view.OccupantGeneration, s);
    }
    World.StartRun(1, Classes);
    if (beforeLoop) beforeLoop(World);
    HostLoop = game::AuthorityGameLoop::Host(_host.get(), &World, actors);
    HostLoop->ReadLocalInput = [this](std::int32_t actor, std::int32_t tick) {
      net::AuthorityInput input;
      input.Sequence = ++_hostSequence;
      input.Tick = tick;
      for (const sim::PlayerCommand& c : _hostBots.Commands(World.World()))
        if (c.PlayerId == actor) input.Command = c;
      input.Command.PlayerId = actor;
      if (input.Command.Actions.has_value() && _host->CanStageActions())
        for (const sim::PlayerAction& action : *input.Command.Actions)
          _host->TryStageAction(action, _frameNumber);
      input.Command.Actions.reset();
      return input;
    };
  }

  // One frame of the party and the host's loop, before the platform's step;
  // the guest's run scene loads once its world is ready. True once loaded.
  bool Advance() {
    ++_frameNumber;
    Pump();
    const double now = platform::Time::RealTime();
    _host->SealActionsBeforeFrame(_frameNumber);
    _host->Pump(now, 8);
    HostLoop->Advance(static_cast<float>(Frame), now);
    _host->Pump(now, 8);
    if (!_loaded) Guest->Pump(now, 8);
    if (!_loaded && Guest->World() != nullptr && Guest->Ready()) {
      game::RunLaunch::SetAuthorityNetwork(Guest);
      platform::Scenes::Load(game::SimRunner::RunSceneName);
      _loaded = true;
    }
    return _loaded;
  }

  // The guest's one runner and its world view, once both exist.
  static game::SimRunner* Runner() {
    const std::vector<game::SimRunner*> runners = platform::Objects::FindAll<game::SimRunner>(true);
    return runners.size() == 1 && runners.front()->Loop() != nullptr ? runners.front() : nullptr;
  }
  static presentation::WorldView* View() {
    const std::vector<presentation::WorldView*> views =
        platform::Objects::FindAll<presentation::WorldView>(true);
    return views.size() == 1 ? views.front() : nullptr;
  }

 private:
  bool Accepted() const {
    return Guest->Admission()->Welcome().Status == net::AuthorityGameWelcomeStatus::Accepted;
  }
  void Pump() {
    _loopback.Advance(16);
    _loopback.End(0).Poll();
    _loopback.End(1).Poll();
  }

  net::LoopbackParty _loopback{2, {}, 8192};
  std::unique_ptr<net::AuthorityGameNetwork> _host;

 public:
  std::shared_ptr<net::AuthorityGameNetwork> Guest;
  sim::Simulation World{nullptr, 1};
  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<game::AuthorityGameLoop> HostLoop;

 private:
  headless::SeatDriver _hostBots{4};
  std::int32_t _hostSequence = 0;
  int _frameNumber = 0;
  bool _loaded = false;
};

}  // namespace presentation_testing
