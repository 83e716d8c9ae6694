/*
 * Drives each seat from its own random stream instead of the bots' controller. Every tick a seat
 * keeps or redraws a heading and a set of held buttons, walks to the first door once a room is
 * cleared, and aims at the nearest living enemy. Draws happen in a fixed order, so the same seed
 * and the same worlds give the same commands.
 */
#include "tools/headless/SeatDriver.h"

#include <array>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/RunState.h"

namespace headless {

namespace {

using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;

// Eight compass directions of length one, and standing still.
const std::array<Vec2, 9>& Directions() {
  static const std::array<Vec2, 9> directions = [] {
    // Normalizing gives about 0.707 on each axis, so a diagonal heading is no longer than a
    // straight one.
    const Vec2 diagonal = Vec2(SimScalar(1), SimScalar(1)).Normalized();
    return std::array<Vec2, 9>{
        Vec2(SimScalar(1), SimScalar(0)),  diagonal,
        Vec2(SimScalar(0), SimScalar(1)),  Vec2(-diagonal.X, diagonal.Y),
        Vec2(SimScalar(-1), SimScalar(0)), Vec2(-diagonal.X, -diagonal.Y),
        Vec2(SimScalar(0), SimScalar(-1)), Vec2(diagonal.X, -diagonal.Y),
        Vec2::Zero,
    };
  }();
  return directions;
}

// Close enough to the door's centre to stop walking.
constexpr SimScalar Arrived = SimScalar::Decimal("0.25");

}  // namespace

// SplitMix64: the state moves by a fixed step and a copy of it is mixed, so the seed alone decides
// the whole stream.
std::uint64_t DriverRandom::Next() noexcept {
  _state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = _state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

SeatDriver::SeatDriver(std::int32_t seed, int seats) {
  // The seed goes through 32 unsigned bits first, so a negative one does not sign-extend. Shifted
  // by 8, it leaves the low byte to the player id.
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

const std::vector<sim::PlayerCommand>& SeatDriver::Commands(const sim::SimWorld& world) {
  _commands.clear();
  for (Seat& seat : _seats) {
    const sim::PlayerState* player = world.FindPlayer(seat.PlayerId);
    // A seat without a player gets no command, and its stream and countdowns stand still.
    if (player == nullptr) continue;
    _commands.push_back(CommandFor(world, seat, player->Position));
  }
  return _commands;
}

sim::PlayerCommand SeatDriver::CommandFor(const sim::SimWorld& world, Seat& seat, Vec2 position) {
  // A count of 10 serves this tick and the nine after it.
  if (seat.WanderTicks <= 0) {
    seat.Wander = Directions()[seat.Random.Below(9)];
    seat.WanderTicks = 10 + static_cast<int>(seat.Random.Below(40));
  }
  --seat.WanderTicks;

  // Primary is always held. Reordering these draws would change every later command of the seat.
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
  const sim::RunState* run = world.Run.get();
  if (run != nullptr && run->Phase == sim::RoomPhase::Cleared && !run->Offer.empty()) {
    const auto zones = run->DoorZones();
    if (!zones.empty()) {
      const Vec2 toDoor = Vec2((zones[0].Min.X + zones[0].Max.X) / 2, (zones[0].Min.Y + zones[0].Max.Y) / 2) - position;
      // Squares are compared, so no root is needed: 0.25 becomes 0.0625.
      move = toDoor.LengthSquared() > Arrived * Arrived ? toDoor.Normalized() : Vec2::Zero;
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
  // With no enemy the aim is ahead of the move, or along +Y when standing still, so it never falls
  // on the seat's own position.
  const Vec2 aim = nearest != nullptr ? nearest->Position : position + (move == Vec2::Zero ? Vec2(0, 1) : move);

  sim::PlayerCommand command;
  command.PlayerId = seat.PlayerId;
  command.Move = move;
  command.AimPoint = aim;
  command.Held = seat.Held;
  return command;
}

}  // namespace headless
