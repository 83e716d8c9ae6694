#pragma once
// Plays the seats of a headless run with seeded pseudo-random input: each
// seat wanders in one of eight directions for a while, aims at the nearest
// living enemy, holds a changing set of ability buttons and, once the doors
// of a cleared room are offered, walks into the first door's stand zone.
// Owed picks are taken as soon as they may be (the first card, the class's
// ultimate, the first learnable node), and a rest or shop room is used.
// Goals are walked to around the room's walls.
// Its chance comes from its own generator; the world's is never drawn.
#include <cstdint>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/EnemyNavigation.h"

namespace sim {
class SimWorld;
}

namespace headless {

// splitmix64: small, fast and the same on every platform.
class DriverRandom {
 public:
  explicit DriverRandom(std::uint64_t seed) noexcept : _state(seed) {}
  std::uint64_t Next() noexcept;
  // Uniform enough for input: 0 to bound - 1.
  std::uint32_t Below(std::uint32_t bound) noexcept {
    return static_cast<std::uint32_t>(Next() % bound);
  }

 private:
  std::uint64_t _state;
};

class SeatDriver {
 public:
  SeatDriver(std::int32_t seed, int seats);

  // One command per seat whose avatar is in the world, in seat order. The
  // list is reused from tick to tick.
  const std::vector<sim::PlayerCommand>& Commands(const sim::SimWorld& world);

 private:
  struct Seat {
    int PlayerId = 0;
    DriverRandom Random{0};
    sim::Vec2 Wander{};
    int WanderTicks = 0;
    sim::Buttons Held = sim::Buttons::None;
    int HeldTicks = 0;
  };

  sim::PlayerCommand CommandFor(const sim::SimWorld& world, Seat& seat, sim::Vec2 position);
  // Around the room's walls toward a goal; zero once there.
  sim::Vec2 Toward(sim::Vec2 from, sim::Vec2 to);

  std::vector<Seat> _seats;
  std::vector<sim::PlayerCommand> _commands;
  // The driver's own paths, so the world's navigation caches are never touched.
  sim::EnemyNavigation _paths{true, false};
};

}  // namespace headless
