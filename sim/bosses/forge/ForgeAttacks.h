#pragma once
// The Forge Colossus's attack module: the driver's hooks, the ground strikes
// (hammer circles, stomp areas, anvil crushes) and their detonation, the
// sweep and slag pour, the anvil toss, the furnace vent, the overheat's
// exhaust pulse and back arc, and the Great Forging with its crack network.
#include <span>
#include <vector>

#include "sim/core/BoundedList.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/PendingHit.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct PlayerState;
struct EffigyState;
}  // namespace sim

namespace sim::ForgeAttacks {

// One pending crack path of the Great Forging.
struct PathJob {
  Vec2 From{};
  SimScalar A0{};  // sector edges, degrees counter-clockwise from Facing
  SimScalar A1{};
  SimScalar Side{};       // +1 or -1: the side of the first jag
  SimScalar StartPath{};  // crack length already grown to From
  int Depth = 0;          // 0 spine, 1 first fork, 2 second fork
};

// One straight crack segment.
struct Planned {
  Vec2 From{};
  Vec2 To{};
  SimScalar Path{};  // crack length from the impact point to From
};

inline constexpr int MaxPathSegments = 48;
// The most segments the Great Forging's network holds.
inline constexpr int NetworkCap = 240;
// The path being grown, laid out in place so that growing it allocates nothing.
using PathList = BoundedList<Planned, MaxPathSegments>;
inline constexpr SimScalar ForkSnap = SimScalar::FromRaw(858993459);    // 0.2
inline constexpr SimScalar PathEpsilon = SimScalar::FromRaw(21474836);  // 0.005

// --- Hooks of the element-boss driver ---------------------------------------
bool TurnsFirst(BossAttack attack) noexcept;
bool SingleTarget(BossAttack attack) noexcept;
bool Condition(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack);
int PickTarget(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack, int exclude);
void StepTurn(SimWorld& world, BossState& state, EnemyState& body);
void Start(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack);
void Run(SimWorld& world, BossState& state, EnemyState& body);
int Resolve(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack);

// --- Targets -----------------------------------------------------------------
bool SkipsExcluded(const SimWorld& world, int exclude);
int FarthestId(const SimWorld& world, Vec2 from, int exclude);
int NearestId(const SimWorld& world, Vec2 from, int exclude);

// --- Shared operations -------------------------------------------------------
SimScalar WindUpSeconds(BossAttack attack, int floor);
void DetonateDue(SimWorld& world, BossState& state, EnemyState& body);
void Detonate(SimWorld& world, BossState& state, EnemyState& body, HazardKind kind, SimScalar push,
              AiAttack cause);
void EndHammerCircles(SimWorld& world);
void PlaceHammerCircles(SimWorld& world, BossState& state, EnemyState& body);
void DropStompArea(SimWorld& world, BossState& state, EnemyState& body);
void ResolveSweep(SimWorld& world, BossState& state, EnemyState& body);
void MarkSlag(SimWorld& world, BossState& state, EnemyState& body);
void ResolveSlag(SimWorld& world, BossState& state, EnemyState& body);
// Enters attack.Active with no end and lets the driver move on at once.
int Strike(SimWorld& world, BossState& state, EnemyState& body, AiAttack attack);

Vec2 UltimateStand(const BossState& state);
int WalkTicks(const EnemyState& body, const BossState& state);
void StepWalk(SimWorld& world, BossState& state, EnemyState& body);

// One hit on a player, pushing Push metres away from From when Push > 0.
struct ForgeHit {
  SimScalar Amount{};
  sim::Element Element = sim::Element::None;
  AttackShape Shape = AttackShape::Burst;
  AiAttack Cause = AiAttack::None;
  SimScalar Whole{};
  Vec2 From{};
  SimScalar Push{};
};
void Hit(SimWorld& world, const EnemyState& body, PlayerState& player, const ForgeHit& hit);
void HitEffigy(SimWorld& world, const EnemyState& body, EffigyState& effigy, SimScalar amount,
               sim::Element element, AttackShape shape, SimScalar whole);

int RecoveryTicks();
int StompRecoveryTicks();
int StompTicks(const BossState& state);
int StompStartTick(const BossState& state);
int StompRecoveryStartTick(const BossState& state);
int HammerCircleTelegraphTick(const BossState& state, int k);
int HammerWindUpEnd(const BossState& state);
int Tier(const BossState& state);

// --- Furnace vent, exhaust pulse and back arc --------------------------------
int AttacksPerVent(const BossState& state);
SimScalar ExhaustTell(int floor);
SimScalar ExhaustPulseSeconds(int floor);
SimScalar ExhaustPulseSpeed(int floor);
SimScalar ExhaustPulseSpeed(const BossState& state);
SimScalar ExhaustPulseRadius(const BossState& state, int tick);
void ExhaustPulseStep(SimWorld& world, BossState& state, EnemyState& body);
void PullToBody(SimWorld& world, BossState& state, EnemyState& body);
void ResolveVent(SimWorld& world, BossState& state, EnemyState& body);
// The fight's own step: after enough attacks the Colossus stands still, then
// lets out its exhaust in widening pulses. True while the vent takes the tick.
bool StepVent(SimWorld& w, BossState& s, EnemyState& body, bool paused);
bool InBackArc(const BossState& state, const EnemyState& body, Vec2 attacker);

// --- Anvil toss --------------------------------------------------------------
int ResolveAnvil(SimWorld& world, BossState& state, EnemyState& body);
Vec2 LeadTarget(const SimWorld& world, const BossState& state, const PlayerState& target,
                SimScalar flightSeconds);
void SpawnAnvil(SimWorld& world, BossState& state, const EnemyState& body, Vec2 centre);
void ClearOfAnvil(SimWorld& world, const EnemyState& anvil);
Vec2 OutOfAnvil(const SimWorld& world, const EnemyState& anvil, Vec2 at, SimScalar radius);
int FlightTicks(const BossState& state);
int AnvilRecoveryTicks();
int AnvilLandTick(const BossState& state);

// --- Great Forging -----------------------------------------------------------
int ResolveForging(SimWorld& world, BossState& state, EnemyState& body);
int LayNetwork(SimWorld& world, BossState& state, Vec2 impact, int cap);
bool GrowPath(SimWorld& world, const BossState& state, std::span<const Planned> plan,
              PathList& path, Vec2 impact, const PathJob& job, Vec2& joint, SimScalar& jointPath,
              SimScalar& nextSide);
SimScalar ForkSplit(const BossState& state, Vec2 impact, const PathJob& job, Vec2 joint);
Vec2 KeepInSector(const BossState& state, Vec2 impact, const PathJob& job, Vec2 from,
                  Vec2 direction, SimScalar length);
SimScalar FirstCrossing(std::span<const Planned> a, std::span<const Planned> b, Vec2 from,
                        Vec2 direction, SimScalar length);
SimScalar ClipToArena(Vec2 centre, Vec2 from, Vec2 direction, SimScalar length);
SimScalar Cross(Vec2 a, Vec2 b);
void StepForging(SimWorld& world, BossState& state, EnemyState& body);
// The ultimate's steps while it runs and no wind-up is on.
void RunForging(SimWorld& world, BossState& state, EnemyState& body);

int FuseTicks();
int ForgingWindowTicks();
int ForgingCount();
int ForgingRecoverTicks();
int ForgingDetonateTick(const BossState& state);
int ForgingRecoverStartTick(const BossState& state);

}  // namespace sim::ForgeAttacks
