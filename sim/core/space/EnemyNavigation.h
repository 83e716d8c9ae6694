#pragma once
// How walkers of one kind find their way around the room's walls, solid boxes
// and obstacle bodies: per-radius grids with cached distance fields, a
// visibility graph for what the grids cannot answer, and the clearance tests
// every answer rests on. All scan orders and tie-breaks are fixed so that
// peers compute identical directions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

struct EnemyState;
class SightSweep;

class EnemyNavigation {
 public:
  static constexpr SimScalar Cell = Tuning::FlowCellSize;
  static constexpr SimScalar Margin = SimScalar::FromRaw(42949673);        // 0.01
  static constexpr SimScalar Slack = SimScalar::FromRaw(429496);           // 0.0001
  static constexpr SimScalar BesideMargin = SimScalar::FromRaw(67108864);  // 1/64
  static constexpr SimScalar CrossMargin = SimScalar::FromRaw(16777216);   // 1/256
  static constexpr std::array<int, 8> Dx{1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr std::array<int, 8> Dy{0, 0, 1, -1, 1, 1, -1, -1};
  // The solids and obstacle bodies a room's lists are sized for when it is
  // taken; a room with more grows them.
  static constexpr std::size_t kRoomSolids = 64;

  class Grid;
  class Visibility;

  // Cells every one of which is written before it is read: sizing leaves
  // them unset, and a larger size drops what they held.
  template <class T>
  class Scratch {
   public:
    void Reserve(std::int32_t count) {
      if (count <= _size) return;
      _cells = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(count));
      _size = count;
    }
    T& operator[](std::size_t i) { return _cells[i]; }
    const T& operator[](std::size_t i) const { return _cells[i]; }
    T* begin() { return _cells.get(); }
    const T* begin() const { return _cells.get(); }
    T* data() { return _cells.get(); }
    const T* data() const { return _cells.get(); }

   private:
    std::unique_ptr<T[]> _cells;
    std::int32_t _size = 0;
  };

  // A breadth-first step count toward one goal cell, or toward the cells far
  // enough from it. The flood may stop part way and go on when a cell it has
  // not reached is asked for: a distance it has given is final, and every
  // cell nearer the seeds than one it has reached has one too.
  struct Field {
    // Steps to the seeds, of the cells reached and of a box's ring (any
    // other is unset).
    Scratch<std::int32_t> Distance;
    std::int32_t Seed = 0;
    SimScalar Range{};
    bool Valid = false;
    std::int64_t Used = 0;
    bool Sight = false;
    Vec2 Goal{};
    // The flood goes a step count at a time over two planes of bits (laid
    // out as the grid's, with a margin of a bit and a row around the cells):
    // first the cells reached, those with a distance (and a box's ring), then
    // the front, those at distance Level that have yet to spread, all within
    // rows FrontRow0 to FrontRow1.
    std::vector<std::uint64_t> Planes;
    std::int32_t Level = 0;
    std::int32_t FrontRow0 = 0;
    std::int32_t FrontRow1 = -1;
    // The seeds, in the order they were found: the first Seeds are set.
    Scratch<std::int32_t> SeedCells;
    // A range field may hold its distances for a box of cells only, flooded
    // from the seeds inside it: a cell whose distance there is no more than
    // its steps to the box's inner edges has its whole-grid distance, and any
    // other has more than those steps (or none). Until a walker asks, no box.
    bool Whole = true;
    bool Boxed = false;
    std::int32_t Column0 = 0;
    std::int32_t Column1 = -1;
    std::int32_t Row0 = 0;
    std::int32_t Row1 = -1;
    std::int32_t Depth = 0;  // how far the last box reached past what its walkers read
    std::int32_t Seeds = 0;  // the box's seeds, at the front of SeedCells

    bool Flooded() const { return FrontRow0 > FrontRow1; }
  };

  class Visibility {
   public:
    explicit Visibility(EnemyNavigation* owner) : _owner(owner) {}

    void Invalidate() {
      _valid = false;
      _costsValid = false;
    }
    // Sizes the lists for the nodes the room's walls and the solids and
    // bodies it holds now may give, so the first detour of a fight builds
    // without allocating.
    void Reserve();
    void Add(Vec2 point, SimScalar radius);
    void Corners(const Obb& box, SimScalar radius);
    void Build(SimScalar radius);
    void Costs(Vec2 goal, SimScalar radius, SimScalar range, bool sight);
    Vec2 Direction(Vec2 from, Vec2 goal, SimScalar radius, SimScalar range, bool sight);

    std::span<const Vec2> Nodes() const { return _nodes; }
    // The path length from a node to the goal of the last costs; MaxValue
    // when unreached.
    SimScalar CostOf(int node) const { return _cost[static_cast<std::size_t>(node)]; }
    bool Valid() const { return _valid; }

   private:
    EnemyNavigation* _owner;
    std::vector<Vec2> _nodes;
    std::vector<std::uint8_t> _edges;  // 0 untested, 1 blocked, 2 clear
    std::vector<SimScalar> _cost;
    std::vector<std::uint8_t> _visited;
    bool _valid = false;
    bool _costsValid = false;
    Vec2 _costGoal{};
    SimScalar _costRange{};
    bool _costSight = false;
  };

  class Grid {
   public:
    explicit Grid(EnemyNavigation* owner);
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    ~Grid();

    SimScalar Radius{};
    std::int32_t Revision = -1;
    std::int64_t Used = 0;
    bool UsedVisibility = false;

    void Build(SimScalar radius, std::int32_t revision);
    // The same build made from the room's walls and bound alone, as if no
    // basis were kept: what a build from the basis must equal.
    void BuildAlone(SimScalar radius, std::int32_t revision);
    // Sizes every list a build and the fields of a grid of this many cells
    // use (the room's solids and bodies up to kRoomSolids), so building and
    // using one allocates nothing more.
    void Reserve(std::int32_t columns, std::int32_t rows);
    // Brings a grid of the same rectangle up to a revision that moved only
    // solids or obstacle bodies, or took a room that differs from the built
    // one only by walls at the end of its list (a seal opened or closed),
    // redoing only the cells they reach (as a build would leave them); false
    // when a build is needed instead, for another room or rectangle.
    bool Update(std::int32_t revision);
    // The whole cells of an offset from the origin (half-metre cells: its
    // raw over 2^31); CellOf's column or row where the point is in the grid.
    static std::int64_t WholeCells(SimScalar offset) {
      static_assert(Cell == SimScalar::FromRaw(std::int64_t{1} << 31));
      return offset.Raw >> 31;
    }
    std::int32_t CellOf(Vec2 p) const {
      const SimScalar ox = p.X - _origin.X;
      const SimScalar oy = p.Y - _origin.Y;
      if (ox < SimScalar::Zero || oy < SimScalar::Zero) return -1;
      const std::int64_t column = WholeCells(ox);
      const std::int64_t row = WholeCells(oy);
      if (column >= _columns || row >= _rows) return -1;
      return static_cast<std::int32_t>(column) + static_cast<std::int32_t>(row) * _columns;
    }
    std::int32_t Neighbour(std::int32_t i, int k) const;
    bool Link(std::int32_t i, int k, std::int32_t next);
    // The field flooded to the end.
    const Field& Get(std::int32_t seed, SimScalar range, bool sight, Vec2 goal);
    Vec2 Direction(Vec2 from, Vec2 goal, SimScalar range, bool sight);
    std::int32_t Project(Vec2 goal) const;
    Vec2 Detour(Vec2 from, Vec2 goal, SimScalar range, bool sight);
    Vec2 AlignSafe(Vec2 from, Vec2 goal, SimScalar range, bool sight, std::int32_t here);
    Vec2 SmoothGradient(Vec2 from, const Field& field);
    // The columns and rows whose cell centres may lie within reach of the
    // box from low to high, with a cell to spare each side.
    struct CellSpan {
      int Column0;
      int Column1;
      int Row0;
      int Row1;
    };
    CellSpan CellsNear(Vec2 low, Vec2 high, SimScalar reach) const;
    // The cells given that the room's walls block, as a build makes them;
    // the rest are left as they were.
    void BlockWalls(SimScalar radius, const CellSpan& cells);
    // The near bits ClearAround reads: some wall or solid comes within a
    // step of the cell's centre, or within two.
    static constexpr std::uint8_t NearStep = 1;
    static constexpr std::uint8_t NearWide = 2;
    // The walls' near bits of the cells given, likewise.
    void MarkWallNear(SimScalar clearance, const CellSpan& cells);
    // Whether a cell's centre lies beyond the room's bound for this radius.
    bool PastBound(std::int32_t cell) const {
      return _beyondBound[static_cast<std::size_t>(cell)] != 0;
    }
    // The same bits for the solid boxes and obstacle bodies, of the cells
    // given.
    void MarkSolidNear(SimScalar clearance, const CellSpan& cells);
    // ClearWithStart(from, to, radius, false) for a lane whose swept box lies
    // within the reach the near bits tell of the centre of cell.
    bool ClearAround(Vec2 from, Vec2 to, SimScalar radius, std::int32_t cell,
                     std::uint8_t within) const;
    bool ClearPointObstacles(Vec2 point, SimScalar radius) const;
    bool SeedLane(std::int32_t cell, Vec2 goal, SimScalar squared, SimScalar shortFraction);

    std::int32_t Columns() const { return _columns; }
    std::int32_t Rows() const { return _rows; }
    std::int32_t Count() const { return _count; }
    Vec2 Origin() const { return _origin; }
    Vec2 PointOf(std::int32_t cell) const { return _points[static_cast<std::size_t>(cell)]; }
    bool Blocked(std::int32_t cell) const { return _blocked[static_cast<std::size_t>(cell)] != 0; }
    // The builds the grid has had; an update is none.
    std::int64_t Builds() const { return _builds; }
    // The detour graph, made as the grid is sized; none before.
    const Visibility* Graph() const { return _visibility.get(); }

   private:
    EnemyNavigation* _owner;
    std::int32_t _columns = 0;
    std::int32_t _rows = 0;
    std::int32_t _count = 0;
    Vec2 _origin{};
    std::vector<Vec2> _points;
    std::vector<std::uint8_t> _blocked;
    // The blocked cells and near bits of the room alone, and the room and
    // solids the grid was last built or updated for.
    std::vector<std::uint8_t> _wallBlocked;
    std::vector<std::uint8_t> _wallOnlyNear;
    std::int64_t _builtRoom = -1;
    std::shared_ptr<const RoomShape> _builtShape;
    std::vector<CollisionBody> _builtCircles;
    std::vector<Obb> _builtBoxes;
    std::vector<CellSpan> _dirtySpans;  // within an update
    std::vector<Box> _changedSolids;    // within an update: the bounds of what came, went or moved
    std::vector<std::uint8_t> _checked;
    std::vector<std::uint8_t> _links;
    // Per cell: its centre lies beyond the room's bound for this radius;
    // and whether any does.
    std::vector<std::uint8_t> _beyondBound;
    bool _anyBeyondBound = false;
    // Per cell: whether some wall or solid comes within a step, or two, and
    // the link clearance of its centre, so lanes that near need the full test.
    std::vector<std::uint8_t> _wallNear;
    // Per cell, bit k: neighbour k lies inside the grid and is unblocked.
    std::vector<std::uint8_t> _open;
    // The flood's planes, a bit per cell at column + 1 of row + 1, _stride
    // words a row: plane k has the cells whose way k is open and whose link
    // is known clear, _pending those with an open way not yet tested, _next
    // the flood's next step.
    std::int32_t _stride = 0;
    std::vector<std::uint64_t> _moves;
    std::vector<std::uint64_t> _pending;
    // The cells all eight of whose ways are moves.
    std::vector<std::uint64_t> _free;
    std::vector<std::uint64_t> _next;
    std::vector<std::int32_t> _untested;
    std::int32_t PlaneWords() const { return (_rows + 2) * _stride; }
    std::uint64_t* Reached(Field& field) const { return field.Planes.data(); }
    std::uint64_t* Front(Field& field) const { return field.Planes.data() + PlaneWords(); }
    // A cell's distance, or -1 where the flood has not reached it.
    std::int32_t DistanceAt(const Field& field, std::int32_t column, std::int32_t row) const;
    std::array<std::int32_t, 8> _steps{};  // index offset of neighbour k
    // The unit vector of neighbour step k, and the length of a step of dx, dy
    // cells (at 7 dy + dx + 24, within 3 cells), as the gradient and the ring
    // search compute them, computed once.
    std::array<Vec2, 8> _unitSteps{};
    std::array<SimScalar, 49> _stepLengths{};
    std::vector<std::int32_t> _wallHints;
    std::vector<SimScalar> _columnDistancesSquared;
    std::array<std::unique_ptr<Field>, 16> _fields;
    Field* _lastField = nullptr;  // the field Lookup gave last
    std::unique_ptr<Visibility> _visibility;
    // Sight seeding: which boxes each cell's lane may come near, and the walls
    // of the cell at hand.
    std::unique_ptr<SightSweep> _sight;
    std::vector<std::int32_t> _nearWalls;
    std::vector<std::int32_t> _nearSolids;
    // Within one seeding: the columns with a seed or a pending answer, row by
    // row, and where each row's run of them ends.
    std::vector<std::int32_t> _sightColumns;
    std::vector<std::int32_t> _sightRowEnds;
    struct SightAnswers {
      std::int64_t Build = -1;
      std::int64_t Used = 0;
      Vec2 Goal{};
      SimScalar Range{};
    };
    std::array<SightAnswers, 32> _sightAnswers;
    // The sets' answers, one stretch each of an answer per cell, then a
    // flag per row (the row holds this set's answers): sized for all at
    // once, so no seeding allocates.
    std::vector<std::uint8_t> _sightKnown;
    std::uint8_t* KnownOf(const SightAnswers& answers) {
      return _sightKnown.data() + (&answers - _sightAnswers.data()) * (_count + _rows);
    }
    std::int64_t _sightClock = 0;
    std::int64_t _builds = 0;
    // The last sight goal cell's centre and whether a point clears there, as
    // of a revision: the ranged walkers of one threat ask it of one cell
    // tick after tick.
    std::int32_t _targetRevision = -1;
    Vec2 _target{};
    bool _targetClear = false;
    // ClearWithStart(target, target, 0, false), from the last answer where
    // it holds.
    bool ClearTarget(Vec2 target);
    // Within an update: drops the kept lane answers that a changed solid or
    // a changed blocked cell may alter, and keeps the rest.
    void ForgetSightAnswersNear();

    std::int32_t CellIndex(Vec2 p) const { return CellOf(p); }
    void KeepBuiltSolids();
    void BuildFrom(SimScalar radius, std::int32_t revision, bool fromBasis);
    // The cells given that an obstacle blocks.
    void BlockObstacles(SimScalar clearance, const CellSpan& cells);
    // The open ways and the links known without a test of the cells given,
    // whose links are all untested.
    void LinkRows(const CellSpan& cells);
    // The same of one cell on the grid's edge, whose neighbours are looked
    // at one by one.
    void LinkEdgeCell(std::int32_t column, std::int32_t row);
    // The flood's move and pending planes of the plane words that hold the
    // cells given.
    void FillPlanes(const CellSpan& cells);
    // The cached or new field, its flood perhaps not yet begun.
    Field& Lookup(std::int32_t seed, SimScalar range, bool sight, Vec2 goal);
    // Floods on until the cell has a distance or nothing is left to reach;
    // -1 floods to the end.
    void Spread(Field& field, std::int32_t until);
    // Spread for planes of kStride words a row, or of _stride when 0.
    template <int kStride>
    void SpreadWith(Field& field, std::int32_t until);
    // Sets the seeds of a range field: over the whole grid, or over the
    // field's box only; a kept box within it is the box it had, whose seeds
    // are taken as they were.
    void SeedRange(Field& field, bool boxed, const CellSpan* kept = nullptr);
    // Makes a field answer a walker in cell here: floods on a whole field,
    // or floods a box that holds everything the walker's query reads.
    void Prepare(Field& field, Vec2 from, std::int32_t here);
    // Floods a box on as SpreadToWalker does, then until the four cells
    // around the walker have their distances (so has every cell nearer the
    // seeds), or to its end.
    void SpreadToQuery(Field& field, Vec2 from, std::int32_t here);
    // Floods a field on until the walker's cell has its distance, or, in a
    // blocked cell, every cell within the ring search's reach; or to its end.
    void SpreadToWalker(Field& field, std::int32_t here);
    // Whether the box's distances settle every cell the query of a walker
    // at from, in cell here, reads.
    bool BoxAnswers(const Field& field, Vec2 from, std::int32_t here) const;
    // The seed lane tested against the given walls (and solids, if given)
    // only; the others must be known to lie beyond reach of it.
    bool SeedLaneAmong(std::int32_t cell, Vec2 goal, SimScalar squared, SimScalar shortFraction,
                       std::span<const std::int32_t> walls,
                       const std::span<const std::int32_t>* solids = nullptr);
    // Sets the sweep up for the cells of a box; false when its bounds do not
    // hold and every lane is tested against every wall. Quick tells whether a cell
    // near nothing is a seed without a test.
    bool BeginSight(Vec2 goal, SimScalar range, bool& quick, std::int32_t column0,
                    std::int32_t column1, std::int32_t row0, std::int32_t row1);
    // Per cell, what its seed lane test toward this goal past this range
    // gave since the build, or that it has not been asked: kept across
    // fields, so a threat coming back to a cell costs no test. Rows row0 to
    // row1 are ready to read.
    std::uint8_t* SightMemo(Vec2 goal, SimScalar range, std::int32_t row0, std::int32_t row1);
  };

  EnemyNavigation() : EnemyNavigation(false, false) {}
  EnemyNavigation(bool playerSolids, bool countQueries);
  EnemyNavigation(const EnemyNavigation&) = delete;
  EnemyNavigation& operator=(const EnemyNavigation&) = delete;
  ~EnemyNavigation();

  // The caller passes every live solid when true (the bots' instance), the
  // solids that block enemies when false.
  bool PlayerSolids() const { return _playerSolids; }

  // Takes the room, the obstacle bodies (living obstacle enemies, in list
  // order) and the solids; the revision moves only on a real change.
  void Refresh(const std::shared_ptr<const RoomShape>& room,
               std::span<const std::shared_ptr<EnemyState>> enemies, std::span<const Obb> solids);

  Grid& For(SimScalar radius);
  Vec2 Toward(Vec2 from, Vec2 goal, SimScalar radius, bool laneBlocked);
  bool Clear(Vec2 from, Vec2 to, SimScalar radius) {
    return ClearWithStart(from, to, radius, false);
  }
  Vec2 Retreat(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance);
  Vec2 Reposition(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance);
  Vec2 Spacing(Vec2 from, Vec2 threat, SimScalar radius, SimScalar safeDistance, bool sight);
  Vec2 Wander(Vec2 from, Vec2 heading, SimScalar radius);
  bool ClearStep(Vec2 from, Vec2 step, SimScalar radius);
  Vec2 SafeStep(Vec2 from, Vec2 requested, Vec2 fallback, SimScalar radius);

  static Vec2 Min(Vec2 a, Vec2 b);
  static Vec2 Max(Vec2 a, Vec2 b);

  // Clearance tests against the state of the last refresh. Inline: the
  // lane tests are asked millions of times a run, and a call of a call
  // costs each of them.
  bool ClearWithStart(Vec2 from, Vec2 to, SimScalar radius, bool clearStart) const {
    return ClearWithStartOf(from, to, radius, clearStart, true);
  }
  // ClearWithStart(from, to, radius, false) of a lane whose swept box every
  // wall is known to lie outside: the bound and the solids are tested.
  bool ClearPastWalls(Vec2 from, Vec2 to, SimScalar radius) const {
    return ClearWithStartOf(from, to, radius, false, false);
  }
  bool ClearLane(Vec2 from, Vec2 target, SimScalar radius, bool clearStart);
  // ClearLane given the lane's length, (target - from).Length() or its
  // cached root: a caller that has it takes no second root.
  bool ClearLaneOf(Vec2 from, Vec2 target, SimScalar length, SimScalar radius,
                   bool clearStart) const;
  SimScalar LaneLength(Vec2 to, SimScalar squared);
  bool ClearSeedLane(Vec2 from, Vec2 target, SimScalar radius, SimScalar squared,
                     std::int32_t& hint);
  bool ClearSeedSegment(Vec2 from, Vec2 to, SimScalar radius, std::int32_t& hint) const;

  // The same tests with the wall loop over the listed walls, in the order
  // given; a wall left out must be known to lie beyond reach of the lane.
  // Given solids, the same for the solids (boxes by index, then bodies
  // numbered on after them); without, every solid is asked.
  bool ClearSeedLaneAmong(Vec2 from, Vec2 target, SimScalar radius, SimScalar squared,
                          std::int32_t& hint, std::span<const std::int32_t> walls,
                          const std::span<const std::int32_t>* solids = nullptr);
  bool ClearSeedSegmentAmong(Vec2 from, Vec2 to, SimScalar radius, std::int32_t& hint,
                             std::span<const std::int32_t> walls,
                             const std::span<const std::int32_t>* solids = nullptr) const;

  static bool ClearBox(Vec2 a, Vec2 b, SimScalar r, const Box& box, bool clearStart);
  // ClearBox(point, point, r, box, false) of a point within r of the box on
  // both axes, which that call's first test would let by on neither: the
  // grid builds ask it of every centre near a wall.
  static bool ClearPointNearBox(Vec2 point, SimScalar r, const Box& box);
  static bool CornerClear(Vec2 a, Vec2 segment, SimScalar lengthSquared, Vec2 corner, SimScalar r2);
  static SimScalar PointBox(Vec2 p, const Box& box);
  static void BoxCrossExtrema(Vec2 from, SimScalar dx, SimScalar dy, SimScalar minX, SimScalar maxX,
                              SimScalar minY, SimScalar maxY, SimScalar& low, SimScalar& high);
  static bool BoxBesideLine(Vec2 from, SimScalar dx, SimScalar dy, SimScalar beside,
                            const Box& box);
  static bool SegmentCrossesBox(Vec2 from, Vec2 to, SimScalar dx, SimScalar dy, const Box& box);

  std::int64_t QueryCount = 0;

  std::int32_t RevisionNumber() const { return _revision; }
  Vec2 Origin() const { return _origin; }
  std::int32_t Columns() const { return _columns; }
  std::int32_t Rows() const { return _rows; }
  std::size_t LaneLengthsCached() const;

 private:
  bool _playerSolids = false;
  bool _countQueries = false;
  std::vector<CollisionBody> _circles;
  std::vector<Obb> _boxes;
  // The boxes around each solid and body, a little wider: a lane whose swept
  // box misses one's passes it.
  std::vector<Box> _boxBounds;
  std::vector<Box> _circleBounds;
  // Holds every one of those bounds; none without a solid or body.
  Box _solidsBound{};
  std::array<std::unique_ptr<Grid>, 8> _grids;
  // Of a round room taken and its rectangle, what its cells are whatever
  // a walker's radius: each centre's squared distance from the bound's
  // centre and whether an opening holds it, so each grid of them tells the
  // centres beyond the bound by a comparison.
  struct CellBasis {
    std::int64_t Room = -1;
    Vec2 Origin{};
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    std::vector<SimScalar> BoundSquared;
    std::vector<std::uint8_t> InOpening;
  };
  CellBasis _basis;
  // Made with the navigation, so no lane test in a fight allocates it.
  struct LaneLengthCache;
  std::unique_ptr<LaneLengthCache> _laneLengths;
  // The walls by 2 m tiles, so a short lane reads the few walls near it.
  struct WallTiles;
  std::unique_ptr<WallTiles> _wallTiles;
  std::vector<Box> _wallArray;
  std::vector<std::int32_t> _wallOrder;  // 0 to the wall count - 1
  bool _wallsCopied = false;
  std::shared_ptr<const RoomShape> _room;
  // Moves with every room taken, as a new room may reuse a freed one's address.
  std::int64_t _roomSerial = 0;
  std::int32_t _revision = 0;
  std::int64_t _clock = 0;
  Vec2 _origin{};
  std::int32_t _columns = 0;
  std::int32_t _rows = 0;

  bool ClearWithStartOf(Vec2 from, Vec2 to, SimScalar radius, bool clearStart, bool walls) const;
  void CountQuery() {
    if (_countQueries) ++QueryCount;
  }
  void ComputeRectangle();
  // The basis of the round room and rectangle as they are now, made if it
  // is not.
  const CellBasis& Basis();
  void ReserveBasis();
  void ComputeSolidBounds();
  void RefreshWallTiles();
};

}  // namespace sim
