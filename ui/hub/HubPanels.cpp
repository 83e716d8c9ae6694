/*
 * Walks from the panel's focused element up through its parents and clears the focus if the given
 * element is met on the way.
 */
#include "ui/hub/HubPanels.h"

#include "platform/ui/Element.h"
#include "platform/ui/Panel.h"

namespace ui::HubPanels {

void BlurWithin(platform::ui::Element* element) {
  if (element == nullptr) return;
  platform::ui::Panel* panel = element->OwnerPanel();
  if (panel == nullptr) return;
  for (const platform::ui::Element* e = panel->Focused(); e != nullptr; e = e->Parent())
    if (e == element) {
      panel->Focus(nullptr);
      return;
    }
}

}  // namespace ui::HubPanels
