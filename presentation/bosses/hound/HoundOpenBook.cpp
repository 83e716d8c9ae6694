#include "presentation/bosses/hound/HoundOpenBook.h"

#include <cmath>

namespace presentation {

platform::Quaternion HoundOpenBook::Rotation(int index, float time) {
  const float i = static_cast<float>(index);
  const float a = std::sin(3.4f * time + 1.7f * i);
  const float b = std::sin(0.8f * time + i);
  return platform::Euler(19.0f + 3.0f * a, 61.0f * i + 20.0f + 9.0f * b, 5.0f * a);
}

}  // namespace presentation
