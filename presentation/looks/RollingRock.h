#pragma once
// The rolling boulder's drawn size, which its look and the sound of its
// thumps both follow, and its path from the sky onto its way.
#include "platform/core/MathTypes.h"

namespace presentation {

class RollingRock {
 public:
  // A boulder of the nominal radius is drawn 0.8 times as wide as the
  // meteor's radius.
  static float Diameter(float radius);
  // The offset of the boulder from its landing point: before it lands an
  // eased drop from the height, coming in along its way; after it, along
  // its way at its speed.
  static platform::Vector3 Fall(platform::Vector3 way, float speed, float fallSeconds, float height,
                                float seconds);
};

}  // namespace presentation
