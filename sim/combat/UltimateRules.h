#pragma once
// The pure rules of the class ultimates: facet tiers and values, owed picks,
// staging, readiness and the live aura. HUD, texts, bots and rewards read
// them too, so nothing here changes the world except Stage.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
class StatSheet;
struct AbilityDef;
struct EffectState;
struct EnemyState;
struct PlayerState;

namespace UltimateRules {

inline constexpr int FacetFloor = 4;
inline constexpr SimScalar HeatShockRadius = 3;
inline constexpr int FirestormFallTicks = 12;
inline constexpr int IcebreakTravelTicks = 12;
inline constexpr SimScalar IcebreakReach = 10;
inline constexpr SimScalar IcebreakWidth = 8;
inline constexpr SimScalar IcebreakFreezeSeconds = 3;
inline constexpr SimScalar FirestormRadius = 3;
inline constexpr SimScalar StormlineWidth = 4;

// Facet values at facet tier 1 to 3.
constexpr SimScalar FirestormDamage(int) noexcept { return 40; }
constexpr SimScalar EruptionInterval(int tier) { return SimScalar(10 - 2 * tier) / 10; }
constexpr SimScalar HeatShockSeconds(int) noexcept { return 2; }
constexpr SimScalar IcebreakDamage(int) noexcept { return 20; }
constexpr SimScalar GlacialDrawSpeedAt(int) noexcept { return 3; }
constexpr SimScalar GlacialDrawFreezeSeconds(int tier) { return SimScalar(tier + 7) / 2; }
constexpr SimScalar LightningRodBonus(int tier) { return SimScalar(10 * tier + 10) / 100; }
constexpr SimScalar StormlineDamageAt(int tier) { return SimScalar(6 * tier + 6); }

// clamp((floor - 1) / 4, 1, 3).
int FacetTierAtFloor(std::int32_t floor) noexcept;
// member may be null; a null run gives 1.
int FacetTier(const RunState* run, const RunPlayer* member) noexcept;
int RankEarned(const RunState& run) noexcept;

bool Held(const RunPlayer& member) noexcept;
bool UltimateOwed(const RunPlayer& member) noexcept;
bool FacetOwed(const RunPlayer& member) noexcept;

// Throws ArgumentOutOfRangeException before changing anything.
void Stage(SimWorld& world, RunPlayer& member, AbilityId ultimate, int facet, int rewards);

// The first live aura of that owner that holds its ultimate's cooldown.
EffectState* LiveAura(const SimWorld& world, int ownerId);

bool IsAbilityCast(int slot, AbilityId ability) noexcept;
bool IsIcebreak(const EffectState& effect) noexcept;
bool IsStormline(const EffectState& effect) noexcept;
bool Ready(const PlayerState& player) noexcept;
bool Active(const SimWorld& world, const PlayerState& player);
SimScalar CooldownFraction(const PlayerState& player);
SimScalar TempestRange(const SimWorld& world, const PlayerState& player);
SimScalar TempestRange(const StatSheet& sheet, const AbilityDef& tempest);
bool IsWhiteoutHolding(const EffectState& effect, const EnemyState& enemy);

}  // namespace UltimateRules
}  // namespace sim
