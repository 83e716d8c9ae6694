#pragma once
// One camera's sorted draws, shared by both backends: culled by layer mask
// and view frustum, properties resolved, state read from the properties,
// opaque draws first (by queue, then front to back), then transparent ones
// (by queue, then back to front); remaining ties keep renderer creation
// order, with this frame's one-off draws after the renderers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer;

struct RenderState {
  BlendFactor SrcBlend = BlendFactor::One;
  BlendFactor DstBlend = BlendFactor::Zero;
  bool ZWrite = true;
  CullMode Cull = CullMode::Back;
  bool Blended() const noexcept {
    return !(SrcBlend == BlendFactor::One && DstBlend == BlendFactor::Zero);
  }
  friend bool operator==(const RenderState&, const RenderState&) = default;
};

// The point lights of a draw, held in the item itself: a draw takes at most
// Light::MaxPointLights, so an item made at a crowd's new peak costs no
// buffer of its own for them.
class DrawLights {
 public:
  using value_type = const Light*;
  using iterator = const Light* const*;
  using const_iterator = const Light* const*;

  const Light* const* data() const noexcept { return _lights.data(); }
  const Light* const* begin() const noexcept { return _lights.data(); }
  const Light* const* end() const noexcept { return _lights.data() + _count; }
  std::size_t size() const noexcept { return _count; }
  bool empty() const noexcept { return _count == 0; }
  const Light* operator[](std::size_t at) const noexcept { return _lights[at]; }
  void clear() noexcept { _count = 0; }
  // The first Light::MaxPointLights of [first, last).
  template <class Iterator>
  void assign(Iterator first, Iterator last) {
    _count = 0;
    for (; first != last && _count < _lights.size(); ++first) _lights[_count++] = *first;
  }
  friend bool operator==(const DrawLights& a, const DrawLights& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<const Light*, Light::MaxPointLights> _lights{};
  std::size_t _count = 0;
};

struct DrawItem {
  // "Root/Child/Object"; "Graphics.DrawMesh" for one-off draws.
  std::string Path;
  int Layer = 0;
  const Renderer* Source = nullptr;
  const platform::Mesh* Mesh = nullptr;
  int Submesh = 0;
  MaterialPtr Material;
  PropertyMap Properties;
  // Which resolution of its material Properties holds, and which version of
  // the renderer's property block over it (0 for none), so a list built
  // again over it copies nothing while both stayed the same; the resolution
  // is 0 (never one) once anything else is written there.
  std::uint64_t PropertiesVersion = 0;
  std::uint64_t PropertiesBlock = 0;
  std::set<std::string, std::less<>> Keywords;
  Matrix4 Matrix{1.0f};
  Bounds WorldBounds;
  int Queue = 0;
  RenderState State;
  // From the camera to the centre of the world bounds.
  float Distance = 0.0f;
  bool CastShadows = true;
  bool ReceiveShadows = true;
  DrawLights PointLights;
};

// The buffers a draw's item wrote (its path, properties with what they
// hold, and keywords) traded with another holder of such buffers: an item
// of another list or a backend's record of it.
template <class Holder>
void TradeBuffers(DrawItem& item, Holder& other) noexcept {
  std::swap(item.Path, other.Path);
  std::swap(item.Properties, other.Properties);
  std::swap(item.PropertiesVersion, other.PropertiesVersion);
  std::swap(item.PropertiesBlock, other.PropertiesBlock);
  std::swap(item.Keywords, other.Keywords);
}

// The room the draw list gives an item's path and properties. Buffers that
// trade places with an item's (as the headless backend's records do) want
// as much, or the list grows them again as they come back.
std::size_t DrawItemPathRoom();
std::size_t DrawItemPropertyRoom();

// Every schema property of the material's shader: the block's value if it
// sets one, else the material's, else the global of that name, else the
// schema's default. Strict mode throws UnknownNameError for a block value
// that the schema lacks; otherwise such values are dropped.
PropertyMap ResolveProperties(const Material& material, const PropertyBlock* block);
// The same into a map the caller keeps, written in place when it already
// holds the schema's names; whether any value changed.
bool ResolvePropertiesInto(const Material& material, const PropertyBlock* block, PropertyMap& into);
RenderState StateOf(const PropertyMap& properties);

std::vector<DrawItem> BuildDrawList(Camera& camera);
// The same into a list the caller keeps: its items' storage is reused, so a
// frame in the steady state allocates nothing.
void BuildDrawList(Camera& camera, std::vector<DrawItem>& items);
// What casts into the key light's shadow map: opaque casters in view of any
// layer the camera sees, in renderer order, frustum culling left out.
std::vector<DrawItem> BuildShadowCasters(Camera& camera);
// The same into a list the caller keeps, its items' storage reused.
void BuildShadowCasters(Camera& camera, std::vector<DrawItem>& items);

// Empties a keyword set whose storage is not needed, keeping its nodes for
// the items of lists still to be built.
void ReleaseKeywords(std::set<std::string, std::less<>>& keywords);

// Shader registry, globals, pipeline, display and one-off draws back to
// their start.
void ResetRendering();

}  // namespace platform
