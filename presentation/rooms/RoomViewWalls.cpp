// Walls of straight runs and of round rooms with gaps for the doors,
// torches and props along the high walls, corner pillars and props, and the
// grave pillars of a round catacomb. The south wall, between the room and
// the viewer, is drawn low and bare.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/RoomViewParts.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/StampFootprints.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Vector3 One{1.0f, 1.0f, 1.0f};

void Recolour(platform::GameObject& root, platform::Color colour,
              std::vector<platform::Renderer*>& scratch) {
  // The scratch list belongs to the caller and may hold renderers from another object.
  scratch.clear();
  CollectRenderers(root, scratch);
  for (platform::Renderer* renderer : scratch)
    if (auto* system = dynamic_cast<platform::ParticleSystem*>(renderer)) {
      // The settings are edited in a local value and take effect through SetMain; renderers that
      // are not particle systems keep their colours.
      platform::MainModule main = system->Main();
      main.StartColor = platform::MinMaxGradient(colour);
      system->SetMain(main);
    }
}

}  // namespace

// Describes a run by its start, its direction, the direction into the room and its length. Lines
// run towards positive x or y on all four sides, so distances along a wall compare in the same
// way.
RoomView::WallLine RoomView::RunLine(const sim::RoomGrid& grid, const sim::WallRun& run) {
  const float x0 = sim::ToSingle(grid.X(run.Column)), x1 = sim::ToSingle(grid.X(run.Column + 1));
  const float y0 = sim::ToSingle(grid.Y(run.Row)), y1 = sim::ToSingle(grid.Y(run.Row + 1));
  // Cells are 2 wide, so a run of 3 cells is 6 long.
  const float length = static_cast<float>(run.Length) * 2.0f;
  switch (run.Side) {
    case sim::WallSide::North:
      return {{x0, y1}, {1.0f, 0.0f}, {0.0f, -1.0f}, length};
    case sim::WallSide::South:
      return {{x0, y0}, {1.0f, 0.0f}, {0.0f, 1.0f}, length};
    case sim::WallSide::East:
      return {{x1, y0}, {0.0f, 1.0f}, {-1.0f, 0.0f}, length};
    case sim::WallSide::West:
      return {{x0, y0}, {0.0f, 1.0f}, {1.0f, 0.0f}, length};
  }
  return {};
}

// Keeps the door positions sorted and the flush flags in the same order, which the wall filling
// relies on: 5 inserted into {2, 8} goes to index 1 in both lists.
void RoomView::InsertDoor(float t, bool flush) {
  const auto at = std::lower_bound(_at.begin(), _at.end(), t);
  // Taken before the insert, which may invalidate the iterator.
  const auto index = at - _at.begin();
  _at.insert(at, t);
  _atFlush.insert(_atFlush.begin() + index, flush);
}

float RoomView::DoorHalf(bool low, bool flush) const {
  // A low wall uses the recess width even for a flush door, so this test comes first.
  if (low) return sim::ToSingle(sim::Tuning::DoorRecessHalfWidth);
  if (flush && _kit->FlushArch.IsSet()) return _kit->FlushArch.ScaledSize().x / 2.0f;
  return BayHalfWidth();
}

void RoomView::DrawRun(const sim::RoomGrid& grid, const sim::WallRun& run) {
  const WallLine line = RunLine(grid, run);
  // Both lists are shared between walls. Decorate reads the positions gathered here, so they must
  // stay untouched until it has run.
  _at.clear();
  _atFlush.clear();
  for (const sim::DoorSlot& bay : _bays) {
    if (bay.Side != run.Side || bay.Bare) continue;
    const Vector2 r = ToV2(bay.Position) - line.Start;
    // Other runs on the same side may lie in a different row or column; a door has to be on this
    // line to cut it.
    if (std::abs(glm::dot(r, line.Into)) > 0.01f) continue;
    const float t = glm::dot(r, line.Along);
    if (t < 0.0f || t > line.Length) continue;
    InsertDoor(t, bay.Flush);
  }
  const bool low = run.Side == sim::WallSide::South;
  // Wall is filled between the door gaps. A run of 12 with a door at 6 and a half width of 1.5
  // gets 0 to 4.5 and 7.5 to 12.
  float cursor = 0.0f;
  for (std::size_t i = 0; i < _at.size(); ++i) {
    const float half = DoorHalf(low, _atFlush[i]);
    FillWallPlain(line, cursor, _at[i] - half, low);
    cursor = _at[i] + half;
  }
  FillWallPlain(line, cursor, line.Length, low);
  // Needs the high wall's doors; the low south wall stays bare.
  if (!low) Decorate(run.Side, line);
}

void RoomView::FillWallPlain(const WallLine& line, float a, float b, bool low) {
  const float span = b - a;
  // Also catches a negative span, which arises when a door gap reaches past the end of the wall or
  // into the gap before it.
  if (span <= 0.01f) return;
  // Counts cells of about 2. A full piece covers two and a half piece one: a span of 10 gives 5
  // cells and pieces of 4, 4 and 2, while 4.5 gives one full piece stretched to 4.5.
  const int n = std::max(1, static_cast<int>(std::nearbyint(span / 2.0f)));
  const float yaw = YawToFace(-line.Into);
  int cells = n;
  while (cells > 0) {
    const bool half = cells == 1;
    const ThemePiece* piece = nullptr;
    if (half)
      piece = low ? &_kit->LowWallHalf : &_kit->WallHalf;
    else if (low)
      piece = &_kit->LowWall;
    else
      piece = &Pick(_kit->Wall, line.Start + line.Along * a);
    const int covers = half ? 1 : 2;
    const float l = span * static_cast<float>(covers) / static_cast<float>(n);
    const Vector2 mid = line.Start + line.Along * (a + l / 2.0f);
    if (piece->IsSet()) {
      const Vector3 s = piece->ScaledSize();
      // Moved outwards by half its depth, so the inner face lies on the wall line and the
      // thickness stays outside the room.
      Put(*piece, mid - line.Into * (s.z / 2.0f), 0.0f, yaw, {l / s.x, 1.0f, 1.0f});
    }
    // Recorded for high walls even where the kit has no piece, with the middle of the stretch and
    // the direction into the room.
    if (!low) _floorAnchors.emplace_back(mid.x, mid.y, line.Into.x, line.Into.y);
    a += l;
    cells -= covers;
  }
}

// Collects the stretches taken by doors and standing props, turns the rest into free stretches,
// and fills those with torches and wall props.
void RoomView::Decorate(sim::WallSide side, const WallLine& line) {
  _blocked.clear();
  for (float t : _at) _blocked.emplace_back(t - BayKeepClear, t + BayKeepClear);
  for (const auto& [c, h] : _props) {
    const Vector2 r = c - line.Start;
    // Half the prop's size across the wall. A prop that touches the wall has its centre just this
    // far from the line; others do not block it.
    const float back = std::abs(line.Into.x) * h.x + std::abs(line.Into.y) * h.y;
    if (std::abs(glm::dot(r, line.Into) - back) > 0.1f) continue;
    const float o = glm::dot(r, line.Along);
    const float w = std::abs(line.Along.x) * h.x + std::abs(line.Along.y) * h.y + PropWallMargin;
    if (o + w > 0.0f && o - w < line.Length) _blocked.emplace_back(o - w, o + w);
  }
  // The sweep below needs the stretches ordered by their start.
  std::sort(_blocked.begin(), _blocked.end());
  _free.clear();
  float cursor = RunEndKeepClear;
  for (const auto& [lo, hi] : _blocked) {
    if (cursor < lo) _free.emplace_back(cursor, lo);
    // The maximum handles overlaps: after (2, 5), a nested (3, 4) must not pull the cursor back to
    // 4.
    cursor = std::max(cursor, hi);
  }
  if (cursor < line.Length - RunEndKeepClear)
    _free.emplace_back(cursor, line.Length - RunEndKeepClear);
  for (const auto& [lo, hi] : _free) {
    float g = lo;
    if (line.Length > 3.0f) {
      // Torch places are counted from the start of the wall, not of the free stretch, so the
      // spacing stays even across gaps.
      for (float v = 3.0f; v < line.Length; v += TorchSpacing) {
        // A torch needs its whole slot within the free stretch; otherwise this place is left out
        // and the next one keeps its position.
        if (v - TorchSlot < lo || v + TorchSlot > hi) continue;
        // The count runs across walls. Leaving the loop still lets the rest of the stretch be
        // filled with props below.
        if (_torches >= MaxTorches || !_kit->Torch.IsSet()) break;
        FillProps(side, line, g, v - TorchSlot);
        Hang(_kit->Torch, line.Start + line.Along * v, line.Into, TorchHeight, Made(DressTorch));
        ++_torches;
        // Props resume after the torch's slot, so they do not stand under it.
        g = v + TorchSlot;
      }
    }
    FillProps(side, line, g, hi);
  }
}

// Walks along a free stretch, choosing props by a hash of the position, with gaps of varying width
// and now and then some clutter between them.
void RoomView::FillProps(sim::WallSide side, const WallLine& line, float lo, float hi) {
  lo += 0.75f;
  // The count bounds the work should the widths and gaps be very small.
  for (int i = 0; i < 64 && lo < hi; ++i) {
    const Vector2 p = line.Start + line.Along * lo;
    const int h = Hash(p);
    const ThemeProp* prop = TryPick(_kit->WallRunProps, h, hi - lo, line.Length, side);
    // When nothing fits any more, the remainder gets at most one piece of clutter and the walk
    // ends.
    if (prop == nullptr) {
      PutClutter(line, lo, hi - lo, h);
      return;
    }
    const float w = prop->Piece.ScaledSize().x;
    PutProp(*prop, line.Start + line.Along * (lo + w / 2.0f), line.Along, line.Into);
    lo += w;
    // The hash adds at most 2.5 to the basic gap. For h = 768, 768 / 256 = 3 adds 1.875, and the
    // test below finds both its bits clear, so that gap gets clutter.
    const float gap = static_cast<float>((h / 256) % 5) * 0.625f + PropGap;
    // The shift makes the clutter choice depend on other bits than the test. Near the end the room
    // may be negative, which PutClutter turns down.
    if ((h & 0x30) == 0) PutClutter(line, lo, std::min(gap, hi - lo), h >> 12);
    lo += gap;
  }
}

// Chooses a starting prop by weight and then goes round the list until one meets the conditions.
// Null means that none does; a prop that fails passes its share to the next one that fits.
const ThemeProp* RoomView::TryPick(std::span<const ThemeProp> props, int h, float room,
                                   float runLength, sim::WallSide side) const {
  if (props.empty()) return nullptr;
  int total = 0;
  // Weights below 1 count as 1, here and in the draw, so the total is positive.
  for (const ThemeProp& p : props) total += std::max(p.Weight, 1);
  std::size_t start = 0;
  if (props.size() > 1) {
    // The mask removes the sign. With weights 3 and 1, remainders 0 to 2 start at the first prop
    // and 3 at the second.
    int r = (h & 0x7FFFFFFF) % total;
    for (start = 0; start + 1 < props.size(); ++start) {
      r -= std::max(props[start].Weight, 1);
      if (r < 0) break;
    }
  }
  for (std::size_t k = 0; k < props.size(); ++k) {
    const ThemeProp& p = props[(start + k) % props.size()];
    if (!p.Piece.IsSet() || p.Piece.ScaledSize().x > room || runLength < p.MinRun ||
        (p.NorthOnly && side != sim::WallSide::North) || (p.Lit && _lights >= MaxPropLights))
      continue;
    return &p;
  }
  return nullptr;
}

void RoomView::PutClutter(const WallLine& line, float at, float room, int h) {
  if (room < 0.3f) return;
  // The room is cut by 0.1 so that the centred piece keeps 0.05 free on both sides. The huge run
  // length and the north side switch off the conditions meant for wall props.
  const ThemeProp* pick = TryPick(_kit->FloorProps, h, room - 0.1f, 1e9f, sim::WallSide::North);
  if (pick != nullptr)
    PutProp(*pick, line.Start + line.Along * (at + room / 2.0f), line.Along, line.Into);
}

// The point lies on the wall line; the prop is moved into the room by half its depth so that its
// back touches the wall.
void RoomView::PutProp(const ThemeProp& prop, Vector2 point, Vector2 along, Vector2 into) {
  PieceMade made{};
  if (prop.Lit) {
    made = Made(DressLit);
    // Counted at placement, so the next TryPick already sees the limit.
    ++_lights;
  }
  const float bottom = prop.Mount == PropMount::Hung ? prop.Height : 0.0f;
  const Vector3 s = prop.Piece.ScaledSize();
  Vector2 pos = point + into * (s.z / 2.0f);
  // Standing props keep a small distance from the wall; hung ones stay flush.
  if (prop.Mount == PropMount::Floor) pos += into * 0.05f;
  const float yaw = YawToFace(into);
  Put(prop.Piece, pos, bottom, yaw, One, made);
  if (prop.Tops.empty()) return;
  const float spacing = prop.TopSpacing > 0.0f ? prop.TopSpacing : TopSpacing;
  // At least one top, even on a prop narrower than the spacing.
  const int count = std::max(1, static_cast<int>(std::floor(s.x / spacing)));
  const int h = Hash(point);
  for (int i = 0; i < count; ++i) {
    const ThemePiece& top = prop.Tops[static_cast<std::size_t>(((i + h) & 0x7FFFFFFF) %
                                                               static_cast<int>(prop.Tops.size()))];
    if (!top.IsSet()) continue;
    // Tops sit in the middle of equal shares: a width of 3 with three tops gives -1, 0 and 1.
    const float x = s.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - s.x / 2.0f;
    Put(top, pos + along * x, bottom + s.y, yaw, One);
  }
}

void RoomView::Hang(const ThemePiece& piece, Vector2 point, Vector2 into, float height,
                    PieceMade made) {
  Put(piece, point + into * (piece.ScaledSize().z / 2.0f), height, YawToFace(into), One, made);
}

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
// Side of a regular polygon drawn around a circle of radius rho, so the circle touches the sides
// at their middles: radius 10 with 8 sides gives about 8.28.
float RoundSide(float rho, int n) { return 2.0f * rho * std::tan(Pi / static_cast<float>(n)); }
// Number of sides from one torch to the next, rounded to come near the usual spacing.
int RoundInterval(float u) {
  return std::max(1, static_cast<int>(std::nearbyint(RoomView::TorchSpacing / u)));
}
}  // namespace

int RoomView::RoundSegments(float rho) noexcept {
  // Sides are about RoundPiece long; the minimum of 8 keeps a small room from looking too angular.
  return std::max(8, static_cast<int>(std::nearbyint(2.0f * Pi * rho / RoundPiece)));
}

// Uses the same side count and interval as DrawRoundWall, so the indices refer to the same sides.
// Doors and the torch limit are not considered here.
std::vector<int> RoomView::RoundTorchSlots(float rho) {
  const int n = RoundSegments(rho);
  const int k = RoundInterval(RoundSide(rho, n));
  std::vector<int> slots;
  for (int i = 0; i < n; ++i)
    if (i % k == 1) slots.push_back(i);
  return slots;
}

// Treats each side of the polygon as a short straight wall, with its own line, doors, props and
// perhaps a torch in the middle.
void RoomView::DrawRoundWall(Vector2 o, float rho) {
  const int n = RoundSegments(rho);
  const float u = RoundSide(rho, n);
  const int k = RoundInterval(u);
  // Sides are longer than the polygon's by the overlap at both ends, which closes the joints at
  // the corners.
  const float L = u + 2.0f * RoundOverlap;
  const float M = L / 2.0f;
  for (int i = 0; i < n; ++i) {
    // The half step aims at the middle of the side: with 8 sides the first lies at 22.5 degrees.
    const float theta = 2.0f * Pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const Vector2 d(std::cos(theta), std::sin(theta));
    WallLine line{{}, {-d.y, d.x}, -d, L};
    line.Start = o + d * rho - line.Along * (u / 2.0f + RoundOverlap);
    // Sides facing up by about 30 degrees or more form the low southern arc. The limit sits just
    // under 0.5, so a side at exactly 30 degrees is not lost to rounding.
    const bool low = line.Into.y > 0.499f;
    _at.clear();
    _atFlush.clear();
    const float half = DoorHalf(low, false);
    for (const sim::DoorSlot& bay : _bays) {
      if (bay.Bare) continue;
      const Vector2 r = ToV2(bay.Position) - line.Start;
      if (std::abs(glm::dot(r, line.Into)) > RoundBayReach) continue;
      const float t = glm::dot(r, line.Along);
      // A door may be centred just past the end of a side. Accepting it within its half width lets
      // it cut both sides at a corner.
      if (t < -half || t > L + half) continue;
      InsertDoor(t, false);
    }
    float cursor = 0.0f;
    for (float t : _at) {
      FillWallPlain(line, cursor, t - half, low);
      cursor = t + half;
    }
    FillWallPlain(line, cursor, L, low);
    if (low) continue;
    // A slanted side takes the name of the wall it most resembles, which decides whether props
    // meant for the north may stand there.
    const sim::WallSide side =
        std::abs(line.Into.y) >= std::abs(line.Into.x)
            ? (line.Into.y < 0.0f ? sim::WallSide::North : sim::WallSide::South)
            : (line.Into.x < 0.0f ? sim::WallSide::East : sim::WallSide::West);
    bool torch = i % k == 1 && _torches < RoundMaxTorches && _kit->Torch.IsSet();
    // A door near the middle leaves no room for the torch.
    for (float t : _at)
      if (std::abs(t - M) < BayKeepClear) torch = false;
    _blocked.clear();
    for (float t : _at) _blocked.emplace_back(t - BayKeepClear, t + BayKeepClear);
    // Reserved before the props are placed, so that they leave the middle free.
    if (torch) _blocked.emplace_back(M - TorchSlot, M + TorchSlot);
    std::sort(_blocked.begin(), _blocked.end());
    const float end = L - TorchSlot;
    float from = TorchSlot;
    for (const auto& [lo, hi] : _blocked) {
      // A blocked stretch may begin beyond the usable end, hence the clipping; remainders under
      // 0.5 stay empty.
      if (from < lo && std::min(lo, end) - from >= 0.5f)
        FillProps(side, line, from, std::min(lo, end));
      from = std::max(from, hi);
    }
    if (end - from >= 0.5f) FillProps(side, line, from, end);
    if (torch) {
      Hang(_kit->Torch, line.Start + line.Along * M, line.Into, TorchHeight, Made(DressTorch));
      ++_torches;
    }
  }
}

// Half extents in room axes, with the same depths as DrawProp: a Large slot 6 long gives (2, 3)
// along y and (3, 2) along x.
Vector2 RoomView::PropHalf(const sim::DressingSlot& slot) const {
  const float along = sim::ToSingle(slot.Length) / 2.0f;
  const bool narrow = slot.Stamp == sim::StampKind::Prop ||
                      slot.Stamp == sim::StampKind::PropLine ||
                      slot.Stamp == sim::StampKind::WallShelf;
  const float across = narrow ? 1.0f : 2.0f;
  return slot.Direction.Y != sim::SimScalar::Zero ? Vector2(across, along) : Vector2(along, across);
}

void RoomView::DrawCorner(const sim::RoomGrid& grid, const sim::DressingSlot& slot) {
  const Vector2 position = ToV2(slot.Position);
  // Reduced to signs, with zero counting as positive, so both parts are 1 or -1.
  const Vector2 dir(slot.Direction.X < sim::SimScalar::Zero ? -1.0f : 1.0f,
                    slot.Direction.Y < sim::SimScalar::Zero ? -1.0f : 1.0f);
  const ThemePiece& pillar = slot.Direction.Y > sim::SimScalar::Zero && _kit->LowCorner.IsSet()
                                 ? _kit->LowCorner
                                 : _kit->Corner;
  if (pillar.IsSet()) {
    const Vector3 s = pillar.ScaledSize();
    // The pillar goes half a unit away from the room, while the prop below is moved along dir to
    // the other side.
    Put(pillar, position - dir * 0.5f, 0.0f, 0.0f, {CornerSize / s.x, 1.0f, CornerSize / s.z});
  }
  if (_kit->CornerProps.empty()) return;
  // A prop slot close to the corner takes the room the corner prop would need; the pillar is
  // already in place.
  for (const auto& [c, h] : _props)
    if (std::abs(position.x - c.x) < h.x + CornerPropClear &&
        std::abs(position.y - c.y) < h.y + CornerPropClear)
      return;
  // Looks past the corner in y. Floor there means no wall stands behind the prop, so it is left
  // out.
  const Vector2 probe = position + Vector2(dir.x, -dir.y) * 0.5f;
  const int columns = grid.Columns, rows = grid.Rows;
  const int column = static_cast<int>(std::floor((static_cast<float>(columns) + probe.x) / 2.0f));
  const int row = static_cast<int>(std::floor((static_cast<float>(rows) + probe.y) / 2.0f));
  if (grid.IsFloor(column, row)) return;
  for (const sim::DoorSlot& bay : _bays) {
    if (bay.Bare) continue;
    for (const sim::Box& box : {bay.BrazierLeft(), bay.BrazierRight()}) {
      const Vector2 lo = ToV2(box.Min), hi = ToV2(box.Max);
      // Clamping gives the nearest point of the brazier's box. Squared distances are compared, so
      // 4 means closer than 2, and a corner inside the box gives 0.
      const Vector2 d = position - glm::clamp(position, lo, hi);
      if (glm::dot(d, d) < 4.0f) return;
    }
  }
  const int h = Hash(position);
  const ThemeProp* pick = TryPick(_kit->CornerProps, h, 1e9f, 1e9f, sim::WallSide::North);
  if (pick == nullptr) return;
  const Vector3 s = pick->Piece.ScaledSize();
  // Half the larger side plus a small margin, applied on both axes, since the prop stands
  // diagonally and its turned depth is not worked out.
  const float w = std::max(s.x, s.z) / 2.0f + 0.05f;
  Put(pick->Piece, position + dir * w, 0.0f, YawToFace(dir), One,
      pick->Lit ? Made(DressLit) : PieceMade{});
  // This prop does not pass through PutProp, so its light is counted here, before the second pick
  // checks the limit.
  if (pick->Lit) ++_lights;
  Vector2 along, into;
  // One bit of the hash decides along which of the two walls the second prop stands.
  if ((h & 8) != 0) {
    along = {0.0f, dir.y};
    into = {dir.x, 0.0f};
  } else {
    along = {dir.x, 0.0f};
    into = {0.0f, dir.y};
  }
  const ThemeProp* beside = TryPick(_kit->FloorProps, h / 32, 0.8f, 1e9f, sim::WallSide::North);
  // Starts 2w from the corner, where the first prop's space ends, and adds half the second prop's
  // width.
  if (beside != nullptr)
    PutProp(*beside, position + along * (2.0f * w + beside->Piece.ScaledSize().x / 2.0f), along,
            into);
}

// Positions and width come from the simulation, so the drawn pillars match the ones it uses; the
// corner piece is stretched to that width.
void RoomView::DrawGravePillars() {
  if (!_kit->Corner.IsSet()) return;
  const float width = sim::ToSingle(sim::Tuning::GravePillarHalf) * 2.0f;
  const Vector3 s = _kit->Corner.ScaledSize();
  _stamping = true;
  for (const sim::Vec2& p : sim::RoomGen::GravePillars(sim::Vec2::Zero))
    if (platform::GameObject* holder =
            Put(_kit->Corner, ToV2(p), 0.0f, 0.0f, {width / s.x, 1.15f, width / s.z}))
      _gravePillars.push_back(holder);
  _stamping = false;
}

void RoomView::DressTorch(void* target, platform::GameObject& holder) {
  auto& view = *static_cast<RoomView*>(target);
  const ThemePiece& torch = view._kit->Torch;
  const Vector3 c = torch.Centre, z = torch.Size;
  const float b = torch.Bottom;
  // Without a flame template the torch still gets its light.
  if (platform::GameObject* flame = view._kit->BrazierFlame.Get()) {
    platform::GameObject& copy = platform::Assets::Instantiate(*flame, &holder.Transform());
    copy.SetName("Torch Flame");
    // A copy of an inactive template would be inactive too.
    copy.SetActive(true);
    // Slightly below the top of the torch and a quarter of its depth forward, in the holder's
    // space.
    copy.Transform().SetLocalPosition({c.x, z.y + b - 0.1f, c.z + z.z * 0.25f});
    copy.Transform().SetLocalScale(Vector3(0.35f));
    Recolour(copy, TorchColour, view._tinted);
  }
  // The light is 0.4 above the flame and 0.3 further into the room, so it does not sit inside the
  // torch or the wall.
  AddLight(holder, {c.x, z.y + b + 0.3f, c.z + z.z * 0.25f + 0.3f}, TorchColour, 6.0f, 9.0f);
}

// Finds the box around the meshes of a finished prop and puts a candle light over the middle of
// its top.
void RoomView::DressLit(void* target, platform::GameObject& holder) {
  auto& view = *static_cast<RoomView*>(target);
  view._tinted.clear();
  CollectRenderers(holder, view._tinted);
  bool any = false;
  Vector3 lo(0.0f), hi(0.0f);
  // Mesh bounds are brought into the holder's space, so the result does not depend on where the
  // prop stands or how it is turned.
  const platform::Matrix4 toHolder = holder.Transform().WorldToLocal();
  for (platform::Renderer* renderer : view._tinted) {
    auto* mesh = dynamic_cast<platform::MeshRenderer*>(renderer);
    if (mesh == nullptr || mesh->SharedMesh() == nullptr) continue;
    const platform::Bounds b =
        mesh->SharedMesh()->Bounds().Transformed(toHolder * mesh->Transform().LocalToWorld());
    // The first box sets the limits; merging it with the zero start values would stretch the box
    // to the holder's origin.
    lo = any ? glm::min(lo, b.Min()) : b.Min();
    hi = any ? glm::max(hi, b.Max()) : b.Max();
    any = true;
  }
  if (!any) return;
  const Vector3 centre = (lo + hi) * 0.5f;
  AddLight(holder, {centre.x, hi.y + 0.25f, centre.z}, CandleColour, 1.5f, 3.5f);
}

}  // namespace presentation
