// Seed 1's four-bot run through the game's loop with the HUD's object and
// its overlays. In the first room every shown hit's number is live (new or
// merged) with never more than 64, every shown reaction gets its label and
// every player has a bar; at the first revive the ring's drawn fill and the
// marker's dial agree in every frame and the ring closes full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/diagnostics/StallOverlay.h"
#include "game/hub/HubCourtyard.h"
#include "game/overlays/FloatingTextRules.h"
#include "game/profile/Preferences.h"
#include "game/session/PlayerInputSource.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/BotRunLoop.h"
#include "ui/hud/BossBar.h"
#include "ui/hudview/HudView.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/ReactionLabels.h"

namespace {

using sim::SimEventType;

// Adds nothing to the loop fixture beyond a suite name; running, stepping and looking into the
// world come from the base class.
class OverlayRun : public velmora_testing::BotRunLoopTest {};

TEST_F(OverlayRun, Seed1FirstRoomAndFirstRevive) {
  StartRun(presentation::DressGameScene, ui::AddHudView);
  auto* enemies = platform::Objects::FindFirst<ui::EnemyOverlay>();
  auto* players = platform::Objects::FindFirst<ui::PlayerBars>();
  auto* reactionLabels = platform::Objects::FindFirst<ui::ReactionLabels>();
  ASSERT_NE(enemies, nullptr);
  ASSERT_NE(players, nullptr);
  ASSERT_NE(reactionLabels, nullptr);
  // The loop below reads numbers, labels and bars straight from these objects, so they have to be
  // built before the first frame.
  ASSERT_TRUE(enemies->Built() && players->Built() && reactionLabels->Built());
  Present(false);
  const sim::SimWorld& world = World();
  const int local = Runner().PlayerId();

  // The first room, in frames of three ticks.
  constexpr float kStep = 0.1f;
  int hits = 0, shownHits = 0, statuses = 0, reactions = 0, shownReactions = 0;
  int mostLive = 0, mostShown = 0;
  // Remembered so that the loop can also end when the run has already moved on to another room,
  // not just when the phase reads Cleared.
  const int room = world.Run->Room;
  bool cleared = false;
  for (int f = 0; f < 3000 && !cleared; ++f) {
    Backend->Step(kStep);
    // Taken after the step, so it holds the numbers as they stand once the events of the whole
    // frame have been handled.
    const auto live = enemies->Numbers().Live();
    int fresh = 0;
    for (const sim::SimEvent& e : Loop().FrameEvents()) {
      if (e.Type == SimEventType::StatusApplied) ++statuses;
      if (e.Type == SimEventType::Reaction) {
        ++reactions;
        // Works out from the event whether a label is due, using the player's current preference
        // and lookups for effects and orbit owners. The count is then compared with the labels
        // really on screen.
        const bool shown = game::FloatingTextRules::ShowsReaction(
            game::Preferences::Current().reactionLabelVisibility, e, local,
            [](int id) { return Loop().FindEffect(id); },
            [](int id) { return ui::ReactionLabels::OrbitOwner(World(), id); });
        if (shown && e.Reaction != sim::ReactedState::None) ++fresh;
      }
      if (e.Type != SimEventType::EnemyHit) continue;
      ++hits;
      // A frame spans several ticks, so the enemy may be gone by now and the lookup null. A
      // positive hit still needs its number then; a zero hit is skipped.
      const sim::EnemyState* enemy = world.FindEnemy(e.Subject);
      const float amount = sim::ToSingle(e.Amount);
      // Hits of zero or less show no number unless PopsZero says this kind of enemy pops one for
      // the amount.
      if (amount <= 0.0f && (enemy == nullptr || !ui::BossBarModel::PopsZero(enemy->Kind, amount)))
        continue;
      ++shownHits;
      // Looks for any number on the same enemy instead of one per hit, because several hits may
      // have merged into one.
      EXPECT_TRUE(std::any_of(live.begin(), live.end(),
                              [&](const auto& n) { return n->EnemyId == e.Subject; }))
          << "hit on " << e.Subject << " by tick " << world.Tick;
    }
    // This frame's labels are the ones one step old.
    int young = 0;
    // A label made in this frame has aged by one step, 0.1 s, and one from the frame before is at
    // 0.2. The 1e-4 absorbs float rounding.
    for (const auto& label : reactionLabels->Labels()->Live())
      if (label.Age <= kStep + 1e-4f) ++young;
    // Equality catches both a missing label and one shown against the rules.
    EXPECT_EQ(young, fresh) << "by tick " << world.Tick;
    shownReactions += fresh;
    EXPECT_LE(live.size(), 64u);
    mostLive = std::max(mostLive, static_cast<int>(live.size()));
    mostShown = std::max(mostShown, enemies->ShownNumbers());
    cleared = world.Run->Room != room || world.Run->Phase == sim::RoomPhase::Cleared;
  }
  ASSERT_TRUE(cleared);
  std::printf(
      "first room cleared by tick %d: %d enemy hits (%d shown), %d statuses, %d reactions (%d "
      "shown), at most %d numbers live and %d drawn\n",
      world.Tick, hits, shownHits, statuses, reactions, shownReactions, mostLive, mostShown);
  // The checks inside the loop would pass with no hits at all, so these two prove that something
  // was tested.
  EXPECT_GT(shownHits, 0);
  EXPECT_GT(mostShown, 0);
  ASSERT_EQ(world.Players.size(), 4u);
  for (const auto& p : world.Players) {
    const ui::PlayerBars::Bar* bar = players->BarOf(p->Id);
    ASSERT_NE(bar, nullptr) << p->Id;
    // For the others this compares the label with the name the bar itself recorded, so it proves
    // the two agree, not which name it is.
    EXPECT_EQ(bar->Name->Text(), p->Id == local ? "YOU" : bar->ShownName);
  }

  // On to the first player down, then frame by frame to the revive.
  FastForward(
      [&] {
        // FastForward runs on while its condition holds, so this stops at the first player who is
        // not alive. FramesUntil below is the reverse and stops once its condition is true.
        return std::all_of(world.Players.begin(), world.Players.end(),
                           [](const auto& p) { return p->Alive(); });
      },
      20000);
  const int downAt = world.Tick;
  const auto* view = platform::Objects::FindFirst<presentation::WorldView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Revives(), nullptr);
  // Here 0 means that no player has been picked to follow yet, and -1 that a tick has not been
  // recorded.
  int downed = 0, liftFrom = -1, revivedAt = -1, frames = 0;
  float closedAt = -1.0f;
  const bool revived = FramesUntil(
      [&] {
        // The revive is looked for before the markers, because by then the player's ring has left
        // the markers and is among the closing ones.
        for (const sim::SimEvent& e : Loop().FrameEvents())
          if (e.Type == SimEventType::PlayerRevived && downed != 0 && e.Subject == downed) {
            revivedAt = world.Tick;
            // Several rings may be closing at once, so the fullest is taken. With none closing,
            // closedAt stays at -1 and the check for 1 below fails.
            for (std::size_t i = 0; i < view->Revives()->Closing(); ++i)
              closedAt = std::max(closedAt, view->Revives()->ClosingRing(i).Drawn());
            return true;
          }
        for (const auto& p : world.Players) {
          float drawn = 0.0f;
          bool lifting = false, draining = false;
          if (!view->Revives()->Marker(p->Id, drawn, lifting, draining)) continue;
          // Follows the first player seen being lifted, who need not be the first one who went
          // down. Markers of the others are ignored from then on.
          if (downed == 0 && lifting) downed = p->Id;
          if (p->Id != downed) continue;
          if (liftFrom < 0) liftFrom = world.Tick;
          const ui::ReviveMarker* marker = players->MarkerOf(p->Id);
          // A frame without an overlay marker is passed over and not counted, so the frame count
          // afterwards has to be above zero.
          if (marker == nullptr) continue;
          ++frames;
          // The dial skips repaints under 0.002.
          EXPECT_NEAR(marker->Dial().Fill(), drawn, 0.002f) << "tick " << world.Tick;
        }
        return false;
      },
      4000);
  ASSERT_TRUE(revived) << "no revive by tick " << world.Tick;
  std::printf(
      "first down by tick %d; player %d lifted from tick %d, revived at %d; %d frames compared\n",
      downAt, downed, liftFrom, revivedAt, frames);
  EXPECT_GT(frames, 0);
  EXPECT_FLOAT_EQ(closedAt, 1.0f);
  float drawn = 0.0f;
  bool lifting = false, draining = false;
  // The out parameters are required by the call; what matters is the false, meaning the revived
  // player has no marker left.
  EXPECT_FALSE(view->Revives()->Marker(downed, drawn, lifting, draining));
}

// The seat-2 cryomancer's effigies, as the run casts them: each gets a bar
// the frame it stands, filled with its health, and loses it the frame it
// leaves the world.
TEST_F(OverlayRun, EffigiesCarryBarsWhileTheyStand) {
  StartRun(presentation::DressGameScene, ui::AddHudView);
  auto* players = platform::Objects::FindFirst<ui::PlayerBars>();
  ASSERT_NE(players, nullptr);
  Present(false);
  const sim::SimWorld& world = World();
  FastForward([&] { return world.Effigies.empty(); }, 20000);
  ASSERT_FALSE(world.Effigies.empty()) << "no effigy by tick " << world.Tick;
  // Keeps the id and not the record, since the effigy will leave the world during the loop; it is
  // looked up anew every frame.
  const int id = world.Effigies.front()->Id;
  int frames = 0, shown = 0;
  FramesUntil(
      [&] {
        const sim::EffigyState* effigy = world.FindEffigy(id);
        const ui::PlayerBars::Bar* bar = players->EffigyBarOf(id);
        // Once the effigy is gone the wait ends when its bar is gone too; until then the frames go
        // on, up to the limit.
        if (effigy == nullptr) return bar == nullptr;
        ++frames;
        EXPECT_NE(bar, nullptr) << "tick " << world.Tick;
        // The failure is already recorded, so this ends the loop before the null bar is read.
        if (bar == nullptr) return true;
        EXPECT_TRUE(bar->Root->HasClass("player-bar--effigy"));
        EXPECT_EQ(bar->Root->Parent(), players->Layer());
        if (bar->RootDisplay == 1) {
          ++shown;
          const float max = sim::ToSingle(effigy->MaxHealth);
          // Fill is a share of the maximum, so it is scaled back to health and may differ by half
          // a point: at a maximum of 100, a fill of 0.5 matches 49.6.
          EXPECT_NEAR(bar->Segments->Fill() * max, sim::ToSingle(effigy->Health), 0.5f)
              << "tick " << world.Tick;
        }
        return false;
      },
      4000);
  std::printf("effigy %d stood %d frames, its bar shown in %d; gone by tick %d\n", id, frames,
              shown, world.Tick);
  // The result of FramesUntil is not used, so these two lines are what fails if the limit ran out
  // with the effigy or its bar still there.
  EXPECT_EQ(world.FindEffigy(id), nullptr);
  EXPECT_EQ(players->EffigyBarOf(id), nullptr);
  EXPECT_GT(frames, 0);
  EXPECT_GT(shown, 0);
}

// The game's hub, registered as the game does with the person's input
// source: while the application is away, and while the runner recovers on
// its return, the "Connection recovery" layer covers the screen above every
// other layer, holding focus; then it hides.
TEST_F(OverlayRun, TheRecoveryLayerCoversTheHubWhileTheGameIsAway) {
  // Sets up the platform by hand instead of through StartRun, because this test starts in the hub
  // scene. The dressings and scenes are registered before Start names that scene.
  Backend = std::make_unique<platform::Platform>();
  game::GameScenes::SetSceneDressing(presentation::DressGameScene);
  game::GameScenes::SetInterfaceDressing(ui::AddHudView);
  game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                             [](platform::GameObject& runner) -> std::shared_ptr<game::LocalInput> {
                               return game::PlayerInputSource::AddTo(runner);
                             });
  game::GameScenes::AddStartUpHooks({});
  Backend->Start(game::SimRunner::HubSceneName);
  Backend->Step(1.0 / 60.0, 10);
  auto* overlay = platform::Objects::FindFirst<game::StallOverlay>();
  ASSERT_NE(overlay, nullptr);
  // The layer does not exist until it is first needed, so null is the right answer before the
  // pause.
  EXPECT_EQ(overlay->Recovery(), nullptr);

  Backend->SetPaused(true);
  Backend->Step(1.0 / 60.0, 2);
  ASSERT_TRUE(Runner().PresentationSuppressed());
  platform::ui::Element* cover = overlay->Recovery();
  ASSERT_NE(cover, nullptr);
  platform::ui::Panel* panel = cover->OwnerPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), game::StallOverlay::RecoveryName);
  EXPECT_EQ(panel->Settings().SortOrder, game::StallOverlay::RecoveryOrder);
  EXPECT_EQ(panel->Focused(), cover);
  // A positive width first, since an unlaid cover and panel would both measure 0 and pass the
  // comparisons that follow.
  EXPECT_GT(cover->Layout().Width, 0.0f);
  EXPECT_FLOAT_EQ(cover->Layout().Width, panel->Root().Layout().Width);
  EXPECT_FLOAT_EQ(cover->Layout().Height, panel->Root().Layout().Height);
  // Copied while the cover has its full size. The same point is picked again at the end, when the
  // hidden cover measures 0.
  const platform::Vector2 middle{cover->Layout().Width / 2.0f, cover->Layout().Height / 2.0f};
  EXPECT_EQ(panel->Pick(middle), cover);
  // Must hold before the next line, which reads child 0 and casts it to a label unchecked.
  ASSERT_EQ(cover->ChildCount(), 1u);
  EXPECT_EQ(static_cast<platform::ui::Label&>(cover->Child(0)).Text(),
            game::StallOverlay::ReconnectingText);

  Backend->SetPaused(false);
  int frames = 0;
  // Suppression outlasts the pause while the runner recovers, so the wait is open but bounded: 600
  // frames at 1/60 s are ten seconds.
  while (Runner().PresentationSuppressed() && frames < 600) {
    Backend->Step(1.0 / 60.0);
    ++frames;
  }
  // One more frame after recovery gives the overlay a chance to notice it and hide.
  Backend->Step(1.0 / 60.0);
  EXPECT_FALSE(Runner().PresentationSuppressed()) << frames << " frames after the return";
  // Hiding keeps the same element and just takes away its layout, so the pointers held since the
  // pause remain usable in these checks.
  EXPECT_EQ(overlay->Recovery(), cover);
  EXPECT_EQ(cover->Layout().Width, 0.0f) << "the cover hides once the runner has recovered";
  EXPECT_EQ(panel->Focused(), nullptr);
  // Hidden, it takes no press anywhere.
  EXPECT_EQ(panel->Pick(middle), nullptr);
}

}  // namespace
