#pragma once
// Everything the Warden fight looks up by encounter, floor or phase: tier
// tables, phase lines and health floors, the ultimate's timing, what the
// Warden ignores, the attuned elements and attack pool, and the nova's safe
// circles. Pure functions; the tier and timing rules it shares with the
// element bosses live below every fight (common/BossTiers.h).
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "sim/bosses/common/BossTiers.h"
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

// The rules every fight shares, under the names the Warden's code reads.
using BossTiers::AttackGap;
using BossTiers::BossTier;
using BossTiers::DamageFloor;
using BossTiers::DeathFloor;
using BossTiers::Of;
using BossTiers::PhaseCount;
using BossTiers::UltimateDue;

int AttacksPerElement(int encounter);
SimScalar TeleportSeconds(int floor);
SimScalar Phase2At(int encounter);
SimScalar Phase3At(int encounter);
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
// The attacks a link may be drawn from, in value order, RimLash last: at
// most the seven attuned or elementless ones and RimLash, so the list is
// fixed and drawing a link allocates nothing.
struct AttackPool {
  std::array<WardenAttack, 8> Items{};
  int Count = 0;
  // Only a pool that outlives the view may be viewed.
  std::span<const WardenAttack> View() const& noexcept {
    return {Items.data(), static_cast<std::size_t>(Count)};
  }
  std::span<const WardenAttack> View() const&& = delete;
  void Add(WardenAttack attack) noexcept { Items[static_cast<std::size_t>(Count++)] = attack; }
  // Keeps the order of those left.
  template <class Predicate>
  void RemoveIf(Predicate predicate) {
    Count = static_cast<int>(std::remove_if(Items.begin(), Items.begin() + Count, predicate) -
                             Items.begin());
  }
};
AttackPool PoolOf(int encounter, int phaseIndex, Element current) noexcept;
std::vector<WardenAttack> Pool(int encounter, int phaseIndex, Element current);
Element ClassElementOf(const SimWorld& world, int playerId);

SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy);

bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status);
bool Invulnerable(const SimWorld& world, const EnemyState& enemy);
bool Staggered(const SimWorld& world, const EnemyState& enemy);

}  // namespace WardenRules
}  // namespace sim
