/*
 * Gives text to the state machine vocabulary: stages, attacks, triggers and the attack and stage
 * pair that makes up a state. The NameOf switches map single values to string literals and yield
 * an empty view for a number they do not know. The ToString overloads for single values add the
 * number as a fallback, and the StateId overload joins two of their results. Nothing here keeps
 * state, so calls can come in any order.
 */
#include "sim/core/ids/AiTypes.h"

#include "sim/core/EnumFlags.h"
namespace sim {

// The cases follow the numbers 0 to 36 without a gap. A new stage needs its own case, since the
// text is written out by hand and not derived from the enumerator.
std::string_view NameOf(AiStage value) noexcept {
  switch (value) {
    case AiStage::Idle:
      return "Idle";
    case AiStage::Chase:
      return "Chase";
    case AiStage::Wander:
      return "Wander";
    case AiStage::Retreat:
      return "Retreat";
    case AiStage::WindUp:
      return "WindUp";
    case AiStage::Active:
      return "Active";
    case AiStage::Recovery:
      return "Recovery";
    case AiStage::RiftOpening:
      return "RiftOpening";
    case AiStage::Emerging:
      return "Emerging";
    case AiStage::Intro:
      return "Intro";
    case AiStage::Sunk:
      return "Sunk";
    case AiStage::Staggered:
      return "Staggered";
    case AiStage::Dead:
      return "Dead";
    case AiStage::Airborne:
      return "Airborne";
    case AiStage::Rush:
      return "Rush";
    case AiStage::Dash:
      return "Dash";
    case AiStage::ElementTelegraph:
      return "ElementTelegraph";
    case AiStage::RiftStep:
      return "RiftStep";
    case AiStage::RiftLanding:
      return "RiftLanding";
    case AiStage::SeatStep:
      return "SeatStep";
    case AiStage::Growing:
      return "Growing";
    case AiStage::Fuse:
      return "Fuse";
    case AiStage::Bursting:
      return "Bursting";
    case AiStage::Stomping:
      return "Stomping";
    case AiStage::Flight:
      return "Flight";
    case AiStage::Stand:
      return "Stand";
    case AiStage::Tell:
      return "Tell";
    case AiStage::Vanish:
      return "Vanish";
    case AiStage::Appear:
      return "Appear";
    case AiStage::Reform:
      return "Reform";
    case AiStage::Gap:
      return "Gap";
    case AiStage::Erupting:
      return "Erupting";
    case AiStage::Gathering:
      return "Gathering";
    case AiStage::Dazed:
      return "Dazed";
    case AiStage::RiftClosing:
      return "RiftClosing";
    case AiStage::Turn:
      return "Turn";
    case AiStage::Teleport:
      return "Teleport";
  }
  // Reached by the byte values 37 to 255, which the one-byte enum can hold but which have no
  // enumerator. Without this return, such a value would run off the end of the function, which is
  // undefined behaviour.
  return {};
}

// None is a named value like the others and gives "None", not an empty view. An empty result
// therefore means an unknown number, not a missing attack.
std::string_view NameOf(AiAttack value) noexcept {
  switch (value) {
    case AiAttack::None:
      return "None";
    case AiAttack::Lunge:
      return "Lunge";
    case AiAttack::Slam:
      return "Slam";
    case AiAttack::Spit:
      return "Spit";
    case AiAttack::Swing:
      return "Swing";
    case AiAttack::Leap:
      return "Leap";
    case AiAttack::Charge:
      return "Charge";
    case AiAttack::EmberRain:
      return "EmberRain";
    case AiAttack::FlameSweep:
      return "FlameSweep";
    case AiAttack::ShardVolley:
      return "ShardVolley";
    case AiAttack::GlacialRing:
      return "GlacialRing";
    case AiAttack::ThunderCall:
      return "ThunderCall";
    case AiAttack::ArcLines:
      return "ArcLines";
    case AiAttack::RiftSlam:
      return "RiftSlam";
    case AiAttack::VelmoraNova:
      return "VelmoraNova";
    case AiAttack::RimLash:
      return "RimLash";
    case AiAttack::HammerSlam:
      return "HammerSlam";
    case AiAttack::Stomp:
      return "Stomp";
    case AiAttack::ForgeSweep:
      return "ForgeSweep";
    case AiAttack::SlagPour:
      return "SlagPour";
    case AiAttack::RivetShot:
      return "RivetShot";
    case AiAttack::BellowsBlast:
      return "BellowsBlast";
    case AiAttack::GreatForging:
      return "GreatForging";
    case AiAttack::IceSpearVolley:
      return "IceSpearVolley";
    case AiAttack::ShardRing:
      return "ShardRing";
    case AiAttack::FrostCreep:
      return "FrostCreep";
    case AiAttack::GraveSpikes:
      return "GraveSpikes";
    case AiAttack::Shatter:
      return "Shatter";
    case AiAttack::GraveWail:
      return "GraveWail";
    case AiAttack::AbsoluteWinter:
      return "AbsoluteWinter";
    case AiAttack::ThunderCharge:
      return "ThunderCharge";
    case AiAttack::DoubleBack:
      return "DoubleBack";
    case AiAttack::BoltLines:
      return "BoltLines";
    case AiAttack::PageStorm:
      return "PageStorm";
    case AiAttack::ThunderHowl:
      return "ThunderHowl";
    case AiAttack::ChainLash:
      return "ChainLash";
    case AiAttack::StormCircuit:
      return "StormCircuit";
    case AiAttack::AnvilToss:
      return "AnvilToss";
    case AiAttack::FurnaceVent:
      return "FurnaceVent";
    case AiAttack::Blink:
      return "Blink";
    case AiAttack::Overheat:
      return "Overheat";
    case AiAttack::RimeSpiral:
      return "RimeSpiral";
    case AiAttack::FrostTornado:
      return "FrostTornado";
    case AiAttack::RimeTrace:
      return "RimeTrace";
    case AiAttack::PillarWeb:
      return "PillarWeb";
    case AiAttack::RimeWall:
      return "RimeWall";
    case AiAttack::RimeStep:
      return "RimeStep";
    case AiAttack::HoundBite:
      return "HoundBite";
    case AiAttack::ChargedSwipe:
      return "ChargedSwipe";
    case AiAttack::Cutoff:
      return "Cutoff";
    case AiAttack::Bombard:
      return "Bombard";
    case AiAttack::Mend:
      return "Mend";
    case AiAttack::RimeStand:
      return "RimeStand";
    case AiAttack::RiftHold:
      return "RiftHold";
    case AiAttack::PageHold:
      return "PageHold";
  }
  // Byte values from 55 up land here; the empty view tells the caller that the number has no name.
  return {};
}

// Stagger is number 0, so a zeroed trigger reads as "Stagger": this enum has no None value to
// stand for the absence of a trigger.
std::string_view NameOf(AiTrigger value) noexcept {
  switch (value) {
    case AiTrigger::Stagger:
      return "Stagger";
    case AiTrigger::Death:
      return "Death";
    case AiTrigger::Taunt:
      return "Taunt";
    case AiTrigger::PhaseChange:
      return "PhaseChange";
    case AiTrigger::ControlDenied:
      return "ControlDenied";
    case AiTrigger::Knockback:
      return "Knockback";
    case AiTrigger::Moved:
      return "Moved";
    case AiTrigger::BlinkBreak:
      return "BlinkBreak";
    case AiTrigger::Ultimate:
      return "Ultimate";
  }
  return {};
}

// These three overloads differ only in the enum type, which also picks the matching NameOf. The
// returned string owns its text, unlike the views above.
std::string ToString(AiStage value) { return NameOrNumber(value); }
std::string ToString(AiAttack value) { return NameOrNumber(value); }
std::string ToString(AiTrigger value) { return NameOrNumber(value); }

// The attack comes first and the stage second, the same order as the fields of StateId. An attack
// without a name still gives a usable label: number 60 in WindUp reads "60.WindUp".
std::string ToString(StateId id) {
  // Outside attacks the prefix would carry no information, so it is dropped: a default StateId
  // reads "Idle", not "None.Idle". The test is on the enum value, so an unknown attack number
  // keeps its prefix.
  if (id.Attack == AiAttack::None) return ToString(id.Stage);
  // ToString returns a std::string, which is what makes joining with + work here; the views from
  // NameOf could not be added to a literal.
  return ToString(id.Attack) + "." + ToString(id.Stage);
}

}  // namespace sim
