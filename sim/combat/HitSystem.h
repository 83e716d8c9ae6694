#pragma once
// Every hit the players' side lands on an enemy body: the tick's hit pass over
// the live effects, the hit functions that work out a hit's reacted value and
// status bonuses, the one damage formula all player damage goes through, and
// the plain enemy queries other systems share.
#include <cstdint>
#include <vector>

#include "sim/combat/DamageTargets.h"
#include "sim/combat/Partners.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/ProjectileContact.h"

namespace sim {

class SimWorld;
class StatSheet;
struct EffectState;
struct EnemyState;

namespace HitSystem {

// Padding of the bounding-box rejections, so an exact overlap test still
// decides every touch on the box's edge.
inline constexpr SimScalar BoundPad = SimScalar::FromRaw(0x1000000);  // 1/256

// --- Queries -------------------------------------------------------------

struct GapFilter {
  const EnemyState* Exclude = nullptr;
  bool Unwarded = false;
  bool NoObstacles = false;
  const EffectState* NotHitBy = nullptr;

  bool Accepts(const EnemyState& enemy) const;
};

// The targetable enemies touching a circle or overlapping a capsule, in list
// order, into enemies (emptied first).
void Within(const SimWorld& world, Vec2 centre, SimScalar radius,
            std::vector<EnemyState*>& enemies);
void Overlapping(const SimWorld& world, const Capsule& shape, std::vector<EnemyState*>& enemies);
bool TouchesRadius(const EnemyState& enemy, Vec2 centre, SimScalar radius);
bool CannotOverlap(const EnemyState& enemy, const Capsule& shape);
SimScalar Gap(Vec2 from, SimScalar fromRadius, const EnemyState& enemy);
// Nearest by edge gap within reach; equal gaps go to the lower id. nullptr for none.
EnemyState* NearestOneByGap(const SimWorld& world, Vec2 from, SimScalar fromRadius, SimScalar reach,
                            const GapFilter& filter);
bool TryGapInRadius(const EnemyState& enemy, Vec2 from, SimScalar fromRadius, SimScalar radius,
                    SimScalar& gap);
// The box test comes first, so far offsets never form an overflowing square.
bool InPaddedRadius(Vec2 offset, SimScalar reach, SimScalar& squared);

// --- Damage formula ------------------------------------------------------

SimScalar GroupMultiplier(const StatSheet& sheet, DamageGroup group, ReactedState reaction);
// One hit's damage on an enemy, before the enemy's own multipliers.
struct Damage {
  SimScalar Amount{};
  sim::Element Element = sim::Element::None;
  ReactedState Reaction = ReactedState::None;
  int OwnerId = 0;         // 0 for none
  int SourceEffectId = 0;  // 0 for none
  DamageGroup Group = DamageGroup::Direct;
  AbilityId Source = AbilityId::None;
  SimScalar ReactionPart{};
  int CastSlot = -1;  // -1 for none
};

void Deal(SimWorld& world, EnemyState& enemy, const Damage& damage);
void DealDamage(SimWorld& world, EnemyState& enemy, const Damage& damage);

// Passes a share of a hit on a shocked enemy to random enemies near it.
void Spread(SimWorld& world, EnemyState& enemy, SimScalar amountBeforeGroup);
// Reservoir sampling of at most limit enemies within the source's shock
// range, into targets (emptied first); the world's generator is not advanced.
void RandomShockTargets(const SimWorld& world, const EnemyState& source, int limit,
                        std::vector<EnemyState*>& targets);
// Lengthens the Undying Flame walls that damaged the now dead enemy.
void ExtendFlameWalls(SimWorld& world, const EnemyState& enemy);

// --- Hits ----------------------------------------------------------------

void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage);
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage, Vec2 at);
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b);
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b, SimScalar c);
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b, SimScalar c, Vec2 at);

SimScalar LensFactor(const SimWorld& world, const EffectState& effect, Vec2 at);

// On-hit facet stuns. Paralyse leaves the alive check to its caller.
void Brand(SimWorld& world, const EffectState& effect, EnemyState& enemy);
void Paralyse(SimWorld& world, const EffectState& effect, EnemyState& enemy);
void Thunderstruck(SimWorld& world, const EffectState& burst, EnemyState& enemy);
void StunIfConcussed(SimWorld& world, const EffectState& effect, EnemyState& enemy);
SimScalar AgainstStatus(const SimWorld& world, const EffectState& effect, const EnemyState& enemy,
                        SimScalar damage);

// --- Projectile hits -----------------------------------------------------

bool ByDistanceThenId(const ProjectileContact& a, const ProjectileContact& b);
// Cosine and sine of the shield's half arc.
SimScalar ShieldArcCosine();
SimScalar ShieldArcSine();

// The sorted contacts of this tick's sweep, into contacts (emptied first).
void ProjectileContacts(const SimWorld& world, const EffectState& projectile,
                        std::vector<ProjectileContact>& contacts);
bool ShieldContact(const EnemyState& enemy, Vec2 from, Vec2 heading, SimScalar length,
                   SimScalar radius, SimScalar& distance, Vec2& normal);
// Whether the shield faces from, so a splash or explosion from there is blocked.
bool ShieldBlocks(const EnemyState& enemy, Vec2 from);
// frostFields is nullptr when the pass built no list.
void ApplyProjectile(SimWorld& world, EffectState& projectile,
                     const std::vector<EffectState*>* frostFields);
void ApplyProjectileSegment(SimWorld& world, EffectState& projectile,
                            const std::vector<EffectState*>* frostFields, SimScalar budget);
// A projectile that met a wall this tick splashes, explodes and ends there.
void WallImpact(SimWorld& world, EffectState& projectile);
// excluded 0 for none.
void WallSplash(SimWorld& world, EffectState& projectile, int excluded);
void BoltBurst(SimWorld& world, const EffectState& bolt, Vec2 at, SimScalar damage, int sparedId);
void BoltHit(SimWorld& world, const EffectState& bolt, EnemyState& struck, SimScalar damage,
             Vec2 impact);
void Chain(SimWorld& world, EffectState& projectile, const EnemyState& from);
EnemyState* NearestUnhitByBolt(const SimWorld& world, const EffectState& projectile, Vec2 from,
                               SimScalar radius);
void Fork(SimWorld& world, const EffectState& bolt, Vec2 impact, int children,
          SimScalar travelLeft);
void FiringLine(SimWorld& world, EffectState& bolt, Vec2 from, Vec2 to);
void ImbueBolt(SimWorld& world, EffectState& bolt, Vec2 from, Vec2 to,
               const std::vector<EffectState*>& frostFields);

// --- Bursts --------------------------------------------------------------

// The strongest reaction a burst's hits used.
enum class BurstHits : std::int32_t { None = 0, Pair = 1, Velmora = 2 };

void FireBurst(SimWorld& world, EffectState& burst);
// enemiesHit is set to the number of distinct enemies hit.
BurstHits HitBurst(SimWorld& world, EffectState& burst, const Partner& partner, int& enemiesHit);
DamageTargets::Query BurstTargets(const SimWorld& world, const EffectState& burst);
void AnnounceBurst(SimWorld& world, const EffectState& burst, const Partner& partner,
                   BurstHits hits);
// Whether a third element is present where burst and partner meet; third is
// set to Partner::Frost first and to the third partner on success.
bool TouchesThird(const SimWorld& world, const EffectState& burst, const Partner& partner,
                  Partner& third);
bool TouchesPartner(const SimWorld& world, const Partner& third, const Partner& partner);
void FreezeIfDeep(SimWorld& world, const EffectState& burst, EnemyState& enemy);

// --- The tick's hit pass ---------------------------------------------------

void Apply(SimWorld& world);
void TickArea(SimWorld& world, EffectState& area);
void HitAreaEnemy(SimWorld& world, EffectState& area, EnemyState& enemy, SimScalar damage);
// Reaction hits of areas with the one-shot hazards that came alive this tick.
void OneShotTicks(SimWorld& world);

}  // namespace HitSystem

}  // namespace sim
