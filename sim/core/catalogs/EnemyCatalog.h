#pragma once
// Every kind of enemy body, built once and shared read-only by every
// simulation in the process.
#include <span>

#include "sim/core/EnumFlags.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

struct EnemyDef {
  EnemyKind Kind = EnemyKind::Runner;
  SimScalar Radius;
  SimScalar Speed;
  SimScalar Health;
  SimScalar Damage;
  SimScalar Cooldown;  // seconds between attacks
  SimScalar WindUp;    // seconds
  int Price = 0;       // cost in a wave's spawn budget
  AttackKind Attack = AttackKind::Lunge;
  SimScalar TriggerGap;  // where the approach stops
  bool Heavy = false;
  bool Shielded = false;
  int UnlockRoom = 0;  // first floor-1 room that may pick the kind; 0 never
  int Weight = 0;      // wave pick weight, derived from the prices
};

namespace EnemyCatalog {

// The sixteen definitions in catalog order.
std::span<const EnemyDef> All();
// The first entry of that kind; throws ArgumentException ("kind") when there
// is none.
const EnemyDef& Get(EnemyKind kind);
int PriceOf(EnemyKind kind);

// Bruiser, Shielder, Charger and Mender; false for any other value.
constexpr bool IsElite(EnemyKind kind) noexcept {
  const auto value = ToUnderlying(kind);
  return value >= 0 && value <= 15 && ((0x8124 >> value) & 1) != 0;
}

}  // namespace EnemyCatalog

}  // namespace sim
