/*
 * Builds a styled card with a title and a row of three boxes, registering the sheets before one is
 * added by name.
 */
#include "tests/platform/render/scene/TestPanel.h"

#include "platform/core/GameObject.h"

namespace velmora::testing {

using namespace platform;

// Embedded from SmokePanel.uss.
void RegisterTestPanelSheets();

ui::ScreenPanel& BuildTestPanel() {
  auto& host = GameObject::Create("Test Panel");
  auto& screen = host.AddComponent<ui::ScreenPanel>(
      "SmokePanel", ui::PanelSettings{.ReferenceResolution = {1280.0f, 720.0f}, .SortOrder = 1.0f});
  ui::Panel& panel = screen.Panel();
  RegisterTestPanelSheets();
  panel.AddStyleSheet("SmokePanel");
  auto& card = panel.Root().Make<ui::Element>("card");
  card.AddClass("smoke-card");
  card.Make<ui::Label>(TestPanelLooks::Title, "title").AddClass("smoke-title");
  auto& row = card.Make<ui::Element>("row");
  row.AddClass("smoke-row");
  // The smoke program looks the boxes up by these names, so a rename must be made there too. Each
  // name also ends a class: "first" gives "smoke-box--first".
  for (const char* name : {"first", "mid", "end"}) {
    auto& box = row.Make<ui::Element>(name);
    box.AddClass("smoke-box");
    box.AddClass(std::string("smoke-box--") + name);
  }
  return screen;
}

}  // namespace velmora::testing
