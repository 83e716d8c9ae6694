#pragma once
// A panel carried by a scene object: it moves on with the unscaled clock
// after every frame's updates, and is drawn while the component is live.
#include "platform/core/Component.h"
#include "platform/ui/Panel.h"

namespace platform::ui {

class ScreenPanel final : public Component {
 public:
  explicit ScreenPanel(std::string name = "Panel", PanelSettings settings = {});

  ui::Panel& Panel() noexcept { return _panel; }
  Element& Root() noexcept { return _panel.Root(); }

 protected:
  void OnEnable() override;
  void OnAfterFrame() override;
  void OnDisable() override;

 private:
  ui::Panel _panel;
};

}  // namespace platform::ui
