/*
 * Gives a bot to each player whose id is within the seat count, then returns the party's commands
 * for the tick.
 */
#include "tools/common/SeatDriver.h"

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace headless {

SeatDriver::SeatDriver(int seats) : _seats(seats), _party(std::make_unique<sim::BotParty>()) {}

void SeatDriver::SeatBots(const sim::SimWorld& world) {
  const sim::RunState* run = world.Run.get();
  if (run == nullptr) return;
  for (const auto& player : world.Players) {
    // This runs on every call, so a player already in the party is skipped rather than added
    // twice.
    if (player->Id < 1 || player->Id > _seats || _party->Contains(player->Id)) continue;
    const sim::RunPlayer* member = run->For(player->Id);
    if (member == nullptr) continue;
    _party->Add(player->Id, sim::BotLoadout(member->Class, sim::BotTheme::None));
  }
}

const std::vector<sim::PlayerCommand>& SeatDriver::Commands(const sim::SimWorld& world) {
  SeatBots(world);
  const sim::RunState* run = world.Run.get();
  const bool allBots = _party->Count() == static_cast<int>(world.Players.size());
  // Door 0 is the first one offered; -1 is passed while no door is offered or a player has no bot.
  const int door = allBots && run != nullptr && !run->Offer.empty() ? 0 : -1;
  _commands = _party->Commands(world, {}, door);
  return _commands;
}

}  // namespace headless
