#include "platform/render/RenderTypes.h"

#include <algorithm>

namespace platform {

Bounds Bounds::Transformed(const Matrix4& matrix) const noexcept {
  // A corner moved is (m0 x + m1 y) + (m2 z + m3), summed as the matrix
  // times the point sums it, and a corner takes one of two values along each
  // axis: the columns' products are made once for all eight corners, and
  // each corner comes out to the bit as its own product would. Each axis of
  // the result is worked out on its own, as the vectors' operations do, and
  // its bounds kept as glm::min and glm::max keep them.
  const float x[2] = {Center.x + -1.0f * Extents.x, Center.x + 1.0f * Extents.x};
  const float y[2] = {Center.y + -1.0f * Extents.y, Center.y + 1.0f * Extents.y};
  const float z[2] = {Center.z + -1.0f * Extents.z, Center.z + 1.0f * Extents.z};
  const auto axis = [&](float m0, float m1, float m2, float m3, float& low, float& high) {
    const float ax[2] = {m0 * x[0], m0 * x[1]};
    const float by[2] = {m1 * y[0], m1 * y[1]};
    const float cz[2] = {m2 * z[0], m2 * z[1]};
    const float w = m3 * 1.0f;
    // Each product rounded on its own before the sums, as the matrix's own
    // steps round them (no multiply and add fused into one).
    const float xy[4] = {ax[0] + by[0], ax[1] + by[0], ax[0] + by[1], ax[1] + by[1]};
    const float zw[2] = {cz[0] + w, cz[1] + w};
    low = 1e30f;
    high = -1e30f;
    // The corners in their order (x the lowest bit, z the highest).
    const auto keep = [&](float point) {
      low = point < low ? point : low;
      high = high < point ? point : high;
    };
    for (const float along : zw) {
      keep(xy[0] + along);
      keep(xy[1] + along);
      keep(xy[2] + along);
      keep(xy[3] + along);
    }
  };
  Vector3 low, high;
  axis(matrix[0].x, matrix[1].x, matrix[2].x, matrix[3].x, low.x, high.x);
  axis(matrix[0].y, matrix[1].y, matrix[2].y, matrix[3].y, low.y, high.y);
  axis(matrix[0].z, matrix[1].z, matrix[2].z, matrix[3].z, low.z, high.z);
  return FromMinMax(low, high);
}

}  // namespace platform
