#pragma once
// The rolling boulder's drawn size, which its look and the sound of its
// thumps both follow.
namespace presentation {

class RollingRock {
 public:
  // A boulder of the nominal radius is drawn 0.8 times as wide as the
  // meteor's radius.
  static float Diameter(float radius);
};

}  // namespace presentation
