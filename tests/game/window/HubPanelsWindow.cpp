// The hub's station panels in a real window under the game's own
// registration, opened as a person does: the mage walks to each station on
// the W A S D keys and presses the interact key, and the panel's buttons
// are pressed with the mouse. The wardrobe (its rows stepped with "›"),
// the companions panel and the expedition ledger (its "Run archive &
// leaderboards" opening the archive), then the pause menu and each tab of
// its settings (Master dragged to 79) are each written as a PNG and run
// through the layout check, whose table is printed; any fault fails.
// Needs a display server (run it under xvfb-run).
//   velmora_hub_panels_window --out FOLDER [--width W --height H] [--phone]
// --phone gives the screen a phone's safe area and a camera hole, and plays
// by touch: the mage walks on the stick, the interaction button stands for
// the interact key, MENU or an open panel's own Close for Escape, and taps
// for clicks (the settings' slider drag is the desktop's alone).
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/window/LayoutCheck.h"
#include "tests/game/window/WindowPlay.h"
#include "tools/velmora/GameRegistration.h"
#include "ui/hub/BotPartyPanel.h"
#include "ui/hub/HubView.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SettingsTab.h"
#include "ui/kit/SmallLabels.h"
#include "ui/menu/ControlsPage.h"
#include "ui/menu/MenuView.h"
#include "ui/menu/SettingsPage.h"

namespace {

using namespace window_play;
using layout_check::SafeIn;

ui::HubView* Hub() { return platform::Objects::FindFirst<ui::HubView>(); }

}  // namespace

int main(int argc, char** argv) {
  const layout_check::Options options = layout_check::ParseOptions(argc, argv);
  const bool phone = options.Phone;
  const std::string tag = options.Tag();
  try {
    platform::Window window({.Title = "Velmora",
                             .Width = options.Width,
                             .Height = options.Height,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // A phone plays by touch.
    velmora_tool::RegisterGame(
        {.Arguments = {},
         .Window = true,
         .HubView = true,
         .Touch =
             phone ? std::optional<game::TouchControls>(game::TouchControls::On) : std::nullopt});
    window.Start(std::string(game::SimRunner::HubSceneName));
    // A tick a frame, however long a frame takes: the walks, the waits and
    // the panels' fades last alike at every size, drawn or not.
    platform::Capture::SetFrameRate(30);
    window.SkipDrawingUntilCapture();
    const auto notch = [&] {
      if (phone) layout_check::PhoneNotch();
    };
    notch();
    WindowBackend backend(window);
    Script script(backend);
    layout_check::Table table;
    script.Frames(30).Tap(platform::Key::Enter).Frames(60);
    notch();
    ui::HubView* hub = Hub();
    Check(hub != nullptr && hub->Built(), "the hub view is up");
    if (hub == nullptr) return 1;

    // One version label, at the bottom right.
    const auto versions = [&] {
      std::vector<const platform::ui::Element*> shown;
      const auto find = [&](auto&& self, const platform::ui::Element& e) -> void {
        if (e.Text() == "v" + ui::VersionLabel::Version() && layout_check::Shown(e))
          shown.push_back(&e);
        for (const auto& child : e.Children()) self(self, *child);
      };
      find(find, hub->Container()->OwnerPanel()->Root());
      return shown;
    };
    script.Frames(10);
    const auto labels = versions();
    const platform::Rect safe = SafeIn(*hub->Container());
    const float right = safe.XMax();
    // With touch the corner keeps a further 24 clear of the screen's edge.
    const float inset = phone ? 36.0f : 12.0f;
    Check(labels.size() == 1 && labels[0]->Layout().XMax() > right - inset &&
              labels[0]->Layout().XMax() <= right + 0.5f,
          "the hub shows one version label, at the safe area's right (" +
              std::to_string(labels.size()) +
              (labels.empty() ? std::string()
                              : ", ending at " + std::to_string(labels[0]->Layout().XMax()) +
                                    " of " + std::to_string(right)) +
              ")");
    Capture(window, options.Out + "/hub-" + tag + ".png");

    // On a phone the mage walks on the touch stick, the interaction button
    // stands for the interact key and MENU for Escape.
    std::optional<game_testing::TouchScript> fingers;
    if (phone && hub->TouchControls() != nullptr) fingers.emplace(*hub->TouchControls());
    const auto walk = [&](float x, float y) {
      return WalkTo(script, x, y, fingers ? &*fingers : nullptr);
    };
    const auto interact = [&] {
      if (fingers)
        fingers->TapOn(hub->TouchControls()->Interaction());
      else
        script.Tap(platform::Key::F);
      script.Frames(20);
    };
    const auto press = [&](const platform::ui::Element& e) {
      if (fingers) {
        fingers->TapOn(e);
        script.Frames(4);
      } else {
        PressAt(script, e);
      }
    };
    const auto escape = [&] {
      const ui::KitButton* menuButton =
          fingers ? ButtonReading(hub->TouchControls()->Navigation(), "MENU") : nullptr;
      // Under an open panel the navigation row hides: its own Close or
      // Back button closes it.
      const auto shownReading = [](auto&& self, const platform::ui::Element& root,
                                   std::string_view text) -> const ui::KitButton* {
        if (!layout_check::Shown(root)) return nullptr;
        if (const auto* b = dynamic_cast<const ui::KitButton*>(&root);
            b != nullptr && b->Text() == text)
          return b;
        for (const auto& child : root.Children())
          if (const ui::KitButton* found = self(self, *child, text)) return found;
        return nullptr;
      };
      const ui::KitButton* close = nullptr;
      if (fingers && (menuButton == nullptr || !fingers->TapOn(*menuButton))) {
        for (std::string_view text : {"Close ledger", "Close", "Back", "Cancel"})
          if (close == nullptr)
            close = shownReading(shownReading, hub->Container()->OwnerPanel()->Root(), text);
        if (close != nullptr) fingers->TapOn(*close);
      } else if (!fingers) {
        script.Tap(platform::Key::Escape);
      }
      script.Frames(20);
    };

    // The wardrobe, at (8, 3).
    Check(walk(8.0f, 3.0f), "the mage walks to the wardrobe");
    interact();
    Check(hub->WardrobeShown(), "the interact key opens the wardrobe");
    const auto& cape = hub->WardrobeRowAt(game::CosmeticSlot::Cape);
    for (game::CosmeticSlot slot :
         {game::CosmeticSlot::Cape, game::CosmeticSlot::Hat, game::CosmeticSlot::Staff}) {
      const platform::Rect row = hub->WardrobeRowAt(slot).Row->Layout();
      Check(layout_check::Shown(*hub->WardrobeRowAt(slot).Row) && row.Height > 30.0f &&
                layout_check::Inside(row, hub->WardrobePanel()->Layout()),
            "the wardrobe's " + hub->WardrobeRowAt(slot).Row->Name() + " row shows (" +
                std::to_string(static_cast<int>(row.Width)) + " x " +
                std::to_string(static_cast<int>(row.Height)) + ")");
    }
    table.Add("hub wardrobe", tag,
              layout_check::Check(*hub->WardrobePanel(), SafeIn(*hub->WardrobePanel())));
    Capture(window, options.Out + "/hub-wardrobe-" + tag + ".png");
    const std::string before = cape.Position->Text();
    press(*cape.Next);
    Check(
        before == "1 / 2" && cape.Position->Text() == "2 / 2",
        "a click on the cape's \u203a steps it (" + before + " to " + cape.Position->Text() + ")");
    press(*cape.Next);
    Check(versions().size() == 1, "with the wardrobe open one version label shows");
    if (const ui::KitButton* close = ButtonReading(*hub->WardrobePanel(), "Close")) press(*close);
    Check(!hub->WardrobeShown(), "a click on Close closes the wardrobe");

    // The companions, at (-8, 6).
    Check(walk(-8.0f, 6.0f), "the mage walks to the companion seats");
    interact();
    ui::BotPartyPanel* companions = hub->Companions();
    Check(companions != nullptr && layout_check::Shown(*companions) && companions->Expanded(),
          "the interact key opens the companions panel");
    if (companions != nullptr) {
      const platform::Rect seat = companions->SeatAt(2).Row->Layout();
      Check(layout_check::Shown(*companions->SeatAt(2).Row) && seat.Height > 30.0f &&
                layout_check::Inside(seat, companions->Layout()),
            "the companions panel shows seat 2 (" + std::to_string(static_cast<int>(seat.Width)) +
                " x " + std::to_string(static_cast<int>(seat.Height)) + ")");
      const std::string theme = companions->SeatAt(2).ThemeButton->Text();
      press(*companions->SeatAt(2).ThemeButton);
      Check(companions->SeatAt(2).ThemeButton->Text() != theme,
            "a click on seat 2's theme cycles it (" + theme + " to " +
                companions->SeatAt(2).ThemeButton->Text() + ")");
      table.Add("hub companions", tag, layout_check::Check(*companions, SafeIn(*companions)));
      Capture(window, options.Out + "/hub-companions-" + tag + ".png");
    }

    // The expedition ledger, at (8, -2).
    Check(walk(8.0f, -2.0f), "the mage walks to the expedition ledger");
    interact();
    Check(hub->NameShown(), "the interact key opens the ledger's name panel");
    for (const platform::ui::Element* e :
         {static_cast<const platform::ui::Element*>(hub->NameField()),
          static_cast<const platform::ui::Element*>(hub->LedgerButton()),
          static_cast<const platform::ui::Element*>(hub->SaveButton()),
          static_cast<const platform::ui::Element*>(hub->TitleField())}) {
      const platform::Rect box = e->Layout();
      Check(layout_check::Shown(*e) && box.Height > 20.0f &&
                layout_check::Inside(box, hub->NamePanel()->Layout()),
            e->Path() + " shows in the name panel (" + std::to_string(static_cast<int>(box.Width)) +
                " x " + std::to_string(static_cast<int>(box.Height)) + ")");
    }
    table.Add("hub ledger name", tag,
              layout_check::Check(*hub->NamePanel(), SafeIn(*hub->NamePanel())));
    Capture(window, options.Out + "/hub-ledger-" + tag + ".png");
    press(*hub->TitleField());
    Check(layout_check::Shown(*hub->TitleList()),
          "a click on the title field opens the title picker");
    script.Frames(10);
    table.Add("hub ledger titles", tag,
              layout_check::Check(*hub->TitleList(), SafeIn(*hub->TitleList())));
    Capture(window, options.Out + "/hub-titles-" + tag + ".png");
    if (const ui::KitButton* back = ButtonReading(*hub->TitleList(), "Back")) press(*back);
    Check(!layout_check::Shown(*hub->TitleList()), "a click on Back closes the title picker");
    press(*hub->LedgerButton());
    script.Frames(20);
    Check(hub->ArchiveOpen(), "a click on \"Run archive & leaderboards\" opens the run archive");
    Capture(window, options.Out + "/hub-archive-" + tag + ".png");

    // The pause menu's settings, every tab; Master dragged to 79 with the mouse.
    // Escape first closes what is open (the archive, the ledger), then opens the menu.
    const ui::MenuView* menu = platform::Objects::FindFirst<ui::MenuView>();
    for (int i = 0; i < 4 && menu != nullptr && !layout_check::Shown(*menu->MainPage()); ++i)
      escape();
    Check(menu != nullptr && menu->MainPage() != nullptr && layout_check::Shown(*menu->MainPage()),
          "Escape opens the pause menu");
    if (menu != nullptr && menu->MainPage() != nullptr) {
      table.Add("pause menu", tag,
                layout_check::Check(*menu->MainPage(), SafeIn(*menu->MainPage())));
      if (const ui::KitButton* settings = ButtonReading(*menu->MainPage(), "Settings"))
        press(*settings);
      script.Frames(20);
      ui::SettingsPage* page = menu->Settings();
      Check(page != nullptr && layout_check::Shown(*page),
            "a click on Settings opens the settings");
      // On the desktop the Controls tab is a page of its own, with the same tabs.
      const platform::ui::Element* controls = menu->Controls();
      const auto shownPage = [&]() -> const platform::ui::Element* {
        if (page != nullptr && layout_check::Shown(*page)) return page;
        if (controls != nullptr && layout_check::Shown(*controls)) return controls;
        return nullptr;
      };
      for (ui::SettingsTab t : ui::SettingsTabs) {
        // The touch layout has no Display tab and names Controls "Touch controls".
        if (phone && t == ui::SettingsTab::Display) continue;
        const std::string_view name =
            phone && t == ui::SettingsTab::Controls ? "Touch controls" : ui::NameOf(t);
        const platform::ui::Element* at = shownPage();
        const ui::KitButton* tabButton = at != nullptr ? ButtonReading(*at, name) : nullptr;
        if (tabButton != nullptr) press(*tabButton);
        script.Frames(12);
        at = shownPage();
        Check(at != nullptr && (at == controls ? t == ui::SettingsTab::Controls : page->Tab() == t),
              "a click on the " + std::string(ui::NameOf(t)) + " tab shows it");
        if (at != nullptr)
          table.Add("settings " + std::string(ui::NameOf(t)), tag,
                    layout_check::Check(*at, SafeIn(*at)));
      }
      // The drag is the mouse's; a phone's settings were checked above.
      if (page != nullptr && !phone) {
        platform::ui::SliderInt& master = page->MasterSlider();
        const platform::Rect track = master.ContentRect();
        const platform::ui::Panel* panel = master.OwnerPanel();
        const float k = panel != nullptr ? panel->ScaleFactor() : 1.0f;
        const platform::Vector2 at = master.PanelTransform().Apply(
            {track.X + track.Width * 0.79f, track.Y + track.Height * 0.5f});
        const float screenHeight = static_cast<float>(platform::Screen::Height());
        script.Point({(at.x - 30.0f) * k, screenHeight - at.y * k}).Frames(2).Press().Frames(2);
        script.Point({at.x * k, screenHeight - at.y * k}).Frames(2).Lift().Frames(6);
        Check(master.Value() == 79,
              "dragging Master sets it to 79 (" + std::to_string(master.Value()) + ")");
        Capture(window, options.Out + "/settings-slider-" + tag + ".png");
      }
      escape();
      escape();
    }

    return Finish(table);
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
}
