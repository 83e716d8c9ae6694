#pragma once
// Keyboard keys by position on a US layout. Control names are the path
// segments ("<Keyboard>/leftAlt"); display names are what a player reads.
#include <cstdint>
#include <string_view>

namespace platform {

enum class Key : std::int32_t {
  None = 0,
  Space = 1,
  Enter = 2,
  Tab = 3,
  Backquote = 4,
  Quote = 5,
  Semicolon = 6,
  Comma = 7,
  Period = 8,
  Slash = 9,
  Backslash = 10,
  LeftBracket = 11,
  RightBracket = 12,
  Minus = 13,
  Equals = 14,
  A = 15,
  B = 16,
  C = 17,
  D = 18,
  E = 19,
  F = 20,
  G = 21,
  H = 22,
  I = 23,
  J = 24,
  K = 25,
  L = 26,
  M = 27,
  N = 28,
  O = 29,
  P = 30,
  Q = 31,
  R = 32,
  S = 33,
  T = 34,
  U = 35,
  V = 36,
  W = 37,
  X = 38,
  Y = 39,
  Z = 40,
  Digit1 = 41,
  Digit2 = 42,
  Digit3 = 43,
  Digit4 = 44,
  Digit5 = 45,
  Digit6 = 46,
  Digit7 = 47,
  Digit8 = 48,
  Digit9 = 49,
  Digit0 = 50,
  LeftShift = 51,
  RightShift = 52,
  LeftAlt = 53,
  RightAlt = 54,
  LeftCtrl = 55,
  RightCtrl = 56,
  LeftMeta = 57,
  RightMeta = 58,
  Escape = 59,
  LeftArrow = 60,
  RightArrow = 61,
  UpArrow = 62,
  DownArrow = 63,
  Backspace = 64,
  PageDown = 65,
  PageUp = 66,
  Home = 67,
  End = 68,
  Insert = 69,
  Delete = 70,
  CapsLock = 71,
  F1 = 72,
  F2 = 73,
  F3 = 74,
  F4 = 75,
  F5 = 76,
  F6 = 77,
  F7 = 78,
  F8 = 79,
  F9 = 80,
  F10 = 81,
  F11 = 82,
  F12 = 83,
};

inline constexpr int KeyCount = 83;

// "leftAlt"; empty for None or an unnamed value.
std::string_view ControlNameOf(Key key) noexcept;
// "Left Alt"; empty for None or an unnamed value.
std::string_view DisplayNameOf(Key key) noexcept;

enum class MouseButton : std::int32_t { Left = 0, Right = 1, Middle = 2, Forward = 3, Back = 4 };

enum class TouchPhase : std::int32_t {
  None = 0,
  Began = 1,
  Moved = 2,
  Stationary = 3,
  Ended = 4,
  Canceled = 5
};

}  // namespace platform
