// The tome shield: its pure curves, the seeded shard set, the burst only for a
// window that closes with every tome gone, a new window cancelling a burst,
// the arc ring reusing its oldest slot, and no flash while the dome is down.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/hound/HoundTomeView.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"

namespace {

using platform::Vector3;
using presentation::HoundTomeView;

constexpr float Frame = 1.0f / 30.0f;

sim::SimEvent Moment(sim::HoundZoneMoment m, float x, float y) {
  sim::SimEvent e{};
  e.Type = sim::SimEventType::HoundZoneMoment;
  e.Other = static_cast<int>(m);
  e.Position = {sim::FromSingle(x), sim::FromSingle(y)};
  return e;
}

class HoundTomeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Step(1.0 / 60.0);
    presentation::WardenBody::RegisterAssets();
    effects = presentation::EffectCatalogue();
    platform::MeshRenderer* footprint = nullptr;
    if (platform::GameObject* t = platform::Assets::Template(effects->Telegraph))
      if (const auto* tell = t->GetComponent<presentation::TelegraphView>())
        footprint = tell->FootprintRenderer();
    ASSERT_NE(footprint, nullptr);
    view = std::make_unique<HoundTomeView>(footprint, nullptr, effects->ArcMaterial());
    window.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Stand);
    window.Hound.Books = {{sim::SimScalar(3), sim::SimScalar(0)}};
    closed.Hound.Books = window.Hound.Books;
    closed.Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Chase);
  }
  void TearDown() override { view.reset(); }
  // Steps `frames` frames of state from now on.
  void Run(const sim::BossState* state, int frames) {
    for (int i = 0; i < frames; ++i) {
      now += Frame;
      tick += 1.0f;
      view->Step(state, {}, tick, Frame, now);
    }
  }
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> effects;
  std::unique_ptr<HoundTomeView> view;
  sim::BossState window;
  sim::BossState closed;
  float now = 10.0f;
  float tick = 300.0f;
};

TEST_F(HoundTomeViewTest, PureCurvesKeepTheirValues) {
  EXPECT_FLOAT_EQ(HoundTomeView::BookLift(0.0f, 0), 2.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::BookLift(1.0f, 2), 2.0f + 0.12f * std::sin(4.8f));
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(0), 1.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(2), 0.66f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShieldOpacity(7), 0.49f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(0.35f), 0.75f);
  EXPECT_FLOAT_EQ(HoundTomeView::ShardAlpha(2.0f), 0.0f);
  EXPECT_TRUE(HoundTomeView::ArcShows(0.29f));
  EXPECT_FALSE(HoundTomeView::ArcShows(0.3f));
  const sim::Vec2 o{};
  EXPECT_FLOAT_EQ(HoundTomeView::AzimuthTo(o, {sim::SimScalar(0), sim::SimScalar(2)}), 0.0f);
  EXPECT_FLOAT_EQ(HoundTomeView::AzimuthTo(o, {sim::SimScalar(2), sim::SimScalar(0)}), 1.5707964f);
  const float n = HoundTomeView::Noise(1.0f);
  EXPECT_GE(n, 0.0f);
  EXPECT_LT(n, 1.0f);
  EXPECT_FALSE(HoundTomeView::ShieldUp(nullptr));
  EXPECT_TRUE(HoundTomeView::ShieldUp(&window));
  sim::BossState gathering;
  gathering.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Gathering);
  EXPECT_FALSE(HoundTomeView::ShieldUp(&gathering));
  EXPECT_TRUE(HoundTomeView::TomesCharged(&gathering));
}

TEST_F(HoundTomeViewTest, TheShardSetIsNinetySeededShardsMeetingAtThePole) {
  const auto a = HoundTomeView::ShardSet();
  const auto b = HoundTomeView::ShardSet();
  ASSERT_EQ(a.size(), 90u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Centre, b[i].Centre);
    EXPECT_EQ(a[i].Axis, b[i].Axis);
    EXPECT_GE(a[i].Speed, 0.6f);
    EXPECT_LT(a[i].Speed, 1.4f);
    EXPECT_GE(std::abs(a[i].Spin), 0.5f);
  }
  // The top ring's upper corners sit on the pole.
  const auto& top = a[89];
  EXPECT_NEAR((top.Centre + top.C).y, 1.0f, 1e-6f);
  EXPECT_EQ(view->ShardsPlanned().size(), 90u);
}

TEST_F(HoundTomeViewTest, AWindowEndingWithBooksLeftSinksAndAnEmptyOneBursts) {
  Run(&window, 12);
  EXPECT_FLOAT_EQ(view->Rise(), 1.0f);
  ASSERT_NE(view->Shell(), nullptr);
  EXPECT_TRUE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(view->Shell()->Transform().LocalScale().y, 6.8f);
  Run(&closed, 1);
  EXPECT_LT(view->Rise(), 1.0f);
  EXPECT_GT(view->Rise(), 0.0f);
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
  Run(&closed, 12);
  EXPECT_FALSE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_FALSE(view->Shards()->GameObject().ActiveSelf());

  Run(&window, 12);
  sim::BossState emptied;
  emptied.Ai.State = closed.Ai.State;
  Run(&emptied, 1);
  EXPECT_EQ(view->Rise(), 0.0f);
  EXPECT_EQ(view->ShatteredAt(), now);
  EXPECT_FALSE(view->Shell()->GameObject().ActiveSelf());
  EXPECT_TRUE(view->Shards()->GameObject().ActiveSelf());
  // The shock ring and the floor flash are painted.
  EXPECT_GE(view->Floor()->PaintedQuads().size(), 2u);
  // A new window cancels the burst still in flight.
  Run(&window, 1);
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
  EXPECT_FALSE(view->Shards()->GameObject().ActiveSelf());
}

TEST_F(HoundTomeViewTest, AStepWithoutStateLowersTheDomeWithoutBurst) {
  Run(&window, 12);
  Run(nullptr, 1);
  EXPECT_LT(view->Rise(), 1.0f);
  EXPECT_EQ(view->ShatteredAt(), -std::numeric_limits<float>::infinity());
}

TEST_F(HoundTomeViewTest, ANinthArcReplacesTheOldestAndAHitWhileDownNeverFlashes) {
  view->Struck(now);
  EXPECT_EQ(view->FlashAt(), -std::numeric_limits<float>::infinity());
  Run(&window, 2);
  ASSERT_TRUE(view->HasGlows());
  for (int i = 0; i < 9; ++i) {
    view->Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f + 0.1f * static_cast<float>(i), 0.0f),
                 now + 0.01f * static_cast<float>(i));
  }
  EXPECT_FLOAT_EQ(view->ArcAt(0), now + 0.08f);
  EXPECT_FLOAT_EQ(view->ArcAt(1), now + 0.01f);
  EXPECT_NEAR(view->ArcFrom(0).x, 3.8f, 1e-5f);
  EXPECT_FLOAT_EQ(view->ArcFrom(0).y, HoundTomeView::BookHeight);
  // The arc lands on the dome on the tome's side at elevation 0.5.
  EXPECT_NEAR(view->ArcTo(0).x, 3.4f * std::cos(0.5f), 1e-4f);
  EXPECT_NEAR(view->ArcTo(0).y, 0.04f + 3.4f * std::sin(0.5f), 1e-4f);
  Run(&window, 1);
  EXPECT_TRUE(view->Arc(0).Core->Enabled());
  EXPECT_TRUE(view->Arc(0).Halo->Enabled());
  Run(&window, 12);
  EXPECT_FALSE(view->Arc(0).Core->Enabled());
  view->Struck(now);
  EXPECT_EQ(view->FlashAt(), now);
  // Absorbed hits pulse a ring out from every tome.
  Run(&window, 1);
  EXPECT_GE(view->Floor()->PaintedQuads().size(), 1u);
}

TEST_F(HoundTomeViewTest, ABurnedTomeThrowsABoltIntoTheSky) {
  view->Moment(Moment(sim::HoundZoneMoment::TomeBurned, 1.0f, 2.0f), now);
  EXPECT_EQ(view->BoltAt(0), now);
  Run(&window, 1);
  EXPECT_TRUE(view->Bolt(0).Core->Enabled());
  Run(&window, 15);
  EXPECT_FALSE(view->Bolt(0).Core->Enabled());
}

TEST_F(HoundTomeViewTest, WithoutAnArcMaterialTheDomeStillRises) {
  HoundTomeView bare(nullptr, nullptr, nullptr);
  EXPECT_FALSE(bare.HasGlows());
  bare.Moment(Moment(sim::HoundZoneMoment::TomeHit, 3.0f, 0.0f), now);
  bare.Step(&window, {}, tick, 0.15f, now);
  EXPECT_FLOAT_EQ(bare.Rise(), 0.5f);
  ASSERT_NE(bare.Shell(), nullptr);
  EXPECT_FLOAT_EQ(bare.Shell()->Transform().LocalScale().y, 0.5f * 6.8f);
}

}  // namespace
