// The Warden's facing while it aims arc lines (locked onto the lane nearest
// its target, catching up over 0.2 s, easing back once free) and the
// opening's roar, shaken once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"

namespace {

namespace FeedbackRules = presentation::FeedbackRules;
using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

// One frame for each sim tick, 30 a second. Tick counts become seconds by dividing by 30, so tick
// 138 is 38 / 30 = 1.27 s after a stage that began at 100.
constexpr double kTick = 1.0 / 30.0;
constexpr float kPi = 3.14159265f;

Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// b - a folded into (-180, 180].
float Delta(float a, float b) { return -presentation::WardenLook::WrappedDelta(a, b); }

// Drives a real view from a hand-written world. Member order matters: `host` comes first so that
// the platform exists before the rest and is torn down last, and `loop` follows `world` because it
// takes its address.
class WardenFacing : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    // `Warden()` dereferences this pointer, so the state has to exist before the lines below fill
    // it in.
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Fractured;
    Warden().Facing = V(1.0f, 0.0f);
    Warden().Aim = V(1.0f, 0.0f);
    world.Tick = 100;
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    // The view is given the addresses of the fixture's loop and library, so later edits to the
    // world reach it through them. The callback keeps only the tier of each shake.
    view->Bind(&loop, id, &library, {},
               [this](Vec2, FeedbackRules::ShakeTier tier) { shakes.push_back(tier); });
  }

  sim::WardenState& Warden() { return *world.Warden; }
  // Writes the stage straight into the world; the view notices with the next `Frame`. An end tick
  // of 0 is used for idling with no set end.
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // The clocks must be set before the host steps, since the view's update reads them. Passing the
  // same tick twice lets frame time go by while the sim stands still.
  void Frame(int tick, double seconds = kTick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(seconds);
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  WardenView* view = nullptr;
  std::vector<FeedbackRules::ShakeTier> shakes;
};

TEST_F(WardenFacing, ArcLinesLockOntoTheTargetsLaneAndEaseBackOnceFree) {
  const int lanes = sim::WardenRules::ArcLineCount(1);
  // Lane 1 exists only with two lanes or more.
  ASSERT_GE(lanes, 2);
  // The target stands on lane 1's bearing; world yaw is 90° less the sim angle.
  const float bearing = 360.0f / static_cast<float>(lanes);
  // Places the target 8 m out on lane 1. With 6 lanes, say, the bearing would be 60° and the
  // position about (4, 6.93).
  sim::PlayerState& target = world.AddPlayer(
      V(8.0f * std::cos(bearing * kPi / 180.0f), 8.0f * std::sin(bearing * kPi / 180.0f)),
      sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  Warden().TargetId = target.Id;
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  ASSERT_NEAR(view->BodyYaw(), 90.0f, 1e-3f);
  // NaN stands for no lock, so it must be tested with `isnan`; a comparison with NaN fails even
  // against itself.
  EXPECT_TRUE(std::isnan(view->LockedYaw()));
  const float lead = 90.0f - bearing;
  // How far the body's facing is from the lane when the lock begins. It equals the lane's bearing,
  // folded: 60° in the case of 6 lanes.
  const float offset = Delta(lead, 90.0f);
  State(AiAttack::ArcLines, AiStage::WindUp, 101, 160);
  Frame(101);  // the lock begins where the body faced
  EXPECT_NEAR(view->LockedYaw(), offset, 1e-3f);
  Frame(101);
  // The tick stayed at 101, so the catch-up runs on frame time. One frame leaves x = 1 - 0.0333 /
  // 0.2 = 0.833, and x * x = 0.694 of the offset: about 41.7° of 60°.
  const float x = 1.0f - static_cast<float>(kTick) / 0.2f;
  EXPECT_NEAR(view->LockedYaw(), offset * x * x, 0.05f);
  // A frame of 0.25 s outlasts the 0.2 s catch-up, so the remaining offset must be exactly used up
  // and not overshot.
  Frame(102, 0.25);
  EXPECT_NEAR(view->LockedYaw(), 0.0f, 1e-3f);
  EXPECT_NEAR(Delta(lead, view->BodyYaw()), 0.0f, 1e-2f);
  // A cancel frees it: the facing eases back at 45° a second at most.
  view->OnTelegraphCancelled();
  Frame(103, 0.1);
  EXPECT_TRUE(std::isnan(view->LockedYaw()));
  const float moved = Delta(lead, view->BodyYaw());
  // A positive product means the body moved off the lane towards the side it first faced, not away
  // from it.
  EXPECT_GT(moved * offset, 0.0f);
  EXPECT_LE(std::fabs(moved), 4.5f + 1e-3f);
}

TEST_F(WardenFacing, ADeadTargetLeavesTheFacingFree) {
  sim::PlayerState& target =
      world.AddPlayer(V(0.0f, 8.0f), sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  // Only the health marks the target as dead. It still stands at a position and is still the
  // Warden's target, so those two alone must not start a lock.
  target.Health = sim::SimScalar::Zero;
  Warden().TargetId = target.Id;
  State(AiAttack::ArcLines, AiStage::WindUp, 100, 160);
  Frame(100);
  Frame(101);
  EXPECT_TRUE(std::isnan(view->LockedYaw()));
}

TEST_F(WardenFacing, TheOpeningRoarsOnceWithAHeavyShake) {
  Warden().Phase = sim::WardenPhase::Attuned;
  State(AiAttack::None, AiStage::Intro, 100, 400);
  // The pose clock starts after the 0.5 s zoom; the roar comes at 0.75 s.
  Frame(130);  // 0.5 s into the pose
  EXPECT_FALSE(view->IntroRoared());
  EXPECT_TRUE(shakes.empty());
  // 38 ticks are 1.267 s; less the zoom's 0.5 s that leaves 0.767 s, just past the roar.
  Frame(138);  // 0.77 s
  EXPECT_TRUE(view->IntroRoared());
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0], FeedbackRules::ShakeTier::Heavy);
  // The flare starts on the very frame of the roar, so both read the same scaled time.
  EXPECT_EQ(view->FlareStart(), platform::Time::ScaledTime());
  Frame(140);
  EXPECT_EQ(shakes.size(), 1u);
}

TEST_F(WardenFacing, AViewBoundPastTheRoarStaysQuiet) {
  Warden().Phase = sim::WardenPhase::Attuned;
  State(AiAttack::None, AiStage::Intro, 100, 400);
  Frame(150);  // 1.17 s into the pose
  // The flag says the roar's moment has passed, not that a shake was played. A view that first
  // sees the opening late sets it and stays silent, as after joining midway.
  EXPECT_TRUE(view->IntroRoared());
  EXPECT_TRUE(shakes.empty());
}

}  // namespace
