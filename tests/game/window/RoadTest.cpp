// The whole road a new player takes, in a real window under the game's own
// interface (HUD, hub, run screens, menu): the hub, the walk into the rift
// and its countdown, a solo run of seed 4 with seats 2 to 4 bots, the local
// player walked into the fight until fallen while the camera follows the
// watched player and a click moves it on, Escape and "Abandon run" from the
// pause page, the report's "Return to hub", and the hub again. Between room 1
// and the fall the bots' controller plays the local seat until a hazard is
// drawn. Each step is a PNG that passes the loose checks on a frame whose
// draw list holds what the step shows, and the run is heard: its first
// casts, hits and room clear reach the mixer, and the whole road's sound, as
// the mixer renders it after its limiter, is written to road.wav beside the
// pictures (never past full scale). Needs a display server (run it under
// xvfb-run).
//   velmora_road_test --out FOLDER
#include "tests/game/window/WindowPlay.h"

namespace {

using namespace window_play;

// Draws of objects at or under a hazard view.
int HazardDraws(const std::vector<platform::DrawItem>& items) {
  std::set<const platform::GameObject*> owners;
  for (const auto* view : platform::Objects::FindAll<presentation::HazardView>())
    owners.insert(&view->GameObject());
  int drawn = 0;
  for (const platform::DrawItem& item : items) {
    if (item.Source == nullptr) continue;
    for (const platform::Transform* t = &item.Source->Transform(); t != nullptr; t = t->Parent())
      if (owners.contains(&t->GameObject())) {
        ++drawn;
        break;
      }
  }
  return drawn;
}

// Every clip the mixer has held a voice for since the run began.
std::set<std::string> heard;
void Listen() {
  for (const platform::VoiceInfo& voice : platform::Audio::VoiceTable()) heard.insert(voice.Clip);
}
bool Heard(std::string_view prefix) {
  return std::any_of(heard.begin(), heard.end(),
                     [&](const std::string& clip) { return clip.starts_with(prefix); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  const auto started = std::chrono::steady_clock::now();
  try {
    platform::Window window({.Title = "Velmora road test",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    RegisterGame();
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    WindowBackend backend(window);
    platform::MixRecording wav(out + "/road.wav");
    (void)platform::Audio::TakeMeter();
    Script script(backend);
    std::vector<platform::DrawItem> draws;

    // 1. The hub, once a key has let the title card go and its fade ran out.
    script.Frames(30);
    auto* title = platform::Objects::FindFirst<ui::MenuView>();
    const bool titled = title != nullptr && title->Menu() != nullptr &&
                        title->Menu()->Page() == game::MenuPage::Title;
    script.Tap(platform::Key::Enter).Frames(60);
    Check(titled && title->Menu()->Page() == game::MenuPage::Closed,
          "a key lets the title card go");
    Capture(window, backend, out + "/road-hub.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && CountDraws(draws, kCourtyardRoot) > 0,
          "road-hub.png draws the mage and the courtyard");

    // 2. The walk into the rift's zone and its countdown.
    const bool counting = WalkIntoRift(script);
    Check(counting, "walking into the rift zone starts the countdown");
    script.Frames(20);
    Capture(window, backend, out + "/road-countdown.png", draws);
    for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::RunSceneName; ++f)
      script.Frames();
    Check(platform::Scenes::ActiveName() == game::SimRunner::RunSceneName, "DungeonRoom loads");

    // 3. The scripted run: seed 4, seats 2 to 4 bots.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueNew(4);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(4);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    script.Frames(2);
    const sim::RunState* run = Runner() != nullptr ? Runner()->Run() : nullptr;
    Check(run != nullptr && run->RunSeed == 4 && run->Players.size() == 4,
          "a solo run of seed 4 with four seats");
    if (run != nullptr && run->Players.size() == 4) {
      bool bots = !run->IsBot(run->Players[0]->PlayerId);
      for (std::size_t i = 1; i < 4; ++i) bots = bots && run->IsBot(run->Players[i]->PlayerId);
      Check(bots, "seats 2 to 4 are bots");
    }
    int live = 0;
    for (int f = 0; f < 2400 && (LiveBodies() < 3 || live < 2); ++f) {
      script.Frames();
      Listen();
      live = View() != nullptr ? View()->EffectViewCount() : 0;
    }
    Capture(window, backend, out + "/road-run.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && View() != nullptr && View()->PlayerViewCount() == 4,
          "road-run.png draws the four mages");
    Check(LiveBodies() >= 3 && live >= 2,
          "road-run.png has three bodies (" + std::to_string(LiveBodies()) +
              ") and two live effects (" + std::to_string(live) + ")");
    // Room 1 step by step, each picture on a frame that draws its subject.
    Capture(window, backend, out + "/road-room.png", draws);
    Check(CountDraws(draws, kCourtyardRoot) > 0, "road-room.png draws the room's pieces");
    Capture(window, backend, out + "/road-players.png", draws);
    Check(View() != nullptr && View()->PlayerViewCount() == 4 && CountDraws(draws, kMageRoot) > 0,
          "road-players.png draws the four mages");
    Capture(window, backend, out + "/road-spells.png", draws);
    Check(View() != nullptr && View()->EffectViewCount() >= 2,
          "road-spells.png has two live effect views (" +
              std::to_string(View() != nullptr ? View()->EffectViewCount() : 0) + ")");
    Capture(window, backend, out + "/road-enemies.png", draws);
    Check(LiveBodies() >= 3,
          "road-enemies.png has three enemy bodies (" + std::to_string(LiveBodies()) + ")");
    Capture(window, backend, out + "/road-hud.png", draws);
    const auto* hud = platform::Objects::FindFirst<ui::HudView>();
    Check(hud != nullptr && hud->Vitals() != nullptr && hud->Abilities() != nullptr &&
              hud->Vitals()->Layout().Width > 0.0f && hud->Abilities()->Layout().Width > 0.0f,
          "road-hud.png shows the HUD's vitals and slots");

    // The bots' controller takes the local seat until a hazard is drawn, at
    // five ticks a frame with the world's cameras off.
    int hazardAt = -1;
    RoadInput::Bots = true;
    Draw(false);
    platform::Capture::SetFrameRate(6);
    for (int f = 0; f < 2400 && World().Tick < 12000 && hazardAt < 0; ++f) {
      if (World().Run != nullptr && World().Run->Over) break;
      script.Frames();
      Listen();
      if (!World().Hazards.empty() &&
          !platform::Objects::FindAll<presentation::HazardView>().empty())
        hazardAt = World().Tick;
    }
    platform::Capture::SetFrameRate(60);
    Draw(true);
    script.Frames(10);
    Listen();
    Capture(window, backend, out + "/road-hazards.png", draws);
    Check(hazardAt >= 0 && HazardDraws(draws) > 0,
          "road-hazards.png draws a hazard (first at tick " + std::to_string(hazardAt) + ")");
    RoadInput::Bots = false;
    Check(Heard("Sounds/cast."), "the run's first casts are heard");
    Check(Heard("Sounds/impact.") || Heard("Sounds/hit."), "the run's first hits are heard");
    Check(Heard("Sounds/run.room_cleared"), "room 1's clear is heard");

    // 4. The local player walks into the enemies, casting nothing, until
    // fallen while the bots still stand; between fights the bots' controller
    // takes the seat through the doors and the card picks.
    const int me = Runner()->PlayerId();
    int fallenAt = -1;
    Draw(false);
    platform::Capture::SetFrameRate(6);
    for (int f = 0; f < 24000 && !Runner()->Fallen(); ++f) {
      if (World().Run != nullptr && World().Run->Over) break;
      bool fight = false;
      for (const auto& enemy : World().Enemies) fight = fight || enemy->Alive();
      RoadInput::Bots = !fight;
      WalkToNearestEnemy(script, me);
      script.Frames();
      if (Runner()->Fallen()) fallenAt = World().Tick;
    }
    script.ReleaseAll();
    RoadInput::Bots = false;
    platform::Capture::SetFrameRate(60);
    Draw(true);
    Check(Runner()->Fallen(),
          "the local player falls while a bot stands (tick " + std::to_string(fallenAt) + ")");
    if (Runner()->Fallen()) {
      script.Frames(30);
      Capture(window, backend, out + "/road-watch.png", draws);
      const int watched = Runner()->Watching();
      auto* rig = platform::Objects::FindFirst<presentation::CameraRig>();
      const presentation::PlayerView* view = View()->PlayerViewOf(watched);
      Check(
          watched != me && rig != nullptr && view != nullptr && rig->Target() == &view->Transform(),
          "the camera follows the watched player " + std::to_string(watched));
      script.Point({640.0f, 360.0f}).Frames().Press().Frames(2).Lift().Frames(2);
      const int next = Runner()->Watching();
      const presentation::PlayerView* nextView = View()->PlayerViewOf(next);
      Check(!Runner()->Fallen() ||
                (next != watched && nextView != nullptr && rig->Target() == &nextView->Transform()),
            "a primary press watches the next player " + std::to_string(next));
    }

    // 5. Escape opens the pause page; "Abandon run" ends the run.
    auto* menu = platform::Objects::FindFirst<ui::MenuView>();
    Check(menu != nullptr, "the run carries the menu");
    for (int i = 0; i < 3 && menu != nullptr && !(menu->Menu() && menu->Menu()->IsOpen()); ++i)
      script.Tap(platform::Key::Escape).Frames(3);
    Check(menu != nullptr && menu->Menu() != nullptr && menu->Menu()->IsOpen(),
          "Escape opens the pause page");
    Capture(window, backend, out + "/road-pause.png", draws);
    if (menu != nullptr && menu->AbandonEntry() != nullptr) ClickOn(script, *menu->AbandonEntry());
    for (int f = 0; f < 120 && !(World().Run != nullptr && World().Run->Over); ++f) script.Frames();
    Check(World().Run != nullptr && World().Run->Over, "\"Abandon run\" ends the run");

    // 6. The report over the frozen room; "Return to hub".
    ui::RunReportView* report = nullptr;
    for (int f = 0; f < 600 && report == nullptr; ++f) {
      script.Frames();
      auto* screens = platform::Objects::FindFirst<ui::ScreensView>();
      if (screens != nullptr && screens->Summary() != nullptr &&
          Runner()->Screens().Current() == game::RunScreen::Summary &&
          screens->Summary()->ReturnButton().Layout().Width > 0.0f)
        report = screens->Summary();
    }
    Check(report != nullptr, "the summary shows the expedition report");
    script.Frames(30);
    Capture(window, backend, out + "/road-end.png", draws);
    if (report != nullptr) ClickOn(script, report->ReturnButton());
    for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::HubSceneName; ++f)
      script.Frames();
    Check(platform::Scenes::ActiveName() == game::SimRunner::HubSceneName,
          "\"Return to hub\" loads the hub");

    // 7. The hub again.
    script.Frames(60);
    Capture(window, backend, out + "/road-back.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && CountDraws(draws, kCourtyardRoot) > 0,
          "road-back.png draws the mage and the courtyard");
    Check(window.TakeGlErrors().empty(), "no GL error on the road");

    const platform::Audio::MasterMeter meter = platform::Audio::TakeMeter();
    const double seconds = static_cast<double>(wav.Frames()) / platform::Audio::Rate();
    const bool closed = wav.Close();
    char sound[200];
    std::snprintf(sound, sizeof sound,
                  "road.wav holds the road's sound: %.1f s, peak %.4f (%.4f before the "
                  "limiter), %llu frames dropped",
                  seconds, static_cast<double>(meter.PeakOut), static_cast<double>(meter.PeakIn),
                  static_cast<unsigned long long>(wav.Dropped()));
    Check(closed && seconds > 60.0 && meter.PeakOut > 0.01f && meter.PeakOut <= 1.0f, sound);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "road test: %s\n", e.what());
    return 1;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  std::printf("the road took %.1f s of wall time\n", spent.count());
  std::printf("%s\n", failures == 0 ? "road test passed" : "road test FAILED");
  return failures == 0 ? 0 : 1;
}
