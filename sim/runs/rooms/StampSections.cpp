/*
 * Works out where the mirror images of a stamp lie. The factories cut a room into sections, each
 * with its own axis, and set a main axis for the whole room. A caller finds a stamp's section with
 * SectionOf and passes it to Orbit, which lists the stamp and its images; Side uses the main axis
 * alone. Positions across an axis are compared as sums of first and last cell, twice the centre,
 * so axes between two cells need no fractions.
 */
#include "sim/runs/rooms/StampSections.h"

#include <algorithm>

namespace sim {

namespace {

int SignOf(int v) noexcept { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// A Dais is addressed by its centre cell, one in from its bounds.
int OriginShift(StampKind kind) noexcept { return kind == StampKind::Dais ? 1 : 0; }

void AddDistinct(std::vector<StampSections::Image>& images, StampSections::Image image) {
  if (std::find(images.begin(), images.end(), image) == images.end()) images.push_back(image);
}

}  // namespace

StampSections StampSections::None() { return StampSections(Axis::Vertical, NoMainSum, Section()); }

// In whole numbers: 10 x 8 gives 40 <= 40 and is Horizontal, 10 x 9 gives 45 <= 40 and stays
// Vertical, as do squares and tall rectangles.
StampSections::Axis StampSections::RectAxis(int w, int h) noexcept {
  const int small = std::min(w, h);
  const int large = std::max(w, h);
  return w >= h && 5 * small <= 4 * large ? Axis::Horizontal : Axis::Vertical;
}

StampSections StampSections::Rectangle(int c0, int r0, int c1, int r1) {
  const Axis axis = RectAxis(c1 - c0 + 1, r1 - r0 + 1);
  StampSections sections(axis, axis == Axis::Horizontal ? r0 + r1 : c0 + c1, Section());
  sections._sections.emplace_back(c0, r0, c1, r1, axis);
  return sections;
}

// The corner's diagonal runs between the two arms and swaps their directions, so it serves as the
// main axis. The main sum of 0 is only a value other than NoMainSum; Side reads the corner
// instead.
StampSections StampSections::L(int c0, int r0, int size, int dx, int lx, int dy, int ly) {
  const Axis axis = dx * dy >= 1 ? Axis::Diagonal : Axis::AntiDiagonal;
  const Section corner(c0, r0, c0 + size - 1, r0 + size - 1, axis);
  StampSections sections(axis, 0, corner);
  sections._sections.push_back(corner);
  if (lx > 0) {
    // An arm to the left ends just before the corner: c0 = 10 and lx = 6 cover columns 4 to 9.
    const int start = dx >= 1 ? c0 + size : c0 - lx;
    sections._sections.emplace_back(start, r0, start + lx - 1, r0 + size - 1, Axis::Horizontal);
  }
  if (ly > 0) {
    const int start = dy >= 1 ? r0 + size : r0 - ly;
    sections._sections.emplace_back(c0, start, c0 + size - 1, start + ly - 1, Axis::Vertical);
  }
  return sections;
}

StampSections StampSections::Cross(int c0, int r0, int size, int west, int east, int south,
                                   int north) {
  const int c1 = c0 + size - 1;
  const int r1 = r0 + size - 1;
  StampSections sections(Axis::Vertical, c0 + c1, Section());
  sections._sections.emplace_back(c0, r0, c1, r1, Axis::Square);
  // An arm of length 0 ends one cell before it starts, so no rectangle fits in it and SectionOf
  // passes over it.
  sections._sections.emplace_back(c0 - west, r0, c0 - 1, r1, Axis::Horizontal);
  sections._sections.emplace_back(c1 + 1, r0, c1 + east, r1, Axis::Horizontal);
  sections._sections.emplace_back(c0, r0 - south, c1, r0 - 1, Axis::Vertical);
  sections._sections.emplace_back(c0, r1 + 1, c1, r1 + north, Axis::Vertical);
  return sections;
}

int StampSections::SectionOf(int c0, int r0, int c1, int r1) const noexcept {
  for (std::size_t i = 0; i < _sections.size(); ++i) {
    const Section& s = _sections[i];
    if (s.C0 <= c0 && c1 <= s.C1 && s.R0 <= r0 && r1 <= s.R1) return static_cast<int>(i);
  }
  return -1;
}

int StampSections::Side(int c0, int r0, int c1, int r1) const noexcept {
  // Must come first: subtracting NoMainSum, the smallest int, could overflow. Side 0 everywhere
  // also switches off the balance of props.
  if (_mainSum == NoMainSum) return 0;
  switch (_mainAxis) {
    case Axis::Vertical:
      // For columns 0 to 9 the sum is 9: a prop on columns 2 to 3 gives 5 and side -1, one on 4 to
      // 5 gives 9 and side 0.
      return SignOf((c0 + c1) - _mainSum);
    case Axis::Horizontal:
      return SignOf((r0 + r1) - _mainSum);
    case Axis::Diagonal:
      return SignOf((c0 + c1 - 2 * _mainConnector.C0) - (r0 + r1 - 2 * _mainConnector.R0));
    case Axis::AntiDiagonal:
    case Axis::Square:
      break;
  }
  return SignOf((c0 + c1) + (r0 + r1) - 2 * (_mainConnector.C0 + _mainConnector.R1));
}

StampSections::Image StampSections::Twin(const Section& section, StampKind kind, bool vertical,
                                         int c0, int r0, int c1, int r1) noexcept {
  int tc = 0;
  int tr = 0;
  bool tv = false;
  switch (section.Axis) {
    case Axis::Vertical:
      // The image's low edge comes from the stamp's high edge: in columns 0 to 9, a stamp on 2 to
      // 3 lands on 9 - 3 = 6, so 6 to 7.
      tc = section.C0 + section.C1 - c1;
      tr = r0;
      tv = vertical;
      break;
    case Axis::Horizontal:
      tc = c0;
      tr = section.R0 + section.R1 - r1;
      tv = vertical;
      break;
    case Axis::Diagonal:
      // Swaps the column and row offsets within the section, which also turns the stamp.
      tc = section.C0 + (r0 - section.R0);
      tr = section.R0 + (c0 - section.C0);
      tv = !vertical;
      break;
    case Axis::AntiDiagonal:
    case Axis::Square:  // never asked for; treated as the anti-diagonal
      tc = section.C0 + (section.R1 - r1);
      tr = section.R0 + (section.C1 - c1);
      tv = !vertical;
      break;
  }
  const int d = OriginShift(kind);
  tc += d;
  tr += d;
  // A square stamp mapped onto itself is the same stamp.
  if (c1 - c0 == r1 - r0 && tc == c0 + d && tr == r0 + d) tv = vertical;
  return Image(tc, tr, tv);
}

// Takes footprint bounds but returns anchors, with the stamp itself first; Attempt relies on that
// order.
void StampSections::Orbit(const Section& section, StampKind kind, bool vertical, int c0, int r0,
                          int c1, int r1, std::vector<Image>& images) {
  images.clear();
  const int d = OriginShift(kind);
  const Image self(c0 + d, r0 + d, vertical);
  images.push_back(self);
  if (section.Axis == Axis::Square) {
    const int n = section.C1 - section.C0;
    const int x0 = c0 - section.C0;
    const int x1 = c1 - section.C0;
    const int y0 = r0 - section.R0;
    const int y1 = r1 - section.R0;
    const bool flipped = c1 - c0 == r1 - r0 ? vertical : !vertical;
    // The first three entries are the two flips and the half turn, which keep the orientation; the
    // other four swap columns and rows. With n = 6, a single cell at offset (0, 0) yields just the
    // four corners once repeats are dropped.
    const int xs[7] = {n - x1, x0, n - x1, y0, n - y1, y0, n - y1};
    const int ys[7] = {y0, n - y1, n - y1, x0, x0, n - x1, n - x1};
    for (int k = 0; k < 7; ++k)
      AddDistinct(images, Image(section.C0 + d + xs[k], section.R0 + d + ys[k],
                                k < 3 ? vertical : flipped));
    return;
  }
  const Image twin = Twin(section, kind, vertical, c0, r0, c1, r1);
  // A stamp centred on the axis is its own twin and must be listed once, or it would be placed
  // twice.
  if (twin != self) images.push_back(twin);
}

}  // namespace sim
