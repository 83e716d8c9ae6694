#pragma once
// The other side of an elemental reaction, whatever it is, and the one search
// that finds it. The first partner found decides the reaction, so the order
// of the search is a rule of the game.
#include <cstdint>
#include <optional>

#include "sim/combat/EnemyAttackDecl.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/RecentBurst.h"

namespace sim {

class SimWorld;
struct PlayerState;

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

namespace Partners {

// The first partner touching shape, or Partner::None. exclude is an element
// the partner may not have; selfId an id it may not have (the searcher);
// alsoTouching a second capsule it must touch as well.
Partner First(const SimWorld& world, PartnerSide side, sim::Element element, const Capsule& shape,
              std::optional<sim::Element> exclude, bool oneShots, int selfId,
              const Capsule* alsoTouching);
Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  bool oneShots);
Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  std::optional<sim::Element> exclude, bool oneShots);
Partner FirstAreaFor(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                     const Capsule& body, bool oneShots);

bool TouchesAlso(const SimWorld& world, const Partner& partner, const Capsule* alsoTouching);
bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, Vec2& contact);
bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, int tick,
             Vec2& contact);
Capsule ShapeOf(const Partner& partner, int tick);
Partner OrbOf(const SimWorld& world, OrbitState& orbit, int orb, const PlayerState& owner);

// Whether the hazard can be a partner at the tick.
bool Live(const HazardState& hazard, int tick);
// Damage per second of a ticking hazard; 0 for the others.
SimScalar Dps(const HazardState& hazard);
// The partner's strength as one hit.
SimScalar HitValue(const SimWorld& world, const Partner& partner);
// The strength the ticking area self takes from the partner per tick.
SimScalar TickB(const SimWorld& world, const EffectState& self, const Partner& partner);
sim::Element ElementOf(const HazardState& hazard);

}  // namespace Partners

}  // namespace sim
