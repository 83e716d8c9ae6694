// The style guide in a real window under the game's own registration, as
// its developer option opens it: the "UiKit" scene with the page turner
// beside it, every page reached with the right arrow a person presses,
// written as a PNG and run through the layout check, whose table is
// printed; any fault fails. On the run summary's page, with the first
// player's breakdown pinned, a person's first click on "New run (Enter)"
// reaches the button. Needs a display server (run it under xvfb-run).
//   velmora_style_guide_window --out FOLDER [--width W --height H] [--phone]
// --phone gives the screen a phone's safe area and a camera hole.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"
#include "tests/game/window/LayoutCheck.h"
#include "tests/game/window/WindowPlay.h"
#include "tools/velmora/GameRegistration.h"
#include "ui/guide/GuidePages.h"
#include "ui/guide/UiKitView.h"
#include "ui/reports/SummaryScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/skilltext/SkillTooltip.h"

namespace {

using namespace window_play;

// The page shown, or -1 for none and -2 for more than one.
int ShownPage(const ui::UiKitView& guide) {
  int at = -1;
  for (std::size_t i = 0; i < guide.Pages().size(); ++i)
    if (layout_check::Shown(*guide.Pages()[i])) at = at == -1 ? static_cast<int>(i) : -2;
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  const layout_check::Options options = layout_check::ParseOptions(argc, argv);
  const std::string tag = options.Tag();
  try {
    platform::Window window({.Title = "Velmora style guide",
                             .Width = options.Width,
                             .Height = options.Height,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    velmora_tool::RegisterGame({.Arguments = {}, .Window = true});
    window.Start(std::string(ui::UiKitView::SceneName));
    // As the game's -velmora-style-guide option does.
    auto& pages = platform::GameObject::Create("Style Guide Pages").AddComponent<ui::GuidePages>();
    platform::Capture::SetFrameRate(30);
    window.SkipDrawingUntilCapture();
    const auto notch = [&] {
      if (options.Phone) layout_check::PhoneNotch();
    };
    notch();
    WindowBackend backend(window);
    Script script(backend);
    layout_check::Table table;
    script.Frames(2);
    auto* guide = platform::Objects::FindFirst<ui::UiKitView>();
    Check(guide != nullptr && guide->GuideRoot() != nullptr &&
              guide->Pages().size() == ui::UiKitView::PageCount,
          "the style guide is up with its 17 pages");
    if (guide == nullptr || guide->GuideRoot() == nullptr) return 1;
    const platform::ui::Element& screen = guide->GuideRoot()->OwnerPanel()->Root();
    // The guide opens the summary's breakdown card and the rack's tooltip as
    // a pointer resting on them would: each floats over what lies beneath.
    int floating = 0;
    ui::SummaryScreen* summary = nullptr;
    const auto declare = [&](auto&& self, platform::ui::Element& e) -> void {
      if (auto* found = dynamic_cast<ui::SummaryScreen*>(&e)) {
        found->Breakdown().AddClass(layout_check::OverlayClass);
        summary = found;
        ++floating;
      }
      if (auto* rack = dynamic_cast<ui::RackScreen*>(&e)) {
        rack->Tip().AddClass(layout_check::OverlayClass);
        ++floating;
      }
      for (const auto& child : e.Children()) self(self, *child);
    };
    declare(declare, *guide->GuideRoot());
    Check(floating == 2,
          "the guide holds one summary and one rack (" + std::to_string(floating) + ")");
    for (int page = 0; page < ui::UiKitView::PageCount; ++page) {
      if (page > 0) script.Tap(platform::Key::RightArrow);
      // Long enough for the rack's sample tooltip to open.
      script.Frames(12);
      notch();
      const int shown = ShownPage(*guide);
      Check(shown == page && pages.Page() == page, "the right arrow shows page " +
                                                       std::to_string(page + 1) + " alone (" +
                                                       std::to_string(shown + 1) + ")");
      char name[48];
      std::snprintf(name, sizeof name, "/guide-%02d-", page + 1);
      Capture(window, options.Out + name + tag + ".png");
      const auto& parts = guide->Pages()[static_cast<std::size_t>(page)]->Children();
      const std::string title = parts.empty() ? std::string() : parts.front()->Text();
      // A page taller than the safe area is checked a screenful at a time,
      // down to its foot (the window takes no wheel, so the test scrolls).
      layout_check::Result result = layout_check::Check(screen);
      platform::ui::ScrollView& scroll = *guide->Scroll();
      const float step = std::max(1.0f, scroll.Layout().Height - 40.0f);
      while (scroll.Offset() < scroll.MaxOffset()) {
        scroll.SetOffset(scroll.Offset() + step);
        script.Frames(1);
        const layout_check::Result more = layout_check::Check(screen);
        result.Checked += more.Checked;
        for (const std::string& fault : more.Faults)
          if (std::find(result.Faults.begin(), result.Faults.end(), fault) == result.Faults.end())
            result.Faults.push_back(fault);
      }
      if (scroll.MaxOffset() > 0.0f) {
        std::snprintf(name, sizeof name, "/guide-%02d-foot-", page + 1);
        Capture(window, options.Out + name + tag + ".png");
      }
      table.Add(std::to_string(page + 1) + " " + title, tag, result);
      if (summary != nullptr && layout_check::Shown(*summary) && summary->Pinned())
        if (const ui::KitButton* newRun = ButtonReading(*summary, "New run (Enter)")) {
          int newRuns = 0;
          summary->NewRun = [&newRuns] { ++newRuns; };
          PressAt(script, *newRun);
          summary->NewRun = nullptr;
          Check(newRuns == 1,
                "beside the pinned breakdown, the first click on New run starts a "
                "new run (" +
                    std::to_string(newRuns) + " raised)");
        }
    }
    // Round from the last page to the first.
    script.Tap(platform::Key::RightArrow).Frames(2);
    Check(ShownPage(*guide) == 0, "the right arrow on the last page shows the first");
    return Finish(table);
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    return 1;
  }
}
