#include "sim/combat/ContactSystem.h"

#include <algorithm>
#include <span>
#include <vector>

#include "sim/combat/BurstReactions.h"
#include "sim/combat/EffectReactions.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/ReachBox.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SegmentBox.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"

namespace sim::ContactSystem {

namespace {

bool AnyOtherPartner(const SimWorld& world) {
  return !world.Hazards.empty() || (world.Run != nullptr && !world.Run->Frost.empty()) ||
         (world.Boss != nullptr && !world.Boss->Lich.Frost.empty()) ||
         Partners::GroundCount(world) >= 1 || !world.Orbits.empty() || !world.RecentBursts.empty();
}

// The world's scratch for the states before the pass, grown to
// max(count, twice its length) when short.
std::span<ReactedState> BeforeScratch(std::vector<ReactedState>& held, std::size_t count) {
  if (held.size() < count) held.resize(std::max(count, 2 * held.size()));
  return std::span<ReactedState>(held.data(), held.size());
}

// The contact pass's projectiles' shapes and boxes, remade from the list's
// entry `from` on: only a reaction changes an effect within the pass, and
// a projectile's shape reads its fields alone.
void Reshape(const SimWorld& world, std::span<const std::size_t> projectiles,
             std::vector<Capsule>& shapes, std::vector<SegmentBox>& boxes, std::size_t from) {
  for (std::size_t k = from; k < projectiles.size(); ++k) {
    shapes[k] = world.Effects[projectiles[k]]->Shape();
    boxes[k] = SegmentBox::Of(shapes[k]);
  }
}

// A pair's reaction, from the point where its shapes were found to touch.
void ReactPair(SimWorld& world, EffectState& e, EffectState& f, EffectState* reacted,
               EffectState* met, Vec2 contact) {
  if (e.Body == sim::Body::Burst)
    contact = BurstReactions::ContactPoint(f, e.Shape());
  else if (f.Body == sim::Body::Burst)
    contact = BurstReactions::ContactPoint(e, f.Shape());
  if (reacted != nullptr)
    EffectReactions::ResolveVelmora(world, *reacted, Partner::Of(*met), contact);
  else if (e.Body == sim::Body::Burst)
    EffectReactions::Resolve(world, f, e, contact);
  else
    EffectReactions::Resolve(world, e, f, contact);
}

}  // namespace

bool CanContact(const EffectState& effect) { return !effect.Dead && !effect.HasReacted; }

bool CanPair(const EffectState& a, const EffectState& b) { return CanContact(a) && CanContact(b); }

bool CompletesVelmora(const EffectState& effect) {
  return !effect.Dead && effect.HasReacted && ReactionRules::Missing(effect.Reacted).has_value() &&
         effect.Body == sim::Body::Projectile;
}

bool IsMissingFor(const EffectState& reacted, const EffectState& other) {
  return !other.Dead && !other.HasReacted &&
         ReactionRules::Missing(reacted.Reacted) == other.Element;
}

bool VelmoraPair(EffectState& a, EffectState& b, EffectState*& reacted, EffectState*& met) {
  reacted = nullptr;
  met = nullptr;
  if (CompletesVelmora(a) && IsMissingFor(a, b)) {
    reacted = &a;
    met = &b;
    return true;
  }
  if (CompletesVelmora(b) && IsMissingFor(b, a)) {
    reacted = &b;
    met = &a;
    return true;
  }
  return false;
}

bool ProjectilePartner(const EffectState& other, int tick) {
  return other.Body == sim::Body::Projectile || other.ReactsAsArea() ||
         BurstReactions::IsDue(other, tick);
}

bool BodiesCanReact(const EffectState& a, const EffectState& b, int tick) {
  if (a.Body != sim::Body::Projectile)
    return b.Body == sim::Body::Projectile && ProjectilePartner(a, tick);
  return ProjectilePartner(b, tick);
}

void Resolve(SimWorld& world) {
  const std::size_t n = world.Effects.size();
  std::span<ReactedState> before{};
  if (AnyOtherPartner(world)) {
    before = BeforeScratch(world.Query.Reacted, n).first(n);
    for (std::size_t k = 0; k < n; ++k) before[k] = world.Effects[k]->Reacted;
  }

  // An effect's body is set at its making, so the pass's projectiles are
  // listed once, with their shapes: an effect of any other body pairs with
  // a projectile only, and each pair skipped for it would have been turned
  // away untouched. The lists borrow the area labelling's, which that pass
  // refills after this one.
  std::vector<std::size_t>& projectiles = world.Query.LabelAreas;
  std::vector<Capsule>& shapes = world.Query.LabelAreaShapes;
  std::vector<SegmentBox>& boxes = world.Query.LabelAreaBoxes;
  projectiles.clear();
  shapes.clear();
  boxes.clear();
  for (std::size_t k = 0; k < n; ++k) {
    const EffectState& effect = *world.Effects[k];
    if (effect.Body != sim::Body::Projectile) continue;
    projectiles.push_back(k);
    shapes.push_back(effect.Shape());
    boxes.push_back(SegmentBox::Of(shapes.back()));
  }
  // The first listed projectile past the effect the pass is at.
  std::size_t after = 0;

  for (std::size_t i = 0; i < n; ++i) {
    EffectState& e = *world.Effects[i];
    while (after < projectiles.size() && projectiles[after] <= i) ++after;
    if (e.Dead) continue;
    const bool fresh = !e.HasReacted;
    if (!fresh && !CompletesVelmora(e)) continue;
    if (e.Body == sim::Body::Projectile) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (fresh && (e.Dead || e.HasReacted)) break;
        EffectState& f = *world.Effects[j];
        if (f.Dead || f.Element == e.Element || !BodiesCanReact(e, f, world.Tick)) continue;
        EffectState* reacted = nullptr;
        EffectState* met = nullptr;
        // Only an effect that has reacted completes a triple.
        const bool triple = (e.HasReacted || f.HasReacted) && VelmoraPair(e, f, reacted, met);
        if (!triple && !CanPair(e, f)) continue;
        Vec2 contact{};
        if (!ReachBox::Touch(e.Shape(), f.Shape(), contact)) continue;
        ReactPair(world, e, f, triple ? reacted : nullptr, met, contact);
        Reshape(world, projectiles, shapes, boxes, after);
      }
      continue;
    }
    // Its shape is made where the first pair needs it, and again after a
    // reaction; whether it meets projectiles is asked of it alone, so it
    // changes only there too.
    if (!ProjectilePartner(e, world.Tick)) continue;
    bool shaped = false;
    Capsule own{};
    SegmentBox ownBox{};
    for (std::size_t k = after; k < projectiles.size(); ++k) {
      EffectState& f = *world.Effects[projectiles[k]];
      if (f.Dead || f.Element == e.Element) continue;
      EffectState* reacted = nullptr;
      EffectState* met = nullptr;
      const bool triple = (e.HasReacted || f.HasReacted) && VelmoraPair(e, f, reacted, met);
      if (!triple && !CanPair(e, f)) continue;
      if (!shaped) {
        own = e.Shape();
        ownBox = SegmentBox::Of(own);
        shaped = true;
      }
      Vec2 contact{};
      if (ReachBox::Apart(own, ownBox, shapes[k], boxes[k]) ||
          !Geometry::Overlaps(own, shapes[k], contact))
        continue;
      ReactPair(world, e, f, triple ? reacted : nullptr, met, contact);
      Reshape(world, projectiles, shapes, boxes, after);
      shaped = false;
      if ((fresh && (e.Dead || e.HasReacted)) || !ProjectilePartner(e, world.Tick)) break;
    }
  }

  MeetPartners(world, before, n);
  LabelAreaOverlaps(world);
  LabelOrbs(world);
}

void MeetPartners(SimWorld& world, std::span<const ReactedState> before, std::size_t count) {
  if (before.empty()) return;
  for (std::size_t k = 0; k < count; ++k) {
    EffectState& effect = *world.Effects[k];
    if (effect.Dead || effect.Body != sim::Body::Projectile || effect.Element == sim::Element::None)
      continue;
    if (effect.Reacted != before[k]) continue;  // reacted in the pair pass
    if (effect.HasReacted && !CompletesVelmora(effect)) continue;
    if (BurstReactions::MeetProjectile(world, effect)) continue;
    const std::optional<sim::Element> missing =
        effect.HasReacted ? ReactionRules::Missing(effect.Reacted) : std::nullopt;
    MeetFirst(world, effect, PartnerSide::Player, effect.Shape(), missing);
  }
}

bool MeetFirst(SimWorld& world, IReactor& reactor, PartnerSide side, const Capsule& shape,
               std::optional<sim::Element> missing) {
  const sim::Element element = reactor.GetElement();
  if (side == PartnerSide::Enemy) {
    for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
      const EnemyAttackDecl& decl = world.EnemyAttackDecls[i];
      if (decl.Element == sim::Element::None || decl.Element == element ||
          decl.SourceKey == reactor.GetId())
        continue;
      if (Meets(world, reactor, Partner::Of(decl), shape, missing)) return true;
    }
  }
  if (side == PartnerSide::Player && element != sim::Element::Fire &&
      Partners::AnyOrbNear(world, shape, [&](const Partner& orb) {
        return Meets(world, reactor, orb, shape, missing);
      }))
    return true;
  // The shape's box, made for the first lava grate.
  SegmentBox box{};
  bool boxMade = false;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    HazardState& hazard = *world.Hazards[i];
    const sim::Element hazardElement = HazardKinds::ElementOf(hazard.Kind);
    if (hazardElement == sim::Element::None || hazardElement == element ||
        !Partners::Live(hazard, world.Tick))
      continue;
    // Meets' own first refusals, before the partner record is made.
    if (missing && hazardElement != *missing) continue;
    if (hazard.Kind == HazardKind::Lava) {
      if (!boxMade) {
        box = SegmentBox::Of(shape);
        boxMade = true;
      }
      if (ReachBox::LavaApart(box, hazard.Position, hazard.Radius)) continue;
    } else if (ReachBox::Apart(shape, Partners::ShapeOf(hazard, world.Tick))) {
      continue;
    }
    if (Meets(world, reactor, Partner::Of(hazard), shape, missing)) return true;
  }
  // Every ground partner has one element: one the search turns away skips them all.
  const sim::Element ground = Partners::GroundElement(world);
  if (ground != element && (!missing || ground == *missing) &&
      Partners::AnyGround(world, [&](const Partner& partner) {
        return partner.Id() != reactor.GetId() && partner.Element() != element &&
               Meets(world, reactor, partner, shape, missing);
      }))
    return true;
  if (element != sim::Element::Frost && Meets(world, reactor, Partner::Frost, shape, missing))
    return true;
  return false;
}

bool Meets(SimWorld& world, IReactor& reactor, const Partner& partner, const Capsule& shape,
           std::optional<sim::Element> missing) {
  if (missing && partner.Element() != *missing) return false;
  Vec2 contact{};
  if (!Partners::Reaches(world, partner, shape, contact)) return false;
  if (missing)
    EffectReactions::ResolveVelmora(world, reactor, partner, contact);
  else
    EffectReactions::Resolve(world, reactor, partner, contact);
  return true;
}

}  // namespace sim::ContactSystem
