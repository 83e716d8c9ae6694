#pragma once
// A handle to a platform object: slot plus generation. It turns false once
// its object is destroyed, so "a missing object is skipped" holds without
// dangling pointers.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace platform {

template <class T>
class Ref {
  static_assert(std::is_base_of_v<Object, T>, "Ref holds platform objects only");

 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* object) noexcept {
    if (object != nullptr) {
      _slot = object->Slot();
      _generation = object->Generation();
    }
  }
  Ref(T& object) noexcept : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : Ref(other.Get()) {}

  // The object, or nullptr once it has been destroyed.
  T* Get() const noexcept {
    Object* object = Object::Resolve(_slot, _generation);
    return object != nullptr ? static_cast<T*>(object) : nullptr;
  }

  explicit operator bool() const noexcept { return Get() != nullptr; }
  // Whether the handle was ever given an object (dead or alive).
  bool Assigned() const noexcept { return _generation != 0; }

  T* operator->() const { return &Require(); }
  T& operator*() const { return Require(); }

  friend bool operator==(const Ref& a, const Ref& b) noexcept {
    return a._slot == b._slot && a._generation == b._generation;
  }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }

 private:
  T& Require() const {
    T* object = Get();
    if (object == nullptr)
      throw DestroyedObjectError("The object behind this handle has been destroyed.");
    return *object;
  }

  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

}  // namespace platform
