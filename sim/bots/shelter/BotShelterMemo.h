#pragma once
// What the winter shelter searches of a party's seats keep across calls.
// While the bots wait out a winter the shadows' spots hardly move, and
// every seat's search weighs every seeker's spots, so the same lane tests
// and often the very same search come back, seat after seat and tick after
// tick.
#include <array>
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class EnemyNavigation;

struct BotShelterMemo {
  static constexpr int Seekers = 4;
  static constexpr int Spots = Seekers * 6 * 3;  // seekers, pillars, slots

  // Whether each spot leaves a body room, as one navigation answered at one
  // revision. Every change to the navigation's room, bodies or solids moves
  // its revision, and the party's navigation lives as long as the party,
  // so the address, the revision and the spot name all an answer reads.
  const EnemyNavigation* Navigation = nullptr;
  std::int32_t Revision = 0;
  std::array<Vec2, Spots> At{};
  std::array<std::uint8_t, Spots> Answer{};  // 0 not asked, 1 no room, 2 room

  // The last search: all it reads, and the option it gave each seeker.
  std::int32_t Count = 0;  // none kept
  SimScalar Reach{};
  std::array<Vec2, Spots> Points{};
  std::array<SimScalar, Spots> Distance{};
  std::array<bool, Spots> Usable{};
  std::array<std::int32_t, Seekers> Picks{};
};

}  // namespace sim
