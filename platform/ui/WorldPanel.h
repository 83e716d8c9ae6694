#pragma once
// A panel standing in the world: its object's local x-y plane, centred on
// the object, `PixelsPerUnit` panel units to a world unit, facing -z (the
// way a camera looking along +z sees it). It is not drawn over the screen;
// the pointer reaches it through a camera's ray.
#include <optional>

#include "platform/core/Component.h"
#include "platform/ui/Panel.h"

namespace platform {
class Camera;
}

namespace platform::ui {

class WorldPanel final : public Component {
 public:
  WorldPanel(std::string name, Vector2 size, float pixelsPerUnit = 100.0f);

  ui::Panel& Panel() noexcept { return _panel; }
  Element& Root() noexcept { return _panel.Root(); }
  float PixelsPerUnit() const noexcept { return _pixelsPerUnit; }

  // Panel units (y down) to the world point on the panel and back.
  Vector3 PanelToWorld(Vector2 point) const;
  // The point where the camera's ray through the screen pixel (y up) meets
  // the panel, in panel units; none when it misses or runs away from it.
  std::optional<Vector2> ScreenToPanel(Vector2 pixel, const Camera& camera) const;
  // The element there, as the panel picks it.
  Element* Pick(Vector2 pixel, const Camera& camera);

 protected:
  void OnAfterFrame() override;

 private:
  ui::Panel _panel;
  float _pixelsPerUnit;
};

}  // namespace platform::ui
