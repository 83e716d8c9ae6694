/*
 * Strikes with the swing at once, then sends a crescent flying on from it. Release tests the
 * swing's own shape and queues a delivery that carries the wave's start, end, ticks and damage.
 * Step works out from those where the wave is at the current tick, stops it at an obstacle or hits
 * what it sweeps over. Both stages share HitMask, which is how the wave passes over a target the
 * swing already struck. The position is derived from the tick, not stored, so Origin, Point and
 * ReleaseTick must stay as Release set them during the flight.
 */
#include "sim/enemies/ShieldWaveSystem.h"

#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/ReachBox.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/DemolitionAttacks.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/HostileSystem.h"

namespace sim::ShieldWaveSystem {

namespace {

// Counter-clockwise by degrees, not renormalised.
void HitPlayer(SimWorld& world, std::vector<PendingHit>& hits, const EnemyDeliveryState& d,
               PlayerState& player, int sourceId) {
  // The swing and the wave both pass the delivery's id as SourceKey, so the hits of one strike
  // share a key.
  EnemyReactionSystem::Hit(
      world, hits, player,
      {.Amount = d.Amount, .SourceId = sourceId, .Element = d.Element, .SourceKey = d.Id});
}

void HitEffigy(SimWorld& world, std::vector<PendingHit>& hits, const EnemyDeliveryState& d,
               EffigyState& effigy) {
  EnemyReactionSystem::HitEffigy(world, hits, effigy,
                                 {.Amount = d.Amount, .Element = d.Element, .SourceKey = d.Id});
}

using Segments = std::array<Capsule, ArcSegments>;

// Every Shape of the tick from one centre, forward and depth: the segments
// share their end points, so each point is placed once.
Segments Crescent(const EnemyDeliveryState& d, int tick) {
  // Needs Origin and Point apart to have a direction; Release queues no wave where they coincide.
  const Vec2 forward = (d.Point - d.Origin).Normalized();
  const Vec2 a = Position(d, tick - 1);
  const Vec2 b = Position(d, tick);
  const Vec2 centre = (a + b) / 2;
  // Half the tick's move is added to the thickness, so capsules centred midway cover both the old
  // and the new place and nothing between them is skipped. A full-length wave moves 4 / 16 = 0.25
  // a tick, which gives 0.18 + 0.125 = 0.305.
  const SimScalar radius = Thickness + (b - a).Length() / 2;
  Segments segments{};
  Vec2 start = ArcPoint(centre, forward, 0);
  for (int s = 0; s < ArcSegments; ++s) {
    const Vec2 end = ArcPoint(centre, forward, s + 1);
    segments[static_cast<std::size_t>(s)] = Capsule(start, end, radius);
    start = end;
  }
  return segments;
}

bool Overlaps(const Segments& segments, Vec2 point, SimScalar radius) {
  const Capsule body = Capsule::Circle(point, radius);
  for (const Capsule& segment : segments) {
    Vec2 contact{};
    if (ReachBox::Touch(segment, body, contact)) return true;
  }
  return false;
}

std::shared_ptr<EffigyState> FindEffigy(const SimWorld& world, int id) {
  // Zero stands for no effigy. A delivery keeps an id, not a pointer, so an effigy that has left
  // the list is simply not found.
  if (id == 0) return nullptr;
  for (const std::shared_ptr<EffigyState>& effigy : world.Effigies)
    if (effigy->Id == id) return effigy;
  return nullptr;
}

}  // namespace

SimScalar Radius() {
  static const SimScalar value = EnemyCatalog::Get(EnemyKind::Shielder).Radius + Tuning::SwingReach;
  return value;
}

SimScalar HalfWidth() {
  static const SimScalar value = Radius() * Tuning::SwingHalfArcSin;
  return value;
}

std::array<Vec2, ArcPoints> BuildArc() {
  std::array<Vec2, ArcPoints> arc{};
  const SimScalar radius = Radius();
  for (int i = 0; i < ArcPoints; ++i) {
    // Evenly spaced: i = 0 gives -ShieldHalfArc, i = 16 gives 0, which is straight ahead, and i =
    // 32 gives +ShieldHalfArc.
    const SimScalar degrees = -Tuning::ShieldHalfArc + SimScalar(2) * Tuning::ShieldHalfArc *
                                                           SimScalar(i) / SimScalar(ArcSegments);
    arc[static_cast<std::size_t>(i)] =
        Turning::Rotate(Vec2(SimScalar::Zero, SimScalar::One), degrees) * radius;
  }
  return arc;
}

const std::array<Vec2, ArcPoints>& Arc() {
  static const std::array<Vec2, ArcPoints> arc = BuildArc();
  return arc;
}

// forward must have unit length, or the crescent is scaled with it. With forward (0, 1) the side
// axis is (1, 0), so an arc point (x, y) lands at centre + (x, y). An index outside 0 to 32 throws
// from at().
Vec2 ArcPoint(Vec2 centre, Vec2 forward, int index) {
  const Vec2 a = Arc().at(static_cast<std::size_t>(index));
  return centre + forward * a.Y + Vec2(forward.Y, -forward.X) * a.X;
}

Capsule ArcSegment(Vec2 centre, Vec2 forward, SimScalar depth, int segment) {
  return Capsule(ArcPoint(centre, forward, segment), ArcPoint(centre, forward, segment + 1),
                 Thickness + depth);
}

// Sweeps each arc point on its own and lets the shortest free stretch set the travel of the whole
// crescent, which therefore keeps its shape in flight.
void Preview(const SimWorld& world, const EnemyState& enemy, Vec2& origin, Vec2& end) {
  origin = enemy.AttackOrigin;
  const Vec2 forward = enemy.AttackDirection.Normalized();
  SimScalar s = Reach;
  const RoomShape& room = *world.Room();
  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  for (int i = 0; i < ArcPoints; ++i) {
    const Vec2 p = ArcPoint(origin, forward, i);
    Vec2 stop{};
    // An obstacle between the origin and any arc point leaves the crescent no room to form. An end
    // equal to the origin is how Release learns that there is no flight.
    if (Collision::SweepHitsWall(room, origin, p, Thickness, stop, false, solids)) {
      end = origin;
      return;
    }
    // Later points are swept only over the travel still left, so s can only shrink.
    if (Collision::SweepHitsWall(room, p, p + forward * s, Thickness, stop, false, solids))
      s = SimMath::Min(s, Vec2::Distance(p, stop));
  }
  end = origin + forward * s;
}

void Release(SimWorld& world, EnemyState& enemy, std::vector<PendingHit>& hits) {
  Vec2 origin{};
  Vec2 end{};
  Preview(world, enemy, origin, end);
  const SimScalar travel = Vec2::Distance(end, origin);
  // Flight time follows the distance, so a shortened wave keeps about the same speed: a travel of
  // 1 takes ceil(16 * 1 / 4) = 4 ticks.
  const int flight =
      SimMath::Max(1, static_cast<int>(SimMath::Ceiling(SimScalar(FlightTicks) * travel / Reach)));

  std::shared_ptr<EnemyDeliveryState> d = world.Spares.Deliveries.Take();
  d->Id = world.NextId();
  d->OwnerId = enemy.Id;
  const std::shared_ptr<EffigyState> effigy = FindEffigy(world, enemy.AttackTargetId);
  // An AttackTargetId that matches no effigy is stored as 0, and Step then looks for none.
  d->TargetId = effigy != nullptr ? effigy->Id : 0;
  d->Kind = EnemyDeliveryKind::ShieldWave;
  d->Origin = origin;
  d->Point = end;
  d->ReleaseTick = world.Tick;
  d->ArrivalTick = world.Tick + flight;
  d->Element = enemy.ElementalAffinity;
  d->Amount = enemy.AttackDamage * enemy.AttackMultiplier;

  // The swing itself.
  const Capsule swing = EnemyAttacks::Shape(enemy, world.Tick);
  EnemyReactionSystem::Declare(world, EnemyAttackDecl::Segment(d->Id, d->Element, swing.A, swing.B,
                                                               swing.Radius, d->Amount, true));
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    const std::shared_ptr<PlayerState>& player = world.Players[i];
    if (!player->Alive() ||
        !EnemyAttacks::Hits(enemy, world.Tick, player->Position, Tuning::PlayerRadius))
      continue;
    // Marked before the wave flies, so Step skips this player.
    d->HitMask |= 1 << i;
    HitPlayer(world, hits, *d, *player, enemy.Id);
  }
  Demolition::EnemyAttack(world, enemy);
  if (effigy != nullptr && effigy->Alive() &&
      EnemyAttacks::Hits(enemy, world.Tick, effigy->Position, Tuning::EffigyRadius)) {
    d->HitMask |= EffigyBit;
    HitEffigy(world, hits, *d, *effigy);
  }

  // The swing's hits have been dealt by now; a wave without room loses only its flight.
  if (end == origin) return;
  world.EnemyDeliveries.push_back(d);
  world.Emit(SimEvent{.Type = SimEventType::EnemyDeliveryReleased,
                      .Subject = d->Id,
                      .Other = 0,
                      .Position = origin,
                      .Element = d->Element});
}

Vec2 Position(const EnemyDeliveryState& d, int tick) {
  const int total = d.ArrivalTick - d.ReleaseTick;
  // A wave stopped on its release tick has no flight to divide.
  if (total <= 0) return tick >= d.ReleaseTick ? d.Point : d.Origin;
  // The clamp gives Origin before the release and Point after the arrival, so callers may ask for
  // tick - 1 on the release tick itself.
  const int done = SimMath::Clamp(tick - d.ReleaseTick, 0, total);
  return d.Origin + (d.Point - d.Origin) * SimScalar(done) / SimScalar(total);
}

// Uses the same midpoint and radius as Crescent does for this index; change the two together, or
// this shape no longer matches what Step hits with.
Capsule Shape(const EnemyDeliveryState& d, int tick, int segment) {
  const Vec2 forward = (d.Point - d.Origin).Normalized();
  const Vec2 a = Position(d, tick - 1);
  const Vec2 b = Position(d, tick);
  return ArcSegment((a + b) / 2, forward, (b - a).Length() / 2, segment);
}

// Places its segments one by one for a single query, while Step builds the crescent once and tests
// every target against it.
bool Overlaps(const EnemyDeliveryState& d, int tick, Vec2 point, SimScalar radius) {
  const Capsule body = Capsule::Circle(point, radius);
  for (int s = 0; s < ArcSegments; ++s) {
    Vec2 contact{};
    if (Geometry::Overlaps(Shape(d, tick, s), body, contact)) return true;
  }
  return false;
}

void Step(SimWorld& world, EnemyDeliveryState& d, std::vector<PendingHit>& hits) {
  const int tick = world.Tick;
  const Vec2 forward = (d.Point - d.Origin).Normalized();
  const Vec2 a = Position(d, tick - 1);
  const Vec2 b = Position(d, tick);
  const RoomShape& room = *world.Room();
  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  for (int i = 0; i < ArcPoints; ++i) {
    // Each arc point is swept along its own stretch, so one tip catching a corner stops the whole
    // crescent.
    const Vec2 from = ArcPoint(a, forward, i);
    const Vec2 to = ArcPoint(b, forward, i);
    Vec2 point{};
    int fieldId = 0;
    if (HostileSystem::TryFindDomeEntry(world, from, to, Thickness, point, fieldId) ||
        Collision::SweepHitsWall(room, from, to, Thickness, point, false, solids)) {
      // Returning here skips the declarations and the hit tests, so the stretch that meets an
      // obstacle strikes no one.
      d.ArrivalTick = tick;
      return;
    }
  }

  const Segments segments = Crescent(d, tick);
  for (const Capsule& segment : segments) {
    EnemyReactionSystem::Declare(
        world, EnemyAttackDecl::Segment(d.Id, d.Element, segment.A, segment.B, segment.Radius,
                                        d.Amount, true));
  }

  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    const std::shared_ptr<PlayerState>& player = world.Players[i];
    const int bit = 1 << i;
    // Sight is checked from the wave's origin, so a wall between it and the player protects even
    // where the crescent overlaps them. The bit stays clear then, and a later tick can still hit.
    if ((d.HitMask & bit) != 0 || !player->Alive() ||
        !Overlaps(segments, player->Position, Tuning::PlayerRadius) ||
        !Collision::LineOfSight(room, d.Origin, player->Position))
      continue;
    d.HitMask |= bit;
    HitPlayer(world, hits, d, *player, d.OwnerId);
  }

  // Set by the swing or by an earlier tick, which makes one hit the most the effigy takes from the
  // whole strike.
  if ((d.HitMask & EffigyBit) != 0) return;
  const std::shared_ptr<EffigyState> effigy = FindEffigy(world, d.TargetId);
  if (effigy == nullptr || !effigy->Alive() ||
      !Overlaps(segments, effigy->Position, Tuning::EffigyRadius) ||
      !Collision::LineOfSight(room, d.Origin, effigy->Position))
    return;
  d.HitMask |= EffigyBit;
  HitEffigy(world, hits, d, *effigy);
}

}  // namespace sim::ShieldWaveSystem
