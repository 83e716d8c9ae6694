#pragma once
// The Forge's vent shield; for now only its dome-patch mesh, which the
// Warden's hold and the Forge and Hound views share.
#include "platform/render/Mesh.h"

namespace presentation {

class ForgeVentShield {
 public:
  static constexpr int Around = 48;
  static constexpr int Up = 12;
  // A dome patch "ForgeVentShell" of unit diameter (radius 0.5, base on the
  // ground) over azimuth -halfArc .. +halfArc degrees and elevation 0 .. 90;
  // 180 makes a full hemisphere. Normals point outward.
  static platform::MeshPtr ShellMesh(float halfArcDegrees);
};

}  // namespace presentation
