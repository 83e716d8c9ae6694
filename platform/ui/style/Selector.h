#pragma once
// Selectors of our style-sheet subset: compounds of a type, a name (#), classes
// (.) and states (:hover, :active, :focus, :disabled, :checked), or the
// universal "*", joined by descendant (space) and child (>) combinators.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class Element;

enum PseudoState : std::uint8_t {
  StateNone = 0,
  StateHover = 1,
  StateActive = 2,
  StateFocus = 4,
  StateDisabled = 8,
  StateChecked = 16
};

struct CompoundSelector {
  std::string Type;  // empty: any
  std::string Name;  // empty: any
  std::vector<std::string> Classes;
  // ClassBit of each class as the sheet names it (none: nothing passed over
  // early), so most elements lacking a class are told apart unread.
  std::uint64_t ClassBits = 0;
  std::uint8_t States = StateNone;
  bool Matches(const Element& element) const;
};

enum class Combinator : std::uint8_t { Descendant = 0, Child = 1 };

struct Selector {
  // Left to right; Combinators[i] joins Parts[i] and Parts[i + 1].
  std::vector<CompoundSelector> Parts;
  std::vector<Combinator> Combinators;
  // Names, then classes and states, then types, as one comparable number.
  std::uint32_t Specificity = 0;

  bool Matches(const Element& element) const;
};

// The one kept copy of a class name, for as long as the program runs: an
// element holds its classes as these, so one turned on mid-fight (a pooled
// enemy bar made elite) copies nothing. Every class a sheet's selectors
// name is kept as the sheet is read.
std::string_view InternClassName(std::string_view name);
// One of 64 bits for a kept class name (InternClassName's), by its address:
// two names with different bits differ.
inline std::uint64_t ClassBit(std::string_view interned) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(interned.data());
  return std::uint64_t{1} << (((at >> 3) * 0x9E3779B97F4A7C15ull) >> 58);
}

// False with a reason for text outside the subset.
bool ParseSelector(std::string_view text, Selector& out, std::string& error);

}  // namespace platform::ui
