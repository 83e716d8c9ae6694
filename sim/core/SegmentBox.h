#pragma once
// A capsule's segment box and radius in raws, found once for a shape that is
// tested against many: ReachBox's box test then reads five numbers a side.
#include <algorithm>
#include <cstdint>

#include "sim/core/Shapes.h"

namespace sim {

struct SegmentBox {
  std::int64_t MinX = 0;
  std::int64_t MaxX = 0;
  std::int64_t MinY = 0;
  std::int64_t MaxY = 0;
  std::int64_t Radius = 0;
  // Whether the radius and every coordinate lie within 2^60 of zero.
  bool Narrow = false;

  static SegmentBox Of(const Capsule& c) {
    constexpr std::uint64_t kNarrow = std::uint64_t{1} << 60;
    const auto shifted = [](std::int64_t v) { return static_cast<std::uint64_t>(v) + kNarrow; };
    SegmentBox box;
    box.MinX = std::min(c.A.X.Raw, c.B.X.Raw);
    box.MaxX = std::max(c.A.X.Raw, c.B.X.Raw);
    box.MinY = std::min(c.A.Y.Raw, c.B.Y.Raw);
    box.MaxY = std::max(c.A.Y.Raw, c.B.Y.Raw);
    box.Radius = c.Radius.Raw;
    box.Narrow = (shifted(c.Radius.Raw) | shifted(c.A.X.Raw) | shifted(c.A.Y.Raw) |
                  shifted(c.B.X.Raw) | shifted(c.B.Y.Raw)) < 2 * kNarrow;
    return box;
  }
};

}  // namespace sim
