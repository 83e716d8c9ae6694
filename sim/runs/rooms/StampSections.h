#pragma once
// The symmetry of a room for stone stamps: rectangular sections of the grid,
// each with its own mirror axis, and one main axis that splits the room into
// two sides. Rectangles are inclusive grid cells.
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/space/RoomLayout.h"

namespace sim {

class StampSections {
 public:
  enum class Axis : std::int32_t {
    Vertical = 0,      // mirrors left-right across a vertical line
    Horizontal = 1,    // mirrors top-bottom across a horizontal line
    Diagonal = 2,      // across the slope +1 line through (C0, R0)
    AntiDiagonal = 3,  // across the slope -1 line through (C0, R1)
    Square = 4,        // all eight symmetries of a square
  };

  struct Section {
    int C0 = 0;
    int R0 = 0;
    int C1 = 0;
    int R1 = 0;
    StampSections::Axis Axis = StampSections::Axis::Vertical;

    constexpr Section() noexcept = default;
    constexpr Section(int c0, int r0, int c1, int r1, StampSections::Axis axis) noexcept
        : C0(c0), R0(r0), C1(c1), R1(r1), Axis(axis) {}

    friend constexpr bool operator==(const Section&, const Section&) = default;
  };

  // A stamp's origin and orientation.
  struct Image {
    int Column = 0;
    int Row = 0;
    bool Vertical = false;

    constexpr Image() noexcept = default;
    constexpr Image(int column, int row, bool vertical) noexcept
        : Column(column), Row(row), Vertical(vertical) {}

    friend constexpr bool operator==(const Image&, const Image&) = default;
  };

  // Marks a room without a main axis.
  static constexpr int NoMainSum = INT_MIN;

  // Starts without sections.
  StampSections(Axis mainAxis, int mainSum, Section connector) noexcept
      : _mainAxis(mainAxis), _mainSum(mainSum), _mainConnector(connector) {}

  // No symmetry: no sections and no main axis.
  static StampSections None();
  // Horizontal when the rectangle is at least 1.25 times as wide as tall.
  static Axis RectAxis(int w, int h) noexcept;
  // One section over the inclusive rectangle.
  static StampSections Rectangle(int c0, int r0, int c1, int r1);
  // The corner square at (c0, r0) and its two arms; dx and dy (+1 or -1)
  // are the directions in which the arms leave the corner.
  static StampSections L(int c0, int r0, int size, int dx, int lx, int dy, int ly);
  // The centre square at (c0, r0) and its four arms.
  static StampSections Cross(int c0, int r0, int size, int west, int east, int south, int north);

  std::span<const Section> Sections() const noexcept { return _sections; }
  Axis MainAxis() const noexcept { return _mainAxis; }
  int MainSum() const noexcept { return _mainSum; }
  const Section& MainConnector() const noexcept { return _mainConnector; }

  // The first section holding the whole rectangle, or -1.
  int SectionOf(int c0, int r0, int c1, int r1) const noexcept;
  // The side of the main axis the rectangle lies on: -1, 0 or +1.
  int Side(int c0, int r0, int c1, int r1) const noexcept;

  // The mirror image of a stamp with the given footprint bounds, in a section
  // whose axis is not Square.
  static Image Twin(const Section& section, StampKind kind, bool vertical, int c0, int r0, int c1,
                    int r1) noexcept;
  // The stamp itself, then its distinct mirror images.
  static void Orbit(const Section& section, StampKind kind, bool vertical, int c0, int r0, int c1,
                    int r1, std::vector<Image>& images);

 private:
  std::vector<Section> _sections;
  Axis _mainAxis;
  int _mainSum;
  Section _mainConnector;
};

}  // namespace sim
