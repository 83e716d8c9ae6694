// Building a controller refuses what could not play, naming the part and
// the missing name; binding to a rig that lacks a bone is refused too.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/NameHash.h"
#include "platform/core/Errors.h"
#include "tests/platform/anim/RigFixture.h"

namespace {

using namespace platform;
using velmora::testing::MakeRig;
using velmora::testing::TimeClip;

// Each case adds one faulty part to a controller that builds on its own, then compares the whole
// error message, so a changed word, quote or name in the text fails here.
TEST(ControllerBuild, RefusesMissingBonesStatesAndParametersNamingBoth) {
  Platform host;
  const auto rig = MakeRig();
  auto tail = std::make_shared<AnimationClip>("Swish");
  // MakeRig creates Figure, Hips, Spine and ArmL, so a track for 'Tail' has no bone to drive.
  tail->SetRotation("Tail", RotationCurve({{0.0f, IdentityRotation}}));
  // Returns a fresh builder per call, so what one case adds can't reach the next. 'Idle' moves
  // just Hips, which the rig has; 'Hit' and 'Speed' give the cases a trigger and a float to test.
  auto base = [] {
    return AnimatorControllerBuilder("Hound")
        .AddTrigger("Hit")
        .AddFloat("Speed")
        .AddLayer("Base")
        .AddState("Idle", TimeClip("Idle", 1.0f, 1.0f, true));
  };
  struct Case {
    const char* What;
    std::function<void(AnimatorControllerBuilder&)> Add;
    const char* Message;
  };
  const Case cases[] = {
      {"a clip naming a bone the rig lacks",
       [&](AnimatorControllerBuilder& b) { b.AddState("Wag", tail); },
       "Controller 'Hound': clip 'Swish' of state 'Wag' names bone 'Tail', which the rig "
       "'Figure' lacks."},
      {"a transition to a missing state",
       [](AnimatorControllerBuilder& b) {
         // 'Idle' and 'Hit' both exist, which leaves the destination as the one thing to refuse.
         b.AddTransition({.From = "Idle", .To = "Jump", .Conditions = {{.Parameter = "Hit"}}});
       },
       "Controller 'Hound': transition 'Idle -> Jump' on layer 'Base' goes to state 'Jump', "
       "which the layer lacks."},
      {"a transition from a missing state",
       [](AnimatorControllerBuilder& b) {
         // The exit time satisfies the rule that a transition needs a condition or an exit time,
         // so the missing source is what gets reported.
         b.AddTransition({.From = "Run", .To = "Idle", .HasExitTime = true});
       },
       "Controller 'Hound': transition 'Run -> Idle' on layer 'Base' comes from state 'Run', "
       "which the layer lacks."},
      {"a condition on a missing parameter",
       [](AnimatorControllerBuilder& b) {
         // With no From given, the transition starts from any state, and the message prints that
         // source as 'Any State'.
         b.AddTransition({.To = "Idle", .Conditions = {{.Parameter = "Dead"}}});
       },
       "Controller 'Hound': transition 'Any State -> Idle' on layer 'Base' tests parameter "
       "'Dead', which the controller lacks."},
      {"a float tested as a bool",
       [](AnimatorControllerBuilder& b) {
         // The condition names a parameter but no comparison; that default form is refused for a
         // float.
         b.AddTransition({.To = "Idle", .Conditions = {{.Parameter = "Speed"}}});
       },
       "Controller 'Hound': transition 'Any State -> Idle' on layer 'Base' tests float 'Speed' "
       "in a way that kind cannot be tested."},
      {"a transition that would always fire",
       [](AnimatorControllerBuilder& b) { b.AddTransition({.From = "Idle", .To = "Idle"}); },
       "Controller 'Hound': transition 'Idle -> Idle' on layer 'Base' has neither a condition "
       "nor an exit time."},
      {"a repeated state", [](AnimatorControllerBuilder& b) { b.AddState("Idle"); },
       "Controller 'Hound': state 'Idle' repeats on layer 'Base'."},
      {"a repeated parameter", [](AnimatorControllerBuilder& b) { b.AddBool("Hit"); },
       "Controller 'Hound': parameter 'Hit' repeats 'Hit'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto builder = base();
    // Stays outside the try: adding a faulty part must not throw, since the refusal is expected
    // from Build.
    c.Add(builder);
    try {
      builder.Build(rig.Root->Transform());
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "built";
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // The control: the base builds unaided, so the refusals above stem from what each case added.
  EXPECT_NO_THROW(base().Build(rig.Root->Transform()));
  // No AddLayer comes before AddState here, so the state has no layer to go on.
  EXPECT_THROW(AnimatorControllerBuilder("Loose").AddState("Idle").Build(rig.Root->Transform()),
               ArgumentError);
}

TEST(ControllerBuild, ABuiltControllerAnswersWhatItHasAndBindsOnlyToARigWithItsBones) {
  Platform host;
  const auto rig = MakeRig();
  auto arm = std::make_shared<AnimationClip>("Raise");
  arm->SetRotation("ArmL", RotationCurve({{0.0f, IdentityRotation}}));
  // Layers are numbered in the order added, 'Base' 0 and 'Cast' 1, and a state joins the layer
  // added last before it. A layer and a state may share the name 'Cast'.
  const ControllerPtr controller = AnimatorControllerBuilder("Mage")
                                       .AddFloat("Speed")
                                       .AddLayer("Base")
                                       .AddState("Locomotion", TimeClip("Walk", 1, 1, true))
                                       .AddLayer("Cast", 0.5f)
                                       .AddState("Empty")
                                       .AddState("Cast", arm)
                                       .Build(rig.Root->Transform());
  EXPECT_TRUE(controller->HasParameter(StringToHash("Speed")));
  EXPECT_FALSE(controller->HasParameter(StringToHash("Dead")));
  EXPECT_TRUE(controller->HasState(1, StringToHash("Cast")));
  EXPECT_FALSE(controller->HasState(0, StringToHash("Cast")));
  // Only layers 0 and 1 exist; an index past the end answers false instead of throwing.
  EXPECT_FALSE(controller->HasState(2, StringToHash("Cast")));
  // 'Walk' moves Hips and 'Raise' turns ArmL; 'Empty' has no clip and adds no bone.
  EXPECT_EQ(controller->Bones(), (std::vector<std::string>{"Hips", "ArmL"}));

  // The same controller on a second figure that has no arm.
  GameObject& other = GameObject::Create("Stump");
  // Hips is present, so ArmL is the one bone that can stop the binding.
  GameObject::Create("Hips", &other.Transform());
  auto& animator = other.AddComponent<Animator>();
  try {
    animator.SetController(controller);
    ADD_FAILURE() << "bound";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(),
                 "Animator on 'Stump': controller 'Mage' animates bone 'ArmL', which the rig "
                 "'Stump' lacks.");
  }
  // A refused controller must not stay attached to the animator.
  EXPECT_FALSE(animator.HasController());

  auto& good = rig.Root->AddComponent<Animator>();
  good.SetController(controller);
  EXPECT_EQ(good.GetLayerWeight(1), 0.5f);
  // A layer starts in the first state added to it, here 'Empty' rather than 'Cast'.
  EXPECT_TRUE(good.GetCurrentStateInfo(1).IsName(StringToHash("Empty")));
  EXPECT_EQ(good.LayerName(1), "Cast");
}

}  // namespace
