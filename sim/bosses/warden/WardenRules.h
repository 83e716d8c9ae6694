#pragma once
// Everything the Warden fight looks up by encounter, floor or phase: tier
// tables, phase lines and health floors, the ultimate's timing, what the
// Warden ignores, the attuned elements and attack pool, and the nova's safe
// circles. Pure functions; the element bosses share the tier and timing rules.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "sim/combat/WardenShelters.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct PlayerState;

namespace WardenRules {

// The encounter clamped to 1..3.
constexpr int BossTier(int encounter) noexcept {
  return encounter < 1 ? 1 : (encounter > 3 ? 3 : encounter);
}

// A three-entry tier table read at the encounter's tier.
template <class T>
constexpr const T& Of(std::span<const T> table, int encounter) {
  return table[static_cast<std::size_t>(BossTier(encounter) - 1)];
}
template <class T, std::size_t N>
constexpr const T& Of(const std::array<T, N>& table, int encounter) {
  static_assert(N == 3, "a tier table has one entry per boss tier");
  return table[static_cast<std::size_t>(BossTier(encounter) - 1)];
}

int AttacksPerElement(int encounter);
SimScalar AttackGap(int floor);
SimScalar TeleportSeconds(int floor);
SimScalar Phase2At(int encounter);
SimScalar Phase3At(int encounter);
int PhaseCount(int encounter);
// Fails with ArgumentOutOfRangeException ("phase") for Rising.
int PhaseIndex(WardenPhase phase);
int ElementCount(int encounter, int phaseIndex);

int ShardCount(int encounter);
int ThunderBolts(int encounter);
int ArcLineCount(int encounter);
int RingCount(int encounter);
int EmberRainCount(int encounter);
SimScalar FlameGapThickness(int encounter);
SimScalar RingThickness(int encounter);
SimScalar SlamDegrees(int encounter);

SimScalar RingSpeed(int floor);
SimScalar RingSeconds(int floor);
SimScalar EmberWindUp(int floor);
SimScalar FlameWindUp(int floor);
SimScalar ShardWindUp(int floor);
SimScalar SlamWindUp(int floor);
SimScalar ThunderWindUp(int floor);
SimScalar RingWindUp(int floor);
SimScalar ArcWindUp(int floor);
SimScalar LashWindUp(int floor);
SimScalar NovaWindUp(int floor);
SimScalar ThunderGap(int floor);

// Empty for RiftSlam, VelmoraNova, RimLash and None.
std::optional<Element> ElementOf(WardenAttack attack) noexcept;
bool Unlocked(WardenAttack attack, int encounter) noexcept;
// The attuned elements, the current one first.
std::vector<Element> Active(const WardenState& s);
// The attacks a link may be drawn from, in value order, RimLash last.
std::vector<WardenAttack> Pool(int encounter, int phaseIndex, Element current);
Element ClassElementOf(const SimWorld& world, int playerId);

SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy);
SimScalar DeathFloor(int encounter, int phaseIndex, bool ultimateDone);
bool UltimateDue(int encounter, int phaseIndex, bool ultimateDone);
SimScalar DamageFloor(int encounter, int phaseIndex, DamageGroup group);

bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status);
bool Invulnerable(const SimWorld& world, const EnemyState& enemy);
bool Staggered(const SimWorld& world, const EnemyState& enemy);

}  // namespace WardenRules
}  // namespace sim
