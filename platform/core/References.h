#pragma once
// A walk over the references a component holds to platform objects (game
// objects, transforms, components). A component lists its reference fields
// once, in Component::EachReference; the template copy walks them to point
// each at the copy's own counterpart, and checks walk them to see where they
// point. A walk may change what a reference holds.
//
//   void EachReference(platform::ReferenceWalk& walk) override {
//     walk(Target);
//     walk(Parts);  // a vector or array of Ref<T>
//   }
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class ReferenceWalk {
 public:
  ReferenceWalk() = default;
  ReferenceWalk(const ReferenceWalk&) = delete;
  ReferenceWalk& operator=(const ReferenceWalk&) = delete;

  template <class T>
  void operator()(Ref<T>& ref) {
    T* held = ref.Get();
    if (held == nullptr) return;
    Object* now = Visit(*held);
    if (now != held) ref = Ref<T>(static_cast<T*>(now));
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) {
    for (Ref<T>& ref : refs) (*this)(ref);
  }
  template <class T, std::size_t N>
  void operator()(std::array<Ref<T>, N>& refs) {
    for (Ref<T>& ref : refs) (*this)(ref);
  }

 protected:
  ~ReferenceWalk() = default;
  // The object the reference is to hold from now on, given the live one it
  // holds (itself to leave it). The result must be of the held one's type.
  virtual Object* Visit(Object& held) = 0;
};

}  // namespace platform
