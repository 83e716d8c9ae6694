#pragma once
// Shader property values by interned name, and the property block: values a
// renderer sets over its materials without copying them.
#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Revision.h"
#include "platform/render/Texture.h"

namespace platform {

enum class PropertyType : std::int32_t { Float = 0, Vector = 1, Rgba = 2, Texture = 3 };

// Floats, vectors and colours (both Vector4), or a texture (possibly none).
using PropertyValue = std::variant<float, Vector4, TexturePtr>;

std::string_view NameOf(PropertyType type) noexcept;
// Whether a value can stand for a property of `type`.
bool Fits(const PropertyValue& value, PropertyType type) noexcept;

// A property name interned once for the whole process, so a frame compares
// and finds properties by a small number instead of by their text. Names are
// never forgotten: a program names a few dozen properties.
class PropertyId {
 public:
  // No name.
  constexpr PropertyId() noexcept = default;
  // Interns the name on first sight.
  explicit PropertyId(std::string_view name);
  // The id of a name already interned, or no name; interns nothing.
  static PropertyId Find(std::string_view name) noexcept;

  // Empty for no name.
  const std::string& Name() const noexcept;
  explicit operator bool() const noexcept { return _index != 0; }
  // Small and dense (from 1 in the order names were first seen), for tables
  // indexed by property.
  std::uint32_t Index() const noexcept { return _index; }
  friend bool operator==(PropertyId, PropertyId) = default;

 private:
  explicit constexpr PropertyId(std::uint32_t index) noexcept : _index(index) {}
  std::uint32_t _index = 0;
};

struct PropertyEntry {
  PropertyId first;
  PropertyValue second;
  friend bool operator==(const PropertyEntry&, const PropertyEntry&) = default;
};

// Name to value in one flat list kept in name order, so records compare and
// print stably. Lookups scan ids (a schema has a handful of properties);
// only adding a name compares text. A map keeps its storage through clear()
// and being assigned over, a copy has the room its source had, and a map
// that grows grows to a schema's worth at once: maps made or refilled each
// frame soon stop allocating. A map may keep its entries in a pool of its
// own (the draw list's items do); a copy keeps them on the heap.
class PropertyMap {
 public:
  PropertyMap() = default;
  explicit PropertyMap(std::pmr::memory_resource* storage) : _entries(storage) {}
  PropertyMap(const PropertyMap& other);
  PropertyMap& operator=(const PropertyMap& other);
  PropertyMap(PropertyMap&&) noexcept = default;
  PropertyMap& operator=(PropertyMap&&) noexcept = default;

  using iterator = std::pmr::vector<PropertyEntry>::iterator;
  using const_iterator = std::pmr::vector<PropertyEntry>::const_iterator;

  iterator begin() noexcept { return _entries.begin(); }
  iterator end() noexcept { return _entries.end(); }
  const_iterator begin() const noexcept { return _entries.begin(); }
  const_iterator end() const noexcept { return _entries.end(); }
  std::size_t size() const noexcept { return _entries.size(); }
  bool empty() const noexcept { return _entries.empty(); }
  void clear() noexcept { _entries.clear(); }
  std::size_t capacity() const noexcept { return _entries.capacity(); }
  void reserve(std::size_t count) { _entries.reserve(count); }
  // Entries kept in the same storage change places without a copy.
  void swap(PropertyMap& other) noexcept {
    if (_entries.get_allocator() == other._entries.get_allocator()) {
      _entries.swap(other._entries);
      return;
    }
    std::swap(_entries, other._entries);
  }

  iterator find(PropertyId id) noexcept;
  const_iterator find(PropertyId id) const noexcept;
  iterator find(std::string_view name) noexcept { return find(PropertyId::Find(name)); }
  const_iterator find(std::string_view name) const noexcept { return find(PropertyId::Find(name)); }
  bool contains(PropertyId id) const noexcept { return find(id) != end(); }
  bool contains(std::string_view name) const noexcept { return find(name) != end(); }
  // nullptr when absent.
  const PropertyValue* Find(PropertyId id) const noexcept {
    const auto at = find(id);
    return at == end() ? nullptr : &at->second;
  }
  // Throws std::out_of_range when absent.
  const PropertyValue& at(PropertyId id) const;
  const PropertyValue& at(std::string_view name) const { return at(PropertyId::Find(name)); }
  // The value of the name, added as 0 when absent.
  PropertyValue& operator[](std::string_view name);

  void insert_or_assign(PropertyId id, PropertyValue value);
  void insert_or_assign(std::string_view name, PropertyValue value) {
    insert_or_assign(PropertyId(name), std::move(value));
  }
  // Adds the value unless the name is there; whether it was added.
  bool emplace(PropertyId id, PropertyValue value);
  template <typename Predicate>
  void EraseIf(Predicate predicate) {
    std::erase_if(_entries, predicate);
  }

  friend bool operator==(const PropertyMap&, const PropertyMap&) = default;

 private:
  // Where the name goes in name order.
  iterator Slot(PropertyId id);
  // Adds the entry in its place in name order, growing by a schema's worth.
  iterator Insert(PropertyId id, PropertyValue value);
  std::pmr::vector<PropertyEntry> _entries;
};

class PropertyBlock {
 public:
  void SetFloat(PropertyId id, float value) { Set(id, value); }
  void SetVector(PropertyId id, Vector4 value) { Set(id, value); }
  void SetColor(PropertyId id, Color value) { Set(id, value); }
  void SetTexture(PropertyId id, TexturePtr value) { Set(id, std::move(value)); }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyId(name), value); }
  void SetVector(std::string_view name, Vector4 value) { SetVector(PropertyId(name), value); }
  void SetColor(std::string_view name, Color value) { SetColor(PropertyId(name), value); }
  void SetTexture(std::string_view name, TexturePtr value) {
    SetTexture(PropertyId(name), std::move(value));
  }
  std::optional<PropertyValue> Get(std::string_view name) const;
  std::optional<PropertyValue> Get(PropertyId id) const;
  // nullptr when the block sets no such value.
  const PropertyValue* Find(PropertyId id) const noexcept { return _values.Find(id); }
  bool Empty() const noexcept { return _values.empty(); }
  // Keeps the storage, so a block set again each frame allocates nothing.
  void Clear() noexcept;
  // Room for this many values, so a block first set in a fight (a pooled
  // renderer's) allocates nothing there.
  void Reserve(std::size_t count) { _values.reserve(count); }
  std::size_t Room() const noexcept { return _values.capacity(); }
  const PropertyMap& Values() const noexcept { return _values; }
  // Names what the block holds: it moves on whenever a value changes (a
  // value set again unchanged leaves it), travels with the values when the
  // block is moved or swapped, and a copy has a new one, so a draw built
  // over a block it drew last frame copies nothing while this stays.
  std::uint64_t Version() const noexcept { return _version.Value(); }

 private:
  void Set(PropertyId id, PropertyValue value);
  PropertyMap _values;
  Revision _version;
};

}  // namespace platform
