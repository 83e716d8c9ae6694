#pragma once
// Sight seeding a row of cells at a time: for every cell, whether its seed
// lane toward one goal surely passes (it comes near nothing), surely fails
// (it runs through the inside of a wall) or has to be tested, and then which
// walls the test needs.
//
// A lane runs from a cell centre straight toward the goal and ends at least
// `stop` short of it. A box is near a cell when the part of the segment from
// the cell to the goal beyond `stop` could come within `clearance` of it; a
// wall is deep for a cell when that segment surely crosses the wall shrunk by
// `inset`. Both are decided on whole units of 2^-16 metres with every box
// widened (or, for deep, narrowed) by a few units more, so rounding never
// makes "near" miss a box or "deep" claim one it does not cross.
//
// Seen from the goal a box covers a wedge of directions. A cell can be near
// it only inside the wedge and beyond the line that touches the box parallel
// to the chord between the wedge's corners; a cell is surely past it when it
// lies inside the wedge and beyond the parallel line on the far side. Along
// a row each such line moves by whole columns from one row to the next, so
// each is followed by stepping from the row before, and only over the rows
// that the region (clipped to the cells asked for once, up front) can reach.
#include <cstdint>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SightSweep {
 public:
  // The owner of a box that is not a wall: it only keeps a cell off the quick answer.
  static constexpr std::int32_t NotAWall = -1;

  // Whether every coordinate the sweep would meet stays within 2^11 metres,
  // where its products fit 64 bits.
  static bool Fits(Vec2 goal, Vec2 origin, int columns, int rows);

  struct Setup {
    Vec2 Goal;
    SimScalar Clearance;  // near: lane radius plus margin
    SimScalar Stop;       // lanes end at least this far from the goal
    SimScalar Inset;      // deep: how far inside the wall the lane must run
    SimScalar DeepStop;   // deep: the lane surely reaches this far toward the goal
    Vec2 Origin;          // cell centres are origin + ((c + 0.5) * cell, (r + 0.5) * cell)
    SimScalar Cell;
    int Columns;
    int Rows;
    // The cells asked for, a box of the grid: only its rows are followed,
    // and boxes that cannot come near its cells are left out.
    int FirstColumn = 0;
    int LastColumn = 0;
    int FirstRow = 0;
    int LastRow = 0;
  };

  void Begin(const Setup& setup);
  // Walls in index order, then the solids and bodies (NotAWall).
  void AddNear(const Box& box, std::int32_t owner);
  void AddDeep(const Box& box);
  // Moves onto the next row, from the first row up, once each. The boxes
  // are followed there when the row is first asked about: a row nobody asks
  // about costs nothing.
  void NextRow() {
    ++_row;
    _settled = false;
  }
  bool Near(int column) {
    Settle();
    return Covered(_nearCovers, column);
  }
  bool Deep(int column) {
    Settle();
    return Covered(_deepCovers, column);
  }
  // The walls near this cell of the current row, ascending and each once.
  void WallsNear(int column, std::vector<std::int32_t>& into);

 private:
  // The cells of a row where F(c) = F(0) + c * PerColumn >= 0; F(0) grows
  // by PerRow from one row to the next. Bound is the last column of the
  // set when PerColumn < 0 and the first when PerColumn > 0.
  struct HalfPlane {
    std::int64_t AtRowZero = 0;
    std::int64_t PerRow = 0;
    std::int64_t PerColumn = 0;
    std::int64_t AtBound = 0;
    int Bound = 0;
    bool Steep = false;  // found again each row rather than followed
  };

  struct Piece {
    std::int32_t Owner = 0;
    bool Deep = false;
    bool Everywhere = false;
    HalfPlane Cw;
    HalfPlane Ccw;
    HalfPlane Beyond;
    int FirstRow = 0;  // the rows the region can reach
    int LastRow = -1;
    int Low = 0;  // the columns of the current row
    int High = -1;
    int Settled = -1;  // the row its planes were last followed to; -1 before the first
  };

  // The columns of a row a piece covers.
  struct Cover {
    int Low;
    int High;
  };

  static bool Covered(const std::vector<Cover>& covers, int column) {
    for (const Cover& cover : covers)
      if (column >= cover.Low && column <= cover.High) return true;
    return false;
  }

  void AddPiece(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                std::int32_t owner, bool deep);
  void Edge(HalfPlane& plane, std::int64_t atRowZero, std::int64_t perRow,
            std::int64_t perColumn) const;
  // Bound within the columns asked for or just outside, for a first row.
  void Enter(HalfPlane& plane, int row) const;
  void Follow(HalfPlane& plane) const;
  void Rows(Piece& piece) const;
  void Span(const HalfPlane& plane, int& low, int& high) const;
  // Follows every piece onto the current row, once a row.
  void Settle() {
    if (!_settled) FollowRow();
  }
  void FollowRow();

  std::int64_t _gx = 0;  // in units of 2^-16 m
  std::int64_t _gy = 0;
  std::int64_t _x0 = 0;  // the first column centre minus the goal
  std::int64_t _y0 = 0;
  std::int64_t _cell = 0;
  std::int64_t _clearance = 0;
  std::int64_t _stop = 0;
  std::int64_t _inset = 0;
  std::int64_t _deepStop = 0;
  int _columns = 0;
  int _rows = 0;
  int _row = -1;
  int _firstColumn = 0;
  int _lastColumn = 0;
  int _first = 0;
  int _last = 0;
  std::vector<Piece> _pieces;
  bool _settled = false;
  std::vector<std::int32_t> _active;  // near wall pieces with columns in the current row
  std::vector<Cover> _nearCovers;     // of the current row, near pieces and deep ones
  std::vector<Cover> _deepCovers;
};

}  // namespace sim
