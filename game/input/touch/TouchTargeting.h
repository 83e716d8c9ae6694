#pragma once
// Aim assistance for a finger on a skill button: the nearest fitting enemy
// and an aim point for the ability, from the simulation's own state. Keeps no
// memory: the nearest target wins each time.
#include "sim/core/Vec2.h"

namespace sim {
struct AbilityDef;
struct PlayerState;
class SimWorld;
}  // namespace sim

namespace game {

struct TouchTarget {
  int EnemyId = 0;  // 0 when no enemy was chosen
  sim::Vec2 AimPoint{};
  sim::Vec2 Direction{};  // unit, from the caster toward the aim
};

namespace TouchTargeting {

// An aura, or a burst that starts at the caster.
bool SelfCentred(const sim::AbilityDef& ability);
// A projectile, a beam, or a zone that moves.
bool Directional(const sim::AbilityDef& ability);
sim::SimScalar Range(const sim::AbilityDef& ability);
// Full range along the direction; a zero direction counts as (0, 1).
sim::Vec2 Along(sim::Vec2 caster, sim::Vec2 direction, const sim::AbilityDef& ability);
// The point brought within the ability's reach of the caster.
sim::Vec2 ClampAim(sim::Vec2 caster, const sim::AbilityDef& ability, sim::Vec2 point);
sim::Vec2 ClampAim(const sim::PlayerState& caster, const sim::AbilityDef& ability, sim::Vec2 point);
TouchTarget Resolve(const sim::SimWorld& world, const sim::PlayerState& caster,
                    const sim::AbilityDef& ability, sim::Vec2 lastDirection);

}  // namespace TouchTargeting

}  // namespace game
