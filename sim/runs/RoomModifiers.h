#pragma once
// How big a floor's offers are, how a modifier's tier is read from the current
// room, the Brood chance, and the Enrage rules that shorten enemy wind-ups and
// attack intervals.
#include "sim/core/SimScalar.h"
#include "sim/core/catalogs/EnemyKind.h"
#include "sim/core/records/RoomSpec.h"

namespace sim {

struct EnemyState;

namespace RoomModifiers {

// The least and most modifiers of an offer.
struct Band {
  int Min = 0;
  int Max = 0;
  friend constexpr bool operator==(const Band&, const Band&) = default;
};

// Floor 1 and below offer no modifiers: all three are 0 there.
int TierCap(int floor) noexcept;
Band CountBand(int floor) noexcept;
// room is the room the offer leads into.
int Budget(int floor, int room) noexcept;

// The tier of kind in the current room's spec; current is nullptr when there
// is no world or no run.
int TierOf(const RoomSpec* current, RoomModifier kind) noexcept;

// The heaviest spec, for stress runs.
RoomSpec WorstRoom();

// Chance that a kill splits; Horde's extra enemies lower it.
SimScalar BroodChance(int broodTier, int hordeTier);

// The Warden and the element bosses.
bool IsBoss(EnemyKind kind) noexcept;

// 0 to 5. current is the current room's spec, nullptr without a run.
int EnrageTier(const RoomSpec* current, const EnemyState& enemy);
inline bool Enraged(const RoomSpec* current, const EnemyState& enemy) { return EnrageTier(current, enemy) > 0; }

// The enemy's wind-up and attack interval after Enrage and haste at the given
// world tick; the enemy rules read these in place of the enemy's own values.
int WindUpTicks(const RoomSpec* current, int tick, const EnemyState& enemy);
int AttackIntervalTicks(const RoomSpec* current, int tick, const EnemyState& enemy);

}  // namespace RoomModifiers

}  // namespace sim
