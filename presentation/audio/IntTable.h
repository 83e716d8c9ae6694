#pragma once
// A small table keyed by integers in one reused array: look-ups walk it,
// removal swaps the last entry in. It keeps its capacity, so a steady frame
// that adds and drops entries allocates nothing.
#include <cstddef>
#include <utility>
#include <vector>

namespace presentation {

template <class T>
class IntTable {
 public:
  using Entry = std::pair<int, T>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  explicit IntTable(std::size_t capacity = 32) { _entries.reserve(capacity); }

  iterator begin() noexcept { return _entries.begin(); }
  iterator end() noexcept { return _entries.end(); }
  const_iterator begin() const noexcept { return _entries.begin(); }
  const_iterator end() const noexcept { return _entries.end(); }
  std::size_t size() const noexcept { return _entries.size(); }
  bool empty() const noexcept { return _entries.empty(); }
  void clear() noexcept { _entries.clear(); }

  iterator find(int key) noexcept {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if (it->first == key) return it;
    return _entries.end();
  }
  const_iterator find(int key) const noexcept {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if (it->first == key) return it;
    return _entries.end();
  }
  bool contains(int key) const noexcept { return find(key) != end(); }

  // Leaves an existing entry as it is.
  std::pair<iterator, bool> emplace(int key, T value) {
    if (auto found = find(key); found != end()) return {found, false};
    _entries.emplace_back(key, std::move(value));
    return {std::prev(_entries.end()), true};
  }
  void insert_or_assign(int key, T value) {
    if (auto found = find(key); found != end())
      found->second = std::move(value);
    else
      _entries.emplace_back(key, std::move(value));
  }
  void erase(iterator it) {
    if (it != std::prev(_entries.end())) *it = std::move(_entries.back());
    _entries.pop_back();
  }
  void erase(int key) {
    if (auto found = find(key); found != end()) erase(found);
  }

 private:
  std::vector<Entry> _entries;
};

}  // namespace presentation
