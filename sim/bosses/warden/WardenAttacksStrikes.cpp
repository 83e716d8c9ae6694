// The Warden attacks that strike once, on the tick their wind-up ends, and the
// sector and flame-band geometry they share with views and bots.
#include <algorithm>
#include <array>
#include <span>

#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"

namespace sim::WardenAttacks {

namespace {

// Applied once per strike, so the callers hand over unscaled tuning values.
SimScalar Scaled(const WardenState& s, SimScalar base) {
  return base * RunState::BossFloorMultiplier(s.Floor);
}

// Queues the hit in PendingHits. ThenFrom is the body's position, the origin handed over for a
// shove or pull; both are off unless the caller names them.
void HitPlayer(SimWorld& world, PlayerState& player, const EnemyState& body, SimScalar damage,
               sim::Element element, WardenAttack cause, HitThen then = HitThen::None,
               SimScalar push = SimScalar::Zero) {
  EnemyReactionSystem::Hit(world, world.PendingHits, player,
                           {.Amount = damage,
                            .SourceId = body.Id,
                            .Element = element,
                            .SourceKey = body.Id,
                            .Then = then,
                            .ThenFrom = body.Position,
                            .ThenPush = push,
                            .Cause = AiAttacks::Of(cause)});
}

// Effigies take damage and element alone: no shove, no pull and no cause.
void HitEffigy(SimWorld& world, EffigyState& effigy, const EnemyState& body, SimScalar damage,
               sim::Element element) {
  EnemyReactionSystem::HitEffigy(world, world.PendingHits, effigy,
                                 {.Amount = damage, .Element = element, .SourceKey = body.Id});
}

}  // namespace

void ResolveCircles(SimWorld& world, WardenState& s, EnemyState& body, SimScalar damage,
                    SimScalar radius, sim::Element element, HazardKind patch) {
  // From here on the parameter holds the scaled value, so the declarations and the hits agree.
  damage = Scaled(s, damage);
  for (const Vec2 mark : s.Marks)
    EnemyReactionSystem::Declare(world, EnemyAttackDecl::Circle(body.Id, element, mark, radius,
                                                                damage, true, SimScalar::Zero));

  // Widening by the target's own radius turns circle against circle into a plain distance test.
  // With radius 2 and a player of 0.5, a centre exactly 2.5 away is still hit.
  const SimScalar playerReach = radius + Tuning::PlayerRadius;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) continue;
    for (const Vec2 mark : s.Marks) {
      if (Vec2::Distance(player.Position, mark) > playerReach) continue;
      HitPlayer(world, player, body, damage, element, WardenAttack::EmberRain);
      // One hit per player, however many circles overlap there.
      break;
    }
  }
  const SimScalar effigyReach = radius + Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    for (const Vec2 mark : s.Marks) {
      if (Vec2::Distance(effigy.Position, mark) > effigyReach) continue;
      HitEffigy(world, effigy, body, damage, element);
      break;
    }
  }
  // The patches are laid after the hits, one per mark, whether or not anyone stood in it.
  for (std::size_t i = 0; i < s.Marks.size(); ++i)
    RoomHazards::AddPatch(world, patch, s.Marks[i], radius, s.Floor);
}

// Uses Facing rather than Aim, so the fire goes where the body looks on this tick. The declaration
// and both target loops share the same gap and damage.
void ResolveFlameSweep(SimWorld& world, WardenState& s, EnemyState& body) {
  const SimScalar gap = WardenRules::FlameGapThickness(s.Encounter);
  const SimScalar damage = Scaled(s, Tuning::FlameSweepDamage);
  EnemyReactionSystem::Declare(
      world, EnemyAttackDecl::FlameSweep(body.Id, sim::Element::Fire, body.Position, s.Facing, gap,
                                         damage));
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (player.Alive() &&
        InFlameSweep(s.Facing, player.Position - body.Position, Tuning::PlayerRadius, gap))
      HitPlayer(world, player, body, damage, sim::Element::Fire, WardenAttack::FlameSweep);
  }
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    if (InFlameSweep(s.Facing, effigy.Position - body.Position, Tuning::EffigyRadius, gap))
      HitEffigy(world, effigy, body, damage, sim::Element::Fire);
  }
}

// Spawns projectiles instead of hitting on this tick. They spread evenly over ShardFanDegrees,
// centred on the facing.
void ResolveShards(SimWorld& world, WardenState& s, EnemyState& body) {
  const int count = WardenRules::ShardCount(s.Encounter);
  const SimScalar damage = Scaled(s, Tuning::ShardDamage);
  for (int j = 0; j < count; ++j) {
    // Steps by two to stay whole for even counts: 3 shards give -2, 0, 2 and 4 give -3, -1, 1, 3.
    // Divided by 2 * count - 2, the outer ones land at minus and plus half the fan.
    const int i = 1 - count + 2 * j;
    Vec2 direction = s.Facing;
    // The middle shard needs no rotation, and a single shard has to skip it: its divisor would be
    // 2 * 1 - 2 = 0.
    if (i != 0) {
      const SimScalar angle = SimScalar(i) * Tuning::ShardFanDegrees / SimScalar(2 * count - 2);
      direction = Rotate(s.Facing, angle);
    }
    // Starts at the body's edge, not its centre, in the direction of flight.
    HostileState& shot =
        world.FireShard(body.Id, body.Position + direction * body.Radius, direction, damage);
    shot.Range = Tuning::WardenShardRange;
  }
}

// Casts lines evenly around the body, with the first along Aim, which TrackArcLines steers. The
// lines are built once and used for the declarations and for both target loops.
void ResolveArcLines(SimWorld& world, WardenState& s, EnemyState& body) {
  const int count = WardenRules::ArcLineCount(s.Encounter);
  const SimScalar damage = Scaled(s, Tuning::ArcLineDamage);
  const SimScalar radius = Tuning::ArcLineWidth / 2;
  // As many lines as the deepest tier casts, on the stack: the cast allocates nothing.
  constexpr auto& tiers = Tuning::ArcLineCountTier;
  std::array<Capsule, static_cast<std::size_t>(*std::max_element(tiers.begin(), tiers.end()))>
      storage{};
  // The span is count long over an array sized by the tiers' largest entry, so count must not
  // exceed that entry. A negative count becomes no lines.
  const std::span<Capsule> lines(storage.data(), static_cast<std::size_t>(std::max(0, count)));
  for (std::size_t j = 0; j < lines.size(); ++j) {
    // Multiplies before dividing so that rounding does not grow with j. With 4 lines the angles
    // are 0, 90, 180 and 270 degrees from Aim.
    const Vec2 u = Rotate(s.Aim, SimScalar(static_cast<int>(j) * 360) / SimScalar(count));
    // The near end sits on the body's edge, but the far end is ArcLineLength from the centre, not
    // from that edge.
    lines[j] =
        Capsule{body.Position + u * body.Radius, body.Position + u * Tuning::ArcLineLength, radius};
  }
  for (const Capsule& line : lines)
    EnemyReactionSystem::Declare(
        world, EnemyAttackDecl::Segment(body.Id, sim::Element::Storm, line.A, line.B, line.Radius,
                                        damage, true, SimScalar::Zero));

  // Overlaps needs somewhere to write the contact point; the strike uses just the yes or no.
  Vec2 contact{};
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) continue;
    const Capsule circle = Capsule::Circle(player.Position, Tuning::PlayerRadius);
    for (const Capsule& line : lines) {
      if (!Geometry::Overlaps(circle, line, contact)) continue;
      HitPlayer(world, player, body, damage, sim::Element::Storm, WardenAttack::ArcLines);
      // The lines crowd together near the body, so a player there can touch several and still
      // takes one hit.
      break;
    }
  }
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    const Capsule circle = Capsule::Circle(effigy.Position, Tuning::EffigyRadius);
    for (const Capsule& line : lines) {
      if (!Geometry::Overlaps(circle, line, contact)) continue;
      HitEffigy(world, effigy, body, damage, sim::Element::Storm);
      break;
    }
  }
}

// Strikes the sector InSwipe describes around the facing. Players are also shoved by RiftSlamPush;
// effigies take the damage alone.
void ResolveSlam(SimWorld& world, WardenState& s, EnemyState& body) {
  const SimScalar damage = Scaled(s, Tuning::RiftSlamDamage);
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (player.Alive() &&
        InSwipe(body.Position, s.Facing, player.Position, Tuning::PlayerRadius, s.Encounter))
      HitPlayer(world, player, body, damage, sim::Element::None, WardenAttack::RiftSlam,
                HitThen::Shove, Tuning::RiftSlamPush);
  }
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    if (InSwipe(body.Position, s.Facing, effigy.Position, Tuning::EffigyRadius, s.Encounter))
      HitEffigy(world, effigy, body, damage, sim::Element::None);
  }
}

// Hits from an inner radius outward with no outer limit, so standing close to the Warden avoids
// it. Players are pulled as well as hurt.
void ResolveRimLash(SimWorld& world, WardenState& s, EnemyState& body) {
  const SimScalar damage = Scaled(s, Tuning::RimLashDamage);
  // Subtracting the radius makes an overlapping edge count: with an inner radius of 10 and a
  // player of 0.5, the hit starts at a distance of 9.5.
  const SimScalar playerInner = Tuning::RimLashInner - Tuning::PlayerRadius;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (player.Alive() && Vec2::Distance(player.Position, body.Position) >= playerInner)
      HitPlayer(world, player, body, damage, sim::Element::None, WardenAttack::RimLash,
                HitThen::Pull, Tuning::RimLashPush);
  }
  const SimScalar effigyInner = Tuning::RimLashInner - Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    if (Vec2::Distance(effigy.Position, body.Position) >= effigyInner)
      HitEffigy(world, effigy, body, damage, sim::Element::None);
  }
}

// Walks the bands from the inside out and stops at the first one touched, so a wide span reports
// its innermost band. Merely touching an edge does not count.
bool FlameBandAt(SimScalar near, SimScalar far, SimScalar radius, SimScalar gap, SimScalar& inner,
                 SimScalar& outer) {
  const SimScalar reach = Tuning::FlameSweepReach;
  const SimScalar step = Tuning::FlameSweepBandThickness + gap;
  // With start 2, thickness 1, gap 1 and reach 5 the bands are 2 to 3 and 4 to 5. A circle of
  // radius 0.4 at distance 3.5 spans 3.1 to 3.9 and stands in the gap; at radius 0.6 it reaches
  // the first band.
  for (SimScalar in = Tuning::FlameSweepBandStart; in < reach; in = in + step) {
    // The last band is cut off at the reach instead of running past it.
    const SimScalar out = SimMath::Min(in + Tuning::FlameSweepBandThickness, reach);
    if (far + radius > in && near - radius < out) {
      inner = in;
      outer = out;
      return true;
    }
    // A band step that does not move outward would never end the walk.
    if (step <= SimScalar::Zero) break;
  }
  inner = SimScalar::Zero;
  outer = SimScalar::Zero;
  return false;
}

bool TouchesFlameBand(SimScalar distance, SimScalar radius, SimScalar gap) {
  SimScalar inner{};
  SimScalar outer{};
  // A single distance is a span of no length; the circle's radius alone widens it.
  return FlameBandAt(distance, distance, radius, gap, inner, outer);
}

// Two separate tests, one on distance and one on angle. The offset is already relative to the
// Warden, so the sector's origin is zero.
bool InFlameSweep(Vec2 facing, Vec2 away, SimScalar radius, SimScalar gap) {
  const SimScalar d = away.Length();
  return TouchesFlameBand(d, radius, gap) &&
         InSector(Vec2::Zero, facing, away, radius, Tuning::FlameSweepReach,
                  Tuning::FlameSweepDegrees);
}

// Tests a circle against a sector, cheapest check first. direction must be a unit vector, since
// the dot product is compared with c * d.
bool InSector(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, SimScalar reach,
              SimScalar degrees) {
  const Vec2 v = at - origin;
  const SimScalar d = v.Length();
  if (d > reach + radius) return false;
  // The circle covers the sector's tip. This also settles a zero offset, which has no angle.
  if (d <= radius) return true;
  const SimScalar h = (degrees / 2) * SimMath::Pi / 180;
  const SimScalar c = SimMath::Cos(h);
  const SimScalar s = SimMath::Sin(h);
  // Compares cosines instead of computing an angle. For a 90 degree sector along (1, 0), c is
  // about 0.707: the offset (3, 1) has dot 3 against 2.24 and is inside, while (1, 3) has dot 1
  // and goes on to the edge test.
  if (Vec2::Dot(v, direction) >= c * d) return true;
  const SimScalar dx = direction.X;
  const SimScalar dy = direction.Y;
  const Vec2 left(dx * c - dy * s, dx * s + dy * c);
  const Vec2 right(dx * c + dy * s, -dx * s + dy * c);
  // The centre is outside the angle, but the circle may still reach over one of the two straight
  // edges, which lie half the opening to either side.
  return EdgeDistance(v, left, reach) <= radius || EdgeDistance(v, right, reach) <= radius;
}

// The reach is fixed; the opening depends on the encounter.
bool InSwipe(Vec2 origin, Vec2 direction, Vec2 at, SimScalar radius, int encounter) {
  return InSector(origin, direction, at, radius, Tuning::RiftSlamReach,
                  WardenRules::SlamDegrees(encounter));
}

SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length) {
  // Clamping keeps the nearest point on the segment. For p = (5, 1), u = (1, 0) and length 3 it is
  // (3, 0), about 2.24 away; the endless line would give 1. u must be a unit vector.
  const SimScalar along = SimMath::Clamp(Vec2::Dot(p, u), SimScalar::Zero, length);
  return (p - u * along).Length();
}

}  // namespace sim::WardenAttacks
