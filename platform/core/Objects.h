#pragma once
// Finding components across every loaded scene, in creation order. Objects
// being destroyed are left out, and so are objects inactive in the hierarchy
// unless includeInactive.
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace platform::Objects {

std::vector<Component*> AllComponents(bool includeInactive = false);
// The same into a list the caller keeps (cleared first), which grows only
// when the scene outgrows it.
void AllComponents(std::vector<Component*>& into, bool includeInactive = false);

namespace Detail {

// Every component that is a T, kept up to date as components come and go;
// being destroyed or inactive is asked each time.
template <class T>
const std::vector<Lifecycle::Member>& Candidates() {
  static const std::size_t set = Lifecycle::KindSet(
      [](Component& component) -> void* { return dynamic_cast<T*>(&component); });
  return Lifecycle::KindMembers(set);
}

// A member whose component went in a destruction still under way (a hook
// of it finding) has no holder.
inline bool Found(const Component* component, bool includeInactive) {
  if (component == nullptr) return false;
  const GameObject& object = component->GameObject();
  return !object.Destroying() && !component->Destroying() &&
         (includeInactive || object.ActiveInHierarchy());
}

// The lists finds are handed in, kept per type and lent out, so a frame's
// finds allocate nothing once each list has grown to its size. A find made
// while another's list is still held takes a list of its own.
template <class T>
std::vector<std::vector<T*>>& Spare() {
  static std::vector<std::vector<T*>>* spare = new std::vector<std::vector<T*>>();
  return *spare;
}

template <class T>
std::vector<T*> Borrow() {
  std::vector<std::vector<T*>>& spare = Spare<T>();
  if (spare.empty()) return {};
  std::vector<T*> lent = std::move(spare.back());
  spare.pop_back();
  return lent;
}

template <class T>
void GiveBack(std::vector<T*>&& list) {
  if (list.capacity() == 0) return;
  list.clear();
  Spare<T>().push_back(std::move(list));
}

}  // namespace Detail

template <class T>
class Found;
template <class T>
Found<T> FindAll(bool includeInactive = false);

// What FindAll finds: a list lent for as long as this lives, read like a
// vector (and turned into one where a caller keeps its own copy). Its
// contents never change under the caller, whatever the loop does.
template <class T>
class Found {
 public:
  Found() : _list(Detail::Borrow<T>()) {}
  Found(const Found& other) : _list(Detail::Borrow<T>()) {
    _list.assign(other._list.begin(), other._list.end());
  }
  Found(Found&& other) noexcept : _list(std::move(other._list)) {}
  Found& operator=(const Found& other) {
    if (this != &other) _list.assign(other._list.begin(), other._list.end());
    return *this;
  }
  Found& operator=(Found&& other) noexcept {
    std::swap(_list, other._list);
    return *this;
  }
  ~Found() { Detail::GiveBack<T>(std::move(_list)); }

  using value_type = T*;
  using const_iterator = typename std::vector<T*>::const_iterator;
  using iterator = const_iterator;
  const_iterator begin() const noexcept { return _list.begin(); }
  const_iterator end() const noexcept { return _list.end(); }
  std::size_t size() const noexcept { return _list.size(); }
  bool empty() const noexcept { return _list.empty(); }
  T* operator[](std::size_t index) const noexcept { return _list[index]; }
  T* front() const noexcept { return _list.front(); }
  T* back() const noexcept { return _list.back(); }
  T* const* data() const noexcept { return _list.data(); }
  operator const std::vector<T*>&() const noexcept { return _list; }
  const std::vector<T*>& List() const noexcept { return _list; }
  friend bool operator==(const Found& found, const std::vector<T*>& list) {
    return found._list == list;
  }

 private:
  friend Found<T> FindAll<T>(bool includeInactive);

  std::vector<T*> _list;
};

template <class T>
Found<T> FindAll(bool includeInactive) {
  Found<T> found;
  const std::vector<Lifecycle::Member>& candidates = Detail::Candidates<T>();
  // Room for every candidate (in steps of powers of two), so a lent list
  // grows only when the kind does, never as more of its members switch on.
  if (found._list.capacity() < candidates.size())
    found._list.reserve(std::bit_ceil(candidates.size()));
  for (const Lifecycle::Member& candidate : candidates)
    if (Detail::Found(candidate.Holder, includeInactive))
      found._list.push_back(static_cast<T*>(candidate.Match));
  return found;
}

template <class T>
T* FindFirst(bool includeInactive = false) {
  for (const Lifecycle::Member& candidate : Detail::Candidates<T>())
    if (Detail::Found(candidate.Holder, includeInactive)) return static_cast<T*>(candidate.Match);
  return nullptr;
}

}  // namespace platform::Objects
