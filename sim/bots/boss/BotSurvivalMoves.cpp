/*
 * Answers yes-or-no and timing questions about a bot's movement without changing the world or the
 * player. The functions do not call one another; each works from the current tick, the player's
 * record and the arguments given. The time estimates lean to the cautious side, with rounding up
 * and spare ticks. Distances and speeds stay in SimScalar throughout.
 */
#include "sim/bots/boss/BotSurvivalMoves.h"

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/boss/BotProtection.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotSurvival {
namespace {

// How far a walked step may fall short and still count as walked.
constexpr SimScalar kStepSlack = SimScalar::FromRaw(4294967);
// Ticks to spare on the way to the dome.
constexpr int kWadeSpare = 6;
// Ticks after a landing before another dash is counted on, even with a charge in hand.
constexpr int kDashLanding = 3;

}  // namespace

// The table is built on the first call and shared afterwards. Diagonals are normalized, so each
// moving stick has length 1 and no direction is faster than another.
const std::array<Vec2, 9>& Directions() {
  static const std::array<Vec2, 9> table = {Vec2(SimScalar(1), SimScalar(0)),
                                            Vec2(SimScalar(1), SimScalar(1)).Normalized(),
                                            Vec2(SimScalar(0), SimScalar(1)),
                                            Vec2(SimScalar(-1), SimScalar(1)).Normalized(),
                                            Vec2(SimScalar(-1), SimScalar(0)),
                                            Vec2(SimScalar(-1), SimScalar(-1)).Normalized(),
                                            Vec2(SimScalar(0), SimScalar(-1)),
                                            Vec2(SimScalar(1), SimScalar(-1)).Normalized(),
                                            Vec2::Zero};
  return table;
}

// False when no threat offers a cover or the player already stands in it with the matching
// element.
bool NovaShelterWades(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, Vec2 goal) {
  const int tick = world.Tick;
  BotNovaCover cover;
  if (!BotProtection::Cover(threats, tick, cover)) return false;
  if (cover.Contains(player.Position, WardenRules::ClassElementOf(world, player.Id))) return false;
  // With the nova live at tick 40 and the present tick 20, 19 ticks are left.
  const int left = cover.Live - tick - 1;
  const SimScalar speed = PlayerSystem::WalkSpeed(world, player, Builds::SheetFor(world, player.Id),
                                                  MomentumRules::SpeedFactor(world));
  // With no time left, or no walking speed to divide by, the answer is to wade.
  if (left < 1 || speed <= SimScalar::Zero) return true;
  // The path counted a quarter longer than the straight line.
  const SimScalar walk =
      Vec2::Distance(player.Position, goal) * 5 / 4 / (speed * Tuning::TickSeconds);
  // A walk of 12.3 ticks counts as 13 + 6 = 19, so 19 ticks left is enough for a detour and 18 is
  // not.
  return left < static_cast<int>(SimMath::Ceiling(walk)) + kWadeSpare;
}

// Assumes the dash being planned uses up one charge, so a spare exists only if there is more than
// one now.
int DashAgainFrom(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                  int landingTick) {
  if (player.DashCharges > 1) return landingTick + kDashLanding;
  const int recharge = Tuning::Ticks(sheet.Time(StatId::DashRecharge, Tuning::DashRecharge));
  // DashRechargeTicks is progress already made. At tick 100, with 50 of 60 ticks done, the charge
  // is back at 111; a landing at 104 would allow 107, so 111 wins.
  return SimMath::Max(landingTick + kDashLanding,
                      world.Tick + SimMath::Max(1, recharge - player.DashRechargeTicks) + 1);
}

// Tries the step against room, bodies and walls. A blocked or deflected step ends away from the
// intended point and is refused.
bool CanExecuteEscapeStep(const SimWorld& world, const PlayerState& player,
                          const BotForecastGeometry& geometry, Vec2 move, SimScalar speed) {
  const Vec2 step = move.ClampLength(SimScalar::One) * speed * Tuning::TickSeconds;
  const Vec2 reached =
      Collision::MoveCircleAmong(*world.Room(), player.Position, step, Tuning::PlayerRadius,
                                 geometry.Bodies, geometry.Count, geometry.Walls);
  return Vec2::Distance(reached, player.Position + step) <= kStepSlack;
}

}  // namespace sim::BotSurvival
