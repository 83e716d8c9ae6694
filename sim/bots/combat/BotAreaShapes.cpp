// What an area ability would cover, how many enemies that is, and where to
// aim it so that it covers most.
#include <array>
#include <cstdint>
#include <limits>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/CastingSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim::BotCombatPolicy {

using detail::CastContext;
using detail::IsSpecial;
using detail::Travels;

namespace {

// The cluster of one search: the nearest hittable enemies, nearest first.
struct Cluster {
  std::array<int, ClusterEnemies> Ids{};
  std::array<SimScalar, ClusterEnemies> Distances{};
  std::array<Vec2, ClusterEnemies> Leads{};
  int Count = 0;

  // Equal distances keep the earlier enemy, so the list stays in id order.
  void Offer(int id, SimScalar distance) {
    if (Count == ClusterEnemies && distance >= Distances[Count - 1]) return;
    int at = Count == ClusterEnemies ? Count - 1 : Count++;
    while (at > 0 && Distances[at - 1] > distance) {
      Ids[at] = Ids[at - 1];
      Distances[at] = Distances[at - 1];
      --at;
    }
    Ids[at] = id;
    Distances[at] = distance;
  }
};

}  // namespace

SimScalar AreaScale(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                    const AbilityDef& def, int slot) {
  return sheet.Value(StatId::Area, SimScalar::One, CastContext(world, player, def, slot));
}

namespace {

bool Shaped(const AbilityDef& def) {
  return def.Id != AbilityId::CinderOrbit && def.Body != Body::Projectile;
}

// TryAreaShape with the slot's area scale already read: a search that
// tries many points of one slot reads it once.
bool ShapeAt(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
             const AbilityDef& def, SimScalar scale, Vec2 aim, bool protectBarrels,
             AreaShape& shape) {
  shape = AreaShape{};
  if (!Shaped(def)) return false;
  const Vec2 from = player.Position;
  const Vec2 offset = aim - from;
  // One root for the direction and both clamps.
  const SimScalar reach = offset.Length();
  const Vec2 dir = offset.NormalizedBy(reach);
  const Vec2 centre = from + offset.ClampLengthBy(reach, def.MaxRange);
  const SimScalar radius = def.Radius * scale;
  if (def.Id == AbilityId::IceEffigy) {
    shape.Add(Capsule::Circle(centre, Tuning::EffigyTauntRadius * scale));
  } else if (Travels(def)) {
    shape.Add(Capsule(from, from + dir * (def.Speed * def.Duration), radius));
  } else if (def.Body == Body::Beam) {
    const bool lance = sheet.Has(RuleId::Thunderlance);
    const SimScalar length = (lance ? Tuning::ThunderlanceLength : def.Length) * scale;
    const SimScalar width = (lance ? Tuning::ThunderlanceRadius : def.Radius) * scale;
    shape.Add(Capsule(from, from + dir * length, width));
  } else if (def.Body == Body::Burst && def.Origin == BurstOrigin::Caster) {
    const SimScalar step = def.Id == AbilityId::FrostNova
                               ? CastingSystem::Facet(world, player.Id, FacetId::FrostStep)
                               : SimScalar::Zero;
    shape.Add(Capsule::Circle(from + offset.ClampLengthBy(reach, step), radius));
  } else if (def.Shape != ZoneShape::Line) {
    shape.Add(Capsule::Circle(centre, radius));
  } else {
    const SimScalar half = def.Length * scale / 2;
    if (def.Id == AbilityId::FlameWall && sheet.Has(RuleId::Firesweep)) {
      if (protectBarrels) {
        shape.Add(Capsule(from, from + dir * Tuning::FiresweepDistance, radius + half));
      } else {
        shape.Swept = true;
        shape.Origin = from;
        shape.Direction = dir;
        shape.Distance = Tuning::FiresweepDistance;
        shape.HalfWidth = half;
        shape.Radius = radius;
      }
    } else {
      const Vec2 side = dir.Perpendicular() * half;
      shape.Add(Capsule(centre - side, centre + side, radius));
    }
  }
  return true;
}

}  // namespace

// Most enemies lie outside the shape, whose bounds turn them away before the
// boss rules are asked whether they could be hit.
int HitsIn(const SimWorld& world, const PlayerState& player, const AreaShape& shape,
           bool& special) {
  special = false;
  int hits = 0;
  for (const auto& enemy : world.Enemies) {
    if (!detail::Touches(shape, *enemy) || !Hittable(world, *enemy, player.Id)) continue;
    ++hits;
    special = special || IsSpecial(*enemy);
  }
  return hits;
}

bool TryAreaShapeScaled(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                        const AbilityDef& def, SimScalar scale, Vec2 aim, bool protectBarrels,
                        AreaShape& shape) {
  return ShapeAt(world, player, sheet, def, scale, aim, protectBarrels, shape);
}

bool TryAreaShape(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                  const AbilityDef& def, int slot, Vec2 aim, bool protectBarrels,
                  AreaShape& shape) {
  shape = AreaShape{};
  if (!Shaped(def)) return false;
  return ShapeAt(world, player, sheet, def, AreaScale(world, player, sheet, def, slot), aim,
                 protectBarrels, shape);
}

int CountHits(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
              const AbilityDef& def, int slot, Vec2 aim, bool& special) {
  special = false;
  AreaShape shape;
  if (!TryAreaShape(world, player, sheet, def, slot, aim, false, shape)) return 0;
  return HitsIn(world, player, shape, special);
}

bool AreaTouches(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                 const AbilityDef& def, int slot, Vec2 aim, const EnemyState& enemy) {
  AreaShape shape;
  return TryAreaShape(world, player, sheet, def, slot, aim, false, shape) && shape.Touches(enemy);
}

Vec2 LeadProjectile(Vec2 from, Vec2 position, Vec2 velocity, SimScalar speed) {
  if (velocity == Vec2::Zero || speed <= SimScalar::Zero) return position;
  Vec2 p = position;
  for (int i = 0; i < 2; ++i) {
    const SimScalar t = SimMath::Min(FlightBudgetSeconds, Vec2::Distance(from, p) / speed);
    p = position + velocity * t;
  }
  return p;
}

Vec2 LeadArea(const AbilityDef& def, Vec2 from, Vec2 position, Vec2 velocity) {
  if (Travels(def)) return LeadProjectile(from, position, velocity, def.Speed);
  if (def.Body == Body::Burst && def.Origin == BurstOrigin::AimPoint && def.Delay > SimScalar::Zero)
    return position + velocity * def.Delay;
  return position;
}

int CountIn(const SimWorld& world, int ownerId, const Capsule& capsule, bool& special) {
  special = false;
  int count = 0;
  for (const auto& enemy : world.Enemies) {
    if (detail::OffBody(capsule, *enemy) || !Hittable(world, *enemy, ownerId) ||
        !detail::BodyOverlaps(capsule, *enemy))
      continue;
    ++count;
    special = special || IsSpecial(*enemy);
  }
  return count;
}

bool AnyIn(const SimWorld& world, const Capsule& capsule) {
  for (const auto& enemy : world.Enemies)
    if (enemy->Targetable() && !EnemyKinds::IsObstacle(enemy->Kind) &&
        !detail::OffBody(capsule, *enemy) && detail::BodyOverlaps(capsule, *enemy))
      return true;
  return false;
}

bool AnyAt(const SimWorld& world, Vec2 point, SimScalar radius) {
  return AnyIn(world, Capsule::Circle(point, radius));
}

SimScalar TargetRadius(const SimWorld& world, Vec2 aim) {
  for (const auto& enemy : world.Enemies)
    if (enemy->Targetable() && !EnemyKinds::IsObstacle(enemy->Kind) && enemy->Position == aim)
      return enemy->Radius;
  return SimScalar::Zero;
}

namespace {

// How far round its aim point an area slot reaches.
SimScalar AreaReach(const StatSheet& sheet, const AbilityDef& def, SimScalar scale) {
  SimScalar reach = def.Radius * scale;
  if (def.Id == AbilityId::IceEffigy) {
    reach = Tuning::EffigyTauntRadius * scale;
  } else if (def.Id == AbilityId::Meteor && sheet.Has(RuleId::Afterfall)) {
    reach = (def.Radius + Tuning::AfterfallRadius) * scale;
  } else if (def.Shape == ZoneShape::Line) {
    reach = reach + def.Length * scale / 2;
  }
  return reach;
}

// The most hittable enemies a search lists for its points to count among;
// a crowd beyond it is counted from the world's list, as CountHits does.
constexpr int ListedHittable = 64;

// One area slot's search: its reach and range, and the point it leads.
struct AreaSearch {
  const SimWorld& World;
  const PlayerState& Player;
  const StatSheet& Sheet;
  const AbilityDef& Def;
  int Slot;
  const EnemyState& Target;
  Vec2 From;
  SimScalar Reach;
  SimScalar Range;
  bool Limited;
  bool TouchMatters;
  SimScalar Scale;
  // Whether some barrel would catch a player in its blast: RisksBarrel finds
  // a risk only at such a barrel, and none of them moves between the points.
  bool BarrelsExposed;
  Vec2 TargetLead{};
  // The world's hittable enemies, in its order: whether an enemy can be hit
  // does not hang on the point, so it is asked once a search, not once a
  // point. Listed when they number at most ListedHittable.
  std::array<const EnemyState*, ListedHittable> Listed{};
  int Hittables = 0;

  // A candidate point's hits and whether it touches the target, from one shape.
  int HitsAt(Vec2 point, bool& special, bool& touches) const {
    AreaShape shape;
    special = false;
    const bool shaped = ShapeAt(World, Player, Sheet, Def, Scale, point, false, shape);
    touches = TouchMatters && shaped && shape.Touches(Target);
    if (!shaped) return 0;
    if (Hittables > ListedHittable) return HitsIn(World, Player, shape, special);
    int hits = 0;
    for (int i = 0; i < Hittables; ++i) {
      const EnemyState& enemy = *Listed[static_cast<std::size_t>(i)];
      if (!detail::Touches(shape, enemy)) continue;
      ++hits;
      special = special || IsSpecial(enemy);
    }
    return hits;
  }
};

// The best point so far and what ranks it: touching the special target,
// then hits, then nearness to the target's lead, then the pair's ids.
struct AreaBest {
  Vec2 Point{};
  int Hits = 0;
  bool Special = false;
  bool Touches = false;
  SimScalar Distance{};
  std::int64_t Key = std::numeric_limits<std::int64_t>::max();
};

// What the target's lead scored as the first candidate: a lead of the
// cluster's that falls on the very point scores the same.
struct LeadScore {
  bool Risky = false;
  int Hits = 0;
  bool Special = false;
  bool Touches = false;
};

// Every lead, and the midpoint of every pair of leads the area spans.
void OfferPairs(const AreaSearch& s, const Cluster& cluster, const LeadScore& lead,
                AreaBest& best) {
  for (int i = 0; i < cluster.Count; ++i) {
    for (int j = i; j < cluster.Count; ++j) {
      Vec2 point = cluster.Leads[i];
      if (j != i) {
        if (!(cluster.Leads[i] - cluster.Leads[j]).LengthAtMost(s.Reach * 2)) continue;
        point = (cluster.Leads[i] + cluster.Leads[j]) / 2;
      }
      if (s.Limited && !(s.From - point).LengthAtMost(s.Range)) continue;
      const SimScalar distance = Vec2::Distance(point, s.TargetLead);
      const int low = SimMath::Min(cluster.Ids[i], cluster.Ids[j]);
      const int high = SimMath::Max(cluster.Ids[i], cluster.Ids[j]);
      const std::int64_t key = (std::int64_t{low} << 32) + high;
      // Once the best covers every hittable enemy (and touches the target,
      // where that ranks first), no point covers more: only a nearer one,
      // or as near with lower ids, could take its place.
      if (best.Hits == s.Hittables && (!s.TouchMatters || best.Touches) &&
          (distance > best.Distance || (distance == best.Distance && key >= best.Key)))
        continue;
      const bool atLead = point == s.TargetLead;
      if (atLead
              ? lead.Risky
              : s.BarrelsExposed && RisksBarrel(s.World, s.Player, s.Sheet, s.Def, s.Slot, point))
        continue;
      bool special = lead.Special;
      bool touches = lead.Touches;
      const int hits = atLead ? lead.Hits : s.HitsAt(point, special, touches);
      bool better;
      if (touches != best.Touches) {
        better = touches;
      } else if (hits != best.Hits) {
        better = hits > best.Hits;
      } else if (distance != best.Distance) {
        better = distance < best.Distance;
      } else {
        better = key < best.Key;
      }
      if (!better) continue;
      best = AreaBest{point, hits, special, touches, distance, key};
    }
  }
}

}  // namespace

AreaPick BestAreaPoint(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                       const AbilityDef& def, int slot, const EnemyState& target,
                       const BotAimMemory& memory) {
  const bool limited = !Travels(def);
  const Vec2 from = player.Position;
  const SimScalar scale = AreaScale(world, player, sheet, def, slot);
  AreaSearch s{world,
               player,
               sheet,
               def,
               slot,
               target,
               from,
               AreaReach(sheet, def, scale),
               limited ? def.MaxRange : def.Speed * def.Duration,
               limited,
               IsSpecial(target) && Hittable(world, target, player.Id),
               scale,
               AnyBarrelExposesParty(world)};

  Cluster cluster;
  for (const auto& enemy : world.Enemies) {
    if (!Hittable(world, *enemy, player.Id)) continue;
    if (s.Hittables < ListedHittable) s.Listed[static_cast<std::size_t>(s.Hittables)] = enemy.get();
    ++s.Hittables;
    const SimScalar distance = Vec2::Distance(from, enemy->Position);
    if (distance <= s.Range + s.Reach) cluster.Offer(enemy->Id, distance);
  }

  // The target's own lead is the first candidate.
  s.TargetLead = LeadArea(def, from, target.Position, memory.VelocityOf(target.Id));
  AreaBest best;
  best.Point = s.TargetLead;
  LeadScore lead;
  lead.Risky = s.BarrelsExposed && RisksBarrel(world, player, sheet, def, slot, s.TargetLead);
  if (!lead.Risky) lead.Hits = s.HitsAt(s.TargetLead, lead.Special, lead.Touches);
  best.Hits = lead.Risky ? -1 : lead.Hits;
  best.Special = lead.Special;
  best.Touches = lead.Touches;

  if (cluster.Count >= 2) {
    for (int i = 0; i < cluster.Count; ++i) {
      const EnemyState* enemy = world.FindEnemy(cluster.Ids[i]);
      cluster.Leads[i] = LeadArea(def, from, enemy->Position, memory.VelocityOf(enemy->Id));
    }
    OfferPairs(s, cluster, lead, best);
  }
  AreaPick pick;
  pick.Point = best.Point;
  pick.Hits = best.Hits < 0 ? 0 : best.Hits;
  pick.Special = best.Special;
  return pick;
}

}  // namespace sim::BotCombatPolicy
