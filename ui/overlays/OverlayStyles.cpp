/*
 * Loads the overlay style sheet and attaches it to the panel that holds the given element, doing
 * nothing while the element has no panel.
 */
#include "ui/overlays/OverlayStyles.h"

#include <memory>
#include <utility>

#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"
#include "platform/ui/style/StyleSheet.h"

namespace ui {

void RegisterOverlayStyles();

namespace OverlayStyles {

using platform::ui::Element;

void Use(Element& root) {
  platform::ui::Panel* panel = root.OwnerPanel();
  if (panel == nullptr) return;
  RegisterOverlayStyles();
  auto sheet = platform::ui::StyleSheet::Load("styles/Overlays");
  if (sheet == nullptr) return;
  // A sheet with the same name also counts as present.
  for (const auto& s : panel->StyleSheets())
    if (s == sheet || s->Name() == sheet->Name()) return;
  panel->AddStyleSheet(std::move(sheet));
}

}  // namespace OverlayStyles

}  // namespace ui
