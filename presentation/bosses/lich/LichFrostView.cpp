/*
 * Keeps the boss's list of frost patches in step with three distance grids and the floor mesh
 * built from them. Draw fits the grid to the boss's seat, compares a hash of the patch list with
 * the last one, and hands a changed, non-empty list to Update. Update sorts the differences into
 * areas to clear and stretches to add, stamps them into the grids, then remeshes each touched
 * block once. Stamping can only lower a grid value, so taking frost away means resetting an area
 * to Far and stamping again the patches that reach it. A hash of 0 marks the state as unprocessed,
 * which makes the next Draw take the list up afresh.
 */
#include "presentation/bosses/lich/LichFrostView.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using sim::FrostPatch;
using sim::FrostShape;
using sim::SimScalar;
using sim::Vec2;

namespace {

// The row's x interval inside the capsule (a, b, radius w) at height y.
bool Span(float ax, float ay, float bx, float by, float w, float y, float& lo, float& hi) {
  // The interval starts inverted, so a row that misses the capsule leaves lo above hi and the
  // final test returns false. Otherwise it is the union of both end discs and the straight middle.
  // From (0,0) to (4,0) with w 1 at y 0.6, the discs give -0.8..0.8 and 3.2..4.8, the middle 0..4,
  // together -0.8..4.8.
  lo = std::numeric_limits<float>::infinity();
  hi = -std::numeric_limits<float>::infinity();
  const auto cap = [&](float cx, float cy) {
    const float dy = y - cy;
    if (dy * dy > w * w) return;
    const float half = std::sqrt(w * w - dy * dy);
    lo = std::min(lo, cx - half);
    hi = std::max(hi, cx + half);
  };
  cap(ax, ay);
  cap(bx, by);
  const float dx = bx - ax, dyl = by - ay;
  const float length = std::sqrt(dx * dx + dyl * dyl);
  // With both ends at one point there is no direction to divide by, and the discs already cover
  // the shape.
  if (length > 1e-6f) {
    const float ux = dx / length, uy = dyl / length;
    float s0 = -std::numeric_limits<float>::infinity();
    float s1 = std::numeric_limits<float>::infinity();
    bool none = false;
    // factor (x - ax) + constant within low..high, for x along the row.
    const auto clip = [&](float factor, float constant, float low, float high) {
      // The row runs parallel to this pair of limits, so x cannot matter: the whole row is either
      // within them or out.
      if (std::abs(factor) < 1e-6f) {
        none = none || constant < low || constant > high;
        return;
      }
      float x0 = (low - constant) / factor + ax;
      float x1 = (high - constant) / factor + ax;
      if (x0 > x1) std::swap(x0, x1);
      s0 = std::max(s0, x0);
      s1 = std::min(s1, x1);
    };
    // The first limit keeps the projection on the axis between the two ends, the second keeps the
    // distance across the axis within w.
    clip(ux, (y - ay) * uy, 0.0f, length);
    clip(-uy, (y - ay) * ux, -w, w);
    if (!none && s0 <= s1) {
      lo = std::min(lo, s0);
      hi = std::max(hi, s1);
    }
  }
  return lo <= hi;
}

}  // namespace

// No list and an empty list both give 1, and a real list never gives less than 2, so a result
// can't be mistaken for the 0 that EnsureGrid and Clear store. Order counts: the same patches in
// another order hash differently.
std::uint32_t LichFrostView::Signature(const std::vector<FrostPatch>* patches) {
  if (patches == nullptr || patches->empty()) return 1u;
  std::uint32_t h = static_cast<std::uint32_t>(patches->size()) ^ 2166136261u;
  const auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 16777619u; };
  for (const FrostPatch& p : *patches) {
    mix(static_cast<std::uint32_t>(p.Shape));
    for (const float v : {F(p.A.X), F(p.A.Y), F(p.B.X), F(p.B.Y), F(p.HalfWidth)})
      mix(std::bit_cast<std::uint32_t>(v));
  }
  return h < 3u ? 2u : h;
}

bool LichFrostView::Same(const FrostPatch& a, const FrostPatch& b) {
  return a.Shape == b.Shape && a.A == b.A && a.B == b.B && a.HalfWidth == b.HalfWidth;
}

// Projects the old end onto the new line and refuses if it lies more than 0.00001 off it, or if
// the strip got shorter. A strip from (0,0) to (2,0) that now ends at (3,0) yields the extension
// (2,0) to (3,0), which Update can stamp without clearing anything.
bool LichFrostView::Grown(const FrostPatch& was, const FrostPatch& now, FrostPatch& extension) {
  if (was.Shape != FrostShape::Strip || now.Shape != FrostShape::Strip) return false;
  if (!(was.A == now.A) || !(was.HalfWidth == now.HalfWidth)) return false;
  const float nx = F(now.B.X) - F(now.A.X), ny = F(now.B.Y) - F(now.A.Y);
  const float ox = F(was.B.X) - F(was.A.X), oy = F(was.B.Y) - F(was.A.Y);
  const float length = std::sqrt(nx * nx + ny * ny);
  if (length < 0.0001f || length < std::sqrt(ox * ox + oy * oy)) return false;
  const float t = Clamp01((ox * nx + oy * ny) / (length * length));
  const float ex = ox - nx * t, ey = oy - ny * t;
  if (std::sqrt(ex * ex + ey * ey) > 0.00001f) return false;
  extension = now;
  extension.A = was.B;
  return true;
}

// Boxes that merely touch count as meeting, so a patch ending exactly on a cleared border is
// stamped again.
bool LichFrostView::Meets(const Box& a, const Box& b) noexcept {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

Vec2 LichFrostView::Point(int column, int row) const {
  return {_gridX[static_cast<std::size_t>(column)], _gridY[static_cast<std::size_t>(row)]};
}

// Does nothing while the seat stays put. A moved seat invalidates every grid value, so all
// per-point and per-block state is sized and reset here together.
void LichFrostView::EnsureGrid(Vec2 seat) {
  if (_n > 0 && seat == _seat) return;
  _seat = seat;
  const float R = F(sim::Tuning::BossArenaRadius + SimScalar(3));
  const float c = F(sim::RoomGrid::CellSize);
  // The origin is snapped down to a whole cell, which keeps block borders on multiples of the cell
  // size wherever the seat is.
  _origin = Vec2(sim::FromSingle(c * std::floor((F(seat.X) - R) / c)),
                 sim::FromSingle(c * std::floor((F(seat.Y) - R) / c)));
  // The grid is square and sized from X alone. The spare block covers Y, whose snap can differ
  // from X's by less than one cell.
  _blocks = static_cast<int>(std::ceil((R + F(seat.X) - F(_origin.X)) / c)) + 1;
  // Neighbouring blocks share their border points, hence the one extra: 3 blocks need 49 points a
  // side.
  _n = Block * _blocks + 1;
  const std::size_t n = static_cast<std::size_t>(_n);
  _gridX.resize(n);
  _gridY.resize(n);
  _boxXX.assign(n, SimScalar{});
  _boxXY.assign(n, SimScalar{});
  _stampX.assign(n, 0.0f);
  _localX.resize(n);
  _localZ.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    _gridX[k] = sim::FromSingle(F(_origin.X) + static_cast<float>(k) * Step);
    _gridY[k] = sim::FromSingle(F(_origin.Y) + static_cast<float>(k) * Step);
    _localX[k] = F(_gridX[k]) - _rootAt.x;
    _localZ[k] = F(_gridY[k]) - _rootAt.z;
  }
  _seatDX.resize(n);
  _seatDY.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    _seatDX[k] = F(_gridX[k]) - F(seat.X);
    _seatDY[k] = F(_gridY[k]) - F(seat.Y);
  }
  _frost.assign(n * n, Far);
  _blastD.assign(n * n, Far);
  _blastQ.assign(n * n, Far);
  _index.assign(n * n, -1);
  const std::size_t blocks = static_cast<std::size_t>(_blocks * _blocks);
  // Old pieces must go to the waiting pool before _pieces is cleared, or their storage would be
  // freed with it. The pool is then topped up to at least one piece a block.
  for (std::size_t b = 0; b < _pieces.size(); ++b) ThawPiece(b);
  _thawedPieces.reserve(std::max(blocks, _thawedPieces.size()));
  while (_thawedPieces.size() < blocks) _thawedPieces.push_back(MadePiece());
  _pieces.clear();
  _pieces.resize(blocks);
  _dirtyBlock.assign(blocks, false);
  _blastBlock.assign(blocks, false);
  // Every block's rim is made with the grid, so the Shatter blast's first
  // rims grow nothing; a new grid keeps those made.
  _rims.resize(blocks);
  for (std::unique_ptr<Rim>& rim : _rims)
    if (rim == nullptr) rim = MadeRim();
  _rimValid.assign(blocks, false);
  _packedVertexAt.assign(blocks, 0);
  _packedIndexAt.assign(blocks, 0);
  _dirtyBlocks.clear();
  _packedValid = false;
  // With the hash at 0 and _drawn empty, the next non-empty list goes through a full rebuild.
  _sig = 0;
  _blastBuilt = false;
  _drawn.clear();
}

// Bounds the blast capsule plus Margin, the same width Stamp writes, so clearing this box covers
// everything the patch may have stamped.
LichFrostView::Box LichFrostView::Reach(const FrostPatch& patch) const {
  const sim::Capsule blast = sim::LichFrost::Blast(patch);
  const float r = F(blast.Radius) + Margin;
  return {std::min(F(blast.A.X), F(blast.B.X)) - r, std::min(F(blast.A.Y), F(blast.B.Y)) - r,
          std::max(F(blast.A.X), F(blast.B.X)) + r, std::max(F(blast.A.Y), F(blast.B.Y)) + r};
}

// Rounds outward to grid indices; the factor 8 is 1 / Step. With the origin at -20, x from -3.3 to
// -2.9 gives columns 133 to 137. Clamping happens before the cast to int, so a box off the grid
// collapses onto its edge instead of giving an invalid index.
void LichFrostView::Range(const Box& box, int& c0, int& r0, int& c1, int& r1) const {
  const float ox = F(_origin.X), oy = F(_origin.Y);
  const auto clampIndex = [this](float v) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(_n - 1)));
  };
  c0 = clampIndex(std::floor((box[0] - ox) * 8.0f));
  c1 = clampIndex(std::ceil((box[2] - ox) * 8.0f));
  r0 = clampIndex(std::floor((box[1] - oy) * 8.0f));
  r1 = clampIndex(std::ceil((box[3] - oy) * 8.0f));
}

void LichFrostView::MarkBlock(int block) {
  const std::size_t b = static_cast<std::size_t>(block);
  // The rim goes stale even if the block is already queued. The flag below just keeps a block from
  // entering the queue twice.
  _rimValid[b] = false;
  if (_dirtyBlock[b]) return;
  _dirtyBlock[b] = true;
  _dirtyBlocks.push_back(block);
}

void LichFrostView::MarkBlocks(int c0, int r0, int c1, int r1) {
  // A border point belongs to the blocks on both sides, so the low end steps back by one: column
  // 16 alone gives blocks 0 and 1.
  const int bc0 = std::max(0, (c0 - 1) / Block), bc1 = std::min(_blocks - 1, c1 / Block);
  const int br0 = std::max(0, (r0 - 1) / Block), br1 = std::min(_blocks - 1, r1 / Block);
  for (int br = br0; br <= br1; ++br)
    for (int bc = bc0; bc <= bc1; ++bc) MarkBlock(br * _blocks + bc);
}

// Merges one patch into the fields by minimum, within the given columns and rows, so overlapping
// patches keep the nearest value and stamping twice is harmless. With mark set, it flags just the
// blocks where a value really dropped; otherwise the caller must mark them.
void LichFrostView::Stamp(const FrostPatch& patch, int c0, int c1, int r0, int r1, bool mark) {
  const sim::Capsule blast = sim::LichFrost::Blast(patch);
  const float rb = F(blast.Radius);
  const float w = rb + Margin;
  const float ax = F(blast.A.X), ay = F(blast.A.Y), bx = F(blast.B.X), by = F(blast.B.Y);
  const float dx = bx - ax, dy = by - ay;
  const bool box = patch.Shape == FrostShape::Box;
  Vec2 axis(SimScalar(1), SimScalar(0));
  SimScalar halfLength = patch.B.Length();
  // For a box, A is the centre and B runs from it to the middle of an end, so its length is half
  // the box's. A zero B has no direction and keeps the X axis.
  if (box && patch.B.LengthSquared() > SimScalar::Zero) axis = patch.B.Normalized();
  const float hw = F(patch.HalfWidth);
  const float half = F(halfLength);
  // These terms depend on the column alone and are worked out once here rather than again for each
  // row.
  for (int k = c0; k <= c1; ++k) {
    const std::size_t ks = static_cast<std::size_t>(k);
    _stampX[ks] = F(_gridX[ks] - blast.A.X);
    if (box) {
      _boxXX[ks] = (_gridX[ks] - patch.A.X) * axis.X;
      _boxXY[ks] = (_gridX[ks] - patch.A.X) * axis.Y;
    }
  }
  const float ox = F(_origin.X), oy = F(_origin.Y);
  r1 = std::min(r1, static_cast<int>(std::ceil((w + std::max(ay, by) - oy) * 8.0f)));
  r0 = std::max(r0, static_cast<int>(std::floor((std::min(ay, by) - w - oy) * 8.0f)));
  if (r0 > r1) return;
  const float FF = dx * dx + dy * dy;
  // Strips run to the arena's edge and their ends and blast reach past it;
  // both fields are cut at the edge, so nothing is drawn beyond the wall.
  const float edge = F(sim::Tuning::BossArenaRadius);
  for (int j = r0; j <= r1; ++j) {
    const float y = static_cast<float>(j) * Step + oy;
    float lo = 0.0f, hi = 0.0f;
    // Span uses the blast radius plus Margin, so values continue a little past the edge; points
    // farther out keep what they had.
    if (!Span(ax, ay, bx, by, w, y, lo, hi)) continue;
    const int first = std::max(c0, static_cast<int>(std::ceil((lo - ox) * 8.0f)));
    const int last = std::min(c1, static_cast<int>(std::floor((hi - ox) * 8.0f)));
    const std::size_t js = static_cast<std::size_t>(j);
    const float H = F(_gridY[js] - blast.A.Y);
    const SimScalar ry = _gridY[js] - patch.A.Y;
    const float seatDY = _seatDY[js];
    // Both ranges start empty and widen over the columns that changed, so an untouched row marks
    // nothing.
    int frostLo = last + 1, frostHi = first - 1, blastLo = last + 1, blastHi = first - 1;
    for (int k = first; k <= last; ++k) {
      const std::size_t ks = static_cast<std::size_t>(k);
      const float sx = _stampX[ks];
      // A blast capsule of no length is measured as a disc around A, which avoids dividing by
      // zero.
      const float t = FF > 1e-10f ? Clamp01((H * dy + sx * dx) / FF) : 0.0f;
      const float ex = sx - dx * t, ey = H - dy * t;
      const float dist = std::sqrt(ex * ex + ey * ey);
      float value = dist - hw;
      if (box) {
        const float along = F(_boxXX[ks] + ry * axis.Y);
        const float across = F(_boxXY[ks] - ry * axis.X);
        const float qa = std::abs(along) - half, qc = std::abs(across) - hw;
        // Signed distance to the box: negative inside, straight-line distance outside. With half 2
        // and hw 0.5, a point 2.3 along and 0.9 across gives 0.3 and 0.4, so 0.5; one at 1 and 0.2
        // gives -0.3.
        value =
            std::min(std::max(qa, qc), 0.0f) + std::sqrt(std::max(qa, 0.0f) * std::max(qa, 0.0f) +
                                                         std::max(qc, 0.0f) * std::max(qc, 0.0f));
      }
      const float seatDX = _seatDX[ks];
      const float beyond = std::sqrt(seatDX * seatDX + seatDY * seatDY) - edge;
      // Taking the larger value intersects the frost with the arena: a point 0.5 m deep in a patch
      // but 0.1 m beyond the edge becomes 0.1, outside.
      value = std::max(value, beyond);
      const std::size_t at = js * static_cast<std::size_t>(_n) + ks;
      if (value < _frost[at]) {
        _frost[at] = value;
        frostLo = std::min(frostLo, k);
        frostHi = std::max(frostHi, k);
      }
      const float bd = std::max(dist - rb, beyond);
      if (bd < _blastD[at]) {
        _blastD[at] = bd;
        blastLo = std::min(blastLo, k);
        blastHi = std::max(blastHi, k);
      }
      // The share is 0 on the capsule's axis and 1 at the blast radius. Unlike the two distances,
      // it is not cut at the arena's edge.
      _blastQ[at] = std::min(_blastQ[at], dist / std::max(rb, 0.001f));
    }
    if (!mark) continue;
    if (frostLo <= frostHi) MarkBlocks(frostLo, j, frostHi, j);
    // A change in the blast distance alone makes rims stale but does not queue the floor for
    // remeshing.
    if (blastLo <= blastHi) {
      const int bc0 = std::max(0, (blastLo - 1) / Block),
                bc1 = std::min(_blocks - 1, blastHi / Block);
      const int br0 = std::max(0, (j - 1) / Block), br1 = std::min(_blocks - 1, j / Block);
      for (int br = br0; br <= br1; ++br)
        for (int bc = bc0; bc <= bc1; ++bc)
          _rimValid[static_cast<std::size_t>(br * _blocks + bc)] = false;
    }
  }
}

void LichFrostView::FullRebuild(const std::vector<FrostPatch>& patches) {
  std::fill(_frost.begin(), _frost.end(), Far);
  std::fill(_blastD.begin(), _blastD.end(), Far);
  std::fill(_blastQ.begin(), _blastQ.end(), Far);
  // Blocks that hold a piece are queued even if no new patch reaches them, so that frost which has
  // gone leaves the mesh too.
  for (int b = 0; b < _blocks * _blocks; ++b)
    if (_pieces[static_cast<std::size_t>(b)] != nullptr) MarkBlock(b);
  std::fill(_rimValid.begin(), _rimValid.end(), false);
  for (const FrostPatch& p : patches) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    Range(Reach(p), c0, r0, c1, r1);
    Stamp(p, c0, c1, r0, r1, false);
    MarkBlocks(c0, r0, c1, r1);
  }
  _lastFull = true;
}

// Expects a non-empty list, since it reads the front patch. Each new patch is matched to an old
// one by position: equal ones are skipped, lengthened strips add their extension, and other
// changes dirty the box around both old and new.
void LichFrostView::Update(const std::vector<FrostPatch>& patches) {
  _dirty.clear();
  _grown.clear();
  _lastFull = false;
  ++_updates;
  const std::size_t size = _drawn.size();
  const std::size_t count = patches.size();
  bool full = size == 0;
  if (!full) {
    std::size_t offset = 0;
    // Finds how many patches were dropped from the front, so the rest still line up. Going from P,
    // Q, R to Q, R, S gives offset 1: P's area is dirtied, Q and R match, and S is added as new.
    if (!Same(patches.front(), _drawn.front()) && size > 1)
      for (std::size_t k = 1; k < std::min<std::size_t>(size, 49); ++k)
        if (Same(patches.front(), _drawn[k])) {
          for (std::size_t d = 0; d < k; ++d) _dirty.push_back(Reach(_drawn[d]));
          offset = k;
          break;
        }
    for (std::size_t i = 0; i < count && _dirty.size() < 49; ++i) {
      const std::size_t j = offset + i;
      FrostPatch extension;
      if (j >= size) {
        _grown.push_back(patches[i]);
      } else if (Same(patches[i], _drawn[j])) {
        continue;
      } else if (Grown(_drawn[j], patches[i], extension)) {
        _grown.push_back(extension);
      } else {
        const Box a = Reach(patches[i]), b = Reach(_drawn[j]);
        _dirty.push_back({std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]),
                          std::max(a[3], b[3])});
      }
    }
    // Old patches past the end of the new list are gone. Collecting stops at 49 areas, which is
    // enough to force the full rebuild.
    for (std::size_t j = offset + count; j < size && _dirty.size() <= MaxDirty; ++j)
      _dirty.push_back(Reach(_drawn[j]));
    full = full || _dirty.size() > MaxDirty;
  }
  if (full) {
    FullRebuild(patches);
  } else {
    _reach.clear();
    for (const FrostPatch& p : patches) _reach.push_back(Reach(p));
    for (const Box& box : _dirty) {
      int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      Range(box, c0, r0, c1, r1);
      for (int j = r0; j <= r1; ++j) {
        const std::size_t row = static_cast<std::size_t>(j) * static_cast<std::size_t>(_n);
        std::fill(_frost.begin() + static_cast<std::ptrdiff_t>(row + c0),
                  _frost.begin() + static_cast<std::ptrdiff_t>(row + c1 + 1), Far);
        std::fill(_blastD.begin() + static_cast<std::ptrdiff_t>(row + c0),
                  _blastD.begin() + static_cast<std::ptrdiff_t>(row + c1 + 1), Far);
        std::fill(_blastQ.begin() + static_cast<std::ptrdiff_t>(row + c0),
                  _blastQ.begin() + static_cast<std::ptrdiff_t>(row + c1 + 1), Far);
      }
      // The range snaps outward to grid points: a patch reaching only those
      // points past the box was cleared there too and is stamped again.
      const Box cleared{
          F(_gridX[static_cast<std::size_t>(c0)]), F(_gridY[static_cast<std::size_t>(r0)]),
          F(_gridX[static_cast<std::size_t>(c1)]), F(_gridY[static_cast<std::size_t>(r1)])};
      // Every patch that reaches the cleared area is restored, changed or not, and clipped to that
      // area.
      for (std::size_t i = 0; i < patches.size(); ++i)
        if (Meets(_reach[i], cleared)) Stamp(patches[i], c0, c1, r0, r1, false);
      MarkBlocks(c0, r0, c1, r1);
    }
    for (const FrostPatch& p : _grown) {
      int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      Range(Reach(p), c0, r0, c1, r1);
      Stamp(p, c0, c1, r0, r1, true);
    }
  }
  _drawn = patches;
  _lastDirty = _dirtyBlocks;
  // Meshing waits until all stamping is done, so a block touched by several areas is meshed once.
  // Combine gets the lowest block changed, or the block count if there was none.
  int first = _blocks * _blocks;
  for (const int b : _dirtyBlocks) {
    MeshBlock(b);
    _dirtyBlock[static_cast<std::size_t>(b)] = false;
    first = std::min(first, b);
  }
  _dirtyBlocks.clear();
  Combine(first);
}

void LichFrostView::Draw(const sim::SimWorld& world, float renderTick, float now) {
  const sim::BossState* boss = world.Boss.get();
  const std::vector<FrostPatch>* patches = nullptr;
  // Without a boss the last grid stays, so frost that has just gone can still fade on it.
  if (boss != nullptr) {
    if (boss->Kind == sim::EnemyKind::CatacombBoss) patches = &boss->Lich.Frost;
    EnsureGrid(boss->Seat);
  }
  _now = now;
  if (_n == 0) return;
  FindKit();
  const std::uint32_t sig = Signature(patches);
  if (sig != _sig) {
    _sig = sig;
    if (patches != nullptr && !patches->empty()) {
      Update(*patches);
      _patches = *patches;
      _hasFrost = true;
      _blastBuilt = false;
      _goneAt = -std::numeric_limits<float>::infinity();
    } else {
      // The fields are left as they are; emptying _drawn makes the next frost rebuild them in
      // full.
      _drawn.clear();
      // The time is taken on the change from frost to none, so a list that was empty from the
      // start begins no fade.
      if (_hasFrost) {
        _hasFrost = false;
        _goneAt = now;
      }
    }
  }
  float p = 0.0f;
  const bool windUp = boss != nullptr && _hasFrost &&
                      boss->Ai.State.Attack == sim::AiAttack::Shatter &&
                      boss->Ai.State.Stage == sim::AiStage::WindUp;
  if (windUp) p = Clamp01(StateClock::Phase(boss->Ai, renderTick));
  // After the frost goes, 0.1 s of the 0.4 s fade leaves 0.75. A _goneAt of minus infinity gives
  // 0.
  _strength = _hasFrost ? 1.0f : 1.0f - Clamp01((now - _goneAt) / GoneSeconds);
  // Squaring holds the glow back early in the wind-up: halfway it is 1.175, at the end 1.7.
  _glow = 1.0f + ChargeGlow * p * p;
  PaintFrost(_strength, _glow);
  DrawBlast(windUp ? boss : nullptr, renderTick, now, p);
}

bool LichFrostView::TryShattered(std::vector<FrostPatch>& patches, float now) const {
  // The output is overwritten even when the answer is false.
  patches = _patches;
  return !_patches.empty() && (_hasFrost || now - _goneAt < ShatteredGrace);
}

void LichFrostView::Clear() {
  _hasFrost = false;
  _goneAt = -std::numeric_limits<float>::infinity();
  // The grids and _drawn survive a Clear, so if the same list comes back, Update finds no
  // difference and stamps nothing.
  _sig = 0;
  _strength = 0.0f;
  PaintFrost(0.0f, 1.0f);
  HideBlast();
  _patches.clear();
}

}  // namespace presentation
