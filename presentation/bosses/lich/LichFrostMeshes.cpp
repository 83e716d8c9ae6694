// What the Lich's frost fields draw: the theme kit's frost layers on a mesh
// of the cells near the frost (alpha does the cut), its outline for the
// ground surface or marching squares rims, and the Shatter decal.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/RendererWalk.h"
#include "presentation/kit/ShownRoom.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Color;
using platform::Color32;
using platform::MeshRenderer;

namespace {

// Turns two grids of signed distances, one for the frost and one for the Shatter blast, into
// meshes, then tints them as the fight runs. FindKit has to succeed first, since it makes the
// renderers, materials and most of the meshes that the rest fills or checks for null. Frost is
// meshed a block at a time by MeshBlock, joined by Combine into one mesh that the frost layers
// share, and tinted by PaintFrost. The blast is meshed once by BuildBlast and then only
// recoloured, with DrawBlast choosing between wind-up, strike and pop. In both grids a value below
// zero lies inside, and vertices are stored relative to the root's position.
constexpr const char* Area = "Lich";

platform::MeshPtr Dynamic(const char* name) {
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->MarkDynamic();
  return mesh;
}

// An empty span gives default bounds, since there is no first point to start the minimum and
// maximum from.
platform::Bounds BoundsOf(std::span<const platform::Vector3> points) {
  if (points.empty()) return {};
  platform::Vector3 lo = points.front(), hi = points.front();
  for (const platform::Vector3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return platform::Bounds::FromMinMax(lo, hi);
}

// The blast material may be a copy of a kit material or one made fresh from the shader, so a
// property it lacks is passed over.
void SetIfPresent(platform::Material& m, const char* name, float value) {
  if (m.HasProperty(name)) m.SetFloat(name, value);
}

}  // namespace

LichFrostView::LichFrostView(platform::Transform* parent, const EffectLibrary* effects)
    : _effects(effects) {
  platform::GameObject& root = platform::GameObject::Create("LichFrost", parent);
  root.Transform().SetPosition({0.0f, FrostHeight, 0.0f});
  _root = &root.Transform();
  // Kept because March and the block meshes subtract it from world positions to get positions
  // local to the root.
  _rootAt = root.Transform().Position();
}

LichFrostView::~LichFrostView() = default;

// The surface goes first, while the root and layers it was given still exist. The root itself may
// already be gone with its parent, hence the check on the reference before it is destroyed.
void LichFrostView::Destroy() {
  if (_groundSurface != nullptr) {
    _groundSurface->Dispose();
    _groundSurface.reset();
  }
  _frostMesh.reset();
  _frostRimMesh.reset();
  _blastMesh.reset();
  _blastRimMesh.reset();
  _blastMaterial.reset();
  _blastRimMaterial.reset();
  if (platform::Transform* root = _root.Get()) platform::Destroy(root->GameObject());
  _root = nullptr;
}

// Distance to opacity over a band 0.125 wide centred on the edge: -0.0625 or less gives 1, 0 gives
// 0.5, and 0.0625 or more gives 0. The half value therefore sits on the zero line, which is where
// Contour looks for the outline.
float LichFrostView::Cover(float d) noexcept { return Clamp01(0.5f - 8.0f * d); }

platform::Vector2 LichFrostView::FrostUv(float u, float v, int turn) noexcept {
  // The room's frost tiles its 2 m cells the same way.
  return FrostDecalUv({2.0f * u, 2.0f * v}, turn);
}

// A fixed mix of the block's place, so a block keeps its turn however often it is remeshed. The
// mask holds the result to 0 to 3 for a negative mix too: column 1, row 0 gives 29, then 3; column
// 1, row 1 gives -30, then -4, then 0.
int LichFrostView::UvTurn(int blockColumn, int blockRow) noexcept {
  const std::int32_t mixed = (blockColumn * 29) ^ (-blockRow);
  return (mixed >> 3) & 3;
}

// One id for the edge between two grid points, whichever is named first, so the triangles on both
// sides agree on it. The lower point times four leaves a slot for each direction: with 10 points a
// row, 23 to 24 is 92, 23 to 33 is 93, and the diagonal 24 to 33 is 98.
int LichFrostView::EdgeId(int a, int b, int n) noexcept {
  const int lo = std::min(a, b);
  const int apart = std::abs(a - b);
  return 4 * lo + (apart == 1 ? 0 : apart == n ? 1 : 2);
}

std::vector<MeshRenderer*> LichFrostView::Layers() const {
  std::vector<MeshRenderer*> layers;
  for (const auto& layer : _layers)
    if (MeshRenderer* r = layer.Get()) layers.push_back(r);
  return layers;
}

// Null means either a block off the grid or one with no frost meshed, so callers must allow for
// both.
const LichFrostView::Piece* LichFrostView::PieceAt(int block) const {
  if (block < 0 || static_cast<std::size_t>(block) >= _pieces.size()) return nullptr;
  return _pieces[static_cast<std::size_t>(block)].get();
}

// Made on first use and then shared: each frost layer and the ground surface hold this same mesh,
// so one upload in Combine reaches them all.
platform::MeshPtr LichFrostView::FrostMesh() {
  if (_frostMesh == nullptr) _frostMesh = Dynamic("LichFrost");
  return _frostMesh;
}

// Makes a child of the root, raised by `lift` so stacked layers keep apart. It starts disabled;
// the paint methods switch it on once there is something to draw.
MeshRenderer& LichFrostView::Renderer(const char* name, platform::MaterialPtr material, float lift,
                                      platform::MeshPtr mesh) {
  platform::GameObject& object = platform::GameObject::Create(name, _root.Get());
  object.Transform().SetLocalPosition({0.0f, lift, 0.0f});
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(std::move(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  return renderer;
}

// Looks for the room's kit at most once in KitLookFrames frames until one is found, then does its
// work a single time. Until then the layers and blast renderers are unset, which is why the paint
// methods test them.
void LichFrostView::FindKit() {
  if (_kitDone) return;
  const int frame = platform::Time::FrameCount();
  if (frame - _kitLookFrame < KitLookFrames) return;
  _kitLookFrame = frame;
  const ShownRoom* room = ShownRoom::Find();
  if (room == nullptr || room->Kit() == nullptr || _root.Get() == nullptr) return;
  // Set before the warnings below, so a kit that lacks a part is reported once and not on each
  // later call.
  _kitDone = true;
  const ThemeKit& kit = *room->Kit();
  platform::MaterialPtr source;
  if (!kit.FrostDecal.IsSet()) {
    platform::Log::Warning(Area, NoDecalWarning, nullptr);
  } else {
    std::vector<platform::Renderer*> found;
    CollectRenderers(*kit.FrostDecal.Template.Get(), found);
    bool sheet = false;
    for (platform::Renderer* r : found) {
      const auto* mesh = dynamic_cast<const MeshRenderer*>(r);
      if (mesh == nullptr) continue;
      const platform::MaterialPtr& material = mesh->SharedMaterial();
      // The layer uses the kit's own material, not a copy, so it must be coloured through Tint's
      // property block and not by writing to the material.
      auto& layer = Renderer(("Frost Layer " + std::to_string(_layers.size())).c_str(), material,
                             mesh->Transform().LocalPosition().y, FrostMesh());
      _layers.emplace_back(&layer);
      // Pushed in step with _layers: PaintFrost pairs the two by index, so neither may gain or
      // lose an entry alone.
      _layerColours.push_back(material != nullptr && material->HasProperty("_Color")
                                  ? Color(material->GetVector("_Color"))
                                  : platform::Colors::White);
      // Picks the material the blast is copied from: the first one using this shader, unless a
      // later object is named "Sheet", which replaces it and ends the search.
      if (material != nullptr &&
          material->Shader().Name() == platform::DangerShaders::ParticleTex && !sheet) {
        sheet = mesh->GameObject().Name() == "Sheet";
        if (source == nullptr || sheet) source = material;
      }
    }
  }
  // With a surface the frost's edge is drawn from the outline that Contour gathers; without one,
  // March builds rim quads instead. MeshBlock, Combine and PaintFrost all branch on this same
  // pointer.
  if (_effects != nullptr) {
    const std::vector<MeshRenderer*> layers = Layers();
    _groundSurface = ElementalGroundSurface::Adopt(_root.Get(), sim::Element::Frost, *_effects,
                                                   FrostMesh(), layers);
    _groundSurface->SetHostile(true);
  }
  platform::MaterialPtr blast;
  if (source != nullptr) {
    // A copy, because the queue, texture and blend changes below would otherwise show on the frost
    // layers that share the source.
    blast = std::make_shared<platform::Material>(*source);
  } else {
    platform::DangerShaders::Register();
    if (platform::ShaderPtr shader = platform::Shaders::Find(platform::DangerShaders::ParticleTex))
      blast = std::make_shared<platform::Material>(shader);
    else
      platform::Log::Warning(Area, NoShaderWarning, nullptr);
  }
  if (blast != nullptr) {
    blast->SetName("LichBlast (run time)");
    blast->SetQueue(BlastQueue);
    // The blast mesh is sent without uvs, and its look comes from the vertex colours of
    // BlastColour, so the copied texture is dropped and the tint set to white.
    if (blast->HasProperty("_MainTex")) blast->SetTexture("_MainTex", platform::TexturePtr{});
    if (blast->HasProperty("_Color")) blast->SetColor("_Color", platform::Colors::White);
    SetIfPresent(*blast, "_Intensity", 1.0f);
    SetIfPresent(*blast, "_Core", 0.0f);
    SetIfPresent(*blast, "_SoftFade", 0.0f);
    SetIfPresent(*blast, "_Alpha", 1.0f);
    SetIfPresent(*blast, "_NovaClear", 0.0f);
    // Source alpha, not one: the decal shader does not premultiply, so with
    // one the fading flash and the clear outer vertices would still add
    // their full colour.
    SetIfPresent(*blast, "_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    SetIfPresent(*blast, "_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
    _blastMaterial = blast;
    _blastMesh = Dynamic("LichBlast");
    _blast = &Renderer("Blast", _blastMaterial, BlastLift, _blastMesh);
  }
  if (kit.FrostRim != nullptr) {
    _frostRimMesh = Dynamic("LichFrostRim");
    _frostRim = &Renderer("Frost Rim", kit.FrostRim, FrostRimLift, _frostRimMesh);
    // The frost rim draws with the kit's material as it is, while the blast rim needs its own
    // queue and so gets a copy.
    _blastRimMaterial = std::make_shared<platform::Material>(*kit.FrostRim);
    _blastRimMaterial->SetName("LichBlastRim (run time)");
    _blastRimMaterial->SetQueue(BlastRimQueue);
    _blastRimMesh = Dynamic("LichBlastRim");
    _blastRim = &Renderer("Blast Rim", _blastRimMaterial, BlastRimLift, _blastRimMesh);
  } else {
    platform::Log::Warning(Area, NoRimWarning, nullptr);
  }
  _drawn.clear();
  _sig = 0;
}

// Marching squares over one grid square: adds a thin quad along the line where the distance
// crosses zero. The corners set bits in turn round the square, d00 is 1, d10 is 2, d11 is 4 and
// d01 is 8, each set when inside. Opposite patterns such as 1 and 14 share a line because a quad
// has no inner or outer side. With no corner inside, or all four, there is no edge to draw.
void LichFrostView::March(float d00, float d10, float d01, float d11, float x0, float y0, float x1,
                          float y1, float half, Vector3 rootAt, std::vector<Vector3>& vertices,
                          std::vector<int>& triangles) {
  const int bits =
      (d00 < 0.0f ? 1 : 0) | (d10 < 0.0f ? 2 : 0) | (d11 < 0.0f ? 4 : 0) | (d01 < 0.0f ? 8 : 0);
  if (bits == 0 || bits == 15) return;
  const auto cross = [](float ax, float ay, float bx, float by, float da, float db) {
    // How far along the side the distance reaches zero: -0.1 and 0.3 give 0.25. Nearly equal ends
    // would divide by almost nothing, so they take the middle. All four sides are worked out, but
    // the switch uses just those whose ends differ in sign.
    const float t = std::abs(da - db) <= 0.000001f ? 0.5f : Clamp01(da / (da - db));
    return Vector2(ax + (bx - ax) * t, ay + (by - ay) * t);
  };
  const Vector2 bottom = cross(x0, y0, x1, y0, d00, d10);
  const Vector2 right = cross(x1, y0, x1, y1, d10, d11);
  const Vector2 top = cross(x0, y1, x1, y1, d01, d11);
  const Vector2 left = cross(x0, y0, x0, y1, d00, d01);
  const auto segment = [&](Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line this short has no usable direction, and dividing by its length would blow up.
    if (length < 0.00001f) return;
    const Vector2 e = d / length * half;
    const Vector2 q(-e.y, e.x);
    const Vector2 a = from - e, b = to + e;
    const int base = static_cast<int>(vertices.size());
    for (const Vector2 p : {a - q, a + q, b + q, b - q})
      vertices.push_back(Vector3(p.x, FrostHeight, p.y) - rootAt);
    for (const int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
  };
  // Settles the two patterns where opposite corners are inside, by the sign of the corners' sum.
  // With -0.3 at d00 and d11 and 0.1 at the others the sum is -0.4, so the middle counts as inside
  // and the lines cut off the two outer corners. A sum of zero or more cuts off the two inner
  // corners instead.
  const bool joined = d00 + d10 + d01 + d11 < 0.0f;
  switch (bits) {
    case 1:
    case 14:
      segment(left, bottom);
      break;
    case 2:
    case 13:
      segment(bottom, right);
      break;
    case 3:
    case 12:
      segment(left, right);
      break;
    case 4:
    case 11:
      segment(right, top);
      break;
    case 5:
      if (joined) {
        segment(left, top);
        segment(bottom, right);
      } else {
        segment(left, bottom);
        segment(right, top);
      }
      break;
    case 6:
    case 9:
      segment(bottom, top);
      break;
    case 7:
    case 8:
      segment(left, top);
      break;
    case 10:
      if (joined) {
        segment(left, bottom);
        segment(right, top);
      } else {
        segment(left, top);
        segment(bottom, right);
      }
      break;
    default:
      break;
  }
}

// Rebuilds one block's piece from the current frost distances. It touches no packed buffer, so
// Combine must run afterwards, told of the lowest block changed, before the result is seen.
void LichFrostView::MeshBlock(int block) {
  const std::size_t slot = static_cast<std::size_t>(block);
  if (_pieces[slot] == nullptr) {
    // A piece given up by a thawed block is reused before a new one is made, and clearing its
    // vectors below keeps the room they already have.
    if (_thawedPieces.empty()) {
      _pieces[slot] = MadePiece();
    } else {
      _pieces[slot] = std::move(_thawedPieces.back());
      _thawedPieces.pop_back();
    }
  }
  Piece& piece = *_pieces[slot];
  piece.Vertices.clear();
  piece.Uvs.clear();
  piece.Colours.clear();
  piece.Triangles.clear();
  piece.RimVertices.clear();
  piece.RimTriangles.clear();
  piece.Grid.clear();
  // Maps each corner of the block to its vertex, -1 while unmade, so squares that share a corner
  // share one vertex. Leftovers from the previous block would point into the wrong piece.
  _local.fill(-1);
  const int bi = block % _blocks, bj = block / _blocks;
  const int turn = UvTurn(bi, bj);
  const sim::SimScalar cell = sim::RoomGrid::CellSize;
  const sim::SimScalar half = cell / sim::SimScalar(2);
  const sim::Vec2 corner = Point(Block * bi, Block * bj);
  const sim::SimScalar cx = corner.X + half, cy = corner.Y + half;
  // Runs to Block inclusive: a block's last line of points is also the first line of the next
  // block, so both mesh the same positions and no gap opens between them.
  for (int k = 0; k <= Block; ++k) {
    const auto column = static_cast<std::size_t>(Block * bi + k);
    const auto row = static_cast<std::size_t>(Block * bj + k);
    const auto ks = static_cast<std::size_t>(k);
    _blockX[ks] = _localX[column];
    _blockZ[ks] = _localZ[row];
    _blockU[ks] = sim::ToSingle((_gridX[column] - cx) / cell);
    _blockV[ks] = sim::ToSingle((_gridY[row] - cy) / cell);
  }
  const auto n = static_cast<std::size_t>(_n);
  const auto vertex = [&](int c, int r) {
    int& local = _local[static_cast<std::size_t>(r * (Block + 1) + c)];
    if (local >= 0) return local;
    local = static_cast<int>(piece.Vertices.size());
    const std::size_t grid =
        static_cast<std::size_t>(Block * bj + r) * n + static_cast<std::size_t>(Block * bi + c);
    piece.Vertices.push_back({_blockX[static_cast<std::size_t>(c)], FrostHeight - _rootAt.y,
                              _blockZ[static_cast<std::size_t>(r)]});
    piece.Uvs.push_back(
        FrostUv(_blockU[static_cast<std::size_t>(c)], _blockV[static_cast<std::size_t>(r)], turn));
    // Rounded to the eight bits that Contour tests, so outline and drawn alpha agree. A distance
    // of exactly 0 gives 127.5, which rounds to the even 128 in the default mode and so counts as
    // inside.
    const float alpha = std::nearbyint(255.0f * Cover(_frost[grid]));
    piece.Colours.push_back({255, 255, 255, static_cast<std::uint8_t>(alpha)});
    piece.Grid.push_back(static_cast<int>(grid));
    return local;
  };
  for (int r = 0; r < Block; ++r)
    for (int c = 0; c < Block; ++c) {
      const std::size_t at =
          static_cast<std::size_t>(Block * bj + r) * n + static_cast<std::size_t>(Block * bi + c);
      const float d00 = _frost[at], d10 = _frost[at + 1];
      const float d01 = _frost[at + n], d11 = _frost[at + n + 1];
      // A square is dropped only if all four corners lie beyond Step, so those just outside the
      // edge stay and give the alpha something to fade across.
      if (d00 > Step && d10 > Step && d01 > Step && d11 > Step) continue;
      const int v00 = vertex(c, r), v01 = vertex(c, r + 1), v10 = vertex(c + 1, r),
                v11 = vertex(c + 1, r + 1);
      // Both triangles share the v01 to v10 diagonal, the third kind of edge that EdgeId tells
      // apart.
      for (const int v : {v00, v01, v10, v10, v01, v11}) piece.Triangles.push_back(v);
      if (_groundSurface == nullptr) {
        const std::size_t column = static_cast<std::size_t>(Block * bi + c);
        const std::size_t row = static_cast<std::size_t>(Block * bj + r);
        March(d00, d10, d01, d11, sim::ToSingle(_gridX[column]), sim::ToSingle(_gridY[row]),
              sim::ToSingle(_gridX[column + 1]), sim::ToSingle(_gridY[row + 1]), RimHalfWidth,
              _rootAt, piece.RimVertices, piece.RimTriangles);
      }
    }
  piece.Outline.clear();
  piece.OutlineIds.clear();
  // Only blocks on the rim of the grid can have triangle sides along its border, so the others are
  // spared that test.
  if (_groundSurface != nullptr)
    Contour(piece, bi == 0 || bj == 0 || bi == _blocks - 1 || bj == _blocks - 1);
  // A block left with nothing gives its piece back, and the null slot is what Combine and PieceAt
  // read as no frost.
  if (piece.Triangles.empty() && piece.RimTriangles.empty()) ThawPiece(slot);
}

std::unique_ptr<LichFrostView::Piece> LichFrostView::MadePiece() {
  // Room for the whole block meshed, so frost spreading over it later
  // grows nothing.
  auto made = std::make_unique<Piece>();
  constexpr auto points = static_cast<std::size_t>((Block + 1) * (Block + 1));
  made->Vertices.reserve(points);
  made->Uvs.reserve(points);
  made->Colours.reserve(points);
  made->Grid.reserve(points);
  made->Triangles.reserve(static_cast<std::size_t>(6 * Block * Block));
  // The most outline points a block has taken in a played run is about 260.
  made->Outline.reserve(OutlineRoom);
  made->OutlineIds.reserve(OutlineRoom);
  return made;
}

std::unique_ptr<LichFrostView::Rim> LichFrostView::MadeRim() {
  // The most rim vertices a block has taken in a played run is 152.
  auto made = std::make_unique<Rim>();
  made->Vertices.reserve(RimRoom);
  // Each rim quad has four vertices and six indices, so 152 vertices make 38 quads and 228
  // indices.
  made->Triangles.reserve(RimRoom / 4 * 6);
  return made;
}

void LichFrostView::ThawPiece(std::size_t slot) {
  if (_pieces[slot] == nullptr) return;
  // Moving out of the slot leaves it null, so the block is free of frost and its buffers wait here
  // for MeshBlock to take up again.
  _thawedPieces.push_back(std::move(_pieces[slot]));
}

// Adds the outline as loose pairs of points, each pair one segment, with an id for every point. A
// triangle with one or two corners inside is crossed on exactly two sides and gives one segment.
// Where frost runs up against the grid's border there is no crossing to follow, so with `onEdge`
// the border itself closes the shape.
void LichFrostView::Contour(Piece& piece, bool onEdge) {
  const std::size_t last = static_cast<std::size_t>(_n - 1);
  const float x0 = _localX[0], x1 = _localX[last], z0 = _localZ[0], z1 = _localZ[last];
  const auto inside = [&](int v) { return piece.Colours[static_cast<std::size_t>(v)].A >= 128; };
  const auto at = [&](int v) { return piece.Vertices[static_cast<std::size_t>(v)]; };
  const auto grid = [&](int v) { return piece.Grid[static_cast<std::size_t>(v)]; };
  const auto add = [&](int v) {
    piece.Outline.push_back(at(v));
    piece.OutlineIds.push_back(PointId(grid(v)));
  };
  const auto crossing = [&](int i, int o) {
    const float ci = piece.Colours[static_cast<std::size_t>(i)].A / 255.0f;
    const float co = piece.Colours[static_cast<std::size_t>(o)].A / 255.0f;
    // Must be called with the inside point first. That keeps the divisor above zero, as the inside
    // alpha is at least 128 and the outside at most 127, and gives the same point from either
    // neighbouring triangle. Alphas of 255 and 51 give 0.5 / 0.8, or 0.625 of the way out.
    const float f = Clamp01((ci - 0.5f) / (ci - co));
    piece.Outline.push_back(at(i) + (at(o) - at(i)) * f);
    piece.OutlineIds.push_back(EdgeId(grid(i), grid(o), _n));
  };
  const auto border = [&](Vector3 a, Vector3 b) {
    const auto on = [](float p, float q, float line) {
      return std::abs(p - line) <= 0.0001f && std::abs(q - line) <= 0.0001f;
    };
    // Both ends must lie on the same border line. The diagonal across a corner square has one end
    // on each of two lines and must not count.
    return on(a.x, b.x, x0) || on(a.x, b.x, x1) || on(a.z, b.z, z0) || on(a.z, b.z, z1);
  };
  for (std::size_t t = 0; t + 2 < piece.Triangles.size(); t += 3) {
    const std::array<int, 3> v{piece.Triangles[t], piece.Triangles[t + 1], piece.Triangles[t + 2]};
    const std::array<bool, 3> in{inside(v[0]), inside(v[1]), inside(v[2])};
    if (!in[0] && !in[1] && !in[2]) continue;
    if (onEdge)
      for (int s = 0; s < 3; ++s) {
        const int a = v[static_cast<std::size_t>(s)], b = v[static_cast<std::size_t>((s + 1) % 3)];
        const bool ia = in[static_cast<std::size_t>(s)],
                   ib = in[static_cast<std::size_t>((s + 1) % 3)];
        if ((!ia && !ib) || !border(at(a), at(b))) continue;
        // A side wholly inside adds both its ends; one partly inside runs from the inside end to
        // the crossing.
        add(ia ? a : b);
        if (ia && ib)
          add(b);
        else
          crossing(ia ? a : b, ia ? b : a);
      }
    if (in[0] && in[1] && in[2]) continue;
    for (int s = 0; s < 3; ++s) {
      const auto j = static_cast<std::size_t>(s), k = static_cast<std::size_t>((s + 1) % 3);
      if (in[j] == in[k]) continue;
      if (in[j])
        crossing(v[j], v[k]);
      else
        crossing(v[k], v[j]);
    }
  }
}

platform::Bounds LichFrostView::GridBounds() const {
  const std::size_t last = static_cast<std::size_t>(_n - 1);
  const float y = FrostHeight - _rootAt.y;
  return platform::Bounds::FromMinMax({_localX[0], y - 0.01f, _localZ[0]},
                                      {_localX[last], y + 0.01f, _localZ[last]});
}

// The buffers are swapped, not copied: afterwards `upload` holds what the mesh had before. Callers
// must refill it, or know that the set they get back still fits.
void LichFrostView::Send(platform::Mesh& mesh, Upload& upload, const platform::Bounds& bounds) {
  mesh.SwapDynamic(upload.Vertices, upload.Colours, upload.Uvs, upload.Indices, bounds);
}

// Packs the pieces into one vertex and index run, starting at `firstChanged`, which must be the
// lowest block altered since the last call. Earlier blocks keep their place; later ones are copied
// again because their offsets may have moved. If blocks 0 and 1 hold 10 and 20 vertices, a change
// in block 2 starts writing at 30. Passing the block count copies nothing and just sends the mesh
// again.
void LichFrostView::Combine(int firstChanged) {
  std::size_t vertices = 0, indices = 0;
  for (const auto& piece : _pieces)
    if (piece != nullptr) {
      vertices += piece->Vertices.size();
      indices += piece->Triangles.size();
    }
  // Grows to at least double and does not shrink, so the vectors' sizes say nothing of how much is
  // in use; the packed counts do. Resizing keeps the unchanged blocks at the front.
  if (_packedVertices.size() < vertices) {
    const std::size_t size = std::max(vertices, 2 * _packedVertices.size());
    _packedVertices.resize(size);
    _packedUvs.resize(size);
    _packedColours.resize(size);
  }
  if (_packedTriangles.size() < indices)
    _packedTriangles.resize(std::max(indices, 2 * _packedTriangles.size()));
  const int blocks = _blocks * _blocks;
  // Without a valid earlier pack the offset tables cannot be trusted as a starting point, so
  // everything is packed from block 0.
  if (!_packedValid) firstChanged = 0;
  _packedValid = true;
  int v = 0, i = 0;
  if (firstChanged < blocks) {
    v = _packedVertexAt[static_cast<std::size_t>(firstChanged)];
    i = _packedIndexAt[static_cast<std::size_t>(firstChanged)];
  }
  for (int b = firstChanged; b < blocks; ++b) {
    const auto bs = static_cast<std::size_t>(b);
    _packedVertexAt[bs] = v;
    _packedIndexAt[bs] = i;
    const Piece* piece = _pieces[bs].get();
    if (piece == nullptr) continue;
    std::copy(piece->Vertices.begin(), piece->Vertices.end(), _packedVertices.begin() + v);
    std::copy(piece->Uvs.begin(), piece->Uvs.end(), _packedUvs.begin() + v);
    for (std::size_t k = 0; k < piece->Colours.size(); ++k)
      _packedColours[static_cast<std::size_t>(v) + k] = piece->Colours[k].ToColor();
    // A piece numbers its vertices from 0, so its indices move up by the vertices packed before
    // it.
    for (std::size_t k = 0; k < piece->Triangles.size(); ++k)
      _packedTriangles[static_cast<std::size_t>(i) + k] =
          static_cast<std::uint32_t>(piece->Triangles[k] + v);
    v += static_cast<int>(piece->Vertices.size());
    i += static_cast<int>(piece->Triangles.size());
  }
  _packedVertexCount = static_cast<int>(vertices);
  _packedIndexCount = static_cast<int>(indices);
  Upload& up = _frostUpload;
  // Each set traded with the mesh takes the packed buffers' room, so frost
  // spreading a little at a time grows them as seldom as those.
  up.Vertices.reserve(_packedVertices.size());
  up.Uvs.reserve(_packedUvs.size());
  up.Colours.reserve(_packedColours.size());
  up.Indices.reserve(_packedTriangles.size());
  const auto nv = static_cast<std::ptrdiff_t>(vertices);
  up.Vertices.assign(_packedVertices.begin(), _packedVertices.begin() + nv);
  up.Uvs.assign(_packedUvs.begin(), _packedUvs.begin() + nv);
  up.Colours.assign(_packedColours.begin(), _packedColours.begin() + nv);
  up.Indices.assign(_packedTriangles.begin(),
                    _packedTriangles.begin() + static_cast<std::ptrdiff_t>(indices));
  Send(*FrostMesh(), up, GridBounds());
  if (_groundSurface != nullptr) {
    _outline.clear();
    _outlineIds.clear();
    for (const auto& piece : _pieces)
      if (piece != nullptr) {
        _outline.insert(_outline.end(), piece->Outline.begin(), piece->Outline.end());
        _outlineIds.insert(_outlineIds.end(), piece->OutlineIds.begin(), piece->OutlineIds.end());
      }
    // The last argument lies above any id EdgeId can give: the lower point is at most _n * _n - 1,
    // and four times that plus 2 stays below 4 * _n * _n.
    _groundSurface->SetOutline(_outline, &_outlineIds, 4 * _n * _n);
    return;
  }
  if (_frostRimMesh == nullptr) return;
  _vertices.clear();
  _triangles.clear();
  for (const auto& piece : _pieces)
    if (piece != nullptr) {
      const auto base = static_cast<std::uint32_t>(_vertices.size());
      _vertices.insert(_vertices.end(), piece->RimVertices.begin(), piece->RimVertices.end());
      for (const int t : piece->RimTriangles)
        _triangles.push_back(base + static_cast<std::uint32_t>(t));
    }
  Upload& rim = _rimUpload;
  rim.Vertices.assign(_vertices.begin(), _vertices.end());
  rim.Colours.clear();
  rim.Uvs.clear();
  rim.Indices.assign(_triangles.begin(), _triangles.end());
  const platform::Bounds bounds = BoundsOf(rim.Vertices);
  Send(*_frostRimMesh, rim, bounds);
}

// Swaps the renderer's own block out, changes one colour and swaps it back, so its other
// properties survive and _block ends with what it held before.
void LichFrostView::Tint(MeshRenderer& renderer, Color colour) {
  renderer.SwapPropertyBlock(_block);
  _block.SetColor("_Color", colour);
  renderer.SwapPropertyBlock(_block);
}

// Glow scales the colour and strength the alpha. With a ground surface both are handed over and
// the rim renderer, which FindKit makes either way, is kept off so the edge is not drawn twice.
void LichFrostView::PaintFrost(float strength, float glow) {
  const bool drawing = strength > 0.001f;
  if (_groundSurface != nullptr) {
    _groundSurface->Brightness = glow;
    _groundSurface->Draw(_now, strength, 1.0f);
    if (MeshRenderer* rim = _frostRim.Get()) rim->SetEnabled(false);
    return;
  }
  const bool on = drawing && _frostMesh != nullptr && _frostMesh->VertexCount() > 0;
  for (std::size_t k = 0; k < _layers.size(); ++k) {
    MeshRenderer* layer = _layers[k].Get();
    if (layer == nullptr) continue;
    layer->SetEnabled(on);
    // Starts from the colour stored by FindKit, not the last tint, so glow and strength do not
    // build up from frame to frame.
    const Color base = _layerColours[k];
    if (on) Tint(*layer, {base.r * glow, base.g * glow, base.b * glow, base.a * strength});
  }
  if (MeshRenderer* rim = _frostRim.Get()) {
    const bool rimOn = drawing && _frostRimMesh != nullptr && _frostRimMesh->VertexCount() > 0;
    rim->SetEnabled(rimOn);
    if (rimOn) {
      const platform::MaterialPtr& m = rim->SharedMaterial();
      const Color base = m != nullptr && m->HasProperty("_Color") ? Color(m->GetVector("_Color"))
                                                                  : platform::Colors::White;
      Tint(*rim, {base.r * glow, base.g * glow, base.b * glow, base.a * strength});
    }
  }
}

// Gives the blast vertex for a grid point, making it on first use. _index spans the whole grid, so
// neighbouring blocks share vertices too, and _blastCells records each vertex's grid point in the
// same order for BuildBlast to read back.
int LichFrostView::BlastVertex(int column, int row) {
  const std::size_t g = static_cast<std::size_t>(row) * static_cast<std::size_t>(_n) +
                        static_cast<std::size_t>(column);
  if (_index[g] >= 0) return _index[g];
  const auto count = static_cast<std::size_t>(_blastVertexCount);
  if (_blastVertices.size() <= count)
    _blastVertices.resize(std::max<std::size_t>(1024, 2 * _blastVertices.size()));
  _blastVertices[count] = {_localX[static_cast<std::size_t>(column)], FrostHeight - _rootAt.y,
                           _localZ[static_cast<std::size_t>(row)]};
  _blastCells.push_back(static_cast<int>(g));
  _index[g] = _blastVertexCount;
  return _blastVertexCount++;
}

// Meshes the blast from _blastD and _blastQ, which must be filled beforehand. Only blocks within
// reach of a drawn patch are visited. The fill is rebuilt each time, while a block's rim is kept
// until its _rimValid flag is cleared.
void LichFrostView::BuildBlast() {
  if (_blastMesh == nullptr && _blastRimMesh == nullptr) return;
  _blastCells.clear();
  std::fill(_blastBlock.begin(), _blastBlock.end(), false);
  for (const sim::FrostPatch& p : _drawn) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    Range(Reach(p), c0, r0, c1, r1);
    // A grid point is also the far corner of the square before it, hence the minus one. Were Block
    // 8, a range starting at point 8 would touch square 7 and so block 0 as well.
    const int bc0 = std::max(0, (c0 - 1) / Block), bc1 = std::min(_blocks - 1, c1 / Block);
    const int br0 = std::max(0, (r0 - 1) / Block), br1 = std::min(_blocks - 1, r1 / Block);
    for (int br = br0; br <= br1; ++br)
      for (int bc = bc0; bc <= bc1; ++bc)
        _blastBlock[static_cast<std::size_t>(br * _blocks + bc)] = true;
  }
  _blastRimVertices.clear();
  _blastRimTriangles.clear();
  _blastVertexCount = 0;
  _blastIndexCount = 0;
  const auto n = static_cast<std::size_t>(_n);
  for (int b = 0; b < _blocks * _blocks; ++b) {
    const auto bs = static_cast<std::size_t>(b);
    if (!_blastBlock[bs]) continue;
    Rim& rim = *_rims[bs];
    const bool rebuild = !_rimValid[bs];
    if (rebuild) {
      rim.Vertices.clear();
      rim.Triangles.clear();
      _rimValid[bs] = true;
    }
    const int bi = b % _blocks, bj = b / _blocks;
    for (int r = 0; r < Block; ++r)
      for (int c = 0; c < Block; ++c) {
        const int column = Block * bi + c, row = Block * bj + r;
        const std::size_t at = static_cast<std::size_t>(row) * n + static_cast<std::size_t>(column);
        const float d00 = _blastD[at], d10 = _blastD[at + 1];
        const float d01 = _blastD[at + n], d11 = _blastD[at + n + 1];
        if (d00 > Step && d10 > Step && d01 > Step && d11 > Step) continue;
        const int v00 = BlastVertex(column, row), v01 = BlastVertex(column, row + 1),
                  v10 = BlastVertex(column + 1, row), v11 = BlastVertex(column + 1, row + 1);
        const auto needed = static_cast<std::size_t>(_blastIndexCount) + 6;
        if (_blastTriangles.size() < needed)
          _blastTriangles.resize(std::max<std::size_t>(1024, 2 * _blastTriangles.size()));
        for (const int v : {v00, v01, v10, v10, v01, v11})
          _blastTriangles[static_cast<std::size_t>(_blastIndexCount++)] =
              static_cast<std::uint32_t>(v);
        if (rebuild)
          March(d00, d10, d01, d11, sim::ToSingle(_gridX[static_cast<std::size_t>(column)]),
                sim::ToSingle(_gridY[static_cast<std::size_t>(row)]),
                sim::ToSingle(_gridX[static_cast<std::size_t>(column) + 1]),
                sim::ToSingle(_gridY[static_cast<std::size_t>(row) + 1]), RimHalfWidth, _rootAt,
                rim.Vertices, rim.Triangles);
      }
    const auto base = static_cast<std::uint32_t>(_blastRimVertices.size());
    _blastRimVertices.insert(_blastRimVertices.end(), rim.Vertices.begin(), rim.Vertices.end());
    for (const int t : rim.Triangles)
      _blastRimTriangles.push_back(base + static_cast<std::uint32_t>(t));
  }
  const auto count = static_cast<std::size_t>(_blastVertexCount);
  if (_blastInside.size() < count) {
    const std::size_t size = std::max(count, 2 * _blastInside.size());
    _blastInside.resize(size);
    _blastDepth.resize(size);
    _blastColours.resize(size);
  }
  for (std::size_t k = 0; k < count; ++k) {
    const auto g = static_cast<std::size_t>(_blastCells[k]);
    // Undoes just the entries BlastVertex set, which leaves _index all -1 for the next build
    // without a sweep of the grid.
    _index[g] = -1;
    // Inside and depth are stored per vertex here so that PaintBlast can recolour each frame
    // without going back to the grid.
    _blastInside[k] = Cover(_blastD[g]);
    _blastDepth[k] = _blastQ[g];
    _blastColours[k] = {0.0f, 0.0f, 0.0f, 0.0f};
  }
  if (_blastMesh != nullptr) {
    const auto nv = static_cast<std::ptrdiff_t>(count);
    const auto ni = static_cast<std::ptrdiff_t>(_blastIndexCount);
    _blastBounds = BoundsOf({_blastVertices.data(), count});
    // Both buffer sets the decal trades each frame hold its vertices.
    for (int twice = 0; twice < 2; ++twice) {
      Upload& up = _blastUpload;
      up.Vertices.assign(_blastVertices.begin(), _blastVertices.begin() + nv);
      up.Colours.assign(_blastColours.begin(), _blastColours.begin() + nv);
      up.Uvs.clear();
      up.Indices.assign(_blastTriangles.begin(), _blastTriangles.begin() + ni);
      if (twice == 0) Send(*_blastMesh, up, _blastBounds);
    }
  }
  if (_blastRimMesh != nullptr) {
    Upload& rim = _blastRimUpload;
    rim.Vertices.assign(_blastRimVertices.begin(), _blastRimVertices.end());
    rim.Colours.clear();
    rim.Uvs.clear();
    rim.Indices.assign(_blastRimTriangles.begin(), _blastRimTriangles.end());
    const platform::Bounds bounds = BoundsOf(rim.Vertices);
    Send(*_blastRimMesh, rim, bounds);
  }
}

// One vertex's colour. While winding up, `b` tells whether the fill has reached this depth: with a
// reach of 1 its front is 0.125 wide, and at depth equal to progress it is 0.5, giving 0.725 for
// `k` and 0.775 for the lift. Not yet reached, both are 0.55. A solid blast ignores progress and
// counts as filled. Flash can lift the colour past 1, up to 2.5 times, but alpha is clamped before
// the fade.
Color LichFrostView::BlastColour(float inside, float depth, float progress, Color colour,
                                 float flash, float fade, bool solid, float reach) noexcept {
  float b = 1.0f, k = 0.9f;
  if (!solid) {
    // At zero progress nothing is filled; without this factor the front's soft half would already
    // show at depth 0. The floor on reach keeps the division finite.
    b = (progress > 0.001f ? 1.0f : 0.0f) *
        Clamp01(0.5f - (depth - progress) / (0.125f / std::max(reach, 0.1f)));
    k = 0.55f + 0.35f * b;
  }
  const float alpha = Clamp01(colour.a * (inside * flash * 0.5f + inside * k)) * fade;
  const float lift = (0.55f + 0.45f * b) * (1.0f + 1.5f * flash);
  return {colour.r * lift, colour.g * lift, colour.b * lift, alpha};
}

void LichFrostView::PaintBlast(float progress, Color colour, float flash, float fade, bool solid) {
  MeshRenderer* blast = _blast.Get();
  if (blast == nullptr || _blastMesh == nullptr || _blastMesh->VertexCount() == 0) {
    // With no fill to draw the rim is still painted, since it has its own mesh and material.
    if (blast != nullptr) blast->SetEnabled(false);
    PaintBlastRim(flash, fade);
    return;
  }
  const float reach = sim::ToSingle(sim::Tuning::LichShatterReach);
  const auto count = static_cast<std::size_t>(_blastVertexCount);
  for (std::size_t k = 0; k < count; ++k)
    _blastColours[k] =
        BlastColour(_blastInside[k], _blastDepth[k], progress, colour, flash, fade, solid, reach);
  Upload& up = _blastUpload;
  // Writes over colours already there, so it relies on BuildBlast having sized both swapped sets
  // to the current vertex count.
  std::copy(_blastColours.begin(), _blastColours.begin() + static_cast<std::ptrdiff_t>(count),
            up.Colours.begin());
  Send(*_blastMesh, up, _blastBounds);
  blast->SetEnabled(true);
  PaintBlastRim(flash, fade);
}

void LichFrostView::PaintBlastRim(float flash, float fade) {
  MeshRenderer* rim = _blastRim.Get();
  if (rim == nullptr) return;
  const bool on = _blastRimMesh != nullptr && _blastRimMesh->VertexCount() > 0;
  rim->SetEnabled(on);
  if (!on) return;
  const float lift = (1.0f + 1.5f * flash) * 1.3f;
  const Color c = DangerLook::HostileRim;
  // The rim's alpha is the fade alone, and a full flash brings its brightness to 2.5 * 1.3, or
  // 3.25 times.
  Tint(*rim, {c.r * lift, c.g * lift, c.b * lift, fade});
}

void LichFrostView::HideBlast() {
  _blastShown = false;
  _blastPopped = false;
  // Minus infinity stands for no strike; DrawBlast takes any finite time as a strike that is
  // fading.
  _blastAt = -std::numeric_limits<float>::infinity();
  if (MeshRenderer* blast = _blast.Get()) blast->SetEnabled(false);
  if (MeshRenderer* rim = _blastRim.Get()) rim->SetEnabled(false);
}

// Runs the blast through its stages. A state in `windingUp` draws the filling telegraph. Once that
// is null, a finite _blastAt draws the strike's fade, and otherwise the telegraph pops and goes.
// Either ending calls HideBlast, after which nothing is drawn until the next wind-up.
void LichFrostView::DrawBlast(const sim::BossState* windingUp, float renderTick, float now,
                              float progress) {
  const float flashScale = game::Preferences::FlashScale();
  if (windingUp != nullptr) {
    // The mesh is built on the first wind-up frame only; later frames just recolour it.
    if (!_blastBuilt) {
      BuildBlast();
      _blastBuilt = true;
    }
    _blastShown = true;
    _blastPopped = false;
    _blastAt = -std::numeric_limits<float>::infinity();
    // Ticks left turned into seconds: 30 ticks at 1/60 s would be 0.5. The render tick may pass
    // the end tick, so the flash is given no less than 0.
    const float left = (static_cast<float>(windingUp->Ai.StateEndTick) - renderTick) *
                       sim::ToSingle(sim::Tuning::TickSeconds);
    const float flash =
        DangerLook::Flash(TelegraphView::CommitFlash(std::max(0.0f, left)), flashScale);
    PaintBlast(progress, EnemyLook::TelegraphColour, flash, 1.0f, false);
    return;
  }
  if (!_blastShown) return;
  if (std::isfinite(_blastAt)) {
    const float a = std::max(0.0f, (now - _blastAt) / BlastFadeSeconds);
    // Leaving here at 1 also keeps the base of the power below above zero. Halfway through, the
    // fade is 0.5 to the 1.4, about 0.38.
    if (a >= 1.0f) {
      HideBlast();
      return;
    }
    PaintBlast(1.0f, LichLook::StrikeFlash(a), 0.0f, std::pow(1.0f - a, 1.4f), true);
    return;
  }
  // Notes the moment the wind-up ended, once, so the pop is timed from there. The next wind-up
  // clears the flag.
  if (!_blastPopped) {
    _blastPopped = true;
    _blastEndAt = now;
  }
  const float t = (now - _blastEndAt) / PopSeconds;
  if (t >= 1.0f) {
    HideBlast();
    return;
  }
  PaintBlast(1.0f, EnemyLook::TelegraphColour, DangerLook::Flash(1.0f - t, flashScale), 1.0f - t,
             false);
}

}  // namespace presentation
