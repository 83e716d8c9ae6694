/*
 * Shows a panel as a mesh in the world and maps screen points back onto it. FrameMesh triggers
 * Rebuild, which paints the panel into _frame, turns that into triangles in _painted and refills
 * the mesh only when they differ from _shown. Panel points run y down from the top left corner,
 * while the mesh is centred on the object with y up, _pixelsPerUnit panel units to one local unit.
 * Rebuild, PanelToWorld and ScreenToPlane each hold a copy of this mapping and must change
 * together.
 */
#include "platform/ui/WorldPanel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform::ui {

// A scale of zero or less falls back to 100, since the mapping divides by it. The name has been
// moved into the panel, so the mesh reads it from there.
WorldPanel::WorldPanel(std::string name, Vector2 size, float pixelsPerUnit)
    : _panel(std::move(name),
             PanelSettings{.Mode = PanelScale::ConstantPixelSize, .FixedSize = size}),
      _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      _mesh(std::make_shared<Mesh>(_panel.Name())) {
  // The panel is drawn through its mesh, so it must not be in the screen's overlay list as well.
  Overlays::Unregister(_panel);
  SetCastShadows(false);
  SetReceiveShadows(false);
  // A renderer without materials is skipped before it is asked for a mesh.
  SetMaterial(MaterialFor({}));
}

// Returns the same material for the same texture and glyph flag each time. Rebuild relies on this
// when it compares material lists by pointer.
MaterialPtr WorldPanel::MaterialFor(const PanelMeshRun& run) {
  for (const RunMaterial& m : _runMaterials)
    if (m.Source == run.Texture.get() && m.Glyphs == run.Glyphs) return m.Material;
  auto material = std::make_shared<Material>(run.Glyphs ? "Velmora/Text" : "Velmora/Line",
                                             _panel.Name() + (run.Glyphs ? " text" : " panel"));
  material->SetQueue(Queues::Transparent);
  material->SetFloat("_SrcBlend", 5.0f);
  material->SetFloat("_DstBlend", 10.0f);
  material->SetFloat("_ZWrite", 0.0f);
  material->SetFloat("_Cull", 0.0f);
  if (run.Texture) material->SetTexture("_MainTex", run.Texture);
  _runMaterials.push_back({run.Texture.get(), run.Glyphs, material});
  return material;
}

void WorldPanel::Rebuild() {
  _frame.Clear();
  _panel.PaintOverlay(_frame, 0, 0);
  _painted.Build(_frame);
  // Set before the early return, so an emptied panel stops drawing while _shown and the mesh keep
  // the last picture. If that same picture comes back, the mesh is used again as it is.
  _empty = _painted.Indices().empty();
  // An unchanged panel keeps its mesh, so the backend uploads nothing.
  if (_empty || _painted.Same(_shown)) return;
  // _shown now holds the new triangles, and the next build reuses the old ones' storage.
  _painted.Swap(_shown);
  // At 100 units to one, a 200 by 100 panel puts its corner (0, 0) at (-1, 0.5) and (200, 100) at
  // (1, -0.5).
  const Vector2 size = _panel.Size();
  _positions.clear();
  for (Vector2 p : _shown.Positions())
    _positions.push_back(
        {(p.x - size.x * 0.5f) / _pixelsPerUnit, (size.y * 0.5f - p.y) / _pixelsPerUnit, 0.0f});
  // Interface colours are the display's (sRGB); the world is lit and
  // blended in linear light and encoded for the display at the end.
  _colors.clear();
  // A power of 2.2 stands in for the exact sRGB curve: 0.5 becomes about 0.22. Alpha is coverage,
  // not light, and stays as it is.
  for (Color c : _shown.Colors())
    _colors.push_back({std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), c.a});
  _uvs.assign(_shown.Uvs().begin(), _shown.Uvs().end());
  // The text shader reads a glyph's reach from the normals (text has no
  // other use for them), in the mesh's units, y up.
  _reach.clear();
  // A reach is an offset, so it is scaled and flipped but not centred.
  for (Vector2 r : _shown.GlyphReach())
    _reach.push_back({r.x / _pixelsPerUnit, -r.y / _pixelsPerUnit, 0.0f});
  _mesh->SetPositions(_positions);
  _mesh->SetNormals(_reach);
  _mesh->SetColors(_colors);
  _mesh->SetUv0(_uvs);
  const auto runs = _shown.Runs();
  // One submesh for each run, with its material at the same index, which carries the painting
  // order over.
  _mesh->SetSubmeshCount(static_cast<int>(runs.size()));
  _frameMaterials.clear();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto all = _shown.Indices();
    // A run with FirstIndex 6 and IndexCount 12 copies entries 6 to 17. They still count from the
    // mesh's first vertex, as all submeshes share the vertices.
    _indices.assign(
        all.begin() + static_cast<std::ptrdiff_t>(runs[i].FirstIndex),
        all.begin() + static_cast<std::ptrdiff_t>(runs[i].FirstIndex + runs[i].IndexCount));
    _mesh->SetIndices(static_cast<int>(i), _indices);
    _frameMaterials.push_back(MaterialFor(runs[i]));
  }
  if (_frameMaterials != Materials()) SetMaterials(_frameMaterials);
}

// Rebuilds on the first call of a frame; further calls in that frame get the same mesh, as the eye
// plays no part. Null means there is nothing to draw. The mesh stays owned by the component.
const Mesh* WorldPanel::FrameMesh(Vector3 eye) {
  (void)eye;
  if (_builtFrame != Time::FrameCount()) {
    _builtFrame = Time::FrameCount();
    Rebuild();
  }
  return _empty ? nullptr : _mesh.get();
}

void WorldPanel::OnAfterFrame() { _panel.Update(Time::UnscaledDeltaTime()); }

Vector3 WorldPanel::PanelToWorld(Vector2 point) const {
  const Vector2 size = _panel.Size();
  const Vector3 local{(point.x - size.x * 0.5f) / _pixelsPerUnit,
                      (size.y * 0.5f - point.y) / _pixelsPerUnit, 0.0f};
  return Transform().TransformPoint(local);
}

// The far edges are outside: a panel 200 wide accepts x from 0 up to but not including 200.
std::optional<Vector2> WorldPanel::ScreenToPanel(Vector2 pixel, const Camera& camera) const {
  const std::optional<Vector2> point = ScreenToPlane(pixel, camera);
  if (!point) return std::nullopt;
  const Vector2 size = _panel.Size();
  if (point->x < 0.0f || point->y < 0.0f || point->x >= size.x || point->y >= size.y)
    return std::nullopt;
  return point;
}

// Meets the ray with the object's local plane z = 0. Two points are brought into local space and
// subtracted, so the object's scale is in the direction as well. From z -4 with a direction of 2
// in z, t is 2.
std::optional<Vector2> WorldPanel::ScreenToPlane(Vector2 pixel, const Camera& camera) const {
  const Ray ray = camera.ScreenPointToRay(pixel);
  const Vector3 origin = Transform().InverseTransformPoint(ray.Origin);
  const Vector3 ahead = Transform().InverseTransformPoint(ray.Origin + ray.Direction);
  const Vector3 direction = ahead - origin;
  // The ray runs along the plane, and the division below would blow up.
  if (std::abs(direction.z) < 1e-9f) return std::nullopt;
  const float t = -origin.z / direction.z;
  // The plane lies behind the ray's start.
  if (t < 0.0f) return std::nullopt;
  const Vector3 local = origin + direction * t;
  const Vector2 size = _panel.Size();
  return Vector2{local.x * _pixelsPerUnit + size.x * 0.5f,
                 size.y * 0.5f - local.y * _pixelsPerUnit};
}

// A miss returns null before the panel is refreshed; on a hit, Refresh comes before the pick, as
// in UiInput.
Element* WorldPanel::Pick(Vector2 pixel, const Camera& camera) {
  const std::optional<Vector2> point = ScreenToPanel(pixel, camera);
  if (!point) return nullptr;
  _panel.Refresh();
  return _panel.Pick(*point);
}

}  // namespace platform::ui
