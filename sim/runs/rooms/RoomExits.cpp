/*
 * Turns the wall runs and cells of a RoomGrid into positions: doorways, enemy spawns, the reward
 * point and the sections for stamps. A doorway starts as a wall run plus an offset, becomes a slot
 * in SlotOn and is tested through the six cells in front of it. The entry must be chosen before
 * any exit, because exits are measured against it. Nothing is kept between calls; ReserveFront
 * alone changes the grid and PickExits alone draws from a generator.
 */
#include "sim/runs/rooms/RoomExits.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomAssembly.h"

namespace sim::RoomGen {

namespace {

// PickExits needs this many slots whatever the attempt's ExitCount is, and fails with fewer.
constexpr int kExits = 3;

bool TakesDoor(const WallRun& run) noexcept { return run.Length >= Tuning::DoorSlotCells; }

// The test is strict, so slots exactly DoorSpacing apart are accepted.
bool TooClose(const DoorSlot& a, const DoorSlot& b) {
  return Vec2::Distance(a.Position, b.Position) < DoorSpacing;
}

// West to east, then south to north.
bool WestOf(const DoorSlot& a, const DoorSlot& b) {
  if (a.Position.X != b.Position.X) return a.Position.X < b.Position.X;
  return a.Position.Y < b.Position.Y;
}

}  // namespace

// The run's Column and Row name its first floor cell, so north and east doorways lie on that
// cell's far edge (+ 1), south and west ones on its near edge. Facing points into the room. m is
// the middle of the three cells, and one metre more reaches its centre: for Length 7,
// DefaultOffset gives k = 2, so the doorway covers cells 2 to 4 and is centred on cell 3.
DoorSlot SlotOn(const RoomGrid& grid, const WallRun& run, int k) {
  const int m = k + 1;
  const SimScalar one = SimScalar::One;
  switch (run.Side) {
    case WallSide::North:
      return DoorSlot(Vec2(grid.X(run.Column + m) + one, grid.Y(run.Row + 1)),
                      Vec2(SimScalar::Zero, -one), run.Side, false, false);
    case WallSide::South:
      return DoorSlot(Vec2(grid.X(run.Column + m) + one, grid.Y(run.Row)),
                      Vec2(SimScalar::Zero, one), run.Side, false, false);
    case WallSide::East:
      return DoorSlot(Vec2(grid.X(run.Column + 1), grid.Y(run.Row + m) + one),
                      Vec2(-one, SimScalar::Zero), run.Side, false, false);
    case WallSide::West:
      return DoorSlot(Vec2(grid.X(run.Column), grid.Y(run.Row + m) + one),
                      Vec2(one, SimScalar::Zero), run.Side, false, false);
  }
  return DoorSlot();
}

std::array<GridCell, 6> FrontCells(const RoomGrid& grid, const DoorSlot& slot) {
  // Facing turned a quarter clockwise: a south doorway facing (0, 1) gives (1, 0), so s runs left
  // to right for someone looking into the room.
  const Vec2 along(slot.Facing.Y, -slot.Facing.X);
  std::array<GridCell, 6> cells{};
  std::size_t i = 0;
  // 1 m and 3 m are the centres of the first and second row of 2 m cells, which keeps the points
  // away from cell edges, where rounding could pick the neighbour.
  for (const int d : {1, 3})
    for (int s = -1; s <= 1; ++s) {
      const Vec2 p =
          slot.Position + along * (SimScalar(s) * RoomGrid::CellSize) + slot.Facing * SimScalar(d);
      cells[i++] = GridCell(grid.ColumnOf(p.X), grid.RowOf(p.Y));
    }
  return cells;
}

bool FrontIsFloor(const RoomGrid& grid, const DoorSlot& slot) {
  for (const GridCell& cell : FrontCells(grid, slot))
    if (!grid.IsFloor(cell.Column, cell.Row)) return false;
  return true;
}

bool ReserveFront(RoomGrid& grid, const DoorSlot& slot, bool round) {
  for (const GridCell& cell : FrontCells(grid, slot)) {
    // The circle can cut off part of a round room's front, so those cells are passed over; in
    // other rooms they reach Reserve, which refuses them.
    if (round && grid.Cell(cell.Column, cell.Row) == RoomGrid::Outside) continue;
    if (!Reserve(grid, cell.Column, cell.Row)) return false;
  }
  return true;
}

bool TryEntry(const RoomGrid& grid, DoorSlot& entry) {
  entry = DoorSlot();
  const WallRun* best = nullptr;
  SimScalar bestDistance;
  for (const WallRun& run : grid.Runs) {
    if (run.Side != WallSide::South || !TakesDoor(run)) continue;
    // With 2 m cells, the west edge plus Length in metres is the run's centre: 5 cells from x = -7
    // are centred on -2 and score 2. Equal distances go to the lower row, then the lower column,
    // so the order of Runs does not matter.
    const SimScalar distance = SimMath::Abs(grid.X(run.Column) + SimScalar(run.Length));
    const bool better =
        best == nullptr || distance < bestDistance ||
        (distance == bestDistance &&
         (run.Row < best->Row || (run.Row == best->Row && run.Column < best->Column)));
    if (better) {
      best = &run;
      bestDistance = distance;
    }
  }
  // Reached only when no south run is long enough for a doorway. Equal lengths go to the lower
  // row; if that ties too, the run listed first stays.
  if (best == nullptr)
    for (const WallRun& run : grid.Runs) {
      if ((run.Side != WallSide::East && run.Side != WallSide::West) || !TakesDoor(run)) continue;
      if (best == nullptr || run.Length > best->Length ||
          (run.Length == best->Length && run.Row < best->Row))
        best = &run;
    }
  if (best == nullptr) return false;
  entry = SlotOn(grid, *best, DefaultOffset(*best));
  return FrontIsFloor(grid, entry);
}

bool TryMiddleOf(const RoomGrid& grid, WallSide side, const DoorSlot& entry, DoorSlot& slot) {
  slot = DoorSlot();
  if (side != WallSide::East && side != WallSide::West)
    throw ArgumentOutOfRangeException("side", "a practice exit stands in an east or west wall");
  const WallRun* best = nullptr;
  for (const WallRun& run : grid.Runs) {
    if (run.Side != side || !TakesDoor(run)) continue;
    if (best == nullptr || run.Length > best->Length ||
        (run.Length == best->Length &&
         (run.Row < best->Row || (run.Row == best->Row && run.Column < best->Column))))
      best = &run;
  }
  if (best == nullptr) return false;
  const DoorSlot middle = SlotOn(grid, *best, DefaultOffset(*best));
  // SlotOn leaves the flush flag false, so the slot is rebuilt with it set.
  slot = DoorSlot(middle.Position, middle.Facing, middle.Side, true, false);
  return FrontIsFloor(grid, slot) && !TooClose(slot, entry);
}

std::optional<std::vector<DoorSlot>> PickExits(const RoomGrid& grid, SimRandom& generator,
                                               const DoorSlot& entry) {
  std::vector<WallRun> candidates;
  for (const WallRun& run : grid.Runs)
    if (run.Side != WallSide::South && TakesDoor(run)) candidates.push_back(run);

  // Fisher-Yates from the back: 4 candidates cost three draws, taken modulo 4, 3 and 2. The number
  // of draws follows the candidate count, so a different filter above also shifts what the
  // generator yields afterwards.
  if (candidates.size() >= 2)
    for (std::uint32_t n = static_cast<std::uint32_t>(candidates.size()); n > 1;) {
      const std::uint32_t j = generator.NextUInt() % n;
      --n;
      std::swap(candidates[n], candidates[j]);
    }
  // North runs get the first chance at a doorway; a stable partition keeps the shuffled order
  // within both groups.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const WallRun& run) { return run.Side == WallSide::North; });

  // The entry counts for spacing but is not returned as an exit.
  std::vector<DoorSlot> taken{entry};
  std::vector<DoorSlot> exits;
  exits.reserve(kExits);
  const auto tryTake = [&](const DoorSlot& slot) {
    if (!FrontIsFloor(grid, slot)) return;
    for (const DoorSlot& other : taken)
      if (TooClose(slot, other)) return;
    taken.push_back(slot);
    exits.push_back(slot);
  };

  for (const WallRun& run : candidates) {
    if (exits.size() >= kExits) break;
    tryTake(SlotOn(grid, run, DefaultOffset(run)));
  }
  // The second pass keeps the exits found so far and slides along the runs, longest first. If the
  // first pass took k = 4 on an 11-cell run, this one can add k = 0 and k = 8, each four cells (8
  // m) away. Offsets already used fail the spacing test by themselves.
  if (exits.size() < kExits) {
    std::vector<WallRun> longest = candidates;
    StableSortByLengthDescending(longest);
    for (const WallRun& run : longest)
      for (int k = 0; k <= run.Length - Tuning::DoorSlotCells && exits.size() < kExits; ++k)
        tryTake(SlotOn(grid, run, k));
  }
  if (exits.size() < kExits) return std::nullopt;
  std::stable_sort(exits.begin(), exits.end(), WestOf);
  return exits;
}

// Insertion sort that moves a run only past strictly shorter ones, so in PickExits north runs stay
// ahead of others of equal length.
void StableSortByLengthDescending(std::vector<WallRun>& runs) {
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const WallRun run = runs[i];
    std::size_t j = i;
    for (; j > 0 && runs[j - 1].Length < run.Length; --j) runs[j] = runs[j - 1];
    runs[j] = run;
  }
}

void FloorSpan(const RoomGrid& grid, SimScalar& lowestX, SimScalar& highestX, SimScalar& lowestY) {
  lowestX = SimScalar::MaxValue;
  highestX = SimScalar::MinValue;
  lowestY = SimScalar::MaxValue;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsFloor(c, r)) continue;
      lowestX = SimMath::Min(lowestX, grid.X(c));
      // X(c) is the cell's west edge, so the east edge needs one CellSize more.
      highestX = SimMath::Max(highestX, grid.X(c) + RoomGrid::CellSize);
      lowestY = SimMath::Min(lowestY, grid.Y(r));
    }
}

// Greedy farthest-point selection: after the first pick, each new spawn is the candidate whose
// nearest chosen spawn is farthest away. Candidates are plain cells whose 3 x 3 neighbourhood is
// open.
std::vector<Vec2> EnemySpawns(const RoomGrid& grid, std::uint32_t firstRoll) {
  std::vector<GridCell> candidates;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsPlain(c, r)) continue;
      bool open = true;
      for (int dr = -1; dr <= 1 && open; ++dr)
        for (int dc = -1; dc <= 1 && open; ++dc) open = grid.IsOpen(c + dc, r + dr);
      if (open) candidates.emplace_back(c, r);
    }
  std::vector<Vec2> spawns;
  // Without candidates the modulo below would divide by zero.
  if (candidates.empty()) return spawns;

  const std::size_t count = candidates.size();
  std::vector<int> nearest(count, INT_MAX);
  std::vector<std::uint8_t> chosen(count, 0);
  std::size_t pick = firstRoll % static_cast<std::uint32_t>(count);
  for (;;) {
    spawns.push_back(grid.Centre(candidates[pick].Column, candidates[pick].Row));
    chosen[pick] = 1;
    // Checked before the search, so at least one unchosen candidate remains and next ends as a
    // valid index.
    if (spawns.size() >= static_cast<std::size_t>(Tuning::RoomGenEnemySpawns) ||
        spawns.size() == count)
      break;
    std::size_t next = count;
    for (std::size_t i = 0; i < count; ++i) {
      if (chosen[i]) continue;
      const int dc = candidates[i].Column - candidates[pick].Column;
      const int dr = candidates[i].Row - candidates[pick].Row;
      // Only the newest pick can lower a distance, so one comparison per round is enough. With
      // candidates at columns 2, 3, 7 and 12 of one row and 3 picked first, the squares are 1, 16
      // and 81: 12 comes next, then 7. Ties keep the earlier candidate.
      nearest[i] = SimMath::Min(nearest[i], dc * dc + dr * dr);
      if (next == count || nearest[i] > nearest[next]) next = i;
    }
    pick = next;
  }
  return spawns;
}

Vec2 RewardPoint(const RoomGrid& grid) {
  const std::vector<int> clearance = grid.ClearanceField(false);
  // Starting best at -1 lets a plain cell with clearance 0 win. Ties keep the first cell found, in
  // the lowest row and then the lowest column.
  int best = -1;
  Vec2 point = Vec2::Zero;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsPlain(c, r)) continue;
      const int value = clearance[static_cast<std::size_t>(c + r * grid.Columns)];
      if (value > best) {
        best = value;
        point = grid.Centre(c, r);
      }
    }
  return point;
}

StampSections SectionsOf(RoomArchetype archetype, std::span<const Rect> plan, bool mirrorX,
                         bool mirrorY) {
  // The plan counts cells from 0 and the sections start at 1, hence the + 1 on the origins below.
  int w = 0;
  int h = 0;
  for (const Rect& rect : plan) {
    w = SimMath::Max(w, rect.C + rect.W);
    h = SimMath::Max(h, rect.R + rect.H);
  }
  switch (archetype) {
    case RoomArchetype::Arena:
    case RoomArchetype::LongHall:
      return StampSections::Rectangle(1, 1, w, h);
    case RoomArchetype::LShape: {
      if (plan.empty()) break;
      // k is the thickness of the L, and (x0, y0) the low corner of the square where its arms
      // meet. For w = 12 and k = 4 that square starts at column 1, or at 12 - 4 + 1 = 9 when
      // mirrored, and the other arm cells (w - k = 8) extend in direction dx.
      const int k = plan[0].H;
      const int x0 = mirrorX ? w - k + 1 : 1;
      const int dx = mirrorX ? -1 : 1;
      const int y0 = mirrorY ? h - k + 1 : 1;
      const int dy = mirrorY ? -1 : 1;
      return StampSections::L(x0, y0, k, dx, w - k, dy, h - k);
    }
    case RoomArchetype::Cross: {
      // The cross reads the centre from rect 0, widths from rects 1 and 2 and heights from 3 and
      // 4; a shorter plan gets no sections.
      if (plan.size() < 5) break;
      const Rect& centre = plan[0];
      return StampSections::Cross(centre.C + 1, centre.R + 1, centre.W, plan[1].W, plan[2].W,
                                  plan[3].H, plan[4].H);
    }
    case RoomArchetype::Plain:
    case RoomArchetype::Round:
      break;
  }
  return StampSections::None();
}

}  // namespace sim::RoomGen
