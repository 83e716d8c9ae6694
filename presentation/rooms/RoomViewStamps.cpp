// Obstacle stamps from the kit's skins: single units, rows, daises and prop
// groups with their tops and shelf items, the interior focal piece, and the
// lava of every other cauldron.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomComposition.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Vector3 One{1.0f, 1.0f, 1.0f};
constexpr platform::Color GrateLightColour{1.0f, 0.45f, 0.12f, 1.0f};
// PaintLava takes the red, green and blue from here and supplies its own alpha of 0.6, so the
// alpha in this constant does not reach the shader.
constexpr platform::Color LavaPlates{0.17f, 0.105f, 0.07f, 1.0f};
constexpr platform::Vector4 LavaFlow{1.6f, 0.15f, 0.55f, 0.9f};
constexpr platform::Vector4 LavaBreath{3.2f, 0.3f, 1.5f, 0.0f};

// The lava disc: 32 rim vertices on the unit circle and the centre.
const platform::MeshPtr& CrackDisc() {
  // Built on the first call and then shared by the lava parts. The disc has radius 1, so a
  // cauldron's size comes from the scale of the parent transform and not from the mesh.
  static const platform::MeshPtr disc = [] {
    auto mesh = std::make_shared<platform::Mesh>("CauldronLavaCracks");
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<platform::Color> colours;
    // Steps of 11.25 degrees, starting on the x axis: vertex 0 is (1, 0, 0) and vertex 8 is (0, 0,
    // 1).
    for (int i = 0; i < 32; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 32.0f;
      positions.emplace_back(std::cos(a), 0.0f, std::sin(a));
    }
    // Must follow the rim, because the triangles below refer to the centre as index 32.
    positions.emplace_back(0.0f, 0.0f, 0.0f);
    for (const Vector3& p : positions) {
      // Flat projection from above, taking -1..1 to 0..1: the centre gets (0.5, 0.5) and the rim
      // vertex at (1, 0, 0) gets (1, 0.5).
      uvs.emplace_back(p.x / 2.0f + 0.5f, p.z / 2.0f + 0.5f);
      normals.emplace_back(0.0f, 1.0f, 0.0f);
      colours.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    }
    std::vector<std::uint32_t> indices;
    // A fan around the centre. The first triangle is {32, 1, 0}; at b = 32 the remainder wraps to
    // 0 and {32, 0, 31} closes the circle. With this vertex order the cross product of the edges
    // points up, in line with the normals.
    for (std::uint32_t b = 1; b <= 32; ++b) indices.insert(indices.end(), {32u, b % 32u, b - 1});
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv0(std::move(uvs));
    mesh->SetColors(std::move(colours));
    mesh->SetIndices(0, std::move(indices));
    return mesh;
  }();
  return disc;
}

void LavaPart(platform::Transform& root, const char* name, platform::MaterialPtr material,
              float lift) {
  // A kit without this material gets no child at all, so PaintLava loops over whatever children it
  // finds.
  if (material == nullptr) return;
  auto& part = platform::GameObject::Create(name, &root);
  // The lift differs per layer to keep the flat discs from lying in the same plane and flickering.
  part.Transform().SetLocalPosition({0.0f, lift, 0.0f});
  auto& renderer = part.AddComponent<platform::MeshRenderer>(CrackDisc(), std::move(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
}

platform::MaterialPtr Queued(const platform::MaterialPtr& material, int queue) {
  if (material == nullptr) return nullptr;
  // The queue is set on a clone because the kit's material is shared; changing it in place would
  // reorder its other users.
  auto copy = material->Clone();
  copy->SetQueue(queue);
  return copy;
}

// Only the properties the renderer's shader has: the lava shader comes
// with the hazard looks, and until then the plain lit one draws the disc.
void SetIfKnown(platform::PropertyBlock& block, const platform::Material* material,
                const char* name, platform::Vector4 value) {
  if (material != nullptr && material->HasProperty(name)) block.SetVector(name, value);
}

}  // namespace

void RoomView::DrawStamp(const sim::RoomGrid& grid, const sim::DressingSlot& slot) {
  const StampSkin& skin = _kit->Skin(slot.Stamp);
  // Unit and DrawProp take a remainder by the piece count, so an empty skin has to stop here.
  if (skin.Pieces.empty()) return;
  const Vector2 position = ToV2(slot.Position);
  const Vector2 direction = ToV2(slot.Direction);
  // Pieces face at right angles to the slot's direction: a slot running along (1, 0) faces (0, 1).
  const float yaw = YawToFace({-direction.y, direction.x});
  switch (slot.Stamp) {
    case sim::StampKind::Pillar:
      Unit(skin, 0, position, yaw, 1.2f, 1.2f, slot.Variant);
      break;
    case sim::StampKind::PillarPair:
      // The pillars stand 6 apart. Indices 0 and 1 give them different pieces when the skin has at
      // least two, and the variant swaps or shifts the choice.
      Unit(skin, 0, position - direction * 3.0f, yaw, 1.2f, 1.2f, slot.Variant);
      Unit(skin, 1, position + direction * 3.0f, yaw, 1.2f, 1.2f, slot.Variant);
      break;
    case sim::StampKind::LowWall:
      Row(skin, position, direction, yaw, 6.0f, 1.0f);
      break;
    case sim::StampKind::Rubble:
      for (int i = 0; i < 3; ++i) {
        // Blocks with an odd sum of index and variant are turned by half a circle: variant 0 turns
        // the middle one, variant 1 the two outer ones.
        const float turn =
            skin.TurnBlocks ? 180.0f * static_cast<float>((i + slot.Variant) % 2) : 0.0f;
        // The centres lie at -2, 0 and 2 along the direction. With a fitted width of 2 the blocks
        // touch and cover 6 in all.
        Unit(skin, i, position + direction * (static_cast<float>(i - 1) * 2.0f), yaw + turn, 2.0f,
             1.2f, slot.Variant);
      }
      break;
    case sim::StampKind::Prop:
    case sim::StampKind::PropLine:
    case sim::StampKind::Large:
    case sim::StampKind::LargeLong:
    case sim::StampKind::WallShelf:
      DrawProp(grid, skin, slot);
      break;
    default:
      // Stamp kinds without a case above, the dais among them, are drawn as a full dais with its
      // tops.
      DrawDais(skin, position, false);
      break;
  }
}

// Places one piece of the skin, stretched to width by depth unless the skin keeps its own sizes,
// then adds its top and shelf items with the same yaw and fit so they stay aligned.
void RoomView::Unit(const StampSkin& skin, int i, Vector2 centre, float yaw, float width,
                    float depth, int variant) {
  const int count = static_cast<int>(skin.Pieces.size());
  // The double remainder keeps the index in range for a negative variant: with 3 pieces and a sum
  // of -1 it gives (-1 + 3) % 3 = 2.
  const ThemePiece& piece =
      skin.Pieces[static_cast<std::size_t>(((i + variant) % count + count) % count)];
  const Vector3 s = piece.ScaledSize();
  // The fit is a factor on top of the piece's own scale. A piece 0.8 wide in a width of 1.2 gets
  // 1.5; the height is left alone.
  const Vector3 fit = skin.Fit == StampFit::Own ? One : Vector3(width / s.x, 1.0f, depth / s.z);
  // Overrides the caller's yaw, including a rubble turn, and has to come before the puts so that
  // top and shelves turn as well.
  if (piece.FacesViewer) yaw = 180.0f;
  // Fills counts a turn for lava pieces, so it must be asked once per unit. A second call would
  // shift which cauldrons are lit.
  if (Fills(piece))
    PaintLava(PutFilled(piece, centre, yaw, fit), centre);
  else
    Put(piece, centre, 0.0f, yaw, fit);
  // The top goes by the place in the stamp, not by the wrapped piece index, so a variant changes
  // the piece but not the top.
  PutTop(skin, i, centre, piece, 0.0f, yaw, fit);
  FillShelves(skin, piece, centre, 0.0f, yaw, fit);
}

// Lays out the whole skin side by side and stretches the widths by one common factor, so that the
// row is exactly as long as asked.
void RoomView::Row(const StampSkin& skin, Vector2 centre, Vector2 along, float yaw, float length,
                   float depth) {
  // Two rows of half the depth stand with their backs together. For a depth of 1 their centres are
  // 0.25 to either side and each is 0.5 deep.
  if (skin.BackToBack) {
    Vector2 out(along.y, -along.x);
    const float rad = yaw / 57.29578f;
    // The perpendicular may point either way. Flipping it to agree with the yaw puts the row that
    // keeps the yaw on the side it faces; the other row is turned by 180 degrees.
    if (glm::dot(out, Vector2(std::sin(rad), std::cos(rad))) < 0.0f) out = -out;
    StampSkin single = skin;
    // Cleared on the copy, or the two calls below would split again without end.
    single.BackToBack = false;
    Row(single, centre + out * (depth / 4.0f), along, yaw, length, depth / 2.0f);
    Row(single, centre - out * (depth / 4.0f), along, yaw + 180.0f, length, depth / 2.0f);
    return;
  }
  float total = 0.0f;
  for (const ThemePiece& p : skin.Pieces) total += p.ScaledSize().x;
  // Guards the division by the total below.
  if (total <= 0.0f) return;
  float cursor = -length / 2.0f;
  for (std::size_t j = 0; j < skin.Pieces.size(); ++j) {
    const ThemePiece& piece = skin.Pieces[j];
    const Vector3 s = piece.ScaledSize();
    // Each piece takes its share of the length: widths 1 and 3 in a row of 6 become 1.5 and 4.5.
    const float w = s.x * length / total;
    const Vector2 p = centre + along * (cursor + w / 2.0f);
    const Vector3 fit(w / s.x, 1.0f, depth / s.z);
    Put(piece, p, 0.0f, yaw, fit);
    PutTop(skin, static_cast<int>(j), p, piece, 0.0f, yaw, fit);
    FillShelves(skin, piece, p, 0.0f, yaw, fit);
    cursor += w;
  }
}

void RoomView::DrawDais(const StampSkin& skin, Vector2 centre, bool baseOnly) {
  if (skin.Pieces.empty() || !skin.Pieces.front().IsSet()) return;
  const ThemePiece& piece = skin.Pieces.front();
  const Vector3 s = piece.ScaledSize();
  // Two crossed slabs, 6 by 4 and 4 by 6, make a square with its corners cut out.
  Put(piece, centre, 0.0f, 0.0f, {6.0f / s.x, 1.0f, 4.0f / s.z});
  // Slightly taller than the first slab, so the two top faces do not flicker where they overlap.
  Put(piece, centre, 0.0f, 0.0f, {4.0f / s.x, 1.01f, 6.0f / s.z});
  // DrawInteriorFocal asks for the base alone, since its focal piece takes the place of the tops.
  if (baseOnly) return;
  // One copy near each corner of the 4 by 4 overlap, 1.5 from the centre on both axes, standing on
  // the taller slab.
  if (!skin.Tops.empty() && skin.Tops[0].IsSet())
    for (const Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(-1, 1), Vector2(1, 1)})
      Put(skin.Tops[0], centre + c * 1.5f, s.y * 1.01f, 0.0f, One);
  if (skin.Tops.size() > 1 && skin.Tops[1].IsSet())
    Put(skin.Tops[1], centre, s.y * 1.01f, 180.0f, One);
}

// Picks a piece by position, turns it away from the nearest wall it finds beside the slot, and
// places it at its own size, or places the whole skin in a row.
void RoomView::DrawProp(const sim::RoomGrid& grid, const StampSkin& skin,
                        const sim::DressingSlot& slot) {
  const Vector2 position = ToV2(slot.Position);
  const Vector2 direction = ToV2(slot.Direction);
  const int h = Hash(position);
  const int count = static_cast<int>(skin.Pieces.size());
  const ThemePiece& piece =
      skin.Pieces[static_cast<std::size_t>(((h + slot.Variant) % count + count) % count)];
  const float half = sim::ToSingle(slot.Length) / 2.0f;
  // Expects a direction along an axis; a nonzero y makes x the crossing axis.
  const Vector2 across = direction.y != 0.0f ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 1.0f);
  const bool narrow = slot.Stamp == sim::StampKind::WallShelf ||
                      slot.Stamp == sim::StampKind::Prop || slot.Stamp == sim::StampKind::PropLine;
  const float depth = narrow ? 1.0f : 2.0f;
  // Quarter turn used when no wall is found: h = 6 gives 2, which is 180 degrees.
  float yaw = static_cast<float>((h & 3) * 90);
  Vector2 wall(0.0f);
  // Order matters, as the first side without floor wins: the long sides come before the ends.
  const std::pair<Vector2, float> candidates[4] = {
      {across, depth}, {-across, depth}, {direction, half}, {-direction, half}};
  // The ends count as possible backs for single props and for square slots, such as a length of 4
  // with a depth of 2.
  const bool ends = half == depth || slot.Stamp == sim::StampKind::Prop;
  for (int c = 0; c < (ends ? 4 : 2); ++c) {
    const auto [d, r] = candidates[c];
    // One unit past the edge is the middle of the neighbouring cell, as cells are 2 wide.
    const Vector2 probe = position + d * (1.0f + r);
    // The grid is centred on the origin. With 10 columns, x = 9 gives 9.5 and column 9. Rounding
    // down matters left of the grid: x = -11 gives -0.5, which a bare cast would turn into column
    // 0.
    const int column =
        static_cast<int>(std::floor((static_cast<float>(grid.Columns) + probe.x) / 2.0f));
    const int row = static_cast<int>(std::floor((static_cast<float>(grid.Rows) + probe.y) / 2.0f));
    if (!grid.IsFloor(column, row)) {
      yaw = YawToFace(-d);
      wall = d;
      break;
    }
  }
  // All pieces are used here, at their natural widths and centred on the slot, instead of the one
  // picked above.
  if (skin.RowAlong) {
    float total = 0.0f;
    for (const ThemePiece& p : skin.Pieces) total += p.ScaledSize().x;
    float cursor = -total / 2.0f;
    const float rad = yaw / 57.29578f;
    const Vector2 axis(std::cos(rad), -std::sin(rad));
    for (const ThemePiece& p : skin.Pieces) {
      const float w = p.ScaledSize().x;
      const Vector2 at = position + axis * (cursor + w / 2.0f);
      Put(p, at, 0.0f, yaw, One);
      FillShelves(skin, p, at, 0.0f, yaw, One);
      cursor += w;
    }
    return;
  }
  Vector2 p = position;
  // Pushes the shelf until its back is 1 from the slot's centre: a depth of 0.6 moves it by 0.7.
  // With no wall found the vector is zero and it stays put.
  if (slot.Stamp == sim::StampKind::WallShelf) p += wall * (1.0f - piece.ScaledSize().z / 2.0f);
  Put(piece, p, 0.0f, yaw, One);
  PutTop(skin, 0, p, piece, 0.0f, yaw, One);
  FillShelves(skin, piece, p, 0.0f, yaw, One);
}

void RoomView::PutTop(const StampSkin& skin, int i, Vector2 at, const ThemePiece& under,
                      float bottom, float yaw, Vector3 fit) {
  if (i < 0 || i >= static_cast<int>(skin.Tops.size())) return;
  const ThemePiece& top = skin.Tops[static_cast<std::size_t>(i)];
  if (!top.IsSet()) return;
  // The top rests on the fitted height of the piece below but keeps its own size, so a stretched
  // base does not distort it.
  Put(top, at, fit.y * under.Size.y * under.Scale.y + bottom, yaw, One);
}

// Fills each shelf from left to right with items chosen by a sequence seeded from the position, so
// the same place gets the same items on a redraw.
void RoomView::FillShelves(const StampSkin& skin, const ThemePiece& piece, Vector2 centre,
                           float bottom, float yaw, Vector3 fit) {
  if (skin.Shelves.empty() || skin.ShelfItems.empty()) return;
  const float rad = yaw / 57.29578f;
  const Vector2 right(std::cos(rad), -std::sin(rad));
  const Vector2 forward(std::sin(rad), std::cos(rad));
  // Items line up by their fronts, 0.06 behind the front face of the piece.
  const Vector2 front = centre + forward * (fit.z * piece.Scale.z * piece.Size.z / 2.0f - 0.06f);
  auto h = static_cast<std::uint32_t>(Hash(centre));
  const float half = fit.x * piece.Scale.x * piece.Size.x / 2.0f;
  const float limit = half - 0.08f;
  // Shelf heights are in the piece's own space, so its lowest point is taken off. With a scale of
  // 2, a Bottom of 0.1 and a shelf at 0.5, the items stand at -0.2 + 1.0 = 0.8.
  const float base = bottom - fit.y * piece.Scale.y * piece.Bottom;
  for (float e : skin.Shelves) {
    float x = 0.08f - half;
    for (int n = 0; n < 16; ++n) {
      // Unsigned arithmetic wraps by definition. The low eight bits are dropped in the pick, since
      // they repeat quickly in a generator of this kind.
      h = h * 1664525u + 1013904223u;
      const ThemePiece& item = skin.ShelfItems[(h / 256u) % skin.ShelfItems.size()];
      if (!item.IsSet()) break;
      const Vector3 s = item.ScaledSize();
      // The first item that is too wide ends the shelf; narrower ones are not tried.
      if (x + s.x > limit) break;
      Put(item, front + right * (x + s.x / 2.0f) - forward * (s.z / 2.0f),
          base + fit.y * piece.Scale.y * e, yaw, One);
      // A piece 1.0 wide has room from -0.42 to 0.42. Items 0.25 wide start at -0.42, -0.14 and
      // 0.14, and a fourth no longer fits.
      x += s.x + 0.03f;
    }
  }
}

void RoomView::DrawInteriorFocal(const sim::RoomGrid& grid, const sim::DressingSlot& slot) {
  const int entry = RoomComposition::Form(slot.Stamp);
  const Vector2 footprint = RoomComposition::Footprint(slot.Stamp);
  const ThemePiece& piece = _kit->InteriorFocals[static_cast<std::size_t>(entry)];
  // Without a focal piece of this form the slot is drawn as an ordinary stamp.
  if (!piece.IsSet()) {
    DrawStamp(grid, slot);
    return;
  }
  const Vector2 position = ToV2(slot.Position);
  float bottom = 0.0f;
  if (slot.Stamp == sim::StampKind::Dais) {
    const StampSkin& skin = _kit->Skin(sim::StampKind::Dais);
    if (_kit->InteriorFoundation.IsSet())
      Put(_kit->InteriorFoundation, position, 0.0f, 0.0f, One);
    else
      DrawDais(skin, position, true);
    // A kit may hold a focal piece without a dais skin: the piece then
    // stands on the floor, or on the foundation.
    if (!skin.Pieces.empty() && skin.Pieces.front().IsSet())
      bottom = skin.Pieces.front().ScaledSize().y * 1.01f;
    // The greater height wins, so the piece does not sink into the foundation.
    if (_kit->InteriorFoundation.IsSet())
      bottom = std::max(bottom, _kit->InteriorFoundation.ScaledSize().y);
  }
  float yaw = 0.0f;
  // Form 1 follows the slot's direction, facing across it as in DrawStamp; other forms keep yaw 0.
  if (entry == 1)
    yaw = YawToFace({-sim::ToSingle(slot.Direction.Y), sim::ToSingle(slot.Direction.X)});
  const Vector3 s = piece.ScaledSize();
  // The flag is down just for this Put. It is then set to true, not to its earlier value, so
  // callers are expected to have it up.
  _stamping = false;
  _focal = Put(piece, position, bottom, yaw, {footprint.x / s.x, 1.0f, footprint.y / s.z});
  _stamping = true;
}

bool RoomView::Fills(const ThemePiece& piece) {
  if (piece.LavaRadius <= 0.0f || _kit->LavaCrust == nullptr) return false;
  // Turns 0, 2, 4 are filled. Pieces without lava return above and do not use up a turn.
  const bool fills = _lavaTurn % 2 == 0;
  ++_lavaTurn;
  return fills;
}

platform::GameObject* RoomView::PutFilled(const ThemePiece& piece, Vector2 centre, float yaw,
                                          Vector3 fit) {
  // The callback receives just the view and the holder, so the piece travels through this member,
  // which has to be set before Put.
  _lavaPiece = &piece;
  return Put(piece, centre, 0.0f, yaw, fit, Made(DressLava));
}

void RoomView::DressLava(void* target, platform::GameObject& holder) {
  auto& view = *static_cast<RoomView*>(target);
  const ThemePiece& piece = *view._lavaPiece;
  auto& root = platform::GameObject::Create("Cauldron Lava", &holder.Transform());
  root.Transform().SetLocalPosition({piece.Centre.x, piece.LavaHeight, piece.Centre.z});
  // Height stays unscaled, so the small lifts of the layers do not grow with the radius.
  root.Transform().SetLocalScale({piece.LavaRadius, 1.0f, piece.LavaRadius});
  // The molten layer under the crust comes with the hazard looks.
  LavaPart(root.Transform(), "LavaCrust", Queued(view._kit->LavaCrust, 2987), 0.004f);
  LavaPart(root.Transform(), "LavaGlow", Queued(view._kit->LavaGlow, 2988), 0.008f);
  // Dividing by the piece's scale offsets its effect on the height: a scale of 0.5 gives 0.7. The
  // floor of 0.01 prevents a division by zero.
  AddLight(root, {0.0f, 0.35f / std::max(piece.Scale.y, 0.01f), 0.0f}, GrateLightColour, 1.6f,
           3.0f);
}

void RoomView::PaintLava(platform::GameObject* holder, Vector2 centre) {
  if (holder == nullptr) return;
  // The name has to match the one DressLava gives its root.
  platform::Transform* lava = holder->Transform().Find("Cauldron Lava");
  if (lava == nullptr) return;
  // The turn depends on position and seed, so neighbouring cauldrons can differ while a redraw
  // gives the same picture.
  lava->SetLocalRotation(
      platform::AngleAxis(static_cast<float>(Roll(centre, _seed, 5) % 360), platform::Axes::Up));
  for (int i = 0; i < lava->ChildCount(); ++i) {
    platform::GameObject& part = lava->Child(i).GameObject();
    auto* renderer = part.GetComponent<platform::MeshRenderer>();
    if (renderer == nullptr) continue;
    const platform::Material* material = renderer->SharedMaterial().get();
    // The block is reused for the parts, so values left from the one before must go first.
    _lavaBlock.Clear();
    // Chosen by the part's name, which ties this to DressLava: the crust gets the plate colour,
    // other parts a white with alpha 1.3.
    const platform::Color colour =
        part.Name() == "LavaCrust" ? platform::Color(LavaPlates.r, LavaPlates.g, LavaPlates.b, 0.6f)
                                   : platform::Color(1.0f, 1.0f, 1.0f, 1.3f);
    SetIfKnown(_lavaBlock, material, "_Color", colour);
    SetIfKnown(_lavaBlock, material, "_MainTex_ST", {1.0f, 1.0f, 0.0f, 0.0f});
    SetIfKnown(_lavaBlock, material, "_Drift", {0.0875f, 0.35f, 0.0f, 0.0f});
    SetIfKnown(_lavaBlock, material, "_Breath", LavaBreath);
    SetIfKnown(_lavaBlock, material, "_FlowLook", LavaFlow);
    if (material != nullptr && material->HasProperty("_Age")) _lavaBlock.SetFloat("_Age", 0.0f);
    renderer->SetPropertyBlock(_lavaBlock);
  }
}

}  // namespace presentation
