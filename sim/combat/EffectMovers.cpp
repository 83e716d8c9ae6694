/*
 * Moves enemies in two ways. Sweep and PullMeteorTargets run collision and write Position
 * themselves, while CarryVelocity and MagneticStep only work out a motion and leave applying it to
 * the caller. A sweeping wall is known purely by its state, so once Sweep zeroes its Velocity the
 * carry ends too. PullMeteorTargets acts only on the ids that MarkMeteorTargets put in HitEnemies
 * beforehand, and it borrows its working lists from world.Query.
 */
#include "sim/combat/EffectMovers.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/EnemyBodies.h"
#include "sim/combat/Knockback.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimHooks.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffectSystem {

namespace {

// The meteor pull works over the impact's first six ticks (ages 0 to 5).
constexpr int kMeteorPullTicks = 5;

bool Movable(const EnemyState& enemy) { return enemy.Targetable() && !Knockback::Immune(enemy); }

// Speed tells the two kinds of moving zone apart: one with Speed above zero flies, while a
// sweeping wall has no Speed and moves by Velocity alone.
bool IsSweepingWall(const EffectState& effect) {
  return !effect.Dead && effect.Body == sim::Body::Zone && effect.Speed <= SimScalar::Zero &&
         effect.Velocity != Vec2::Zero;
}

bool CircleOverlaps(const Capsule& shape, const EnemyState& enemy) {
  Vec2 contact;
  return Geometry::Overlaps(Capsule::Circle(enemy.Position, enemy.Radius), shape, contact);
}

// The head-on test shared by wall boxes and the bound: u is the unit normal
// pointing back into the room.
bool HeadOnOrSlide(Vec2 u, Vec2 move, SimScalar moveLength, Vec2& vel) {
  // A negative dot product means the move goes into the surface. Scaling the cosine by moveLength
  // spares normalising move, and a zero move never counts as head-on.
  if (Vec2::Dot(u, move) < -SweepStopCosine * moveLength) return true;
  // Removes only the part of vel that goes into the surface. With u (1, 0) and vel (-1, 3), along
  // is -1 and vel becomes (0, 3).
  const SimScalar along = Vec2::Dot(u, vel);
  if (along < SimScalar::Zero) vel = vel - u * along;
  return false;
}

bool StrictlyInside(Box box, Vec2 p) {
  return box.Min.X < p.X && p.X < box.Max.X && box.Min.Y < p.Y && p.Y < box.Max.Y;
}

}  // namespace

void Sweep(SimWorld& world, EffectState& wall, SimScalar dt) {
  // Length doubles as the sweep's reach at 3 units a second, so a Length of 6 lasts 2 seconds; a
  // zero Length falls back to the fixed duration.
  const SimScalar duration =
      wall.Length > SimScalar::Zero ? wall.Length / 3 : Tuning::FiresweepSeconds;
  const RoomShape& room = *world.Room();
  // SweepBlocked may turn Velocity along a surface, so it has to run before the position and
  // direction below are taken from Velocity.
  if (world.Tick - wall.StartTick >= Tuning::Ticks(duration) || SweepBlocked(room, wall, dt)) {
    wall.Velocity = Vec2::Zero;
    return;
  }
  // Enemies are tested against the line's place before the move, so one that the line passes over
  // during this tick is still pushed instead of being left behind.
  const Vec2 from = wall.Position;
  wall.Position = wall.Position + wall.Velocity * dt;
  const Vec2 dir = wall.Velocity.Normalized();
  const Capsule shape = wall.Shape();

  int n = 0;
  const std::span<const CollisionBody> bodies =
      EnemyBodies::FillBodies(world, n, true, false, false);
  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    EnemyState& enemy = *world.Enemies[i];
    if (!Movable(enemy)) continue;
    if (Vec2::Dot(enemy.Position - from, dir) < SimScalar::Zero || !CircleOverlaps(shape, enemy))
      continue;
    // The distance that puts the enemy's centre both radii ahead of the line, less the slack. With
    // radii 1 and 0.5 and a centre 0.2 ahead, that is 1.3 minus the slack; an enemy already far
    // enough ahead gives zero or less and is skipped.
    const SimScalar push = ((wall.Radius + enemy.Radius) - Tuning::FiresweepPushSlack) -
                           Vec2::Dot(enemy.Position - wall.Position, dir);
    if (push <= SimScalar::Zero) continue;
    // Comes before the collision, so an enemy pinned in place is interrupted as well, even though
    // its Position does not change.
    Hooks.Interrupt(world, enemy, AiTrigger::Moved);
    const Vec2 to = Collision::MoveCircleAmong(room, enemy.Position, dir * push, enemy.Radius,
                                               bodies, n, solids);
    if (to == enemy.Position) continue;
    enemy.Position = to;
    EnemyBodies::MoveWindUp(world, enemy);
  }
}

// Samples points along the shortened wall line and tests each where this tick's move would take
// it. Slides from several contacts add up in vel, but the head-on test keeps using the original
// move. When the result is true, wall.Velocity is left as it was and the caller stops the wall.
bool SweepBlocked(const RoomShape& room, EffectState& wall, SimScalar dt) {
  const Vec2 move = wall.Velocity * dt;
  const SimScalar moveLength = move.Length();
  const Vec2 half = wall.LineHalf * SweepBlockedShare;
  // Spaces the samples at most half a radius apart until the cap is reached. A shortened half-line
  // of 3 with radius 1 gives 6 / 0.5 = 12 spans, hence 13 samples. The lower limit of 1 keeps
  // sample from dividing by zero when the line is a point.
  const SimScalar spans =
      SimMath::Ceiling((half.Length() * 2) / (wall.Radius * SimScalar::Decimal("0.5")));
  const int n =
      std::max(1, static_cast<int>(SimMath::Min(spans, SimScalar(SweepBlockedMostSamples))));
  Vec2 vel = wall.Velocity;
  const auto sample = [&](int i) { return (wall.Position - half) + half * (SimScalar(2 * i) / n); };

  for (int i = 0; i <= n; ++i) {
    const Vec2 p = sample(i);
    // A sample that already starts inside an outer box is ignored, so a wall whose end is buried
    // there can still move.
    if (Inside(room, p)) continue;
    const Vec2 q = p + move;
    for (int w = 0; w < room.OuterCount; ++w) {
      Vec2 normal;
      if (!Geometry::CircleOverlapsBox(q, wall.Radius, room.Walls[static_cast<std::size_t>(w)],
                                       normal))
        continue;
      // At a join the normal can point along the flat of the wall, which would make a wall merely
      // sliding past look head-on.
      if (Seam(room, q, w)) continue;
      if (HeadOnOrSlide(normal.Normalized(), move, moveLength, vel)) return true;
    }
  }

  if (room.Bound) {
    const Vec2 centre = room.Bound->Centre;
    for (int i = 0; i <= n; ++i) {
      const Vec2 q = sample(i) + move;
      if (!room.BodyBeyondBound(q, wall.Radius)) continue;
      const Vec2 off = q - centre;
      // At the exact centre there is no outward direction, and the division below would be by
      // zero.
      if (off.LengthSquared() <= SimScalar::Zero) continue;
      const Vec2 u = off * (SimScalar(-1) / off.Length());
      if (HeadOnOrSlide(u, move, moveLength, vel)) return true;
    }
  }

  // Reached only when no sample was head-on, so the slide is stored whole or not at all.
  wall.Velocity = vel;
  return false;
}

bool Inside(const RoomShape& room, Vec2 point) {
  for (int w = 0; w < room.OuterCount; ++w)
    if (StrictlyInside(room.Walls[static_cast<std::size_t>(w)], point)) return true;
  return false;
}

bool Seam(const RoomShape& room, Vec2 centre, int index) {
  const Box& box = room.Walls[static_cast<std::size_t>(index)];
  // Clamping each axis gives the nearest point of the box. For a box from 0 to 2 on both axes, a
  // centre of (3, 1) gives (2, 1); a centre inside the box gives itself.
  const Vec2 nearest(SimMath::Clamp(centre.X, box.Min.X, box.Max.X),
                     SimMath::Clamp(centre.Y, box.Min.Y, box.Max.Y));
  for (int w = 0; w < room.OuterCount; ++w)
    if (w != index && room.Walls[static_cast<std::size_t>(w)].Holds(nearest)) return true;
  return false;
}

bool Sweeping(const SimWorld& world) {
  for (const auto& effect : world.Effects)
    if (IsSweepingWall(*effect)) return true;
  return false;
}

Vec2 CarryVelocity(const SimWorld& world, const EnemyState& enemy) {
  if (!Movable(enemy)) return Vec2::Zero;
  for (const auto& pointer : world.Effects) {
    const EffectState& wall = *pointer;
    if (!IsSweepingWall(wall)) continue;
    // Steps back one tick to where the line stood before Sweep moved it, so the carry uses the
    // same behind-the-line test as the push.
    const Vec2 line = wall.Position - wall.Velocity * Tuning::TickSeconds;
    if (Vec2::Dot(enemy.Position - line, wall.Velocity.Normalized()) < SimScalar::Zero) continue;
    if (CircleOverlaps(wall.Shape(), enemy)) return wall.Velocity;
  }
  return Vec2::Zero;
}

bool Carried(const SimWorld& world, const EnemyState& enemy) {
  return CarryVelocity(world, enemy) != Vec2::Zero;
}

Vec2 MagneticStep(const SimWorld& world, const EnemyState& enemy) {
  if (!Movable(enemy)) return Vec2::Zero;
  const SimScalar catalogRadius = AbilityCatalog::Get(AbilityId::LightningOrb).Radius;
  const EffectState* best = nullptr;
  SimScalar bestSquared = SimScalar::Zero;
  for (const auto& pointer : world.Effects) {
    const EffectState& orb = *pointer;
    if (orb.Dead || !orb.IsOrb()) continue;
    // Reach grows with the orb: one at twice the catalog radius pulls from twice the facet's
    // distance. The enemy's own radius is added below, so its edge is what has to be in reach.
    const SimScalar reach =
        CastingSystem::Facet(world, orb.OwnerId, FacetId::Magnetic) * (orb.Radius / catalogRadius);
    if (reach <= SimScalar::Zero) continue;
    const SimScalar d2 = (orb.Position - enemy.Position).LengthSquared();
    const SimScalar limit = reach + enemy.Radius;
    if (d2 > limit * limit) continue;
    // The strict comparison leaves a tie with the orb that comes first in Effects.
    if (best == nullptr || d2 < bestSquared) {
      best = &orb;
      bestSquared = d2;
    }
  }
  if (best == nullptr) return Vec2::Zero;
  const Vec2 d = best->Position - enemy.Position;
  const SimScalar strength =
      CastingSystem::FacetB(world, best->OwnerId, FacetId::Magnetic) * Knockback::Factor(enemy);
  // The cap stops the enemy from overshooting the orb: at 0.02 away with a step of 0.05, it moves
  // 0.02.
  return d.Normalized() * SimMath::Min(d.Length(), strength * Tuning::TickSeconds);
}

bool AnyMagnetic(const SimWorld& world) {
  for (const auto& orb : world.Effects)
    if (!orb->Dead && orb->IsOrb() &&
        CastingSystem::Facet(world, orb->OwnerId, FacetId::Magnetic) > SimScalar::Zero)
      return true;
  return false;
}

// Scales the facet's radius by the meteor's size: a facet value of 4 on a meteor of radius 3,
// against a catalog radius of 2, gives 6.
SimScalar PolarityRadius(const SimWorld& world, const EffectState& meteor) {
  return (CastingSystem::Facet(world, meteor.OwnerId, FacetId::Polarity) * meteor.Radius) /
         AbilityCatalog::Get(AbilityId::Meteor).Radius;
}

void MarkMeteorTargets(SimWorld& world, EffectState& meteor) {
  const SimScalar r = PolarityRadius(world, meteor);
  if (r <= SimScalar::Zero) return;
  const SimScalar r2 = r * r;
  // Measures from centre to centre without adding the enemy's radius, unlike the magnetic reach;
  // an enemy exactly on the edge is marked.
  for (const auto& enemy : world.Enemies)
    if (Movable(*enemy) && (enemy->Position - meteor.Position).LengthSquared() <= r2)
      meteor.HitEnemies.Add(enemy->Id);
}

void PullMeteorTargets(SimWorld& world, const EffectState& meteor) {
  const int age = world.Tick - meteor.StartTick;
  if (age < 0 || age > kMeteorPullTicks || meteor.HitEnemies.Empty()) return;

  int n = 0;
  const std::span<const CollisionBody> players =
      EnemyBodies::FillBodies(world, n, true, false, false);
  int needed = n;
  for (const auto& enemy : world.Enemies)
    if (enemy->Targetable()) ++needed;
  // The buffer must hold the n bodies and every targetable enemy before anything is written. It
  // grows at least twofold, so 10 slots needing 12 become 20, and it never shrinks; entries past
  // count are stale, which is why count goes to the collision.
  std::vector<CollisionBody>& blockers = world.Query.MeteorBlockers;
  if (static_cast<int>(blockers.size()) < needed)
    blockers.resize(
        static_cast<std::size_t>(std::max(needed, 2 * static_cast<int>(blockers.size()))));
  std::copy(players.begin(), players.begin() + n, blockers.begin());

  auto& targets = world.Query.MeteorTargets;
  targets.clear();
  int count = n;
  for (const auto& pointer : world.Enemies) {
    EnemyState& enemy = *pointer;
    if (!enemy.Targetable()) continue;
    // Stores count before it is raised, so each target remembers its own slot in blockers.
    // Immunity is tested again because it may have changed since the marking.
    if (meteor.HitEnemies.Contains(enemy.Id) && !Knockback::Immune(enemy))
      targets.emplace_back(&enemy, count, (enemy.Position - meteor.Position).LengthSquared());
    blockers[static_cast<std::size_t>(count++)] = CollisionBody(enemy.Position, enemy.Radius);
  }
  // Nearer enemies move first and clear the way for those behind. Ids break ties, since std::sort
  // keeps no order among equals and the outcome would otherwise be unspecified.
  std::sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
    if (std::get<2>(a) != std::get<2>(b)) return std::get<2>(a) < std::get<2>(b);
    return std::get<0>(a)->Id < std::get<0>(b)->Id;
  });

  const RoomShape& room = *world.Room();
  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  for (const auto& [pointer, index, distanceSquared] : targets) {
    EnemyState& enemy = *pointer;
    // Covers a growing share of the remaining distance. At factor 1 it is 2/7 at age 0 and 2/2 at
    // age 5, so an unblocked enemy ends on the impact point; an age of 6 would give 2/1 and
    // overshoot.
    const Vec2 delta =
        (meteor.Position - enemy.Position) * ((2 * Knockback::Factor(enemy)) / SimScalar(7 - age));
    if (delta == Vec2::Zero) continue;
    Hooks.Interrupt(world, enemy, AiTrigger::Moved);
    const Vec2 to = Collision::MoveCircleAmong(room, enemy.Position, delta, enemy.Radius, blockers,
                                               count, solids);
    // A pull that cannot bring the enemy closer is dropped.
    if ((to - meteor.Position).LengthSquared() >=
        (enemy.Position - meteor.Position).LengthSquared())
      continue;
    enemy.Position = to;
    // Later targets must collide with the enemy's new place, not the one it just left.
    blockers[static_cast<std::size_t>(index)].Position = to;
    EnemyBodies::MoveWindUp(world, enemy);
  }
  // Drops the raw enemy pointers so that none outlive this call in the shared list.
  targets.clear();
}

}  // namespace sim::EffectSystem

namespace sim::ForcedMove {

namespace {
// Keeps the extrapolation finite should the decay ever eat a whole tick.
constexpr SimScalar kMinRetained = SimScalar::FromRaw(0x1999999A);  // 0.1
}  // namespace

// Divides by the share of Velocity that one tick of decay leaves, which gives the speed before
// that decay: 4 with 0.8 retained gives 5. The carry is added as it is, because it does not decay.
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy) {
  const SimScalar retained =
      SimMath::Max(kMinRetained, 1 - Tuning::KnockbackDecay * Tuning::TickSeconds);
  return enemy.Velocity / retained + EffectSystem::CarryVelocity(world, enemy);
}

}  // namespace sim::ForcedMove

namespace sim::MagneticPull {

// Turns the capped step into a rate, so the speed drops when the enemy is less than one step from
// the orb.
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy) {
  return EffectSystem::MagneticStep(world, enemy) / Tuning::TickSeconds;
}

}  // namespace sim::MagneticPull
