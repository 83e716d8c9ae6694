/*
 * Builds a fight's records by hand so tests can check what the Lich view draws from them. SetUp
 * fills the world and dresses the body, Bind joins the view to the loop, and Frame moves the
 * clocks and draws. Tests edit the shared world's records between frames, and the next Frame shows
 * the view the change.
 */
#pragma once
// A headless Lich body dressed from its template over a one-boss world past
// its opening, idle since tick 90 at tick 100; tests bind the view when
// they need it bound.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichTemplate.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace lich_testing {

class LichStage : public ::testing::Test {
 protected:
  static constexpr double Tick = 1.0 / 30.0;

  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    RegisterAssets();
    host.Step(Tick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::CatacombBoss, BodyAt(), sim::EnemyModifier::None);
    world.Boss = std::make_unique<sim::BossState>();
    world.Boss->Kind = sim::EnemyKind::CatacombBoss;
    // The boss record and the view are tied by this id, since Bind hands the same one to the view.
    world.Boss->EnemyId = body.Id;
    world.Boss->Encounter = 1;
    world.Boss->Floor = 1;
    world.Boss->PhaseChanges = 1;
    world.Boss->Ai.State = sim::StateId(sim::AiAttack::None, sim::AiStage::Idle);
    world.Boss->Ai.StateStartTick = 90;
    world.Tick = 100;
    object = &platform::GameObject::Create("Lich Body");
    object->Transform().SetLocalScale(platform::Vector3(presentation::LichLook::Scale));
    presentation::LichTemplate::Dress(*object);
    view = object->GetComponent<presentation::LichView>();
  }
  // Assets a test's templates need, registered before the first frame.
  virtual void RegisterAssets() {}
  // SetUp calls this once while spawning the body, so an override can't rely on anything a derived
  // SetUp does after the base one.
  virtual sim::Vec2 BodyAt() const { return {}; }

  // Needs SetUp first, as view is null until then. Both shake callbacks do nothing here.
  void Bind() {
    view->Bind(
        &loop, world.Boss->EnemyId, &library,
        [](sim::Vec2, presentation::FeedbackRules::ShakeTier, float) {},
        [](sim::Vec2, presentation::FeedbackRules::ShakeTier) {});
  }
  sim::LichState& Lich() { return world.Boss->Lich; }
  // Steps the host once however many ticks pass: from tick 100, Frame(2) lands on 102 after only
  // 1/30 s, which is how tests skip a tick.
  void Frame(int ticks = 1) {
    world.Tick += ticks;
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(Tick);
  }

  // Members are destroyed in reverse order, so the loop goes before the world it points to, and
  // the host goes last.
  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  platform::GameObject* object = nullptr;
  presentation::LichView* view = nullptr;
};

}  // namespace lich_testing
