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
#include <cstring>
#include <initializer_list>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer;

// The pool the draw lists' items and the backends' records of them keep
// their paths and properties in: an item made at a crowd's new peak takes
// its buffers from blocks the pool grows geometrically, rather than
// allocating each of them, and buffers let go wait there for the next ones.
// Used on the thread that draws. Never destroyed: records may be let go
// after the statics, at exit.
std::pmr::memory_resource* DrawStorage();

// A draw's path: text in a buffer of DrawStorage's, grown to the room asked
// for and kept through clear() and being written over, read as a
// std::string_view (and as a std::string where one is wanted).
class DrawText : public std::string_view {
 public:
  DrawText() noexcept = default;
  DrawText(std::string_view text) { assign(text); }
  DrawText(const DrawText& other) : DrawText(std::string_view(other)) {}
  DrawText(DrawText&& other) noexcept { swap(other); }
  DrawText& operator=(const DrawText& other) { return assign(other); }
  DrawText& operator=(std::string_view text) { return assign(text); }
  DrawText& operator=(DrawText&& other) noexcept {
    swap(other);
    return *this;
  }
  ~DrawText();

  operator std::string() const { return std::string(data(), size()); }
  std::size_t capacity() const noexcept { return _room; }
  void reserve(std::size_t room);
  void clear() noexcept { Show(0); }
  DrawText& assign(std::string_view text);
  DrawText& append(std::string_view text) {
    const std::size_t size = this->size() + text.size();
    if (size > _room) return Grow(size, text);
    if (!text.empty()) std::memmove(_buffer + this->size(), text.data(), text.size());
    Show(size);
    return *this;
  }
  void push_back(char c) {
    if (size() == _room) {
      Grow(size() + 1, std::string_view(&c, 1));
      return;
    }
    _buffer[size()] = c;
    Show(size() + 1);
  }
  void swap(DrawText& other) noexcept;

 private:
  // This text and `text` in a new buffer of room for `size` at least (and
  // twice the room there was), the old one let go.
  DrawText& Grow(std::size_t size, std::string_view text);
  void Show(std::size_t size) noexcept {
    static_cast<std::string_view&>(*this) = std::string_view(_buffer, size);
  }
  char* _buffer = nullptr;
  std::size_t _room = 0;
};

// Text read as a std::string_view (a draw's or a record's) joined to other
// text, as a std::string would be.
std::string JoinText(std::string_view lhs, std::string_view rhs);
inline std::string operator+(const std::string& lhs, const DrawText& rhs) {
  return JoinText(lhs, rhs);
}
inline std::string operator+(const DrawText& lhs, std::string_view rhs) {
  return JoinText(lhs, rhs);
}

using KeywordSet = std::set<std::string, std::less<>>;

// A draw's keywords: one kept copy of each set of keywords drawn, shared by
// every item and record that holds it, so an item made at a new peak needs
// none of its own and a record still reads what was drawn after its material
// is let go. Read as the set.
class DrawKeywords {
 public:
  DrawKeywords() noexcept;
  DrawKeywords(std::initializer_list<std::string> keywords);
  DrawKeywords& operator=(std::initializer_list<std::string> keywords);
  // The kept copy of `keywords`, looked up only when they differ from those
  // held.
  void Assign(const KeywordSet& keywords) {
    if (*_set != keywords) Keep(keywords);
  }
  void clear() noexcept;

  const KeywordSet& Set() const noexcept { return *_set; }
  operator const KeywordSet&() const noexcept { return *_set; }
  using const_iterator = KeywordSet::const_iterator;
  using iterator = KeywordSet::const_iterator;
  using value_type = KeywordSet::value_type;
  const_iterator begin() const noexcept { return _set->begin(); }
  const_iterator end() const noexcept { return _set->end(); }
  std::size_t size() const noexcept { return _set->size(); }
  bool empty() const noexcept { return _set->empty(); }
  bool contains(std::string_view keyword) const { return _set->contains(keyword); }
  friend bool operator==(const DrawKeywords& a, const DrawKeywords& b) noexcept {
    return a._set == b._set || *a._set == *b._set;
  }
  friend bool operator==(const DrawKeywords& a, const KeywordSet& b) { return *a._set == b; }

 private:
  void Keep(const KeywordSet& keywords);
  const KeywordSet* _set;
};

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
  DrawText Path;
  int Layer = 0;
  const Renderer* Source = nullptr;
  const platform::Mesh* Mesh = nullptr;
  int Submesh = 0;
  MaterialPtr Material;
  PropertyMap Properties{DrawStorage()};
  // Which resolution of its material Properties holds, and which version of
  // the renderer's property block over it (0 for none), so a list built
  // again over it copies nothing while both stayed the same; the resolution
  // is 0 (never one) once anything else is written there.
  std::uint64_t PropertiesVersion = 0;
  std::uint64_t PropertiesBlock = 0;
  DrawKeywords Keywords;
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
  item.Path.swap(other.Path);
  item.Properties.swap(other.Properties);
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

// Shader registry, globals, pipeline, display and one-off draws back to
// their start.
void ResetRendering();

}  // namespace platform
