#pragma once
// What the headless backend keeps of one draw: enough for a test to assert
// on order, state and resolved values without a GPU.
#include <set>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

struct DrawRecord {
  std::string Camera;
  std::string Path;
  int Layer = 0;
  std::string Mesh;
  int Submesh = 0;
  int VertexCount = 0;
  Bounds MeshBounds;
  std::string Material;
  std::string Shader;
  int Queue = 0;
  RenderState State;
  PropertyMap Properties;
  std::set<std::string, std::less<>> Keywords;
  Matrix4 Matrix{1.0f};
  int PointLights = 0;
  // The camera's target texture, empty for the screen.
  std::string Target;
};

DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item);

}  // namespace platform
