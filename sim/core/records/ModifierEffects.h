#pragma once
// What the current room's modifiers do during a fight: a modifier's tier read
// from the room's spec, the Brood chance, and the Enrage rules that shorten
// enemy wind-ups and attack intervals. The offer sizes are in
// sim/runs/RoomModifiers.h.
#include "sim/core/SimScalar.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"

namespace sim {

struct EnemyState;

namespace ModifierEffects {

// The tier of kind in the current room's spec; current is nullptr when there
// is no world or no run.
int TierOf(const RoomSpec* current, RoomModifier kind) noexcept;

// Chance that a kill splits; Horde's extra enemies lower it.
SimScalar BroodChance(int broodTier, int hordeTier);

// The Warden and the element bosses.
bool IsBoss(EnemyKind kind) noexcept;

// 0 to 5. current is the current room's spec, nullptr without a run.
int EnrageTier(const RoomSpec* current, const EnemyState& enemy);
inline bool Enraged(const RoomSpec* current, const EnemyState& enemy) {
  return EnrageTier(current, enemy) > 0;
}

// The enemy's wind-up and attack interval after Enrage and haste at the given
// world tick; the enemy rules read these in place of the enemy's own values.
int WindUpTicks(const RoomSpec* current, int tick, const EnemyState& enemy);
int AttackIntervalTicks(const RoomSpec* current, int tick, const EnemyState& enemy);

}  // namespace ModifierEffects

}  // namespace sim
