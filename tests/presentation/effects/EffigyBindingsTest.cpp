// The world view's effigy bindings in the hub: a summon makes a view under
// its ring and swallows its first pulse, hits flash it, an end ends it, an
// effigy found standing gets a view and one that is gone vanishes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "presentation/core/WorldScene.h"
#include "presentation/core/WorldView.h"
#include "presentation/effects/EffigyView.h"
#include "sim/combat/EffigySystem.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::EffigyView;
using presentation::WorldView;

constexpr double kFrame = 1.0 / 60.0;

// Hands back the player id and aim it was asked with and presses no buttons, so the hub can run
// its frames without any device behind it.
class Still final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 aim) override {
    return sim::PlayerCommand(playerId, {}, aim, sim::Buttons::None, std::nullopt, {});
  }
};

// Dressing, registration and hooks go in before Start, which brings up the hub. The dressing and
// the run launch are static state that would outlive a test, so TearDown puts them back after the
// platform is gone.
class EffigyBindingsTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(), [] { return std::make_shared<Still>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    // Thirty frames of 1/60 s, half a second, pass before a test body runs. Runner() and View()
    // dereference what they find, so both objects must exist by then.
    Backend->Step(kFrame, 30);
  }
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    TempFolderTest::TearDown();
  }
  static game::SimRunner& Runner() {
    return *platform::Objects::FindAll<game::SimRunner>(true).front();
  }
  static WorldView& View() { return *platform::Objects::FindFirst<WorldView>(); }
  static sim::SimWorld& World() { return Runner().Loop()->World(); }

  // Clears whatever the loop gathered and puts in only the given events, then drives the view by
  // hand. The platform isn't stepped here, so a value such as a fresh flash can be compared
  // exactly.
  void Present(std::vector<sim::SimEvent> events) {
    game::GameLoop& loop = *Runner().Loop();
    loop.ClearFrame(false);
    loop.AppendPresentation(std::move(events), {}, {}, {});
    View().DispatchFrame();
    View().AfterFrame();
  }

  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(EffigyBindingsTest, ASummonShowsItsRingOnceAndItsEndEndsTheView) {
  sim::PlayerState& caster = *World().FindPlayer(Runner().LocalPlayerId());
  // The slot has to match the index 1 passed to Summon below.
  caster.Slots[1] = sim::AbilityId::IceEffigy;
  caster.AimPoint = caster.Position;
  // Earlier events go first, so the single summon counted below can only be this one.
  World().Events.clear();
  sim::EffigySystem::Summon(World(), caster, 1,
                            sim::AbilityCatalog::Get(sim::AbilityId::IceEffigy));
  std::vector<sim::SimEvent> summoned;
  for (const sim::SimEvent& e : World().Events)
    if (e.Type == sim::SimEventType::EffigySummoned) summoned.push_back(e);
  ASSERT_EQ(summoned.size(), 1u);
  const sim::EffectState* pulse = nullptr;
  for (const auto& effect : World().Effects)
    if (effect->EffigyPulse) pulse = effect.get();
  ASSERT_NE(pulse, nullptr);
  const int id = summoned[0].Subject;
  // The summon event carries the radius of the view's ring in ReactionAmount.
  const float taunt = sim::ToSingle(summoned[0].ReactionAmount);
  // Both events share one frame because a summon can claim its pulse only within the frame it
  // happened in.
  Present({summoned[0], {.Type = sim::SimEventType::EffectSpawned, .Subject = pulse->Id}});

  EffigyView* view = View().EffigyViewOf(id);
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->TauntRadius(), taunt);
  EXPECT_GE(view->TauntAge(), 0.0f);
  EXPECT_TRUE(View().EffigySummons().IsSummonHit(pulse->Id));

  Present({{.Type = sim::SimEventType::EffigyHit, .Subject = id}});
  EXPECT_FLOAT_EQ(view->Flash(), 1.0f);

  // A Ref reads null once its object is destroyed, so it can prove that the ended view still
  // exists.
  const platform::Ref<EffigyView> ref(view);
  sim::EffigySystem::End(World(), *World().Effigies.back(), sim::EndReason::Expired, false);
  Present({{.Type = sim::SimEventType::EffigyEnded,
            .Subject = id,
            .Other = static_cast<int>(sim::EndReason::Expired)}});
  // The lookup lets go of the view at once, while the object lives on to play its melt.
  EXPECT_EQ(View().EffigyViewOf(id), nullptr);
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_TRUE(ref->Ended());
  EXPECT_GE(ref->MeltAge(), 0.0f);
}

TEST_F(EffigyBindingsTest, AnEffigyFoundStandingGetsAViewAndOneGoneVanishes) {
  // Placed straight into the world with no summon event, so the empty frame below has to discover
  // it.
  const auto effigy = sim_testing::PlaceEffigy(World(), 4321, sim_testing::At(2, 2),
                                               sim::SimScalar(10), sim::SimScalar(10));
  Present({});
  EffigyView* view = View().EffigyViewOf(4321);
  ASSERT_NE(view, nullptr);
  // A negative age means that no ring has been started.
  EXPECT_LT(view->TauntAge(), 0.0f);
  EXPECT_EQ(View().EffigyViewCount(), 1);
  // Removed without an end event: the view is ended and switched off in the next frame, with no
  // melt to wait for.
  std::erase(World().Effigies, effigy);
  Present({});
  EXPECT_EQ(View().EffigyViewOf(4321), nullptr);
  EXPECT_TRUE(view->Ended());
  EXPECT_FALSE(view->GameObject().ActiveSelf());
}

}  // namespace
