// Enemy bodies over a headless solo run of seed 1: taken ready from the
// reserve, drawn on the interpolated path, flashed once per colour a frame,
// freed at death, and the world hashes as it does without views.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using game::SimRunner;
using presentation::EnemyView;
using sim::SimEvent;
using sim::SimEventType;

// Frame limits below follow from this step: 1200 frames are 20 seconds and 6000 are 100.
constexpr double kFrame = 1.0 / 60.0;

class EnemyRunTest : public presentation_testing::SoloRunTest {
 protected:
  // The world presentation is handed over when the hub opens, before the run is entered. Without
  // views the dressing is left empty, which gives the hash test its bare run.
  void StartRun(bool views) {
    OpenHub(views ? Dressing(presentation::AddWorldPresentation) : Dressing());
    EnterRun(sim::ClassId::Pyromancer, 4);
  }
};

TEST_F(EnemyRunTest, RoomOneBodiesAreTakenReadyDrawnFlashedAndFreed) {
  StartRun(true);
  int firstSpawn = -1;
  // The loop stops on the frame of the first spawn, so the checks after it see the room just as
  // its first bodies appear. The -1 remains if nothing spawns in time, and the assert then fails.
  for (int frame = 0; frame < 1200 && firstSpawn < 0; ++frame) {
    Backend->Step(kFrame);
    if (Has(SimEventType::EnemySpawned)) firstSpawn = World().Tick;
  }
  ASSERT_GT(firstSpawn, 0) << "room 1 spawns its first enemies";
  presentation::WorldView& view = SceneView();
  ASSERT_NE(view.Reserve(), nullptr);
  ASSERT_GT(view.EnemyViewCount(), 0);
  EXPECT_EQ(view.Reserve()->ColdSpawns(), 0) << "every body was built ahead of its spawn";
  // The reserve was told the room's waves when the room began: each template
  // had its crowd sized for what came before any of it was alive.
  std::map<const presentation::EnemySpawnReserve::Bucket*, int> alive;
  // Living enemies are counted by bucket rather than by kind, because bucket sizes are kept per
  // template. Kinds without a bucket are skipped.
  for (const auto& enemy : World().Enemies)
    if (const auto* bucket = view.Reserve()->BucketOf(enemy->Kind)) ++alive[bucket];
  ASSERT_FALSE(alive.empty());
  for (const auto& [bucket, count] : alive) {
    SCOPED_TRACE(bucket->Prefab);
    EXPECT_GE(bucket->RoomMost, count);
    // The larger of the live peak and the room's declared most is multiplied by the share, then
    // capped. With a share of 2, a peak of 1 and a declared most of 6 give a crowd of 12.
    EXPECT_EQ(bucket->Crowd, std::min(presentation::EnemySpawnReserve::MaxCrowd,
                                      presentation::EnemySpawnReserve::CrowdShare *
                                          std::max(bucket->PeakLive, bucket->RoomMost)));
  }

  // Every body stands where the loop interpolates its enemy.
  Backend->Step(kFrame, 3);
  // Counting the bodies compared keeps the loop from passing on an empty room.
  int drawn = 0;
  for (const auto& enemy : World().Enemies) {
    const EnemyView* body = view.EnemyViewOf(enemy->Id);
    ASSERT_NE(body, nullptr) << "enemy " << enemy->Id;
    const platform::Vector3 at =
        game::SimSpace::ToWorld(Loop().Interpolated(enemy->Id, enemy->Position), 0.0f);
    // Only x and z are compared, since the expected point is made with a height of 0 and says
    // nothing about the body's own height.
    EXPECT_NEAR(body->Transform().Position().x, at.x, 1e-4f);
    EXPECT_NEAR(body->Transform().Position().z, at.z, 1e-4f);
    ++drawn;
  }
  EXPECT_GE(drawn, 1);

  // A second spawn of a live id makes no second body.
  const sim::EnemyState& first = *World().Enemies.front();
  // The first enemy and its body are used only up to the hit check. The later loop steps the run
  // until something dies, which may free either of them.
  EnemyView* firstBody = view.EnemyViewOf(first.Id);
  const int bodies = view.EnemyViewCount();
  view.SpawnEnemy(Loop(), first.Id, first.Position);
  EXPECT_EQ(view.EnemyViewCount(), bodies);
  EXPECT_EQ(view.EnemyViewOf(first.Id), firstBody);

  // Three hits in one frame, two of them fire: two flashes.
  const int flashes = firstBody->HitFlashes();
  const SimEvent fire{.Type = SimEventType::EnemyHit,
                      .Subject = first.Id,
                      .Position = first.Position,
                      .Amount = sim::SimScalar(1),
                      .Element = sim::Element::Fire,
                      .Owner = 1};
  SimEvent frost = fire;
  frost.Element = sim::Element::Frost;
  game::GameLoop& loop = *Runner().Loop();
  // The frame is cleared before the three hits are appended, so events left from the last step
  // cannot add flashes to the count. DispatchFrame then hands over the hits without stepping the
  // world.
  loop.ClearFrame(false);
  const std::vector<SimEvent> hits{fire, fire, frost};
  loop.AppendPresentation(hits, {}, {}, {});
  view.DispatchFrame();
  // The two fire hits share one flash and the frost hit adds its own, so three hits raise the
  // count by 2.
  EXPECT_EQ(firstBody->HitFlashes(), flashes + 2);

  // A death bursts the body and frees its view.
  std::vector<int> died;
  // Has also collects the subjects of the deaths, and the first of those ids is used to check that
  // its view is gone.
  for (int frame = 0; frame < 6000 && died.empty(); ++frame) {
    Backend->Step(kFrame);
    Has(SimEventType::EnemyDied, &died);
  }
  ASSERT_FALSE(died.empty()) << "the bots kill an enemy";
  EXPECT_EQ(view.EnemyViewOf(died.front()), nullptr);
  ASSERT_NE(view.Shards(), nullptr);
  int shards = 0;
  // Particle counts rise and fall as the burst plays, so the highest sum of both shard templates
  // over 40 frames is kept instead of the last one.
  for (int frame = 0; frame < 40; ++frame) {
    Backend->Step(kFrame);
    shards = std::max(shards, view.Shards()->TemplateParts().Heavy->ParticleCount() +
                                  view.Shards()->TemplateParts().Light->ParticleCount());
  }
  EXPECT_GT(shards, 0) << "the death burst into shards";
  EXPECT_EQ(view.Reserve()->ColdSpawns(), 0);
}

TEST_F(EnemyRunTest, WorldHashesAreTheSameWithEnemyViews) {
  std::vector<std::uint64_t> hashes[2];
  // The run without views fills hashes[0] and the run with them hashes[1]. Both must use the same
  // seed, seats and steps for the hashes to be comparable.
  for (const bool views : {false, true}) {
    StartRun(views);
    int most = 0;
    for (int frame = 0; frame < 1500; ++frame) {
      Backend->Step(kFrame);
      if (views) most = std::max(most, SceneView().EnemyViewCount());
      // A hash is taken on frames 299, 599, 899, 1199 and 1499, five a run, so a difference can be
      // placed within 300 frames.
      if (frame % 300 == 299) hashes[views ? 1 : 0].push_back(net::WorldHash::Of(World()));
    }
    if (views) {
      // Equal hashes prove nothing if no enemy was drawn, so the second run must have shown at
      // least three bodies at once.
      EXPECT_GE(most, 3) << "enemy bodies were drawn";
    }
    // The platform and the launch state are both dropped between the runs, so the second starts
    // without anything the first left there.
    Backend.reset();
    game::RunLaunch::Reset();
  }
  // The size is checked first because two empty lists would also compare equal.
  EXPECT_EQ(hashes[0].size(), 5u);
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
