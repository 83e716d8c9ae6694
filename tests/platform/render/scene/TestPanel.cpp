#include "tests/platform/render/scene/TestPanel.h"

#include "platform/core/GameObject.h"

namespace velmora::testing {

using namespace platform;

namespace {

constexpr const char* Sheet = R"(/* The render test scene's panel. */
.smoke-card {
  position: absolute; left: 24px; top: 24px; width: 360px;
  padding: 12px; border-width: 2px; border-radius: 10px;
  background-color: var(--card-fill, #141824);
  border-color: #ffb040;
}
.smoke-title { height: 36px; margin-bottom: 8px; font-size: 28px; color: #ffffff; }
.smoke-row { flex-direction: row; justify-content: space-between; height: 48px; }
.smoke-box { width: 100px; border-radius: 6px; background-color: #d04040; }
.smoke-row > .smoke-box--mid { background-color: #40c060; }
.smoke-row > .smoke-box--end { background-color: #4080e0; }
)";

}  // namespace

ui::ScreenPanel& BuildTestPanel() {
  auto& host = GameObject::Create("Test Panel");
  auto& screen = host.AddComponent<ui::ScreenPanel>(
      "SmokePanel", ui::PanelSettings{.ReferenceResolution = {1280.0f, 720.0f}, .SortOrder = 1.0f});
  ui::Panel& panel = screen.Panel();
  panel.AddStyleSheet(ui::StyleSheet::Parse("smoke-panel.uss", Sheet));
  auto& card = panel.Root().Make<ui::Element>("card");
  card.AddClass("smoke-card");
  card.Make<ui::Label>(TestPanelLooks::Title, "title").AddClass("smoke-title");
  auto& row = card.Make<ui::Element>("row");
  row.AddClass("smoke-row");
  for (const char* name : {"first", "mid", "end"}) {
    auto& box = row.Make<ui::Element>(name);
    box.AddClass("smoke-box");
    box.AddClass(std::string("smoke-box--") + name);
  }
  return screen;
}

}  // namespace velmora::testing
