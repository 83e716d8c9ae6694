#pragma once
// Whether each spot a winter shelter search weighs leaves a body room, as
// one navigation answered at one revision. While the bots wait out a winter
// the shadows' spots hardly move, so the same ones come back tick after
// tick; every change to the navigation's room, bodies or solids moves its
// revision, and the party's navigation lives as long as its seats, so the
// address, the revision and the spot name all an answer reads.
#include <array>
#include <cstdint>

#include "sim/core/Vec2.h"

namespace sim {

class EnemyNavigation;

struct BotShelterFits {
  static constexpr int Spots = 4 * 6 * 3;  // seekers, pillars, slots
  const EnemyNavigation* Navigation = nullptr;
  std::int32_t Revision = 0;
  std::array<Vec2, Spots> At{};
  std::array<std::uint8_t, Spots> Answer{};  // 0 not asked, 1 no room, 2 room
};

}  // namespace sim
