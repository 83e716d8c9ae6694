#pragma once
// Tables keyed by event type: a view names, per type, what it does with an
// event (a handler, a cue, a look) in rows written in the types' order, so a
// reader finds a type where the enum has it and the compiler checks the
// order; the view reads a row by the type's number, each type spread to its
// own slot, so adding a type is adding its row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sim/core/SimEvent.h"

namespace presentation::event_rows {

inline constexpr std::size_t TypeCount =
    static_cast<std::size_t>(sim::SimEventType::PassiveProc) + 1;

constexpr std::size_t IndexOf(sim::SimEventType type) noexcept {
  return static_cast<std::size_t>(type);
}

// One row for every event type, each at the type's own number.
template <class Row, std::size_t N>
constexpr bool Complete(const std::array<Row, N>& rows) {
  if (N != TypeCount) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (IndexOf(rows[i].Type) != i) return false;
  return true;
}

// Rows for some event types, strictly in the types' order: a type has at
// most one row.
template <class Row, std::size_t N>
constexpr bool InOrder(const std::array<Row, N>& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    if (IndexOf(rows[i].Type) >= TypeCount) return false;
    if (i > 0 && IndexOf(rows[i - 1].Type) >= IndexOf(rows[i].Type)) return false;
  }
  return true;
}

// One field of the rows by event type; a type without a row gets the
// field's empty value.
template <auto Field, class Row, std::size_t N>
constexpr auto Spread(const std::array<Row, N>& rows) {
  using Value = std::remove_cvref_t<decltype(std::declval<const Row&>().*Field)>;
  std::array<Value, TypeCount> all{};
  for (const Row& row : rows) all[IndexOf(row.Type)] = row.*Field;
  return all;
}

// A row of a table: an event type and what the table gives it.
template <class V>
struct Row {
  sim::SimEventType Type;
  V Value{};
};

// The rows' values by event type.
template <class V, std::size_t N>
constexpr std::array<V, TypeCount> Spread(const std::array<Row<V>, N>& rows) {
  return Spread<&Row<V>::Value>(rows);
}

// The value for one event's type; the empty value for a number past the
// enum's end.
template <class Value, std::size_t N>
constexpr Value Of(const std::array<Value, N>& spread, sim::SimEventType type) noexcept {
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(type));
  return index < N ? spread[index] : Value{};
}

// The row of a complete table for one event's type; the given fallback for a
// number past the enum's end.
template <class Row, std::size_t N>
constexpr const Row& RowOf(const std::array<Row, N>& rows, sim::SimEventType type,
                           const Row& unknown) noexcept {
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(type));
  return index < N ? rows[index] : unknown;
}

}  // namespace presentation::event_rows
