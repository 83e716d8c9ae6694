// A solo run of seed 1 with three bot companions and a local player who
// casts Q: its effect's view draws its element's lasting ground, lingers
// after the end and returns to its pool, and the world hashes as without
// views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/ScreenFlow.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using game::SimRunner;
using presentation::WorldView;

constexpr double kFrame = 1.0 / 60.0;

// Holds Q every other half second, aiming a few metres ahead.
class CastsQ final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    ++_reads;
    const bool press = (_reads / 15) % 2 == 1;
    return sim::PlayerCommand(playerId, {}, currentAim,
                              press ? sim::Buttons::SlotQ : sim::Buttons::None, std::nullopt, {});
  }

 private:
  int _reads = 0;
};

class SpellsSeenRun : public presentation_testing::SoloRunTest {
 protected:
  void StartRun(bool views, sim::ClassId cls = sim::ClassId::Pyromancer) {
    OpenHub(views ? Dressing(presentation::AddWorldPresentation) : Dressing(),
            [] { return std::make_shared<CastsQ>(); });
    EnterRun(cls, 0);
  }
};

SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }

// The local player's Q holds a Glacial Field: it is put in the spellbook as
// if learned and equipped by the player's own action, the same in both runs.
// The action waits out the floor intro.
void EquipOnQ(platform::Platform& backend, sim::AbilityId ability) {
  sim::SimWorld& world = Runner().Loop()->World();
  for (const auto& member : world.Run->Players)
    if (member->PlayerId == Runner().LocalPlayerId()) member->Spellbook.push_back(ability);
  bool queued = false;
  for (int frame = 0; frame < 1200 && !queued; ++frame) {
    queued = Runner().Queue(sim::PlayerAction::Equip(2, ability));
    backend.Step(kFrame);
  }
  ASSERT_TRUE(queued);
}

void EquipGlacialFieldOnQ(platform::Platform& backend) {
  EquipOnQ(backend, sim::AbilityId::GlacialField);
}

bool LocalCast(const game::GameLoop& loop, sim::AbilityId ability = sim::AbilityId::GlacialField) {
  for (const sim::SimEvent& e : loop.FrameEvents())
    if (e.Type == sim::SimEventType::AbilityCast && e.Subject == Runner().LocalPlayerId() &&
        e.Ability == ability)
      return true;
  return false;
}

int SpawnedField(const game::GameLoop& loop,
                 sim::AbilityId ability = sim::AbilityId::GlacialField) {
  for (const sim::SimEvent& e : loop.FrameEvents())
    if (e.Type == sim::SimEventType::EffectSpawned && e.Ability == ability &&
        e.Other == Runner().LocalPlayerId())
      return e.Subject;
  return 0;
}

bool Ended(const game::GameLoop& loop, int id) {
  for (const sim::SimEvent& e : loop.FrameEvents())
    if (e.Type == sim::SimEventType::EffectEnded && e.Subject == id) return true;
  return false;
}

TEST_F(SpellsSeenRun, TheCastFieldIsDrawnTintedLingersAndReturnsToItsPool) {
  StartRun(true);
  Backend->Step(kFrame);
  EquipGlacialFieldOnQ(*Backend);
  auto& view = *platform::Objects::FindFirst<WorldView>();
  int field = 0;
  bool castSeen = false;
  for (int frame = 0; frame < 3000 && field == 0; ++frame) {
    Backend->Step(kFrame);
    if (LocalCast(*Runner().Loop())) castSeen = true;
    field = SpawnedField(*Runner().Loop());
  }
  ASSERT_TRUE(castSeen);
  ASSERT_NE(field, 0);
  // The frame after the cast draws the field as lasting frost ground, in
  // place of its footprint.
  Backend->Step(kFrame);
  presentation::EffectView* shown = view.EffectViewOf(field);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Pooled());
  EXPECT_TRUE(shown->SharedGroundActive());
  const std::string root = shown->GameObject().Name();
  bool frosted = false, footprint = false;
  for (const platform::DrawRecord& draw : Backend->DrawRecords()) {
    if (draw.Path.find(root + "/Footprint") != std::string::npos) footprint = true;
    if (draw.Path.find(root + "/Elemental Ground Frost/Ground Layer") == std::string::npos)
      continue;
    const auto colour = draw.Properties.find("_Color");
    ASSERT_NE(colour, draw.Properties.end());
    EXPECT_GT(std::get<platform::Color>(colour->second).a, 0.0f);
    EXPECT_EQ(draw.Shader, "Velmora/GroundLayer");
    frosted = true;
  }
  EXPECT_TRUE(frosted);
  EXPECT_FALSE(footprint);
  EXPECT_EQ(view.FieldViews().Created(), 1);

  // It ends, lingers switched on, then waits switched off in the field pool.
  bool ended = false;
  for (int frame = 0; frame < 3000 && !ended; ++frame) {
    Backend->Step(kFrame);
    ended = Ended(*Runner().Loop(), field);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(view.EffectViewOf(field), nullptr);
  EXPECT_TRUE(shown->Ended());
  EXPECT_TRUE(shown->GameObject().ActiveSelf());
  EXPECT_FALSE(shown->ReuseReady());
  EXPECT_EQ(view.FieldViews().ReadyCount(), 0);
  const int lingerFrames = static_cast<int>(shown->LingerSeconds() * 60.0f) + 2;
  Backend->Step(kFrame, lingerFrames);
  EXPECT_TRUE(shown->ReuseReady());
  EXPECT_FALSE(shown->GameObject().ActiveSelf());
  EXPECT_EQ(view.FieldViews().ReadyCount(), 1);
  EXPECT_EQ(view.FieldViews().Created(), 1);
  EXPECT_EQ(view.FieldViews().Overflow(), 0);

  // The next field takes the same view back. A level-up's cards hold every
  // spell key while they are up, so the player sets them aside to cast again.
  int next = 0;
  for (int frame = 0; frame < 3000 && next == 0; ++frame) {
    Runner().Screens().Close(game::RunScreen::Cards);
    Backend->Step(kFrame);
    next = SpawnedField(*Runner().Loop());
  }
  ASSERT_NE(next, 0);
  EXPECT_EQ(view.FieldViews().Reused(), 1);
  EXPECT_EQ(view.EffectViewOf(next), shown);
}

// A meteor and a moving storm orb are drawn by views from their own pools:
// once the first has ended and faded, a later cast of the same spell takes
// that view back instead of a new copy.
TEST_F(SpellsSeenRun, MeteorsAndStormOrbsComeBackFromTheirPools) {
  struct Case {
    sim::ClassId Class;
    sim::AbilityId Ability;
    const presentation::EffectViewPool& (presentation::EffectViewPools::*Pool)() const noexcept;
  };
  for (const Case& c : {Case{sim::ClassId::Pyromancer, sim::AbilityId::Meteor,
                             &presentation::EffectViewPools::Meteors},
                        Case{sim::ClassId::Stormcaller, sim::AbilityId::LightningOrb,
                             &presentation::EffectViewPools::Orbs}}) {
    SCOPED_TRACE(static_cast<int>(c.Ability));
    StartRun(true, c.Class);
    Backend->Step(kFrame);
    EquipOnQ(*Backend, c.Ability);
    auto& view = *platform::Objects::FindFirst<WorldView>();
    const presentation::EffectViewPool& pool = (view.EffectPools().*c.Pool)();
    int first = 0;
    for (int frame = 0; frame < 3000 && first == 0; ++frame) {
      Runner().Screens().Close(game::RunScreen::Cards);
      Backend->Step(kFrame);
      first = SpawnedField(*Runner().Loop(), c.Ability);
    }
    ASSERT_NE(first, 0);
    Backend->Step(kFrame);
    presentation::EffectView* shown = view.EffectViewOf(first);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Pooled());
    EXPECT_EQ(pool.Created(), 1);
    // Casts go on every half second; the first view, once faded, is taken
    // back by a later one.
    for (int frame = 0; frame < 3000 && pool.Reused() == 0; ++frame) {
      Runner().Screens().Close(game::RunScreen::Cards);
      Backend->Step(kFrame);
    }
    EXPECT_GE(pool.Reused(), 1);
    EXPECT_EQ(pool.Overflow(), 0);
    EXPECT_LE(pool.Created(), presentation::EffectViewPool::Capacity);
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
  }
}

TEST_F(SpellsSeenRun, TheWorldHashesAsWithoutViews) {
  std::vector<std::uint64_t> hashes[2];
  for (const bool views : {false, true}) {
    StartRun(views);
    Backend->Step(kFrame);
    EquipGlacialFieldOnQ(*Backend);
    int lastTick = -1;
    int views_drawn = 0;
    for (int frame = 0; frame < 1800; ++frame) {
      Backend->Step(kFrame);
      const int tick = World().Tick;
      if (tick != lastTick) hashes[views ? 1 : 0].push_back(net::WorldHash::Of(World()));
      lastTick = tick;
      if (views)
        if (const auto* view = platform::Objects::FindFirst<WorldView>())
          views_drawn = std::max(views_drawn, view->EffectViewCount());
    }
    if (views) {
      EXPECT_GE(views_drawn, 2);
    }
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
  }
  ASSERT_FALSE(hashes[0].empty());
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
