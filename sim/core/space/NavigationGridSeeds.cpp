// A range field's seeds: the cells from which a lane reaches the goal, with
// the lane answers kept per goal and the sweep that settles most of them.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "sim/core/Geometry.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"
#include "sim/core/space/SightSweep.h"
#include "sim/core/space/WallIndex.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

using namespace navigation_grid;

namespace {

constexpr SimScalar kSeedShortTrim = SimScalar::Decimal("0.0009765625");  // 1/1024
// The shortest lane the sweep handles; shorter ones make the rounding of the
// lane tests grow and are tested against every wall.
constexpr SimScalar kSightShortestLane = SimScalar::Decimal("0.25");
constexpr SimScalar kSightLargestSolid = SimScalar(1024);

// What a cell's seed lane test gave for one goal and range.
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kSeed = 1;
constexpr std::uint8_t kNoSeed = 2;

}  // namespace

void EnemyNavigation::Grid::ForgetSightAnswersNear() {
  // A lane runs within its radius of the box between its cell's centre and
  // the goal, and its answer reads only the solids near that box and its
  // cell's blocked flag: a cell whose box stays well clear of every changed
  // solid, outside the cells an update redoes, keeps its answer.
  if (_count == 0) return;
  const SimScalar reach = Radius + Cell;
  const Vec2 gridLow = _points[0];
  const Vec2 gridHigh = _points[At(_count - 1)];
  for (SightAnswers& answers : _sightAnswers) {
    if (answers.Build != _builds) continue;
    std::uint8_t* const known = KnownOf(answers);
    const std::uint8_t* const rowsCleared = known + _count;
    const auto forget = [&](const CellSpan& span) {
      for (std::int32_t row = span.Row0; row <= span.Row1; ++row)
        if (rowsCleared[row] != 0)
          std::fill(known + row * _columns + span.Column0,
                    known + row * _columns + span.Column1 + 1, std::uint8_t{0});
    };
    const Vec2 goal = answers.Goal;
    for (const Box& solid : _changedSolids) {
      // The centres whose box with the goal meets the solid's, grown by the
      // reach: on an axis, any where the goal's side is within reach of
      // it, else those from the solid's near edge away from the goal.
      const auto side = [&](SimScalar g, SimScalar low, SimScalar high, SimScalar first,
                            SimScalar last, SimScalar& from, SimScalar& to) {
        from = g >= low - reach ? first : low;
        to = g <= high + reach ? last : high;
      };
      SimScalar x0;
      SimScalar x1;
      SimScalar y0;
      SimScalar y1;
      side(goal.X, solid.Min.X, solid.Max.X, gridLow.X, gridHigh.X, x0, x1);
      side(goal.Y, solid.Min.Y, solid.Max.Y, gridLow.Y, gridHigh.Y, y0, y1);
      const CellSpan span = CellsNear(Vec2(x0, y0), Vec2(x1, y1), reach);
      if (span.Column0 <= span.Column1 && span.Row0 <= span.Row1) forget(span);
    }
    for (const CellSpan& span : _dirtySpans) forget(span);
  }
}

std::uint8_t* EnemyNavigation::Grid::SightMemo(Vec2 goal, SimScalar range, std::int32_t row0,
                                               std::int32_t row1) {
  SightAnswers* answers = &_sightAnswers[0];
  bool found = false;
  for (SightAnswers& other : _sightAnswers) {
    if (other.Build == _builds && other.Goal == goal && other.Range == range) {
      answers = &other;
      found = true;
      break;
    }
    if (other.Used < answers->Used) answers = &other;
  }
  answers->Used = ++_sightClock;
  if (!found) {
    answers->Build = _builds;
    answers->Goal = goal;
    answers->Range = range;
    // Every set of this build at once: the layout moves only with a build,
    // which leaves no set of the one before.
    GrowTo(_sightKnown, static_cast<std::int32_t>(_sightAnswers.size()) * (_count + _rows));
  }
  std::uint8_t* const known = KnownOf(*answers);
  std::uint8_t* const rowsCleared = known + _count;
  if (!found) std::fill(rowsCleared, rowsCleared + _rows, std::uint8_t{0});
  // A set is cleared a row at a time as seedings first read the row; rows
  // next to each other are one stretch of memory, cleared at once.
  for (std::int32_t row = row0; row <= row1;) {
    if (rowsCleared[row] != 0) {
      ++row;
      continue;
    }
    const std::int32_t from = row;
    for (; row <= row1 && rowsCleared[row] == 0; ++row) rowsCleared[row] = 1;
    std::fill(known + from * _columns, known + row * _columns, kUnknown);
  }
  return known;
}

void EnemyNavigation::Grid::SeedRange(Field& field, bool boxed, const CellSpan* kept) {
  const SimScalar range = field.Range;
  const bool sight = field.Sight;
  const Vec2 goal = field.Goal;
  const std::int32_t c0 = boxed ? field.Column0 : 0;
  const std::int32_t c1 = boxed ? field.Column1 : _columns - 1;
  const std::int32_t r0 = boxed ? field.Row0 : 0;
  const std::int32_t r1 = boxed ? field.Row1 : _rows - 1;
  std::uint64_t* const reached = Reached(field);
  std::uint64_t* const front = Front(field);
  const std::int32_t planeWords = PlaneWords();
  field.SeedCells.Reserve(_count);
  const auto mark = [&](std::int32_t column, std::int32_t row) {
    const auto [word, mask] = PlaneAt(column, row, _stride);
    reached[word] |= mask;
  };
  if (!boxed) {
    std::fill(field.Distance.begin(), field.Distance.begin() + _count, -1);
    std::fill(reached, reached + planeWords, std::uint64_t{0});
  } else {
    // A box reads its cells and the ring around them, no more: their
    // distances and their rows' reached bits.
    const std::int32_t top = SimMath::Max(0, r0 - 1);
    const std::int32_t bottom = SimMath::Min(_rows - 1, r1 + 1);
    const std::int32_t left = SimMath::Max(0, c0 - 1);
    const std::int32_t right = SimMath::Min(_columns - 1, c1 + 1);
    for (std::int32_t row = top; row <= bottom; ++row)
      std::fill(field.Distance.begin() + row * _columns + left,
                field.Distance.begin() + row * _columns + right + 1, -1);
    std::fill(reached + (top + 1) * _stride, reached + (bottom + 2) * _stride, std::uint64_t{0});
    // The ring around the box reads as reached, so the flood stays inside.
    for (const std::int32_t row : {r0 - 1, r1 + 1})
      if (row >= 0 && row < _rows)
        for (std::int32_t column = left; column <= right; ++column) mark(column, row);
    // A column's bit is at the same place of every row's words.
    for (const std::int32_t column : {c0 - 1, c1 + 1}) {
      if (column < 0 || column >= _columns || r0 > r1) continue;
      const auto [word, mask] = PlaneAt(column, r0, _stride);
      std::uint64_t* at = reached + word;
      for (std::int32_t row = r0; row <= r1; ++row, at += _stride) *at |= mask;
    }
  }
  std::fill(front, front + planeWords, std::uint64_t{0});
  field.Level = 0;
  // The front's rows are kept here and stored once: the stores below may
  // alias the field.
  std::int32_t frontRow0 = _rows;
  std::int32_t frontRow1 = -1;
  std::int32_t tail = 0;
  // Through locals, as are the grid's sizes below.
  std::int32_t* const distance = field.Distance.data();
  std::int32_t* const seedCells = field.SeedCells.data();
  const std::int32_t stride = _stride;
  // A row's seeds: the front's rows are taken once the row is done.
  const auto addSeedOfRow = [&](std::int32_t column, std::int32_t cell, std::int32_t rowWord) {
    distance[At(cell)] = 0;
    const std::int32_t bit = column + 1;
    const std::int32_t word = rowWord + (bit >> 6);
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    reached[word] |= mask;
    front[word] |= mask;
    seedCells[At(tail++)] = cell;
  };
  const auto endRow = [&](std::int32_t row, std::int32_t tailBefore) {
    if (tail == tailBefore) return;
    frontRow0 = SimMath::Min(frontRow0, row);
    frontRow1 = SimMath::Max(frontRow1, row);
  };
  // A seed is one by its cell alone, so the seeds of a box this one holds
  // stay seeds, and only the cells around that box are looked at. Their
  // order changes no distance the flood gives.
  if (kept != nullptr) {
    const std::int32_t seeds = field.Seeds;
    const std::int32_t columns = _columns;
    for (std::int32_t s = 0; s < seeds; ++s) {
      const std::int32_t cell = seedCells[At(s)];
      const std::int32_t row = cell / columns;
      addSeedOfRow(cell % columns, cell, (row + 1) * stride);
      frontRow0 = SimMath::Min(frontRow0, row);
      frontRow1 = SimMath::Max(frontRow1, row);
    }
  }
  const SimScalar reach = range + Cell;
  const SimScalar reach2 = reach * reach;
  // The columns of a row to look at, in order: the row's part of the box,
  // less that of the kept box, and of those only the cells at least the
  // range away. Along a row the squared distance falls to the goal's column
  // and rises after it, so the cells within the range make one span: once
  // a cell within is met from each end, all between are too, unread. The
  // runs come back as plain spans so the loops over them keep their
  // counters in registers.
  struct Runs {
    std::int32_t From[4];
    std::int32_t To[4];
    int Count;
  };
  const auto beyond = [&](std::int32_t row, SimScalar rowPart, Runs& runs) {
    const SimScalar* const squares = _columnDistancesSquared.data();
    runs.Count = 0;
    const auto run = [&](std::int32_t from, std::int32_t to) {
      std::int32_t column = from;
      while (column <= to && squares[column] + rowPart >= reach2) ++column;
      if (column > to) {
        runs.From[runs.Count] = from;
        runs.To[runs.Count++] = to;
        return;
      }
      std::int32_t last = to;
      while (last > column && squares[last] + rowPart >= reach2) --last;
      runs.From[runs.Count] = from;
      runs.To[runs.Count++] = column - 1;
      runs.From[runs.Count] = last + 1;
      runs.To[runs.Count++] = to;
    };
    if (kept != nullptr && row >= kept->Row0 && row <= kept->Row1) {
      run(c0, kept->Column0 - 1);
      run(kept->Column1 + 1, c1);
    } else {
      run(c0, c1);
    }
  };
  SimScalar shortFraction = SimScalar::Zero;
  const SimScalar bodies = Radius + Tuning::PlayerRadius;
  if (sight && bodies < reach)
    shortFraction = SimMath::Max(SimScalar::Zero, SimScalar::One - bodies / reach - kSeedShortTrim);
  for (std::int32_t column = c0; column <= c1; ++column) {
    const SimScalar dx = _points[At(column)].X - goal.X;
    _columnDistancesSquared[At(column)] = dx * dx;
  }
  bool quick = false;
  field.Whole = !boxed;
  field.Boxed = boxed;
  // The lane answers this goal and range already had: only the cells never
  // asked about need the sweep and the tests.
  std::uint8_t* const known = sight ? SightMemo(goal, range, r0, r1) : nullptr;
  std::int32_t u0 = _columns;
  std::int32_t u1 = -1;
  std::int32_t v0 = _rows;
  std::int32_t v1 = -1;
  // Read through locals: the byte stores below may alias any member.
  const std::int32_t columns = _columns;
  const std::uint8_t* const blocked = _blocked.data();
  const SimScalar* const across = _columnDistancesSquared.data();
  // Only an open cell beyond the range ever has an answer: the pass below
  // reads just the seeds this pass lists and the cells it marks pending.
  std::int32_t* listed = nullptr;
  std::int32_t* rowEnds = nullptr;
  if (sight) {
    GrowTo(_sightColumns, _count);
    GrowTo(_sightRowEnds, _rows);
    listed = _sightColumns.data();
    rowEnds = _sightRowEnds.data();
    std::int32_t count = 0;
    for (std::int32_t row = r0; row <= r1; ++row) {
      const SimScalar dy = _points[At(row * columns)].Y - goal.Y;
      const SimScalar rowPart = dy * dy;
      std::uint8_t* const answers = known + row * columns;
      const std::uint8_t* const closed = blocked + row * columns;
      Runs runs;
      beyond(row, rowPart, runs);
      // Columns come in ascending order: the row's first and last open
      // ones bound it.
      std::int32_t low = -1;
      std::int32_t high = -1;
      for (int k = 0; k < runs.Count; ++k) {
        std::int32_t column = runs.From[k];
        const std::int32_t to = runs.To[k];
        // Eight cells at once: a low bit in each byte of a cell listed, as
        // a seed (its answer 1) or pending (answer 0 and open).
        for (; column + 8 <= to + 1; column += 8) {
          std::uint64_t said;
          std::uint64_t shut;
          std::memcpy(&said, answers + column, sizeof said);
          std::memcpy(&shut, closed + column, sizeof shut);
          constexpr std::uint64_t kLow = 0x0101010101010101u;
          const std::uint64_t pending = ~NonZeroBytes(said | shut) & kLow;
          std::uint64_t bits = (said & kLow) | pending;
          if (bits == 0) continue;
          if (pending != 0) {
            if (high < 0) low = column + (std::countr_zero(pending) >> 3);
            high = column + ((63 - std::countl_zero(pending)) >> 3);
          }
          for (; bits != 0; bits &= bits - 1)
            listed[count++] = column + (std::countr_zero(bits) >> 3);
        }
        for (; column <= to; ++column) {
          const std::uint8_t answer = answers[column];
          if (answer == kSeed) {
            listed[count++] = column;
          } else if (answer == kUnknown && closed[column] == 0) {
            listed[count++] = column;
            if (high < 0) low = column;
            high = column;
          }
        }
      }
      rowEnds[row] = count;
      if (high >= 0) {
        u0 = SimMath::Min(u0, low);
        u1 = SimMath::Max(u1, high);
        v0 = SimMath::Min(v0, row);
        v1 = row;
      }
    }
  }
  const bool swept = v1 >= 0 && BeginSight(goal, range, quick, u0, u1, v0, v1);
  // Read once: the byte stores below may alias both.
  const bool quickAnswers = quick;
  SightSweep* const sweep = _sight.get();
  for (std::int32_t row = r0; row <= r1; ++row) {
    const SimScalar dy = _points[At(row * columns)].Y - goal.Y;
    const SimScalar rowPart = dy * dy;
    const std::int32_t first = row * columns;
    const std::int32_t rowWord = (row + 1) * stride;
    const std::int32_t tailBefore = tail;
    if (!sight) {
      const std::uint8_t* const closed = blocked + first;
      Runs runs;
      beyond(row, rowPart, runs);
      for (int k = 0; k < runs.Count; ++k)
        for (std::int32_t column = runs.From[k]; column <= runs.To[k]; ++column)
          if (closed[column] == 0) addSeedOfRow(column, first + column, rowWord);
      endRow(row, tailBefore);
      continue;
    }
    std::uint8_t* const answers = known + first;
    const std::int32_t* const begin = row == r0 ? listed : listed + rowEnds[row - 1];
    const std::int32_t* const end = listed + rowEnds[row];
    // The row's listed columns ascend, and the sweep is asked of no others.
    if (swept && row >= v0 && row <= v1) {
      if (begin != end)
        sweep->NextRow(*begin, *(end - 1));
      else
        sweep->NextRow(0, -1);
    }
    for (const std::int32_t* at = begin; at != end; ++at) {
      const std::int32_t column = *at;
      if (answers[column] == kSeed) {
        addSeedOfRow(column, first + column, rowWord);
        continue;
      }
      const std::int32_t cell = first + column;
      const SimScalar squared = across[column] + rowPart;
      bool seed = true;
      if (swept) {
        // A wall hint only shortens a lane test of a quarter metre or
        // more, never changes its answer (a short stretch crossing the
        // hinted wall has the lane run into it; a hinted wall tested
        // without the beside filter only fails where that filter would
        // not have kept it out), so a cell settled without a test may
        // keep its own.
        // A deep cell fails its lane test and one near nothing passes it,
        // so no cell is both, and deep is asked first.
        if (sweep->Deep(column)) {
          seed = false;  // the lane runs through a wall or too close past its corner
        } else if (quickAnswers && !sweep->Near(column)) {
          // What the lane test gives a lane near nothing: a seed, no hint.
          _wallHints[At(cell)] = -1;
        } else {
          sweep->WallsNear(column, _nearWalls, _nearSolids);
          const std::span<const std::int32_t> solids(_nearSolids);
          seed = SeedLaneAmong(cell, goal, squared, shortFraction, _nearWalls, &solids);
        }
      } else {
        seed = SeedLane(cell, goal, squared, shortFraction);
      }
      answers[column] = seed ? kSeed : kNoSeed;
      if (seed) addSeedOfRow(column, cell, rowWord);
    }
    endRow(row, tailBefore);
  }
  field.FrontRow0 = tail == 0 ? 0 : frontRow0;
  field.FrontRow1 = frontRow1;
  field.Seeds = tail;
}

bool EnemyNavigation::Grid::SeedLane(std::int32_t cell, Vec2 goal, SimScalar squared,
                                     SimScalar shortFraction) {
  return SeedLaneAmong(cell, goal, squared, shortFraction, _owner->_wallOrder);
}

bool EnemyNavigation::Grid::SeedLaneAmong(std::int32_t cell, Vec2 goal, SimScalar squared,
                                          SimScalar shortFraction,
                                          std::span<const std::int32_t> walls,
                                          const std::span<const std::int32_t>* solids) {
  const Vec2 p = _points[At(cell)];
  std::int32_t& hint = _wallHints[At(cell)];
  const auto wallCount = static_cast<std::int32_t>(_owner->_wallArray.size());
  if (shortFraction > SimScalar::Zero && hint >= 0 && hint < wallCount) {
    // A short stretch toward the goal that still crosses the remembered wall
    // settles it without the full lane test.
    const Vec2 end = p + (goal - p) * shortFraction;
    const Vec2 d = end - p;
    if (SegmentCrossesBox(p, end, d.X, d.Y, _owner->_wallArray[At(hint)])) return false;
  }
  return _owner->ClearSeedLaneAmong(p, goal, Radius, squared, hint, walls, solids);
}

bool EnemyNavigation::Grid::BeginSight(Vec2 goal, SimScalar range, bool& quick,
                                       std::int32_t column0, std::int32_t column1,
                                       std::int32_t row0, std::int32_t row1) {
  if (range < Radius + kSightShortestLane || !SightSweep::Fits(goal, _origin, _columns, _rows))
    return false;
  const EnemyNavigation& owner = *_owner;
  // A solid's bounding box below is right for a unit axis and sizes of at
  // most one room; anything else is tested lane by lane.
  for (const Obb& box : owner._boxes)
    if (box.HalfLength < SimScalar::Zero || box.HalfWidth < SimScalar::Zero ||
        box.HalfLength > kSightLargestSolid || box.HalfWidth > kSightLargestSolid ||
        SimMath::Abs(box.Axis.X) > SimScalar::One || SimMath::Abs(box.Axis.Y) > SimScalar::One ||
        SimMath::Abs(box.Axis.LengthSquared() - SimScalar::One) > kSightMargin)
      return false;
  // Lanes end Radius + PlayerRadius short of the goal; within that the
  // sweep needs nothing.
  const SimScalar r = SimMath::Max(SimScalar::Zero, Radius - Slack);
  const SimScalar stop = Radius + Tuning::PlayerRadius - kSightMargin;
  if (!_sight) _sight = std::make_unique<SightSweep>();
  _sight->Begin({.Goal = goal,
                 .Clearance = r + kSightMargin,
                 .Stop = stop,
                 .Inset = kSightMargin,
                 .DeepStop = Radius + Tuning::PlayerRadius + kSightMargin,
                 .Graze = r - kSightMargin,
                 .Origin = _origin,
                 .Cell = Cell,
                 .Columns = _columns,
                 .Rows = _rows,
                 .FirstColumn = column0,
                 .LastColumn = column1,
                 .FirstRow = row0,
                 .LastRow = row1});
  // Every lane of the cells asked for lies between their centres and the
  // goal; a box well clear of that rectangle is near none of them.
  const Vec2 reach(Radius + Cell, Radius + Cell);
  const std::int32_t first = column0 + row0 * _columns;
  const std::int32_t last = column1 + row1 * _columns;
  const Vec2 low = Min(goal, _points[At(first)]) - reach;
  const Vec2 high = Max(goal, _points[At(last)]) + reach;
  const auto away = [&](const Box& box) {
    return box.Min.X <= box.Max.X && box.Min.Y <= box.Max.Y &&
           (box.Min.X > high.X || box.Max.X < low.X || box.Min.Y > high.Y || box.Max.Y < low.Y);
  };
  const auto add = [&](std::size_t i) {
    const Box& wall = owner._wallArray[i];
    if (away(wall)) return true;
    _sight->AddWall(wall, static_cast<std::int32_t>(i));
    return true;
  };
  // A wall off the room index's answer lies outside the rectangle, which is
  // away; the rest come in list order as before.
  WallIndex::Set near;
  std::size_t words = 0;
  if (owner._room != nullptr && owner._room->Walls.size() == owner._wallArray.size() &&
      owner._room->Index.Near(low.X.Raw, low.Y.Raw, high.X.Raw, high.Y.Raw, near, words)) {
    WallIndex::Each(near, words, add);
  } else {
    for (std::size_t i = 0; i < owner._wallArray.size(); ++i) add(i);
  }
  // A solid near no cell's lane lets that lane by, so each is added under
  // its own number and a lane tests only those near it.
  std::int32_t solid = 0;
  for (const Obb& box : owner._boxes) {
    const Vec2 across = box.Across();
    const Vec2 extent(
        SimMath::Abs(box.Axis.X) * box.HalfLength + SimMath::Abs(across.X) * box.HalfWidth,
        SimMath::Abs(box.Axis.Y) * box.HalfLength + SimMath::Abs(across.Y) * box.HalfWidth);
    const Box bounds(box.Centre - extent, box.Centre + extent);
    if (!away(bounds)) _sight->AddNear(bounds, SightSweep::SolidOwner(solid));
    ++solid;
  }
  for (const CollisionBody& body : owner._circles) {
    const SimScalar b = SimMath::Max(SimScalar::Zero, body.Radius);
    const Box bounds(body.Position - Vec2(b, b), body.Position + Vec2(b, b));
    if (!away(bounds)) _sight->AddNear(bounds, SightSweep::SolidOwner(solid));
    ++solid;
  }
  // A lane's end lies within Radius + PlayerRadius of the goal, so it stays
  // inside a round bound when the goal is that far (and a margin) inside.
  quick = true;
  if (owner._room && owner._room->Bound) {
    const Circle& bound = *owner._room->Bound;
    const SimScalar inside = bound.Radius - r - Radius - Tuning::PlayerRadius - kSightMargin;
    const Vec2 offset = goal - bound.Centre;
    const ScalarWide::I128 x = offset.X.Raw;
    const ScalarWide::I128 y = offset.Y.Raw;
    quick = inside > SimScalar::Zero && x * x + y * y <= ScalarWide::I128{inside.Raw} * inside.Raw;
  }
  return true;
}

}  // namespace sim
