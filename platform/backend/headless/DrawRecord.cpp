#include "platform/backend/headless/DrawRecord.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/devgui/DevGui.h"

namespace platform {

namespace {

// Records are written over whichever draw they held last frame, so each
// name meets names of every length: room for the longest met so far beats
// growing it on each longer name it meets.
std::size_t& LongestName() {
  constexpr std::size_t kRoomyName = 48;
  static std::size_t longest = kRoomyName;
  return longest;
}

void NameInto(std::string& into, const std::string& name) {
  std::size_t& longest = LongestName();
  longest = std::max(longest, name.size());
  if (into.capacity() < name.size()) into.reserve(longest);
  into.assign(name);
}

// Every field but the path, properties and keywords.
void FillRecord(DrawRecord& record, const platform::Camera& camera, const DrawItem& item) {
  NameInto(record.Camera, camera.GameObject().Name());
  record.Layer = item.Layer;
  NameInto(record.Mesh, item.Mesh->Name());
  record.Submesh = item.Submesh;
  record.VertexCount = item.Mesh->VertexCount();
  record.MeshBounds = item.Mesh->Bounds();
  NameInto(record.Material, item.Material->Name());
  NameInto(record.Shader, item.Material->Shader().Name());
  record.Queue = item.Queue;
  record.State = item.State;
  record.Matrix = item.Matrix;
  record.PointLights = static_cast<int>(item.PointLights.size());
  if (camera.TargetTexture()) {
    NameInto(record.Target, camera.TargetTexture()->Name());
  } else {
    record.Target.clear();
  }
}

}  // namespace

void GiveRoom(DrawRecord& record) {
  const std::size_t name = LongestName();
  // The target too: a record that held a screen's draw may next hold a
  // preview's, whose target is named.
  for (std::string* field :
       {&record.Camera, &record.Mesh, &record.Material, &record.Shader, &record.Target})
    field->reserve(name);
  record.Path.reserve(DrawItemPathRoom());
  record.Properties.reserve(DrawItemPropertyRoom());
}

DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item) {
  DrawRecord record;
  record.Path = item.Path;
  record.Properties = item.Properties;
  record.Keywords = item.Keywords;
  FillRecord(record, camera, item);
  return record;
}

void GiveBack(DrawRecord& record, DrawItem& item) noexcept { TradeBuffers(item, record); }

void RecordInto(DrawRecord& record, const platform::Camera& camera, DrawItem& item) {
  GiveBack(record, item);
  FillRecord(record, camera, item);
}

DrawRecord RecordOf(const platform::Camera& camera, DrawItem&& item) {
  PropertyMap properties = std::move(item.Properties);
  std::set<std::string, std::less<>> keywords = std::move(item.Keywords);
  std::string path = std::move(item.Path);
  item.Properties.clear();
  item.PropertiesVersion = 0;
  item.PropertiesBlock = 0;
  item.Keywords.clear();
  DrawRecord record = RecordOf(camera, item);
  record.Path = std::move(path);
  record.Properties = std::move(properties);
  record.Keywords = std::move(keywords);
  return record;
}

DrawRecord RecordOf(const DevGuiFrame& frame, const DevGuiCommand& command, int index) {
  DrawRecord record;
  RecordInto(record, frame, command, index);
  return record;
}

void RecordInto(DrawRecord& record, const DevGuiFrame& frame, const DevGuiCommand& command,
                int index) {
  record.Camera.clear();
  constexpr std::string_view prefix = "DevGui/";
  record.Path.assign(prefix);
  record.Path.append(command.Window);
  record.Layer = 0;
  record.Mesh.assign("DevGui");
  record.Submesh = index;
  record.VertexCount = static_cast<int>(command.IndexCount);
  constexpr float far = std::numeric_limits<float>::max();
  Vector3 lo{far, far, 0.0f}, hi{-far, -far, 0.0f};
  for (std::size_t i = 0; i < command.IndexCount; ++i) {
    const Vector2 p = frame.Vertices[frame.Indices[command.FirstIndex + i]].Position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0f};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0f};
  }
  record.MeshBounds = command.IndexCount > 0 ? Bounds::FromMinMax(lo, hi) : Bounds();
  record.Material.assign("DevGui");
  record.Shader.assign("Velmora/Overlay");
  record.Queue = 5000;
  record.State = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, CullMode::Off};
  static const PropertyId clipRect("_ClipRect"), mainTex("_MainTex");
  const Rect& c = command.Clip;
  record.Properties.clear();
  record.Properties.insert_or_assign(clipRect, Vector4{c.X, c.Y, c.Width, c.Height});
  record.Properties.insert_or_assign(mainTex, frame.FontTexture);
  record.PropertiesVersion = 0;
  record.PropertiesBlock = 0;
  ReleaseKeywords(record.Keywords);
  record.Matrix = Matrix4(1.0f);
  record.PointLights = 0;
  record.Target.clear();
}

}  // namespace platform
