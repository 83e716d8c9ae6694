#pragma once
// A set of entity ids kept as a sorted vector, so walking it is in ascending
// id order on every platform.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sim {

class IdSet {
 public:
  // False when the id was already present.
  bool Add(int id) {
    const auto at = std::lower_bound(_ids.begin(), _ids.end(), id);
    if (at != _ids.end() && *at == id) return false;
    _ids.insert(at, id);
    return true;
  }
  bool Remove(int id) {
    const auto at = std::lower_bound(_ids.begin(), _ids.end(), id);
    if (at == _ids.end() || *at != id) return false;
    _ids.erase(at);
    return true;
  }
  bool Contains(int id) const { return std::binary_search(_ids.begin(), _ids.end(), id); }
  void Clear() noexcept { _ids.clear(); }  // keeps the storage
  std::size_t Count() const noexcept { return _ids.size(); }
  bool Empty() const noexcept { return _ids.empty(); }

  std::vector<int>::const_iterator begin() const noexcept { return _ids.begin(); }
  std::vector<int>::const_iterator end() const noexcept { return _ids.end(); }

  friend bool operator==(const IdSet&, const IdSet&) = default;

 private:
  std::vector<int> _ids;
};

}  // namespace sim
