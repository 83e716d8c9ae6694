// The Warden view's stance on its bones: the pose tables of the intro roar,
// the thunder call and the turning lean; a cancelled wind-up releasing to
// rest over 0.6 s and a struck one recovering; offsets that never pile up;
// a suppressed body written back once and then left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenPosture;
using presentation::WardenStance;
using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using Pose = WardenStance::Pose;
namespace L = presentation::WardenLook;

// Frame advances the host by this much, and the tests that time a release or a recovery add it to
// find the clock at the end of the coming frame.
constexpr double kTick = 1.0 / 30.0;

// Degrees between two rotations, precise for small angles.
float Angle(platform::Quaternion a, platform::Quaternion b) {
  // The turn that leads from a to b. Its vector part has the length of the sine of half the angle,
  // which stays accurate near zero, where an arc cosine of w would lose its digits.
  const platform::Quaternion d = glm::inverse(a) * b;
  const float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // q and -q are the same rotation, so the sign of w is dropped and the result lies between 0 and
  // 180 degrees.
  return 2.0f * std::atan2(v, std::fabs(d.w)) * 57.2957795f;
}

TEST(WardenStanceTables, IntroThunderAndTurnPoses) {
  EXPECT_EQ(L::IntroPose(0.0f), Pose::Rest);
  EXPECT_EQ(L::IntroPose(0.5f), L::IntroGather);
  EXPECT_EQ(L::IntroPose(0.62f), L::IntroGather) << "the gather holds until 0.63 s";
  EXPECT_EQ(L::IntroPose(0.75f), L::IntroRoar);
  EXPECT_EQ(L::IntroPose(1.1f), L::IntroRoar);
  EXPECT_EQ(L::IntroPose(1.5f), Pose::Rest);
  EXPECT_NEAR(L::IntroPose(1.3f).Swell, 0.04f, 1e-5f) << "halfway back from the roar";
  // 0.69 s is halfway through the 0.12 s from the end of the gather at 0.63 s to the roar at 0.75
  // s. The blend is squared, so only a quarter of the 2 degree change is done: -18 + 0.5 = -17.5.
  EXPECT_NEAR(L::IntroPose(0.69f).NeckPitch, -18.0f + 2.0f * 0.25f, 1e-4f);  // s = 0.5, s^2
  EXPECT_EQ(L::IntroGather.Left, (WardenStance::Arm{25.0f, 0.0f, 8.0f}));
  EXPECT_EQ(L::IntroRoar.Right, (WardenStance::Arm{-12.0f, 0.0f, 92.0f}));

  // With false the call pose is there in full at once; with true the arms rise to it from rest.
  EXPECT_EQ(L::ThunderPose(false, 0.0f, 2.0f), L::ThunderCall);
  EXPECT_EQ(L::ThunderPose(true, 0.0f, 2.0f), Pose::Rest);
  EXPECT_EQ(L::ThunderPose(true, 0.4f, 2.0f), L::ThunderCall) << "risen within 0.4 s";
  // A 0.6 s wind-up raises the arms within 0.27 s.
  EXPECT_EQ(L::ThunderPose(true, 0.27f, 0.6f), L::ThunderCall);
  // Half of the 0.27 s rise gives half of the 160 degree roll.
  EXPECT_NEAR(L::ThunderPose(true, 0.135f, 0.6f).Left.Roll, 80.0f, 1e-3f);
  EXPECT_EQ(L::ThunderCall.Left, (WardenStance::Arm{-15.0f, 0.0f, 160.0f}));
  EXPECT_FLOAT_EQ(L::ThunderCall.Shudder, 0.6f);

  // The yaws follow the sign of the turn, but the crouch and the forward pitch don't: a turn of
  // -0.5 still crouches by 0.09 and pitches by 4.
  const Pose lean = L::AddTurn(Pose::Rest, -0.5f);
  EXPECT_FLOAT_EQ(lean.Crouch, 0.09f);
  EXPECT_FLOAT_EQ(lean.TorsoYaw, -11.0f);
  EXPECT_FLOAT_EQ(lean.AbdomenYaw, -5.0f);
  EXPECT_FLOAT_EQ(lean.TorsoPitch, 4.0f);
  // The lean's crouch isn't added to the pose's own; the deeper of the two wins.
  EXPECT_FLOAT_EQ(L::AddTurn(L::IntroGather, 1.0f).Crouch, 0.5f) << "the deeper crouch stays";

  // The second argument is the share of the wind-up already gone: 0.25 of 2 s leaves 1.5 s until
  // the strike. A share above 1 is held at the strike itself, so 3.0 leaves 0 s and not a negative
  // time.
  EXPECT_EQ(L::WindPose(WardenStance::Kind::Overhead, 0.25f, 2.0f),
            WardenStance::At(WardenStance::Kind::Overhead, 1.5f, 2.0f));
  EXPECT_EQ(L::WindPose(WardenStance::Kind::Overhead, 3.0f, 2.0f),
            WardenStance::At(WardenStance::Kind::Overhead, 0.0f, 2.0f));
  // Easing needs both flags and a time strictly under the blend's length: 0.34 s still eases, 0.35
  // s no longer does.
  EXPECT_TRUE(L::ChainEases(true, true, 0.34f, L::ChainBlendSeconds));
  EXPECT_FALSE(L::ChainEases(true, true, 0.35f, L::ChainBlendSeconds));
  EXPECT_FALSE(L::ChainEases(true, false, 0.1f, L::ChainBlendSeconds));
  EXPECT_FALSE(L::ChainEases(false, true, 0.1f, L::ChainBlendSeconds));
}

class WardenStanceView : public ::testing::Test {
 protected:
  // Order matters here: the assets and the telegraph template are registered before the library
  // names them, the body is built before the view is added to it, and the view is bound before its
  // first frame. The bones are then taken from the view's own body, so the tests turn the very
  // transforms it writes.
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, sim::Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Fractured;
    world.Tick = 100;
    object = &platform::GameObject::Create("Warden");
    presentation::WardenBody::Build(*object);
    view = &object->AddComponent<WardenView>();
    view->Bind(&loop, id, &library, {}, {});
    State(AiAttack::None, AiStage::Idle, 90, 0);
    torso = view->Body().Torso.Get();
    shoulder = view->Body().ShoulderL.Get();
    model = view->Body().Model.Get();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use these
    // pointers without checking them again.
    ASSERT_NE(torso, nullptr);
    ASSERT_NE(shoulder, nullptr);
    // One idle frame runs before the rest values are stored, so they hold what the view leaves on
    // the bones without a stance. The later comparisons with rest are measured against this.
    Frame(100);
    restTorso = torso->LocalRotation();
    restShoulder = shoulder->LocalRotation();
    restScale = model->LocalScale();
  }

  sim::WardenState& Warden() { return *world.Warden; }
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // Two clocks are driven apart: the world tick is set to whatever is passed, while the host's
  // time moves on by 1/30 s per call. Repeating the same tick therefore freezes the fight's
  // records and lets the view's timed releases run. The world itself isn't stepped, so the records
  // stay as the test wrote them.
  void Frame(int tick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(kTick);
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  // Declared before the loop, which takes its address.
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  platform::GameObject* object = nullptr;
  WardenView* view = nullptr;
  platform::Transform* torso = nullptr;
  platform::Transform* shoulder = nullptr;
  platform::Transform* model = nullptr;
  platform::Quaternion restTorso{}, restShoulder{};
  platform::Vector3 restScale{};
};

TEST_F(WardenStanceView, ACancelledWindUpReleasesToRestOver06Seconds) {
  // A wind-up of 60 ticks, 2 s; the frames stop at tick 130, about halfway, so the cancel comes
  // well before the strike.
  State(AiAttack::RiftSlam, AiStage::WindUp, 101, 161);
  for (int t = 101; t <= 130; ++t) Frame(t);
  EXPECT_EQ(view->StanceKind(), WardenStance::Kind::Overhead);
  EXPECT_TRUE(view->StanceApplied());
  EXPECT_GT(Angle(torso->LocalRotation(), restTorso), 1.0f) << "the wind-up leans the torso";
  // Copied before the cancel, because the release has to start from the pose the body last showed.
  const Pose last = view->StancePose();

  view->OnTelegraphCancelled();
  State(AiAttack::None, AiStage::Idle, 131, 0);
  // Taken before the frame but set to the time at its end, since the release starts within that
  // frame. The waits below are measured from here.
  const float endAt = platform::Time::ScaledTime() + static_cast<float>(kTick);
  Frame(131);
  EXPECT_EQ(view->StancePose(), WardenStance::Release(last, 0.0f));
  // Still releasing just before 0.6 s, at rest from then on.
  while (platform::Time::ScaledTime() - endAt < 0.55f) Frame(131);
  // The kind stays on while the pose fades, so None means that the release is over, not only that
  // the wind-up has ended.
  EXPECT_EQ(view->StanceKind(), WardenStance::Kind::Overhead);
  while (platform::Time::ScaledTime() - endAt < 0.6f + 1e-4f) Frame(131);
  // The extra 1e-4 s in the wait keeps float rounding from reading the state one frame before the
  // release ends.
  EXPECT_EQ(view->StanceKind(), WardenStance::Kind::None);
  EXPECT_EQ(view->StancePose(), Pose::Rest);
  // The pose alone could be at rest while the bones still held the last offsets, so the transforms
  // and the model's scale are checked too.
  EXPECT_LT(Angle(torso->LocalRotation(), restTorso), 0.01f) << "back on the rest rotation";
  EXPECT_LT(Angle(shoulder->LocalRotation(), restShoulder), 0.01f);
  EXPECT_NEAR(model->LocalScale().x, restScale.x, 1e-6f);
}

TEST_F(WardenStanceView, AStruckWindUpPlaysItsKindsRecovery) {
  State(AiAttack::RiftSlam, AiStage::WindUp, 101, 131);
  for (int t = 101; t <= 130; ++t) Frame(t);
  // The active stage begins on the tick where the wind-up ended and no cancel is sent; this is
  // what sets a strike apart from the cancelled case.
  State(AiAttack::RiftSlam, AiStage::Active, 131, 150);
  const float endAt = platform::Time::ScaledTime() + static_cast<float>(kTick);
  Frame(131);
  EXPECT_EQ(view->StancePose(), WardenStance::At(WardenStance::Kind::Overhead, 0.0f, 1.0f));
  while (platform::Time::ScaledTime() - endAt < 0.85f) Frame(131);
  // 0.85 s is past the 0.6 s of a release, so a body still in its stance here is playing the
  // slam's own recovery.
  EXPECT_EQ(view->StanceKind(), WardenStance::Kind::Overhead) << "recovers for 0.9 s";
  while (platform::Time::ScaledTime() - endAt < 0.9f + 1e-4f) Frame(131);
  EXPECT_EQ(view->StanceKind(), WardenStance::Kind::None);
}

TEST_F(WardenStanceView, OffsetsNeverPileUpOnABoneNothingElseTurns) {
  // The world tick holds still, so every frame asks for the same pose.
  State(AiAttack::VelmoraNova, AiStage::WindUp, 101, 200);
  for (int f = 0; f < 30; ++f) Frame(120);  // the body's turn and lean settle
  const platform::Quaternion first = torso->LocalRotation();
  // Makes sure there is an offset to pile up at all; with the torso at rest the comparison below
  // would pass without testing anything.
  ASSERT_GT(Angle(first, restTorso), 1.0f);
  // Another 3 s of the same pose. An offset laid on the previous frame's result instead of the
  // rest rotation would turn the torso further on every frame.
  for (int f = 0; f < 90; ++f) Frame(120);
  EXPECT_LT(Angle(torso->LocalRotation(), first), 1e-3f);

  // Something else turns the bone: the same offset goes on top of the new
  // rest (the offset is a world turn, so local = first * rest^-1 * new rest).
  const platform::Quaternion moved = platform::AngleAxis(30.0f, platform::Axes::Up) * restTorso;
  torso->SetLocalRotation(moved);
  // The view has to notice that the bone no longer holds what it wrote and take the new rotation
  // as its rest.
  Frame(120);
  EXPECT_LT(Angle(torso->LocalRotation(), first * glm::inverse(restTorso) * moved), 1e-2f);
  // The new rest is adopted once: holding the pose for another second must not shift it again.
  for (int f = 0; f < 30; ++f) Frame(120);
  EXPECT_LT(Angle(torso->LocalRotation(), first * glm::inverse(restTorso) * moved), 1e-2f);
}

TEST_F(WardenStanceView, ASuppressedBodyIsWrittenBackOnceAndThenLeftAlone) {
  State(AiAttack::RiftSlam, AiStage::WindUp, 101, 161);
  for (int t = 101; t <= 120; ++t) Frame(t);
  ASSERT_TRUE(view->StanceApplied());
  // The glow has to be lit first, or its fall to 0 below would show nothing.
  ASSERT_GT(view->StanceGlow(), 0.0f);
  // A stagger slumps the body fully at once: suppress 1.
  State(AiAttack::None, AiStage::Staggered, 121, 400);
  // 12 frames are 0.4 s, twice the slump's ease, so the amount has reached exactly 1.
  for (int f = 0; f < 12; ++f) Frame(121);  // the slump eases in over 0.2 s
  ASSERT_EQ(view->SlumpAmount(), 1.0f);
  EXPECT_FALSE(view->StanceApplied());
  EXPECT_EQ(view->StanceGlow(), 0.0f);
  EXPECT_LT(Angle(torso->LocalRotation(), restTorso), 0.01f) << "zero offsets written once";
  const platform::Quaternion away = platform::AngleAxis(40.0f, platform::Axes::Right);
  torso->SetLocalRotation(away);
  // Two frames, so a write that came one frame late would be caught as well.
  Frame(122);
  Frame(123);
  EXPECT_TRUE(WardenPosture::Same(torso->LocalRotation(), away)) << "then left alone";
}

TEST_F(WardenStanceView, BonesAndFistsAreFoundByName) {
  EXPECT_EQ(WardenPosture::FindBone(*model, "Missing").T.Get(), nullptr);
  EXPECT_EQ(WardenPosture::FindBone(*model, "Torso").T.Get(), torso);
  EXPECT_GT(view->FistReach(), 0.0f);
  // A view on an object with no body and without a Bind has no fists to measure. It answers with
  // minus infinity, which lies below any real reach, rather than a 0 that could be taken for one.
  platform::GameObject& bare = platform::GameObject::Create("Bare");
  auto& lone = bare.AddComponent<WardenView>();
  EXPECT_EQ(lone.FistReach(), -std::numeric_limits<float>::infinity());
}

}  // namespace
