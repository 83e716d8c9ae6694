#pragma once
// The support enemies: a Mender's slow heals with the buff of its affinity
// (Fire empowers the next attack, Frost guards against the next hit, Storm
// hastens), a Bombardier's shells, and landing every delivery in flight.
// Shield waves travel in the same list and are stepped from here.
#include <memory>
#include <span>
#include <vector>

#include "sim/combat/EnemyGuard.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/PendingHit.h"

namespace sim {
class SimWorld;
struct EnemyDeliveryState;
struct EnemyState;
}  // namespace sim

namespace sim::EnemySupportSystem {

inline constexpr SimScalar BlastRadius = 2;
inline constexpr int HealFlightTicks = 18;
inline constexpr int BombFlightTicks = 24;
inline constexpr int BoonTicks = 240;
inline constexpr int HasteTicks = 120;
inline constexpr SimScalar HealAmount = 25;  // times the world's enemy scale
inline constexpr SimScalar HealRange = 10;
inline constexpr int Recipients = 3;
inline constexpr SimScalar EmpoweredMultiplier = SimScalar::Decimal("1.5");
// A hastened enemy walks at least this share of its kind's catalog speed.
inline constexpr SimScalar HasteShare = SimScalar::Decimal("1.25");

// e may be null.
bool Eligible(const EnemyState* e, int healerId);
// The nearest wounded ally, else the nearest Bruiser or Shielder; nullptr for none.
EnemyState* ApproachTarget(const SimWorld& world, const EnemyState& mender);
// The most hurt eligible allies within range, lowest health fraction first
// (lower id on a tie); ids must hold Recipients entries.
int SelectInto(SimWorld& world, const EnemyState& mender, std::span<int> ids);
std::vector<int> SelectRecipients(SimWorld& world, const EnemyState& mender);
// Fixes the recipients when the heal's wind-up starts.
void PrepareHeal(SimWorld& world, EnemyState& mender);
void ReleaseHeal(SimWorld& world, const EnemyState& mender);
void ReleaseBombardment(SimWorld& world, const EnemyState& enemy);
// Released now, landing delay ticks later.
void Add(SimWorld& world, std::shared_ptr<EnemyDeliveryState> delivery, int delay);
// Spends an empower: the multiplier of the attack being struck.
SimScalar CommitAttack(const SimWorld& world, EnemyState& enemy);
SimScalar MoveSpeed(const SimWorld& world, const EnemyState& enemy);
void ApplyBuff(const SimWorld& world, EnemyState& enemy, Element element);
// Lands the deliveries due this tick and steps the shield waves; hits is the
// tick's pending hit queue.
void Step(SimWorld& world, std::vector<PendingHit>& hits);

}  // namespace sim::EnemySupportSystem
