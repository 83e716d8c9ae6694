#pragma once
// The bots' answers to a fight's forces and shelters: which nova dome is up,
// how deep a point stands in a threat once that dome is counted, where a
// walker ends up tick by tick, and whether a revive can be held in place.
#include <span>

#include "sim/bots/threat/BotNovaCover.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
class StatSheet;
class BotForecastGeometry;
struct PlayerState;

namespace BotProtection {

// The first cover in the list that is up at the tick.
bool Cover(std::span<const BotThreat> threats, int tick, BotNovaCover& cover);
// The nova wind on the player at the tick; none while dashing or immune.
Vec2 Wind(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
          int tick);
// 0 under a present dome; a nova shelter reads the distance outside its own
// dome.
SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element element, const BotNovaCover& cover);
SimScalar Penetration(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const BotThreat& threat, Vec2 point,
                      SimScalar radius, int tick);
// points[0] = origin; each later entry one tick of walking the stick at the
// speed (speeds[i] when given), among the geometry's bodies and walls, then
// the nova wind and the pulls.
void ForecastCore(const SimWorld& world, const PlayerState& player,
                  std::span<const BotThreat> threats, Vec2 origin, Vec2 move, SimScalar speed,
                  int tick, std::span<Vec2> points, BotForecastGeometry& geometry,
                  std::span<const SimScalar> speeds);
bool WalkingSpeedChangesWithin(const SimWorld& world, const PlayerState& player, int tick,
                               int horizon);
void PrepareWalkingSpeeds(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          int tick, std::span<SimScalar> speeds);
// Whether walking toward the goal and then holding within revive reach of
// the body for `need` ticks meets no dash-worthy threat.
bool SafeHoldPrepared(const SimWorld& world, const PlayerState& player, const PlayerState& body,
                      std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
                      bool preserveHold, BotForecastGeometry& geometry);

}  // namespace BotProtection
}  // namespace sim
