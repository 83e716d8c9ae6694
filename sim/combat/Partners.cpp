/*
 * Searches the world for the first thing of another element that a shape touches, and measures how
 * strong it is in a reaction. A search goes through player areas, declared enemy attacks, cinder
 * orbs, hazards, boss ground and frost, and the side decides which of the first three are looked
 * at. Each candidate is wrapped in a Partner, whose Kind selects how element, shape, contact and
 * strength are found. Effects, hazards and orbits are only pointed to, so a Partner must not
 * outlive them; enemy attacks and bursts are held by value.
 */
#include "sim/combat/Partners.h"

#include "sim/combat/HazardMaking.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/ReachBox.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

Partner Partner::Of(EffectState& effect) noexcept {
  return Partner(PartnerKind::Effect, &effect, nullptr, nullptr, 0, Capsule{}, EnemyAttackDecl{},
                 RecentBurst{});
}

Partner Partner::Of(HazardState& hazard) noexcept {
  return Partner(PartnerKind::Hazard, nullptr, &hazard, nullptr, 0, Capsule{}, EnemyAttackDecl{},
                 RecentBurst{});
}

// The caller supplies the shape because an orb's place is worked out from the tick and the owner's
// position (see OrbOf). The record therefore describes the orb at that one tick.
Partner Partner::Of(OrbitState& orbit, int orb, Capsule shape) noexcept {
  return Partner(PartnerKind::Orb, nullptr, nullptr, &orbit, orb, shape, EnemyAttackDecl{},
                 RecentBurst{});
}

Partner Partner::Of(const EnemyAttackDecl& attack) noexcept {
  return Partner(PartnerKind::EnemyAttack, nullptr, nullptr, nullptr, 0, Capsule{}, attack,
                 RecentBurst{});
}

Partner Partner::Of(const RecentBurst& burst) noexcept {
  return Partner(PartnerKind::Burst, nullptr, nullptr, nullptr, 0, Capsule{}, EnemyAttackDecl{},
                 burst);
}

sim::Element Partner::Element() const noexcept {
  switch (Kind) {
    case PartnerKind::Effect:
      return Effect->Element;
    case PartnerKind::Hazard:
      return HazardKinds::ElementOf(Hazard->Kind);
    case PartnerKind::Frost:
      return sim::Element::Frost;
    case PartnerKind::Orb:
      return sim::Element::Fire;
    case PartnerKind::EnemyAttack:
      return Attack.Element;
    case PartnerKind::Burst:
      return Burst.Element;
  }
  return sim::Element::None;
}

// This is the id that First compares with selfId. Frost, and an effect partner without an effect,
// answer 0. Every trail segment made in GroundAt answers with the boss's EnemyId, so the segments
// cannot be told apart by id.
int Partner::Id() const noexcept {
  switch (Kind) {
    case PartnerKind::Effect:
      return Effect == nullptr ? 0 : Effect->Id;
    case PartnerKind::Hazard:
      return Hazard->Id;
    case PartnerKind::Frost:
      return 0;
    case PartnerKind::Orb:
      return Orbit->Id;
    case PartnerKind::EnemyAttack:
      return Attack.SourceKey;
    case PartnerKind::Burst:
      return Burst.Id;
  }
  return 0;
}

namespace Partners {

namespace {

// Refuses the searcher's own element, the excluded one and the searcher itself. A frost searcher
// with id 7 that excludes fire accepts a storm candidate with id 9, but neither a fire one nor any
// candidate with id 7.
bool Qualifies(sim::Element candidate, int candidateId, sim::Element element,
               std::optional<sim::Element> exclude, int selfId) {
  return candidate != element && (!exclude || candidate != *exclude) && candidateId != selfId;
}

}  // namespace

// Each group is walked in list order and the first match returns at once, so distance never ranks
// candidates: an area early in the list beats a nearer one behind it. Reordering the groups or the
// lists changes which reaction happens.
Partner First(const SimWorld& world, PartnerSide side, sim::Element element, const Capsule& shape,
              std::optional<sim::Element> exclude, bool oneShots, int selfId,
              const Capsule* alsoTouching) {
  Vec2 contact{};
  if (side == PartnerSide::Player) {
    for (std::size_t i = 0; i < world.Effects.size(); ++i) {
      EffectState& effect = *world.Effects[i];
      if (effect.Dead || !effect.ReactsAsArea()) continue;
      if (!Qualifies(effect.Element, effect.Id, element, exclude, selfId)) continue;
      // An area measured by its shape alone is turned away on the box first.
      if (effect.OverlapsByShape() ? !ReachBox::Touch(shape, effect.Shape(), contact)
                                   : !effect.OverlapsShape(shape, contact))
        continue;
      const Partner partner = Partner::Of(effect);
      if (TouchesAlso(world, partner, alsoTouching)) return partner;
    }
  }
  // A searcher without an element can still pair with a player area, but with nothing below this
  // line. The check has to stay behind the effects loop for that to hold.
  if (element == sim::Element::None) return Partner::None;

  if (side == PartnerSide::Enemy || (side == PartnerSide::Level && oneShots)) {
    // Burst declarations count only for an Enemy search that allows one-shots. A Level search with
    // oneShots reads the same list but skips them, and without oneShots it does not read the list
    // at all.
    const bool burstsCount = side == PartnerSide::Enemy && oneShots;
    for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
      const EnemyAttackDecl& decl = world.EnemyAttackDecls[i];
      if (decl.Element == sim::Element::None || (decl.Burst && !burstsCount)) continue;
      if (!Qualifies(decl.Element, decl.SourceKey, element, exclude, selfId)) continue;
      const Partner partner = Partner::Of(decl);
      if (Touches(world, partner, shape, contact) && TouchesAlso(world, partner, alsoTouching))
        return partner;
    }
  }

  // Orbs are always fire, so a fire searcher, or one that excludes fire, can skip them without
  // placing a single orb.
  if (side == PartnerSide::Player && element != sim::Element::Fire &&
      exclude != sim::Element::Fire) {
    Partner found = Partner::None;
    // AnyOrbNear passes over whole orbits by their ring. The box test in the visitor is still
    // needed, because a ring within reach does not mean that this orb is.
    if (AnyOrbNear(world, shape, [&](const Partner& partner) {
          if (!ReachBox::Touch(partner.OrbShape, shape, contact) ||
              !TouchesAlso(world, partner, alsoTouching))
            return false;
          found = partner;
          return true;
        }))
      return found;
  }

  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    HazardState& hazard = *world.Hazards[i];
    // A ticking hazard is live from LiveTick up to, but not including, EndTick; a one-shot is live
    // only on LiveTick itself. Without oneShots the next check drops the one-shot kinds even on
    // that tick.
    if (hazard.Id == selfId || !Live(hazard, world.Tick)) continue;
    if (!oneShots && !HazardKinds::Ticks(hazard.Kind)) continue;
    const sim::Element hazardElement = HazardKinds::ElementOf(hazard.Kind);
    if (hazardElement == sim::Element::None || hazardElement == element || hazardElement == exclude)
      continue;
    // Reaches' own refusal, before the partner record is made.
    if (hazard.Kind != HazardKind::Lava && ReachBox::Apart(shape, ShapeOf(hazard, world.Tick)))
      continue;
    // Lava arrives here without the box test, since its reach is measured by LavaDistance and not
    // by the circle that ShapeOf gives it.
    const Partner partner = Partner::Of(hazard);
    if (Reaches(world, partner, shape, contact) && TouchesAlso(world, partner, alsoTouching))
      return partner;
  }

  // The partner handed to the visitor lives inside AnyGround's loop, so a match is copied out here
  // before the visit ends.
  Partner ground = Partner::None;
  if (AnyGround(world, [&](const Partner& partner) {
        if (!Qualifies(partner.Element(), partner.Id(), element, exclude, selfId) ||
            !Touches(world, partner, shape, contact) || !TouchesAlso(world, partner, alsoTouching))
          return false;
        ground = partner;
        return true;
      }))
    return ground;

  // Frost is tried last, so it decides a reaction only when nothing else was found. It goes by id
  // 0, which means a search whose selfId is 0 never gets it.
  if (element != sim::Element::Frost && exclude != sim::Element::Frost &&
      Qualifies(sim::Element::Frost, 0, element, exclude, selfId)) {
    if (Touches(world, Partner::Frost, shape, contact) &&
        TouchesAlso(world, Partner::Frost, alsoTouching))
      return Partner::Frost;
  }
  return Partner::None;
}

Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  bool oneShots) {
  return First(world, PartnerSide::Player, effect.Element, shape, std::nullopt, oneShots, effect.Id,
               nullptr);
}

Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  std::optional<sim::Element> exclude, bool oneShots) {
  return First(world, PartnerSide::Player, effect.Element, shape, exclude, oneShots, effect.Id,
               nullptr);
}

// The partner must touch both capsules, but not at a common spot, as each is tested alone. An area
// that overlaps shape and misses body is passed over, and the search goes on to the next
// candidate.
Partner FirstAreaFor(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                     const Capsule& body, bool oneShots) {
  return First(world, PartnerSide::Player, effect.Element, shape, std::nullopt, oneShots, effect.Id,
               &body);
}

bool TouchesAlso(const SimWorld& world, const Partner& partner, const Capsule* alsoTouching) {
  if (alsoTouching == nullptr) return true;
  Vec2 contact{};
  return Reaches(world, partner, *alsoTouching, contact);
}

bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, Vec2& contact) {
  return Touches(world, partner, shape, world.Tick, contact);
}

// Touches dereferences Layout and Grid without asking again, so these null checks guard it. Frost
// still stored in the run outside the Fighting phase counts as no frost.
const RunState* FloorFrost(const SimWorld& world) {
  const RunState* run = world.Run.get();
  if (run != nullptr && !run->Frost.empty() && run->Phase == RoomPhase::Fighting &&
      run->Layout != nullptr && run->Layout->Grid != nullptr)
    return run;
  return nullptr;
}

// Any boss makes this false, as its own frost is not looked at here. A false answer therefore
// means only that the frost still has to be tested.
bool FrostNowhere(const SimWorld& world) {
  return world.Boss == nullptr && FloorFrost(world) == nullptr;
}

bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, int tick,
             Vec2& contact) {
  switch (partner.Kind) {
    case PartnerKind::Effect:
      if (partner.Effect == nullptr) break;
      return partner.Effect->OverlapsShape(shape, contact);
    case PartnerKind::Hazard: {
      const HazardState& hazard = *partner.Hazard;
      if (hazard.Kind == HazardKind::Lava) {
        // Takes the point on the searching capsule's axis nearest the lava's Position and measures
        // the lava from there. With a shape radius of 2, a distance of 1.5 touches and 2.5 does
        // not. The contact reported is thus a point on the searcher's axis, not on the lava.
        contact = Geometry::ClosestPointOnSegment(shape.A, shape.B, hazard.Position);
        return HazardMaking::LavaDistance(hazard.Position, hazard.Radius, contact) <= shape.Radius;
      }
      return Geometry::Overlaps(shape, ShapeOf(partner, tick), contact);
    }
    case PartnerKind::Orb:
      return Geometry::Overlaps(shape, partner.OrbShape, contact);
    case PartnerKind::EnemyAttack:
      return partner.Attack.Covers(shape, contact);
    case PartnerKind::Burst:
      return Geometry::Overlaps(shape, partner.Burst.Shape, contact);
    case PartnerKind::Frost: {
      // The Lich's frost floor comes first.
      if (world.Boss != nullptr && LichFrost::Touches(world.Boss->Lich, shape, contact))
        return true;
      if (const RunState* run = FloorFrost(world))
        return Permafrost::FrostTouches(run->Layout->Grid.get(), run->Frost, shape, contact);
      break;
    }
  }
  // Reached by the cases that break, such as an effect partner with no effect or frost that is
  // nowhere. The cases that return directly leave contact as their own test set it, so read it
  // only after true.
  contact = Vec2::Zero;
  return false;
}

// Lava, effects, enemy attacks and frost have no box shortcut here and fall through to the full
// measure in Touches.
bool Reaches(const SimWorld& world, const Partner& partner, const Capsule& shape, Vec2& contact) {
  switch (partner.Kind) {
    case PartnerKind::Hazard:
      if (partner.Hazard->Kind == HazardKind::Lava) break;
      return ReachBox::Touch(shape, ShapeOf(partner, world.Tick), contact);
    case PartnerKind::Orb:
      return ReachBox::Touch(shape, partner.OrbShape, contact);
    case PartnerKind::Burst:
      return ReachBox::Touch(shape, partner.Burst.Shape, contact);
    default:
      break;
  }
  return Touches(world, partner, shape, world.Tick, contact);
}

Capsule ShapeOf(const Partner& partner, int tick) {
  switch (partner.Kind) {
    case PartnerKind::Effect:
      return partner.Effect == nullptr ? Capsule{} : partner.Effect->Shape();
    case PartnerKind::Hazard:
      return ShapeOf(*partner.Hazard, tick);
    case PartnerKind::Orb:
      return partner.OrbShape;
    case PartnerKind::EnemyAttack:
      return partner.Attack.Shape;
    case PartnerKind::Burst:
      return partner.Burst.Shape;
    case PartnerKind::Frost:
      break;
  }
  return Capsule{};
}

// Only FrostCreep uses the tick, because its radius depends on it. Cracks and trails stretch from
// Position to SegmentEnd; every other kind, lava included, is a plain circle, though Touches
// measures lava in its own way.
Capsule ShapeOf(const HazardState& hazard, int tick) {
  if (hazard.Kind == HazardKind::IceTrail || hazard.Kind == HazardKind::MoltenCrack ||
      EliteHazards::IsTrail(hazard.Kind))
    return Capsule(hazard.Position, hazard.SegmentEnd, hazard.Radius);
  if (hazard.Kind == HazardKind::FrostCreep)
    return Capsule::Circle(hazard.Position, HazardSystem::CreepRadius(hazard, tick));
  return Capsule::Circle(hazard.Position, hazard.Radius);
}

bool OrbitOutOfReach(const SimWorld& world, const OrbitState& orbit, const PlayerState& owner,
                     const Capsule& shape) {
  // The subtraction is done in 64 bits so that distant ticks cannot overflow an int. An orbit
  // begun at tick 40 has turned for 60 ticks at tick 100 and may be ruled out by its box. One
  // whose StartTick lies ahead gives a negative number and answers false, which leaves each orb to
  // be tested.
  const std::int64_t turned = std::int64_t{world.Tick} - orbit.StartTick;
  return turned >= 0 && turned < (std::int64_t{1} << 24) &&
         ReachBox::OrbitApart(shape, owner.Position, Tuning::CinderOrbitRadius, orbit.HitRadius);
}

Partner OrbOf(const SimWorld& world, OrbitState& orbit, int orb, const PlayerState& owner) {
  const Vec2 position = OrbitSystem::OrbPosition(orbit, orb, SimScalar(world.Tick), owner.Position);
  return Partner::Of(orbit, orb, Capsule::Circle(position, orbit.HitRadius));
}

namespace {

// The trail glows only inside its live window.
bool TrailLive(const HoundState& hound, int tick) {
  // A TrailLiveTick below 1 means there is no trail. With a live tick of 100 and an end tick of
  // 160, the trail counts on ticks 100 to 159.
  return hound.TrailLiveTick >= 1 && hound.TrailLiveTick <= tick && tick < hound.TrailEndTick;
}

}  // namespace

int GroundCount(const SimWorld& world) {
  const BossState* boss = world.Boss.get();
  if (boss == nullptr || boss->InRift() || boss->Ai.State.Stage == AiStage::Dead) return 0;
  if (boss->Kind == EnemyKind::ForgeBoss) {
    if (boss->Ai.State.Attack != AiAttack::GreatForging) return 0;
    // For the Forge this is an upper limit, not the number of cracks: a ground index is the
    // hazard's own index in the list, and GroundAt refuses the entries that are not live cracks.
    return static_cast<int>(world.Hazards.size());
  }
  if (boss->Kind == EnemyKind::LibraryBoss) {
    if (boss->Ai.State.Attack == AiAttack::StormCircuit || !TrailLive(boss->Hound, world.Tick))
      return 0;
    return static_cast<int>(boss->Hound.TrailStarts.size());
  }
  return 0;
}

// The answer rests on the count alone, so Fire can come back while none of the hazards is a live
// crack yet. A count above zero also proves that Boss is not null.
sim::Element GroundElement(const SimWorld& world) {
  if (GroundCount(world) == 0) return sim::Element::None;
  return world.Boss->Kind == EnemyKind::LibraryBoss ? sim::Element::Storm : sim::Element::Fire;
}

// Expects an index below this tick's GroundCount, as AnyGround passes it: the boss's stage and
// attack are checked there and not again here. False marks a gap in the list rather than its end,
// so a walk has to go on.
bool GroundAt(const SimWorld& world, int index, Partner& partner) {
  partner = Partner::None;
  const BossState* boss = world.Boss.get();
  if (boss == nullptr || index < 0) return false;
  const auto at = static_cast<std::size_t>(index);
  const SimScalar floor = RunState::BossFloorMultiplier(boss->Floor);
  if (boss->Kind == EnemyKind::LibraryBoss) {
    const HoundState& hound = boss->Hound;
    if (at >= hound.TrailStarts.size() || at >= hound.TrailEnds.size()) return false;
    constexpr SimScalar TrailValue = 8;
    const SimScalar value = TrailValue * floor;
    const SimScalar life =
        SimScalar(hound.TrailEndTick - hound.TrailLiveTick) * Tuning::TickSeconds;
    // Spreads the value over the trail's live time. With a floor multiplier of 1 and a life of 4
    // seconds, 8 becomes a rate of 2 per second. Max keeps the divisor at one tick or more when
    // the life is zero.
    const SimScalar rate = value / SimMath::Max(Tuning::TickSeconds, life);
    partner = Partner::Of(EnemyAttackDecl::Segment(boss->EnemyId, sim::Element::Storm,
                                                   hound.TrailStarts[at], hound.TrailEnds[at],
                                                   HoundState::TrailHalfWidth, value, false, rate));
    return true;
  }
  if (at >= world.Hazards.size()) return false;
  const HazardState& crack = *world.Hazards[at];
  if (crack.Kind != HazardKind::DormantCrack || world.Tick < crack.LiveTick ||
      world.Tick >= crack.EndTick)
    return false;
  const SimScalar value = Tuning::ForgeNovaUltimateTotalDamage * floor;
  partner = Partner::Of(
      EnemyAttackDecl::Segment(crack.Id, sim::Element::Fire, crack.Position, crack.SegmentEnd,
                               Tuning::GreatForgingWidth * SimScalar::Decimal("0.5"), value, false,
                               value / Tuning::UltimateWindowSeconds));
  return true;
}

SimScalar Dps(const HazardState& hazard) {
  if (!HazardKinds::Ticks(hazard.Kind)) return SimScalar::Zero;
  return hazard.Damage / Tuning::BurnTickInterval;
}

// A one-shot counts with its full damage, a lasting partner with what it deals in HitValueSeconds.
// If that were 2 seconds, a hazard dealing 6 per second would count as a hit of 12. An enemy
// attack is lasting when its Rate is above zero, and its Value is then ignored.
SimScalar HitValue(const SimWorld& world, const Partner& partner) {
  switch (partner.Kind) {
    case PartnerKind::Effect:
      return partner.Effect == nullptr ? SimScalar::Zero : partner.Effect->HitValueAt(world.Tick);
    case PartnerKind::Hazard:
      if (!HazardKinds::Ticks(partner.Hazard->Kind)) return partner.Hazard->Damage;
      return Dps(*partner.Hazard) * Tuning::HitValueSeconds;
    case PartnerKind::Orb:
      return partner.Orbit->Damage;
    case PartnerKind::EnemyAttack:
      if (partner.Attack.Rate > SimScalar::Zero)
        return partner.Attack.Rate * Tuning::HitValueSeconds;
      return partner.Attack.Value;
    case PartnerKind::Burst:
      return partner.Burst.HitValue;
    case PartnerKind::Frost:
      break;
  }
  return SimScalar::Zero;
}

// Lasting partners are scaled to the time between two ticks of self: a rate of 20 per second and
// an interval of a quarter second give 5. A self that hits once has no interval to scale by, so it
// takes the single-hit strength instead. Orbs, bursts and one-shot hazards give their full
// strength either way.
SimScalar TickB(const SimWorld& world, const EffectState& self, const Partner& partner) {
  switch (partner.Kind) {
    case PartnerKind::Effect:
      return partner.Effect == nullptr ? SimScalar::Zero
                                       : self.ReactionBFrom(*partner.Effect, world.Tick);
    case PartnerKind::Hazard:
      if (!HazardKinds::Ticks(partner.Hazard->Kind)) return partner.Hazard->Damage;
      if (self.HitsOnce) return Dps(*partner.Hazard) * Tuning::HitValueSeconds;
      return Dps(*partner.Hazard) * SimScalar(self.TickIntervalTicks) * Tuning::TickSeconds;
    case PartnerKind::Orb:
      return partner.Orbit->Damage;
    case PartnerKind::EnemyAttack:
      if (self.HitsOnce) return HitValue(world, partner);
      return partner.Attack.Rate * SimScalar(self.TickIntervalTicks) * Tuning::TickSeconds;
    case PartnerKind::Burst:
      return partner.Burst.HitValue;
    case PartnerKind::Frost:
      break;
  }
  return SimScalar::Zero;
}

}  // namespace Partners

}  // namespace sim
