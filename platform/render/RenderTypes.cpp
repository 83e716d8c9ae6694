#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

Bounds Bounds::Transformed(const Matrix4& matrix) const noexcept {
  // A corner moved is (m0 x + m1 y) + (m2 z + m3), summed as the matrix
  // times the point sums it, and a corner takes one of two values along each
  // axis: the columns' products are made once for all eight corners, and
  // each corner comes out to the bit as its own product would. Each axis of
  // the result is worked out on its own, as the vectors' operations do, and
  // its bounds kept as glm::min and glm::max keep them.
  const auto ends = [&](int axis) {
    return std::array<float, 2>{Center[axis] + -1.0f * Extents[axis],
                                Center[axis] + 1.0f * Extents[axis]};
  };
  const std::array<float, 2> x = ends(0), y = ends(1), z = ends(2);
  Vector3 low, high;
  for (int r = 0; r < 3; ++r) {
    const float ax[2] = {matrix[0][r] * x[0], matrix[0][r] * x[1]};
    const float by[2] = {matrix[1][r] * y[0], matrix[1][r] * y[1]};
    const float cz[2] = {matrix[2][r] * z[0], matrix[2][r] * z[1]};
    const float w = matrix[3][r] * 1.0f;
    // Each product rounded on its own before the sums, as the matrix's own
    // steps round them (no multiply and add fused into one).
    const float xy[4] = {ax[0] + by[0], ax[1] + by[0], ax[0] + by[1], ax[1] + by[1]};
    const float zw[2] = {cz[0] + w, cz[1] + w};
    float lo = 1e30f, hi = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
      const float point = xy[corner & 3] + zw[corner >> 2];
      lo = point < lo ? point : lo;
      hi = hi < point ? point : hi;
    }
    low[r] = lo;
    high[r] = hi;
  }
  return FromMinMax(low, high);
}

}  // namespace platform
