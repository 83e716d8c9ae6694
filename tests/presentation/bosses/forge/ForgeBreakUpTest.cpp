// The Colossus's death: bursts on their times (all of them in one long
// frame), the break-up thrown alike for the same enemy id and meshes, and
// pieces that bounce, rest, cool and shrink away.
#include <gtest/gtest.h>

#include <vector>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilders.h"
#include "presentation/bosses/forge/ForgeBreakUp.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using platform::Vector3;
using presentation::ForgeBreakUp;
using presentation::ForgeView;
using Tier = presentation::FeedbackRules::ShakeTier;

TEST(ForgeBreakUp, BurstsComeDueOnTheirTimes) {
  struct Case {
    float T;
    int Due;
  };
  for (const Case c : {Case{0.0f, 0}, Case{0.549f, 0}, Case{0.55f, 1}, Case{1.0f, 2},
                       Case{1.599f, 3}, Case{1.6f, 4}, Case{9.0f, 4}})
    EXPECT_EQ(ForgeBreakUp::BurstsDue(c.T), c.Due) << c.T;
  EXPECT_EQ(ForgeBreakUp::Tremble(0.8f), Vector3(0.0f));
  EXPECT_NEAR(glm::length(ForgeBreakUp::Tremble(2.0f)), 0.04f, 1e-3f);
  EXPECT_EQ(ForgeBreakUp::Seed(3), 3u * 7919u + 31u);
}

TEST(ForgeBreakUp, LaunchRepeatsForTheSameSeedAndFliesOutward) {
  platform::Random a(ForgeBreakUp::Seed(7)), b(ForgeBreakUp::Seed(7)), c(ForgeBreakUp::Seed(8));
  ForgeBreakUp::Piece pa, pb, pc;
  ForgeBreakUp::Launch(a, {3.0f, 2.0f, 0.0f}, {0.0f, 0.0f}, pa);
  ForgeBreakUp::Launch(b, {3.0f, 2.0f, 0.0f}, {0.0f, 0.0f}, pb);
  ForgeBreakUp::Launch(c, {3.0f, 2.0f, 0.0f}, {0.0f, 0.0f}, pc);
  EXPECT_EQ(pa.Velocity, pb.Velocity);
  EXPECT_EQ(pa.Spin, pb.Spin);
  EXPECT_EQ(pa.Life, pb.Life);
  EXPECT_EQ(pa.Heat, pb.Heat);
  EXPECT_NE(pa.Velocity, pc.Velocity);
  // Straight out along +x, never sideways.
  EXPECT_EQ(pa.Velocity.z, 0.0f);
  EXPECT_GE(pa.Velocity.x, 2.5f);
  EXPECT_LT(pa.Velocity.x, 8.0f);
  EXPECT_GE(pa.Life, 2.4f);
  EXPECT_LT(pa.Life, 3.3f);
  EXPECT_GE(pa.Heat, 0.6f);
  EXPECT_LT(pa.Heat, 1.6f);
  // A piece over the centre takes a drawn direction, still level.
  ForgeBreakUp::Piece centred;
  ForgeBreakUp::Launch(a, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, centred);
  EXPECT_EQ(centred.Velocity.x == 0.0f && centred.Velocity.z == 0.0f, false);
}

TEST(ForgeBreakUp, PiecesBounceOnceThenSlideAndShrinkAway) {
  ForgeBreakUp::Piece p;
  p.Velocity = {10.0f, -10.0f, 0.0f};
  p.Life = 3.0f;
  const float dt = 0.1f;
  // First contact: a bounce at 0.3 of the fall speed, horizontal x 0.45,
  // moved by the speed from before the contact.
  Vector3 at = ForgeBreakUp::Fly(p, {0.0f, 0.3f, 0.0f}, dt);
  EXPECT_TRUE(p.Landed);
  EXPECT_FLOAT_EQ(at.y, 0.25f);
  EXPECT_FLOAT_EQ(at.x, 1.0f);
  EXPECT_FLOAT_EQ(p.Velocity.x, 4.5f);
  EXPECT_FLOAT_EQ(p.Velocity.y, 0.3f * 11.8f);
  // Resting: 14 % of the horizontal speed lost each frame, no bounce.
  p.Velocity.y = -1.0f;
  at = ForgeBreakUp::Fly(p, at, dt);
  EXPECT_FLOAT_EQ(p.Velocity.x, 4.5f * 0.86f);
  EXPECT_EQ(p.Velocity.y, 0.0f);
  EXPECT_FLOAT_EQ(at.y, 0.25f);

  EXPECT_EQ(ForgeBreakUp::Scale(p, 2.4f), 1.0f);
  EXPECT_FLOAT_EQ(ForgeBreakUp::Scale(p, 2.7f), 0.5f);
  EXPECT_EQ(ForgeBreakUp::Scale(p, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(ForgeBreakUp::Cool(0.9f), 0.5f);
  EXPECT_EQ(ForgeBreakUp::Cool(2.0f), 0.0f);
}

class ForgeDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.Step(1.0 / 30.0);
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::ForgeBoss, sim::Vec2{}, sim::EnemyModifier::None);
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::ForgeBoss;
    world.Boss->EnemyId = body.Id;
    world.Boss->PhaseChanges = 1;
  }

  // A bound Colossus of one furnace box and one hammer head.
  ForgeView& Make(int enemyId, std::vector<std::pair<Tier, float>>& impacts) {
    auto& root = platform::GameObject::Create("Colossus");
    root.Transform().SetPosition({2.0f, 0.0f, 1.0f});
    auto& hammer = platform::GameObject::Create("Hammer", &root.Transform());
    auto& furnace = platform::GameObject::Create("Furnace", &root.Transform());
    furnace.Transform().SetLocalPosition({0.0f, 3.0f, 1.0f});
    auto& head = platform::GameObject::Create("Head", &hammer.Transform());
    head.Transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    ForgeView::Parts parts;
    parts.Hammer = &hammer.Transform();
    parts.Furnace.emplace_back(&furnace.AddComponent<platform::MeshRenderer>(
        platform::MeshBuilders::Box({1.1f, 0.75f, 0.1f}), nullptr));
    parts.HammerHead.emplace_back(&head.AddComponent<platform::MeshRenderer>(
        platform::MeshBuilders::Box({1.3f, 0.9f, 0.9f}), nullptr));
    ForgeView& view = root.AddComponent<ForgeView>(std::move(parts));
    view.Bind(
        &loop, enemyId, &library,
        [&impacts](sim::Vec2, Tier tier, float dust) { impacts.emplace_back(tier, dust); },
        [](sim::Vec2, Tier) {});
    return view;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
};

TEST_F(ForgeDeath, ALateFramePlaysEveryPassedBurstThenTheBreakUpRepeats) {
  std::vector<std::pair<Tier, float>> impacts, twin;
  ForgeView& view = Make(41, impacts);
  view.Die();
  host.Step(0.3);
  EXPECT_EQ(view.DeathBurstsPlayed(), 0);
  host.Step(1.4);  // 1.7 s: every burst at once
  EXPECT_EQ(view.DeathBurstsPlayed(), 4);
  ASSERT_EQ(impacts.size(), 4u);
  for (const auto& [tier, dust] : impacts) {
    EXPECT_EQ(tier, Tier::Medium);
    EXPECT_EQ(dust, 0.0f);
  }
  EXPECT_FALSE(view.Broken());
  host.Step(0.5);
  ASSERT_TRUE(view.Broken());
  ASSERT_EQ(impacts.size(), 5u);
  EXPECT_EQ(impacts.back(), std::make_pair(Tier::Heavy, 1.4f));
  ASSERT_FALSE(view.Pieces().empty());
  for (const auto& source : view.TemplateParts().Furnace) EXPECT_FALSE(source->Enabled());
  EXPECT_FALSE(view.TemplateParts().Hammer->GameObject().ActiveSelf());

  // A second Colossus of the same id and meshes breaks alike.
  ForgeView& other = Make(41, twin);
  other.Die();
  host.Step(2.2);
  ASSERT_EQ(other.Pieces().size(), view.Pieces().size());
  for (std::size_t i = 0; i < view.Pieces().size(); ++i) {
    EXPECT_EQ(other.Pieces()[i].Spin, view.Pieces()[i].Spin);
    EXPECT_EQ(other.Pieces()[i].Life, view.Pieces()[i].Life);
  }
  // Every piece gone once the longest life has passed.
  host.Step(3.4);
  host.Step(0.1);
  EXPECT_TRUE(view.Pieces().empty());
}

}  // namespace
