// The Lich's frost tornado through its view: the position samples across
// skipped ticks, the floor guides and the twisting funnel, a tornado that
// vanishes without its end event, the two ways it ends, a new tornado
// regrowing the shards, and the carried particle rates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

constexpr double kTick = 1.0 / 30.0;

class LichTornado : public lich_testing::LichStage {
 protected:
  void SetUp() override {
    LichStage::SetUp();
    Bind();
  }
  int ShownShards() const {
    int n = 0;
    for (const auto& t : view->Funnel())
      if (t.Get() != nullptr && t->GameObject().ActiveSelf()) ++n;
    return n;
  }
  int PaintedQuads() const {
    int n = 0;
    for (const auto& q : view->Guide()->PaintedQuads())
      if (q.Root.Get() != nullptr && q.Root->ActiveSelf()) ++n;
    return n;
  }
  void Spawn(int id, Vec2 at, int endTick) {
    Lich().TornadoId = id;
    Lich().TornadoAt = at;
    Lich().TornadoEndTick = endTick;
    Lich().TornadoNextHitTick = world.Tick + 15;
  }
};

TEST_F(LichTornado, SamplesTicksWithoutLerpingAcrossASkippedOne) {
  Spawn(7, Vec2(2, 0), 400);
  Frame();
  EXPECT_EQ(view->TornadoId(), 7);
  EXPECT_EQ(view->TornadoPrev(), Vec2(2, 0));
  EXPECT_EQ(view->TornadoEndTickSeen(), 400);
  Lich().TornadoAt = Vec2(3, 0);
  Frame();
  EXPECT_EQ(view->TornadoPrev(), Vec2(2, 0));
  EXPECT_EQ(view->TornadoCur(), Vec2(3, 0));
  // Two ticks in one frame: both samples are the current point.
  Lich().TornadoAt = Vec2(5, 0);
  Frame(2);
  EXPECT_EQ(view->TornadoPrev(), Vec2(5, 0));
  EXPECT_EQ(view->TornadoCur(), Vec2(5, 0));
  // A pull hit is noticed by the next hit tick moving on.
  const float before = view->TornadoHitAt();
  Lich().TornadoNextHitTick += 15;
  Frame();
  EXPECT_GT(view->TornadoHitAt(), before);
  EXPECT_EQ(view->TornadoHitAt(), platform::Time::ScaledTime());
}

TEST_F(LichTornado, DrawsTheGuidesAndATwistingFunnel) {
  Spawn(3, Vec2(1, 2), 400);
  for (int i = 0; i < 12; ++i) Frame();  // grown in after 0.3 s
  EXPECT_EQ(PaintedQuads(), 7);          // disc, pull ring, three swirl and two ice arcs
  ASSERT_EQ(static_cast<int>(view->Funnel().size()), presentation::LichTornado::FunnelShards);
  EXPECT_EQ(ShownShards(), presentation::LichTornado::FunnelShards);
  for (int i = 0; i < presentation::LichTornado::FunnelShards; ++i) {
    const platform::Transform& t = *view->Funnel()[static_cast<std::size_t>(i)];
    const platform::Vector3 p = t.Position();
    EXPECT_EQ(t.GameObject().Name(), "TornadoShard");
    // On the cone: waist 0.4 at the floor widening by 1.3 over 4.6 m.
    const float h = p.y;
    const float rho = std::hypot(p.x - 1.0f, p.z - 2.0f);
    EXPECT_NEAR(rho, 0.4f + 1.3f * std::clamp(h / 4.6f, 0.0f, 1.0f), 1e-4f) << i;
    // Rings at r = 1/24, 3/24 ... 23/24 of the cone, give or take the wobble.
    const float r = (static_cast<float>(i / 3) + 0.5f) / 12.0f;
    EXPECT_NEAR(h, 4.6f * (0.06f + 0.9f * r), 0.18f + 1e-4f) << i;
    const float m = (i % 4 == 0 ? 1.45f : 1.05f) * (0.8f + 0.35f * r);
    EXPECT_NEAR(t.LocalScale().y, m, 1e-5f) << i;
    EXPECT_NEAR(t.LocalScale().x, 0.5f * m, 1e-5f) << i;
  }
}

TEST_F(LichTornado, AVanishedTornadoHidesItsShardsInTheSameFrame) {
  Spawn(4, Vec2(0, 3), 400);
  Frame();
  EXPECT_EQ(ShownShards(), 36);
  Lich().TornadoId = 0;  // dropped, no end event
  Frame();
  EXPECT_EQ(ShownShards(), 0);
  EXPECT_EQ(view->TornadoId(), 0);
  EXPECT_EQ(PaintedQuads(), 0);
}

TEST_F(LichTornado, ATimedOutEndThrowsTheShardsOutAndAnEarlyOneShrinksThem) {
  Spawn(5, Vec2(0, 3), 110);
  for (int i = 0; i < 10; ++i) Frame();  // tick 110: its time is up
  std::vector<float> reach;
  for (const auto& t : view->Funnel())
    reach.push_back(std::hypot(t->Position().x, t->Position().z - 3.0f));
  Lich().TornadoId = 0;
  view->OnMoment(sim::LichMoment::TornadoEnded, Vec2(0, 3));
  EXPECT_FALSE(view->TornadoQuiet());
  EXPECT_EQ(view->TornadoEndTickSeen(), 0);
  Frame();
  for (std::size_t i = 0; i < reach.size(); ++i) {
    const platform::Vector3 p = view->Funnel()[i]->Position();
    EXPECT_GT(std::hypot(p.x, p.z - 3.0f), reach[i]) << i;
  }
  EXPECT_EQ(ShownShards(), 36);
  for (int i = 0; i < 12; ++i) Frame();  // past 0.4 s
  EXPECT_EQ(ShownShards(), 0);

  // A new tornado shows the same shards again from nothing; ended early
  // (before its end tick) it shrinks in place.
  Spawn(6, Vec2(0, -3), 500);
  Frame();
  EXPECT_EQ(ShownShards(), 36);
  EXPECT_EQ(static_cast<int>(view->Funnel().size()), 36);
  Frame();
  const platform::Vector3 was = view->Funnel()[5]->Position();
  const float scale = view->Funnel()[5]->LocalScale().y;
  Lich().TornadoId = 0;
  view->OnMoment(sim::LichMoment::TornadoEnded, Vec2(0, -3));
  EXPECT_TRUE(view->TornadoQuiet());
  Frame();
  EXPECT_EQ(view->Funnel()[5]->Position(), was);
  EXPECT_NEAR(view->Funnel()[5]->LocalScale().y, scale * (1.0f - 5.0f * static_cast<float>(kTick)),
              1e-5f);
}

TEST(LichTornadoRules, CarriedRatesAndTheTimedOutQuestion) {
  float carry = 0.9f;
  EXPECT_EQ(LichView::Owed(carry, 65.0f, 0.1f), 7);
  EXPECT_NEAR(carry, 0.4f, 1e-5f);
  carry = 0.0f;
  EXPECT_EQ(LichView::Owed(carry, 18.0f, 1.0f / 60.0f), 0);
  EXPECT_NEAR(carry, 0.3f, 1e-6f);

  struct Case {
    int Seen, Now;
    bool Boss, Expect;
  };
  for (const Case& c : {Case{100, 100, true, true}, Case{100, 99, true, false},
                        Case{0, 500, true, false}, Case{100, 150, false, false}})
    EXPECT_EQ(LichView::TornadoTimedOut(c.Seen, c.Now, c.Boss), c.Expect)
        << c.Seen << " " << c.Now << " " << c.Boss;
}

TEST(LichTornadoRules, SwirlArcsAndParticleLifeAtTheFirstEncounter) {
  sim::BossState s;
  s.Encounter = 1;
  const float pull = sim::ToSingle(sim::LichSpinMoves::PullRange(s));
  const float core = sim::ToSingle(sim::LichSpinMoves::TornadoRadius);
  ASSERT_FLOAT_EQ(pull, 5.0f);
  ASSERT_FLOAT_EQ(core, 2.0f);
  EXPECT_FLOAT_EQ((pull - core) * 1.3f / (6.0f - core), 0.975f);
}

}  // namespace
