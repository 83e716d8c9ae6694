// What a burst does at its firing tick: one partner for the whole burst, the
// reaction really present at each enemy's body, one announcement.
#include <optional>

#include "sim/combat/BurstAfterEffects.h"
#include "sim/combat/BurstReactions.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/DamageTargets.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"

namespace sim::HitSystem {

// Runs after the hit, which may have killed the enemy, so life is checked here. A facet value of
// zero leaves the enemy unfrozen.
void FreezeIfDeep(SimWorld& world, const EffectState& burst, EnemyState& enemy) {
  if (!enemy.Alive() || burst.Source != AbilityId::FrostNova) return;
  const SimScalar v = CastingSystem::Facet(world, burst.OwnerId, FacetId::DeepFreeze);
  if (v > SimScalar::Zero) StatusSystem::FreezeFor(world, enemy, burst.OwnerId, v);
}

// The hits come first because the steps after them need their results: the announcement takes the
// strongest reaction that occurred, and Feedback takes the number of enemies. The after-effects
// run even if the burst hit nobody, except Feedback, which returns at zero.
void FireBurst(SimWorld& world, EffectState& burst) {
  // No element is excluded and no body has to be touched here; HitBurst repeats the search with
  // each enemy's body.
  const Partner partner = BurstReactions::First(world, burst, burst.Shape(), std::nullopt, nullptr);
  int enemiesHit = 0;
  const BurstHits hits = HitBurst(world, burst, partner, enemiesHit);
  if (!partner.IsNone()) AnnounceBurst(world, burst, partner, hits);
  ImpactCrater(world, burst);
  RollBoulder(world, burst);
  CastingSystem::Afterfall(world, burst);
  StaticGround(world, burst);
  if (burst.Source == AbilityId::FrostNova) LeaveFrostGround(world, burst);
  Feedback(world, burst, enemiesHit);
}

// Widens only the choice of targets. HitBurst still tests reactions against burst.Shape(), so a
// target in the outer part of a Tempest's splash can be hit without a reaction. A Stormline uses a
// box along LineHalf instead of the burst's shape.
DamageTargets::Query BurstTargets(const SimWorld& world, const EffectState& burst) {
  if (UltimateRules::IsStormline(burst))
    return DamageTargets::In(world, Obb(burst.Position, burst.LineHalf.Normalized(),
                                        burst.LineHalf.Length(), burst.Radius));
  if (burst.Source == AbilityId::Tempest && burst.SplashRadius > burst.Radius)
    return DamageTargets::In(world, Capsule::Circle(burst.Position, burst.SplashRadius));
  return DamageTargets::In(world, burst.Shape());
}

// Hits every target once through and returns the strongest reaction seen: None, then Pair, then
// Velmora. enemiesHit is reset here and counts enemies only, not objects.
BurstHits HitBurst(SimWorld& world, EffectState& burst, const Partner& partner, int& enemiesHit) {
  enemiesHit = 0;
  BurstHits result = BurstHits::None;
  const Capsule shape = burst.Shape();
  EffectState* history = FeedbackHistory(world, burst);
  const bool stormline = UltimateRules::IsStormline(burst);
  const SimScalar eye = burst.Source == AbilityId::Thunderclap
                            ? CastingSystem::Facet(world, burst.OwnerId, FacetId::EyeOfTheStorm)
                            : SimScalar::Zero;
  if (eye > SimScalar::Zero) {
    SimEvent moment{.Type = SimEventType::FacetMoment,
                    .Subject = burst.OwnerId,
                    .Other = static_cast<int>(FacetId::EyeOfTheStorm),
                    .Position = burst.Position,
                    .Amount = burst.Radius,
                    .Element = burst.Element};
    moment.Ability = burst.Source;
    world.Emit(moment);
  }
  for (const DamageTargets::Target& target : BurstTargets(world, burst)) {
    // Add fails for an id already in the set, so a burst that hits once skips targets it has met
    // before.
    if (burst.HitsOnce && !burst.HitEnemies.Add(target.Id)) continue;
    // Objects take the plain burst damage, without the Eye of the Storm bonus, and leave the loop
    // before target.Enemy is dereferenced.
    if (target.DamageObject(world, burst.Damage)) continue;
    EnemyState& enemy = *target.Enemy;
    // With a shared history, an enemy counts only when its id is new to it; without one, each
    // enemy hit counts. The damage is dealt either way.
    if (history == nullptr || history->HitEnemies.Add(enemy.Id)) ++enemiesHit;
    SimScalar damage = burst.Damage;
    if (eye > SimScalar::Zero && burst.Radius > SimScalar::Zero) {
      // Full bonus at the centre, none at the rim.
      const SimScalar share = SimMath::Max(
          SimScalar::Zero,
          SimScalar::One - Vec2::Distance(burst.Position, enemy.Position) / burst.Radius);
      // With a radius of 4, an enemy at distance 1 and a facet value of 0.5, the share is 0.75 and
      // the damage is multiplied by 1.375. An enemy whose body reaches in while its centre lies
      // outside gets a share of 0, not a negative one.
      damage = burst.Damage * (SimScalar::One + eye * share);
    }
    // A Stormline is long, so its hits are placed at each enemy and not at the middle of the line.
    const Vec2 at = stormline ? enemy.Position : burst.Position;
    const Capsule body = Capsule::Circle(enemy.Position, enemy.Radius);
    // The partner must reach this enemy's body too.
    const Partner here = partner.IsNone()
                             ? Partner::None
                             : BurstReactions::First(world, burst, shape, std::nullopt, &body);
    // The burst as a whole may have a partner that does not reach this enemy; the enemy then takes
    // an ordinary hit.
    if (here.IsNone()) {
      Hit(world, burst, enemy, damage, at);
    } else {
      const ReactedState reacted = ReactionRules::For(burst.Element, here.Element());
      // Leaving out the element of the first partner makes this a search for the third one, again
      // at this enemy's body.
      const Partner third = BurstReactions::First(world, burst, shape, here.Element(), &body);
      const SimScalar b = Partners::HitValue(world, here);
      if (third.IsNone()) {
        Hit(world, burst, enemy, damage, reacted, b, SimScalar::Zero, at);
        // A pair must not replace a Velmora that an earlier enemy already gave.
        if (result == BurstHits::None) result = BurstHits::Pair;
      } else {
        Hit(world, burst, enemy, damage, ReactedState::Velmora, b, Partners::HitValue(world, third),
            at);
        result = BurstHits::Velmora;
      }
    }
    Thunderstruck(world, burst, enemy);
    StunIfConcussed(world, burst, enemy);
    FreezeIfDeep(world, burst, enemy);
  }
  return result;
}

// Emits one reaction event for the burst and adds its strike labels. FireBurst calls it only when
// the burst has a partner.
void AnnounceBurst(SimWorld& world, const EffectState& burst, const Partner& partner,
                   BurstHits hits) {
  Partner third = Partner::Frost;
  // What happened to the enemies decides first. Only when no enemy had a reaction does the
  // geometry decide, so a burst that gave pairs is announced as a pair even if a third element
  // lies nearby.
  const bool triple = hits == BurstHits::Velmora ||
                      (hits == BurstHits::None && TouchesThird(world, burst, partner, third));
  const ReactedState reaction =
      triple ? ReactedState::Velmora : ReactionRules::For(burst.Element, partner.Element());
  Vec2 contact{};
  // Called for the contact point alone.
  Partners::Touches(world, partner, burst.Shape(), contact);
  world.Emit(SimEvent{.Type = SimEventType::Reaction,
                      .Subject = burst.Id,
                      .Other = partner.Id(),
                      .Position = contact,
                      .Element = burst.Element,
                      .Reaction = reaction,
                      .OtherElement = partner.Element()});

  const Capsule shape = burst.Shape();
  const bool partnerIsFrost = partner.Kind == PartnerKind::Frost;
  // TouchesThird is asked again because the test above skips it when the hits already gave
  // Velmora, which leaves third at its starting value.
  if (triple && TouchesThird(world, burst, partner, third) &&
      (partnerIsFrost || third.Kind == PartnerKind::Frost)) {
    // One of the two is Frost; the other one supplies the shape for the joint label. If
    // AddFrostTrio returns false, the separate labels below are used.
    const Partner& ground = partnerIsFrost ? third : partner;
    if (StrikeLabel::AddFrostTrio(world, shape, Partners::ShapeOf(ground, world.Tick))) return;
  }
  StrikeLabel::Add(world, reaction, partner, shape, false, Capsule{});
  // TouchesThird puts Frost into third when it finds nothing. With a frost partner, that value
  // must not be labelled as a third element, so it counts only if the search succeeds.
  if (triple && partnerIsFrost &&
      (third.Kind != PartnerKind::Frost || TouchesThird(world, burst, partner, third)))
    StrikeLabel::Add(world, ReactedState::Velmora, third, shape, false, Capsule{});
}

// Only effects, orbs and bursts are compared by shape. For any other kind of partner the answer is
// true, and touching the burst is enough for the third.
bool TouchesPartner(const SimWorld& world, const Partner& third, const Partner& partner) {
  if (partner.Kind != PartnerKind::Effect && partner.Kind != PartnerKind::Orb &&
      partner.Kind != PartnerKind::Burst)
    return true;
  Vec2 contact{};
  return Partners::Touches(world, third, Partners::ShapeOf(partner, world.Tick), contact);
}

// Searches effects, orbs, hazards, ground, frost and recent bursts in that order, and the first
// match wins. The candidate must meet both the burst and its partner. On failure third holds
// Frost, so callers must go by the return value.
bool TouchesThird(const SimWorld& world, const EffectState& burst, const Partner& partner,
                  Partner& third) {
  const Capsule shape = burst.Shape();
  const sim::Element mine = burst.Element;
  const sim::Element theirs = partner.Element();
  // A third element is neither of the pair's, and None is no element.
  const auto isThird = [&](sim::Element e) {
    return e != sim::Element::None && e != mine && e != theirs;
  };
  third = Partner::Frost;
  Vec2 contact{};
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    EffectState& effect = *world.Effects[i];
    if (effect.Dead || !effect.ReactsAsArea() || !isThird(effect.Element)) continue;
    const Capsule effectShape = effect.Shape();
    if (!Geometry::Overlaps(effectShape, shape, contact)) continue;
    if (!Partners::Touches(world, partner, effectShape, contact)) continue;
    third = Partner::Of(effect);
    return true;
  }
  // A pair that already has fire skips the orb search altogether.
  if (mine != sim::Element::Fire && theirs != sim::Element::Fire &&
      Partners::AnyOrb(world, [&](const Partner& p) {
        if (!isThird(p.Element()) || !Geometry::Overlaps(p.OrbShape, shape, contact) ||
            !Partners::Touches(world, partner, p.OrbShape, contact))
          return false;
        third = p;
        return true;
      }))
    return true;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    HazardState& hazard = *world.Hazards[i];
    if (!Partners::Live(hazard, world.Tick) || !isThird(Partners::ElementOf(hazard))) continue;
    const Partner p = Partner::Of(hazard);
    if (Partners::Touches(world, p, shape, contact) && TouchesPartner(world, p, partner)) {
      third = p;
      return true;
    }
  }
  if (Partners::AnyGround(world, [&](const Partner& ground) {
        if (!isThird(ground.Element()) || !Partners::Touches(world, ground, shape, contact) ||
            !TouchesPartner(world, ground, partner))
          return false;
        third = ground;
        return true;
      }))
    return true;
  // No assignment is needed here: third has been Frost since the start of the search.
  if (mine != sim::Element::Frost && theirs != sim::Element::Frost) {
    if (Partners::Touches(world, Partner::Frost, shape, contact) &&
        TouchesPartner(world, Partner::Frost, partner))
      return true;
  }
  for (const RecentBurst& recent : world.RecentBursts) {
    // The burst itself may already be in the list, hence the check of its id. None needs no test,
    // because Record does not store bursts without an element.
    if (recent.Id == burst.Id || recent.Element == mine || recent.Element == theirs) continue;
    const Partner p = Partner::Of(recent);
    if (Partners::Touches(world, p, shape, contact) &&
        Partners::Touches(world, partner, recent.Shape, contact)) {
      third = p;
      return true;
    }
  }
  return false;
}

}  // namespace sim::HitSystem
