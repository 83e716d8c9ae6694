// Boss staging in real runs on the headless backend in strict mode, every
// seat played by the bots: the Forge fight of seed 8
// opens a seat on each rising that swells, holds and closes, leaves a sunk
// seat on each sinking until its rift closes, and hands the camera the
// intro's zoom and focus only during the intro stage; in the Warden fight of
// seed 3 each rising begins the intro rift.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::BossOpeningView;
using presentation::BossSeat;
using presentation::WardenRift;
using sim::SimEventType;

constexpr double kTick = 1.0 / 30.0;

// A run as velmora-headless plays it (the seats take the three classes in
// turn, every seat played by the bots), one tick a frame on the headless
// backend, the frame's events handed to the boss staging and the opening
// stepped at the warning tick, as the world view does.
class StagedRun {
 public:
  explicit StagedRun(int seed) : _simulation(nullptr, seed), _driver(4) {
    _host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    _host.Step(kTick);
    platform::GameObject* root = platform::Assets::Template(presentation::TelegraphTemplateName);
    _footprint = root->GetComponent<presentation::TelegraphView>()->FootprintRenderer();
    std::vector<sim::ClassId> classes;
    for (int i = 0; i < 4; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    _simulation.StartRun(seed, classes);
  }
  ~StagedRun() {
    _opening.Clear();
    if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
  }
  const std::vector<sim::SimEvent>& Step() {
    const sim::SimWorld& world = _simulation.World();
    _events = _simulation.Step(_driver.Commands(world));
    for (const sim::SimEvent& e : _events) presentation::BossStaging::Handle(world, e, _footprint);
    _opening.Step(&world, static_cast<float>(world.Tick), _footprint);
    _host.Step(kTick);
    return _events;
  }
  bool Has(SimEventType type) const {
    for (const sim::SimEvent& e : _events)
      if (e.Type == type) return true;
    return false;
  }
  const sim::SimWorld& World() const { return _simulation.World(); }
  const BossOpeningView& Opening() const { return _opening; }
  bool Over() const { return World().Run != nullptr && World().Run->Over; }

 private:
  platform::Platform _host;
  sim::Simulation _simulation;
  headless::SeatDriver _driver;
  const platform::MeshRenderer* _footprint = nullptr;
  BossOpeningView _opening;
  std::vector<sim::SimEvent> _events;
};

TEST(BossStagingRun, TheForgeFightOfSeedEightOpensAndClosesItsSeats) {
  StagedRun run(8);
  int seatedRisings = 0, closings = 0, introFrames = 0, gone = 0;
  std::vector<int> riseTicks, sinkTicks;
  bool fought = false;
  for (int t = 0; t < 9000 && !run.Over(); ++t) {
    run.Step();
    const sim::SimWorld& world = run.World();
    const sim::BossState* boss = world.Boss.get();
    const float now = platform::Time::ScaledTime();
    if (boss != nullptr) fought = true;
    if (fought && boss == nullptr) break;
    if (run.Has(SimEventType::BossRising)) {
      riseTicks.push_back(world.Tick);
      // A first rising in the opening is drawn by the opening view.
      if (boss != nullptr && !boss->OpeningIntro()) {
        BossSeat* seat = BossSeat::Current();
        ASSERT_NE(seat, nullptr) << "a rising at tick " << world.Tick << " opens a seat";
        EXPECT_FALSE(seat->Sunk());
        EXPECT_TRUE(seat->SelfDriven());
        EXPECT_GT(seat->CloseAt(), now) << "it holds before it closes";
        ++seatedRisings;
      }
    }
    if (run.Has(SimEventType::BossSank)) {
      sinkTicks.push_back(world.Tick);
      ASSERT_NE(BossSeat::Current(), nullptr);
      EXPECT_TRUE(BossSeat::Current()->Sunk());
      EXPECT_GT(BossSeat::Current()->CloseAt(), now + 100.0f) << "kept until its rift closes";
    }
    if (run.Has(SimEventType::BossRiftClosing) && boss != nullptr && !boss->OpeningIntro() &&
        BossSeat::Current() != nullptr) {
      EXPECT_LE(BossSeat::Current()->CloseAt(), now + WardenRift::ShutSeconds());
      ++closings;
    }
    if (seatedRisings > 0 && BossSeat::Current() == nullptr) ++gone;
    const BossOpeningView& opening = run.Opening();
    if (boss != nullptr && opening.Active && boss->Ai.State.Stage == sim::AiStage::Intro) {
      const auto want = presentation::FeedbackRules::BossIntroCamera(
          sim::AiStage::Intro, presentation::StateClock::Since(boss->Ai, world.Tick));
      EXPECT_NEAR(opening.Zoom, want.Zoom, 1e-5f);
      EXPECT_NEAR(opening.Focus, want.Focus, 1e-5f);
      ++introFrames;
    } else {
      EXPECT_EQ(opening.Zoom, 1.0f);
      EXPECT_EQ(opening.Focus, 0.0f);
    }
  }
  std::printf("seed 8: risings at");
  for (int t : riseTicks) std::printf(" %d", t);
  std::printf("; sinkings at");
  for (int t : sinkTicks) std::printf(" %d", t);
  std::printf("; %d seated risings, %d rift closes, %d intro frames, %d frames with no seat\n",
              seatedRisings, closings, introFrames, gone);
  EXPECT_TRUE(fought);
  EXPECT_FALSE(riseTicks.empty());
  EXPECT_FALSE(sinkTicks.empty());
  EXPECT_GT(seatedRisings, 0);
  EXPECT_GT(introFrames, 0);
  EXPECT_GT(gone, 0) << "the seats close";
}

TEST(BossStagingRun, EachWardenRisingOfSeedThreeBeginsTheIntroRift) {
  StagedRun run(3);
  std::vector<int> ticks;
  for (int t = 0; t < 7000 && !run.Over(); ++t) {
    run.Step();
    if (!run.Has(SimEventType::WardenRising)) continue;
    ticks.push_back(run.World().Tick);
    const WardenRift* rift = WardenRift::Intro();
    ASSERT_NE(rift, nullptr) << "at tick " << run.World().Tick;
    EXPECT_TRUE(rift->SelfDriven());
  }
  std::printf("seed 3: Warden risings at");
  for (int t : ticks) std::printf(" %d", t);
  std::printf("\n");
  EXPECT_FALSE(ticks.empty());
}

}  // namespace
