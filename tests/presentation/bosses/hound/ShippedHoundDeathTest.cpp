// The Hound the game ships dies through its own view: the enemy view keeps
// the body whole while the rig keels over, lands and cracks, and the body
// breaks up only when the Library view's death reaches its shatter.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::LibraryView;

// The death is started on the enemy view alone, and the Library view must take it up from there.
// Redraw then moves the death to chosen times, just before and just after the shatter.
TEST(ShippedHoundDeath, TheBodyStaysWholeUntilTheLibraryViewsShatterThenBreaksUpOnce) {
  platform::Platform host;
  sim::RegisterBossFights();
  presentation::RegisterEffectAssets();
  presentation::RegisterEnemyTemplates();
  // The view is handed only the raw pointer, so this shared pointer is held for the whole test.
  const std::shared_ptr<const presentation::EffectLibrary> effects =
      presentation::EffectCatalogue();
  host.Step(1.0 / 30.0);
  sim::SimWorld world{nullptr, 1};
  sim::EnemyState& hound =
      world.SpawnEnemy(sim::EnemyKind::LibraryBoss, sim::Vec2{}, sim::EnemyModifier::None);
  world.Boss = std::make_unique<sim::BossState>();
  world.Boss->EnemyId = hound.Id;
  world.Boss->Kind = sim::EnemyKind::LibraryBoss;
  game::GameLoop loop{&world, nullptr};

  platform::GameObject* body =
      platform::Assets::Instantiate(presentation::EnemyTemplateName(sim::EnemyKind::LibraryBoss));
  ASSERT_NE(body, nullptr);
  auto* enemy = body->GetComponent<presentation::EnemyView>();
  ASSERT_NE(enemy, nullptr);
  enemy->Bind(&loop, hound.Id);
  auto& library = body->AddComponent<LibraryView>();
  // Both callbacks are empty, so the death has to pass its landing and its shatter with nobody
  // listening.
  library.Bind(&loop, hound.Id, effects.get(), {}, {});

  enemy->Die(nullptr, nullptr, 1.0f);
  const float start = platform::Time::ScaledTime();
  library.Redraw(start, 0.0f);
  ASSERT_TRUE(library.Dying());
  // The shatter lies between 2.5 s and 2.65 s: the first redraw must leave the body whole and the
  // second must break it.
  library.Redraw(start + 2.5f, 2.5f);
  EXPECT_FALSE(enemy->Broken()) << "the rig is still cracking";
  library.Redraw(start + 2.65f, 0.15f);
  EXPECT_EQ(library.DeathSteps(), 3);
  EXPECT_TRUE(enemy->Broken()) << "the shatter breaks the body up";
  // The shatter has already broken the body up, so asking for the finish again must change
  // nothing.
  enemy->FinishProceduralDeath();
  EXPECT_TRUE(enemy->Broken());
  // The body goes before the loop and world that its views were bound to.
  platform::Destroy(*body);
}

}  // namespace
