#pragma once
// An ordered map whose erased nodes are kept and handed to the next insert,
// so the live set of a view binding (effects, hazards) coming and going many
// times a frame allocates nothing once it has reached its largest size. It
// walks and finds as the std::map it holds; only the ways in and out differ.
#include <algorithm>
#include <map>
#include <vector>

namespace presentation {

template <class Key, class Value>
class KeptNodeMap {
 public:
  using Map = std::map<Key, Value>;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  const Map& Items() const noexcept { return _items; }
  iterator begin() noexcept { return _items.begin(); }
  iterator end() noexcept { return _items.end(); }
  const_iterator begin() const noexcept { return _items.begin(); }
  const_iterator end() const noexcept { return _items.end(); }
  iterator find(const Key& key) { return _items.find(key); }
  const_iterator find(const Key& key) const { return _items.find(key); }
  bool contains(const Key& key) const { return _items.contains(key); }
  std::size_t size() const noexcept { return _items.size(); }
  bool empty() const noexcept { return _items.empty(); }
  // Nodes waiting for an insert.
  std::size_t Spare() const noexcept { return _spare.size(); }
  // Room the spare list has: one for every node the map ever made, so all of
  // them coming back at once (a room's views ending together) grows nothing.
  std::size_t SpareRoom() const noexcept { return _spare.capacity(); }

  // The value at `key`, set to `value`; a new entry takes a kept node.
  void Put(const Key& key, Value value) {
    if (const auto found = _items.find(key); found != _items.end()) {
      found->second = std::move(value);
      return;
    }
    if (_spare.empty()) {
      _items.emplace(key, std::move(value));
      if (_spare.capacity() < _items.size())
        _spare.reserve(std::max(_items.size(), 2 * _spare.capacity()));
      return;
    }
    typename Map::node_type node = std::move(_spare.back());
    _spare.pop_back();
    node.key() = key;
    node.mapped() = std::move(value);
    _items.insert(std::move(node));
  }

  iterator erase(iterator at) {
    const iterator next = std::next(at);
    Keep(_items.extract(at));
    return next;
  }
  std::size_t erase(const Key& key) {
    const auto found = _items.find(key);
    if (found == _items.end()) return 0;
    erase(found);
    return 1;
  }
  void clear() {
    while (!_items.empty()) Keep(_items.extract(_items.begin()));
  }

 private:
  // The value is reset so a kept node holds nothing alive.
  void Keep(typename Map::node_type node) {
    node.mapped() = Value{};
    _spare.push_back(std::move(node));
  }

  Map _items;
  std::vector<typename Map::node_type> _spare;
};

}  // namespace presentation
