#include "platform/core/Object.h"

#include <vector>

namespace platform {

namespace {

struct Entry {
  Object* Live = nullptr;
  std::uint32_t Generation = 0;
};

// Objects live on the main thread only, so the table needs no lock.
struct Table {
  std::vector<Entry> Entries;
  std::vector<std::uint32_t> Free;
  // Never reset: a handle kept from an earlier platform run stays false.
  std::uint32_t NextGeneration = 1;
};

Table& Objects() {
  static Table table;
  return table;
}

}  // namespace

Object::Object() {
  Table& table = Objects();
  if (table.Free.empty()) {
    _slot = static_cast<std::uint32_t>(table.Entries.size());
    table.Entries.emplace_back();
    // Room for every slot to come free, so an object going never allocates.
    if (table.Free.capacity() < table.Entries.capacity())
      table.Free.reserve(table.Entries.capacity());
  } else {
    _slot = table.Free.back();
    table.Free.pop_back();
  }
  _generation = table.NextGeneration++;
  if (table.NextGeneration == 0) table.NextGeneration = 1;
  table.Entries[_slot] = Entry{.Live = this, .Generation = _generation};
}

Object::~Object() {
  Table& table = Objects();
  table.Entries[_slot] = Entry{};
  table.Free.push_back(_slot);
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) noexcept {
  const Table& table = Objects();
  if (generation == 0 || slot >= table.Entries.size()) return nullptr;
  const Entry& entry = table.Entries[slot];
  return entry.Generation == generation ? entry.Live : nullptr;
}

}  // namespace platform
