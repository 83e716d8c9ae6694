#include "tools/common/SeatDriver.h"

#include <array>
#include <optional>

#include "sim/combat/RoomSolids.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/progression/Kits.h"

namespace headless {

namespace {

using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;

// Eight compass directions of length one, and standing still.
const std::array<Vec2, 9>& Directions() {
  static const std::array<Vec2, 9> directions = [] {
    const Vec2 diagonal = Vec2(SimScalar(1), SimScalar(1)).Normalized();
    return std::array<Vec2, 9>{
        Vec2(SimScalar(1), SimScalar(0)),
        diagonal,
        Vec2(SimScalar(0), SimScalar(1)),
        Vec2(-diagonal.X, diagonal.Y),
        Vec2(SimScalar(-1), SimScalar(0)),
        Vec2(-diagonal.X, -diagonal.Y),
        Vec2(SimScalar(0), SimScalar(-1)),
        Vec2(diagonal.X, -diagonal.Y),
        Vec2::Zero,
    };
  }();
  return directions;
}

// Close enough to the door's centre to stop walking.
constexpr SimScalar Arrived = SimScalar::Decimal("0.25");

bool Allowed(const sim::SimWorld& world, const sim::RunState& run, const sim::RunPlayer& member,
             const sim::PlayerState& player, const sim::PlayerAction& action) {
  return !sim::RunActions::Check(world, run, member, player, action).has_value();
}

// The owed pick a player would make: the first card, the class's ultimate
// and first facet, or the first node the tree lets it learn. None when
// nothing is owed or nothing can be taken.
std::optional<sim::PlayerAction> Pick(const sim::SimWorld& world, const sim::RunState& run,
                                      const sim::RunPlayer& member,
                                      const sim::PlayerState& player) {
  std::optional<sim::PlayerAction> action;
  switch (sim::Kits::NextPick(member, *run.Tree)) {
    case sim::PickKind::Card:
      action = sim::PlayerAction::PickCard(member.HandLevel, 0, member.HandRerolled);
      break;
    case sim::PickKind::Ultimate:
      action = sim::PlayerAction::ChooseUltimate(sim::ClassCatalog::Get(member.Class).Ultimate);
      break;
    case sim::PickKind::UltimateFacet:
      action = sim::PlayerAction::ChooseUltimateFacet(1);
      break;
    case sim::PickKind::Point:
      for (const sim::SkillNode& node : run.Tree->Nodes()) {
        const sim::PlayerAction learn = sim::PlayerAction::Learn(node.Id);
        if (Allowed(world, run, member, player, learn)) return learn;
      }
      return std::nullopt;
    case sim::PickKind::None:
      return std::nullopt;
  }
  if (action && !Allowed(world, run, member, player, *action)) return std::nullopt;
  return action;
}

}  // namespace

std::uint64_t DriverRandom::Next() noexcept {
  _state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = _state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

SeatDriver::SeatDriver(std::int32_t seed, int seats) {
  for (int i = 0; i < seats; ++i) {
    Seat seat;
    seat.PlayerId = i + 1;
    // Each seat gets a stream of its own, kept apart from the run seed's use in the world.
    seat.Random = DriverRandom((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 8) ^
                               static_cast<std::uint64_t>(seat.PlayerId) ^ 0x5EA7D21BE5ull);
    _seats.push_back(seat);
  }
  _commands.reserve(_seats.size());
}

Vec2 SeatDriver::Toward(Vec2 from, Vec2 to) {
  if ((to - from).LengthSquared() <= Arrived * Arrived) return Vec2::Zero;
  const Vec2 step = _paths.Toward(from, to, sim::Tuning::PlayerRadius, false);
  // A start the grid cannot place (against a prop) falls back to the straight line.
  return step != Vec2::Zero ? step : (to - from).Normalized();
}

const std::vector<sim::PlayerCommand>& SeatDriver::Commands(const sim::SimWorld& world) {
  _commands.clear();
  // The solids players collide with: barrels and the cleared room's service prop.
  _paths.Refresh(world.Room(), {}, sim::RoomSolids::Live(world, sim::RoomSolids::Empty));
  for (Seat& seat : _seats) {
    const sim::PlayerState* player = world.FindPlayer(seat.PlayerId);
    if (player == nullptr) continue;
    _commands.push_back(CommandFor(world, seat, player->Position));
  }
  return _commands;
}

sim::PlayerCommand SeatDriver::CommandFor(const sim::SimWorld& world, Seat& seat, Vec2 position) {
  if (seat.WanderTicks <= 0) {
    seat.Wander = Directions()[seat.Random.Below(9)];
    seat.WanderTicks = 10 + static_cast<int>(seat.Random.Below(40));
  }
  --seat.WanderTicks;

  if (seat.HeldTicks <= 0) {
    Buttons held = Buttons::Primary;
    if (seat.Random.Below(4) == 0) held |= Buttons::Secondary;
    if (seat.Random.Below(4) == 0) held |= Buttons::SlotQ;
    if (seat.Random.Below(4) == 0) held |= Buttons::SlotE;
    if (seat.Random.Below(8) == 0) held |= Buttons::Dash;
    if (seat.Random.Below(8) == 0) held |= Buttons::Ultimate;
    seat.Held = held;
    seat.HeldTicks = 5 + static_cast<int>(seat.Random.Below(20));
  }
  --seat.HeldTicks;

  Vec2 move = seat.Wander;
  std::optional<sim::PlayerAction> action;
  const sim::RunState* run = world.Run.get();
  const sim::RunPlayer* member = sim::RunState::For(run, seat.PlayerId);
  const sim::PlayerState* player = world.FindPlayer(seat.PlayerId);
  if (member != nullptr && player != nullptr && !run->Over) {
    action = Pick(world, *run, *member, *player);
    if (run->Phase == sim::RoomPhase::Cleared) {
      // A rest or shop room keeps its doors shut until everyone has used it.
      const sim::RoomType type = run->Type();
      const bool owesService = (type == sim::RoomType::Rest && !member->Rested) ||
                               (type == sim::RoomType::Shop && !member->ShopVisited);
      const auto zones = run->DoorZones();
      if (owesService) {
        move = Toward(position, run->ServicePoint());
        const sim::PlayerAction use = type == sim::RoomType::Rest
                                          ? sim::PlayerAction::Rest(sim::RestChoice::Heal)
                                          : sim::PlayerAction::VisitShop();
        if (!action && Allowed(world, *run, *member, *player, use)) action = use;
      } else if (!run->Offer.empty() && !zones.empty()) {
        // One quarter of the zone for each seat, so the party fits inside it together.
        const sim::Box& zone = zones[0];
        const int quarter = (seat.PlayerId - 1) % 4;
        const Vec2 spot(zone.Min.X + (zone.Max.X - zone.Min.X) * (1 + 2 * (quarter % 2)) / 4,
                        zone.Min.Y + (zone.Max.Y - zone.Min.Y) * (1 + 2 * (quarter / 2)) / 4);
        move = Toward(position, spot);
      }
    }
  }

  // The nearest living enemy, the first in list order on a tie.
  const sim::EnemyState* nearest = nullptr;
  SimScalar best = SimScalar::Zero;
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive()) continue;
    const SimScalar d = (enemy->Position - position).LengthSquared();
    if (nearest == nullptr || d < best) {
      nearest = enemy.get();
      best = d;
    }
  }
  const Vec2 aim =
      nearest != nullptr ? nearest->Position : position + (move == Vec2::Zero ? Vec2(0, 1) : move);

  sim::PlayerCommand command;
  command.PlayerId = seat.PlayerId;
  command.Move = move;
  command.AimPoint = aim;
  command.Held = seat.Held;
  if (action) command.Actions = std::vector<sim::PlayerAction>{*action};
  return command;
}

}  // namespace headless
