#pragma once
// Casting the class ultimates and what live ones do each tick, plus the hooks
// the effect, hit and enemy systems call while they move effects, apply hits
// and move enemies.
#include <span>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct EffectState;
struct EnemyState;
struct PlayerState;

namespace UltimateSystem {

void Cast(SimWorld& world, std::span<const PlayerCommand> commands);
void Step(SimWorld& world);
void Quicken(SimWorld& world, PlayerState& player);
void ClearWhiteoutMarks(SimWorld& world, int playerId);
void Strike(SimWorld& world, PlayerState& player);
void InfernoPulse(SimWorld& world, const EffectState& aura, int facet, int pulse);
void LaunchIcebreak(SimWorld& world, const PlayerState& player);
void AdvanceIcebreak(SimWorld& world, EffectState& wave);
Vec2 ContainedImpact(Vec2 point, const EffectState& aura, SimScalar radius);
void ContainInfernoMeteor(const SimWorld& world, EffectState& meteor);
EnemyState* Farthest(const SimWorld& world, Vec2 origin, SimScalar range);
bool IsGlacialDraw(const SimWorld& world, const EffectState& effect);
Vec2 GlacialDrawStep(const SimWorld& world, const EnemyState& enemy);
// Bit (id - 1) for ids 1 to 4; 0 otherwise.
constexpr int WhiteoutMark(int playerId) noexcept {
  return playerId >= 1 && playerId <= 4 ? 1 << (playerId - 1) : 0;
}

}  // namespace UltimateSystem

namespace GlacialDrawPull {
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy);
}

}  // namespace sim
