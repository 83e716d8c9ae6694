/*
 * Remembers fired bursts for a few ticks, so that a burst or projectile arriving slightly later
 * can still react with them. Record stores a snapshot in world.RecentBursts, First and
 * MeetProjectile search the list, and Prune drops old entries. The searches do not look at age, so
 * Prune has to run for the window to hold.
 */
#include "sim/combat/BurstReactions.h"

#include <algorithm>

#include "sim/combat/EffectReactions.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimWorld.h"

namespace sim::BurstReactions {

void Record(SimWorld& world, const EffectState& burst) {
  if (burst.Element == sim::Element::None) return;
  world.RecentBursts.emplace_back(burst.Id, burst.Element, burst.Shape(),
                                  burst.HitValueAt(world.Tick), world.Tick);
}

void Prune(SimWorld& world) {
  const int tick = world.Tick;
  std::erase_if(world.RecentBursts, [tick](const RecentBurst& recent) {
    // A burst fired at tick 100 is kept through tick 100 + WindowTicks and goes one tick later.
    return tick - recent.FiredTick > WindowTicks;
  });
}

Partner First(const SimWorld& world, const EffectState& burst, const Capsule& shape,
              std::optional<sim::Element> exclude, const Capsule* alsoTouching) {
  const Partner p = Partners::First(world, PartnerSide::Player, burst.Element, shape, exclude, true,
                                    burst.Id, alsoTouching);
  // Partners present now take precedence over remembered bursts.
  if (!p.IsNone()) return p;
  if (burst.Element == sim::Element::None) return Partner::None;
  for (const RecentBurst& recent : world.RecentBursts) {
    // An empty exclude equals no element, so it rules nothing out.
    if (recent.Id == burst.Id || recent.Element == burst.Element || exclude == recent.Element)
      continue;
    const Partner q = Partner::Of(recent);
    Vec2 contact{};
    if (Partners::Touches(world, q, shape, contact) &&
        Partners::TouchesAlso(world, q, alsoTouching))
      return q;
  }
  return Partner::None;
}

bool IsDue(const EffectState& burst, int tick) {
  return burst.Body == sim::Body::Burst && !burst.Dead && !burst.Fired && burst.FireTick <= tick;
}

bool MeetProjectile(SimWorld& world, EffectState& projectile) {
  const std::optional<sim::Element> missing =
      projectile.HasReacted ? ReactionRules::Missing(projectile.Reacted) : std::nullopt;
  const Capsule shape = projectile.Shape();
  // Indexed: resolving emits events but never changes this list.
  for (std::size_t i = 0; i < world.RecentBursts.size(); ++i) {
    const RecentBurst recent = world.RecentBursts[i];
    // Once the projectile has a pair, only the element that pair lacks will do, and the meeting
    // resolves as Velmora. The first burst touched ends the search.
    if (recent.Element == projectile.Element || (missing && recent.Element != *missing)) continue;
    const Partner partner = Partner::Of(recent);
    Vec2 contact{};
    if (!Partners::Touches(world, partner, shape, contact)) continue;
    const Vec2 point = ContactPoint(projectile, recent.Shape);
    if (missing)
      EffectReactions::ResolveVelmora(world, projectile, partner, point);
    else
      EffectReactions::Resolve(world, projectile, partner, point);
    return true;
  }
  return false;
}

Vec2 ContactPoint(const EffectState& projectile, const Capsule& burst) {
  const Vec2 delta = projectile.Position - projectile.PreviousPosition;
  const SimScalar length = delta.Length();
  // A projectile that has not moved has no direction; the test avoids dividing by zero.
  const Vec2 direction = length > SimScalar::Zero ? delta * (SimScalar::One / length) : Vec2::Zero;
  SimScalar t{};
  // The projectile's radius is added to the burst's, so its centre can be traced as a ray: radii
  // 0.5 and 3 give 3.5. Without an entry point, its present position serves.
  if (Geometry::RayEntersCapsule(projectile.PreviousPosition, direction, length, burst,
                                 projectile.Radius + burst.Radius, t))
    return projectile.PreviousPosition + direction * t;
  return projectile.Position;
}

}  // namespace sim::BurstReactions
