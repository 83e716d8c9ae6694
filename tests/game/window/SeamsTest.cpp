// Where the solo road's pieces meet, played in a real window under the
// game's own interface with a person's keys and mouse: the mage on the
// rift's dais as the countdown's arc starts; a solo run of seed 1 (seat 2 a
// cryomancer) where the local mage runs mid-stride and then stands; an ice
// effigy and its bar; an owed card pick, its screen closed, named by the
// points badge, whose click opens it again; a fight where Tab opens the
// tree and the skill key casts nothing while Space still dashes into the
// dash pose (and casts again once the tree is closed); and the local
// player's fall, flinching at every blow, with the spectate banner up, the
// skill row hidden and a click on the banner moving the camera to the next
// living player. Each moment is a PNG. Between the moments the bots'
// controller plays the local seat. Needs a display server (run it under
// xvfb-run).
//   velmora_seams_test --out FOLDER [--part PART]...
// With no part every moment plays, one after another in one run. With parts
// (hub, stride, effigy, pick, tree, fall) only theirs play, in that order;
// a run without the hub starts from the title card. ctest plays the fall in
// a run of its own beside the other moments.
#include <cmath>

#include "game/session/ScreenFlow.h"
#include "platform/anim/Animator.h"
#include "platform/anim/NameHash.h"
#include "platform/core/Screen.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/MageGait.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/SanctuaryHubView.h"
#include "sim/core/records/EffigyState.h"
#include "tests/game/window/WindowPlay.h"
#include "ui/hud/HudBadges.h"
#include "ui/hud/HudWrite.h"
#include "ui/overlays/PlayerBars.h"

namespace {

using namespace window_play;

bool EnemiesUp() {
  for (const auto& enemy : World().Enemies)
    if (enemy->Alive()) return true;
  return false;
}

// The local mage's gait and its animator, as the game built them.
const presentation::MageGait* GaitOf(int playerId) {
  const presentation::PlayerView* view =
      View() != nullptr ? View()->PlayerViewOf(playerId) : nullptr;
  return view != nullptr ? view->GameObject().GetComponent<presentation::MageGait>() : nullptr;
}

const platform::Animator* AnimatorOf(int playerId) {
  const presentation::PlayerView* view =
      View() != nullptr ? View()->PlayerViewOf(playerId) : nullptr;
  return view != nullptr ? view->GameObject().GetComponentInChildren<platform::Animator>()
                         : nullptr;
}

bool Flinching(int playerId) {
  static const std::int32_t hit = platform::StringToHash("Hit");
  const platform::Animator* animator = AnimatorOf(playerId);
  return animator != nullptr && animator->LayerCount() > 2 &&
         (animator->GetCurrentStateInfo(2).IsName(hit) ||
          animator->GetNextStateInfo(2).IsName(hit));
}

sim::Vec2 PositionOf(int playerId) {
  const sim::PlayerState* self = World().FindPlayer(playerId);
  return self != nullptr ? self->Position : sim::Vec2{};
}

float Distance(sim::Vec2 a, sim::Vec2 b) {
  const float dx = sim::ToSingle(a.X - b.X);
  const float dy = sim::ToSingle(a.Y - b.Y);
  return std::sqrt(dx * dx + dy * dy);
}

int CountOf(sim::SimEventType type, int subject) {
  int n = 0;
  for (const sim::SimEvent& e : Runner()->Loop()->FrameEvents())
    if (e.Type == type && e.Subject == subject) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  std::set<std::string, std::less<>> parts;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--part") == 0) parts.insert(argv[i + 1]);
  }
  static constexpr std::string_view kParts[] = {"hub", "stride", "effigy", "pick", "tree", "fall"};
  for (const std::string& part : parts)
    if (std::find(std::begin(kParts), std::end(kParts), part) == std::end(kParts)) {
      std::fprintf(stderr, "seams test: no part named \"%s\"\n", part.c_str());
      return 2;
    }
  const auto plays = [&](std::string_view name) { return parts.empty() || parts.contains(name); };
  const auto started = std::chrono::steady_clock::now();
  try {
    platform::Window window({.Title = "Velmora seams test",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    RegisterGame();
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    WindowBackend backend(window);
    Script script(backend);
    std::vector<platform::DrawItem> draws;

    // 1. The hub: the walk onto the rift's dais; the countdown's first frames.
    // The hub's pictures want its frames drawn (its lamps light differently
    // otherwise); a play that skips the hub draws nothing before its first picture.
    if (!plays("hub")) window.SkipDrawingUntilCapture();
    script.Frames(30).Tap(platform::Key::Enter).Frames(60);
    if (plays("hub")) {
      const bool counting = WalkIntoRift(script);
      Check(counting, "walking onto the rift's dais starts the countdown");
      // The arc is hidden at fill 0, so its start is its first tenth.
      const auto* sanctuary = platform::Objects::FindFirst<presentation::SanctuaryHubView>();
      int waited = 0;
      while (waited < 120 && sanctuary != nullptr && sanctuary->CountdownFill() < 0.1f) {
        script.Frames();
        ++waited;
      }
      const float fill = sanctuary != nullptr ? sanctuary->CountdownFill() : 0.0f;
      Check(fill >= 0.1f && fill < 0.3f,
            "the countdown arc is at its start (fill " + std::to_string(fill) + ")");
      Capture(window, backend, out + "/seams-countdown.png", draws);
      Check(std::any_of(draws.begin(), draws.end(),
                        [&](const platform::DrawItem& d) {
                          return sanctuary != nullptr && d.Mesh == sanctuary->Arc().get();
                        }),
            "the countdown arc is drawn");
      script.Frames(2);
      const int me = Runner()->PlayerId();
      const presentation::PlayerView* mine = View() != nullptr ? View()->PlayerViewOf(me) : nullptr;
      const platform::Vector3 feet =
          mine != nullptr ? mine->Transform().Position() : platform::Vector3{0.0f};
      const float dais = presentation::FloorHeights::At(feet);
      Capture(window, backend, out + "/seams-dais.png", draws);
      Check(dais > 0.1f && std::fabs(feet.y - dais) < 0.02f,
            "the mage's feet stand at the dais top (feet " + std::to_string(feet.y) + ", dais " +
                std::to_string(dais) + ")");
      for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::RunSceneName;
           ++f)
        script.Frames();
    }

    // 2. A solo run of seed 1: seat 2 a cryomancer, seats 3 and 4 a
    // stormcaller and a pyromancer.
    if (parts.empty() || parts.size() > parts.count("hub")) {
      game::RunLaunch::Claim(sim::ClassId::Pyromancer);
      game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
      game::RunLaunch::QueueNew(1);
      sim::BotConfiguration& choices = game::RunLaunch::LocalBotChoices();
      choices = sim::BotConfiguration(1);
      for (int seat = 2; seat <= 4; ++seat)
        choices.Select(seat, (seat - 1) % sim::BotConfiguration::ClassCount, sim::BotTheme::None,
                       1);
      platform::Scenes::Load(game::SimRunner::RunSceneName);
      script.Frames(2);
      for (int f = 0; f < 2400 && (LiveBodies() < 3 || Runner()->FloorIntroHeld()); ++f)
        script.Frames();
      Check(LiveBodies() >= 3, "room 1's fight is on");
    }

    auto* hud = platform::Objects::FindFirst<ui::HudView>();
    const int me = Runner()->PlayerId();
    const presentation::MageGait* gait = GaitOf(me);

    // 2b. The local mage runs west across the camera's view: the legs' cycle
    // covers the ground the world moved it (one cycle every
    // MageGait::RunCycleMetres at a run), and a picture mid-stride; then it
    // stands and the cycle holds.
    if (plays("stride")) {
      Check(gait != nullptr, "the local mage has its gait");
      float cycles = 0.0f;
      float metres = 0.0f;
      float lastPhase = gait != nullptr ? gait->Phase() : 0.0f;
      sim::Vec2 lastAt = PositionOf(me);
      script.Walk(-1, 0);
      for (int f = 0; f < 24 && gait != nullptr; ++f) {
        script.Frames();
        const float advance = gait->Phase() - lastPhase + (gait->Phase() < lastPhase ? 1.0f : 0.0f);
        if (f >= 8) {
          cycles += advance;
          metres += Distance(PositionOf(me), lastAt);
        }
        lastPhase = gait->Phase();
        lastAt = PositionOf(me);
      }
      for (int f = 0; f < 20 && gait != nullptr && std::fabs(gait->RightThighDegrees()) < 40.0f;
           ++f)
        script.Frames();
      Capture(window, backend, out + "/seams-stride.png", draws);
      const float thigh = gait != nullptr ? gait->RightThighDegrees() : 0.0f;
      const float running = gait != nullptr ? gait->Run() : 0.0f;
      std::printf(
          "stride: %.3f cycles over %.2f m (%.2f m a cycle), run share %.2f, thigh %.1f deg\n",
          cycles, metres, cycles > 0.0f ? metres / cycles : 0.0f, running, thigh);
      Check(metres > 1.5f && std::fabs(metres / std::max(cycles, 1e-3f) -
                                       presentation::MageGait::RunCycleMetres) < 0.45f,
            "the running legs cover the ground the mage moves");
      Check(running > 0.9f && std::fabs(thigh) >= 40.0f, "the mage is mid-stride at a run");
      script.Walk(0, 0).Frames(30);
      const float stood = gait != nullptr ? gait->Phase() : 0.0f;
      const sim::Vec2 stoodAt = PositionOf(me);
      script.Frames(10);
      const float stillMoved = Distance(PositionOf(me), stoodAt);
      std::printf("standing: phase %.4f then %.4f, walk share %.4f, thigh %.2f deg, moved %.3f m\n",
                  stood, gait != nullptr ? gait->Phase() : 0.0f,
                  gait != nullptr ? gait->Walk() : 0.0f,
                  gait != nullptr ? gait->RightThighDegrees() : 0.0f, stillMoved);
      Check(gait != nullptr && stillMoved == 0.0f && gait->Phase() == stood &&
                gait->Walk() < 0.01f && std::fabs(gait->RightThighDegrees()) < 0.5f,
            "standing, the legs stand and the cycle holds");
    }

    // 3. The bots' controller plays on until an effigy stands on screen.
    if (plays("effigy")) {
      auto* bars = platform::Objects::FindFirst<ui::PlayerBars>();
      const auto effigyShown = [&] {
        for (const auto& effigy : World().Effigies) {
          const ui::PlayerBars::Bar* bar =
              bars != nullptr ? bars->EffigyBarOf(effigy->Id) : nullptr;
          if (effigy->Alive() && bar != nullptr && bar->RootDisplay == 1) return true;
        }
        return false;
      };
      RoadInput::Bots = true;
      FastFrames(
          script, [&] { return !effigyShown() && !World().Run->Over; }, 2400);
      script.Frames(2);
      Capture(window, backend, out + "/seams-effigy.png", draws);
      for (const auto& effigy : World().Effigies)
        if (const ui::PlayerBars::Bar* bar =
                bars != nullptr ? bars->EffigyBarOf(effigy->Id) : nullptr)
          std::printf("effigy %d: %.0f of %.0f health, its bar at panel (%.0f, %.0f)\n", effigy->Id,
                      sim::ToSingle(effigy->Health), sim::ToSingle(effigy->MaxHealth),
                      bar->Root->Layout().X, bar->Root->Layout().Y);
      Check(effigyShown(),
            "an ice effigy stands with its bar (tick " + std::to_string(World().Tick) + ")");
    }

    // 4. The bots' controller plays on, leaving the picks to the person,
    // until a pick is owed: its screen opens, Tab closes it, the badge
    // names the pick and a click on the badge opens the cards again; then
    // the bots' controller picks.
    if (plays("pick")) {
      RoadInput::Bots = true;
      bool owed = false;
      RoadInput::LeavePicks = true;
      FastFrames(
          script,
          [&] {
            owed = Runner()->Screens().Owed() != sim::PickKind::None &&
                   Runner()->Screens().Current() == game::RunScreen::Cards;
            return !owed && !World().Run->Over;
          },
          6000);
      RoadInput::Bots = false;
      Check(owed, "a card pick owed opens the cards (tick " + std::to_string(World().Tick) + ")");
      script.Tap(platform::Key::Tab).Frames(6);
      Check(Runner()->Screens().Current() == game::RunScreen::None, "Tab closes the cards");
      script.Frames(20);
      const std::string badge = hud != nullptr ? hud->Points()->Label().Text() : "";
      Capture(window, backend, out + "/seams-badge.png", draws);
      Check(owed && ui::HudWrite::IsShown(hud->Points()) &&
                (badge.starts_with("Level up") || badge.starts_with("Ultimate")),
            "the points badge names the owed pick (\"" + badge + "\")");
      if (hud != nullptr) PressAt(script, *hud->Points());
      script.Frames(10);
      Check(Runner()->Screens().Current() == game::RunScreen::Cards,
            "a click on the badge opens the cards");
      Capture(window, backend, out + "/seams-cards.png", draws);
      RoadInput::LeavePicks = false;
    }

    // 5. On to a fight with a skill on Q or E; there Tab opens the tree,
    // the key casts nothing and Space still dashes; once the tree is closed
    // the same key casts.
    if (plays("tree")) {
      const auto slotKey = [&] {
        const sim::PlayerState* self = World().FindPlayer(me);
        if (self == nullptr || !self->Alive()) return platform::Key::None;
        if (self->Slots[2] != sim::AbilityId::None) return platform::Key::Q;
        if (self->Slots[3] != sim::AbilityId::None) return platform::Key::E;
        return platform::Key::None;
      };
      RoadInput::Bots = true;
      FastFrames(
          script,
          [&] {
            return !(slotKey() != platform::Key::None && LiveBodies() >= 2 && EnemiesUp()) &&
                   !World().Run->Over;
          },
          6000);
      RoadInput::Bots = false;
      const platform::Key key = slotKey();
      const std::string keyName(platform::DisplayNameOf(key));
      Check(key != platform::Key::None, "a fight with a skill on " + keyName);
      script.Frames(4).Tap(platform::Key::Tab).Frames(4);
      const bool tree = Runner()->Screens().Current() == game::RunScreen::Tree;
      Check(tree, "Tab opens the tree mid-fight");
      int casts = 0;
      int dashes = 0;
      for (int i = 0; i < 6 && key != platform::Key::None; ++i) {
        script.Tap(key);
        for (int f = 0; f < 5; ++f) {
          script.Frames();
          casts += CountOf(sim::SimEventType::AbilityCast, me);
        }
      }
      Capture(window, backend, out + "/seams-tree.png", draws);
      Check(hud != nullptr && !ui::HudWrite::IsShown(hud->Abilities()),
            "the skill row hides under the tree");
      Check(tree && casts == 0,
            keyName + " under the tree casts nothing (" + std::to_string(casts) + ")");
      script.Walk(1, 0).Frames(2).Tap(platform::Key::Space);
      float lunge = 0.0f;
      for (int f = 0; f < 10; ++f) {
        script.Frames();
        dashes += CountOf(sim::SimEventType::PlayerDashed, me);
        if (gait != nullptr && dashes > 0) lunge = std::max(lunge, gait->DashShare());
      }
      Check(lunge > 0.99f, "a real dash takes the dash pose (share " + std::to_string(lunge) + ")");
      script.Walk(0, 0).Frames();
      Check(dashes > 0, "Space under the tree dashes");
      script.Tap(platform::Key::Tab).Frames(4);
      Check(Runner()->Screens().Current() == game::RunScreen::None, "Tab closes the tree");
      casts = 0;
      for (int f = 0; f < 8 && key != platform::Key::None; ++f) {
        if (f % 4 == 0) script.Tap(key);
        script.Frames();
        casts += CountOf(sim::SimEventType::AbilityCast, me);
      }
      Check(casts > 0, "with the tree closed " + keyName + " casts");
    }

    // 6. The local player walks into the enemies until fallen; the bots'
    // controller takes the seat between fights. Each blow that jolts the
    // living mage makes it flinch.
    // A blow held back by a hit-stop reaches the view a few frames late.
    if (plays("fall")) {
      int jolts = 0;
      int flinches = 0;
      int watch = 0;
      FastFrames(
          script,
          [&] {
            const sim::PlayerState* self = World().FindPlayer(me);
            for (const sim::SimEvent& e : Runner()->Loop()->FrameEvents())
              if (watch == 0 && e.Type == sim::SimEventType::PlayerHit && e.Subject == me &&
                  presentation::FeedbackRules::PlayerHitJolts(e) && self != nullptr &&
                  self->Alive()) {
                ++jolts;
                watch = 4;
              }
            if (watch > 0 && Flinching(me)) {
              ++flinches;
              watch = 0;
            } else if (watch > 0 && --watch == 0 && (self == nullptr || !self->Alive())) {
              --jolts;  // the blow that followed it felled the mage first
            }
            if (Runner()->Fallen() || World().Run->Over) return false;
            const bool fight = EnemiesUp();
            RoadInput::Bots = !fight;
            WalkToNearestEnemy(script, me);
            return true;
          },
          24000);
      script.ReleaseAll();
      RoadInput::Bots = false;
      Check(Runner()->Fallen(),
            "the local player falls (tick " + std::to_string(World().Tick) + ")");
      Check(jolts > 0 && flinches == jolts, "every real blow makes the mage flinch (" +
                                                std::to_string(flinches) + " of " +
                                                std::to_string(jolts) + ")");
      if (Runner()->Fallen() && hud != nullptr) {
        script.Frames(30);
        Capture(window, backend, out + "/seams-watch.png", draws);
        Check(ui::HudWrite::IsShown(hud->Spectate()), "the spectate banner shows");
        Check(!ui::HudWrite::IsShown(hud->Abilities()), "the skill row hides for the fallen");
        const int watched = Runner()->Watching();
        PressAt(script, hud->Spectate()->Body());
        const int next = Runner()->Watching();
        auto* rig = platform::Objects::FindFirst<presentation::CameraRig>();
        const presentation::PlayerView* nextView = View()->PlayerViewOf(next);
        const sim::PlayerState* nextPlayer = World().FindPlayer(next);
        Check(!Runner()->Fallen() || (next != watched && nextPlayer != nullptr &&
                                      nextPlayer->Alive() && nextView != nullptr &&
                                      rig != nullptr && rig->Target() == &nextView->Transform()),
              "a click on the banner watches the next living player (" + std::to_string(watched) +
                  " to " + std::to_string(next) + ")");
        Capture(window, backend, out + "/seams-watch-next.png", draws);
      }
    }
    Check(window.TakeGlErrors().empty(), "no GL error at the seams");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seams test: %s\n", e.what());
    return 1;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  std::printf("the seams took %.1f s of wall time\n", spent.count());
  std::printf("%s\n", failures == 0 ? "seams test passed" : "seams test FAILED");
  return failures == 0 ? 0 : 1;
}
