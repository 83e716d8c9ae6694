// Card preview stages and the private worlds that play them: the stage
// table's loop rules, the scripted presses, dummies and seats, and that
// previews never change the game's own world.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/wire/WorldHash.h"
#include "presentation/preview/PreviewStage.h"
#include "presentation/preview/PreviewWorld.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/SimulationDiagnostics.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::PreviewStage;
using presentation::PreviewWorld;
using sim::AbilityId;
using sim::Buttons;
using sim::FacetId;

// Builds stages from kits of one ability through KitWith and StageOf, then hands them to a
// PreviewWorld laid out around this origin. The stage tests read a stage's numbers directly. The
// world tests either drive a world with Advance, which resets it at the loop end, or step its loop
// by hand through Script. Casts are counted from the loop's frame events, and presses are taken
// from the commands read before a step. The last test plays one seeded game twice, with and
// without previews, and compares tick and hash.
const sim::Vec2 Origin{sim::SimScalar(2000), sim::SimScalar(2000)};

// Any element other than Frost and Storm falls to Pyromancer, so an ability of a further element
// still gets a class and its stage can be built.
sim::ClassId ClassFor(AbilityId ability) {
  switch (sim::AbilityCatalog::Get(ability).Element) {
    case sim::Element::Frost:
      return sim::ClassId::Cryomancer;
    case sim::Element::Storm:
      return sim::ClassId::Stormcaller;
    default:
      return sim::ClassId::Pyromancer;
  }
}

// Makes a kit with one entry and no ultimate. Facets and Tiers are parallel lists: (Backdraft, 2)
// gives {Backdraft} and {2}, while None leaves both empty and the tier is ignored.
sim::KitSpec KitWith(AbilityId ability, FacetId facet, int tier) {
  sim::KitSpec kit;
  sim::KitSpec::Entry entry(ability);
  if (facet != FacetId::None) {
    entry.Facets.push_back(facet);
    entry.Tiers.push_back(tier);
  }
  kit.Add(entry);
  return kit;
}

// Puts the same facet in the kit and in the request, so the two agree. Tests where they differ,
// such as asking None of a kit that lists Backdraft, call PreviewStage::For themselves.
PreviewStage StageOf(AbilityId ability, FacetId facet, int tier = 1) {
  return PreviewStage::For(ClassFor(ability), KitWith(ability, facet, tier), ability, facet);
}

// Steps a world tick by tick with its own script, without loop resets, and
// gives the caster's command of each loop tick (index 0 is tick 1).
std::vector<sim::PlayerCommand> Script(
    PreviewWorld& world, int ticks, std::vector<std::vector<sim::PlayerCommand>>* all = nullptr) {
  std::vector<sim::PlayerCommand> caster;
  for (int i = 0; i < ticks; ++i) {
    // Read before the step, so the entry belongs to the tick about to run. The caster's command
    // comes first and the allies' follow in seat order.
    const auto commands = world.ReadCommands();
    caster.push_back(commands.front());
    if (all) all->emplace_back(commands.begin(), commands.end());
    // The step works on its own copy, so it does not depend on the storage that ReadCommands
    // answers with.
    const std::vector<sim::PlayerCommand> copy(commands.begin(), commands.end());
    world.Loop().StepWith(copy);
  }
  return caster;
}

// Answers how many casts of the stage's ability the caster made.
int PlayLoops(PreviewWorld& world, int loops) {
  // A frame of 1/30 s is one tick, so three loops of 108 ticks take 326 frames. The two more leave
  // room for the resets at the loop ends.
  const int frames = world.Stage().LoopTicks * loops + 2;
  int casts = 0;
  for (int i = 0; i < frames; ++i) {
    world.Advance(1.0f / 30.0f);
    // Casts by allies and casts of the kit's other abilities are left out. A held button may cast
    // more than once in a loop, so callers check for at least one cast a loop instead of an exact
    // count.
    for (const sim::SimEvent& e : world.Loop().FrameEvents())
      if ((e.Type == sim::SimEventType::AbilityCast || e.Type == sim::SimEventType::UltimateCast) &&
          e.Subject == world.PlayerId() && e.Ability == world.Stage().Cast)
        ++casts;
  }
  return casts;
}

TEST(PreviewStage, EveryAbilityFacetTierAndUltimatePlaysThreeLoops) {
  int stages = 0;
  for (const AbilityId ability : sim::FacetCatalog::Draftable()) {
    // The bare ability comes first, then three tiers for each facet: an ability with two facets
    // gives 1 + 2 * 3 = 7 stages.
    std::vector<std::pair<FacetId, int>> cases{{FacetId::None, 0}};
    for (const sim::FacetDef* facet : sim::FacetCatalog::For(ability))
      for (int tier = 1; tier <= 3; ++tier) cases.emplace_back(facet->Id, tier);
    for (const auto& [facet, tier] : cases) {
      SCOPED_TRACE(std::string(sim::ToString(ability)) + " " + sim::ToString(facet) + " " +
                   std::to_string(tier));
      PreviewStage stage = StageOf(ability, facet, tier);
      EXPECT_GE(stage.LoopTicks, PreviewStage::MinLoop);
      EXPECT_LE(stage.LoopTicks, PreviewStage::MaxLoop);
      PreviewWorld world(stage, Origin, 1);
      EXPECT_EQ(world.PlayerId(), 1);
      int casts = 0;
      // The count is assigned inside the check, so a throw leaves it at 0 and the next line fails
      // as well.
      EXPECT_NO_THROW(casts = PlayLoops(world, 3));
      EXPECT_GE(casts, 3);
      ++stages;
    }
  }
  for (const AbilityId ultimate : sim::UltimateCatalog::All())
    for (int option = 0; option <= 2; ++option)
      for (int tier = 1; tier <= 3; ++tier) {
        SCOPED_TRACE(sim::ToString(ultimate) + " option " + std::to_string(option));
        // The kit handed in is empty: an ultimate's stage has to be complete without drafted
        // abilities. Three options by three tiers make nine stages an ultimate.
        const PreviewStage stage =
            PreviewStage::ForUltimate(ClassFor(ultimate), sim::KitSpec(), ultimate, option, tier);
        EXPECT_EQ(stage.HoldTicks, PreviewStage::UltimatePress);
        PreviewWorld world(stage, Origin, 1);
        int casts = 0;
        EXPECT_NO_THROW(casts = PlayLoops(world, 3));
        EXPECT_GE(casts, 3);
        ++stages;
      }
  // Guards the loops above: with empty catalogs they would check nothing and still pass.
  EXPECT_GT(stages, 100);
}

TEST(PreviewStage, DerivedLoopsStayWithinBoundsAndLongAnswersOnlyStretchTheGallery) {
  for (const AbilityId ability : sim::FacetCatalog::Draftable()) {
    std::vector<FacetId> facets{FacetId::None};
    for (const sim::FacetDef* facet : sim::FacetCatalog::For(ability)) facets.push_back(facet->Id);
    for (const FacetId facet : facets) {
      // The probe is a bare stage with just the two fields set that this test gives Lay to work
      // with, its kit and its cast ability.
      PreviewStage probe;
      probe.Kit = KitWith(ability, facet, 1);
      probe.Cast = ability;
      // Rows for which Lay answers something other than 0 are skipped. The bounds below are held
      // against the rows whose length the stage derives itself.
      if (probe.Lay(presentation::EffectLook::PreviewLayoutOf(ability), facet) != 0) continue;
      const PreviewStage stage = StageOf(ability, facet);
      // At 30 ticks a second these bounds are 3 s and 6 s.
      EXPECT_GE(stage.LoopTicks, 90) << sim::ToString(facet);
      EXPECT_LE(stage.LoopTicks, 180) << sim::ToString(facet);
    }
  }
  // A facet whose effect outlasts the longest loop, with the gallery length expected of it in
  // ticks.
  struct Long {
    AbilityId Ability;
    FacetId Facet;
    int Answer;
  };
  for (const Long& c : {Long{AbilityId::FlameWall, FacetId::UndyingFlame, 222},
                        Long{AbilityId::GlacialField, FacetId::GlacialBastion, 219},
                        Long{AbilityId::LightningOrb, FacetId::ChargedTrail, 219}}) {
    const PreviewStage stage = StageOf(c.Ability, c.Facet);
    // The loop is cut at 180 while the gallery keeps the full length: Undying Flame's 222 ticks
    // give a loop of 180 and a gallery of 222.
    EXPECT_EQ(stage.LoopTicks, 180);
    EXPECT_EQ(stage.GalleryTicks, c.Answer);
  }
  // Lingering frost: the cast tick plus T(4.65 s).
  EXPECT_EQ(StageOf(AbilityId::FrostNova, FacetId::LingeringFrost).LoopTicks, 143);
}

TEST(PreviewStage, TableCasesOfFacetsTiersAndKits) {
  // A new ability the kit does not list facets for plays the "any other" row.
  const PreviewStage fresh =
      PreviewStage::For(sim::ClassId::Pyromancer, KitWith(AbilityId::FlameWall, FacetId::None, 0),
                        AbilityId::FlameWall, FacetId::None);
  EXPECT_EQ(fresh.Facet, FacetId::None);
  EXPECT_EQ(fresh.LoopTicks, 108);
  // Facet None on a kit that lists one shows it.
  EXPECT_EQ(PreviewStage::For(sim::ClassId::Pyromancer,
                              KitWith(AbilityId::FlameWall, FacetId::Backdraft, 2),
                              AbilityId::FlameWall, FacetId::None)
                .Facet,
            FacetId::Backdraft);
  // The first hold ends at least two ticks before the recast press.
  const PreviewStage backdraft = StageOf(AbilityId::FlameWall, FacetId::Backdraft);
  EXPECT_EQ(backdraft.RecastTick, 39);
  EXPECT_LE(backdraft.CastTick + backdraft.HoldTicks, 37);
  // Bolt repeats until the settle, Knockback taps.
  const PreviewStage fork = StageOf(AbilityId::Bolt, FacetId::Fork);
  EXPECT_TRUE(fork.Repeats);
  // The hold runs from the cast tick, 3, to the settle, the last 24 ticks. A loop of 108 ticks
  // would hold for 81.
  EXPECT_EQ(fork.HoldTicks, fork.LoopTicks - 3 - 24);
  const PreviewStage knock = StageOf(AbilityId::Bolt, FacetId::Knockback);
  EXPECT_FALSE(knock.Repeats);
  // Without repeats the hold is a fixed length that does not follow the loop: pressed at tick 3,
  // it would be let go at tick 30.
  EXPECT_EQ(knock.HoldTicks, 27);
  // Seeking dummies climb 0.75 m a tier.
  const PreviewStage low = StageOf(AbilityId::LightningOrb, FacetId::Seeking, 1);
  const PreviewStage high = StageOf(AbilityId::LightningOrb, FacetId::Seeking, 3);
  // Two tiers apart makes 1.5 m. The expected gap is taken between two converted values, not
  // converted from 1.5, so rounding in the conversions cannot break the exact comparison.
  EXPECT_EQ((*high.Dummies)[0].Y - (*low.Dummies)[0].Y,
            sim::FromSingle(4.7f) - sim::FromSingle(4.7f - 1.5f));
  // Shattering effigy keeps only its facet and no ultimate.
  sim::KitSpec kit = KitWith(AbilityId::IceEffigy, FacetId::ShatteringEffigy, 2);
  // A second facet and an ultimate are added so that there is something to strip. The tier is
  // pushed along with the facet to keep the two lists the same length.
  kit.Entries[0].Facets.push_back(FacetId::Sentinel);
  kit.Entries[0].Tiers.push_back(1);
  kit.Ultimate = AbilityId::Whiteout;
  const PreviewStage shatter = PreviewStage::For(sim::ClassId::Cryomancer, kit,
                                                 AbilityId::IceEffigy, FacetId::ShatteringEffigy);
  // Kit is optional, so this must hold before the lines below look inside it.
  ASSERT_TRUE(shatter.Kit);
  EXPECT_EQ(shatter.Kit->Entries[0].Facets, std::vector<FacetId>{FacetId::ShatteringEffigy});
  // The tier that stays is the one that stood beside the kept facet, 2, and not the 1 of the
  // dropped Sentinel.
  EXPECT_EQ(shatter.Kit->Entries[0].Tiers, std::vector<int>{2});
  EXPECT_EQ(shatter.Kit->Ultimate, AbilityId::None);
  EXPECT_NO_THROW(PreviewWorld(shatter, Origin, 1));
}

TEST(PreviewStage, TryFormsRefuseWhatCannotBeStaged) {
  // Starts filled, so the check after the first refusal shows that a refusal empties the stage and
  // does not merely leave it alone.
  std::optional<PreviewStage> stage = PreviewStage();
  EXPECT_FALSE(PreviewStage::TryFor(
      nullptr, sim::Card(sim::CardKind::NewAbility, AbilityId::Meteor, FacetId::None, 0), stage));
  EXPECT_FALSE(stage);
  sim::RunPlayer member;
  EXPECT_FALSE(PreviewStage::TryFor(
      &member, sim::Card(sim::CardKind::Gold, AbilityId::None, FacetId::None, 20), stage));
  // Names a real ability, yet is refused: the card's kind decides, not whether it has an ability.
  EXPECT_FALSE(PreviewStage::TryFor(
      &member, sim::Card(sim::CardKind::Might, AbilityId::Meteor, FacetId::None, 0), stage));
  // Options run from 0 to 2, so 3 is out of range. The next line has a valid option but an ability
  // that is no ultimate.
  EXPECT_FALSE(PreviewStage::TryForUltimate(&member, AbilityId::Inferno, 3, stage, 1));
  EXPECT_FALSE(PreviewStage::TryForUltimate(&member, AbilityId::Meteor, 0, stage, 1));
  EXPECT_FALSE(stage);
  EXPECT_TRUE(PreviewStage::TryFor(
      &member, sim::Card(sim::CardKind::NewAbility, AbilityId::Meteor, FacetId::None, 0), stage));
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->Cast, AbilityId::Meteor);
  EXPECT_TRUE(PreviewStage::TryForUltimate(&member, AbilityId::Tempest, 2, stage, 2));
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->Kit->Ultimate, AbilityId::Tempest);
  // The chosen option ends up as the kit's ultimate facet.
  EXPECT_EQ(stage->Kit->UltimateFacet, 2);
}

TEST(PreviewWorld, RecastPressesAndIntents) {
  PreviewStage stage = StageOf(AbilityId::FlameWall, FacetId::Backdraft);
  // The windows below are written with these two ticks as plain numbers, so the test stops here if
  // the stage table moves them.
  ASSERT_EQ(stage.CastTick, 3);
  ASSERT_EQ(stage.RecastTick, 39);
  PreviewWorld world(stage, Origin, 1);
  const auto script = Script(world, 60);
  // Looks at all four slot buttons, since it does not matter here which slot Flame Wall sits in.
  // Ticks count from 1 and the script from 0, hence t - 1.
  const auto held = [&](int t) {
    return sim::HasAny(script[static_cast<std::size_t>(t - 1)].Held & Buttons::Primary) ||
           sim::HasAny(script[static_cast<std::size_t>(t - 1)].Held & Buttons::Secondary) ||
           sim::HasAny(script[static_cast<std::size_t>(t - 1)].Held & Buttons::SlotQ) ||
           sim::HasAny(script[static_cast<std::size_t>(t - 1)].Held & Buttons::SlotE);
  };
  for (int t = 1; t <= 60; ++t) {
    // The first hold leaves out its end tick, while the recast press lasts three ticks: 39, 40 and
    // 41.
    const bool expected = (t >= 3 && t < 3 + stage.HoldTicks) || (t >= 39 && t <= 41);
    EXPECT_EQ(held(t), expected) << "tick " << t;
    if (!expected) {
      // A recast intent may go out together with a press, but not on a tick without one.
      EXPECT_EQ(script[static_cast<std::size_t>(t - 1)].Recasts, sim::RecastIntents());
    }
  }
}

TEST(PreviewWorld, ThenPressesAndFrostwindHoldsStopBeforeTheSettle) {
  PreviewStage line = StageOf(AbilityId::FlameWall, FacetId::FiringLine);
  ASSERT_EQ(line.LoopTicks, 111);
  PreviewWorld world(line, Origin, 1);
  const auto script = Script(world, 100);
  const sim::PlayerState* caster = world.World().FindPlayer(world.PlayerId());
  int boltSlot = -1;
  for (int s = 0; s < 4; ++s)
    if (caster->Slots[static_cast<std::size_t>(s)] == AbilityId::Bolt) boltSlot = s;
  // Needed before the shift below, which is undefined for a slot of -1.
  ASSERT_GE(boltSlot, 0);
  // Slot buttons are the low bits in slot order: slot 0 is bit value 1, slot 2 is 4.
  const auto bolt = static_cast<Buttons>(1 << boltSlot);
  EXPECT_FALSE(sim::HasAny(script[13].Held & bolt));  // tick 14
  EXPECT_TRUE(sim::HasAny(script[14].Held & bolt));   // tick 15
  EXPECT_TRUE(sim::HasAny(script[85].Held & bolt));   // tick 86
  EXPECT_FALSE(sim::HasAny(script[86].Held & bolt));  // tick 87 = 111 - 24

  PreviewWorld wind(StageOf(AbilityId::GlacialField, FacetId::Frostwind), Origin, 1);
  // With the caster this makes three commands a tick, which the size check in the loop relies on.
  ASSERT_EQ(wind.AllyIds().size(), 2u);
  std::vector<std::vector<sim::PlayerCommand>> all;
  Script(wind, 100, &all);
  for (int t = 1; t <= 100; ++t) {
    const auto& tick = all[static_cast<std::size_t>(t - 1)];
    ASSERT_EQ(tick.size(), 3u);
    // The loop is 117 ticks with a settle of 24, so the first ally holds through tick 92 and lets
    // go at 93.
    EXPECT_EQ(tick[1].Held, t < 117 - 24 ? Buttons::Primary : Buttons::None) << t;
    EXPECT_EQ(tick[2].PlayerId, wind.AllyIds()[1]);
    if (t < 15) {
      EXPECT_EQ(tick[1].Move, sim::Vec2::Zero);
    }
  }
}

TEST(PreviewWorld, SeatsAtMostTwoAlliesOfTheOtherClasses) {
  PreviewStage stage = StageOf(AbilityId::Fireball, FacetId::None);
  // Three routes for two free seats: the third must be dropped without an error.
  stage.Allies = std::vector<std::vector<sim::Vec2>>{
      {PreviewStage::V(1, 1)}, {PreviewStage::V(2, 2)}, {PreviewStage::V(3, 3)}};
  PreviewWorld world(stage, Origin, 1);
  ASSERT_EQ(world.AllyIds().size(), 2u);
  const auto& players = world.World().Run->Players;
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[1]->Class, sim::ClassId::Cryomancer);
  EXPECT_EQ(players[2]->Class, sim::ClassId::Stormcaller);
  EXPECT_EQ(PreviewWorld::AllyClass(sim::ClassId::Cryomancer, 0), sim::ClassId::Pyromancer);
  // Index 3 lies past the two classes that are left, and still answers the second of them instead
  // of running off the list.
  EXPECT_EQ(PreviewWorld::AllyClass(sim::ClassId::Cryomancer, 3), sim::ClassId::Stormcaller);
  // Allies stand on their route's first point at a reset.
  EXPECT_EQ(world.World().FindPlayer(world.AllyIds()[0])->Position, Origin + PreviewStage::V(1, 1));
}

TEST(PreviewWorld, DummiesHealthAndAKilledDummyReturnsWithANewId) {
  PreviewStage stage = StageOf(AbilityId::FlameWall, FacetId::UndyingFlame);
  PreviewWorld world(stage, Origin, 1);
  ASSERT_EQ(world.DummyIds().size(), 4u);
  // Looks the dummy up anew by index at each call, since ids change when a killed dummy comes
  // back.
  const auto health = [&](std::size_t i) {
    return world.World().FindEnemy(world.DummyIds()[i])->MaxHealth;
  };
  EXPECT_EQ(health(0), sim::SimScalar(5));
  EXPECT_EQ(health(2), sim::SimScalar(92));
  EXPECT_EQ(health(3), PreviewWorld::Tanky);

  PreviewWorld plain(StageOf(AbilityId::Fireball, FacetId::None), Origin, 1);
  const int old = plain.DummyIds()[1];
  plain.World().FindEnemy(old)->Health = sim::SimScalar::Zero;
  for (int i = 0; i < 10; ++i) plain.Advance(1.0f / 30.0f);
  const sim::EnemyState* gone = plain.World().FindEnemy(old);
  // The body may be gone or still lie there, but it must not be healed or replaced before the loop
  // ends.
  EXPECT_TRUE(gone == nullptr || gone->Health <= sim::SimScalar::Zero);
  while (plain.LoopTick() < plain.Stage().LoopTicks) plain.Advance(1.0f / 30.0f);
  plain.Advance(0.0f);  // the reset comes before any step
  EXPECT_EQ(plain.LoopTick(), 0);
  // An id kept from before a reset can point at nothing, so callers have to read DummyIds again.
  EXPECT_NE(plain.DummyIds()[1], old);
  const sim::EnemyState* back = plain.World().FindEnemy(plain.DummyIds()[1]);
  ASSERT_NE(back, nullptr);
  // Stage positions are offsets, to which the world adds its own origin.
  EXPECT_EQ(back->Position, Origin + (*plain.Stage().Dummies)[1]);
  EXPECT_EQ(back->Health, back->MaxHealth);
}

TEST(PreviewWorld, OnlyALifelineCasterIsHurtableAndRefilledAtReset) {
  PreviewWorld life(StageOf(AbilityId::IceEffigy, FacetId::Lifeline), Origin, 1);
  sim::PlayerState* caster = life.World().FindPlayer(life.PlayerId());
  // An end tick of INT_MAX means protection that does not run out. Lifeline needs a caster who can
  // be hurt.
  EXPECT_NE(caster->InvulnerableEndTick, INT_MAX);
  caster->Health = sim::SimScalar(1);
  life.Restart();
  // An Advance of no time lets the reset happen without a tick that could change health. The
  // pointer taken earlier is read again, so the player's record has to outlive the reset.
  life.Advance(0.0f);
  EXPECT_EQ(caster->Health, caster->MaxHealth);

  PreviewWorld wall(StageOf(AbilityId::FlameWall, FacetId::None), Origin, 1);
  sim::PlayerState* other = wall.World().FindPlayer(wall.PlayerId());
  EXPECT_EQ(other->InvulnerableEndTick, INT_MAX);
  other->Health = sim::SimScalar(7);
  wall.Restart();
  wall.Advance(0.0f);
  // A caster who cannot be hurt is not refilled either: the 7 set by hand is still there after the
  // reset.
  EXPECT_EQ(other->Health, sim::SimScalar(7));
}

TEST(PreviewWorld, ALoopEndOfAnUltimateEndsOnlyTheCastersEffectsARestartEndsAll) {
  PreviewStage stage =
      PreviewStage::ForUltimate(sim::ClassId::Pyromancer, sim::KitSpec(), AbilityId::Inferno, 0, 1);
  stage.Allies = std::vector<std::vector<sim::Vec2>>{{PreviewStage::V(3, -2)}};
  PreviewWorld world(stage, Origin, 1);
  ASSERT_EQ(world.AllyIds().size(), 1u);
  // Answers a shared pointer, so Dead and EndReason can still be read after the world has let go
  // of the effect.
  const auto effectOf = [&world](int owner) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->OwnerId = owner;
    effect->Position = world.Origin();
    world.World().AddEffect(effect);
    return effect;
  };
  while (world.LoopTick() < stage.LoopTicks) world.Advance(1.0f / 30.0f);
  // Added once the loop is full, so no tick runs between adding the effects and the reset under
  // test.
  const auto mine = effectOf(world.PlayerId());
  const auto theirs = effectOf(world.AllyIds()[0]);
  world.Advance(0.0f);  // the loop-end reset
  EXPECT_EQ(world.LoopTick(), 0);
  EXPECT_TRUE(mine->Dead);
  EXPECT_EQ(mine->EndReason, sim::EndReason::OwnerGone);
  // The ally's effect carries over the loop end, which is what tells this reset from the restart
  // below.
  EXPECT_FALSE(theirs->Dead);

  world.Restart();
  world.Advance(0.0f);
  EXPECT_TRUE(theirs->Dead);
  EXPECT_EQ(theirs->EndReason, sim::EndReason::OwnerGone);
}

TEST(PreviewWorld, StepsWithTheProfilingObserversDetachedAndRestoresThem) {
  int calls = 0;
  // The observer is global and holds a reference to a local, so it must be cleared before the test
  // returns.
  sim::SimulationDiagnostics::Observer = [&calls](sim::SimProfilePhase) { ++calls; };
  PreviewWorld world(StageOf(AbilityId::Meteor, FacetId::None), Origin, 1);
  for (int i = 0; i < 30; ++i) world.Advance(1.0f / 30.0f);
  EXPECT_EQ(calls, 0);
  // Counting no calls would also hold if the world had dropped the observer for good. This shows
  // it was put back.
  EXPECT_TRUE(static_cast<bool>(sim::SimulationDiagnostics::Observer));
  sim::SimulationDiagnostics::Observer = nullptr;
}

TEST(PreviewWorld, TheGamesWorldHashIsTheSameWithThreePreviewsRunning) {
  const auto play = [](bool previews) {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Stormcaller};
    // Both runs build a fresh simulation with the same seed, classes and seat driver, so the
    // previews are the one difference between them.
    sim::Simulation game(nullptr, 7);
    game.StartRun(7, classes);
    game::GameLoop loop(&game);
    headless::SeatDriver seats(2);
    std::vector<std::unique_ptr<PreviewWorld>> cards;
    if (previews) {
      cards.push_back(
          std::make_unique<PreviewWorld>(StageOf(AbilityId::Meteor, FacetId::Polarity), Origin, 1));
      cards.push_back(std::make_unique<PreviewWorld>(
          PreviewStage::ForUltimate(sim::ClassId::Cryomancer, sim::KitSpec(), AbilityId::Whiteout,
                                    1, 2),
          Origin + PreviewStage::V(200, 0), 1));
      cards.push_back(
          std::make_unique<PreviewWorld>(StageOf(AbilityId::GlacialField, FacetId::Frostwind),
                                         Origin + PreviewStage::V(400, 0), 1));
    }
    std::vector<sim::PlayerCommand> commands;
    // The answered span points into the vector outside the lambda, which keeps it valid after the
    // call returns.
    const game::CommandSource source = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
      commands = seats.Commands(game.World());
      return std::span<const sim::PlayerCommand>(commands);
    };
    for (int frame = 0; frame < 600; ++frame) {
      for (auto& card : cards) card->Advance(1.0f / 30.0f);
      loop.Advance(1.0f / 30.0f, source);
      // Previews step on both sides of the game's step, so state they leave behind is met by the
      // game and state the game leaves is met by them.
      for (auto& card : cards) card->Advance(1.0f / 30.0f);
    }
    return std::pair(game.World().Tick, net::WorldHash::Of(game.World()));
  };
  const auto without = play(false);
  const auto with = play(true);
  // Shows that the game really ran one tick a frame. Two games that stood still would have equal
  // hashes too.
  EXPECT_EQ(without.first, 600);
  EXPECT_EQ(with, without);
}

}  // namespace
