#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

Bounds Bounds::Transformed(const Matrix4& matrix) const noexcept {
  // A corner moved is (m0 x + m1 y) + (m2 z + m3), summed as the matrix
  // times the point sums it, and a corner takes one of two values along each
  // axis: the columns' products are made once for all eight corners, and
  // each corner comes out to the bit as its own product would.
  const auto along = [&](int axis) {
    const Vector3 column(matrix[axis]);
    return std::array<Vector3, 2>{column * (Center[axis] + -1.0f * Extents[axis]),
                                  column * (Center[axis] + 1.0f * Extents[axis])};
  };
  const std::array<Vector3, 2> x = along(0), y = along(1), z = along(2);
  const Vector3 w = Vector3(matrix[3]) * 1.0f;
  const std::array<Vector3, 4> xy{x[0] + y[0], x[1] + y[0], x[0] + y[1], x[1] + y[1]};
  const std::array<Vector3, 2> zw{z[0] + w, z[1] + w};
  Vector3 low(1e30f), high(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point =
        xy[static_cast<std::size_t>(corner & 3)] + zw[static_cast<std::size_t>(corner >> 2)];
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return FromMinMax(low, high);
}

}  // namespace platform
