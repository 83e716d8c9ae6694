#pragma once
// What other systems ask about the practice room.
#include <cstdint>
#include <span>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

class DummyMeter;
class PracticeState;
class SimWorld;
class SkillTree;

namespace PracticeRules {

// The practice state of the world's run, or nullptr.
PracticeState* Of(const SimWorld& world) noexcept;
// The cooldown lever is on.
bool NoCooldowns(const SimWorld& world) noexcept;
// A live effect of that owner and ability other than a projectile.
bool OwnEffectAlive(const SimWorld& world, std::int32_t ownerId, AbilityId ability);
// What the spawner may make.
bool Spawnable(EnemyKind kind) noexcept;
// Announced spawns plus living enemies that are not dummies; 0 outside practice.
std::int32_t Alive(const SimWorld& world);
// nullptr when the enemy is no practice dummy.
DummyMeter* Meter(const SimWorld& world, std::int32_t enemyId) noexcept;
// Whether learned without removed is still a tree grown from start.
bool StaysConnected(const SkillTree& tree, std::span<const std::int32_t> learned,
                    std::int32_t removed, std::int32_t start);

}  // namespace PracticeRules

}  // namespace sim
