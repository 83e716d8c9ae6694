#pragma once
// The Library Hound's constants and the pure timing and geometry its attack,
// tome and orb modules share with the boss runner, the views and the bots.
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/HoundState.h"

namespace sim::HoundRules {

inline constexpr SimScalar LineHalfWidth = SimScalar::FromRaw(0xA6666600);  // 0.65
inline constexpr SimScalar BookRadius = 3;
inline constexpr SimScalar CutoffRadius = 4;
inline constexpr SimScalar TailInner = 2;
inline constexpr SimScalar TrailHalfWidth = HoundState::TrailHalfWidth;
inline constexpr SimScalar RushHalfWidth = SimScalar::Decimal("1.5");
inline constexpr SimScalar StormStepHalfWidth = SimScalar::Decimal("1.5");
inline constexpr SimScalar LungeHalfWidth = 2;
inline constexpr SimScalar StormStepSweepSeconds = 1;
inline constexpr SimScalar StormStepHalfArc = SimScalar::Decimal("22.5");  // degrees
inline constexpr SimScalar OrbRadius = 2;
inline constexpr SimScalar OrbSpeed = 8;
inline constexpr SimScalar OrbLifetime = 6;
inline constexpr SimScalar OrbHitCooldown = 1;
inline constexpr SimScalar PageStormSummonSeconds = SimScalar::Decimal("0.5");
inline constexpr SimScalar FrenzyTellBase = 2;                       // seconds at floor 1
inline constexpr SimScalar DashSeconds = SimScalar::Decimal("0.5");  // seconds at floor 1
inline constexpr int BookCount = 4;
inline constexpr int OrbCount = 4;
inline constexpr int BoltCount = 4;
inline constexpr int FrenzyCount = 12;

// The rack footprint's half sizes.
inline constexpr SimScalar RackHalfLength = SimScalar::FromRaw(0xBD70A400);  // 0.74
inline constexpr SimScalar RackHalfWidth = SimScalar::FromRaw(0x5EB85200);   // 0.37

// Wind-up seconds, the same for every attack.
SimScalar Tell(BossAttack attack, int floor);
SimScalar Reach(BossAttack attack);
SimScalar FrenzyTell(int floor);
int FrenzyTellTicks(int floor);
// One leg of a ThunderCharge or of the Storm Circuit; at least one tick.
int DashTicks(int floor);
int FrenzyDashStart(int leg, int floor);
int FrenzyBurstTicks(int floor);
// The circuit leg an elapsed tick count falls in, 0 to 11.
int FrenzyLeg(SimScalar elapsed, int floor);
// The ticks already run in the current leg.
SimScalar FrenzyPart(SimScalar elapsed, int floor);
Vec2 ChargePosition(Vec2 from, Vec2 to, SimScalar ticks, int floor);
SimScalar StormStepSweepProgress(SimScalar elapsed, int durationTicks);
Vec2 StormStepSweepDirection(Vec2 lockedAim, SimScalar progress);
Vec2 StormStepBeamEnd(Vec2 seat, Vec2 origin, Vec2 lockedAim, SimScalar progress);
// Where the ray from `from` along the unit direction leaves the arena circle
// shrunk by bodyRadius.
Vec2 ArenaEdge(Vec2 seat, Vec2 from, Vec2 direction, SimScalar bodyRadius);
// Where a dash from `from` toward `to` meets the arena wall itself.
Vec2 FrenzyWallPoint(Vec2 seat, Vec2 from, Vec2 to);
Obb RackFootprint(Vec2 seat, int index);

}  // namespace sim::HoundRules
