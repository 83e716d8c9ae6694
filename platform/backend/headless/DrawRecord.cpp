/*
 * Turns draw items and developer overlay commands into DrawRecords that stay readable after the
 * objects they came from are gone. Names go through a process-wide set of kept strings, with a
 * small table of recently met addresses in front of it, so a record holds only views. The larger
 * buffers (path, properties, keywords) are swapped between item and record instead of copied, and
 * GiveBack undoes the swap before the next draw list is built.
 */
#include "platform/backend/headless/DrawRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/devgui/DevGui.h"

namespace platform {

namespace {

// The transparent hash, paired with std::equal_to<>, lets find take a string_view without making a
// std::string first.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// Each text once; a set's strings never move, so views of them hold. Never
// destroyed: records may be read after the statics go, at exit.
NameSet& KeptNames() {
  static NameSet& names = *new NameSet;
  return names;
}

// The name last found for the string at each of a few thousand addresses:
// a frame's records name the meshes, materials and shaders the last one
// did, and meeting one again is a compare rather than a lookup.
struct Met {
  // No string lives at null, so an unused slot never matches.
  const std::string* Source = nullptr;
  RecordName Name;
};
// Each address has one slot. Two that share it push each other out, which costs a lookup in
// KeptNames but never gives a wrong name.
constexpr std::size_t kMetSlots = 4096;
std::array<Met, kMetSlots>& MetNames() {
  static std::array<Met, kMetSlots> met;
  return met;
}

// Every field but the path, properties and keywords.
void FillRecord(DrawRecord& record, const CameraNames& camera, const DrawItem& item) {
  record.Camera = camera.Camera;
  record.Layer = item.Layer;
  record.Mesh = RecordName::OfSource(item.Mesh->Name());
  record.Submesh = item.Submesh;
  record.VertexCount = item.Mesh->VertexCount();
  record.MeshBounds = item.Mesh->Bounds();
  record.Material = RecordName::OfSource(item.Material->Name());
  record.Shader = RecordName::OfSource(item.Material->Shader().Name());
  record.Queue = item.Queue;
  record.State = item.State;
  record.Matrix = item.Matrix;
  record.PointLights = static_cast<int>(item.PointLights.size());
  record.Target = camera.Target;
}

}  // namespace

RecordName RecordName::Of(std::string_view text) {
  NameSet& names = KeptNames();
  auto found = names.find(text);
  // A string is made only for text not met before; the view returned points into the set's node,
  // which a later rehash leaves in place.
  if (found == names.end()) found = names.emplace(text).first;
  return RecordName(*found);
}

RecordName RecordName::OfSource(const std::string& name) {
  // Objects are word aligned, so the low bits say little of which string it is.
  const auto at = reinterpret_cast<std::uintptr_t>(&name);
  // For an address ending in 0x12345670 the shifts give ...567 and ...234 in their low 12 bits,
  // and 0x567 ^ 0x234 = 0x753, slot 1875.
  Met& met = MetNames()[(at >> 4 ^ at >> 16) % kMetSlots];
  // The address alone is not enough: the object may have been renamed, or freed and another string
  // placed there, so the text is compared as well.
  if (met.Source != &name || std::string_view(met.Name) != name) met = {&name, Of(name)};
  return met.Name;
}

// The standard operator+ templates do not look through RecordName's conversion to std::string, so
// joining needs overloads of its own.
std::string operator+(const std::string& lhs, const RecordName& rhs) { return JoinText(lhs, rhs); }

std::string operator+(const RecordName& lhs, std::string_view rhs) { return JoinText(lhs, rhs); }

CameraNames NamesOf(const platform::Camera& camera) {
  const auto& target = camera.TargetTexture();
  return {RecordName::OfSource(camera.GameObject().Name()),
          target ? RecordName::OfSource(target->Name()) : RecordName()};
}

// The item is left untouched. PropertiesVersion and PropertiesBlock stay 0 in a copy made this
// way.
DrawRecord RecordOf(const platform::Camera& camera, const DrawItem& item) {
  DrawRecord record;
  record.Path = item.Path;
  record.Properties = item.Properties;
  record.Keywords = item.Keywords;
  FillRecord(record, NamesOf(camera), item);
  return record;
}

// A swap is its own inverse, so the same call trades the buffers in (from RecordInto) and back
// out.
void GiveBack(DrawRecord& record, DrawItem& item) noexcept { TradeBuffers(item, record); }

void RecordInto(DrawRecord& record, const CameraNames& camera, DrawItem& item) {
  GiveBack(record, item);
  FillRecord(record, camera, item);
}

DrawRecord RecordOf(const platform::Camera& camera, DrawItem&& item) {
  DrawRecord record;
  // The new record's empty buffers go to the item in exchange for its full ones.
  RecordInto(record, NamesOf(camera), item);
  return record;
}

DrawRecord RecordOf(const DevGuiFrame& frame, const DevGuiCommand& command, int index) {
  DrawRecord record;
  RecordInto(record, frame, command, index);
  return record;
}

void RecordInto(DrawRecord& record, const DevGuiFrame& frame, const DevGuiCommand& command,
                int index) {
  static const RecordName devGui = RecordName::Of("DevGui");
  static const RecordName overlay = RecordName::Of("Velmora/Overlay");
  record.Camera = {};
  constexpr std::string_view prefix = "DevGui/";
  // assign and append write into the storage the path already has.
  record.Path.assign(prefix);
  record.Path.append(command.Window);
  record.Layer = 0;
  record.Mesh = devGui;
  record.Submesh = index;
  record.VertexCount = static_cast<int>(command.IndexCount);
  // The box starts inside out, so the first vertex sets both corners: (10, 20), (30, 5) and (15,
  // 40) give lo (10, 5) and hi (30, 40). With no indices it stays inside out, hence the default
  // Bounds below.
  constexpr float far = std::numeric_limits<float>::max();
  Vector3 lo{far, far, 0.0f}, hi{-far, -far, 0.0f};
  for (std::size_t i = 0; i < command.IndexCount; ++i) {
    const Vector2 p = frame.Vertices[frame.Indices[command.FirstIndex + i]].Position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0f};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0f};
  }
  record.MeshBounds = command.IndexCount > 0 ? Bounds::FromMinMax(lo, hi) : Bounds();
  record.Material = devGui;
  record.Shader = overlay;
  record.Queue = 5000;
  record.State = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, CullMode::Off};
  static const PropertyId clipRect("_ClipRect"), mainTex("_MainTex");
  const Rect& c = command.Clip;
  // The record may hold a camera item's properties from an earlier frame, and their keys must not
  // show through.
  record.Properties.clear();
  record.Properties.insert_or_assign(clipRect, Vector4{c.X, c.Y, c.Width, c.Height});
  record.Properties.insert_or_assign(mainTex, frame.FontTexture);
  record.PropertiesVersion = 0;
  record.PropertiesBlock = 0;
  record.Keywords.clear();
  record.Matrix = Matrix4(1.0f);
  record.PointLights = 0;
  record.Target = {};
}

}  // namespace platform
