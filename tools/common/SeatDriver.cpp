#include "tools/common/SeatDriver.h"

#include <optional>

#include "sim/combat/RoomSolids.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/progression/Kits.h"

namespace headless {

namespace {

bool Allowed(const sim::SimWorld& world, const sim::RunState& run, const sim::RunPlayer& member,
             const sim::PlayerState& player, const sim::PlayerAction& action) {
  return !sim::RunActions::Check(world, run, member, player, action).has_value();
}

bool OwesShop(const sim::RunState& run, const sim::RunPlayer& member) {
  return run.Phase == sim::RoomPhase::Cleared && run.Type() == sim::RoomType::Shop &&
         !member.ShopVisited;
}

// What the bots' build policy will decide: the class's ultimate, the first
// node the tree lets the member learn, a visit to the shop.
std::optional<sim::PlayerAction> StandIn(const sim::SimWorld& world, const sim::RunState& run,
                                         const sim::RunPlayer& member,
                                         const sim::PlayerState& player) {
  switch (sim::Kits::NextPick(member, *run.Tree)) {
    case sim::PickKind::Ultimate: {
      const sim::PlayerAction choose =
          sim::PlayerAction::ChooseUltimate(sim::ClassCatalog::Get(member.Class).Ultimate);
      if (Allowed(world, run, member, player, choose)) return choose;
      return std::nullopt;
    }
    case sim::PickKind::Point:
      for (const sim::SkillNode& node : run.Tree->Nodes()) {
        const sim::PlayerAction learn = sim::PlayerAction::Learn(node.Id);
        if (Allowed(world, run, member, player, learn)) return learn;
      }
      return std::nullopt;
    case sim::PickKind::Card:
    case sim::PickKind::UltimateFacet:
    case sim::PickKind::None:
      break;
  }
  if (OwesShop(run, member)) {
    const sim::PlayerAction visit = sim::PlayerAction::VisitShop();
    if (Allowed(world, run, member, player, visit)) return visit;
  }
  return std::nullopt;
}

}  // namespace

SeatDriver::SeatDriver(int seats) : _seats(seats), _party(std::make_unique<sim::BotParty>()) {}

void SeatDriver::SeatBots(const sim::SimWorld& world) {
  const sim::RunState* run = world.Run.get();
  if (run == nullptr) return;
  for (const auto& player : world.Players) {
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
  const int door = allBots && run != nullptr && !run->Offer.empty() ? 0 : -1;
  _commands = _party->Commands(world, {}, door);
  if (run == nullptr || run->Over) return _commands;
  for (sim::PlayerCommand& command : _commands) {
    const sim::RunPlayer* member = run->For(command.PlayerId);
    const sim::PlayerState* player = world.FindPlayer(command.PlayerId);
    if (member == nullptr || player == nullptr || !player->Alive()) continue;
    // The walk to the shop, which the build policy's purchase will bring.
    if (OwesShop(*run, *member) && !run->InServiceReach(player->Position)) {
      _paths.Refresh(world.Room(), {}, sim::RoomSolids::Live(world, sim::RoomSolids::Empty));
      const sim::Vec2 from = player->Position;
      const sim::Vec2 to = run->ServicePoint();
      const sim::SimScalar r = sim::Tuning::PlayerRadius;
      sim::Vec2 step = _paths.Toward(from, to, r, false);
      if (step == sim::Vec2::Zero) step = _paths.Toward(from, to, r, true);
      // Pressed against a wall the grid cannot start from: slide along it.
      if (step == sim::Vec2::Zero) step = _paths.Wander(from, (to - from).Normalized(), r);
      command.Move = step;
    }
    if (command.Actions.has_value() && !command.Actions->empty()) continue;
    const std::optional<sim::PlayerAction> action = StandIn(world, *run, *member, *player);
    if (action.has_value()) command.Actions = std::vector<sim::PlayerAction>{*action};
  }
  return _commands;
}

}  // namespace headless
