#include "platform/render/RenderTypes.h"

#include <algorithm>

namespace platform {

Bounds Bounds::Transformed(const Matrix4& matrix) const noexcept {
  Vector3 low(1e30f), high(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 sign{(corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                 (corner & 4) != 0 ? 1.0f : -1.0f};
    Vector3 point = Vector3(matrix * Vector4(Center + sign * Extents, 1.0f));
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return FromMinMax(low, high);
}

}  // namespace platform
