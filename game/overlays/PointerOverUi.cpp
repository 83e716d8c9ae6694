/*
 * Tells whether a screen point is over interface that should stop a press. At asks the world
 * panels first, then picks an element in each live screen panel and lets Blocks judge it. Blocks
 * discards what can't be seen or is marked as passthrough, and uses Paintless to let full-screen
 * containers through.
 */
#include "game/overlays/PointerOverUi.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/WorldPanel.h"

namespace game {

namespace {
// Kept between queries so a query allocates nothing once warm.
std::vector<const platform::ui::Panel*>& Seen() {
  static std::vector<const platform::ui::Panel*> seen;
  return seen;
}
}  // namespace

bool PointerOverUi::Paintless(const platform::ui::Element& element) {
  const platform::ui::ResolvedStyle& s = element.Resolved();
  return s.BackgroundColor.a < 0.01f && s.BackgroundImage.empty() && !element.Painted() &&
         element.Text().empty();
}

bool PointerOverUi::Blocks(const platform::ui::Element* picked, const platform::ui::Panel* panel) {
  using platform::ui::Display;
  using platform::ui::PickingMode;
  using platform::ui::Visibility;
  if (picked == nullptr || panel == nullptr) return false;
  const platform::ui::Element& root = panel->Root();
  // The root is what a pick can give over empty space, so it doesn't block.
  if (picked == &root || picked->Picking() == PickingMode::Ignore) return false;
  if (!picked->Visible() || picked->Resolved().VisibilityMode == Visibility::Hidden ||
      picked->Resolved().DisplayMode == Display::None)
    return false;
  float opacity = 1.0f;
  // The passthrough class on an ancestor covers everything inside it. Opacity multiplies up the
  // tree: 0.2 inside 0.2 gives 0.04, below the 0.05 limit, so it doesn't block.
  for (const platform::ui::Element* e = picked; e != nullptr; e = e->Parent()) {
    if (e->HasClass(CombatPassthrough)) return false;
    opacity *= e->Resolved().Opacity;
  }
  if (opacity < 0.05f) return false;
  const platform::Rect a = picked->Layout();
  const platform::Rect r = root.Layout();
  // Each edge may differ from the root's by up to one unit, which absorbs rounding in the layout.
  const bool covers = std::abs(a.X - r.X) <= 1.0f && std::abs(a.Y - r.Y) <= 1.0f &&
                      std::abs(a.XMax() - r.XMax()) <= 1.0f &&
                      std::abs(a.YMax() - r.YMax()) <= 1.0f;
  return !covers || !Paintless(*picked);
}

bool PointerOverUi::At(float x, float y, const platform::Camera* camera) {
  // A panel in the world blocks wherever the camera's ray meets it.
  if (camera != nullptr)
    for (platform::ui::WorldPanel* world : platform::Objects::FindAll<platform::ui::WorldPanel>())
      if (world->Live() && world->ScreenToPanel({x, y}, *camera)) return true;
  std::vector<const platform::ui::Panel*>& seen = Seen();
  seen.clear();
  bool blocked = false;
  for (platform::ui::ScreenPanel* screen :
       platform::Objects::FindAll<platform::ui::ScreenPanel>()) {
    if (!screen->Live()) continue;
    platform::ui::Panel& panel = screen->Panel();
    // Several screens can share one panel, which is then refreshed and picked only once.
    if (std::find(seen.begin(), seen.end(), &panel) != seen.end()) continue;
    seen.push_back(&panel);
    panel.Refresh();
    if (Blocks(panel.Pick(panel.ScreenToPanel({x, y})), &panel)) {
      blocked = true;
      break;
    }
  }
  // Drops the panel pointers, so none outlives the query, but keeps the vector's capacity.
  seen.clear();
  return blocked;
}

}  // namespace game
