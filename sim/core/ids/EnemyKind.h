#pragma once
// The kinds of enemy body and the attacks they make: light enough for every
// record to include. The numbers travel in snapshots and recordings: never
// renumber.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// 4 has no member.
enum class EnemyKind : std::int32_t {
  Runner = 0,
  SmallRunner = 1,
  Bruiser = 2,
  Spitter = 3,
  Shielder = 5,
  Dummy = 6,
  Leaper = 7,
  Charger = 8,
  Warden = 9,
  ForgeBoss = 10,
  CatacombBoss = 11,
  LibraryBoss = 12,
  Anvil = 13,
  Bombardier = 14,
  Mender = 15,
  Tome = 16,
};

enum class AttackKind : std::int32_t {
  Lunge = 0,
  Slam = 1,
  Spit = 2,
  Swing = 3,
  Leap = 4,
  Charge = 5,
  Bombard = 6,
  Mend = 7,
};

namespace EnemyKinds {

// The size of tables indexed by kind.
inline constexpr int StorageCount = 17;

// Searches for the nearest enemy may skip obstacles.
constexpr bool IsObstacle(EnemyKind kind) noexcept { return kind == EnemyKind::Anvil; }
// Fixtures are boss props: they take no statuses and are never taunted.
constexpr bool IsFixture(EnemyKind kind) noexcept {
  return kind == EnemyKind::Anvil || kind == EnemyKind::Tome;
}

}  // namespace EnemyKinds

// The value's name, or "" for a number without one.
std::string_view NameOf(EnemyKind value) noexcept;
std::string_view NameOf(AttackKind value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(EnemyKind value);
std::string ToString(AttackKind value);

}  // namespace sim
