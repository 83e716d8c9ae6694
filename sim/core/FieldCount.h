#pragma once
// The number of fields of an aggregate, found from how many values its braces
// take, so that a record's hand-written field list can check itself against
// the record.
#include <cstddef>
#include <utility>

namespace sim {

namespace field_count_detail {

// Stands in for a value of any field type; only ever in unevaluated code.
struct AnyField {
  template <class T>
  constexpr operator T() const noexcept;
};

template <class T, std::size_t... I>
constexpr bool TakesValues(std::index_sequence<I...>) noexcept {
  return requires { T{(static_cast<void>(I), AnyField{})...}; };
}

}  // namespace field_count_detail

template <class T, std::size_t N = 0>
constexpr std::size_t FieldCount() noexcept {
  if constexpr (field_count_detail::TakesValues<T>(std::make_index_sequence<N + 1>{}))
    return FieldCount<T, N + 1>();
  else
    return N;
}

}  // namespace sim
