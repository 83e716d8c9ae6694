/*
 * Steers and moves a flying orb one tick at a time and makes the bursts and trail zones it leaves
 * behind. SteerOrb bends the velocity toward a direction that SeekPack plans at intervals and
 * orb.Direction keeps in between. FlyOrb then applies the move and may end the orb at a wall, and
 * LightningOrb must come after it, since it reads the new position and the end reason. Trails are
 * separate effects found through TrailId; each is stored as a midpoint and a half vector, so a
 * change to one end has to rewrite both.
 */
#include "sim/combat/OrbFlight.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Turning.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffectSystem {

namespace {

constexpr int kReplanTicks = 6;
// Bounds the samples of one path and sizes the fixed array that SeekPack keeps them in.
constexpr int kMaxSamples = 20;
// Paths are checked against walls every few steps, and at every sample.
constexpr int kWallCheckStride = 3;
constexpr SimScalar kMaxSeekReach = 8;
// Fractions of the full turn rate. SeekPack replaces its best path only on a strict gain, so the
// order settles ties: straight flight first, then the gentle turns, then the full ones.
constexpr std::array<SimScalar, 5> kTurnFactors{SimScalar::Zero, SimScalar::Decimal("-0.5"),
                                                SimScalar::Decimal("0.5"), SimScalar(-1),
                                                SimScalar::One};

// What the orb makes is scaled by its size and strength against the catalog orb.
SimScalar SizeRatio(const EffectState& orb) {
  return orb.Radius / AbilityCatalog::Get(AbilityId::LightningOrb).Radius;
}
SimScalar DamageRatio(const EffectState& orb) {
  return orb.Damage / AbilityCatalog::Get(AbilityId::LightningOrb).Damage;
}

bool IsSeekCandidate(const EnemyState& enemy, Vec2 from, SimScalar reach) {
  if (!enemy.Targetable()) return false;
  // Adding the enemy's radius lets a large enemy count when only its edge is in reach.
  const SimScalar r = reach + enemy.Radius;
  return (enemy.Position - from).LengthSquared() <= r * r;
}

// Whether the segment from last to p crosses the room's outer walls or bound.
bool PathBlocked(const SimWorld& world, Vec2 last, Vec2 p) {
  const RoomShape& room = *world.Room();
  SimScalar t;
  bool flipX = false;
  bool flipY = false;
  if (Collision::FirstWallEntry(room, last, p - last, t, flipX, flipY, Tuning::OrbCollisionRadius,
                                true))
    return true;
  Vec2 inward;
  return Collision::FirstBoundEntry(room, last, p - last, Tuning::OrbCollisionRadius, t, inward);
}

// The segment from its tail to the orb.
void StretchToward(EffectState& segment, Vec2 head) {
  // The tail must be read before either field changes. With the tail at 0 and the head moving from
  // 4 to 6, half and midpoint both go from 2 to 3, and the tail stays at 0.
  const Vec2 tail = segment.Position - segment.LineHalf;
  segment.LineHalf = (head - tail) / 2;
  segment.Position = tail + segment.LineHalf;
}

}  // namespace

void SteerOrb(SimWorld& world, EffectState& orb, SimScalar dt) {
  const SimScalar rate = CastingSystem::Facet(world, orb.OwnerId, FacetId::Seeking);
  if (rate <= SimScalar::Zero) return;
  const Vec2 heading = orb.Velocity.Normalized();
  // A zero plan is stored as well, so the orb keeps its course until the next re-plan rather than
  // following an old direction.
  if ((world.Tick - orb.StartTick) % kReplanTicks == 0)
    orb.Direction = SeekPack(world, orb, heading, rate);
  if (orb.Direction == Vec2::Zero) return;
  // Turns the unit heading and scales it by Speed again, so rounding from repeated turns can't
  // build up in the orb's speed.
  orb.Velocity =
      Turning::TurnToward(world.Query.Turns, heading, orb.Direction, rate * dt) * orb.Speed;
}

Vec2 SeekPack(const SimWorld& world, const EffectState& orb, Vec2 heading, SimScalar rate) {
  const int life = std::max(0, orb.EndTick - world.Tick);
  const SimScalar step = orb.Speed * Tuning::TickSeconds;
  // The distance the orb can still fly plus its own radius, capped. With 30 ticks left, a step of
  // 0.2 and a radius of 0.5 the reach is 6.5; with 40 ticks it would be 8.5 and is cut to 8.
  const SimScalar reach = SimMath::Min(kMaxSeekReach, SimScalar(life) * step + orb.Radius);
  const int nextHit = std::max(0, orb.NextHitTick - world.Tick);
  // The orb ends before its next hit is due, so no path could score.
  if (life < nextHit) return Vec2::Zero;

  // The candidates are walked in place, so no list is needed.
  bool anyCandidate = false;
  for (std::size_t i = 0; i < world.Enemies.size() && !anyCandidate; ++i)
    anyCandidate = IsSeekCandidate(*world.Enemies[i], orb.Position, reach);
  if (!anyCandidate) return Vec2::Zero;

  // At least 1, or the next sample index would fall behind j and the walk below might not end.
  const int stride = std::max(1, orb.TickIntervalTicks);
  Vec2 bestPoint = orb.Position;
  int bestHits = 0;
  int bestFirst = INT_MAX;
  std::array<Vec2, kMaxSamples> samples{};

  for (const SimScalar t : kTurnFactors) {
    // The rate is in degrees per second, so this is the signed turn of one tick in radians. At a
    // rate of 90, a tick of 1/30 second and factor 0.5, the path bends 1.5 degrees a step.
    const SimScalar angle = t * rate * Tuning::TickSeconds * SimMath::Pi / 180;
    const SimScalar sine = SimMath::Sin(angle);
    const SimScalar cosine = SimMath::Cos(angle);
    Vec2 p = orb.Position;
    Vec2 d = heading;
    Vec2 last = p;
    int count = 0;
    int next = nextHit;
    // No step is past the next sample's, so once that lies beyond the
    // orb's life the steps left would take no sample: the walk ends there.
    for (int j = 0; next <= life && count < kMaxSamples; ++j) {
      if (t != SimScalar::Zero) d = Vec2(d.X * cosine - d.Y * sine, d.X * sine + d.Y * cosine);
      p = p + d * step;
      // The segment tested starts at the last checked point, so skipped steps are still covered.
      // With nextHit 4 and stride 5 samples fall at j 4 and 9, and walls are checked at 0, 3, 4, 6
      // and 9. A blocked path keeps the samples taken before the wall.
      if (j % kWallCheckStride == 0 || j == next) {
        if (PathBlocked(world, last, p)) break;
        last = p;
      }
      if (j == next) {
        samples[static_cast<std::size_t>(count++)] = p;
        next += stride;
      }
    }

    int hits = 0;
    int first = INT_MAX;
    Vec2 sum = Vec2::Zero;
    for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
      const EnemyState& enemy = *world.Enemies[i];
      if (!IsSeekCandidate(enemy, orb.Position, reach)) continue;
      const SimScalar touch = orb.Radius + enemy.Radius;
      for (int s = 0; s < count; ++s) {
        if ((enemy.Position - samples[static_cast<std::size_t>(s)]).LengthSquared() > touch * touch)
          continue;
        // An enemy counts once per path, at the earliest sample that touches it, so lingering near
        // one enemy can't outscore reaching two.
        ++hits;
        sum = sum + (enemy.Position - orb.Position);
        first = std::min(first, s);
        break;
      }
    }
    // More enemies win, and on equal counts the path that hits sooner: 3 hits from sample 2 beat 3
    // hits from sample 4.
    if (hits > 0 && (hits > bestHits || (hits == bestHits && first < bestFirst))) {
      bestHits = hits;
      bestFirst = first;
      // The aim is the mean position of the enemies hit, not the winning path's own turn. The sum
      // holds offsets from the orb, hence the added position.
      bestPoint = orb.Position + sum / hits;
    }
  }
  return (bestPoint - orb.Position).Normalized();
}

void FlyOrb(SimWorld& world, EffectState& orb, Vec2 move) {
  const RoomShape& room = *world.Room();
  SimScalar tw;
  SimScalar tb;
  bool flipX = false;
  bool flipY = false;
  Vec2 inward;
  const bool wall = Collision::FirstWallEntry(room, orb.Position, move, tw, flipX, flipY,
                                              Tuning::OrbCollisionRadius, true);
  const bool bound =
      Collision::FirstBoundEntry(room, orb.Position, move, Tuning::OrbCollisionRadius, tb, inward);
  if (!wall && !bound) {
    orb.Position = orb.Position + move;
    return;
  }
  // Each entry fraction is read only if its own test hit. With a wall at 0.6 and the bound at 0.4
  // of the move, the orb stops after 0.4 of it.
  const SimScalar t = wall && bound ? (tb < tw ? tb : tw) : (wall ? tw : tb);
  orb.Position = orb.Position + move * t;
  // LightningOrb looks for this reason to decide on a detonation, and the position must already be
  // the contact point by then.
  orb.End(EndReason::Wall);
}

void LightningOrb(SimWorld& world, EffectState& orb, Vec2 from) {
  const int age = world.Tick - orb.StartTick;
  const SimScalar v = CastingSystem::Facet(world, orb.OwnerId, FacetId::Discharge);
  const int interval = Tuning::Ticks(Tuning::DischargeInterval);
  // The launch tick is left out, and the interval is tested before it divides. An interval of 15
  // discharges at ages 15, 30 and so on.
  if (age > 0 && v > SimScalar::Zero && interval > 0 && age % interval == 0)
    OrbBurst(world, orb, v, Tuning::DischargeRadius);
  // Runs on the orb's last tick too, so the trail reaches the wall before the detonation adds its
  // own patch there.
  ChargedTrail(world, orb, from, false);
  if (orb.Dead && orb.EndReason == EndReason::Wall) Detonate(world, orb);
}

void OrbBurst(SimWorld& world, const EffectState& orb, SimScalar damage, SimScalar radius) {
  auto burst = world.Spares.Effects.Take();
  burst->Source = AbilityId::LightningOrb;
  burst->Element = orb.Element;
  burst->OwnerId = orb.OwnerId;
  burst->Body = sim::Body::Burst;
  burst->Position = orb.Position;
  burst->PreviousPosition = orb.Position;
  burst->Radius = radius * SizeRatio(orb);
  burst->Damage = damage * DamageRatio(orb);
  burst->DamageIncreased = orb.DamageIncreased;
  burst->CastSlot = orb.CastSlot;
  burst->StartTick = world.Tick;
  burst->FireTick = world.Tick;
  burst->EndTick = world.Tick;
  world.AddEffect(std::move(burst));
}

void Detonate(SimWorld& world, EffectState& orb) {
  const SimScalar v = CastingSystem::Facet(world, orb.OwnerId, FacetId::Detonation);
  if (v <= SimScalar::Zero) return;
  // Passing the orb's own position as the start gives a patch of no length, a circle around the
  // impact. It needs the ChargedTrail facet as well; the burst below doesn't.
  ChargedTrail(world, orb, orb.Position, true);
  OrbBurst(world, orb, v, Tuning::DetonationRadius);
}

void ChargedTrail(SimWorld& world, EffectState& orb, Vec2 from, bool terminal) {
  const SimScalar v = CastingSystem::Facet(world, orb.OwnerId, FacetId::ChargedTrail);
  if (v <= SimScalar::Zero) return;
  // A dead trail is treated as none, so the orb starts a fresh segment instead of stretching an
  // ended one.
  EffectState* trail = world.FindEffect(orb.TrailId);
  if (trail != nullptr && trail->Dead) trail = nullptr;
  const Vec2 moved = orb.Position - from;

  EffectState* segment = nullptr;
  if (trail != nullptr && !terminal) {
    // From the segment's tail to where the orb began this move: the line laid so far. A segment is
    // one straight piece, so stretching it round a corner would cut across ground the orb never
    // crossed. Zero vectors have no direction to compare and count as no bend.
    const Vec2 alongTrail = from - (trail->Position - trail->LineHalf);
    const bool bends =
        moved != Vec2::Zero && trail->StartTick < world.Tick && alongTrail != Vec2::Zero &&
        Vec2::Dot(moved.Normalized(), alongTrail.Normalized()) < Tuning::ChargedTrailBendCosine;
    if (!bends) segment = trail;
  }
  if (segment == nullptr) {
    auto made = world.Spares.Effects.Take();
    made->Source = AbilityId::LightningOrb;
    made->Element = orb.Element;
    made->OwnerId = orb.OwnerId;
    made->Body = sim::Body::Zone;
    made->Position = from;
    made->PreviousPosition = from;
    made->Radius = terminal ? Tuning::DetonationRadius * SizeRatio(orb) : orb.Radius;
    // The facet's value is a rate per second, shared out over the hits: 10 with an interval of 0.5
    // gives 5 a hit before the orb's damage ratio.
    made->Damage = (v * Tuning::AreaTickInterval) * DamageRatio(orb);
    made->Forked = terminal;
    made->DamageIncreased = orb.DamageIncreased;
    made->CastSlot = orb.CastSlot;
    made->CastGroup = orb.Id;
    made->TickIntervalTicks = Tuning::Ticks(Tuning::AreaTickInterval);
    // A segment made at a bend keeps the hit rhythm of the one before it.
    made->NextHitTick = trail != nullptr ? std::max(trail->NextHitTick, world.Tick) : world.Tick;
    made->StartTick = world.Tick;
    segment = &world.AddEffect(std::move(made));
    // The detonation patch isn't recorded, so TrailId keeps naming the flight trail.
    if (!terminal) orb.TrailId = segment->Id;
  }
  StretchToward(*segment, orb.Position);
  // Renewed on each call, so a segment's remaining time counts from the last tick the orb
  // stretched it.
  segment->EndTick = world.Tick + Tuning::Ticks(Tuning::ChargedTrailSeconds);
}

void TrimTrail(const SimWorld& world, EffectState& zone) {
  // Trimming waits until the segment has existed for one full trail duration; before that its
  // oldest ground is still due to last.
  if (world.Tick - Tuning::Ticks(Tuning::ChargedTrailSeconds) < zone.StartTick) return;
  const int left = zone.EndTick - world.Tick + 1;
  if (left < 2) return;
  const Vec2 head = zone.Position + zone.LineHalf;
  Vec2 tail = zone.Position - zone.LineHalf;
  // Takes an equal share of what is left, which makes the shrink even while EndTick stands still.
  // From length 4 with left at 4, the tail gives up 1 a call: 4, 3, 2, 1. The head doesn't move.
  tail = tail + (head - tail) / left;
  zone.LineHalf = (head - tail) / 2;
  zone.Position = tail + zone.LineHalf;
}

void GrowTrail(SimWorld& world, const EffectState& boulder) {
  EffectState* trail = world.FindEffect(boulder.TrailId);
  if (trail == nullptr || trail->Dead) return;
  // Stretches before the death test, so the trail reaches the spot where the boulder ended; only
  // then does it get its closing lifetime.
  StretchToward(*trail, boulder.Position);
  if (boulder.Dead) trail->EndTick = world.Tick + Tuning::Ticks(Tuning::ImpactCraterSeconds);
}

}  // namespace sim::EffectSystem
