// Boss staging through the game loop and the world view on the headless
// backend in strict mode, the local seat played by the bots' controller as
// velmora-headless plays every seat: the Forge fight of seed 8 opens a seat
// on each rising that swells, holds and closes, leaves a sunk seat on each
// sinking until its rift closes, and the camera rig takes the intro's zoom
// and focus only during the intro stage; in the Warden fight of seed 3 each
// rising begins the intro rift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/RunState.h"
#include "sim/core/records/BossState.h"
#include "tests/presentation/support/BotSeat.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using presentation::BossSeat;
using presentation::WardenRift;
using sim::SimEventType;

class BossStagingLoop : public presentation_testing::SoloRunTest {
 protected:
  void Enter(int seed) {
    OpenHub(Dressing(presentation::AddWorldPresentation), presentation_testing::BotSeatInput::Make,
            true);
    EnterRun(sim::ClassId::Pyromancer, 4, seed);
  }
  static const presentation::CameraRig* Rig() {
    return platform::Objects::FindFirst<presentation::CameraRig>();
  }
};

TEST_F(BossStagingLoop, TheForgeFightOfSeedEightOpensAndClosesItsSeats) {
  Enter(8);
  std::vector<int> riseTicks, sinkTicks;
  int seatedRisings = 0, closings = 0, introFrames = 0, gone = 0, risingsShut = 0;
  // The peak opening of the rising's seat while it stands, -1 with none.
  float risingPeak = -1.0f;
  bool sunkOpen = false;
  bool fought = false;
  for (int frame = 0; frame < 30000; ++frame) {
    Backend->Step(presentation_testing::kRunFrame);
    const sim::SimWorld& world = World();
    if (world.Run == nullptr || world.Run->Over) break;
    const sim::BossState* boss = world.Boss.get();
    const float now = platform::Time::ScaledTime();
    if (boss != nullptr) fought = true;
    if (fought && boss == nullptr) break;
    if (Has(SimEventType::BossRising)) {
      riseTicks.push_back(world.Tick);
      // A first rising in the opening is drawn by the opening view.
      if (boss != nullptr && !boss->OpeningIntro()) {
        const BossSeat* seat = BossSeat::Current();
        ASSERT_NE(seat, nullptr) << "a rising at tick " << world.Tick << " opens a seat";
        EXPECT_FALSE(seat->Sunk());
        EXPECT_TRUE(seat->SelfDriven());
        EXPECT_GT(seat->CloseAt(), now) << "it holds before it closes";
        ++seatedRisings;
        risingPeak = 0.0f;
      }
    }
    const BossSeat* current = BossSeat::Current();
    if (risingPeak >= 0.0f) {
      if (current != nullptr && !current->Sunk()) {
        risingPeak = std::max(risingPeak, current->Open());
      } else {
        EXPECT_GT(risingPeak, 0.99f) << "a rising's seat swells open before it closes";
        ++risingsShut;
        risingPeak = -1.0f;
      }
    }
    if (Has(SimEventType::BossSank)) {
      sinkTicks.push_back(world.Tick);
      ASSERT_NE(BossSeat::Current(), nullptr);
      EXPECT_TRUE(BossSeat::Current()->Sunk());
      EXPECT_GT(BossSeat::Current()->CloseAt(), now + 100.0f) << "kept until its rift closes";
      sunkOpen = true;
    }
    if (Has(SimEventType::BossRiftClosing) && boss != nullptr && !boss->OpeningIntro() &&
        BossSeat::Current() != nullptr) {
      EXPECT_LE(BossSeat::Current()->CloseAt(), now + WardenRift::ShutSeconds());
      ++closings;
      sunkOpen = false;
    }
    if (sunkOpen) {
      ASSERT_NE(BossSeat::Current(), nullptr) << "a sunk seat stays, tick " << world.Tick;
      EXPECT_TRUE(BossSeat::Current()->Sunk());
    }
    if (seatedRisings > 0 && BossSeat::Current() == nullptr) ++gone;
    const presentation::CameraRig* rig = Rig();
    ASSERT_NE(rig, nullptr);
    const presentation::CameraCue::Output cue = rig->Cue.Last();
    if (boss != nullptr && boss->Ai.State.Stage == sim::AiStage::Intro &&
        SceneView().BossOpening().Active) {
      const auto want = presentation::FeedbackRules::BossIntroCamera(
          sim::AiStage::Intro, presentation::StateClock::Since(boss->Ai, Loop().WarningTick()));
      // Only a focus drives the camera.
      if (want.Focus > 0.0f) {
        EXPECT_NEAR(cue.Zoom, want.Zoom, 1e-5f) << "tick " << world.Tick;
        EXPECT_NEAR(cue.Focus, want.Focus, 1e-5f) << "tick " << world.Tick;
        ++introFrames;
      } else {
        EXPECT_EQ(cue.Zoom, 1.0f) << "tick " << world.Tick;
        EXPECT_EQ(cue.Focus, 0.0f) << "tick " << world.Tick;
      }
    } else if (boss != nullptr) {
      EXPECT_EQ(cue.Zoom, 1.0f) << "tick " << world.Tick;
      EXPECT_EQ(cue.Focus, 0.0f) << "tick " << world.Tick;
    }
  }
  std::printf("seed 8 through the loop: risings at");
  for (int t : riseTicks) std::printf(" %d", t);
  std::printf("; sinkings at");
  for (int t : sinkTicks) std::printf(" %d", t);
  std::printf(
      "; %d seated risings (%d shut), %d rift closes, %d intro frames, %d frames with no seat\n",
      seatedRisings, risingsShut, closings, introFrames, gone);
  EXPECT_TRUE(fought);
  EXPECT_FALSE(sinkTicks.empty());
  EXPECT_GT(seatedRisings, 0);
  EXPECT_EQ(risingsShut, seatedRisings);
  EXPECT_GT(closings, 0);
  EXPECT_GT(introFrames, 0);
  EXPECT_GT(gone, 0) << "the seats close";
}

TEST_F(BossStagingLoop, EachWardenRisingOfSeedThreeBeginsTheIntroRift) {
  Enter(3);
  std::vector<int> ticks;
  for (int frame = 0; frame < 16000; ++frame) {
    Backend->Step(presentation_testing::kRunFrame);
    const sim::SimWorld& world = World();
    if (world.Run == nullptr || world.Run->Over) break;
    if (!Has(SimEventType::WardenRising)) continue;
    ticks.push_back(world.Tick);
    const WardenRift* rift = WardenRift::Intro();
    ASSERT_NE(rift, nullptr) << "at tick " << world.Tick;
    EXPECT_TRUE(rift->SelfDriven());
  }
  std::printf("seed 3 through the loop: Warden risings at");
  for (int t : ticks) std::printf(" %d", t);
  std::printf("\n");
  EXPECT_FALSE(ticks.empty());
}

}  // namespace
