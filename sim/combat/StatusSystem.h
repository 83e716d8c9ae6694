#pragma once
// The statuses a player's hits leave on enemies, the burn payments of every
// tick, freezes, and what a status carrier passes on when it dies. All the
// state lives in the status fields of EnemyState; end ticks only ever grow,
// except through Cleanse.
#include <optional>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

class SimWorld;
struct EffectState;
struct EnemyState;

namespace StatusSystem {

// A hit's own element status: Burn, Chill or Shocked.
void ApplyElemental(SimWorld& world, EnemyState& enemy, const EffectState& effect,
                    SimScalar damage);
// The statuses of a reacted hit; damage is the hit's reacted damage.
void ApplyReaction(SimWorld& world, EnemyState& enemy, ReactedState reaction, SimScalar damage,
                   int owner, Element element);

void Burn(SimWorld& world, EnemyState& enemy, SimScalar damage, int owner, AbilityId source);
// seat = owner - 1. Refreshes the pool's full count of ticks.
void AddToPool(SimWorld& world, EnemyState& enemy, int seat, SimScalar amount, AbilityId source);
void StartBurnPhase(SimWorld& world, EnemyState& enemy);

// A chill that may stack.
void Chill(SimWorld& world, EnemyState& enemy, int owner);
void ApplyChill(SimWorld& world, EnemyState& enemy, int owner, bool mayStack);
void Shock(SimWorld& world, EnemyState& enemy, int owner);
int ShockTargets(bool conduction);

// The owner's status effect on base 1, with no context.
SimScalar GeneralEffectMultiplier(const SimWorld& world, int owner);
SimScalar StatusSeconds(const SimWorld& world, int owner, StatusKind kind, SimScalar baseSeconds);

void Volatile(SimWorld& world, EnemyState& enemy, SimScalar damage, SimScalar seconds, int owner,
              bool wasVolatile, Element element);

// The freezes answer whether they were applied.
bool Freeze(SimWorld& world, EnemyState& enemy, int owner);
bool FreezeWithDuration(SimWorld& world, EnemyState& enemy, int owner, SimScalar seconds);
bool IcebreakFreeze(SimWorld& world, EnemyState& enemy, int owner);
// Only an enemy that is not frozen yet.
bool ApplyFreeze(SimWorld& world, EnemyState& enemy, int owner, bool icebreak,
                 std::optional<SimScalar> seconds);
// Also lengthens a running freeze.
bool FreezeFor(SimWorld& world, EnemyState& enemy, int owner, SimScalar seconds);

void Blind(SimWorld& world, EnemyState& enemy, int owner, Element element);
void Brittle(SimWorld& world, EnemyState& enemy, int owner, Element element);
// Keeps the stronger (smaller) vision of a running blind.
void MergeBlind(int tick, EnemyState& enemy, SimScalar vision, int owner, Element element);

// Pays the burn pools that are due; once per tick.
void Tick(SimWorld& world);
void Wildfire(SimWorld& world, EnemyState& burning, SimScalar part, int seat);

// What the tick's dead pass on; read before they are removed.
void LingeringFlames(SimWorld& world);
void SpreadOnDeath(SimWorld& world);
// kind is Blind or Brittle.
void Spread(SimWorld& world, EnemyState& dead, int owner, Element element, StatusKind kind);
// The other enemy nearest by edge gap, or nullptr.
EnemyState* Nearest(const SimWorld& world, const EnemyState& from, SimScalar range);

void Emit(SimWorld& world, const EnemyState& enemy, StatusKind kind, int owner);
// Ends every status at once, silently.
void Cleanse(SimWorld& world, EnemyState& enemy);

}  // namespace StatusSystem

}  // namespace sim
