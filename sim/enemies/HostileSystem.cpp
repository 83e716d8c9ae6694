/*
 * Moves hostile shots one tick at a time and settles what each meets first. Advance clips the step
 * at walls, finds the nearest player or the aimed effigy on that path, and lets a blocking dome
 * stop the shot if it lies no farther than the target. Reactive shots then meet partners in flight
 * before Resolve deals the hit. All candidates are compared by distance along the same path, and
 * finished shots are marked Dead but stay in the list.
 */
#include "sim/enemies/HostileSystem.h"

#include <algorithm>
#include <optional>

#include "sim/combat/Collision.h"
#include "sim/combat/ContactSystem.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/HazardReactions.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/BossHooks.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HostileSystem {

namespace {

// The shot lands on its target now; a reactive one keeps the reaction and
// partner strengths it took in flight.
void Resolve(SimWorld& world, const HostileState& shot, PlayerState* player, EffigyState* effigy) {
  const bool reactive = Reactive(shot);
  // An effigy takes precedence; without one, player is dereferenced, so the caller must pass one
  // of the two.
  if (effigy != nullptr) {
    EffigySystem::Hit(world, *effigy, world.FindEnemy(shot.OwnerId), shot.Damage,
                      reactive ? shot.Reacted : ReactedState::None, shot.ReactionB, shot.ReactionC);
  } else if (reactive) {
    HazardReactions::HitResolved(world, *player,
                                 {.Amount = shot.Damage,
                                  .SourceId = shot.OwnerId,
                                  .Group = DamageGroup::Direct,
                                  .Element = shot.GetElement(),
                                  .Cause = CauseOf(shot)},
                                 shot.Reacted, shot.ReactionB, shot.ReactionC);
  } else {
    PlayerSystem::Damage(world, *player, shot.Damage, shot.OwnerId, DamageGroup::Direct,
                         Element::None, ReactedState::None, false);
  }
}

// More than the reach plus one outside the path's box on either axis, every
// point the overlap test could measure from lies farther than the reach, so
// it could only fail: far players skip it.
bool OutsidePathBox(Vec2 p, const Capsule& path, SimScalar reach) {
  // For a path from x 0 to x 4 and a reach of 1, the margin is 2, so players left of -2 or right
  // of 6 are skipped.
  const SimScalar margin = reach + SimScalar::One;
  return p.X < SimMath::Min(path.A.X, path.B.X) - margin ||
         p.X > SimMath::Max(path.A.X, path.B.X) + margin ||
         p.Y < SimMath::Min(path.A.Y, path.B.Y) - margin ||
         p.Y > SimMath::Max(path.A.Y, path.B.Y) + margin;
}

}  // namespace

// A reactive shot can meet partners in flight and carries its reaction into the hit; other shots
// deal plain damage without an element.
bool Reactive(const HostileState& shot) {
  return shot.ReflectedElement != Element::None || shot.Shard || shot.BossShot == BossShot::Spear ||
         shot.BossShot == BossShot::RingShard || shot.BossShot == BossShot::SpiralLine;
}

AiAttack CauseOf(const HostileState& shot) {
  // The shard flag is tested first and wins over the boss shot kind. A reactive shot that matches
  // none of these cases, such as a RingShard without the flag, reports None.
  if (shot.Shard) return AiAttack::ShardVolley;
  if (shot.BossShot == BossShot::Spear) return AiAttack::IceSpearVolley;
  if (shot.BossShot == BossShot::SpiralLine) return AiAttack::RimeSpiral;
  return AiAttack::None;
}

// Gives how far the shot flies before its centre is within reach of the target; the direction must
// have unit length. With the shot at (0,0) heading (1,0), a centre at (5,3) and a reach of 5: t is
// 5, miss is 34 - 25 = 9, back is 4, and contact comes at 1.
SimScalar ContactDistance(const HostileState& shot, Vec2 centre, SimScalar reach, SimScalar max) {
  const Vec2 v = centre - shot.Position;
  const SimScalar t = Vec2::Dot(v, shot.Direction);
  const SimScalar miss = SimMath::Max(SimScalar::Zero, v.LengthSquared() - t * t);
  const SimScalar back = SimMath::Sqrt(SimMath::Max(SimScalar::Zero, reach * reach - miss));
  // A target already within reach gives a negative distance, which becomes 0, and none lies beyond
  // the path's end.
  return SimMath::Min(SimMath::Max(t - back, SimScalar::Zero), max);
}

std::shared_ptr<PlayerState> FirstPlayerOnPath(const SimWorld& world, const HostileState& shot,
                                               const Capsule& path, SimScalar pathLength,
                                               SimScalar& distance) {
  std::shared_ptr<PlayerState> best;
  // The distance stays zero when nobody is hit, so callers must look at the returned pointer
  // first.
  distance = SimScalar::Zero;
  for (const std::shared_ptr<PlayerState>& player : world.Players) {
    if (!player->Alive() ||
        OutsidePathBox(player->Position, path, Tuning::PlayerRadius + path.Radius))
      continue;
    Vec2 contact{};
    if (!Geometry::Overlaps(Capsule::Circle(player->Position, Tuning::PlayerRadius), path, contact))
      continue;
    const SimScalar d =
        ContactDistance(shot, player->Position, Tuning::PlayerRadius + shot.Radius, pathLength);
    // On a tie the player earlier in the world's list is kept.
    if (best == nullptr || d < distance) {
      best = player;
      distance = d;
    }
  }
  return best;
}

// A zone blocks only while its owner's current build holds the rule, as this is looked up on each
// call.
bool IsBlockingDome(const SimWorld& world, const EffectState& effect) {
  return !effect.Dead && effect.Source == AbilityId::GlacialField && effect.Body == Body::Zone &&
         Builds::SheetFor(world, effect.OwnerId).Has(RuleId::GlacialBastion);
}

bool TryFindDomeBlock(const SimWorld& world, const HostileState& shot, SimScalar pathLength,
                      Vec2& entryPoint, EffectState*& blockingField) {
  return TryFindDomeBlock(world, shot.Position, shot.Direction, pathLength, shot.Radius, entryPoint,
                          blockingField);
}

// Finds the nearest dome boundary on the path. A start outside measures where the shot enters, a
// start inside where it leaves.
bool TryFindDomeBlock(const SimWorld& world, Vec2 from, Vec2 direction, SimScalar pathLength,
                      SimScalar radius, Vec2& entryPoint, EffectState*& blockingField) {
  entryPoint = Vec2::Zero;
  blockingField = nullptr;
  SimScalar best{};
  for (const std::shared_ptr<EffectState>& effect : world.Effects) {
    if (!IsBlockingDome(world, *effect)) continue;
    const Capsule dome = effect->Shape();
    const SimScalar reach = dome.Radius + radius;
    const Vec2 x = from - dome.A;
    SimScalar e{};
    if (x.LengthSquared() <= reach * reach) {
      const SimScalar along = Vec2::Dot(direction, x);
      const SimScalar k = x.LengthSquared() - reach * reach;
      // This is the far root of the distance to the dome's centre being equal to reach. With a
      // reach of 3, a start 1 from the centre and a straight outward flight, along is 1 and k is
      // -8, so e is -1 + 3 = 2.
      e = -along + SimMath::Sqrt(SimMath::Max(SimScalar::Zero, along * along - k));
      // The shot stays inside for the whole path, so this dome does not stop it on this step.
      if (e > pathLength) continue;
    } else if (!Geometry::RayEntersCapsule(from, direction, pathLength, dome, reach, e)) {
      continue;
    }
    if (blockingField == nullptr || e < best) {
      best = e;
      blockingField = effect.get();
    }
  }
  if (blockingField == nullptr) return false;
  entryPoint = from + direction * best;
  return true;
}

// Unlike TryFindDomeBlock, a start inside is measured against the dome shrunk by the radius, so
// the moving circle is stopped while still wholly inside.
bool TryFindDomeEntry(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius, Vec2& point,
                      int& fieldId) {
  point = Vec2::Zero;
  fieldId = 0;
  const SimScalar length = (to - from).Length();
  // The early return also keeps the division below away from a zero length.
  if (length <= MinPathLength) return false;
  const Vec2 direction = (to - from) / length;
  bool found = false;
  SimScalar best{};
  for (const std::shared_ptr<EffectState>& effect : world.Effects) {
    if (!IsBlockingDome(world, *effect)) continue;
    const Capsule dome = effect->Shape();
    const Vec2 x = from - dome.A;
    const SimScalar x2 = x.LengthSquared();
    const SimScalar outer = dome.Radius + radius;
    SimScalar e{};
    if (x2 <= dome.Radius * dome.Radius) {
      const SimScalar inner = SimMath::Max(SimScalar::Zero, dome.Radius - radius);
      const SimScalar k = x2 - inner * inner;
      // The circle already pokes through the boundary from inside, so it is stopped where it
      // starts. For a dome of 5 and a radius of 1 the inner limit is 4: a start 4.5 from the
      // centre gives 0, while one at 3 heading straight out gives -3 + 4 = 1.
      if (k > SimScalar::Zero) {
        e = SimScalar::Zero;
      } else {
        const SimScalar along = Vec2::Dot(direction, x);
        e = -along + SimMath::Sqrt(SimMath::Max(SimScalar::Zero, along * along - k));
      }
      if (e > length) continue;
    } else if (x2 <= outer * outer) {
      // A centre outside the dome whose circle already overlaps the edge is let through; this dome
      // gives no entry.
      continue;
    } else if (!Geometry::RayEntersCapsule(from, direction, length, dome, outer, e)) {
      continue;
    }
    if (!found || e < best) {
      found = true;
      best = e;
      fieldId = effect->Id;
    }
  }
  if (found) point = from + direction * best;
  return found;
}

// A shot without a reaction may meet any partner. One that has reacted looks only for the element
// its reaction still lacks, and meets nothing if none is missing.
void MeetInFlight(SimWorld& world, HostileState& shot, const Capsule& path) {
  if (shot.Reacted == ReactedState::None) {
    ContactSystem::MeetFirst(world, shot, PartnerSide::Enemy, path, std::nullopt);
    return;
  }
  const std::optional<Element> missing = ReactionRules::Missing(shot.Reacted);
  if (missing) ContactSystem::MeetFirst(world, shot, PartnerSide::Enemy, path, missing);
}

// The boss fights lay trails behind their shots.
void ShardFlew(SimWorld& world, HostileState& shot, SimScalar before) {
  BossHooks::NotifyShotFlew(world, shot, before);
}

void ShardEnded(SimWorld& world, HostileState& shot) { BossHooks::NotifyShotEnded(world, shot); }

void Advance(SimWorld& world, int count) {
  // A negative count moves nothing, and a count above the list's size is cut to it. Shots past the
  // count wait for a later call.
  const std::size_t n =
      std::min(static_cast<std::size_t>(count < 0 ? 0 : count), world.Hostiles.size());
  const RoomShape& room = *world.Room();
  for (std::size_t i = 0; i < n; ++i) {
    HostileState& shot = *world.Hostiles[i];
    if (shot.Dead) continue;
    // An end tick below 1 means the shot does not expire by time.
    if (shot.EndTick >= 1 && world.Tick >= shot.EndTick) {
      shot.Dead = true;
      continue;
    }

    // The last step is cut to the range left: with a range of 10 and 9.8 travelled, a step of 0.5
    // becomes 0.2.
    const SimScalar step =
        SimMath::Min(shot.Speed * Tuning::TickSeconds, shot.Range - shot.Travelled);
    const Vec2 aim = shot.Position + shot.Direction * step;
    Vec2 end = aim;
    const bool wall = Collision::SweepHitsWall(room, shot.Position, aim, shot.Radius, end, false,
                                               RoomSolids::EnemySolids(world, RoomSolids::Empty));
    // The barrel is only looked up here. It is damaged at the end, if no target or dome stopped
    // the shot before the wall.
    const int barrel =
        wall ? Demolition::BarrelAtImpact(world, shot.Position, end, shot.Radius + BarrelMargin)
             : -1;

    const SimScalar d = Vec2::Distance(shot.Position, end);
    const Capsule path(shot.Position, end, shot.Radius);
    const SimScalar before = shot.Travelled;

    SimScalar contact{};
    std::shared_ptr<PlayerState> player = FirstPlayerOnPath(world, shot, path, d, contact);
    std::shared_ptr<EffigyState> effigy;
    // Effigies do not block shots in general; only the one the shot was aimed at can be hit.
    if (shot.TargetId != 0) {
      for (const std::shared_ptr<EffigyState>& candidate : world.Effigies) {
        if (candidate->Id != shot.TargetId) continue;
        Vec2 touch{};
        if (candidate->Alive() &&
            Geometry::Overlaps(Capsule::Circle(candidate->Position, Tuning::EffigyRadius), path,
                               touch)) {
          const SimScalar at =
              ContactDistance(shot, candidate->Position, Tuning::EffigyRadius + shot.Radius, d);
          // The effigy must be strictly nearer to replace the player, so a tie goes to the player.
          if (player == nullptr || at < contact) {
            effigy = candidate;
            player = nullptr;
            contact = at;
          }
        }
        break;
      }
    }
    const bool target = player != nullptr || effigy != nullptr;

    Vec2 entry{};
    EffectState* dome = nullptr;
    // A dome at the same distance as the target still protects it. The search covers the clipped
    // distance d, so domes behind a wall play no part.
    if (TryFindDomeBlock(world, shot, d, entry, dome) &&
        (!target || Vec2::Distance(shot.Position, entry) <= contact)) {
      // The distance is added before the position is overwritten, since it is measured from the
      // old position.
      shot.Travelled += Vec2::Distance(shot.Position, entry);
      shot.Position = entry;
      ShardFlew(world, shot, before);
      shot.Dead = true;
      world.Emit(SimEvent{.Type = SimEventType::ShotBlocked,
                          .Subject = shot.Id,
                          .Other = dome->Id,
                          .Position = entry});
      ShardEnded(world, shot);
      continue;
    }

    if (Reactive(shot)) {
      // Partners are met only up to the contact point, not behind the target. This runs before
      // Resolve, which reads the reaction as left here.
      const SimScalar c = target ? contact : d;
      MeetInFlight(world, shot,
                   Capsule(shot.Position, shot.Position + shot.Direction * c, shot.Radius));
    }

    shot.Travelled += d;
    shot.Position = end;
    ShardFlew(world, shot, before);

    // A target found on the path settles the shot even when it also reached a wall, so the barrel
    // there is spared.
    if (target) {
      Resolve(world, shot, player.get(), effigy.get());
      shot.Dead = true;
      ShardEnded(world, shot);
    } else if (wall || shot.Travelled >= shot.Range - RangeTolerance) {
      if (barrel >= 0) Demolition::Damage(world, barrel, shot.Damage);
      shot.Dead = true;
      ShardEnded(world, shot);
    }
  }
}

}  // namespace sim::HostileSystem
