#pragma once
// The Rift Warden's nine attacks: how each begins (target, turn, wind-up and
// what the wind-up sets up), how the body turns and aims, the one-tick
// strikes, and the three attacks that outlast their wind-up (the glacial
// ring, the thunder call and the Velmora Nova). The fight driver decides when
// each of these runs; the geometry helpers are also read by views and bots.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/WardenState.h"

namespace sim {

class SimWorld;
struct EnemyState;
struct PlayerState;

namespace WardenAttacks {

// ----- Beginning, wind-up and aim -----

// counts: the first link of a chain (false for follow-ups and the ultimate).
void BeginLink(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack, int exclude,
               bool counts);
void Begin(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack, int exclude);
// Begins without the turn: a turn that would start is skipped and the
// facing from before is kept.
void Start(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack);
void StepTurn(SimWorld& world, WardenState& s, EnemyState& body);
void BeginWindUp(SimWorld& world, WardenState& s, EnemyState& body);
void EnterWindUp(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack);
void MarkEmberRain(SimWorld& world, WardenState& s);

void TurnToFocus(SimWorld& world, WardenState& s, EnemyState& body);
void TurnSwipe(SimWorld& world, WardenState& s);
void TurnToward(WardenState& s, Vec2 toward, int tick);
void TrackArcLines(SimWorld& world, WardenState& s);

// The living player nearest the point (lower id on ties); none when nobody lives.
PlayerState* ClosestLiving(const SimWorld& world, Vec2 from);
// Counter-clockwise by degrees, not renormalised.
Vec2 Rotate(Vec2 direction, SimScalar degrees);

// Strikes the attack whose wind-up ends now; the tick its effect ends.
int Resolve(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack);

bool SingleTarget(WardenAttack attack) noexcept;
bool Aimed(WardenAttack attack) noexcept;
// The rules' wind-up seconds on the floor; 0 for anything that is not a
// Warden attack.
SimScalar WindUpSeconds(WardenAttack attack, int floor);

// ----- One-tick strikes -----

void ResolveCircles(SimWorld& world, WardenState& s, EnemyState& body, SimScalar damage,
                    SimScalar radius, sim::Element element, HazardKind patch);
void ResolveFlameSweep(SimWorld& world, WardenState& s, EnemyState& body);
void ResolveShards(SimWorld& world, WardenState& s, EnemyState& body);
void ResolveArcLines(SimWorld& world, WardenState& s, EnemyState& body);
void ResolveSlam(SimWorld& world, WardenState& s, EnemyState& body);
void ResolveRimLash(SimWorld& world, WardenState& s, EnemyState& body);

// Whether the radial span [near, far] widened by radius touches a flame
// band, and that band (inner = outer = 0 when none).
bool FlameBandAt(SimScalar near, SimScalar far, SimScalar radius, SimScalar gap, SimScalar& inner,
                 SimScalar& outer);
bool TouchesFlameBand(SimScalar distance, SimScalar radius, SimScalar gap);
// away: the circle's offset from the Warden.
bool InFlameSweep(Vec2 facing, Vec2 away, SimScalar radius, SimScalar gap);
// degrees: the sector's full opening.
bool InSector(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, SimScalar reach,
              SimScalar degrees);
bool InSwipe(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, int encounter);
SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length);

// ----- Glacial ring -----

void ReleaseRing(SimWorld& world, WardenState& s, EnemyState& body);
void StepRing(SimWorld& world, WardenState& s);
void ClearRing(WardenState& s);
SimScalar RingToFrom(const WardenState& s, Vec2 centre);
SimScalar RingTo(const WardenState& s);
int RingSpanTicksFrom(const WardenState& s, Vec2 centre);
int RingSpanTicks(const WardenState& s);
int RingTotalTicks(const WardenState& s);
bool RingRunning(const WardenState& s, int tick);
int RingFrontStartTick(const WardenState& s, int front);
bool RingFrontRunning(const WardenState& s, int tick, int front);
SimScalar RingRadius(const WardenState& s, int tick, int front);
SimScalar RingBandHalfWidth(int encounter);
int RingKey(int playerId, int front);

// ----- Thunder call -----

int ThunderLockTick(const WardenState& s, int k);
int ThunderSpan(const WardenState& s);
int ThunderEndTick(const WardenState& s, int resolve);
int ThunderLandTick(const WardenState& s, int k);
void LockThunder(SimWorld& world, WardenState& s);
void Strike(SimWorld& world, WardenState& s, EnemyState& body, int k);
void StepThunder(SimWorld& world, WardenState& s, EnemyState& body);
// The tick the bolts end; the resolve tick itself when nothing falls.
int ResolveThunder(SimWorld& world, WardenState& s, EnemyState& body);

// ----- Velmora Nova -----

int NovaWindowTicks();
int NovaCount();
int NovaWindowStartTick(const WardenState& s);
int ResolveNova(SimWorld& world, WardenState& s, EnemyState& body);
void StepNova(SimWorld& world, WardenState& s, EnemyState& body);
// s may be null.
bool NovaWindBlows(const WardenState* s) noexcept;
void StepNovaWind(SimWorld& world, WardenState& s);
// body may be null: the rift stands in for it.
void EmitNovaWindEnded(SimWorld& world, const WardenState& s, const EnemyState* body);

}  // namespace WardenAttacks

}  // namespace sim
