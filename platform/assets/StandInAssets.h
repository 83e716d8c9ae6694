#pragma once
// The platform's own stand-in assets, registered by name at start-up:
//   meshes  "Quad", "Sphere", "Cylinder" (the built-in ones), "Box",
//           "Capsule", "Cone", "Disc", "Ring", "DomePatch", at the builders'
//           default sizes;
//   rigs    "Rigs/Mage", "Rigs/BipedEnemy", "Rigs/QuadrupedEnemy" (see
//           StandInRigs.h);
//   fonts   "DejaVu Sans" (with its bold) and "DejaVu Sans Bold", at
//           FontPixelSize.
// Each is built on first look-up. Calling Register again drops what was
// built, so the next look-up builds it afresh.

namespace platform::StandInAssets {

inline constexpr int FontPixelSize = 48;

void Register();

}  // namespace platform::StandInAssets
