/*
 * Answers whether a bot stands well outside its engagement band and dir, taken as a unit vector,
 * heads back within 60 degrees of the straight way.
 */
#include "sim/bots/motion/BotGovernor.h"

namespace sim::BotGovernor {

bool OutOfBand(Vec2 bot, std::optional<Vec2> target, SimScalar approachStart,
               SimScalar approachRange, Vec2 dir) {
  if (!target) return false;
  const Vec2 toward = (*target - bot).Normalized();
  const SimScalar d = Vec2::Distance(bot, *target);
  if (d > approachStart + 1) return Vec2::Dot(dir, toward) > SimScalar(1) / 2;
  if (d < approachRange - SimScalar(3) / 2) return Vec2::Dot(dir, toward) < -(SimScalar(1) / 2);
  return false;
}

}  // namespace sim::BotGovernor
