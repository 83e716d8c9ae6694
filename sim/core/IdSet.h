#pragma once
// A set of entity ids kept sorted, so walking it is in ascending id order on
// every platform. Most sets (a shot's victims) hold a handful of ids, so the
// first few live inline and a fresh set that stays small never allocates;
// past that they move to a vector, which Clear, Reserve and a copy of a
// smaller set over it keep.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace sim {

class IdSet {
 public:
  // False when the id was already present.
  bool Add(int id) {
    int* const first = Data();
    int* const last = first + Count();
    int* const at = std::lower_bound(first, last, id);
    if (at != last && *at == id) return false;
    if (!_ids.empty()) {
      _ids.insert(_ids.begin() + (at - first), id);
    } else if (_inlineCount < kInline) {
      std::copy_backward(at, last, last + 1);
      *at = id;
      ++_inlineCount;
    } else {
      // The inline ids move out, sorted, with the new one in its place.
      _ids.reserve(2 * kInline);
      _ids.assign(first, at);
      _ids.push_back(id);
      _ids.insert(_ids.end(), at, last);
      _inlineCount = 0;
    }
    return true;
  }
  bool Remove(int id) {
    int* const first = Data();
    int* const last = first + Count();
    int* const at = std::lower_bound(first, last, id);
    if (at == last || *at != id) return false;
    if (!_ids.empty()) {
      _ids.erase(_ids.begin() + (at - first));
    } else {
      std::copy(at + 1, last, at);
      --_inlineCount;
    }
    return true;
  }
  // Room for this many ids before an Add allocates; the ids stay inline
  // while they fit.
  void Reserve(std::size_t count) { _ids.reserve(std::max(count, std::size_t{2 * kInline})); }
  bool Contains(int id) const { return std::binary_search(begin(), end(), id); }
  // Keeps the storage.
  void Clear() noexcept {
    _ids.clear();
    _inlineCount = 0;
  }
  std::size_t Count() const noexcept {
    return _ids.empty() ? static_cast<std::size_t>(_inlineCount) : _ids.size();
  }
  bool Empty() const noexcept { return Count() == 0; }

  const int* begin() const noexcept { return _ids.empty() ? _inline.data() : _ids.data(); }
  const int* end() const noexcept { return begin() + Count(); }

  friend bool operator==(const IdSet& a, const IdSet& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr int kInline = 5;

  int* Data() noexcept { return _ids.empty() ? _inline.data() : _ids.data(); }

  // While `_ids` is empty the set is the first `_inlineCount` inline ids;
  // once it holds any, it holds them all.
  std::array<int, kInline> _inline {};
  int _inlineCount = 0;
  std::vector<int> _ids;
};

}  // namespace sim
