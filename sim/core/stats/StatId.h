#pragma once
// The stats a modifier changes, how it changes them and which uses it is
// limited to. The numbers travel in saves and recordings: never renumber.
#include <cstdint>

namespace sim {

// 9 has no member.
enum class StatId : std::int32_t {
  Damage = 0,
  CooldownRecovery = 1,
  Area = 2,
  Duration = 3,
  StatusEffect = 4,
  StatusSeconds = 5,
  DirectDamage = 6,
  ReactionDamage = 7,
  StatusDamage = 8,
  MaxHealth = 10,
  MoveSpeed = 11,
  DashRecharge = 12,
  DashCharges = 13,
  UltimateCooldownRecovery = 14,
  GoldGain = 15,
  OrbChance = 16,
  HitDamageVsStatus = 17,
  DamageTaken = 18,
};

// Increased adds a fraction to the increase sum, More multiplies a factor
// into the product, Flat adds an amount to the base.
enum class ModKind : std::int32_t {
  Increased = 0,
  More = 1,
  Flat = 2,
};

enum class ScopeKind : std::int32_t {
  All = 0,
  Element = 1,
  ElementPair = 2,
  Ability = 3,
  Reaction = 4,
  BasicAttack = 5,
  QAndE = 6,
  Status = 7,
  Abilities = 8,
  Form = 9,
  Ultimates = 10,
};

}  // namespace sim
