#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

namespace platform {

TrailRenderer::TrailRenderer() { SetCastShadows(false); }

TrailRenderer::~TrailRenderer() { GiveBackStrip(_mesh); }

void TrailRenderer::OnAfterFrame() {
  const double now = Time::UnscaledTimeAsDouble();
  std::erase_if(_points, [&](const Point& p) { return now - p.Born > _time; });
  if (!_emitting) return;
  const Vector3 here = Transform().Position();
  if (_points.empty() || glm::length(here - _points.back().Position) >= _minDistance)
    _points.push_back({here, now});
}

const Mesh* TrailRenderer::FrameMesh(Vector3 eye) {
  // Kept from call to call for its storage.
  static std::vector<Vector3> newestFirst;
  newestFirst.clear();
  newestFirst.push_back(Transform().Position());
  for (auto it = _points.rbegin(); it != _points.rend(); ++it)
    if (glm::length(it->Position - newestFirst.back()) > 1e-6f) newestFirst.push_back(it->Position);
  BuildStrip(_mesh, newestFirst, _width, _widthMultiplier, _gradient, false, eye, nullptr);
  return _mesh.VertexCount() > 0 ? &_mesh : nullptr;
}

}  // namespace platform
