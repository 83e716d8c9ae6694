#pragma once
// Every ability a player or a relic can cast, built once and shared read-only
// by every simulation in the process.
#include <span>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

struct AbilityDef {
  AbilityDef();  // MaxRange is the cast range; everything else starts at zero

  AbilityId Id = AbilityId::None;
  sim::Element Element = sim::Element::Fire;
  sim::Body Body = sim::Body::Projectile;
  AbilityForm Form = AbilityForm::None;
  SimScalar Damage;  // per tick for bodies that hit on ticks
  SimScalar Cooldown;
  SimScalar TickInterval;
  SimScalar Duration;
  SimScalar Speed;
  SimScalar Radius;
  SimScalar Length;
  int Pierce = 0;
  SimScalar Delay;
  SimScalar SplashRadius;
  SimScalar Knockback;
  ZoneShape Shape = ZoneShape::Circle;
  BurstOrigin Origin = BurstOrigin::AimPoint;
  SimScalar MaxRange;
  SimScalar Reach;

  // How far a projectile of this radius may still travel once it has left the
  // caster's body; never negative.
  SimScalar TravelBudget(SimScalar radius) const;
  // Ticks of flight that cover the travel budget, rounded up. Only for
  // abilities that move.
  int ReachTicks(SimScalar radius) const;
  constexpr bool HitsOnTicks() const noexcept {
    return Body == sim::Body::Beam || Body == sim::Body::Zone || Body == sim::Body::Aura;
  }
  SimScalar DamagePerSecond() const;
  // What one hit is worth: a ticking body counts its damage over a fixed span.
  SimScalar HitValue() const;
};

namespace AbilityCatalog {

// The twelve actives, in catalog order.
std::span<const AbilityDef> All();
// Inferno, Whiteout, Tempest.
std::span<const AbilityDef> Ultimates();
const AbilityDef& Bolt();

// Scans the actives, the ultimates, then the relic abilities, then the Bolt;
// ability is nullptr when there is no definition.
bool TryGet(AbilityId id, const AbilityDef*& ability);
// Throws ArgumentException ("id") when there is no definition.
const AbilityDef& Get(AbilityId id);

}  // namespace AbilityCatalog

namespace AbilityForms {

// The modifier form of an active; None for every other id, in range or not.
AbilityForm Of(AbilityId id);

}  // namespace AbilityForms

}  // namespace sim
