#pragma once
// A room-wide breadth-first distance field seeded at the cells where living
// players stand. Its built tick enters the world hash and its seed cells
// travel in snapshots, so a restored world holds exactly the same field.
// Re-seeding only marks the seeds; the flood runs on the first read of a
// distance, since nothing in the tick reads them. That first read writes, so
// two threads must not make it at once.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/RoomShape.h"

namespace sim {

struct PlayerState;

class FlowField {
 public:
  static constexpr std::int32_t NeverBuilt = std::numeric_limits<std::int32_t>::min();
  static constexpr std::array<std::int32_t, 8> StepX{1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr std::array<std::int32_t, 8> StepY{0, 0, 1, -1, 1, 1, -1, -1};

  explicit FlowField(const RoomShape& room);
  // Shares the source's blocking, links and step offsets; every distance -1,
  // never built, no point query.
  explicit FlowField(const FlowField& source);
  FlowField& operator=(const FlowField&) = delete;
  ~FlowField();

  void Rebuild(std::span<const std::shared_ptr<PlayerState>> players, std::int32_t tick);
  // Throws ArgumentNullException ("seedCells") for no list and
  // ArgumentOutOfRangeException ("seedCells") for an index outside the grid,
  // before anything changes.
  void RestoreSeeds(std::int32_t builtTick, const std::vector<std::int32_t>* seedCells);
  // Appends every cell at distance 0, ascending; throws
  // ArgumentNullException ("into") for no list.
  void SeedCells(std::vector<std::int32_t>* into) const;

  std::int32_t DistanceAt(Vec2 point) const;
  Vec2 DirectionAt(Vec2 point) const;
  Vec2 DirectionToPoint(Vec2 from, Vec2 goal);
  std::unique_ptr<FlowField> ToPoint(Vec2 point) const;

  Vec2 CellCentre(std::int32_t column, std::int32_t row) const;
  bool CellOf(Vec2 point, std::int32_t& index) const;
  bool Open(std::int32_t column, std::int32_t row) const;
  bool CanStep(std::int32_t column, std::int32_t row, int k) const;
  void Flood(std::int32_t tail);

  std::int32_t Columns() const { return _columns; }
  std::int32_t Rows() const { return _rows; }
  Vec2 Origin() const { return _origin; }
  std::int32_t CellCount() const { return static_cast<std::int32_t>(_distance.size()); }
  std::int32_t BuiltTick = NeverBuilt;

  std::int32_t Distance(std::int32_t cell) const {
    Flooded();
    return _distance[static_cast<std::size_t>(cell)];
  }
  bool Blocked(std::int32_t cell) const { return (*_blocked)[static_cast<std::size_t>(cell)] != 0; }
  // The cells SeedCells lists: every seed is distinct and only seeds are at
  // distance zero.
  std::int32_t SeedCount() const { return _seedCount; }
  // How many floods ran since construction; lets callers see that an
  // unchanged seed set, or distances nobody reads, cost nothing.
  std::int64_t Floods() const { return _floods; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> _blocked;
  std::shared_ptr<const std::vector<std::uint8_t>> _links;
  std::array<std::int32_t, 8> _stepOffsets{};
  // Seeds are at 0 at all times; the other cells hold their distances only
  // once the flood that _unflooded asks for has run, and -1 until then.
  mutable std::vector<std::int32_t> _distance;
  mutable std::vector<std::int32_t> _queue;
  std::vector<std::int32_t> _seeds;
  std::int32_t _seedCount = 0;
  mutable bool _unflooded = false;
  std::unique_ptr<FlowField> _pointQuery;
  std::int32_t _pointSeed = -1;
  std::int32_t _columns = 0;
  std::int32_t _rows = 0;
  Vec2 _origin{};
  mutable std::int64_t _floods = 0;

  void SeedOne(std::int32_t cell);
  void ClearDistances();
  // The first count cells of the queue, already at 0, become the seeds; the
  // flood waits for the first read.
  void Reseed(std::int32_t count);
  void Flooded() const;
  void FloodFrom(std::int32_t tail) const;
};

}  // namespace sim
