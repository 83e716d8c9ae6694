// The frost of a Permafrost room: one mesh over the frozen cells with
// rounded edges (fine sample lattices only on edge corners), one layer per
// mesh renderer of the kit's frost decal, an outline strip, and the fade
// after the room is cleared.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomGrid.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

// Cells outside the grid count as not frozen, so callers can ask about neighbours such as column
// -1. The map must cover the whole grid, which DrawFrost checks.
bool Frozen(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost, int c, int r) {
  return grid.InGrid(c, r) && frost[static_cast<std::size_t>(c + r * grid.Columns)] != 0;
}

sim::Vec2 ToSimPoint(Vector2 p) { return {sim::FromSingle(p.x), sim::FromSingle(p.y)}; }

// The mesh is held by shared pointer, so several surfaces can show one mesh. The caller still has
// to set a material.
platform::MeshRenderer& MakeSurface(platform::Transform& parent, const std::string& name,
                                    platform::MeshPtr mesh) {
  auto& object = platform::GameObject::Create(name, &parent);
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  return renderer;
}

}  // namespace

// Layers are held by handles that give null once the renderer is gone; those are left out, so the
// result holds no null. Disabled layers are included.
std::vector<platform::MeshRenderer*> RoomView::FrostLayers() const {
  std::vector<platform::MeshRenderer*> layers;
  for (const auto& layer : _frostLayers)
    if (platform::MeshRenderer* renderer = layer.Get()) layers.push_back(renderer);
  return layers;
}

// Goes through world space and back into the room's own space, since the rim is a child of the
// room and its vertices must be local.
Vector3 RoomView::Local(Vector2 point) const {
  return Transform().InverseTransformPoint(
      game::SimSpace::ToWorld(ToSimPoint(point), FrostRimHeight));
}

// Hides the renderers but keeps them for the next frozen room. Clearing the property blocks
// matters after a fade, which leaves a lowered alpha that the next frost would otherwise start
// with.
void RoomView::HideFrost() {
  _frostShown = false;
  _frostFade = 0.0f;
  for (const auto& layer : _frostLayers)
    if (platform::MeshRenderer* renderer = layer.Get()) {
      renderer->ClearPropertyBlock();
      renderer->SetEnabled(false);
    }
  if (platform::MeshRenderer* rim = _frostRim.Get()) {
    rim->ClearPropertyBlock();
    rim->SetEnabled(false);
  }
}

// Hides the old frost first, so each early return leaves a room without frost. Existing layers are
// used again in order; those beyond what this decal needs stay disabled.
void RoomView::DrawFrost(const sim::RoomGrid& grid, const std::vector<std::uint8_t>* frost) {
  HideFrost();
  if (frost == nullptr || frost->empty() || _kit == nullptr || !_kit->FrostDecal.IsSet()) return;
  // Frozen indexes the map without a size check, so a map shorter than the grid must stop here.
  if (frost->size() < static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows))
    return;
  BuildFrostMesh(grid, *frost);
  if (_frostVertices.empty()) return;
  _frostScratch.clear();
  CollectRenderers(*_kit->FrostDecal.Template.Get(), _frostScratch);
  std::size_t n = 0;
  for (platform::Renderer* source : _frostScratch) {
    auto* mesh = dynamic_cast<platform::MeshRenderer*>(source);
    if (mesh == nullptr) continue;
    // Drops handles whose renderer is gone, so slot n holds either a live layer or nothing and the
    // ones behind it move up.
    while (n < _frostLayers.size() && _frostLayers[n].Get() == nullptr)
      _frostLayers.erase(_frostLayers.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == _frostLayers.size())
      _frostLayers.emplace_back(
          &MakeSurface(Transform(), "Frost Layer " + std::to_string(n), _frostMesh));
    platform::MeshRenderer& layer = *_frostLayers[n].Get();
    layer.SetMaterial(mesh->SharedMaterial());
    // The vertices are already in room space, so only the height of the decal's own part is taken
    // over, which keeps the layers apart as the kit stacks them.
    layer.Transform().SetLocalPosition(
        {0.0f, mesh->Transform().LocalPosition().y + FrostLift, 0.0f});
    layer.SetEnabled(true);
    ++n;
  }
  _frostScratch.clear();
  _frostShown = true;
  DrawFrostRim(grid, *frost);
}

// Walks the grid's corners, not its cells: each corner builds the quarters of the up to four cells
// that meet there. The number of frozen cells around it decides how finely those quarters are
// sampled. All quarters go into one set of lists, and so into one mesh.
void RoomView::BuildFrostMesh(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost) {
  if (_frostMesh == nullptr) _frostMesh = std::make_shared<platform::Mesh>("Frost");
  _frostVertices.clear();
  _frostUvs.clear();
  _frostColours.clear();
  _frostNormals.clear();
  _frostTriangles.clear();
  const int columns = grid.Columns;
  const int rows = grid.Rows;
  for (int vr = 0; vr <= rows; ++vr) {
    for (int vc = 0; vc <= columns; ++vc) {
      std::array<bool, 4> frozen{};
      int count = 0;
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row, so 0 is the cell at lower indices on both
        // axes and 3 the one at higher indices. FrostTile reads k the same way.
        frozen[static_cast<std::size_t>(k)] =
            Frozen(grid, frost, vc - 1 + (k & 1), vr - 1 + (k >> 1));
        if (frozen[static_cast<std::size_t>(k)]) ++count;
      }
      if (count == 0) continue;
      const Vector2 corner(static_cast<float>(2 * vc - columns), static_cast<float>(2 * vr - rows));
      std::span<const float> steps = FineSteps;
      bool solid = false;
      if (count == 2) {
        // Two frozen cells are either side by side, where exactly one of cells 0 and 3 is frozen
        // and the edge runs straight, or diagonal, where 0 and 3 agree and the fine samples
        // remain.
        if (frozen[0] != frozen[3]) steps = StraightSteps;
      } else if (count == 3) {
        int k = 0;
        while (frozen[static_cast<std::size_t>(k)]) ++k;
        // Steps 0.02 from the corner into the one cell that is not frozen. If there is no frost
        // there, the corner is not rounded off and the straight samples are enough.
        const Vector2 probe(corner.x + ((k & 1) != 0 ? 0.02f : -0.02f),
                            corner.y + ((k & 2) != 0 ? 0.02f : -0.02f));
        if (!sim::Permafrost::FrostAt(&grid, frost, ToSimPoint(probe))) steps = StraightSteps;
      } else if (count == 4) {
        // With four frozen cells there is no edge nearby, so the quarters are drawn at full alpha
        // without asking for distances.
        steps = WholeSteps;
        solid = true;
      }
      for (int k = 0; k < 4; ++k) {
        const int c = vc - 1 + (k & 1);
        const int r = vr - 1 + (k >> 1);
        // Unfrozen cells inside the grid are still passed on, because the rounded edge may reach
        // into them; FrostTile drops a quarter where nothing shows.
        if (!grid.InGrid(c, r)) continue;
        FrostTile(grid, frost, corner, k, ToV2(grid.Centre(c, r)), steps, solid);
      }
    }
  }
  platform::Mesh& mesh = *_frostMesh;
  mesh.Clear();
  mesh.SetPositions(_frostVertices);
  mesh.SetUv0(_frostUvs);
  mesh.SetColors(_frostColours);
  mesh.SetNormals(_frostNormals);
  mesh.SetSubmeshCount(1);
  mesh.SetIndices(0, _frostTriangles);
  mesh.RecalculateBounds();
}

// Works in three passes over an n by n lattice: the alpha at each point, then vertices for the
// points in use, then two triangles for each visible square. The scratch arrays must have room for
// n * n entries.
void RoomView::FrostTile(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost,
                         Vector2 corner, int k, Vector2 cellCentre, std::span<const float> steps,
                         bool solid) {
  const int n = static_cast<int>(steps.size());
  const float sx = (k & 1) != 0 ? 1.0f : -1.0f;
  const float sy = (k & 2) != 0 ? 1.0f : -1.0f;
  // From the corner toward the centre of cell k.
  const auto at = [&](int i, int j) {
    return Vector2(corner.x + sx * steps[static_cast<std::size_t>(i)],
                   corner.y + sy * steps[static_cast<std::size_t>(j)]);
  };
  bool any = false;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float alpha = 1.0f;
      if (!solid) {
        const sim::SimScalar d = sim::Permafrost::FrostDistance(&grid, frost, ToSimPoint(at(i, j)));
        alpha = DangerLook::EdgeAlpha(sim::ToSingle(d));
      }
      _frostAlpha[static_cast<std::size_t>(j * n + i)] = alpha;
      _frostIndex[static_cast<std::size_t>(j * n + i)] = -1;
      if (alpha > 0.0f) any = true;
    }
  // A quarter that is transparent throughout adds neither vertices nor triangles.
  if (!any) return;
  // Taken from the cell's centre and not the corner, so the four quarters of a cell, built from
  // four different corners, turn the decal alike and fit together.
  const int turn = Hash(cellCentre) & 3;
  const auto drawn = [&](int i, int j) {
    // There are n - 1 squares along a side. Indices outside that range count as not drawn, which
    // lets the vertex pass ask about i - 1 and j - 1 at the border.
    if (i < 0 || j < 0 || i > n - 2 || j > n - 2) return false;
    const auto a = [&](int x, int y) { return _frostAlpha[static_cast<std::size_t>(y * n + x)]; };
    // One visible corner is enough to draw the square, so the alpha can fade to zero inside it and
    // not stop short.
    return a(i, j) > 0.0f || a(i + 1, j) > 0.0f || a(i, j + 1) > 0.0f || a(i + 1, j + 1) > 0.0f;
  };
  const platform::Transform& self = Transform();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // A point gets a vertex if one of the squares touching it is drawn. The triangle pass relies
      // on this: it never reads an index that is still -1.
      if (!drawn(i, j) && !drawn(i - 1, j) && !drawn(i, j - 1) && !drawn(i - 1, j - 1)) continue;
      const Vector2 p = at(i, j);
      const float alpha = _frostAlpha[static_cast<std::size_t>(j * n + i)];
      // The index counts from the start of the whole mesh, as earlier quarters have already added
      // their vertices.
      _frostIndex[static_cast<std::size_t>(j * n + i)] = static_cast<int>(_frostVertices.size());
      _frostVertices.push_back(
          self.InverseTransformPoint(game::SimSpace::ToWorld(ToSimPoint(p), 0.0f)));
      _frostUvs.push_back(FrostDecalUv(p - cellCentre, turn));
      // Alpha is rounded to steps of 1/255: 0.5 becomes 128/255.
      _frostColours.emplace_back(1.0f, 1.0f, 1.0f, std::nearbyint(alpha * 255.0f) / 255.0f);
      _frostNormals.emplace_back(0.0f, 1.0f, 0.0f);
    }
  // In quarters 1 and 2 one axis is mirrored, which would turn the triangles over. They get the
  // opposite winding, so the whole mesh faces the same way.
  const bool same = sx * sy > 0.0f;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      if (!drawn(i, j)) continue;
      const auto index = [&](int x, int y) {
        return static_cast<std::uint32_t>(_frostIndex[static_cast<std::size_t>(y * n + x)]);
      };
      const std::uint32_t f = index(i, j);
      const std::uint32_t g = index(i + 1, j);
      const std::uint32_t h = index(i, j + 1);
      const std::uint32_t o = index(i + 1, j + 1);
      if (same)
        _frostTriangles.insert(_frostTriangles.end(), {f, h, g, g, h, o});
      else
        _frostTriangles.insert(_frostTriangles.end(), {f, g, h, g, o, h});
    }
}

// Each segment of the outline becomes a flat strip of four vertices and two triangles. Without
// edges or a rim material an existing rim is switched off.
void RoomView::DrawFrostRim(const sim::RoomGrid& grid, std::span<const std::uint8_t> frost) {
  DangerLook::FrostOutline(&grid, frost, _frostEdges);
  if (_frostEdges.empty() || _kit == nullptr || _kit->FrostRim == nullptr) {
    if (platform::MeshRenderer* rim = _frostRim.Get()) rim->SetEnabled(false);
    return;
  }
  if (_frostRimMesh == nullptr) _frostRimMesh = std::make_shared<platform::Mesh>("Frost Rim");
  if (_frostRim.Get() == nullptr) _frostRim = &MakeSurface(Transform(), "Frost Rim", _frostRimMesh);
  platform::MeshRenderer& rim = *_frostRim.Get();
  rim.SetMaterial(_kit->FrostRim);
  rim.SetEnabled(true);
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(_frostEdges.size() * 4);
  triangles.reserve(_frostEdges.size() * 6);
  for (const DangerLook::Segment& e : _frostEdges) {
    const Vector2 span = e.To - e.From;
    const float length = std::sqrt(span.x * span.x + span.y * span.y);
    // A segment without length gets a fixed direction, which avoids a division by zero and yields
    // a small square.
    const Vector2 d = length > 0.0f ? span / length : Vector2(1.0f, 0.0f);
    const Vector2 s(-d.y, d.x);
    // Both ends run on by half the width, so strips that meet at an angle overlap and leave no
    // notch at the corner.
    const Vector2 a = e.From - FrostRimHalfWidth * d;
    const Vector2 b = e.To + FrostRimHalfWidth * d;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(Local(a - FrostRimHalfWidth * s));
    vertices.push_back(Local(a + FrostRimHalfWidth * s));
    vertices.push_back(Local(b + FrostRimHalfWidth * s));
    vertices.push_back(Local(b - FrostRimHalfWidth * s));
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  platform::Mesh& mesh = *_frostRimMesh;
  mesh.Clear();
  mesh.SetPositions(std::move(vertices));
  mesh.SetSubmeshCount(1);
  mesh.SetIndices(0, std::move(triangles));
  mesh.RecalculateBounds();
}

// The colour is read from the material each time, not from the last block, so repeated calls do
// not compound. A material alpha of 0.8 at opacity 0.5 gives 0.4. Without a material or a usable
// _Color the base is white. The shared material itself stays unchanged.
void RoomView::FadeFrostLayer(platform::Renderer& renderer, float opacity) {
  platform::Color colour(1.0f, 1.0f, 1.0f, 1.0f);
  if (const platform::MaterialPtr material = renderer.SharedMaterial())
    if (const auto value = material->Get("_Color"))
      if (const auto* v = std::get_if<platform::Vector4>(&*value)) colour = *v;
  colour.a *= opacity;
  _frostFadeBlock.Clear();
  _frostFadeBlock.SetColor("_Color", colour);
  renderer.SetPropertyBlock(_frostFadeBlock);
  renderer.SetEnabled(opacity > 0.0f);
}

// Meant to be called with each frame's time. When the fade reaches 1 the opacity is 0, the
// renderers are disabled and _frostShown turns false, so further calls do nothing until DrawFrost
// shows frost again.
void RoomView::FadeFrost(float frameTime) {
  if (!_frostShown) return;
  _frostFade = std::min(1.0f, _frostFade + frameTime / FrostDissipateSeconds);
  const float t = std::clamp(_frostFade, 0.0f, 1.0f);
  // An eased curve that starts and ends gently: at t = 0.25 the opacity is still about 0.84, at
  // 0.5 it is 0.5.
  const float opacity = 1.0f - t * t * (3.0f - 2.0f * t);
  // Disabled layers must be skipped, since FadeFrostLayer enables a renderer while the opacity is
  // above zero and would bring back layers this room does not use.
  for (const auto& layer : _frostLayers)
    if (platform::MeshRenderer* renderer = layer.Get(); renderer != nullptr && renderer->Enabled())
      FadeFrostLayer(*renderer, opacity);
  if (platform::MeshRenderer* rim = _frostRim.Get(); rim != nullptr && rim->Enabled())
    FadeFrostLayer(*rim, opacity);
  _frostShown = _frostFade < 1.0f;
}

}  // namespace presentation
