// The run scene's camera over a stretch the runner keeps from presentation,
// as the shipped run scene's rig and world view have it: off for the
// stretch, then back as the scene had it before, so a camera switched off
// ahead of the pause stays off; a world view that goes within the stretch
// gives the camera back as it found it.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using presentation_testing::kRunFrame;

class RecoveryCameraTest : public presentation_testing::SoloRunTest {
 protected:
  platform::Camera& Camera() {
    presentation::CameraRig* rig = SceneView().Settings().Rig;
    EXPECT_NE(rig, nullptr);
    platform::Camera* camera = rig->GetComponent<platform::Camera>();
    EXPECT_NE(camera, nullptr);
    return *camera;
  }
};

TEST_F(RecoveryCameraTest, ThePauseHidesTheCameraAndTheResumeGivesItBackAsItWas) {
  OpenHub(presentation::AddWorldPresentation);
  EnterRun(sim::ClassId::Pyromancer, 30);
  struct Case {
    const char* Name;
    bool OnBefore;
  };
  for (const Case& c : {Case{"on before the pause", true}, Case{"off before the pause", false}}) {
    SCOPED_TRACE(c.Name);
    Camera().SetEnabled(c.OnBefore);
    Runner().SetApplicationPaused(true);
    Backend->Step(kRunFrame, 3);
    EXPECT_TRUE(SceneView().Recovery().Hidden());
    EXPECT_FALSE(Camera().Enabled());
    // A second paused frame must not take "off" for what the scene had.
    Runner().SetApplicationPaused(false);
    Backend->Step(kRunFrame);
    EXPECT_FALSE(SceneView().Recovery().Hidden());
    EXPECT_EQ(Camera().Enabled(), c.OnBefore);
  }
  Camera().SetEnabled(true);
}

TEST_F(RecoveryCameraTest, AWorldViewGoneWithinThePauseGivesTheCameraBack) {
  OpenHub(presentation::AddWorldPresentation);
  EnterRun(sim::ClassId::Pyromancer, 30);
  platform::Camera& camera = Camera();
  Runner().SetApplicationPaused(true);
  Backend->Step(kRunFrame, 2);
  ASSERT_FALSE(camera.Enabled());
  platform::Destroy(SceneView().GameObject());
  Backend->Step(kRunFrame);
  EXPECT_TRUE(platform::Objects::FindAll<presentation::WorldView>(true).empty());
  EXPECT_TRUE(camera.Enabled());
  Runner().SetApplicationPaused(false);
}

}  // namespace
