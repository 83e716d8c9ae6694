#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform {

namespace {

// The three axes of the result side by side (the fourth lane idle): each
// lane takes the steps one axis took on its own, to the bit.
using Lanes = float __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));

Lanes Pick(LaneInts mask, Lanes yes, Lanes no) noexcept {
  return std::bit_cast<Lanes>((std::bit_cast<LaneInts>(yes) & mask) |
                              (std::bit_cast<LaneInts>(no) & ~mask));
}

}  // namespace

Bounds Bounds::Transformed(const Matrix4& matrix) const noexcept {
  // A corner moved is (m0 x + m1 y) + (m2 z + m3), summed as the matrix
  // times the point sums it, and a corner takes one of two values along each
  // axis: the columns' products are made once for all eight corners, and
  // each corner comes out to the bit as its own product would. Each axis of
  // the result is worked out in a lane of its own, as the vectors'
  // operations work it out, and its bounds kept as glm::min and glm::max
  // keep them.
  const float x[2] = {Center.x + -1.0f * Extents.x, Center.x + 1.0f * Extents.x};
  const float y[2] = {Center.y + -1.0f * Extents.y, Center.y + 1.0f * Extents.y};
  const float z[2] = {Center.z + -1.0f * Extents.z, Center.z + 1.0f * Extents.z};
  const auto column = [&](int c) { return Lanes{matrix[c].x, matrix[c].y, matrix[c].z, 0.0f}; };
  const Lanes m0 = column(0), m1 = column(1), m2 = column(2), m3 = column(3);
  const Lanes ax[2] = {m0 * x[0], m0 * x[1]};
  const Lanes by[2] = {m1 * y[0], m1 * y[1]};
  const Lanes cz[2] = {m2 * z[0], m2 * z[1]};
  const Lanes w = m3 * 1.0f;
  // Each product rounded on its own before the sums, as the matrix's own
  // steps round them (no multiply and add fused into one).
  const Lanes xy[4] = {ax[0] + by[0], ax[1] + by[0], ax[0] + by[1], ax[1] + by[1]};
  const Lanes zw[2] = {cz[0] + w, cz[1] + w};
  Lanes low = {1e30f, 1e30f, 1e30f, 1e30f};
  Lanes high = {-1e30f, -1e30f, -1e30f, -1e30f};
  // The corners in their order (x the lowest bit, z the highest).
  const auto keep = [&](Lanes point) {
    low = Pick(point < low, point, low);
    high = Pick(high < point, point, high);
  };
  for (const Lanes along : zw) {
    keep(xy[0] + along);
    keep(xy[1] + along);
    keep(xy[2] + along);
    keep(xy[3] + along);
  }
  return FromMinMax({low[0], low[1], low[2]}, {high[0], high[1], high[2]});
}

}  // namespace platform
