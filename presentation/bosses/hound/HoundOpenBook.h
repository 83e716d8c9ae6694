#pragma once
// A charged archive volume of the page storm, floating open. Only its sway is
// here so far: the tome sparks ride the book's own orientation.
#include "platform/core/MathTypes.h"

namespace presentation {

class HoundOpenBook {
 public:
  // The book's world rotation: its own heading 61 degrees from the last,
  // tilted 19 degrees, swaying.
  static platform::Quaternion Rotation(int index, float time);
};

}  // namespace presentation
