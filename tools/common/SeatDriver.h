#pragma once
// Plays every seat of a headless run with the bots' controller, seat 1
// included. An all-bot party walks to the first door offered.
//
// The bots make their owed picks and shop visits themselves (their build
// policy); the driver adds no command of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/bots/party/BotParty.h"
#include "sim/core/PlayerCommand.h"

namespace sim {
class SimWorld;
}

namespace headless {

class SeatDriver {
 public:
  explicit SeatDriver(int seats);

  // One command per player of the world, in its order. The list is reused
  // from tick to tick.
  const std::vector<sim::PlayerCommand>& Commands(const sim::SimWorld& world);

  const sim::BotParty& Party() const noexcept { return *_party; }

 private:
  void SeatBots(const sim::SimWorld& world);

  int _seats;
  std::unique_ptr<sim::BotParty> _party;
  std::vector<sim::PlayerCommand> _commands;
};

}  // namespace headless
