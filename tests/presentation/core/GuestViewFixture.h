#pragma once
// A world view of its own in the hub scene, stepped by hand over a guest's
// loop: the confirmed world, its effect ends and its room outcomes are the
// test's to set.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace presentation_tests {

using game_testing::StillInput;

inline sim::Vec2 P(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

class GuestViewTest : public platform::test::TempFolderTest {
 protected:
  // The templates and catalogue entries a test's views need, registered
  // once the scene runs and before the world view is made.
  virtual void Register(presentation::EffectLibrary& effects) = 0;

  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(nullptr);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    auto effects = std::make_shared<presentation::EffectLibrary>();
    Register(*effects);
    View = &platform::GameObject::Create("Guest World")
                .AddComponent<presentation::WorldView>(presentation::WorldView::Setup{
                    .Runner = platform::Objects::FindAll<game::SimRunner>(true).front(),
                    .PlayerTemplate = PlayerTemplate,
                    .Enemies = std::make_shared<const presentation::EnemyTemplates>(),
                    .Effects = effects,
                    .Rig = nullptr});
    View->SetEnabled(false);
    Loop = game::GameLoop::Presentation(World);
    Loop->ConfirmedEffectEnds = &Ends;
    Loop->ConfirmedRoomOutcomes = &Outcomes;
  }
  void TearDown() override {
    Loop.reset();
    Backend.reset();
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }

  std::unique_ptr<platform::Platform> Backend;
  // Empty: the view never starts, so it makes no pools of its own.
  std::string PlayerTemplate;
  presentation::WorldView* View = nullptr;
  sim::SimWorld World{nullptr, 1};
  std::unique_ptr<game::GameLoop> Loop;
  std::vector<net::ConfirmedEffectEnd> Ends;
  std::vector<net::ConfirmedRoomOutcome> Outcomes;
};

}  // namespace presentation_tests
