#pragma once
// The floor plan of a room before it has doors or stamps: a list of
// rectangles of plan cells sized to a target area, or the boss disc, and
// their rasterising into a room grid.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"

namespace sim::RoomGen {

// A rectangle of plan cells; (0, 0) is the plan's lower left cell, before the
// grid adds its border. Rects of one plan may overlap.
struct Rect {
  int C = 0;  // first column
  int R = 0;  // first row
  int W = 0;  // columns
  int H = 0;  // rows

  constexpr Rect() noexcept = default;
  constexpr Rect(int c, int r, int w, int h) noexcept : C(c), R(r), W(w), H(h) {}

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// None when no candidate fits the area range.
using Plan = std::optional<std::vector<Rect>>;

// The plan of an archetype. Draws from the generator as the archetype needs;
// only an L sets the mirror flags, which start false.
Plan Template(RoomArchetype archetype, SimRandom& generator, int area, int lowest, int highest,
              bool& mirrorX, bool& mirrorY);

// One rect whose cell count lies in [lowest, highest], nearest the area and
// then the aspect target (aspects in tenths). Width is the long side unless
// transposed.
Plan Rectangle(int area, int aspect, int lowestAspect, int highestAspect, int lowest, int highest,
               bool transpose);

// Two overlapping bars: the bottom bar, then the left bar.
Plan LShape(SimRandom& generator, int target, int lowest, int highest, bool& mirrorX,
            bool& mirrorY);

// Five rects: centre, west, east, south and north arm.
Plan Cross(SimRandom& generator, int target, int lowest, int highest);

// The grid of a plan (flipped as asked), or null for no plan.
std::shared_ptr<RoomGrid> Rasterise(const Plan& plan, bool mirrorX, bool mirrorY);
std::shared_ptr<RoomGrid> Rasterise(std::span<const Rect> plan, bool mirrorX, bool mirrorY);

// The boss room: the cells lying wholly inside the arena circle, centred on
// the origin.
std::shared_ptr<RoomGrid> Disc();

// The largest r with r * r <= n; 0 for negative n.
int ISqrt(int n) noexcept;

}  // namespace sim::RoomGen
