// The attack-view warm-up of the world view: the strike one-shots made with
// their pools; telegraphs, shots and rush trails made together for targets
// that follow the reserve's bodies, in the first step after a body build,
// busy field or not; the rest one view a step in the gaps, never beside a
// body build or while anything happens on the field.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::AttackViews;
using presentation::WorldView;

constexpr double kFrame = 1.0 / 60.0;

using game_testing::StillInput;

class AttackWarmUpTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Backend->Step(kFrame, 2);
  }
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  static WorldView& View() { return *platform::Objects::FindAll<WorldView>(true).front(); }
  struct Counts {
    int Telegraphs, Prepared, Shots, Puffs, Streaks, Slashes, Sparks, Rings, Dust, Trails;
    bool operator==(const Counts&) const = default;
  };
  static Counts Count() {
    WorldView& v = View();
    Counts c{};
    c.Telegraphs = AttackViews::PreparedViews(v.EnemyAttacks().TelegraphPool()->Views());
    for (const auto& t : v.EnemyAttacks().TelegraphPool()->Views())
      if (t && t->Prepared()) ++c.Prepared;
    c.Shots = AttackViews::PreparedViews(v.EnemyAttacks().ShotPool()->Views());
    c.Puffs = AttackViews::PreparedViews(v.EnemyAttacks().PuffPool()->Views());
    c.Streaks = AttackViews::PreparedViews(v.EnemyAttacks().StreakPool()->Views());
    c.Slashes = AttackViews::PreparedViews(v.EnemyAttacks().HeavySlashPool()->Views());
    c.Sparks = AttackViews::PreparedViews(v.EnemyAttacks().ShieldSparkPool()->Views());
    c.Rings = AttackViews::PreparedViews(v.EnemyAttacks().SlamRingPool()->Views());
    c.Dust = AttackViews::PreparedViews(v.EnemyAttacks().SlamDustPool()->Views());
    c.Trails = AttackViews::PreparedViews(v.EnemyAttacks().RushTrailPool()->Views());
    return c;
  }
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(AttackWarmUpTest, ASpitterRoomMakesItsTelegraphsAndShotsTogether) {
  WorldView& view = View();
  ASSERT_NE(view.Reserve(), nullptr);
  ASSERT_NE(view.EnemyAttacks().TelegraphPool(), nullptr);
  ASSERT_NE(view.EnemyAttacks().RushTrailPool(), nullptr);
  constexpr int kMost = AttackViews::MostAttackOneShots;
  EXPECT_EQ(Count(), (Counts{0, 0, 0, kMost, kMost, kMost, kMost, kMost, kMost, 0}))
      << "the strike one-shots are made with their pools, before any body";
  view.Reserve()->Prepare(sim::EnemyKind::Spitter);
  view.Reserve()->Prepare(sim::EnemyKind::Spitter);
  // Far past every preparation time: the reserve builds at once and the
  // spacing is 0.
  double now = 1.0e6;
  const Counts none = Count();
  for (int body = 0; body < 2; ++body) {
    const int version = view.Reserve()->PreparationVersion();
    view.WarmEnemyPreparation(nullptr, now);
    ASSERT_EQ(view.Reserve()->PreparationVersion(), version + 1);
    EXPECT_EQ(Count(), none) << "no attack view in the frame of a body build";
    now += 0.01;
  }
  EXPECT_EQ(view.Targets().Telegraph, 2);
  EXPECT_EQ(view.Targets().Shooter, 2);
  EXPECT_EQ(view.Targets().Shots, 2 * AttackViews::ShotsPerShooter);
  EXPECT_EQ(view.Targets().Runner + view.Targets().Shielder + view.Targets().Bruiser +
                view.Targets().Charger + view.Targets().Ring + view.Targets().Trails,
            0);

  // The blocking world: an enemy winding up stops the one-a-step warm-up,
  // never the telegraphs and shots a fight's first wind-ups need.
  auto busy = sim_testing::WorldBuilder()
                  .Player(sim_testing::At(0, 0))
                  .Enemy(sim::EnemyKind::Bruiser, sim_testing::At(3, 0))
                  .Build();
  busy->World().Enemies.front()->Ai = {sim::StateId(sim::AiAttack::Slam, sim::AiStage::WindUp), 0,
                                       30};
  // The Bruiser is also the room's crowd: its two bodies are built ahead,
  // winding up or not, and their two telegraphs join the spitters'.
  for (int i = 0; i < 5; ++i) view.WarmEnemyPreparation(&busy->World(), now += 0.01);
  EXPECT_EQ(view.PendingEnemyEffects(), 0) << "the strike one-shots were there already";
  const Counts warmed = Count();
  EXPECT_EQ(warmed, (Counts{4, 4, 2 * AttackViews::ShotsPerShooter, kMost, kMost, kMost, kMost,
                            kMost, kMost, 0}));
  EXPECT_EQ(view.EnemyAttacks().ShotPool()->Unshown(), 2 * AttackViews::ShotsPerShooter);

  // Every instance in use: a take makes one beyond the target.
  for (int i = 0; i < 2 * AttackViews::ShotsPerShooter; ++i)
    ASSERT_NE(view.EnemyAttacks().ShotPool()->Take(), nullptr);
  EXPECT_EQ(view.EnemyAttacks().ShotPool()->Unshown(), 0);
  ASSERT_NE(view.EnemyAttacks().ShotPool()->Take(), nullptr);
  EXPECT_EQ(AttackViews::PreparedViews(view.EnemyAttacks().ShotPool()->Views()),
            2 * AttackViews::ShotsPerShooter + 1);
}

// The hub never fights: it holds no hazard views and no kept one-shots beyond
// the strike pools', which would only lengthen its every walk over objects.
TEST_F(AttackWarmUpTest, TheHubHoldsNoHazardViewsOrKeptOneShotsAhead) {
  EXPECT_TRUE(platform::Objects::FindAll<presentation::HazardView>(true).empty());
  // The strike pools' copies and the templates, not a fight's kept copies of
  // every one-shot.
  std::map<std::string, int> copies;
  for (const auto* effect : platform::Objects::FindAll<presentation::OneShotEffect>(true))
    ++copies[effect->GameObject().Name()];
  for (const auto& [name, count] : copies)
    EXPECT_LE(count, AttackViews::MostAttackOneShots + 1) << name;
  // Nor a fight's telegraphs, shots, trails or boss adds.
  const Counts none = Count();
  EXPECT_EQ(none.Telegraphs + none.Shots + none.Trails, 0);
  EXPECT_EQ(View().Reserve()->PreparedCount(sim::EnemyKind::Anvil), 0);
}

}  // namespace
