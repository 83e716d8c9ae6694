#pragma once
// The player avatars' movement: aim and facing, walking, dashes and their
// charges, the push left by knockback, separation of overlapping players and
// collision with the room, its live solids and enemy bodies. Casting, bosses,
// bots and guest prediction share these calls so that a planned or predicted
// move matches the simulated one.
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {
class SimWorld;
class StatSheet;
struct EnemyState;
struct PlayerState;
}  // namespace sim

namespace sim::PlayerSystem {

// Cosine and sine of the 3 degrees a turn-limited player turns per tick.
inline constexpr SimScalar CosTurnStep = SimScalar::FromRaw(0xFFA62F00);  // 0.99862951
inline constexpr SimScalar SinTurnStep = SimScalar::FromRaw(0x0D65E460);  // 0.05233600

// Advances every avatar one tick. Walls are the live solids of the tick.
void Move(SimWorld& world, std::span<const PlayerCommand> commands);

// The first command with the player's id, in place; null when it has none.
const PlayerCommand* FindCommand(int playerId, std::span<const PlayerCommand> commands);

// The first command with the player's id; otherwise a neutral one that keeps
// the player's stored aim point.
PlayerCommand CommandFor(const PlayerState& player, std::span<const PlayerCommand> commands);

// One turn of at most 3 degrees from the unit direction from toward to, the
// shorter way round (counter-clockwise on an exact reversal).
Vec2 TurnToward(Vec2 from, Vec2 to);

// Walking speed in units per second; momentum is MomentumRules' factor.
SimScalar WalkSpeed(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                    SimScalar momentum);
SimScalar WalkSpeedAt(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                      SimScalar momentum, int tick);
// 1 unless channelling; a channelling player stands unless Running Current
// lets it walk at the facet's speed.
SimScalar ChannelSpeedFactor(const SimWorld& world, const PlayerState& player,
                             const StatSheet& sheet);
SimScalar ChillFactorAt(const PlayerState& player, int tick);
SimScalar BootsSpeedAt(const PlayerState& player, int tick);

// One offset per player pushing overlapping live, non-dashing players apart,
// from the start positions of the tick; sep must hold count entries and is
// overwritten. Two players on one point draw a direction from the world's
// generator.
void Separation(SimWorld& world, int count, std::span<const Vec2> start,
                std::span<const std::uint8_t> moving, std::span<const std::uint8_t> dashing,
                std::span<Vec2> sep);
// The share of an overlap that this player takes.
SimScalar ShoveShare(bool moving, bool otherMoving);
// One draw from the world's generator.
Vec2 RandomDirection(SimWorld& world);

// Writes the walking-solid enemies into the leading entries of bodies, in
// enemy order, and returns how many. Running out of room throws
// IndexOutOfRangeException.
int FillEnemyBodies(const SimWorld& world, std::span<CollisionBody> bodies, bool obstaclesOnly);
// A new array as long as the enemy list with every walking-solid enemy.
std::vector<CollisionBody> EnemyBodies(const SimWorld& world, int& count);
bool IsWalkingSolid(const EnemyState& enemy, bool obstaclesOnly);
// Swift Wraps: only obstacle kinds block the player.
bool HasFreePathing(const SimWorld& world, int playerId);

// Where a player whose dash ended inside an enemy body comes out.
Vec2 ClearOfEnemies(const SimWorld& world, const PlayerState& player,
                    std::span<const CollisionBody> bodies, int count, std::span<const Obb> walls);
Vec2 DashRecoveryPoint(const SimWorld& world, const PlayerState& player, Vec2 start,
                       std::span<const CollisionBody> bodies, int count,
                       std::span<const Obb> walls);
// Steps of 0.1 along dir, at most 80, to the first point clear of the
// bodies; clear is start when none is found.
bool ScanClear(const SimWorld& world, Vec2 start, Vec2 dir, std::span<const CollisionBody> bodies,
               int count, std::span<const Obb> walls, Vec2& clear);
bool CrossesAWall(Vec2 from, Vec2 to, SimScalar radius, std::span<const Obb> walls);

// Arrival point of player index of count around centre: a row for up to
// two, a triangle for three, two columns for four or more.
Vec2 SpreadAround(Vec2 centre, int index, int count);

}  // namespace sim::PlayerSystem
