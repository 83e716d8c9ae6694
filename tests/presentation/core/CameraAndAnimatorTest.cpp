// The camera rig's follow, cues and shake, and the animator driver over
// controllers of different shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/NameHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/CharacterAnimator.h"

namespace {

using namespace presentation;
using platform::GameObject;
using platform::Vector3;

// Offset and roll are checked against the raw noise channels 0, 1 and 2, so a changed channel or
// scale fails here.
TEST(CameraShake, GrowsWithTheSquareOfTraumaAndLosesWhatPassesOne) {
  CameraShake shake;
  shake.Add(1.0f);
  // Offset and roll are the noise scaled by trauma squared.
  const float t = 0.37f;
  EXPECT_NEAR(shake.Offset(t).x, 0.4f * CameraShake::Noise(t, 0), 1e-6f);
  EXPECT_NEAR(shake.Offset(t).y, 0.4f * CameraShake::Noise(t, 1), 1e-6f);
  EXPECT_NEAR(shake.Roll(t), 1.2f * CameraShake::Noise(t, 2), 1e-6f);
  // Half the trauma gives a quarter of the shake: 0.5 squared is 0.25, so the offset scale falls
  // from 0.4 to 0.1 and the roll scale from 1.2 to 0.3.
  shake.Trauma = 0.5f;
  EXPECT_NEAR(shake.Offset(t).x, 0.1f * CameraShake::Noise(t, 0), 1e-6f);
  EXPECT_NEAR(shake.Roll(t), 0.3f * CameraShake::Noise(t, 2), 1e-6f);
  // 0.9 plus 0.5 would be 1.4; the sum is held at 1, so stacked hits can't push the offset past
  // its full scale.
  shake.Trauma = 0.9f;
  shake.Add(0.5f);
  EXPECT_EQ(shake.Trauma, 1.0f);
  // A quarter second takes off 0.4, a rate of 1.6 a second, so full trauma is gone in 0.625
  // seconds.
  shake.Step(0.25f);
  EXPECT_NEAR(shake.Trauma, 0.6f, 1e-6f);
  // A negative amount is ignored rather than subtracted; only time lowers trauma.
  shake.Add(-1.0f);
  EXPECT_NEAR(shake.Trauma, 0.6f, 1e-6f);
  // The offset and roll limits hold only while the noise stays within -1 to 1.
  for (float time = 0.0f; time < 3.0f; time += 0.01f) {
    EXPECT_LE(std::abs(CameraShake::Noise(time, 0)), 1.0f);
  }
}

TEST(CameraCue, OneKeyIsNeutralAndTheLastKeyClears) {
  CameraCue cue;
  // Each key is time, zoom, focus. A single key has nothing to blend towards, so its zoom of 0.5
  // and focus of 1 must not show.
  cue.Play({{0.0f, 0.5f, 1.0f}}, {}, 0.0f);
  const auto one = cue.Step(0.1f);
  EXPECT_EQ(one.Zoom, 1.0f);
  EXPECT_EQ(one.Focus, 0.0f);
  // Key times count from the start time given last: started at 10, the step at 10.5 lies halfway
  // between zoom 1 and 0.5, hence 0.75. Reaching the last key at 11 gives the neutral zoom 1, not
  // that key's 0.5, and ends the cue.
  cue.Play({{0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 1.0f}}, {}, 10.0f);
  EXPECT_NEAR(cue.Step(10.5f).Zoom, 0.75f, 1e-6f);
  EXPECT_TRUE(cue.Playing());
  EXPECT_EQ(cue.Step(11.0f).Zoom, 1.0f);
  EXPECT_FALSE(cue.Playing());
  // Driven values serve one step only: the first reads 0.3, the next is neutral again, so a caller
  // has to drive the cue every frame.
  cue.Drive(0.3f, 0.2f, {1, 0, 1});
  EXPECT_EQ(cue.Step(0.0f).Zoom, 0.3f);
  EXPECT_EQ(cue.Step(0.0f).Zoom, 1.0f);
}

TEST(CameraRig, FitDistanceOfABoxBehindTheFocusIsZero) {
  // Seen from the camera, the box lies far beyond its focus.
  const Vector3 focus{0.0f, 0.0f, 0.0f};
  const platform::Quaternion rotation = CameraRig::DesiredRotation(55.0f);
  const Vector3 beyond = (rotation * platform::Axes::Forward) * 200.0f;
  // A box this far ahead fits without backing away from the focus at all, and the result stops at
  // zero instead of going negative.
  EXPECT_EQ(CameraRig::FitDistance({.Center = beyond, .Extents = {1, 1, 1}}, focus, 55.0f, 60.0f,
                                   16.0f / 9.0f),
            0.0f);
  // A box around the focus needs the distance that fits its widest corner.
  const float fit =
      CameraRig::FitDistance({.Center = {}, .Extents = {10, 0, 0}}, focus, 0.0f, 90.0f, 1.0f);
  // With a 90 degree view the half-width seen equals the distance, since tan 45 is 1, so a
  // half-extent of 10 at aspect 1 needs a distance of 10.
  EXPECT_NEAR(fit, 10.0f, 1e-4f);
}

class RigScene : public ::testing::Test {
 protected:
  // Declared before the objects: members are built in this order, so the platform exists when the
  // initialisers below create them, and it is destroyed after the other members.
  platform::Platform host;
  GameObject& camera = GameObject::Create("Camera");
  GameObject& target = GameObject::Create("Target");
  CameraRig* rig = nullptr;
  void SetUp() override {
    camera.AddComponent<platform::Camera>();
    rig = &camera.AddComponent<CameraRig>();
    rig->SetTarget(&target.Transform());
  }
};

TEST_F(RigScene, FollowsOnTheGroundPlaneAndSnapsDropOneSecondOfShake) {
  // The target's height of 7 must not reach the camera: the expected point uses 0, which leaves
  // the camera at 25 times sin 55, about 20.5.
  target.Transform().SetPosition({3.0f, 7.0f, -2.0f});
  rig->SnapToTarget();
  rig->Step(1.0f / 60.0f, 0.0f, 0.0f);
  const Vector3 expected = CameraRig::DesiredPosition({3.0f, 0.0f, -2.0f}, 55.0f, 25.0f);
  const Vector3 at = camera.Transform().Position();
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.y, expected.y, 1e-4f);
  EXPECT_NEAR(at.z, expected.z, 1e-4f);
  EXPECT_NEAR(at.y, 25.0f * std::sin(55.0f * 3.14159265f / 180.0f), 1e-3f);

  // At 1.6 a second, one second removes more than the full trauma of 1, so a snap ends even the
  // strongest shake.
  rig->Shake.Trauma = 1.0f;
  rig->SnapToTarget();
  EXPECT_NEAR(rig->Shake.Trauma, 0.0f, 1e-6f);
  rig->Shake.Trauma = 0.5f;
  // The snap must also end a running cue, or its zoom would carry over to the new place.
  rig->Cue.Play({{0, 1, 0}, {1, 0.5f, 1}}, {}, 0.0f);
  rig->SnapToTarget();
  EXPECT_EQ(rig->Shake.Trauma, 0.0f);
  EXPECT_FALSE(rig->Cue.Playing());
}

TEST_F(RigScene, AnOverviewAtBlendOneIsTheUnsmoothedFollowAndLastsOneFrame) {
  // Settles the rig at the origin first, so the jump to 10, 10 is one that smoothing would
  // otherwise lag behind.
  rig->Step(1.0f / 60.0f, 0.0f, 0.0f);
  target.Transform().SetPosition({10.0f, 0.0f, 10.0f});
  rig->ShowOverview({.Center = {0, 0, 0}, .Extents = {20, 1, 20}}, 1.0f);
  rig->Step(1.0f / 60.0f, 0.0f, 0.0f);
  const Vector3 expected = CameraRig::DesiredPosition({10.0f, 0.0f, 10.0f}, 55.0f, 25.0f);
  EXPECT_NEAR(camera.Transform().Position().z, expected.z, 1e-4f);
  // No overview is asked for before this step, so the one above must not carry over. The target
  // jumps 20 units back and the camera must still be more than 1 unit short of its new point.
  target.Transform().SetPosition({-10.0f, 0.0f, -10.0f});
  rig->Step(1.0f / 60.0f, 0.0f, 0.0f);
  // Smoothing again: not yet at the new desired point.
  EXPECT_GT(camera.Transform().Position().z,
            CameraRig::DesiredPosition({-10.0f, 0.0f, -10.0f}, 55.0f, 25.0f).z + 1.0f);
}

TEST(CameraRigRendering, MobileSmaaChangesNothingOnDesktop) {
  platform::Platform host;
  auto& object = GameObject::Create("Camera");
  auto& cam = object.AddComponent<platform::Camera>();
  object.AddComponent<CameraRig>();
  EXPECT_TRUE(cam.AntiAliasing());
  CameraRig::SetMobileSmaa(false);
  EXPECT_TRUE(cam.AntiAliasing());
  // The setting is static, yet it must reach a camera whose rig was added earlier. It would also
  // outlast this test, so it is reset below.
  CameraRig::SetShadowsEnabled(false);
  EXPECT_FALSE(cam.RenderShadows());
  CameraRig::ResetRendering();
  EXPECT_TRUE(CameraRig::ShadowsEnabled());
}

// Controllers of the shapes the driver must serve.
struct Shape {
  // Leaving out Spell drops both its trigger and its state; the other flags drop only a state.
  bool Spell = true;
  bool Channel = true;
  bool Death = true;
  bool Rise = true;
};

// The pointers stay null until Make runs, so each test calls it first.
class Driver : public ::testing::Test {
 protected:
  platform::Platform host;
  platform::Animator* animator = nullptr;
  CharacterAnimator* driver = nullptr;

  void Make(Shape shape) {
    auto& body = GameObject::Create("Body");
    GameObject::Create("Hips", &body.Transform());
    platform::AnimatorControllerBuilder b("Test");
    b.AddFloat("Speed").AddBool("Dead").AddTrigger("Cast").AddTrigger("Hit").AddTrigger("Dash");
    if (shape.Spell) b.AddTrigger("Spell");
    b.AddLayer("Base").AddState("Locomotion");
    if (shape.Death) b.AddState("Death");
    if (shape.Rise) b.AddState("Rise");
    // This is layer 1, the index the tests pass to the animator, and its weight of 0.7 is what a
    // revival must bring back.
    b.AddLayer("Cast", 0.7f).AddState("Empty").AddState("Cast");
    if (shape.Spell) b.AddState("Spell");
    if (shape.Channel) b.AddState("Channel");
    animator = &body.AddComponent<platform::Animator>();
    animator->SetController(b.Build(body.Transform()));
    driver = &body.AddComponent<CharacterAnimator>(animator);
  }
};

TEST_F(Driver, WithoutASpellEverySlotPlaysCast) {
  Make({.Spell = false});
  driver->CastSlot(2, false);
  EXPECT_TRUE(animator->IsTriggerSet(CharacterAnimator::CastTrigger));
}

TEST_F(Driver, SlotsChooseSpellAndAChannelTakesOverItsOwnSlot) {
  Make({});
  // The channelled slot is tried first, while no trigger is set yet; after a normal cast the two
  // checks for false could not tell who set it.
  driver->CastSlot(1, true);
  EXPECT_FALSE(animator->IsTriggerSet(CharacterAnimator::SpellTrigger));
  EXPECT_FALSE(animator->IsTriggerSet(CharacterAnimator::CastTrigger));
  driver->CastSlot(1, false);
  EXPECT_TRUE(animator->IsTriggerSet(CharacterAnimator::SpellTrigger));
  driver->CastSlot(0, false);
  EXPECT_TRUE(animator->IsTriggerSet(CharacterAnimator::CastTrigger));
}

TEST_F(Driver, AChannelDoesNotInterruptANextSpell) {
  Make({});
  // The fade lasts 0.3 seconds and the updates reach only 0.1, so the spell is still the next
  // state when the channel is asked for. The driver reports channelling although the layer has not
  // gone there.
  animator->CrossFadeInFixedTime(CharacterAnimator::SpellState, 0.3f, 1);
  animator->Update(0.05f);
  ASSERT_TRUE(animator->GetNextStateInfo(1).IsName(CharacterAnimator::SpellState));
  driver->Channel(true);
  animator->Update(0.05f);
  EXPECT_TRUE(animator->GetNextStateInfo(1).IsName(CharacterAnimator::SpellState));
  EXPECT_TRUE(driver->Channelling());
  // Without a spell it fades into the channel; off again fades to empty.
  animator->Play(CharacterAnimator::EmptyState, 1);
  animator->Update(0.05f);
  // The channel is already on, so this repeated call must still start the fade; a driver acting
  // only on a change would stay in the empty state.
  driver->Channel(true);
  animator->Update(0.05f);
  EXPECT_TRUE(animator->GetNextStateInfo(1).IsName(CharacterAnimator::ChannelState));
  driver->Channel(false);
  animator->Update(0.05f);
  EXPECT_TRUE(animator->GetNextStateInfo(1).IsName(CharacterAnimator::EmptyState));
}

TEST_F(Driver, DyingWithoutAChannelStateHoldsTheCastLayersWeight) {
  Make({.Channel = false});
  driver->SetDead(true);
  EXPECT_EQ(animator->GetLayerWeight(1), 0.0f);
  // The second call comes while the weight is already 0. Were it saved again, the revival would
  // restore 0 instead of 0.7.
  driver->SetDead(true);
  driver->SetDead(false);
  EXPECT_NEAR(animator->GetLayerWeight(1), 0.7f, 1e-6f);
}

TEST_F(Driver, DeathResetsTriggersAndBlocksPoses) {
  Make({});
  // Leaves a cast trigger pending, which could otherwise still fire after the death.
  driver->Cast();
  driver->SetDead(true);
  EXPECT_FALSE(animator->IsTriggerSet(CharacterAnimator::CastTrigger));
  EXPECT_TRUE(animator->GetBool(CharacterAnimator::DeadParameter));
  driver->Dash();
  EXPECT_FALSE(animator->IsTriggerSet(CharacterAnimator::DashTrigger));
}

TEST_F(Driver, ReleaseLeavesAControllerWithARiseAlone) {
  Make({});
  animator->Play(CharacterAnimator::DeathState);
  animator->Update(0.05f);
  // With a Rise state the release starts no fade, so the body stays in Death.
  driver->Release(0.3f);
  animator->Update(0.05f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName(CharacterAnimator::DeathState));
}

TEST_F(Driver, ReleaseWithoutARiseFadesToLocomotion) {
  Make({.Rise = false});
  animator->Play(CharacterAnimator::DeathState);
  animator->Update(0.05f);
  // Only 0.05 of the 0.3 seconds have passed at the check, so locomotion is still the next state,
  // not the current one.
  driver->Release(0.3f);
  animator->Update(0.05f);
  EXPECT_TRUE(animator->GetNextStateInfo(0).IsName(CharacterAnimator::LocomotionState));
}

TEST_F(Driver, DeathAnimationCompleteFollowsTheDeathState) {
  Make({});
  EXPECT_FALSE(driver->DeathAnimationComplete());
  driver->SetDead(true);
  // The test controller has no transitions, so setting the dead flag alone would never enter
  // Death; the test plays it by hand.
  animator->Play(CharacterAnimator::DeathState);
  animator->Update(0.05f);
  // A state without a clip has no length: complete at once.
  EXPECT_TRUE(driver->DeathAnimationComplete());
}

TEST_F(Driver, WithoutADeathStateTheDeathIsAlwaysComplete) {
  Make({.Death = false});
  // True even though nothing has died: whoever waits for the animation would otherwise wait
  // forever.
  EXPECT_TRUE(driver->DeathAnimationComplete());
}

TEST(DriverWithoutAnimator, StaysDisabledAndAnswersComplete) {
  platform::Platform host;
  host.SetStrict(false);
  auto& body = GameObject::Create("Body");
  auto& driver = body.AddComponent<CharacterAnimator>();
  EXPECT_FALSE(driver.Enabled());
  // Disabling a component doesn't stop direct calls, so these must cope with having no animator.
  driver.Cast();
  driver.SetDead(true);
  EXPECT_TRUE(driver.DeathAnimationComplete());
}

}  // namespace
