/*
 * Advances all players by one tick in two passes over world.Players. The first pass updates
 * timers, charges, aim and dashes and writes each player's intended step into arrays indexed like
 * the player list. Separation then turns the recorded start positions into push-apart offsets, and
 * the second pass adds step, offset and knockback and resolves the sum against walls and enemy
 * bodies. No position changes before the second pass, so every step and offset is based on where
 * the players stood when the tick began. The small helpers for speed, turning and lookup hold the
 * rules that the passes apply.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::PlayerSystem {

namespace {

// Squared lengths at or below this (about 0.0001) have no direction.
constexpr SimScalar kNegligible = SimScalar::FromRaw(429496);
// A push whose squared length falls below this (about 0.000001) is dropped.
constexpr SimScalar kPushGone = SimScalar::FromRaw(4294);
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
constexpr SimScalar kSqrt3Half = SimScalar::FromRaw(0xDDB3D700);  // 0.8660253882

// A per-call array of zeroes kept on the stack for the usual party sizes; a
// larger crowd (a stress hub) uses a list the world keeps, so it allocates
// only when the crowd grows.
template <class T>
class CallArray {
 public:
  // Clears the kept list on each large call, because it still holds the values of an earlier tick.
  // Two arrays alive at the same time need different kept lists, or they would overwrite each
  // other.
  CallArray(std::size_t count, std::vector<T>& kept) : _heap(kept), _count(count) {
    if (count > kInline) _heap.assign(count, T{});
  }
  // The span points into this object or its kept list, so the object must stay alive and in place
  // while the span is used.
  std::span<T> Items() noexcept {
    return _count > kInline ? std::span<T>(_heap.data(), _count)
                            : std::span<T>(_inline.data(), _count);
  }

 private:
  static constexpr std::size_t kInline = 8;
  std::array<T, kInline> _inline {};
  std::vector<T>& _heap;
  std::size_t _count;
};

}  // namespace

// The pointer leads into the caller's span and is valid only as long as that storage is.
const PlayerCommand* FindCommand(int playerId, std::span<const PlayerCommand> commands) {
  for (const PlayerCommand& command : commands)
    if (command.PlayerId == playerId) return &command;
  return nullptr;
}

PlayerCommand CommandFor(const PlayerState& player, std::span<const PlayerCommand> commands) {
  if (const PlayerCommand* command = FindCommand(player.Id, commands)) return *command;
  return PlayerCommand(player.Id, Vec2::Zero, player.AimPoint, Buttons::None, std::nullopt,
                       RecastIntents());
}

Vec2 TurnToward(Vec2 from, Vec2 to) {
  // Within 3 degrees the target itself is returned, so the facing lands on it exactly and does not
  // swing past it.
  if (Vec2::Dot(from, to) >= CosTurnStep) return to;
  const SimScalar cross = from.X * to.Y - from.Y * to.X;
  // The sign of the cross product picks the side. It is zero on an exact reversal, which falls to
  // the positive, counter-clockwise turn.
  const SimScalar s = cross < SimScalar::Zero ? -SinTurnStep : SinTurnStep;
  // Normalizing after the rotation keeps rounding from building up in the length over many ticks,
  // which the dot product test above relies on.
  return Vec2(from.X * CosTurnStep - from.Y * s, from.X * s + from.Y * CosTurnStep).Normalized();
}

SimScalar WalkSpeed(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                    SimScalar momentum) {
  return WalkSpeedAt(world, player, sheet, momentum, world.Tick);
}

// All factors multiply, so a zero from the channel factor stops the player whatever the others
// are. Only chill and boots follow the tick argument; the sheet, channel and momentum are taken as
// they are now.
SimScalar WalkSpeedAt(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                      SimScalar momentum, int tick) {
  // Each factor is One on most ticks, and times One is exact.
  const auto scaled = [](SimScalar speed, SimScalar factor) {
    return factor == SimScalar::One ? speed : speed * factor;
  };
  SimScalar speed = scaled(Tuning::PlayerSpeed, sheet.Value(StatId::MoveSpeed, SimScalar::One));
  speed = scaled(speed, ChannelSpeedFactor(world, player, sheet));
  speed = scaled(speed, ChillFactorAt(player, tick));
  speed = scaled(speed, BootsSpeedAt(player, tick));
  return scaled(speed, momentum);
}

SimScalar ChannelSpeedFactor(const SimWorld& world, const PlayerState& player,
                             const StatSheet& sheet) {
  if (player.ChannelEffectId == 0) return SimScalar::One;
  if (!sheet.Has(RuleId::RunningCurrent)) return SimScalar::Zero;
  return CastingSystem::Facet(world, player.Id, FacetId::RunningCurrent);
}

SimScalar ChillFactorAt(const PlayerState& player, int tick) {
  // The end tick is exclusive: with ChillEndTick 190 the slow still applies on tick 189 and is
  // gone on 190.
  return tick < player.ChillEndTick ? SimScalar::One - Tuning::ChillSlow : SimScalar::One;
}

SimScalar BootsSpeedAt(const PlayerState& player, int tick) {
  return tick < player.RallyEndTick ? player.RallySpeed : SimScalar::One;
}

// The shares of a pair add up to One whichever player is asked about, and Separation relies on
// this when it gives the other player One minus the share.
SimScalar ShoveShare(bool moving, bool otherMoving) {
  if (moving == otherMoving) return kHalf;
  return moving ? SimScalar::One - Tuning::PlayerShoveStandingShare
                : Tuning::PlayerShoveStandingShare;
}

Vec2 RandomDirection(SimWorld& world) {
  // Advances the world's generator, so an added or dropped call shifts every later draw from it.
  const SimScalar angle = (world.Random.NextFloat() * SimMath::Pi) * 2;
  return Vec2(SimMath::Cos(angle), SimMath::Sin(angle));
}

void Separation(SimWorld& world, int count, std::span<const Vec2> start,
                std::span<const std::uint8_t> moving, std::span<const std::uint8_t> dashing,
                std::span<Vec2> sep) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  // Checked before anything is written, so a short span throws and leaves sep untouched.
  if (start.size() < n || moving.size() < n || dashing.size() < n || sep.size() < n ||
      world.Players.size() < n) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  std::fill(sep.begin(), sep.begin() + static_cast<std::ptrdiff_t>(n), Vec2::Zero);
  const SimScalar touching = Tuning::PlayerRadius * 2;
  // Written as i + 1 < n because n is unsigned and n - 1 would wrap around with no players.
  // Starting j at i + 1 handles each pair once.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!world.Players[i]->Alive() || dashing[i] != 0) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (!world.Players[j]->Alive() || dashing[j] != 0) continue;
      const Vec2 d = start[i] - start[j];
      // Apart at the touching distance or more: no overlap, and no root.
      if (!d.LengthBelow(touching)) continue;
      const SimScalar dist = d.Length();
      const SimScalar overlap = touching - dist;
      // Nearly coincident centres give no usable direction and would divide by almost nothing, so
      // one is drawn. The generator is left alone in all other cases.
      const Vec2 dir = dist > kNegligible ? d / dist : RandomDirection(world);
      const SimScalar share = ShoveShare(moving[i] != 0, moving[j] != 0);
      // Offsets add up over all overlapping neighbours. With an overlap of 0.2 between two walking
      // players, each moves 0.1 in opposite directions.
      sep[i] += dir * (overlap * share);
      sep[j] -= dir * (overlap * (SimScalar::One - share));
    }
  }
}

bool HasFreePathing(const SimWorld& world, int playerId) {
  return Builds::SheetFor(world, playerId).Has(RuleId::SwiftWraps);
}

Vec2 SpreadAround(Vec2 centre, int index, int count) {
  const SimScalar s = Tuning::PlayerSpawnSpacing;
  SimScalar x;
  SimScalar y;
  if (count <= 2) {
    // One player gets x = 0; two get -s/2 and +s/2.
    x = (SimScalar(index) - SimScalar(count - 1) * kHalf) * s;
  } else if (count == 3) {
    // h is the height of an equilateral triangle with side s. The tip at 2h/3 and the base at -h/3
    // put its centroid on centre.
    const SimScalar h = s * kSqrt3Half;
    if (index == 0) {
      y = h * (SimScalar(2) / SimScalar(3));
    } else {
      x = index == 1 ? (-s) * kHalf : s * kHalf;
      y = (-h) / SimScalar(3);
    }
  } else {
    // Index picks the column by parity and the row by half: 0 gives (-s/2, -s/2) and 3 gives (s/2,
    // s/2). Further rows are added upward only, so index 5 lands at (s/2, 3s/2) and the group is
    // centred only for four.
    x = (SimScalar(index % 2) - kHalf) * s;
    y = (SimScalar(index / 2) - kHalf) * s;
  }
  return centre + Vec2(x, y);
}

void Move(SimWorld& world, std::span<const PlayerCommand> commands) {
  MomentumRules::Recover(world);
  const SimScalar momentum = MomentumRules::SpeedFactor(world);
  const int tick = world.Tick;
  const std::size_t n = world.Players.size();

  QueryScratch& kept = world.Query;
  // These arrays start as zeroes, and the first pass depends on it: a dead or rooted player leaves
  // it early and so has no step and counts as neither moving nor dashing.
  CallArray<Vec2> startArray(n, kept.MoveStart);
  CallArray<Vec2> stepArray(n, kept.MoveStep);
  CallArray<std::uint8_t> movingArray(n, kept.MoveMoving);
  CallArray<std::uint8_t> dashingArray(n, kept.MoveDashing);
  CallArray<Vec2> sepArray(n, kept.MoveSeparation);
  const std::span<Vec2> start = startArray.Items();
  const std::span<Vec2> step = stepArray.Items();
  const std::span<std::uint8_t> moving = movingArray.Items();
  const std::span<std::uint8_t> dashing = dashingArray.Items();
  const std::span<Vec2> sep = sepArray.Items();

  // Constants: worked out once, not every tick.
  static const int dashTicks = Tuning::Ticks(Tuning::DashDuration);
  static const int dashInvulnerableTicks = Tuning::Ticks(Tuning::DashInvulnerable);

  for (std::size_t i = 0; i < n; ++i) {
    PlayerState& player = *world.Players[i];
    start[i] = player.Position;
    player.MoveVelocity = Vec2::Zero;
    if (!player.Alive()) continue;

    if (player.UnyieldingEndTick != 0 && tick >= player.UnyieldingEndTick)
      player.UnyieldingEndTick = 0;
    // The remembered dodge source lasts only as long as the invulnerability.
    if (tick >= player.InvulnerableEndTick) player.DodgedSourceKey = 0;
    const StatSheet& sheet = Builds::SheetFor(world, player.Id);
    RelicRules::PracticeWardRefill(world, player);

    // The count runs on across spending, toward the next charge.
    if (player.DashCharges < Builds::MaxDashCharges(sheet)) {
      // Counts only while a charge is missing. Spending a charge does not reset it, so progress
      // already made goes toward the next one.
      player.DashRechargeTicks += 1;
      if (player.DashRechargeTicks >=
          Tuning::Ticks(sheet.Time(StatId::DashRecharge, Tuning::DashRecharge))) {
        player.DashCharges += 1;
        player.DashRechargeTicks = 0;
      }
    }

    const PlayerCommand* command = FindCommand(player.Id, commands);
    const Vec2 commandMove = command != nullptr ? command->Move : Vec2::Zero;
    const Buttons held = command != nullptr ? command->Held : Buttons::None;
    // Runs before the dash input is read, so a pending ember is settled before a new dash can
    // start on the same tick.
    if (player.EmberPending && tick >= player.DashEndTick) RelicRules::DashEnded(world, player);
    if (command != nullptr) player.AimPoint = command->AimPoint;

    const Vec2 toAim = player.AimPoint - player.Position;
    if (toAim.LengthSquared() > kNegligible) {
      // Turning stays limited one tick longer than movement is blocked. With RootedUntilTick 100,
      // the player can walk and dash again on tick 100 but still turns at most 3 degrees.
      const bool turnLimited = player.ChannelEffectId != 0 || tick <= player.RootedUntilTick;
      player.Facing =
          turnLimited ? TurnToward(player.Facing, toAim.Normalized()) : toAim.Normalized();
    }

    // A rooted player has already had its recharge and aim updated, and the second pass still
    // applies separation and knockback to it.
    if (tick < player.RootedUntilTick) continue;

    // Clamped, not normalized: a half-tilted stick walks at half speed, while an overlong input
    // gains nothing.
    const Vec2 move = commandMove.ClampLength(SimScalar::One);
    const bool hasMove = move.LengthSquared() > kNegligible;
    // Needs a fresh press, so holding the button does not chain dashes, and a running dash cannot
    // be restarted.
    if (HasAny(held & Buttons::Dash) && !HasAny(player.PreviousHeld & Buttons::Dash) &&
        player.DashCharges >= 1 && tick >= player.DashEndTick) {
      if (player.ChannelEffectId != 0 && !sheet.Has(RuleId::RunningCurrent))
        CastingSystem::EndChannel(world, player, true);
      // The practice room's no-cooldowns switch covers the dash as well.
      if (!PracticeRules::NoCooldowns(world)) player.DashCharges -= 1;
      // The last dash ends on this very tick: its end hooks run here instead.
      if (tick == player.DashEndTick) {
        // The second pass runs these hooks only while DashEndTick equals tick. The new dash
        // overwrites that value just below, so they would otherwise be skipped.
        RelicRules::RallyDashEnded(world, player);
        OrbitSystem::DashEnded(world, player);
      }
      player.DashDirection = hasMove ? move.Normalized() : player.Facing;
      // The end is exclusive: a dash of d ticks begun on tick t moves on t through t + d - 1, and
      // its end is handled on t + d.
      player.DashEndTick = tick + dashTicks;
      player.DodgedSourceKey = 0;
      player.DashDodged = false;
      // The later end wins, so a dash never cuts short a longer invulnerability.
      player.InvulnerableEndTick =
          std::max(player.InvulnerableEndTick, tick + dashInvulnerableTicks);
      world.Emit(SimEvent{
          .Type = SimEventType::PlayerDashed, .Subject = player.Id, .Position = player.Position});
      RelicRules::Dashed(world, player);
    }

    // Read after the dash input, so a dash moves the player on the very tick it is pressed.
    dashing[i] = tick < player.DashEndTick ? 1 : 0;
    moving[i] = hasMove ? 1 : 0;

    Vec2 velocity = move * WalkSpeed(world, player, sheet, momentum);
    // Holds the walking velocity even during a dash; the dash speed goes only into the step.
    player.MoveVelocity = velocity;
    if (dashing[i] != 0) velocity = player.DashDirection * Tuning::DashSpeed;
    step[i] = velocity * Tuning::TickSeconds;
  }

  // Needs every start, moving and dashing entry filled, and must run before the second pass
  // changes positions.
  Separation(world, static_cast<int>(n), start, moving, dashing, sep);

  std::vector<CollisionBody>& moveBodies = world.Query.MoveBodies;
  if (moveBodies.size() < world.Enemies.size()) {
    // At least doubles the list so that growth stays rare: going from 8 slots to 9 enemies makes
    // 16. The old entries need no copying, as the list is refilled each tick.
    const std::size_t grown =
        std::max(world.Enemies.size(), std::max<std::size_t>(8, 2 * moveBodies.size()));
    moveBodies = std::vector<CollisionBody>(grown);
  }
  const int bodyCount = FillEnemyBodies(world, moveBodies, false);
  const std::span<const Obb> walls = RoomSolids::Live(world, RoomSolids::Empty);
  const RoomShape& room = *world.Room();

  const SimScalar decay =
      SimMath::Max(SimScalar::Zero, SimScalar::One - Tuning::KnockbackDecay * Tuning::TickSeconds);
  bool obstaclesFilled = false;
  int obstacleCount = 0;

  for (std::size_t i = 0; i < n; ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) {
      player.PushVelocity = Vec2::Zero;
      continue;
    }
    // Without a push its products are all 0, and adding 0 changes nothing.
    Vec2 delta = step[i] + sep[i];
    if (player.PushVelocity != Vec2::Zero) {
      // The push moves the player at its present strength and decays afterwards, so a fresh
      // knockback gets one full tick.
      const Vec2 push = player.PushVelocity * Tuning::TickSeconds;
      player.PushVelocity = player.PushVelocity * decay;
      if (player.PushVelocity.LengthSquared() < kPushGone) player.PushVelocity = Vec2::Zero;
      delta += push;
    }

    // A dashing player passes through enemies and other players, not walls.
    if (tick < player.DashEndTick) {
      player.Position =
          Collision::MoveCircle(room, player.Position, delta, Tuning::PlayerRadius, walls);
      continue;
    }

    std::span<const CollisionBody> bodies = moveBodies;
    int count = bodyCount;
    if (HasFreePathing(world, player.Id)) {
      std::vector<CollisionBody>& obstacles = world.Query.MoveObstacles;
      // Filled for the first player who needs it and shared by the rest of this tick.
      if (!obstaclesFilled) {
        // Obstacles are a subset of the solid enemies, so bodyCount slots are always enough.
        if (obstacles.size() < static_cast<std::size_t>(bodyCount))
          obstacles = std::vector<CollisionBody>(static_cast<std::size_t>(bodyCount));
        obstacleCount = FillEnemyBodies(world, obstacles, true);
        obstaclesFilled = true;
      }
      bodies = obstacles;
      count = obstacleCount;
    }
    // The first tick on which bodies block again. The player is moved out of them before the hooks
    // run and before the normal collision, so both start from the recovered position.
    if (player.DashEndTick == tick) {
      player.Position = ClearOfEnemies(world, player, bodies, count, walls);
      RelicRules::RallyDashEnded(world, player);
      OrbitSystem::DashEnded(world, player);
    }
    player.Position = Collision::MoveCircleAmong(room, player.Position, delta, Tuning::PlayerRadius,
                                                 bodies, count, walls);
  }
}

}  // namespace sim::PlayerSystem
