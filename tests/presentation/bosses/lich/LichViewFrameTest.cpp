// The Lich view's frame against a hand-made world shown through a loop, on
// the Lich's own template: the bones and crystals it binds, the sink it
// starts at, a guest's new wind-up clearing a cancelled telegraph, the
// warning shapes of a wind-up, a record for another enemy, the glide wake's
// limits, the spike pool and queue, the moments' shakes, and Discard.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
using Tier = presentation::FeedbackRules::ShakeTier;

constexpr double kTick = 1.0 / 30.0;

class LichFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::CatacombBoss, Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Boss = std::make_unique<sim::BossState>();
    Boss().Kind = sim::EnemyKind::CatacombBoss;
    Boss().EnemyId = id;
    Boss().Encounter = 1;
    Boss().Floor = 1;
    Boss().PhaseChanges = 1;  // past the opening
    world.Tick = 100;
    object = &platform::GameObject::Create("Lich Body");
    object->Transform().SetLocalScale(platform::Vector3(presentation::LichLook::Scale));
    presentation::LichTemplate::Dress(*object);
    view = object->GetComponent<LichView>();
  }
  void Bind() {
    view->Bind(
        &loop, id, &library, [](Vec2, Tier, float) {},
        [this](Vec2, Tier tier) { shakes.push_back(tier); });
  }
  sim::BossState& Boss() { return *world.Boss; }
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Boss().Ai.State = sim::StateId(attack, stage);
    Boss().Ai.StateStartTick = start;
    Boss().Ai.StateEndTick = end;
  }
  void Frame(int tick) {
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(kTick);
  }
  int LiveSpikeObjects() const {
    int n = 0;
    for (const LichView::Spike& s : view->Spikes())
      if (s.T.Get() != nullptr && s.T->GameObject().ActiveSelf()) ++n;
    return n;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  platform::GameObject* object = nullptr;
  LichView* view = nullptr;
  std::vector<Tier> shakes;
};

TEST_F(LichFrame, BindsTheTemplatesBonesAndCrystals) {
  ASSERT_NE(view, nullptr);
  Bind();
  for (int i = 0; i < 9; ++i) EXPECT_NE(view->Bone(i), nullptr) << i;
  // The crystals leave the model and orbit in the world.
  ASSERT_EQ(view->CrystalAt().size(),
            static_cast<std::size_t>(presentation::LichTemplate::CrystalCount));
  for (const auto& crystal : view->TemplateParts().Crystals)
    EXPECT_EQ(crystal->Transform().Parent(), nullptr);
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  const platform::Vector3 at = view->Transform().Position();
  for (const platform::Vector3& c : view->CrystalAt()) {
    EXPECT_NEAR(std::hypot(c.x - at.x, c.z - at.z), 2.5f, 1e-3f);
    EXPECT_GT(c.y, at.y + 2.0f);
  }
  // An ice-spear wind-up gathers them into the fan ahead of the body.
  State(AiAttack::IceSpearVolley, AiStage::WindUp, 100, 130);
  for (int t = 101; t <= 125; ++t) Frame(t);
  for (const platform::Vector3& c : view->CrystalAt()) EXPECT_LT(c.z - at.z, -1.0f);
}

TEST_F(LichFrame, TheFirstFrameSettlesTheSinkWithoutEffects) {
  // Bound half-way through a 0.6 s sink, in the rift.
  State(AiAttack::None, AiStage::Sunk, 91, 0);
  Bind();
  Frame(100);
  ASSERT_TRUE(view->Settled());
  EXPECT_NEAR(view->Sunk(), 0.5f + static_cast<float>(kTick) / 0.6f, 2e-3f);
  EXPECT_TRUE(shakes.empty());
  // The pose snapped straight to the target: no blend from the zero pose.
  EXPECT_GT(std::abs(view->ShownPose().RightUpper.y) + std::abs(view->ShownPose().RightUpper.x),
            0.1f);
}

TEST_F(LichFrame, AGuestsNewWindUpClearsACancelledTelegraph) {
  ASSERT_FALSE(loop.OwnsSimulation());
  Bind();
  State(AiAttack::IceSpearVolley, AiStage::WindUp, 100, 130);
  Frame(101);
  view->OnTelegraphCancelled();
  EXPECT_TRUE(view->CancelSeen());
  Frame(102);  // the same wind-up keeps the mark
  EXPECT_TRUE(view->CancelSeen());
  State(AiAttack::IceSpearVolley, AiStage::WindUp, 140, 170);
  Frame(141);
  EXPECT_FALSE(view->CancelSeen());
}

TEST_F(LichFrame, AWindUpWarnsUntilTheRecordIsAnotherEnemys) {
  Bind();
  State(AiAttack::IceSpearVolley, AiStage::WindUp, 100, 130);
  Frame(105);
  EXPECT_EQ(view->Live().size(), 5u);
  ASSERT_NE(view->Telegraphs(), nullptr);
  EXPECT_TRUE(view->Telegraphs()->Showing());
  view->AddSpike(Vec2{}, 1.0f, {0.0f, 1.0f, 0.0f}, 2.0f, false, false, 0.1f, 0.5f, 0.0f);
  Boss().EnemyId = id + 77;
  Frame(106);
  EXPECT_TRUE(view->Live().empty());
  EXPECT_FALSE(view->Telegraphs()->Showing());
  EXPECT_TRUE(view->Spikes().empty());
}

TEST_F(LichFrame, ATeleportAddsNothingToTheWakeAndAFrameEmitsAtMostTwelve) {
  Bind();
  State(AiAttack::None, AiStage::Chase, 90, 0);
  Boss().Lich.Gliding = true;
  const float dt = 1.0f / 30.0f;
  view->MeasureGlide(Boss(), Boss().Ai.State, Vec2{}, dt);
  // A 1.2 m jump in a frame: too fast to glide and a unit or more.
  view->MeasureGlide(Boss(), Boss().Ai.State, Vec2(sim::FromSingle(1.2f), sim::SimScalar(0)), dt);
  EXPECT_EQ(view->WakeCarry(), 0.0f);
  EXPECT_EQ(view->Glide(), 0.0f);
  // Steady gliding at the glide speed builds the glide and the carry.
  Vec2 at(sim::FromSingle(1.2f), sim::SimScalar(0));
  for (int i = 0; i < 30; ++i) {
    at = at + Vec2(sim::FromSingle(0.16f), sim::SimScalar(0));
    view->MeasureGlide(Boss(), Boss().Ai.State, at, dt);
    view->Wake(Boss(), at, 1.0f, false);
    EXPECT_LE(view->WakeEmitted(), presentation::LichGlideWake::WakeMax);
    EXPECT_LT(view->WakeCarry(), 1.0f / presentation::LichGlideWake::WakePerMetre);
  }
  EXPECT_GT(view->Glide(), 0.9f);
  // Many metres owed still emit twelve, keeping the part below a ninth.
  for (int i = 0; i < 5; ++i) {
    at = at + Vec2(sim::FromSingle(0.9f), sim::SimScalar(0));
    view->MeasureGlide(Boss(), Boss().Ai.State, at, 0.2f);
  }
  view->Wake(Boss(), at, 1.0f, false);
  EXPECT_EQ(view->WakeEmitted(), presentation::LichGlideWake::WakeMax);
}

TEST_F(LichFrame, ThreeHundredSpikesLeaveTheLast220AndTheQueueStartsFortyAFrame) {
  Bind();
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  for (int i = 0; i < 300; ++i)
    view->AddSpike(Vec2{}, static_cast<float>(i), {0.0f, 1.0f, 0.0f}, 5.0f, false, false, 0.01f,
                   0.5f, 0.0f);
  ASSERT_EQ(view->Spikes().size(), 220u);
  EXPECT_EQ(view->Spikes().front().Height, 80.0f);
  EXPECT_EQ(view->Spikes().back().Height, 299.0f);
  EXPECT_EQ(view->Spikes().back().Rise, 0.02f);
  EXPECT_EQ(LiveSpikeObjects(), 220);

  view->ClearCombatPresentation();
  EXPECT_TRUE(view->Spikes().empty());
  const float now = platform::Time::ScaledTime();
  // A later spike first in the queue does not hold back the due ones.
  view->QueueSpike({Vec2{}, {0.0f, 1.0f, 0.0f}, 1.0f, 5.0f, now + 100.0f, false});
  for (int i = 0; i < 100; ++i)
    view->QueueSpike({Vec2{}, {0.0f, 1.0f, 0.0f}, 1.0f, 5.0f, now, i % 2 == 0});
  std::vector<int> started;
  for (int t = 101; t <= 104; ++t) {
    const std::size_t before = view->Spikes().size();
    Frame(t);
    started.push_back(static_cast<int>(view->Spikes().size() - before));
  }
  EXPECT_EQ(started, (std::vector<int>{40, 40, 20, 0}));
  EXPECT_EQ(view->SpikeQueue().size(), 1u);
}

TEST_F(LichFrame, MomentsShakeByTheirAttack) {
  Bind();
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  view->OnMoment(sim::LichMoment::WallsRaised, Vec2{});
  view->OnMoment(sim::LichMoment::TornadoEnded, Vec2{});
  view->OnMoment(sim::LichMoment::Shattered, Vec2{});
  view->OnWindowTick(Vec2{}, 0);
  EXPECT_EQ(shakes,
            (std::vector<Tier>{Tier::Small, presentation::LichLook::ShakeOf(AiAttack::Shatter),
                               Tier::Heavy}));
  // After the death moments are ignored; the winter's ticks still shake.
  view->Die();
  shakes.clear();
  view->OnMoment(sim::LichMoment::Shattered, Vec2{});
  view->OnWindowTick(Vec2{}, 1);
  EXPECT_EQ(shakes, (std::vector<Tier>{Tier::Heavy}));
}

TEST_F(LichFrame, DiscardStopsAtOnceEvenInTheDeath) {
  Bind();
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  view->Die();
  // Ice raised in the death lives on after it.
  view->AddSpike(Vec2{}, 1.0f, {0.0f, 1.0f, 0.0f}, 5.0f, false, false, 0.1f, 0.5f, 0.0f);
  Frame(101);
  EXPECT_EQ(view->Spikes().size(), 1u);
  platform::Ref<LichView> ref = view;
  view->Discard();
  EXPECT_TRUE(view->Discarded());
  EXPECT_TRUE(view->Spikes().empty());
  Frame(102);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(platform::Objects::FindFirst<LichView>(), nullptr);
}

}  // namespace
