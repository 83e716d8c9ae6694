// The Warden's death over a hand-made world: a late frame firing every
// passed blast in table order, a sunk death rising while it kneels, the
// cores popping dark or lit, the heart and crystals out at the burst and the
// body at 2.8 s, the same Warden bursting into the same 120 shards, and
// shards thrown at the wall staying inside the arena.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningSpells.h"

namespace {

namespace FeedbackRules = presentation::FeedbackRules;
using presentation::WardenView;
namespace Look = presentation::WardenLook;

constexpr double kTick = 1.0 / 60.0;

struct Impact {
  sim::Vec2 At;
  FeedbackRules::ShakeTier Tier;
  float Strength;
};

class WardenDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    world.Warden = std::make_unique<sim::WardenState>();
    world.Tick = 100;
  }

  // A bound Warden at `at` seen live for one frame.
  WardenView& Spawn(sim::Vec2 at) {
    sim::EnemyState& body = world.SpawnEnemy(sim::EnemyKind::Warden, at, sim::EnemyModifier::None);
    return View(body.Id, at);
  }
  WardenView& View(int id, sim::Vec2 at) {
    world.Warden->EnemyId = id;
    world.Warden->Facing = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
    platform::GameObject& object = platform::GameObject::Create("Warden");
    object.Transform().SetPosition(
        platform::Vector3(sim::ToSingle(at.X), 0.0f, sim::ToSingle(at.Y)));
    presentation::WardenBody::Build(object);
    auto& view = object.AddComponent<WardenView>();
    view.Bind(&loop, id, &library,
              [this](sim::Vec2 p, FeedbackRules::ShakeTier tier, float strength) {
                impacts.push_back({p, tier, strength});
              },
              {});
    Frame(kTick);
    return view;
  }
  void Frame(double dt) {
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(dt);
  }
  // Frames of kTick until `seconds` after the death.
  void Until(const WardenView& view, float seconds) {
    while (platform::Time::ScaledTime() - diedAt < seconds) Frame(kTick);
    (void)view;
  }
  void Die(WardenView& view) {
    view.Die();
    diedAt = platform::Time::ScaledTime();
  }
  std::vector<platform::Vector3> ShardPositions(const WardenView& view) const {
    std::vector<platform::Vector3> out;
    for (const WardenView::Shard& s : view.Shards()) out.push_back(s.T.Get()->Position());
    return out;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  std::vector<Impact> impacts;
  float diedAt = 0.0f;
};

TEST_F(WardenDeath, ALateFrameFiresEveryPassedBlastInTableOrder) {
  WardenView& view = Spawn(sim::Vec2{});
  Die(view);
  // One frame 1.5 s after the death passes the first four blast times.
  Frame(1.5);
  ASSERT_EQ(view.BlastsFired(), 4);
  ASSERT_EQ(impacts.size(), 4u);
  for (const Impact& i : impacts) {
    EXPECT_EQ(i.Tier, FeedbackRules::ShakeTier::Medium);
    EXPECT_EQ(i.Strength, 0.0f);
  }
  const float t = platform::Time::ScaledTime() - diedAt;
  const float k = 1.0f - 0.2f * Look::Kneel(t);
  const platform::Vector3 at = view.Transform().Position();
  std::vector<platform::Vector3> blasts;
  platform::Transform& shapes = *view.Shapes();
  for (int c = 0; c < shapes.ChildCount(); ++c)
    if (shapes.Child(c).GameObject().Name() == "WardenBlast")
      blasts.push_back(shapes.Child(c).Position());
  ASSERT_EQ(blasts.size(), 4u);
  for (std::size_t b = 0; b < 4; ++b) {
    const platform::Vector4 o = presentation::WardenDeath::Blasts[b];
    const platform::Vector3 want = at + platform::Vector3(o.x, o.y + 0.4f, o.z - 2.2f) * k;
    EXPECT_NEAR(glm::length(blasts[b] - want), 0.0f, 1e-4f) << b;
  }
  // The rest fire once each, then the burst's one heavy impact.
  Until(view, 2.5f);
  EXPECT_EQ(view.BlastsFired(), 6);
  ASSERT_EQ(impacts.size(), 7u);
  EXPECT_EQ(impacts[6].Tier, FeedbackRules::ShakeTier::Heavy);
  EXPECT_FLOAT_EQ(impacts[6].Strength, 1.6f);
  Until(view, 3.5f);
  EXPECT_EQ(view.BlastsFired(), 6);
  EXPECT_EQ(impacts.size(), 7u);
}

TEST_F(WardenDeath, ASunkDeathRisesWhileKneelingAndThePiecesGoOutInTurn) {
  WardenView& view = Spawn(sim::Vec2{});
  view.Transform().SetPosition(platform::Vector3(0.0f, -2.0f, 0.0f));
  Die(view);
  Frame(kTick);
  EXPECT_LT(view.Transform().Position().y, -1.8f);
  // Past 0.7 s the rise is done and only the kneel lowers the body.
  Until(view, 0.69f);
  Frame(kTick);
  const float t = platform::Time::ScaledTime() - diedAt;
  ASSERT_GE(t, 0.7f);
  ASSERT_LT(t, 0.8f);
  EXPECT_NEAR(view.Transform().Position().y, -1.2f * Look::Kneel(t), 1e-4f);
  const auto& parts = view.Body();
  // Core 0 pops at 0.67 s and is out 0.18 s later; the others still show.
  Until(view, 0.86f);
  EXPECT_FALSE(parts.Cores[0].Get()->Enabled());
  EXPECT_TRUE(parts.Cores[1].Get()->Enabled());
  EXPECT_TRUE(parts.Cores[2].Get()->Enabled());
  Until(view, 2.37f);
  EXPECT_TRUE(parts.Heart.Get()->Enabled());
  EXPECT_TRUE(parts.Crystals.front().Get()->Enabled());
  EXPECT_FALSE(view.BurstDone());
  Until(view, 2.41f);
  EXPECT_TRUE(view.BurstDone());
  EXPECT_FALSE(parts.Heart.Get()->Enabled());
  EXPECT_FALSE(parts.Crystals.front().Get()->Enabled());
  EXPECT_FALSE(parts.Cores[2].Get()->Enabled());
  EXPECT_TRUE(parts.Bodies.front().Get()->Enabled());
  Until(view, 2.81f);
  for (const auto* list : {&parts.Bodies, &parts.Plates})
    for (const auto& r : *list) EXPECT_FALSE(r.Get()->Enabled());
}

TEST_F(WardenDeath, TheSameWardenBurstsIntoTheSameShards) {
  WardenView& a = Spawn(sim::Vec2{});
  Die(a);
  Until(a, 2.41f);
  ASSERT_EQ(a.Shards().size(), 120u);
  int glowing = 0;
  for (const WardenView::Shard& s : a.Shards()) glowing += s.Glow ? 1 : 0;
  // Every fourth small shard and every third medium one glows, no big one.
  EXPECT_EQ(glowing, 23 + 8);
  const std::vector<platform::Vector3> first = ShardPositions(a);
  const int id = a.EnemyId();
  platform::Destroy(a.GameObject());
  host.Step(kTick);

  // Another view of the same enemy id throws the same layout, a later
  // frame and time notwithstanding.
  Frame(0.37);
  WardenView* b = &View(id, sim::Vec2{});
  Die(*b);
  Until(*b, 2.41f);
  const std::vector<platform::Vector3> second = ShardPositions(*b);
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_NEAR(glm::length(second[i] - first[i]), 0.0f, 1e-4f) << i;
  // Another Warden throws another.
  world.Warden->EnemyId = 0;
  WardenView& c = Spawn(sim::Vec2{});
  Die(c);
  Until(c, 2.41f);
  ASSERT_EQ(c.Shards().size(), 120u);
  EXPECT_GT(glm::length(ShardPositions(c)[0] - first[0]), 1e-3f);
}

TEST_F(WardenDeath, ShardsThrownAtTheWallStayInsideTheArena) {
  // Beside the wall: half the burst flies straight at it.
  WardenView& view = Spawn(sim::Vec2(sim::SimScalar(14), sim::SimScalar(0)));
  Die(view);
  const float wall = sim::ToSingle(sim::Tuning::BossArenaRadius) - 0.3f;
  float farthest = 0.0f;
  int atWall = 0;
  while (platform::Time::ScaledTime() - diedAt < 4.5f) {
    Frame(kTick);
    for (const WardenView::Shard& s : view.Shards()) {
      const platform::Vector3 p = s.T.Get()->Position();
      const float d = std::hypot(p.x, p.z);
      farthest = std::max(farthest, d);
      atWall += d > wall - 0.01f ? 1 : 0;
      EXPECT_GE(p.y, 0.12f - 1e-5f);
    }
  }
  EXPECT_LE(farthest, wall + 1e-3f);
  EXPECT_GT(atWall, 0);
  // Every shard has ended its life and is gone.
  EXPECT_TRUE(view.Shards().empty());
}

}  // namespace
