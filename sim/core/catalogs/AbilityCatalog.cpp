/*
 * Holds the fixed numbers of the abilities and answers lookups by id. Builder functions fill four
 * groups (the main abilities, Bolt, ultimates and relic effects), which Catalog() assembles once
 * on first use. ById() then indexes them by the id's number, and TryGet and Get read that index,
 * while AbilityForms keeps a separate table of forms made from the main group alone. The pointers
 * and references given out lead into the one static catalog, so callers share the definitions and
 * never own them.
 */
#include "sim/core/catalogs/AbilityCatalog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

// None of the builders below sets MaxRange, so each definition in the catalog keeps this value.
AbilityDef::AbilityDef() : MaxRange(Tuning::CastRange) {}

// The distance a shot of this radius can travel: Reach less the player's radius and the shot's
// full diameter. If Reach were 10 and the player's radius 0.5, a shot of radius 0.35 would have 10
// - 0.5 - 0.7 = 8.8 left. A shot too large for its reach gets 0, not a negative distance.
SimScalar AbilityDef::TravelBudget(SimScalar radius) const {
  return SimMath::Max(SimScalar::Zero, (Reach - Tuning::PlayerRadius) - SimScalar(2) * radius);
}

// Rounds up so that a last partial step still counts as a tick. At speed 14 and 1/30 s a step is
// about 0.467, so a budget of 8.8 takes 18.86 steps and gives 19 ticks. Speed must not be zero,
// because the step is the divisor.
int AbilityDef::ReachTicks(SimScalar radius) const {
  const SimScalar step = Speed * Tuning::TickSeconds;
  return static_cast<int>(SimMath::Ceiling(TravelBudget(radius) / step));
}

// A definition that does not hit on ticks has no rate and gives 0; the interval check also keeps
// the division away from zero. Damage 7 at an interval of half a second would give 14.
SimScalar AbilityDef::DamagePerSecond() const {
  if (!HitsOnTicks() || TickInterval <= SimScalar::Zero) return SimScalar::Zero;
  return Damage / TickInterval;
}

// Puts single hits and ticking damage on one scale: a single hit counts in full, a ticking one
// counts as what it deals over HitValueSeconds. A ticking definition without a positive interval
// is therefore worth 0.
SimScalar AbilityDef::HitValue() const {
  if (!HitsOnTicks()) return Damage;
  return DamagePerSecond() * Tuning::HitValueSeconds;
}

namespace {

// Catalog() initialises this by position, so the order of the fields must match the order of its
// builder calls.
struct Tables {
  std::array<AbilityDef, 12> Defs;
  AbilityDef Bolt;
  std::array<AbilityDef, 3> UltimateDefs;
  std::array<AbilityDef, 7> RelicDefs;
};

AbilityDef Def(AbilityId id, Element element, Body body, AbilityForm form) {
  AbilityDef d;
  d.Id = id;
  d.Element = element;
  d.Body = body;
  d.Form = form;
  return d;
}

std::array<AbilityDef, 12> BuildDefs() {
  std::array<AbilityDef, 12> defs;

  // The assignment yields the array element itself, so the reference writes straight into the
  // table and not into a temporary.
  AbilityDef& fireball = defs[0] =
      Def(AbilityId::Fireball, Element::Fire, Body::Projectile, AbilityForm::Projectile);
  fireball.Damage = 16;
  // Raw counts units of 2^-32, and this one lies about 51 units above 0.8. Swapping it for a
  // closer 0.8 would change the number the simulation works with.
  fireball.Cooldown = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
  fireball.Duration = SimScalar::Decimal("1.5");
  fireball.Speed = 14;
  fireball.Radius = SimScalar::FromRaw(0x59999980);  // 0.35
  fireball.SplashRadius = SimScalar::Decimal("1.5");
  fireball.Reach = Tuning::BasicReach;

  AbilityDef& wall = defs[1] =
      Def(AbilityId::FlameWall, Element::Fire, Body::Zone, AbilityForm::Zone);
  // The quotient is exactly 10, so the division has no fraction to drop.
  wall.Damage = SimScalar(30) / SimScalar(3);
  wall.Cooldown = 12;
  wall.TickInterval = Tuning::AreaTickInterval;
  wall.Duration = 5;
  wall.Radius = 1;
  wall.Length = 6;
  wall.Shape = ZoneShape::Line;

  AbilityDef& meteor = defs[2] =
      Def(AbilityId::Meteor, Element::Fire, Body::Burst, AbilityForm::Burst);
  meteor.Damage = 150;
  meteor.Cooldown = 18;
  meteor.Radius = 4;
  meteor.Delay = SimScalar::FromRaw(0xCCCCCD00);  // 0.8

  AbilityDef& lance = defs[3] =
      Def(AbilityId::IceLance, Element::Frost, Body::Projectile, AbilityForm::Projectile);
  lance.Damage = 25;
  lance.Cooldown = 1;
  lance.Duration = SimScalar::FromRaw(0x133333400);  // 1.2
  lance.Speed = 22;
  lance.Radius = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
  lance.Pierce = 1;
  lance.Reach = Tuning::BasicReach;

  AbilityDef& nova = defs[4] =
      Def(AbilityId::FrostNova, Element::Frost, Body::Burst, AbilityForm::Burst);
  nova.Damage = 120;
  nova.Cooldown = 12;
  nova.Radius = 4;
  nova.Origin = BurstOrigin::Caster;

  AbilityDef& field = defs[5] =
      Def(AbilityId::GlacialField, Element::Frost, Body::Zone, AbilityForm::Zone);
  field.Damage = 7;
  field.Cooldown = 18;
  field.TickInterval = Tuning::AreaTickInterval;
  field.Duration = 6;
  field.Radius = 5;

  AbilityDef& arc = defs[6] =
      Def(AbilityId::ArcLightning, Element::Storm, Body::Projectile, AbilityForm::Projectile);
  arc.Damage = 20;
  arc.Cooldown = SimScalar::FromRaw(0x99999A00);  // 0.6
  arc.Duration = SimScalar::FromRaw(0xCCCCCD00);  // 0.8
  arc.Speed = 30;
  arc.Radius = SimScalar::Decimal("0.25");
  arc.Reach = Tuning::BasicReach;

  AbilityDef& beam = defs[7] =
      Def(AbilityId::ArcBeam, Element::Storm, Body::Beam, AbilityForm::Sustained);
  beam.Damage = 25;
  beam.Cooldown = 15;
  beam.TickInterval = Tuning::AreaTickInterval;
  beam.Duration = 3;
  beam.Radius = SimScalar::Decimal("0.5");
  beam.Length = 8;

  // Body and form disagree here: the orb is a Zone by body but a Projectile by form, so code that
  // asks AbilityForms::Of must not expect the answer that Body gives.
  AbilityDef& orb = defs[8] =
      Def(AbilityId::LightningOrb, Element::Storm, Body::Zone, AbilityForm::Projectile);
  orb.Damage = 20;
  orb.Cooldown = 18;
  orb.TickInterval = Tuning::AreaTickInterval;
  orb.Duration = 4;
  orb.Speed = Tuning::OrbSpeed;
  orb.Radius = 3;

  // No Damage is set, so the effigy keeps the default of AbilityDef.
  AbilityDef& effigy = defs[9] =
      Def(AbilityId::IceEffigy, Element::Frost, Body::Summon, AbilityForm::Sustained);
  effigy.Cooldown = 15;
  effigy.Duration = 4;
  effigy.Radius = 4;

  AbilityDef& clap = defs[10] =
      Def(AbilityId::Thunderclap, Element::Storm, Body::Burst, AbilityForm::Burst);
  clap.Damage = 80;
  clap.Cooldown = 12;
  clap.Radius = 4;

  AbilityDef& cinder = defs[11] =
      Def(AbilityId::CinderOrbit, Element::Fire, Body::Summon, AbilityForm::Sustained);
  cinder.Damage = 15;
  cinder.Cooldown = 15;
  cinder.Duration = 6;
  cinder.Radius = Tuning::CinderOrbHitRadius;

  return defs;
}

AbilityDef BuildBolt() {
  AbilityDef bolt = Def(AbilityId::Bolt, Element::None, Body::Projectile, AbilityForm::None);
  bolt.Damage = Tuning::BoltDamage;
  bolt.Cooldown = Tuning::BoltCooldown;
  bolt.Speed = 24;
  bolt.Radius = SimScalar::FromRaw(0x4CCCCD00);  // 0.3
  bolt.Reach = Tuning::BasicReach;
  return bolt;
}

// The ultimates set no Cooldown and have the form None. Only the two auras have a tick interval;
// Tempest is a burst without one.
std::array<AbilityDef, 3> BuildUltimates() {
  std::array<AbilityDef, 3> defs;

  AbilityDef& inferno = defs[0] =
      Def(AbilityId::Inferno, Element::Fire, Body::Aura, AbilityForm::None);
  inferno.Damage = 20;
  inferno.TickInterval = Tuning::AreaTickInterval;
  inferno.Duration = 6;
  inferno.Radius = 6;

  AbilityDef& whiteout = defs[1] =
      Def(AbilityId::Whiteout, Element::Frost, Body::Aura, AbilityForm::None);
  whiteout.Damage = 15;
  whiteout.TickInterval = Tuning::AreaTickInterval;
  whiteout.Duration = 6;
  whiteout.Radius = 6;

  AbilityDef& tempest = defs[2] =
      Def(AbilityId::Tempest, Element::Storm, Body::Burst, AbilityForm::None);
  tempest.Damage = 25;
  tempest.Radius = SimScalar::FromRaw(0x199999A0);  // 0.1

  return defs;
}

// The relic trails differ in id and element only. Length and Duration are not set here and keep
// their defaults.
AbilityDef Trail(AbilityId id, Element element) {
  AbilityDef d = Def(id, element, Body::Zone, AbilityForm::None);
  d.Damage = 5;
  d.TickInterval = Tuning::AreaTickInterval;
  d.Radius = SimScalar::FromRaw(0x99999A00);  // 0.6
  d.Shape = ZoneShape::Line;
  return d;
}

// Damage is a parameter because FrostShell passes 0 where the three blasts pass 60.
AbilityDef Blast(AbilityId id, Element element, SimScalar damage) {
  AbilityDef d = Def(id, element, Body::Burst, AbilityForm::None);
  d.Damage = damage;
  d.Radius = 3;
  d.Origin = BurstOrigin::Caster;
  return d;
}

std::array<AbilityDef, 7> BuildRelicDefs() {
  return {
      Trail(AbilityId::EmberTrail, Element::Fire),
      Trail(AbilityId::FrostTrail, Element::Frost),
      Trail(AbilityId::StormTrail, Element::Storm),
      Blast(AbilityId::EmberBlast, Element::Fire, 60),
      Blast(AbilityId::FrostBlast, Element::Frost, 60),
      Blast(AbilityId::StormBlast, Element::Storm, 60),
      Blast(AbilityId::FrostShell, Element::Frost, 0),
  };
}

// Built on the first call and constant from then on. ById() stores addresses into these arrays, so
// the tables must stay in place for as long as the program runs.
const Tables& Catalog() {
  static const Tables tables{BuildDefs(), BuildBolt(), BuildUltimates(), BuildRelicDefs()};
  return tables;
}

const AbilityDef* Find(std::span<const AbilityDef> list, AbilityId id) {
  for (const AbilityDef& def : list)
    if (def.Id == id) return &def;
  return nullptr;
}

// Each id's definition, searched for once in the lists' order: the bots and
// the systems ask many times a tick. Bolt is the largest id.
using ByIdTable = std::array<const AbilityDef*, ToUnderlying(AbilityId::Bolt) + 1>;

// The groups are tried in turn and the first match wins, so an id listed twice would resolve to
// the earlier group. A number that no group holds stays null. An id added above Bolt would fall
// outside the table and not be found until the table's size follows it.
const ByIdTable& ById() {
  static const ByIdTable table = [] {
    const Tables& t = Catalog();
    ByIdTable byId{};
    for (std::size_t i = 0; i < byId.size(); ++i) {
      const auto id = static_cast<AbilityId>(i);
      const AbilityDef* ability = Find(t.Defs, id);
      if (ability == nullptr) ability = Find(t.UltimateDefs, id);
      if (ability == nullptr) ability = Find(t.RelicDefs, id);
      if (ability == nullptr && id == AbilityId::Bolt) ability = &t.Bolt;
      byId[i] = ability;
    }
    return byId;
  }();
  return table;
}

}  // namespace

namespace AbilityCatalog {

std::span<const AbilityDef> All() { return Catalog().Defs; }

std::span<const AbilityDef> Ultimates() { return Catalog().UltimateDefs; }

const AbilityDef& Bolt() { return Catalog().Bolt; }

// On a miss the out pointer is overwritten with null, so a caller cannot go on using an earlier
// result by mistake.
bool TryGet(AbilityId id, const AbilityDef*& ability) {
  const ByIdTable& table = ById();
  // A number no id has (a negative one wraps high) has no definition.
  const auto at = static_cast<std::uint32_t>(ToUnderlying(id));
  ability = at < table.size() ? table[at] : nullptr;
  return ability != nullptr;
}

// For ids that must exist: a miss throws, where TryGet reports it through its result.
const AbilityDef& Get(AbilityId id) {
  const AbilityDef* ability = nullptr;
  if (!TryGet(id, ability))
    throw ArgumentException("No ability '" + ToString(id) + "' in the catalog.", "id");
  return *ability;
}

}  // namespace AbilityCatalog

namespace AbilityForms {

namespace {

// Bolt is the largest id.
constexpr int kTableLength = ToUnderlying(AbilityId::Bolt) + 1;

// Only the main abilities are entered. Ultimates, relic effects and Bolt stay at None, which
// agrees with the Form in their own definitions; giving one of them another form would also need
// an entry here.
std::array<AbilityForm, kTableLength> BuildTable() {
  std::array<AbilityForm, kTableLength> table{};
  table.fill(AbilityForm::None);
  for (const AbilityDef& def : AbilityCatalog::All())
    table[static_cast<std::size_t>(ToUnderlying(def.Id))] = def.Form;
  return table;
}

}  // namespace

// Unlike Get, this accepts any number: an id below zero or above Bolt gives None and does not
// throw.
AbilityForm Of(AbilityId id) {
  static const std::array<AbilityForm, kTableLength> table = BuildTable();
  const int index = ToUnderlying(id);
  if (index < 0 || index >= kTableLength) return AbilityForm::None;
  return table[static_cast<std::size_t>(index)];
}

}  // namespace AbilityForms

}  // namespace sim
