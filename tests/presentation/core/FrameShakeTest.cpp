// The frame's one camera shake over the run scene's own camera rig, as seed
// 1's run shows it with the local mage in view: the strongest on-screen
// shake of the frame is applied once with its label, a shake off screen is
// not, and a boss's jolt on the local mage raises the frame to at least a
// medium shake, or to the boss's own shake wherever it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/kit/CameraRig.h"
#include "presentation/world/FrameShake.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using presentation::FrameShake;
using Tier = FrameShake::Tier;

class FrameShakeTest : public presentation_testing::SoloRunTest {
 protected:
  void TearDown() override {
    FrameShake::Applied = nullptr;
    SoloRunTest::TearDown();
  }
};

TEST_F(FrameShakeTest, TheFramesStrongestOnScreenShakeIsAppliedOnceWithItsLabel) {
  OpenHub(presentation::AddWorldPresentation);
  EnterRun(sim::ClassId::Pyromancer, 60);
  presentation::CameraRig* rig = SceneView().Settings().Rig;
  ASSERT_NE(rig, nullptr);
  const sim::PlayerState* local = World().FindPlayer(Runner().LocalPlayerId());
  ASSERT_NE(local, nullptr);
  const sim::Vec2 near = local->Position;
  const sim::Vec2 far = near + sim::Vec2(sim::FromSingle(400.0f), sim::FromSingle(400.0f));

  struct Shake {
    bool Boss = false;
    sim::Vec2 At{};
    Tier Strength = Tier::None;
    const char* Label = "";
  };
  struct Case {
    const char* Name;
    std::vector<Shake> Shakes;
    bool BossHitOnYou = false;
    // The one shake applied, or none.
    std::string Label;
    Tier Applied = Tier::None;
  };
  const std::vector<Case> cases{
      {"one on screen", {{false, near, Tier::Small, "near"}}, false, "near", Tier::Small},
      {"off screen only", {{false, far, Tier::Heavy, "far"}}, false, "", Tier::None},
      {"the stronger of two, later",
       {{false, near, Tier::Small, "a"}, {false, near, Tier::Medium, "b"}},
       false,
       "b",
       Tier::Medium},
      {"the stronger of two, first",
       {{false, near, Tier::Medium, "b"}, {false, near, Tier::Small, "a"}},
       false,
       "b",
       Tier::Medium},
      {"the near one over a stronger far one",
       {{false, far, Tier::Heavy, "far"}, {false, near, Tier::Small, "near"}},
       false,
       "near",
       Tier::Small},
      {"a boss's jolt alone", {}, true, "boss-hit-floor", Tier::Medium},
      {"a boss's jolt and its shake off screen",
       {{true, far, Tier::Heavy, "boss"}},
       true,
       "boss-hit-floor",
       Tier::Heavy},
      {"a boss's shake off screen, no jolt",
       {{true, far, Tier::Heavy, "boss"}},
       false,
       "",
       Tier::None},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, Tier>> applied;
    FrameShake::Applied = [&](const std::string& label, Tier tier, float trauma) {
      applied.emplace_back(label, tier);
      EXPECT_GT(trauma, 0.0f) << c.Name;
    };
    FrameShake shake(rig);
    for (const Shake& s : c.Shakes)
      s.Boss ? shake.BossAt(s.At, s.Strength, s.Label) : shake.At(s.At, s.Strength, s.Label);
    if (c.BossHitOnYou) shake.BossHitOnYou();
    shake.Apply();
    // Cleared with the frame: a second apply shakes nothing.
    shake.Apply();
    if (c.Applied == Tier::None) {
      EXPECT_TRUE(applied.empty()) << c.Name;
      continue;
    }
    ASSERT_EQ(applied.size(), 1u) << c.Name;
    EXPECT_EQ(applied[0].first, c.Label) << c.Name;
    EXPECT_EQ(applied[0].second, c.Applied) << c.Name;
  }
}

}  // namespace
