#pragma once
// The bots' answers to the forces and shelters of a fight: which nova dome is
// up, how its wind pushes and how a bot leans against it, how deep a point
// stands in a threat once the dome is counted, where a walk of some ticks
// ends, and whether a bot can stand by a downed ally long enough to revive
// it. Pure over the world and the given threats; buffers are the caller's.
#include <span>

#include "sim/bots/threat/BotNovaCover.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class BotForecastGeometry;
class SimWorld;
class StatSheet;
struct PlayerState;

namespace BotProtection {

// The first cover in the list that is up at the tick; an empty one when none is.
bool Cover(std::span<const BotThreat> threats, int tick, BotNovaCover& cover);
// The nova wind acting on the player at the tick: none while it dashes or
// cannot be damaged.
Vec2 Wind(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
          int tick);
Vec2 CounterMove(const SimWorld& world, const PlayerState& player,
                 std::span<const BotThreat> threats, Vec2 position, Vec2 goal, Vec2 heading,
                 SimScalar speed, int tick);
// The stick (length at most 1) that, walked at the speed in the wind, moves
// as the bot wants as far as its speed allows.
Vec2 CounterMovePrepared(const PlayerState& player, Vec2 position, Vec2 goal, Vec2 heading,
                         SimScalar speed, int tick, Vec2 wind);
SimScalar Penetration(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const BotThreat& threat, Vec2 point,
                      SimScalar radius, int tick);
// 0 under the dome whatever the threat; against a nova, how far outside its dome.
SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element element, const BotNovaCover& cover);
// The same given the threat's Flight(), for a walk that asks it at every tick.
SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element element, const BotNovaCover& cover, SimScalar flight);
// How far outside the threat's nova dome the point stands.
SimScalar OutsideDome(const BotThreat& threat, Vec2 point);
// The same with the threat's trail, for a walk that asks tick after tick:
// inline, with the box test first, as most of a walk's steps miss.
inline SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius,
                                     int tick, Element /*element*/, const BotNovaCover& cover,
                                     SimScalar flight, BotThreat::Trail& trail) {
  if (cover.Present() && cover.Any(point)) return SimScalar::Zero;
  if (threat.Nova.Present()) return OutsideDome(threat, point);
  if (threat.MissesBox(point, radius, tick, flight, trail)) return SimScalar::Zero;
  return threat.Penetration(point, radius, tick, flight, trail);
}

// Walks the stick direction at the speed from the origin at the tick;
// points[0] is the origin and every buffer holds one entry per tick.
void Forecast(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
              Vec2 origin, Vec2 move, SimScalar speed, int tick, std::span<Vec2> points);
// One forecast walk: the stick direction Move at Speed from Origin at Tick.
struct ForecastWalk {
  Vec2 Origin{};
  Vec2 Move{};
  SimScalar Speed{};
  int Tick = 0;
  // Per-tick walking speeds; empty walks at Speed throughout.
  std::span<const SimScalar> Speeds{};
  // The cover up at Tick among the threats (Cover's answer), when the caller
  // has it; null asks Cover.
  const BotNovaCover* UpCover = nullptr;
};
void ForecastPrepared(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const ForecastWalk& walk,
                      std::span<Vec2> points, BotForecastGeometry& geometry);
// track: the tornado's position after each tick (empty: not wanted). True
// when the walk met nothing: each point is the one before plus the same step,
// or the one before while the player is held, so it runs one way on each axis.
bool ForecastCore(const SimWorld& world, const PlayerState& player,
                  std::span<const BotThreat> threats, const ForecastWalk& walk,
                  std::span<Vec2> points, BotForecastGeometry& geometry, std::span<Vec2> track);

bool WalkingSpeedChangesWithin(const SimWorld& world, const PlayerState& player, int tick,
                               int horizon);
// speeds[i] = the walking speed at tick + i, from i = 1; speeds[0] is left alone.
void PrepareWalkingSpeeds(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          int tick, std::span<SimScalar> speeds);

// Whether the player can walk toward the goal and stay within revive reach
// of the downed body for need ticks in a row with no blow touching it.
bool SafeHold(const SimWorld& world, const PlayerState& player, const PlayerState& body,
              std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
              bool preserveHold);
bool SafeHoldPrepared(const SimWorld& world, const PlayerState& player, const PlayerState& body,
                      std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
                      bool preserveHold, BotForecastGeometry& geometry);

}  // namespace BotProtection
}  // namespace sim
