// The animator over one controller: triggers, bools and floats firing
// transitions, exit times, cross-fades, playing at a time, playback speed,
// layers and their weights, absent names, damped floats and poses that
// hand-set bones survive.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/NameHash.h"
#include "platform/core/Errors.h"
#include "tests/platform/anim/RigFixture.h"

namespace {

using namespace platform;
using velmora::testing::MakeRig;
using velmora::testing::Rig;
using velmora::testing::TimeClip;

// One hash function serves both parameters and states. Attack is therefore used for the trigger
// and for the state of that name, while Dead is the bool and Death the state it leads to.
const std::int32_t Speed = StringToHash("Speed");
const std::int32_t Dead = StringToHash("Dead");
const std::int32_t Attack = StringToHash("Attack");
const std::int32_t Idle = StringToHash("Idle");
const std::int32_t Locomotion = StringToHash("Locomotion");
const std::int32_t Death = StringToHash("Death");
// A sixteenth of a second is exact in binary, so adding frames up gathers no rounding error: 8 of
// them are exactly the 0.5 s of the attack clip.
constexpr float Frame = 1.0f / 16.0f;

// Idle (1 s, loops, code 1), Locomotion (2 s, loops, code 2), Attack
// (0.5 s, code 3) and Death (1 s, code 4) on one layer.
ControllerPtr BaseController(const Transform& rig) {
  // The transitions give no duration, and the tests expect each to switch within one update
  // without a blend. Attack leaves by exit time alone, at one full run of its clip, and Death
  // leaves only once Dead is cleared.
  return AnimatorControllerBuilder("Enemy")
      .AddFloat("Speed")
      .AddBool("Dead")
      .AddTrigger("Attack")
      .AddLayer("Base")
      .AddState("Idle", TimeClip("Idle", 1.0f, 1.0f, true))
      .AddState("Locomotion", TimeClip("Walk", 2.0f, 2.0f, true))
      .AddState("Attack", TimeClip("Swing", 0.5f, 3.0f, false))
      .AddState("Death", TimeClip("Fall", 1.0f, 4.0f, false))
      .AddTransition({.To = "Death", .Conditions = {{.Parameter = "Dead"}}})
      .AddTransition(
          {.From = "Death", .To = "Idle", .Conditions = {{"Dead", ConditionMode::IfNot}}})
      .AddTransition({.From = "Idle",
                      .To = "Locomotion",
                      .Conditions = {{"Speed", ConditionMode::Greater, 0.1f}}})
      .AddTransition({.From = "Locomotion",
                      .To = "Idle",
                      .Conditions = {{"Speed", ConditionMode::Less, 0.1f}}})
      .AddTransition({.From = "Idle", .To = "Attack", .Conditions = {{.Parameter = "Attack"}}})
      .AddTransition({.From = "Attack", .To = "Idle", .HasExitTime = true, .ExitTime = 1.0f})
      .Build(rig);
}

class OneController : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = MakeRig();
    animator = &rig.Root->AddComponent<Animator>();
    animator->SetController(BaseController(rig.Root->Transform()));
  }

  // Declared before rig, so it is built first and destroyed last, and the rig's objects live
  // entirely within the platform's lifetime.
  Platform host;
  Rig rig;
  // Borrowed: it points at the component AddComponent put on rig.Root, which the fixture must not
  // delete.
  Animator* animator = nullptr;
};

// The rows are one continuous run, each starting from the state, time and parameters the row
// before left, so they can't be reordered or dropped alone. Times are normalised by clip length:
// one frame is 0.0625 of Idle, 0.125 of the 0.5 s Attack and 0.03125 of the 2 s Locomotion. Only
// Hips.x is in seconds. Death shows the difference: after 21 frames its time is 1.3125, while the
// pose holds at the clip's last second, 1.0.
TEST_F(OneController, TransitionsCrossFadesPlayAtATimeAndSpeedFollowTheTable) {
  struct Step {
    const char* What;
    std::function<void(Animator&)> Act;
    int Frames;
    float Dt;
    std::int32_t Current;
    float CurrentTime;
    std::int32_t Next;  // 0: not blending
    float NextTime;
    float NextWeight;
    Vector2 Hips;  // x: seconds into the clip (blended), y: the state's code
  };
  auto none = [](Animator&) {};
  const Step steps[] = {
      {"starts in its default state", none, 1, Frame, Idle, 0.0625f, 0, 0, 0, {0.0625f, 1}},
      {"a trigger fires its transition",
       [](Animator& a) { a.SetTrigger(Attack); },
       1,
       Frame,
       Attack,
       0.125f,
       0,
       0,
       0,
       {0.0625f, 3}},
      {"the clip runs to its end and holds", none, 7, Frame, Attack, 1.0f, 0, 0, 0, {0.5f, 3}},
      {"its exit time leaves", none, 1, Frame, Idle, 0.0625f, 0, 0, 0, {0.0625f, 1}},
      {"the spent trigger fires nothing more", none, 3, Frame, Idle, 0.25f, 0, 0, 0, {0.25f, 1}},
      {"a float over its threshold",
       [](Animator& a) { a.SetFloat(Speed, 0.5f); },
       1,
       Frame,
       Locomotion,
       0.03125f,
       0,
       0,
       0,
       {0.0625f, 2}},
      {"a float under another",
       [](Animator& a) { a.SetFloat(Speed, 0.05f); },
       1,
       Frame,
       Idle,
       0.0625f,
       0,
       0,
       0,
       {0.0625f, 1}},
      {"a bool fires its transition",
       [](Animator& a) { a.SetBool(Dead, true); },
       1,
       Frame,
       Death,
       0.0625f,
       0,
       0,
       0,
       {0.0625f, 4}},
      {"and holds it while set", none, 20, Frame, Death, 1.3125f, 0, 0, 0, {1.0f, 4}},
      {"clearing it lets go",
       [](Animator& a) { a.SetBool(Dead, false); },
       1,
       Frame,
       Idle,
       0.0625f,
       0,
       0,
       0,
       {0.0625f, 1}},
      {"a cross-fade of 0.25 s from 0.1, frame 1",
       [](Animator& a) {
         // Speed is raised first so that Locomotion is not left again once the fade is over. The
         // start of 0.1 is normalised: one frame later it is 0.13125, or 0.2625 s. At weight
         // 0.0625 / 0.25 = 0.25 the hips are at 0.75 * 0.125 + 0.25 * 0.2625 = 0.159375, and the
         // code is 0.75 * 1 + 0.25 * 2 = 1.25.
         a.SetFloat(Speed, 0.5f);
         a.CrossFadeInFixedTime(Locomotion, 0.25f, 0, 0.1f);
       },
       1,
       Frame,
       Idle,
       0.125f,
       Locomotion,
       0.13125f,
       0.25f,
       {0.159375f, 1.25f}},
      {"frame 2", none, 1, Frame, Idle, 0.1875f, Locomotion, 0.1625f, 0.5f, {0.25625f, 1.5f}},
      {"frame 3", none, 1, Frame, Idle, 0.25f, Locomotion, 0.19375f, 0.75f, {0.353125f, 1.75f}},
      {"frame 4 ends it", none, 1, Frame, Locomotion, 0.225f, 0, 0, 0, {0.45f, 2}},
      {"playing at 0.5 samples half the clip's length",
       [](Animator& a) { a.Play(Attack, 0, 0.5f); },
       1,
       0.0f,
       Attack,
       0.5f,
       0,
       0,
       0,
       {0.25f, 3}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act(*animator);
    // Act ran once before these updates, so a row with several frames shows what one action leads
    // to. With a step of 0, as in the last row, the pose is sampled without time moving on.
    for (int f = 0; f < step.Frames; ++f) animator->Update(step.Dt);
    const AnimatorStateInfo current = animator->GetCurrentStateInfo(0);
    const AnimatorStateInfo next = animator->GetNextStateInfo(0);
    EXPECT_EQ(HashName(current.NameHash), HashName(step.Current));
    EXPECT_NEAR(current.NormalizedTime, step.CurrentTime, 1e-5f);
    EXPECT_EQ(animator->IsInTransition(0), step.Next != 0);
    // Outside a blend the next state's hash must be 0, which also matches the table's 0. Its time
    // is then not checked.
    EXPECT_EQ(next.NameHash, step.Next);
    if (step.Next != 0) {
      EXPECT_NEAR(next.NormalizedTime, step.NextTime, 1e-5f);
    }
    EXPECT_NEAR(animator->TransitionProgress(0), step.NextWeight, 1e-6f);
    EXPECT_NEAR(rig.Hips->LocalPosition().x, step.Hips.x, 1e-5f);
    EXPECT_NEAR(rig.Hips->LocalPosition().y, step.Hips.y, 1e-5f);
    EXPECT_FALSE(animator->IsTriggerSet(Attack)) << "a trigger outlived its transition";
  }
  // Playing states and firing transitions must leave the parameters at the values last set.
  EXPECT_TRUE(animator->GetBool(Dead) == false && animator->GetFloat(Speed) == 0.5f);

  // The 0.5 s attack from its start: updates until its normalised time
  // reaches 1.
  for (auto [speed, frames] : {std::pair{1.0f, 8}, std::pair{2.0f, 4}}) {
    SCOPED_TRACE(speed);
    animator->SetSpeed(speed);
    animator->Play(Attack, 0, 0.0f);
    // This update puts the state at its start without moving it on, so it is not counted. From
    // there the 0.5 s clip takes 8 frames at speed 1 and 4 at speed 2; had it already advanced,
    // the counts would be one lower.
    animator->Update(Frame);
    int taken = 0;
    // The limit of 100 ends the loop if the time never reaches 1. At exactly 1 the state is still
    // Attack, as its exit transition fires on the following update.
    do {
      animator->Update(Frame);
      ++taken;
    } while (animator->GetCurrentStateInfo(0).NormalizedTime < 1.0f && taken < 100);
    EXPECT_EQ(taken, frames);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName(Attack));
  }
}

TEST_F(OneController, ACrossFadeCutShortGoesOnFromTheStateWithMoreWeight) {
  // Blending layers take no automatic transitions; Idle takes none at rest.
  for (auto [frames, from] : {std::pair{1, Idle}, std::pair{3, Locomotion}}) {
    SCOPED_TRACE(frames);
    // Play also drops the blend left over from the previous pass, so both passes start from Idle
    // at rest.
    animator->Play(Idle);
    animator->Update(Frame);
    animator->CrossFadeInFixedTime(Locomotion, 0.25f);
    for (int f = 0; f < frames; ++f) animator->Update(Frame);
    animator->CrossFadeInFixedTime(Attack, 0.25f, 0, 0.2f);
    animator->Update(Frame);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName(from));
    EXPECT_TRUE(animator->GetNextStateInfo(0).IsName(Attack));
    // The second fade starts afresh: Attack begins at 0.2 and gains 0.0625 / 0.5 = 0.125 in one
    // frame, while the progress is back at one frame out of four.
    EXPECT_NEAR(animator->GetNextStateInfo(0).NormalizedTime, 0.325f, 1e-6f);
    EXPECT_NEAR(animator->TransitionProgress(0), 0.25f, 1e-6f);
  }
}

TEST_F(OneController, AbsentParametersAndStatesAreReportedAndChangeNothingOrFailWhenStrict) {
  const std::int32_t jump = StringToHash("Jump");
  const std::int32_t spell = StringToHash("Spell");
  EXPECT_TRUE(animator->HasParameter(Speed));
  EXPECT_TRUE(animator->HasParameter(Attack));
  EXPECT_FALSE(animator->HasParameter(spell));
  EXPECT_TRUE(animator->HasState(0, Death));
  EXPECT_FALSE(animator->HasState(0, jump));
  EXPECT_FALSE(animator->HasState(1, Idle));
  EXPECT_EQ(animator->LayerCount(), 1);
  EXPECT_EQ(animator->LayerName(0), "Base");

  animator->Update(Frame);
  // Kept so that the pose can be compared exactly after the calls below.
  const Vector3 hips = rig.Hips->LocalPosition();
  // Absent names and the wrong kind of parameter: nothing happens.
  animator->SetTrigger(spell);
  animator->SetFloat(spell, 3.0f);
  animator->SetBool(Speed, true);
  animator->SetTrigger(Speed);
  animator->Play(jump, 0, 0.5f);
  animator->CrossFadeInFixedTime(jump, 0.2f, 0, 0.0f);
  // Death exists, but the controller has one layer, so here it is the layer that is absent.
  animator->Play(Death, 3, 0.0f);
  animator->SetLayerWeight(2, 0.5f);
  // A step of 0 applies whatever the calls may have queued without advancing Idle, so any change
  // in the pose would come from them.
  animator->Update(0.0f);
  EXPECT_EQ(rig.Hips->LocalPosition(), hips);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName(Idle));
  // Speed is still 0 although SetBool and SetTrigger were called on it, and reading an absent
  // float gives 0.
  EXPECT_EQ(animator->GetFloat(Speed), 0.0f);
  EXPECT_EQ(animator->GetFloat(spell), 0.0f);

  // Strictness belongs to the platform and takes effect on an animator that already exists. The
  // same kinds of call that did nothing above must now throw.
  host.SetStrict(true);
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  };
  // The setters receive only hashes, yet the messages must show the text, even for "Sped", which
  // is hashed inside the call. A known name of the wrong kind gets a message naming the kind that
  // was asked for.
  const Case cases[] = {
      {"trigger", [&] { animator->SetTrigger(spell); }, "Unknown animator parameter 'Spell'."},
      {"float", [&] { animator->SetFloat(StringToHash("Sped"), 1.0f); },
       "Unknown animator parameter 'Sped'."},
      {"wrong kind", [&] { animator->SetBool(Speed, true); },
       "Unknown animator bool parameter 'Speed'."},
      {"state", [&] { animator->Play(jump); }, "Unknown animator state 'Jump'."},
      {"cross-fade", [&] { animator->CrossFadeInFixedTime(jump, 0.1f); },
       "Unknown animator state 'Jump'."},
      {"layer", [&] { animator->SetLayerWeight(1, 1.0f); }, "Unknown animator layer '1'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      ADD_FAILURE() << "no error";
    } catch (const UnknownNameError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // The queries stay quiet: they are how a caller avoids the failure.
  EXPECT_FALSE(animator->HasParameter(spell));
  EXPECT_FALSE(animator->HasState(0, jump));
}

// The base layer puts the hips at x = 0 and the upper one at x = 2 turned by 90 degrees, so weight
// 0.5 must give x = 1 and 45 degrees. Only the upper clip moves ArmL, which makes that bone the
// one to show what a layer does with nothing below it.
TEST(AnimatorLayers, WeightZeroChangesNoBoneAndHalfBlendsHalfwayOverTheLayerBelow) {
  Platform host;
  Rig rig = MakeRig();
  auto base = std::make_shared<AnimationClip>("Stand");
  base->SetPosition("Hips", VectorCurve({{0.0f, {0.0f, 1.0f, 0.0f}}}));
  base->SetRotation("Hips", RotationCurve({{0.0f, IdentityRotation}}));
  auto upper = std::make_shared<AnimationClip>("Cast");
  upper->SetPosition("Hips", VectorCurve({{0.0f, {2.0f, 1.0f, 0.0f}}}));
  upper->SetRotation("Hips", RotationCurve({{0.0f, AngleAxis(90.0f, Axes::Up)}}));
  upper->SetScale("ArmL", VectorCurve({{0.0f, {3.0f, 3.0f, 3.0f}}}));
  auto& animator = rig.Root->AddComponent<Animator>();
  // Empty is added before Cast, so Cast has to be named as the default for the upper layer to
  // start in it. Build binds the rig here, before the arm is scaled by hand, which fixes the rest
  // pose used further down.
  animator.SetController(AnimatorControllerBuilder("Mage")
                             .AddLayer("Base")
                             .AddState("Stand", base)
                             .AddLayer("Cast", 0.0f)
                             .AddState("Empty")
                             .AddState("Cast", upper)
                             .SetDefaultState("Cast")
                             .Build(rig.Root->Transform()));
  // A bone a view posed by hand before the frame.
  rig.ArmL->SetLocalScale({1.5f, 1.5f, 1.5f});

  animator.Update(Frame);
  EXPECT_EQ(rig.Hips->LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(rig.Hips->LocalRotation(), IdentityRotation);
  EXPECT_EQ(rig.ArmL->LocalScale(), Vector3(1.5f)) << "weight 0 moved a bone";

  // With the rest scale of 1 the arm comes to (1 + 3) / 2 = 2. Blending with the hand-set 1.5
  // would give 2.25 instead.
  animator.SetLayerWeight(1, 0.5f);
  animator.Update(Frame);
  EXPECT_NEAR(glm::distance(rig.Hips->LocalPosition(), Vector3(1.0f, 1.0f, 0.0f)), 0.0f, 1e-6f);
  const Quaternion halfway = AngleAxis(45.0f, Axes::Up);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and its
  // absolute value is compared.
  EXPECT_NEAR(std::abs(glm::dot(rig.Hips->LocalRotation(), halfway)), 1.0f, 1e-6f);
  // Over no lower layer, the blend is with the rest pose taken at binding.
  EXPECT_NEAR(rig.ArmL->LocalScale().x, 2.0f, 1e-6f);

  // An empty state poses nothing: the bone stays as a view leaves it.
  animator.SetLayerWeight(1, 1.0f);
  // The empty state plays at full weight, the strongest case: even so, the hips must fall back to
  // the base layer's position and the arm must keep its scale.
  animator.Play(StringToHash("Empty"), 1);
  rig.ArmL->SetLocalScale({0.7f, 0.7f, 0.7f});
  animator.Update(Frame);
  EXPECT_EQ(rig.ArmL->LocalScale(), Vector3(0.7f));
  EXPECT_EQ(rig.Hips->LocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
}

// Sets the arm by hand after the animator has run.
class HandPose final : public Component {
 public:
  // Must be set before the first frame runs, since the hook uses it without a check.
  platform::Transform* Arm = nullptr;

 protected:
  void OnAfterFrame() override { Arm->SetLocalRotation(AngleAxis(30.0f, Axes::Forward)); }
};

TEST(AnimatorFrame, RunsEachFrameByScaledTimeAndLeavesAfterFrameHooksTheLastWord) {
  Platform host;
  Rig rig = MakeRig();
  auto wave = std::make_shared<AnimationClip>("Wave", true);
  wave->SetPosition("Hips", VectorCurve({{0.0f, {0.0f, 1.0f, 0.0f}}, {1.0f, {1.0f, 1.0f, 0.0f}}}));
  wave->SetRotation(
      "ArmL", RotationCurve({{0.0f, IdentityRotation}, {1.0f, AngleAxis(90.0f, Axes::Forward)}}));
  auto& animator = rig.Root->AddComponent<Animator>();
  animator.SetController(AnimatorControllerBuilder("Waver")
                             .AddLayer("Base")
                             .AddState("Wave", wave)
                             .Build(rig.Root->Transform()));
  rig.Root->AddComponent<HandPose>().Arm = rig.ArmL;
  // Two frames of 0.125 s bring the one-second clip to 0.25, so the hips are at x = 0.25. The clip
  // alone would turn the arm to about 22.5 degrees; the 30 seen here are from the hook that ran
  // later in the frame.
  host.Step(0.125, 2);
  EXPECT_NEAR(rig.Hips->LocalPosition().x, 0.25f, 1e-6f);
  EXPECT_EQ(rig.ArmL->LocalRotation(), AngleAxis(30.0f, Axes::Forward));
  animator.SetEnabled(false);
  // If the animator still ran, this frame would move the hips on to 0.375.
  host.Step(0.125);
  EXPECT_NEAR(rig.Hips->LocalPosition().x, 0.25f, 1e-6f) << "a disabled animator ran";
}

TEST(DampedFloat, MovesTowardItsTargetWithoutOvershootAndReachesItWithinTheDampTime) {
  struct Case {
    const char* What;
    float DampTime;
    float Dt;
    float Start;
    float Target;
  };
  const Case cases[] = {
      {"the driver's 0.08 s at 60 fps", 0.08f, 1.0f / 60.0f, 0.0f, 1.0f},
      {"slowing down at 144 fps", 0.08f, 1.0f / 144.0f, 1.0f, 0.0f},
      {"0.25 s at 30 fps", 0.25f, 1.0f / 30.0f, -0.5f, 0.5f},
      {"a frame longer than the damp time", 0.05f, 0.1f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Platform host;
    Rig rig = MakeRig();
    auto& animator = rig.Root->AddComponent<Animator>();
    // A new animator for each case takes Start as the parameter's default, so no damping carries
    // over from the case before.
    animator.SetController(AnimatorControllerBuilder("Damped")
                               .AddFloat("Speed", c.Start)
                               .AddLayer("Base")
                               .AddState("Idle")
                               .Build(rig.Root->Transform()));
    // The sign lets one pair of checks serve both directions. Falling from 1 to 0, a value of 0.4
    // gives (0.4 - 0) * -1 = -0.4, which is not past the target, while -0.1 would give 0.1 and
    // fail.
    const float direction = c.Target > c.Start ? 1.0f : -1.0f;
    float previous = c.Start;
    float elapsed = 0.0f;
    // Whole frames, and the last one cut to end on the damp time, unless a
    // single frame is longer than it.
    while (elapsed < c.DampTime - 1e-7f) {
      // At 60 fps a damp time of 0.08 s takes four whole frames and a fifth of about 0.0133 s.
      // With a frame of 0.1 s and a damp time of 0.05 s the loop runs once, on the whole frame,
      // which must not overshoot either.
      const float step = c.Dt > c.DampTime ? c.Dt : std::min(c.Dt, c.DampTime - elapsed);
      // The damped setter moves the parameter itself by the step it is given, so no Update is
      // needed between calls.
      animator.SetFloat(Speed, c.Target, c.DampTime, step);
      elapsed += step;
      const float value = animator.GetFloat(Speed);
      EXPECT_LE((value - c.Target) * direction, 0.0f) << "past the target";
      EXPECT_GE((value - previous) * direction, 0.0f) << "moving away";
      previous = value;
    }
    // The tolerance is a thousandth of the distance travelled, so a damping that only gets near
    // its target in the given time fails.
    EXPECT_NEAR(animator.GetFloat(Speed), c.Target, 1e-3f * std::abs(c.Target - c.Start));
  }
}

}  // namespace
