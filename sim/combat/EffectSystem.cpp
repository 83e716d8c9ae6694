/*
 * Runs the per-tick pass that moves each live effect according to its Body and then expires it if
 * its time is up. Expiry can set off a last act, such as a wall's backdraft burst or a field's
 * freeze. Bursts leave the pass before expiry, so AdvanceBurst ends those that need ending here.
 * Beams, auras and caster-bound bursts end as soon as their owner is missing or dead.
 */
#include "sim/combat/EffectSystem.h"

#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectMovers.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/OrbFlight.h"
#include "sim/combat/ProjectileFlight.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/UltimateRules.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffectSystem {

namespace {

const PlayerState* LiveOwner(const SimWorld& world, const EffectState& effect) {
  const PlayerState* owner = world.FindPlayer(effect.OwnerId);
  return owner != nullptr && owner->Alive() ? owner : nullptr;
}

void Expire(SimWorld& world, EffectState& effect) {
  // An effect already ended for another reason, such as a lost owner, stops here and sets off none
  // of the hooks below.
  if (effect.Dead || world.Tick < effect.EndTick) return;
  effect.End(EndReason::Expired);
  // Each hook tests its own kind, so at most one acts.
  Backdraft(world, effect);
  FlashFreeze(world, effect);
  CastingSystem::Thunderlance(world, effect);
  if (effect.IsOrb()) Detonate(world, effect);
  if (effect.Source == AbilityId::CinderOrbit && effect.Body == sim::Body::Projectile &&
      effect.SplashRadius > SimScalar::Zero)
    HitSystem::WallSplash(world, effect, 0);
}

void AdvanceProjectile(SimWorld& world, EffectState& effect) {
  if (effect.Source == AbilityId::CinderOrbit && world.Tick == effect.StartTick) return;
  if (effect.HomingHeading != Vec2::Zero) {
    // Steering waits until delay ticks after the first flight tick: with first 10 and delay 1 it
    // starts on tick 11. A target is locked on the first tick only if the projectile also started
    // on that tick. Steering precedes the move, so a new heading counts at once.
    const int first = ProjectileFirstFlightTick(effect);
    const int delay =
        effect.Source == AbilityId::Bolt && !effect.Forked ? PrimaryBoltStraightTicks : 1;
    if (world.Tick >= first + delay)
      SteerBolt(world, effect, Tuning::TickSeconds);
    else if (world.Tick == first && first == effect.StartTick)
      LockBoltTarget(world, effect, SimScalar::Zero);
  }
  MoveProjectile(world, effect, ProjectileStep(world, effect));
}

void AdvanceBurst(SimWorld& world, EffectState& effect) {
  if (effect.Source == AbilityId::Meteor && !effect.Forked) {
    PullMeteorTargets(world, effect);
    return;
  }
  if (effect.Source == AbilityId::Inferno) {
    UltimateSystem::ContainInfernoMeteor(world, effect);
    return;
  }
  if (UltimateRules::IsIcebreak(effect)) {
    // Uses a strict comparison, unlike Expire, so the burst still acts on EndTick itself.
    if (world.Tick > effect.EndTick) {
      effect.End(EndReason::Expired);
    } else if (world.Tick > effect.StartTick) {
      // Places the point in the middle of the stretch covered this tick, at a twelfth of Length
      // per tick. With Length 12 it lies 0.5 out one tick after the start and 1.5 out on the next.
      const SimScalar travelled =
          SimScalar(world.Tick - effect.StartTick) - SimScalar::Decimal("0.5");
      effect.PreviousPosition =
          effect.Position + effect.Direction * ((effect.Length / 12) * travelled);
      effect.Fired = true;
    }
    return;
  }
  if (!PulseRules::NeedsCaster(effect)) return;
  const PlayerState* owner = LiveOwner(world, effect);
  if (owner == nullptr) {
    effect.End(EndReason::OwnerGone);
    return;
  }
  if (PulseRules::FollowsCaster(effect)) effect.Position = owner->Position;
}

}  // namespace

void Advance(SimWorld& world) {
  // Effects added during the pass are visited too.
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    // Refers to the effect itself and not to its slot in the list, so it stays usable when a hook
    // adds effects.
    EffectState& effect = *world.Effects[i];
    if (effect.Dead) continue;
    switch (effect.Body) {
      case sim::Body::Projectile:
        AdvanceProjectile(world, effect);
        break;
      case sim::Body::Beam:
      case sim::Body::Aura: {
        const PlayerState* owner = LiveOwner(world, effect);
        if (owner == nullptr) {
          effect.End(EndReason::OwnerGone);
        } else {
          effect.Position = owner->Position;
          if (effect.Body == sim::Body::Beam) effect.Direction = owner->Facing;
        }
        break;
      }
      case sim::Body::Zone:
        if (effect.Speed > SimScalar::Zero) {
          // Kept from before the flight because LightningOrb needs both ends of this tick's path.
          const Vec2 from = effect.Position;
          if (effect.IsOrb()) SteerOrb(world, effect, Tuning::TickSeconds);
          FlyOrb(world, effect, effect.Velocity * Tuning::TickSeconds);
          if (effect.IsOrb())
            LightningOrb(world, effect, from);
          else if (effect.TrailId != 0)
            GrowTrail(world, effect);
          break;
        }
        if (effect.Velocity != Vec2::Zero) Sweep(world, effect, Tuning::TickSeconds);
        if (effect.Source == AbilityId::LightningOrb && effect.CastGroup != 0 && !effect.Forked)
          TrimTrail(world, effect);
        break;
      case sim::Body::Burst:
        AdvanceBurst(world, effect);
        continue;  // bursts fire in the hit pass and never expire here
      case sim::Body::Summon:
        break;
    }
    Expire(world, effect);
  }
}

// Leaves a burst along the whole line of an expired flame wall, if its owner's build has the rule.
void Backdraft(SimWorld& world, const EffectState& wall) {
  if (wall.Source != AbilityId::FlameWall || wall.Body != sim::Body::Zone) return;
  if (!Builds::SheetFor(world, wall.OwnerId).Has(RuleId::Backdraft)) return;
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::FlameWall);
  auto burst = world.Spares.Effects.Take();
  burst->Source = AbilityId::FlameWall;
  burst->Element = wall.Element;
  burst->OwnerId = wall.OwnerId;
  burst->Body = sim::Body::Burst;
  burst->Position = wall.Position;
  burst->PreviousPosition = wall.Position;
  burst->LineHalf = wall.LineHalf;
  // Radius and damage both scale with how far the wall departs from its catalog entry. For damage,
  // a facet of 40 on a wall dealing 30 against a catalog 20 gives 60.
  burst->Radius = wall.Radius + Tuning::BackdraftRadius * (wall.Radius / def.Radius);
  burst->Damage =
      CastingSystem::Facet(world, wall.OwnerId, FacetId::Backdraft) * (wall.Damage / def.Damage);
  burst->DamageIncreased = wall.DamageIncreased;
  burst->CastSlot = wall.CastSlot;
  // With all three ticks set to now, the burst is due in this same tick.
  burst->StartTick = world.Tick;
  burst->FireTick = world.Tick;
  burst->EndTick = world.Tick;
  world.AddEffect(std::move(burst));
}

// Freezes living enemies that touch the field at the moment it expires; those that left earlier
// are spared. Zero seconds from the facet means no freeze.
void FlashFreeze(SimWorld& world, const EffectState& field) {
  if (field.Source != AbilityId::GlacialField || field.Body != sim::Body::Zone) return;
  const SimScalar seconds = CastingSystem::Facet(world, field.OwnerId, FacetId::FlashFreeze);
  if (seconds <= SimScalar::Zero) return;
  const Capsule shape = field.Shape();
  for (const std::shared_ptr<EnemyState>& enemy : world.Enemies) {
    Vec2 contact{};
    if (enemy->Alive() &&
        Geometry::Overlaps(Capsule::Circle(enemy->Position, enemy->Radius), shape, contact))
      StatusSystem::FreezeFor(world, *enemy, field.OwnerId, seconds);
  }
}

}  // namespace sim::EffectSystem
