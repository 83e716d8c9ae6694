/*
 * Interns property names into small ids and stores values under them, in maps ordered by name text
 * and in blocks that carry a version. A lookup by string goes through the locked name table once
 * for an id, then scans entries by id; adding an entry goes back to the table for the text that
 * decides its place. A block compares bits before it writes, and moves its version only after a
 * change.
 */
#include "platform/render/Properties.h"

#include <bit>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

// Names in the order first seen; a name's id is its place plus one. The
// deque never moves a name, so the views the index holds stay valid.
struct NameTable {
  std::mutex Lock;
  // Place 0 is taken by the empty string, so id 0 has a name to return and the first interned name
  // gets id 1.
  std::deque<std::string> Names{std::string()};
  std::unordered_map<std::string_view, std::uint32_t> Index;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

std::string_view NameOf(PropertyType type) noexcept {
  switch (type) {
    case PropertyType::Float:
      return "Float";
    case PropertyType::Vector:
      return "Vector";
    case PropertyType::Rgba:
      return "Color";
    case PropertyType::Texture:
      return "Texture";
  }
  return "Unknown";
}

bool Fits(const PropertyValue& value, PropertyType type) noexcept {
  switch (type) {
    case PropertyType::Float:
      return std::holds_alternative<float>(value);
    case PropertyType::Vector:
    case PropertyType::Rgba:
      return std::holds_alternative<Vector4>(value);
    case PropertyType::Texture:
      return std::holds_alternative<TexturePtr>(value);
  }
  return false;
}

PropertyId::PropertyId(std::string_view name) {
  NameTable& table = Table();
  const std::lock_guard lock(table.Lock);
  const auto found = table.Index.find(name);
  if (found != table.Index.end()) {
    _index = found->second;
    return;
  }
  _index = static_cast<std::uint32_t>(table.Names.size());
  // The key must view the stored copy, so the name goes in first; the caller's text may be gone
  // after this call.
  table.Names.emplace_back(name);
  table.Index.emplace(table.Names.back(), _index);
}

PropertyId PropertyId::Find(std::string_view name) noexcept {
  NameTable& table = Table();
  const std::lock_guard lock(table.Lock);
  const auto found = table.Index.find(name);
  return found == table.Index.end() ? PropertyId() : PropertyId(found->second);
}

const std::string& PropertyId::Name() const noexcept {
  NameTable& table = Table();
  const std::lock_guard lock(table.Lock);
  // The reference outlives the lock: appending to a deque moves no element, and none is removed.
  return table.Names[_index];
}

PropertyMap::PropertyMap(const PropertyMap& other) {
  _entries.reserve(other._entries.capacity());
  _entries.assign(other.begin(), other.end());
}

PropertyMap& PropertyMap::operator=(const PropertyMap& other) {
  if (this == &other) return *this;
  if (_entries.capacity() < other.size()) {
    // Dropping the old entries first spares moving them into the new storage. With room for 8, a
    // source of 10 entries and capacity 16 brings this map to at least 16.
    _entries.clear();
    _entries.reserve(std::max(other.size(), other._entries.capacity()));
  }
  _entries.assign(other.begin(), other.end());
  return *this;
}

PropertyMap::iterator PropertyMap::find(PropertyId id) noexcept {
  if (!id) return end();
  return std::find_if(begin(), end(), [id](const PropertyEntry& e) { return e.first == id; });
}

PropertyMap::const_iterator PropertyMap::find(PropertyId id) const noexcept {
  if (!id) return end();
  return std::find_if(begin(), end(), [id](const PropertyEntry& e) { return e.first == id; });
}

const PropertyValue& PropertyMap::at(PropertyId id) const {
  const auto found = find(id);
  if (found == end()) throw std::out_of_range("No property '" + id.Name() + "'.");
  return found->second;
}

PropertyMap::iterator PropertyMap::Slot(PropertyId id) {
  const std::string& name = id.Name();
  // Order is by text, not id: a name seen second has id 2, yet sorts first if its text is smaller.
  // The search relies on the list being sorted already.
  return std::lower_bound(begin(), end(), name, [](const PropertyEntry& e, const std::string& n) {
    return e.first.Name() < n;
  });
}

PropertyMap::iterator PropertyMap::Insert(PropertyId id, PropertyValue value) {
  // Doubling from one entry would allocate four times before a modest
  // schema fits.
  constexpr std::size_t kFirstRoom = 8;
  // Callers have checked that the name is absent. Room goes from 0 to 8, then 16; growing comes
  // before Slot because it invalidates iterators.
  if (_entries.size() == _entries.capacity())
    _entries.reserve(std::max(kFirstRoom, _entries.capacity() * 2));
  return _entries.insert(Slot(id), {id, std::move(value)});
}

PropertyValue& PropertyMap::operator[](std::string_view name) {
  const PropertyId id(name);
  auto found = find(id);
  // Insert may move the list, so its result replaces the stale iterator.
  if (found == end()) found = Insert(id, 0.0f);
  return found->second;
}

void PropertyMap::insert_or_assign(PropertyId id, PropertyValue value) {
  auto found = find(id);
  if (found != end()) {
    found->second = std::move(value);
    return;
  }
  Insert(id, std::move(value));
}

bool PropertyMap::emplace(PropertyId id, PropertyValue value) {
  if (find(id) != end()) return false;
  Insert(id, std::move(value));
  return true;
}

namespace {

// Bit for bit, so that a zero set over a negative zero still counts as a
// change and the block holds exactly what was last set.
bool SameBits(const PropertyValue& a, const PropertyValue& b) noexcept {
  if (a.index() != b.index()) return false;
  if (const auto* texture = std::get_if<TexturePtr>(&a)) return *texture == std::get<TexturePtr>(b);
  if (const auto* number = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*number) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
  // A NaN equals itself this way, so setting it again is no change.
  return std::memcmp(&std::get<Vector4>(a), &std::get<Vector4>(b), sizeof(Vector4)) == 0;
}

}  // namespace

void PropertyBlock::Set(PropertyId id, PropertyValue value) {
  // Views set their tints every frame, most often to what they were.
  if (const PropertyValue* held = _values.Find(id); held != nullptr && SameBits(*held, value))
    return;
  _values.insert_or_assign(id, std::move(value));
  // After the write, so a throw while adding leaves the version as it was.
  _version.Touch();
}

void PropertyBlock::Clear() noexcept {
  if (_values.empty()) return;
  _values.clear();
  _version.Touch();
}

std::optional<PropertyValue> PropertyBlock::Get(std::string_view name) const {
  // Find, not the constructor: asking for an unknown name adds nothing to the table.
  return Get(PropertyId::Find(name));
}

std::optional<PropertyValue> PropertyBlock::Get(PropertyId id) const {
  const PropertyValue* value = _values.Find(id);
  if (value == nullptr) return std::nullopt;
  return *value;
}

}  // namespace platform
