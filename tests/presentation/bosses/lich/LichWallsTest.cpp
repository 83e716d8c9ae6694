// The Rime Wall's ice through the Lich view: the seeded slabs and their
// crests, the V band (a lone last wall making a straight band), the rise
// with its overshoot, walls that vanish without a burst sinking over 0.4 s,
// the burst's shards and spike rows, the shard pool's reuse of the oldest,
// a shard's landing, and what missing assets leave out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/presentation/bosses/lich/LichStage.h"

namespace {

using platform::Vector3;
using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

constexpr float L = 4.0f;

class LichWalls : public lich_testing::LichStage {
 protected:
  sim::Vec2 BodyAt() const override { return Vec2(0, 8); }
  // A pair along x and along y, as the attack raises them.
  void Raise() {
    world.Boss->Lich.Walls = {sim::RimeWall{Vec2(-3, 0), Vec2(1, 0)},
                              sim::RimeWall{Vec2(0, 3), Vec2(0, 1)}};
  }
  void Fuse() {
    world.Boss->Ai.State = sim::StateId(AiAttack::RimeWall, AiStage::Fuse);
    world.Boss->Ai.StateStartTick = world.Tick + 1;
    world.Boss->Ai.StateEndTick = world.Tick + 61;
  }
  int Named(const char* name) const {
    platform::Transform* shapes = view->Shapes();
    int n = 0;
    for (int i = 0; i < shapes->ChildCount(); ++i)
      if (shapes->Child(i).GameObject().Name() == name) ++n;
    return n;
  }
};

TEST_F(LichWalls, SlabsAreSeededFacedOutwardAndCrestedAtThePeaks) {
  Bind();
  for (int variant = 0; variant < 2; ++variant) {
    const platform::MeshPtr mesh = view->Walls().Mesh(variant);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name(), "RimeWall" + std::to_string(variant));
    const auto p = mesh->Positions();
    const auto n = mesh->Normals();
    // 8 spans x 2 sides x 6 triangles and two caps of 7.
    EXPECT_EQ(p.size(), 110u * 3u);
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
      const Vector3 m = (p[i] + p[i + 1] + p[i + 2]) / 3.0f;
      const Vector3 ref(0.0f, std::min(m.y, 0.5f), std::clamp(m.z, 0.3f - L / 2, L / 2 - 0.3f));
      EXPECT_GE(glm::dot(m - ref, n[i]), 0.0f) << "triangle " << i / 3;
      const Vector3 wound = glm::normalize(glm::cross(p[i + 1] - p[i], p[i + 2] - p[i]));
      EXPECT_NEAR(glm::dot(wound, n[i]), 1.0f, 1e-4f);
    }
    for (const platform::Color& c : mesh->Colors()) EXPECT_EQ(c, platform::Color(1.0f));
    // Peaks at stations 1, 4, 7 for variant 0 and 3, 6 for variant 1.
    const auto crests = view->Walls().Crests(variant);
    const std::vector<int> stations =
        variant == 0 ? std::vector<int>{1, 4, 7} : std::vector<int>{3, 6};
    ASSERT_EQ(crests.size(), stations.size());
    for (std::size_t k = 0; k < crests.size(); ++k) {
      EXPECT_NEAR(crests[k].z, L * static_cast<float>(stations[k]) / 8.0f - L / 2, 0.08f);
      EXPECT_GE(crests[k].y, 2.25f + 0.18f - 0.15f);
      EXPECT_LE(crests[k].y, 2.45f + 0.30f - 0.15f);
      EXPECT_LE(std::abs(crests[k].x), 0.05f);
    }
  }
  // The same seed gives the same slab in another view.
  auto& other = platform::GameObject::Create("Other Lich");
  presentation::LichTemplate::Dress(other);
  LichView* second = other.GetComponent<LichView>();
  second->Bind(
      &loop, world.Boss->EnemyId, &library, [](Vec2, Tier, float) {}, [](Vec2, Tier) {});
  const auto mine = view->Walls().Mesh(1)->Positions();
  const auto theirs = second->Walls().Mesh(1)->Positions();
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end()));
  platform::Destroy(other);
}

TEST_F(LichWalls, TheVBandJoinsAPairAndALoneLastWallIsStraight) {
  Bind();
  world.Boss->Lich.Walls = {sim::RimeWall{Vec2(-3, 0), Vec2(1, 0)},
                            sim::RimeWall{Vec2(0, 3), Vec2(0, 1)},
                            sim::RimeWall{Vec2(5, 5), Vec2(0, -1)}};
  std::vector<LichView::Shape> bands;
  view->Walls().Bands(*world.Boss, bands);
  ASSERT_EQ(bands.size(), 2u);
  struct Case {
    std::size_t band;
    std::array<Vector3, 3> points;  // x, y, arc length
  };
  // Wall 0's near end is (-5, 0): its far end (-1, 0), then wall 1's far
  // end (0, 5); the lone wall 2 runs from (5, 3) to (5, 7) and back.
  const Case cases[] = {
      {0, {Vector3(-1, 0, 0), Vector3(-5, 0, L), Vector3(0, 5, 2 * L)}},
      {1, {Vector3(5, 3, 0), Vector3(5, 7, L), Vector3(5, 7, L)}},
  };
  for (const Case& c : cases) {
    const LichView::Shape& s = bands[c.band];
    const float cx = sim::ToSingle(s.Centre.X);
    const float cy = sim::ToSingle(s.Centre.Y);
    EXPECT_FLOAT_EQ(s.PolyInfo.x, 3.0f) << c.band;
    EXPECT_FLOAT_EQ(s.PolyInfo.y, L);
    EXPECT_FLOAT_EQ(s.PolyInfo.z, L);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(s.Poly[i].x + cx, c.points[i].x, 1e-5f) << c.band << " point " << i;
      EXPECT_NEAR(s.Poly[i].y + cy, c.points[i].y, 1e-5f) << c.band << " point " << i;
      EXPECT_FLOAT_EQ(s.Poly[i].z, c.points[i].z) << c.band << " point " << i;
    }
  }
}

TEST_F(LichWalls, WallsRiseWithAnOvershootThenStandAtFullHeight) {
  Bind();
  Raise();
  Fuse();
  Frame();  // the fuse's first tick: still a wall's peak below the floor
  ASSERT_EQ(view->Walls().Slots().size(), 2u);
  const presentation::LichRimeWalls::Slot& a = view->Walls().Slots()[0];
  const presentation::LichRimeWalls::Slot& b = view->Walls().Slots()[1];
  ASSERT_NE(a.Root.Get(), nullptr);
  EXPECT_EQ(a.Root->GameObject().Name(), "RimeWall");
  EXPECT_EQ(a.Body->GameObject().Name(), "Slab");
  EXPECT_TRUE(a.Root->GameObject().ActiveSelf());
  EXPECT_EQ(a.Crystals.size(), 3u);
  EXPECT_EQ(b.Crystals.size(), 2u);
  EXPECT_FLOAT_EQ(a.Seed, 0.3f);
  EXPECT_FLOAT_EQ(b.Seed, 2.0f);
  EXPECT_NEAR(a.Body->LocalPosition().y, -presentation::LichRimeWalls::Peak, 1e-5f);
  // The wall's forward is its axis: wall 1 runs along sim y, the world's z.
  EXPECT_NEAR(a.Root->Position().x, -3.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(b.Root->Rotation() * platform::Axes::Forward, platform::Axes::Forward), 1.0f,
              1e-5f);
  EXPECT_NEAR(glm::dot(a.Root->Rotation() * platform::Axes::Forward, platform::Axes::Right), 1.0f,
              1e-5f);
  // A third of the rise: a = 1 + 2.6 r^3 + 1.6 r^2 with r = -2/3.
  Frame();
  const float r = -2.0f / 3.0f;
  const float rise = 1.0f + 2.6f * r * r * r + 1.6f * r * r;
  EXPECT_NEAR(a.Body->LocalPosition().y, -presentation::LichRimeWalls::Peak * (1.0f - rise), 1e-4f);
  // Two thirds: past full height (the overshoot), then at rest.
  Frame();
  EXPECT_GT(a.Body->LocalPosition().y, 0.0f);
  Frame();
  EXPECT_NEAR(a.Body->LocalPosition().y, 0.0f, 1e-5f);
  EXPECT_FALSE(view->CancelSeen());
  // The fuse paints one V band for the pair.
  ASSERT_FALSE(view->Live().empty());
  EXPECT_EQ(view->Live().size(), 1u);
}

TEST_F(LichWalls, WallsGoneWithoutABurstSinkOverFourTenthsOfASecond) {
  Bind();
  Raise();
  Fuse();
  for (int i = 0; i < 5; ++i) Frame();
  world.Boss->Lich.Walls.clear();
  world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
  Frame();
  EXPECT_TRUE(view->CancelSeen());
  EXPECT_TRUE(view->Walls().Seen().empty());
  const presentation::LichRimeWalls::Slot& a = view->Walls().Slots()[0];
  EXPECT_TRUE(a.Sinking);
  EXPECT_FALSE(a.Standing);
  const float sinkAt = a.SinkAt;
  for (int i = 0; i < 6; ++i) Frame();
  const float t =
      (platform::Time::ScaledTime() - sinkAt) / presentation::LichRimeWalls::SinkSeconds;
  EXPECT_NEAR(t, 0.5f, 1e-3f);
  EXPECT_NEAR(a.Body->LocalPosition().y, -1.05f * presentation::LichRimeWalls::Peak * t * t, 1e-4f);
  EXPECT_TRUE(a.Root->GameObject().ActiveSelf());
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_FALSE(a.Sinking);
  EXPECT_FALSE(a.Root->GameObject().ActiveSelf());
}

TEST_F(LichWalls, ABurstThrowsShardsQueuesSpikeRowsAndFlashesTheBands) {
  Bind();
  Raise();
  Fuse();
  for (int i = 0; i < 5; ++i) Frame();
  const std::size_t queued = view->SpikeQueue().size();
  view->OnMoment(sim::LichMoment::WallsBurst, Vec2(0, 0));
  // Ten shards a wall; six stations of two row spikes and two end spikes.
  EXPECT_EQ(view->Walls().Fragments().size(), 20u);
  EXPECT_EQ(view->SpikeQueue().size() - queued, 28u);
  EXPECT_TRUE(view->Walls().Seen().empty());
  EXPECT_EQ(view->Walls().Flashing(), world.Boss->Lich.Walls);
  EXPECT_FALSE(view->Walls().Slots()[0].Standing);
  EXPECT_FALSE(view->Walls().Slots()[0].Root->GameObject().ActiveSelf());
  // The simulation drops the walls with the burst: nothing sinks.
  world.Boss->Lich.Walls.clear();
  world.Boss->Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
  Frame();
  EXPECT_FALSE(view->CancelSeen());
  EXPECT_FALSE(view->Walls().Slots()[0].Sinking);
  int painted = 0;
  for (const auto& q : view->Guide()->PaintedQuads())
    if (q.Root.Get() != nullptr && q.Root->ActiveSelf()) ++painted;
  EXPECT_EQ(painted, 1);
  for (int i = 0; i < 36; ++i) Frame();  // 1.2 s: flash and shards gone
  EXPECT_EQ(view->Walls().BurstAt(), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(view->Walls().Flashing().empty());
  EXPECT_TRUE(view->Walls().Fragments().empty());
  EXPECT_EQ(Named("WallShard"), 20);
}

TEST_F(LichWalls, ABurstWithNoSeenWallsTakesTheWorldsOrDoesNothing) {
  Bind();
  view->OnMoment(sim::LichMoment::WallsBurst, Vec2(0, 0));
  EXPECT_TRUE(view->Walls().Fragments().empty());
  EXPECT_TRUE(view->SpikeQueue().empty());
  world.Boss->Lich.Walls = {sim::RimeWall{Vec2(2, 2), Vec2(1, 0)}};
  view->OnMoment(sim::LichMoment::WallsBurst, Vec2(0, 0));
  EXPECT_EQ(view->Walls().Fragments().size(), 10u);
  EXPECT_EQ(view->SpikeQueue().size(), 14u);
  // The raise puts eight spikes along each wall at once.
  const std::size_t spikes = view->Spikes().size();
  Raise();
  view->OnMoment(sim::LichMoment::WallsRaised, Vec2(0, 0));
  EXPECT_EQ(view->Spikes().size() - spikes, 16u);
}

TEST_F(LichWalls, The121stShardReusesTheOldestAndShardsLandWithABounce) {
  Bind();
  for (int i = 0; i < presentation::LichRimeWalls::MaxFragments; ++i)
    view->Walls().AddFragment(view->WallsLent(), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f), 0.5f,
                              1.0f);
  const platform::Transform* oldest = view->Walls().Fragments().front().T.Get();
  const platform::Transform* second = view->Walls().Fragments()[1].T.Get();
  view->Walls().AddFragment(view->WallsLent(), Vector3(1.0f, 1.0f, 0.0f), Vector3(0.0f), 0.5f,
                            1.0f);
  ASSERT_EQ(view->Walls().Fragments().size(), 120u);
  EXPECT_EQ(view->Walls().Fragments().back().T.Get(), oldest);
  EXPECT_EQ(view->Walls().Fragments().front().T.Get(), second);
  EXPECT_EQ(Named("WallShard"), 120);
  EXPECT_NEAR(oldest->Position().x, 1.0f, 1e-6f);

  // Falling below 0.08 m: the first landing keeps 0.45 of the horizontal
  // speed and bounces a fifth of the fall; the move uses the speed before.
  Bind();
  view->ClearCombatPresentation();
  view->Walls().AddFragment(view->WallsLent(), Vector3(0.0f, 0.1f, 0.0f),
                            Vector3(2.0f, -3.0f, 0.0f), 0.5f, 1.0f);
  const float dt = 1.0f / 30.0f;
  view->Walls().DrawFragments(dt);
  const presentation::LichRimeWalls::Fragment& f = view->Walls().Fragments().back();
  EXPECT_TRUE(f.Landed);
  EXPECT_NEAR(f.T->Position().y, 0.08f, 1e-6f);
  EXPECT_NEAR(f.T->Position().x, 2.0f * dt, 1e-6f);
  EXPECT_NEAR(f.Velocity.x, 0.9f, 1e-6f);
  EXPECT_NEAR(f.Velocity.y, (3.0f + 16.0f * dt) * 0.2f, 1e-5f);
  view->Walls().DrawFragments(dt);
  view->Walls().DrawFragments(dt);
  EXPECT_NEAR(f.T->Position().y, 0.08f, 1e-6f);
}

TEST_F(LichWalls, MissingAssetsLeaveOutCrystalsShardsOrWholeWalls) {
  LichView::Parts parts = view->TemplateParts();
  parts.Crystals.clear();  // no spike mesh
  view->SetParts(parts);
  Bind();
  Raise();
  Fuse();
  Frame();
  ASSERT_EQ(view->Walls().Slots().size(), 2u);
  EXPECT_NE(view->Walls().Slots()[0].Root.Get(), nullptr);
  EXPECT_TRUE(view->Walls().Slots()[0].Crystals.empty());
  view->OnMoment(sim::LichMoment::WallsBurst, Vec2(0, 0));
  EXPECT_TRUE(view->Walls().Fragments().empty());

  auto& bare = platform::GameObject::Create("Bare Lich");
  presentation::LichTemplate::Dress(bare);
  LichView* other = bare.GetComponent<LichView>();
  LichView::Parts none = other->TemplateParts();
  none.Ice.clear();  // no ice material
  other->SetParts(none);
  other->Bind(
      &loop, world.Boss->EnemyId, &library, [](Vec2, Tier, float) {}, [](Vec2, Tier) {});
  Frame();
  ASSERT_EQ(other->Walls().Slots().size(), 2u);
  EXPECT_EQ(other->Walls().Slots()[0].Root.Get(), nullptr);
  platform::Destroy(bare);
}

}  // namespace
