#include "platform/backend/headless/DrawRecord.h"

#include "platform/core/GameObject.h"

namespace platform {

DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item) {
  DrawRecord record;
  record.Camera = camera.GameObject().Name();
  record.Path = item.Path;
  record.Layer = item.Layer;
  record.Mesh = item.Mesh->Name();
  record.Submesh = item.Submesh;
  record.VertexCount = item.Mesh->VertexCount();
  record.MeshBounds = item.Mesh->Bounds();
  record.Material = item.Material->Name();
  record.Shader = item.Material->Shader().Name();
  record.Queue = item.Queue;
  record.State = item.State;
  record.Properties = item.Properties;
  record.Keywords = item.Keywords;
  record.Matrix = item.Matrix;
  record.PointLights = static_cast<int>(item.PointLights.size());
  if (camera.TargetTexture()) record.Target = camera.TargetTexture()->Name();
  return record;
}

}  // namespace platform
