// The world view over a running hub and run: the mages it draws, the camera
// it points, the calls its dispatch makes, and that it never changes the
// world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/callouts/CalloutInput.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "net/wire/WorldHash.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/LevelUpBurst.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffectRibbon.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/storm/TempestReach.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"
#include "presentation/players/revive/ReviveRise.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/world/UltimateFlourish.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/EventRowLedger.h"
#include "tools/common/SeatDriver.h"
#include "ui/overlays/CalloutWheel.h"
#include "ui/overlays/PingMarkers.h"

namespace {

using game::SimRunner;
using presentation::CameraRig;
using presentation::PlayerView;
using presentation::WorldView;
using sim::SimEvent;
using sim::SimEventType;

constexpr double kFrame = 1.0 / 60.0;

using game_testing::StillInput;

// In a run the bots' controller plays the local seat too, as a player would
// through the rooms; elsewhere it stands still.
class BotSeatInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    const auto runners = platform::Objects::FindAll<SimRunner>(true);
    const game::GameLoop* loop = runners.empty() ? nullptr : runners.front()->Loop();
    if (loop == nullptr || loop->World().Run == nullptr)
      return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
    if (_world != &loop->World()) {
      _world = &loop->World();
      _bots = std::make_unique<headless::SeatDriver>(4);
    }
    for (const sim::PlayerCommand& command : _bots->Commands(*_world)) {
      if (command.PlayerId != playerId) continue;
      // The seat's own choices (cards, shop, learning) go through the runner
      // as the screens would queue them; the runner puts them in the command.
      if (command.Actions.has_value())
        for (const sim::PlayerAction& action : *command.Actions)
          (void)runners.front()->Queue(action);
      return command;
    }
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }

 private:
  const sim::SimWorld* _world = nullptr;
  std::unique_ptr<headless::SeatDriver> _bots;
};

// A player view that writes down what the world view asks of it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
bool g_dodgeThrows = false;

class RecordingView final : public PlayerView {
 public:
  void Cast(int slot) override { Calls().push_back("Cast " + std::to_string(slot)); }
  void CastFeedback(int, int, float, int slot) override {
    Calls().push_back("CastFeedback " + std::to_string(slot));
  }
  void DashDodge(float) override { Calls().push_back("DashDodge"); }
  void Dodge(float) override {
    if (g_dodgeThrows) throw std::runtime_error("dodge failed");
    Calls().push_back("Dodge");
  }
  void Dash(float) override { Calls().push_back("Dash"); }
  void Dress(int classId) override { Calls().push_back("Dress " + std::to_string(classId)); }
  void Flash(platform::Vector4 colour, float seconds, float) override {
    Calls().push_back("Flash " + std::to_string(static_cast<int>(seconds * 100.0f + 0.5f)));
    LastFlash = colour;
  }
  void Ultimate(int element, presentation::CastWeight weight, float alpha) override {
    Calls().push_back("Ultimate " + std::to_string(element) + " " +
                      std::to_string(static_cast<int>(weight)) + " " +
                      std::to_string(static_cast<int>(alpha * 100.0f + 0.5f)));
  }
  void SetStorm(bool on) override { Calls().push_back(on ? "Storm on" : "Storm off"); }
  static inline platform::Vector4 LastFlash{0.0f};
};

class WorldViewTest : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  void StartHub(bool withViews, bool botSeat = false) {
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(withViews ? presentation::AddWorldPresentation : nullptr);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [botSeat]() -> std::shared_ptr<game::LocalInput> {
                                 if (botSeat) return std::make_shared<BotSeatInput>();
                                 return std::make_shared<StillInput>();
                               });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
  }

  // A solo run of seed 1 entered from the started hub, four frames in.
  void EnterRun(sim::ClassId cls) {
    game::RunLaunch::Claim(cls);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    // The companions' choices are seeded from the clock unless fixed here.
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 4);
  }

  // A world view of our own over the hub's runner, drawing recording views.
  WorldView& RecordingWorld(bool withRig, std::string levelUp = "", std::string rise = "") {
    platform::CopyHooks::Register<RecordingView>([](const RecordingView&, platform::GameObject& to,
                                                    const platform::CopyMap&) -> RecordingView& {
      return to.AddComponent<RecordingView>();
    });
    platform::Assets::RegisterTemplate(
        "Test/Recording", [](platform::GameObject& root) { root.AddComponent<RecordingView>(); });
    CameraRig* rig = nullptr;
    if (withRig) {
      auto& camera = platform::GameObject::Create("Test Camera");
      camera.AddComponent<platform::Camera>();
      rig = &camera.AddComponent<CameraRig>();
    }
    auto effects = std::make_shared<presentation::EffectLibrary>();
    effects->LevelUp = std::move(levelUp);
    effects->ReviveRise = std::move(rise);
    auto& object = platform::GameObject::Create("Recording World");
    auto& view = object.AddComponent<WorldView>(WorldView::Setup{
        .Runner = &Runner(),
        .PlayerTemplate = "Test/Recording",
        .Enemies = std::make_shared<const presentation::EnemyTemplates>(),
        .Effects = effects,
        .Rig = rig,
    });
    Rig = rig;
    view.SetEnabled(false);  // stepped by hand below
    Calls().clear();
    return view;
  }

  // The given events as this frame's, then one dispatch and after-frame step.
  void Present(WorldView& view, const std::vector<SimEvent>& events) {
    game::GameLoop& loop = *Runner().Loop();
    loop.ClearFrame(false);
    loop.AppendPresentation(events, {}, {}, {});
    view.DispatchFrame();
    view.AfterFrame();
  }

  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }
  static const sim::SimWorld& World() { return Runner().Loop()->World(); }
  static WorldView& SceneView() { return *platform::Objects::FindAll<WorldView>(true).front(); }

  std::unique_ptr<platform::Platform> Backend;
  CameraRig* Rig = nullptr;
};

TEST_F(WorldViewTest, TheHubDrawsTheMageAtThePlayerAndTheCameraCentresIt) {
  StartHub(true);
  Backend->Step(kFrame, 600);
  const sim::PlayerState& me = *World().FindPlayer(Runner().PlayerId());
  const platform::Vector3 at = game::SimSpace::ToWorld(me.Position, 0.0f);
  PlayerView* view = SceneView().PlayerViewOf(me.Id);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(SceneView().Player(), view);
  const platform::Vector3 drawn = view->Transform().Position();
  EXPECT_NEAR(drawn.x, at.x, 1e-4f);
  EXPECT_NEAR(drawn.y, 0.0f, 1e-4f);
  EXPECT_NEAR(drawn.z, at.z, 1e-4f);
  // The hub's pulses keep the simulation's clock, which the view sets.
  ASSERT_TRUE(presentation::HubLook::SimClock.has_value());
  EXPECT_FLOAT_EQ(*presentation::HubLook::SimClock,
                  Runner().Loop()->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds));
  EXPECT_GT(*presentation::HubLook::SimClock, 9.0f) << "600 frames are ten seconds";

  int bodyDraws = 0;
  for (const platform::DrawRecord& draw : Backend->DrawRecords()) {
    if (draw.Path.find("Robe") == std::string::npos) continue;
    ++bodyDraws;
    EXPECT_NEAR(draw.Matrix[3][0], at.x, 1e-4f);
    EXPECT_NEAR(draw.Matrix[3][2], at.z, 1e-4f);
  }
  EXPECT_GE(bodyDraws, 1);

  platform::Camera* camera = platform::Cameras::Main();
  ASSERT_NE(camera, nullptr);
  const platform::Vector3 screen = camera->WorldToScreenPoint(at);
  const platform::Rect pixels = camera->PixelRect();
  EXPECT_NEAR(screen.x, pixels.X + pixels.Width / 2.0f, 1.0f);
  EXPECT_NEAR(screen.y, pixels.Y + pixels.Height / 2.0f, 1.0f);
}

TEST_F(WorldViewTest, TheViewsLeaveTheHubsWorldAsItWouldBe) {
  std::uint64_t hashes[2] = {};
  for (const bool views : {false, true}) {
    StartHub(views);
    Backend->Step(kFrame, 600);
    EXPECT_EQ(World().Tick, 300);
    hashes[views ? 1 : 0] = net::WorldHash::Of(World());
    Backend.reset();
    game::RunLaunch::Reset();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(WorldViewTest, ASoloRunDrawsFourMagesAndHashesAsWithoutViews) {
  std::vector<std::uint64_t> hashes[2];
  for (const bool views : {false, true}) {
    StartHub(views);
    Backend->Step(kFrame);
    EnterRun(sim::ClassId::Pyromancer);
    if (views) {
      EXPECT_EQ(World().Players.size(), 4u);
      EXPECT_EQ(SceneView().PlayerViewCount(), static_cast<int>(World().Players.size()));
    }
    int next = 1000;
    for (int frame = 0; frame < 4200 && next <= 2000; ++frame) {
      Backend->Step(kFrame);
      if (World().Tick >= next) {
        hashes[views ? 1 : 0].push_back(net::WorldHash::Of(World()));
        next += 1000;
      }
    }
    Backend.reset();
    game::RunLaunch::Reset();
  }
  EXPECT_EQ(hashes[0].size(), 2u);
  EXPECT_EQ(hashes[0], hashes[1]);
}

// Every mage of a run carries one Tempest reach bound to its player, at the
// local player's full opacity or the others' effect opacity.
TEST_F(WorldViewTest, EachMageCarriesATempestReachAtItsOwnersOpacity) {
  StartHub(true);
  Backend->Step(kFrame);
  game::Preferences::Current().othersEffectsPercent = 40;
  EnterRun(sim::ClassId::Stormcaller);
  ASSERT_EQ(World().Players.size(), 4u);
  const int me = Runner().PlayerId();
  presentation::TempestReach* mine = nullptr;
  for (const auto& player : World().Players) {
    PlayerView* view = SceneView().PlayerViewOf(player->Id);
    ASSERT_NE(view, nullptr);
    std::vector<presentation::TempestReach*> found;
    const platform::Transform& root = view->Transform();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* reach = root.Child(i).GameObject().GetComponent<presentation::TempestReach>())
        found.push_back(reach);
    ASSERT_EQ(found.size(), 1u) << "player " << player->Id;
    EXPECT_EQ(found[0]->PlayerId(), player->Id);
    EXPECT_FLOAT_EQ(found[0]->OwnerAlpha(), player->Id == me ? 1.0f : 0.4f);
    EXPECT_FALSE(found[0]->Outline.Get()->Enabled());
    if (player->Id == me) mine = found[0];
  }
  ASSERT_NE(mine, nullptr);
  // A Tempest on the local player rings its reach under the mage.
  sim::PlayerState& player = *Runner().Loop()->World().FindPlayer(me);
  player.TempestEndTick = World().Tick + 600;
  Backend->Step(kFrame, 20);
  EXPECT_TRUE(mine->Outline.Get()->Enabled());
  EXPECT_FLOAT_EQ(mine->Fade(), 1.0f);
  EXPECT_FLOAT_EQ(mine->Radius(), presentation::EffectLook::Reach(World(), player));
  EXPECT_FLOAT_EQ(mine->ShownAlpha(), presentation::TempestReach::Opacity);
}

TEST_F(WorldViewTest, TheDispatchMakesTheTablesCalls) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(true, "LevelUp");
  view.DispatchFrame();
  // The rig follows the local player's view from the first dispatch on.
  Rig->SnapToTarget();
  Rig->Step(0.0f, 0.0f, 0.0f);
  const int me = Runner().PlayerId();
  const sim::Vec2 here = World().FindPlayer(me)->Position;
  int played = 0;
  int playedLevels = 0;
  view.AddLevelUpPlayed([&](int, int levels) {
    ++played;
    playedLevels = levels;
  });

  Present(
      view,
      {SimEvent{.Type = SimEventType::AbilityCast, .Subject = me, .Other = 2},
       SimEvent{
           .Type = SimEventType::HitCancelled, .Subject = me, .Owner = SimEvent::DashDodgeOwner},
       SimEvent{
           .Type = SimEventType::HitCancelled, .Subject = me, .Owner = SimEvent::BlindMissOwner},
       SimEvent{.Type = SimEventType::HitCancelled, .Subject = me, .Owner = 5}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Cast 2", "CastFeedback 2", "DashDodge", "Dodge"}));

  Calls().clear();
  Present(view, {SimEvent{.Type = SimEventType::WardenPhaseChanged, .Other = 0, .Position = here}});
  EXPECT_EQ(Rig->Shake.Trauma, 0.0f);
  Present(view, {SimEvent{.Type = SimEventType::WardenPhaseChanged, .Other = 2, .Position = here}});
  EXPECT_NEAR(Rig->Shake.Trauma,
              presentation::FeedbackRules::Trauma(presentation::FeedbackRules::ShakeTier::Medium) *
                  game::Preferences::ShakeScale(),
              1e-6f);

  Present(view, {SimEvent{.Type = SimEventType::LevelUp, .Subject = me},
                 SimEvent{.Type = SimEventType::LevelUp, .Subject = me}});
  EXPECT_EQ(played, 1);
  EXPECT_EQ(playedLevels, 2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Flash 45"}));
}

// An ultimate plays the pose, the ultimate glow and a 0.35 s flash in its
// element on its caster; a Tempest shows the storm aura until its tempest
// ends, and one cast after the tempest ended shows none.
TEST_F(WorldViewTest, AnUltimatePlaysItsFlourishAndATempestItsAuraWhileItLasts) {
  using presentation::UltimateFlourish;
  using sim::AbilityId;
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(false);
  view.DispatchFrame();
  auto& flourish =
      platform::GameObject::Create("Flourish").AddComponent<UltimateFlourish>(&Runner(), &view);
  flourish.SetEnabled(false);  // stepped by hand below
  const int me = Runner().PlayerId();
  sim::SimWorld& world = Runner().Loop()->World();
  sim::PlayerState& player = *world.FindPlayer(me);
  const auto cast = [&](AbilityId ultimate, float now) {
    Calls().clear();
    Present(view,
            {SimEvent{.Type = SimEventType::UltimateCast, .Subject = me, .Ability = ultimate}});
    flourish.Step(now);
  };
  const auto ultimate = [](sim::Element element, AbilityId a) {
    return "Ultimate " + std::to_string(static_cast<int>(element)) + " " +
           std::to_string(static_cast<int>(presentation::EffectLook::CastWeight(a))) + " 100";
  };

  cast(AbilityId::Inferno, 1.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{ultimate(sim::Element::Fire, AbilityId::Inferno),
                                               "Flash 35"}));
  EXPECT_EQ(RecordingView::LastFlash, presentation::ElementPalette::Fire);
  EXPECT_EQ(flourish.StormEntries(), 0) << "only a storm-gathering ultimate keeps an aura";

  // 30 ticks of tempest left: the aura shows for 1 s of clock time.
  player.TempestEndTick = world.Tick + 30;
  cast(AbilityId::Tempest, 1.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{ultimate(sim::Element::Storm, AbilityId::Tempest),
                                               "Flash 35", "Storm on"}));
  EXPECT_EQ(RecordingView::LastFlash, presentation::ElementPalette::Storm);
  Calls().clear();
  Runner().Loop()->ClearFrame(false);  // later frames without events
  flourish.Step(1.99f);
  EXPECT_TRUE(Calls().empty()) << "the aura is set only when it changes";
  EXPECT_TRUE(flourish.StormShown(me));
  flourish.Step(2.01f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Storm off"}));

  // Already ended: the aura time is now, so it never shows.
  player.TempestEndTick = world.Tick - 5;
  cast(AbilityId::Tempest, 5.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{ultimate(sim::Element::Storm, AbilityId::Tempest),
                                               "Flash 35"}));
  EXPECT_FALSE(flourish.StormShown(me));

  // Other events, and casters without a view, play nothing.
  Calls().clear();
  Present(
      view,
      {SimEvent{.Type = SimEventType::UltimateCast, .Subject = 999, .Ability = AbilityId::Tempest},
       SimEvent{.Type = SimEventType::AbilityCast,
                .Subject = me,
                .Other = 2,
                .Ability = AbilityId::Tempest}});
  flourish.Step(6.0f);
  EXPECT_EQ(flourish.StormEntries(), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Cast 2", "CastFeedback 2"}));
}

// A Lightning Rod strike of stage 2 rings under the world view (stage 1
// draws nothing) and a Heat Shock pulse erupts on a pooled ribbon.
TEST_F(WorldViewTest, FacetEventsRingAndEruptUnderTheWorldView) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(false);
  view.DispatchFrame();
  const auto rings = [&view] {
    int n = 0;
    for (int i = 0; i < view.Transform().ChildCount(); ++i)
      if (view.Transform().Child(i).GameObject().Name() == "Facet impact ring") ++n;
    return n;
  };
  const int me = Runner().PlayerId();
  Present(view, {SimEvent{.Type = SimEventType::LightningRodStrike, .Subject = me, .Other = 1}});
  EXPECT_EQ(rings(), 0);
  Present(view, {SimEvent{.Type = SimEventType::LightningRodStrike, .Subject = me, .Other = 2}});
  EXPECT_EQ(rings(), 1);
  const auto erupting = [] {
    int n = 0;
    for (const presentation::EffectRibbon* ribbon :
         platform::Objects::FindAll<presentation::EffectRibbon>())
      n += ribbon->GameObject().Name() == "Heat Shock eruption" && ribbon->Playing();
    return n;
  };
  EXPECT_EQ(erupting(), 0);
  Present(
      view,
      {SimEvent{.Type = SimEventType::HeatShockPulse, .Subject = me, .Amount = sim::SimScalar(2)}});
  EXPECT_EQ(erupting(), 1);
}

// A Lightning Rod strike's stage is kept for its mage: the next sky bolt
// shown for it ramps by that stage, from the game's own Tempest view.
TEST_F(WorldViewTest, ALightningRodsNextSkyBoltRampsByItsStrikesStage) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  EnterRun(sim::ClassId::Stormcaller);
  sim::SimWorld& world = Runner().Loop()->World();
  const int me = Runner().PlayerId();
  world.Run->For(me)->UltimateFacet = 1;
  WorldView& view = SceneView();
  const auto bolt = [&]() -> presentation::SkyBolt* {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Source = sim::AbilityId::Tempest;
    effect->Element = sim::Element::Storm;
    effect->Body = sim::Body::Burst;
    effect->OwnerId = me;
    effect->Position = world.FindPlayer(me)->Position;
    effect->Radius = sim::SimScalar(2);
    effect->StartTick = effect->FireTick = world.Tick;
    effect->EndTick = world.Tick + 30;
    const int id = world.AddEffect(effect).Id;
    Present(view, {SimEvent{.Type = SimEventType::EffectSpawned, .Subject = id}});
    presentation::EffectView* shown = view.EffectViewOf(id);
    return shown != nullptr
               ? shown->GameObject().GetComponentInChildren<presentation::SkyBolt>(true)
               : nullptr;
  };
  Present(view, {SimEvent{.Type = SimEventType::LightningRodStrike,
                          .Subject = me,
                          .Other = 3,
                          .Position = world.FindPlayer(me)->Position,
                          .Owner = me}});
  presentation::SkyBolt* first = bolt();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->CurrentRamp(), presentation::SkyBolt::Ramp(3));
  EXPECT_GT(presentation::SkyBolt::Ramp(3), 1.0f);
  // The stage is taken by that bolt: one shown before any strike, or after
  // the stage was used, is not ramped by it.
  Present(view, {SimEvent{.Type = SimEventType::LightningRodStrike,
                          .Subject = me,
                          .Other = 4,
                          .Position = world.FindPlayer(me)->Position,
                          .Owner = me}});
  presentation::SkyBolt* second = bolt();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_FLOAT_EQ(second->CurrentRamp(), presentation::SkyBolt::Ramp(4));
}

// The tempest left to a caster: its end tick less the world's, never below
// 0, and the whole tempest for a caster the world does not hold.
TEST_F(WorldViewTest, TheStormAuraLastsTheCastersTempest) {
  StartHub(false);
  Backend->Step(kFrame, 10);
  sim::SimWorld& world = Runner().Loop()->World();
  const int me = Runner().PlayerId();
  const float tick = sim::ToSingle(sim::Tuning::TickSeconds);
  struct Case {
    int EndFromNow;
    int Player;
    float Seconds;
  };
  for (const Case c : {Case{-5, me, 0.0f}, Case{0, me, 0.0f}, Case{30, me, 30.0f * tick},
                       Case{30, 999, 180.0f * tick}}) {
    world.FindPlayer(me)->TempestEndTick = world.Tick + c.EndFromNow;
    EXPECT_FLOAT_EQ(presentation::UltimateFlourish::StormSeconds(&world, c.Player), c.Seconds)
        << c.EndFromNow << " " << c.Player;
  }
  EXPECT_FLOAT_EQ(presentation::UltimateFlourish::StormSeconds(nullptr, me), 180.0f * tick);
}

// A level-up plays the catalogue's burst on the mage: one burst per mage,
// made on the first level-up and played again on the next.
TEST_F(WorldViewTest, ALevelUpPlaysItsBurstOnTheMage) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  presentation::RegisterEnemyEffectTemplates();
  WorldView& view = RecordingWorld(true, std::string(presentation::LevelUpTemplateName));
  view.DispatchFrame();
  const int me = Runner().PlayerId();
  PlayerView* mage = view.PlayerViewOf(me);
  ASSERT_NE(mage, nullptr);
  const auto bursts = [&] {
    std::vector<presentation::LevelUpBurst*> found;
    const platform::Transform& root = mage->Transform();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* burst = root.Child(i).GameObject().GetComponent<presentation::LevelUpBurst>())
        found.push_back(burst);
    return found;
  };
  EXPECT_TRUE(bursts().empty());
  Present(view, {SimEvent{.Type = SimEventType::LevelUp, .Subject = me}});
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0]->Playing());
  presentation::LevelUpBurst* first = bursts()[0];
  Present(view, {SimEvent{.Type = SimEventType::LevelUp, .Subject = me}});
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_EQ(bursts()[0], first);
}

// A swap at a hub station re-dresses the mage and flourishes in the new
// class's colour; a swap to the class it wears flashes ember only. Neither
// counts as a level-up.
TEST_F(WorldViewTest, AClassSwapFlourishesInTheNewClasssColour) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  presentation::RegisterEnemyEffectTemplates();
  WorldView& view = RecordingWorld(true, std::string(presentation::LevelUpTemplateName));
  view.DispatchFrame();
  int levelUps = 0;
  view.AddLevelUpPlayed([&](int, int) { ++levelUps; });
  const int me = Runner().PlayerId();
  const auto storm = static_cast<int>(sim::ClassId::Stormcaller);
  const auto fire = static_cast<int>(sim::ClassId::Pyromancer);
  Calls().clear();
  Present(view, {SimEvent{.Type = SimEventType::ClassSwapped,
                          .Subject = me,
                          .Other = fire,
                          .Amount = sim::SimScalar(storm)}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Dress " + std::to_string(storm), "Flash 45"}));
  EXPECT_EQ(RecordingView::LastFlash, presentation::HubLook::ClassColor(sim::ClassId::Stormcaller));
  Calls().clear();
  Present(view, {SimEvent{.Type = SimEventType::ClassSwapped,
                          .Subject = me,
                          .Other = storm,
                          .Amount = sim::SimScalar(storm)}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Flash 45"}));
  EXPECT_EQ(RecordingView::LastFlash, presentation::UiPalette::Ember);
  EXPECT_EQ(levelUps, 0);
}

// The scene's world view installs the runner's run-end test, so the summary
// waits for a fallen mage's death animation, and takes it away when it goes.
TEST_F(WorldViewTest, TheWorldViewHoldsTheRunEndForTheDeathAnimation) {
  StartHub(true);
  Backend->Step(kFrame, 2);
  ASSERT_TRUE(static_cast<bool>(Runner().RunEndPresentationReady));
  EXPECT_TRUE(Runner().RunEndPresentationReady());
  platform::Destroy(SceneView().GameObject());
  Backend->Step(kFrame);
  EXPECT_FALSE(static_cast<bool>(Runner().RunEndPresentationReady));
}

TEST_F(WorldViewTest, ARevivePlaysOneRiseOnTheLoopsVisualClock) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  presentation::RegisterEnemyEffectTemplates();
  WorldView& view = RecordingWorld(true, "", std::string(presentation::ReviveRiseTemplateName));
  view.DispatchFrame();
  const int me = Runner().PlayerId();
  PlayerView* mage = view.PlayerViewOf(me);
  ASSERT_NE(mage, nullptr);
  const auto rises = [&] {
    std::vector<presentation::ReviveRise*> found;
    const platform::Transform& root = mage->Transform();
    for (int i = 0; i < root.ChildCount(); ++i)
      if (auto* rise = root.Child(i).GameObject().GetComponent<presentation::ReviveRise>())
        found.push_back(rise);
    return found;
  };
  const SimEvent revived{.Type = SimEventType::PlayerRevived, .Subject = me};
  Present(view, {revived});
  ASSERT_EQ(rises().size(), 1u);
  presentation::ReviveRise* rise = rises()[0];
  EXPECT_TRUE(rise->Playing());
  EXPECT_FLOAT_EQ(rise->Age(), 0.0f);
  // The hub's loop runs on: the rise follows its visual tick, not the frame.
  Backend->Step(kFrame, 15);
  EXPECT_NEAR(rise->Age(), 0.25f, 0.04f);
  Backend->Step(kFrame, 60);
  EXPECT_FALSE(rise->Playing());
  Present(view, {revived});
  ASSERT_EQ(rises().size(), 1u) << "the same copy plays again";
  EXPECT_EQ(rises()[0], rise);
  EXPECT_TRUE(rise->Playing());
}

TEST_F(WorldViewTest, WithoutALevelUpTemplateLevelUpsRaiseNothingButRestsDo) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(false);
  std::vector<int> levels;
  view.AddLevelUpPlayed([&](int, int gained) { levels.push_back(gained); });
  const int me = Runner().PlayerId();
  Present(view, {SimEvent{.Type = SimEventType::LevelUp, .Subject = me},
                 SimEvent{.Type = SimEventType::RestTaken, .Subject = me},
                 SimEvent{.Type = SimEventType::WardenPhaseChanged, .Other = 3}});
  EXPECT_EQ(levels, (std::vector<int>{1}));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(WorldViewTest, PausingDrawsNothingAndResumingRebuildsEveryView) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(true);
  view.DispatchFrame();
  const int me = Runner().PlayerId();
  PlayerView* before = view.PlayerViewOf(me);
  ASSERT_NE(before, nullptr);
  platform::Camera* camera = Rig->GetComponent<platform::Camera>();

  Runner().SetApplicationPaused(true);
  Present(view, {SimEvent{.Type = SimEventType::PlayerDashed, .Subject = me}});
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(camera->Enabled());

  Runner().SetApplicationPaused(false);
  Present(view, {SimEvent{.Type = SimEventType::PlayerDashed, .Subject = me}});
  EXPECT_TRUE(camera->Enabled());
  EXPECT_NE(view.PlayerViewOf(me), before);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Dash"}));
}

// Minimising mid-fight pauses the runner (the window test goes through the
// platform's own pause); the first frame back rebuilds the world's views, and
// a body is otherwise made only from a spawn event dispatched before the
// pause, so every living enemy is seeded again.
TEST_F(WorldViewTest, ResumingMidFightDrawsEveryLivingEnemyAgain) {
  StartHub(true);
  Backend->Step(kFrame);
  EnterRun(sim::ClassId::Pyromancer);
  const auto living = [] {
    std::vector<int> ids;
    for (const auto& enemy : World().Enemies)
      if (enemy->Alive()) ids.push_back(enemy->Id);
    return ids;
  };
  for (int frame = 0; frame < 3000 && living().size() < 3; ++frame) Backend->Step(kFrame);
  ASSERT_GE(living().size(), 3u);
  EXPECT_EQ(SceneView().EnemyViewCount(), static_cast<int>(living().size()));

  Runner().SetApplicationPaused(true);
  Backend->Step(kFrame, 3);
  EXPECT_TRUE(Runner().PresentationSuppressed());
  Runner().SetApplicationPaused(false);
  Backend->Step(kFrame);
  const std::vector<int> alive = living();
  ASSERT_FALSE(alive.empty());
  EXPECT_EQ(SceneView().EnemyViewCount(), static_cast<int>(alive.size()));
  for (const int id : alive) {
    presentation::EnemyView* body = SceneView().EnemyViewOf(id);
    ASSERT_NE(body, nullptr) << "enemy " << id;
    EXPECT_TRUE(body->GameObject().ActiveInHierarchy()) << "enemy " << id;
    const platform::Vector3 at = game::SimSpace::ToWorld(World().FindEnemy(id)->Position, 0.0f);
    EXPECT_NEAR(body->Transform().Position().x, at.x, 0.5f) << "enemy " << id;
    EXPECT_NEAR(body->Transform().Position().z, at.z, 0.5f) << "enemy " << id;
  }
}

TEST_F(WorldViewTest, AThrowingHandlerLeavesTheEventUnboundAndTheNextFrameRuns) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(false);
  const int me = Runner().PlayerId();
  const std::uint64_t hash = net::WorldHash::Of(World());
  g_dodgeThrows = true;
  EXPECT_THROW(Present(view, {SimEvent{.Type = SimEventType::HitCancelled, .Subject = me},
                              SimEvent{.Type = SimEventType::PlayerDashed, .Subject = me}}),
               std::runtime_error);
  g_dodgeThrows = false;
  EXPECT_EQ(view.BoundEvent(), -1);
  EXPECT_TRUE(Calls().empty());
  Present(view, {SimEvent{.Type = SimEventType::PlayerDashed, .Subject = me}});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Dash"}));
  EXPECT_EQ(net::WorldHash::Of(World()), hash);
}

TEST_F(WorldViewTest, WithoutACameraRigShakesAndCuesAreSkipped) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = RecordingWorld(false);
  const int me = Runner().PlayerId();
  const sim::Vec2 here = World().FindPlayer(me)->Position;
  EXPECT_NO_THROW(Present(
      view, {SimEvent{.Type = SimEventType::WardenPhaseChanged, .Other = 2, .Position = here},
             SimEvent{.Type = SimEventType::PlayerHit, .Subject = me},
             SimEvent{.Type = SimEventType::EnemyStunned, .Position = here}}));
  EXPECT_EQ(view.PlayerViewCount(), static_cast<int>(World().Players.size()));
}

TEST_F(WorldViewTest, SetUpRefusesWithoutItsInputs) {
  StartHub(false);
  Backend->Step(kFrame);
  Backend->SetStrict(false);
  auto& object = platform::GameObject::Create("Bare World");
  auto& view = object.AddComponent<WorldView>(WorldView::Setup{
      .Runner = &Runner(), .PlayerTemplate = {}, .Enemies = {}, .Effects = {}, .Rig = nullptr});
  Backend->Step(kFrame);
  EXPECT_FALSE(view.Ready());
  EXPECT_FALSE(view.Enabled());
  EXPECT_EQ(view.PlayerViewCount(), 0);
}

}  // namespace

namespace {

TEST_F(WorldViewTest, PingedEventsPlaceFollowAndEndTheLocalPlayersPing) {
  StartHub(true);
  Backend->Step(kFrame, 10);
  WorldView& view = SceneView();
  ASSERT_NE(view.Grounds(), nullptr);
  const int me = Runner().PlayerId();
  const sim::Vec2 here = World().FindPlayer(me)->Position;
  const sim::Vec2 there = here + sim::Vec2(3, 0);

  Present(view, {SimEvent{.Type = SimEventType::Pinged,
                          .Subject = me,
                          .Other = static_cast<int>(sim::Callout::Rally),
                          .Position = there}});
  ASSERT_EQ(view.Pings().All().size(), 1u);
  const presentation::LivePing ground = view.Pings().All().front();
  EXPECT_FALSE(ground.Follows());
  EXPECT_FLOAT_EQ(ground.Height, 3.0f);
  EXPECT_FLOAT_EQ(ground.Ring, 0.55f);
  EXPECT_NEAR(ground.World.x, game::SimSpace::ToWorld(there, 0.0f).x, 1e-4f);
  ASSERT_NE(view.Grounds()->RingOf(me), nullptr);
  EXPECT_NE(view.Grounds()->FootOf(me), nullptr);

  // Retreat follows the pinging player's view, wherever the point was.
  Present(view, {SimEvent{.Type = SimEventType::Pinged,
                          .Subject = me,
                          .Other = static_cast<int>(sim::Callout::Retreat),
                          .Position = there}});
  ASSERT_EQ(view.Pings().All().size(), 1u);
  const presentation::LivePing retreat = view.Pings().All().front();
  EXPECT_EQ(retreat.FollowPlayer, me);
  EXPECT_FLOAT_EQ(retreat.Ring, 0.8f);
  EXPECT_NEAR(retreat.World.x, view.PlayerViewOf(me)->Transform().Position().x, 1e-4f);
  EXPECT_EQ(view.Grounds()->FootOf(me), nullptr);

  // An attack on an enemy that is not in the world keeps the ground look;
  // its death ends the ping in the same frame.
  SimEvent attack{.Type = SimEventType::Pinged,
                  .Subject = me,
                  .Other = static_cast<int>(sim::Callout::Attack),
                  .Position = there};
  attack.Owner = 4242;
  Present(view, {attack});
  ASSERT_EQ(view.Pings().All().size(), 1u);
  EXPECT_EQ(view.Pings().All().front().FollowEnemy, 4242);
  EXPECT_FLOAT_EQ(view.Pings().All().front().Height, 3.0f);
  Present(view, {SimEvent{.Type = SimEventType::EnemyDied, .Subject = 4242}});
  EXPECT_TRUE(view.Pings().All().empty());
  EXPECT_EQ(view.Grounds()->RingOf(me), nullptr);

  // A barrel ping ends when the doors open; nobody's ping for a stranger.
  attack.Owner = -3;
  Present(view, {attack, SimEvent{.Type = SimEventType::Pinged, .Subject = 77, .Position = here}});
  ASSERT_EQ(view.Pings().All().size(), 1u);
  EXPECT_EQ(view.Pings().All().front().FollowBarrel, -3);
  EXPECT_NEAR(view.Pings().All().front().Ring, 0.75f, 1e-6f);
  Present(view, {SimEvent{.Type = SimEventType::DoorsOpened}});
  EXPECT_TRUE(view.Pings().All().empty());

  // A new room starts without the last room's pings.
  Present(view, {SimEvent{.Type = SimEventType::Pinged, .Subject = me, .Position = here}});
  ASSERT_EQ(view.Pings().All().size(), 1u);
  Present(view, {SimEvent{.Type = SimEventType::RoomStarted}});
  EXPECT_TRUE(view.Pings().All().empty());
}

}  // namespace

namespace {

// The first room of a solo run of seed 1, an Attack callout chosen on the
// wheel over an enemy with the Inspect key held, as injected input.
TEST_F(WorldViewTest, AnAttackCalloutFromTheWheelFollowsItsEnemyUntilItDies) {
  StartHub(true);
  Backend->Step(kFrame);
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(1);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(kFrame, 4);
  const sim::EnemyState* enemy = nullptr;
  for (int frame = 0; frame < 3000 && enemy == nullptr; ++frame) {
    Backend->Step(kFrame);
    for (const auto& candidate : World().Enemies)
      if (candidate->Alive() && SceneView().EnemyViewOf(candidate->Id) != nullptr) {
        enemy = candidate.get();
        break;
      }
  }
  ASSERT_NE(enemy, nullptr);
  const int target = enemy->Id;
  WorldView& view = SceneView();
  ASSERT_NE(view.Grounds(), nullptr);
  platform::Camera* camera = platform::Cameras::Main();
  ASSERT_NE(camera, nullptr);

  // The test's runner reads no devices; its callouts map the pointer onto
  // the ground through the camera.
  auto& callouts = Runner().GameObject().AddComponent<game::CalloutInput>();
  callouts.GroundHook = [camera](platform::Vector2 pixel, sim::Vec2& point) {
    const platform::Ray ray = camera->ScreenPointToRay(pixel);
    if (ray.Direction.y >= -1e-6f) return false;
    point = game::SimSpace::ToSim(ray.At(-ray.Origin.y / ray.Direction.y));
    return true;
  };
  callouts.OverUiHook = [](platform::Vector2) { return false; };
  platform::ui::Panel panel("Test HUD");
  ui::CalloutWheelHost host(panel.Root());
  game::test::KeyMouseScript script(*Backend);

  const int me = Runner().PlayerId();
  int pinged = 0;
  const int hook = Runner().Loop()->AfterStep.Add([&](std::span<const SimEvent> events) {
    for (const SimEvent& e : events)
      if (e.Type == SimEventType::Pinged && e.Subject == me) ++pinged;
  });
  const auto gesture = [&] {
    const platform::Vector3 at = camera->WorldToScreenPoint(
        game::SimSpace::ToWorld(World().FindEnemy(target)->Position, 0.0f));
    const platform::Vector2 click(at.x, at.y);
    script.Down(platform::Key::LeftAlt).Point(click).Frames();
    script.Press().Frames();
    // 50 px: the wheel's dead zone holds the plain ping up to 40 px.
    script.Point(click + platform::Vector2(50.0f, 0.0f)).Frames();
    script.Frames();
    host.Update(&callouts, &World(), me, false);
    script.Lift().Frames();
  };
  gesture();
  for (int frame = 0; frame < 4 && pinged == 0; ++frame) Backend->Step(kFrame);
  EXPECT_EQ(pinged, 1);
  ASSERT_EQ(view.Pings().All().size(), 1u);
  const presentation::LivePing ping = view.Pings().All().front();
  EXPECT_EQ(ping.Callout, static_cast<int>(sim::Callout::Attack));
  ASSERT_NE(ping.FollowEnemy, 0);
  ASSERT_NE(view.EnemyViewOf(ping.FollowEnemy), nullptr);
  const platform::Vector3 body = view.EnemyViewOf(ping.FollowEnemy)->Transform().Position();
  EXPECT_NEAR(ping.World.x, body.x, 1e-3f);
  EXPECT_NEAR(ping.World.z, body.z, 1e-3f);
  int ring = 0, stem = 0;
  for (const platform::DrawRecord& draw : Backend->DrawRecords()) {
    if (draw.Path.find("Callout grounds/P" + std::to_string(me) + " ring") != std::string::npos)
      ++ring;
    if (draw.Path.find("Callout grounds/P" + std::to_string(me) + " stem") != std::string::npos)
      ++stem;
  }
  EXPECT_EQ(ring, 1);
  EXPECT_EQ(stem, 1);

  // Its badge on the HUD panel stands on the projected point over the enemy.
  ui::PingMarkers markers(panel.Root());
  markers.Bind(&view.Pings());
  const auto showBadges = [&] {
    const float now = presentation::PingBoard::Now();
    markers.Show(&view.Pings().Live(now), now, camera, {}, nullptr, false, nullptr,
                 static_cast<float>(kFrame));
    panel.Refresh();
  };
  showBadges();
  showBadges();
  ASSERT_NE(markers.BadgeOf(me), nullptr);
  EXPECT_EQ(markers.BadgeOf(me)->Parent(), &markers.Layer());
  {
    const presentation::LivePing& live = view.Pings().All().front();
    const float age = presentation::PingBoard::Now() - live.Born;
    const platform::Vector2 anchor = markers.ThroughCamera(
        live.World + platform::Vector3{0.0f, live.Height + ui::PingMarkers::Bob(age), 0.0f});
    // Three metres over an enemy near the top of the view may leave the
    // screen: then the badge is pinned straight below, on the top edge.
    const platform::Rect screen = markers.Layer().Layout();
    const bool inside = ui::EdgePin::PinTarget(anchor, screen) == 0.0f;
    EXPECT_EQ(markers.PinOf(me), inside ? 0.0f : 1.0f);
    EXPECT_NEAR(markers.MarkerOf(me)->Pin->Placed().x, anchor.x, 0.5f);
    if (inside)
      EXPECT_NEAR(markers.MarkerOf(me)->Pin->Placed().y, anchor.y, 0.5f);
    else
      EXPECT_GT(markers.MarkerOf(me)->Pin->Placed().y, screen.Y);
    EXPECT_EQ(markers.MarkerOf(me)->Icon->Callout(), sim::Callout::Attack);
  }

  // A second callout within the second is refused: the desktop input takes
  // no gesture while it cools, so the wheel stays shut.
  const float born = ping.Born;
  EXPECT_TRUE(callouts.Cooling());
  gesture();
  EXPECT_FALSE(host.Wheel()->Shown());
  Backend->Step(kFrame, 3);
  EXPECT_EQ(pinged, 1);
  if (!view.Pings().All().empty()) {
    EXPECT_EQ(view.Pings().All().front().Born, born);
    // The enemy's death ends the ping in the same frame.
    const int followed = view.Pings().All().front().FollowEnemy;
    Present(view, {SimEvent{.Type = SimEventType::EnemyDied, .Subject = followed}});
    EXPECT_TRUE(view.Pings().All().empty());
    showBadges();
    EXPECT_EQ(markers.BadgeOf(me), nullptr);
  }
  markers.Dispose();
  Runner().Loop()->AfterStep.Remove(hook);
  script.Up(platform::Key::LeftAlt).Frames();
}

}  // namespace

// The whole event table over a solo run of the game's own templates and
// catalogue, played by the bots through its rooms, shops, rests and bosses
// into the third floor: every frame's events, as the simulation raised
// them, are checked against what their row puts on screen once the frame
// is drawn. The ledger printed at the end says, per event type, how many
// were seen and checked and what was checked, and how many types the run
// raised; a type it never raised is not listed.
TEST_F(WorldViewTest, EveryEventOfASoloRunReachesTheViewItsRowNames) {
  StartHub(true, true);
  Backend->Step(kFrame);
  EnterRun(sim::ClassId::Pyromancer);
  presentation_testing::EventRowLedger rows(SceneView());
  // About eleven minutes of play: long enough for two floors' bosses.
  for (int frame = 0; frame < 40000; ++frame) {
    rows.BeforeFrame();
    Runner().Screens().CloseAllButSummary();
    Backend->Step(kFrame);
    game::GameLoop& loop = *Runner().Loop();
    if (loop.World().Run != nullptr && loop.World().Run->Over) break;
    rows.AfterFrame(loop);
  }
  rows.Report("a solo run to tick " + std::to_string(World().Tick) + ", floor " +
              std::to_string(World().Run != nullptr ? World().Run->Floor : 0));
  for (const SimEventType type :
       {SimEventType::EnemySpawned, SimEventType::EnemyDied, SimEventType::EffectSpawned,
        SimEventType::EffectEnded, SimEventType::SpawnWarning, SimEventType::TelegraphStarted,
        SimEventType::Reaction, SimEventType::EnemyExploded, SimEventType::HostileSpawned,
        SimEventType::WardBroken, SimEventType::SplitBurst, SimEventType::ShockSpread,
        SimEventType::HazardStruck})
    EXPECT_GT(rows.Checked(type), 0) << sim::ToString(type) << " was never checked";
  EXPECT_GT(rows.Checked("EnemyDied (a boss)"), 0) << "no boss death was checked";
  EXPECT_GT(rows.Checked("TelegraphStarted (a spitter)"), 0) << "no spitter's lane was checked";
}

// The first room's reward levels the mages up in the frame it is granted;
// their flourishes wait for the clear roll-up's pay beat and its bar's
// crossing instead of popping with the reward.
TEST_F(WorldViewTest, ARewardsLevelUpsWaitForTheClearRollUp) {
  StartHub(true, true);
  Backend->Step(kFrame);
  EnterRun(sim::ClassId::Pyromancer);
  int played = 0;
  SceneView().AddLevelUpPlayed([&](int, int levels) { played += levels; });
  int rewardedLevels = 0;
  for (int frame = 0; frame < 9000 && rewardedLevels == 0; ++frame) {
    const int before = played;
    Backend->Step(kFrame);
    const std::span<const SimEvent> events = Runner().Loop()->FrameEvents();
    const bool rewarded = std::any_of(events.begin(), events.end(), [](const SimEvent& e) {
      return e.Type == SimEventType::RewardGranted;
    });
    if (!rewarded) continue;
    rewardedLevels =
        static_cast<int>(std::count_if(events.begin(), events.end(), [](const SimEvent& e) {
          return e.Type == SimEventType::LevelUp;
        }));
    EXPECT_EQ(played, before) << "a reward's level-up played with the reward";
  }
  ASSERT_GT(rewardedLevels, 0);
  const int atReward = played;
  int frames = 0;
  for (; frames < 600 && played - atReward < rewardedLevels; ++frames) Backend->Step(kFrame);
  EXPECT_EQ(played - atReward, rewardedLevels);
  // The pay beat and the bar's first crossing are both some way after the
  // reward (0.4 s of the roll-up alone).
  EXPECT_GT(frames, 24);
}
