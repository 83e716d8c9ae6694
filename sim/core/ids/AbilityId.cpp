/*
 * Turns the ability enums into text, one switch per enum. Each name is a string literal, so a
 * returned view never dangles and no call allocates. ToString, for ability ids alone, builds an
 * owned string on top of that and also covers numbers without a name.
 */
#include "sim/core/ids/AbilityId.h"

#include "sim/core/EnumFlags.h"
namespace sim {

// There is no default label, which lets compilers that check enum switches warn when a new ability
// has no case here.
std::string_view NameOf(AbilityId value) noexcept {
  switch (value) {
    case AbilityId::None:
      return "None";
    case AbilityId::Fireball:
      return "Fireball";
    case AbilityId::FlameWall:
      return "FlameWall";
    case AbilityId::Meteor:
      return "Meteor";
    case AbilityId::IceLance:
      return "IceLance";
    case AbilityId::FrostNova:
      return "FrostNova";
    case AbilityId::GlacialField:
      return "GlacialField";
    case AbilityId::ArcLightning:
      return "ArcLightning";
    case AbilityId::ArcBeam:
      return "ArcBeam";
    case AbilityId::LightningOrb:
      return "LightningOrb";
    case AbilityId::Inferno:
      return "Inferno";
    case AbilityId::Whiteout:
      return "Whiteout";
    case AbilityId::Tempest:
      return "Tempest";
    case AbilityId::EmberTrail:
      return "EmberTrail";
    case AbilityId::StormTreads:
      return "StormTreads";
    case AbilityId::FrostTrail:
      return "FrostTrail";
    case AbilityId::EmberPool:
      return "EmberPool";
    case AbilityId::FrostPool:
      return "FrostPool";
    case AbilityId::FrostShell:
      return "FrostShell";
    case AbilityId::StormTrail:
      return "StormTrail";
    case AbilityId::EmberBlast:
      return "EmberBlast";
    case AbilityId::FrostBlast:
      return "FrostBlast";
    case AbilityId::StormBlast:
      return "StormBlast";
    case AbilityId::Combustion:
      return "Combustion";
    case AbilityId::IceEffigy:
      return "IceEffigy";
    case AbilityId::Thunderclap:
      return "Thunderclap";
    case AbilityId::CinderOrbit:
      return "CinderOrbit";
    case AbilityId::Bolt:
      return "Bolt";
  }
  // The enum has a fixed 32-bit underlying type, so a value read as a raw number can match no
  // case: 28 is one past Bolt and ends up here.
  return {};
}

std::string_view NameOf(AbilityForm value) noexcept {
  switch (value) {
    case AbilityForm::None:
      return "None";
    case AbilityForm::Projectile:
      return "Projectile";
    case AbilityForm::Zone:
      return "Zone";
    case AbilityForm::Burst:
      return "Burst";
    case AbilityForm::Sustained:
      return "Sustained";
  }
  return {};
}

// Body and AbilityForm share some names under different numbers: Burst is 4 here and 3 in
// AbilityForm. The text alone does not tell which enum it came from, and a cast between the two
// would change the meaning.
std::string_view NameOf(Body value) noexcept {
  switch (value) {
    case Body::Projectile:
      return "Projectile";
    case Body::Beam:
      return "Beam";
    case Body::Zone:
      return "Zone";
    case Body::Aura:
      return "Aura";
    case Body::Burst:
      return "Burst";
    case Body::Summon:
      return "Summon";
  }
  return {};
}

std::string_view NameOf(ZoneShape value) noexcept {
  switch (value) {
    case ZoneShape::Circle:
      return "Circle";
    case ZoneShape::Line:
      return "Line";
  }
  return {};
}

std::string_view NameOf(BurstOrigin value) noexcept {
  switch (value) {
    case BurstOrigin::AimPoint:
      return "AimPoint";
    case BurstOrigin::Caster:
      return "Caster";
  }
  return {};
}

std::string ToString(AbilityId value) { return NameOrNumber(value); }

}  // namespace sim
