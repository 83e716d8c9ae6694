#pragma once
// What an equipped relic does when its moment comes: dashes, hits taken,
// deadly hits, casts, hits on enemies, rests and room entry, and equipping a
// relic into its slot. Most relics act only through the wearer's stat sheet;
// these are the ones whose effect is code. Keeps no state of its own.
#include <cstdint>
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RelicId.h"

namespace sim {

class RunPlayer;
class SimWorld;
struct AbilityDef;
struct EffectState;
struct EnemyState;
struct PlayerState;
struct TierDef;

namespace RelicRules {

// The player's run record; nullptr without a run (the hub).
RunPlayer* Member(const SimWorld& world, int playerId) noexcept;
// The equipped tier's numbers; nullptr when the relic is not worn.
const TierDef* Tier(const RunPlayer& member, RelicId relic);

// A x MaxHealth.
SimScalar WardFill(const TierDef& tier, const PlayerState& player);
// Equips relic at tier into its slot (tier below 1 empties the slot).
void Set(SimWorld& world, RunPlayer& member, RelicId relic, int tier, bool fillWard);
void PracticeWardRefill(SimWorld& world, PlayerState& player);
// A rest: refills the ward of tiers that refill at rest.
void FullHealed(SimWorld& world, PlayerState& player);

// The ward takes what it can; returns what is left for health.
SimScalar Absorb(SimWorld& world, PlayerState& player, SimScalar amount);
void WardBroke(SimWorld& world, PlayerState& player);
SimScalar Reduce(SimWorld& world, const PlayerState& player, SimScalar amount);
bool Cancels(SimWorld& world, PlayerState& player, int source, SimScalar arrived);
bool SavesFromDeath(SimWorld& world, PlayerState& player);
void AfterHit(SimWorld& world, PlayerState& player, SimScalar arrived, SimScalar lost);

void Dashed(SimWorld& world, PlayerState& player);
void DashEnded(SimWorld& world, PlayerState& player);
void LayTreads(SimWorld& world, const PlayerState& player, const RunPlayer& member, RelicId relic,
               AbilityId trail, AbilityId blast);
// The zone is returned, not yet added.
std::shared_ptr<EffectState> Zone(SimWorld& world, const RunPlayer& member,
                                  const PlayerState& player, const AbilityDef& def, Vec2 at,
                                  SimScalar seconds);
void Blast(SimWorld& world, const PlayerState& player, const RunPlayer& member, AbilityId blast,
           Vec2 at);
bool GroundImmune(const SimWorld& world, const PlayerState& player, Element element);
void RallyDashEnded(SimWorld& world, PlayerState& player);

void Mark(SimWorld& world, EnemyState& enemy, const EffectState& effect);
void BasicCast(SimWorld& world, PlayerState& player);
void AbilityCast(SimWorld& world, PlayerState& player, int slot);

}  // namespace RelicRules

}  // namespace sim
