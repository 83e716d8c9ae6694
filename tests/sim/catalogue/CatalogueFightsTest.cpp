// Every entry of the catalogues used in a staged fight the way a player uses
// it, through the simulation's step, and what its card promises looked for in
// the world and the events. The fights are in the practice room, or in a run's
// room where practice cannot show the rule (deaths, room entry, room
// hazards), or in a hub; staging only sets them up. A rule that is counted in
// the tuning and shown on its card but never applied makes its row fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/combat/UltimateRules.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardKinds.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/progression/KitSpec.h"
#include "tests/sim/catalogue/CatalogueFight.h"

namespace {

using namespace sim;
using sim_testing::CatalogueFight;

// Ten seconds at the 30 ticks a second that the checks below count with. UseInFight splits it into
// three rounds of 100 ticks: its walk back needs the third round (t from 200), and its ultimate is
// first pressed at t 95, so a shorter fight would lose the one and cut into the other's aftermath.
constexpr int kFightTicks = 300;
// Aim of the fights that name no other point. Stage and the lens row count distance from it along
// Y alone: a stop at Y 9 is 3 m short of it, and the room's start is taken as 12 m away.
const Vec2 kDummy{0, 12};  // the practice room's middle dummy

// Slot 0 is the bolt's button and slots 1 to 3 are the kit's, in the order its entries were added.
// The slot must lie in 0 to 3. SlotOf gives -1 for an ability that is not held, and the cast would
// turn that into an index far past the array, so test it before calling, as UseInFight does.
Buttons ButtonOf(int slot) {
  constexpr std::array<Buttons, 4> buttons{Buttons::Primary, Buttons::Secondary, Buttons::SlotQ,
                                           Buttons::SlotE};
  return buttons[static_cast<std::size_t>(slot)];
}

// Returns the first slot that holds the ability, or -1 when none does. Callers take slot 0 for the
// bolt without asking here, so this is for the kit's abilities once the kit command has been
// stepped.
int SlotOf(const PlayerState& player, AbilityId ability) {
  for (int i = 0; i < 4; ++i)
    if (player.Slots[static_cast<std::size_t>(i)] == ability) return i;
  return -1;
}

// Builds a kit of one ability with at most one facet. FacetId::None leaves both lists empty and
// the tier is then ignored, which gives the plain ability that the facet fights are measured
// against. Facets and Tiers run side by side, one tier for each facet, so fill them together.
KitSpec KitWith(AbilityId ability, FacetId facet, int tier) {
  KitSpec kit;
  KitSpec::Entry entry(ability);
  if (facet != FacetId::None) {
    entry.Facets = {facet};
    entry.Tiers = {tier};
  }
  // The entry is filled first and added last, so that the kit receives it with its facet and tier
  // in place.
  kit.Add(entry);
  return kit;
}

// Folds what a fight did into one number: every event's fields and every
// enemy's health, statuses and place at the end.
std::uint64_t Digest(CatalogueFight& fight) {
  // Any fixed start would do, because a digest is only compared with another made in the same run
  // and is stored nowhere.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::int64_t v) {
    // Exclusive-or, then multiply, makes the order count: the same two events swapped give another
    // number. Whole 64-bit values go in, and the fixed-point fields go in by their Raw, so a
    // difference in the last bit already makes two fights count as different.
    h ^= static_cast<std::uint64_t>(v);
    h *= 1099511628211ull;
  };
  // Stage ends by forgetting its events, so only what happened in the fight proper is folded in
  // here, and not the kit, the spawns or the walk into place.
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
  // The state at the end catches what no event field shows, such as a freeze that ends later or a
  // body that was drawn a little aside. Fields are read in list order, so two fights also differ
  // when their enemies are listed differently.
  for (const auto& enemy : fight.World().Enemies) {
    mix(enemy->Health.Raw);
    mix(enemy->Position.X.Raw);
    mix(enemy->Position.Y.Raw);
    mix(enemy->FreezeEndTick);
    mix(enemy->StunEndTick);
    mix(enemy->ChillEndTick);
  }
  // The player's place and health catch effects that touch the wearer alone, such as a longer walk
  // or a smaller loss of health.
  const PlayerState& me = fight.Me();
  mix(me.Position.X.Raw);
  mix(me.Position.Y.Raw);
  mix(me.Health.Raw);
  return h;
}

// Where the fight is fought: the dummies from the room's start, from 3 m
// (inside a nova) or from 7 m (the side dummies inside a fanned beam),
// bruisers chased down, or bruisers awaited with every cast at the player's
// own feet (the fields, shells and effigies that guard their caster).
// Askew aims 37 degrees beside the left dummy and Wide 50 (a homing bolt
// turns to it within a wider cone only); Line looks along the row of dummies
// (piercing bolts go through them all).
enum class Foes { Dummies, Askew, Wide, Line, Near, Mid, Bruisers, AtFeet };
// The list that the comparisons walk through. ChangesAFight, LastsItsSeconds and HitPromise stop
// at the first fight that settles the matter, so the order sets how soon they finish. A new value
// of Foes takes part in them only once it is added here and the array's size raised with it.
constexpr std::array<Foes, 8> kEveryFight{Foes::Dummies, Foes::Askew, Foes::Wide,     Foes::Line,
                                          Foes::Near,    Foes::Mid,   Foes::Bruisers, Foes::AtFeet};

// Where a fight's casts are aimed.
Vec2 AimOf(CatalogueFight& fight, Foes foes) {
  // Asked again on each tick of UseInFight and MixedFight, so the bruiser fights follow a moving
  // target while the other aims are fixed points in the room. Dummies, Near and Mid share the
  // default and differ only in where Stage has put the player.
  switch (foes) {
    case Foes::Askew:
      // This point and the Wide one are fixed in the room, so the stated angles hold only as seen
      // from the player's start. Stage does not walk for either, and the Homing check fires its
      // single bolt before any move.
      return Vec2(SimScalar::Decimal("-12.5"), SimScalar::Decimal("6.5"));
    case Foes::Wide:
      return Vec2(-16, 4);
    case Foes::Line:
      // Level with the row, whose Y is 12. Stage walks the player up to the same Y, so the shot
      // runs along X through the dummies.
      return Vec2(12, 12);
    case Foes::Bruisers:
    case Foes::AtFeet: {
      const std::vector<EnemyState*> enemies = fight.Enemies();
      // Enemies lists the living, nearest first, and in the practice room that includes the
      // dummies. The nearest may therefore be a dummy until a bruiser or runner has come closer.
      // With nobody left alive the aim falls back to the middle dummy's place.
      return enemies.empty() ? kDummy : enemies.front()->Position;
    }
    default:
      return kDummy;
  }
}

// Runners come with the bruisers: they die, which the kill rules need.
void Stage(CatalogueFight& fight, Foes foes, AbilityId partner) {
  // Each Act is a step of its own, and the enemies appear only after the warning time. The wait is
  // the warning plus one tick, counted from the second command, so both groups stand in the room
  // before anyone asks for the nearest enemy.
  if (foes == Foes::Bruisers || foes == Foes::AtFeet) {
    fight.Act({PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 5)});
    fight.Act({PlayerAction::SpawnEnemies(EnemyKind::Bruiser, EnemyModifier::None, 3)});
    fight.Idle(Tuning::Ticks(Tuning::SpawnWarningSeconds) + 1);
  }
  // The walk is taken one tick at a time so that the height can be tested after each step. The
  // limit of 150 ticks ends the loop even if something blocks the way, in which case the fight
  // simply starts from where the player got to.
  if (foes == Foes::Line) {
    // 4 m left of the row's left end, level with it.
    for (int t = 0; t < 150 && fight.Me().Position.Y < kDummy.Y; ++t)
      fight.Hold(Buttons::None, kDummy, 1, Vec2(-4, SimScalar::Decimal("7.75")).Normalized());
    fight.Idle(3);
  }
  if (foes == Foes::Near || foes == Foes::Mid) {
    // The stop is 12 - 3 = 9 for Near and 12 - 7 = 5 for Mid. The walk ends on the first step at
    // or past it, so the player may stand up to one step nearer: at 7 m/s that is about 0.23 m,
    // and a Near fight starts between 2.77 and 3 m from the dummy.
    const SimScalar stop = kDummy.Y - (foes == Foes::Near ? 3 : 7);
    for (int t = 0; t < 120 && fight.Me().Position.Y < stop; ++t)
      fight.Hold(Buttons::None, kDummy, 1, Vec2(0, 1));
    fight.Idle(3);
  }
  // The partner must already be in the kit, or SlotOf finds no slot for it. Two ticks of Tap are
  // one press and one release, and the ten idle ticks let what it casts take hold before the
  // ability under test is used.
  if (partner != AbilityId::None) {
    fight.Tap(ButtonOf(SlotOf(fight.Me(), partner)), AimOf(fight, foes), 2);
    fight.Idle(10);
  }
  // From here on Events and Of hold the fight alone. Anything wanted from the setup, such as a
  // refused kit, has to be read before Stage is called.
  fight.Forget();
}

// The fight every ability entry is used in: the ability pressed and held,
// bolts between, two dashes there and back, a walk.
void UseInFight(CatalogueFight& fight, AbilityId ability, Foes foes, bool ultimate) {
  // The bolt goes to slot 0 without a search. An ability that the kit does not hold comes back as
  // -1 and the fight is then played with the primary button, so the bolt presses still happen.
  const int slot = ability == AbilityId::Bolt ? 0 : SlotOf(fight.Me(), ability);
  const Buttons button = slot >= 0 ? ButtonOf(slot) : Buttons::Primary;
  const bool crowd = foes == Foes::Bruisers || foes == Foes::AtFeet;
  for (int t = 0; t < kFightTicks; ++t) {
    // A round of 100 ticks: 0 to 39 the ability held down, 40 to 69 ability and bolt on alternate
    // ticks, 70 and 71 a dash, 72 to 89 tapped bolts, 90 to 99 no attack. Three rounds make up the
    // fight.
    const int phase = t % 100;
    // To the right in the first and third round, to the left in the second, so that the first two
    // dashes cancel out and the player does not drift across the room.
    const Vec2 dash((t / 100) % 2 == 0 ? 1 : -1, 0);
    Buttons held = Buttons::None;
    Vec2 move = Vec2::Zero;
    // Holding without release serves the abilities that channel or charge. The alternation in the
    // next phase gives fresh presses, which a held button does not, and puts bolts in among the
    // ability's effects.
    if (phase < 40)
      held = button;  // held: channels and charges
    else if (phase < 70)
      held = (t % 2 == 0) ? button : Buttons::Primary;
    else if (phase < 72)
      held = Buttons::Dash, move = dash;
    else if (phase < 90)
      held = (t % 2 == 0) ? Buttons::Primary : Buttons::None;
    // Only t 290 to 299 meets this, when the third round's dash was to the right, so the walk goes
    // left again. The crowd fights are left out because their movement is decided by the chase
    // below.
    if (t >= 200 && phase >= 90 && !crowd) move = dash * -1;
    // Pressed over the last five ticks of a round, first at t 95, when no attack is held. That
    // leaves about 200 ticks after the first cast in which to see what it does.
    if (ultimate && phase >= 95) held = Buttons::Ultimate;
    Vec2 aim = AimOf(fight, foes);
    if (crowd) {
      if (!fight.Enemies().empty()) {
        // The distance is compared squared, 9 for 3 m. The chase stops inside that, and also from
        // phase 70 on, where the dash needs its own direction. AtFeet fights never chase, since
        // there the enemies are to come to the player.
        const Vec2 to = aim - fight.Me().Position;
        // Closes in on the nearest foe, so that the short-reach casts meet it.
        if (foes == Foes::Bruisers && phase < 70 && to.LengthSquared() > SimScalar(9))
          move = to.Normalized();
      }
      // Only the ability's own presses are turned to the player's feet. Bolts keep their aim at
      // the nearest enemy, and a fight of bolts alone is never turned, because its button is the
      // primary one.
      if (foes == Foes::AtFeet && held == button && button != Buttons::Primary)
        aim = fight.Me().Position;
    }
    fight.Hold(held, aim, 1, move);
  }
}

// Starts as passed and is only ever lowered, by Need. A row whose helpers all return without a
// check therefore passes with what it has gathered so far.
struct Outcome {
  bool Passed = true;
  std::string Checked;
};

// Run is called later, by the test at the end, and not while the rows are being built. Its lambda
// outlives the function that made it, so whatever it uses from there has to be captured by value.
struct Row {
  std::string Entry;
  std::function<Outcome()> Run;
};

// Writes the check down whether it holds or not, so that the printed line tells what was looked
// for: two checks read "kit taken; its own hits damage a foe [FAILED]". A later success never
// lifts an earlier failure.
void Need(Outcome& out, bool ok, const std::string& what) {
  out.Checked += (out.Checked.empty() ? "" : "; ") + what + (ok ? "" : " [FAILED]");
  if (!ok) out.Passed = false;
}

// What the player brings to a fight besides the ability used in it.
struct Loadout {
  // None and 0 mean nothing is brought. UltimateFacet is the option, 0 for the plain ultimate and
  // 1 or 2 for its facets. The rows fill this by field name, and C++ wants such names in the order
  // of declaration, so moving a field breaks those places.
  RelicId Relic = RelicId::None;
  int RelicTier = 0;
  AbilityId Ultimate = AbilityId::None;
  int UltimateFacet = 0;
  int UltimateFacetTier = 1;
};

// The class whose own ultimate it is; Cryomancer for anything else.
ClassId ClassFor(AbilityId ultimate) {
  // The class decides which ultimate the player has, so an ultimate is tested by choosing its
  // class. A loadout without one ends at the Cryomancer, which keeps both sides of a comparison on
  // the same class.
  for (const ClassId cls : {ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller})
    if (ClassCatalog::Get(cls).Ultimate == ultimate) return cls;
  return ClassId::Cryomancer;
}

// The second ability a facet's card needs in the kit: Sharp Edge cuts
// chilled enemies, and the field chills them first.
AbilityId PartnerOf(FacetId facet) {
  // FacetRows gives the partner to the fight with the facet and to the one without, so that the
  // partner's own hits are not taken for the facet's doing.
  return facet == FacetId::SharpEdge ? AbilityId::GlacialField : AbilityId::None;
}

// Plays one fight from a new simulation with the default seed and returns its digest. The order
// matters: the kit and relic are in hand before Stage, and Stage before the use, because the
// enemies, the partner's cast and the forgetting of the setup all belong to staging.
std::uint64_t FacetFight(AbilityId ability, FacetId facet, int tier, Foes foes,
                         const Loadout& loadout = {}, AbilityId partner = AbilityId::None) {
  CatalogueFight fight(ClassFor(loadout.Ultimate));
  KitSpec kit = KitWith(ability, facet, tier);
  if (partner != AbilityId::None) kit.Add(KitSpec::Entry(partner));
  // A plain bolt with no facet and no partner needs no kit command, as the class already has its
  // bolt.
  if (ability != AbilityId::Bolt || facet != FacetId::None || partner != AbilityId::None)
    fight.Kit(kit);
  if (loadout.UltimateFacet != 0)
    fight.Act(
        {PlayerAction::ChooseUltimateFacet(loadout.UltimateFacet, loadout.UltimateFacetTier)});
  if (loadout.Relic != RelicId::None)
    fight.Act({PlayerAction::SetItem(loadout.Relic, loadout.RelicTier)});
  Stage(fight, foes, partner);
  UseInFight(fight, ability, foes, loadout.Ultimate != AbilityId::None);
  // The digest is taken while the fight still exists, as it reads the world's final state as well
  // as the events.
  return Digest(fight);
}

// Whether the loadout changes any of the ability's fights.
bool ChangesAFight(AbilityId ability, FacetId facet, int tier, const Loadout& with,
                   const Loadout& without) {
  // Stops at the first place where the two digests part. A loadout that changes nothing costs the
  // whole list twice over, 16 fights, before the answer is false.
  for (const Foes foes : kEveryFight)
    if (FacetFight(ability, facet, tier, foes, with) !=
        FacetFight(ability, facet, tier, foes, without))
      return true;
  return false;
}

// Imbue Frost: a bolt fired through the holder's glacial field freezes the
// enemy it strikes for the tier's seconds.
void ImbueFrostFreezes(int tier, Outcome& out) {
  // The field is cast at Y 4, between the player's start and the dummy at Y 12, so that bolts
  // aimed at the dummy have to cross it.
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(AbilityId::GlacialField, FacetId::ImbueFrost, tier));
  fight.Tap(ButtonOf(1), Vec2(0, 4), 2);
  fight.Idle(10);
  // A and B are the card's first and second number for a tier. What A means depends on the facet:
  // seconds here, metres, counts, shares or damage elsewhere.
  const SimScalar seconds = FacetCatalog::Get(FacetId::ImbueFrost).A(tier);
  int freezes = 0;
  bool exact = true;
  // Bolts are pressed for at most 90 ticks, and the loop ends with the first step that brings a
  // freeze. Events are cleared before each step, so those read afterwards belong to that step
  // alone, and the tick read then is the one the freeze landed on.
  for (int t = 0; t < 90 && freezes == 0; ++t) {
    fight.Forget();
    fight.Tap(Buttons::Primary, kDummy, 1);
    const int tick = fight.World().Tick;
    for (const SimEvent& e : fight.Of(SimEventType::StatusApplied)) {
      // The end tick has to match to the tick: for 1.5 seconds and a landing on tick 200 it must
      // be 245. If one step freezes several enemies, one wrong end is enough to spoil the check.
      if (e.Status != StatusKind::Freeze) continue;
      ++freezes;
      for (const auto& enemy : fight.World().Enemies)
        if (enemy->Id == e.Subject && enemy->FreezeEndTick != tick + Tuning::Ticks(seconds))
          exact = false;
    }
  }
  Need(out, freezes > 0, "bolt through own glacial field freezes the dummy");
  Need(out, freezes > 0 && exact,
       "Freeze lasts " + std::to_string(Tuning::Ticks(seconds)) + " ticks");
}

// Stronger tiers the shared fights cannot tell apart, each told apart by a
// fight of its own: a bolt piercing five enemies where the row holds three
// (the hits it has left), a meteor's wider pull over the same dummies (a
// runner between the two reaches).
bool TierShown(FacetId facet, int tier) {
  // Where this is false, FacetRows only notes that the shared fights do not tell the tier apart.
  // The difference is then shown by BoltPromise, through the hits left, and by the Polarity case
  // of ShapePromise, which casts with tier 1 as well.
  return !((facet == FacetId::Pierce && tier == 3) || (facet == FacetId::Polarity && tier == 2));
}

// The facets whose card gives a status's seconds: the freeze or stun they
// lay, seen as the enemy's end tick on the step the status lands.
StatusKind StatusOf(FacetId facet) {
  // None means the row makes no check of a duration. A facet may stand here only if its A is the
  // status's seconds, since that is what LastsItsSeconds reads and what the row prints.
  switch (facet) {
    case FacetId::DeepFreeze:
    case FacetId::Entomb:
    case FacetId::FlashFreeze:
      return StatusKind::Freeze;
    case FacetId::Paralysis:
    case FacetId::Thunderstruck:
    case FacetId::Concussion:
      return StatusKind::Stun;
    default:
      return StatusKind::None;
  }
}

// Whether some landing of the status in the facet's fights lasts exactly
// the tier's seconds.
bool LastsItsSeconds(AbilityId ability, FacetId facet, int tier, StatusKind kind) {
  // Runs the fights in turn until a landing with the right length is found, and is false only
  // after all eight. One exact landing is enough, because other freezes or stuns of other lengths
  // may happen in the same fight.
  const SimScalar seconds = FacetCatalog::Get(facet).A(tier);
  bool exact = false;
  for (const Foes foes : kEveryFight) {
    CatalogueFight fight(ClassId::Cryomancer);
    fight.Kit(KitWith(ability, facet, tier));
    Stage(fight, foes, AbilityId::None);
    // Set after Stage, so that nothing from the setup is judged. The callback runs right after
    // each step, before a later hit can move the end tick on.
    fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
      const int end = f.World().Tick + Tuning::Ticks(seconds);
      for (const SimEvent& e : events) {
        // A stun event carries its seconds, which already sorts out stuns of another length. A
        // freeze is recognised by its status alone, so there the comparison of the end tick does
        // all the sorting.
        const bool stun =
            kind == StatusKind::Stun && e.Type == SimEventType::EnemyStunned && e.Amount == seconds;
        const bool freeze = kind == StatusKind::Freeze && e.Type == SimEventType::StatusApplied &&
                            e.Status == StatusKind::Freeze;
        if (!stun && !freeze) continue;
        for (const auto& enemy : f.World().Enemies)
          if (enemy->Id == e.Subject &&
              (kind == StatusKind::Stun ? enemy->StunEndTick : enemy->FreezeEndTick) == end)
            exact = true;
      }
    };
    UseInFight(fight, ability, foes, false);
    if (exact) return true;
  }
  return false;
}

// Two decimals, rounded, for the printed table.
std::string Metres(SimScalar v) {
  // Raw holds 32 fraction bits. Multiplying by 100 and adding half of 2^32 before the shift rounds
  // to the nearest hundredth: 2.5 becomes 250 and prints as 2.50. A single digit gets a zero in
  // front, so 5 hundredths print as 0.05 and not 0.5.
  const std::int64_t hundredths = (v.Raw * 100 + (std::int64_t{1} << 31)) >> 32;
  const std::string cents = std::to_string(hundredths % 100);
  return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

// Equal but for the last bits a product truncates.
bool Near(SimScalar a, SimScalar b) { return (a - b).Raw <= 0x10000 && (b - a).Raw <= 0x10000; }

// Equal to a ten-thousandth, for amounts that pass through several products.
bool Close(SimScalar a, SimScalar b) {
  // The room for error grows with the expected value and has a small fixed part for values near
  // zero. Against 50 the two may differ by 0.005 and a trace more. The second argument is the
  // expected value, as the margin is taken from it.
  const SimScalar off = SimMath::Abs(a - b);
  return off <= SimMath::Abs(b) / 10000 + SimScalar::FromRaw(0x10000);
}

// The numbers on the bolt facets' cards, from single bolts: Fork's
// children at the first hit, Pierce's enemies struck by one bolt along the
// row of three dummies, Explosive's blast radius.
void BoltPromise(FacetId facet, int tier, Outcome& out) {
  // Returns at once for other facets, as the other promise helpers do, so FacetRows can call them
  // all for whatever facet it is on.
  if (facet != FacetId::Fork && facet != FacetId::Pierce && facet != FacetId::Explosive) return;
  const int value = static_cast<int>(FacetCatalog::Get(facet).A(tier));
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(AbilityId::Bolt, facet, tier));
  const Foes foes = facet == FacetId::Pierce ? Foes::Line : Foes::Dummies;
  Stage(fight, foes, AbilityId::None);
  // Minus one stands for "no hit yet", so that a first hit without any children is told apart from
  // no hit at all. The same value in hitsLeft means that the third hit never came.
  int children = -1;
  bool share = true;
  SimScalar widest = SimScalar::One;  // the cosine of the widest angle between two children
  int struckSoFar = 0;
  int hitsLeft = -1;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    for (const SimEvent& e : events) {
      // The world is read as the step left it, so at the third hit the bolt's HitsLeft has that
      // hit already taken off, and at the first hit the forked children are there to be counted.
      if (e.Type != SimEventType::EnemyHit || e.Ability != AbilityId::Bolt) continue;
      // The bolt's hits left once it has passed the row's third dummy.
      if (++struckSoFar == 3)
        for (const auto& effect : f.World().Effects)
          if (!effect->Dead && effect->Source == AbilityId::Bolt) hitsLeft = effect->HitsLeft;
      // Children are counted on the first hit only. Later hits are the children's own, by when
      // some of them may be gone.
      if (children >= 0) continue;
      children = 0;
      std::vector<Vec2> directions;
      for (const auto& effect : f.World().Effects)
        if (!effect->Dead && effect->Forked && effect->Source == AbilityId::Bolt) {
          ++children;
          directions.push_back(effect->Direction);
          // Compared without any margin: the expected value is the same product of the same two
          // fixed-point numbers, so it should agree to the last bit.
          share = share && effect->Damage == AbilityCatalog::Get(AbilityId::Bolt).Damage *
                                                 Tuning::BoltForkFraction;
        }
      // The wider the angle between two unit directions, the smaller their dot product, so the
      // smallest over all pairs belongs to the outermost two. Pairing a direction with itself
      // gives about 1 and does not disturb the minimum.
      for (const Vec2 a : directions)
        for (const Vec2 b : directions) widest = SimMath::Min(widest, Vec2::Dot(a, b));
    }
  };
  // One tick of the button is one bolt, and 45 ticks are left for it to fly out and for its
  // children or the blast to appear.
  fight.Hold(Buttons::Primary, AimOf(fight, foes), 1);
  fight.Idle(45);
  if (facet == FacetId::Fork) {
    Need(out, children == value, std::to_string(value) + " children at the first hit");
    Need(out, children > 0 && share,
         "each with " + Metres(Tuning::BoltForkFraction * 100) + "% of the damage");
    // Several children span one gap fewer than their number: three children 15 degrees apart would
    // make a fan of 30. The comparison is made on the cosine, with a hundredth to spare, so no
    // inverse function is needed.
    const SimScalar fan = SimScalar(value - 1) * Tuning::BoltForkSpreadDegrees;
    const SimScalar cosine = SimMath::Cos(fan * SimMath::Pi / 180);
    Need(out, SimMath::Abs(widest - cosine) < SimScalar::One / 100,
         "in a " + Metres(fan) + " degree fan");
  } else if (facet == FacetId::Pierce) {
    // Collects each enemy once, since the count asked for is of enemies and not of hits.
    std::vector<int> struck;
    for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
      if (e.Ability == AbilityId::Bolt &&
          std::find(struck.begin(), struck.end(), e.Subject) == struck.end())
        struck.push_back(e.Subject);
    // A bolt that pierces n enemies strikes n + 1, and the row has only three to offer. With n = 1
    // it strikes 2. With n = 5 it strikes all 3 and must fly on with 5 + 1 - 3 = 3 hits left,
    // which is how the larger numbers are still seen.
    const int expected = std::min(3, value + 1);
    Need(out, static_cast<int>(struck.size()) == expected,
         "one bolt strikes " + std::to_string(expected) + " of the 3 dummies in a row");
    // Past the row the bolt keeps the pierces it has not spent.
    if (value + 1 > 3)
      Need(out, hitsLeft == value + 1 - 3,
           "flies on with " + std::to_string(value + 1 - 3) + " hits left");
    // Each pierce leaves the bolt the fade's share of its damage.
    std::vector<SimScalar> amounts;
    // Crits and reactions would change the amounts for reasons of their own, so only plain hits
    // enter the comparison of one hit with the one before.
    for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
      if (e.Ability == AbilityId::Bolt && !e.Crit && e.Reaction == ReactedState::None)
        amounts.push_back(e.Amount);
    // At least two hits are needed to speak of a fade. At most the first two steps are compared,
    // which are the ones the row of three can give.
    bool fades = amounts.size() >= 2;
    for (std::size_t i = 1; i < amounts.size() && i < 3; ++i)
      fades = fades && Near(amounts[i], amounts[i - 1] * Tuning::BoltPierceFade);
    Need(out, fades, "x" + Metres(Tuning::BoltPierceFade) + " after each");
  } else {
    // The facet's event names the facet in Other and carries the radius in Amount, so the number
    // comes straight from the blast that happened.
    bool radius = false;
    for (const SimEvent& e : fight.Of(SimEventType::FacetMoment))
      if (e.Other == static_cast<int>(FacetId::Explosive) &&
          e.Amount == FacetCatalog::Get(facet).A(tier))
        radius = true;
    Need(out, radius, "blast radius " + Metres(FacetCatalog::Get(facet).A(tier)) + " m");
  }
}

// The cards that change damage by a stated share: Sharp Edge on a chilled
// dummy's nova hit (more), Firing Line on a bolt through the flame wall
// (more), Glacial Bastion on a bruiser's blow inside the field and Lifeline
// on one beside the effigy (less). The
// first such hit of a fight with the facet against the same fight without.
void SharePromise(FacetId facet, int tier, Outcome& out) {
  // Describes how one card is measured: who helps, where it is fought, which event carries the
  // damage and from which ability. None in By accepts any source. Sign is 1 where the card raises
  // the damage and -1 where it lowers it.
  struct Share {
    AbilityId Partner;
    Foes Where;
    SimEventType Type;
    AbilityId By;
    int Sign;
    std::string What;
  };
  // Fields are given in the order they are declared. A facet that does not belong here leaves
  // through the default before any fight is made.
  Share share;
  switch (facet) {
    case FacetId::SharpEdge:
      share = {AbilityId::GlacialField, Foes::Near, SimEventType::EnemyHit,
               AbilityId::FrostNova,    1,          "nova hit on a chilled dummy"};
      break;
    case FacetId::FiringLine:
      share = {AbilityId::None,        Foes::Dummies, SimEventType::EnemyHit, AbilityId::Bolt, 1,
               "bolt through the wall"};
      break;
    case FacetId::GlacialBastion:
      share = {AbilityId::None, Foes::AtFeet, SimEventType::PlayerHit,
               AbilityId::None, -1,           "blow taken inside the field"};
      break;
    case FacetId::Lifeline:
      share = {AbilityId::None, Foes::AtFeet, SimEventType::PlayerHit,
               AbilityId::None, -1,           "blow taken beside the effigy"};
      break;
    default:
      return;
  }
  const AbilityId ability = FacetCatalog::Get(facet).Ability;
  // Index 0 is the fight without the facet and 1 the one with it. Minus one stays where no such
  // hit was seen, and the check then fails on its demand that the plain hit be above zero.
  std::array<SimScalar, 2> first{SimScalar(-1), SimScalar(-1)};
  for (int with = 0; with <= 1; ++with) {
    // A Pyromancer's fire bolts pass the fire wall without a reaction's share.
    CatalogueFight fight(facet == FacetId::FiringLine ? ClassId::Pyromancer : ClassId::Cryomancer);
    // The same ability is in the kit both times and only the facet differs, so the ratio of the
    // two hits is the facet's share.
    KitSpec kit = KitWith(ability, with == 1 ? facet : FacetId::None, tier);
    if (share.Partner != AbilityId::None) kit.Add(KitSpec::Entry(share.Partner));
    fight.Kit(kit);
    Stage(fight, share.Where, share.Partner);
    // This card needs a fixed order: the wall first, across the path at Y 4, and the bolts after
    // it. The events are cleared in between, so that the first hit found is a bolt's that was
    // fired with the wall standing.
    if (facet == FacetId::FiringLine) {
      // The wall across the bolts' path, then bolts at the dummy.
      fight.Tap(ButtonOf(1), Vec2(0, 4), 2);
      fight.Idle(10);
      fight.Forget();
      fight.Tap(Buttons::Primary, kDummy, 60);
    } else {
      // Sharp Edge is judged by the nova's hits while the field is only the helper, so the nova is
      // the ability pressed. Elsewhere the facet's own ability is used.
      UseInFight(fight, share.By == AbilityId::FrostNova ? AbilityId::FrostNova : ability,
                 share.Where, false);
    }
    // Takes the first fitting event of each fight and leaves it at that, because later ones depend
    // more on how the two fights have drifted apart.
    for (const SimEvent& e : fight.Of(share.Type))
      if ((share.By == AbilityId::None || e.Ability == share.By) && !e.Crit) {
        first[static_cast<std::size_t>(with)] = e.Amount;
        break;
      }
  }
  const SimScalar a = FacetCatalog::Get(facet).A(tier);
  // The plain hit times one plus or minus the share: 8 with a share of 0.25 becomes 10 when raised
  // and 6 when lowered. The margin of 0x10000 raw, about 0.000015, covers what a truncated product
  // loses.
  const SimScalar expected = first[0] * (SimScalar::One + a * share.Sign);
  const SimScalar off = first[1] - expected;
  const bool close = first[0] > SimScalar::Zero && off.Raw <= 0x10000 && off.Raw >= -0x10000;
  Need(out, close,
       share.What + " " + (share.Sign > 0 ? "+" : "-") + Metres(a * 100) + "%" +
           (close ? "" : " (saw " + Metres(first[1]) + " against " + Metres(first[0]) + ")"));
}

// Corona's orbs in all, and Feedback's seconds refunded per enemy a clap
// hits, from one cast beside the dummies.
void CastPromise(FacetId facet, int tier, Outcome& out) {
  if (facet != FacetId::Corona && facet != FacetId::Feedback) return;
  const AbilityId ability = FacetCatalog::Get(facet).Ability;
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(ability, facet, tier));
  Stage(fight, Foes::Near, AbilityId::None);
  // The largest count over all steps is kept, so it does not matter in which step the orbs appear
  // or when they go.
  int orbs = 0;
  bool refund = false;
  int claps = 0;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    for (const auto& orbit : f.World().Orbits) orbs = std::max(orbs, orbit->OrbCount);
    // Gathers the enemies that this step's clap struck, before the facet's event is looked at. An
    // enemy hit twice in the step counts once, as the refund is given for an enemy and not for a
    // hit.
    std::vector<int> struck;
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::EnemyHit && e.Ability == AbilityId::Thunderclap &&
          std::find(struck.begin(), struck.end(), e.Subject) == struck.end())
        struck.push_back(e.Subject);
    for (const SimEvent& e : events) {
      if (e.Type != SimEventType::FacetMoment || e.Other != static_cast<int>(FacetId::Feedback))
        continue;
      ++claps;
      // The seconds are turned into ticks for one enemy and then multiplied, so any rounding is
      // repeated for each. Half a second and three enemies give 3 x 15 = 45 ticks, and the event
      // must report 1.5 seconds.
      const int ticks =
          static_cast<int>(struck.size()) * Tuning::Ticks(FacetCatalog::Get(facet).A(tier));
      refund = e.ReactionAmount == Tuning::TickSeconds * ticks;
    }
  };
  // The first clap has nothing to refund: the second is pressed while the
  // first's cooldown runs.
  fight.Tap(ButtonOf(1), kDummy, 2);
  if (facet == FacetId::Corona) {
    // The card counts the orbs that are added, so the plain orbit's number is put in front: with 3
    // plain ones and a card of 2 there must be 5.
    const int all = Tuning::CinderOrbs + static_cast<int>(FacetCatalog::Get(facet).A(tier));
    Need(out, orbs == all, std::to_string(all) + " orbs in all");
  } else {
    Need(out, claps == 1 && refund,
         Metres(FacetCatalog::Get(facet).A(tier)) + " s refunded per enemy hit");
  }
}

// The grounds the after-effect facets leave, as their cards state them: the
// crater's radius, seconds and damage per second, the boulder's radius and
// rolling distance, the static ground's and lingering frost's seconds and
// damage per second; and Frost Step's blink.
void GroundPromise(FacetId facet, int tier, Outcome& out) {
  // Each case writes down what the card promises as radius, seconds and damage a second, and one
  // check at the end compares all of them with the zone that appears.
  const SimScalar a = FacetCatalog::Get(facet).A(tier);
  const AbilityId ability = FacetCatalog::Get(facet).Ability;
  // Boulder does two things: it selects the word in the printed line and tells which kind of zone
  // to wait for, by its HitsOnce flag.
  struct Ground {
    bool Boulder = false;
    SimScalar Radius;
    SimScalar Seconds;
    SimScalar PerSecond;  // zero for none stated
  };
  Ground ground;
  switch (facet) {
    case FacetId::ImpactCrater:
      ground = {false, Tuning::ImpactCraterRadius, Tuning::ImpactCraterSeconds, a};
      break;
    case FacetId::RollingBoulder:
      // The card gives the distance rolled, while an effect only has a life in ticks. Distance
      // over speed gives the seconds: 6 m at 3 m/s would be a life of 2 seconds. No damage a
      // second is stated, so that part stays zero.
      ground = {true, Tuning::RollingBoulderRadius, a / Tuning::RollingBoulderSpeed, {}};
      break;
    case FacetId::StaticGround:
      ground = {false, AbilityCatalog::Get(ability).Radius, Tuning::StaticGroundSeconds, a};
      break;
    case FacetId::LingeringFrost:
      ground = {false, AbilityCatalog::Get(ability).Radius, Tuning::LingeringFrostSeconds, a};
      break;
    case FacetId::FrostStep:
      // Leaves the ground empty, since the blink is measured further down on the player and
      // returns before any zone is looked for.
      break;
    default:
      return;
  }
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(ability, facet, tier));
  Stage(fight, Foes::Dummies, AbilityId::None);
  if (facet == FacetId::FrostStep) {
    // The blink is the whole way covered in the single step of the press. No move is held, so
    // nothing else adds to it.
    const Vec2 from = fight.Me().Position;
    fight.Hold(ButtonOf(1), kDummy, 1);
    const SimScalar blink = (fight.Me().Position - from).Length();
    Need(out, Near(blink, a), "blinks " + Metres(a) + " m toward the aim");
    return;
  }
  bool found = false;
  bool stated = false;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>&) {
    const int now = f.World().Tick;
    // The first zone of the ability that starts on this very step is taken, and no other. On its
    // first step, end tick minus now is its full life. HitsOnce keeps a rolling boulder and a
    // standing ground from being mistaken for one another.
    for (const auto& effect : f.World().Effects) {
      if (found || effect->Source != ability || effect->Body != Body::Zone ||
          effect->StartTick != now || effect->HitsOnce != ground.Boulder)
        continue;
      found = true;
      // Damage is stored for one hit of the area, so the card's damage a second is multiplied by
      // the spacing between hits: 10 a second at half a second apart is 5. A ground with no stated
      // damage passes that part.
      stated = effect->Radius == ground.Radius &&
               effect->EndTick - now == Tuning::Ticks(ground.Seconds) &&
               (ground.PerSecond == SimScalar::Zero ||
                effect->Damage == ground.PerSecond * Tuning::AreaTickInterval);
    }
  };
  fight.Hold(ButtonOf(1), kDummy, 1);
  // The ground comes after the cast has landed, so the fight waits up to two seconds with the
  // callback still watching.
  fight.Idle(60);
  std::string what = (ground.Boulder ? "boulder " : "ground ") + Metres(ground.Radius) + " m for " +
                     std::to_string(Tuning::Ticks(ground.Seconds)) + " ticks";
  if (ground.PerSecond > SimScalar::Zero) what += ", " + Metres(ground.PerSecond) + " dmg/s";
  Need(out, found && stated, what);
}

// The facets whose card says "dealing {a} dmg": some plain hit of the
// ability in its fights deals exactly that.
void HitPromise(FacetId facet, int tier, Outcome& out) {
  // Only the facets listed go on, because only for them is A an amount of damage that can be
  // compared with a hit.
  switch (facet) {
    case FacetId::Backdraft:
    case FacetId::Slingshot:
    case FacetId::EchoingNova:
    case FacetId::ShatteringEffigy:
    case FacetId::Thunderlance:
    case FacetId::Detonation:
    case FacetId::Discharge:
    case FacetId::Aftershock:
    case FacetId::FireDance:
      break;
    default:
      return;
  }
  // One exact hit in any of the fights is enough, since the ability also deals its ordinary hits,
  // which have other amounts. Crits and reactions are passed over, as they would hide the number.
  // The search ends with the first fight that shows it.
  const SimScalar a = FacetCatalog::Get(facet).A(tier);
  const AbilityId ability = FacetCatalog::Get(facet).Ability;
  bool dealt = false;
  for (const Foes foes : kEveryFight) {
    CatalogueFight fight(ClassId::Cryomancer);
    fight.Kit(KitWith(ability, facet, tier));
    Stage(fight, foes, AbilityId::None);
    UseInFight(fight, ability, foes, false);
    for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
      if (e.Ability == ability && !e.Crit && e.Reaction == ReactedState::None && e.Amount == a)
        dealt = true;
    if (dealt) break;
  }
  Need(out, dealt, "a hit of " + Metres(a));
}

// Afterfall's chunks, Undying Flame's seconds per kill, the Frozen Idol's
// health and life, the Sentinel's shot interval and Running Current's walk.
void SummonPromise(FacetId facet, int tier, Outcome& out) {
  const FacetDef& def = FacetCatalog::Get(facet);
  const SimScalar a = def.A(tier);
  // Near is kept for all but Undying Flame, which needs kills. The dummies give none, so that one
  // goes to the bruisers and the runners that come with them.
  Foes foes = Foes::Near;
  switch (facet) {
    case FacetId::Afterfall:
    case FacetId::FrozenIdol:
    case FacetId::Sentinel:
    case FacetId::RunningCurrent:
      break;
    case FacetId::UndyingFlame:
      foes = Foes::Bruisers;
      break;
    default:
      return;
  }
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(def.Ability, facet, tier));
  Stage(fight, foes, AbilityId::None);
  // The callback below fills these for whichever facet is tested, and the switch after the fight
  // reads only the one that belongs to it.
  int chunks = 0;
  int shots = 0;
  int lastShot = -1;
  bool everyInterval = true;
  bool idol = false;
  bool extended = false;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    const int now = f.World().Tick;
    // Counted on the step it starts, so that a chunk is counted once although it stays in the list
    // for many steps. Forked tells a chunk from the meteor itself.
    for (const auto& effect : f.World().Effects)
      if (effect->Source == AbilityId::Meteor && effect->Forked && effect->StartTick == now)
        ++chunks;
    for (const SimEvent& e : events) {
      // Effects spawned under the effigy's name are its shots. From the second one on, the gap to
      // the last must be exactly the card's interval, and one other gap spoils the check for the
      // whole fight.
      if (e.Type == SimEventType::EffectSpawned && e.Ability == AbilityId::IceEffigy) {
        if (lastShot >= 0 && now - lastShot != Tuning::Ticks(a)) everyInterval = false;
        lastShot = now;
        ++shots;
      }
      // The effigy is looked up on the step it is summoned, when its end tick still shows its
      // whole life. Its health is a share of the caster's own: with 100 health and a share of 0.5
      // it must have 50.
      if (e.Type == SimEventType::EffigySummoned)
        for (const auto& effigy : f.World().Effigies)
          if (effigy->Id == e.Subject)
            idol = effigy->MaxHealth == f.Me().MaxHealth * a &&
                   effigy->EndTick - now == Tuning::Ticks(def.B(tier));
      if (e.Type == SimEventType::FacetMoment && e.Other == static_cast<int>(FacetId::UndyingFlame))
        extended = e.Amount == a;
    }
  };
  // The first three ticks get the channel going. The walk is then measured over 30 ticks, one
  // second, so the distance in metres is at once the speed: at half of 7 m/s it must be 3.5 m.
  if (facet == FacetId::RunningCurrent) {
    // Channel, then walk while it lasts.
    fight.Hold(ButtonOf(1), kDummy, 3);
    const Vec2 from = fight.Me().Position;
    fight.Hold(ButtonOf(1), kDummy, 30, Vec2(1, 0));
    const SimScalar walked = (fight.Me().Position - from).Length();
    // A second's walk at the share of the 7 m/s, each tick's step truncated.
    const SimScalar off = walked - Tuning::PlayerSpeed * a;
    const bool speed = off.Raw < 0x1000000 && off.Raw > -0x1000000;
    Need(out, speed,
         "walks at " + Metres(a * 100) + "% speed while channelling" +
             (speed ? "" : " (saw " + Metres(walked) + " m in 1 s)"));
    return;
  }
  UseInFight(fight, def.Ability, foes, false);
  switch (facet) {
    case FacetId::Afterfall:
      // Several meteors may fall in the fight, so the total has to be a multiple of the card's
      // number: with 3 chunks a meteor, 9 is right and 10 is not.
      Need(out, chunks > 0 && chunks % static_cast<int>(a) == 0,
           std::to_string(static_cast<int>(a)) + " chunks a meteor");
      break;
    case FacetId::FrozenIdol:
      Need(out, idol,
           Metres(a * 100) + "% of max health for " + std::to_string(Tuning::Ticks(def.B(tier))) +
               " ticks");
      break;
    case FacetId::Sentinel:
      // Two shots are the least that show an interval, so a lone shot does not pass.
      Need(out, shots >= 2 && everyInterval,
           "a shot every " + std::to_string(Tuning::Ticks(a)) + " ticks");
      break;
    default:
      Need(out, extended, "a kill extends the wall by " + Metres(a) + " s");
      break;
  }
}

// Escalating Burn, Deepening Cold and Surge add their damage per second for
// every second the wall, field or beam stands: a hit one second after
// another is larger by the share of that second its tick spacing holds.
void RampPromise(FacetId facet, int tier, Outcome& out) {
  if (facet != FacetId::EscalatingBurn && facet != FacetId::DeepeningCold &&
      facet != FacetId::Surge)
    return;
  // Near keeps the dummy inside the effect without any walking, so the same body is struck at the
  // effect's own rhythm from start to end.
  const FacetDef& def = FacetCatalog::Get(facet);
  const SimScalar a = def.A(tier);
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(def.Ability, facet, tier));
  Stage(fight, Foes::Near, AbilityId::None);
  struct Hit {
    int Tick;
    SimScalar Amount;
  };
  std::vector<Hit> hits;
  // One dummy is followed by its id. Hits on several bodies in one list would mix their amounts
  // and their gaps.
  const int dummy = fight.Enemies().front()->Id;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::EnemyHit && e.Ability == def.Ability && e.Subject == dummy &&
          !e.Crit && e.Reaction == ReactedState::None)
        hits.push_back({f.World().Tick, e.Amount});
  };
  // Only the ability: no bolt's reaction or status changes the hits.
  fight.Hold(ButtonOf(1), kDummy, def.Ability == AbilityId::ArcBeam ? 90 : 1);
  // The beam has to be held to last, so it was held for all 90 ticks above. The wall and the field
  // stand by themselves after one press and are given the same 90 ticks here.
  fight.Idle(def.Ability == AbilityId::ArcBeam ? 0 : 90);
  bool grows = false;
  // Looks for two hits on the dummy exactly 30 ticks apart, since the card speaks of growth over a
  // second. Later pairs are tried until one fits.
  for (std::size_t i = 0; i + 1 < hits.size() && !grows; ++i)
    for (std::size_t j = i + 1; j < hits.size(); ++j)
      if (hits[j].Tick == hits[i].Tick + 30) {
        // A hit carries the damage of one gap between hits, so the growth over a second shows up
        // in that proportion: 6 damage a second more, with hits 15 ticks apart, makes a hit 3
        // larger. The margin is about 0.004.
        const int gap = hits[i + 1].Tick - hits[i].Tick;
        const SimScalar off = (hits[j].Amount - hits[i].Amount) - a * gap * Tuning::TickSeconds;
        grows = off.Raw < 0x1000000 && off.Raw > -0x1000000;
        break;
      }
  Need(out, grows, "+" + Metres(a) + " dmg/s each second");
}

// Knockback and Heat Shove push the struck enemy by the card's metres: the
// shove adds ten times the metres to its velocity (the decay of 10 a second
// undoes the factor). A bolt's shove is seen after the enemies' step of the
// tick has kept 2/3 of it; an orb's is seen whole.
void ShovePromise(FacetId facet, int tier, Outcome& out) {
  if (facet != FacetId::Knockback && facet != FacetId::HeatShove) return;
  const FacetDef& def = FacetCatalog::Get(facet);
  const SimScalar a = def.A(tier);
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(def.Ability, facet, tier));
  Stage(fight, Foes::Bruisers, AbilityId::None);
  // The first fitting hit settles the matter, and all later steps are skipped. A speed that stays
  // at -1 shows in the printed line that nothing could be measured.
  bool measured = false;
  bool pushed = false;
  SimScalar seen = -1;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    if (measured) return;
    for (const SimEvent& e : events) {
      if (e.Type != SimEventType::EnemyHit || e.Ability != def.Ability) continue;
      for (const auto& enemy : f.World().Enemies) {
        // Heavy enemies, the dead and the dummies are passed over, and the search goes on with the
        // next hit.
        if (enemy->Id != e.Subject || enemy->Heavy || !enemy->Alive() ||
            enemy->Kind == EnemyKind::Dummy)
          continue;
        // Only a lone shove this tick tells its size.
        int hitsOnIt = 0;
        // Counts hits from any source on this enemy in this step. Two would add their shoves
        // together, and a velocity of zero means there is nothing to measure, so in both cases a
        // later hit is awaited.
        for (const SimEvent& other : events)
          if (other.Type == SimEventType::EnemyHit && other.Subject == enemy->Id) ++hitsOnIt;
        if (hitsOnIt != 1 || enemy->Velocity == Vec2::Zero) continue;
        measured = true;
        // With a decay of 10 a second and 30 ticks a second, one tick keeps 1 - 10/30 = 2/3. A
        // card of 3 m gives a shove of 30 m/s, which is seen as 20 for Knockback and as the full
        // 30 for Heat Shove.
        const SimScalar kept = SimMath::Max(
            SimScalar::Zero, SimScalar::One - Tuning::KnockbackDecay * Tuning::TickSeconds);
        seen = enemy->Velocity.Length();
        const SimScalar shove = a * Tuning::KnockbackDecay;
        const SimScalar off = seen - (facet == FacetId::Knockback ? shove * kept : shove);
        pushed = off.Raw < 0x1000000 && off.Raw > -0x1000000;
        return;
      }
    }
  };
  // Bruisers and runners are needed here, since the callback takes no reading from a dummy.
  UseInFight(fight, def.Ability, Foes::Bruisers, false);
  Need(out, measured && pushed,
       "pushes " + Metres(a) + " m" +
           (measured && pushed ? "" : " (saw a speed of " + Metres(seen) + " m/s)"));
}

// Searing Brand: an orb's hit brands the dummy for the brand's seconds, and
// a Pyromancer's bolt (fire on fire, no reaction) then strikes it for the
// card's share more than the bolt that struck before the orbit.
void BrandPromise(FacetId facet, int tier, Outcome& out) {
  if (facet != FacetId::SearingBrand) return;
  const SimScalar a = FacetCatalog::Get(facet).A(tier);
  CatalogueFight fight(ClassId::Pyromancer);
  fight.Kit(KitWith(AbilityId::CinderOrbit, facet, tier));
  Stage(fight, Foes::Near, AbilityId::None);
  // The nearest dummy is the one bolts are aimed at, and both the hit before and the hit after
  // must be on it, or the two would not be comparable.
  const int dummy = fight.Enemies().front()->Id;
  bool branded = false;
  SimScalar before = -1;
  SimScalar after = -1;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    const int now = f.World().Tick;
    for (const auto& enemy : f.World().Enemies) {
      if (enemy->Id != dummy) continue;
      // True on the step in which an orb sets the brand, when its end lies the full time ahead. It
      // also opens the way for the second round of bolts below.
      if (enemy->BrandEndTick == now + Tuning::Ticks(Tuning::SearingBrandSeconds)) branded = true;
      for (const SimEvent& e : events)
        if (e.Type == SimEventType::EnemyHit && e.Subject == dummy &&
            e.Ability == AbilityId::Bolt && !e.Crit && e.Reaction == ReactedState::None) {
          // The first plain bolt on the unbranded dummy and the first on the branded one are kept,
          // each only while its place still holds -1. Crits and reactions are left out, so the
          // ratio of the two is the brand's share.
          if (!enemy->IsBranded(now) && before < SimScalar::Zero) before = e.Amount;
          if (enemy->IsBranded(now) && after < SimScalar::Zero) after = e.Amount;
        }
    }
  };
  // The order is what makes the comparison: one bolt with 20 ticks to arrive, then the orbit, then
  // bolts only once the brand is seen. An earlier second bolt could strike the dummy still
  // unbranded. The loop gives up after 60 ticks.
  fight.Hold(Buttons::Primary, kDummy, 1);
  fight.Idle(20);
  fight.Hold(ButtonOf(1), kDummy, 1);
  for (int t = 0; t < 60 && after < SimScalar::Zero; ++t)
    fight.Hold(t % 2 == 0 && branded ? Buttons::Primary : Buttons::None, kDummy, 1);
  Need(
      out, branded,
      "an orb brands for " + std::to_string(Tuning::Ticks(Tuning::SearingBrandSeconds)) + " ticks");
  // With a share of 0.2, a bolt that struck for 10 before must strike for 12 now.
  Need(out, before > SimScalar::Zero && Near(after, before * (SimScalar::One + a)),
       "a branded dummy takes +" + Metres(a * 100) + "%");
}

// Frostwind: standing in one's own field, the bolt's cooldown recovers the
// card's share faster, so bolts held down come that much closer together.
void FrostwindPromise(FacetId facet, int tier, Outcome& out) {
  if (facet != FacetId::Frostwind) return;
  const SimScalar a = FacetCatalog::Get(facet).A(tier);
  CatalogueFight fight(ClassId::Cryomancer);
  fight.Kit(KitWith(AbilityId::GlacialField, facet, tier));
  Stage(fight, Foes::Dummies, AbilityId::None);
  // Cast at the player's own place and followed by no movement, so that the player is inside the
  // field for the whole measurement.
  fight.Hold(ButtonOf(1), fight.Me().Position, 1);
  fight.Idle(2);
  std::vector<int> casts;
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::AbilityCast && e.Ability == AbilityId::Bolt)
        casts.push_back(f.World().Tick);
  };
  // The button is held without release, so the bolts come as fast as the cooldown lets them and
  // the gaps between casts are the cooldown itself.
  fight.Hold(Buttons::Primary, kDummy, 120);
  const int cooldown = Tuning::Ticks(Tuning::BoltCooldown);
  // Each interval holds the cooldown's ticks at 1 + a a tick, to a tick.
  bool faster = casts.size() >= 3;
  for (std::size_t i = 1; i < casts.size(); ++i) {
    // A cast can only happen on a whole tick, so the gap is the first number of ticks that fills
    // the cooldown, less than one tick too many. With 15 ticks and +0.2, 12 ticks recover 14.4 and
    // are too few, 13 recover 15.6 and fit.
    const SimScalar recovered = (SimScalar::One + a) * (casts[i] - casts[i - 1]);
    // The tier values sit a hair under their tenths (0.2 is raw 0x33333333): 0.01 spare.
    faster = faster && recovered + SimScalar::FromRaw(42949673) >= SimScalar(cooldown) &&
             recovered < SimScalar(cooldown) + SimScalar::One + a;
  }
  Need(out, faster,
       "bolts " + std::to_string(cooldown) + " ticks of cooldown apart at +" + Metres(a * 100) +
           "% recovery");
}

// Where every enemy stands, how large it is, and the centre a pull draws
// toward, after one step.
struct Places {
  // At and Radii run side by side in the order of the world's enemy list. The index is the only
  // link between the same enemy in two fights.
  std::vector<Vec2> At;
  std::vector<SimScalar> Radii;
  Vec2 Centre;
};

// The caller says by its test which effect is the centre. If several live effects pass it, the
// last in the list is taken.
Places PlacesOf(const SimWorld& world, const std::function<bool(const EffectState&)>& centre) {
  Places now;
  for (const auto& effect : world.Effects)
    if (!effect->Dead && centre(*effect)) now.Centre = effect->Position;
  // The dead are not left out, so the index of an enemy does not shift because another one has
  // died.
  for (const auto& enemy : world.Enemies) {
    now.At.push_back(enemy->Position);
    now.Radii.push_back(enemy->Radius);
  }
  return now;
}

// Two fights alike but for a pull, step for step: on the first step they
// part, the enemy that moved was drawn toward the centre, from within the
// reach (plus its own radius), by the speed for a tick or, at contact (the
// stop plus its radius from the centre), no further. The plain fight's place
// is where it stood before the draw.
bool DrawnWhereTheyPart(const std::array<std::vector<Places>, 2>& runs, SimScalar reach,
                        SimScalar speed, SimScalar stop) {
  // Both runs must have been recorded from the same moment, one entry a step, or the entries with
  // the same index do not belong together. Index 0 is the plain run and 1 the one with the pull.
  for (std::size_t t = 0; t < runs[0].size() && t < runs[1].size(); ++t) {
    const Places& plain = runs[0][t];
    const Places& pulled = runs[1][t];
    // With lists of different length an index may no longer name the same enemy, so the comparison
    // ends there as not shown.
    if (plain.At.size() != pulled.At.size()) return false;
    for (std::size_t i = 0; i < plain.At.size(); ++i) {
      // Up to this step the two fights were the same, so the difference between the two places is
      // the draw of a single tick. The first enemy found to differ decides the result, for or
      // against.
      const Vec2 step = pulled.At[i] - plain.At[i];
      if (step == Vec2::Zero) continue;
      const Vec2 d = pulled.Centre - plain.At[i];
      // The way left before the enemy is stopped: the distance to the centre, less both radii when
      // a stop is given. Without a stop it may be drawn right to the centre.
      const SimScalar room = d.Length() - (stop > SimScalar::Zero ? plain.Radii[i] + stop : 0);
      // The smaller of that way and one tick of the speed: 3 m/s gives 0.1 m, but with only 0.04 m
      // left to contact it is 0.04.
      const SimScalar expected = SimMath::Min(room, speed * Tuning::TickSeconds);
      // The reach is measured to the enemy's edge. The direction may be off by about 8 degrees at
      // the most, where the cosine is 0.99, and the length by a millimetre.
      return d.Length() <= reach + plain.Radii[i] &&
             Vec2::Dot(step.Normalized(), d.Normalized()) > SimScalar(99) / 100 &&
             SimMath::Abs(step.Length() - expected) < SimScalar::One / 1000;
    }
  }
  // Runs that never part show no pull at all, which counts as a failure.
  return false;
}

// The cards whose promise is a shape, an angle or a rule of their own:
// Thunderlance's lance, Homing's cone, Eye of the Storm's centre, Charged
// Trail's trail, Scattering Beam's fan, Glacial Bastion's dome, Lifeline's
// chill, Firesweep's slide and Polarity's pull.
void ShapePromise(FacetId facet, int tier, Outcome& out) {
  // Each case stages its own fight, since these promises have nothing in common that could be
  // measured together. A facet without a case falls through the default and adds no check.
  const FacetDef& def = FacetCatalog::Get(facet);
  const SimScalar a = def.A(tier);
  // Stages a fight with the facet or, when asked, with the plain ability for contrast. By the time
  // it is returned, the setup's events are cleared and no callback is set yet.
  auto fight = [&](Foes foes, bool with = true) {
    auto f = std::make_unique<CatalogueFight>(ClassId::Cryomancer);
    f->Kit(KitWith(def.Ability, with ? facet : FacetId::None, tier));
    Stage(*f, foes, AbilityId::None);
    return f;
  };
  switch (facet) {
    case FacetId::Thunderlance: {
      auto f = fight(Foes::Near);
      bool seen = false;
      bool stated = false;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        // Ended is searched as well, because a burst may be over in the step it fires and would
        // then no longer be found among the live effects.
        for (const auto* list : {&w.World().Effects, &w.World().Ended})
          for (const auto& effect : *list)
            if (!seen && effect->Source == AbilityId::ArcBeam && effect->Body == Body::Burst &&
                effect->LineHalf != Vec2::Zero) {
              // Only the first lance is judged. LineHalf reaches from the middle to one end, so it
              // is doubled for the length, as the radius is for the width.
              seen = true;
              stated = effect->Radius * 2 == Tuning::ThunderlanceRadius * 2 &&
                       Near(effect->LineHalf.Length() * 2, Tuning::ThunderlanceLength) &&
                       effect->Damage == a;
            }
      };
      // The channel runs its course after the press.
      f->Hold(ButtonOf(1), kDummy, 1);
      // Five seconds, in which the channel can run out. The lance comes at its end, so a shorter
      // wait could miss it.
      f->Idle(150);
      Need(out, seen && stated,
           "a lance " + Metres(Tuning::ThunderlanceRadius * 2) + " m wide, " +
               Metres(Tuning::ThunderlanceLength) + " m long, of " + Metres(a) +
               " dmg when the channel ends");
      return;
    }
    case FacetId::Homing: {
      // Aimed 37 and 50 degrees beside the left dummy: a bolt turns to it
      // only inside its cone.
      std::array<bool, 2> found{};
      for (int i = 0; i < 2; ++i) {
        // A fresh fight for each angle, with a single bolt, so that a hit can only come from that
        // bolt's own turn toward the dummy.
        auto f = fight(i == 0 ? Foes::Askew : Foes::Wide);
        f->Hold(Buttons::Primary, AimOf(*f, i == 0 ? Foes::Askew : Foes::Wide), 1);
        f->Idle(60);
        for (const SimEvent& e : f->Of(SimEventType::EnemyHit))
          found[static_cast<std::size_t>(i)] =
              found[static_cast<std::size_t>(i)] || e.Ability == AbilityId::Bolt;
      }
      // What the card's angle implies for the two dummies. A cone of 40 degrees must reach the one
      // at 37 and miss the one at 50. A hit that should not happen fails the check as well.
      const bool askew = a >= 37;
      const bool wide = a >= 50;
      Need(out, found[0] == askew && found[1] == wide,
           "a " + Metres(a) + " degree cone: " + (askew ? "turns" : "does not turn") +
               " to a dummy 37 degrees off, " + (wide ? "turns" : "does not turn") +
               " to one 50 degrees off");
      return;
    }
    case FacetId::EyeOfTheStorm: {
      // Each clap's hit is larger by the share of its nearness to the centre.
      auto f = fight(Foes::Near);
      bool exact = true;
      int claps = 0;
      int hits = 0;
      Vec2 centre;
      SimScalar radius = -1;
      f->Watch = [&](CatalogueFight&, const std::vector<SimEvent>& events) {
        // The clap's own event is read first, in a pass of its own, because it holds the centre
        // and the radius that the hits are measured with. A hit listed ahead of it in the same
        // step is then still judged by the right values.
        for (const SimEvent& e : events)
          if (e.Type == SimEventType::FacetMoment &&
              e.Other == static_cast<int>(FacetId::EyeOfTheStorm)) {
            centre = e.Position;
            radius = e.Amount;
            ++claps;
          }
        for (const SimEvent& e : events) {
          if (e.Type != SimEventType::EnemyHit || e.Ability != AbilityId::Thunderclap || e.Crit ||
              e.Reaction != ReactedState::None || radius <= SimScalar::Zero)
            continue;
          // One at the centre, zero at the rim and beyond: at 1 m from the centre of a 4 m clap it
          // is 0.75, and a card of 0.4 then makes the hit 1.3 times as large. Several products are
          // involved, so Close is used.
          const SimScalar nearness = SimMath::Max(
              SimScalar::Zero, SimScalar::One - Vec2::Distance(centre, e.Position) / radius);
          ++hits;
          exact = exact && Close(e.Amount, AbilityCatalog::Get(AbilityId::Thunderclap).Damage *
                                               (SimScalar::One + a * nearness));
        }
      };
      f->Hold(ButtonOf(1), kDummy, 1);
      f->Idle(30);
      Need(out, claps > 0 && hits > 0 && exact,
           "up to +" + Metres(a * 100) + "% at the centre, none at the rim");
      return;
    }
    case FacetId::ChargedTrail: {
      auto f = fight(Foes::Dummies);
      bool seen = false;
      bool stated = true;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        const int now = w.World().Tick;
        // A piece of trail is a zone of the orb's ability that is neither the orb nor forked. It
        // is picked on the step in which its end lies the full trail time ahead, and every piece
        // found that way has to carry the stated damage and spacing.
        for (const auto& effect : w.World().Effects)
          if (effect->Source == AbilityId::LightningOrb && effect->Body == Body::Zone &&
              !effect->IsOrb() && !effect->Forked && !effect->Dead &&
              effect->EndTick == now + Tuning::Ticks(Tuning::ChargedTrailSeconds)) {
            seen = true;
            stated = stated && effect->Damage == a * Tuning::AreaTickInterval &&
                     effect->TickIntervalTicks == Tuning::Ticks(Tuning::AreaTickInterval);
          }
      };
      f->Hold(ButtonOf(1), kDummy, 1);
      f->Idle(30);
      Need(out, seen && stated,
           "a trail for " + std::to_string(Tuning::Ticks(Tuning::ChargedTrailSeconds)) +
               " ticks, " + Metres(a) + " dmg/s");
      return;
    }
    case FacetId::ScatteringBeam: {
      auto f = fight(Foes::Mid);
      SimScalar spread = -1;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        // The widest spread seen over the two seconds is kept and must be the card's angle
        // exactly.
        for (const auto& effect : w.World().Effects)
          if (effect->Source == AbilityId::ArcBeam && effect->Body == Body::Beam && !effect->Dead)
            spread = SimMath::Max(spread, effect->BeamSpread);
      };
      f->Hold(ButtonOf(1), kDummy, 60);
      Need(out, spread == a, "the beam fans at " + Metres(a) + " degrees");
      return;
    }
    case FacetId::GlacialBastion: {
      // Spitters shoot at a player standing in the field: its dome stops the
      // shots, where a plain field lets them through.
      std::array<int, 2> blocked{};
      std::array<int, 2> spat{};
      for (int with = 0; with <= 1; ++with) {
        CatalogueFight f(ClassId::Cryomancer);
        f.Kit(KitWith(def.Ability, with == 1 ? facet : FacetId::None, tier));
        // The spitters' command is followed by the full warning time, and the events are cleared
        // after that, so both counts start with the spitters in the room.
        f.Act({PlayerAction::SpawnEnemies(EnemyKind::Spitter, EnemyModifier::None, 3)});
        f.Idle(Tuning::Ticks(Tuning::SpawnWarningSeconds) + 1);
        f.Forget();
        // The field is laid again every 60 ticks at the player's feet, to keep one standing
        // through all 240 ticks. No move is held, so the player stays inside it.
        for (int t = 0; t < 240; ++t)
          f.Hold(t % 60 == 0 ? ButtonOf(1) : Buttons::None, f.Me().Position, 1);
        blocked[static_cast<std::size_t>(with)] =
            static_cast<int>(f.Of(SimEventType::ShotBlocked).size());
        // Only the spitters' own attack counts as a shot that got through. A blow of another kind
        // has nothing to do with the dome.
        for (const SimEvent& e : f.Of(SimEventType::PlayerHit))
          if (e.Cause == AiAttack::Spit) ++spat[static_cast<std::size_t>(with)];
      }
      // With the dome, shots must have been stopped and none may have struck. Without it none may
      // be stopped, which shows that the facet does the blocking and not the plain field.
      Need(out, blocked[1] > 0 && spat[1] == 0 && blocked[0] == 0,
           "blocks the spitters' shots (" + std::to_string(blocked[1]) +
               " stopped, none without it)");
      return;
    }
    case FacetId::Lifeline: {
      // Within the range of one's effigy, whoever strikes is chilled by it;
      // beside a plain effigy some strike unchilled.
      std::array<int, 2> blows{};
      // Blows counts the strikes taken beside an effigy and cold those whose attacker was chilled,
      // each for the fight without and with the facet.
      std::array<int, 2> cold{};
      for (int with = 0; with <= 1; ++with) {
        auto f = fight(Foes::AtFeet, with == 1);
        f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
          // Steps in which the player is out of the effigy's range are skipped, because the card
          // promises nothing there.
          bool beside = false;
          for (const auto& effigy : w.World().Effigies)
            beside = beside || (effigy->Position - w.Me().Position).Length() <=
                                   SimScalar(Tuning::LifelineRange);
          if (!beside) return;
          for (const SimEvent& e : events) {
            if (e.Type != SimEventType::PlayerHit || e.Subject != 1 || e.Amount <= SimScalar::Zero)
              continue;
            // The attacker is named by Other and must still be alive for its chill to be read. The
            // chill is read at the end of the same step, so it has to be laid as the blow lands.
            for (const auto& enemy : w.World().Enemies)
              if (enemy->Id == e.Other && enemy->Alive()) {
                ++blows[static_cast<std::size_t>(with)];
                cold[static_cast<std::size_t>(with)] += enemy->IsChilled(w.World().Tick) ? 1 : 0;
              }
          }
        };
        UseInFight(*f, def.Ability, Foes::AtFeet, false);
      }
      // With the facet every counted attacker must be chilled, and without it at least one must
      // not be. Otherwise the chill could just as well come from the plain effigy.
      Need(out, blows[1] > 0 && cold[1] == blows[1] && cold[0] < blows[0],
           "an attacker within " + std::to_string(Tuning::LifelineRange) +
               " m of the effigy is chilled (" + std::to_string(blows[1]) + " blows; " +
               std::to_string(cold[0]) + " of " + std::to_string(blows[0]) + " without)");
      return;
    }
    case FacetId::Firesweep: {
      // The wall slides the card's metres over its seconds, then stands.
      auto f = fight(Foes::Dummies);
      // Along the empty side of the room, clear of the dummies.
      const Vec2 aim = f->Me().Position + Vec2(-4, 0);
      // Serves twice: first it holds the place where the wall started, and on the step the wall
      // stops it becomes the way covered. The check below reads its length.
      Vec2 from;
      int start = -1;
      int stopped = -1;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        for (const auto& effect : w.World().Effects) {
          if (effect->Source != AbilityId::FlameWall || effect->Body != Body::Zone || effect->Dead)
            continue;
          // Cast at the aim point, it slides from the cast's own step on.
          if (start < 0) {
            start = effect->StartTick;
            from = aim;
          }
          // The wall counts as stopped on the first step in which its velocity is zero. Both the
          // way and the number of ticks are taken on that step.
          if (stopped < 0 && effect->Velocity == Vec2::Zero) stopped = w.World().Tick;
          if (stopped == w.World().Tick) from = effect->Position - from;
        }
      };
      f->Hold(ButtonOf(1), aim, 1);
      f->Idle(150);
      // The second number of this card is the time of the slide. The ticks must agree exactly,
      // while the way may be off by a tenth of a metre.
      const SimScalar seconds = def.B(tier);
      Need(out,
           stopped >= 0 && stopped - start == Tuning::Ticks(seconds) &&
               SimMath::Abs(from.Length() - a) < SimScalar::One / 10,
           "slides " + Metres(a) + " m over " + std::to_string(Tuning::Ticks(seconds)) + " ticks" +
               (stopped < 0 ? " (never stopped)"
                : stopped - start == Tuning::Ticks(seconds) &&
                        SimMath::Abs(from.Length() - a) < SimScalar::One / 10
                    ? ""
                    : " (saw " + Metres(from.Length()) + " m in " +
                          std::to_string(stopped - start) + ")"));
      return;
    }
    case FacetId::Polarity: {
      // Cast 3.75 m beside a runner: the pull at the cast's start takes it
      // from 4.5 m of reach on, and every enemy it takes is within the reach.
      auto marked = [&](int t, bool& inside) {
        // Plays the cast with the facet at the tier given, which is why it can be asked for tier 1
        // as well. It returns whether the runner was taken and reports through the reference
        // whether all those taken were within reach.
        CatalogueFight f(ClassId::Cryomancer);
        f.Kit(KitWith(def.Ability, facet, t));
        Stage(f, Foes::Bruisers, AbilityId::None);
        const EnemyState* runner = nullptr;
        for (const EnemyState* enemy : f.Enemies())
          if (runner == nullptr && enemy->Kind == EnemyKind::Runner) runner = enemy;
        // Without a runner the id is -1 and the cast goes to the dummy's place, so no enemy is
        // dereferenced that is not there.
        const int id = runner != nullptr ? runner->Id : -1;
        const Vec2 at = runner != nullptr
                            ? runner->Position + Vec2(SimScalar(15) / 4, SimScalar::Zero)
                            : kDummy;
        bool taken = false;
        inside = true;
        f.Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
          for (const auto& effect : w.World().Effects)
            if (effect->Source == AbilityId::Meteor && effect->StartTick == w.World().Tick &&
                !effect->Forked) {
              // On the step the meteor starts, its list of enemies holds those the pull has taken.
              // Reading it later could add others. The distance of each of them is then held
              // against the card's reach.
              taken = effect->HitEnemies.Contains(id);
              for (const auto& enemy : w.World().Enemies)
                if (effect->HitEnemies.Contains(enemy->Id))
                  inside = inside && (enemy->Position - effect->Position).Length() <= def.A(t);
            }
        };
        f.Hold(ButtonOf(1), at, 1);
        return taken;
      };
      bool inside = false;
      const bool taken = marked(tier, inside);
      // 15/4 is the 3.75 m at which the cast was placed. A smaller reach must leave the runner
      // alone, so the check works in both directions.
      const bool reaches = a >= SimScalar(15) / 4;
      Need(out, taken == reaches && inside,
           "pulls within " + Metres(a) + " m: " + (reaches ? "takes" : "leaves") +
               " a runner 3.75 m off");
      // Takes the place of the comparison that TierShown excuses in the shared fights: the same
      // cast with tier 1 must have the opposite result.
      if (tier == 2) {
        bool lower = false;
        Need(out, marked(1, lower) != taken, "differs from tier 1 at 3.75 m");
      }
      return;
    }
    case FacetId::Magnetic: {
      // The orb cast among the runners, with and without the facet: on the
      // first tick the two part, an enemy within the reach has been drawn
      // toward the orb by the card's speed for a tick.
      std::array<std::vector<Places>, 2> runs;
      // Both fights send a kit command and the same staging, so they are equally long and entry t
      // of one belongs to entry t of the other.
      for (int with = 0; with <= 1; ++with) {
        CatalogueFight f(ClassId::Cryomancer);
        f.Kit(KitWith(def.Ability, with == 1 ? facet : FacetId::None, tier));
        Stage(f, Foes::Bruisers, AbilityId::None);
        f.Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
          runs[static_cast<std::size_t>(with)].push_back(
              PlacesOf(w.World(), [](const EffectState& e) { return e.IsOrb(); }));
        };
        f.Hold(ButtonOf(1), AimOf(f, Foes::Bruisers), 1);
        f.Idle(60);
      }
      // The stop is zero, since an enemy may be drawn all the way to the orb's centre.
      Need(out, DrawnWhereTheyPart(runs, a, def.B(tier), SimScalar::Zero),
           "draws an enemy within " + Metres(a) + " m toward the orb at " + Metres(def.B(tier)) +
               " m/s");
      return;
    }
    case FacetId::Seeking: {
      // Launched sideways 3 m before the dummies, the orb turns toward them
      // at most the card's degrees a second, and at that rate.
      auto f = fight(Foes::Near);
      SimScalar sharpest = 0;
      Vec2 last = Vec2::Zero;
      // Keeps the direction of the step before and compares it with the present one. For two unit
      // vectors the cross product is the sine of the angle between them, here the turn made in one
      // tick.
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        for (const auto& effect : w.World().Effects)
          if (effect->IsOrb() && !effect->Dead) {
            const Vec2 heading = effect->Velocity.Normalized();
            if (last != Vec2::Zero)
              sharpest =
                  SimMath::Max(sharpest, SimMath::Abs(last.X * heading.Y - last.Y * heading.X));
            last = heading;
          }
      };
      f->Hold(ButtonOf(1), f->Me().Position + Vec2(6, 0), 1);
      f->Idle(90);
      // The turn of a tick as a sine: 90 degrees a second are 3 a tick, about 0.052. The sharpest
      // turn must come within two hundredths of that share from either side, so an orb that turns
      // too slowly fails too.
      const SimScalar most = SimMath::Sin(a * Tuning::TickSeconds * SimMath::Pi / 180);
      Need(out, sharpest <= most + most / 50 && sharpest >= most - most / 50,
           "turns at up to " + Metres(a) + " degrees a second" +
               (sharpest <= most + most / 50 && sharpest >= most - most / 50
                    ? ""
                    : " (saw " + Metres(sharpest * 100) + " against " + Metres(most * 100) +
                          " hundredths a tick)"));
      return;
    }
    default:
      return;
  }
}

std::vector<Row> FacetRows() {
  std::vector<Row> rows;
  // One row for each facet at each of three tiers. The lambda takes its three values by copy and
  // calls nothing until the test runs it.
  for (const FacetDef& def : FacetCatalog::All()) {
    for (int tier = 1; tier <= 3; ++tier) {
      const FacetId facet = def.Id;
      const AbilityId ability = def.Ability;
      rows.push_back(
          {"facet " + std::string(NameOf(facet)) + " t" + std::to_string(tier),
           [facet, ability, tier] {
             Outcome out;
             bool changes = false;
             // Tier 1 has no lower tier to differ from, so it starts as settled.
             bool tiered = tier == 1;
             // Runs through all eight places without stopping early, which makes 16 fights for
             // tier 1 and 24 for the higher ones. A difference in one of them is enough, since few
             // facets show in every place.
             for (const Foes foes : kEveryFight) {
               const AbilityId partner = PartnerOf(facet);
               const std::uint64_t with = FacetFight(ability, facet, tier, foes, {}, partner);
               changes |= with != FacetFight(ability, FacetId::None, 0, foes, {}, partner);
               if (tier > 1)
                 tiered |= with != FacetFight(ability, facet, tier - 1, foes, {}, partner);
             }
             Need(out, changes, "changes the fight of " + std::string(NameOf(ability)));
             if (tier > 1 && TierShown(facet, tier))
               Need(out, tiered, "differs from tier " + std::to_string(tier - 1));
             else if (tier > 1)
               out.Checked +=
                   "; (tier " + std::to_string(tier - 1) + " not told apart by the shared fights)";
             // The status is tested inside the condition's own scope, and facets that lay no
             // freeze or stun go straight on.
             if (const StatusKind kind = StatusOf(facet); kind != StatusKind::None)
               Need(out, LastsItsSeconds(ability, facet, tier, kind),
                    std::string(NameOf(kind)) + " lasts " +
                        std::to_string(Tuning::Ticks(FacetCatalog::Get(facet).A(tier))) + " ticks");
             // All of these are called for every facet, and each returns at once for those that
             // are not its own. A new helper needs only the same early return and a line here.
             BoltPromise(facet, tier, out);
             SharePromise(facet, tier, out);
             CastPromise(facet, tier, out);
             GroundPromise(facet, tier, out);
             HitPromise(facet, tier, out);
             SummonPromise(facet, tier, out);
             RampPromise(facet, tier, out);
             ShovePromise(facet, tier, out);
             BrandPromise(facet, tier, out);
             FrostwindPromise(facet, tier, out);
             ShapePromise(facet, tier, out);
             if (facet == FacetId::ImbueFrost) ImbueFrostFreezes(tier, out);
             return out;
           }});
    }
  }
  return rows;
}

// Every ability the kit can hold, cast at the foes, strikes one of them.
std::vector<Row> AbilityRows() {
  std::vector<Row> rows;
  // The bolt is put in by hand, ahead of those that can be drafted, and skips the kit command
  // further down.
  std::vector<AbilityId> abilities{AbilityId::Bolt};
  for (const AbilityId a : FacetCatalog::Draftable()) abilities.push_back(a);
  for (const AbilityId ability : abilities) {
    rows.push_back({"ability " + std::string(NameOf(ability)), [ability] {
                      Outcome out;
                      int struck = 0;
                      for (const Foes foes : kEveryFight) {
                        CatalogueFight fight(ClassId::Cryomancer);
                        if (ability != AbilityId::Bolt)
                          fight.Kit(KitWith(ability, FacetId::None, 0));
                        // Has to stand before Stage, which clears the events and with them a
                        // refusal. The kit command is the same in all the fights, so it is checked
                        // in one of them only.
                        if (foes == Foes::Dummies)
                          Need(out, fight.Of(SimEventType::ActionRefused).empty(), "kit taken");
                        Stage(fight, foes, AbilityId::None);
                        UseInFight(fight, ability, foes, false);
                        // Counts over all eight places, so an ability passes if it can hurt
                        // someone somewhere. Hits of zero do not count.
                        for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
                          if (e.Ability == ability && e.Amount > SimScalar::Zero) ++struck;
                      }
                      Need(out, struck > 0, "its own hits damage a foe");
                      {
                        // The first plain hit on a dummy, on a sheet without damage bonuses.
                        CatalogueFight plain(ClassId::Cryomancer);
                        if (ability != AbilityId::Bolt)
                          plain.Kit(KitWith(ability, FacetId::None, 0));
                        Stage(plain, Foes::Near, AbilityId::None);
                        UseInFight(plain, ability, Foes::Near, false);
                        // Stays at -1 if the fight has no plain hit, and the printed line then
                        // shows that value against the stated one.
                        SimScalar first = -1;
                        for (const SimEvent& e : plain.Of(SimEventType::EnemyHit))
                          if (e.Ability == ability && !e.Crit && e.Reaction == ReactedState::None) {
                            first = e.Amount;
                            break;
                          }
                        // The effigy's own hit is its summoning blast.
                        const SimScalar stated = ability == AbilityId::IceEffigy
                                                     ? Tuning::EffigySummonDamage
                                                     : AbilityCatalog::Get(ability).Damage;
                        Need(out, first == stated,
                             "a hit deals " + Metres(stated) +
                                 (first == stated ? "" : " (saw " + Metres(first) + ")"));
                      }
                      // The cast's own effect, on a sheet without area bonuses.
                      CatalogueFight fight(ClassId::Cryomancer);
                      if (ability != AbilityId::Bolt) fight.Kit(KitWith(ability, FacetId::None, 0));
                      Stage(fight, Foes::Near, AbilityId::None);
                      SimScalar radius = -1;
                      // A burst ends in the tick it fires: it is among the step's ended effects.
                      fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>&) {
                        // The first effect of the ability that is seen gives the radius. Both
                        // lists are searched, and later effects, which may have another size, are
                        // not looked at once it is set.
                        for (const auto* list : {&f.World().Effects, &f.World().Ended})
                          for (const auto& effect : *list)
                            if (radius < SimScalar::Zero && effect->Source == ability)
                              radius = effect->Radius;
                      };
                      fight.Hold(
                          ButtonOf(ability == AbilityId::Bolt ? 0 : SlotOf(fight.Me(), ability)),
                          kDummy, 2);
                      // Summons leave the row just after this, because the effect seen here does
                      // not carry their radius. The stated value is compared exactly for all
                      // others.
                      const SimScalar stated = AbilityCatalog::Get(ability).Radius;
                      // Summons (an effigy, the cinder orbs) carry their radius elsewhere.
                      if (AbilityCatalog::Get(ability).Body == Body::Summon) return out;
                      Need(out, radius == stated,
                           "radius " + Metres(stated) + " m" +
                               (radius == stated ? "" : " (saw " + Metres(radius) + ")"));
                      return out;
                    }});
  }
  return rows;
}

// The freeze or stun an ultimate's card states: the plain Whiteout's
// freeze, Icebreak's and Glacial Draw's freezes, Heat Shock's stun.
struct UltimateStatus {
  // Seconds only has meaning when Kind is set. With None the row makes no check of a duration.
  StatusKind Kind = StatusKind::None;
  SimScalar Seconds;
};

// Option 0 is the plain ultimate, for which the tier plays no part, and 1 and 2 are its facets.
// Combinations not listed return the empty value.
UltimateStatus StatusOfUltimate(AbilityId ultimate, int option, int tier) {
  if (ultimate == AbilityId::Whiteout && option == 0)
    return {StatusKind::Freeze, Tuning::FreezeDuration};
  if (ultimate == AbilityId::Whiteout && option == 1)
    return {StatusKind::Freeze, UltimateRules::IcebreakFreezeSeconds};
  if (ultimate == AbilityId::Whiteout && option == 2)
    return {StatusKind::Freeze, UltimateRules::GlacialDrawFreezeSeconds(tier)};
  if (ultimate == AbilityId::Inferno && option == 2)
    return {StatusKind::Stun, UltimateRules::HeatShockSeconds(tier)};
  return {};
}

// The numbers of an ultimate's card seen in its fight: the aura's radius,
// damage every tick spacing and seconds, or the Tempest's strikes; and its
// facet's eruptions every interval with their meteor, pulse or wave, the
// Lightning Rod's growing strikes and the Stormline's line to the farthest.
void UltimatePromise(AbilityId ultimate, int option, int tier, Outcome& out) {
  const AbilityDef& def = AbilityCatalog::Get(ultimate);
  CatalogueFight fight(ClassFor(ultimate));
  if (option != 0) fight.Act({PlayerAction::ChooseUltimateFacet(option, tier)});
  Stage(fight, Foes::Bruisers, AbilityId::None);
  // Minus one until the ultimate is first cast. All ticks below are counted from that step, and
  // until it comes the callback does nothing.
  int cast = -1;
  bool aura = false;
  bool auraStated = false;
  std::vector<int> ticks;  // the aura's hits on one enemy, or the strikes
  int plainHits = 0;
  int lasts = 0;
  std::vector<int> eruptions;
  bool eruptionStated = true;
  int streak = 0;
  bool rodStated = true;
  int lines = 0;
  bool lineStated = true;
  // Worked out for any option but read only where one of the three eruption events appears, that
  // is, with a facet that has them.
  const int interval = Tuning::Ticks(UltimateRules::EruptionInterval(tier));
  fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    const int now = f.World().Tick;
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::UltimateCast && cast < 0) {
        // Taken on the step of the cast, when the end tick still shows the whole duration. Only
        // the Tempest's check reads it.
        cast = now;
        lasts = f.Me().TempestEndTick - now;
      }
    // Leaves once the first cast has run its time, so that a second cast does not mix its ticks in
    // with the first one's. A duration of zero in the catalogue means it is not stated there, and
    // the Tempest's own is used.
    if (cast < 0 ||
        now >= cast + Tuning::Ticks(def.Duration == SimScalar::Zero ? Tuning::TempestDuration
                                                                    : def.Duration))
      return;
    // Only the first cast is followed.
    auto spawned = [&](auto&& which) -> const EffectState* {
      // Finds the first effect of this ultimate that meets the test, live or ended in this step.
      // The pointer is good for this step only, as the lists change with the next.
      for (const auto* list : {&f.World().Effects, &f.World().Ended})
        for (const auto& effect : *list)
          if (effect->Source == ultimate && which(*effect)) return effect.get();
      return nullptr;
    };
    if (def.Body == Body::Aura && !aura) {
      // Taken on the aura's first step, where end tick minus now is its full duration. The flag
      // keeps later steps from judging it again.
      if (const EffectState* a = spawned(
              [&](const EffectState& x) { return x.Body == Body::Aura && x.StartTick == now; })) {
        aura = true;
        auraStated = a->Radius == def.Radius && a->EndTick - now == Tuning::Ticks(def.Duration) &&
                     a->Damage == def.Damage &&
                     a->TickIntervalTicks == Tuning::Ticks(def.TickInterval);
      }
    }
    // The aura's own tick spacing: the tick its next hit is due moves on.
    if (const EffectState* a = spawned([](const EffectState& x) { return x.Body == Body::Aura; }))
      if (ticks.empty() || ticks.back() != a->NextHitTick) ticks.push_back(a->NextHitTick);
    for (const SimEvent& e : events) {
      // At least one hit must show the plain damage. Marked or reacting enemies take other
      // amounts, so hits that differ are passed over and not held against it.
      if (def.Body == Body::Aura && e.Type == SimEventType::EnemyHit && e.Ability == ultimate &&
          !e.Crit && e.Reaction == ReactedState::None && e.Amount == def.Damage)
        ++plainHits;
      if (e.Type == SimEventType::FirestormMeteor || e.Type == SimEventType::HeatShockPulse ||
          e.Type == SimEventType::IcebreakWave) {
        // An eruption may only come a whole number of intervals after the cast: with 30 ticks, at
        // 30, 60 and 90. One at 45 spoils the check for good.
        if ((now - cast) % interval != 0) eruptionStated = false;
        eruptions.push_back(now);
        if (e.Type == SimEventType::HeatShockPulse) {
          eruptionStated = eruptionStated && e.Amount == UltimateRules::HeatShockRadius;
          // Its stuns fall only within the pulse.
          for (const SimEvent& stun : events)
            if (stun.Type == SimEventType::EnemyStunned && stun.Ability == AbilityId::Inferno)
              for (const auto& enemy : f.World().Enemies)
                if (enemy->Id == stun.Subject)
                  eruptionStated =
                      eruptionStated && (enemy->Position - e.Position).Length() <=
                                            UltimateRules::HeatShockRadius + enemy->Radius;
        }
        if (e.Type == SimEventType::FirestormMeteor) {
          // The falling meteor is found by the event's place and by its end, which lies the fall's
          // ticks ahead. If none is found the check fails, so an event without its meteor does not
          // pass.
          const EffectState* meteor = spawned([&](const EffectState& x) {
            return x.Body == Body::Burst && x.EndTick == now + UltimateRules::FirestormFallTicks &&
                   x.Position == e.Position;
          });
          eruptionStated = eruptionStated && meteor != nullptr &&
                           meteor->Radius == UltimateRules::FirestormRadius &&
                           meteor->Damage == UltimateRules::FirestormDamage(tier);
        }
        if (e.Type == SimEventType::IcebreakWave) {
          // The wave starts on the step of its event. Its radius is half of the width the card
          // gives, while the length is compared as it stands.
          const EffectState* wave = spawned(
              [&](const EffectState& x) { return x.Body == Body::Burst && x.StartTick == now; });
          eruptionStated = eruptionStated && wave != nullptr &&
                           wave->Radius == UltimateRules::IcebreakWidth / 2 &&
                           wave->Length == UltimateRules::IcebreakReach &&
                           wave->EndTick - now == UltimateRules::IcebreakTravelTicks &&
                           wave->Damage == UltimateRules::IcebreakDamage(tier);
        }
      }
      // The rest concerns the Tempest alone. The cast's own event is left out, since it is no
      // strike.
      if (ultimate != AbilityId::Tempest || e.Type == SimEventType::UltimateCast) continue;
      // A strike on one target has no line, and LineHalf is zero. That keeps it apart from the
      // Stormline's effect, which can fire on the same tick.
      const EffectState* strike = spawned([&](const EffectState& x) {
        return x.Body == Body::Burst && x.FireTick == now && x.LineHalf == Vec2::Zero;
      });
      if (strike == nullptr || e.Type == SimEventType::EnemyHit) continue;
      if (e.Type == SimEventType::LightningRodStrike) {
        // Other gives the number of strikes in a row on the same target. It goes up by one to at
        // most 4, or falls back to 1 with a new target: after 1, 2, 3 may come 4 or 1, but not 3
        // again.
        const int next = e.Other;
        // The first strike has no bonus and each further one adds it once. With a bonus of 0.25
        // the fourth strikes for 1 + 3 x 0.25 = 1.75 times the damage.
        rodStated = rodStated && (next == std::min(4, streak + 1) || next == 1) &&
                    Near(strike->Damage, def.Damage * (SimScalar::One +
                                                       SimScalar(next - 1) *
                                                           UltimateRules::LightningRodBonus(tier)));
        streak = next;
      }
      if (e.Type == SimEventType::StormlineStrike) {
        ++lines;
        const EffectState* line = spawned([&](const EffectState& x) {
          return x.Body == Body::Burst && x.FireTick == now && x.LineHalf != Vec2::Zero;
        });
        // The struck enemy is the farthest the Tempest reaches.
        SimScalar farthest = 0;
        for (const EnemyState* enemy : f.Enemies()) {
          // Measured to the enemy's edge and not its centre, so a large body counts as within
          // range sooner. Only those in range can be the farthest.
          const SimScalar gap = (enemy->Position - f.Me().Position).Length() - enemy->Radius;
          if (gap <= Tuning::TempestRange) farthest = SimMath::Max(farthest, gap);
        }
        // The line's length from the event must come to at least that distance, with a tenth of a
        // metre to spare, because the enemies are read where the step left them.
        const SimScalar seen = (e.SegmentEnd - e.Position).Length();
        lineStated = lineStated && line != nullptr &&
                     line->Radius == UltimateRules::StormlineWidth / 2 &&
                     line->Damage == UltimateRules::StormlineDamageAt(tier) &&
                     seen + SimScalar::One / 10 >= farthest;
      }
    }
    if (ultimate == AbilityId::Tempest) {
      const EffectState* strike = spawned([&](const EffectState& x) {
        return x.Body == Body::Burst && x.FireTick == now && x.LineHalf == Vec2::Zero;
      });
      // The tick of each strike is kept for the check of the spacing. With the Lightning Rod the
      // damage grows, so there only the radius and the splash are compared.
      if (strike != nullptr) {
        ticks.push_back(now);
        if (option != 1)
          auraStated = (ticks.size() == 1 || auraStated) && strike->Damage == def.Damage &&
                       strike->Radius == def.Radius &&
                       strike->SplashRadius == Tuning::TempestSplashRadius;
        else
          auraStated =
              strike->Radius == def.Radius && strike->SplashRadius == Tuning::TempestSplashRadius;
      }
    }
  };
  // Fought with bolts, the ultimate pressed at the end of each round. Bruisers keep targets in
  // reach and last long enough to be struck several times.
  UseInFight(fight, AbilityId::Bolt, Foes::Bruisers, true);
  const int spacing =
      Tuning::Ticks(ultimate == AbilityId::Tempest ? Tuning::TempestInterval : def.TickInterval);
  // A Tempest without a foe in reach skips its strike.
  int apart = 0;
  bool spaced = true;
  // A skipped strike leaves a gap of two or more spacings, so a multiple is accepted, and at least
  // three gaps must be single. With a spacing of 10 the gaps 10, 20, 10, 10 pass, and a 15 among
  // them does not.
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    const int gap = ticks[i] - ticks[i - 1];
    apart += gap == spacing ? 1 : 0;
    spaced = spaced && gap % spacing == 0;
  }
  spaced = spaced && apart >= 3;
  if (def.Body == Body::Aura) {
    Need(out, aura && auraStated,
         "aura " + Metres(def.Radius) + " m, " + Metres(def.Damage) + " dmg every " +
             std::to_string(Tuning::Ticks(def.TickInterval)) + " ticks for " +
             std::to_string(Tuning::Ticks(def.Duration)) + " ticks");
    Need(out, spaced && plainHits > 0,
         "it hits every " + std::to_string(spacing) + " ticks, a plain hit " + Metres(def.Damage));
  } else {
    const int seconds = Tuning::Ticks(Tuning::TempestDuration);
    Need(out, lasts == seconds, "lasts " + std::to_string(seconds) + " ticks");
    Need(out, auraStated && spaced,
         "strikes of " + (option == 1 ? std::string("growing") : Metres(def.Damage)) +
             " dmg, splash " + Metres(Tuning::TempestSplashRadius) + " m, every " +
             std::to_string(spacing) + " ticks");
  }
  // Only these options have eruptions, so for the others the empty list is not held against them.
  const bool erupts = (ultimate == AbilityId::Inferno && option != 0) ||
                      (ultimate == AbilityId::Whiteout && option == 1);
  if (erupts) {
    const std::string what =
        ultimate == AbilityId::Whiteout
            ? "a wave " + Metres(UltimateRules::IcebreakWidth) + " m wide, " +
                  Metres(UltimateRules::IcebreakReach) + " m long, " +
                  Metres(UltimateRules::IcebreakDamage(tier)) + " dmg"
        : option == 1 ? "a meteor of " + Metres(UltimateRules::FirestormDamage(tier)) +
                            " dmg within " + Metres(UltimateRules::FirestormRadius) + " m"
                      : "a pulse of " + Metres(UltimateRules::HeatShockRadius) +
                            " m radius (stuns within it only)";
    // Three eruptions are asked for, as fewer would say little about an interval.
    Need(out, eruptions.size() >= 3 && eruptionStated,
         what + " every " + std::to_string(interval) + " ticks");
  }
  // The last strike seen must be at the top of the count, which also shows that the growth ends
  // there.
  if (ultimate == AbilityId::Tempest && option == 1)
    Need(out, streak == 4 && rodStated,
         "each strike on the target +" + Metres(UltimateRules::LightningRodBonus(tier) * 100) +
             "%, up to 3 times");
  if (ultimate == AbilityId::Tempest && option == 2)
    Need(out, lines > 0 && lineStated,
         "a line " + Metres(UltimateRules::StormlineWidth) + " m wide of " +
             Metres(UltimateRules::StormlineDamageAt(tier)) + " dmg to the farthest");
}

// Glacial Draw against the plain Whiteout, tick for tick: on the first tick
// the two part, an enemy inside the aura has been drawn toward its centre at
// the card's speed, stopping at contact.
void GlacialDrawPromise(int tier, Outcome& out) {
  // Index 0 is the plain Whiteout and 1 the one with the facet, the order DrawnWhereTheyPart
  // expects.
  std::array<std::vector<Places>, 2> runs;
  for (int with = 0; with <= 1; ++with) {
    CatalogueFight fight(ClassId::Cryomancer);
    // Choosing the facet takes one step, so the plain fight idles for one. Without it the two
    // would be a tick apart from the start and could not be compared step for step.
    if (with == 1)
      fight.Act({PlayerAction::ChooseUltimateFacet(2, tier)});
    else
      fight.Idle(1);
    Stage(fight, Foes::Bruisers, AbilityId::None);
    fight.Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
      runs[static_cast<std::size_t>(with)].push_back(PlacesOf(w.World(), [](const EffectState& e) {
        return e.Source == AbilityId::Whiteout && e.Body == Body::Aura;
      }));
    };
    // Both cast at the same moment from the same place and then stand still, so that the pull is
    // the only thing that can set the enemies apart.
    fight.Hold(Buttons::Ultimate, fight.Me().Position, 1);
    fight.Idle(30);
  }
  const SimScalar speed = UltimateRules::GlacialDrawSpeedAt(tier);
  const SimScalar aura = AbilityCatalog::Get(AbilityId::Whiteout).Radius;
  // The aura's centre is a player with a body, so the draw ends at contact and the player's radius
  // is given as the stop.
  Need(out, DrawnWhereTheyPart(runs, aura, speed, Tuning::PlayerRadius),
       "draws an enemy in the aura to its centre at " + Metres(speed) + " m/s");
}

// Every ultimate strikes a foe when cast; each of its facet options at each
// tier changes the fight, a stronger tier differently; the stated freezes and
// stuns last their seconds.
std::vector<Row> UltimateRows() {
  std::vector<Row> rows;
  for (const AbilityId ultimate : UltimateCatalog::All()) {
    for (int option = 0; option <= 2; ++option) {
      // The plain ultimate gets one row, with tier 0, and each of the two facets gets three: seven
      // rows for an ultimate.
      for (int tier = option == 0 ? 0 : 1; tier <= (option == 0 ? 0 : 3); ++tier) {
        rows.push_back(
            {"ultimate " + std::string(NameOf(ultimate)) +
                 (option == 0 ? std::string()
                              : " / " + std::string(UltimateCatalog::FacetName(ultimate, option)) +
                                    " t" + std::to_string(tier)),
             [ultimate, option, tier] {
               Outcome out;
               const Loadout with{
                   .Ultimate = ultimate, .UltimateFacet = option, .UltimateFacetTier = tier};
               // This fight shows the cast, the strikes and the length of the status. Whether the
               // option matters is left to the digests further down, which play fights of their
               // own.
               CatalogueFight fight(ClassFor(ultimate));
               if (option != 0) fight.Act({PlayerAction::ChooseUltimateFacet(option, tier)});
               Stage(fight, Foes::Bruisers, AbilityId::None);
               const UltimateStatus status = StatusOfUltimate(ultimate, option, tier);
               bool exact = false;
               fight.Watch = [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
                 const int end = f.World().Tick + Tuning::Ticks(status.Seconds);
                 for (const SimEvent& e : events) {
                   // Stuns are taken only from the ultimate itself. When the card states no
                   // status, both conditions are false and the events are passed over.
                   const bool stun = status.Kind == StatusKind::Stun &&
                                     e.Type == SimEventType::EnemyStunned &&
                                     e.Ability == AbilityId::Inferno;
                   const bool freeze = status.Kind == StatusKind::Freeze &&
                                       e.Type == SimEventType::StatusApplied &&
                                       e.Status == StatusKind::Freeze;
                   if (!stun && !freeze) continue;
                   for (const auto& enemy : f.World().Enemies)
                     if (enemy->Id == e.Subject &&
                         (stun ? enemy->StunEndTick : enemy->FreezeEndTick) == end)
                       exact = true;
                 }
               };
               UseInFight(fight, AbilityId::Bolt, Foes::Bruisers, true);
               // The plain ultimate has nothing to be compared with, so it has to show that it is
               // cast and that it strikes.
               if (option == 0) {
                 int struck = 0;
                 for (const SimEvent& e : fight.Of(SimEventType::EnemyHit))
                   if (e.Ability == ultimate) ++struck;
                 Need(out, !fight.Of(SimEventType::UltimateCast).empty(), "cast");
                 Need(out, struck > 0, "strikes a foe");
               } else {
                 // The other side has the same ultimate without the facet. It then has the same
                 // class and the same presses, and what is compared is the option and not the
                 // ultimate as a whole.
                 Need(out,
                      ChangesAFight(AbilityId::Bolt, FacetId::None, 0, with,
                                    Loadout{.Ultimate = ultimate}),
                      "the option changes the fight");
                 if (tier > 1) {
                   // A copy with only the tier lowered, so that two tiers of the same option are
                   // compared.
                   Loadout lower = with;
                   lower.UltimateFacetTier = tier - 1;
                   Need(out, ChangesAFight(AbilityId::Bolt, FacetId::None, 0, with, lower),
                        "differs from tier " + std::to_string(tier - 1));
                 }
               }
               UltimatePromise(ultimate, option, tier, out);
               if (ultimate == AbilityId::Whiteout && option == 2) GlacialDrawPromise(tier, out);
               if (status.Kind != StatusKind::None)
                 Need(out, exact,
                      std::string(NameOf(status.Kind)) + " lasts " +
                          std::to_string(Tuning::Ticks(status.Seconds)) + " ticks");
               return out;
             }});
      }
    }
  }
  return rows;
}

// The order gives the slots in the kit: the wall in 1, the field in 2, the clap in 3.
constexpr std::array<AbilityId, 3> kThreeElements{AbilityId::FlameWall, AbilityId::GlacialField,
                                                  AbilityId::Thunderclap};

// A fight with abilities of two or three elements in the kit, each pressed
// in turn with bolts between, so that statuses and reactions land.
void MixedFight(Foes foes, std::span<const AbilityId> abilities,
                const std::function<void(CatalogueFight&, const std::vector<SimEvent>&)>& watch,
                RelicId relic = RelicId::None, int tier = 0) {
  CatalogueFight fight(ClassId::Cryomancer);
  KitSpec kit;
  for (const AbilityId a : abilities) kit.Add(KitSpec::Entry(a));
  // Between one and three abilities must be given: the count is used as a divisor below, and there
  // are only three buttons after the bolt's.
  const int count = static_cast<int>(abilities.size());
  fight.Kit(kit);
  if (relic != RelicId::None) fight.Act({PlayerAction::SetItem(relic, tier)});
  Stage(fight, foes, AbilityId::None);
  // Set after Stage, so that the watcher sees the fight alone. It is kept in the fight as a copy,
  // while the locals it refers to belong to the caller and outlive this call.
  fight.Watch = watch;
  for (int t = 0; t < kFightTicks; ++t) {
    // Bolts on odd ticks, and the abilities in turn on even ones: with three of them, t 0, 2 and 4
    // press slots 1, 2 and 3, and t 6 starts again. Every press follows a tick on another button,
    // so each is a fresh one.
    const Buttons held = t % 2 == 1 ? Buttons::Primary : ButtonOf(1 + (t / 2) % count);
    Vec2 move = Vec2::Zero;
    const Vec2 aim = AimOf(fight, foes);
    // The chase ends within 3 m, as in UseInFight. Only the bruiser fights move, and near the
    // dummies the player stays where Stage has put him.
    if (foes == Foes::Bruisers && (aim - fight.Me().Position).LengthSquared() > SimScalar(9))
      move = (aim - fight.Me().Position).Normalized();
    fight.Hold(held, aim, 1, move);
  }
}

// A generated run's rooms played through the step: the rest room heals in
// full once, the shop sells, upgrades, rerolls and buys back at its prices, a
// fallen seat rises after the revive ring time with the revive health.
class RunFight {
 public:
  // Starts a run with the given number of seats, all Cryomancers, and stops the waves unless the
  // caller asks for them. Most rows want a quiet room, and only a row that needs deadly blows
  // turns the waves on.
  explicit RunFight(int seats, bool waves = false) : _simulation(nullptr, 3) {
    std::vector<ClassId> classes(static_cast<std::size_t>(seats), ClassId::Cryomancer);
    _simulation.StartRun(11, classes);
    if (!waves) _simulation.StopWaves();
  }
  Simulation& Sim() { return _simulation; }
  // The member holds what belongs to the run, such as gold, relics and learned nodes, while Player
  // is the body in the room. Both follow a lookup without a test, so the id must be a seat of this
  // run.
  RunPlayer& Member(int id) { return *_simulation.World().Run->For(id); }
  PlayerState& Player(int id) { return *_simulation.World().FindPlayer(id); }
  // An empty list of commands is a step in which nobody presses anything. Several rows use it to
  // let time pass.
  std::vector<SimEvent> Step(std::vector<PlayerCommand> commands) {
    return _simulation.Step(commands);
  }
  // One step with one action from seat 1, standing still. The events returned are that step's, so
  // a refusal is seen at once.
  std::vector<SimEvent> Act(PlayerAction action) {
    return Step({PlayerCommand(1, Vec2::Zero, Player(1).AimPoint, Buttons::None,
                               std::vector<PlayerAction>{action}, RecastIntents{})});
  }

 private:
  Simulation _simulation;
};

bool Has(const std::vector<SimEvent>& events, SimEventType type) {
  for (const SimEvent& e : events)
    if (e.Type == type) return true;
  return false;
}

// The first plain amount of a kind of event in a fight: a hit that is no
// crit and no reaction.
SimScalar FirstAmount(const CatalogueFight& fight, SimEventType type, AbilityId by) {
  // Returns -1 when there is none. Callers first ask for the plain fight's amount to be above
  // zero, so two fights without a hit cannot agree by accident.
  for (const SimEvent& e : fight.Of(type))
    if ((by == AbilityId::None || e.Ability == by) && !e.Crit && e.Reaction == ReactedState::None)
      return e.Amount;
  return -1;
}

// The numbers on the relic cards that one fight shows: Overcharge Rod's
// ability damage, Iron Pendant's damage taken, Swift Wraps' walk, Sprinter's
// Laces' recharge and charge, the Ward Gem's ward, the Conductor's Baton's
// mark, the Hearts' damage and statuses, the treads' trails, the Frost
// Talisman's answer, the Rally Boots, the Echo Orb and the Quickening Wand.
void RelicPromise(RelicId relic, int tier, Outcome& out) {
  // What A, B, C and the modifiers mean is particular to each relic, so a case reads only those
  // its card uses. A relic without a case adds no check.
  const TierDef& def = RelicCatalog::Get(relic).Tier(tier);
  // The first modifier is the relic's main factor, a multiplier such as 1.2. It is zero for a tier
  // without modifiers, so it may be used only in the cases of relics that have one.
  const SimScalar m1 = def.Modifiers.empty() ? SimScalar::Zero : def.Modifiers[0].Value;
  // The relic is put on before Stage, so walking and waiting there are already done with it. Calls
  // without it give the plain side of a comparison.
  auto fight = [&](bool held, Foes foes, AbilityId ability) {
    auto f = std::make_unique<CatalogueFight>(ClassId::Cryomancer);
    if (ability != AbilityId::Bolt) f->Kit(KitWith(ability, FacetId::None, 0));
    if (held) f->Act({PlayerAction::SetItem(relic, tier)});
    Stage(*f, foes, AbilityId::None);
    return f;
  };
  switch (relic) {
    case RelicId::OverchargeRod:
    case RelicId::IronCharm: {
      // The two are measured alike, the one by nova hits dealt and the other by blows taken, so
      // the setting is chosen here and the rest is shared.
      const bool rod = relic == RelicId::OverchargeRod;
      const Foes foes = rod ? Foes::Near : Foes::AtFeet;
      const SimEventType type = rod ? SimEventType::EnemyHit : SimEventType::PlayerHit;
      const AbilityId by = rod ? AbilityId::FrostNova : AbilityId::None;
      std::array<SimScalar, 2> first{};
      for (int held = 0; held <= 1; ++held) {
        auto f = fight(held == 1, foes, AbilityId::FrostNova);
        UseInFight(*f, rod ? AbilityId::FrostNova : AbilityId::Bolt, foes, false);
        first[static_cast<std::size_t>(held)] = FirstAmount(*f, type, by);
      }
      // The first plain amount with the relic must be that without it times the factor: 10 dealt
      // at 1.2 becomes 12, and 10 taken at 0.8 becomes 8.
      Need(out, first[0] > SimScalar::Zero && Near(first[1], first[0] * m1),
           std::string(rod ? "ability hit" : "blow taken") + " x" + Metres(m1));
      if (rod) {
        // The last tier's ability hits crit at its chance for double.
        auto f = fight(true, foes, AbilityId::FrostNova);
        // With the cooldowns off, the 120 ticks of tapping give a nova on each of 60 presses,
        // enough hits to judge a chance by.
        f->Act({PlayerAction::ToggleCooldowns()});
        f->Tap(ButtonOf(1), kDummy, 120);
        // The plain hit is the measure for the crits in the same fight, so the relic's damage
        // factor is in both and drops out.
        const SimScalar plain = FirstAmount(*f, type, by);
        int crits = 0;
        int hits = 0;
        bool doubled = true;
        for (const SimEvent& e : f->Of(type)) {
          if (e.Ability != by || e.Reaction != ReactedState::None) continue;
          ++hits;
          if (!e.Crit) continue;
          ++crits;
          doubled = doubled && Near(e.Amount, plain * Tuning::CritMultiplier);
        }
        // The seed is fixed: the count sits within half the chance of its share.
        const SimScalar expected = def.A * hits;
        // With a chance of 0.1 and 180 hits, 18 crits are expected and 9 to 27 accepted. Only the
        // tier with the crit rule is held to it, and the others must have none at all.
        const bool share = SimMath::Abs(SimScalar(crits) - expected) <= expected / 2;
        if (def.Rule == RuleId::OverchargeCrit)
          Need(out, crits > 0 && doubled && share,
               "ability hits crit at " + Metres(def.A * 100) + "% for x" +
                   Metres(Tuning::CritMultiplier) + " (" + std::to_string(crits) + " of " +
                   std::to_string(hits) + ")");
        else
          Need(out, crits == 0, "no ability crits");
      } else {
        // Below the last tier's share of health the blow is cut again.
        std::array<SimScalar, 2> low{};
        const SimScalar below = SimScalar(15) / 100;
        for (int held = 0; held <= 1; ++held) {
          auto f = fight(held == 1, foes, AbilityId::FrostNova);
          // The health is set directly after staging, in both fights, so that the first blow
          // already finds the player below the threshold.
          f->Me().Health = f->Me().MaxHealth * below;
          UseInFight(*f, AbilityId::Bolt, foes, false);
          low[static_cast<std::size_t>(held)] = FirstAmount(*f, type, by);
        }
        const bool pendant = def.Rule == RuleId::IronPendantLow;
        // The pendant's second cut is multiplied onto the first: 0.8 and 0.5 leave 0.4 of the
        // blow. On the lower tiers the factor stays the same as at full health.
        const SimScalar share = pendant ? m1 * def.A : m1;
        Need(out, low[0] > SimScalar::Zero && Near(low[1], low[0] * share),
             "at 15% health x" + Metres(share) +
                 (pendant ? " (under " + Metres(def.B * 100) + "%: x" + Metres(def.A) + " more)"
                          : ""));
      }
      return;
    }
    case RelicId::SwiftWraps: {
      // The same second of walking with and without the relic. The ratio is taken from distances,
      // so the base speed does not have to be known.
      std::array<SimScalar, 2> walked{};
      for (int held = 0; held <= 1; ++held) {
        auto f = fight(held == 1, Foes::Dummies, AbilityId::Bolt);
        const Vec2 from = f->Me().Position;
        f->Hold(Buttons::None, kDummy, 30, Vec2(0, 1));
        walked[static_cast<std::size_t>(held)] = (f->Me().Position - from).Length();
      }
      Need(out, Near(walked[1], walked[0] * m1), "walks x" + Metres(m1) + " as far in 1 s");
      // The last tier walks on through the dummy 3 m ahead; the others stop at it.
      auto f = fight(true, Foes::Near, AbilityId::Bolt);
      const EnemyState& dummy = *f->Enemies().front();
      // Sixty ticks of walking are far more than the 3 m to the dummy, so a player who is not
      // stopped by it ends well beyond.
      f->Hold(Buttons::None, kDummy, 60, Vec2(0, 1));
      // Negative while the player is still on the near side. Passing means being beyond the dummy
      // by more than its radius, and stopping means being short of it by more than that.
      const SimScalar past = f->Me().Position.Y - dummy.Position.Y;
      const bool through = def.Rule == RuleId::SwiftWraps;
      Need(out, through ? past > dummy.Radius : past < -dummy.Radius,
           std::string(through ? "walks through" : "stops at") + " the dummy in its way");
      return;
    }
    case RelicId::SprintersLaces: {
      auto f = fight(true, Foes::Dummies, AbilityId::Bolt);
      // Two charges are the ordinary number, and a second modifier stands for one more.
      const int charges = 2 + (def.Modifiers.size() > 1 ? 1 : 0);
      // The wait is a full ordinary recharge and a tick, so that a charge added by the relic is
      // filled before the count.
      f->Idle(Tuning::Ticks(Tuning::DashRecharge) + 1);
      Need(out, f->Me().DashCharges == charges, std::to_string(charges) + " dash charges");
      // The factor speeds up the recharge, so the time is divided by it: 3 seconds at 1.2 come to
      // 2.5.
      const int recharge = Tuning::Ticks(Tuning::DashRecharge / m1);
      f->Hold(Buttons::Dash, kDummy, 1, Vec2(1, 0));
      int back = 0;
      // Counts steps from the dash until the charges are full again. The five extra ticks let a
      // late recharge show up in the printed line with its real number.
      for (int t = 1; t <= recharge + 5 && back == 0; ++t) {
        f->Idle(1);
        if (f->Me().DashCharges == charges) back = t;
      }
      Need(out, back == recharge,
           "a charge back in " + std::to_string(recharge) + " ticks" +
               (back == recharge ? "" : " (saw " + std::to_string(back) + ")"));
      return;
    }
    case RelicId::WardStone: {
      auto f = fight(true, Foes::Dummies, AbilityId::Bolt);
      Need(out, f->Me().Ward == f->Me().MaxHealth * def.A,
           "ward " + Metres(def.A * 100) + "% of max health");
      // Blows break it: the bruisers within 5 m are stunned for 2 s, and the
      // practice room fills it again 5 s later.
      auto blows = fight(true, Foes::AtFeet, AbilityId::Bolt);
      // Only the first break is followed. The tick it happened on is the zero from which the stuns
      // and the refill are counted.
      int broke = -1;
      int stunned = 0;
      bool stunExact = true;
      bool refilled = false;
      bool emptyUntil = true;
      const int refill = Tuning::Ticks(Tuning::PracticeWardRefill);
      blows->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        const int now = w.World().Tick;
        const PlayerState& me = w.Me();
        // Between the break and the refill the ward must stay at zero, which rules out one that
        // comes back bit by bit. On the refill's own tick it must be full.
        if (broke >= 0 && now > broke && now < broke + refill && me.Ward != SimScalar::Zero)
          emptyUntil = false;
        if (broke >= 0 && now == broke + refill) refilled = me.Ward == me.MaxHealth * def.A;
        for (const SimEvent& e : events) {
          if (e.Type != SimEventType::PlayerWardBroken || broke >= 0) continue;
          broke = now;
          for (const auto& enemy : w.World().Enemies) {
            // The enemy's radius is added to the reach. Dummies and the dead are left out, so the
            // number printed is of living bruisers and runners.
            if (!enemy->Alive() || enemy->Kind == EnemyKind::Dummy ||
                (enemy->Position - me.Position).Length() > Tuning::WardStunRadius + enemy->Radius)
              continue;
            ++stunned;
            stunExact =
                stunExact && enemy->StunEndTick == now + Tuning::Ticks(Tuning::WardStunSeconds);
          }
        }
      };
      UseInFight(*blows, AbilityId::Bolt, Foes::AtFeet, false);
      // A further refill's time is waited, so that even a break late in the fight has its refill
      // within what is watched.
      blows->Idle(refill);
      Need(out, broke >= 0 && stunned > 0 && stunExact,
           "its break stuns " + std::to_string(stunned) + " within " +
               Metres(Tuning::WardStunRadius) + " m for " +
               std::to_string(Tuning::Ticks(Tuning::WardStunSeconds)) + " ticks");
      Need(out, refilled && emptyUntil,
           "refilled " + std::to_string(refill) + " ticks after in practice");
      // A run's room entry fills the last tier's ward; the others wait for a rest.
      RunFight run(1);
      run.Sim().StageItem(1, relic, tier);
      // The ward is emptied after the relic is put on and before the room is entered, so that
      // whatever it holds afterwards came from the entry.
      run.Player(1).Ward = SimScalar::Zero;
      // Uncleared: a clear's level would raise the health the ward was filled from.
      run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Gold), false);
      // B above zero marks the tier that refills on entry.
      const bool entry = def.B > SimScalar::Zero;
      Need(out, run.Player(1).Ward == (entry ? run.Player(1).MaxHealth * def.A : SimScalar::Zero),
           entry ? "a room entry refills it" : "a room entry leaves it empty");
      return;
    }
    case RelicId::ConductorsBaton: {
      auto f = fight(true, Foes::Near, AbilityId::FrostNova);
      bool marked = false;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        // The mark is read on the step it lands, where its end lies the full time ahead, and its
        // strength must be the card's share.
        for (const SimEvent& e : events)
          if (e.Type == SimEventType::StatusApplied && e.Status == StatusKind::Marked)
            for (const auto& enemy : w.World().Enemies)
              if (enemy->Id == e.Subject &&
                  enemy->MarkEndTick == w.World().Tick + Tuning::Ticks(Tuning::MarkSeconds) &&
                  enemy->MarkEffect == def.A)
                marked = true;
      };
      UseInFight(*f, AbilityId::FrostNova, Foes::Near, false);
      Need(out, marked,
           "an ability hit marks " + Metres(def.A * 100) + "% for " +
               std::to_string(Tuning::Ticks(Tuning::MarkSeconds)) + " ticks");
      return;
    }
    case RelicId::EmberHeart:
    case RelicId::RimeHeart:
    case RelicId::StormHeart: {
      // Each class's bolt lays its element's status before its damage lands,
      // so the first bolt already strikes a burning, chilled or shocked dummy.
      const ClassId cls = relic == RelicId::EmberHeart  ? ClassId::Pyromancer
                          : relic == RelicId::RimeHeart ? ClassId::Cryomancer
                                                        : ClassId::Stormcaller;
      std::array<SimScalar, 2> first{};
      // The two fights use the same class and the same taps, so the first bolts of both strike the
      // dummy under the same status.
      for (int held = 0; held <= 1; ++held) {
        CatalogueFight f(cls);
        if (held == 1) f.Act({PlayerAction::SetItem(relic, tier)});
        Stage(f, Foes::Near, AbilityId::None);
        f.Tap(Buttons::Primary, kDummy, 20);
        first[static_cast<std::size_t>(held)] =
            FirstAmount(f, SimEventType::EnemyHit, AbilityId::Bolt);
        // A second modifier strengthens the status itself. It is read from the dummy right after
        // the taps, while the chill or the shock is still on it.
        if (held == 1 && def.Modifiers.size() > 1 && relic != RelicId::EmberHeart) {
          const SimScalar m2 = def.Modifiers[1].Value;
          const EnemyState& dummy = *f.Enemies().front();
          const bool stronger = relic == RelicId::RimeHeart
                                    ? dummy.ChillSlowNow() == Tuning::ChillSlow * m2
                                    : dummy.ShockEffect == Tuning::ShockFraction * m2;
          Need(out, stronger, "status effect x" + Metres(m2));
        }
      }
      Need(out, first[0] > SimScalar::Zero && Near(first[1], first[0] * m1),
           "bolt hit on the afflicted dummy x" + Metres(m1));
      return;
    }
    case RelicId::EmberTreads:
    case RelicId::FrostTreads:
    case RelicId::StormTreads: {
      const AbilityId trail = relic == RelicId::EmberTreads   ? AbilityId::EmberTrail
                              : relic == RelicId::FrostTreads ? AbilityId::FrostTrail
                                                              : AbilityId::StormTrail;
      const AbilityId blast = relic == RelicId::EmberTreads   ? AbilityId::EmberBlast
                              : relic == RelicId::FrostTreads ? AbilityId::FrostBlast
                                                              : AbilityId::StormBlast;
      auto f = fight(true, Foes::Dummies, AbilityId::Bolt);
      bool laid = false;
      bool blasted = false;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>&) {
        const int now = w.World().Tick;
        for (const auto* list : {&w.World().Effects, &w.World().Ended})
          for (const auto& effect : *list) {
            // Read on the step the trail starts, where end tick minus now is its life.
            if (effect->Source == trail && effect->StartTick == now)
              laid = effect->EndTick - now == Tuning::Ticks(def.A);
            if (effect->Source == blast) blasted = true;
          }
      };
      f->Hold(Buttons::Dash, kDummy, 1, Vec2(1, 0));
      // The dash must have run its full duration before a blast at its end can be seen, and three
      // ticks more leave room for it.
      f->Idle(Tuning::Ticks(Tuning::DashDuration) + 3);
      Need(out, laid, "a dash lays a trail for " + std::to_string(Tuning::Ticks(def.A)) + " ticks");
      // The comparison goes both ways: a tier without a blast must not show one.
      Need(out, blasted == (def.B > SimScalar::Zero),
           def.B > SimScalar::Zero ? "ending in a blast" : "no blast");
      if (relic != RelicId::FrostTreads) {
        // A room whose ground burns or crackles with the treads' element:
        // standing in it hurts, unless the last tier makes the wearer immune.
        const Element element = relic == RelicId::EmberTreads ? Element::Fire : Element::Storm;
        const RoomModifier ground =
            relic == RelicId::EmberTreads ? RoomModifier::LavaFloor : RoomModifier::Stormfront;
        RunFight run(1);
        run.Sim().StageItem(1, relic, tier);
        const std::array<RoomMod, 1> mods{RoomMod(ground, 3)};
        run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Gold, mods), false);
        run.Sim().StopWaves();
        int hurt = 0;
        int spared = 0;
        // Up to 900 ticks are given for the ground to appear and strike, and three strikes are
        // enough to end it.
        for (int t = 0; t < 900 && hurt + spared < 3; ++t) {
          SimWorld& world = run.Sim().World();
          std::vector<int> live;
          // Picks the hazards of the element that are live on this tick and puts the player on the
          // first of them. Their ids are kept, so that only blows from this ground are counted.
          for (const auto& h : world.Hazards)
            if (HazardKinds::Ticks(h->Kind) && HazardKinds::ElementOf(h->Kind) == element &&
                world.Tick >= h->LiveTick && world.Tick < h->EndTick) {
              live.push_back(h->Id);
              if (live.size() == 1) run.Player(1).Position = h->Position;
            }
          // A blow of zero is the sign of immunity: the ground struck, but nothing was lost. An
          // immune wearer must show such blows, so ground that never strikes does not pass for
          // immunity.
          for (const SimEvent& e : run.Step({}))
            if (e.Type == SimEventType::PlayerHit && e.Subject == 1 &&
                std::find(live.begin(), live.end(), e.Other) != live.end())
              ++(e.Amount > SimScalar::Zero ? hurt : spared);
          // Healed after each step, so that the ground cannot kill the player before enough
          // strikes are seen.
          run.Player(1).Health = run.Player(1).MaxHealth;
        }
        const bool immune = def.C > SimScalar::Zero;
        Need(out, immune ? spared > 0 && hurt == 0 : hurt > 0,
             std::string(immune ? "unhurt on" : "hurt by") + " the room's " +
                 std::string(NameOf(ground)) + " ground");
      }
      if (relic == RelicId::FrostTreads) {
        // A Permafrost room: standing on its frozen ground chills, unless the
        // last tier makes the wearer immune to frost ground.
        RunFight run(1);
        run.Sim().StageItem(1, relic, tier);
        const std::array<RoomMod, 1> mods{RoomMod(RoomModifier::Permafrost, 3)};
        run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Gold, mods), false);
        run.Sim().StopWaves();
        const RunState* state = run.Sim().World().Run.get();
        // A frozen spot the avatar can stand on: it stays there for a step.
        std::optional<Vec2> frozen;
        // Tries points half a metre apart, from -30 to 30 m on both axes, and stops at the first
        // that is frozen and can be stood on.
        for (int x = -60; x <= 60 && !frozen; ++x)
          for (int y = -60; y <= 60 && !frozen; ++y)
            if (const Vec2 at(SimScalar(x) / 2, SimScalar(y) / 2);
                Permafrost::BodyOnFrost(state, at, Tuning::PlayerRadius)) {
              run.Player(1).Position = at;
              run.Step({});
              // After a step without movement the player must still be there. A point inside
              // something solid would have pushed him out.
              if (run.Player(1).Position == at) frozen = at;
            }
        bool chilled = false;
        // Stands still for up to 90 ticks. Without a frozen spot the loop does not run, and the
        // check fails on that.
        for (int t = 0; t < 90 && frozen && !chilled; ++t) {
          run.Step({});
          chilled = run.Player(1).ChillEndTick > run.Sim().World().Tick;
        }
        const bool immune = def.C > SimScalar::Zero;
        Need(out, frozen.has_value() && chilled != immune,
             immune ? "not chilled on frozen ground" : "chilled on frozen ground");
      }
      return;
    }
    case RelicId::FrostShell: {
      auto f = fight(true, Foes::AtFeet, AbilityId::Bolt);
      bool shell = false;
      bool seen = false;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        // The blow's amount is taken from this step's events, because the shell answers in the
        // same step. With several blows the last counts.
        SimScalar taken = -1;
        for (const SimEvent& e : events)
          if (e.Type == SimEventType::PlayerHit && e.Subject == 1) taken = e.Amount;
        for (const auto* list : {&w.World().Effects, &w.World().Ended})
          for (const auto& effect : *list)
            if (!seen && effect->Source == AbilityId::FrostShell && taken > SimScalar::Zero) {
              seen = true;
              shell = effect->Radius == def.B && Near(effect->Damage, taken * def.A);
            }
      };
      UseInFight(*f, AbilityId::Bolt, Foes::AtFeet, false);
      Need(out, seen && shell,
           "a blow sends back " + Metres(def.A * 100) + "% of it within " + Metres(def.B) + " m");
      return;
    }
    case RelicId::RallyBoots: {
      auto f = fight(true, Foes::Dummies, AbilityId::Bolt);
      f->Hold(Buttons::Dash, kDummy, 1, Vec2(1, 0));
      // Waits the dash's duration and no longer, so the check falls on the step in which the boost
      // is given and its end lies the full time ahead.
      f->Idle(Tuning::Ticks(Tuning::DashDuration));
      const PlayerState& me = f->Me();
      Need(out,
           me.RallySpeed == def.A && me.RallyDamage == def.B &&
               me.RallyEndTick - f->World().Tick == Tuning::Ticks(Tuning::RallySeconds),
           "a dash's end gives x" + Metres(def.A) + " speed, x" + Metres(def.B) + " damage for " +
               std::to_string(Tuning::Ticks(Tuning::RallySeconds)) + " ticks");
      return;
    }
    case RelicId::EchoStone: {
      // Presses a second apart, well past the bolt's cooldown and the echoes.
      auto f = fight(true, Foes::Dummies, AbilityId::Bolt);
      // A says which bolt in the row fires the extra ones, and B how many. Twice that number of
      // presses lets it happen two times.
      const int every = static_cast<int>(def.A);
      const int copies = static_cast<int>(def.B);
      const int presses = 2 * every;
      for (int i = 0; i < presses; ++i) {
        f->Hold(Buttons::Primary, kDummy, 1);
        f->Idle(29);
      }
      int bolts = 0;
      for (const SimEvent& e : f->Of(SimEventType::EffectSpawned))
        if (e.Ability == AbilityId::Bolt) ++bolts;
      // With every third bolt and 2 copies, 6 presses give 6 + 2 x 2 = 10 bolts. The copies must
      // not count as presses, or there would be more.
      const int expected = presses + 2 * copies;
      Need(out, bolts == expected,
           "every " + std::to_string(every) +
               (every == 2   ? "nd"
                : every == 3 ? "rd"
                             : "th") +
               " bolt fires " + std::to_string(copies) + " more: " + std::to_string(expected) +
               " bolts from " + std::to_string(presses) + " presses" +
               (bolts == expected ? "" : " (saw " + std::to_string(bolts) + ")"));
      return;
    }
    case RelicId::SigilOfRecovery: {
      // Thunderclap held down: the casts come the cooldown over the rate apart.
      auto f = fight(true, Foes::Dummies, AbilityId::Thunderclap);
      std::vector<int> casts;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        for (const SimEvent& e : events)
          if (e.Type == SimEventType::AbilityCast && e.Ability == AbilityId::Thunderclap)
            casts.push_back(w.World().Tick);
      };
      const SimScalar cooldown = AbilityCatalog::Get(AbilityId::Thunderclap).Cooldown;
      // The rate divides the cooldown: 6 seconds at 1.2 are 5, or 150 ticks. The button is then
      // held ten ticks longer, just enough to see the second cast.
      const int apart = Tuning::Ticks(cooldown / m1);
      f->Hold(ButtonOf(1), kDummy, apart + 10);
      const int seen = casts.size() >= 2 ? casts[1] - casts[0] : -1;
      // A Wand reset may make the second cast come at once.
      const bool reset = def.Rule == RuleId::WandReset && seen >= 0 && seen < apart;
      Need(out, seen >= 0 && (reset || std::abs(seen - apart) <= 1),
           "Thunderclap again after " + std::to_string(apart) + " ticks" +
               (seen >= 0 && std::abs(seen - apart) > 1 && !reset
                    ? " (saw " + std::to_string(seen) + ")"
                    : ""));
      // Tapped again and again, the casts of the last tier reset their
      // cooldown at its chance: at once ready, waiting for a fresh press.
      auto taps = fight(true, Foes::Dummies, AbilityId::Thunderclap);
      int resets = 0;
      bool ready = true;
      taps->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        for (const SimEvent& e : events)
          if (e.Type == SimEventType::CooldownReset) {
            ++resets;
            // The event names the slot in Other, here the only ability's slot 1, and the slot must
            // be ready on that same tick.
            ready = ready && e.Other == 1 && w.Me().CooldownReadyTick[1] == w.World().Tick;
          }
      };
      // Tapping 6000 ticks gives 3000 presses, so there are enough casts to judge a chance by. The
      // count may differ from the expected one by half of it, as with the crits above.
      taps->Tap(ButtonOf(1), kDummy, 6000);
      int presses = 0;
      for (const SimEvent& e : taps->Of(SimEventType::AbilityCast))
        presses += e.Ability == AbilityId::Thunderclap ? 1 : 0;
      if (def.Rule == RuleId::WandReset) {
        const SimScalar expected = def.A * presses;
        Need(out, resets > 0 && ready && SimMath::Abs(SimScalar(resets) - expected) <= expected / 2,
             "a cast resets its cooldown at " + Metres(def.A * 100) + "% (" +
                 std::to_string(resets) + " of " + std::to_string(presses) + ")");
      } else {
        Need(out, resets == 0, "no cooldown resets");
      }
      return;
    }
    case RelicId::BloodVial: {
      // The first blow taken fills the pool with the share of the health it
      // took, to be paid over the seconds.
      auto f = fight(true, Foes::AtFeet, AbilityId::Bolt);
      bool seen = false;
      bool stated = false;
      // The health at the end of the step before, kept up to date at the end of the callback. The
      // event gives the loss, and from both follows what has been paid back already.
      SimScalar before = f->Me().Health;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        const PlayerState& me = w.Me();
        for (const SimEvent& e : events)
          if (!seen && e.Type == SimEventType::PlayerHit && e.Subject == 1 &&
              e.Amount > SimScalar::Zero) {
            seen = true;
            // The step pays the first share after the blow.
            const SimScalar paid = me.Health - (before - e.Amount);
            stated = paid > SimScalar::Zero && Near(me.RegainPool + paid, e.Amount * def.A) &&
                     me.RegainTicksLeft == Tuning::Ticks(def.B) - 1;
          }
        before = me.Health;
      };
      UseInFight(*f, AbilityId::Bolt, Foes::AtFeet, false);
      Need(out, seen && stated,
           "a blow's loss x" + Metres(def.A) + " regained over " +
               std::to_string(Tuning::Ticks(def.B)) + " ticks");
      return;
    }
    case RelicId::PlasmaPrism:
    case RelicId::SteamPrism:
    case RelicId::BlizzardPrism: {
      // The reaction that leaves the prism's status, fought without and with
      // the prism: every plain hit is the same or the card's share harder.
      const StatusKind status = relic == RelicId::PlasmaPrism  ? StatusKind::Volatile
                                : relic == RelicId::SteamPrism ? StatusKind::Blind
                                                               : StatusKind::Brittle;
      const std::array<AbilityId, 2> kit =
          relic == RelicId::PlasmaPrism ? std::array{AbilityId::FlameWall, AbilityId::Thunderclap}
          : relic == RelicId::SteamPrism
              ? std::array{AbilityId::FlameWall, AbilityId::GlacialField}
              : std::array{AbilityId::GlacialField, AbilityId::Thunderclap};
      // Every hit of both fights is stored in order, so that equal indices mean the same hit. Hits
      // that cannot be compared are kept as -1 and not dropped, since dropping them would shift
      // the rest.
      std::array<std::vector<SimScalar>, 2> hits;
      std::array<SimScalar, 2> strength{SimScalar(-1), SimScalar(-1)};
      for (int held = 0; held <= 1; ++held) {
        auto& mine = hits[static_cast<std::size_t>(held)];
        auto& first = strength[static_cast<std::size_t>(held)];
        MixedFight(
            Foes::Near, kit,
            [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
              for (const SimEvent& e : events) {
                // The kit's own hits; spreads carry no ability.
                if (e.Type == SimEventType::EnemyHit)
                  mine.push_back(!e.Crit && e.Reaction == ReactedState::None &&
                                         e.Ability != AbilityId::None
                                     ? e.Amount
                                     : SimScalar(-1));
                // The status's strength is read from the first landing only, in the field that
                // belongs to the status.
                if (e.Type != SimEventType::StatusApplied || e.Status != status ||
                    first >= SimScalar::Zero)
                  continue;
                for (const auto& enemy : w.World().Enemies)
                  if (enemy->Id == e.Subject)
                    first = status == StatusKind::Volatile ? enemy->VolatileDamage
                            : status == StatusKind::Blind  ? enemy->BlindVision
                                                           : enemy->BrittleEffect;
              }
            },
            held == 1 ? relic : RelicId::None, tier);
      }
      // The last tier also strengthens the status: a brittle body takes more.
      const bool stronger = def.Modifiers.size() > 1;
      const SimScalar m2 = stronger ? def.Modifiers[1].Value : SimScalar::One;
      SimScalar share = m1;
      // The plain fight's hit already contains the ordinary brittleness, so it is divided out and
      // the stronger one put in. With a factor of 1.2, an effect of 0.1 and a second factor of 1.5
      // it is 1.2 x 1.15 / 1.1, about 1.25.
      if (status == StatusKind::Brittle && stronger)
        share = m1 * (SimScalar::One + Tuning::BrittleEffect * m2) /
                (SimScalar::One + Tuning::BrittleEffect);
      int harder = 0;
      // Lists of different lengths mean that the fights went different ways, and then no index can
      // be trusted to name the same hit.
      bool others = hits[0].size() == hits[1].size();
      for (std::size_t i = 0; others && i < hits[0].size(); ++i) {
        // A hit is either unchanged or harder by exactly the share. Anything else fails, so a
        // prism that also raised hits on other enemies would be found out.
        if (hits[0][i] < SimScalar::Zero || hits[1][i] == hits[0][i]) continue;
        if (Close(hits[1][i], hits[0][i] * share))
          ++harder;
        else
          others = false;
      }
      Need(out, harder > 0 && others,
           "a hit on a " + std::string(NameOf(status)) + " dummy x" + Metres(share) +
               ", the rest unchanged");
      if (stronger) {
        // Blindness is a shorter sight: the stronger, the shorter.
        const SimScalar expected =
            status == StatusKind::Blind ? strength[0] / m2 : strength[0] * m2;
        Need(out, strength[0] > SimScalar::Zero && Close(strength[1], expected),
             std::string(NameOf(status)) + " effect x" + Metres(m2));
      }
      return;
    }
    case RelicId::LastBreath: {
      // Practice never kills, so a run's room with its waves: the wearer at
      // 1 health keeps it through the saves of the room, then falls.
      RunFight run(1, true);
      run.Sim().StageItem(1, relic, tier);
      run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Gold), false);
      // With one health left any blow is deadly, so each one has to be saved or fells the player.
      run.Player(1).Health = SimScalar::One;
      int saves = 0;
      bool kept = true;
      bool died = false;
      // Ends with the death, or after 3000 ticks if nothing ever kills. The saves are counted on
      // the way.
      for (int t = 0; t < 3000 && !died; ++t) {
        for (const SimEvent& e : run.Step({})) {
          if (e.Type == SimEventType::PlayerDied && e.Subject == 1) died = true;
          if (e.Type != SimEventType::LastBreath) continue;
          ++saves;
          const PlayerState& me = run.Player(1);
          // After a save the health must still be 1. The invulnerability must last at least the
          // stated time, and exactly that when the tier states one.
          kept = kept && me.Health == SimScalar::One &&
                 me.InvulnerableEndTick >= run.Sim().World().Tick + Tuning::Ticks(def.B) &&
                 (def.B == SimScalar::Zero ||
                  me.InvulnerableEndTick == run.Sim().World().Tick + Tuning::Ticks(def.B));
        }
      }
      const int stated = static_cast<int>(def.A);
      // Needs the death as well: the right number of saves with a player who never falls
      // afterwards would not show that they run out.
      Need(out, saves == stated && kept && died,
           std::to_string(stated) + " deadly blow" + (stated == 1 ? "" : "s") +
               " survived at 1 health" +
               (def.B > SimScalar::Zero
                    ? ", invulnerable " + std::to_string(Tuning::Ticks(def.B)) + " ticks"
                    : "") +
               ", then the next fells" +
               (saves == stated ? "" : " (saw " + std::to_string(saves) + " saves)"));
      return;
    }
    case RelicId::FarLens:
    case RelicId::NearLens: {
      // Bolts from the room's start (12 m) and from 3 m, without and with the
      // lens: each hit x 1 + A x the share of the lens's ramp at the distance
      // from the caster to where the bolt struck.
      const bool far = relic == RelicId::FarLens;
      bool exact = true;
      std::array<int, 2> gained{};
      for (const Foes foes : {Foes::Dummies, Foes::Near}) {
        std::array<std::vector<SimScalar>, 2> hits;
        // Filled only in the fight with the lens, in the same order as its hits, so index i
        // belongs to hit i.
        std::vector<SimScalar> distances;
        for (int held = 0; held <= 1; ++held) {
          auto f = fight(held == 1, foes, AbilityId::Bolt);
          auto& mine = hits[static_cast<std::size_t>(held)];
          f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
            for (const SimEvent& e : events) {
              if (e.Type != SimEventType::EnemyHit || e.Ability != AbilityId::Bolt) continue;
              mine.push_back(!e.Crit && e.Reaction == ReactedState::None ? e.Amount
                                                                         : SimScalar(-1));
              if (held == 0) continue;
              // Where the striking bolt ended its step.
              SimScalar d = -1;
              // The bolt is recognised by having the struck enemy in its list. It may have ended
              // in this step, so both lists are searched. If none is found, -1 marks a hit that is
              // not compared.
              for (const auto* list : {&w.World().Effects, &w.World().Ended})
                for (const auto& effect : *list)
                  if (effect->Source == AbilityId::Bolt && effect->HitEnemies.Contains(e.Subject))
                    d = (effect->Position - w.Me().Position).Length();
              distances.push_back(d);
            }
          };
          f->Tap(Buttons::Primary, kDummy, 30);
          f->Idle(30);
        }
        exact = exact && !distances.empty() && hits[0].size() == hits[1].size();
        for (std::size_t i = 0; exact && i < hits[0].size(); ++i) {
          if (hits[0][i] < SimScalar::Zero || distances[i] < SimScalar::Zero) continue;
          const SimScalar d = distances[i];
          // The share of the ramp, cut to between 0 and 1. The far lens at 12 m has (12 - 8) / (16
          // - 8) = 0.5, the near one at 3 m has (8 - 3) / 8 = 0.625.
          const SimScalar ramp = far ? (d - Tuning::LensNear) / (Tuning::LensFar - Tuning::LensNear)
                                     : (Tuning::LensNear - d) / Tuning::LensNear;
          const SimScalar factor =
              SimScalar::One + def.A * SimMath::Clamp(ramp, SimScalar::Zero, SimScalar::One);
          exact = Close(hits[1][i], hits[0][i] * factor);
          // Counts the hits that were meant to gain, separately for the two distances, so that it
          // can be shown below that only the lens's own side does.
          if (factor != SimScalar::One) ++gained[foes == Foes::Near ? 1 : 0];
        }
      }
      // The far lens counts from 8 m on, the near lens up to 8 m.
      const bool sides = far ? gained[0] > 0 && gained[1] == 0 : gained[0] == 0 && gained[1] > 0;
      Need(out, exact && sides,
           std::string("bolt hit x1 + ") + Metres(def.A) + " x the ramp " +
               (far ? "from 8 to 16 m (12 m: more, 3 m: none)"
                    : "from 8 to 0 m (3 m: more, 12 m: none)"));
      return;
    }
    case RelicId::PhantomVeil: {
      auto f = fight(true, Foes::AtFeet, AbilityId::Bolt);
      int cancels = 0;
      int refunds = 0;
      int lastRefund = -1;
      bool spaced = true;
      f->Watch = [&](CatalogueFight& w, const std::vector<SimEvent>& events) {
        const int now = w.World().Tick;
        for (const SimEvent& e : events) {
          if (e.Type != SimEventType::HitCancelled || e.Owner != 0) continue;
          ++cancels;
          // A refund is seen by its waiting time starting on this step. The second condition keeps
          // two cancelled blows in one step from counting as two refunds.
          if (w.Me().VeilRefundReadyTick == now + Tuning::Ticks(Tuning::PhantomRefundCooldown) &&
              lastRefund != now) {
            if (lastRefund >= 0 && now - lastRefund < Tuning::Ticks(Tuning::PhantomRefundCooldown))
              spaced = false;
            lastRefund = now;
            ++refunds;
          }
        }
      };
      // Fought twice over, 600 ticks in all, to give enough blows for cancels and for more than
      // one refund.
      UseInFight(*f, AbilityId::Bolt, Foes::AtFeet, false);
      UseInFight(*f, AbilityId::Bolt, Foes::AtFeet, false);
      Need(out, cancels > 0, "cancels blows (" + std::to_string(cancels) + ")");
      if (def.B > SimScalar::Zero)
        Need(out, refunds > 0 && spaced,
             "a cancel refunds a dash charge, at most once in " +
                 std::to_string(Tuning::Ticks(Tuning::PhantomRefundCooldown)) + " ticks");
      else
        Need(out, refunds == 0, "no dash charge refunded");
      return;
    }
    default:
      return;
  }
}

// Every relic at every tier changes one of the fights of bolts, dashes and
// Frost Nova, and shows the numbers its card gives.
std::vector<Row> RelicRows() {
  std::vector<Row> rows;
  // The comparison is with an empty loadout in the same fights of bolts, dashes and nova. The
  // numbers of the card are checked after it in fights of their own.
  for (const RelicDef& def : RelicCatalog::All()) {
    for (int tier = 1; tier <= 3; ++tier) {
      const RelicId relic = def.Id;
      rows.push_back(
          {"relic " + std::string(NameOf(relic)) + " t" + std::to_string(tier), [relic, tier] {
             Outcome out;
             Need(out,
                  ChangesAFight(AbilityId::FrostNova, FacetId::None, 0,
                                Loadout{.Relic = relic, .RelicTier = tier}, Loadout{}),
                  "changes the fight");
             RelicPromise(relic, tier, out);
             return out;
           }});
    }
  }
  return rows;
}

// Each status as the statuses' rules state it on a neutral sheet: lasting
// the status seconds (3 s), with its stated strength.
std::vector<Row> StatusRows() {
  // Holds is called with the enemy and the tick the status landed on, in the same step, so an end
  // tick can be compared exactly.
  struct Case {
    StatusKind Kind;
    std::string Promise;
    std::function<bool(const EnemyState&, int)> Holds;  // enemy, tick it landed
  };
  const int lasting = Tuning::Ticks(Tuning::StatusDuration);
  const std::vector<Case> cases{
      {StatusKind::Burn, "9 burn ticks left for the seat",
       [](const EnemyState& e, int) { return e.BurnTicksLeft[0] == 9; }},
      {StatusKind::Chill, "90 ticks, slow 0.2",
       [lasting](const EnemyState& e, int tick) {
         return e.ChillEndTick == tick + lasting && e.ChillSlowNow() == Tuning::ChillSlow;
       }},
      {StatusKind::Shocked, "90 ticks, strength 0.1",
       [lasting](const EnemyState& e, int tick) {
         return e.ShockedEndTick == tick + lasting && e.ShockEffect == Tuning::ShockFraction;
       }},
      {StatusKind::Volatile, "90 ticks",
       [lasting](const EnemyState& e, int tick) { return e.VolatileEndTick == tick + lasting; }},
      {StatusKind::Blind, "90 ticks, vision 8 m",
       [lasting](const EnemyState& e, int tick) {
         return e.BlindEndTick == tick + lasting && e.BlindVision == Tuning::BlindVisionRange;
       }},
      {StatusKind::Brittle, "90 ticks, extra damage 0.1",
       [lasting](const EnemyState& e, int tick) {
         return e.BrittleEndTick == tick + lasting && e.BrittleEffect == Tuning::BrittleEffect;
       }},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) {
    // Captured by copy, since the list of cases is gone when the row is run.
    rows.push_back({"status " + std::string(NameOf(c.Kind)), [c] {
                      Outcome out;
                      bool landed = false;
                      bool holds = false;
                      // Two settings, because not every status need land in one of them. A single
                      // landing with the stated values is enough, as a status renewed or
                      // strengthened by something else may read differently.
                      for (const Foes foes : {Foes::Near, Foes::Bruisers})
                        MixedFight(
                            foes, kThreeElements,
                            [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
                              for (const SimEvent& e : events) {
                                if (e.Type != SimEventType::StatusApplied || e.Status != c.Kind)
                                  continue;
                                landed = true;
                                for (const auto& enemy : f.World().Enemies)
                                  if (enemy->Id == e.Subject && c.Holds(*enemy, f.World().Tick))
                                    holds = true;
                              }
                            });
                      Need(out, landed, "lands");
                      Need(out, holds, c.Promise);
                      return out;
                    }});
  }
  return rows;
}

// A pair reaction's hit, a x (1 + b / (a + b)): a burst that met an area
// deals its damage raised by the area's hit value's share; two areas over
// one enemy raise each other's ticks alike.
void ReactionDamage(ReactedState reaction, std::span<const AbilityId> kit, Outcome& out) {
  int seen = 0;
  bool exact = true;
  int stores = 0;
  bool stored = true;
  // The ids that were volatile at the end of the step before. It tells a first Plasma from one on
  // an enemy that already stores damage.
  std::vector<int> volatileBefore;
  MixedFight(Foes::Near, kit, [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    const int now = f.World().Tick;
    // Two areas react where both hold the enemy: each one's tick is raised
    // by the other's strength over that tick's spacing.
    for (const SimEvent& e : events) {
      // This part is for kits of two areas. A kit with the clap has a burst, and its reaction is
      // judged in the second loop.
      if (e.Type != SimEventType::EnemyHit || e.Reaction != reaction || e.Crit ||
          std::find(kit.begin(), kit.end(), AbilityId::Thunderclap) != kit.end())
        continue;
      const EffectState* own = nullptr;
      const EffectState* other = nullptr;
      for (const auto& effect : f.World().Effects)
        if (!effect->Dead && effect->Body == Body::Zone && effect->StartTick < now) {
          if (effect->Source == e.Ability)
            own = effect.get();
          else if (std::find(kit.begin(), kit.end(), effect->Source) != kit.end())
            other = effect.get();
        }
      if (own == nullptr || other == nullptr) continue;
      const SimScalar a = own->Damage;
      // The partner's value is per second and is brought to the length of this area's own tick
      // spacing, so that both numbers stand for the same stretch of time.
      const SimScalar b = (other->HitValueAt(now) * own->TickIntervalTicks) * Tuning::TickSeconds;
      // With the share taken as 1, an own damage of 6 and a partner's of 3 give 6 x (1 + 3/9) = 8.
      // The raise grows with the partner but never reaches the double.
      const SimScalar expected = a * (SimScalar::One + (Tuning::ReactionShare * b) / (a + b));
      ++seen;
      exact = exact && Close(e.Amount, expected);
    }
    for (const SimEvent& r : events) {
      // The event names the burst in Subject and the area in Other by their effect ids. When the
      // two are not a burst and a zone, there is nothing to judge here.
      if (r.Type != SimEventType::Reaction || r.Reaction != reaction) continue;
      const EffectState* burst = nullptr;
      const EffectState* area = nullptr;
      for (const auto* list : {&f.World().Effects, &f.World().Ended})
        for (const auto& effect : *list) {
          if (effect->Id == r.Subject && effect->Body == Body::Burst) burst = effect.get();
          if (effect->Id == r.Other && effect->Body == Body::Zone) area = effect.get();
        }
      if (burst == nullptr || area == nullptr) continue;
      const SimScalar a = burst->Damage;
      const SimScalar b = area->HitValueAt(now);
      const SimScalar expected = a * (SimScalar::One + (Tuning::ReactionShare * b) / (a + b));
      // The burst's first reacted hit on an enemy free of damage statuses.
      for (const SimEvent& e : events) {
        if (e.Type != SimEventType::EnemyHit || e.Ability != burst->Source ||
            e.Reaction != reaction || e.Crit)
          continue;
        const EnemyState* struck = nullptr;
        for (const auto& enemy : f.World().Enemies)
          if (enemy->Id == e.Subject) struck = enemy.get();
        // Marks and brands change the damage taken for reasons of their own, so a hit on such an
        // enemy is passed over for the next.
        if (struck == nullptr || struck->IsMarked(now) || struck->IsBranded(now)) continue;
        // Blizzard's brittleness is in place before its own hit lands.
        const SimScalar brittle =
            struck->IsBrittle(now) ? SimScalar::One + struck->BrittleEffect : SimScalar::One;
        ++seen;
        exact = exact && Close(e.Amount, expected * brittle);
        // A first Plasma stores its share of the reacted hit for the death blast.
        if (reaction == ReactedState::Plasma &&
            std::find(volatileBefore.begin(), volatileBefore.end(), struck->Id) ==
                volatileBefore.end()) {
          ++stores;
          stored =
              stored && Close(struck->VolatileDamage, expected * Tuning::VolatileStoreFraction);
        }
        // One hit for each reaction event is enough, and the events after it are not looked at
        // again for this burst.
        break;
      }
    }
    // Renewed at the very end, when the step has been judged, so that the next step finds the
    // state before its own hits.
    volatileBefore.clear();
    for (const auto& enemy : f.World().Enemies)
      if (enemy->IsVolatile(now)) volatileBefore.push_back(enemy->Id);
  });
  Need(out, seen > 0 && exact,
       std::string(std::find(kit.begin(), kit.end(), AbilityId::Thunderclap) != kit.end()
                       ? "a burst's"
                       : "an area tick's") +
           " reacted hit a x (1 + b / (a + b))");
  if (reaction == ReactedState::Plasma)
    Need(out, stores > 0 && stored,
         "a first Plasma stores " + Metres(Tuning::VolatileStoreFraction * 100) + "% of it");
}

// The triple's hit: a clap over the wall and the field deals its damage
// raised by the share of both areas' hit values, a x (1 + (b + c) / (a + b +
// c)), with the brittleness it leaves already in place.
void VelmoraDamage(std::span<const AbilityId> kit, Outcome& out) {
  int seen = 0;
  bool exact = true;
  MixedFight(Foes::Near, kit, [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    const int now = f.World().Tick;
    for (const SimEvent& e : events) {
      if (e.Type != SimEventType::EnemyHit || e.Reaction != ReactedState::Velmora || e.Crit ||
          e.Ability != AbilityId::Thunderclap)
        continue;
      const EffectState* wall = nullptr;
      const EffectState* field = nullptr;
      const EffectState* clap = nullptr;
      for (const auto* list : {&f.World().Effects, &f.World().Ended})
        for (const auto& effect : *list) {
          // All three effects must be found. The wall and the field have to stand still, and the
          // clap is the burst that fires on this tick, which may already be among the ended ones.
          if (effect->Source == AbilityId::FlameWall && effect->Body == Body::Zone && !effect->Dead)
            wall = effect.get();
          if (effect->Source == AbilityId::GlacialField && effect->Body == Body::Zone &&
              !effect->Dead)
            field = effect.get();
          if (effect->Source == AbilityId::Thunderclap && effect->Body == Body::Burst &&
              effect->FireTick == now)
            clap = effect.get();
        }
      const EnemyState* struck = nullptr;
      for (const auto& enemy : f.World().Enemies)
        if (enemy->Id == e.Subject) struck = enemy.get();
      if (wall == nullptr || field == nullptr || clap == nullptr || struck == nullptr ||
          struck->IsMarked(now))
        continue;
      const SimScalar a = clap->Damage;
      // Both areas enter with their sum: a clap of 10 over values of 4 and 6 deals 10 x (1 +
      // 10/20) = 15, the share taken as 1.
      const SimScalar bc = wall->HitValueAt(now) + field->HitValueAt(now);
      const SimScalar expected = a * (SimScalar::One + (Tuning::VelmoraShare * bc) / (a + bc));
      const SimScalar brittle =
          struck->IsBrittle(now) ? SimScalar::One + struck->BrittleEffect : SimScalar::One;
      ++seen;
      exact = exact && Close(e.Amount, expected * brittle);
    }
  });
  Need(out, seen > 0 && exact, "a clap's triple hit a x (1 + (b + c) / (a + b + c))");
}

// A volatile enemy that dies explodes for the damage it stored, half the
// reacted hit, over 2.5 m.
void VolatileDeath(std::span<const AbilityId> kit, Outcome& out) {
  int explosions = 0;
  bool stated = true;
  MixedFight(Foes::Bruisers, kit, [&](CatalogueFight& f, const std::vector<SimEvent>& events) {
    for (const SimEvent& e : events) {
      if (e.Type != SimEventType::EnemyExploded) continue;
      ++explosions;
      // The dead enemy is still in the list on the step it explodes, so its stored damage can be
      // read there. The event has the damage in Amount and the radius in ReactionAmount.
      for (const auto& enemy : f.World().Enemies)
        if (enemy->Id == e.Subject)
          stated = stated && e.Amount == enemy->VolatileDamage &&
                   e.ReactionAmount == Tuning::VolatileExplosionRadius;
    }
  });
  Need(out, explosions > 0 && stated,
       "a volatile death explodes for it within " + Metres(Tuning::VolatileExplosionRadius) +
           " m (" + std::to_string(explosions) + ")");
}

// Each reaction happens between the three elements and leaves its statuses.
std::vector<Row> ReactionRows() {
  struct Case {
    ReactedState Reaction;
    std::vector<AbilityId> Kit;
    std::vector<StatusKind> Leaves;
  };
  const std::vector<Case> cases{
      {ReactedState::Plasma,
       {AbilityId::FlameWall, AbilityId::Thunderclap},
       {StatusKind::Volatile}},
      {ReactedState::Steam, {AbilityId::FlameWall, AbilityId::GlacialField}, {StatusKind::Blind}},
      {ReactedState::Blizzard,
       {AbilityId::GlacialField, AbilityId::Thunderclap},
       {StatusKind::Brittle}},
      {ReactedState::Velmora,
       {kThreeElements.begin(), kThreeElements.end()},
       {StatusKind::Volatile, StatusKind::Blind, StatusKind::Brittle}}};
  std::vector<Row> rows;
  for (const Case& c : cases) {
    // Joined for the row's name only, as in "FlameWall+Thunderclap" if the names read like that.
    std::string kit;
    for (const AbilityId a : c.Kit) kit += (kit.empty() ? "" : "+") + std::string(NameOf(a));
    rows.push_back({"reaction " + std::string(NameOf(c.Reaction)) + " (" + kit + ")", [c] {
                      Outcome out;
                      bool reacted = false;
                      bool leaves = false;
                      for (const Foes foes : {Foes::Near, Foes::Bruisers})
                        MixedFight(
                            foes, c.Kit, [&](CatalogueFight&, const std::vector<SimEvent>& events) {
                              // Looks for the reaction in this step first. Steps without one are
                              // left, so a status laid by something else at another time does not
                              // count.
                              bool here = false;
                              for (const SimEvent& e : events)
                                if (e.Type == SimEventType::Reaction && e.Reaction == c.Reaction)
                                  here = true;
                              if (!here) return;
                              reacted = true;
                              // All the reaction's statuses have to land in this one step. Across
                              // the steps, one with the full set is enough.
                              bool all = true;
                              for (const StatusKind kind : c.Leaves) {
                                bool found = false;
                                for (const SimEvent& e : events)
                                  if (e.Type == SimEventType::StatusApplied && e.Status == kind)
                                    found = true;
                                all = all && found;
                              }
                              leaves = leaves || all;
                            });
                      std::string statuses;
                      for (const StatusKind kind : c.Leaves)
                        statuses += (statuses.empty() ? "" : ", ") + std::string(NameOf(kind));
                      Need(out, reacted, "happens");
                      Need(out, leaves, "leaves " + statuses + " in the same tick");
                      // The formula for a pair needs two strengths, so the triple has its own
                      // check. The explosion is checked for Plasma, the pair that leaves enemies
                      // volatile.
                      if (c.Kit.size() == 2) ReactionDamage(c.Reaction, c.Kit, out);
                      if (c.Reaction == ReactedState::Velmora) VelmoraDamage(c.Kit, out);
                      if (c.Reaction == ReactedState::Plasma) VolatileDeath(c.Kit, out);
                      return out;
                    }});
  }
  return rows;
}

// The tree's node that grants Unyielding.
int UnyieldingNode(const SkillTree& tree) {
  // The tree is asked id by id, and ids without a node give null and are skipped. The first node
  // with the rule is returned, or -1 if none below 1024 has it.
  for (int id = 0; id < 1024; ++id)
    if (const SkillNode* node = tree.Get(id); node != nullptr && node->Rule == RuleId::Unyielding)
      return id;
  return -1;
}

std::vector<Row> RunRows() {
  std::vector<Row> rows;
  rows.push_back(
      {"run: rest room", [] {
         Outcome out;
         RunFight run(1);
         // The last argument sets the room up as already cleared, which is when its own actions
         // may be taken.
         run.Sim().StageRoom(1, 3, RoomSpec(RoomReward::Rest), true);
         run.Player(1).Health = SimScalar(10);
         const bool rested =
             Has(run.Act(PlayerAction::Rest(RestChoice::Heal)), SimEventType::RestTaken);
         Need(out, rested && run.Player(1).Health == run.Player(1).MaxHealth,
              "Heal restores full health");
         // Lowered again before the second try, so that a heal that went through in spite of the
         // refusal would show.
         run.Player(1).Health = SimScalar(10);
         const bool again =
             Has(run.Act(PlayerAction::Rest(RestChoice::Heal)), SimEventType::ActionRefused);
         Need(out, again && run.Player(1).Health == SimScalar(10), "only once");
         Need(out, Has(run.Act(PlayerAction::Rest(RestChoice::Point)), SimEventType::ActionRefused),
              "Point refused");
         return out;
       }});
  rows.push_back({"run: shop relic", [] {
                    Outcome out;
                    RunFight run(1);
                    run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Shop), true);
                    // Exactly the price, so that a purchase must leave zero and a wrong price
                    // leaves a rest or is refused.
                    run.Member(1).Gold = Tuning::ItemPrice;
                    run.Act(PlayerAction::VisitShop());
                    // Read before buying, as the offer may change with the purchase. The slot held
                    // afterwards is then compared with it.
                    const RelicId offered = run.Member(1).RelicOffers[0];
                    const std::vector<SimEvent> events = run.Act(PlayerAction::BuyRelic(0));
                    Need(out, offered != RelicId::None && Has(events, SimEventType::RelicBought),
                         "an offer bought");
                    Need(out, run.Member(1).Gold == 0, "for 400 gold");
                    bool held = false;
                    for (const RelicId r : run.Member(1).Equipped) held = held || r == offered;
                    Need(out, held, "held at tier 1");
                    return out;
                  }});
  rows.push_back({"run: shop upgrade, rerolls, sale", [] {
                    Outcome out;
                    RunFight run(1);
                    run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Shop), true);
                    RunPlayer& member = run.Member(1);
                    // The four prices to be paid: 1500 less 400 and 800 leaves 300, a first reroll
                    // leaves 200 and the second nothing. The sale then starts from zero, so the
                    // 600 it brings stands alone.
                    member.Gold = 400 + 800 + 100 + 200;
                    run.Act(PlayerAction::VisitShop());
                    const RelicId relic = member.RelicOffers[0];
                    run.Act(PlayerAction::BuyRelic(0));
                    // The relic itself says which slot it goes to. The same number serves the
                    // upgrade, the sale and the look into the member's lists.
                    const int slot = static_cast<int>(RelicCatalog::Get(relic).Slot);
                    const auto s = static_cast<std::size_t>(slot);
                    run.Act(PlayerAction::UpgradeItem(slot));
                    Need(out, member.Tiers[s] == 2 && member.Gold == 300, "tier 2 for 800 gold");
                    run.Act(PlayerAction::RerollOffers());
                    Need(out, member.Gold == 200, "a reroll for 100");
                    run.Act(PlayerAction::RerollOffers());
                    Need(out, member.Gold == 0, "the next for 200");
                    run.Act(PlayerAction::SellItem(slot));
                    Need(out, member.Equipped[s] == RelicId::None && member.Gold == 600,
                         "sold back for 600, half of the 1200 put in");
                    return out;
                  }});
  for (const int seats : {2, 3, 4}) {
    rows.push_back({"run: revive, " + std::to_string(seats) + " seats", [seats] {
                      Outcome out;
                      RunFight run(seats);
                      // The second seat stands 1 m away and sends no commands, so it stays beside
                      // the fallen one for the whole time. The health set to zero is what makes
                      // the first seat fall on the next step.
                      run.Player(2).Position = run.Player(1).Position + Vec2(1, 0);
                      run.Player(1).Health = SimScalar::Zero;
                      const int need = Tuning::Ticks(Tuning::RevivePickupSeconds(seats));
                      int rose = -1;
                      // Steps are counted from 1, so the number found is the number of steps
                      // taken. Five more than needed are allowed, which shows a late rise as wrong
                      // and not as missing.
                      for (int t = 1; t <= need + 5 && rose < 0; ++t)
                        if (Has(run.Step({}), SimEventType::PlayerRevived)) rose = t;
                      Need(out, rose == need, "rises after " + std::to_string(need) + " ticks");
                      Need(out, run.Player(1).Health == Tuning::ReviveHealth, "with 1 health");
                      return out;
                    }});
    rows.push_back(
        {"run: Unyielding revive, " + std::to_string(seats) + " seats", [seats] {
           Outcome out;
           RunFight run(seats);
           // The fallen seat's tree up to the keystone: every node it links to,
           // each by the shortest path of links from the start.
           const SkillTree& tree = *run.Sim().World().Run->Tree;
           const int start = tree.StartFor(run.Member(1).Class);
           const int keystone = UnyieldingNode(tree);
           std::vector<int> path;
           // The keystone is reached only when all its links are learned, so a way is sought to
           // each of them and the ways are put together.
           for (const int target : tree.Links(keystone)) {
             // From holds the node each one was reached from, with -1 for not yet reached, so it
             // also marks what has been visited. The start points to itself.
             std::vector<int> from(1024, -1);
             std::vector<int> queue{start};
             from[static_cast<std::size_t>(start)] = start;
             // The queue grows while it is read, so it is walked by index. An iterator would be
             // lost when the vector moves. The keystone is left out, so no way leads through it.
             for (std::size_t i = 0; i < queue.size(); ++i)
               for (const int next : tree.Links(queue[i]))
                 if (next != keystone && from[static_cast<std::size_t>(next)] < 0) {
                   from[static_cast<std::size_t>(next)] = queue[i];
                   queue.push_back(next);
                 }
             std::vector<int> way;
             // Followed backward from the target and put in at the front, so the way comes out in
             // the order in which the nodes can be learned.
             for (int n = target; n != start && n >= 0; n = from[static_cast<std::size_t>(n)])
               way.insert(way.begin(), n);
             // Ways often share their first nodes, and each is added once. The order is kept, so a
             // node still comes after those that lead to it, and the keystone comes last.
             for (const int n : way)
               if (std::find(path.begin(), path.end(), n) == path.end()) path.push_back(n);
           }
           path.push_back(keystone);
           run.Sim().StageTree(1, &path);
           run.Player(2).Position = run.Player(1).Position + Vec2(1, 0);
           run.Player(1).Health = SimScalar::Zero;
           // The factor is applied to the seconds before they become ticks, so there is one
           // rounding only. The wait allows 60 more ticks, to let a wrong time be seen and
           // printed.
           const int need =
               Tuning::Ticks(Tuning::RevivePickupSeconds(seats) * Tuning::UnyieldingReviveMore);
           int rose = -1;
           for (int t = 1; t <= need + 60 && rose < 0; ++t)
             if (Has(run.Step({}), SimEventType::PlayerRevived)) rose = t;
           Need(out, rose == need,
                "rises after " + std::to_string(need) + " ticks" +
                    (rose == need ? "" : " (saw " + std::to_string(rose) + ")"));
           // The tick of the step that raised the player, as the loop ends there. The
           // invulnerability is counted from it.
           const int tick = run.Sim().World().Tick;
           const int invulnerable = Tuning::Ticks(Tuning::UnyieldingInvulnerableSeconds);
           Need(out,
                run.Player(1).UnyieldingEndTick == tick + invulnerable &&
                    run.Player(1).InvulnerableEndTick >= tick + invulnerable,
                "invulnerable for " + std::to_string(invulnerable) + " ticks");
           return out;
         }});
  }
  rows.push_back({"run: potions and hearts", [] {
                    // No rule of the simulation sells them: a run refuses the purchase.
                    Outcome out;
                    RunFight run(1);
                    // A cleared room, where the room's own actions may be taken.
                    run.Sim().StageRoom(1, 2, RoomSpec(RoomReward::Gold), true);
                    run.Step({});  // the clear's rewards land first
                    // Far more than either item could be thought to need here, so a refusal is not
                    // for want of gold. The reason in the event must also be the bad action and no
                    // other.
                    run.Member(1).Gold = 1000;
                    const int gold = run.Member(1).Gold;
                    const SimScalar most = run.Player(1).MaxHealth;
                    int refused = 0;
                    for (const ShopItem item : {ShopItem::Potion, ShopItem::Heart})
                      for (const SimEvent& e : run.Act(PlayerAction::Buy(item)))
                        if (e.Type == SimEventType::ActionRefused &&
                            e.Other == static_cast<int>(RefuseReason::BadAction))
                          ++refused;
                    Need(out,
                         refused == 2 && run.Member(1).Gold == gold &&
                             run.Member(1).HeartsBought == 0 && run.Player(1).MaxHealth == most,
                         "both refused as a bad action, nothing spent or gained");
                    return out;
                  }});
  rows.push_back({"hub: class, portal vote, countdown", [] {
                    Outcome out;
                    Simulation sim(nullptr, 3);
                    const Vec2 portal(0, 8);
                    sim.World().StartHub(portal, Vec2(8, 0), Vec2::Zero, SimScalar(2));
                    const int id = sim.World().AddHubPlayer(1, Vec2::Zero).Id;
                    // Sends one command for the hub player, aimed at the portal. An empty list of
                    // actions is sent as no list at all, in the way CatalogueFight does it.
                    auto step = [&](Vec2 move, std::vector<PlayerAction> actions) {
                      std::optional<std::vector<PlayerAction>> list;
                      if (!actions.empty()) list = std::move(actions);
                      const std::array<PlayerCommand, 1> commands{PlayerCommand(
                          id, move, portal, Buttons::None, std::move(list), RecastIntents{})};
                      return sim.Step(commands);
                    };
                    PlayerState& me = *sim.World().FindPlayer(id);
                    bool noClass = false;
                    // Tried before a class is claimed, so it must be refused with that reason, and
                    // the player must not be ready afterwards.
                    for (const SimEvent& e : step(Vec2::Zero, {PlayerAction::Ready()}))
                      noClass = noClass || (e.Type == SimEventType::ActionRefused &&
                                            e.Other == static_cast<int>(RefuseReason::NoClass));
                    Need(out, noClass && !me.Ready, "Ready refused without a class");
                    // Both actions go in one command, so the step's events show the class claimed
                    // and at the same time no refusal for the purchase.
                    const std::vector<SimEvent> claimed =
                        step(Vec2::Zero, {PlayerAction::ClaimClass(ClassId::Stormcaller),
                                          PlayerAction::Buy(ShopItem::Potion)});
                    Need(out,
                         Has(claimed, SimEventType::ClassClaimed) &&
                             me.HubClass == static_cast<int>(ClassId::Stormcaller) &&
                             me.Slots[0] == ClassCatalog::Get(ClassId::Stormcaller).Basic &&
                             !Has(claimed, SimEventType::ActionRefused),
                         "a class claimed with its basic in slot 0; a purchase ignored");
                    // Walk into the run gate's disc: the vote counts down its seconds.
                    int entered = -1;
                    // Walks toward the portal at Y 8 until the vote changes, for at most 120
                    // ticks. The tick of that step is where the countdown starts.
                    for (int t = 0; t < 120 && entered < 0; ++t)
                      if (Has(step(Vec2(0, 1), {}), SimEventType::VoteChanged))
                        entered = sim.World().Tick;
                    const HubState& hub = *sim.World().Hub();
                    const int countdown = Tuning::Ticks(Tuning::VoteCountdownSeconds);
                    Need(out,
                         entered >= 0 && me.Ready && hub.VotedZone == HubState::RiftZone &&
                             hub.CountdownEndTick == entered + countdown,
                         "standing at the portal starts a " + std::to_string(countdown) +
                             "-tick countdown");
                    // Stands still for exactly the countdown's ticks, so the end is tested on the
                    // first tick it may be over.
                    for (int t = 0; t < countdown; ++t) step(Vec2::Zero, {});
                    Need(out, hub.CountdownDone(sim.World().Tick), "which ends");
                    return out;
                  }});
  return rows;
}

// The practice room's rules: with the cooldowns switch off every press
// casts again and every dash is free; spawns come after their warning and a
// clear keeps the dummies; the ultimate is ready again once it ends.
std::vector<Row> PracticeRows() {
  std::vector<Row> rows;
  rows.push_back(
      {"practice cooldowns off: dash", [] {
         Outcome out;
         CatalogueFight fight(ClassId::Cryomancer);
         fight.Act({PlayerAction::ToggleCooldowns()});
         const int charges = fight.Me().DashCharges;
         fight.Forget();
         // Four dashes, each waited out, are more than the two ordinary charges allow in so short
         // a time.
         for (int i = 0; i < 4; ++i) {
           fight.Hold(Buttons::Dash, kDummy, 1, Vec2(1, 0));
           fight.Idle(Tuning::Ticks(Tuning::DashDuration));
         }
         Need(out, fight.Of(SimEventType::PlayerDashed).size() == 4u, "four dashes in a row");
         Need(out, fight.Me().DashCharges == charges, "charges stay at " + std::to_string(charges));
         return out;
       }});
  rows.push_back({"practice cooldowns off: cast", [] {
                    Outcome out;
                    std::array<std::size_t, 2> casts{};
                    // The same 60 ticks of tapping, 30 presses, first with and then without
                    // cooldowns. One cast against 30 shows that the switch does it and not the
                    // tapping.
                    for (int off = 0; off <= 1; ++off) {
                      CatalogueFight fight(ClassId::Cryomancer);
                      fight.Kit(KitWith(AbilityId::Thunderclap, FacetId::None, 0));
                      if (off == 1) fight.Act({PlayerAction::ToggleCooldowns()});
                      fight.Forget();
                      fight.Tap(ButtonOf(1), kDummy, 60);
                      casts[static_cast<std::size_t>(off)] =
                          fight.Of(SimEventType::AbilityCast).size();
                    }
                    Need(out, casts[0] == 1u, "one Thunderclap in 2 s with cooldowns");
                    Need(out, casts[1] == 30u, "a Thunderclap every press without them");
                    return out;
                  }});
  rows.push_back(
      {"practice spawn and clear", [] {
         Outcome out;
         CatalogueFight fight(ClassId::Cryomancer);
         fight.Forget();
         fight.Act({PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 3)});
         Need(out, fight.Of(SimEventType::SpawnWarning).size() == 3u, "3 warnings");
         const int warning = Tuning::Ticks(Tuning::SpawnWarningSeconds);
         // Waits to the last tick before the warning ends, looks, and then takes the one step
         // more. An enemy that comes a tick early fails as well as one that comes late.
         fight.Idle(warning - 1);
         const bool early = fight.Of(SimEventType::EnemySpawned).empty();
         fight.Idle(1);
         Need(out, early && fight.Of(SimEventType::EnemySpawned).size() == 3u,
              "3 runners after " + std::to_string(warning) + " ticks");
         fight.Act({PlayerAction::ClearEnemies()});
         int dummies = 0;
         // Both the number of dummies and the number of all the living must be 3, so neither a
         // runner left over nor a dummy lost gets through.
         for (const EnemyState* e : fight.Enemies()) dummies += e->Kind == EnemyKind::Dummy ? 1 : 0;
         Need(out, dummies == 3 && fight.Enemies().size() == 3u, "cleared, the 3 dummies kept");
         return out;
       }});
  rows.push_back(
      {"practice floor", [] {
         Outcome out;
         bool scaled = true;
         std::string floors;
         // The lowest floor, two between and the highest allowed. Each has its own fight, since
         // the floor must be set before the runner is ordered.
         for (const int floor : {1, 2, 9, Tuning::PracticeMaxFloor}) {
           CatalogueFight fight(ClassId::Cryomancer);
           fight.Act({PlayerAction::SetPracticeFloor(floor)});
           fight.Act({PlayerAction::SpawnEnemies(EnemyKind::Runner, EnemyModifier::None, 1)});
           fight.Idle(Tuning::Ticks(Tuning::SpawnWarningSeconds) + 1);
           // The runner's health in the catalogue times the floor's factor, compared with what the
           // spawned runner really has.
           const SimScalar health =
               EnemyCatalog::Get(EnemyKind::Runner).Health * RunState::FloorMultiplier(floor);
           bool found = false;
           for (const EnemyState* enemy : fight.Enemies())
             if (enemy->Kind == EnemyKind::Runner) found = Close(enemy->MaxHealth, health);
           scaled = scaled && found;
           floors += (floors.empty() ? "" : ", ") + std::to_string(floor) + ": " + Metres(health);
         }
         Need(out, scaled, "a runner's health by the floor (" + floors + ")");
         CatalogueFight fight(ClassId::Cryomancer);
         fight.Forget();
         // The two values just outside the range, one on each side. Both must be refused, which
         // fixes the limits to 1 and the maximum.
         fight.Act({PlayerAction::SetPracticeFloor(0)});
         fight.Act({PlayerAction::SetPracticeFloor(Tuning::PracticeMaxFloor + 1)});
         Need(out, fight.Of(SimEventType::ActionRefused).size() == 2u,
              "floors 0 and " + std::to_string(Tuning::PracticeMaxFloor + 1) + " refused");
         return out;
       }});
  rows.push_back({"practice unlearn", [] {
                    Outcome out;
                    CatalogueFight fight(ClassId::Cryomancer);
                    RunPlayer& member = *fight.World().Run->For(1);
                    const SkillTree& tree = *fight.World().Run->Tree;
                    const int start = tree.StartFor(member.Class);
                    // A neighbour of the start can be learned at once, because the start is known
                    // from the beginning.
                    const int next = tree.Links(start).front();
                    fight.Act({PlayerAction::Learn(next)});
                    const bool learned = std::find(member.Learned.begin(), member.Learned.end(),
                                                   next) != member.Learned.end();
                    fight.Forget();
                    fight.Act({PlayerAction::Unlearn(next)});
                    const bool gone = std::find(member.Learned.begin(), member.Learned.end(),
                                                next) == member.Learned.end();
                    // The points must be back at the full practice amount, so unlearning has to
                    // return what learning took.
                    Need(out,
                         learned && gone && fight.Of(SimEventType::NodeUnlearned).size() == 1u &&
                             member.Points == Tuning::PracticePoints,
                         "a learned node unlearned, the point back");
                    fight.Forget();
                    // The start cannot be given back, and the other node is no longer learned by
                    // now, so both commands must be refused.
                    fight.Act({PlayerAction::Unlearn(start)});
                    fight.Act({PlayerAction::Unlearn(next)});
                    Need(out, fight.Of(SimEventType::ActionRefused).size() == 2u,
                         "the start and an unlearned node refused");
                    return out;
                  }});
  rows.push_back(
      {"practice class swap", [] {
         Outcome out;
         CatalogueFight fight(ClassId::Cryomancer);
         // Gives the Cryomancer an ability first, so that the empty slots found after the swap
         // were emptied by it.
         fight.Kit(KitWith(AbilityId::FrostNova, FacetId::None, 0));
         fight.Forget();
         fight.Act({PlayerAction::SwapClass(ClassId::Pyromancer)});
         const RunPlayer& member = *fight.World().Run->For(1);
         const PlayerState& me = fight.Me();
         const ClassDef& def = ClassCatalog::Get(ClassId::Pyromancer);
         bool emptied = true;
         for (int slot = 1; slot < PlayerState::SlotCount; ++slot)
           emptied = emptied && me.Slots[static_cast<std::size_t>(slot)] == AbilityId::None;
         Need(out,
              fight.Of(SimEventType::ClassSwapped).size() == 1u &&
                  member.Class == ClassId::Pyromancer,
              "swapped to Pyromancer");
         Need(out, me.Slots[0] == def.Basic && emptied, "its basic in slot 0, the others empty");
         const SkillTree& tree = *fight.World().Run->Tree;
         // The learned list must be exactly one node, the new class's own start, with all points
         // free again.
         Need(out,
              member.Learned == std::vector<int>{tree.StartFor(ClassId::Pyromancer)} &&
                  member.Points == Tuning::PracticePoints,
              "the tree back to its start");
         Need(out, member.Ultimate == def.Ultimate && UltimateRules::Ready(me),
              "its own ultimate, ready");
         return out;
       }});
  rows.push_back({"practice ultimate stays ready", [] {
                    Outcome out;
                    CatalogueFight fight(ClassId::Cryomancer);
                    // One tick of the button casts it, and the cooldown is read on the same step,
                    // when it must be above zero.
                    fight.Hold(Buttons::Ultimate, kDummy, 1);
                    const bool spent = fight.Me().UltimateCooldown > SimScalar::Zero;
                    int ready = 0;
                    // Waits up to 30 seconds without pressing anything. The single cast counted
                    // below shows that the ultimate became ready and did not simply go off again.
                    for (int t = 1; t <= 900 && ready == 0; ++t) {
                      fight.Idle(1);
                      if (fight.Me().UltimateCooldown == SimScalar::Zero) ready = t;
                    }
                    Need(out, fight.Of(SimEventType::UltimateCast).size() == 1u && spent,
                         "cast, the charge spent");
                    Need(out, ready > 0, "ready again once it ends");
                    return out;
                  }});
  return rows;
}

TEST(CatalogueFights, EveryEntryDoesWhatItsCardSays) {
  // All rows are made first, which is cheap because the fights run only when a row is called.
  std::vector<Row> rows = FacetRows();
  for (std::vector<Row> more : {AbilityRows(), UltimateRows(), RelicRows(), StatusRows(),
                                ReactionRows(), PracticeRows(), RunRows()})
    for (Row& row : more) rows.push_back(std::move(row));
  int failed = 0;
  // Every row is run and printed, whatever the ones before it gave. The failures are counted and
  // asserted once at the end, so one broken card does not hide the others.
  for (const Row& row : rows) {
    const Outcome out = row.Run();
    std::printf("%-5s %-36s %s\n", out.Passed ? "ok" : "FAIL", row.Entry.c_str(),
                out.Checked.c_str());
    if (!out.Passed) ++failed;
  }
  EXPECT_EQ(failed, 0);
}

}  // namespace
