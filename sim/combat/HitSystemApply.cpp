// The tick's hit pass and the hit functions every effect hit on an enemy
// body goes through before the damage formula.
#include <array>
#include <cstddef>
#include <vector>

#include "sim/combat/BurstReactions.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/DamageTargets.h"
#include "sim/combat/EffectReactions.h"
#include "sim/combat/EnemyStuns.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Knockback.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/combat/ReachBox.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/UltimateRules.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HitSystem {

namespace {

// 1 + A × t, t the distance's share of the lens's ramp clamped to 0..1.
SimScalar LensMultiplier(RelicId lens, int tier, SimScalar distance) {
  // Any relic that is not one of the two lenses, or a tier outside 1..TierCount, yields a factor
  // of 1, so the catalog is only asked for a tier it defines.
  if ((lens != RelicId::FarLens && lens != RelicId::NearLens) || tier < 1 ||
      tier > RelicDef::TierCount)
    return SimScalar::One;
  const SimScalar a = RelicCatalog::Get(lens).Tier(tier).A;
  // The far ramp starts at LensNear and is full at LensFar, while the near ramp starts at LensNear
  // and is full at distance 0. With A = 0.2, a near-lens hit at half of LensNear has t = 0.5 and a
  // factor of 1.1. The clamp below holds the factor between 1 and 1 + A.
  const SimScalar t = lens == RelicId::FarLens
                          ? (distance - Tuning::LensNear) / (Tuning::LensFar - Tuning::LensNear)
                          : (Tuning::LensNear - distance) / Tuning::LensNear;
  return SimScalar::One + a * SimMath::Clamp(t, SimScalar::Zero, SimScalar::One);
}

// The order here is the order in which the more bonuses are multiplied in. The length also sizes
// StatusBonus::More, and a status added here needs its own case in HasStatus or it will count as
// absent.
constexpr std::array<StatusKind, 6> kBonusStatuses{StatusKind::Burn,     StatusKind::Chill,
                                                   StatusKind::Shocked,  StatusKind::Blind,
                                                   StatusKind::Volatile, StatusKind::Brittle};

bool HasStatus(const EnemyState& enemy, StatusKind status, int tick) {
  switch (status) {
    case StatusKind::Burn:
      return enemy.IsBurning(tick);
    case StatusKind::Chill:
      return enemy.IsChilled(tick);
    case StatusKind::Shocked:
      return enemy.IsShocked(tick);
    case StatusKind::Blind:
      return enemy.IsBlind(tick);
    case StatusKind::Volatile:
      return enemy.IsVolatile(tick);
    case StatusKind::Brittle:
      return enemy.IsBrittle(tick);
    default:
      return false;
  }
}

// Stuns for the owner's facet value when it is above 0.
void StunByFacet(SimWorld& world, const EffectState& effect, EnemyState& enemy, FacetId facet) {
  const SimScalar v = CastingSystem::Facet(world, effect.OwnerId, facet);
  if (v > SimScalar::Zero) EnemyStuns::Stun(world, enemy, v, effect.OwnerId);
}

}  // namespace

// This has no alive check of its own. Hit returns on a dead enemy before it gets here, and another
// caller has to do the same.
void Paralyse(SimWorld& world, const EffectState& effect, EnemyState& enemy) {
  if (effect.Source == AbilityId::ArcBeam) StunByFacet(world, effect, enemy, FacetId::Paralysis);
}

// Hit calls this straight after dealing damage, so the alive check keeps a killed enemy from being
// branded.
void Brand(SimWorld& world, const EffectState& effect, EnemyState& enemy) {
  if (!enemy.Alive() || effect.Source != AbilityId::CinderOrbit) return;
  const SimScalar facet = CastingSystem::Facet(world, effect.OwnerId, FacetId::SearingBrand);
  if (facet <= SimScalar::Zero) return;
  const SimScalar v = facet * StatusSystem::GeneralEffectMultiplier(world, effect.OwnerId);
  const int tick = world.Tick;
  // A live brand keeps the stronger of the two values, while an expired one counts as 0 so that
  // its leftover value cannot return. The end tick is renewed in either case: a live 0.3 brand
  // struck by a 0.2 one stays at 0.3 for a whole new duration.
  enemy.BrandEffect = SimMath::Max(enemy.IsBranded(tick) ? enemy.BrandEffect : SimScalar::Zero, v);
  enemy.BrandEndTick = tick + Tuning::Ticks(Tuning::SearingBrandSeconds);
}

// The alive check lets a caller run this after a hit that may have killed the enemy.
void Thunderstruck(SimWorld& world, const EffectState& burst, EnemyState& enemy) {
  if (enemy.Alive() && burst.Source == AbilityId::Thunderclap)
    StunByFacet(world, burst, enemy, FacetId::Thunderstruck);
}

// Only a Meteor's burst or boulder stuns, so other effects with that source pass through
// untouched. TickArea calls it after the hit, when the enemy may already be dead.
void StunIfConcussed(SimWorld& world, const EffectState& effect, EnemyState& enemy) {
  if (enemy.Alive() && effect.Source == AbilityId::Meteor &&
      (effect.Body == sim::Body::Burst || effect.IsBoulder()))
    StunByFacet(world, effect, enemy, FacetId::Concussion);
}

// Measures from where the owner stands now to the given point, not from the effect's position.
// Without a run, or when the owner is not a member or has no player, the factor is 1.
SimScalar LensFactor(const SimWorld& world, const EffectState& effect, Vec2 at) {
  if (!world.Run) return SimScalar::One;
  const RunPlayer* member = world.Run->For(effect.OwnerId);
  const PlayerState* player = world.FindPlayer(effect.OwnerId);
  if (member == nullptr || player == nullptr) return SimScalar::One;
  const SimScalar distance = (player->Position - at).Length();
  const StatSheet& sheet = Builds::SheetFor(world, effect.OwnerId);
  SimScalar factor = SimScalar::One;
  // The sheet's rule decides whether a lens applies, and the member's relic tier decides how
  // strongly. Holding both multiplies the two factors, and a rule without a valid tier contributes
  // 1.
  if (sheet.Has(RuleId::FarLens))
    factor = factor * LensMultiplier(RelicId::FarLens, member->TierOf(RelicId::FarLens), distance);
  if (sheet.Has(RuleId::NearLens))
    factor =
        factor * LensMultiplier(RelicId::NearLens, member->TierOf(RelicId::NearLens), distance);
  return factor;
}

namespace {

// What the owner's sheet gives a hit against the enemy's statuses: the
// increased bonuses' sum and each more bonus in status order, looked up once
// for every part of a hit.
struct StatusBonus {
  SimScalar Increased;
  // Only the first Count entries are filled. The rest are not multipliers and must not be applied.
  std::array<SimScalar, kBonusStatuses.size()> More{};
  std::size_t Count = 0;
};

// Reads the statuses as they stand at the call, so a caller that wants a hit's own statuses to
// count must apply them first.
StatusBonus BonusAgainst(const SimWorld& world, const EffectState& effect,
                         const EnemyState& enemy) {
  const StatSheet& sheet = Builds::SheetFor(world, effect.OwnerId);
  const int tick = world.Tick;
  StatusBonus bonus;
  for (const StatusKind status : kBonusStatuses)
    if (HasStatus(enemy, status, tick))
      bonus.Increased += sheet.Increased(StatId::HitDamageVsStatus, StatContext::ForStatus(status));
  // More bonuses stay separate because each multiplies on its own, whereas increased ones are
  // summed. An enemy that is burning and chilled gives one Increased sum and two entries in More.
  for (const StatusKind status : kBonusStatuses)
    if (HasStatus(enemy, status, tick))
      bonus.More[bonus.Count++] =
          sheet.More(StatId::HitDamageVsStatus, StatContext::ForStatus(status));
  return bonus;
}

// Expects damage that already includes the effect's own increase. With DamageIncreased 0.5, a
// status bonus of 0.3 and damage 150, the result is 150 × 1.8 / 1.5 = 180, as if both increases
// had been summed from the start. A base of 0 or less skips this step, which avoids dividing by 0,
// but the more bonuses still apply.
SimScalar WithBonus(const StatusBonus& bonus, const EffectState& effect, SimScalar damage) {
  const SimScalar base = SimScalar::One + effect.DamageIncreased;
  // The increased bonuses add to the effect's own increased damage.
  if (bonus.Increased != SimScalar::Zero && base > SimScalar::Zero)
    damage = damage * (base + bonus.Increased) / base;
  for (std::size_t k = 0; k < bonus.Count; ++k) damage = damage * bonus.More[k];
  return damage;
}

}  // namespace

// Applies no status and deals nothing. Hit does not go through here because it uses one looked-up
// bonus for two amounts.
SimScalar AgainstStatus(const SimWorld& world, const EffectState& effect, const EnemyState& enemy,
                        SimScalar damage) {
  return WithBonus(BonusAgainst(world, effect, enemy), effect, damage);
}

// Uses the reaction stored on the effect and measures lens distance to the enemy's centre.
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage) {
  Hit(world, effect, enemy, damage, effect.Reacted, effect.ReactionB, effect.ReactionC,
      enemy.Position);
}

// As above, but lens distance is measured to the given point, such as a contact point.
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage, Vec2 at) {
  Hit(world, effect, enemy, damage, effect.Reacted, effect.ReactionB, effect.ReactionC, at);
}

// For a reaction between two elements, chosen by the caller in place of the one stored on the
// effect. The third strength is passed as 0.
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b) {
  Hit(world, effect, enemy, damage, reacted, b, SimScalar::Zero, enemy.Position);
}

void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b, SimScalar c) {
  Hit(world, effect, enemy, damage, reacted, b, c, enemy.Position);
}

// All the other overloads end here. The order matters: the lens scales the damage first, the
// reaction builds on that, statuses are applied, the status bonus is read, and only then is damage
// dealt. Brand, stun and knockback follow. An enemy that is already dead gets none of it.
void Hit(SimWorld& world, const EffectState& effect, EnemyState& enemy, SimScalar damage,
         ReactedState reacted, SimScalar b, SimScalar c, Vec2 at) {
  if (!enemy.Alive()) return;
  // Only effects with cast slot 0 are scaled by the lenses. Scaling before the reaction carries
  // the factor into the reaction's share and the status strengths too.
  if (effect.CastSlot == 0) damage = damage * LensFactor(world, effect, at);
  // Tested before this hit's own statuses are applied.
  const SimScalar sharp = effect.Source == AbilityId::FrostNova &&
                                  effect.Body == sim::Body::Burst && enemy.IsChilled(world.Tick)
                              ? CastingSystem::Facet(world, effect.OwnerId, FacetId::SharpEdge)
                              : SimScalar::Zero;
  SimScalar total = damage;
  SimScalar reactionPart;
  // The statuses are in place before this hit's own damage is dealt.
  if (reacted != ReactedState::None) {
    // Only Velmora has a second partner, so c is ignored for the other reactions.
    total = reacted == ReactedState::Velmora ? EffectReactions::Reacted(damage, b, c)
                                             : EffectReactions::Reacted(damage, b);
    // The share the reaction added, kept apart for the damage record: damage 100 raised to 150
    // gives 50. Without a reaction it is left at its initial value.
    reactionPart = total - damage;
    // Both calls get the raised total rather than the plain damage, so a reaction also feeds the
    // statuses it comes with.
    StatusSystem::ApplyElemental(world, enemy, effect, total);
    StatusSystem::ApplyReaction(world, enemy, reacted, total, effect.OwnerId, effect.Element);
  } else {
    StatusSystem::ApplyElemental(world, enemy, effect, damage);
  }
  // The mark is placed before damage is dealt, so a killing hit still marks its enemy.
  if (UltimateRules::IsAbilityCast(effect.CastSlot, effect.Source))
    RelicRules::Mark(world, enemy, effect);
  // Read after the statuses above, so a hit that sets an enemy burning already gains its own bonus
  // against burning enemies.
  const StatusBonus bonus = BonusAgainst(world, effect, enemy);
  SimScalar amount = WithBonus(bonus, effect, total);
  // The reaction's share gets the same factors as the whole, which keeps their proportion: 150
  // with a share of 50 becomes 180 and 60 under a factor of 1.2.
  SimScalar part = WithBonus(bonus, effect, reactionPart);
  // Multiplies on top of the status bonuses. The event goes out only when the facet took part, and
  // before the damage is dealt.
  if (sharp > SimScalar::Zero) {
    amount = amount * (SimScalar::One + sharp);
    part = part * (SimScalar::One + sharp);
    SimEvent moment{.Type = SimEventType::FacetMoment,
                    .Subject = enemy.Id,
                    .Other = static_cast<int>(FacetId::SharpEdge),
                    .Position = enemy.Position};
    moment.Element = effect.Element;
    moment.Ability = effect.Source;
    moment.Owner = effect.OwnerId;
    world.Emit(moment);
  }
  // A reacted hit is filed under the Reaction group as a whole, and ReactionPart tells how much of
  // the amount the reaction added.
  Deal(world, enemy,
       {.Amount = amount,
        .Element = effect.Element,
        .Reaction = reacted,
        .OwnerId = effect.OwnerId,
        .SourceEffectId = effect.Id,
        .Group = reacted != ReactedState::None ? DamageGroup::Reaction : DamageGroup::Direct,
        .Source = effect.Source,
        .ReactionPart = part,
        .CastSlot = effect.CastSlot});
  Brand(world, effect, enemy);
  // The damage may have killed the enemy, and a dead one is neither stunned nor pushed.
  if (!enemy.Alive()) return;
  Paralyse(world, effect, enemy);
  // Bolts push along their flight instead.
  if (!EffectSystem::UsesBoltFacets(effect))
    Knockback::FromPoint(world, enemy, effect.Position, effect.Knockback);
}

// One tick of an area effect. Damage is computed once for all targets, and each target must then
// pass the shape, once-only and cast-group tests in that order.
void TickArea(SimWorld& world, EffectState& area) {
  const SimScalar damage = area.DamageAt(world.Tick);
  // An Undying Flame wall keeps only the enemies of its latest tick, for the
  // wall extension on their death.
  const bool undying =
      area.Source == AbilityId::FlameWall &&
      CastingSystem::Facet(world, area.OwnerId, FacetId::UndyingFlame) > SimScalar::Zero;
  // Cleared even if this tick then hits nobody, so the list never holds enemies from an earlier
  // tick.
  if (undying) area.HitEnemies.Clear();
  // A beam with spread widens towards its tip, so it takes a two-step test: a box query first,
  // then the exact outline for each target.
  const bool scattering = area.Body == sim::Body::Beam && area.BeamSpread > SimScalar::Zero &&
                          area.Length > SimScalar::Zero;
  std::array<Vec2, EffectState::ScatteringOutlinePoints> outline{};
  // Called on the spot. For a scattering beam it also fills the outline that the loop below tests
  // against, so it must run before the loop.
  const auto query = [&] {
    if (!scattering) return DamageTargets::In(world, area.Shape());
    area.ScatteringOutline(outline);
    // The box is centred halfway along the beam and is as wide as the tip throughout. A beam of
    // length 10 from the origin along +X gives centre (5, 0) and half length 5. Targets beside the
    // narrow start are in the box but fail the outline test.
    const SimScalar half = area.Length / 2;
    return DamageTargets::In(world, Obb(area.Position + area.Direction * half, area.Direction, half,
                                        area.BeamTipRadius()));
  }();
  for (const DamageTargets::Target& target : query) {
    if (scattering) {
      Vec2 contact;
      if (!EffectState::OverlapsScatteringOutline(Capsule::Circle(target.Position, target.Radius),
                                                  outline, contact))
        continue;
    }
    // Add both tests and records. The target is recorded even if the cast-group test below then
    // turns it away.
    if (area.HitsOnce && !area.HitEnemies.Add(target.Id)) continue;
    // Effects sharing a non-zero group share one set of hits, so a target struck by one of them is
    // passed over by the rest. Apply empties the set at the start of its pass, which makes the
    // limit one hit per tick. Group 0 means no sharing.
    if (area.CastGroup != 0 &&
        !world.CastGroupHits.Add(CastGroupHitSet::Key(area.CastGroup, target.Id)))
      continue;
    // An object takes the damage here and is done. Past this line the target is an enemy, which
    // the uses of target.Enemy below rely on.
    if (target.DamageObject(world, damage)) continue;
    if (undying) area.HitEnemies.Add(target.Id);
    HitAreaEnemy(world, area, *target.Enemy, damage);
    StunIfConcussed(world, area, *target.Enemy);
  }
}

// Looks for partners at the enemy's own circle, not over the whole area, so two enemies in one
// area can get different reactions. No partner gives a plain hit, one gives the reaction of the
// two elements, and two give Velmora.
void HitAreaEnemy(SimWorld& world, EffectState& area, EnemyState& enemy, SimScalar damage) {
  const Capsule body = Capsule::Circle(enemy.Position, enemy.Radius);
  const Partner first = Partners::FirstArea(world, area, body, false);
  // The first partner's element is excluded, so a second patch of the same element does not make a
  // Velmora.
  const Partner second = first.IsNone()
                             ? Partner::None
                             : Partners::FirstArea(world, area, body, first.Element(), false);
  if (second.IsNone()) {
    if (first.IsNone())
      Hit(world, area, enemy, damage, ReactedState::None, SimScalar::Zero);
    else
      Hit(world, area, enemy, damage, ReactionRules::For(area.Element, first.Element()),
          Partners::TickB(world, area, first));
    return;
  }
  Hit(world, area, enemy, damage, ReactedState::Velmora, Partners::TickB(world, area, first),
      Partners::TickB(world, area, second));
}

// Lets a hazard that strikes once react with the areas it lands on. Each matching area deals an
// extra hit, with a reaction, to the targets that touch both shapes.
void OneShotTicks(SimWorld& world) {
  for (std::size_t h = 0; h < world.Hazards.size(); ++h) {
    HazardState& hazard = *world.Hazards[h];
    // Only hazards going live this tick strike once, so the rest are passed
    // over before their element is looked up.
    if (hazard.LiveTick != world.Tick || HazardKinds::Ticks(hazard.Kind)) continue;
    const Element hazardElement = Partners::ElementOf(hazard);
    if (hazardElement == Element::None) continue;
    const Partner partner = Partner::Of(hazard);
    const Capsule hazardShape = Partners::ShapeOf(partner, world.Tick);
    for (std::size_t i = 0; i < world.Effects.size(); ++i) {
      EffectState& effect = *world.Effects[i];
      // An area without an element, or with the hazard's own, has nothing to react with.
      if (effect.Dead || !effect.ReactsAsArea() || effect.Element == Element::None ||
          effect.Element == hazardElement)
        continue;
      Vec2 contact;
      // If the two shapes do not meet at all, the target query is skipped.
      if (!Partners::Reaches(world, partner, effect.Shape(), contact)) continue;
      const SimScalar damage = effect.DamageAt(world.Tick);
      for (const DamageTargets::Target& target : DamageTargets::In(world, effect.Shape())) {
        const Capsule circle = Capsule::Circle(target.Position, target.Radius);
        if (!ReachBox::Touch(circle, hazardShape, contact)) continue;
        // A once-only area that already struck this target, even earlier in the same tick, does
        // not strike it again.
        if (effect.HitsOnce && !effect.HitEnemies.Add(target.Id)) continue;
        if (target.DamageObject(world, damage)) continue;
        // The hazard is already one partner, so its element is excluded. Another element at the
        // target makes three and turns the hit into Velmora.
        const Partner third = Partners::FirstArea(world, effect, circle, hazardElement, false);
        if (third.IsNone())
          Hit(world, effect, *target.Enemy, damage,
              ReactionRules::For(effect.Element, hazardElement),
              Partners::TickB(world, effect, partner));
        else
          Hit(world, effect, *target.Enemy, damage, ReactedState::Velmora,
              Partners::TickB(world, effect, partner), Partners::TickB(world, effect, third));
      }
    }
  }
}

// Walks the effects once, sending each to the code for its body, then runs the one-shot hazards.
// Areas hit on their interval, projectiles go through ApplyProjectile every tick, and bursts fire
// once unless they are of a travelling kind.
void Apply(SimWorld& world) {
  world.CastGroupHits.Clear();
  // A list kept on the world for reuse. It is filled only when the walk meets its first projectile
  // that uses bolt facets, so a tick without one skips the search.
  std::vector<EffectState*>& frostFields = world.Query.FrostFields;
  bool frostFieldsBuilt = false;
  // Effects added during the walk (chain arcs, forked bolts) are visited too.
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    // Refers to the effect itself rather than the list's entry. Indexing and rereading the size
    // each step is what lets the list grow during the walk.
    EffectState& effect = *world.Effects[i];
    if (effect.Dead) continue;
    switch (effect.Body) {
      case sim::Body::Beam:
      case sim::Body::Zone:
      case sim::Body::Aura:
      case sim::Body::Summon:
        if (world.Tick >= effect.NextHitTick) {
          // Scheduled before the tick, so a tick that hits nothing still advances.
          effect.NextHitTick = world.Tick + effect.TickIntervalTicks;
          TickArea(world, effect);
        }
        break;
      case sim::Body::Projectile:
        if (EffectSystem::UsesBoltFacets(effect) && !frostFieldsBuilt) {
          frostFields.clear();
          for (const auto& entry : world.Effects) {
            EffectState& field = *entry;
            if (!field.Dead && field.Source == AbilityId::GlacialField &&
                field.Body == sim::Body::Zone &&
                CastingSystem::Facet(world, field.OwnerId, FacetId::ImbueFrost) > SimScalar::Zero)
              frostFields.push_back(&field);
          }
          // Built once per pass, so later projectiles share this list and a field added after this
          // point is not in it.
          frostFieldsBuilt = true;
        }
        // Null means the list has not been built, while an empty list means it was built and no
        // field qualified.
        ApplyProjectile(world, effect, frostFieldsBuilt ? &frostFields : nullptr);
        // Runs after the projectile's own hits, so enemies struck on its last step are handled
        // before the wall.
        if (effect.EndsThisTick) WallImpact(world, effect);
        break;
      case sim::Body::Burst:
        // This break and the next leave only the switch. These bursts are never marked Fired or
        // ended here, so they are advanced again on the next tick.
        if (OrbitSystem::IsFireDance(effect)) {
          OrbitSystem::AdvanceFireDance(world, effect);
          break;
        }
        // A Whiteout wave hits along its travel instead of firing once.
        if (effect.Source == AbilityId::Whiteout) {
          UltimateSystem::AdvanceIcebreak(world, effect);
          break;
        }
        if (world.Tick >= effect.FireTick && !effect.Fired) {
          // Set before the burst fires, so it already reads as fired while its hits are being
          // worked out. It is recorded and ended only after them.
          effect.Fired = true;
          FireBurst(world, effect);
          BurstReactions::Record(world, effect);
          effect.End(sim::EndReason::Fired);
        }
        break;
    }
  }
  // The pointers are good only for this walk, so none are left on the world afterwards.
  if (frostFieldsBuilt) frostFields.clear();
  // Comes last, so the once-only lists already hold this tick's ordinary hits.
  OneShotTicks(world);
}

}  // namespace sim::HitSystem
