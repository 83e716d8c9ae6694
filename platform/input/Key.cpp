#include "platform/input/Key.h"

#include <array>

namespace platform {

namespace {

struct KeyNames {
  std::string_view Control;
  std::string_view Display;
};

// In Key order, starting at Key(1).
constexpr std::array<KeyNames, KeyCount> Names{{
    {"space", "Space"},
    {"enter", "Enter"},
    {"tab", "Tab"},
    {"backquote", "`"},
    {"quote", "'"},
    {"semicolon", ";"},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"backslash", "\\"},
    {"leftBracket", "["},
    {"rightBracket", "]"},
    {"minus", "-"},
    {"equals", "="},
    {"a", "A"},
    {"b", "B"},
    {"c", "C"},
    {"d", "D"},
    {"e", "E"},
    {"f", "F"},
    {"g", "G"},
    {"h", "H"},
    {"i", "I"},
    {"j", "J"},
    {"k", "K"},
    {"l", "L"},
    {"m", "M"},
    {"n", "N"},
    {"o", "O"},
    {"p", "P"},
    {"q", "Q"},
    {"r", "R"},
    {"s", "S"},
    {"t", "T"},
    {"u", "U"},
    {"v", "V"},
    {"w", "W"},
    {"x", "X"},
    {"y", "Y"},
    {"z", "Z"},
    {"1", "1"},
    {"2", "2"},
    {"3", "3"},
    {"4", "4"},
    {"5", "5"},
    {"6", "6"},
    {"7", "7"},
    {"8", "8"},
    {"9", "9"},
    {"0", "0"},
    {"leftShift", "Left Shift"},
    {"rightShift", "Right Shift"},
    {"leftAlt", "Left Alt"},
    {"rightAlt", "Right Alt"},
    {"leftCtrl", "Left Control"},
    {"rightCtrl", "Right Control"},
    {"leftMeta", "Left System"},
    {"rightMeta", "Right System"},
    {"escape", "Escape"},
    {"leftArrow", "Left Arrow"},
    {"rightArrow", "Right Arrow"},
    {"upArrow", "Up Arrow"},
    {"downArrow", "Down Arrow"},
    {"backspace", "Backspace"},
    {"pageDown", "Page Down"},
    {"pageUp", "Page Up"},
    {"home", "Home"},
    {"end", "End"},
    {"insert", "Insert"},
    {"delete", "Delete"},
    {"capsLock", "Caps Lock"},
    {"f1", "F1"},
    {"f2", "F2"},
    {"f3", "F3"},
    {"f4", "F4"},
    {"f5", "F5"},
    {"f6", "F6"},
    {"f7", "F7"},
    {"f8", "F8"},
    {"f9", "F9"},
    {"f10", "F10"},
    {"f11", "F11"},
    {"f12", "F12"},
}};

const KeyNames* Lookup(Key key) noexcept {
  const auto index = static_cast<std::int32_t>(key);
  return index >= 1 && index <= KeyCount ? &Names[static_cast<std::size_t>(index - 1)] : nullptr;
}

}  // namespace

std::string_view ControlNameOf(Key key) noexcept {
  const KeyNames* names = Lookup(key);
  return names != nullptr ? names->Control : std::string_view{};
}

std::string_view DisplayNameOf(Key key) noexcept {
  const KeyNames* names = Lookup(key);
  return names != nullptr ? names->Display : std::string_view{};
}

}  // namespace platform
