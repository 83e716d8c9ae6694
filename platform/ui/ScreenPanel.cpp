/*
 * Keeps its panel in the overlay list only between OnEnable and OnDisable.
 */
#include "platform/ui/ScreenPanel.h"

#include "platform/core/Time.h"

namespace platform::ui {

ScreenPanel::ScreenPanel(std::string name, PanelSettings settings)
    : _panel(std::move(name), settings) {
  // Keeps the panel out of the list until OnEnable registers it.
  Overlays::Unregister(_panel);
}

void ScreenPanel::OnEnable() { Overlays::Register(_panel); }
void ScreenPanel::OnAfterFrame() { _panel.Update(Time::UnscaledDeltaTime()); }
void ScreenPanel::OnDisable() { Overlays::Unregister(_panel); }

}  // namespace platform::ui
