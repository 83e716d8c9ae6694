#pragma once
// The style properties the toolkit knows, by their sheet names: how each
// value is read into a resolved style, and which ones transition (numbers,
// lengths and colours).
#include <string>
#include <string_view>

#include "platform/ui/style/StyleTypes.h"

namespace platform::ui {

enum class AnimatedKind : std::uint8_t { None = 0, Number = 1, Length = 2, Color = 3, Pair = 4 };

struct PropertyDef {
  std::string_view Name;
  // False, with a reason, for a value the property cannot take.
  bool (*Apply)(ResolvedStyle& style, std::string_view value, std::string& error) = nullptr;
  AnimatedKind Animated = AnimatedKind::None;
  float* (*NumberAt)(ResolvedStyle&) = nullptr;
  Length* (*LengthAt)(ResolvedStyle&) = nullptr;
  Color* (*ColourAt)(ResolvedStyle&) = nullptr;
  Vector2* (*PairAt)(ResolvedStyle&) = nullptr;
};

// Null for a name the toolkit does not know. Custom properties ("--x") are
// not in the table.
const PropertyDef* FindProperty(std::string_view name) noexcept;

// Replaces every var(--name, fallback) from `custom`; false when a name is
// unset and has no fallback, or the text is malformed.
bool SubstituteVars(std::string_view value, const CustomProperties* custom, std::string& out,
                    std::string& error);

std::string_view Trim(std::string_view text) noexcept;

}  // namespace platform::ui
