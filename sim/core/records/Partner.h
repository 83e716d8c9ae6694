#pragma once
// The other side of an elemental reaction, whatever it is: an effect, a
// hazard, the frost ground, an orb, an enemy attack or a burst.
#include <cstdint>

#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/RecentBurst.h"

namespace sim {

enum class PartnerKind : std::int32_t {
  Effect = 0,
  Hazard = 1,
  Frost = 2,
  Orb = 3,
  EnemyAttack = 4,
  Burst = 5,
};

// Who is looking for a partner.
enum class PartnerSide : std::int32_t {
  Player = 0,  // a player's effect or orbit
  Enemy = 1,   // an enemy's attack
  Level = 2,   // a thing of the room itself
};

// Kind says which of the fields is meaningful. The records are the world's;
// a partner never outlives the call that found it.
struct Partner {
  PartnerKind Kind = PartnerKind::Effect;
  EffectState* Effect = nullptr;
  HazardState* Hazard = nullptr;
  OrbitState* Orbit = nullptr;
  int Orb = 0;
  Capsule OrbShape{};
  EnemyAttackDecl Attack{};
  RecentBurst Burst{};

  static const Partner None;
  static const Partner Frost;

  constexpr Partner() noexcept = default;
  constexpr Partner(PartnerKind kind, EffectState* effect, HazardState* hazard, OrbitState* orbit,
                    int orb, Capsule orbShape, const EnemyAttackDecl& attack,
                    const RecentBurst& burst) noexcept
      : Kind(kind),
        Effect(effect),
        Hazard(hazard),
        Orbit(orbit),
        Orb(orb),
        OrbShape(orbShape),
        Attack(attack),
        Burst(burst) {}

  static Partner Of(EffectState& effect) noexcept;
  static Partner Of(HazardState& hazard) noexcept;
  static Partner Of(OrbitState& orbit, int orb, Capsule shape) noexcept;
  static Partner Of(const EnemyAttackDecl& attack) noexcept;
  static Partner Of(const RecentBurst& burst) noexcept;

  constexpr bool IsNone() const noexcept {
    return Kind == PartnerKind::Effect && Effect == nullptr;
  }
  // Read only for a partner that is not None.
  sim::Element Element() const noexcept;
  // 0 for None and for the frost ground.
  int Id() const noexcept;
};

inline constexpr Partner Partner::None{};
inline constexpr Partner Partner::Frost{
    PartnerKind::Frost, nullptr, nullptr, nullptr, 0, Capsule{}, EnemyAttackDecl{}, RecentBurst{}};

}  // namespace sim
