// The stored display settings applied to the window and the renderer, the
// phone's graphics presets, and the camera's phone viewport.
#include "presentation/kit/DisplayOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Pipeline.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/MobileGraphicsOptions.h"
#include "presentation/kit/MobileRendererOptions.h"
#include "presentation/kit/MobileViewport.h"

namespace presentation {
namespace {

using game::MobileGraphicsQuality;

// Applies stored profile settings and reads back what reached the display, the render pipeline and
// the camera. Desktop tests look at frame pacing and at window requests, which wait until they are
// taken; phone tests switch the platform kind and follow pipeline copies as they are made,
// replaced and released. The option classes keep static state, so the teardown has to undo it
// between tests. Changes that rely on the frame loop, such as dropping old renderers or switching
// the camera's viewport, show up only after a host step.
class DisplayOptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    Backend = std::make_unique<platform::Platform>();
    Backend->Start();
  }
  // The static options are released while the platform still exists, and the platform itself goes
  // last.
  void TearDown() override {
    MobileGraphicsOptions::Release();
    MobileRendererOptions::Reset();
    game::MobileInputMode::Reset();
    Backend.reset();
  }
  // Has to be called before the graphics options are applied, as the presets are for phones.
  void Phone() { Backend->SetPlatformKind(platform::PlatformKind::Android); }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(DisplayOptionsTest, FramePacingFollowsVsyncTheCapAndThePlatform) {
  struct Case {
    bool Phone;
    bool Vsync;
    int Cap;
    int VSyncCount;
    int Target;
  };
  // On desktop vsync wins and the 144 cap is ignored, leaving the target at -1, which means no
  // limit. The phone turns vsync off in any case and uses 60 when no cap is set. Without vsync a
  // cap is passed on as it is.
  const std::vector<Case> cases = {
      {false, true, 144, 1, -1}, {true, true, 0, 0, 60},   {false, false, 0, 0, -1},
      {false, false, 90, 0, 90}, {true, false, 30, 0, 30},
  };
  for (const Case& c : cases) {
    Backend->SetPlatformKind(c.Phone ? platform::PlatformKind::Android
                                     : platform::PlatformKind::Linux);
    game::ProfileData profile;
    profile.vsync = c.Vsync;
    profile.frameCap = c.Cap;
    DisplayOptions::ApplyFrame(profile);
    EXPECT_EQ(platform::Display::VSyncCount(), c.VSyncCount) << c.Cap;
    EXPECT_EQ(platform::Display::TargetFrameRate(), c.Target) << c.Cap;
  }
}

TEST_F(DisplayOptionsTest, TheStoredWindowKeepsAnUnsetSideAndYieldsToScreenArguments) {
  Backend->SetScreenSize(1600, 900);
  game::ProfileData profile;
  profile.displaySet = true;
  // A width of 0 means not set, so the request takes the current 1600 and changes only the height.
  profile.width = 0;
  profile.height = 1080;
  profile.windowMode = game::WindowMode::Windowed;
  DisplayOptions::ApplyDisplay(profile);
  // Taking the request also clears it, so the later checks see only requests made after this
  // point.
  const auto request = platform::Display::TakeRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->Width, 1600);
  EXPECT_EQ(request->Height, 1080);
  EXPECT_EQ(request->Mode, platform::WindowMode::Windowed);

  profile.disableShadows = true;
  profile.vsync = false;
  profile.frameCap = 75;
  // A screen argument on the command line suppresses the stored window, but shadows, frame cap and
  // sample count are still applied.
  const std::vector<std::string> args{"-screen-width", "800"};
  DisplayOptions::ApplyAtBoot(profile, args);
  EXPECT_FALSE(platform::Display::TakeRequest().has_value());
  EXPECT_FALSE(CameraRig::ShadowsEnabled());
  EXPECT_EQ(platform::Display::TargetFrameRate(), 75);
  EXPECT_EQ(platform::Pipeline::Current().MsaaSamples, DisplayOptions::MsaaSamples);
  // The shadow switch is static and was turned off above, so it is put back for the tests that
  // follow.
  CameraRig::ResetRendering();

  EXPECT_EQ(DisplayOptions::ModeOf(game::WindowMode::Borderless),
            platform::WindowMode::FullscreenWindow);
  // The profile has no maximized mode, so that window is stored as a plain windowed one.
  EXPECT_EQ(DisplayOptions::WindowModeOf(platform::WindowMode::MaximizedWindow),
            game::WindowMode::Windowed);
}

TEST_F(DisplayOptionsTest, AChangedSettingIsAppliedAgain) {
  game::Preferences::Use(nullptr);
  // The token is needed to unsubscribe below; otherwise the listener would outlive this test.
  const std::size_t token = DisplayOptions::FollowChanges();
  game::Preferences::Preview([](game::ProfileData& data) {
    data.vsync = false;
    data.frameCap = 120;
  });
  EXPECT_EQ(platform::Display::TargetFrameRate(), 120);
  // The profile has no stored window yet, so a change to frame pacing must not resize anything.
  EXPECT_FALSE(platform::Display::TakeRequest().has_value());
  game::Preferences::Preview([](game::ProfileData& data) {
    data.displaySet = true;
    data.width = 1024;
    data.height = 768;
  });
  const auto request = platform::Display::TakeRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->Width, 1024);
  // The stored window is still set, but a change that does not touch the display must not ask for
  // it again.
  game::Preferences::Preview([](game::ProfileData& data) { data.classId = 2; });
  EXPECT_FALSE(platform::Display::TakeRequest().has_value());
  game::Preferences::RemoveChanged(token);
  game::Preferences::Use(nullptr);
}

TEST_F(DisplayOptionsTest, APhonePresetIsInstalledOnceAndCapsTheSource) {
  Phone();
  platform::PipelineSettings source = platform::Pipeline::Current();
  // Both values are set below what the preset would use, so the test can see that a preset only
  // lowers the source and does not raise it.
  source.RenderScale = 0.6f;
  source.ShadowCascades = 1;
  platform::Pipeline::Apply(source);
  game::ProfileData profile;
  // 7 is not a known quality and is treated as Balanced.
  profile.mobileGraphicsQuality = static_cast<MobileGraphicsQuality>(7);
  EXPECT_EQ(MobileGraphicsOptions::Normalize(7), MobileGraphicsQuality::Balanced);
  MobileGraphicsOptions::Apply(profile);
  // Applying the same quality again keeps the installed copy, so the count stays at one.
  MobileGraphicsOptions::Apply(profile);
  EXPECT_EQ(MobileGraphicsOptions::CopiesMade(), 1);
  ASSERT_NE(MobileGraphicsOptions::Installed(), nullptr);
  EXPECT_EQ(MobileGraphicsOptions::Installed()->Name, "Velmora mobile Balanced");
  EXPECT_EQ(platform::Pipeline::Current().RenderScale, 0.6f);
  EXPECT_EQ(platform::Pipeline::Current().MsaaSamples, 2);
  EXPECT_EQ(platform::Pipeline::Current().ShadowCascades, 1);

  profile.mobileGraphicsQuality = MobileGraphicsQuality::BatterySaver;
  MobileGraphicsOptions::Apply(profile);
  // This preset's scale is below the source's 0.6, so here the preset decides.
  EXPECT_EQ(platform::Pipeline::Current().RenderScale, 0.5f);
  EXPECT_EQ(platform::Pipeline::Current().MsaaSamples, 1);
  EXPECT_FALSE(platform::Pipeline::Current().SoftShadows);
  profile.mobileGraphicsQuality = MobileGraphicsQuality::High;
  MobileGraphicsOptions::Apply(profile);
  EXPECT_EQ(MobileGraphicsOptions::CopiesMade(), 3);
  // The replaced copies' renderers go a frame later.
  EXPECT_EQ(MobileRendererOptions::LiveRendererCopies(), 3);
  Backend->Step(1.0 / 60.0);
  EXPECT_EQ(MobileRendererOptions::LiveRendererCopies(), 1);
  EXPECT_EQ(MobileRendererOptions::PendingCount(), 0);

  // Quitting puts the source back.
  MobileGraphicsOptions::Release();
  // Compares the complete settings, so a single field left over from a preset would fail.
  EXPECT_EQ(platform::Pipeline::Current(), source);
}

TEST_F(DisplayOptionsTest, ConfiguringAConfiguredCopyFails) {
  Phone();
  const platform::PipelineSettings source = platform::Pipeline::Current();
  // Creating the copy already configures it, which is why the direct call below is the second one.
  auto copy = MobileGraphicsOptions::CreatePipeline(&source, MobileGraphicsQuality::Balanced);
  const auto* owned = MobileRendererOptions::OwnedBy(copy.get());
  ASSERT_NE(owned, nullptr);
  try {
    MobileRendererOptions::Configure(copy.get(), MobileGraphicsQuality::High);
    FAIL() << "configured twice";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Configure requires a fresh pipeline copy.");
  }
  // The refused call must leave the renderer from the first configuration in place.
  EXPECT_EQ(MobileRendererOptions::OwnedBy(copy.get()), owned);
  EXPECT_EQ(MobileRendererOptions::Describe(copy.get()),
            "SSAO=0/0(active=False,downsample=True); softShadows=True; softShadowQuality=Medium");
  EXPECT_THROW(MobileGraphicsOptions::CreatePipeline(nullptr, MobileGraphicsQuality::High),
               std::exception);
  // This copy was made directly and not installed through Apply, so the test destroys it itself.
  MobileGraphicsOptions::DestroyPipeline(copy.get());
}

TEST_F(DisplayOptionsTest, TouchGivesTheCameraTheWholeScreenAndAFixedDistance) {
  auto& eye = platform::GameObject::Create("Main Camera");
  auto& camera = eye.AddComponent<platform::Camera>();
  // Deliberately not the full screen, so the camera's own viewport can be told apart from the
  // touch one when it is restored.
  camera.SetViewport({0.1f, 0.0f, 0.8f, 1.0f});
  auto& rig = eye.AddComponent<CameraRig>();
  auto& viewport = eye.AddComponent<MobileViewport>();
  // A step without touch must leave the component inactive, so it does not store or change
  // anything too early.
  Backend->Step(1.0 / 60.0);
  EXPECT_FALSE(viewport.Applied());
  game::MobileInputMode::SetPreview(true);
  Backend->Step(1.0 / 60.0);
  const platform::Rect whole{0.0f, 0.0f, 1.0f, 1.0f};
  const platform::Rect made{0.1f, 0.0f, 0.8f, 1.0f};
  EXPECT_EQ(camera.Viewport(), whole);
  // The override is fixed while touch is on, and is later removed entirely, not set to another
  // number, so the rig uses its own distance again.
  EXPECT_EQ(rig.FollowDistanceOverride, 25.0f);
  game::MobileInputMode::SetPreview(false);
  Backend->Step(1.0 / 60.0);
  EXPECT_EQ(camera.Viewport(), made);
  EXPECT_FALSE(rig.FollowDistanceOverride.has_value());
}

}  // namespace
}  // namespace presentation
