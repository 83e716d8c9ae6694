// The game's touch mode in a real window, under the game's own registration
// with "Touch controls" on and a simulated safe area, driven only by SDL
// finger events: the hub's on-screen controls and a walk with the stick,
// then a solo run: its HUD with the relic row clear of SKILLS and MENU, the
// first level-up's card tapped and confirmed, that skill aimed by drag (its
// footprint on the ground) and let go in the cancel zone, the ping button's
// callout surface with the wheel under a held finger, and SKILLS opening the
// tree where a tap plans a node. Back in the hub the stick walks the player
// into the practice portal; there a node is learned by tap and Confirm, and
// a tap on it offers Unlearn, which stages it. Each step is a PNG in the
// output folder.
// Needs a display server (run it under xvfb-run).
//   velmora_touch_test --out FOLDER
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/SkillTree.h"
#include "tools/velmora/GameRegistration.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/ScreensView.h"
#include "ui/screens/tree/TreeGraph.h"
#include "ui/screens/tree/TreePlan.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/screens/tree/TreeTooltip.h"
#include "ui/touch/MobileControls.h"
#include "ui/touch/MobilePointerControl.h"

namespace {

int failures = 0;

void Check(bool ok, std::string_view what) {
  std::printf("%s %.*s\n", ok ? "ok  " : "FAIL", static_cast<int>(what.size()), what.data());
  if (!ok) ++failures;
}

// Fingers as a touch screen sends them, at an element's centre in pixels.
class Fingers {
 public:
  explicit Fingers(platform::Window& window) : _window(window) {}

  static platform::Vector2 PixelOf(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    const platform::Vector2 c =
        e.PanelTransform().Apply({r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f});
    const float k = e.OwnerPanel() != nullptr ? e.OwnerPanel()->ScaleFactor() : 1.0f;
    return {c.x * k, static_cast<float>(platform::Screen::Height()) - c.y * k};
  }
  void Down(int finger, platform::Vector2 at) {
    _window.PushFinger(platform::TouchPhase::Began, finger, at, 0.6f);
    Frames(2);
  }
  // In steps, a frame each, as a finger slides.
  void Slide(int finger, platform::Vector2 from, platform::Vector2 to, int steps = 6) {
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      _window.PushFinger(platform::TouchPhase::Moved, finger,
                         {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, 0.6f);
      Frames(1);
    }
  }
  // One move and a frame.
  void Move(int finger, platform::Vector2 at) {
    _window.PushFinger(platform::TouchPhase::Moved, finger, at, 0.6f);
    Frames(1);
  }
  void Up(int finger, platform::Vector2 at) {
    _window.PushFinger(platform::TouchPhase::Ended, finger, at, 0.0f);
    Frames(2);
  }
  void Tap(int finger, platform::Vector2 at) {
    Down(finger, at);
    Up(finger, at);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _window.Frame();
  }

 private:
  platform::Window& _window;
};

// The frame written, then none drawn until the next: the checks read the
// interface and the world, which every frame updates drawn or not.
void Capture(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  Check(platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        path + " is written");
  window.SkipDrawingUntilCapture();
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }

float LocalX() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return 0.0f;
  const sim::PlayerState* me = runner->Loop()->World().FindPlayer(runner->PlayerId());
  return me != nullptr ? sim::ToSingle(me->Position.X) : 0.0f;
}

// The first of the local player's skill slots 1 to 3 that holds a skill; 0 for none.
int SkillSlot() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return 0;
  const sim::PlayerState* me = runner->Loop()->World().FindPlayer(runner->PlayerId());
  if (me == nullptr) return 0;
  for (int slot = 1; slot <= 3; ++slot)
    if (me->Slots[static_cast<std::size_t>(slot)] != sim::AbilityId::None) return slot;
  return 0;
}

// A node next to what the local player learned, drawn nearest the window's
// centre so the inspector on the side does not cover it; -1 for none.
std::int32_t NextNode(const ui::TreeScreen& tree) {
  game::SimRunner* runner = Runner();
  const sim::RunPlayer* member = runner != nullptr && runner->Run() != nullptr
                                     ? runner->Run()->For(runner->PlayerId())
                                     : nullptr;
  if (member == nullptr) return -1;
  const platform::Vector2 centre{static_cast<float>(platform::Screen::Width()) * 0.5f,
                                 static_cast<float>(platform::Screen::Height()) * 0.5f};
  const sim::SkillTree& skills = tree.Graph().Tree();
  std::int32_t best = -1;
  float nearest = 0.0f;
  for (const sim::SkillNode& node : skills.Nodes()) {
    const platform::ui::Element* e = tree.Graph().NodeElement(node.Id);
    if (e == nullptr || !ui::HudView::Shown(e) || !skills.Reachable(node.Id, member->Learned))
      continue;
    const platform::Vector2 at = Fingers::PixelOf(*e);
    const float d = (at.x - centre.x) * (at.x - centre.x) + (at.y - centre.y) * (at.y - centre.y);
    if (best < 0 || d < nearest) {
      best = node.Id;
      nearest = d;
    }
  }
  return best;
}

const sim::PlayerState* Me() {
  game::SimRunner* runner = Runner();
  return runner != nullptr && runner->Loop() != nullptr
             ? runner->Loop()->World().FindPlayer(runner->PlayerId())
             : nullptr;
}

const sim::RunPlayer* Member() {
  game::SimRunner* runner = Runner();
  return runner != nullptr && runner->Run() != nullptr ? runner->Run()->For(runner->PlayerId())
                                                       : nullptr;
}

bool Learned(std::int32_t node) {
  const sim::RunPlayer* member = Member();
  if (member == nullptr) return false;
  for (std::int32_t id : member->Learned)
    if (id == node) return true;
  return false;
}

// The hub's controls once the hub scene has them up; null if they never come.
ui::MobileControls* HubControls(Fingers& fingers) {
  for (int f = 0; f < 240; ++f) {
    const auto* hub = platform::Objects::FindFirst<ui::HubView>();
    ui::MobileControls* controls = hub != nullptr ? hub->TouchControls() : nullptr;
    if (controls != nullptr && controls->Shown()) return controls;
    fingers.Frames(1);
  }
  return nullptr;
}

// Walks the local player into the hub's practice zone with the stick, as a
// thumb steers: a short push up first tells which way the camera turns it.
bool WalkIntoPractice(Fingers& fingers, const ui::MobileControls& controls) {
  const sim::PlayerState* me = Me();
  const sim::HubState* hub = Runner()->Loop()->World().Hub();
  if (me == nullptr || hub == nullptr || hub->Zones().size() <= sim::HubState::PracticeZone)
    return false;
  const sim::HubZone& zone = hub->Zones()[sim::HubState::PracticeZone];
  const platform::Vector2 stick = Fingers::PixelOf(controls.Stick());
  const float startY = sim::ToSingle(Me()->Position.Y);
  fingers.Down(1, stick);
  fingers.Slide(1, stick, {stick.x, stick.y - 90.0f}, 3);
  fingers.Frames(8);
  const float up = sim::ToSingle(Me()->Position.Y) > startY ? 1.0f : -1.0f;
  platform::Vector2 at{stick.x, stick.y - 90.0f};
  for (int f = 0; f < 900; ++f) {
    me = Me();
    if (me == nullptr) break;
    if (zone.Contains(me->Position)) break;
    const sim::Vec2 centre = zone.Centre();
    const float dx = sim::ToSingle(centre.X - me->Position.X);
    const float dy = sim::ToSingle(centre.Y - me->Position.Y);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) break;
    at = {stick.x + dx / length * 90.0f, stick.y - up * dy / length * 90.0f};
    fingers.Move(1, at);
  }
  fingers.Up(1, at);
  me = Me();
  return me != nullptr && zone.Contains(me->Position);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--out") out = argv[i + 1];
  try {
    platform::Window window(
        {.Title = "Velmora", .Width = 1280, .Height = 720, .ShaderDirectory = VELMORA_SHADER_DIR});
    velmora_tool::RegisterGame(
        {.Arguments = {}, .Window = true, .HubView = true, .Touch = game::TouchControls::On});
    window.Start(std::string(game::SimRunner::HubSceneName));
    // A tick a frame, however long a frame takes, drawn or not.
    platform::Capture::SetFrameRate(30);
    window.SkipDrawingUntilCapture();
    // A phone's bars and rounded corners: 48 px at the sides, 24 above and below.
    const auto safe = [] {
      platform::Screen::SetSafeArea(
          platform::Rect{48.0f, 24.0f, static_cast<float>(platform::Screen::Width()) - 96.0f,
                         static_cast<float>(platform::Screen::Height()) - 48.0f});
    };
    safe();
    Fingers fingers(window);
    fingers.Frames(40);
    // The title's "Enter", tapped where it stands in a 1280 x 720 window.
    fingers.Tap(9, {640.0f, 322.0f});
    const ui::HubView* hub = nullptr;
    const ui::MobileControls* controls = nullptr;
    for (int f = 0; f < 120 && (controls == nullptr || !controls->Shown()); ++f) {
      fingers.Frames(1);
      hub = platform::Objects::FindFirst<ui::HubView>();
      controls = hub != nullptr ? hub->TouchControls() : nullptr;
    }
    fingers.Frames(4);
    safe();
    Check(game::MobileInputMode::Enabled(), "the registration's touch choice turns touch mode on");

    // 1. The hub hosts the controls; the stick walks.
    Check(controls != nullptr && controls->Shown(), "the hub shows the on-screen controls");
    if (controls != nullptr) {
      const platform::Vector2 stick = Fingers::PixelOf(controls->Stick());
      const float before = LocalX();
      fingers.Down(1, stick);
      fingers.Slide(1, stick, {stick.x + 90.0f, stick.y});
      fingers.Frames(20);
      Capture(window, out + "/touch-hub.png");
      fingers.Up(1, {stick.x + 90.0f, stick.y});
      Check(LocalX() > before + 0.5f, "the stick walks the player to the right (" +
                                          std::to_string(before) + " to " +
                                          std::to_string(LocalX()) + ")");
    }

    // 2. A solo run of seed 4 (set up as the road test does), past its
    // floor intro.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueNew(4);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    fingers.Frames(2);
    safe();
    const auto* hud = platform::Objects::FindFirst<ui::HudView>();
    ui::MobileControls* run = hud != nullptr ? hud->TouchControls() : nullptr;
    for (int f = 0; f < 400 && (run == nullptr || !run->Shown()); ++f) {
      fingers.Frames(1);
      hud = platform::Objects::FindFirst<ui::HudView>();
      run = hud != nullptr ? hud->TouchControls() : nullptr;
    }
    fingers.Frames(4);
    Check(run != nullptr && run->Shown(), "the run shows the on-screen controls");
    if (run != nullptr) {
      Capture(window, out + "/touch-run.png");
      // The relic row keeps left of SKILLS and MENU, all inside the safe area.
      const platform::Rect relics = hud->RelicRow()->Layout();
      const platform::Rect skills = run->SkillsButton->Layout();
      const platform::Rect menu = run->Navigation().Layout();
      Check(relics.Width > 0.0f && relics.XMax() <= skills.X - ui::HudView::NavigationGap + 0.5f,
            "the relic row (" + std::to_string(relics.X) + " to " + std::to_string(relics.XMax()) +
                ") ends left of SKILLS (" + std::to_string(skills.X) + ")");
      const platform::Rect safeArea = ui::MobileControls::GameplayBounds(
          ui::MobileControls::DeviceSafeArea(),
          {run->Parent()->Layout().Width, run->Parent()->Layout().Height},
          {static_cast<float>(platform::Screen::Width()),
           static_cast<float>(platform::Screen::Height())});
      Check(menu.XMax() <= safeArea.XMax() + 0.5f,
            "the navigation row (to " + std::to_string(menu.XMax()) +
                ") ends inside the safe area (to " + std::to_string(safeArea.XMax()) + ")");

      // 3. The first level-up's cards: a card tapped, then Confirm, as the
      // touch hint says.
      const auto* screens = platform::Objects::FindFirst<ui::ScreensView>();
      for (int f = 0; f < 900 && Runner()->Screens().Current() != game::RunScreen::Cards; ++f)
        fingers.Frames(1);
      fingers.Frames(4);
      ui::CardScreen* cards = screens != nullptr ? screens->Cards() : nullptr;
      Check(cards != nullptr && Runner()->Screens().Current() == game::RunScreen::Cards,
            "the first level-up offers its cards");
      if (cards != nullptr) {
        int pick = 0;
        for (int i = 0; i < 3; ++i)
          if (cards->Card(i).Button->HasClass(ui::CardScreen::AbilityClass)) {
            pick = i;
            break;
          }
        fingers.Tap(4, Fingers::PixelOf(*cards->Card(pick).Button));
        fingers.Frames(4);
        Check(cards->Selection() == pick, "a tap selects card " + std::to_string(pick));
        fingers.Tap(4, Fingers::PixelOf(cards->ConfirmButton()));
        for (int f = 0; f < 120 && Runner()->Screens().Current() == game::RunScreen::Cards; ++f)
          fingers.Frames(1);
        fingers.Frames(10);
      }
      const int slot = SkillSlot();
      Check(slot > 0 && Runner()->Screens().Current() == game::RunScreen::None && run->Shown(),
            "the picked skill sits in slot " + std::to_string(slot) + " and the controls are back");

      // 4. That skill aimed by drag, its footprint on the ground mid-drag,
      // then let go in the cancel zone.
      if (slot > 0) {
        const platform::Vector2 skill = Fingers::PixelOf(run->Control(slot));
        const platform::Vector2 aim{skill.x - 260.0f, skill.y + 120.0f};
        fingers.Down(2, skill);
        fingers.Slide(2, skill, aim, 8);
        fingers.Frames(4);
        Check(run->Aiming() && run->AimPreview().Used() > 0,
              "dragging the skill aims it and draws its footprint (" +
                  std::to_string(run->AimPreview().Used()) + " pieces)");
        Check(ui::HudView::Shown(&run->CancelZone()), "the cancel zone shows while aiming");
        Capture(window, out + "/touch-aim.png");
        const platform::Vector2 cancel = Fingers::PixelOf(run->CancelZone());
        fingers.Slide(2, aim, cancel, 6);
        fingers.Frames(2);
        Capture(window, out + "/touch-cancel.png");
        fingers.Up(2, cancel);
        fingers.Frames(4);
        Check(!run->Aiming(), "letting go in the cancel zone ends the aim");
      }

      // 5. The ping button arms the callout surface; a finger held on the
      // ground opens the callout wheel there, and lifting it pings.
      const platform::Vector2 ping = Fingers::PixelOf(run->PingButton());
      fingers.Tap(3, ping);
      fingers.Frames(2);
      Check(run->PingArmed() && ui::HudView::Shown(&run->Surface()),
            "tapping ping arms and shows the callout surface");
      const platform::Vector2 ground{640.0f, 420.0f};
      fingers.Down(3, ground);
      for (int f = 0; f < 90 && !run->PingWheelOpen(); ++f) fingers.Frames(1);
      fingers.Frames(6);
      Check(run->PingWheelOpen(), "holding a finger on the surface opens the callout wheel");
      Capture(window, out + "/touch-ping.png");
      fingers.Up(3, ground);
      fingers.Frames(4);
      Check(!run->PingArmed(), "lifting the finger sends the ping and disarms it");

      // 6. SKILLS opens the tree; a tap on a node next to what is learned
      // plans it (with no point to spend yet it is still planned) and the
      // touch inspector shows it.
      fingers.Tap(5, Fingers::PixelOf(*run->SkillsButton));
      for (int f = 0; f < 60 && Runner()->Screens().Current() != game::RunScreen::Tree; ++f)
        fingers.Frames(1);
      fingers.Frames(6);
      ui::TreeScreen* tree = screens != nullptr ? screens->Tree() : nullptr;
      Check(tree != nullptr && Runner()->Screens().Current() == game::RunScreen::Tree &&
                tree->HasClass("tree-screen--touch"),
            "SKILLS opens the tree in touch mode");
      const std::int32_t node = tree != nullptr ? NextNode(*tree) : -1;
      Check(node >= 0,
            "a node next to the learned ones stands in view (" + std::to_string(node) + ")");
      if (node >= 0) {
        fingers.Tap(5, Fingers::PixelOf(*tree->Graph().NodeElement(node)));
        fingers.Frames(10);
        Check(tree->Plan().Contains(node) && tree->SelectedNode() == node &&
                  tree->Graph().NodeElement(node)->HasClass("node--planned"),
              "a tap plans the node and selects it");
        Check(ui::HudView::Shown(&tree->Details()) &&
                  tree->Tooltip().Cost().Text() == "Planned \u00B7 tap to remove",
              "the touch inspector shows it: \"" + tree->Tooltip().Cost().Text() + "\"");
        Capture(window, out + "/touch-tree.png");
      }
    }

    // 7. Back in the hub the stick walks the player into the practice
    // portal, whose countdown takes the party to the practice arena.
    platform::Scenes::Load(game::SimRunner::HubSceneName);
    fingers.Frames(2);
    safe();
    ui::MobileControls* back = HubControls(fingers);
    Check(back != nullptr, "the hub shows its controls again");
    if (back != nullptr) {
      Check(WalkIntoPractice(fingers, *back), "the stick walks the player into the practice zone");
      const ui::HudView* arenaHud = nullptr;
      ui::MobileControls* arena = nullptr;
      for (int f = 0;
           f < 900 && (arena == nullptr || !arena->Shown() || Runner() == nullptr ||
                       Runner()->Run() == nullptr || Runner()->Run()->Practice == nullptr);
           ++f) {
        fingers.Frames(1);
        arenaHud = platform::Objects::FindFirst<ui::HudView>();
        arena = arenaHud != nullptr ? arenaHud->TouchControls() : nullptr;
      }
      fingers.Frames(6);
      safe();
      Check(arena != nullptr && arena->Shown() && Runner()->Run() != nullptr &&
                Runner()->Run()->Practice != nullptr,
            "the practice portal's countdown opens the practice arena with the controls");

      // 8. In practice a node is learned by tap and Confirm; a later tap on
      // it offers Unlearn, and Unlearn stages it.
      const auto* screens = platform::Objects::FindFirst<ui::ScreensView>();
      ui::TreeScreen* tree = nullptr;
      if (arena != nullptr && arena->Shown() && screens != nullptr) {
        fingers.Tap(5, Fingers::PixelOf(*arena->SkillsButton));
        for (int f = 0; f < 60 && Runner()->Screens().Current() != game::RunScreen::Bench; ++f)
          fingers.Frames(1);
        fingers.Frames(6);
        // In practice SKILLS opens the kit bench, whose "Skill tree" opens the tree.
        ui::KitBenchScreen* bench = screens->Bench();
        platform::ui::Element* toTree = bench != nullptr ? bench->Find("bench-tree") : nullptr;
        Check(Runner()->Screens().Current() == game::RunScreen::Bench && toTree != nullptr,
              "SKILLS opens the practice kit bench");
        if (toTree != nullptr) {
          fingers.Tap(5, Fingers::PixelOf(*toTree));
          for (int f = 0; f < 60 && Runner()->Screens().Current() != game::RunScreen::Tree; ++f)
            fingers.Frames(1);
          fingers.Frames(6);
          tree = screens->Tree();
        }
      }
      Check(tree != nullptr && Runner()->Screens().Current() == game::RunScreen::Tree &&
                tree->HasClass("tree-screen--touch"),
            "the bench's Skill tree opens the practice tree in touch mode");
      const std::int32_t node = tree != nullptr ? NextNode(*tree) : -1;
      if (node >= 0) {
        fingers.Tap(5, Fingers::PixelOf(*tree->Graph().NodeElement(node)));
        fingers.Frames(10);
        fingers.Tap(5, Fingers::PixelOf(tree->ConfirmButton()));
        for (int f = 0; f < 120 && !Learned(node); ++f) fingers.Frames(1);
        fingers.Frames(10);
      }
      Check(node >= 0 && Learned(node),
            "a tap and Confirm learn node " + std::to_string(node) + " in practice");
      if (node >= 0 && Learned(node)) {
        // Apart from the planning tap, so it is no double tap.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        fingers.Tap(5, Fingers::PixelOf(*tree->Graph().NodeElement(node)));
        fingers.Frames(10);
        Check(tree->SelectedNode() == node && ui::HudView::Shown(&tree->Details()) &&
                  tree->Tooltip().Cost().Text() == "Learned \u00B7 tap Unlearn to stage",
              "a tap on the learned node inspects it: \"" + tree->Tooltip().Cost().Text() + "\"");
        Check(ui::HudView::Shown(&tree->TouchPlanButton()), "the inspector offers Unlearn");
        Capture(window, out + "/touch-tree-unlearn.png");
        fingers.Tap(5, Fingers::PixelOf(tree->TouchPlanButton()));
        fingers.Frames(10);
        Check(tree->StagedUnlearns().size() == 1 && tree->StagedUnlearns()[0] == node &&
                  tree->Tooltip().Cost().Text() == "Unlearning staged \u00B7 confirm to apply",
              "Unlearn stages it: \"" + tree->Tooltip().Cost().Text() + "\"");
        Capture(window, out + "/touch-tree-staged.png");
      }
    }
    game::MobileInputMode::Reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "touch test: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "touch test passed" : "touch test FAILED");
  return failures == 0 ? 0 : 1;
}
