#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RecycleBin.h"

namespace platform {

struct TrailRenderer::Kept {
  std::vector<Point> Points;
  WidthCurve Width;
  Gradient ColorGradient;
  Mesh Strip{"Trail"};
};

namespace {

// Enough for the trails of a crowded fight going and coming at once.
using KeptTrails = RecycleBin<TrailRenderer::Kept, 64>;

// What a new trail starts with, copied into a kept trail's buffers.
const TrailRenderer::Kept& Fresh() {
  static const TrailRenderer::Kept& fresh = *new TrailRenderer::Kept;
  return fresh;
}

}  // namespace

TrailRenderer::TrailRenderer()
    : _kept(KeptTrails::Take()),
      _points(_kept->Points),
      _width(_kept->Width),
      _gradient(_kept->ColorGradient),
      _mesh(_kept->Strip) {
  SetCastShadows(false);
}

TrailRenderer::~TrailRenderer() {
  // Left as a new trail's would be, storage kept.
  _points.clear();
  _width = Fresh().Width;
  _gradient = Fresh().ColorGradient;
  _mesh.EmptyDynamic();
  KeptTrails::Give(std::move(_kept));
}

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
