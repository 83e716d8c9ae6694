// The sound side of the effect look rules: the cue keys and calls of casts,
// spawns, ends, area hits, facet moments, loops and pulses.
#include <algorithm>

#include "presentation/kit/CueCatalog.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffigyLook.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"

namespace presentation::EffectLook {

namespace {

using sim::AbilityId;
using sim::Body;

// Any other element gives an empty view, which callers treat as "no cue" rather than as a key to
// look up.
std::string_view ByElement(sim::Element element, std::string_view fire, std::string_view frost,
                           std::string_view storm) noexcept {
  switch (element) {
    case sim::Element::Fire:
      return fire;
    case sim::Element::Frost:
      return frost;
    case sim::Element::Storm:
      return storm;
    default:
      return {};
  }
}

}  // namespace

// Shared by CastCue and by SpawnCue's forked children, so a fork sounds like the bolt of its
// element at another pitch and gain.
std::string_view BoltCast(sim::Element element) noexcept {
  return ByElement(element, Cues::CastBoltFire, Cues::CastBoltFrost, Cues::CastBoltStorm);
}

// An empty result means the cast itself is silent. The world is needed only for the beam's rule
// check and may be null.
std::string_view CastCue(const sim::SimWorld* world, const sim::SimEvent& cast) {
  switch (cast.Ability) {
    case AbilityId::Fireball:
      return Cues::CastFireball;
    case AbilityId::IceLance:
      return Cues::CastIceLance;
    case AbilityId::ArcLightning:
      return Cues::CastArcLightning;
    case AbilityId::FlameWall:
      return Cues::CastFlameWall;
    case AbilityId::Meteor:
      return Cues::CastMeteorFall;
    case AbilityId::FrostNova:
      return Cues::CastFrostNova;
    case AbilityId::GlacialField:
      return Cues::CastGlacialField;
    case AbilityId::ArcBeam:
      // The rule is looked up on the caster's sheet, the caster being the event's subject. With no
      // world the check is skipped and the plain beam cue plays.
      if (world != nullptr &&
          sim::Builds::SheetFor(*world, cast.Subject).Has(sim::RuleId::Thunderlance))
        return "cast.thunderlance_charge";
      return Cues::CastArcBeam;
    case AbilityId::LightningOrb:
      return Cues::CastLightningOrb;
    case AbilityId::CinderOrbit:
      return Cues::CastCinderOrbit;
    case AbilityId::Thunderclap:
      return Cues::CastThunderclap;
    case AbilityId::IceEffigy:
      return Cues::CastIceEffigy;
    case AbilityId::Bolt:
      // The bolt is the one ability here whose key depends on the element carried by the event;
      // the others are fixed by the ability id alone.
      return BoltCast(cast.Element);
    default:
      // Ultimates sound through their own event.
      return {};
  }
}

float CastGainDb(const sim::SimEvent& cast) noexcept {
  return cast.Ability == AbilityId::LightningOrb ? OrbCastGainDb : 0.0f;
}

namespace {

// Builds a call heard from a place in the room. Hold is not a parameter, so a caller that needs
// one sets it on the result, as FreezeBurstCalls does.
CueCall At(std::string_view key, sim::Vec2 at, int owner, float pitch = 1.0f, float gainDb = 0.0f,
           float delay = 0.0f) {
  return CueCall{.Key = key,
                 .Position = at,
                 .Positional = true,
                 .Owner = owner,
                 .Pitch = pitch,
                 .Delay = delay,
                 .GainDb = gainDb};
}

}  // namespace

// Returns whether the spawn sounds, with the sound in call. The tests run from the most specific
// look down and the first match wins, so a polarity effect never also plays a sentinel, fork or
// bastion cue.
bool SpawnCue(const sim::SimWorld* world, const sim::EffectState* effect, CueCall& call) {
  // Reset first, so that a false return leaves a blank call and not the previous effect's sound.
  call = CueCall{};
  if (effect == nullptr) return false;
  const sim::Vec2 at = effect->Position;
  const int owner = effect->OwnerId;
  if (ShowsPolarity(world, effect)) {
    call = At("cast.polarity", at, owner);
    return true;
  }
  const bool projectile = effect->Body == Body::Projectile;
  // Forked effigy shots are kept out here so that they reach the next test and get the
  // higher-numbered fork treatment of pitch and gain instead of the sentinel cue.
  if (effect->Source == AbilityId::IceEffigy && projectile && !effect->Forked) {
    call = At("cast.sentinel", at, owner);
    return true;
  }
  if (projectile && effect->Forked &&
      (effect->Source == AbilityId::Bolt || effect->Source == AbilityId::IceEffigy)) {
    const std::string_view key = BoltCast(effect->Element);
    // A fork whose element has no bolt cue stays silent; without this check the caller would be
    // told to play an empty key.
    if (key.empty()) return false;
    call = At(key, at, owner, ForkChildPitch, ForkChildGainDb);
    return true;
  }
  if (Bastion(world, effect)) {
    call = At(Cues::BastionRipple, at, owner, BastionRisePitch, BastionRiseGainDb);
    return true;
  }
  return false;
}

// Picks the one main sound of an ending; EndLayers adds any extra ones. Stormlines and blocked
// effects are silenced before anything else, so no later case has to exclude them.
std::string_view EndCue(const sim::EffectState* effect, const sim::SimWorld* world) {
  if (effect == nullptr || IsStormline(effect) || effect->EndReason == sim::EndReason::Blocked)
    return {};
  // A burst that fired is settled entirely inside this block: a source without a case returns
  // empty and never reaches the impact rules below. A burst that ended for another reason skips
  // the block and does go on to them.
  if (effect->Body == Body::Burst && effect->EndReason == sim::EndReason::Fired) {
    // The charged lance and the effigy pulse are recognised by look, before the switch on source,
    // because the switch has no case for either source.
    if (ChargedLance(effect)) return "cast.thunderlance_fire";
    if (EffigyPulse(effect)) return Cues::HitAreaFrost;
    switch (effect->Source) {
      case AbilityId::FlameWall:
      case AbilityId::EmberBlast:
      case AbilityId::FrostBlast:
      case AbilityId::StormBlast:
        return "impact.backdraft";
      case AbilityId::Meteor:
        return Cues::ImpactMeteor;
      case AbilityId::Inferno:
        return "impact.firestorm";
      case AbilityId::Thunderclap:
        return "strike.thunderclap";
      case AbilityId::Tempest:
        return "strike.tempest";
      default:
        return {};
    }
  }
  // Only these three endings burst the orb with its own sound. Any other ending of the same
  // projectile falls through to the general impact test.
  if (effect->Source == AbilityId::CinderOrbit && effect->Body == Body::Projectile &&
      (effect->EndReason == sim::EndReason::Expired || effect->EndReason == sim::EndReason::Wall ||
       effect->EndReason == sim::EndReason::Spent))
    return "cinder.burst";
  if (FeedbackRules::LeavesImpact(effect)) {
    // Empowered is asked before the element, so an empowered hit gets its own key whatever element
    // it carries.
    if (Empowered(world, *effect)) return "impact.pyroblast";
    return ByElement(effect->Element, Cues::ImpactFire, Cues::ImpactFrost, Cues::ImpactStorm);
  }
  return {};
}

// Asks EndCue first and adjusts only the meteor landing, so the gain follows the sound really
// chosen. The view comparison is by text, not by pointer. The direction is filled by RollsBoulder
// and not used here.
float EndGainDb(const sim::SimWorld* world, const sim::EffectState* effect) {
  if (effect == nullptr || EndCue(effect, world) != Cues::ImpactMeteor) return 0.0f;
  sim::Vec2 direction;
  if (!RollsBoulder(world, effect, direction)) return 0.0f;
  return HoldsFacet(world, effect->OwnerId, sim::FacetId::ImpactCrater) ? RollingCraterLandingGainDb
                                                                        : RollingLandingGainDb;
}

// Adds the first-strike gain when the owner has a live orb no older than one interval at the
// strike. With an interval of 30 ticks and a strike starting at tick 100, an orb started at 70 or
// later counts, one from 69 does not. A missing world or strike gives the base gain.
float DischargeStrikeGainDb(const sim::SimWorld* world, const sim::EffectState* strike) {
  if (world == nullptr || strike == nullptr) return DischargeStrikeDb;
  for (const auto& orb : world->Effects)
    if (orb != nullptr && !orb->Dead && orb->IsOrb() && orb->OwnerId == strike->OwnerId &&
        orb->StartTick >= strike->StartTick - DischargeIntervalTicks())
      return DischargeStrikeDb + DischargeFirstStrikeDb;
  return DischargeStrikeDb;
}

// Appends two layers that share place, delay and hold, so they start together. EndLayers uses it
// with no delay, EntombCue with one when the effigy shatters.
void FreezeBurstCalls(sim::Vec2 at, int owner, float delay, std::vector<CueCall>& into) {
  CueCall burst = At(Cues::FreezeBurst, at, owner, 1.0f, 0.0f, delay);
  burst.Hold = FreezeHoldSeconds;
  into.push_back(burst);
  CueCall crash = At("freeze.crash", at, owner, FreezeCrashPitch, 0.0f, delay);
  crash.Hold = FreezeHoldSeconds;
  into.push_back(crash);
}

// Appends to the list without clearing it, and the tests are independent, so one ending can add
// several layers on top of EndCue's sound.
void EndLayers(const sim::SimWorld* world, const sim::EffectState* effect,
               std::vector<CueCall>& into) {
  if (effect == nullptr) return;
  const sim::Vec2 at = effect->Position;
  const int owner = effect->OwnerId;
  if (FlashFreezes(world, effect)) FreezeBurstCalls(at, owner, 0.0f, into);
  const bool fired = effect->Body == Body::Burst && effect->EndReason == sim::EndReason::Fired;
  // LightningOrb has no case in EndCue's burst switch, so these layers carry the sound of its
  // bursts. The gain is worked out once, keeping both discharge layers in balance.
  if (fired && effect->Source == AbilityId::LightningOrb) {
    if (IsDischarge(world, effect)) {
      const float gain = DischargeStrikeGainDb(world, effect);
      into.push_back(At("facet.discharge", at, owner, DischargePitch, gain));
      into.push_back(At("facet.discharge_body", at, owner, DischargeBodyPitch, gain));
    } else {
      into.push_back(At("strike.thunderclap", at, owner, 1.0f, DetonationClapDb));
      into.push_back(At(Cues::ImpactStorm, at, owner, 1.0f, DetonationImpactDb));
      into.push_back(At("facet.explosive", at, owner, DetonationBoomPitch, DetonationBoomDb));
    }
  }
  if (EchoesNova(effect)) into.push_back(At(Cues::CastFrostNova, at, owner, EchoPitch, EchoGainDb));
  if (BreaksApart(effect)) into.push_back(At(Cues::DeathAsh, at, owner, 1.0f, BreakGainDb));
}

// Tells a hit by the circling orbs from other hits credited to the same ability. Status damage is
// ruled out first, since it is not a contact.
bool OrbHit(const sim::SimEvent& hit, const sim::EffectState* other) noexcept {
  if (hit.Type != sim::SimEventType::EnemyHit || hit.Ability != AbilityId::CinderOrbit ||
      hit.Group == sim::DamageGroup::Status)
    return false;
  // A missing or dead source still counts as an orbit hit. Only a live source can rule itself out,
  // by being a projectile or a fire dance.
  const bool live = other != nullptr && !other->Dead;
  return !live || (other->Body != Body::Projectile && !IsFireDance(other));
}

// Fire dance and icebreak are tested before the body, so they sound whatever body they have.
// Everything else must be a beam, zone or aura.
std::string_view AreaHitCue(const sim::EffectState* effect) noexcept {
  if (effect == nullptr) return {};
  if (IsFireDance(effect)) return Cues::HitAreaFire;
  if (IsIcebreak(effect)) return Cues::HitAreaFrost;
  if (effect->Body != Body::Beam && effect->Body != Body::Zone && effect->Body != Body::Aura)
    return {};
  return ByElement(effect->Element, Cues::HitAreaFire, Cues::HitAreaFrost, Cues::HitAreaStorm);
}

float AreaHitGainDb(const sim::EffectState* effect, std::span<const int> boulderTrails) noexcept {
  if (effect == nullptr) return 0.0f;
  // The ids of the trails come from the caller, because a trail is not itself a boulder and would
  // otherwise keep full gain.
  const bool trail =
      std::find(boulderTrails.begin(), boulderTrails.end(), effect->Id) != boulderTrails.end();
  return effect->IsBoulder() || trail ? BoulderTickGainDb : 0.0f;
}

void FacetCue(const sim::SimEvent& e, int localPlayerId, std::vector<CueCall>& into) {
  // Other is read as a facet id below, which holds only for this event type; EntombCue reads the
  // same field as an end reason.
  if (e.Type != sim::SimEventType::FacetMoment) return;
  const sim::Vec2 at = e.Position;
  const int owner = e.Subject;
  // The refund chime is private: it plays only for the local player, only for an amount above
  // zero, and without a position, so distance does not affect it.
  auto chime = [&](sim::SimScalar amount) {
    if (amount <= sim::SimScalar::Zero || e.Subject != localPlayerId) return;
    into.push_back(CueCall{.Key = Cues::ItemUpgrade,
                           .Position = sim::Vec2::Zero,
                           .Positional = false,
                           .Owner = 0,
                           .Delay = RefundChimeDelay,
                           .GainDb = RefundChimeGainDb});
  };
  switch (static_cast<sim::FacetId>(e.Other)) {
    case sim::FacetId::Explosive:
      into.push_back(At("facet.explosive", at, owner, ExplosivePitch));
      break;
    case sim::FacetId::FiringLine:
      into.push_back(At("facet.firing_line", at, owner, FiringLinePitch));
      break;
    case sim::FacetId::FrostStep:
      // The dash sounds at the segment's end and the frost impact at the event's position, the
      // latter delayed so the two are heard one after the other.
      into.push_back(At(Cues::PlayerDash, e.SegmentEnd, owner));
      into.push_back(
          At(Cues::ImpactFrost, at, owner, 1.0f, FrostStepArrivalGainDb, FrostStepArrivalDelay));
      break;
    case sim::FacetId::Feedback:
      into.push_back(At(Cues::StrikeArc, at, owner));
      // Feedback carries its refund in ReactionAmount, while UndyingFlame below uses Amount;
      // swapping them would silence or misfire the chime.
      chime(e.ReactionAmount);
      break;
    case sim::FacetId::UndyingFlame:
      chime(e.Amount);
      break;
    case sim::FacetId::FireDance:
      into.push_back(At("facet.fire_dance", at, owner));
      break;
    default:
      break;
  }
}

// The event's Other field holds the end reason here. Unless the ending is a shatter the freeze
// burst starts at once; after a shatter it waits, leaving room for that sound.
void EntombCue(const sim::SimWorld* world, const sim::SimEvent& e, const sim::EffigyState* effigy,
               std::vector<CueCall>& into) {
  if (!Entombs(world, effigy, static_cast<sim::EndReason>(e.Other))) return;
  const bool shattered = EffigyLook::EndingOf(e) == EffigyLook::Ending::Shatter;
  FreezeBurstCalls(e.Position, effigy->OwnerId, shattered ? EntombAfterShatter : 0.0f, into);
}

// One source can own several effects, so each case also checks the body or a flag to pick the one
// that hums. An empty result means no loop.
std::string_view LoopCue(const sim::EffectState* effect) noexcept {
  if (effect == nullptr) return {};
  const bool zone = effect->Body == Body::Zone;
  switch (effect->Source) {
    case AbilityId::FlameWall:
      return zone ? Cues::LoopFlameWall : std::string_view{};
    case AbilityId::Meteor:
      // A boulder is left out because RollCue gives it its own rolling sound.
      return zone && !effect->IsBoulder() ? Cues::LoopCrater : std::string_view{};
    case AbilityId::GlacialField:
      return zone ? Cues::LoopGlacialField : std::string_view{};
    case AbilityId::ArcBeam:
      return effect->Body == Body::Beam ? Cues::LoopArcBeam : std::string_view{};
    case AbilityId::LightningOrb:
      return effect->IsOrb() ? Cues::LoopLightningOrb : std::string_view{};
    case AbilityId::Inferno:
      return effect->HoldsUltimateCooldown ? Cues::LoopInferno : std::string_view{};
    case AbilityId::Whiteout:
      return effect->HoldsUltimateCooldown ? Cues::LoopWhiteout : std::string_view{};
    case AbilityId::Thunderclap:
      return zone ? Cues::LoopStaticGround : std::string_view{};
    default:
      return {};
  }
}

float LoopGainDb(const sim::EffectState* effect) noexcept {
  return effect != nullptr && effect->IsOrb() ? OrbLoopGainDb : 0.0f;
}

std::string_view DischargeBuildCue(const sim::SimWorld* world, const sim::EffectState* orb) {
  if (orb == nullptr || orb->Dead || !orb->IsOrb() ||
      !HoldsFacet(world, orb->OwnerId, sim::FacetId::Discharge))
    return {};
  return Cues::FacetDischargeCharge;
}

// Says whether the build-up should start between lastTick and tick, and writes strike even when
// the answer is false. With a lead of 10 and lastTick 20 the search begins at 31; if it finds 35,
// the build is due from tick 25 to 34, provided the orb lives to 35. Starting one past the lead
// skips a strike whose build was already due at lastTick.
bool DischargeBuildDue(const sim::EffectState& orb, int lastTick, int tick, int& strike) {
  strike = NextDischargeTick(orb, lastTick + DischargeBuildLeadTicks + 1);
  return lastTick < tick && strike - DischargeBuildLeadTicks <= tick && tick < strike &&
         orb.EndTick >= strike;
}

// The first strike's build gets extra gain. With an interval of 30 and an orb started at 100, a
// strike at 130 is the first, since 30 is not above 30, and one at 160 is not.
float DischargeBuildGainDb(const sim::EffectState& orb, int strike) {
  return strike - orb.StartTick > DischargeIntervalTicks()
             ? DischargeBuildDb
             : DischargeBuildDb + DischargeFirstBuildDb;
}

std::string_view RollCue(const sim::EffectState* effect) noexcept {
  return effect != nullptr && !effect->Dead && effect->IsBoulder() ? Cues::RollBoulder
                                                                   : std::string_view{};
}

// Uses the same test as the Inferno case of LoopCue, so pulse and loop belong to the same effect.
std::string_view PulseCue(const sim::EffectState* effect) noexcept {
  return effect != nullptr && effect->Source == AbilityId::Inferno && effect->HoldsUltimateCooldown
             ? Cues::PulseInferno
             : std::string_view{};
}

}  // namespace presentation::EffectLook
