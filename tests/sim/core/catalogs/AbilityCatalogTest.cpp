/*
 * Pins the ability catalog to exact raw figures and checks the values derived from them. A table
 * of expected rows is compared field by field with what Get returns, then the lists, TryGet and
 * the error messages are tested, including that look-ups return the catalog's own objects and not
 * copies. Further tests work through AbilityDef's travel budget, tick counts and hit values, the
 * form and name of each id, and reads from two threads.
 */
#include "sim/core/catalogs/AbilityCatalog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// One expected row, laid out like the AbilityDef fields it is compared with. The sim:: prefixes
// are needed because the members reuse the names Element and Body, which would otherwise change
// meaning inside the struct.
struct Entry {
  AbilityId Id;
  sim::Element Element;
  sim::Body Body;
  // Form cannot be derived from Body: LightningOrb is a Zone body with the form Projectile, while
  // Bolt is a Projectile body with the form None.
  AbilityForm Form;
  // Raw Q31.32 values, so the comparison has no tolerance: 0x180000000 is 1.5 and 0x80000000 is
  // 0.5.
  std::int64_t Damage, Cooldown, TickInterval, Duration, Speed, Radius, Length;
  int Pierce;
  std::int64_t Delay, SplashRadius;
  ZoneShape Shape;
  BurstOrigin Origin;
  std::int64_t Reach;
};

// Whole number to raw value: N(16) is 16 * 2^32 = 0x1000000000. Widening before the shift keeps
// the result from overflowing an int.
constexpr std::int64_t N(int whole) { return std::int64_t{whole} << 32; }
// A third would be 0x55555555, so this is slightly more than a third. That is why the per-second
// figures further down fall just short of three times the damage.
constexpr std::int64_t Tick = 0x55555580;  // 0.333333

using A = AbilityId;
using E = Element;
using B = sim::Body;
using F = AbilityForm;
using Z = ZoneShape;
using O = BurstOrigin;

// Every entry in catalog order: the actives, the Bolt, the ultimates, the relic abilities.
const Entry kEntries[] = {
    {A::Fireball, E::Fire, B::Projectile, F::Projectile, N(16), 0xCCCCCD00, 0, 0x180000000, N(14),
     0x59999980, 0, 0, 0, 0x180000000, Z::Circle, O::AimPoint, N(24)},
    {A::FlameWall, E::Fire, B::Zone, F::Zone, N(10), N(12), Tick, N(5), 0, N(1), N(6), 0, 0, 0,
     Z::Line, O::AimPoint, 0},
    {A::Meteor, E::Fire, B::Burst, F::Burst, N(150), N(18), 0, 0, 0, N(4), 0, 0, 0xCCCCCD00, 0,
     Z::Circle, O::AimPoint, 0},
    {A::IceLance, E::Frost, B::Projectile, F::Projectile, N(25), N(1), 0, 0x133333400, N(22),
     0x4CCCCD00, 0, 1, 0, 0, Z::Circle, O::AimPoint, N(24)},
    {A::FrostNova, E::Frost, B::Burst, F::Burst, N(120), N(12), 0, 0, 0, N(4), 0, 0, 0, 0,
     Z::Circle, O::Caster, 0},
    {A::GlacialField, E::Frost, B::Zone, F::Zone, N(7), N(18), Tick, N(6), 0, N(5), 0, 0, 0, 0,
     Z::Circle, O::AimPoint, 0},
    {A::ArcLightning, E::Storm, B::Projectile, F::Projectile, N(20), 0x99999A00, 0, 0xCCCCCD00,
     N(30), 0x40000000, 0, 0, 0, 0, Z::Circle, O::AimPoint, N(24)},
    {A::ArcBeam, E::Storm, B::Beam, F::Sustained, N(25), N(15), Tick, N(3), 0, 0x80000000, N(8), 0,
     0, 0, Z::Circle, O::AimPoint, 0},
    {A::LightningOrb, E::Storm, B::Zone, F::Projectile, N(20), N(18), Tick, N(4), N(3), N(3), 0, 0,
     0, 0, Z::Circle, O::AimPoint, 0},
    {A::IceEffigy, E::Frost, B::Summon, F::Sustained, 0, N(15), 0, N(4), 0, N(4), 0, 0, 0, 0,
     Z::Circle, O::AimPoint, 0},
    {A::Thunderclap, E::Storm, B::Burst, F::Burst, N(80), N(12), 0, 0, 0, N(4), 0, 0, 0, 0,
     Z::Circle, O::AimPoint, 0},
    {A::CinderOrbit, E::Fire, B::Summon, F::Sustained, N(15), N(15), 0, N(6), 0, N(1), 0, 0, 0, 0,
     Z::Circle, O::AimPoint, 0},
    {A::Bolt, E::None, B::Projectile, F::None, N(20), 0xCCCCCCCD, 0, 0, N(24), 0x4CCCCD00, 0, 0, 0,
     0, Z::Circle, O::AimPoint, N(24)},
    {A::Inferno, E::Fire, B::Aura, F::None, N(20), 0, Tick, N(6), 0, N(6), 0, 0, 0, 0, Z::Circle,
     O::AimPoint, 0},
    {A::Whiteout, E::Frost, B::Aura, F::None, N(15), 0, Tick, N(6), 0, N(6), 0, 0, 0, 0, Z::Circle,
     O::AimPoint, 0},
    {A::Tempest, E::Storm, B::Burst, F::None, N(25), 0, 0, 0, 0, 0x199999A0, 0, 0, 0, 0, Z::Circle,
     O::AimPoint, 0},
    {A::EmberTrail, E::Fire, B::Zone, F::None, N(5), 0, Tick, 0, 0, 0x99999A00, 0, 0, 0, 0, Z::Line,
     O::AimPoint, 0},
    {A::FrostTrail, E::Frost, B::Zone, F::None, N(5), 0, Tick, 0, 0, 0x99999A00, 0, 0, 0, 0,
     Z::Line, O::AimPoint, 0},
    {A::StormTrail, E::Storm, B::Zone, F::None, N(5), 0, Tick, 0, 0, 0x99999A00, 0, 0, 0, 0,
     Z::Line, O::AimPoint, 0},
    {A::EmberBlast, E::Fire, B::Burst, F::None, N(60), 0, 0, 0, 0, N(3), 0, 0, 0, 0, Z::Circle,
     O::Caster, 0},
    {A::FrostBlast, E::Frost, B::Burst, F::None, N(60), 0, 0, 0, 0, N(3), 0, 0, 0, 0, Z::Circle,
     O::Caster, 0},
    {A::StormBlast, E::Storm, B::Burst, F::None, N(60), 0, 0, 0, 0, N(3), 0, 0, 0, 0, Z::Circle,
     O::Caster, 0},
    {A::FrostShell, E::Frost, B::Burst, F::None, 0, 0, 0, 0, 0, N(3), 0, 0, 0, 0, Z::Circle,
     O::Caster, 0},
};

TEST(AbilityCatalog, EveryEntryHoldsItsExactFigures) {
  for (const Entry& e : kEntries) {
    // Names the ability in a failure message, as the expectations below show raw numbers.
    SCOPED_TRACE(ToString(e.Id));
    const AbilityDef& d = AbilityCatalog::Get(e.Id);
    EXPECT_EQ(d.Id, e.Id);
    EXPECT_EQ(d.Element, e.Element);
    EXPECT_EQ(d.Body, e.Body);
    EXPECT_EQ(d.Form, e.Form);
    EXPECT_EQ(d.Damage.Raw, e.Damage);
    EXPECT_EQ(d.Cooldown.Raw, e.Cooldown);
    EXPECT_EQ(d.TickInterval.Raw, e.TickInterval);
    EXPECT_EQ(d.Duration.Raw, e.Duration);
    EXPECT_EQ(d.Speed.Raw, e.Speed);
    EXPECT_EQ(d.Radius.Raw, e.Radius);
    EXPECT_EQ(d.Length.Raw, e.Length);
    EXPECT_EQ(d.Pierce, e.Pierce);
    EXPECT_EQ(d.Delay.Raw, e.Delay);
    EXPECT_EQ(d.SplashRadius.Raw, e.SplashRadius);
    // Knockback and MaxRange have no column in the table because they are the same for all
    // entries. An ability that differs needs a new column here.
    EXPECT_EQ(d.Knockback.Raw, 0);
    EXPECT_EQ(d.Shape, e.Shape);
    EXPECT_EQ(d.Origin, e.Origin);
    EXPECT_EQ(d.MaxRange.Raw, N(16));
    EXPECT_EQ(d.Reach.Raw, e.Reach);
  }
}

// The order is part of the contract, since the position in a list is used as an index, as with
// All()[2] below.
TEST(AbilityCatalog, ListsKeepCatalogOrder) {
  std::vector<AbilityId> all;
  for (const AbilityDef& d : AbilityCatalog::All()) all.push_back(d.Id);
  EXPECT_EQ(all,
            (std::vector<AbilityId>{A::Fireball, A::FlameWall, A::Meteor, A::IceLance, A::FrostNova,
                                    A::GlacialField, A::ArcLightning, A::ArcBeam, A::LightningOrb,
                                    A::IceEffigy, A::Thunderclap, A::CinderOrbit}));
  std::vector<AbilityId> ultimates;
  for (const AbilityDef& d : AbilityCatalog::Ultimates()) ultimates.push_back(d.Id);
  EXPECT_EQ(ultimates, (std::vector<AbilityId>{A::Inferno, A::Whiteout, A::Tempest}));
  EXPECT_EQ(AbilityCatalog::Bolt().Id, A::Bolt);
  // Look-ups hand out the catalog's own objects.
  EXPECT_EQ(&AbilityCatalog::Get(A::Bolt), &AbilityCatalog::Bolt());
  // Comparing addresses proves that Get and the list refer to one object; a copy with equal
  // figures would fail.
  EXPECT_EQ(&AbilityCatalog::Get(A::Meteor), &AbilityCatalog::All()[2]);
  EXPECT_EQ(&AbilityCatalog::Get(A::Tempest), &AbilityCatalog::Ultimates()[2]);
}

TEST(AbilityCatalog, TryGetFindsEveryListAndFailsWithoutADefinition) {
  // TryGet reports through both its result and this pointer, which on success points into the
  // catalog.
  const AbilityDef* def = nullptr;
  EXPECT_TRUE(AbilityCatalog::TryGet(A::Bolt, def));
  EXPECT_EQ(def, &AbilityCatalog::Bolt());
  EXPECT_TRUE(AbilityCatalog::TryGet(A::FrostShell, def));
  // Stops the test here on a null pointer, before the next line reads through it.
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Id, A::FrostShell);
  EXPECT_TRUE(AbilityCatalog::TryGet(A::Whiteout, def));
  EXPECT_EQ(def->Id, A::Whiteout);

  // The first five are named ids that have no definition; 28 lies one past the last named id and
  // -1 below the first.
  for (AbilityId id : {A::None, A::StormTreads, A::EmberPool, A::FrostPool, A::Combustion,
                       AbilityId{28}, AbilityId{-1}}) {
    SCOPED_TRACE(ToString(id));
    // Starts from a valid pointer, so the null check below proves that a failed look-up clears it
    // and leaves no stale definition behind.
    def = &AbilityCatalog::Bolt();
    EXPECT_FALSE(AbilityCatalog::TryGet(id, def));
    EXPECT_EQ(def, nullptr);
  }
}

TEST(AbilityCatalog, GetOfAMissingIdNamesItInTheMessage) {
  // An id with a name is reported by that name and one without by its number, negative ones
  // included.
  const std::pair<AbilityId, const char*> cases[] = {
      {A::EmberPool, "No ability 'EmberPool' in the catalog."},
      {A::None, "No ability 'None' in the catalog."},
      {A::Combustion, "No ability 'Combustion' in the catalog."},
      {AbilityId{99}, "No ability '99' in the catalog."},
      {AbilityId{-3}, "No ability '-3' in the catalog."},
  };
  for (const auto& [id, message] : cases) {
    SCOPED_TRACE(message);
    // The init-capture makes a copy, because a structured binding cannot be captured directly
    // before C++20. The second matcher argument is the name of the offending parameter.
    EXPECT_THAT([id = id] { AbilityCatalog::Get(id); },
                ThrowsSim<ArgumentException>(message, "id"));
  }
}

TEST(AbilityDef, ReachTicksRoundTheTruncatedQuotientUp) {
  // Radius is the argument handed to both calls and need not be the ability's own, as the first
  // Fireball row shows with 0.
  struct Case {
    AbilityId Id;
    std::int64_t Radius;
    std::int64_t Budget;
    int Ticks;
  };
  // In these rows the budget is the reach of 24, less 0.5, less twice the radius, and not below
  // zero: for 0.35 it is 24 - 0.5 - 0.7 = 22.8. Dividing by the distance covered in one tick and
  // rounding up gives the ticks: Bolt has 22.9 / 0.8 = 28.6, so 29.
  const Case cases[] = {
      {A::Fireball, 0, 0x1780000000, 51},           // 23.5 / raw 0x777777E0 = 50.357
      {A::Fireball, 0x59999980, 0x16CCCCCD00, 49},  // its own radius: 22.8, quotient 48.857
      {A::Bolt, 0x4CCCCD00, 0x16E6666600, 29},
      {A::IceLance, 0x4CCCCD00, 0x16E6666600, 32},
      // 23 / (30 x TickSeconds) falls just short of 23 and rounds back up to it.
      {A::ArcLightning, 0x40000000, 0x1700000000, 23},
      {A::Fireball, N(12), 0, 0},  // a body wider than the reach: the budget stops at zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Id));
    const AbilityDef& d = AbilityCatalog::Get(c.Id);
    EXPECT_EQ(d.TravelBudget(SimScalar::FromRaw(c.Radius)).Raw, c.Budget);
    EXPECT_EQ(d.ReachTicks(SimScalar::FromRaw(c.Radius)), c.Ticks);
  }
}

// HitValue has two sources: a body that hits on ticks reports DamagePerSecond, any other its plain
// Damage.
TEST(AbilityDef, HitValueCountsTickingBodiesOverOneSecond) {
  struct Case {
    AbilityId Id;
    bool OnTicks;
    std::int64_t PerSecond;
    std::int64_t HitValue;
  };
  // Zone, Beam and Aura rows tick here; Burst, Projectile and Summon rows do not and have a
  // per-second figure of 0. ArcBeam deals 25 per tick of just over a third of a second, which
  // comes to a little under 75.
  const Case cases[] = {
      {A::FlameWall, true, 0x1DFFFFF100, 0x1DFFFFF100},  // 10 / raw 0x55555580, a little under 30
      {A::ArcBeam, true, 0x4AFFFFDA80, 0x4AFFFFDA80},
      {A::Inferno, true, 0x3BFFFFE200, 0x3BFFFFE200},
      {A::EmberTrail, true, 0xEFFFFF880, 0xEFFFFF880},
      {A::Meteor, false, 0, N(150)},
      {A::Fireball, false, 0, N(16)},
      {A::CinderOrbit, false, 0, N(15)},
      {A::IceEffigy, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Id));
    const AbilityDef& d = AbilityCatalog::Get(c.Id);
    EXPECT_EQ(d.HitsOnTicks(), c.OnTicks);
    EXPECT_EQ(d.DamagePerSecond().Raw, c.PerSecond);
    EXPECT_EQ(d.HitValue().Raw, c.HitValue);
  }
}

TEST(AbilityDef, StartsAtZeroWithTheCastRange) {
  // A definition left unfilled is not neutral: it reads as a Fire projectile with a range of 16,
  // so code that builds one must set Element and Body itself.
  const AbilityDef d;
  EXPECT_EQ(d.Id, A::None);
  EXPECT_EQ(d.Element, E::Fire);
  EXPECT_EQ(d.Body, B::Projectile);
  EXPECT_EQ(d.Damage.Raw, 0);
  EXPECT_EQ(d.Pierce, 0);
  EXPECT_EQ(d.MaxRange.Raw, N(16));
  EXPECT_EQ(d.Reach.Raw, 0);
  // A ticking body without an interval deals nothing per second.
  AbilityDef zone;
  zone.Body = B::Zone;
  zone.Damage = 10;
  // The interval is still zero, and a scalar division by zero throws, so this case has to give 0
  // without dividing. HitValue follows it and does not fall back to the damage of 10.
  EXPECT_EQ(zone.DamagePerSecond().Raw, 0);
  EXPECT_EQ(zone.HitValue().Raw, 0);
}

TEST(AbilityForms, OfGivesTheActivesFormAndNoneForEveryOtherId) {
  // One slot per id from 0 to 27, filled with None first, so an id not set below is expected to
  // have no form.
  std::array<AbilityForm, 28> expected{};
  expected.fill(F::None);
  auto set = [&expected](std::initializer_list<AbilityId> ids, AbilityForm form) {
    // The enum's number is the index, so an id beyond 27 would write outside the array; raise the
    // size when ids are added.
    for (AbilityId id : ids) expected[static_cast<std::size_t>(ToUnderlying(id))] = form;
  };
  set({A::Fireball, A::IceLance, A::ArcLightning, A::LightningOrb}, F::Projectile);
  set({A::FlameWall, A::GlacialField}, F::Zone);
  set({A::Meteor, A::FrostNova, A::Thunderclap}, F::Burst);
  set({A::ArcBeam, A::IceEffigy, A::CinderOrbit}, F::Sustained);
  for (int i = 0; i < 28; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AbilityForms::Of(AbilityId{i}), expected[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(AbilityForms::Of(A::Bolt), F::None);
  EXPECT_EQ(AbilityForms::Of(A::Inferno), F::None);
  // Numbers outside the enum give None as well, and neither end throws.
  EXPECT_EQ(AbilityForms::Of(AbilityId{28}), F::None);
  EXPECT_EQ(AbilityForms::Of(AbilityId{-1}), F::None);
}

TEST(AbilityId, NamesOfEveryValue) {
  // Position is the number of the id, so a name inserted in the middle moves all later ones and
  // fails here.
  const char* const names[] = {
      "None",         "Fireball",     "FlameWall",   "Meteor",       "IceLance",   "FrostNova",
      "GlacialField", "ArcLightning", "ArcBeam",     "LightningOrb", "Inferno",    "Whiteout",
      "Tempest",      "EmberTrail",   "StormTreads", "FrostTrail",   "EmberPool",  "FrostPool",
      "FrostShell",   "StormTrail",   "EmberBlast",  "FrostBlast",   "StormBlast", "Combustion",
      "IceEffigy",    "Thunderclap",  "CinderOrbit", "Bolt",
  };
  for (int i = 0; i < 28; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NameOf(AbilityId{i}), names[i]);
  }
  EXPECT_EQ(NameOf(AbilityId{28}), "");
}

TEST(AbilityCatalog, ThreadsReadingAtOnceShareOneCatalog) {
  // Each thread writes its own slot, so the arrays need no lock.
  const AbilityDef* seen[2] = {};
  AbilityForm forms[2] = {};
  // Captures the arrays by reference, which holds because both threads are joined before the
  // function ends.
  auto read = [&](int i) {
    seen[i] = &AbilityCatalog::Get(A::LightningOrb);
    forms[i] = AbilityForms::Of(A::LightningOrb);
  };
  std::thread first(read, 0);
  std::thread second(read, 1);
  // Joining makes the threads' writes visible here, so the slots may be read only after both
  // joins.
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &AbilityCatalog::All()[8]);
  EXPECT_EQ(forms[0], F::Projectile);
  EXPECT_EQ(forms[1], F::Projectile);
}

}  // namespace
}  // namespace sim
