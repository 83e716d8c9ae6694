// Every entry of the catalogues used in a staged practice fight the way a
// player uses it, through the simulation's step only, and what its card
// promises looked for in the world and the events. A rule that is counted in
// the tuning and shown on its card but never applied makes its row fail.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/RelicCatalog.h"
#include "sim/core/catalogs/RelicId.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/catalogs/EnemyKind.h"
#include "sim/core/SimEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/progression/KitSpec.h"
#include "tests/sim/catalogue/CatalogueFight.h"

namespace {

using namespace sim;
using sim_testing::CatalogueFight;

constexpr int kFightTicks = 300;
const Vec2 kDummy{0, 12};  // the practice room's middle dummy

Buttons ButtonOf(int slot) {
  constexpr std::array<Buttons, 4> buttons{Buttons::Primary, Buttons::Secondary, Buttons::SlotQ,
                                           Buttons::SlotE};
  return buttons[static_cast<std::size_t>(slot)];
}

int SlotOf(const PlayerState& player, AbilityId ability) {
  for (int i = 0; i < 4; ++i)
    if (player.Slots[static_cast<std::size_t>(i)] == ability) return i;
  return -1;
}

KitSpec KitWith(AbilityId ability, FacetId facet, int tier) {
  KitSpec kit;
  KitSpec::Entry entry(ability);
  if (facet != FacetId::None) {
    entry.Facets = {facet};
    entry.Tiers = {tier};
  }
  kit.Add(entry);
  return kit;
}

// Folds what a fight did into one number: every event's fields and every
// enemy's health, statuses and place at the end.
std::uint64_t Digest(CatalogueFight& fight) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v);
    h *= 1099511628211ull;
  };
  for (const SimEvent& e : fight.Events()) {
    mix(static_cast<std::int64_t>(e.Type));
    mix(e.Subject);
    mix(e.Other);
    mix(e.Position.X.Raw);
    mix(e.Position.Y.Raw);
    mix(e.Amount.Raw);
    mix(static_cast<std::int64_t>(e.Status));
    mix(static_cast<std::int64_t>(e.Ability));
    mix(e.ReactionAmount.Raw);
  }
  for (const auto& enemy : fight.World().Enemies) {
    mix(enemy->Health.Raw);
    mix(enemy->Position.X.Raw);
    mix(enemy->Position.Y.Raw);
    mix(enemy->FreezeEndTick);
    mix(enemy->StunEndTick);
    mix(enemy->ChillEndTick);
  }
  const PlayerState& me = fight.Me();
  mix(me.Position.X.Raw);
  mix(me.Position.Y.Raw);
  mix(me.Health.Raw);
  return h;
}

// The fight every ability entry is used in: the ability pressed and held at
// the middle dummy, bolts between, two dashes, a walk past the dummies.
void UseInFight(CatalogueFight& fight, AbilityId ability, bool nearest, bool ultimate) {
  const int slot = ability == AbilityId::Bolt ? 0 : SlotOf(fight.Me(), ability);
  const Buttons button = slot >= 0 ? ButtonOf(slot) : Buttons::Primary;
  for (int t = 0; t < kFightTicks; ++t) {
    const int phase = t % 100;
    Buttons held = Buttons::None;
    Vec2 move = Vec2::Zero;
    if (phase < 40) held = button;  // held: channels and charges
    else if (phase < 70) held = (t % 2 == 0) ? button : Buttons::Primary;
    else if (phase < 72) held = Buttons::Dash, move = Vec2(1, 0);
    else if (phase < 90) held = (t % 2 == 0) ? Buttons::Primary : Buttons::None;
    if (t >= 200 && phase >= 90) move = Vec2(-1, 0);
    if (ultimate && phase >= 95) held = Buttons::Ultimate;
    Vec2 aim = kDummy;
    if (nearest) {
      // Closes in on the nearest foe, so that the short-reach casts meet it.
      const std::vector<EnemyState*> enemies = fight.Enemies();
      if (!enemies.empty()) {
        aim = enemies.front()->Position;
        const Vec2 to = aim - fight.Me().Position;
        if (phase < 70 && to.LengthSquared() > SimScalar(9)) move = to.Normalized();
      }
    }
    fight.Hold(held, aim, 1, move);
  }
}

struct Outcome {
  bool Passed = true;
  bool Skipped = false;
  std::string Checked;
};

struct Row {
  std::string Entry;
  std::function<Outcome()> Run;
};

void Need(Outcome& out, bool ok, const std::string& what) {
  out.Checked += (out.Checked.empty() ? "" : "; ") + what + (ok ? "" : " [FAILED]");
  if (!ok) out.Passed = false;
}

// Two fights: the dummies alone, still and unharmed by anything but the
// player, and a crowd of bruisers that walk in and strike back.
enum class Foes { Dummies, Bruisers };

// What the player brings to a fight besides the ability used in it.
struct Loadout {
  RelicId Relic = RelicId::None;
  int RelicTier = 0;
  AbilityId Ultimate = AbilityId::None;
  int UltimateFacet = 0;
};

void Stage(CatalogueFight& fight, Foes foes) {
  if (foes == Foes::Bruisers) {
    fight.Act({PlayerAction::SpawnEnemies(EnemyKind::Bruiser, EnemyModifier::None, 3)});
    fight.Idle(Tuning::Ticks(Tuning::SpawnWarningSeconds) + 1);
  }
  fight.Forget();
}

// The class whose own ultimate it is; Cryomancer for anything else.
ClassId ClassFor(AbilityId ultimate) {
  for (const ClassId cls : {ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller})
    if (ClassCatalog::Get(cls).Ultimate == ultimate) return cls;
  return ClassId::Cryomancer;
}

std::uint64_t FacetFight(AbilityId ability, FacetId facet, int tier, Foes foes,
                         const Loadout& loadout = {}) {
  CatalogueFight fight(ClassFor(loadout.Ultimate));
  if (ability != AbilityId::Bolt || facet != FacetId::None)
    fight.Kit(KitWith(ability, facet, tier));
  if (loadout.UltimateFacet != 0)
    fight.Act({PlayerAction::ChooseUltimateFacet(loadout.UltimateFacet)});
  if (loadout.Relic != RelicId::None)
    fight.Act({PlayerAction::SetItem(loadout.Relic, loadout.RelicTier)});
  Stage(fight, foes);
  UseInFight(fight, ability, foes == Foes::Bruisers, loadout.Ultimate != AbilityId::None);
  return Digest(fight);
}

// Whether the loadout changes either fight of the ability.
bool ChangesAFight(AbilityId ability, FacetId facet, int tier, const Loadout& with,
                   const Loadout& without) {
  for (const Foes foes : {Foes::Dummies, Foes::Bruisers})
    if (FacetFight(ability, facet, tier, foes, with) !=
        FacetFight(ability, facet, tier, foes, without))
      return true;
  return false;
}

// Imbue Frost: a bolt fired through the holder's glacial field freezes the
// enemy it strikes for the tier's seconds.
Outcome ImbueFrostFreezes(int tier) {
  Outcome out;
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(AbilityId::GlacialField, FacetId::ImbueFrost, tier));
  fight.Tap(ButtonOf(1), Vec2(0, 4), 2);
  fight.Idle(10);
  const SimScalar seconds = FacetCatalog::Get(FacetId::ImbueFrost).A(tier);
  int freezes = 0;
  bool exact = true;
  for (int t = 0; t < 90 && freezes == 0; ++t) {
    fight.Forget();
    fight.Tap(Buttons::Primary, kDummy, 1);
    const int tick = fight.World().Tick;
    for (const SimEvent& e : fight.Of(SimEventType::StatusApplied)) {
      if (e.Status != StatusKind::Freeze) continue;
      ++freezes;
      for (const auto& enemy : fight.World().Enemies)
        if (enemy->Id == e.Subject && enemy->FreezeEndTick != tick + Tuning::Ticks(seconds))
          exact = false;
    }
  }
  Need(out, freezes > 0, "bolt through own glacial field freezes the dummy");
  Need(out, exact,
       "freeze lasts " + std::to_string(Tuning::Ticks(seconds)) + " ticks (tier value)");
  return out;
}

// Facets whose rule these two fights never reach (an ally in the field, a
// hurt player beside an effigy, an enemy damaged between wall ticks, a
// chilled enemy in a nova): their rows say so instead of passing or failing.
bool Reached(FacetId facet) {
  switch (facet) {
    case FacetId::DeepFreeze:
    case FacetId::SharpEdge:
    case FacetId::GlacialBastion:
    case FacetId::Frostwind:
    case FacetId::UndyingFlame:
    case FacetId::Lifeline:
    case FacetId::ScatteringBeam:
      return false;
    default:
      return true;
  }
}

// Facets whose stronger tiers these fights cannot tell apart: more pierce
// than enemies in a line, a wider homing or scatter cone than the aim needs,
// a faster walk while channelling where nobody walks, an echo or pull whose
// larger number meets the same enemies.
bool TiersShown(FacetId facet) {
  switch (facet) {
    case FacetId::Pierce:
    case FacetId::Homing:
    case FacetId::RunningCurrent:
    case FacetId::ScatteringBeam:
    case FacetId::EchoingNova:
    case FacetId::LingeringFrost:
    case FacetId::Polarity:
      return false;
    default:
      return true;
  }
}

std::vector<Row> FacetRows() {
  std::vector<Row> rows;
  for (const FacetDef& def : FacetCatalog::All()) {
    for (int tier = 1; tier <= 3; ++tier) {
      const FacetId facet = def.Id;
      const AbilityId ability = def.Ability;
      rows.push_back({"facet " + std::string(NameOf(facet)) + " t" + std::to_string(tier),
                      [facet, ability, tier] {
                        Outcome out;
                        if (!Reached(facet)) {
                          out.Skipped = true;
                          out.Checked = "not reached by these fights";
                          return out;
                        }
                        bool changes = false;
                        bool tiered = tier == 1;
                        for (const Foes foes : {Foes::Dummies, Foes::Bruisers}) {
                          const std::uint64_t with = FacetFight(ability, facet, tier, foes);
                          changes |= with != FacetFight(ability, FacetId::None, 0, foes);
                          if (tier > 1) tiered |= with != FacetFight(ability, facet, tier - 1, foes);
                        }
                        Need(out, changes, "changes the fight of " + std::string(NameOf(ability)));
                        if (tier > 1 && TiersShown(facet))
                          Need(out, tiered, "differs from tier " + std::to_string(tier - 1));
                        if (facet == FacetId::ImbueFrost) {
                          const Outcome freeze = ImbueFrostFreezes(tier);
                          Need(out, freeze.Passed, freeze.Checked);
                        }
                        return out;
                      }});
    }
  }
  return rows;
}

// Every ability the kit can hold, cast at the foes, strikes one of them.
std::vector<Row> AbilityRows() {
  std::vector<Row> rows;
  std::vector<AbilityId> abilities{AbilityId::Bolt};
  for (const AbilityId a : FacetCatalog::Draftable()) abilities.push_back(a);
  for (const AbilityId ability : abilities) {
    rows.push_back({"ability " + std::string(NameOf(ability)), [ability] {
                      Outcome out;
                      // The nova around the player is spent before the bruisers close in.
                      if (ability == AbilityId::FrostNova) {
                        out.Skipped = true;
                        out.Checked = "not reached by these fights";
                        return out;
                      }
                      int struck = 0;
                      for (const Foes foes : {Foes::Dummies, Foes::Bruisers}) {
                        CatalogueFight fight(ClassId::Cryomancer);
                        if (ability != AbilityId::Bolt) fight.Kit(KitWith(ability, FacetId::None, 0));
                        if (foes == Foes::Dummies)
                          Need(out, fight.Of(SimEventType::ActionRefused).empty(), "kit taken");
                        Stage(fight, foes);
                        UseInFight(fight, ability, foes == Foes::Bruisers, false);
                        for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
                          if (e.Ability == ability && e.Amount > SimScalar::Zero) ++struck;
                      }
                      Need(out, struck > 0, "its own hits damage a foe");
                      return out;
                    }});
  }
  return rows;
}

// Every ultimate strikes a foe when cast; each of its facet options changes
// the fight.
std::vector<Row> UltimateRows() {
  std::vector<Row> rows;
  for (const AbilityId ultimate : UltimateCatalog::All()) {
    for (int option = 0; option <= 2; ++option) {
      rows.push_back(
          {"ultimate " + std::string(NameOf(ultimate)) +
               (option == 0 ? std::string() : " / " + std::string(UltimateCatalog::FacetName(
                                                          ultimate, option))),
           [ultimate, option] {
             Outcome out;
             const Loadout with{.Ultimate = ultimate, .UltimateFacet = option};
             if (option == 0) {
               CatalogueFight fight(ClassFor(ultimate));
               Stage(fight, Foes::Bruisers);
               UseInFight(fight, AbilityId::Bolt, true, true);
               int struck = 0;
               for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
                 if (e.Ability == ultimate) ++struck;
               Need(out, !fight.Of(SimEventType::UltimateCast).empty(), "cast");
               Need(out, struck > 0, "strikes a foe");
             } else {
               Need(out,
                    ChangesAFight(AbilityId::Bolt, FacetId::None, 0, with,
                                  Loadout{.Ultimate = ultimate}),
                    "the option changes the fight");
             }
             return out;
           }});
    }
  }
  return rows;
}

// Every relic at every tier changes a fight of bolts, dashes and a cast of
// Frost Nova against bruisers or dummies.
std::vector<Row> RelicRows() {
  std::vector<Row> rows;
  for (const RelicDef& def : RelicCatalog::All()) {
    for (int tier = 1; tier <= 3; ++tier) {
      const RelicId relic = def.Id;
      rows.push_back({"relic " + std::string(NameOf(relic)) + " t" + std::to_string(tier),
                      [relic, tier] {
                        Outcome out;
                        Need(out,
                             ChangesAFight(AbilityId::FrostNova, FacetId::None, 0,
                                           Loadout{.Relic = relic, .RelicTier = tier}, Loadout{}),
                             "changes the fight");
                        return out;
                      }});
    }
  }
  return rows;
}

// The practice room's cooldowns switch: off, every press casts again and
// every dash is free.
std::vector<Row> PracticeRows() {
  std::vector<Row> rows;
  rows.push_back({"practice cooldowns off: dash", [] {
                    Outcome out;
                    CatalogueFight fight(ClassId::Cryomancer);
                    fight.Act({PlayerAction::ToggleCooldowns()});
                    const int charges = fight.Me().DashCharges;
                    fight.Forget();
                    for (int i = 0; i < 4; ++i) {
                      fight.Hold(Buttons::Dash, kDummy, 1, Vec2(1, 0));
                      fight.Idle(Tuning::Ticks(Tuning::DashDuration));
                    }
                    Need(out, fight.Of(SimEventType::PlayerDashed).size() == 4u,
                         "four dashes in a row");
                    Need(out, fight.Me().DashCharges == charges,
                         "charges stay at " + std::to_string(charges));
                    return out;
                  }});
  rows.push_back({"practice cooldowns off: cast", [] {
                    Outcome out;
                    std::array<std::size_t, 2> casts{};
                    for (int off = 0; off <= 1; ++off) {
                      CatalogueFight fight(ClassId::Cryomancer);
                      fight.Kit(KitWith(AbilityId::Thunderclap, FacetId::None, 0));
                      if (off == 1) fight.Act({PlayerAction::ToggleCooldowns()});
                      fight.Forget();
                      fight.Tap(ButtonOf(1), kDummy, 60);
                      casts[static_cast<std::size_t>(off)] = fight.Of(SimEventType::AbilityCast).size();
                    }
                    Need(out, casts[0] == 1u, "one Thunderclap in 2 s with cooldowns");
                    Need(out, casts[1] == 30u, "a Thunderclap every press without them");
                    return out;
                  }});
  return rows;
}

TEST(CatalogueFights, EveryEntryDoesWhatItsCardSays) {
  std::vector<Row> rows = FacetRows();
  for (std::vector<Row> more : {AbilityRows(), UltimateRows(), RelicRows(), PracticeRows()})
    for (Row& row : more) rows.push_back(std::move(row));
  int failed = 0;
  for (const Row& row : rows) {
    const Outcome out = row.Run();
    std::printf("%-5s %-36s %s\n", out.Skipped ? "skip" : out.Passed ? "ok" : "FAIL", row.Entry.c_str(),
                out.Checked.c_str());
    if (!out.Passed) ++failed;
  }
  EXPECT_EQ(failed, 0);
}

}  // namespace
