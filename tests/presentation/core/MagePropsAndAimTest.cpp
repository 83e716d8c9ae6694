// The mage's props through a rise, press prediction over the mage template,
// and the aim strip's and the lance's rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "game/session/GameLoop.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/NameHash.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/AimLine.h"
#include "presentation/kit/MageProps.h"
#include "presentation/kit/PressFeedback.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::GameObject;
using presentation::MageProps;
using presentation::PlayerView;
using presentation::PredictedPoses;
using sim_testing::At;

// Two fixtures and two plain groups check presentation rules without drawing. The props fixture
// builds a small mage by hand, sets its animator to a point of the rise, steps the props and reads
// the weights that place staff and hat. The press fixture binds the real template to a simulation
// through a game loop; its tests edit the player record, then read which animator triggers were
// set and up to which tick a prediction was noted. The last two groups call static rules with
// fixed-point positions and no platform.
const std::int32_t kRise = platform::StringToHash("Rise");

class MagePropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& root = GameObject::Create("Mage");
    GameObject& model = GameObject::Create("Model", &root.Transform());
    GameObject& hand = GameObject::Create("Hand", &model.Transform());
    hand.Transform().SetLocalPosition({0.3f, 0.9f, 0.0f});
    staff = &GameObject::Create("Staff", &hand.Transform());
    GameObject& shaft = GameObject::Create("Shaft", &staff->Transform());
    auto& shaftRenderer = shaft.AddComponent<platform::MeshRenderer>(
        platform::MeshBuilders::Cylinder(0.03f, 1.6f), nullptr);
    head = &GameObject::Create("Head", &model.Transform());
    head->Transform().SetLocalPosition({0.0f, 1.6f, 0.0f});
    GameObject& hatObject = GameObject::Create("Hat", &head->Transform());
    auto& hat =
        hatObject.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Cone(), nullptr);
    // The loose hat hangs under the root, beside the model, so the head's motion does not carry
    // it.
    GameObject& looseObject = GameObject::Create("Loose", &root.Transform());
    auto& loose =
        looseObject.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Cone(), nullptr);

    platform::AnimatorControllerBuilder b("Props");
    b.AddLayer("Base");
    // Both keys hold the identity rotation, so the clip moves nothing and the props get just its
    // progress. It spans one second, which makes a time in seconds and a fraction of the clip the
    // same number.
    auto clip = std::make_shared<platform::AnimationClip>("Rise", false);
    clip->SetRotation("Model", platform::RotationCurve({{0.0f, platform::IdentityRotation},
                                                        {1.0f, platform::IdentityRotation}}));
    b.AddState("Idle");
    b.AddState("Rise", clip);
    animator = &model.AddComponent<platform::Animator>();
    animator->SetController(b.Build(model.Transform()));

    MageProps::Setup s;
    s.Animator = animator;
    s.Staff = &staff->Transform();
    s.StaffMesh = &shaftRenderer;
    s.Hat = &hat;
    s.Head = &head->Transform();
    s.LooseHat = &loose;
    // Samples are spread evenly over the motion and blended linearly. Progress 0.5 lands on the
    // middle of three, so the rise curve has already reached 1 halfway through.
    s.FallCurve = {0.0f, 0.5f, 1.0f};
    s.RiseCurve = {0.0f, 1.0f, 1.0f};
    // The hover pose is relative to the mage's root: the first test turns this same point into
    // world space with the props' own transform.
    s.StaffHover = {{0.5f, 1.0f, 0.3f}, platform::IdentityRotation};
    s.StaffFloor = {{0.6f, 0.5f, 0.1f}, platform::Euler(90.0f, 0.0f, 0.0f)};
    s.HatSpot = {-0.5f, 0.0f, 0.3f};
    props = &root.AddComponent<MageProps>(std::move(s));
  }
  // Puts the rise at t and lets the props follow. The order matters: the props take their progress
  // from the animator, so stepping them before the update would use the previous state. The zero
  // update enters the state without moving past t.
  void RiseAt(float t) {
    animator->Play(kRise, 0, t);
    animator->Update(0.0f);  // a play lands on the animator's next step
    props->Step(1.0f);
  }

  // Constructed before SetUp creates any object. The pointers below are borrowed, and the fixture
  // deletes none of them.
  platform::Platform host;
  GameObject* staff = nullptr;
  GameObject* head = nullptr;
  platform::Animator* animator = nullptr;
  MageProps* props = nullptr;
};

TEST_F(MagePropsTest, ARisingMageKeepsItsStaffHoveringUntilLateInTheRise) {
  // Snap goes straight to the fallen end without playing a fall: staff weight 1, hat off.
  props->Snap(true);
  ASSERT_TRUE(props->Ready());
  EXPECT_FLOAT_EQ(props->StaffWeight(), 1.0f);
  EXPECT_TRUE(props->HatOff());
  // The rise curve reads 1 here, so the floor pose has no share left. The hand has none yet
  // either, which leaves the staff exactly at the hover point.
  RiseAt(0.5f);
  EXPECT_FLOAT_EQ(props->StaffWeight(), 0.0f);
  EXPECT_FLOAT_EQ(props->HandWeight(), 0.0f);
  const platform::Vector3 hover = props->Transform().TransformPoint({0.5f, 1.0f, 0.3f});
  EXPECT_NEAR(glm::length(staff->Transform().Position() - hover), 0.0f, 1e-4f);
  // 0.8 and 0.97 are the two ends of the hand's window: weight 0 at the first, 1 at the second. By
  // then the worn hat is back as well.
  RiseAt(0.8f);
  EXPECT_FLOAT_EQ(props->HandWeight(), 0.0f);
  RiseAt(0.97f);
  EXPECT_FLOAT_EQ(props->HandWeight(), 1.0f);
  EXPECT_FALSE(props->HatOff());
  EXPECT_TRUE(props->CurrentHat()->Enabled());
}

TEST_F(MagePropsTest, WithACurveOfOneSampleThePropsNeverMove) {
  // A local copy, so the component keeps its old curves until SetAuthoring hands over the changed
  // ones.
  MageProps::Setup s = props->Authoring();
  // One sample leaves no pair to blend between. The props then report not ready, and even a snap
  // to the fallen end leaves the staff weight at 0.
  s.RiseCurve = {1.0f};
  props->SetAuthoring(std::move(s));
  props->Snap(true);
  EXPECT_FALSE(props->Ready());
  EXPECT_FLOAT_EQ(props->StaffWeight(), 0.0f);
  // 0.5 lies before the window opens at 0.8, hence 0.
  EXPECT_FLOAT_EQ(MageProps::Window(0.5f, 0.8f, 0.97f), 0.0f);
  EXPECT_FLOAT_EQ(MageProps::Eval({0.0f, 1.0f}, 0.25f), 0.25f);
}

// Press prediction over the real mage template and a one-player world.
class PressPredictionTest : public ::testing::Test {
 protected:
  // Order counts: the template must be registered before it is instantiated by name, and the
  // simulation must exist before the loop and the view that use it. The player gets Bolt in slot 0
  // and Fireball in slot 1; slot 2 stays empty, which a later test relies on.
  void SetUp() override {
    host.SetStrict(false);
    presentation::RegisterMageTemplate();
    simulation = sim_testing::WorldBuilder()
                     .Player(At(0, 0), sim::AbilityId::Bolt, sim::AbilityId::Fireball)
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    GameObject* mage = platform::Assets::Instantiate(std::string(presentation::MageTemplateName));
    view = mage->GetComponent<PlayerView>();
    view->Bind(loop.get(), 1, {});
    animator = view->TemplateParts().Animator->Animator();
  }
  // Returns the live record, so a test's edits reach the world directly. Player 1 must exist,
  // since the pointer is not checked.
  sim::PlayerState& Me() { return *simulation->World().FindPlayer(1); }
  bool Triggered(const char* name) const {
    return animator->IsTriggerSet(platform::StringToHash(name));
  }
  // A set trigger stays set until it is consumed or reset. Clearing them lets the next check see
  // just what was raised since.
  void ResetTriggers() {
    animator->ResetTrigger(platform::StringToHash("Cast"));
    animator->ResetTrigger(platform::StringToHash("Spell"));
    animator->ResetTrigger(platform::StringToHash("Dash"));
  }

  platform::Platform host;
  // The loop holds a raw pointer to the simulation. Members are destroyed in reverse order, so the
  // loop goes first and the platform last.
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  PlayerView* view = nullptr;
  platform::Animator* animator = nullptr;
};

TEST_F(PressPredictionTest, WithoutAnInputDelayNothingIsPredictedAndEveryCastPoses) {
  EXPECT_EQ(view->InputDelaySeconds(), 0.0f);
  view->PlayPressedPoses(Me());
  for (int key = 0; key <= PredictedPoses::DashKey; ++key)
    EXPECT_EQ(view->Poses().Until(key), PredictedPoses::None);
  // With nothing noted for slot 1, the cast event has no prediction to confirm and raises the pose
  // itself.
  view->Cast(1);
  EXPECT_TRUE(Triggered("Spell"));
}

TEST_F(PressPredictionTest, PrimaryAndASpellInOneFramePlayOneSpellPoseThatTheEventsConfirm) {
  const int tick = simulation->World().Tick;
  // Both buttons are noted until tick + 4, although one pose plays: the spell's wins over the
  // primary's.
  view->PosePresses(Me(), static_cast<int>(sim::Buttons::Primary | sim::Buttons::Secondary),
                    tick + 4);
  EXPECT_TRUE(Triggered("Spell"));
  EXPECT_FALSE(Triggered("Cast"));
  EXPECT_EQ(view->Poses().Until(0), tick + 4);
  EXPECT_EQ(view->Poses().Until(1), tick + 4);
  // The press has already raised Spell; left set, it would hide whether the confirming casts raise
  // it again.
  ResetTriggers();
  // A cast uses up the note of its own slot and stays silent. That is why slot 1 can be silent
  // here and pose on its second cast below.
  view->Cast(1);
  view->Cast(0);
  EXPECT_FALSE(Triggered("Spell"));
  EXPECT_FALSE(Triggered("Cast"));
  view->Cast(1);  // no prediction left: the pose plays
  EXPECT_TRUE(Triggered("Spell"));
}

TEST_F(PressPredictionTest, CoolingEmptyHeldOrDeadSlotsPredictNothing) {
  const sim::SimWorld& world = simulation->World();
  // The baseline is a ready slot. The cases below change a field, check the refusal and put the
  // field back, so that a refusal has one cause.
  EXPECT_TRUE(presentation::PressFeedback::CastPoseReady(world, &Me(), 1));
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 2)) << "empty";
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 4));
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, nullptr, 1));
  Me().CooldownReadyTick[1] = world.Tick + 5;
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 1)) << "cooling";
  Me().CooldownReadyTick[1] = 0;
  // A nonzero effect id means channelling. It blocks the primary too, not just the slot that is
  // held.
  Me().ChannelEffectId = 99;
  Me().ChannelSlot = 1;
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 1)) << "held";
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 0))
      << "primary while channelling";
  Me().ChannelEffectId = 0;
  Me().RootedUntilTick = world.Tick + 3;
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 1)) << "rooted";
  EXPECT_FALSE(presentation::PressFeedback::DashPoseReady(world, &Me()));
  Me().RootedUntilTick = 0;
  Me().DashCharges = 0;
  EXPECT_FALSE(presentation::PressFeedback::DashPoseReady(world, &Me()));
  Me().DashCharges = 1;
  EXPECT_TRUE(presentation::PressFeedback::DashPoseReady(world, &Me()));
  Me().Health = sim::SimScalar::Zero;
  EXPECT_FALSE(presentation::PressFeedback::CastPoseReady(world, &Me(), 1));

  // A press that predicts nothing notes nothing.
  Me().Health = sim::SimScalar(50);
  // Health is back above zero, so the cooldown alone keeps slot 1 from being noted.
  Me().CooldownReadyTick[1] = world.Tick + 5;
  view->PosePresses(Me(), static_cast<int>(sim::Buttons::Secondary | sim::Buttons::SlotQ),
                    world.Tick + 4);
  EXPECT_EQ(view->Poses().Until(1), PredictedPoses::None);
  EXPECT_FALSE(Triggered("Spell"));
  // The first speed holds while the third argument is below the fourth; at equality the second
  // speed takes over.
  EXPECT_FLOAT_EQ(presentation::PressFeedback::RunSpeed(7.0f, 2.0f, 0.05f, 0.1f), 7.0f);
  EXPECT_FLOAT_EQ(presentation::PressFeedback::RunSpeed(7.0f, 2.0f, 0.1f, 0.1f), 2.0f);
}

TEST(AimLineRules, TheStripStartsPastItsOffsetAndStopsAtTheBeamsReach) {
  using presentation::AimLine::Ends;
  sim::Vec2 from;
  sim::Vec2 to;
  // 0.7 with 32 fractional bits: 0.7 × 4294967296, rounded down. It is also the strip's start
  // offset, so a reach of this size leaves no length.
  const sim::SimScalar seventh = sim::SimScalar::FromRaw(3'006'477'107);
  EXPECT_FALSE(Ends(At(1, 1), At(9, 1), seventh, from, to)) << "a reach of 0.7 shows nothing";
  // On refusal both ends are still written, to the body's position, so no stale values remain.
  EXPECT_EQ(from, At(1, 1));
  EXPECT_EQ(to, At(1, 1));
  EXPECT_FALSE(Ends(At(1, 1), At(1, 1), sim::SimScalar(6), from, to)) << "pointer on the body";
  // The pointer is 20 away but the reach is 6, so the strip runs from x = 1.7 to x = 7.
  ASSERT_TRUE(Ends(At(1, 1), At(21, 1), sim::SimScalar(6), from, to));
  // Fixed-point division leaves a few raw units.
  const auto near = [](sim::Vec2 a, sim::Vec2 b) {
    // 256 raw units are about 0.00000006, enough for rounding but far below a visible error.
    return std::abs((a - b).X.Raw) < 256 && std::abs((a - b).Y.Raw) < 256;
  };
  EXPECT_TRUE(near(to, At(7, 1))) << "never past the beam's length";
  EXPECT_TRUE(near(from, sim::Vec2(sim::SimScalar(1) + seventh, sim::SimScalar(1))));
  ASSERT_TRUE(Ends(At(0, 0), At(0, 3), sim::SimScalar(6), from, to));
  EXPECT_TRUE(near(to, At(0, 3))) << "a near pointer ends the strip at the pointer";

  sim::PlayerState player;
  sim::EffectState beam;
  beam.Id = 5;
  beam.Body = sim::Body::Beam;
  beam.Length = sim::SimScalar(6);
  player.Health = sim::SimScalar(10);
  // The player's channel id matches the beam's id. Changing the body kind alone then drops the
  // range from 6 to 0.
  player.ChannelEffectId = 5;
  EXPECT_FLOAT_EQ(presentation::AimLine::ChannelRange(&player, &beam), 6.0f);
  beam.Body = sim::Body::Burst;
  EXPECT_FLOAT_EQ(presentation::AimLine::ChannelRange(&player, &beam), 0.0f);
}

TEST(LanceAimRules, OnlyTheFirstEightSentAimsAreUsedAndTheLiveAimFollows) {
  std::array<sim::Vec2, presentation::LanceAim::MaxSentAims> sent{};
  int asked = 0;
  // Counts its calls, to show that a delay of 12 ticks stops asking at 8, the array's size. Asking
  // starts at k = 1, so element 7 holds the answer for 8.
  const auto all = [&](int k, sim::Vec2& aim) {
    ++asked;
    aim = At(k, 0);
    return true;
  };
  EXPECT_EQ(presentation::LanceAim::CollectSent(12, all, sent), 8);
  EXPECT_EQ(sent[7], At(8, 0));
  EXPECT_EQ(asked, 8);
  // Refuses k = 3. Collecting ends at the first gap, so 1 and 2 count and later aims are not used.
  const auto gap = [](int k, sim::Vec2& aim) {
    aim = At(k, 0);
    return k != 3;
  };
  EXPECT_EQ(presentation::LanceAim::CollectSent(12, gap, sent), 2);
  EXPECT_EQ(presentation::LanceAim::CollectSent(0, all, sent), 1) << "delay 0 asks one tick";

  // No delay: one step toward the live aim, between the ticks by alpha.
  const sim::Vec2 facing = At(1, 0);
  // The live aim is 5 units up, yet the result is (0, 1): a direction of length 1. Alpha 1 takes
  // the whole step.
  const sim::Vec2 ahead =
      presentation::LanceAim::Predicted(facing, At(0, 0), nullptr, 0, At(0, 5), 1.0f, 10, 0, 30, 0);
  EXPECT_EQ(ahead, At(0, 1));
  // Fire tick reached: the facing stays.
  EXPECT_EQ(
      presentation::LanceAim::Predicted(facing, At(0, 0), nullptr, 0, At(0, 5), 1.0f, 10, 0, 10, 0),
      facing);
}

}  // namespace
