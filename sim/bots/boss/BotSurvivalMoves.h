#pragma once
// Small survival rules: whether a bot must wade through lasting ground to
// reach the nova dome in time, when it can dash again, and whether a one-tick
// escape step is walked in full.
#include <array>
#include <span>

#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class BotForecastGeometry;
class SimWorld;
class StatSheet;
struct PlayerState;

namespace BotSurvival {

// Ticks the survival planner looks ahead; its tables hold one more.
inline constexpr int HorizonTicks = 18;
inline constexpr int RingWaitTicks = 4;
inline constexpr int RingReserveTicks = 6;

// The eight compass sticks counter-clockwise from east, then standing still.
const std::array<Vec2, 9>& Directions();

bool NovaShelterWades(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, Vec2 goal);
int DashAgainFrom(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                  int landingTick);
bool CanExecuteEscapeStep(const SimWorld& world, const PlayerState& player,
                          const BotForecastGeometry& geometry, Vec2 move, SimScalar speed);

}  // namespace BotSurvival
}  // namespace sim
