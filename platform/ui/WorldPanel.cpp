#include "platform/ui/WorldPanel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform::ui {

WorldPanel::WorldPanel(std::string name, Vector2 size, float pixelsPerUnit)
    : _panel(std::move(name),
             PanelSettings{.Mode = PanelScale::ConstantPixelSize, .FixedSize = size}),
      _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {
  Overlays::Unregister(_panel);
}

void WorldPanel::OnAfterFrame() { _panel.Update(Time::UnscaledDeltaTime()); }

Vector3 WorldPanel::PanelToWorld(Vector2 point) const {
  const Vector2 size = _panel.Size();
  const Vector3 local{(point.x - size.x * 0.5f) / _pixelsPerUnit,
                      (size.y * 0.5f - point.y) / _pixelsPerUnit, 0.0f};
  return Transform().TransformPoint(local);
}

std::optional<Vector2> WorldPanel::ScreenToPanel(Vector2 pixel, const Camera& camera) const {
  const Ray ray = camera.ScreenPointToRay(pixel);
  const Vector3 origin = Transform().InverseTransformPoint(ray.Origin);
  const Vector3 ahead = Transform().InverseTransformPoint(ray.Origin + ray.Direction);
  const Vector3 direction = ahead - origin;
  if (std::abs(direction.z) < 1e-9f) return std::nullopt;
  const float t = -origin.z / direction.z;
  if (t < 0.0f) return std::nullopt;
  const Vector3 local = origin + direction * t;
  const Vector2 size = _panel.Size();
  const Vector2 point{local.x * _pixelsPerUnit + size.x * 0.5f,
                      size.y * 0.5f - local.y * _pixelsPerUnit};
  if (point.x < 0.0f || point.y < 0.0f || point.x >= size.x || point.y >= size.y)
    return std::nullopt;
  return point;
}

Element* WorldPanel::Pick(Vector2 pixel, const Camera& camera) {
  const std::optional<Vector2> point = ScreenToPanel(pixel, camera);
  if (!point) return nullptr;
  _panel.Refresh();
  return _panel.Pick(*point);
}

}  // namespace platform::ui
