// The look rules and the catalogue's choices at the values the game fixes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using EffectLook::ElementView;
using sim::AbilityId;
using sim::Body;
using sim::EffectState;
using sim::Element;

// Records live for the whole test program; the record's copy is private.
EffectState& Effect(AbilityId source, Body body, Element element = Element::Fire) {
  // The vector holds pointers, so when it grows only the pointers move and references handed out
  // earlier stay valid. That lets a test keep one record while it makes more, or build one inside
  // a call.
  static std::vector<std::shared_ptr<EffectState>> kept;
  EffectState& e = *kept.emplace_back(std::make_shared<EffectState>());
  // Every record gets the same id and none is added to a world, so a test must tell records apart
  // by reference and not by id.
  e.Id = 7;
  e.Source = source;
  e.Body = body;
  e.Element = element;
  return e;
}

TEST(EffectLook, BurstsShowTheirAbilitysLookWhateverTheirPush) {
  EffectState& blast = Effect(AbilityId::EmberBlast, Body::Burst);
  // Even with no push at all the burst keeps its Blast look, because the choice rests on the
  // source ability.
  blast.Knockback = sim::SimScalar::Zero;
  EXPECT_EQ(EffectLook::Elemental(blast, nullptr), ElementView::Blast);
  EXPECT_EQ(EffectLook::Elemental(Effect(AbilityId::Meteor, Body::Burst), nullptr),
            ElementView::Meteor);
  EXPECT_EQ(
      EffectLook::Elemental(Effect(AbilityId::Thunderclap, Body::Burst, Element::Storm), nullptr),
      ElementView::Thunderclap);
  // A burst of a beam ability is a charged lance.
  EXPECT_EQ(EffectLook::Elemental(Effect(AbilityId::ArcBeam, Body::Burst, Element::Storm), nullptr),
            ElementView::Lance);
  // Frost Nova has no view of its own among the bursts and gets the general one.
  EXPECT_EQ(
      EffectLook::Elemental(Effect(AbilityId::FrostNova, Body::Burst, Element::Frost), nullptr),
      ElementView::Burst);
  EXPECT_EQ(EffectLook::Elemental(Effect(AbilityId::Fireball, Body::Aura), nullptr),
            ElementView::None);
}

TEST(EffectLook, PierceMakesAProjectileHeavyOrPiercing) {
  // Ice Lance pierces once, so it may hit two enemies.
  ASSERT_EQ(sim::AbilityCatalog::Get(AbilityId::IceLance).Pierce, 1);
  EffectState& lance = Effect(AbilityId::IceLance, Body::Projectile, Element::Frost);
  // Hits already made count together with hits left. One enemy hit and none left makes 1, which is
  // one short of the 2 that a pierce of 1 allows, hence the -1 and the Heavy look.
  lance.HitEnemies.Add(3);
  lance.HitsLeft = 0;  // 0 + 1 hit below 2
  EXPECT_EQ(EffectLook::PierceChange(lance), -1);
  EXPECT_EQ(EffectLook::Elemental(lance, nullptr), ElementView::Heavy);
  // 5 left and 1 made is 6, above the ability's own 2, so the lance counts as Piercing.
  lance.HitsLeft = 5;
  EXPECT_EQ(EffectLook::Elemental(lance, nullptr), ElementView::Piercing);
  lance.HitsLeft = 1;  // 1 + 1 hit is its pierce + 1
  EXPECT_EQ(EffectLook::Elemental(lance, nullptr), ElementView::Projectile);
  EffectState& bolt = Effect(AbilityId::Bolt, Body::Projectile);
  // A Bolt stays a plain Projectile however many hits it has left, so the pierce looks do not
  // apply to it.
  bolt.HitsLeft = 9;
  EXPECT_EQ(EffectLook::Elemental(bolt, nullptr), ElementView::Projectile);
  EXPECT_EQ(EffectLook::Elemental(Effect(AbilityId::CinderOrbit, Body::Projectile), nullptr),
            ElementView::Cinder);
}

TEST(EffectLook, OrbsBySpeedAndBounce) {
  const sim::AbilityDef& orbDef = sim::AbilityCatalog::Get(AbilityId::LightningOrb);
  EffectState& orb = Effect(AbilityId::LightningOrb, Body::Zone, Element::Storm);
  // The speed is taken as a share of the catalogue's, so the test holds if that speed is retuned.
  // The raw value is multiplied before it is divided, since 95 / 100 alone is 0 in whole numbers.
  orb.Speed = orbDef.Speed * sim::SimScalar::FromRaw(sim::SimScalar::One.Raw * 95 / 100);
  EXPECT_EQ(EffectLook::Elemental(orb, nullptr), ElementView::SlowOrb);
  EXPECT_EQ(EffectLook::ReuseFor(&orb), EffectLook::ReuseFamily::Orb);
  orb.Speed = orbDef.Speed;
  EXPECT_EQ(EffectLook::Elemental(orb, nullptr), ElementView::Orb);
  orb.Bounces = true;
  EXPECT_EQ(EffectLook::Elemental(orb, nullptr), ElementView::UnstableOrb);
  // Bounces is still set, so a speed of zero outweighs it: a standing orb is a Round zone and
  // leaves the Orb reuse family.
  orb.Speed = sim::SimScalar::Zero;
  EXPECT_EQ(EffectLook::Elemental(orb, nullptr), ElementView::Round);
  EXPECT_EQ(EffectLook::ReuseFor(&orb), EffectLook::ReuseFamily::None);
  EXPECT_EQ(EffectLook::Elemental(Effect(AbilityId::FlameWall, Body::Zone), nullptr),
            ElementView::Line);
  EXPECT_EQ(EffectLook::ReuseFor(nullptr), EffectLook::ReuseFamily::None);
}

TEST(EffectLook, NextDischargeTickIsTheFirstStrikeAtOrAfterTheTick) {
  const int interval = EffectLook::DischargeIntervalTicks();
  // The ticks below are worked out for an interval of 30, so the test stops here if the interval
  // changes.
  ASSERT_EQ(interval, 30);
  EffectState& orb = Effect(AbilityId::LightningOrb, Body::Zone, Element::Storm);
  orb.StartTick = 100;
  // The start itself is no strike: an orb started at 100 strikes at 130, 160 and so on. Tick 130
  // is its own answer, while 131 is 31 ticks in and rounds up to two intervals, 160.
  EXPECT_EQ(EffectLook::NextDischargeTick(orb, 100), 130);
  EXPECT_EQ(EffectLook::NextDischargeTick(orb, 130), 130);
  EXPECT_EQ(EffectLook::NextDischargeTick(orb, 131), 160);
}

TEST(EffectLook, CastWeightsAndShakes) {
  struct Case {
    int Id;
    CastWeight Weight;
  };
  // The ids are plain numbers cast to abilities. The failing id is printed because the comparison
  // shows the weights alone.
  for (const Case c :
       {Case{26, CastWeight::Medium}, Case{27, CastWeight::Medium}, Case{1, CastWeight::Light},
        Case{7, CastWeight::Light}, Case{3, CastWeight::Heavy}, Case{25, CastWeight::Heavy},
        Case{40, CastWeight::Medium}})
    EXPECT_EQ(EffectLook::CastWeight(static_cast<AbilityId>(c.Id)), c.Weight) << c.Id;
  EffectState& nova = Effect(AbilityId::FrostNova, Body::Burst, Element::Frost);
  nova.End(sim::EndReason::Fired);
  EXPECT_EQ(EffectLook::ImpactTier(&nova, false, nullptr), FeedbackRules::ShakeTier::Medium);
  EffectState& stormline = Effect(AbilityId::Tempest, Body::Burst, Element::Storm);
  stormline.LineHalf = sim_testing::At(2, 0);
  stormline.End(sim::EndReason::Fired);
  // The Frost Nova above shakes at Medium, but this burst drawn along a line gives None even
  // though it ended as Fired too.
  EXPECT_EQ(EffectLook::ImpactTier(&stormline, true, nullptr), FeedbackRules::ShakeTier::None);
  EXPECT_TRUE(EffectLook::ShakesOnlyOnAHit(AbilityId::Tempest));
}

TEST(EffectLook, FacetRulesReadTheOwnersSheet) {
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  sim_testing::SeatMember(world, 1, {sim::FacetCatalog::Get(sim::FacetId::FlashFreeze).Rule});
  EffectState& field = Effect(AbilityId::GlacialField, Body::Zone, Element::Frost);
  // The field is not in the world. Its owner id matching the seated member 1 is what links it to
  // the sheet holding the rule.
  field.OwnerId = 1;
  EXPECT_FALSE(EffectLook::FlashFreezes(&world, &field));
  // The rule is there from the start, but the answer turns true once the field has ended. Without
  // a world there is no sheet to read, and the answer is false again.
  field.End(sim::EndReason::Expired);
  EXPECT_TRUE(EffectLook::FlashFreezes(&world, &field));
  EXPECT_FALSE(EffectLook::FlashFreezes(nullptr, &field));
  EXPECT_EQ(EffectLook::ReuseFor(&field), EffectLook::ReuseFamily::Field);
}

// Names only: the catalogue picks, it never instantiates.
EffectLibrary Catalogue() {
  // The strings stand in for assets and are compared as plain names. No element entries or
  // ultimates are set, so until a test adds some, For answers with the name of the body kind.
  EffectLibrary library;
  library.Configure("Body/Projectile", "Body/Beam", "Body/Zone", "Body/Aura", "Body/Burst",
                    "Impact", "Plasma", "Steam", "Blizzard", "Reticle", {}, {}, {}, {}, {}, {});
  return library;
}

TEST(EffectCatalogue, AnInfernoMeteorFallsBackToTheBurstNeverTheInferno) {
  EffectLibrary library = Catalogue();
  library.ConfigureUltimates("Inferno", "Whiteout", "Tempest");
  const EffectState& meteor = Effect(AbilityId::Inferno, Body::Burst);
  // The Inferno name is set, but it serves the aura and not the burst. With no Meteor entry yet
  // the burst takes its body name, and once Fire has one the same record gets it.
  EXPECT_EQ(library.For(meteor), "Body/Burst");
  library.ConfigureElementView(Element::Fire, ElementView::Meteor, "Fire/Meteor");
  EXPECT_EQ(library.For(meteor), "Fire/Meteor");
  EXPECT_EQ(library.For(Effect(AbilityId::Inferno, Body::Aura)), "Inferno");
  library.ConfigureUltimates({}, {}, {});
  // With the ultimate names emptied, the aura falls back to its body instead of returning an empty
  // name.
  EXPECT_EQ(library.For(Effect(AbilityId::Tempest, Body::Aura, Element::Storm)), "Body/Aura");
}

TEST(EffectCatalogue, LooksStepDownToPlainerOnesAndTheEarlierEntryWins) {
  EffectLibrary library = Catalogue();
  // The first list holds the looks, the second the impacts. Both name one view twice, so each
  // lookup shows that the first of two equal entries is used.
  library.ConfigureElement(
      Element::Storm,
      {{ElementView::Round, "Storm/Round A"}, {ElementView::Round, "Storm/Round B"}},
      {{ElementView::Burst, "Impact A"}, {ElementView::Burst, "Impact B"}});
  EffectState& orb = Effect(AbilityId::LightningOrb, Body::Zone, Element::Storm);
  // Half the catalogue speed makes this a SlowOrb. Storm has no entry for that or for Orb, so the
  // search goes on through Orb to Round.
  orb.Speed =
      sim::SimScalar::FromRaw(sim::AbilityCatalog::Get(AbilityId::LightningOrb).Speed.Raw / 2);
  EXPECT_EQ(library.For(orb), "Storm/Round A");
  EXPECT_EQ(library.ElementImpactFor(Element::Storm, ElementView::Burst), "Impact A");
  EXPECT_EQ(EffectLibrary::Plain(ElementView::SlowOrb), ElementView::Orb);
  // A view with nothing plainer is its own answer, which is where stepping down ends.
  EXPECT_EQ(EffectLibrary::Plain(ElementView::Combustion), ElementView::Combustion);
  // A beam tries one entry, then its body.
  EXPECT_EQ(library.For(Effect(AbilityId::ArcBeam, Body::Beam, Element::Storm)), "Body/Beam");
  // An empty name says that the catalogue has no look for this body.
  EXPECT_TRUE(library.For(Effect(AbilityId::IceEffigy, Body::Summon, Element::Frost)).empty());
}

TEST(EffectCatalogue, ImpactsOfPiercingShotsStepDownOnceAndOnlyTheGenericIsTinted) {
  EffectState& shot = Effect(AbilityId::Fireball, Body::Projectile);
  bool tint = false;
  EffectLibrary library = Catalogue();
  library.ConfigureElement(Element::Fire, {}, {{ElementView::Projectile, "Fire Impact"}});
  EXPECT_EQ(library.ImpactFor(&shot, ElementView::Piercing, tint), "Fire Impact");
  EXPECT_FALSE(tint);
  library.ConfigureElement(Element::Fire, {}, {{ElementView::Burst, "Fire Burst Impact"}});
  // The new list replaced the old one, so the Projectile impact is gone. Piercing steps down once
  // to Projectile, finds nothing and goes straight to the generic impact, without trying the Burst
  // entry.
  EXPECT_EQ(library.ImpactFor(&shot, ElementView::Piercing, tint), "Impact");
  EXPECT_TRUE(tint);
  library.ConfigureElement(Element::Fire, {}, {{ElementView::Projectile, "Fire Impact"}});
  shot.Reacted = sim::ReactedState::Steam;
  // The matching Fire entry is back, yet a shot that has reacted skips it for the generic impact,
  // and tint is set again.
  EXPECT_EQ(library.ImpactFor(&shot, ElementView::Projectile, tint), "Impact");
  EXPECT_TRUE(tint);
}

TEST(EffectCatalogue, WithoutLightningOrABeamLineThereIsNoArcMaterialAndNoArc) {
  platform::Platform host;
  // The template's builder adds nothing, so the beam body exists but has no line to take a
  // material from.
  platform::Assets::RegisterTemplate("Test/Bare Beam", [](platform::GameObject&) {});
  EffectLibrary library = Catalogue();
  library.BeamBody = "Test/Bare Beam";
  EXPECT_EQ(library.ArcMaterial(), nullptr);
  // Play is given the null material on purpose and must answer with null, so callers need to
  // expect no view.
  EXPECT_EQ(ArcHopView::Play(library.ArcMaterial(), library.ArcHalo(), {0, 1, 0}, {3, 1, 0},
                             {1, 1, 1, 1}),
            nullptr);
}

}  // namespace
