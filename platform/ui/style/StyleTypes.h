#pragma once
// The value kinds of the interface's style properties and the resolved
// style of one element.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace platform::ui {

struct Length {
  enum class Unit : std::uint8_t { Auto = 0, Px = 1, Percent = 2 };
  Unit Kind = Unit::Auto;
  float Value = 0.0f;

  static constexpr Length Px(float v) noexcept { return {Unit::Px, v}; }
  static constexpr Length Percent(float v) noexcept { return {Unit::Percent, v}; }
  static constexpr Length Auto() noexcept { return {}; }
  constexpr bool IsAuto() const noexcept { return Kind == Unit::Auto; }
  // Auto and a percentage of an unknown base (negative) give `otherwise`.
  float Resolve(float base, float otherwise) const noexcept {
    if (Kind == Unit::Px) return Value;
    if (Kind == Unit::Percent && base >= 0.0f) return Value * base / 100.0f;
    return otherwise;
  }
  friend constexpr bool operator==(const Length&, const Length&) = default;
};

enum class Display : std::uint8_t { Flex = 0, None = 1 };
enum class Position : std::uint8_t { Relative = 0, Absolute = 1 };
enum class Visibility : std::uint8_t { Visible = 0, Hidden = 1 };
enum class FlexDirection : std::uint8_t { Row = 0, RowReverse = 1, Column = 2, ColumnReverse = 3 };
enum class FlexWrap : std::uint8_t { NoWrap = 0, Wrap = 1 };
enum class Justify : std::uint8_t {
  FlexStart = 0,
  FlexEnd = 1,
  Center = 2,
  SpaceBetween = 3,
  SpaceAround = 4,
  SpaceEvenly = 5
};
enum class Align : std::uint8_t { Auto = 0, FlexStart = 1, FlexEnd = 2, Center = 3, Stretch = 4 };
enum class TextAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class WhiteSpace : std::uint8_t { Normal = 0, NoWrap = 1 };
enum class Ease : std::uint8_t { Linear = 0, Ease = 1, EaseIn = 2, EaseOut = 3, EaseInOut = 4 };

// The eased share of a transition at share t of its duration (0..1).
float Eased(Ease ease, float t) noexcept;

// A copy of the text drawn beneath it, moved by Offset, in Colour; a Blur
// radius above 0 spreads it into a soft glow. None while Colour is clear.
struct TextShadow {
  Vector2 Offset{0.0f};
  float Blur = 0.0f;
  Color Colour = Colors::Clear;
  friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

struct Edges {
  Length Left, Top, Right, Bottom;
  friend bool operator==(const Edges&, const Edges&) = default;
};

// Custom properties ("--name") with their text after var() substitution;
// shared between elements that declare none of their own.
using CustomProperties = std::map<std::string, std::string, std::less<>>;

struct ResolvedStyle {
  Display DisplayMode = Display::Flex;
  Position PositionMode = Position::Relative;
  Visibility VisibilityMode = Visibility::Visible;
  Edges Inset;  // left, top, right, bottom of a positioned element
  Length Width, Height;
  Length MinWidth, MinHeight;
  Length MaxWidth, MaxHeight;
  Edges Margin{Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
  Edges Padding{Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0)};
  float BorderLeft = 0.0f, BorderTop = 0.0f, BorderRight = 0.0f, BorderBottom = 0.0f;
  Color BorderColor = Colors::Clear;
  float BorderRadius = 0.0f;
  FlexDirection Direction = FlexDirection::Column;
  FlexWrap Wrap = FlexWrap::NoWrap;
  float Grow = 0.0f;
  float Shrink = 1.0f;
  Length Basis;
  Justify JustifyContent = Justify::FlexStart;
  Align AlignItems = Align::Stretch;
  Align AlignSelf = Align::Auto;
  Color BackgroundColor = Colors::Clear;
  std::string BackgroundImage;
  Color ImageTint = Colors::White;
  float Opacity = 1.0f;
  // Transforms move what an element paints and where it is picked, about
  // its origin (a point of its border box), not its layout: translate, then
  // rotate (degrees, clockwise on screen), then scale.
  Vector2 Translate{0.0f};
  float Rotate = 0.0f;
  Vector2 Scale{1.0f};
  Length OriginX = Length::Percent(50.0f);
  Length OriginY = Length::Percent(50.0f);
  // Inherited.
  Color TextColor = Colors::White;
  float FontSize = 16.0f;
  float LetterSpacing = 0.0f;  // pixels
  bool Bold = false;
  TextAlign TextAlignment = TextAlign::Left;
  WhiteSpace WhiteSpaceMode = WhiteSpace::Normal;
  TextShadow Shadow;
  std::shared_ptr<const CustomProperties> Custom;
  // Transitions: parallel lists, repeated to the length of the names; an
  // empty list means its default (0 s, ease, 0 s).
  std::vector<std::string> TransitionProperty;
  std::vector<float> TransitionDuration;
  std::vector<Ease> TransitionEase;
  std::vector<float> TransitionDelay;
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb(), rgba() and a few names.
bool ParseColor(std::string_view text, Color& out);
// "12px", "12", "50%", "auto" (when allowed).
bool ParseLength(std::string_view text, Length& out, bool allowAuto);

}  // namespace platform::ui
