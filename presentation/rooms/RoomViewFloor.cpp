// Placing one piece, the deterministic picks, the two tints, the flame
// light, and the floor: large and small tiles, the fringe of round rooms
// and the lava grates.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomClusterLighting.h"
#include "presentation/rooms/RoomFloorMaterials.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

// All four channels count, alpha included, so (1, 1, 1, 0) is not white. The squared distance must
// stay below 1e-10, which forgives rounding of about 0.00001 and nothing visible.
bool IsWhite(platform::Color c) noexcept {
  const platform::Color d = c - platform::Color(1.0f, 1.0f, 1.0f, 1.0f);
  return glm::dot(d, d) < 1e-10f;
}

}  // namespace

// Coordinates are rounded to half units first, so float noise in a position cannot change the
// pick. Ties round to even in the default mode: x = -0.25 and x = 0.25 both give 0, and points
// that round alike share one hash. The products are taken unsigned, where overflow wraps by
// definition.
int RoomView::Hash(Vector2 point) noexcept {
  const auto qx = static_cast<std::int32_t>(std::nearbyint(2.0f * point.x));
  const auto qy = static_cast<std::int32_t>(std::nearbyint(2.0f * point.y));
  const std::uint32_t g =
      (static_cast<std::uint32_t>(qx) * 73856093u) ^ (static_cast<std::uint32_t>(qy) * 19349663u);
  const auto sg = static_cast<std::int32_t>(g);
  // The mask clears the sign bit, so callers can use the result with % as an index without meeting
  // a negative remainder.
  return static_cast<int>(static_cast<std::uint32_t>(sg ^ (sg >> 13)) & 0x7FFFFFFFu);
}

// Same point, seed and salt give the same number, so a rebuilt room looks as it did. The salt
// separates decisions made at one point: 1 breaks up a large tile, 2 chooses the variant and 3 its
// turn.
int RoomView::Roll(Vector2 point, std::int32_t seed, int salt) noexcept {
  std::uint32_t h = static_cast<std::uint32_t>(Hash(point)) ^
                    (static_cast<std::uint32_t>(seed) * 0x9E3779B1u) ^
                    (static_cast<std::uint32_t>(salt) * 0x85EBCA77u);
  // The low bits of the products above depend only on the low bits of the seed and salt. These
  // shifts and multiplications carry the high bits down, which matters because callers keep little
  // more than the low end, through % 100 or & 3.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return static_cast<int>(h & 0x7FFFFFFFu);
}

// The span must not be empty, as its size is the divisor. No seed goes in, so a given point picks
// the same piece from the same list in each room.
const ThemePiece& RoomView::Pick(std::span<const ThemePiece> pieces, Vector2 point) {
  return pieces[static_cast<std::size_t>(Hash(point)) % pieces.size()];
}

// Weighted pick: the roll is reduced by each weight in turn until it drops below zero. With
// weights 3 and 1 the total is 4; a roll of 2 becomes -1 at the first variant, while a roll of 3
// becomes 0, then -1 at the second. The pointer refers into the mix or to the plain piece, so
// those must outlive its use.
std::pair<const ThemePiece*, float> RoomView::PickFloor(std::span<const FloorVariant> mix,
                                                        const ThemePiece& plain, Vector2 point,
                                                        std::int32_t seed) {
  if (mix.empty()) return {&plain, 0.0f};
  int total = 0;
  // A weight below 1 counts as 1, here and in the loop below. Both places must agree, or the roll
  // would no longer match the total.
  for (const FloorVariant& v : mix) total += std::max(v.Weight, 1);
  int r = Roll(point, seed, 2) % total;
  for (const FloorVariant& v : mix) {
    r -= std::max(v.Weight, 1);
    // The low two bits of the roll give 0 to 3, hence a yaw of 0, 90, 180 or 270 degrees. Variants
    // without Turns keep yaw 0.
    if (r < 0)
      return {&v.Piece, v.Turns ? static_cast<float>((Roll(point, seed, 3) & 3) * 90) : 0.0f};
  }
  return {&mix.back().Piece, 0.0f};
}

// The arguments are x first, then y, so yaw 0 looks along +y of the ground plane and grows toward
// +x: (1, 0) gives 90 degrees and (0, -1) gives 180.
float RoomView::YawToFace(Vector2 d) noexcept { return std::atan2(d.x, d.y) * 57.29578f; }

// Places the piece by its measured footprint, not its pivot: its centre lands on `centre` and its
// underside at `bottom`. With Bottom -0.2 and a height scale of 2, a bottom of 0 puts the pivot at
// 0.4. An unset piece gives null, which TintFloor accepts.
platform::GameObject* RoomView::Put(const ThemePiece& piece, Vector2 centre, float bottom,
                                    float yaw, Vector3 fit, PieceMade made) {
  if (!piece.IsSet()) return nullptr;
  platform::GameObject& holder = _pieces->Take(piece.Template.Get(), piece.Yaw, made);
  const platform::Quaternion r = platform::AngleAxis(yaw, platform::Axes::Up);
  const Vector3 scale = fit * piece.Scale;
  // The pivot's distance from the centre has to be scaled and turned like the piece itself;
  // otherwise an off-centre model would drift from its place as the yaw changes.
  const Vector3 offset = r * Vector3(scale.x * piece.Centre.x, 0.0f, scale.z * piece.Centre.z);
  platform::Transform& t = holder.Transform();
  t.SetLocalRotation(r);
  t.SetLocalScale(scale);
  t.SetLocalPosition({centre.x - offset.x, bottom - scale.y * piece.Bottom, centre.y - offset.z});
  // White is passed when not stamping, so a holder that carried an obstacle tint before loses it
  // here.
  TintObstacle(holder, _stamping ? StampTint(piece) : platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
  if (_clusterLighting != nullptr && piece.LightPriority > 0) {
    // The anchor is turned by the piece's own yaw first, then scaled and turned with the holder.
    // The sum reads the holder's position, so it must follow SetLocalPosition.
    const Vector3 anchor = platform::AngleAxis(piece.Yaw, platform::Axes::Up) * piece.LightAnchor;
    _clusterLighting->Add(t.LocalPosition() + r * (scale * anchor), piece.LightPriority);
  }
  if (_kit != nullptr && _kit->CeremonialFloor && _floorMaterials != nullptr)
    _floorMaterials->Apply(holder);
  return &holder;
}

// Multiplies the kit's tint by the piece's own, channel by channel: 0.5 and 0.8 give 0.4. A piece
// tint with alpha 0 counts as not set and becomes white; the result is opaque.
platform::Color RoomView::StampTint(const ThemePiece& piece) const {
  const platform::Color base = _kit != nullptr ? _kit->ObstacleTint : platform::Color(1.0f);
  const platform::Color tint = piece.Tint.a > 0.0f ? piece.Tint : platform::Color(1.0f);
  return {base.r * tint.r, base.g * tint.g, base.b * tint.b, 1.0f};
}

// _obstacleTinted remembers which holders carry an obstacle tint. Put calls this for each piece it
// places, and the list lets a white call on an untinted holder return before its renderers are
// gathered.
void RoomView::TintObstacle(platform::GameObject& holder, platform::Color colour) {
  const bool white = IsWhite(colour);
  const auto tinted = std::find(_obstacleTinted.begin(), _obstacleTinted.end(), &holder);
  if (white) {
    if (tinted == _obstacleTinted.end()) return;
    // The erase makes `tinted` invalid; the later test of it runs only on the branch that is not
    // white.
    _obstacleTinted.erase(tinted);
  }
  _tinted.clear();
  CollectRenderers(holder, _tinted);
  if (!white) {
    _obstacleBlock.Clear();
    _obstacleBlock.SetColor("_BaseColor", colour);
    if (tinted == _obstacleTinted.end()) _obstacleTinted.push_back(&holder);
  }
  for (platform::Renderer* renderer : _tinted) {
    // Particle systems are renderers too, but they keep their own colours, so a tinted brazier
    // would not get a tinted flame.
    if (dynamic_cast<platform::ParticleSystem*>(renderer) != nullptr) continue;
    if (white)
      renderer->ClearPropertyBlock();
    else
      renderer->SetPropertyBlock(_obstacleBlock);
  }
}

// Must run after Put, whose own tint step may clear the property blocks. A white floor tint still
// clears them, since a reused holder may bring the tint of an earlier kit.
void RoomView::TintFloor(platform::GameObject* holder) {
  if (holder == nullptr || _kit == nullptr) return;
  _tinted.clear();
  CollectRenderers(*holder, _tinted);
  const bool white = IsWhite(_kit->FloorTint);
  if (!white) {
    _floorBlock.Clear();
    _floorBlock.SetColor("_BaseColor", _kit->FloorTint);
  }
  for (platform::Renderer* renderer : _tinted) {
    if (white)
      renderer->ClearPropertyBlock();
    else
      renderer->SetPropertyBlock(_floorBlock);
  }
  // Ceremonial floor materials come with the room dressing.
}

// The light is a child of the holder, so `point` is in the holder's space and the light moves,
// turns and goes away with it.
platform::Light& RoomView::AddLight(platform::GameObject& holder, Vector3 point,
                                    platform::Color colour, float intensity, float range) {
  auto& object = platform::GameObject::Create("Flame Light", &holder.Transform());
  object.Transform().SetLocalPosition(point);
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(colour);
  light.SetIntensity(intensity);
  light.SetRange(range);
  light.SetShadows(platform::LightShadows::None);
  return light;
}

// Heights of the floor are measured against this one tile. The kit must be set; Surface checks
// that before it calls.
const ThemePiece& RoomView::ReferenceTile() const {
  return !_kit->FloorLarge.empty() ? _kit->FloorLarge.front() : _kit->FloorSmall;
}

// Height of the reference tile's top above its pivot, in scaled units. A tile 0.2 thick with its
// underside at -0.1 and scale 2 gives 0.2.
float RoomView::Surface() const {
  if (_kit == nullptr) return 0.0f;
  const ThemePiece& ref = ReferenceTile();
  return ref.Scale.y * (ref.Size.y + ref.Bottom);
}

// Gives the `bottom` that Put needs to bring the reference tile's top to height 0. With scale 1,
// thickness 0.2 and underside -0.1, the surface is 0.1 and the sink -0.2, so the top ends at 0.
// Put takes the piece's own Bottom out again, so pieces of equal scale share one pivot height,
// however thick they are.
float RoomView::Sink(const ThemePiece& piece, float surface) const {
  const ThemePiece& ref = ReferenceTile();
  return (piece.Bottom - surface / ref.Scale.y) * piece.Scale.y;
}

float RoomView::Top(const ThemePiece& piece) noexcept {
  return (piece.Bottom + piece.Size.y) * piece.Scale.y;
}

// The grate's sunk underside plus its scaled height gives its top in the room; adding the room's
// own height turns that into a world height.
float RoomView::GrateLip() const {
  if (_kit == nullptr || !_kit->Grate.IsSet()) return -0.137f;
  const ThemePiece& g = _kit->Grate;
  return g.Scale.y * g.Size.y + Sink(g, Surface()) + Transform().Position().y - 0.137f;
}

// Covers the cells in passes that share two flag maps: _done marks a cell that needs no further
// tile, _inBlock one that lies in a full two by two block of floor. The order matters, as each
// pass leaves to the next what it did not mark. The kit and the layout's grid must be set.
void RoomView::DrawFloor(const sim::RoomLayout& layout, const std::vector<sim::Vec2>* grates) {
  const sim::RoomGrid& grid = *layout.Grid;
  const int columns = grid.Columns, rows = grid.Rows;
  const auto cells = static_cast<std::size_t>(columns * rows);
  // The maps only grow and are always sized together, so testing one is enough. Entries past
  // `cells` may be stale after a larger room, but no index reaches them.
  if (_done.size() < cells) {
    _done.assign(cells, 0);
    _inBlock.assign(cells, 0);
  }
  std::fill(_done.begin(), _done.begin() + static_cast<std::ptrdiff_t>(cells), 0);
  std::fill(_inBlock.begin(), _inBlock.begin() + static_cast<std::ptrdiff_t>(cells), 0);
  const auto at = [columns](int c, int r) { return static_cast<std::size_t>(c + r * columns); };
  const float surface = Surface();
  const std::int32_t seed = layout.Seed;
  if (grates != nullptr)
    for (const sim::Vec2& g : *grates) {
      // Turns a room coordinate into a grid line, for cells 2 wide centred on the origin. With 10
      // columns, x = 0 gives 5, so the grate claims columns 4 and 5, the cells on both sides of
      // that line.
      const float a = (sim::ToSingle(g.X) + static_cast<float>(columns)) / 2.0f;
      const float b = (sim::ToSingle(g.Y) + static_cast<float>(rows)) / 2.0f;
      for (int c = static_cast<int>(std::floor(a)) - 1; c <= static_cast<int>(std::floor(a)); ++c)
        for (int r = static_cast<int>(std::floor(b)) - 1; r <= static_cast<int>(std::floor(b)); ++r)
          if (grid.InGrid(c, r)) _done[at(c, r)] = 1;
    }
  if (!_kit->FloorLarge.empty()) {
    // Blocks start at index 1, which leaves the outermost cells to the small tiles. With 10 rows
    // the blocks begin at 1, 3, 5 and 7, and rows 0 and 9 stay free.
    for (int r = 1; r + 1 < rows; r += 2)
      for (int c = 1; c + 1 < columns; c += 2) {
        if (!grid.IsFloor(c, r) || !grid.IsFloor(c + 1, r) || !grid.IsFloor(c, r + 1) ||
            !grid.IsFloor(c + 1, r + 1))
          continue;
        // Set before the grate and break-up tests, so small tiles that fill a skipped block come
        // from the inner mix and not the edge mix.
        _inBlock[at(c, r)] = _inBlock[at(c + 1, r)] = _inBlock[at(c, r + 1)] =
            _inBlock[at(c + 1, r + 1)] = 1;
        if (_done[at(c, r)] || _done[at(c + 1, r)] || _done[at(c, r + 1)] ||
            _done[at(c + 1, r + 1)])
          continue;
        const Vector2 centre(sim::ToSingle(grid.X(c + 1)), sim::ToSingle(grid.Y(r + 1)));
        // FloorBreakUp is a percentage: at 30, rolls 0 to 29 leave the block to small tiles. The
        // cells are not yet marked done, so the next pass picks them up.
        if (_kit->FloorBreakUp > 0 && Roll(centre, seed, 1) % 100 < _kit->FloorBreakUp) continue;
        _done[at(c, r)] = _done[at(c + 1, r)] = _done[at(c, r + 1)] = _done[at(c + 1, r + 1)] = 1;
        const auto [piece, yaw] =
            PickFloor(_kit->FloorLargeMix, _kit->FloorLarge.front(), centre, seed);
        TintFloor(Put(*piece, centre, Sink(*piece, surface), yaw, {1.0f, 1.0f, 1.0f}));
      }
  }
  const std::span<const FloorVariant> edgeMix =
      !_kit->FloorEdgeMix.empty() ? std::span<const FloorVariant>(_kit->FloorEdgeMix)
                                  : std::span<const FloorVariant>(_kit->FloorSmallMix);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (!grid.IsFloor(c, r) || _done[at(c, r)]) continue;
      const std::span<const FloorVariant> mix =
          _inBlock[at(c, r)] ? std::span<const FloorVariant>(_kit->FloorSmallMix) : edgeMix;
      const sim::Vec2 cell = grid.Centre(c, r);
      const Vector2 centre(sim::ToSingle(cell.X), sim::ToSingle(cell.Y));
      const auto [piece, yaw] = PickFloor(mix, _kit->FloorSmall, centre, seed);
      TintFloor(Put(*piece, centre, Sink(*piece, surface), yaw, {1.0f, 1.0f, 1.0f}));
    }
  if (layout.Shape != nullptr && layout.Shape->Bound) {
    const Vector2 o(sim::ToSingle(layout.Shape->Bound->Centre.X),
                    sim::ToSingle(layout.Shape->Bound->Centre.Y));
    const float rho = sim::ToSingle(layout.Shape->Bound->Radius);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        if (grid.IsFloor(c, r)) continue;
        const sim::Vec2 cell = grid.Centre(c, r);
        const Vector2 centre(sim::ToSingle(cell.X), sim::ToSingle(cell.Y));
        // A quick rejection: a cell's corner lies about 1.41 from its centre, so beyond radius + 2
        // no part of it can touch the circle.
        if (glm::length(centre - o) > rho + 2.0f) continue;
        for (int i = 0; i < 16; ++i) {
          // Splits the cell into 16 tiles of 0.5, with offsets -0.75, -0.25, 0.25 and 0.75 on each
          // axis. Tile 6 sits at (0.25, -0.25).
          const Vector2 p = centre + Vector2((static_cast<float>(i % 4) - 1.5f) * 0.5f,
                                             (static_cast<float>(i / 4) - 1.5f) * 0.5f);
          // Clamping the circle's centre into the small square gives the square's nearest point to
          // it. A tile at (5.25, 0.25) has (5, 0) as its nearest point to the origin, so a radius
          // of 5 keeps it.
          const Vector2 nearest = glm::clamp(o, p - 0.25f, p + 0.25f);
          if (glm::length(nearest - o) > rho) continue;
          const auto [piece, yaw] = PickFloor(edgeMix, _kit->FloorSmall, p, seed);
          // Only width and depth shrink to a quarter. The height factor stays 1, because Sink
          // reckons with the piece's full height.
          TintFloor(Put(*piece, p, Sink(*piece, surface), yaw, {0.25f, 1.0f, 0.25f}));
        }
      }
  }
  if (grates != nullptr && _kit->Grate.IsSet())
    for (const sim::Vec2& g : *grates)
      TintFloor(Put(_kit->Grate, {sim::ToSingle(g.X), sim::ToSingle(g.Y)},
                    Sink(_kit->Grate, surface), 0.0f, {1.0f, 1.0f, 1.0f}));
}

}  // namespace presentation
