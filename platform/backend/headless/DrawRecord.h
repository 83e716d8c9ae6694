#pragma once
// What the headless backend keeps of one draw: enough for a test to assert
// on order, state and resolved values without a GPU.
#include <cstdint>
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
  // Travel with Properties when an item's maps are traded in (RecordInto).
  std::uint64_t PropertiesVersion = 0;
  std::uint64_t PropertiesBlock = 0;
  std::set<std::string, std::less<>> Keywords;
  Matrix4 Matrix{1.0f};
  int PointLights = 0;
  // The camera's target texture, empty for the screen.
  std::string Target;
};

// Room in a record for the longest names met so far and for the path and
// properties the draw list gives an item, which trade places with its own.
void GiveRoom(DrawRecord& record);

DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item);
// The same written over a record, every field: the item's path, properties
// and keywords change places with the record's rather than being copied, so
// both keep their storage for the next frame.
void RecordInto(DrawRecord& record, const platform::Camera& camera, DrawItem& item);
// Trades back what RecordInto traded, so the item holds again the buffers
// the draw list wrote for its draw (which follow that draw into the next
// list); the record keeps the item's, to be written over.
void GiveBack(DrawRecord& record, DrawItem& item) noexcept;
// Takes the item's path, properties and keywords instead of copying them.
DrawRecord RecordOf(const platform::Camera& camera, DrawItem&& item);

struct DevGuiFrame;
struct DevGuiCommand;
// A command of the developer overlay: Path "DevGui/" + its window, Mesh
// "DevGui", Submesh its place in the frame, VertexCount its indices, the
// bounds of its vertices (pixels, z 0), "_ClipRect" (x, y, width, height),
// "_MainTex" the font, premultiplied blending without depth, queue 5000.
DrawRecord RecordOf(const DevGuiFrame& frame, const DevGuiCommand& command, int index);
// The same written over a record, every field, keeping its storage: the
// record next holds a camera's draw and trades its buffers with that item.
void RecordInto(DrawRecord& record, const DevGuiFrame& frame, const DevGuiCommand& command,
                int index);

}  // namespace platform
