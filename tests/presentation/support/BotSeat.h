#pragma once
// The local seat played by the bots' controller, as velmora-headless plays
// every seat: its command is the controller's for that player, and its picks
// and purchases go through the runner's queue as the local player's do.
#include <memory>
#include <optional>

#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/core/Objects.h"
#include "tools/common/SeatDriver.h"

namespace presentation_testing {

class BotSeatInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    const auto runners = platform::Objects::FindAll<game::SimRunner>(true);
    game::SimRunner* runner = runners.empty() ? nullptr : runners.front();
    if (runner != nullptr && runner->Loop() != nullptr && runner->Run() != nullptr)
      for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
        if (c.PlayerId != playerId) continue;
        if (c.Actions)
          for (const sim::PlayerAction& action : *c.Actions) runner->Queue(action);
        return c;
      }
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }

  static std::shared_ptr<game::LocalInput> Make() { return std::make_shared<BotSeatInput>(); }

 private:
  headless::SeatDriver _driver{4};
};

}  // namespace presentation_testing
