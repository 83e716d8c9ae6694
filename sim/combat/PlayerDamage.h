#pragma once
// The one path by which damage reaches a player avatar: whether a hit lands
// (dodges, blind misses), how much of it is dealt, how health changes, when
// the player falls, and the spread of a shock to nearby allies.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EnemyState;
struct PlayerState;
enum class AiAttack : std::uint8_t;
}  // namespace sim

namespace sim::PlayerSystem {

// Lands, then Deal when it landed; returns whether it landed.
bool Damage(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
            sim::Element element, ReactedState reaction, bool ticking);
// Whether the hit lands at all; may announce a dodge or a blind miss.
bool Lands(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
           bool ticking);
// Applies a landed hit.
void Deal(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
          sim::Element element, ReactedState reaction, bool arrivedShocked, AiAttack cause);
// A hazard tick the player is immune to, announced as a zero hit.
void ImmuneTick(SimWorld& world, const PlayerState& player, int sourceId, sim::Element element);
// Refunds part of the dash recharge for the first hit a dash dodged.
void CloseCall(SimWorld& world, PlayerState& player);
// The enemy credited with the source: the enemy itself, or a hazard's owner.
EnemyState* AttackerOf(const SimWorld& world, int sourceId);
SimScalar BastionFactor(const SimWorld& world, const PlayerState& player);
SimScalar BastionFactor(const SimWorld& world, Vec2 position);
bool InFrostwind(const SimWorld& world, Vec2 position);
// Passes a share of hit to at most three living allies nearby, nearest first.
void SpreadShock(SimWorld& world, const PlayerState& from, SimScalar hit);

}  // namespace sim::PlayerSystem
