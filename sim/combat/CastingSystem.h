#pragma once
// Turns the held buttons of each player's command into spells, and builds the
// effect records every other spell rule starts from. Also the one reader of a
// player's facet values for the combat rules.
#include <memory>
#include <span>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"

namespace sim {
class SimWorld;
class StatSheet;
struct AbilityDef;
struct EffectState;
struct PlayerState;
}  // namespace sim

namespace sim::CastingSystem {

// How far a spawn point is pulled back from the wall its sweep stops at.
inline constexpr SimScalar SpawnClearance = SimScalar::FromRaw(0x83126F);  // 0.002
// The 15 degree scatter turn.
inline constexpr SimScalar Cos15 = SimScalar::FromRaw(0xF746EA00);  // 0.96592581
inline constexpr SimScalar Sin15 = SimScalar::FromRaw(0x4241F680);  // 0.25881901

// The per-tick casting pass, in player order.
void Cast(SimWorld& world, std::span<const PlayerCommand> commands);
// Glacial fields with Frostwind shave time off the cooldowns of players inside.
void RecoverFrostwindCooldowns(SimWorld& world);

void CastEcho(SimWorld& world, PlayerState& player);
// True when the channel was ended this tick.
bool KeepOrEndChannel(SimWorld& world, PlayerState& player, const PlayerCommand& command);
void EndChannel(SimWorld& world, PlayerState& player, bool fireLance);
void Thunderlance(SimWorld& world, const EffectState& beam);

bool TryRecastFlameWall(SimWorld& world, PlayerState& player, int slot);
bool TryRecastGlacialField(SimWorld& world, PlayerState& player, int slot);
bool TryRecastLightningOrb(SimWorld& world, PlayerState& player, int slot);

void CastAbility(SimWorld& world, PlayerState& player, int slot, const AbilityDef& ability);
// A new record, not yet in the world.
std::shared_ptr<EffectState> Build(SimWorld& world, const PlayerState& player,
                                   const AbilityDef& ability, int slot);
void ApplyKeystones(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                    const StatSheet& sheet, EffectState& effect);
void Ramp(EffectState& effect, SimScalar rate, SimScalar seconds);
void ApplyBoltFacets(const SimWorld& world, EffectState& bolt);
// Adds the effect (with Scatter, the three fireballs); returns the one built.
EffectState& AddCast(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                     int slot, std::shared_ptr<EffectState> effect);
// Counts a Pyroblast fireball; true for the empowered one.
bool Pyroblast(SimWorld& world, const PlayerState& player, const AbilityDef& ability);
void EmpowerIfPyroblast(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                        EffectState& effect);

void StartCooldown(SimWorld& world, PlayerState& player, int slot, const AbilityDef& ability);
SimScalar CooldownOf(const SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                     int slot);
bool HoldsSlot(const SimWorld& world, const PlayerState& player, const EffectState& effect);

void FrostStep(SimWorld& world, PlayerState& player);
void Afterfall(SimWorld& world, const EffectState& meteor);

// A at the player's tier of the facet; 0 below tier 1.
SimScalar Facet(const SimWorld& world, int playerId, FacetId facet);
SimScalar FacetB(const SimWorld& world, int playerId, FacetId facet);
int FacetTier(const SimWorld& world, int playerId, FacetId facet);
int BoltHits(const SimWorld& world, int playerId);

// The aim point at most MaxRange away, kept on the room's floor.
Vec2 PlacedTarget(const SimWorld& world, const PlayerState& player, const AbilityDef& ability);
Vec2 BoulderWay(const PlayerState& caster, Vec2 impact);
Vec2 ProjectileSpawn(const SimWorld& world, const PlayerState& caster, Vec2 direction,
                     SimScalar radius);
// The point distance along direction, stopped short of walls.
Vec2 ProjectileSpawn(const SimWorld& world, Vec2 from, Vec2 direction, SimScalar distance,
                     SimScalar radius);

// Tenths of a tick per tick.
int FrostwindFieldBonus(const SimWorld& world, const EffectState& effect);
bool Covers(const EffectState& field, Vec2 point);
int FrostwindBonusTenths(const SimWorld& world, Vec2 point);

}  // namespace sim::CastingSystem
