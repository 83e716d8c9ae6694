// The spawn reserve's targets, pacing and eviction over the enemy templates.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/combat/HazardMaking.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomModifiers.h"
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
  EXPECT_NE(reserve->BucketOf(EnemyKind::Anvil), nullptr) << "a boss's add has one";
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

// The forge's anvils come from its Colossus, not the waves: once the boss is
// seen, twice the most it throws at once (each throw beside one crumbling)
// are built ahead, one a frame, and throws take them without a copy. A room
// without it builds none.
TEST_F(EnemySpawnReserveTest, ABossesAddsAreBuiltAheadOnceTheBossIsSeen) {
  for (int frame = 0; frame < 30; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Anvil), 0) << "no boss, no anvils";

  simulation = sim_testing::WorldBuilder()
                   .Player(sim_testing::At(0, 0))
                   .Enemy(EnemyKind::ForgeBoss, sim_testing::At(0, 6))
                   .Build();
  reserve->BeginRoom();
  const int most = 3;
  double now = 1.0;
  for (int frame = 0; frame < 4 * 60; ++frame) reserve->WarmForWorld(World(), now += 1.0 / 60.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Anvil), 2 * most);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::ForgeBoss), 0) << "the boss's own body is not kept";
  const int cold = reserve->ColdSpawns();
  for (int i = 0; i < 2 * most; ++i)
    ASSERT_NE(reserve->Take(presentation::EnemyTemplateName(EnemyKind::Anvil), {}), nullptr);
  EXPECT_EQ(reserve->ColdSpawns(), cold) << "the throw copied nothing";
  // Seen once a room: the throw's taking leaves the plan spent.
  for (int frame = 0; frame < 60; ++frame) reserve->WarmForWorld(World(), now += 1.0 / 60.0);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Anvil)->Target, 0);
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
    // The winding Bruiser is the room's crowd: two bodies for it, busy or not.
    const int crowd = busy == Busy::WindUp ? 2 : 0;
    EXPECT_EQ(reserve->PreparedCount(EnemyKind::Bruiser), crowd);
    if (busy == Busy::Quiet) {
      EXPECT_GT(reserve->ReadyCount(), 1) << "planned copies in the quiet";
    } else {
      EXPECT_EQ(reserve->ReadyCount(), 1 + crowd);
      EXPECT_EQ(reserve->PreparationVersion(), 1 + crowd);
    }
  }
}

// A crowd that dies and refills keeps twice its kind's peak in bodies, built
// one a frame from what the world holds alive, the taken ones counted.
TEST_F(EnemySpawnReserveTest, TheLiveCrowdIsBuiltAheadOneAFrameUpToTwiceItsPeak) {
  sim::SimWorld& world = simulation->World();
  for (int i = 0; i < 5; ++i)
    world.SpawnEnemy(EnemyKind::Runner, sim_testing::At(2 + i, 3), sim::EnemyModifier::None);
  world.SpawnEnemy(EnemyKind::Spitter, sim_testing::At(-3, 3), sim::EnemyModifier::None);
  const std::string runner = presentation::EnemyTemplateName(EnemyKind::Runner);
  const int versionBefore = reserve->PreparationVersion();
  reserve->WarmForWorld(World(), 0.0);
  EXPECT_EQ(reserve->PreparationVersion(), versionBefore + 1) << "one body a frame";
  for (int frame = 1; frame < 40; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  const EnemySpawnReserve::Bucket& runners = *reserve->BucketOf(EnemyKind::Runner);
  EXPECT_EQ(runners.PeakLive, 5);
  EXPECT_EQ(runners.Crowd, 10);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 10);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Spitter), 2);
  EXPECT_EQ(reserve->ReadyCount(), 12);
  // Taken bodies still count: nothing more is built while they are out.
  std::vector<platform::GameObject*> out;
  for (int i = 0; i < 5; ++i) out.push_back(reserve->Take(runner, {}));
  for (int frame = 40; frame < 60; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 5);
  EXPECT_EQ(reserve->ColdSpawns(), 0);
  // One destroyed while out is made again; the peak stays for the room.
  for (auto& enemy : world.Enemies) enemy->Health = sim::SimScalar::Zero;
  platform::Destroy(*out.back());
  host.Step(1.0 / 30.0);
  reserve->WarmForWorld(World(), 1.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 6);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Runner)->Made, 10);
  reserve->BeginRoom();
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Runner)->Crowd, 0);
}

// However big the crowd, a bucket builds at most its bound; its crowd's bodies
// are kept past the reserve's bound and any beyond them destroyed there.
// Only the room's first seconds of enemies build.
TEST_F(EnemySpawnReserveTest, ACrowdNeverHoldsMoreThanItsBounds) {
  sim::SimWorld& world = simulation->World();
  for (int i = 0; i < 40; ++i)
    world.SpawnEnemy(EnemyKind::Runner, sim_testing::At(i % 8, 3 + i / 8),
                     sim::EnemyModifier::None);
  for (int i = 0; i < 40; ++i)
    world.SpawnEnemy(EnemyKind::Leaper, sim_testing::At(i % 8, -3 - i / 8),
                     sim::EnemyModifier::None);
  for (int frame = 0; frame < 200; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  const EnemySpawnReserve::Bucket& runners = *reserve->BucketOf(EnemyKind::Runner);
  EXPECT_EQ(runners.Crowd, EnemySpawnReserve::MaxCrowd);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), EnemySpawnReserve::MaxCrowd);
  EXPECT_EQ(reserve->ReadyCount(), 2 * EnemySpawnReserve::MaxCrowd);
  const std::string runner = presentation::EnemyTemplateName(EnemyKind::Runner);
  const int bucket = static_cast<int>(&runners - reserve->Buckets().data());
  std::vector<platform::GameObject*> out;
  for (int i = 0; i <= EnemySpawnReserve::MaxCrowd; ++i) out.push_back(reserve->Take(runner, {}));
  EXPECT_EQ(reserve->ColdSpawns(), 1);
  EXPECT_EQ(runners.Made, EnemySpawnReserve::MaxCrowd + 1);
  for (platform::GameObject* body : out) reserve->Return(*body, bucket);
  EXPECT_EQ(runners.Made, EnemySpawnReserve::MaxCrowd) << "the one past the crowd is destroyed";
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), EnemySpawnReserve::MaxCrowd);
  EXPECT_EQ(reserve->ReadyCount(), 2 * EnemySpawnReserve::MaxCrowd);

  // A later room's crowd growing after its first seconds builds nothing.
  reserve->Clear();
  for (auto& enemy : world.Enemies) enemy->Health = sim::SimScalar::Zero;
  world.SpawnEnemy(EnemyKind::Spitter, sim_testing::At(-4, 0), sim::EnemyModifier::None);
  for (int frame = 0; frame < 60; ++frame) reserve->WarmForWorld(World(), 10.0 + frame / 60.0);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Spitter), 2);
  world.SpawnEnemy(EnemyKind::Spitter, sim_testing::At(-5, 0), sim::EnemyModifier::None);
  for (int frame = 0; frame < 60; ++frame)
    reserve->WarmForWorld(World(), 10.0 + EnemySpawnReserve::CrowdSeconds + frame / 60.0);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Spitter)->Crowd, 4);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Spitter), 2);
}

// What the room's waves declare sizes a template's crowd before any of its
// kind is alive, so a later, bigger wave copies no body; a new room forgets it.
TEST_F(EnemySpawnReserveTest, TheRoomsWavesSizeTheCrowdBeforeTheyCome) {
  sim::SimWorld& world = simulation->World();
  world.SpawnEnemy(EnemyKind::Runner, sim_testing::At(2, 3), sim::EnemyModifier::None);
  std::array<int, sim::EnemyKinds::StorageCount> most{};
  most[static_cast<std::size_t>(EnemyKind::Runner)] = 1;
  most[static_cast<std::size_t>(EnemyKind::Leaper)] = 6;
  most[static_cast<std::size_t>(EnemyKind::Spitter)] = 30;
  reserve->PlanRoom(most);
  for (int frame = 0; frame < 200; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  const EnemySpawnReserve::Bucket& leapers = *reserve->BucketOf(EnemyKind::Leaper);
  EXPECT_EQ(leapers.PeakLive, 0);
  EXPECT_EQ(leapers.RoomMost, 6);
  EXPECT_EQ(leapers.Crowd, 12);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Leaper), 12);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::Spitter)->Crowd, EnemySpawnReserve::MaxCrowd);
  EXPECT_EQ(reserve->PreparedCount(EnemyKind::Runner), 2);
  const std::string leaper = presentation::EnemyTemplateName(EnemyKind::Leaper);
  for (int i = 0; i < 12; ++i) ASSERT_NE(reserve->Take(leaper, {}), nullptr);
  EXPECT_EQ(reserve->ColdSpawns(), 0) << "the wave of six beside its corpses is already built";
  reserve->BeginRoom();
  EXPECT_EQ(leapers.RoomMost, 0);
  EXPECT_EQ(leapers.Crowd, 0);
}

// A brood room's dead split into small runners no wave orders: the room
// declares the children each of its other enemies may leave, so the crowd
// of small runners is built with the rest. A room without brood adds none.
TEST_F(EnemySpawnReserveTest, ABroodRoomDeclaresTheSmallRunnersItsDeadSplitInto) {
  const sim::ClassId classes[] = {sim::ClassId::Pyromancer};
  const auto staged = [&](const sim::RoomSpec& spec) {
    auto run = std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), 7);
    run->StartRun(1337, classes);
    run->StageRoom(14, 5, spec, false);
    return run;
  };
  std::array<int, sim::EnemyKinds::StorageCount> kinds{};
  kinds[static_cast<std::size_t>(EnemyKind::Runner)] = 5;
  kinds[static_cast<std::size_t>(EnemyKind::Bruiser)] = 2;
  kinds[static_cast<std::size_t>(EnemyKind::SmallRunner)] = 3;
  const auto plain = kinds;
  presentation::AttackViews::CountBroodChildren(staged(sim::RoomSpec())->World(), kinds);
  EXPECT_EQ(kinds, plain);
  const auto worst = staged(sim::RoomModifiers::WorstRoom());
  ASSERT_EQ(worst->World().Run->Current.TierOf(sim::RoomModifier::Brood), 5);
  presentation::AttackViews::CountBroodChildren(worst->World(), kinds);
  EXPECT_EQ(kinds[static_cast<std::size_t>(EnemyKind::SmallRunner)],
            7 * sim::Tuning::BroodChildren.back());
  EXPECT_EQ(kinds[static_cast<std::size_t>(EnemyKind::Runner)], 5);
  reserve->PlanRoom(kinds);
  for (int frame = 0; frame < 200; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  EXPECT_EQ(reserve->BucketOf(EnemyKind::SmallRunner)->Crowd, EnemySpawnReserve::MaxCrowd);
}

// Waves that come while the last still live can all stand at once: the
// room's first seconds make spares beside the crowd up to what it can reach
// (those alive and all its waves still bring, at most 48 a template), and a
// body the reserve makes later is one of them, the stream left as it was.
TEST_F(EnemySpawnReserveTest, WhatTheRoomCanReachIsMadeAheadAsSparesForItsLaterBodies) {
  const sim::ClassId classes[] = {sim::ClassId::Pyromancer};
  auto run = std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), 7);
  run->StartRun(1337, classes);
  const sim::RoomMod crowd[] = {{sim::RoomModifier::Horde, 5}, {sim::RoomModifier::Escort, 5}};
  run->StageRoom(6, 4, sim::RoomSpec(sim::RoomReward::Xp, crowd), false);
  const sim::SimWorld& world = run->World();
  ASSERT_NE(world.Director(), nullptr);
  sim::WaveDirector::KindCounts coming{};
  world.Director()->PreparationCounts(coming, std::numeric_limits<int>::max());
  std::map<const EnemySpawnReserve::Bucket*, int> reach;
  for (std::size_t kind = 0; kind < coming.size(); ++kind)
    if (const auto* bucket = reserve->BucketOf(static_cast<EnemyKind>(kind)))
      reach[bucket] += coming[kind];
  for (int frame = 0; frame < 900; ++frame) reserve->WarmForWorld(&world, frame / 60.0);
  const EnemySpawnReserve::Bucket* grown = nullptr;
  sim::EnemyKind grownKind = EnemyKind::Runner;
  for (const auto& [kind, prefab] : presentation::EnemyTemplateTable().ByKind) {
    const EnemySpawnReserve::Bucket* bucket = reserve->BucketOf(kind);
    if (bucket == nullptr) continue;
    const int want = std::min(EnemySpawnReserve::MaxCrowd, reach[bucket]);
    EXPECT_EQ(bucket->Reach, reach[bucket]) << prefab;
    // The planned bodies first, the spares up to the reach beside them.
    EXPECT_GE(bucket->Made, bucket->Crowd) << prefab;
    EXPECT_EQ(bucket->Made + reserve->SpareCount(kind), std::max(bucket->Made, want)) << prefab;
    if (reserve->SpareCount(kind) > 0) {
      grown = bucket;
      grownKind = kind;
    }
  }
  ASSERT_NE(grown, nullptr) << "the room's waves reach past twice their biggest";
  const int spares = reserve->SpareCount(grownKind);
  const platform::GameObject* next = grown->Spares.back().Get();
  for (int i = grown->Made; i-- > 0;) ASSERT_NE(reserve->Take(grown->Prefab, {}), nullptr);
  platform::Random::Global().Reseed(5);
  const platform::Random before = platform::Random::Global();
  reserve->Prepare(grownKind);
  reserve->WarmOne();
  ASSERT_EQ(reserve->PreparedCount(grownKind), 1);
  EXPECT_EQ(grown->Ready.back().Get(), next) << "the announced body is the spare";
  EXPECT_EQ(reserve->SpareCount(grownKind), spares - 1);
  EXPECT_EQ(reserve->ColdSpawns(), 0);
  platform::Random after = platform::Random::Global();
  platform::Random expected = before;
  EXPECT_EQ(after.NextUInt(), expected.NextUInt());
  reserve->Clear();
  EXPECT_EQ(reserve->SpareCount(grownKind), 0);
}

// A boss's phase changes draw its adds from the room's roster at random. A
// boss room's build makes the bodies for them at once (the build's one call
// makes them all, a second makes none), and over many draws of either phase
// change those bodies cover every kind drawn in all but about one draw in
// seventeen (a kind past its mean and twice its spread): in the run's boss
// rooms, plain and with the crowd modifiers at their top tier. A room without
// a boss makes none.
TEST_F(EnemySpawnReserveTest, ABossRoomsBuildMakesTheBodiesItsPhaseChangesDraw) {
  const sim::ClassId classes[] = {sim::ClassId::Pyromancer};
  const sim::RoomMod crowd[] = {{sim::RoomModifier::Horde, 5}, {sim::RoomModifier::Escort, 5}};
  const sim::RoomSpec specs[] = {sim::RoomSpec(sim::RoomReward::None),
                                 sim::RoomSpec(sim::RoomReward::None, crowd)};
  constexpr int Seeds = 64;
  std::printf("a boss room's phase adds against the bodies its build made, %d draws a phase:\n",
              Seeds);
  int draws = 0;
  int covered = 0;
  for (const sim::RoomSpec& spec : specs)
    for (const int floor : {1, 4, 8, 12, 16}) {
      root = &platform::GameObject::Create("Reserve");
      reserve = std::make_unique<EnemySpawnReserve>(presentation::EnemyTemplateTable(),
                                                    root->Transform());
      auto run = std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), 7);
      run->StartRun(1337, classes);
      run->StageRoom(floor, 3, spec, false);
      reserve->MakePhaseAddsAhead(run->World());
      for (const EnemySpawnReserve::Bucket& bucket : reserve->Buckets())
        EXPECT_TRUE(bucket.Spares.empty()) << "floor " << floor << ", room 3: " << bucket.Prefab;
      run->StageRoom(floor, 6, spec, false);
      sim::SimWorld& world = run->World();
      ASSERT_NE(world.Director(), nullptr) << floor;
      ASSERT_TRUE(world.Director()->IsBoss()) << floor;
      reserve->MakePhaseAddsAhead(world);
      std::map<std::string, std::size_t> made;
      int ahead = 0;
      for (const EnemySpawnReserve::Bucket& bucket : reserve->Buckets()) {
        made[bucket.Prefab] = bucket.Spares.size();
        ahead += static_cast<int>(bucket.Spares.size());
      }
      reserve->MakePhaseAddsAhead(world);
      for (const EnemySpawnReserve::Bucket& bucket : reserve->Buckets())
        EXPECT_EQ(bucket.Spares.size(), made[bucket.Prefab])
            << "floor " << floor << ": the room's second call made more " << bucket.Prefab;
      int roomDraws = 0;
      int roomCovered = 0;
      int adds = 0;
      for (const int phase : {1, 2})
        for (std::int32_t seed = 1; seed <= Seeds; ++seed) {
          const sim::WaveDirectorState state = world.Director()->Capture();
          sim::WaveDirector phaseAdds(&state);
          // The draw's stream is the test's: the reserve reads no chance.
          world.Random = sim::SimRandom(seed);
          phaseAdds.StartAdds(world, phase);
          sim::WaveDirector::KindCounts coming{};
          phaseAdds.PreparationCounts(coming, std::numeric_limits<int>::max());
          bool all = true;
          for (std::size_t kind = 0; kind < coming.size(); ++kind) {
            if (coming[kind] == 0) continue;
            const auto each = static_cast<EnemyKind>(kind);
            const EnemySpawnReserve::Bucket* bucket = reserve->BucketOf(each);
            ASSERT_NE(bucket, nullptr) << sim::NameOf(each);
            EXPECT_GT(bucket->Spares.size(), 0u)
                << "floor " << floor << ": no body ahead for " << sim::NameOf(each);
            all = all && static_cast<int>(bucket->Spares.size()) >= coming[kind];
            adds += coming[kind];
          }
          ++roomDraws;
          if (all) ++roomCovered;
        }
      std::printf("  %s floor %2d: %4.1f adds a draw, %3d bodies ahead, %3d of %3d draws covered\n",
                  spec.ToString().c_str(), floor, static_cast<double>(adds) / roomDraws, ahead,
                  roomCovered, roomDraws);
      EXPECT_GT(ahead, 0) << floor;
      draws += roomDraws;
      covered += roomCovered;
      reserve.reset();
      platform::Destroy(*root);
      host.Step(1.0 / 60.0);
    }
  EXPECT_EQ(draws, 2 * 5 * 2 * Seeds);
  EXPECT_GE(covered * 100, draws * 90) << covered << " of " << draws << " draws covered";
}

// Bodies built ahead leave the presentation stream where it was.
TEST_F(EnemySpawnReserveTest, BuildingAheadDrawsNothingFromThePresentationStream) {
  simulation->World().SpawnEnemy(EnemyKind::Shielder, sim_testing::At(2, 3),
                                 sim::EnemyModifier::None);
  platform::Random::Global().Reseed(91);
  const platform::Random before = platform::Random::Global();
  reserve->PrepareAt(EnemyKind::Bruiser, 0.0);
  for (int frame = 0; frame < 10; ++frame) reserve->WarmForWorld(World(), frame / 60.0);
  ASSERT_EQ(reserve->ReadyCount(), 3) << "one announced, two for the crowd";
  platform::Random after = platform::Random::Global();
  platform::Random expected = before;
  EXPECT_EQ(after.NextUInt(), expected.NextUInt());
}

}  // namespace
