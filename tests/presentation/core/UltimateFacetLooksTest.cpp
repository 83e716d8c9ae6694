// The ultimates' facet rings: the Lightning Rod's by its stage and a fired
// firestorm meteor's landing, each fading out over its own time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/world/SimSpace.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/looks/UltimateFacetLooks.h"
#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"

namespace {

using presentation::UltimateFacetLooks;

TEST(UltimateFacetLooksTest, TheRodRingGrowsWithItsStageAndStageOneHasNone) {
  struct Case {
    int Stage;
    float Radius;
  } cases[] = {{0, 0.0f}, {1, 0.0f}, {2, 1.1f + 1.0f / 3.0f}, {3, 1.1f + 2.0f / 3.0f},
               {4, 2.1f}, {6, 2.1f}};
  for (const Case& c : cases)
    EXPECT_NEAR(UltimateFacetLooks::RodRadius(c.Stage), c.Radius, 1e-6f) << c.Stage;
}

struct FacetRings : ::testing::Test {
  platform::Platform host;
  platform::GameObject& parent = platform::GameObject::Create("Facets");
  UltimateFacetLooks looks{std::make_shared<presentation::EffectLibrary>(), &parent.Transform()};

  // The ring's points lie round `centre` at `radius`, 0.1 m up.
  static void ExpectRing(platform::GameObject& ring, platform::Vector3 centre, float radius) {
    EXPECT_EQ(ring.Name(), "Facet impact ring");
    const auto* line = ring.GetComponent<platform::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->PositionCount(), UltimateFacetLooks::RingPoints);
    EXPECT_TRUE(line->Loop());
    for (int k = 0; k < line->PositionCount(); ++k) {
      const platform::Vector3 p = line->Positions()[static_cast<std::size_t>(k)];
      EXPECT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), radius, 1e-4f) << k;
      EXPECT_NEAR(p.y, 0.1f, 1e-6f);
    }
  }
  // Frames of 1/60 s until the ring is gone; its age then.
  float Life(platform::GameObject& ring) {
    const platform::Ref<platform::GameObject> held(ring);
    int frames = 0;
    while (held.Get() != nullptr && frames < 120) {
      host.Step(1.0 / 60.0);
      ++frames;
    }
    return static_cast<float>(frames) / 60.0f;
  }
};

TEST_F(FacetRings, ARodStrikeRingsByItsStageAtItsOwnersOpacity) {
  const sim::Vec2 at{sim::SimScalar(3), sim::SimScalar(-2)};
  sim::SimEvent strike{
      .Type = sim::SimEventType::LightningRodStrike, .Subject = 1, .Other = 1, .Position = at};
  EXPECT_EQ(looks.ForEvent(strike, 1.0f), nullptr) << "stage 1 draws nothing";
  strike.Other = 3;
  platform::GameObject* ring = looks.ForEvent(strike, 0.5f);
  ASSERT_NE(ring, nullptr);
  ExpectRing(*ring, game::SimSpace::ToWorld(at, 0.0f), 1.1f + 2.0f / 3.0f);
  const auto* line = ring->GetComponent<platform::LineRenderer>();
  EXPECT_FLOAT_EQ(line->WidthMultiplier(), UltimateFacetLooks::RodWidth);
  EXPECT_FLOAT_EQ(line->ColorGradient().Evaluate(0.0f).a, 0.5f);
  EXPECT_NEAR(Life(*ring), UltimateFacetLooks::RodSeconds, 1.0f / 60.0f + 1e-4f);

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
  EXPECT_EQ(looks.FirestormLanded(meteor, 1.0f), nullptr);
  meteor.EndReason = sim::EndReason::Fired;
  platform::GameObject* ring = looks.FirestormLanded(meteor, 1.0f);
  ASSERT_NE(ring, nullptr);
  ExpectRing(*ring, game::SimSpace::ToWorld(meteor.Position, 0.0f), 2.0f);
  EXPECT_NEAR(Life(*ring), UltimateFacetLooks::FirestormSeconds, 1.0f / 60.0f + 1e-4f);
  meteor.Source = sim::AbilityId::Meteor;  // a plain meteor that fired
  EXPECT_EQ(looks.FirestormLanded(meteor, 1.0f), nullptr);
}

}  // namespace
