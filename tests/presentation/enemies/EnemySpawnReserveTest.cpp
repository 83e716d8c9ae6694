// The spawn reserve's targets, pacing and eviction over the enemy templates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/templates/EnemyBodies.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "sim/Simulation.h"
#include "sim/combat/HazardMaking.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RoomSpec.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EnemySpawnReserve;
using sim::EnemyKind;

class EnemySpawnReserveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presentation::RegisterEnemyTemplates();
    root = &platform::GameObject::Create("Reserve");
    reserve =
        std::make_unique<EnemySpawnReserve>(presentation::EnemyTemplateTable(), root->Transform());
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  }
  const sim::SimWorld* World() const { return &simulation->World(); }

  platform::Platform host;
  platform::GameObject* root = nullptr;
  std::unique_ptr<EnemySpawnReserve> reserve;
  std::unique_ptr<sim::Simulation> simulation;
};

TEST_F(EnemySpawnReserveTest, TargetsCapAt32AndBossesHaveNoBucket) {
  for (int i = 0; i < 40; ++i) reserve->PrepareAt(EnemyKind::Runner, 0.0);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Runner)->Target, 32);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Warden), nullptr);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Dummy), nullptr);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Anvil), nullptr);
  reserve->PrepareAt(EnemyKind::Warden, 0.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Warden), 0);
  platform::GameObject* body =
      reserve->Take(presentation::EnemyTemplateName(EnemyKind::Runner), {1.0f, 0.0f, 2.0f});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Runner)->Target, 31);
  EXPECT_EQ(reserve->ColdSpawns(), 1) << "nothing was ready";
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_EQ(body->Transform().Parent(), nullptr);
  // A boss template copies cold and leaves the buckets alone.
  ASSERT_NE(reserve->Take(presentation::EnemyTemplateName(EnemyKind::Warden), {}), nullptr);
  EXPECT_EQ(reserve->ColdSpawns(), 2);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Runner)->Target, 31);
}

TEST_F(EnemySpawnReserveTest, ConfirmedCopiesAreSpreadUpToTheirDueTime) {
  // Announced at 0.1 s: due at 0.9 s, 0.2 s before the warned spawn.
  for (int i = 0; i < 3; ++i) reserve->PrepareAt(EnemyKind::Bruiser, 0.1);
  EXPECT_NEAR(reserve->BucketOf(EnemyKind::Bruiser)->DueAt, 0.9, 1e-9);
  std::vector<double> built;
  for (int frame = 0; frame <= 60; ++frame) {
    const double now = frame / 60.0;
    const int before = reserve->PreparedCount(EnemyKind::Bruiser);
    reserve->WarmForWorld(World(), now);
    if (reserve->PreparedCount(EnemyKind::Bruiser) > before) built.push_back(now);
  }
  ASSERT_EQ(built.size(), 3u);
  EXPECT_NEAR(built[0], 0.0, 1e-9);
  EXPECT_NEAR(built[1], 0.3, 1.0 / 60.0 + 1e-9);
  EXPECT_NEAR(built[2], 0.6, 1.0 / 60.0 + 1e-9);
  EXPECT_EQ(reserve->PreparationVersion(), 3);
  platform::GameObject* body =
      reserve->Take(presentation::EnemyTemplateName(EnemyKind::Bruiser), {3.0f, 0.0f, 1.0f});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(reserve->ColdSpawns(), 0);
  EXPECT_NE(body->GetComponent<presentation::EnemyView>(), nullptr);
  EXPECT_FLOAT_EQ(body->Transform().Position().x, 3.0f);
}

TEST_F(EnemySpawnReserveTest, WarmOneIgnoresPacingAndAFullReserveEvictsSurplus) {
  for (int i = 0; i < 32; ++i) {
    reserve->PrepareAt(EnemyKind::Runner, 0.0);
    reserve->PrepareAt(EnemyKind::Leaper, 0.0);
  }
  for (int i = 0; i < 70; ++i) reserve->WarmOne();
  EXPECT_EQ(reserve->ReadyCount(), 64);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 32);
  reserve->PrepareAt(EnemyKind::Spitter, 0.0);
  reserve->WarmOne();
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Spitter), 0) << "no bucket holds a surplus";
  reserve->BeginRoom();  // needs drop, copies stay
  EXPECT_EQ(reserve->ReadyCount(), 64);
  reserve->PrepareAt(EnemyKind::Spitter, 0.0);
  reserve->WarmOne();
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Spitter), 1);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 31) << "the first bucket over its target";
  EXPECT_EQ(reserve->ReadyCount(), 64);
  reserve->Clear();
  EXPECT_EQ(reserve->ReadyCount(), 0);
}

// Planned copies wait for a quiet moment; announced ones do not.
TEST_F(EnemySpawnReserveTest, PlannedCopiesWaitWhileAHazardIsLiveOrAnEnemyWindsUp) {
  enum class Busy { Quiet, Hazard, WindUp };
  for (const Busy busy : {Busy::Quiet, Busy::Hazard, Busy::WindUp}) {
    SCOPED_TRACE(static_cast<int>(busy));
    reserve =
        std::make_unique<EnemySpawnReserve>(presentation::EnemyTemplateTable(), root->Transform());
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    sim::SimWorld& world = simulation->World();
    const sim::Vec2 points[] = {sim_testing::At(6, 0), sim_testing::At(-6, 0)};
    world.StartRoom(2, points, 1, sim::RoomSpec(), false);
    if (busy == Busy::Hazard)
      sim::HazardMaking::Add(world, sim::HazardKind::Lava, sim_testing::At(4, 4), sim::SimScalar(1),
                             world.Tick, world.Tick + 10000, sim::SimScalar(0));
    if (busy == Busy::WindUp) {
      sim::EnemyState& enemy =
          world.SpawnEnemy(EnemyKind::Bruiser, sim_testing::At(3, 3), sim::EnemyModifier::None);
      enemy.Ai.State.Stage = sim::AiStage::WindUp;
      ASSERT_TRUE(enemy.Alive() && enemy.WindingUp());
    }
    reserve->PrepareAt(EnemyKind::Spitter, 0.0);
    for (int frame = 0; frame <= 120; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
    int planned = 0;
    for (const auto& bucket : reserve->Buckets()) planned += bucket.Planned;
    ASSERT_GT(planned, 1) << "the room's waves plan copies";
    EXPECT_EQ(reserve->BucketOf(EnemyKind::Spitter)->Target, 1);
    EXPECT_GE(reserve->PreparedCount(EnemyKind::Spitter), 1) << "the announced copy";
    if (busy == Busy::Quiet) {
      EXPECT_GT(reserve->ReadyCount(), 1) << "planned copies in the quiet";
    } else {
      EXPECT_EQ(reserve->ReadyCount(), 1);
      EXPECT_EQ(reserve->PreparationVersion(), 1);
    }
  }
}

}  // namespace
