/*
 * Supplies the colours, flash levels, edge falloffs, material copies and outline geometry that
 * ground warnings share. Queued and HostileLine keep their copies in two static maps, so repeated
 * calls with the same live source return the same copy and leave the source unchanged.
 * DropToPlayerTier uses Queued to shift a whole object tree below the ground band. FrostOutline
 * turns a cell mask into segments, and BevelSquarePoint walks the points of BevelOutline. The maps
 * have no lock, so calls must not overlap between threads.
 */
#include "presentation/looks/DangerLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/RendererWalk.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomGrid.h"

namespace presentation::DangerLook {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Keyed by the source's address, but each entry keeps a weak reference to
// its source, so a new material at a freed one's address gets a fresh copy.
struct Copy {
  std::weak_ptr<platform::Material> Source;
  // Held strongly, so the copy stays alive after its source is gone, until the entry is
  // overwritten.
  platform::MaterialPtr Made;
};

std::map<std::pair<const platform::Material*, int>, Copy>& Copies() {
  static std::map<std::pair<const platform::Material*, int>, Copy> copies;
  return copies;
}

std::map<const platform::Material*, Copy>& HostileLines() {
  static std::map<const platform::Material*, Copy> lines;
  return lines;
}

platform::TexturePtr White() {
  static const platform::TexturePtr white = [] {
    auto t = std::make_shared<platform::Texture2D>("Danger white", 1, 1);
    t->Fill(platform::Colors::White);
    return platform::TexturePtr(t);
  }();
  return white;
}

}  // namespace

// Alpha passes through unclamped, while cancel is capped at 1: 0.5 moves each channel halfway to
// the cancel colour.
Colour HostileRimAt(float alpha, float cancel) {
  Colour c{HostileRim.r, HostileRim.g, HostileRim.b, alpha};
  if (cancel > 0.0f) {
    const float k = Clamp01(cancel);
    c.r += (EnemyLook::CancelColour.r - c.r) * k;
    c.g += (EnemyLook::CancelColour.g - c.g) * k;
    c.b += (EnemyLook::CancelColour.b - c.b) * k;
  }
  return c;
}

// The scale is kept from going negative but has no upper cap, so a flash of 0.5 at scale 2 gives
// 1.
float Flash(float flash, float flashScale) { return std::max(0.0f, flashScale) * Clamp01(flash); }

// Publishes the inverse of the scale: 1 gives a dim of 0, and 0.25 gives 0.75. Scales above 1 also
// give 0.
void PublishFlash(float flashScale) {
  platform::GlobalProperties::SetFloat(FlashDimId, 1.0f - Clamp01(flashScale));
}

float EdgeAlpha(float distance) noexcept { return Clamp01(0.5f - distance / EdgeFade); }

// Distance is negative inside, so -0.5 with a half extent of 2 gives 0.25, and points on or
// outside the edge give 0.
float FillDepth(float distance, float halfExtent) noexcept {
  if (halfExtent <= 0.0f) return 1.0f;
  return Clamp01(-distance / halfExtent);
}

bool InGroundBand(int queue) noexcept { return queue >= FrostSheetQueue && queue <= 2991; }

platform::MaterialPtr Queued(const platform::MaterialPtr& source, int queue) {
  if (!source) return nullptr;
  if (source->Queue() == queue) return source;
  Copy& entry = Copies()[{source.get(), queue}];
  if (entry.Made && entry.Source.lock() == source) return entry.Made;
  // The copy takes the source's properties as they are now; later changes to the source do not
  // reach it while the entry holds.
  auto made = std::make_shared<platform::Material>(*source);
  made->SetName(source->Name() + " (" + std::to_string(queue) + ")");
  made->SetQueue(queue);
  entry = Copy{source, made};
  return made;
}

platform::MaterialPtr HostileLine(const platform::MaterialPtr& line) {
  if (!line) return nullptr;
  Copy& entry = HostileLines()[line.get()];
  if (entry.Made && entry.Source.lock() == line) return entry.Made;
  auto made = std::make_shared<platform::Material>(*line);
  made->SetName(line->Name() + " (hostile rim)");
  made->SetQueue(RimQueue);
  if (made->HasProperty("_MainTex")) made->SetTexture("_MainTex", White());
  // Each value is set only where the material has the property, so line shaders lacking some of
  // them work too.
  for (const auto& [name, value] : {std::pair<const char*, float>{"_Intensity", 1.3f},
                                    {"_Core", 0.0f},
                                    {"_SoftFade", 0.0f},
                                    {"_DstBlend", 10.0f}}) {
    if (made->HasProperty(name)) made->SetFloat(name, value);
  }
  entry = Copy{line, made};
  return made;
}

// The drop of 10 is larger than the band of nine queues, so results land at 2973 to 2981, below
// the band, and a second call on the same tree moves nothing further.
void DropToPlayerTier(platform::GameObject& root, std::vector<platform::Renderer*>& scratch) {
  scratch.clear();
  CollectRenderers(root, scratch);
  for (platform::Renderer* renderer : scratch) {
    const platform::MaterialPtr material = renderer->SharedMaterial();
    if (!material || !InGroundBand(material->Queue())) continue;
    // Only the first slot is swapped; the list is set back whole so that the other slots keep
    // their materials.
    std::vector<platform::MaterialPtr> materials = renderer->Materials();
    materials[0] = Queued(material, material->Queue() - PlayerTierDrop);
    renderer->SetMaterials(std::move(materials));
  }
  scratch.clear();
}

namespace {

// The half-cell runs beside grid corner v toward quadrant k, rounded by r.
void Corner(platform::Vector2 v, int k, float r, float half, std::vector<Segment>& edges) {
  // Bit 0 of k picks the side in x and bit 1 the side in y, matching the order of q in
  // FrostOutline.
  const float sx = (k & 1) != 0 ? 1.0f : -1.0f;
  const float sy = (k & 2) != 0 ? 1.0f : -1.0f;
  // Both runs start r away from v to leave room for the arc; with r at 0 they meet in a square
  // corner.
  edges.push_back({v + platform::Vector2(0.0f, sy * r), v + platform::Vector2(0.0f, sy * half)});
  edges.push_back({v + platform::Vector2(sx * r, 0.0f), v + platform::Vector2(sx * half, 0.0f)});
  if (r <= 0.0f) return;
  constexpr float Pi = 3.14159265358979f;
  platform::Vector2 previous = v + platform::Vector2(0.0f, sy * r);
  for (int i = 1; i <= ArcSegments; ++i) {
    // The angle runs from pi to 3/2 pi around a centre at (sx * r, sy * r) from v, so the arc
    // joins the vertical run at (0, sy * r) to the horizontal one at (sx * r, 0).
    const float a = Pi + static_cast<float>(i) * (Pi / 2.0f) / static_cast<float>(ArcSegments);
    const platform::Vector2 next =
        v + platform::Vector2(sx * (r + r * std::cos(a)), sy * (r + r * std::sin(a)));
    edges.push_back({previous, next});
    previous = next;
  }
}

}  // namespace

// Visits each grid corner and adds just the half-cell pieces that touch it, so a straight cell
// side is joined from two halves. A lone frost cell gives four corners of 10 segments each, 40 in
// all, when the cut is above 0.
void FrostOutline(const sim::RoomGrid* grid, std::span<const std::uint8_t> frost,
                  std::vector<Segment>& edges) {
  edges.clear();
  if (grid == nullptr) return;
  const int columns = grid->Columns;
  const int rows = grid->Rows;
  if (frost.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) return;
  const float cut = sim::ToSingle(sim::Tuning::FrostCorner);
  const float half = sim::ToSingle(sim::RoomGrid::CellSize) / 2.0f;
  // Cells outside the grid count as clear, which closes the outline along the room's border. The
  // grid test must come first, since column - 1 can be -1.
  const auto isFrost = [&](int c, int r) {
    return grid->InGrid(c, r) && frost[static_cast<std::size_t>(c + r * columns)] != 0;
  };
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const sim::Vec2 corner(grid->X(column), grid->Y(row));
      const platform::Vector2 v(sim::ToSingle(corner.X), sim::ToSingle(corner.Y));
      std::array<bool, 4> q{isFrost(column - 1, row - 1), isFrost(column, row - 1),
                            isFrost(column - 1, row), isFrost(column, row)};
      int count = 0;
      int lastFrost = 0;
      int lastClear = 0;
      for (int k = 0; k < 4; ++k) {
        if (q[static_cast<std::size_t>(k)]) {
          ++count;
          lastFrost = k;
        } else {
          lastClear = k;
        }
      }
      if (count == 0 || count == 4) continue;
      if (count == 1) {
        Corner(v, lastFrost, cut, half, edges);
      } else if (count == 3) {
        // A clear notch is rounded only where the frost itself is drawn round.
        const sim::SimScalar nudge = sim::FromSingle(0.02f);
        // The probe lies 0.02 into the clear cell on both axes.
        const sim::Vec2 probe(corner.X + ((lastClear & 1) != 0 ? nudge : -nudge),
                              corner.Y + ((lastClear & 2) != 0 ? nudge : -nudge));
        const bool round = sim::Permafrost::FrostAt(grid, frost, probe);
        Corner(v, lastClear, round ? cut : 0.0f, half, edges);
      } else if (q[0] != q[1] && q[0] != q[2]) {
        // The two frost cells touch only diagonally, so each gets its own rounded corner:
        // quadrants 0 and 3, or 1 and 2.
        Corner(v, q[0] ? 0 : 1, cut, half, edges);
        Corner(v, q[0] ? 3 : 2, cut, half, edges);
      } else if (q[0] != q[1]) {
        // Left and right differ here, so the boundary runs vertically through v; in the last case
        // it runs horizontally.
        edges.push_back({v - platform::Vector2(0.0f, half), v});
        edges.push_back({v, v + platform::Vector2(0.0f, half)});
      } else {
        edges.push_back({v - platform::Vector2(half, 0.0f), v});
        edges.push_back({v, v + platform::Vector2(half, 0.0f)});
      }
    }
  }
}

std::array<platform::Vector2, 8> BevelOutline(float half, float bevel) {
  // The upper bound is held at 0 or more because std::clamp needs its bounds in order. Half 1 with
  // bevel 0.25 gives a = 0.75.
  const float b = std::clamp(bevel, 0.0f, std::max(half, 0.0f));
  const float h = half;
  const float a = h - b;
  return {platform::Vector2(h, -a),  platform::Vector2(h, a),  platform::Vector2(a, h),
          platform::Vector2(-a, h),  platform::Vector2(-h, a), platform::Vector2(-h, -a),
          platform::Vector2(-a, -h), platform::Vector2(a, -h)};
}

platform::Vector2 BevelSquarePoint(float half, float bevel, float along) {
  const auto points = BevelOutline(half, bevel);
  float perimeter = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const platform::Vector2 d =
        points[static_cast<std::size_t>((i + 1) % 8)] - points[static_cast<std::size_t>(i)];
    perimeter += std::sqrt(d.x * d.x + d.y * d.y);
  }
  // Whole turns drop out, so 1.25 equals 0.25 and -0.25 equals 0.75. With half 1 and no bevel the
  // perimeter is 8, so 0.25 gives d = 2, the point (1, 1).
  float d = Clamp01(along - std::floor(along)) * perimeter;
  for (int i = 0; i < 8; ++i) {
    const platform::Vector2 start = points[static_cast<std::size_t>(i)];
    const platform::Vector2 end = points[static_cast<std::size_t>((i + 1) % 8)];
    const platform::Vector2 e = end - start;
    const float length = std::sqrt(e.x * e.x + e.y * e.y);
    // A bevel of 0 or of the full half size leaves sides of zero length, which must not be divided
    // by.
    if (d <= length) return length > 0.0f ? start + e * Clamp01(d / length) : start;
    d -= length;
  }
  // Catches a remainder of d left by rounding; the outline closes at its first point.
  return points[0];
}

}  // namespace presentation::DangerLook
