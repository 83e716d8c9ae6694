/*
 * Picks one of four speeds from a lead in ticks, then eases toward it.
 */
#include "game/session/TimeStretch.h"

#include <algorithm>

namespace game {

float TimeStretch::Target(int lead, int inputDelayTicks) noexcept {
  if (lead < 1) return MinSpeed;
  if (lead == 1) return LowSpeed;
  if (lead > inputDelayTicks) return MaxSpeed;
  return 1.0f;
}

float TimeStretch::Step(float current, float target, float deltaTime) noexcept {
  // A 0.1 s frame moves the speed by at most 0.05; a negative one moves nothing.
  const float largest = std::max(0.0f, deltaTime) * RatePerSecond;
  const float moved = current + std::clamp(target - current, -largest, largest);
  return std::clamp(moved, MinSpeed, MaxSpeed);
}

}  // namespace game
