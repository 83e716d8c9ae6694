#pragma once
// The style properties the toolkit knows, by their sheet names: how each
// value is read into a resolved style, and which ones transition (numbers,
// lengths and colours).
#include <array>
#include <string>
#include <string_view>

#include "platform/ui/style/StyleTypes.h"

namespace platform::ui {

enum class AnimatedKind : std::uint8_t { None = 0, Number = 1, Length = 2, Color = 3, Pair = 4 };

// A property's value as data, without text: up to four numbers (a number,
// a length with its unit, a colour, a pair) or a keyword's enumerator.
struct StyleValue {
  std::array<float, 4> Numbers{};
  Length::Unit Unit = Length::Unit::Px;
  std::uint8_t Keyword = 0;
  friend bool operator==(const StyleValue&, const StyleValue&) = default;
};

struct PropertyDef {
  std::string_view Name;
  // False, with a reason, for a value the property cannot take.
  bool (*Apply)(ResolvedStyle& style, std::string_view value, std::string& error) = nullptr;
  AnimatedKind Animated = AnimatedKind::None;
  float* (*NumberAt)(ResolvedStyle&) = nullptr;
  Length* (*LengthAt)(ResolvedStyle&) = nullptr;
  Color* (*ColourAt)(ResolvedStyle&) = nullptr;
  Vector2* (*PairAt)(ResolvedStyle&) = nullptr;
  // A keyword property's enumerator (one byte).
  std::uint8_t* (*KeywordAt)(ResolvedStyle&) = nullptr;
  bool Inherited = false;
  // A value that changes only how an element paints (a colour, opacity, a
  // transform, visibility), never its place or size or any other's.
  bool PaintOnly = false;

  // Whether the value can be written as a StyleValue.
  bool Typed() const noexcept { return Animated != AnimatedKind::None || KeywordAt != nullptr; }
};

// A typed property's value in `style`, and the write of one: the field of
// the property alone, as its text would set it.
StyleValue ReadValue(const PropertyDef& property, const ResolvedStyle& style) noexcept;
void StoreValue(const PropertyDef& property, ResolvedStyle& style,
                const StyleValue& value) noexcept;
// A typed property's text (without var()) as a value; false, with a reason,
// where Apply would refuse it.
bool ParseValue(const PropertyDef& property, std::string_view text, StyleValue& out,
                std::string& error);

// Null for a name the toolkit does not know. Custom properties ("--x") are
// not in the table.
const PropertyDef* FindProperty(std::string_view name) noexcept;

// Replaces every var(--name, fallback) from `custom`; false when a name is
// unset and has no fallback, or the text is malformed.
bool SubstituteVars(std::string_view value, const CustomProperties* custom, std::string& out,
                    std::string& error);

std::string_view Trim(std::string_view text) noexcept;

}  // namespace platform::ui
