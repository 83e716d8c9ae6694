#pragma once
// The cue maps' rows: each map names, per event type, the function that
// makes its sounds. Rows are written in the event types' order, so a reader
// finds a type where the enum has it and the compiler checks the order; the
// map reads a row by the type's number, each type spread to its own slot.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "presentation/kit/EventRows.h"

namespace presentation::cue_rows {

using event_rows::Complete;
using event_rows::IndexOf;
using event_rows::InOrder;
using event_rows::Of;
using event_rows::TypeCount;

// The rows' functions by event type; a type without a row gets none.
template <class Row, std::size_t N>
constexpr auto Spread(const std::array<Row, N>& rows) {
  return event_rows::Spread<&Row::Map>(rows);
}

// One sound of a wind-up: its cue and pitch; an empty key is none.
struct WindUpCue {
  std::string_view Key;
  float Pitch = 1.0f;
};

// What one attack's wind-up sounds: the swell that builds to its strike and
// up to two strikes that land on it. A map keeps one row an attack, and its
// attacks with sounds of their own timing out of the rows.
template <class Attack>
struct WindUpRow {
  Attack Of{};
  WindUpCue Swell;
  std::array<WindUpCue, 2> Strikes{};
};

// The row of `attack`; none where the rows have no wind-up for it.
template <class Attack, std::size_t N>
constexpr const WindUpRow<Attack>* RowOf(const std::array<WindUpRow<Attack>, N>& rows,
                                         Attack attack) noexcept {
  for (const WindUpRow<Attack>& row : rows)
    if (row.Of == attack) return &row;
  return nullptr;
}

// No attack has two rows.
template <class Attack, std::size_t N>
constexpr bool OneRowEach(const std::array<WindUpRow<Attack>, N>& rows) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (rows[i].Of == rows[j].Of) return false;
  return true;
}

}  // namespace presentation::cue_rows
