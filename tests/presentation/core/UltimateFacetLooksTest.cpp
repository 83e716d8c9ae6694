// The ultimates' facet looks: the Lightning Rod's ring by its stage, a fired
// firestorm meteor's landing ring, the Heat Shock eruption and its flame
// bursts, the Stormline discharge, the Glacial Draw gusts and the Fire Dance
// and Icebreak waves, each ending on its own clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/UltimateFacetLooks.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/support/ParticleCopy.h"

namespace {

using presentation::UltimateFacetLooks;

// From stage 2 the radius is 1.1 + (stage - 1) / 3, so stage 2 gives 1.433. It stops growing at
// stage 4, and stages 0 and 1 give 0, which callers take as no ring.
TEST(UltimateFacetLooksTest, TheRodRingGrowsWithItsStageAndStageOneHasNone) {
  struct Case {
    int Stage;
    float Radius;
  } cases[] = {{0, 0.0f}, {1, 0.0f}, {2, 1.1f + 1.0f / 3.0f}, {3, 1.1f + 2.0f / 3.0f},
               {4, 2.1f}, {6, 2.1f}};
  for (const Case& c : cases)
    EXPECT_NEAR(UltimateFacetLooks::RodRadius(c.Stage), c.Radius, 1e-6f) << c.Stage;
}

// The platform is declared first because the parent object and the looks are made from it in
// member order. `looks` gets a library left at its defaults, so tests built on this fixture also
// see what is drawn when a flare or material is not set.
struct FacetRings : ::testing::Test {
  platform::Platform host;
  platform::GameObject& parent = platform::GameObject::Create("Facets");
  UltimateFacetLooks looks{std::make_shared<presentation::EffectLibrary>(), &parent.Transform()};

  // The ring's points lie round `centre` at `radius`, 0.1 m up.
  static void ExpectRing(platform::GameObject& ring, platform::Vector3 centre, float radius) {
    EXPECT_EQ(ring.Name(), "Facet impact ring");
    const auto* line = ring.GetComponent<platform::LineRenderer>();
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->PositionCount(), UltimateFacetLooks::RingPoints);
    EXPECT_TRUE(line->Loop());
    for (int k = 0; k < line->PositionCount(); ++k) {
      const platform::Vector3 p = line->Positions()[static_cast<std::size_t>(k)];
      // The distance is taken on the ground plane alone; the height is checked separately below.
      EXPECT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), radius, 1e-4f) << k;
      EXPECT_NEAR(p.y, 0.1f, 1e-6f);
    }
  }
  // Frames of 1/60 s until the ring is gone; its age then.
  float Life(platform::GameObject& ring) {
    // The Ref turns null when the object is destroyed, where the plain reference would be left
    // dangling.
    const platform::Ref<platform::GameObject> held(ring);
    int frames = 0;
    // The limit of 120 frames, 2 s, makes a ring that does not end fail on its measured life
    // instead of hanging the test.
    while (held.Get() != nullptr && frames < 120) {
      host.Step(1.0 / 60.0);
      ++frames;
    }
    // Life is counted in whole frames, which is why callers allow an error of one frame.
    return static_cast<float>(frames) / 60.0f;
  }
};

TEST_F(FacetRings, ARodStrikeRingsByItsStageAtItsOwnersOpacity) {
  const sim::Vec2 at{sim::SimScalar(3), sim::SimScalar(-2)};
  sim::SimEvent strike{
      .Type = sim::SimEventType::LightningRodStrike, .Subject = 1, .Other = 1, .Position = at};
  // `Other` carries the stage. Stage 1 has radius 0, so no object is made at all.
  EXPECT_EQ(looks.ForEvent(strike, 1.0f), nullptr) << "stage 1 draws nothing";
  strike.Other = 3;
  platform::GameObject* ring = looks.ForEvent(strike, 0.5f);
  ASSERT_NE(ring, nullptr);
  ExpectRing(*ring, game::SimSpace::ToWorld(at, 0.0f), 1.1f + 2.0f / 3.0f);
  const auto* line = ring->GetComponent<platform::LineRenderer>();
  EXPECT_FLOAT_EQ(line->WidthMultiplier(), UltimateFacetLooks::RodWidth);
  // The opacity handed to ForEvent arrives unchanged as the line's alpha.
  EXPECT_FLOAT_EQ(line->ColorGradient().Evaluate(0.0f).a, 0.5f);
  EXPECT_NEAR(Life(*ring), UltimateFacetLooks::RodSeconds, 1.0f / 60.0f + 1e-4f);

  // The stage is still 3 here, so it is the event's type alone that keeps the ring from being
  // drawn.
  EXPECT_EQ(looks.ForEvent(sim::SimEvent{.Type = sim::SimEventType::AbilityCast, .Other = 3}, 1.0f),
            nullptr);
}

TEST_F(FacetRings, OnlyAFiredFirestormMeteorRingsWhereItLands) {
  sim::EffectState meteor;
  meteor.Source = sim::AbilityId::Inferno;
  meteor.Body = sim::Body::Burst;
  meteor.Position = {sim::SimScalar(-4), sim::SimScalar(5)};
  meteor.Radius = sim::SimScalar(2);
  meteor.EndReason = sim::EndReason::Expired;
  // Source, body and radius already match; a meteor that expired instead of firing leaves no ring.
  EXPECT_EQ(looks.FirestormLanded(meteor, 1.0f), nullptr);
  meteor.EndReason = sim::EndReason::Fired;
  platform::GameObject* ring = looks.FirestormLanded(meteor, 1.0f);
  ASSERT_NE(ring, nullptr);
  ExpectRing(*ring, game::SimSpace::ToWorld(meteor.Position, 0.0f), 2.0f);
  EXPECT_NEAR(Life(*ring), UltimateFacetLooks::FirestormSeconds, 1.0f / 60.0f + 1e-4f);
  // Body and end reason still match, so only the ability behind the effect differs from the case
  // that drew a ring.
  meteor.Source = sim::AbilityId::Meteor;  // a plain meteor that fired
  EXPECT_EQ(looks.FirestormLanded(meteor, 1.0f), nullptr);
}

TEST(UltimateFacetLooksTest, FlameBurstsRoundHalfToEvenWithinFourToTwenty) {
  // The counts fit 8 * (radius / 3)^2. A radius of 2.25 gives 4.5 and 3.75 gives 12.5, which round
  // to the even 4 and 12 where rounding half up would give 5 and 13. At the ends, 0.5 gives 0.22
  // and is raised to 4, and 5.0 gives 22.2 and is held to 20.
  struct Case {
    float Radius;
    int Count;
  } cases[] = {{0.5f, 4}, {2.25f, 4}, {3.0f, 8}, {3.75f, 12}, {4.5f, 18}, {5.0f, 20}};
  for (const Case& c : cases)
    EXPECT_EQ(UltimateFacetLooks::FlameBurstCount(c.Radius), c.Count) << c.Radius;
}

TEST(UltimateFacetLooksTest, AWaveShownLateStartsPartWayAndAnIcebreakAlwaysTravelsTwelveTicks) {
  const float tick = 1.0f / 30.0f;
  sim::EffectState wave;
  wave.StartTick = 100;
  wave.EndTick = 118;
  // A fire wave travels for its own ticks, 118 - 100 = 18, while an ice wave takes 12 whatever its
  // end tick says. Elapsed is the shown tick less the start tick, so 105 gives 5 ticks, and a wave
  // shown at 95, before its start, gets 0 and not -5.
  struct Case {
    bool Fire;
    int Shown;
    float Travel, Elapsed, Dissipate;
  } cases[] = {{true, 105, 18 * tick, 5 * tick, 0.14f},
               {true, 95, 18 * tick, 0.0f, 0.14f},
               {false, 100, 12 * tick, 0.0f, 0.2f},
               {false, 103, 12 * tick, 3 * tick, 0.2f}};
  for (const Case& c : cases) {
    const auto timing = UltimateFacetLooks::TimingOf(wave, c.Shown, c.Fire);
    EXPECT_NEAR(timing.Travel, c.Travel, 1e-6f) << c.Fire << " " << c.Shown;
    EXPECT_NEAR(timing.Elapsed, c.Elapsed, 1e-6f) << c.Fire << " " << c.Shown;
    EXPECT_FLOAT_EQ(timing.Dissipate, c.Dissipate);
  }
}

TEST(UltimateFacetLooksTest, TheWaveProfileCrestsJustBehindTheFront) {
  // Thirteen rows run from the front, depth 0, to the back, depth 1, in steps of one twelfth. The
  // envelope is nothing at both ends and whole at the middle row, while the peak sits further
  // forward.
  const auto& rows = UltimateFacetLooks::WaveProfile;
  EXPECT_FLOAT_EQ(rows[0].Depth, 0.0f);
  EXPECT_FLOAT_EQ(rows[12].Depth, 1.0f);
  EXPECT_NEAR(rows[0].Envelope, 0.0f, 1e-6f);
  EXPECT_NEAR(rows[12].Envelope, 0.0f, 1e-6f);
  EXPECT_NEAR(rows[6].Envelope, 1.0f, 1e-6f);
  // x = 3/12 lies nearest 0.24.
  EXPECT_NEAR(rows[3].Peak, std::exp(-std::pow((0.25f - 0.24f) * 7.5f, 2.0f)), 1e-6f);
  // By the formula above row 3 comes to 0.994, and its neighbours at 2/12 and 4/12 to about 0.74
  // and 0.61, so the crest falls clearly on one row.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 3) continue;
    EXPECT_LT(rows[i].Peak, rows[3].Peak) << i;
  }
}

// A wave column runs back from `lead` ahead of its point over the trail,
// and fades out at the wave's two ends and its first and last rows.
TEST(UltimateFacetLooksTest, AWaveColumnRunsBackOverItsTrailAndFadesAtItsEnds) {
  platform::Platform host;
  presentation::EffectRibbon& ribbon =
      presentation::EffectRibbon::Create(nullptr, "Wave", UltimateFacetLooks::WaveRows, 3);
  const platform::Vector3 point(2.0f, 0.2f, -1.0f);
  const platform::Vector3 outward(1.0f, 0.0f, 0.0f);
  const platform::Color body(1.0f, 0.0f, 0.0f, 1.0f), crest(0.0f, 0.0f, 1.0f, 1.0f);
  // The three columns stand at 0, 0.5 and 1 along the wave, so the outer two are its ends and only
  // the middle one can show height and colour.
  for (int k = 0; k < 3; ++k)
    UltimateFacetLooks::DrawWaveColumn(ribbon, k, 0.5f * static_cast<float>(k), point, outward,
                                       1.5f, 0.36f, 0.3f, 1.0f, body, crest);
  const auto& stored = ribbon.Stored();
  for (int r = 0; r < UltimateFacetLooks::WaveRows; ++r) {
    const float depth = UltimateFacetLooks::WaveProfile[static_cast<std::size_t>(r)].Depth;
    // Points are stored row by row, so row r of the middle column is r * 3 + 1.
    const platform::Vector3 p = stored[static_cast<std::size_t>(r * 3 + 1)];
    // With a lead of 0.36 and a trail of 1.5, the front row lies at x = 2.36 and the last at 0.86.
    EXPECT_NEAR(p.x, point.x + 0.36f - 1.5f * depth, 1e-5f) << r;
    EXPECT_NEAR(p.z, point.z, 1e-6f);
    // The comparison is strict for all rows, including the first and last, whose envelope is zero.
    EXPECT_GT(p.y, point.y) << "the middle column rises";
    EXPECT_NEAR(stored[static_cast<std::size_t>(r * 3)].y, point.y, 1e-6f) << "the ends lie flat";
  }
  // The colours are read from the grid mesh, so the ribbon has to be drawn first. The stored
  // points above were readable without it.
  ribbon.Draw();
  const auto colours = ribbon.GridMesh()->Colors();
  for (int r = 0; r < UltimateFacetLooks::WaveRows; ++r) {
    EXPECT_EQ(colours[static_cast<std::size_t>(r * 3)].a, 0.0f) << r;
    EXPECT_EQ(colours[static_cast<std::size_t>(r * 3 + 2)].a, 0.0f) << r;
  }
  EXPECT_NEAR(colours[1].a, 0.0f, 1e-6f) << "the front row";
  EXPECT_NEAR(colours[12 * 3 + 1].a, 0.0f, 1e-6f) << "the last row";
  EXPECT_GT(colours[3 * 3 + 1].a, 0.0f);
  // The body is pure red and the crest pure blue, so more blue in row 3 than in row 10 shows the
  // crest colour gathering where the peak is.
  EXPECT_GT(colours[3 * 3 + 1].b, colours[10 * 3 + 1].b) << "crest-coloured at the crest";
}

// Registers a fire flare with the systems the eruption spreads and one it
// leaves alone.
void RegisterFlare(const std::string& name) {
  presentation::RegisterOneShotCopyHook();
  presentation_tests::RegisterParticleCopyHook();
  // Templates outlast a single test, and each test of the fixture comes through here again, so a
  // name is registered only once.
  if (platform::Assets::Detail::HasTemplate(name)) return;
  platform::Assets::RegisterTemplate(name, [](platform::GameObject& root) {
    for (const char* part : {"Flames", "Embers", "Flash", "Smoke"}) {
      platform::GameObject& child = platform::GameObject::Create(part, &root.Transform());
      auto& system = child.AddComponent<platform::ParticleSystem>();
      platform::MainModule main = system.Main();
      // The alpha of 0.8 is what the flash test multiplies: the eruption has to dim this colour,
      // not replace it.
      main.StartColor = platform::MinMaxGradient(platform::Color(1.0f, 0.5f, 0.2f, 0.8f));
      // Nothing plays by itself, so a system found playing later was started by the eruption.
      main.PlayOnAwake = false;
      main.Loop = false;
      // `main` is a copy of the module, and the edits above reach the system only through this
      // call.
      system.SetMain(main);
    }
    root.AddComponent<presentation::OneShotEffect>();
  });
}

// Adds `full`, whose library names a flare and an arc material, beside the inherited `looks`,
// whose library names neither. Tests use the pair to compare a complete effect with one that has
// to do without. `library` must stay declared above `full`, which is initialised from it.
struct FacetLooks : FacetRings {
  std::shared_ptr<presentation::EffectLibrary> library = Library();
  UltimateFacetLooks full{library, &parent.Transform()};

  static std::shared_ptr<presentation::EffectLibrary> Library() {
    RegisterFlare("Test eruption flare");
    if (!platform::Assets::Has(platform::AssetKind::Material, "Test/FacetArc"))
      platform::Assets::Register<platform::Material>("Test/FacetArc", [] {
        return std::make_shared<platform::Material>("Velmora/Particle", "Arc");
      });
    auto made = std::make_shared<presentation::EffectLibrary>();
    made->FireFlare = "Test eruption flare";
    made->LightningMaterial = "Test/FacetArc";
    return made;
  }
  // Searches direct children only, and gives null when none has the name.
  static platform::ParticleSystem* Part(platform::GameObject& root, const char* name) {
    for (int i = 0; i < root.Transform().ChildCount(); ++i) {
      platform::GameObject& child = root.Transform().Child(i).GameObject();
      if (child.Name() == name) return child.GetComponent<platform::ParticleSystem>();
    }
    return nullptr;
  }
  // The eruption's radius travels in the event's `Amount`.
  static sim::SimEvent Pulse(float radius) {
    return sim::SimEvent{.Type = sim::SimEventType::HeatShockPulse,
                         .Subject = 1,
                         .Position = {sim::SimScalar(3), sim::SimScalar(4)},
                         .Amount = sim::FromSingle(radius)};
  }
  // Seconds of 1/60 s frames until `done` holds.
  float Until(const std::function<bool()>& done, int most = 240) {
    // The condition is tested before the first step, so one that already holds gives 0. At the
    // limit the result is most / 60, 4 s by default, which then fails the caller's comparison.
    int frames = 0;
    while (!done() && frames < most) {
      host.Step(1.0 / 60.0);
      ++frames;
    }
    return static_cast<float>(frames) / 60.0f;
  }
};

TEST_F(FacetLooks, AnEruptionSpreadsItsFlamesByItsRadiusOnEveryReuseOfItsBurst) {
  platform::GameObject* made = full.ForEvent(Pulse(2.25f), 1.0f);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(full.EruptionParticles(), nullptr);
  ASSERT_EQ(full.EruptionParticles()->Views().size(), 1u);
  presentation::OneShotEffect* burst = full.EruptionParticles()->Views()[0].Get();
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(&burst->Transform().Parent()->GameObject(), made) << "the burst rides the ribbon";
  const platform::ParticleSystem* flames = Part(burst->GameObject(), "Flames");
  ASSERT_NE(flames, nullptr);
  // The template sets up no bursts, so these three come from the eruption. Each holds the full
  // count for the radius; the count is not shared out among them.
  ASSERT_EQ(flames->Emission().Bursts.size(), 3u);
  const float times[] = {0.0f, 0.035f, 0.07f};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(flames->Emission().Bursts[i].Time, times[i]);
    EXPECT_FLOAT_EQ(flames->Emission().Bursts[i].Count.ConstantMax, 4.0f) << "4.5 to even";
  }
  EXPECT_EQ(flames->Shape().Type, platform::ShapeType::Circle);
  // The spreads scale with the eruption: at 2.25 the flames cover 1.845, the embers 1.62, and the
  // flash grows to 4.05.
  EXPECT_FLOAT_EQ(flames->Shape().Radius, 0.82f * 2.25f);
  EXPECT_FLOAT_EQ(flames->Main().StartLifetime.ConstantMin, 0.35f);
  EXPECT_FLOAT_EQ(flames->Main().StartLifetime.ConstantMax, 0.55f);
  const platform::ParticleSystem* embers = Part(burst->GameObject(), "Embers");
  EXPECT_FLOAT_EQ(embers->Shape().Radius, 0.72f * 2.25f);
  EXPECT_FLOAT_EQ(embers->Main().GravityModifier, 1.2f);
  const platform::ParticleSystem* flash = Part(burst->GameObject(), "Flash");
  EXPECT_FLOAT_EQ(flash->Main().StartSize.ConstantMax, 1.8f * 2.25f);
  EXPECT_NEAR(flash->Main().StartColor.ColorMax.a, 0.8f * 0.3f, 1e-6f) << "the template's, dimmed";
  EXPECT_TRUE(flames->IsPlaying());
  EXPECT_FLOAT_EQ(Part(burst->GameObject(), "Smoke")->Shape().Radius, 1.0f) << "left as it is";

  // The ribbon hides at 0.8 s but holds the burst until 1.7 s, then both go
  // back to their pools and the next eruption reuses them.
  presentation::ChainEffectPool& pool =
      presentation::ChainEffectPool::At(made->Transform().Position());
  const platform::Ref<presentation::EffectRibbon> ribbon(
      made->GetComponent<presentation::EffectRibbon>());
  host.Step(1.0 / 60.0);
  EXPECT_TRUE(ribbon->Renderer()->Enabled());
  // The step made by hand above is added to the measured time.
  EXPECT_NEAR(1.0f / 60.0f + Until([&] { return !ribbon->Renderer()->Enabled(); }), 0.8f,
              1.0f / 60.0f + 1e-4f);
  const float back = Until([&] {
    return pool.FreeRibbons(UltimateFacetLooks::EruptionRows,
                            UltimateFacetLooks::EruptionColumns) == 1;
  });
  // Two measured spans are added here, each rounded up to a whole frame, so the tolerance is two
  // frames.
  EXPECT_NEAR(0.8f + back, UltimateFacetLooks::EruptionBurstSeconds, 2.0f / 60.0f + 1e-4f);
  EXPECT_EQ(full.ForEvent(Pulse(5.0f), 1.0f), made) << "the pooled ribbon";
  ASSERT_EQ(full.EruptionParticles()->Views().size(), 1u) << "the pooled burst";
  // `flames` is still valid because the same burst came back. A radius of 5 must overwrite the
  // counts of 4 left by the first eruption.
  for (const auto& b : flames->Emission().Bursts) EXPECT_FLOAT_EQ(b.Count.ConstantMax, 20.0f);
  EXPECT_FLOAT_EQ(flames->Shape().Radius, 0.82f * 5.0f);
}

TEST_F(FacetLooks, AnEruptionDrawsItsDiscAndTwentyFourTonguesApartOnOneRibbon) {
  platform::GameObject* made = looks.ForEvent(Pulse(2.0f), 1.0f);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "Heat Shock eruption");
  auto* ribbon = made->GetComponent<presentation::EffectRibbon>();
  ASSERT_EQ(ribbon->Rows(), 3);
  // The disc takes the first 65 columns and each of the 24 tongues takes 9 more, 281 in all, which
  // is the size asked of the pool below.
  ASSERT_EQ(ribbon->Columns(), 65 + 24 * 9);
  EXPECT_EQ(ribbon->RibbonMaterial()->Queue(), UltimateFacetLooks::EruptionQueue);
  EXPECT_EQ(ribbon->RibbonMaterial()->GetFloat("_DstBlend"), 10.0f) << "alpha blended";
  host.Step(1.0 / 60.0);
  host.Step(1.0 / 60.0);
  const auto colours = ribbon->GridMesh()->Colors();
  const auto at = [&](int row, int column) {
    return colours[static_cast<std::size_t>(row * ribbon->Columns() + column)].a;
  };
  // Only the first two rows of the disc are checked, clear at its first and last columns and
  // visible at the middle one.
  for (int row : {0, 1}) {
    EXPECT_EQ(at(row, 0), 0.0f);
    EXPECT_EQ(at(row, 64), 0.0f);
    EXPECT_GT(at(row, 32), 0.0f);
  }
  // Tongue d fills columns 65 + 9d to 65 + 9d + 8, so tongue 1 is 74 to 82 with its middle at 78.
  // Its first and last columns are clear in all rows, so the grid cells joining it to its
  // neighbour or to the disc cannot be seen.
  for (int d = 0; d < 24; ++d)
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(at(row, 65 + 9 * d), 0.0f) << d;
      EXPECT_EQ(at(row, 65 + 9 * d + 8), 0.0f) << d;
      EXPECT_GT(at(row, 65 + 9 * d + 4), 0.0f) << d;
    }
  // Without a fire flare there is no burst to wait for.
  presentation::ChainEffectPool& pool =
      presentation::ChainEffectPool::At(made->Transform().Position());
  // The two steps above count towards the life. With no burst to hold, the ribbon goes back at its
  // own shorter time and not at EruptionBurstSeconds.
  EXPECT_NEAR(2.0f / 60.0f + Until([&] { return pool.FreeRibbons(3, 281) == 1; }),
              UltimateFacetLooks::EruptionSeconds, 2.0f / 60.0f + 1e-4f);
}

TEST_F(FacetLooks, AStormlineStrikeDrawsABandWithBoltAndLashUnlessItsEndsCoincide) {
  const sim::Vec2 a{sim::SimScalar(1), sim::SimScalar(2)};
  const sim::Vec2 b{sim::SimScalar(6), sim::SimScalar(2)};
  sim::SimEvent strike{
      .Type = sim::SimEventType::StormlineStrike, .Subject = 1, .Position = a, .SegmentEnd = a};
  EXPECT_EQ(full.ForEvent(strike, 1.0f), nullptr);
  strike.SegmentEnd = b;
  EXPECT_EQ(looks.ForEvent(strike, 1.0f), nullptr) << "no arc material";
  platform::GameObject* glow = full.ForEvent(strike, 0.5f);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->Name(), "Stormline discharge");
  const auto* band = glow->GetComponent<platform::LineRenderer>();
  ASSERT_EQ(band->PositionCount(), 2);
  EXPECT_NEAR(band->Positions()[0].y, 0.85f, 1e-6f);
  EXPECT_EQ(band->Alignment(), platform::LineAlignment::TransformZ);
  EXPECT_FLOAT_EQ(band->WidthMultiplier(), 4.0f);
  // The opacity of 0.5 is scaled by 0.9 for the band.
  EXPECT_NEAR(band->ColorGradient().Evaluate(0.0f).a, 0.45f, 1e-6f);
  const platform::MaterialPtr& material = full.StormlineGlowMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(band->SharedMaterial(), material);
  EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 2.9f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Core"), 0.28f);
  int bolts = 0;
  // The core and the lash carry the same name, so they are told apart from other children only by
  // counting.
  for (int i = 0; i < glow->Transform().ChildCount(); ++i)
    if (glow->Transform().Child(i).GameObject().Name() == "Bolt") ++bolts;
  EXPECT_EQ(bolts, 2) << "the core and the lash";
  EXPECT_NEAR(Life(*glow), UltimateFacetLooks::StormlineSeconds, 1.0f / 60.0f + 1e-4f);
  // The second strike shares the glow material.
  platform::GameObject* again = full.ForEvent(strike, 1.0f);
  EXPECT_EQ(again->GetComponent<platform::LineRenderer>()->SharedMaterial(), material);
}

TEST_F(FacetLooks, GlacialDrawSpiralsSixGustsUntilItsWhiteoutDies) {
  auto state = std::make_shared<sim::EffectState>();
  // The test keeps its own handle to the state that it shows through the view, and ends the
  // whiteout later by marking that state dead.
  state->Id = 7;
  state->Radius = sim::SimScalar(4);
  state->Position = {sim::SimScalar(10), sim::SimScalar(5)};
  auto& view = platform::GameObject::Create("Whiteout").AddComponent<presentation::EffectView>();
  view.ShowOverlap(nullptr, state, 1.0f);
  platform::GameObject* first = looks.GlacialDraw(view, 0.5f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Whiteout spiral");
  // The first gust is also the parent of the other five, so the loop below takes gust 0 from the
  // root and gust g from child g - 1.
  ASSERT_EQ(first->Transform().ChildCount(), 5);
  host.Step(1.0 / 60.0);
  const platform::Vector3 centre = view.Transform().Position();
  for (int g = 0; g < 6; ++g) {
    platform::GameObject& gust = g == 0 ? *first : first->Transform().Child(g - 1).GameObject();
    const auto* line = gust.GetComponent<platform::LineRenderer>();
    ASSERT_EQ(line->PositionCount(), 20);
    for (const platform::Vector3& p : line->Positions()) {
      // Points may lie anywhere inside the radius of 4, at 0.3 to 0.46 above the view's centre.
      EXPECT_LE(std::hypot(p.x - centre.x, p.z - centre.z), 4.0f + 1e-4f) << g;
      EXPECT_GE(p.y - centre.y, 0.3f - 1e-6f);
      EXPECT_LE(p.y - centre.y, 0.46f + 1e-6f);
    }
    // The tail's alpha is at most 0.88 of the opacity given, here 0.44.
    EXPECT_LE(line->ColorGradient().Evaluate(1.0f).a, 0.88f * 0.5f + 1e-6f);
  }
  const platform::Ref<platform::GameObject> held(*first);
  host.Step(1.0 / 60.0);
  // A living whiteout keeps its gusts; they are gone within two frames of its death.
  EXPECT_NE(held.Get(), nullptr);
  state->Dead = true;
  host.Step(1.0 / 60.0);
  host.Step(1.0 / 60.0);
  EXPECT_EQ(held.Get(), nullptr);
}

// The wave lasts 18 ticks, from 100 to 118, and heads along one axis. Its ribbon goes back to a
// pool when it ends, so the tests time a wave by watching that pool and not by waiting for an
// object to be destroyed.
struct Waves : FacetLooks {
  sim::EffectState wave;
  Waves() {
    wave.Id = 9;
    wave.Position = {sim::SimScalar(2), sim::SimScalar(2)};
    wave.Direction = {sim::SimScalar(1), sim::SimScalar(0)};
    wave.Radius = sim::SimScalar(1);
    wave.Length = sim::SimScalar(4);
    wave.StartTick = 100;
    wave.EndTick = 118;
  }
  // Counts idle ribbons of the wave's grid size in the pool at the wave's position. Tests compare
  // it with an earlier count, so ribbons already idle do not matter.
  int Free() {
    return presentation::ChainEffectPool::At(game::SimSpace::ToWorld(wave.Position, 0.2f))
        .FreeRibbons(UltimateFacetLooks::WaveRows, UltimateFacetLooks::WaveColumns);
  }
};

TEST_F(Waves, AFireDanceWaveShownFiveTicksLateEndsFiveTicksSooner) {
  const int before = Free();
  platform::GameObject* made = looks.FireDance(wave, 105, 1.0f);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "Fire Dance wave");
  const float life = Until([&] { return Free() == before + 1; });
  // Travel of 18 ticks is 0.6 s, dissipating adds 0.14 s, and the 5 ticks already past take off
  // 0.167 s, leaving about 0.573 s.
  EXPECT_NEAR(life, 0.6f + 0.14f - 5.0f / 30.0f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(Waves, AnIcebreakWaveTravelsTwelveTicksThenDissipatesOrEndsWhenNoLongerDrawn) {
  const int before = Free();
  // The effect now lasts 90 ticks, 3 s, yet the wave must still travel for only 0.4 s.
  wave.EndTick = 190;
  ASSERT_NE(looks.IcebreakWave(wave, 100, 1.0f, nullptr), nullptr);
  EXPECT_NEAR(Until([&] { return Free() == before + 1; }), 0.4f + 0.2f, 1.0f / 60.0f + 1e-4f);
  bool drawn = true;
  // The wave asks this callback while it runs. It captures `drawn` by reference, so the variable
  // has to outlive the wave.
  platform::GameObject* made = looks.IcebreakWave(wave, 100, 1.0f, [&] { return drawn; });
  EXPECT_EQ(made->Name(), "Icebreak wave");
  host.Step(1.0 / 60.0);
  // The second wave took the ribbon that the first gave back, so the count is at its starting
  // value again.
  EXPECT_EQ(Free(), before);
  drawn = false;
  host.Step(1.0 / 60.0);
  // One frame after the callback turns false the ribbon is back, long before the 0.6 s are over.
  EXPECT_EQ(Free(), before + 1);
  // A wave without a direction has no way to travel, so neither kind is made.
  wave.Direction = sim::Vec2::Zero;
  EXPECT_EQ(looks.IcebreakWave(wave, 100, 1.0f, nullptr), nullptr);
  EXPECT_EQ(looks.FireDance(wave, 100, 1.0f), nullptr);
}

}  // namespace
