#pragma once
// What the headless backend keeps of one draw: enough for a test to assert
// on order, state and resolved values without a GPU.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

// A name a record holds: a view of the one copy the backend keeps of that
// text for the rest of the process. A record written over holds no storage
// of its own for names, and a record (or a copy a test keeps) still reads
// what was drawn after its mesh or material is renamed or let go. Reads as
// a std::string_view, and as a std::string where one is wanted.
class RecordName : public std::string_view {
 public:
  constexpr RecordName() noexcept = default;
  // The kept copy of `text`, made the first time that text is met.
  static RecordName Of(std::string_view text);
  // The same for a name read from a string that lives on (an object's own),
  // found again without a lookup while that string still holds it.
  static RecordName OfSource(const std::string& name);

  operator std::string() const { return std::string(data(), size()); }

 private:
  explicit constexpr RecordName(std::string_view kept) noexcept : std::string_view(kept) {}
};

std::string operator+(const std::string& lhs, const RecordName& rhs);
std::string operator+(const RecordName& lhs, std::string_view rhs);

struct DrawRecord {
  RecordName Camera;
  DrawText Path;
  int Layer = 0;
  RecordName Mesh;
  int Submesh = 0;
  int VertexCount = 0;
  Bounds MeshBounds;
  RecordName Material;
  RecordName Shader;
  int Queue = 0;
  RenderState State;
  PropertyMap Properties{DrawStorage()};
  // Travel with Properties when an item's maps are traded in (RecordInto).
  std::uint64_t PropertiesVersion = 0;
  std::uint64_t PropertiesBlock = 0;
  DrawKeywords Keywords;
  Matrix4 Matrix{1.0f};
  int PointLights = 0;
  // The camera's target texture, empty for the screen.
  RecordName Target;
};

// The names every record of one camera's draws shares, found once for them all.
struct CameraNames {
  RecordName Camera;
  RecordName Target;
};
CameraNames NamesOf(const platform::Camera& camera);

DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item);
// The same written over a record, every field: the item's path, properties
// and keywords change places with the record's rather than being copied, so
// both keep their storage for the next frame.
void RecordInto(DrawRecord& record, const CameraNames& camera, DrawItem& item);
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
