// The sound side of the effect look rules: cast, end, area-hit and loop keys.
#include <algorithm>

#include "presentation/audio/CueCatalog.h"
#include "presentation/effects/EffectLook.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"

namespace presentation::EffectLook {

namespace {

using sim::AbilityId;
using sim::Body;

// An element outside these three gives an empty key, which the functions below also use for having
// no sound.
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

std::string_view CastCue(const sim::SimWorld* /*world*/, const sim::SimEvent& cast) {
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
      return Cues::CastArcBeam;
    case AbilityId::LightningOrb:
      return Cues::CastLightningOrb;
    case AbilityId::CinderOrbit:
      return Cues::CastCinderOrbit;
    case AbilityId::Thunderclap:
      return Cues::CastThunderclap;
    case AbilityId::IceEffigy:
      return Cues::CastIceEffigy;
    // The bolt is the one ability here whose key depends on the element of the cast; the others
    // have a fixed key each.
    case AbilityId::Bolt:
      return ByElement(cast.Element, Cues::CastBoltFire, Cues::CastBoltFrost, Cues::CastBoltStorm);
    default:
      // Ultimates sound through their own event.
      return {};
  }
}

// Gains are in decibels, where 0 leaves the level as it is and -5 brings the amplitude down to
// about 0.56.
float CastGainDb(const sim::SimEvent& cast) noexcept {
  return cast.Ability == AbilityId::LightningOrb ? -5.0f : 0.0f;
}

// The call is cleared even though nothing is to be played, so a caller that reuses one CueCall
// finds no values from an earlier effect in it.
bool SpawnCue(const sim::SimWorld* /*world*/, const sim::EffectState* /*effect*/, CueCall& call) {
  call = CueCall{};
  return false;
}

std::string_view EndCue(const sim::EffectState* effect, const sim::SimWorld* /*world*/) {
  if (effect == nullptr) return {};
  // Tested before the end reason is looked at, so a meteor's burst sounds however it ended.
  if (effect->Source == AbilityId::Meteor && effect->Body == Body::Burst) return Cues::ImpactMeteor;
  // Projectiles that ran out of range fizzle; the rest strike something.
  if (effect->Body == Body::Projectile && effect->EndReason != sim::EndReason::Expired &&
      effect->EndReason != sim::EndReason::OwnerGone)
    return ByElement(effect->Element, Cues::ImpactFire, Cues::ImpactFrost, Cues::ImpactStorm);
  // Reached by projectiles that expired or lost their owner, and by every other body.
  return {};
}

// Goes by the source ability alone, so a bolt gets -4 dB, about 0.63 of the amplitude, whichever
// element key EndCue picked for it.
float EndGainDb(const sim::SimWorld* /*world*/, const sim::EffectState* effect) {
  return effect != nullptr && effect->Source == AbilityId::Bolt ? -4.0f : 0.0f;
}

// Appends to the list without clearing it, so the extra layer joins the cues the caller has
// already gathered.
void EndLayers(const sim::SimWorld* world, const sim::EffectState* effect,
               std::vector<CueCall>& into) {
  if (effect == nullptr) return;
  if (Backdrafts(world, effect))
    into.push_back(CueCall{.Key = "impact.backdraft",
                           .Position = effect->Position,
                           .Positional = true,
                           .Owner = effect->OwnerId});
}

// Damage in the status group is left out even when it is traced to an orbiting cinder, so it does
// not count as an orb striking.
bool OrbHit(const sim::SimEvent& hit, const sim::EffectState* effect) noexcept {
  return effect != nullptr && effect->Source == AbilityId::CinderOrbit &&
         hit.Group != sim::DamageGroup::Status;
}

std::string_view AreaHitCue(const sim::EffectState* effect) noexcept {
  // Zones, auras and bursts strike everything in them at once.
  if (effect == nullptr || !(effect->IsArea() || effect->Body == Body::Burst)) return {};
  return ByElement(effect->Element, Cues::HitAreaFire, Cues::HitAreaFrost, Cues::HitAreaStorm);
}

float AreaHitGainDb(const sim::EffectState* effect, std::span<const int> boulderTrails) noexcept {
  if (effect == nullptr) return 0.0f;
  // Trail effects are recognised by id from the caller's list, because IsBoulder is asked of the
  // effect itself and a trail is a separate one. Both get -12 dB, about a quarter of the
  // amplitude.
  const bool trail =
      std::find(boulderTrails.begin(), boulderTrails.end(), effect->Id) != boulderTrails.end();
  return effect->IsBoulder() || trail ? -12.0f : 0.0f;
}

void FacetCue(const sim::SimEvent& /*e*/, int /*localPlayerId*/, std::vector<CueCall>& /*into*/) {}

void EntombCue(const sim::SimWorld* world, const sim::SimEvent& e, const sim::EffigyState* effigy,
               std::vector<CueCall>& into) {
  // The event carries the effigy's end reason as a plain number in Other, so it is cast back
  // before the rule is asked.
  if (!Entombs(world, effigy, static_cast<sim::EndReason>(e.Other))) return;
  into.push_back(CueCall{.Key = Cues::FreezeBurst,
                         .Position = e.Position,
                         .Positional = true,
                         .Owner = effigy->OwnerId});
}

std::string_view LoopCue(const sim::EffectState* effect) noexcept {
  if (effect == nullptr) return {};
  // One ability can be the source of effects with different bodies, so most cases also test the
  // body or a flag; the rest of that ability's effects get no loop.
  const bool zone = effect->Body == Body::Zone;
  switch (effect->Source) {
    case AbilityId::FlameWall:
      return zone ? Cues::LoopFlameWall : std::string_view{};
    case AbilityId::Meteor:
      // A boulder is kept out of the crater loop because RollCue gives it a key of its own.
      return zone && !effect->IsBoulder() ? Cues::LoopCrater : std::string_view{};
    case AbilityId::GlacialField:
      return zone ? Cues::LoopGlacialField : std::string_view{};
    case AbilityId::ArcBeam:
      return effect->Body == Body::Beam ? Cues::LoopArcBeam : std::string_view{};
    case AbilityId::LightningOrb:
      return effect->IsOrb() ? Cues::LoopLightningOrb : std::string_view{};
    case AbilityId::Inferno:
      // Among effects with this source, those without the cooldown flag stay silent. PulseCue uses
      // the same test, so the pulse and the loop belong to the same effect.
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
  return effect != nullptr && effect->IsOrb() ? -3.0f : 0.0f;
}

// A dead orb is refused as well as a missing one, so the build-up is not started for an orb that
// has already ended.
std::string_view DischargeBuildCue(const sim::SimWorld* world, const sim::EffectState* orb) {
  if (orb == nullptr || orb->Dead || !orb->IsOrb() ||
      !HoldsFacet(world, orb->OwnerId, sim::FacetId::Discharge))
    return {};
  return Cues::FacetDischargeCharge;
}

// Answers whether the 18 ticks before a strike have begun. With lastTick 100 the search starts at
// 119; a strike at 119 opens its window at 101, the first tick not yet looked at, so a window
// already open at lastTick is not found again. If the strike found is 130, the answer is true for
// ticks 112 to 129, provided the orb's EndTick is 130 or later. The strike is written even when
// the answer is false.
bool DischargeBuildDue(const sim::EffectState& orb, int lastTick, int tick, int& strike) {
  strike = NextDischargeTick(orb, lastTick + 19);
  return lastTick < tick && strike - 18 <= tick && tick < strike && orb.EndTick >= strike;
}

// A strike one interval after the orb's start gets 4 dB; any strike later than that gets 5.
float DischargeBuildGainDb(const sim::EffectState& orb, int strike) {
  return strike - orb.StartTick > DischargeIntervalTicks() ? 5.0f : 4.0f;
}

// Unlike LoopCue this also tests Dead, so the roll ends as soon as the boulder is marked dead,
// even if its record is still around.
std::string_view RollCue(const sim::EffectState* effect) noexcept {
  return effect != nullptr && !effect->Dead && effect->IsBoulder() ? Cues::RollBoulder
                                                                   : std::string_view{};
}

std::string_view PulseCue(const sim::EffectState* effect) noexcept {
  return effect != nullptr && effect->Source == AbilityId::Inferno && effect->HoldsUltimateCooldown
             ? Cues::PulseInferno
             : std::string_view{};
}

}  // namespace presentation::EffectLook
