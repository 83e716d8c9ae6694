// A run's screens and HUD states in a real window under the game's own
// interface, each through the layout check, whose table is printed; any
// fault fails. First, on the desktop, the hub's waystone panel open with the
// class pedestals about it, through the check of what is drawn over the
// world (texts, icons and bars of different owners lying on one another).
// Then a run of seed 1 with three companions (the party list of
// four), the bots' controller playing the local seat but leaving its picks
// to the person: the HUD while fighting, the HUD of the mage fallen and
// spectating (its health set to nothing mid-fight), the room's enemies then
// drawn in about the fallen mage with the damage numbers popping over them
// (each number through the world check), the cards once a pick
// is owed, the HUD with the pick still owed after the cards are closed, the
// tree with its dock and stats after a card is clicked and confirmed, then,
// the bots' controller picking again, the floor's shop walked to and opened
// with the interact key (on a phone the stick and the interaction button),
// what is drawn over the world there once it closes, the HUD's boss bar,
// the boss fight's reaction storm over the mage fallen again at the boss's
// feet, where the words pop over its revive dial (each word and number
// through the world check),
// the expedition report of the abandoned run and each of its tabs, and last
// the practice room's spawner and rack, each opened at its prop. Each is a
// PNG.
// Needs a display server (run it under xvfb-run).
//   velmora_run_screens_window --out FOLDER [--width W --height H] [--phone]
// --phone plays by touch, with a phone's safe area and a camera hole.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "game/hub/Interactables.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "platform/core/Application.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/game/window/LayoutCheck.h"
#include "tests/game/window/WindowPlay.h"
#include "ui/hub/HubView.h"
#include "ui/hud/HudBadges.h"
#include "ui/hud/HudWrite.h"
#include "ui/hud/PartyList.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/ReactionLabels.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/screens/SpawnerScreen.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/touch/MobileControls.h"

namespace {

using namespace window_play;

ui::ScreensView* Screens() { return platform::Objects::FindFirst<ui::ScreensView>(); }
ui::HudView* Hud() { return platform::Objects::FindFirst<ui::HudView>(); }
game::RunScreen Current() { return Runner()->Screens().Current(); }
// The local mage's record, for a test's setup.
sim::PlayerState* Mine() { return Runner()->Loop()->World().FindPlayer(Runner()->PlayerId()); }

// Steps fast, drawing nothing, until `done` or `frames` have passed;
// whether done.
template <typename Done>
bool StepUntil(Script& script, int frames, Done done) {
  FastFrames(
      script, [&] { return !done(); }, frames);
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  const layout_check::Options options = layout_check::ParseOptions(argc, argv);
  const bool phone = options.Phone;
  const std::string tag = options.Tag();
  try {
    platform::Window window({.Title = "Velmora run screens",
                             .Width = options.Width,
                             .Height = options.Height,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    RegisterGame();
    platform::Capture::SetFrameRate(60);
    // A phone plays by touch, as `--touch on` chooses.
    if (phone) game::MobileInputMode::SetDesktop(game::MobileInputMode::DesktopTouch::On);
    // As a host arrives back from hosting: beside the waystone.
    platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene,
                                       [] { game::RunLaunch::ArriveAtWaystone(); });
    window.Start(std::string(game::SimRunner::HubSceneName));
    if (phone) layout_check::PhoneNotch();
    WindowBackend backend(window);
    Script script(backend);
    std::vector<platform::DrawItem> draws;
    layout_check::Table table;
    const auto check = [&](const std::string& screen, const platform::ui::Element* root) {
      // Past the screens' fade-in.
      script.Frames(6);
      Check(root != nullptr && layout_check::Shown(*root), "the " + screen + " shows");
      if (root == nullptr) return;
      table.Add(screen, tag, layout_check::Check(*root));
      std::string file = screen;
      std::replace(file.begin(), file.end(), ' ', '-');
      Capture(window, backend, options.Out + "/run-" + file + "-" + tag + ".png", draws);
    };
    // What is drawn over the world, over the scene's whole interface and
    // the panels standing in the world.
    const auto checkWorld = [&](const std::string& screen) {
      script.Frames(6);
      const platform::ui::Element* root = nullptr;
      if (const ui::HudView* h = Hud(); h != nullptr && h->Container() != nullptr)
        if (const platform::ui::Panel* p = h->Container()->OwnerPanel()) root = &p->Root();
      Check(root != nullptr, "the " + screen + " has an interface");
      if (root == nullptr) return;
      table.Add(screen, tag, layout_check::CheckWorld(*root, platform::Cameras::Main()));
      std::string file = screen;
      std::replace(file.begin(), file.end(), ' ', '-');
      Capture(window, backend, options.Out + "/run-" + file + "-" + tag + ".png", draws);
    };
    // A fight over the fallen mage: the room's enemies drawn in close about
    // it and the companions fighting them there, so their damage numbers
    // and reaction words pop over the enemies' bars and status rows and
    // over the mage's "YOU DOWN". Each frame with numbers or words up is
    // drawn and checked (up to 60 of 600) for a number or word on another
    // mark; the row sums the marks checked and counts each pair of marks
    // found on one another once. The mage,
    // lifted, falls again. The first frame with `words` words and
    // `numbers` numbers up at once is the PNG; the fight must show both.
    // With `AtFoe`, the mage falls at the first enemy's feet, where that
    // enemy's reaction words pop over the mage's revive dial, and the
    // enemies are left where they fight.
    struct Storm {
      std::string Name;
      int Words = 0, Numbers = 0;
      bool AtFoe = false;
    };
    const auto fightStorm = [&](const ui::HudView& hudView, const Storm& want) {
      sim::PlayerState* me = Mine();
      const auto* enemies = platform::Objects::FindFirst<ui::EnemyOverlay>();
      const auto* words = platform::Objects::FindFirst<ui::ReactionLabels>();
      const platform::ui::Panel* panel =
          hudView.Container() != nullptr ? hudView.Container()->OwnerPanel() : nullptr;
      Check(me != nullptr && enemies != nullptr && words != nullptr && words->Labels() != nullptr &&
                panel != nullptr,
            "the " + want.Name + " has the mage, the enemies' overlay and the reaction words");
      if (me == nullptr || enemies == nullptr || words == nullptr || words->Labels() == nullptr ||
          panel == nullptr)
        return;
      const auto down = [](sim::PlayerState& mage) {
        mage.Health = sim::SimScalar::Zero;
        mage.RegainTicksLeft = 0;
        mage.RegainPool = sim::SimScalar::Zero;
      };
      down(*me);
      // In a ring about the mage, where the companions come to fight them
      // and to lift it.
      sim::SimWorld& world = Runner()->Loop()->World();
      std::vector<sim::EnemyState*> near;
      for (const auto& e : world.Enemies)
        if (e->Alive() && near.size() < 6) near.push_back(e.get());
      if (want.AtFoe && !near.empty()) {
        me->Position = {near[0]->Position.X, near[0]->Position.Y - near[0]->Radius};
        near.clear();
      }
      for (std::size_t i = 0; i < near.size(); ++i) {
        const float a =
            6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(near.size());
        near[i]->Position = {me->Position.X + sim::FromSingle(3.0f * std::cos(a)),
                             me->Position.Y + sim::FromSingle(3.0f * std::sin(a))};
      }
      layout_check::Result storm;
      std::set<std::string> seen;
      int frames = 0, peakWords = 0, peakNumbers = 0, others = 0;
      bool pictured = false;
      for (int f = 0; f < 600 && frames < 60; ++f) {
        script.Frames();
        if (sim::PlayerState* mine = Mine(); mine != nullptr && mine->Alive()) {
          down(*mine);
          continue;
        }
        const int live = words->Labels()->LiveCount();
        const int numbers = enemies->ShownNumbers();
        if (live == 0 && numbers == 0) continue;
        ++frames;
        peakWords = std::max(peakWords, live);
        peakNumbers = std::max(peakNumbers, numbers);
        // The interface is laid out as it is drawn.
        window.DrawSkippedFrame();
        layout_check::Result r =
            layout_check::CheckWorld(panel->Root(), platform::Cameras::Main(), true, &others);
        // The fallen mage's banner hangs over the fight: no word or number
        // may lie on it.
        if (const platform::ui::Element* banner = hudView.Spectate();
            banner != nullptr && layout_check::Shown(*banner)) {
          const float k = panel->ScaleFactor();
          platform::Rect box = banner->PanelTransform().Bounds(banner->Layout());
          box = {box.X * k, box.Y * k, box.Width * k, box.Height * k};
          for (const layout_check::Mark& m :
               layout_check::WorldMarks(panel->Root(), platform::Cameras::Main())) {
            const platform::Rect both = layout_check::Intersect(m.Box, box);
            if (m.Passing && both.Width > 2.0f && both.Height > 2.0f)
              r.Faults.push_back(layout_check::Name(*m.Element) + " " +
                                 layout_check::Pixels(m.Box) + ": lies on the spectate banner " +
                                 layout_check::Pixels(box));
          }
        }
        storm.Checked += r.Checked;
        // A pair of marks on one another frame after frame is one fault,
        // named at its first frame.
        for (const std::string& fault : r.Faults) {
          std::string key = fault;
          for (std::size_t at; (at = key.find(" (")) != std::string::npos;)
            key.erase(at, key.find(')', at) - at + 1);
          if (seen.insert(key).second)
            storm.Faults.push_back("frame " + std::to_string(f) + ": " + fault);
        }
        if (!pictured && live >= want.Words && numbers >= want.Numbers) {
          pictured = true;
          std::string file = want.Name;
          std::replace(file.begin(), file.end(), ' ', '-');
          Capture(window, backend, options.Out + "/run-" + file + "-" + tag + ".png", draws);
        }
      }
      std::printf(
          "%s: %d frames checked, up to %d reaction words and %d numbers at once; "
          "%d overlaps of bars, names and markers among themselves left out\n",
          want.Name.c_str(), frames, peakWords, peakNumbers, others);
      Check(pictured, "the " + want.Name + " shows " + std::to_string(want.Words) +
                          " reaction words and " + std::to_string(want.Numbers) +
                          " damage numbers at once over the fallen mage");
      table.Add(want.Name, tag, storm);
    };
    script.Frames(30).Tap(platform::Key::Enter).Frames(30);
    // Only the frames looked at are drawn.
    window.SkipDrawingUntilCapture();
    // 0. The hub's waystone panel, open while the mage stands in its reach,
    // the class pedestals nearby.
    if (!phone) {
      if (const game::HubData* hub = Runner()->Hub(); hub != nullptr && hub->HasWaystone()) {
        // Arrived beside the waystone, a step to the left brings the mage
        // into its reach.
        script.Walk(-1, 0);
        const auto* hubView = platform::Objects::FindFirst<ui::HubView>();
        for (int f = 0; f < 40 && !(hubView != nullptr && hubView->WaystoneShown()); ++f)
          script.Frames();
        script.ReleaseAll().Frames(12);
        Check(hubView != nullptr && hubView->WaystoneShown(),
              "the waystone's reach opens its panel");
        checkWorld("hub waystone world");
      }
    }

    StartPyromancerRun(script, 1);
    if (phone) layout_check::PhoneNotch();
    Check(Runner() != nullptr && Runner()->Run() != nullptr, "a run of seed 1 starts");
    if (Runner() == nullptr || Runner()->Run() == nullptr) return 1;
    RoadInput::Bots = true;
    RoadInput::LeavePicks = true;
    ui::HudView* hud = Hud();
    ui::ScreensView* screens = Screens();
    Check(hud != nullptr && screens != nullptr, "the HUD and the run screens are up");
    if (hud == nullptr || screens == nullptr) return 1;
    // The tree key and the cancel key, or on a phone the SKILLS and MENU buttons.
    const auto tree = [&] {
      if (!phone) {
        script.Tap(platform::Key::Tab).Frames(6);
      } else if (const ui::MobileControls* touch = hud->TouchControls()) {
        if (touch->SkillsButton != nullptr) ClickOn(script, *touch->SkillsButton);
        script.Frames(4);
      }
    };
    // On a phone an open screen closes on its own Close button (the
    // navigation row hides under it).
    const auto closeOnPhone = [&](const platform::ui::Element* screen) {
      if (const ui::KitButton* close =
              screen != nullptr ? ButtonReading(*screen, "Close") : nullptr)
        ClickOn(script, *close);
      script.Frames(4);
    };
    const auto cancel = [&] {
      if (!phone) {
        script.Tap(platform::Key::Escape).Frames(6);
      } else if (Current() == game::RunScreen::Tree) {
        closeOnPhone(screens->Tree());
      } else if (const ui::MobileControls* touch = hud->TouchControls()) {
        if (const ui::KitButton* menuButton = ButtonReading(touch->Navigation(), "MENU"))
          ClickOn(script, *menuButton);
        script.Frames(4);
      }
    };

    // 1. Fighting, the party's four in the list.
    Check(StepUntil(script, 900,
                    [&] { return LiveBodies() > 0 && Current() == game::RunScreen::None; }),
          "the room's enemies are up");
    script.Frames(20);
    check("hud fighting", hud->Container());

    // 2. Fallen while the companions fight on: spectating (in a cleared
    // room the mage would rise at once).
    if (sim::PlayerState* me = Mine()) {
      me->Health = sim::SimScalar::Zero;
      me->RegainTicksLeft = 0;
      me->RegainPool = sim::SimScalar::Zero;
    }
    Check(StepUntil(
              script, 60,
              [&] { return hud->Spectate() != nullptr && layout_check::Shown(*hud->Spectate()); }),
          "the fallen mage spectates");
    check("hud fallen spectating", hud->Container());
    fightStorm(*hud, {"fallen crowd world", 0, 4});

    Check(StepUntil(script, 1200,
                    [&] {
                      const sim::PlayerState* me = Me();
                      return me != nullptr && me->Alive();
                    }),
          "the mage is lifted or rises");
    // 3. The cards, once a pick is owed; closed, the HUD still owes it.
    Check(StepUntil(script, 6000, [&] { return Current() == game::RunScreen::Cards; }),
          "a card pick opens the cards");
    check("cards", screens->Cards());
    if (phone)
      closeOnPhone(screens->Cards());
    else
      tree();
    Check(Current() == game::RunScreen::None, "the cards close");
    check("hud level-up owed", hud->Container());

    // 4. A card clicked and confirmed; then the tree, its dock and stats.
    tree();
    Check(Current() == game::RunScreen::Cards, "the cards open again while the pick is owed");
    ClickOn(script, *screens->Cards()->Card(0).Button);
    ClickOn(script, screens->Cards()->ConfirmButton());
    script.Frames(10);
    if (Current() != game::RunScreen::Tree) tree();
    Check(Current() == game::RunScreen::Tree, "after the pick the tree opens");
    check("tree", screens->Tree());
    if (screens->Tree() != nullptr) {
      Check(layout_check::Shown(screens->Tree()->Dock()) &&
                layout_check::Shown(screens->Tree()->Stats()),
            "the tree shows its dock and its stats");
      for (const auto& row : screens->Tree()->Stats().Children())
        if (layout_check::Shown(*row))
          Check(row->Layout().Height >= 14.0f,
                "a stats row stands " + std::to_string(static_cast<int>(row->Layout().Height)) +
                    " px tall (" + row->Path() + ")");
    }
    cancel();

    // 5. The bots' controller picks again and plays on to the floor's shop,
    // where the person walks onto the counter and opens it with the
    // interact key (on the desktop: a phone's stick is not driven here),
    // then on to the floor boss and its bar.
    RoadInput::LeavePicks = false;
    const auto shopOpen = [&] {
      const sim::RunState* run = World().Run.get();
      return run != nullptr && run->Type() == sim::RoomType::Shop &&
             run->Phase == sim::RoomPhase::Cleared;
    };
    const auto bossUp = [&] { return ui::HudWrite::IsShown(hud->Boss()); };
    const auto over = [&] { return World().Run == nullptr || World().Run->Over; };
    // On a phone the mage walks on the touch stick and the interaction
    // button stands for the interact key.
    std::optional<game_testing::TouchScript> fingers;
    if (phone && hud->TouchControls() != nullptr) fingers.emplace(*hud->TouchControls());
    const auto interact = [&] {
      if (fingers)
        fingers->TapOn(hud->TouchControls()->Interaction());
      else
        script.Tap(platform::Key::F);
      script.Frames(10);
    };
    const auto close = [&](const platform::ui::Element* screen) {
      if (phone)
        closeOnPhone(screen);
      else
        cancel();
    };
    Check(StepUntil(script, 20000, [&] { return over() || bossUp() || shopOpen(); }) && shopOpen(),
          "the run comes to a cleared shop");
    if (shopOpen()) {
      RoadInput::Bots = false;
      script.ReleaseAll().Frames(60);
      const game::Footprint counter = Runner()->ServiceFootprint();
      WalkTo(script, sim::ToSingle(counter.Centre.X), sim::ToSingle(counter.Centre.Y),
             fingers ? &*fingers : nullptr);
      for (int i = 0; i < 40 && Runner()->Prompt() != game::Service::Shop; ++i) script.Frames();
      interact();
      Check(Current() == game::RunScreen::Shop, "the interact key at the counter opens the shop");
      check("shop", screens->Shop());
      close(screens->Shop());
      RoadInput::Bots = true;
      // The mage at the counter, the companions about it: what is drawn
      // over the world.
      checkWorld("shop world");
    }
    Check(StepUntil(script, 40000, [&] { return over() || bossUp(); }) && bossUp(),
          "the run comes to the floor boss");
    // Past the boss's name card, with the boss up and fighting.
    Check(StepUntil(script, 600,
                    [&] {
                      return over() ||
                             (!ui::HudWrite::IsShown(hud->BossCard()) && LiveBodies() > 0);
                    }) &&
              bossUp(),
          "the boss bar stands over the fight");
    if (bossUp()) check("hud boss bar", hud->Container());
    // The boss fight's reaction storm, the mage fallen in the middle of it.
    if (bossUp()) fightStorm(*hud, {"boss storm world", 2, 1, true});
    // The fight's reaction words, wherever they pop, keep below the bar:
    // each live word's top edge, half its scaled height above its placed top.
    if (const auto* words = platform::Objects::FindFirst<ui::ReactionLabels>();
        bossUp() && words != nullptr && words->Labels() != nullptr) {
      int placed = 0, onBar = 0;
      FastFrames(
          script,
          [&] {
            const float barBottom = hud->Boss()->Layout().YMax();
            for (const auto& f : words->Labels()->Live()) {
              if (std::isnan(f.Top)) continue;
              ++placed;
              if (f.Top - 0.5f * f.Label->Layout().Height * f.ScaleY < barBottom - 0.5f) ++onBar;
            }
            return !over() && bossUp();
          },
          900);
      std::printf("reaction words placed during the boss fight: %d, on the boss bar: %d\n", placed,
                  onBar);
      Check(onBar == 0, "no reaction word lies on the boss bar");
    }

    // 6. The run abandoned from the pause page: the report and its tabs.
    RoadInput::Bots = false;
    auto* menu = platform::Objects::FindFirst<ui::MenuView>();
    for (int i = 0; i < 3 && menu != nullptr && !(menu->Menu() && menu->Menu()->IsOpen()); ++i)
      cancel();
    if (menu != nullptr && menu->AbandonEntry() != nullptr) ClickOn(script, *menu->AbandonEntry());
    Check(StepUntil(script, 900,
                    [&] {
                      return Current() == game::RunScreen::Summary &&
                             screens->Summary() != nullptr &&
                             screens->Summary()->ReturnButton().Layout().Width > 0.0f;
                    }),
          "\"Abandon run\" shows the expedition report");
    if (ui::RunReportView* report = screens->Summary()) {
      script.Frames(20);
      // Each press draws the tabs anew.
      const std::size_t count = report->Tabs().Children().size();
      for (std::size_t i = 0; i < count && i < report->Tabs().Children().size(); ++i) {
        static constexpr std::array<std::string_view, 3> Names{"team", "builds", "combat"};
        const std::string name(i < Names.size() ? Names[i] : "tab");
        ClickOn(script, *report->Tabs().Children()[i]);
        script.Frames(10);
        check("report " + name, report);
      }
    }
    // 7. The practice room's rack and spawner, each opened at its prop.
    RoadInput::Bots = false;
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartPractice();
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    script.Frames(2);
    Check(StepUntil(script, 600,
                    [&] {
                      return Runner() != nullptr && Runner()->Run() != nullptr &&
                             Runner()->Run()->Practice != nullptr && Hud() != nullptr &&
                             Screens() != nullptr;
                    }),
          "the practice room opens");
    if (Runner() != nullptr && Runner()->Run() != nullptr && Runner()->Run()->Practice != nullptr) {
      if (phone) layout_check::PhoneNotch();
      hud = Hud();
      screens = Screens();
      fingers.reset();
      if (phone && hud->TouchControls() != nullptr) fingers.emplace(*hud->TouchControls());
      const auto& props = game::PracticeInteract::GeometryFor(Runner()->Run()->Layout);
      struct Prop {
        std::string Name;
        game::PracticeProp Kind;
        int Index;
        game::RunScreen Screen;
      };
      for (const Prop& prop :
           {Prop{"practice spawner", game::PracticeProp::Spawner, 5, game::RunScreen::Spawner},
            Prop{"practice rack", game::PracticeProp::Rack, 6, game::RunScreen::Rack}}) {
        const sim::Vec2 at = props.Position(prop.Index);
        // Round the row of props, by the lane between it and the pedestals.
        const float lane = 0.5f * sim::ToSingle(at.Y + props.Position(0).Y);
        WalkTo(script, sim::ToSingle(at.X), lane, fingers ? &*fingers : nullptr);
        WalkTo(script, sim::ToSingle(at.X), sim::ToSingle(at.Y), fingers ? &*fingers : nullptr,
               [&] { return Runner()->PracticePrompt().Prop == prop.Kind; });
        Check(Runner()->PracticePrompt().Prop == prop.Kind, "the mage stands at the " + prop.Name);
        interact();
        Check(Current() == prop.Screen, "the interact key opens the " + prop.Name);
        const platform::ui::Element* screen =
            prop.Screen == game::RunScreen::Rack
                ? static_cast<const platform::ui::Element*>(screens->Rack())
                : static_cast<const platform::ui::Element*>(screens->Spawner());
        check(prop.Name, screen);
        close(screen);
        Check(Current() == game::RunScreen::None, "the " + prop.Name + " closes");
      }
    }
    return Finish(table);
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
}
