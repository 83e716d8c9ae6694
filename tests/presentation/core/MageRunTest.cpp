// The mages of a headless solo run: dressed in their seats' classes, known
// to the class registry, flashing when hit and glowing when they cast.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using game::SimRunner;
using presentation::PlayerView;

// A seeded solo run is played through the hub without a display, and its views are compared with
// the simulation's own run record. Frames are stepped by hand at a fixed sixtieth of a second, so
// effect times can be checked exactly. Hit and cast feedback are called directly on the local
// player's view, then read back from its property block and staff glow.
constexpr double kFrame = 1.0 / 60.0;

class MageRunTest : public presentation_testing::SoloRunTest {
 protected:
  // The class registry is static and outlives a test, so it is cleared here lest player ids keep
  // their classes in the next one. The backend goes first, the base class's own teardown last.
  void TearDown() override {
    Backend.reset();
    presentation::PlayerClasses::Reset();
    SoloRunTest::TearDown();
  }
};

// Reads the first body part, so the list must not be empty. A missing or non-float value gives -1,
// which neither a full flash (1) nor a finished one (0) can match.
float FlashOf(const PlayerView& view) {
  const auto value = view.TemplateParts().Body.front()->GetPropertyBlock().Get("_FlashAmount");
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : -1.0f;
}

TEST_F(MageRunTest, ASoloRunOfSeedOneDressesEachMageInItsSeatsClass) {
  OpenHub(presentation::AddWorldPresentation);
  EnterRun(sim::ClassId::Cryomancer, 6);

  ASSERT_NE(World().Run, nullptr);
  ASSERT_EQ(World().Players.size(), 4u);
  for (int id = 1; id <= 4; ++id) {
    // The expected class comes from the run's record, so the test need not know which classes the
    // bots were given.
    const sim::RunPlayer* record = World().Run->For(id);
    ASSERT_NE(record, nullptr);
    PlayerView* view = SceneView().PlayerViewOf(id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->DressedClass(), static_cast<int>(record->Class)) << "player " << id;
    EXPECT_EQ(presentation::PlayerClasses::Of(id), record->Class) << "player " << id;
    // Every body part wears the class material or a cosmetic piece's own.
    const std::string classMaterial = "Mage" + std::string(sim::NameOf(record->Class));
    for (const auto& part : view->TemplateParts().Body)
      for (const auto& material : part->Materials())
        EXPECT_TRUE(material->Name() == classMaterial ||
                    PlayerView::IsPieceMaterial(material.get()) || material->Name() == "Mage Trim")
            << material->Name();
  }

  PlayerView* me = SceneView().Player();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->PlayerId, Runner().PlayerId());
  EXPECT_EQ(me->DressedClass(), static_cast<int>(sim::ClassId::Cryomancer));
  me->Hit();
  EXPECT_FLOAT_EQ(FlashOf(*me), 1.0f);
  // Twelve frames are 0.2 seconds, twice the flash's length.
  Backend->Step(kFrame, 12);
  EXPECT_FLOAT_EQ(FlashOf(*me), 0.0f) << "a hit flash lasts a tenth of a second";

  me->CastFeedback(static_cast<int>(sim::Element::Frost),
                   static_cast<int>(presentation::CastWeight::Medium), 1.0f, 1);
  ASSERT_NE(me->Glow(), nullptr);
  EXPECT_TRUE(me->Glow()->Lit());
  // Lit holds at once, but brightness and orb particles are checked after three frames, 0.05
  // seconds, of updates.
  Backend->Step(kFrame, 3);
  EXPECT_GT(me->Glow()->LastLit(), 0.5f);
  EXPECT_GT(me->Glow()->Orb()->ParticleCount(), 0);
}

}  // namespace
