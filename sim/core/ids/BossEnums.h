#pragma once
// The vocabularies of the boss fights: light enough for every record to
// include. The numbers travel in snapshots and recordings: never renumber.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// The look and boss of a floor.
enum class RoomTheme : std::int32_t {
  Sanctum = 0,
  Library = 1,
  Forge = 2,
  Catacomb = 3,
};

// What staggers a boss.
enum class BossStaggerTrigger : std::int32_t {
  OverheatBackArc = 0,
  BlinkBreak = 1,
  StackTopple = 2,
  Momentum = 3,
  Stand = 4,
  Tomes = 5,
};

// Rising is the opening, before the body is there.
enum class BossPhase : std::int32_t {
  Rising = 0,
  One = 1,
  Two = 2,
  Three = 3,
};

enum class BossAttack : std::int32_t {
  None = 0,
  HammerSlam = 1,
  Stomp = 2,
  ForgeSweep = 3,
  SlagPour = 4,
  RivetShot = 5,
  BellowsBlast = 6,
  GreatForging = 7,
  IceSpearVolley = 8,
  ShardRing = 9,
  FrostCreep = 10,
  GraveSpikes = 11,
  Shatter = 12,
  GraveWail = 13,
  AbsoluteWinter = 14,
  ThunderCharge = 15,
  DoubleBack = 16,
  BoltLines = 17,
  PageStorm = 18,
  ThunderHowl = 19,
  ChainLash = 20,
  StormCircuit = 21,
  AnvilToss = 22,
  FurnaceVent = 23,
  RimeSpiral = 24,
  FrostTornado = 25,
  RimeTrace = 26,
  PillarWeb = 27,
  RimeWall = 28,
  HoundBite = 29,
  ChargedSwipe = 30,
  Cutoff = 31,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(RoomTheme value) noexcept;
std::string_view NameOf(BossStaggerTrigger value) noexcept;
std::string_view NameOf(BossPhase value) noexcept;
std::string_view NameOf(BossAttack value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(RoomTheme value);
std::string ToString(BossStaggerTrigger value);
std::string ToString(BossPhase value);
std::string ToString(BossAttack value);

}  // namespace sim
