#pragma once
// Sight seeding a row of cells at a time: for every cell, whether its seed
// lane toward one goal surely passes (it comes near nothing), surely fails
// (it runs through the inside of a wall or past a wall corner closer than
// `graze`) or has to be tested, and then which
// walls the test needs.
//
// A lane runs from a cell centre straight toward the goal and ends at least
// `stop` short of it. A box is near a cell when the part of the segment from
// the cell to the goal beyond `stop` could come within `clearance` of it; a
// wall is deep for a cell when that segment surely crosses the wall shrunk by
// `inset` or passes within `graze` of one of its corners, all of that
// beyond `deepStop`. Both are decided on whole units of 2^-16 metres with every box
// widened (or, for deep, narrowed) by a few units more, so rounding never
// makes "near" miss a box or "deep" claim one it does not cross.
//
// Seen from the goal a box covers a wedge of directions. A cell can be near
// it only inside the wedge and beyond the line that touches the box parallel
// to the chord between the wedge's corners; a cell is surely past it when it
// lies inside the wedge and beyond the parallel line on the far side. Which
// side of each line a cell centre lies on is a sum linear in its column and
// row, read for the few cells a row asks about, and only over the rows that
// the region (clipped to the cells asked for once, up front) can reach.
#include <cassert>
#include <cstddef>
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
  // The owner of solid number n (a box or body, as the caller counts them):
  // not a wall either, but told apart so a lane tests only the solids near it.
  static constexpr std::int32_t SolidOwner(std::int32_t n) { return -2 - n; }

  // Whether every coordinate the sweep would meet stays within 2^11 metres,
  // where its products fit 64 bits.
  static bool Fits(Vec2 goal, Vec2 origin, int columns, int rows);

  struct Setup {
    Vec2 Goal;
    SimScalar Clearance;  // near: lane radius plus margin
    SimScalar Stop;       // lanes end at least this far from the goal
    SimScalar Inset;      // deep: how far inside the wall the lane must run
    SimScalar DeepStop;   // deep: the lane surely reaches this far toward the goal
    SimScalar Graze;      // deep: a lane this close to a wall corner is blocked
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
  // Room for the pieces and covers of this many walls and solids, so that a
  // room's seedings do not grow them mid-fight.
  void Reserve(std::size_t walls, std::size_t solids);
  // Walls in index order, then the solids and bodies (AddNear, NotAWall or
  // SolidOwner), all before the first NextRow.
  void AddWall(const Box& box, std::int32_t owner);
  void AddNear(const Box& box, std::int32_t owner);
  // Moves onto the next row, from the first row up, once each. A row's
  // pieces are set up when it is first asked about, the near and the deep
  // ones apart: a row nobody asks about costs nothing, nor do the deep
  // pieces of a row whose cells are all settled as near nothing. Only the
  // columns asked for in Begin have answers, and of those, given a span,
  // only the columns low to high of this row.
  void NextRow() { NextRow(_firstColumn, _lastColumn); }
  void NextRow(int low, int high) {
    _followed = true;
    ++_row;
    _nearSettled = false;
    _deepSettled = false;
    _rowLow = low;
    _rowHigh = high;
  }
  bool Near(int column) {
    assert(column >= _rowLow && column <= _rowHigh && "a column outside the row's span");
    SettleNear();
    return Covered(_nearCovers.data(), _nearEnd, column);
  }
  bool Deep(int column) {
    assert(column >= _rowLow && column <= _rowHigh && "a column outside the row's span");
    SettleDeep();
    return Covered(_deepCovers.data(), _deepEnd, column);
  }
  // The walls near this cell of the current row, ascending and each once,
  // and the numbers of the solids near it, in the order added, each once.
  void WallsNear(int column, std::vector<std::int32_t>& into, std::vector<std::int32_t>& solids);

 private:
  // The cells of a row where F(c) = F(0) + c * PerColumn >= 0; F(0) grows
  // by PerRow from one row to the next.
  struct HalfPlane {
    std::int64_t AtRowZero = 0;
    std::int64_t PerRow = 0;
    std::int64_t PerColumn = 0;
  };

  struct Piece {
    std::int32_t Owner = 0;
    // Planes left at zero hold for every cell.
    HalfPlane Cw;
    HalfPlane Ccw;
    HalfPlane Beyond;
    int FirstRow = 0;  // the rows the region can reach
    int LastRow = -1;
  };

  // A piece on the current row: the columns of the row's span where all of
  // its planes hold, and its owner. Each is worked out once a row, so a cell
  // asks two comparisons of each cover, not three products.
  struct Cover {
    std::int32_t Low;
    std::int32_t High;
    std::int32_t Owner;
  };

  static bool Holds(const Cover& cover, int column) {
    return column >= cover.Low && column <= cover.High;
  }

  static bool Covered(const Cover* cover, const Cover* end, int column) {
    for (; cover != end; ++cover)
      if (Holds(*cover, column)) return true;
    return false;
  }

  // Its deep pieces, on the given rows.
  void AddDeep(const Box& box, int firstRow, int lastRow);
  void AddPiece(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                std::int32_t owner, bool deep);
  // The parts of a box outside the square of the given half side around the
  // goal.
  void AddOutside(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                  std::int64_t half, std::int32_t owner, bool deep);
  // The corners of a box that bound its wedge from the goal, clockwise one
  // first; false for a goal inside the box.
  bool WedgeCorners(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                    std::int64_t& cwx, std::int64_t& cwy, std::int64_t& ccwx,
                    std::int64_t& ccwy) const;
  // A box in absolute units, both ends inside.
  struct Extent {
    std::int64_t X0 = 0;
    std::int64_t X1 = 0;
    std::int64_t Y0 = 0;
    std::int64_t Y1 = 0;
  };
  // A piece from the goal's offsets to its wedge's corners, beyond the box
  // or, for X0 > X1, beyond the chord between the corners.
  void AddWedge(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy,
                std::int32_t owner, bool deep, const Extent& box);
  // A piece's planes as a qx + b qy >= k, q a centre's offset from the goal.
  struct Line {
    std::int64_t A;
    std::int64_t B;
    std::int64_t K;
  };
  void Rows(Piece& piece, const Line (&lines)[3]) const;
  // Every piece is added through here, before the rows begin.
  void Keep(std::vector<Piece>& pieces, const Piece& piece) {
    assert(!_followed && "a piece added after the sweep began its rows");
    pieces.push_back(piece);
  }
  // Set the near or the deep pieces up on the current row, each once a row.
  void SettleNear() {
    if (!_nearSettled) {
      _nearSettled = true;
      _nearEnd = Follow(_nearPieces, _nearCovers);
    }
  }
  void SettleDeep() {
    if (!_deepSettled) {
      _deepSettled = true;
      _deepEnd = Follow(_deepPieces, _deepCovers);
    }
  }
  // The covers of the pieces that hold somewhere in the current row's span,
  // in their order, written into the buffer; its end.
  const Cover* Follow(const std::vector<Piece>& pieces, std::vector<Cover>& covers) const;

  std::int64_t _gx = 0;  // in units of 2^-16 m
  std::int64_t _gy = 0;
  std::int64_t _x0 = 0;  // the first column centre minus the goal
  std::int64_t _y0 = 0;
  std::int64_t _cell = 0;
  std::int64_t _clearance = 0;
  std::int64_t _stop = 0;
  std::int64_t _inset = 0;
  std::int64_t _deepStop = 0;
  std::int64_t _graze = 0;
  int _deepFirst = 0;  // the rows of the wall whose deep pieces are being added
  int _deepLast = -1;
  int _columns = 0;
  int _rows = 0;
  int _row = -1;
  int _rowLow = 0;  // the current row's span
  int _rowHigh = -1;
  int _firstColumn = 0;
  int _lastColumn = 0;
  int _first = 0;
  int _last = 0;
  std::vector<Piece> _nearPieces;
  std::vector<Piece> _deepPieces;
  // Set by the first row: from then on no piece is added.
  bool _followed = false;
  bool _nearSettled = false;
  bool _deepSettled = false;
  // The pieces that hold somewhere in the current row's span, in order: the
  // starts of buffers kept as long as the pieces, written in place each row.
  std::vector<Cover> _nearCovers;
  std::vector<Cover> _deepCovers;
  const Cover* _nearEnd = nullptr;
  const Cover* _deepEnd = nullptr;
};

}  // namespace sim
