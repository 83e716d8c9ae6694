/*
 * Finds areas, hazards, ground and orbs of different elements that overlap, and emits a reaction
 * event for a newly met pair, for the triple a third element completes, or for both.
 * LabelAreaOverlaps starts from the live areas and LabelOrbs from the live orbits; both refuse
 * partners already held, measure the contact, record the partner's id and then look for a triple.
 * The sorted id lists on effects and orbits are the memory between ticks, and an id goes in before
 * its event goes out. Area pairs are recorded on the lower-indexed effect alone, so effects must
 * keep their relative order.
 */
#include <algorithm>
#include <cstdint>
#include <span>

#include "sim/combat/ContactSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/ReachBox.h"
#include "sim/core/Geometry.h"
#include "sim/core/QueryScratch.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SegmentBox.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"

namespace sim::ContactSystem {

namespace {

// Raw values carry 32 fractional bits, so this is one third less a third of one raw step.
constexpr SimScalar OneThird = SimScalar::FromRaw(0x55555555);
constexpr SimScalar Half = SimScalar::Decimal("0.5");
constexpr SimScalar TrailJoin = SimScalar::FromRaw(0x28F5C28);  // 0.01

// Binary search is right only on an ascending list, so ids must enter through Insert and not by
// push_back.
bool Holds(const std::vector<int>& list, int id) {
  return std::binary_search(list.begin(), list.end(), id);
}

// Keeps the list ascending and free of duplicates: 7 put into {3, 9} gives {3, 7, 9}, and 9 put in
// again changes nothing. A new id may reallocate the list, so no iterator into it may be kept
// across a call.
void Insert(std::vector<int>& list, int id) {
  const auto at = std::lower_bound(list.begin(), list.end(), id);
  if (at == list.end() || *at != id) list.insert(at, id);
}

bool LiveArea(const EffectState& effect) { return !effect.Dead && effect.ReactsAsArea(); }

// The kind is tested first because the Hazard pointer is read only for hazard partners.
bool OneShotHazard(const Partner& p) {
  return p.Kind == PartnerKind::Hazard && !HazardKinds::Ticks(p.Hazard->Kind);
}

void EmitLabel(SimWorld& world, int subject, sim::Element element, int other,
               sim::Element otherElement, ReactedState reaction, Vec2 at) {
  SimEvent event{
      .Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = at};
  event.Element = element;
  event.Reaction = reaction;
  event.OtherElement = otherElement;
  // Every event emitted here is marked as coming from an area, those whose subject is an orbit
  // included.
  event.FromArea = true;
  world.Emit(event);
}

void EmitPair(SimWorld& world, const EffectState& a, int other, sim::Element otherElement,
              Vec2 at) {
  EmitLabel(world, a.Id, a.Element, other, otherElement,
            ReactionRules::For(a.Element, otherElement), at);
}

// The event names only a and b; the third member shows only in the reaction and in the position,
// which callers average over the contacts.
void EmitTriple(SimWorld& world, const EffectState& a, const EffectState& b, Vec2 at) {
  EmitLabel(world, a.Id, a.Element, b.Id, b.Element, ReactedState::Velmora, at);
}

}  // namespace

// Callers pass a pair in whatever order their search found it, while LabelAreaOverlaps writes it
// on one side only: (5, 2) and (2, 5) both ask Effects[2] for the id of Effects[5].
bool Labelled(const SimWorld& world, std::size_t x, std::size_t y) {
  const EffectState& low = *world.Effects[std::min(x, y)];
  const EffectState& high = *world.Effects[std::max(x, y)];
  return Holds(low.LabelledPartners, high.Id);
}

void LabelAreaOverlaps(SimWorld& world) {
  // Labelling changes no effect's life, body, place or size, so the live
  // areas, their shapes and their boxes are listed once for all their pairs.
  std::vector<std::size_t>& areas = world.Query.LabelAreas;
  std::vector<Capsule>& shapes = world.Query.LabelAreaShapes;
  std::vector<SegmentBox>& boxes = world.Query.LabelAreaBoxes;
  // The lists keep their contents from the last call and run in parallel: entry p of all three
  // describes the same effect, so they must be cleared and filled together. Indices go in
  // ascending, which makes a below the lower-indexed side that Labelled reads.
  areas.clear();
  shapes.clear();
  boxes.clear();
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    const EffectState& effect = *world.Effects[i];
    if (!LiveArea(effect)) continue;
    areas.push_back(i);
    shapes.push_back(effect.Shape());
    boxes.push_back(SegmentBox::Of(shapes.back()));
  }
  std::vector<LabelHazard>& hazards = world.Query.LabelHazards;
  hazards.clear();
  if (!areas.empty()) {
    // The hazard tests every area would make alike, made once; the list
    // keeps the hazards' order.
    for (std::size_t k = 0; k < world.Hazards.size(); ++k) {
      HazardState& hazard = *world.Hazards[k];
      const sim::Element element = Partners::ElementOf(hazard);
      if (element == sim::Element::None || !Partners::Live(hazard, world.Tick)) continue;
      const Capsule shape = Partners::ShapeOf(hazard, world.Tick);
      // Each entry points at one of the world's hazards, so the list serves this pass alone and
      // must be refilled at the next.
      hazards.push_back(LabelHazard{.Hazard = &hazard,
                                    .Shape = shape,
                                    .Box = SegmentBox::Of(shape),
                                    .Of = element,
                                    .Lava = hazard.Kind == HazardKind::Lava});
    }
  }
  // Of the boss, the floor and the tick alone, so alike for every area.
  const sim::Element ground = areas.empty() ? sim::Element::None : Partners::GroundElement(world);
  const bool frostNowhere = areas.empty() || Partners::FrostNowhere(world);
  for (std::size_t p = 0; p < areas.size(); ++p) {
    const std::size_t i = areas[p];
    EffectState& a = *world.Effects[i];
    for (std::size_t q = p + 1; q < areas.size(); ++q) {
      const std::size_t j = areas[q];
      const EffectState& b = *world.Effects[j];
      // Touch's own steps, with the held label asked between them: most
      // pairs are out of reach, the cheapest question, and most in reach are
      // labelled already, so the overlap is measured only for the rest.
      if (b.Element == a.Element || ReachBox::Apart(shapes[p], boxes[p], shapes[q], boxes[q]) ||
          Holds(a.LabelledPartners, b.Id))
        continue;
      Vec2 contact{};
      if (!Geometry::Overlaps(shapes[p], shapes[q], contact)) continue;
      Insert(a.LabelledPartners, b.Id);
      EmitPair(world, a, b.Id, b.Element, contact);
      // A triple of areas comes out at its last pair: when areas 0, 1 and 2 all meet in one tick,
      // (0, 1) and (0, 2) still lack a label, and only (1, 2) finds both other pairs held.
      LabelVelmora(world, i, j, contact);
    }
    // A hazard triple needs the area pair on record, so a's pairs come before its hazards. When a
    // ticking hazard of the missing element first reaches areas 0 and 1, area 0 finds no triple,
    // as area 1 does not hold the hazard yet; area 1 then finds area 0 holding it and the triple
    // is emitted once.
    LabelHazards(world, i, shapes[p], boxes[p], hazards, ground, frostNowhere);
  }
}

// Looks for a third member of the missing element among areas, hazards, ground, frost ground and
// orbits, in that order. It returns at the first match, so a newly labelled pair yields at most
// one triple here, and the order decides whose contacts set its position.
void LabelVelmora(SimWorld& world, std::size_t i, std::size_t j, Vec2 contact) {
  const EffectState& a = *world.Effects[i];
  const EffectState& b = *world.Effects[j];
  const std::optional<sim::Element> missing =
      ReactionRules::Missing(ReactionRules::For(a.Element, b.Element));
  if (!missing) return;
  const Capsule shapeA = a.Shape();
  const Capsule shapeB = b.Shape();

  for (std::size_t k = 0; k < world.Effects.size(); ++k) {
    const EffectState& c = *world.Effects[k];
    if (!LiveArea(c) || c.Element != *missing) continue;
    if (!Labelled(world, i, k) || !Labelled(world, j, k)) continue;
    Vec2 q1{};
    Vec2 q2{};
    // Held labels prove only that the pairs met at some time, so the present overlap is measured
    // too; areas that have since parted give no triple.
    if (!ReachBox::Touch(shapeA, c.Shape(), q1) || !ReachBox::Touch(shapeB, c.Shape(), q2))
      continue;
    // The mean of the three contacts: (0, 0), (3, 0) and (0, 3) give about (1, 1).
    EmitTriple(world, a, b, (contact + q1 + q2) * OneThird);
    return;
  }
  for (std::size_t k = 0; k < world.Hazards.size(); ++k) {
    HazardState& hazard = *world.Hazards[k];
    if (!Partners::Live(hazard, world.Tick) || Partners::ElementOf(hazard) != *missing) continue;
    if (EmitHazardTrio(world, a, b, Partner::Of(hazard), contact)) return;
  }
  if (Partners::AnyGround(world, [&](const Partner& ground) {
        return ground.Element() == *missing && EmitHazardTrio(world, a, b, ground, contact);
      }))
    return;
  if (*missing == sim::Element::Frost) {
    if (EmitHazardTrio(world, a, b, Partner::Frost, contact)) return;
  }
  // Orbs are labelled as fire, so orbits can supply no other missing element.
  if (*missing != sim::Element::Fire) return;
  for (std::size_t k = 0; k < world.Orbits.size(); ++k) {
    OrbitState& orbit = *world.Orbits[k];
    const PlayerState* owner = nullptr;
    // Live also fills in owner, which is dereferenced below only once this check has passed.
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    // The areas hold the orbit's id and not an orb's, so a label earned by one orb lets another
    // orb complete the triple.
    if (!Holds(a.LabelledPartners, orbit.Id) || !Holds(b.LabelledPartners, orbit.Id)) continue;
    for (int orb = 0; orb < orbit.OrbCount; ++orb) {
      if (OrbitSystem::Thrown(orbit, orb)) continue;
      const Capsule circle = Partners::OrbOf(world, orbit, orb, *owner).OrbShape;
      Vec2 q1{};
      Vec2 q2{};
      if (!ReachBox::Touch(shapeA, circle, q1) || !ReachBox::Touch(shapeB, circle, q2)) continue;
      EmitTriple(world, a, b, (contact + q1 + q2) * OneThird);
      return;
    }
  }
}

// Both areas must already hold the third partner and still reach it. False lets the caller try its
// next candidate; true means the event is out and the search must stop, or the pair would get a
// second triple.
bool EmitHazardTrio(SimWorld& world, const EffectState& a, const EffectState& b,
                    const Partner& third, Vec2 contact) {
  const int id = third.Id();
  if (!Holds(a.LabelledPartners, id) || !Holds(b.LabelledPartners, id)) return false;
  Vec2 q1{};
  Vec2 q2{};
  if (!Partners::Reaches(world, third, a.Shape(), q1) ||
      !Partners::Reaches(world, third, b.Shape(), q2))
    return false;
  EmitTriple(world, a, b, (contact + q1 + q2) * OneThird);
  return true;
}

void LabelHazards(SimWorld& world, std::size_t i, const Capsule& shape, const SegmentBox& box,
                  std::span<const LabelHazard> hazards, sim::Element ground, bool frostNowhere) {
  const EffectState& a = *world.Effects[i];
  const sim::Element element = a.Element;
  if (element == sim::Element::None) return;
  for (const LabelHazard& hazard : hazards) {
    if (hazard.Of == element) continue;
    // LabelPartner's own first refusals, before the partner record is made:
    // most hazards are out of reach or labelled already, and the reach is
    // the cheaper question.
    if ((hazard.Lava ? ReachBox::LavaApart(box, hazard.Shape.A, hazard.Shape.Radius)
                     : ReachBox::Apart(shape, box, hazard.Shape, hazard.Box)) ||
        Holds(a.LabelledPartners, hazard.Hazard->Id))
      continue;
    LabelPartner(world, i, Partner::Of(*hazard.Hazard), shape);
  }
  // Every ground partner has one element; without ground there is none.
  if (ground != sim::Element::None && ground != element)
    Partners::AnyGround(world, [&](const Partner& partner) {
      LabelPartner(world, i, partner, shape);
      // Answering false even after a label lets the walk go on to further ground partners.
      return false;
    });
  // Without a boss or floor frost the frost ground touches nothing.
  if (element != sim::Element::Frost && !frostNowhere)
    LabelPartner(world, i, Partner::Frost, shape);
  // Orbs are fire, and an area is not labelled with its own element.
  if (element == sim::Element::Fire) return;
  for (std::size_t k = 0; k < world.Orbits.size(); ++k) {
    OrbitState& orbit = *world.Orbits[k];
    const PlayerState* owner = nullptr;
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    // An orbit out of the shape's reach has no orb to label.
    if (Partners::OrbitOutOfReach(world, orbit, *owner, shape)) continue;
    // Every orb is labelled by the orbit's id: once the effect holds it, the
    // orbs left would be turned away unplaced, as within a few million ticks
    // of its start its orbs are placed without failing.
    const std::int64_t turned = std::int64_t{world.Tick} - orbit.StartTick;
    // The bound is 16777216 ticks, and the difference is taken in 64 bits so that it cannot
    // overflow. Outside the range the orbs are still placed, and LabelPartner refuses the held id
    // instead.
    const bool placeable = turned >= 0 && turned < (std::int64_t{1} << 24);
    for (int orb = 0; orb < orbit.OrbCount; ++orb) {
      // Asked again for each orb, because LabelPartner adds the orbit's id at the first orb that
      // reaches the area.
      if (placeable && Holds(a.LabelledPartners, orbit.Id)) break;
      if (OrbitSystem::Thrown(orbit, orb)) continue;
      LabelPartner(world, i, Partners::OrbOf(world, orbit, orb, *owner), shape);
    }
  }
}

// Labels the area at index i with a partner that is not an area. A lingering partner gets its pair
// event and then a triple if one is found. A strike gets the triple in place of the pair, or no
// event when the search reports TrioCovered.
void LabelPartner(SimWorld& world, std::size_t i, const Partner& partner, const Capsule& shape) {
  EffectState& a = *world.Effects[i];
  Vec2 contact{};
  if (Holds(a.LabelledPartners, partner.Id()) || !Partners::Reaches(world, partner, shape, contact))
    return;
  // Recorded before the trail test, so a trail piece passed over as a continuation stays passed
  // over even after the piece before it has gone.
  Insert(a.LabelledPartners, partner.Id());
  if (partner.Kind == PartnerKind::Hazard && TrailPredecessorTouches(world, *partner.Hazard, shape))
    return;
  if (!OneShotHazard(partner)) {
    EmitPair(world, a, partner.Id(), partner.Element(), contact);
    LabelVelmora(world, i, partner, contact, false);
    return;
  }
  // A strike also leaves a label for the views of what it struck.
  const Capsule struck = Partners::ShapeOf(partner, world.Tick);
  const int trio = LabelVelmora(world, i, partner, contact, true);
  if (trio == TrioLabelled)
    StrikeLabel::Add(world, ReactedState::Velmora, Partner::Of(a), struck, false, Capsule{});
  // TrioCovered ends here without an event, because the third area took this strike first and its
  // own turn did the labelling.
  if (trio != NoTrio) return;
  EmitPair(world, a, partner.Id(), partner.Element(), contact);
  StrikeLabel::Add(world, ReactionRules::For(a.Element, partner.Element()), Partner::Of(a), struck,
                   false, Capsule{});
}

// Finds the third member when the second is not an area. A strike need not be held by the third
// area, whose turn may still be to come; a lingering partner must be, so its triple waits until
// the last of its pairs is on record.
int LabelVelmora(SimWorld& world, std::size_t i, const Partner& p, Vec2 contact, bool strike) {
  const EffectState& a = *world.Effects[i];
  const std::optional<sim::Element> missing =
      ReactionRules::Missing(ReactionRules::For(a.Element, p.Element()));
  if (!missing) return NoTrio;
  const int tick = world.Tick;
  const int pId = p.Id();
  const Capsule shapeA = a.Shape();
  const Capsule shapeP = Partners::ShapeOf(p, tick);
  const bool orb = p.Kind == PartnerKind::Orb;

  for (std::size_t k = 0; k < world.Effects.size(); ++k) {
    const EffectState& c = *world.Effects[k];
    if (!LiveArea(c) || c.Element != *missing || !Labelled(world, i, k)) continue;
    const bool holds = Holds(c.LabelledPartners, pId);
    if (!strike && !holds) continue;
    Vec2 q1{};
    Vec2 q2{};
    if (!ReachBox::Touch(shapeA, c.Shape(), q1) || !Partners::Reaches(world, p, c.Shape(), q2))
      continue;
    // With areas 0 and 1 under one strike, area 0's turn finds area 1 not holding it and emits the
    // triple; area 1's turn then finds area 0 holding it and stops. Contact is measured before
    // this, so an area that holds the strike but is out of reach covers nothing.
    if (strike && holds) return TrioCovered;
    EmitVelmora(world, a, p, (contact + q1 + q2) * OneThird);
    return TrioLabelled;
  }

  // A third partner that is not an area: it must touch a and, for an orb,
  // the orb as well, through an orbit that has seen it.
  const auto groundTrio = [&](const Partner& third, bool listed) {
    // A strike ignores listed and is tested by touch against the third partner at this tick; a
    // lingering partner relies on the label a already holds.
    if (strike) {
      Vec2 ignored{};
      if (!Partners::Touches(world, third, shapeP, tick, ignored)) return false;
    } else if (!listed) {
      return false;
    }
    Vec2 q{};
    if (!Partners::Reaches(world, third, shapeA, q)) return false;
    if (orb) {
      Vec2 ignored{};
      if (!Partners::Reaches(world, third, p.OrbShape, ignored) || !HoldsOrbit(third, *p.Orbit))
        return false;
    }
    // Only the two contacts with a are averaged, so the factor is a half: (2, 0) and (4, 0) give
    // (3, 0).
    EmitVelmora(world, a, p, (contact + q) * Half);
    return true;
  };

  for (std::size_t k = 0; k < world.Hazards.size(); ++k) {
    HazardState& hazard = *world.Hazards[k];
    if (!Partners::Live(hazard, tick) || Partners::ElementOf(hazard) != *missing) continue;
    // A hazard that does not tick is never listed, so it can be the third member for a strike but
    // not for a lingering partner.
    const bool listed = HazardKinds::Ticks(hazard.Kind) && Holds(a.LabelledPartners, hazard.Id);
    if (groundTrio(Partner::Of(hazard), listed)) return TrioLabelled;
  }
  if (Partners::AnyGround(world, [&](const Partner& ground) {
        // Ground asks for a's held label even when p is a strike, unlike groundTrio, and p must
        // also reach the ground's own shape.
        if (ground.Element() != *missing || !Holds(a.LabelledPartners, ground.Id())) return false;
        Vec2 q{};
        Vec2 ignored{};
        if (!Partners::Reaches(world, ground, shapeA, q) ||
            !Partners::Reaches(world, p, Partners::ShapeOf(ground, tick), ignored))
          return false;
        EmitVelmora(world, a, p, (contact + q) * Half);
        return true;
      }))
    return TrioLabelled;
  // The frost ground is looked up in the list under id 0.
  if (*missing == sim::Element::Frost && groundTrio(Partner::Frost, Holds(a.LabelledPartners, 0)))
    return TrioLabelled;
  if (*missing != sim::Element::Fire) return NoTrio;

  for (std::size_t k = 0; k < world.Orbits.size(); ++k) {
    OrbitState& orbit = *world.Orbits[k];
    const PlayerState* owner = nullptr;
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    // When p is a hazard its label with the orbit sits in the orbit's list, so LabelOrbs must have
    // labelled the two before this can match.
    if (!Holds(a.LabelledPartners, orbit.Id) || !HoldsOrbit(p, orbit)) continue;
    for (int index = 0; index < orbit.OrbCount; ++index) {
      if (OrbitSystem::Thrown(orbit, index)) continue;
      const Partner third = Partners::OrbOf(world, orbit, index, *owner);
      Vec2 q{};
      Vec2 ignored{};
      if (!Partners::Reaches(world, third, shapeA, q) ||
          !Partners::Reaches(world, p, third.OrbShape, ignored))
        continue;
      EmitVelmora(world, a, p, (contact + q) * Half);
      return TrioLabelled;
    }
  }
  return NoTrio;
}

void EmitVelmora(SimWorld& world, const EffectState& a, const Partner& partner, Vec2 at) {
  EmitLabel(world, a.Id, a.Element, partner.Id(), partner.Element(), ReactedState::Velmora, at);
}

// A label between an effect and an orbit is kept by the effect, and one between an orbit and
// anything else by the orbit, so the partner's kind decides which list is searched.
bool HoldsOrbit(const Partner& partner, const OrbitState& orbit) {
  if (partner.Kind == PartnerKind::Effect && partner.Effect != nullptr)
    return Holds(partner.Effect->LabelledPartners, orbit.Id);
  return Holds(orbit.LabelledPartners, partner.Id());
}

// Tests orbs against hazards, ground and frost ground. Areas are left out because LabelHazards
// labels orbs from the area's side and keeps the orbit's id there.
void LabelOrbs(SimWorld& world) {
  // Whether some partner could still be labelled on the orbit: without one,
  // every orb's partners would be turned away, so its orbs go unplaced.
  const auto anyLeft = [&](const OrbitState& orbit) {
    if (!Holds(orbit.LabelledPartners, Partner::Frost.Id()) && !Partners::FrostNowhere(world))
      return true;
    // Ground counts here whether or not it is labelled already, so the answer may be a needless
    // yes but does not lose a ground partner.
    if (Partners::GroundCount(world) != 0) return true;
    for (std::size_t h = 0; h < world.Hazards.size(); ++h) {
      const HazardState& hazard = *world.Hazards[h];
      const sim::Element hazardElement = Partners::ElementOf(hazard);
      if (Partners::Live(hazard, world.Tick) && hazardElement != sim::Element::None &&
          hazardElement != sim::Element::Fire && !Holds(orbit.LabelledPartners, hazard.Id))
        return true;
    }
    return false;
  };
  for (std::size_t k = 0; k < world.Orbits.size(); ++k) {
    OrbitState& orbit = *world.Orbits[k];
    const PlayerState* owner = nullptr;
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    // Within a few million ticks of its start its orbs are placed without
    // failing, so leaving them unplaced changes nothing.
    const std::int64_t turned = std::int64_t{world.Tick} - orbit.StartTick;
    if (turned >= 0 && turned < (std::int64_t{1} << 24) && !anyLeft(orbit)) continue;
    for (int orb = 0; orb < orbit.OrbCount; ++orb) {
      if (OrbitSystem::Thrown(orbit, orb)) continue;
      const Partner self = Partners::OrbOf(world, orbit, orb, *owner);
      for (std::size_t h = 0; h < world.Hazards.size(); ++h) {
        HazardState& hazard = *world.Hazards[h];
        const sim::Element hazardElement = Partners::ElementOf(hazard);
        if (!Partners::Live(hazard, world.Tick) || hazardElement == sim::Element::None ||
            hazardElement == sim::Element::Fire)
          continue;
        // LabelOrbPartner's own first refusals, before the partner record is made.
        if (Holds(orbit.LabelledPartners, hazard.Id) ||
            (hazard.Kind != HazardKind::Lava &&
             ReachBox::Apart(self.OrbShape, Partners::ShapeOf(hazard, world.Tick))))
          continue;
        LabelOrbPartner(world, orbit, self, Partner::Of(hazard));
      }
      if (Partners::GroundElement(world) != sim::Element::Fire)
        Partners::AnyGround(world, [&](const Partner& ground) {
          LabelOrbPartner(world, orbit, self, ground);
          return false;
        });
      LabelOrbPartner(world, orbit, self, Partner::Frost);
    }
  }
}

// The orb in self makes the contact, but the label belongs to the whole orbit: the first orb to
// reach p records it and later ones are refused. A strike that completes a triple emits no pair
// event, while a lingering partner emits both.
void LabelOrbPartner(SimWorld& world, OrbitState& orbit, const Partner& self, const Partner& p) {
  Vec2 contact{};
  if (Holds(orbit.LabelledPartners, p.Id()) || !Partners::Reaches(world, p, self.OrbShape, contact))
    return;
  Insert(orbit.LabelledPartners, p.Id());
  // Asks about all the orbit's unthrown orbs and not just self, because another orb may be on the
  // earlier piece of the trail.
  if (p.Kind == PartnerKind::Hazard && TrailContinuesTouching(world, orbit, *p.Hazard)) return;
  const ReactedState pair = ReactionRules::For(sim::Element::Fire, p.Element());
  if (!OneShotHazard(p)) {
    EmitLabel(world, orbit.Id, sim::Element::Fire, p.Id(), p.Element(), pair, contact);
    LabelOrbTrio(world, orbit, self, p, contact);
    return;
  }
  const Capsule struck = Partners::ShapeOf(p, world.Tick);
  if (LabelOrbTrio(world, orbit, self, p, contact)) {
    StrikeLabel::Add(world, ReactedState::Velmora, self, struck, false, Capsule{});
    return;
  }
  EmitLabel(world, orbit.Id, sim::Element::Fire, p.Id(), p.Element(), pair, contact);
  StrikeLabel::Add(world, pair, self, struck, false, Capsule{});
}

// The third member can only be an area here, and it must already hold both the orbit and p, so the
// area needs its turn with both first. The event names the orbit and p, and the area adds only to
// the position.
bool LabelOrbTrio(SimWorld& world, const OrbitState& orbit, const Partner& self, const Partner& p,
                  Vec2 contact) {
  const std::optional<sim::Element> missing =
      ReactionRules::Missing(ReactionRules::For(sim::Element::Fire, p.Element()));
  if (!missing) return false;
  for (std::size_t k = 0; k < world.Effects.size(); ++k) {
    const EffectState& c = *world.Effects[k];
    if (!LiveArea(c) || c.Element != *missing) continue;
    if (!Holds(c.LabelledPartners, orbit.Id) || !Holds(c.LabelledPartners, p.Id())) continue;
    Vec2 q1{};
    Vec2 q2{};
    if (!ReachBox::Touch(self.OrbShape, c.Shape(), q1) ||
        !Partners::Reaches(world, p, c.Shape(), q2))
      continue;
    EmitLabel(world, orbit.Id, sim::Element::Fire, p.Id(), p.Element(), ReactedState::Velmora,
              (contact + q1 + q2) * OneThird);
    return true;
  }
  return false;
}

// Places the unthrown orbs anew at this tick and stops at the first that touches the preceding
// piece. An orbit that is not live continues nothing.
bool TrailContinuesTouching(const SimWorld& world, const OrbitState& orbit,
                            const HazardState& hazard) {
  if (hazard.Kind != HazardKind::IceTrail) return false;
  const PlayerState* owner = nullptr;
  if (!OrbitSystem::Live(world, orbit, owner)) return false;
  for (int orb = 0; orb < orbit.OrbCount; ++orb) {
    if (OrbitSystem::Thrown(orbit, orb)) continue;
    const Vec2 position =
        OrbitSystem::OrbPosition(orbit, orb, SimScalar(world.Tick), owner->Position);
    if (TrailPredecessorTouches(world, hazard, Capsule::Circle(position, orbit.HitRadius)))
      return true;
  }
  return false;
}

// An ice trail is a chain of hazards in which one piece ends where the next starts. A shape
// already touching the piece that leads into this one is still on the same trail, so callers emit
// no new label.
bool TrailPredecessorTouches(const SimWorld& world, const HazardState& hazard,
                             const Capsule& shape) {
  if (hazard.Kind != HazardKind::IceTrail) return false;
  for (std::size_t k = 0; k < world.Hazards.size(); ++k) {
    HazardState& other = *world.Hazards[k];
    // Without the id test, a piece whose end meets its own start would count as its own
    // predecessor.
    if (other.Id == hazard.Id || other.Kind != HazardKind::IceTrail ||
        !Partners::Live(other, world.Tick))
      continue;
    // A gap of exactly TrailJoin still joins: an end at 5 meets a start at 5.005 but not one at
    // 5.02.
    if (Vec2::Distance(other.SegmentEnd, hazard.Position) > TrailJoin) continue;
    Vec2 contact{};
    if (Partners::Touches(world, Partner::Of(other), shape, contact)) return true;
  }
  return false;
}

// Must run while the holders still list the strike, since a strike id added afterwards is not
// passed on to the patch.
void InheritStrikeLabel(SimWorld& world, int strikeId, int patchId) {
  for (std::size_t k = 0; k < world.Effects.size(); ++k) {
    EffectState& effect = *world.Effects[k];
    if (!effect.Dead) Inherit(effect.LabelledPartners, strikeId, patchId);
  }
  for (std::size_t k = 0; k < world.Orbits.size(); ++k)
    Inherit(world.Orbits[k]->LabelledPartners, strikeId, patchId);
}

// With strike 9 and patch 12, {4, 9} becomes {4, 9, 12} while {4} stays as it is, so a holder the
// strike never reached can still be labelled with the patch.
void Inherit(std::vector<int>& held, int strikeId, int patchId) {
  if (Holds(held, strikeId) && !Holds(held, patchId)) Insert(held, patchId);
}

}  // namespace sim::ContactSystem
