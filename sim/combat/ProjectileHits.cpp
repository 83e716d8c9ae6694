// Projectiles hit front to back along the segment they flew this tick, until
// their pierce is spent, a shield stops them or a fork replaces them; bolts
// carry their facets on the way, and anything that meets a wall bursts there.
#include <algorithm>
#include <optional>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/DamageTargets.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Knockback.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/combat/ShieldGeometry.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HitSystem {

namespace {

// The enemies a crowded room holds at once, the most one shot's contacts list.
constexpr std::size_t kContactRoom = 64;

// The flag is tested first, so an enemy without a raised shield never reaches the arc test.
bool ShieldedAgainst(const EnemyState& enemy, Vec2 from) {
  return enemy.Shielded && ShieldBlocks(enemy, from);
}

// A projectile that did not move yields a zero direction and a zero length instead of a division
// by zero; callers have to cope with that zero direction.
Vec2 UnitMove(const EffectState& projectile, SimScalar& length) {
  const Vec2 delta = projectile.Position - projectile.PreviousPosition;
  length = delta.Length();
  return length > SimScalar::Zero ? delta * (SimScalar::One / length) : Vec2::Zero;
}

// The facet travels as an integer in Other, and Ability is Bolt even when the bolt came from an
// effigy.
void Moment(SimWorld& world, int subject, Vec2 at, FacetId facet, SimScalar amount, Element element,
            int owner) {
  SimEvent moment{.Type = SimEventType::FacetMoment,
                  .Subject = subject,
                  .Other = static_cast<int>(facet),
                  .Position = at,
                  .Amount = amount,
                  .Element = element,
                  .Ability = AbilityId::Bolt};
  moment.Owner = owner;
  world.Emit(moment);
}

}  // namespace

// Ids break ties because std::sort may reorder equal elements. With one contact per enemy this
// gives a single possible order, whatever the order of the enemy list.
bool ByDistanceThenId(const ProjectileContact& a, const ProjectileContact& b) {
  if (a.Distance != b.Distance) return a.Distance < b.Distance;
  return a.Enemy->Id < b.Enemy->Id;
}

// The half arc is in degrees and converted once, on first use. A unit vector lies within the arc
// when its dot product with the facing is at least this cosine.
SimScalar ShieldArcCosine() {
  static const SimScalar value = SimMath::Cos(Tuning::ShieldHalfArc * SimMath::Pi / 180);
  return value;
}

SimScalar ShieldArcSine() {
  static const SimScalar value = SimMath::Sin(Tuning::ShieldHalfArc * SimMath::Pi / 180);
  return value;
}

namespace {

// ProjectileContacts, given the unit move and its length.
void ContactsAlong(const SimWorld& world, const EffectState& projectile, Vec2 direction,
                   SimScalar length, std::vector<ProjectileContact>& contacts) {
  contacts.clear();
  // A list lent out keeps its room, so once it holds a contact for every
  // enemy of a crowded room no shot of a fight grows it.
  contacts.reserve(std::max(kContactRoom, world.Enemies.size()));
  const Vec2 a = projectile.PreviousPosition;
  const Vec2 b = projectile.Position;
  const Vec2 low(SimMath::Min(a.X, b.X), SimMath::Min(a.Y, b.Y));
  const Vec2 high(SimMath::Max(a.X, b.X), SimMath::Max(a.Y, b.Y));
  for (const auto& entry : world.Enemies) {
    EnemyState& enemy = *entry;
    if (!enemy.Targetable() || projectile.HitEnemies.Contains(enemy.Id)) continue;
    // A raised shield can reach past the body, so the quick box test has to cover whichever
    // extends farther from the enemy's position.
    const SimScalar extent = enemy.Shielded
                                 ? SimMath::Max(enemy.Radius, Tuning::ShieldSurfaceRadius +
                                                                  SimMath::Abs(enemy.ShieldOffset))
                                 : enemy.Radius;
    const SimScalar pad = extent + projectile.Radius;
    const Vec2 p = enemy.Position;
    // Skips enemies outside the segment's bounding box grown by pad. For a segment from x 0 to 4
    // and a pad of 1.5, an enemy at x 6 is dropped and one at 5.5 is still tested.
    if (p.X < low.X - pad || p.X > high.X + pad || p.Y < low.Y - pad || p.Y > high.Y + pad)
      continue;
    SimScalar bodyDistance;
    const bool body =
        Geometry::RayEntersCapsule(a, direction, length, Capsule::Circle(p, enemy.Radius),
                                   enemy.Radius + projectile.Radius, bodyDistance);
    SimScalar shieldDistance;
    Vec2 normal;
    if (enemy.Shielded &&
        ShieldContact(enemy, a, direction, length, projectile.Radius, shieldDistance, normal)) {
      // Each enemy gives at most one contact, whichever surface is met first. A body at 3 and a
      // shield at 2.5 count as a shield contact; a tie also goes to the shield, while a shot from
      // behind meets the body first.
      if (body && shieldDistance > bodyDistance)
        contacts.push_back({&enemy, bodyDistance, false, Vec2::Zero});
      else
        contacts.push_back({&enemy, shieldDistance, true, normal});
    } else if (body) {
      contacts.push_back({&enemy, bodyDistance, false, Vec2::Zero});
    }
  }
  if (contacts.size() > 1) std::sort(contacts.begin(), contacts.end(), ByDistanceThenId);
}

}  // namespace

void ProjectileContacts(const SimWorld& world, const EffectState& projectile,
                        std::vector<ProjectileContact>& contacts) {
  SimScalar length;
  const Vec2 direction = UnitMove(projectile, length);
  ContactsAlong(world, projectile, direction, length, contacts);
}

// Finds where a moving circle first touches the shield, which is an arc with two end points. The
// arc is tried first, then each end, and the smallest distance wins. heading must be a unit
// vector, since the root below is used directly as a distance.
bool ShieldContact(const EnemyState& enemy, Vec2 from, Vec2 heading, SimScalar length,
                   SimScalar radius, SimScalar& distance, Vec2& normal) {
  distance = SimScalar::Zero;
  normal = Vec2::Zero;
  if (length <= SimScalar::FromRaw(0x10C6)) return false;  // about one millionth
  bool hit = false;
  const Vec2 centre = ShieldGeometry::Centre(enemy);
  const Vec2 rel = from - centre;
  const SimScalar r = Tuning::ShieldSurfaceRadius + radius;
  const SimScalar d = Vec2::Dot(rel, heading);
  // Solves for the ray entering a circle grown by the projectile's radius. Starting 5 in front of
  // the centre with r = 2, d is -5, disc is 25 - (25 - 4) = 4 and t is 5 - 2 = 3.
  const SimScalar disc = d * d - (rel.LengthSquared() - r * r);
  if (disc >= SimScalar::Zero) {
    const SimScalar t = -d - SimMath::Sqrt(disc);
    // A negative t means the start is already inside or past the circle, so the curved front gives
    // no contact.
    if (t >= SimScalar::Zero && t <= length) {
      const Vec2 n = (rel + heading * t).Normalized();
      // The touch point has to lie within the arc, and the projectile has to be moving inward.
      if (Vec2::Dot(n, enemy.Facing) >= ShieldArcCosine() &&
          Vec2::Dot(heading, n) < SimScalar::Zero) {
        distance = t;
        normal = n;
        hit = true;
      }
    }
  }
  const Vec2 f = enemy.Facing.Normalized();
  const Vec2 p(-f.Y, f.X);
  for (const int side : {-1, 1}) {
    // Unit direction from the centre to one end of the arc: the facing turned by the half arc to
    // either side.
    const Vec2 e = f * ShieldArcCosine() + p * (SimScalar(side) * ShieldArcSine());
    // A projectile moving away from this end, or square to it, cannot be stopped by it.
    if (Vec2::Dot(heading, e) >= SimScalar::Zero) continue;
    const Vec2 edge = centre + e * Tuning::ShieldSurfaceRadius;
    SimScalar t;
    // The end is a point, so the projectile touches it once its centre comes within its own
    // radius. This catches shots that pass just outside the arc test but still clip the rim.
    if (Geometry::RayEntersCapsule(from, heading, length, Capsule::Circle(edge, radius), radius,
                                   t) &&
        (!hit || t < distance)) {
      distance = t;
      normal = e;
      hit = true;
    }
  }
  return hit;
}

// Looks only at the direction from the shield's centre, not at the distance, so a blast at any
// range is stopped if it lies within the arc. A point exactly on the centre has no direction and
// is not blocked.
bool ShieldBlocks(const EnemyState& enemy, Vec2 from) {
  const Vec2 rel = from - ShieldGeometry::Centre(enemy);
  if (!(rel.LengthSquared() > SimScalar::Zero)) return false;
  return Vec2::Dot(rel.Normalized(), enemy.Facing) >= ShieldArcCosine();
}

void ApplyProjectile(SimWorld& world, EffectState& projectile,
                     const std::vector<EffectState*>* frostFields) {
  // Only the homing branch of the segment pass reads the budget, so other projectiles get zero.
  const SimScalar budget = projectile.HomingHeading == Vec2::Zero
                               ? SimScalar::Zero
                               : EffectSystem::ProjectileStep(world, projectile);
  ApplyProjectileSegment(world, projectile, frostFields, budget);
}

// Handles one straight piece of flight. A homing bolt that pierces calls this again for the piece
// after its turn, with budget being the distance it could still fly when this piece began.
void ApplyProjectileSegment(SimWorld& world, EffectState& projectile,
                            const std::vector<EffectState*>* frostFields, SimScalar budget) {
  const bool bolt = EffectSystem::UsesBoltFacets(projectile);
  const bool imbue = bolt && frostFields != nullptr && !frostFields->empty();
  // Each call leases its own list, because the nested call for a homing bolt runs while this one
  // is still in use.
  ListPool<ProjectileContact>::Lease rented(world.Query.Contacts);
  std::vector<ProjectileContact>& contacts = *rented;
  SimScalar length;
  const Vec2 dir = UnitMove(projectile, length);
  ContactsAlong(world, projectile, dir, length, contacts);
  Vec2 from = projectile.PreviousPosition;

  for (const ProjectileContact& contact : contacts) {
    if (projectile.HitsLeft <= 0) break;
    EnemyState& enemy = *contact.Enemy;
    // Asked again although the contacts were filtered, since splash or a chain from an earlier
    // contact may have marked this enemy meanwhile.
    if (projectile.HitEnemies.Contains(enemy.Id)) continue;
    // A shield ends the flight before the enemy is added to HitEnemies, so it takes no hit, and
    // contacts farther along are not reached.
    if (contact.Shield) {
      projectile.Position =
          ShieldGeometry::Centre(enemy) + contact.Normal * Tuning::ShieldSurfaceRadius;
      projectile.End(EndReason::Blocked);
      world.Emit(SimEvent{.Type = SimEventType::AttackBlocked,
                          .Subject = enemy.Id,
                          .Other = projectile.Id,
                          .Position = projectile.Position});
      break;
    }
    projectile.HitEnemies.Add(enemy.Id);
    const Vec2 to = projectile.PreviousPosition + dir * contact.Distance;
    int children = 0;
    if (bolt) {
      // Only the stretch up to this victim counts, and it is applied before damage is read, so a
      // wall or field behind the victim cannot strengthen this hit.
      FiringLine(world, projectile, from, to);
      if (imbue) ImbueBolt(world, projectile, from, to, *frostFields);
      // Full HitsLeft means this is the first victim, the only one that can cause a fork; Forked
      // keeps children from forking again. Halves round to even, so 2.5 gives 2 children and 1.5
      // also gives 2.
      if (projectile.HitsLeft == CastingSystem::BoltHits(world, projectile.OwnerId) &&
          !projectile.Forked)
        children = static_cast<int>(SimMath::Round(
            CastingSystem::Facet(world, projectile.OwnerId, FacetId::Fork), MidpointRule::ToEven));
      from = to;
    }
    // The last pierce stops at its victim.
    if (projectile.HitsLeft <= 1) projectile.Position = to;
    const SimScalar damage = projectile.Damage;
    Hit(world, projectile, enemy, damage, to);
    if (projectile.Source == AbilityId::ArcLightning) Chain(world, projectile, enemy);
    if (bolt) {
      // A bolt that crossed a friend's glacial field carries its cold into the victim.
      if (enemy.Alive() && projectile.ImbuedFreezeSeconds > SimScalar::Zero)
        StatusSystem::FreezeFor(world, enemy, projectile.FrostImbuerId,
                                projectile.ImbuedFreezeSeconds);
      BoltHit(world, projectile, enemy, damage, to);
    }
    if (projectile.SplashRadius > SimScalar::Zero) {
      for (const DamageTargets::Target& target :
           DamageTargets::Within(world, to, projectile.SplashRadius)) {
        if (target.Enemy == nullptr) {
          if (projectile.HitEnemies.Add(target.Id)) target.DamageObject(world, projectile.Damage);
          continue;
        }
        // Add comes last, so a shielded enemy is not marked and can still be hit later by the same
        // projectile.
        if (target.Enemy == &enemy || ShieldedAgainst(*target.Enemy, to) ||
            !projectile.HitEnemies.Add(target.Id))
          continue;
        Hit(world, projectile, *target.Enemy, projectile.Damage, to);
      }
    }
    if (children >= 1) {
      // The range left is measured from the start of this tick, so the part flown up to the victim
      // comes off: 12 left and a contact at 3 gives the children 9.
      const SimScalar travel = EffectSystem::ProjectileTravelLeft(
                                   world, projectile, AbilityCatalog::Get(AbilityId::Bolt)) -
                               contact.Distance;
      if (travel > SimScalar::Zero) Fork(world, projectile, to, children, travel);
      // The bolt ends here even when no range is left for children.
      projectile.Position = to;
      projectile.End(EndReason::Spent);
      break;
    }
    projectile.HitsLeft -= 1;
    if (projectile.HitsLeft <= 0) {
      projectile.End(EndReason::Spent);
      break;
    }
    if (!bolt) continue;
    // Fades after the hit, so the victim just struck took the full value and the next one takes
    // less.
    projectile.Damage = projectile.Damage * Tuning::BoltPierceFade;
    if (projectile.HomingHeading == Vec2::Zero) continue;
    // A homing bolt re-aims from its victim and spends the rest of its step now.
    projectile.Position = to;
    // The new cone opens along the piece just flown. A bolt that did not move falls back to
    // Direction, because a zero HomingHeading marks a bolt as not homing.
    projectile.HomingHeading = dir == Vec2::Zero ? projectile.Direction : dir;
    // The third argument is everything flown this tick. With a step of 10 and a contact at 4 it is
    // 10 - 10 + 4 = 4; in the nested call, with a budget of 6 and a contact at 2, it is 10 - 6 + 2
    // = 6.
    EffectSystem::LockBoltTarget(
        world, projectile,
        EffectSystem::ProjectileStep(world, projectile) - budget + contact.Distance);
    const SimScalar remaining = SimMath::Max(SimScalar::Zero, budget - contact.Distance);
    if (remaining > SimScalar::Zero) {
      // Distance over speed gives the seconds left in the step, so the turn shrinks with it: 0.5
      // left at speed 20 allows 0.025 seconds of turning.
      EffectSystem::SteerBolt(world, projectile, remaining / projectile.Speed);
      EffectSystem::MoveProjectile(world, projectile, remaining);
      ApplyProjectileSegment(world, projectile, frostFields, remaining);
    }
    // The old contacts lie on a path the bolt has left, and the nested call has already covered
    // the tail, so going on would count both wrongly.
    return;
  }

  // The rest of the path still counts for the bolt facets.
  if (bolt && !projectile.Dead) {
    FiringLine(world, projectile, from, projectile.Position);
    if (imbue) ImbueBolt(world, projectile, from, projectile.Position, *frostFields);
  }
}

// Resolves a wall contact in order: the object struck directly, then splash, then the explosive
// facet. Dead is read again between these steps, so a projectile that ended on the way sets off
// nothing further.
void WallImpact(SimWorld& world, EffectState& projectile) {
  int excluded = 0;
  if (!projectile.Dead) {
    const std::optional<DamageTargets::Target> barrel =
        DamageTargets::ObjectAtImpact(world, projectile.PreviousPosition, projectile.Position,
                                      projectile.Radius + SimScalar::FromRaw(0xA7C6));  // 0.00001
    if (barrel) {
      // The object struck directly has taken full damage, so its Id keeps the splash and the burst
      // from damaging it again. Zero means nothing is excluded.
      excluded = barrel->Id;
      barrel->DamageObject(world, projectile.Damage);
    }
  }
  if (!projectile.Dead) {
    if (projectile.SplashRadius > SimScalar::Zero) WallSplash(world, projectile, excluded);
    if (EffectSystem::UsesBoltFacets(projectile) && !projectile.Dead)
      BoltBurst(world, projectile, projectile.Position, projectile.Damage, excluded);
  }
  projectile.End(EndReason::Wall);
}

// Shares HitEnemies with the flight, so whatever the projectile struck on its way is not splashed
// again at the wall.
void WallSplash(SimWorld& world, EffectState& projectile, int excluded) {
  for (const DamageTargets::Target& target :
       DamageTargets::Within(world, projectile.Position, projectile.SplashRadius)) {
    if (target.Id == excluded) continue;
    if (target.Enemy == nullptr) {
      if (projectile.HitEnemies.Add(target.Id)) target.DamageObject(world, projectile.Damage);
      continue;
    }
    if (ShieldedAgainst(*target.Enemy, projectile.Position) ||
        !projectile.HitEnemies.Add(target.Id))
      continue;
    Hit(world, projectile, *target.Enemy, projectile.Damage, projectile.Position);
  }
}

// The push follows the bolt's Direction, and the victim is spared by the burst because it has
// already taken the direct hit.
void BoltHit(SimWorld& world, const EffectState& bolt, EnemyState& struck, SimScalar damage,
             Vec2 impact) {
  Knockback::Along(world, struck, bolt.Direction, bolt.Knockback);
  BoltBurst(world, bolt, impact, damage, struck.Id);
}

void BoltBurst(SimWorld& world, const EffectState& bolt, Vec2 at, SimScalar damage, int sparedId) {
  const SimScalar e = CastingSystem::Facet(world, bolt.OwnerId, FacetId::Explosive);
  if (e <= SimScalar::Zero) return;
  // Area is worked out from a base of one and so scales the facet: a facet of 2 with an area of
  // 1.5 gives a radius of 3.
  const SimScalar radius = e * Builds::SheetFor(world, bolt.OwnerId)
                                   .Value(StatId::Area, SimScalar::One,
                                          StatContext(bolt.Element, bolt.Source, bolt.CastSlot,
                                                      ReactedState::None, StatusKind::None));
  const SimScalar blast = damage * Tuning::BoltExplosiveFraction;
  SimEvent moment{.Type = SimEventType::FacetMoment,
                  .Subject = bolt.OwnerId,
                  .Other = static_cast<int>(FacetId::Explosive),
                  .Position = at,
                  .Amount = radius,
                  .Element = bolt.Element,
                  .Ability = AbilityId::Bolt};
  world.Emit(moment);
  // The blast neither consults nor fills HitEnemies.
  for (const DamageTargets::Target& target : DamageTargets::Within(world, at, radius)) {
    if (target.Id == sparedId) continue;
    if (target.Enemy == nullptr) {
      target.DamageObject(world, blast);
      continue;
    }
    // Shields are judged from the blast's centre, so an enemy facing away from the impact is hit
    // even if its shield is up.
    if (ShieldedAgainst(*target.Enemy, at)) continue;
    Hit(world, bolt, *target.Enemy, blast, at);
    if (target.Enemy->Alive()) Knockback::FromPoint(world, *target.Enemy, at, bolt.Knockback);
  }
}

// Jumps from victim to victim, measuring reach from the latest one. It deals no damage itself:
// each jump adds a short burst effect that carries the damage.
void Chain(SimWorld& world, EffectState& projectile, const EnemyState& from) {
  const StatSheet& sheet = Builds::SheetFor(world, projectile.OwnerId);
  const bool wide = sheet.Has(RuleId::WideArc);
  const bool focused = sheet.Has(RuleId::FocusedBolt);
  // Two jumps normally, one more with WideArc and one fewer with FocusedBolt, so both together
  // give two again.
  const int jumps = focused ? (wide ? 2 : 1) : (wide ? 3 : 2);
  const SimScalar range = wide ? Tuning::WideArcRange : Tuning::ArcChainRange;
  const SimScalar reach =
      range * sheet.Value(StatId::Area, SimScalar::One,
                          StatContext(Element::Storm, AbilityId::ArcLightning, projectile.CastSlot,
                                      ReactedState::None, StatusKind::None));
  // The fraction compounds: with a fraction f, the first jump carries f times the projectile's
  // damage and the second f squared.
  SimScalar arc = projectile.Damage * Tuning::ArcChainFraction;
  const EnemyState* source = &from;
  for (int jump = 0; jump < jumps; ++jump) {
    EnemyState* next = NearestUnhitByBolt(world, projectile, source->Position, reach);
    if (next == nullptr) break;
    auto burst = world.Spares.Effects.Take();
    burst->Source = AbilityId::ArcLightning;
    burst->Element = projectile.Element;
    burst->Body = sim::Body::Burst;
    burst->OwnerId = projectile.OwnerId;
    burst->Position = next->Position;
    burst->Damage = arc;
    burst->Radius = SimScalar::FromRaw(0x199999A0);  // 0.1
    burst->DamageIncreased = projectile.DamageIncreased;
    burst->CastSlot = projectile.CastSlot;
    burst->FireTick = world.Tick;
    burst->EndTick = world.Tick;
    world.AddEffect(std::move(burst));
    world.Emit(SimEvent{.Type = SimEventType::ArcStruck,
                        .Subject = source->Id,
                        .Other = next->Id,
                        .Position = next->Position,
                        .Amount = arc,
                        .Element = projectile.Element});
    // Marked at once, so the next search passes over this enemy and the projectile itself will not
    // strike it later in its flight.
    projectile.HitEnemies.Add(next->Id);
    arc = arc * Tuning::ArcChainFraction;
    source = next;
  }
}

EnemyState* NearestUnhitByBolt(const SimWorld& world, const EffectState& projectile, Vec2 from,
                               SimScalar radius) {
  GapFilter filter;
  filter.NotHitBy = &projectile;
  return NearestOneByGap(world, from, SimScalar::Zero, radius, filter);
}

// Replaces a bolt with a fan of children starting at the impact point. The caller ends the parent
// and makes sure travelLeft is above zero.
void Fork(SimWorld& world, const EffectState& bolt, Vec2 impact, int children,
          SimScalar travelLeft) {
  const int hits = CastingSystem::BoltHits(world, bolt.OwnerId);
  const int life =
      static_cast<int>(SimMath::Ceiling(travelLeft / (bolt.Speed * Tuning::TickSeconds)));
  // The fan is centred on the parent's direction: with a spread of 10, three children fly at -10,
  // 0 and 10 degrees, and two at -5 and 5.
  const SimScalar half = Tuning::BoltForkSpreadDegrees * (children - 1) / 2;
  const Vec2 d = bolt.Direction;
  for (int i = 0; i < children; ++i) {
    const SimScalar angle =
        children == 1 ? SimScalar::Zero : -half + Tuning::BoltForkSpreadDegrees * i;
    const SimScalar rad = angle * SimMath::Pi / 180;
    const SimScalar c = SimMath::Cos(rad);
    const SimScalar s = SimMath::Sin(rad);
    const Vec2 dir(d.X * c - d.Y * s, d.X * s + d.Y * c);
    auto child = world.Spares.Effects.Take();
    child->Body = sim::Body::Projectile;
    child->Source = bolt.Source;
    child->Element = bolt.Element;
    child->OwnerId = bolt.OwnerId;
    child->CastSlot = bolt.CastSlot;
    child->Reacted = bolt.Reacted;
    child->HasReacted = bolt.HasReacted;
    child->ReactionB = bolt.ReactionB;
    child->ReactionC = bolt.ReactionC;
    child->Speed = bolt.Speed;
    child->Radius = bolt.Radius;
    child->DamageIncreased = bolt.DamageIncreased;
    child->Knockback = bolt.Knockback;
    child->FiringLine = bolt.FiringLine;
    child->FrostImbuerId = bolt.FrostImbuerId;
    child->ImbuedFreezeSeconds = bolt.ImbuedFreezeSeconds;
    child->Position = impact;
    child->PreviousPosition = impact;
    child->Direction = dir;
    // A forked bolt's range budget is read from Length instead of the ability, so this is what
    // limits its flight.
    child->Length = travelLeft;
    child->Damage = bolt.Damage * Tuning::BoltForkFraction;
    child->HitsLeft = hits;
    child->Forked = true;
    child->HomingHeading = bolt.HomingHeading != Vec2::Zero ? dir : Vec2::Zero;
    child->StartTick = world.Tick;
    child->NextHitTick = world.Tick;
    // The extra tick makes up for the child's late start. With 10 to travel at 4 per tick, life is
    // 3: created on tick 50, it flies on 51, 52 and 53 and has EndTick 54.
    child->EndTick = world.Tick + life + 1;
    // The child starts on top of the victim, so without the parent's list it would strike that
    // enemy again at once.
    child->HitEnemies = bolt.HitEnemies;
    // Locking has to come after the fields above are set, since the search reads the range, the
    // heading and HitEnemies.
    if (child->HomingHeading != Vec2::Zero)
      EffectSystem::LockBoltTarget(world, *child, SimScalar::Zero);
    world.AddEffect(std::move(child));
  }
}

// Raises a bolt's damage at most once in its life, by the first flame wall it crosses whose owner
// has the facet. Children copy the flag and the raised damage, so they are not raised again.
void FiringLine(SimWorld& world, EffectState& bolt, Vec2 from, Vec2 to) {
  if (bolt.FiringLine) return;
  const Capsule path(from, to, bolt.Radius);
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    const EffectState& wall = *world.Effects[i];
    if (wall.Dead || wall.Source != AbilityId::FlameWall || wall.Body != sim::Body::Zone) continue;
    const SimScalar a = CastingSystem::Facet(world, wall.OwnerId, FacetId::FiringLine);
    Vec2 contact;
    if (a <= SimScalar::Zero || !Geometry::Overlaps(wall.Shape(), path, contact)) continue;
    // The facet is the added share: 0.25 turns 40 damage into 50.
    bolt.Damage = bolt.Damage * (SimScalar::One + a);
    bolt.FiringLine = true;
    Moment(world, wall.OwnerId, to, FacetId::FiringLine, SimScalar::Zero, bolt.Element, 0);
    return;
  }
}

// Keeps the strongest freeze met so far along with the owner who gave it, for the hits that
// follow. Unlike the firing line, it can be improved again later in the flight.
void ImbueBolt(SimWorld& world, EffectState& bolt, Vec2 from, Vec2 to,
               const std::vector<EffectState*>& frostFields) {
  const Capsule path(from, to, bolt.Radius);
  for (const EffectState* field : frostFields) {
    if (field->Dead) continue;
    const SimScalar a = CastingSystem::Facet(world, field->OwnerId, FacetId::ImbueFrost);
    Vec2 contact;
    // A strict comparison: after a field of 1.5 seconds, one of 1 or 1.5 changes nothing and one
    // of 2 takes over. A bolt still at zero ignores owners without the facet.
    if (!(a > bolt.ImbuedFreezeSeconds) || !Geometry::Overlaps(field->Shape(), path, contact))
      continue;
    bolt.ImbuedFreezeSeconds = a;
    bolt.FrostImbuerId = field->OwnerId;
    Moment(world, bolt.Id, contact, FacetId::ImbueFrost, SimScalar::Zero, Element::Frost,
           field->OwnerId);
  }
}

}  // namespace sim::HitSystem
