// A guest's runner with the world's presentation, over the loopback party,
// following a bot-played host through seed 1's first room into the second:
// every living enemy of the confirmed world has its one view and no id is drawn
// twice, a view whose enemy left the confirmed world goes once the playback
// clock gets there, an effect drawn from the host's retained world is the
// view's own copy, and every event the guest presents reaches the view or
// one-shot its row names, as on a solo world (the dispatch test's rows,
// looked up in the retained world each event is bound to).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/recording/RunRecorder.h"
#include "game/recording/RunRecordingStreamSink.h"
#include "game/session/SimRunner.h"
#include "net/wire/WorldHash.h"
#include "platform/core/Objects.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/game/recording/RecordedRun.h"
#include "tests/game/recording/ToolRun.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/EventRowLedger.h"
#include "tests/presentation/support/GuestParty.h"

namespace {

using game::SimRunner;
using presentation_testing::GuestParty;

class GuestWorldViewTest : public platform::test::TempFolderTest {};

TEST_F(GuestWorldViewTest, AGuestFollowsTheHostsRunWithOneViewPerConfirmedEnemy) {
  GuestParty party;
  ASSERT_TRUE(party.Admit());
  // The host's run of seed 1 with the guest in seat 2; its bot plays seat 1,
  // recorded the way the runner records the host's run.
  sim::Simulation& world = party.World;
  std::ostringstream recorded;
  std::shared_ptr<game::RunRecorder> recorder;
  party.StartRun([&](sim::Simulation& started) {
    recorder = std::make_shared<game::RunRecorder>(
        game_testing::HeaderOf(started, 1, party.Classes),
        std::make_unique<game::RunRecordingStreamSink>(recorded));
    game::RunRecorder::Attach(started.World(), recorder);
  });

  int maxViews = 0, worstLinger = 0, guestRoom = 0, drawnWindUps = 0, keptCopies = 0;
  // The event table's rows over the guest's confirmed world, from the first
  // frame its world view draws.
  std::unique_ptr<presentation_testing::EventRowLedger> rows;
  std::set<int> seen;
  std::map<int, int> lingering;  // frames an enemy view outlived its enemy
  for (int f = 0; f < 60 * 240; ++f) {
    const bool loaded = party.Advance();
    if (rows != nullptr) rows->BeforeFrame();
    party.Backend->Step(GuestParty::Frame, 1);
    if (!loaded) continue;
    const std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    const std::vector<presentation::WorldView*> views =
        platform::Objects::FindAll<presentation::WorldView>(true);
    ASSERT_EQ(runners.size(), 1u);
    if (views.size() != 1 || runners.front()->Loop() == nullptr) continue;
    if (rows != nullptr)
      rows->AfterFrame(*runners.front()->Loop());
    else
      rows = std::make_unique<presentation_testing::EventRowLedger>(*views.front());
    const presentation::WorldView& view = *views.front();
    const sim::SimWorld& shown = runners.front()->Loop()->World();
    if (shown.Run != nullptr) guestRoom = shown.Run->Room;
    std::set<int> living;
    for (const auto& enemy : shown.Enemies)
      if (enemy->Alive()) {
        living.insert(enemy->Id);
        EXPECT_NE(view.EnemyViewOf(enemy->Id), nullptr) << "enemy " << enemy->Id << " frame " << f;
      }
    // No id drawn twice: one live body and at most one showing wind-up an enemy.
    std::map<int, int> bodies, windUps;
    for (const presentation::EnemyView* body :
         platform::Objects::FindAll<presentation::EnemyView>())
      if (body->EnemyId() != 0 && body->GameObject().ActiveInHierarchy()) ++bodies[body->EnemyId()];
    for (const presentation::TelegraphView* t :
         platform::Objects::FindAll<presentation::TelegraphView>())
      if (t->Showing() && t->GameObject().ActiveInHierarchy()) ++windUps[t->EnemyId()];
    for (const auto& [id, n] : bodies) EXPECT_EQ(n, 1) << "enemy " << id << " frame " << f;
    for (const auto& [id, n] : windUps) EXPECT_EQ(n, 1) << "wind-up " << id << " frame " << f;
    drawnWindUps += static_cast<int>(windUps.size());
    // An effect shown from the host's retained world is the view's own copy.
    for (const presentation::EffectView* effect :
         platform::Objects::FindAll<presentation::EffectView>()) {
      const sim::EffectState* state = effect->State();
      if (state == nullptr || effect->Ended() || effect->Loop() != runners.front()->Loop())
        continue;
      EXPECT_EQ(state->Id, effect->ActorId()) << "frame " << f;
      const bool live =
          std::ranges::any_of(shown.Effects, [&](const auto& e) { return e.get() == state; }) ||
          std::ranges::any_of(shown.EndedEffects(),
                              [&](const auto& e) { return e.get() == state; });
      if (!live) ++keptCopies;
    }
    maxViews = std::max(maxViews, view.EnemyViewCount());
    for (const int id : living) seen.insert(id);
    for (const int id : seen)
      if (!living.contains(id) && view.EnemyViewOf(id) != nullptr) ++lingering[id];
    for (const auto& entry : lingering) worstLinger = std::max(worstLinger, entry.second);
    const sim::RunState* run = world.World().Run.get();
    if (run == nullptr || run->Over || (run->Room >= 2 && guestRoom >= 2)) break;
  }
  ASSERT_NE(rows, nullptr);
  rows->Report("a guest's confirmed world into room 2");
  ASSERT_NE(world.World().Run, nullptr);
  EXPECT_FALSE(world.World().Run->Over);
  EXPECT_GE(world.World().Run->Room, 2);
  EXPECT_GE(guestRoom, 2);
  EXPECT_GT(maxViews, 0);
  EXPECT_GT(drawnWindUps, 0) << "the guest drew the confirmed wind-ups";
  EXPECT_GT(keptCopies, 0) << "the guest drew effects the host raised";
  // The playback clock trails the confirmed world by a few ticks.
  EXPECT_LT(worstLinger, 30);

  // The host's recording replays to the host's own world.
  recorder->Close(world.World());
  const std::filesystem::path folder = game_testing::TempFolder("guest-world-view");
  const std::filesystem::path file = folder / "party.vqxrun";
  const std::string bytes = recorded.str();
  game_testing::WriteFile(file, game_testing::Bytes(bytes.begin(), bytes.end()));
  const std::string verdict =
      game_testing::RunTool("velmora-verify", "'" + file.string() + "'").Out;
  std::filesystem::remove_all(folder);
  EXPECT_EQ(game_testing::Field(verdict, "verdict"), "Verified") << verdict;
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llX",
                static_cast<unsigned long long>(net::WorldHash::Of(world.World())));
  EXPECT_EQ(game_testing::Field(verdict, "hash"), hash) << verdict;
}

}  // namespace
