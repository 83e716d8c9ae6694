#pragma once
// Every record of the world, and every value it holds, lists its fields once,
// in declaration order, in a static template:
//
//   template <class V, class... Self>
//   static constexpr void Fields(V&& v, Self&... self) {
//     v("Id", self.Id...);
//     v("Position", self.Position...);
//   }
//   ...
//   static_assert(sizeof(Record) == N, "...");
//
// With one record the visitor gets (name, field); with two it gets the same
// field of both, so copying, comparing and diffing walk the one list; with
// none it gets the names alone. Names serve printers and debugging; the world
// hash, snapshots and wire records go by order only.
//
// A visitor recurses into a field whose type HasFields; every other field is
// a leaf (an integer, a bool, an enumeration, a SimScalar) or a container of
// leaves and values, which the visitor walks as it sees fit.
//
// The size beside each list fails to compile when a field is added and not
// listed. A field small enough to hide in padding does not change the size;
// the records' tests also check that the listed fields cover the record.
#include <memory>
#include <type_traits>
#include <vector>

namespace sim {

// A visitor that accepts any field and does nothing.
struct IgnoreFields {
  template <class... F>
  constexpr void operator()(const char* /*name*/, F&&... /*fields*/) const noexcept {}
};

template <class T>
concept HasFields = requires(std::remove_cvref_t<T>& t) {
  std::remove_cvref_t<T>::Fields(IgnoreFields{}, t);
};

// Visits every field of each record: v(name, field...) in list order.
template <class V, class R, class... More>
requires HasFields<R>
constexpr void VisitFields(V&& v, R& record, More&... more) {
  std::remove_const_t<R>::Fields(v, record, more...);
}

template <HasFields T>
consteval int FieldCount() {
  int count = 0;
  std::remove_cvref_t<T>::Fields([&count](const char*) { ++count; });
  return count;
}

// What a record owns: one part, or a list of parts, each held alone.
template <class T>
struct IsOwned : std::false_type {};
template <class T>
struct IsOwned<std::unique_ptr<T>> : std::true_type {};

template <class T>
struct IsOwnedList : std::false_type {};
template <class T>
struct IsOwnedList<std::vector<std::unique_ptr<T>>> : std::true_type {};

namespace field_list_detail {

struct CopyField {
  template <class T, class U>
  void operator()(const char* /*name*/, T& to, const U& from) const {
    if constexpr (std::is_const_v<T>) {
      // Set by the constructor; nothing to copy.
    } else if constexpr (IsOwned<T>::value) {
      to = from != nullptr ? from->Clone() : nullptr;
    } else if constexpr (IsOwnedList<T>::value) {
      to.clear();
      to.reserve(from.size());
      for (const auto& item : from) to.push_back(item != nullptr ? item->Clone() : nullptr);
    } else if constexpr (HasFields<T>) {
      std::remove_const_t<T>::Fields(*this, to, from);
    } else {
      to = from;
    }
  }
};

}  // namespace field_list_detail

// Copies every listed field, cloning what a record owns through unique_ptr
// (alone or in a vector) and sharing what it shares. Const fields are the
// constructor's to set.
template <HasFields R>
void CopyFields(R& to, const R& from) {
  R::Fields(field_list_detail::CopyField{}, to, from);
}

}  // namespace sim
