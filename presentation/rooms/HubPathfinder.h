#pragma once
// Grid A* over the hub's wall boxes for the guide trail: cells closer to a
// wall than the clearance are blocked, diagonal steps never cut a corner,
// and the trail is straightened wherever a straight line keeps clear.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"

namespace presentation {

class HubPathfinder {
 public:
  static constexpr float DefaultCell = 0.25f;
  static constexpr float Slack = 0.1f;
  static constexpr float Reach = 1.5f;
  static constexpr float Step = 0.1f;
  struct Move {
    int Column;
    int Row;
    float Cost;
  };
  static constexpr std::array<Move, 8> Moves{{{1, 0, 1.0f},
                                              {-1, 0, 1.0f},
                                              {0, 1, 1.0f},
                                              {0, -1, 1.0f},
                                              {1, 1, 1.41421356f},
                                              {1, -1, 1.41421356f},
                                              {-1, 1, 1.41421356f},
                                              {-1, -1, 1.41421356f}}};

  // Throws ArgumentNullException ("walls") for null walls.
  HubPathfinder(const std::vector<sim::Box>* walls, float clearance, float cell = DefaultCell);

  const std::vector<sim::Box>& Walls() const noexcept { return _walls; }
  int CellOf(sim::Vec2 point) const noexcept;
  bool Blocked(int cell) const noexcept;
  sim::Vec2 CentreOf(int cell) const noexcept;
  int Columns() const noexcept { return _cols; }
  int Rows() const noexcept { return _rows; }
  bool Route(sim::Vec2 from, const sim::Box& goal, std::vector<sim::Vec2>& path);
  bool Route(sim::Vec2 from, sim::Vec2 goal, std::vector<sim::Vec2>& path);
  std::optional<sim::Vec2> FirstWalkable(const sim::Box& zone, sim::SimScalar x) const;
  // The smallest distance from the point to any wall (the largest float
  // without walls).
  float Clearance(float x, float y) const noexcept;
  // Whether every point of the line at 0.1 m keeps the clearance less 0.1 m.
  bool Clear(float ax, float ay, float bx, float by) const noexcept;

 private:
  struct Bounds {
    float MinX, MinY, MaxX, MaxY;
  };
  int Walkable(int cell) const noexcept;
  bool Free(int column, int row) const noexcept;
  float Heuristic(int cell, const Bounds& goal) const noexcept;
  void Push(float f, int cell);
  std::pair<float, int> Pop();

  std::vector<sim::Box> _walls;
  std::vector<Bounds> _boxes;
  float _clearance;
  float _cell;
  float _originX = 0.0f;
  float _originY = 0.0f;
  int _cols = 1;
  int _rows = 1;
  std::vector<std::uint8_t> _blocked;
  std::vector<float> _cost;
  std::vector<int> _cameFrom;
  std::vector<int> _seen;
  std::vector<std::pair<float, int>> _open;
  std::vector<sim::Vec2> _cells;
  int _search = 0;
};

}  // namespace presentation
