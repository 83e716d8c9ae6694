// The Forge view's frame against a hand-made world shown through a loop:
// the sink it starts at, the attack clip once before the blow, the opening
// beats of a view bound late, the turn side held for a state, the hammer
// hidden while sunk, the furnace's hit flare, the telegraphs in the rift,
// a landed anvil's circle, the rim spark cap, a world without the boss,
// the detonation of struck cracks, the blows' strikes, the sweep one-shot's
// fitting, the drip under a stuck hammer and the exhaust pulse's heat haze.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using presentation::ForgeView;
using sim::AiAttack;
using sim::AiStage;
using Tier = presentation::FeedbackRules::ShakeTier;

constexpr double kTick = 1.0 / 30.0;

class ForgeFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::ForgeBoss, sim::Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Boss = std::make_unique<sim::BossState>();
    Boss().Kind = sim::EnemyKind::ForgeBoss;
    Boss().EnemyId = id;
    Boss().Encounter = 1;
    Boss().Floor = 1;
    Boss().PhaseChanges = 1;  // past the opening unless a test says so
    world.Tick = 100;
    object = &platform::GameObject::Create("Colossus");
    hammer = &platform::GameObject::Create("Hammer", &object->Transform());
    furnace = &platform::GameObject::Create("Furnace", &object->Transform())
                   .AddComponent<platform::MeshRenderer>();
    sparks = &platform::GameObject::Create("Sparks").AddComponent<platform::ParticleSystem>();
    ForgeView::Parts parts;
    parts.Hammer = &hammer->Transform();
    parts.Furnace.emplace_back(furnace);
    parts.RimSparks = sparks;
    fire = &platform::GameObject::Create("CrackFire").AddComponent<platform::ParticleSystem>();
    smoke = &platform::GameObject::Create("CrackSmoke").AddComponent<platform::ParticleSystem>();
    parts.CrackFire = fire;
    parts.CrackSmoke = smoke;
    drip = &platform::GameObject::Create("Drip").AddComponent<platform::ParticleSystem>();
    parts.Drip = drip;
    fire->SetEmissionEnabled(false);
    smoke->SetEmissionEnabled(false);
    view = &object->AddComponent<ForgeView>(std::move(parts));
  }
  void Bind() {
    view->Bind(
        &loop, id, &library,
        [this](sim::Vec2 at, Tier, float dust) {
          impacts.push_back(dust);
          impactAt.push_back(at);
        },
        [this](sim::Vec2, Tier tier) { shakes.push_back(tier); });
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
  sim::HazardState& Hazard(sim::HazardKind kind, sim::Vec2 at, float radius, int live) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = nextHazard++;
    h->Kind = kind;
    h->Position = at;
    h->Radius = sim::FromSingle(radius);
    h->LiveTick = live;
    h->EndTick = live + 1;
    world.Hazards.push_back(h);
    return *h;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  int nextHazard = 500;
  platform::GameObject* object = nullptr;
  platform::GameObject* hammer = nullptr;
  platform::MeshRenderer* furnace = nullptr;
  platform::ParticleSystem* sparks = nullptr;
  platform::ParticleSystem* fire = nullptr;
  platform::ParticleSystem* smoke = nullptr;
  platform::ParticleSystem* drip = nullptr;
  ForgeView* view = nullptr;
  std::vector<float> impacts;
  std::vector<sim::Vec2> impactAt;
  std::vector<Tier> shakes;
};

TEST_F(ForgeFrame, ABoundViewStartsAtTheSinkItMeets) {
  State(AiAttack::None, AiStage::Sunk, 90, 0);
  Bind();
  Frame(100);
  // 10 ticks into a 0.6 s sink, moved one frame further toward sunk.
  const float sunk = std::min(1.0f, 10.0f / 30.0f / 0.6f + static_cast<float>(kTick) / 0.6f);
  EXPECT_NEAR(view->Sunk(), sunk, 1e-3f);
  EXPECT_NEAR(view->Presence(), 1.0f - sunk * sunk * (3.0f - 2.0f * sunk), 1e-3f);
  // Sunk past 0.97: the hammer hides; rising it shows again.
  for (int t = 101; t < 120; ++t) Frame(t);
  EXPECT_EQ(view->Presence(), 0.0f);
  EXPECT_FALSE(hammer->ActiveSelf());
  State(AiAttack::None, AiStage::Idle, 120, 0);
  for (int t = 120; t < 170; ++t) Frame(t);
  EXPECT_EQ(view->Presence(), 1.0f);
  EXPECT_TRUE(hammer->ActiveSelf());
}

TEST_F(ForgeFrame, TheAttackClipFiresOnceShortlyBeforeTheBlow) {
  Bind();
  struct Case {
    AiAttack Attack;
    int Clips;
  };
  int start = 100;
  for (const Case c :
       {Case{AiAttack::HammerSlam, 1}, Case{AiAttack::Stomp, 0}, Case{AiAttack::ForgeSweep, 1},
        Case{AiAttack::SlagPour, 0}, Case{AiAttack::FurnaceVent, 1}}) {
    const int before = view->AttackClips();
    const int end = start + 30;
    State(c.Attack, AiStage::WindUp, start, end);
    int firstClip = -1;
    for (int t = start; t < end; ++t) {
      Frame(t);
      if (firstClip < 0 && view->ClipStarted()) firstClip = t;
    }
    EXPECT_EQ(view->AttackClips() - before, c.Clips) << static_cast<int>(c.Attack);
    EXPECT_GE(firstClip, end - 8);  // at most 0.28 s: the last 8 ticks
    State(AiAttack::None, AiStage::Idle, end, 0);
    Frame(end);
    start = end + 1;
  }
}

TEST_F(ForgeFrame, ASecondDeathDoesNothing) {
  Bind();
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  view->Die();
  EXPECT_TRUE(view->Dead());
  const float shown = view->ShownPose().Lean;
  view->Die();
  view->Hit();
  view->OnHazardStruck(1, static_cast<int>(sim::HazardKind::StompArea), sim::Vec2{});
  view->OnWindowTick(sim::Vec2{});
  Frame(101);
  EXPECT_TRUE(impacts.empty());
  EXPECT_TRUE(shakes.empty());
  EXPECT_EQ(view->ShownPose().Lean, shown);
  EXPECT_EQ(view->LastHitAt(), -std::numeric_limits<float>::infinity());
}

TEST_F(ForgeFrame, ALateBindingSkipsOldBeatsAndPlaysTheSlam) {
  Boss().PhaseChanges = 0;
  // 0.4 s into the rift's close: 1.6 s into the opening, both early beats old.
  State(AiAttack::None, AiStage::RiftClosing, 88, 118);
  Bind();
  Frame(100);
  EXPECT_EQ(view->IntroBeat(), 2);
  EXPECT_EQ(view->IntroBeatsPlayed(), 0);
  State(AiAttack::None, AiStage::Intro, 118, 193);
  // The slam falls 3.6 s into the opening: 1.4 s into the intro.
  for (int t = 118; t <= 160; ++t) Frame(t);
  EXPECT_EQ(view->IntroBeat(), 3);
  EXPECT_EQ(view->IntroBeatsPlayed(), 1);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0], Tier::Heavy);
  EXPECT_EQ(impacts, std::vector<float>{1.0f});
}

TEST_F(ForgeFrame, ATurnKeepsItsSideForTheWholeState) {
  sim::PlayerState& player =
      world.AddPlayer(sim::Vec2{5, 0}, sim::AbilityId::Fireball, sim::AbilityId::FrostNova);
  Boss().TargetId = player.Id;
  Boss().Facing = sim::Vec2{0, 1};
  Bind();
  State(AiAttack::None, AiStage::Turn, 100, 110);
  Frame(100);
  Frame(101);
  const float side = view->TurnSideShown();
  player.Position = sim::Vec2{-5, 0};  // crosses over
  for (int t = 102; t < 110; ++t) Frame(t);
  EXPECT_EQ(view->TurnSideShown(), side);
  State(AiAttack::None, AiStage::Turn, 110, 120);
  Frame(111);
  Frame(112);
  EXPECT_EQ(view->TurnSideShown(), -side);
}

TEST_F(ForgeFrame, AHitFlaresTheFurnaceForItsFlareTime) {
  Bind();
  State(AiAttack::None, AiStage::Idle, 90, 0);
  for (int t = 100; t < 110; ++t) Frame(t);
  // Risen and calm, the furnace burns at the chest value.
  EXPECT_FLOAT_EQ(view->FurnaceStrength(), view->ShownPose().Chest);
  view->Hit();
  Frame(110);
  EXPECT_GT(view->FurnaceStrength(), view->ShownPose().Chest + 0.3f);
  for (int t = 111; t < 115; ++t) Frame(t);  // 0.17 s later: still flaring
  EXPECT_GT(view->FurnaceStrength(), view->ShownPose().Chest);
  Frame(116);
  Frame(117);  // past 0.18 s
  EXPECT_FLOAT_EQ(view->FurnaceStrength(), view->ShownPose().Chest);
  EXPECT_TRUE(furnace->GetPropertyBlock().Get("_EmissionColor").has_value());
}

TEST_F(ForgeFrame, WarningsLeaveInTheRiftAndAWorldWithoutTheBoss) {
  Bind();
  State(AiAttack::Stomp, AiStage::WindUp, 100, 130);
  Frame(100);
  ASSERT_EQ(view->Live().size(), 1u);
  EXPECT_EQ(view->Rims().size(), 1u);
  EXPECT_GT(view->Telegraphs()->DrawnQuads(), 0);
  State(AiAttack::Stomp, AiStage::Sunk, 101, 130);
  Frame(101);
  EXPECT_TRUE(view->Live().empty());

  State(AiAttack::ForgeSweep, AiStage::WindUp, 102, 140);
  Frame(103);
  ASSERT_EQ(view->Live().size(), 1u);
  const std::unique_ptr<sim::BossState> away = std::move(world.Boss);
  Frame(104);
  EXPECT_EQ(view->Telegraphs()->DrawnQuads(), 0);
  world.Boss = std::unique_ptr<sim::BossState>(away->Clone());
  Frame(105);
  EXPECT_EQ(view->Live().size(), 1u);
  EXPECT_GT(view->Telegraphs()->DrawnQuads(), 0);
}

TEST_F(ForgeFrame, ALandedAnvilsCircleFadesForItsPop) {
  Bind();
  State(AiAttack::AnvilToss, AiStage::Flight, 100, 140);
  const sim::HazardState& crush = Hazard(sim::HazardKind::AnvilCrush, sim::Vec2{6, 0}, 3.5f, 120);
  const int crushId = crush.Id;
  Frame(100);
  ASSERT_EQ(view->Live().size(), 1u);
  EXPECT_TRUE(view->Live()[0].Own);
  world.Hazards.clear();
  view->OnHazardStruck(crushId, static_cast<int>(sim::HazardKind::AnvilCrush), sim::Vec2{6, 0});
  ASSERT_NE(view->Remembered(crushId), nullptr);
  EXPECT_TRUE(view->Remembered(crushId)->Landed);
  // 0.15 s after landing is 4.5 ticks: shown at 120 to 124, gone at 125.
  for (int t = 120; t <= 124; ++t) {
    Frame(t);
    ASSERT_EQ(view->Live().size(), 1u) << t;
    EXPECT_NEAR(view->Live()[0].Fade, 1.0f - (t - 120) / 30.0f / 0.15f, 1e-4f) << t;
  }
  Frame(125);
  EXPECT_TRUE(view->Live().empty());
  EXPECT_EQ(shakes, std::vector<Tier>{Tier::Medium});
}

TEST_F(ForgeFrame, NeverMoreThanFortyRimSparksAFrame) {
  EXPECT_EQ(ForgeView::RimSparkCount(1.0f, 0.1f, 1.0f, 0.0f), 40);
  EXPECT_EQ(ForgeView::RimSparkCount(0.0f, 1.0f, 1.0f / 60.0f, 0.0f), 0);
  EXPECT_EQ(ForgeView::RimSparkCount(0.0f, 0.2f, 1.0f / 60.0f, 0.0f), 4);  // 278 a second
  Bind();
  State(AiAttack::Stomp, AiStage::WindUp, 100, 103);
  for (int t = 100; t < 103; ++t) {
    Frame(t);
    EXPECT_LE(view->RimSparksLastFrame(), 40);
  }
  EXPECT_GT(sparks->ParticleCount(), 0);
}

TEST_F(ForgeFrame, CracksStruckInOneFrameBlowTogetherAndLaterBlastsRepeatOnePattern) {
  EXPECT_EQ(ForgeView::BlastPoints(sim::Vec2{3, 0}, sim::Vec2{3, 0}), 1);
  EXPECT_EQ(ForgeView::BlastPoints(sim::Vec2{0, 0}, sim::Vec2{3, 0}), 3);
  EXPECT_EQ(fire->Main().MaxParticles, 1000);
  Bind();
  EXPECT_EQ(fire->Main().MaxParticles, 4000);
  State(AiAttack::GreatForging, AiStage::Bursting, 100, 200);
  std::vector<int> ids;
  const auto crack = [&](sim::Vec2 from, sim::Vec2 to) {
    sim::HazardState& h = Hazard(sim::HazardKind::DormantCrack, from, 1.5f, 100);
    h.SegmentEnd = to;
    h.AppearTick = 0;
    ids.push_back(h.Id);
  };
  crack(sim::Vec2{0, 0}, sim::Vec2{3, 0});
  crack(sim::Vec2{3, 0}, sim::Vec2{3, 0});  // no length: one blast point
  crack(sim::Vec2{0, 4}, sim::Vec2{2, 4});
  crack(sim::Vec2{0, 4}, sim::Vec2{2, 4});
  Frame(100);
  EXPECT_EQ(view->Pulses(), 0);
  ASSERT_NE(view->Cracks(), nullptr);
  world.Hazards.clear();  // gone from the world: nothing left burning
  fire->Clear();
  smoke->Clear();
  const auto strike = [&](std::size_t i, sim::Vec2 at) {
    view->OnHazardStruck(ids[i], static_cast<int>(sim::HazardKind::DormantCrack), at);
  };
  strike(0, sim::Vec2{1, 0});
  strike(1, sim::Vec2{3, 0});
  impacts.clear();
  Frame(101);
  // One blow: 3 + 1 points, two fires a point, the burst's impact.
  EXPECT_EQ(view->Pulses(), 1);
  EXPECT_EQ(view->LastBlastPoints(), 4);
  EXPECT_EQ(fire->ParticleCount(), 8);
  for (const auto& p : fire->Particles()) EXPECT_GE(p.StartSize(), 1.6f - 1e-5f);
  EXPECT_EQ(impacts, std::vector<float>{1.6f});
  EXPECT_NEAR(view->FlashAt(), platform::Time::ScaledTime(), 1e-5f);
  // Later blows are dimmer (one fire a point, no smoke, no impact) and alike.
  std::vector<std::vector<float>> sizes;
  for (std::size_t i : {2u, 3u}) {
    fire->Clear();
    smoke->Clear();
    strike(i, sim::Vec2{1, 4});
    impacts.clear();
    Frame(102 + static_cast<int>(i));
    EXPECT_EQ(fire->ParticleCount(), 2) << i;
    EXPECT_EQ(smoke->ParticleCount(), 0) << i;
    EXPECT_TRUE(impacts.empty()) << i;
    sizes.emplace_back();
    for (const auto& p : fire->Particles()) {
      EXPECT_LE(p.StartSize(), 0.9f * 2.6f + 1e-4f);
      sizes.back().push_back(p.StartSize());
    }
  }
  EXPECT_EQ(view->Pulses(), 3);
  EXPECT_EQ(sizes[0], sizes[1]);
  // Out of the burst the count starts again.
  State(AiAttack::None, AiStage::Idle, 110, 0);
  Frame(110);
  EXPECT_EQ(view->Pulses(), 0);
}

}  // namespace

TEST_F(ForgeFrame, AFinishedWindUpPlaysItsStrikeOnce) {
  Bind();
  const sim::Vec2 mark{sim::SimScalar(3), sim::SimScalar(-4)};
  const sim::Vec2 ahead{sim::SimScalar(0), -sim::Tuning::HammerSlamAhead};
  const sim::Vec2 hammerAt{sim::SimScalar(0), -sim::Tuning::HammerCircleAhead[0]};
  struct Case {
    AiAttack Attack;
    AiStage Next;
    bool Marked;
    std::vector<float> Impacts;
    std::vector<sim::Vec2> At;
    std::vector<Tier> Shakes;
  };
  const std::vector<Case> cases{
      {AiAttack::HammerSlam, AiStage::Recovery, false, {1.0f}, {hammerAt}, {Tier::Medium}},
      {AiAttack::GreatForging, AiStage::Fuse, false, {1.0f}, {ahead}, {Tier::Heavy}},
      {AiAttack::GreatForging, AiStage::Fuse, true, {1.0f}, {mark}, {Tier::Heavy}},
      // Without the sweep one-shot the sweep only shakes.
      {AiAttack::ForgeSweep, AiStage::Recovery, false, {}, {}, {Tier::Medium}},
      {AiAttack::FurnaceVent, AiStage::Recovery, false, {1.0f}, {sim::Vec2{}}, {Tier::Medium}},
      {AiAttack::Stomp, AiStage::Active, false, {}, {}, {}},
      // A wind-up that ends without striking plays nothing.
      {AiAttack::HammerSlam, AiStage::Idle, false, {}, {}, {}},
  };
  Boss().Facing = sim::Vec2{sim::SimScalar(0), sim::SimScalar(-1)};
  int start = 100;
  for (const Case& c : cases) {
    Boss().Marks.clear();
    if (c.Marked) Boss().Marks = {mark, sim::Vec2{}};
    State(c.Attack, AiStage::WindUp, start, start + 10);
    for (int t = start; t < start + 10; ++t) Frame(t);
    impacts.clear();
    impactAt.clear();
    shakes.clear();
    State(c.Next == AiStage::Idle ? AiAttack::None : c.Attack, c.Next, start + 10, start + 20);
    for (int t = start + 10; t < start + 14; ++t) Frame(t);
    const std::string name = std::to_string(static_cast<int>(c.Attack));
    EXPECT_EQ(impacts, c.Impacts) << name;
    ASSERT_EQ(impactAt.size(), c.At.size()) << name;
    for (std::size_t i = 0; i < c.At.size(); ++i) {
      EXPECT_NEAR(sim::ToSingle(impactAt[i].X), sim::ToSingle(c.At[i].X), 1e-4) << name;
      EXPECT_NEAR(sim::ToSingle(impactAt[i].Y), sim::ToSingle(c.At[i].Y), 1e-4) << name;
    }
    EXPECT_EQ(shakes, c.Shakes) << name;
    State(AiAttack::None, AiStage::Idle, start + 20, 0);
    Frame(start + 20);
    start += 21;
  }
}

TEST_F(ForgeFrame, ASweepOneShotSpansTheSweepsReachAndArc) {
  platform::GameObject& played = platform::GameObject::Create("SweepFx");
  const auto circle = [&](const char* name, float burst, bool active) {
    auto& system = platform::GameObject::Create(name, &played.Transform())
                       .AddComponent<platform::ParticleSystem>();
    platform::ShapeModule shape;
    shape.Type = platform::ShapeType::Circle;
    system.SetShape(shape);
    platform::EmissionModule emission;
    if (burst > 0.0f) emission.Bursts.push_back(platform::Burst{0.0f, burst, 1, 0.01f});
    system.SetEmission(emission);
    system.GameObject().SetActive(active);
    return &system;
  };
  platform::ParticleSystem* fitted = circle("Sparks", 40.0f, true);
  platform::ParticleSystem* dust = circle("Dust", 0.0f, false);
  auto& cone = platform::GameObject::Create("Cone", &played.Transform())
                   .AddComponent<platform::ParticleSystem>();
  ForgeView::FitSweep(played, 10.0f, 120.0f);
  EXPECT_EQ(fitted->Shape().Arc, 120.0f);
  EXPECT_EQ(fitted->Shape().Rotation, platform::Vector3(0.0f, 0.0f, 30.0f));
  EXPECT_FLOAT_EQ(fitted->Shape().Radius, 8.2f);
  EXPECT_FLOAT_EQ(fitted->Shape().RadiusThickness, 0.55f);
  ASSERT_EQ(fitted->Emission().Bursts.size(), 1u);
  EXPECT_NEAR(fitted->Emission().Bursts[0].Count.ConstantMax, 2.0f * (120.0f / 180.0f) * 40.0f,
              1e-4f);
  EXPECT_TRUE(fitted->IsPlaying());
  // Inactive systems are fitted too; another name takes the body's radius.
  EXPECT_EQ(dust->Shape().Arc, 120.0f);
  EXPECT_FLOAT_EQ(dust->Shape().Radius, 8.6f);
  EXPECT_FLOAT_EQ(dust->Shape().RadiusThickness, 0.86f);
  EXPECT_TRUE(dust->Emission().Bursts.empty());
  // A system of another shape is left alone.
  EXPECT_EQ(cone.Shape().Arc, 360.0f);
  EXPECT_EQ(cone.Shape().Radius, 1.0f);
  platform::Destroy(played);
}

TEST_F(ForgeFrame, TheDripHangsUnderAStuckHammerHead) {
  Bind();
  const platform::Vector3 parked(40.0f, 7.0f, 40.0f);
  drip->Transform().SetPosition(parked);
  State(AiAttack::HammerSlam, AiStage::Active, 100, 110);
  Frame(100);
  EXPECT_EQ(drip->Transform().Position(), parked);
  EXPECT_FALSE(ForgeView::Stuck(Boss().Ai.State));
  State(AiAttack::HammerSlam, AiStage::Recovery, 101, 140);
  EXPECT_TRUE(ForgeView::Stuck(Boss().Ai.State));
  for (int t = 101; t < 110; ++t) {
    Frame(t);
    const platform::Vector3 grip = hammer->Transform().Position();
    const platform::Vector3 up = hammer->Transform().Up();
    const platform::Vector3 at = drip->Transform().Position();
    EXPECT_NEAR(at.x, grip.x + 2.6f * up.x, 1e-4f);
    EXPECT_EQ(at.y, 0.6f);
    EXPECT_NEAR(at.z, grip.z + 2.6f * up.z, 1e-4f);
  }
}

TEST_F(ForgeFrame, TheExhaustPulseCarriesARingOfHeatHazeOutWithItsFront) {
  platform::EffectShaders::Register();
  platform::Assets::Register<platform::Material>("Test/HeatHaze", [] {
    return std::make_shared<platform::Material>(platform::EffectShaders::GroundLayer, "HeatHaze");
  });
  library.HeatHaze = "Test/HeatHaze";
  Bind();
  State(AiAttack::Overheat, AiStage::Bursting, 100, 160);
  const auto value = [&](const char* name) {
    const auto v =
        view->Haze()->GetComponent<platform::MeshRenderer>()->GetPropertyBlock().Get(name);
    return v.has_value() && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -1.0f;
  };
  const float half = 0.5f * sim::ToSingle(sim::Tuning::ExhaustPulseBand);
  const float arena = sim::ToSingle(sim::Tuning::BossArenaRadius);
  for (const int t : {104, 112}) {
    Frame(t);
    ASSERT_NE(view->Haze(), nullptr);
    EXPECT_TRUE(view->Haze()->ActiveSelf());
    EXPECT_EQ(view->Haze()->Name(), "PulseHaze");
    const float front = presentation::ForgeLook::PulseRadius(Boss(), static_cast<float>(t - 1));
    const float outer = front + half;
    const float fade = std::clamp((arena - (front - half)) / 1.5f, 0.0f, 1.0f);
    ASSERT_GT(fade, 0.0f);
    EXPECT_NEAR(view->Haze()->Transform().LocalScale().x, 2.0f * outer, 1e-4f);
    EXPECT_EQ(view->Haze()->Transform().Position().y, 0.07f);
    EXPECT_NEAR(value("_Inner"), std::max(0.0f, front - half - 3.0f) / outer, 1e-5f);
    EXPECT_NEAR(value("_InnerFull"), std::max(0.001f, (front - half) / outer), 1e-5f);
    EXPECT_NEAR(value("_Edge"), front / outer, 1e-5f);
    EXPECT_NEAR(value("_Strength"), 0.02f * fade, 1e-6f);
    EXPECT_NEAR(value("_Warmth"), 0.25f * fade, 1e-6f);
  }
  const platform::GameObject* made = view->Haze();
  State(AiAttack::None, AiStage::Idle, 113, 0);
  Frame(113);
  EXPECT_FALSE(view->Haze()->ActiveSelf());
  // The next pulse shows the same object again.
  State(AiAttack::Overheat, AiStage::Bursting, 120, 160);
  Frame(121);
  EXPECT_EQ(view->Haze(), made);
  EXPECT_TRUE(view->Haze()->ActiveSelf());
}

TEST_F(ForgeFrame, WithoutAHeatHazeMaterialThePulseHasNoHaze) {
  Bind();
  State(AiAttack::Overheat, AiStage::Bursting, 100, 160);
  for (int t = 100; t < 106; ++t) Frame(t);
  EXPECT_EQ(view->Haze(), nullptr);
}
