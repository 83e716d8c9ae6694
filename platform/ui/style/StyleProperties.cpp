/*
 * Turns style text into fields of a ResolvedStyle and moves single fields in and out as plain
 * numbers. One sorted table, built on first use, holds a row for each supported property: a reader
 * that parses the text and writes the field, and for many rows an accessor that gives the field's
 * address. FindProperty looks a row up; its Apply sets a style, while ReadValue and StoreValue go
 * through the accessor that fits the row's kind. Text holding var() has to go through
 * SubstituteVars first, as the readers don't expand it. A reader that refuses its text returns
 * false and puts the reason in the error string.
 */
#include "platform/ui/style/StyleProperties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace platform::ui {

std::string_view Trim(std::string_view text) noexcept {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Maps progress t to eased progress, both 0 to 1. For the curved eases t is the x of a curve: the
// s that gives this x is found first, and the curve's y at s is the answer. Ease-in-out at t 0.5:
// x(0.5) = 0.1575 + 0.2175 + 0.125 = 0.5, so s stays 0.5, and y(0.5) = 0.375 + 0.125 = 0.5.
float Eased(Ease ease, float t) noexcept {
  t = std::clamp(t, 0.0f, 1.0f);
  // Cubic Bezier curves with end points (0, 0) and (1, 1), solved for x by
  // Newton steps, as the named eases are defined.
  auto bezier = [t](float x1, float y1, float x2, float y2) {
    // One coordinate of the curve at s, from that coordinate of the two middle control points; the
    // end points add only the s cubed term, as the first is 0 and the last 1.
    auto curve = [](float a, float b, float s) {
      const float u = 1.0f - s;
      return 3.0f * u * u * s * a + 3.0f * u * s * s * b + s * s * s;
    };
    // The derivative of curve by s, which each Newton step divides by.
    auto slope = [](float a, float b, float s) {
      const float u = 1.0f - s;
      return 3.0f * u * u * a + 6.0f * u * s * (b - a) + 3.0f * s * s * (1.0f - b);
    };
    float s = t;
    for (int i = 0; i < 8; ++i) {
      const float d = slope(x1, x2, s);
      // On a flat spot the step would divide by almost zero and throw s far off, so the s reached
      // so far is kept.
      if (std::fabs(d) < 1e-6f) break;
      s = std::clamp(s - (curve(x1, x2, s) - t) / d, 0.0f, 1.0f);
    }
    return curve(y1, y2, s);
  };
  // The ends are returned exactly, without the rounding of the solver, and all the curves share
  // them.
  if (t <= 0.0f || t >= 1.0f) return t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::Ease:
      return bezier(0.25f, 0.1f, 0.25f, 1.0f);
    case Ease::EaseIn:
      return bezier(0.42f, 0.0f, 1.0f, 1.0f);
    case Ease::EaseOut:
      return bezier(0.0f, 0.0f, 0.58f, 1.0f);
    case Ease::EaseInOut:
      return bezier(0.42f, 0.0f, 0.58f, 1.0f);
  }
  return t;
}

namespace {

// The whole text must be one finite number. out may have been written even when this returns
// false: for 5x the 5 is stored before the x left over is noticed, so callers that must keep a
// field unchanged parse into a local.
bool ParseNumber(std::string_view text, float& out) {
  text = Trim(text);
  if (text.empty()) return false;
  // std::from_chars takes a minus sign but not a plus, so a plus is removed by hand.
  if (text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Up to eight pieces of a value, held in place: styles are read on every
// restyle, and no property takes more pieces than that. Count() counts them
// all, so a caller that checks the count never reads past those kept.
class Pieces {
 public:
  // Pieces past the eighth are counted but not kept, so ten words give size() 10 while an index is
  // good only below 8. The views point into the text that was split and live no longer than it.
  void Add(std::string_view piece) noexcept {
    if (_count < _at.size()) _at[_count] = piece;
    ++_count;
  }
  std::size_t size() const noexcept { return _count; }
  bool empty() const noexcept { return _count == 0; }
  std::string_view operator[](std::size_t i) const noexcept { return _at[i]; }
  std::string_view front() const noexcept { return _at[0]; }
  // The last kept piece, which is not the last of the text once more than eight were added. It
  // needs at least one piece, so callers check the count first.
  std::string_view back() const noexcept { return _at[std::min(_count, _at.size()) - 1]; }

 private:
  std::array<std::string_view, 8> _at{};
  std::size_t _count = 0;
};

// Space-separated words, keeping parentheses whole.
Pieces Words(std::string_view text) {
  Pieces words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i >= text.size()) break;
    const std::size_t start = i;
    // Depth counts open parentheses, so rgba(0, 0, 0, 1) stays one word in spite of its spaces.
    int depth = 0;
    while (i < text.size() &&
           (depth > 0 || (text[i] != ' ' && text[i] != '\t' && text[i] != '\n'))) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
      ++i;
    }
    words.Add(text.substr(start, i - start));
  }
  return words;
}

// Calls `part` with each comma-separated piece, trimmed, parentheses kept
// whole, until one returns false; false then.
template <typename Part>
bool EachPart(std::string_view text, Part&& part) {
  int depth = 0;
  std::size_t start = 0;
  // i runs one past the last character so that the end closes the final piece. Empty text
  // therefore still gives one empty piece, and so does a trailing comma, which lets the callers
  // refuse both.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '(') ++depth;
    if (i < text.size() && text[i] == ')') --depth;
    if (i == text.size() || (text[i] == ',' && depth == 0)) {
      if (!part(Trim(text.substr(start, i - start)))) return false;
      start = i + 1;
    }
  }
  return true;
}

Pieces CommaList(std::string_view text) {
  Pieces parts;
  EachPart(text, [&parts](std::string_view part) {
    parts.Add(part);
    return true;
  });
  return parts;
}

// Always returns false, so a reader can write the reason and refuse in one return statement; after
// || it runs only when the parsing before it failed.
bool Fail(std::string& error, std::string_view why, std::string_view value) {
  error = std::string(why) + " '" + std::string(value) + "'";
  return false;
}

// Looks the trimmed value up in a fixed word list, matching case. out is written only when a word
// is found.
template <typename E, std::size_t N>
bool Keyword(std::string_view value, const std::array<std::pair<std::string_view, E>, N>& words,
             E& out, std::string& error) {
  const std::string_view v = Trim(value);
  for (const auto& [word, e] : words)
    if (word == v) {
      out = e;
      return true;
    }
  return Fail(error, "unknown keyword", v);
}

// Takes a time with its unit, s or ms, and gives seconds. ms is tested first, since it ends in s
// too: 150ms becomes 0.15. A bare number and a negative time are refused, though out may still
// hold the refused number.
bool Seconds(std::string_view text, float& out) {
  text = Trim(text);
  if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
    if (!ParseNumber(text.substr(0, text.size() - 2), out)) return false;
    out /= 1000.0f;
    return out >= 0.0f;
  }
  if (text.size() > 1 && text.back() == 's')
    return ParseNumber(text.substr(0, text.size() - 1), out) && out >= 0.0f;
  return false;
}

bool EaseOf(std::string_view text, Ease& out) {
  static constexpr std::array<std::pair<std::string_view, Ease>, 5> eases{
      {{"linear", Ease::Linear},
       {"ease", Ease::Ease},
       {"ease-in", Ease::EaseIn},
       {"ease-out", Ease::EaseOut},
       {"ease-in-out", Ease::EaseInOut}}};
  for (const auto& [word, e] : eases)
    if (word == text) {
      out = e;
      return true;
    }
  return false;
}

// A comma list of times into `into`, which keeps its storage; untouched
// when any is refused.
bool Times(std::vector<float>& into, std::string_view v, std::string& e) {
  if (!EachPart(v, [&e](std::string_view part) {
        float seconds = 0.0f;
        return Seconds(part, seconds) || Fail(e, "not a time", part);
      }))
    return false;
  into.clear();
  EachPart(v, [&into](std::string_view part) {
    float seconds = 0.0f;
    Seconds(part, seconds);
    into.push_back(seconds);
    return true;
  });
  return true;
}

using ApplyFn = bool (*)(ResolvedStyle&, std::string_view, std::string&);

// As ApplyFn is a plain function pointer, the lambda can't capture which field to write; the macro
// pastes the member into its body instead.
#define VELMORA_LENGTH(member, allowAuto)                                           \
  [](ResolvedStyle& s, std::string_view v, std::string& e) {                        \
    return ParseLength(v, s.member, allowAuto) || Fail(e, "not a length", Trim(v)); \
  }

// Parses into a local first, because ParseNumber may write a number it then refuses; the field
// changes only on success.
bool ApplyNumber(float& into, std::string_view v, std::string& e, bool nonNegative) {
  float n = 0.0f;
  if (!ParseNumber(v, n) || (nonNegative && n < 0.0f)) return Fail(e, "not a number", Trim(v));
  into = n;
  return true;
}

// Takes 3px or a bare 3, as ParseLength reads both as pixels; percentages, auto and negative
// widths are refused.
bool ApplyPixels(float& into, std::string_view v, std::string& e) {
  Length l;
  if (!ParseLength(v, l, false) || l.Kind != Length::Unit::Px || l.Value < 0.0f)
    return Fail(e, "not a pixel width", Trim(v));
  into = l.Value;
  return true;
}

bool ApplyColour(Color& into, std::string_view v, std::string& e) {
  return ParseColor(v, into) || Fail(e, "not a colour", Trim(v));
}

// One to four lengths: all; vertical horizontal; top horizontal bottom;
// top right bottom left.
bool ApplyEdges(Edges& into, std::string_view v, std::string& e, bool allowAuto) {
  const auto words = Words(v);
  if (words.empty() || words.size() > 4) return Fail(e, "expected one to four lengths", Trim(v));
  std::array<Length, 4> l;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!ParseLength(words[i], l[i], allowAuto)) return Fail(e, "not a length", words[i]);
  const std::size_t n = words.size();
  // A side not given copies its opposite, and right copies top: 4px 8px gives top 4, right 8,
  // bottom 4, left 8. Edges is then filled in left, top, right, bottom order, which is not the
  // order of the text.
  const Length top = l[0];
  const Length right = n > 1 ? l[1] : top;
  const Length bottom = n > 2 ? l[2] : top;
  const Length left = n > 3 ? l[3] : right;
  into = Edges{left, top, right, bottom};
  return true;
}

// The table is built once, on the first call, and doesn't change after, so pointers to its rows
// stay good for the rest of the run. The builder must not call a row's Apply: the transition
// readers look properties up here, and would enter this static's initialisation again.
const std::vector<PropertyDef>& Table() {
  static const std::vector<PropertyDef> table = [] {
    std::vector<PropertyDef> t;
    // These helpers tie the animated kind to the matching accessor. ReadValue and StoreValue call
    // LengthAt, NumberAt, ColourAt or PairAt by kind without a null test, so a row must not have
    // one of these kinds without its accessor.
    auto length = [&t](std::string_view name, ApplyFn apply, Length* (*at)(ResolvedStyle&)) {
      t.push_back({.Name = name, .Apply = apply, .Animated = AnimatedKind::Length, .LengthAt = at});
    };
    auto number = [&t](std::string_view name, ApplyFn apply, float* (*at)(ResolvedStyle&)) {
      t.push_back({.Name = name, .Apply = apply, .Animated = AnimatedKind::Number, .NumberAt = at});
    };
    auto colour = [&t](std::string_view name, ApplyFn apply, Color* (*at)(ResolvedStyle&)) {
      t.push_back({.Name = name, .Apply = apply, .Animated = AnimatedKind::Color, .ColourAt = at});
    };
    auto plain = [&t](std::string_view name, ApplyFn apply) {
      t.push_back({.Name = name, .Apply = apply});
    };
    // KeywordAt hands out the address of an enum field as a byte, which holds only while each of
    // these enums is one byte wide; a wider one would be read and written in part.
    auto keyword = [&t](std::string_view name, ApplyFn apply, std::uint8_t* (*at)(ResolvedStyle&)) {
      t.push_back({.Name = name, .Apply = apply, .KeywordAt = at});
    };

    keyword(
        "display",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, Display>, 2> w{
              {{"flex", Display::Flex}, {"none", Display::None}}};
          return Keyword(v, w, s.DisplayMode, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.DisplayMode); });
    keyword(
        "position",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, Position>, 2> w{
              {{"relative", Position::Relative}, {"absolute", Position::Absolute}}};
          return Keyword(v, w, s.PositionMode, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.PositionMode); });
    keyword(
        "visibility",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, Visibility>, 2> w{
              {{"visible", Visibility::Visible}, {"hidden", Visibility::Hidden}}};
          return Keyword(v, w, s.VisibilityMode, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.VisibilityMode); });
    length("left", VELMORA_LENGTH(Inset.Left, true),
           [](ResolvedStyle& s) { return &s.Inset.Left; });
    length("top", VELMORA_LENGTH(Inset.Top, true), [](ResolvedStyle& s) { return &s.Inset.Top; });
    length("right", VELMORA_LENGTH(Inset.Right, true),
           [](ResolvedStyle& s) { return &s.Inset.Right; });
    length("bottom", VELMORA_LENGTH(Inset.Bottom, true),
           [](ResolvedStyle& s) { return &s.Inset.Bottom; });
    length("width", VELMORA_LENGTH(Width, true), [](ResolvedStyle& s) { return &s.Width; });
    length("height", VELMORA_LENGTH(Height, true), [](ResolvedStyle& s) { return &s.Height; });
    length("min-width", VELMORA_LENGTH(MinWidth, true),
           [](ResolvedStyle& s) { return &s.MinWidth; });
    length("min-height", VELMORA_LENGTH(MinHeight, true),
           [](ResolvedStyle& s) { return &s.MinHeight; });
    length("max-width", VELMORA_LENGTH(MaxWidth, true),
           [](ResolvedStyle& s) { return &s.MaxWidth; });
    length("max-height", VELMORA_LENGTH(MaxHeight, true),
           [](ResolvedStyle& s) { return &s.MaxHeight; });
    // The shorthand writes the same four fields as the single-side margin rows, so for each side
    // whichever is applied later wins.
    plain("margin", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      return ApplyEdges(s.Margin, v, e, false);
    });
    length("margin-left", VELMORA_LENGTH(Margin.Left, false),
           [](ResolvedStyle& s) { return &s.Margin.Left; });
    length("margin-top", VELMORA_LENGTH(Margin.Top, false),
           [](ResolvedStyle& s) { return &s.Margin.Top; });
    length("margin-right", VELMORA_LENGTH(Margin.Right, false),
           [](ResolvedStyle& s) { return &s.Margin.Right; });
    length("margin-bottom", VELMORA_LENGTH(Margin.Bottom, false),
           [](ResolvedStyle& s) { return &s.Margin.Bottom; });
    plain("padding", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      return ApplyEdges(s.Padding, v, e, false);
    });
    length("padding-left", VELMORA_LENGTH(Padding.Left, false),
           [](ResolvedStyle& s) { return &s.Padding.Left; });
    length("padding-top", VELMORA_LENGTH(Padding.Top, false),
           [](ResolvedStyle& s) { return &s.Padding.Top; });
    length("padding-right", VELMORA_LENGTH(Padding.Right, false),
           [](ResolvedStyle& s) { return &s.Padding.Right; });
    length("padding-bottom", VELMORA_LENGTH(Padding.Bottom, false),
           [](ResolvedStyle& s) { return &s.Padding.Bottom; });
    plain("border-width", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      // The edges are parsed into a local so that all four can be checked as pixels before one is
      // stored; the style keeps border widths as plain floats without a unit.
      Edges edges;
      if (!ApplyEdges(edges, v, e, false)) return false;
      for (const Length* l : {&edges.Left, &edges.Top, &edges.Right, &edges.Bottom})
        if (l->Kind != Length::Unit::Px || l->Value < 0.0f)
          return Fail(e, "not a pixel width", Trim(v));
      s.BorderLeft = edges.Left.Value;
      s.BorderTop = edges.Top.Value;
      s.BorderRight = edges.Right.Value;
      s.BorderBottom = edges.Bottom.Value;
      return true;
    });
    number(
        "border-left-width",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyPixels(s.BorderLeft, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderLeft; });
    number(
        "border-top-width",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyPixels(s.BorderTop, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderTop; });
    number(
        "border-right-width",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyPixels(s.BorderRight, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderRight; });
    number(
        "border-bottom-width",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyPixels(s.BorderBottom, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderBottom; });
    colour(
        "border-color",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyColour(s.BorderColor, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderColor; });
    number(
        "border-radius",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyPixels(s.BorderRadius, v, e);
        },
        [](ResolvedStyle& s) { return &s.BorderRadius; });
    keyword(
        "flex-direction",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, FlexDirection>, 4> w{
              {{"row", FlexDirection::Row},
               {"row-reverse", FlexDirection::RowReverse},
               {"column", FlexDirection::Column},
               {"column-reverse", FlexDirection::ColumnReverse}}};
          return Keyword(v, w, s.Direction, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.Direction); });
    keyword(
        "flex-wrap",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, FlexWrap>, 2> w{
              {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}}};
          return Keyword(v, w, s.Wrap, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.Wrap); });
    number(
        "flex-grow",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyNumber(s.Grow, v, e, true);
        },
        [](ResolvedStyle& s) { return &s.Grow; });
    number(
        "flex-shrink",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyNumber(s.Shrink, v, e, true);
        },
        [](ResolvedStyle& s) { return &s.Shrink; });
    length("flex-basis", VELMORA_LENGTH(Basis, true), [](ResolvedStyle& s) { return &s.Basis; });
    // grow [shrink [basis]], or "none" (0 0 auto).
    plain("flex", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      const auto words = Words(v);
      if (words.size() == 1 && words[0] == "none") {
        s.Grow = 0.0f;
        s.Shrink = 0.0f;
        s.Basis = Length::Auto();
        return true;
      }
      if (words.empty() || words.size() > 3)
        return Fail(e, "expected grow [shrink [basis]]", Trim(v));
      // Words left out take these values: 2 alone gives grow 2, shrink 1 and a basis of 0 pixels,
      // while 2 0 auto sets all three.
      float grow = 0.0f, shrink = 1.0f;
      Length basis = Length::Px(0);
      if (!ParseNumber(words[0], grow) || grow < 0.0f) return Fail(e, "not a number", words[0]);
      if (words.size() > 1 && (!ParseNumber(words[1], shrink) || shrink < 0.0f))
        return Fail(e, "not a number", words[1]);
      if (words.size() > 2 && !ParseLength(words[2], basis, true))
        return Fail(e, "not a length", words[2]);
      s.Grow = grow;
      s.Shrink = shrink;
      s.Basis = basis;
      return true;
    });
    keyword(
        "justify-content",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, Justify>, 6> w{
              {{"flex-start", Justify::FlexStart},
               {"flex-end", Justify::FlexEnd},
               {"center", Justify::Center},
               {"space-between", Justify::SpaceBetween},
               {"space-around", Justify::SpaceAround},
               {"space-evenly", Justify::SpaceEvenly}}};
          return Keyword(v, w, s.JustifyContent, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.JustifyContent); });
    // Shared by align-items and align-self, of which only the second accepts auto. Being static,
    // the list can be named in the lambdas without a capture, so they still turn into function
    // pointers.
    static constexpr std::array<std::pair<std::string_view, Align>, 5> aligns{
        {{"auto", Align::Auto},
         {"flex-start", Align::FlexStart},
         {"flex-end", Align::FlexEnd},
         {"center", Align::Center},
         {"stretch", Align::Stretch}}};
    keyword(
        "align-items",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return Keyword(v, aligns, s.AlignItems, e) &&
                 (s.AlignItems != Align::Auto || Fail(e, "not an alignment", Trim(v)));
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.AlignItems); });
    keyword(
        "align-self",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return Keyword(v, aligns, s.AlignSelf, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.AlignSelf); });
    colour(
        "background-color",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyColour(s.BackgroundColor, v, e);
        },
        [](ResolvedStyle& s) { return &s.BackgroundColor; });
    // An image asset's name, "none", or url("name").
    plain("background-image", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      std::string_view name = Trim(v);
      if (name == "none") {
        s.BackgroundImage.clear();
        return true;
      }
      // url( and the closing parenthesis are five characters, so five come off the size. Quotes
      // are then removed only as a matching pair: url("icon"), 'icon' and icon all give icon.
      if (name.starts_with("url(") && name.ends_with(")"))
        name = Trim(name.substr(4, name.size() - 5));
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
          name.back() == name.front())
        name = name.substr(1, name.size() - 2);
      // Empty text, url() and an empty pair of quotes all end here, so clearing the image takes
      // the word none.
      if (name.empty()) return Fail(e, "not an image", Trim(v));
      s.BackgroundImage.assign(name);
      return true;
    });
    colour(
        "background-image-tint",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyColour(s.ImageTint, v, e);
        },
        [](ResolvedStyle& s) { return &s.ImageTint; });
    number(
        "opacity",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          if (!ApplyNumber(s.Opacity, v, e, true)) return false;
          // Values above 1 are cut to 1 rather than refused, while a negative one is an error: 1.5
          // gives 1.
          s.Opacity = std::min(s.Opacity, 1.0f);
          return true;
        },
        [](ResolvedStyle& s) { return &s.Opacity; });
    auto pair = [&t](std::string_view name, ApplyFn apply, Vector2* (*at)(ResolvedStyle&)) {
      t.push_back({.Name = name, .Apply = apply, .Animated = AnimatedKind::Pair, .PairAt = at});
    };
    // "none", or x then y (one value: both; y 0 for translate).
    pair(
        "translate",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          if (Trim(v) == "none") {
            s.Translate = Vector2{0.0f};
            return true;
          }
          const auto words = Words(v);
          if (words.empty() || words.size() > 2) return Fail(e, "expected one or two lengths", v);
          Vector2 out{0.0f};
          for (std::size_t i = 0; i < words.size(); ++i) {
            Length l;
            if (!ParseLength(words[i], l, false) || l.Kind != Length::Unit::Px)
              return Fail(e, "not a pixel length", words[i]);
            out[static_cast<int>(i)] = l.Value;
          }
          s.Translate = out;
          return true;
        },
        [](ResolvedStyle& s) { return &s.Translate; });
    pair(
        "scale",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          if (Trim(v) == "none") {
            s.Scale = Vector2{1.0f};
            return true;
          }
          const auto words = Words(v);
          if (words.empty() || words.size() > 3) return Fail(e, "expected one to three numbers", v);
          Vector2 out{1.0f};
          for (std::size_t i = 0; i < words.size(); ++i) {
            float n = 0.0f;
            if (!ParseNumber(words[i], n)) return Fail(e, "not a number", words[i]);
            // A third (z) factor is allowed and has nothing to scale.
            if (i < 2) out[static_cast<int>(i)] = n;
          }
          // One factor scales both ways: 2 gives (2, 2), whereas 2 3 gives (2, 3), and 2 3 4 drops
          // the 4 after checking that it is a number.
          if (words.size() == 1) out.y = out.x;
          s.Scale = out;
          return true;
        },
        [](ResolvedStyle& s) { return &s.Scale; });
    number(
        "rotate",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          const std::string_view text = Trim(v);
          if (text == "none") {
            s.Rotate = 0.0f;
            return true;
          }
          // deg, turn, rad or a bare number of degrees.
          struct UnitOf {
            std::string_view Suffix;
            float Degrees;
          };
          // Degrees in one unit, by which the number is multiplied: 0.25turn becomes 0.25 times
          // 360, which is 90.
          static constexpr std::array<UnitOf, 3> units{
              {{"deg", 1.0f}, {"turn", 360.0f}, {"rad", 57.29577951f}}};
          // The size test asks for at least one character before the suffix, so deg alone falls
          // through to the bare-number path and is refused there.
          for (const UnitOf& u : units)
            if (text.size() > u.Suffix.size() &&
                text.substr(text.size() - u.Suffix.size()) == u.Suffix) {
              float n = 0.0f;
              if (!ParseNumber(text.substr(0, text.size() - u.Suffix.size()), n))
                return Fail(e, "not an angle", text);
              s.Rotate = n * u.Degrees;
              return true;
            }
          return ApplyNumber(s.Rotate, text, e, false) || Fail(e, "not an angle", text);
        },
        [](ResolvedStyle& s) { return &s.Rotate; });
    // One or two of a length, a percentage or left / center / right (x) and
    // top / center / bottom (y); one value leaves the other centred.
    plain("transform-origin", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      const auto words = Words(v);
      if (words.empty() || words.size() > 2) return Fail(e, "expected one or two positions", v);
      Length x = Length::Percent(50.0f), y = Length::Percent(50.0f);
      for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        // An edge word picks its own axis wherever it stands, so bottom right gives x 100% and y
        // 100%; a length goes to the axis of its place.
        Length* into = i == 0 ? &x : &y;
        if (w == "left") {
          x = Length::Percent(0.0f);
        } else if (w == "right") {
          x = Length::Percent(100.0f);
        } else if (w == "top") {
          y = Length::Percent(0.0f);
        } else if (w == "bottom") {
          y = Length::Percent(100.0f);
        } else if (w == "center") {
          *into = Length::Percent(50.0f);
        } else if (!ParseLength(w, *into, false)) {
          return Fail(e, "not a position", w);
        }
      }
      s.OriginX = x;
      s.OriginY = y;
      return true;
    });
    colour(
        "color",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          return ApplyColour(s.TextColor, v, e);
        },
        [](ResolvedStyle& s) { return &s.TextColor; });
    number(
        "font-size",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          Length l;
          if (!ParseLength(v, l, false) || l.Kind != Length::Unit::Px || l.Value <= 0.0f)
            return Fail(e, "not a font size", Trim(v));
          s.FontSize = l.Value;
          return true;
        },
        [](ResolvedStyle& s) { return &s.FontSize; });
    // "normal" or pixels, which may be negative.
    number(
        "letter-spacing",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          if (Trim(v) == "normal") {
            s.LetterSpacing = 0.0f;
            return true;
          }
          Length l;
          if (!ParseLength(v, l, false) || l.Kind != Length::Unit::Px)
            return Fail(e, "not a letter spacing", Trim(v));
          s.LetterSpacing = l.Value;
          return true;
        },
        [](ResolvedStyle& s) { return &s.LetterSpacing; });
    plain("font-weight", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      static constexpr std::array<std::pair<std::string_view, bool>, 2> w{
          {{"normal", false}, {"bold", true}}};
      return Keyword(v, w, s.Bold, e);
    });
    keyword(
        "text-align",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, TextAlign>, 3> w{
              {{"left", TextAlign::Left},
               {"center", TextAlign::Center},
               {"right", TextAlign::Right}}};
          return Keyword(v, w, s.TextAlignment, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.TextAlignment); });
    keyword(
        "white-space",
        [](ResolvedStyle& s, std::string_view v, std::string& e) {
          static constexpr std::array<std::pair<std::string_view, WhiteSpace>, 2> w{
              {{"normal", WhiteSpace::Normal}, {"nowrap", WhiteSpace::NoWrap}}};
          return Keyword(v, w, s.WhiteSpaceMode, e);
        },
        [](ResolvedStyle& s) { return reinterpret_cast<std::uint8_t*>(&s.WhiteSpaceMode); });
    // "none", or x y [blur] and a colour (first or last), lengths in pixels.
    plain("text-shadow", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      if (Trim(v) == "none") {
        s.Shadow = TextShadow{};
        return true;
      }
      const auto words = Words(v);
      // Two offsets and a colour are needed, and a blur may come with them. An rgba() colour
      // counts as one word, since Words keeps parentheses whole.
      if (words.size() < 3 || words.size() > 4)
        return Fail(e, "expected x y [blur] and a colour", Trim(v));
      TextShadow shadow;
      // The first word is tried as a colour and then the last. An offset can't be mistaken for
      // one, as ParseColor takes only text that starts with #, rgb( or rgba( and a few names.
      const bool colourFirst = ParseColor(words.front(), shadow.Colour);
      if (!colourFirst && !ParseColor(words.back(), shadow.Colour))
        return Fail(e, "not a colour", words.back());
      const std::size_t first = colourFirst ? 1 : 0;
      float n[3] = {0.0f, 0.0f, 0.0f};
      // There is one length fewer than there are words. With red 1px 2px 3px, first is 1 and words
      // 1 to 3 fill n[0] to n[2]; with 1px 2px red, first is 0 and the blur stays 0.
      for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        Length l;
        if (!ParseLength(words[first + i], l, false) || l.Kind != Length::Unit::Px)
          return Fail(e, "not a pixel length", words[first + i]);
        n[i] = l.Value;
      }
      if (n[2] < 0.0f) return Fail(e, "a negative blur", Trim(v));
      shadow.Offset = Vector2{n[0], n[1]};
      shadow.Blur = n[2];
      s.Shadow = shadow;
      return true;
    });
    // The lists are read twice, to check and then to write, so a refused
    // value leaves the style as it was and a restyle reuses the lists' storage.
    plain("transition-property", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      std::size_t count = 0;
      if (!EachPart(v, [&](std::string_view part) {
            ++count;
            if (part.empty() || part.find(' ') != std::string_view::npos)
              return Fail(e, "not a property list", Trim(v));
            if (part != "all" && part != "none" && FindProperty(part) == nullptr)
              return Fail(e, "unknown property", part);
            return true;
          }))
        return false;
      s.TransitionProperty.resize(count);
      std::size_t i = 0;
      EachPart(v, [&](std::string_view part) {
        s.TransitionProperty[i++].assign(part);
        return true;
      });
      return true;
    });
    plain("transition-duration", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      return Times(s.TransitionDuration, v, e);
    });
    plain("transition-delay", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      return Times(s.TransitionDelay, v, e);
    });
    plain("transition-timing-function", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      if (!EachPart(v, [&e](std::string_view part) {
            Ease ease{};
            return EaseOf(part, ease) || Fail(e, "not an ease", part);
          }))
        return false;
      s.TransitionEase.clear();
      EachPart(v, [&](std::string_view part) {
        Ease ease{};
        EaseOf(part, ease);
        s.TransitionEase.push_back(ease);
        return true;
      });
      return true;
    });
    // property duration [ease] [delay], comma separated.
    plain("transition", [](ResolvedStyle& s, std::string_view v, std::string& e) {
      // One entry of the list. The defaults are what a left-out word means: no duration, no delay
      // and the ease curve. Name is a view into the value, so it is copied out before the call
      // ends.
      struct One {
        std::string_view Name;
        float Duration = 0.0f, Delay = 0.0f;
        Ease Curve = Ease::Ease;
      };
      const auto read = [&e](std::string_view part, One& one) {
        const auto words = Words(part);
        if (words.empty() || words.size() > 4) return Fail(e, "not a transition", part);
        if (words[0] != "all" && FindProperty(words[0]) == nullptr)
          return Fail(e, "unknown property", words[0]);
        one.Name = words[0];
        int times = 0;
        for (std::size_t i = 1; i < words.size(); ++i) {
          float seconds = 0.0f;
          // After the name the first time is the duration and the next the delay, and a word that
          // isn't a time must be an ease, wherever it stands. So opacity 0.2s ease-in 50ms gives a
          // duration of 0.2, ease-in and a delay of 0.05.
          if (Seconds(words[i], seconds)) {
            (times++ == 0 ? one.Duration : one.Delay) = seconds;
          } else if (!EaseOf(words[i], one.Curve)) {
            return Fail(e, "not a time or an ease", words[i]);
          }
        }
        return true;
      };
      std::size_t count = 0;
      if (!EachPart(v, [&](std::string_view part) {
            One one;
            ++count;
            return read(part, one);
          }))
        return false;
      // The four lists are filled entry by entry and end up equally long, index i of each
      // describing the same transition. What the separate transition rows set earlier is replaced.
      s.TransitionProperty.resize(count);
      s.TransitionDuration.clear();
      s.TransitionEase.clear();
      s.TransitionDelay.clear();
      std::size_t i = 0;
      EachPart(v, [&](std::string_view part) {
        One one;
        read(part, one);
        s.TransitionProperty[i++].assign(one.Name);
        s.TransitionDuration.push_back(one.Duration);
        s.TransitionEase.push_back(one.Curve);
        s.TransitionDelay.push_back(one.Delay);
        return true;
      });
      return true;
    });
    // Flags go on by name once the rows exist. A name here that matches no row is passed over in
    // silence, so renaming a property means changing these lists too.
    for (PropertyDef& d : t)
      for (std::string_view inherited : {"color", "font-size", "letter-spacing", "font-weight",
                                         "text-align", "white-space", "text-shadow"})
        if (d.Name == inherited) d.Inherited = true;
    for (PropertyDef& d : t)
      for (std::string_view painted :
           {"background-color", "background-image-tint", "border-color", "border-radius", "color",
            "opacity", "rotate", "scale", "text-shadow", "transform-origin", "translate",
            "visibility"})
        if (d.Name == painted) d.PaintOnly = true;
    // FindProperty searches by halves, so the rows must be in name order. Sorting moves them,
    // which is why it is done before the table is handed out and pointers to rows can exist.
    std::sort(t.begin(), t.end(),
              [](const PropertyDef& a, const PropertyDef& b) { return a.Name < b.Name; });
    return t;
  }();
  return table;
}

#undef VELMORA_LENGTH

}  // namespace

const PropertyDef* FindProperty(std::string_view name) noexcept {
  const auto& table = Table();
  auto at = std::lower_bound(table.begin(), table.end(), name,
                             [](const PropertyDef& d, std::string_view n) { return d.Name < n; });
  // lower_bound gives the first row not before name, which for an unknown name is its would-be
  // neighbour or the end, so both are tested. Null means there is no such property; case matters.
  return at != table.end() && at->Name == name ? &*at : nullptr;
}

// Copies the field into a StyleValue. Slots the kind doesn't use keep their defaults: a number
// fills Numbers[0] alone, a pair the first two, and a colour goes in as r, g, b, a.
StyleValue ReadValue(const PropertyDef& property, const ResolvedStyle& style) noexcept {
  auto& s = const_cast<ResolvedStyle&>(style);  // the accessors only read here
  StyleValue v;
  switch (property.Animated) {
    case AnimatedKind::Number:
      v.Numbers[0] = *property.NumberAt(s);
      break;
    case AnimatedKind::Length: {
      const Length l = *property.LengthAt(s);
      v.Numbers[0] = l.Value;
      v.Unit = l.Kind;
      break;
    }
    case AnimatedKind::Color: {
      const Color c = *property.ColourAt(s);
      v.Numbers = {c.r, c.g, c.b, c.a};
      break;
    }
    case AnimatedKind::Pair: {
      const Vector2 p = *property.PairAt(s);
      v.Numbers[0] = p.x;
      v.Numbers[1] = p.y;
      break;
    }
    case AnimatedKind::None:
      if (property.KeywordAt != nullptr) v.Keyword = *property.KeywordAt(s);
      break;
  }
  return v;
}

// The reverse of ReadValue: the same kind picks the same accessor, so the value must have been
// read from, or parsed for, a property of that kind.
void StoreValue(const PropertyDef& property, ResolvedStyle& style,
                const StyleValue& value) noexcept {
  const auto& n = value.Numbers;
  switch (property.Animated) {
    case AnimatedKind::Number:
      *property.NumberAt(style) = n[0];
      break;
    // An auto length carries no number, so 0 is stored in place of whatever stands in n[0].
    case AnimatedKind::Length:
      *property.LengthAt(style) =
          Length{value.Unit, value.Unit == Length::Unit::Auto ? 0.0f : n[0]};
      break;
    case AnimatedKind::Color:
      *property.ColourAt(style) = Color{n[0], n[1], n[2], n[3]};
      break;
    case AnimatedKind::Pair:
      *property.PairAt(style) = Vector2{n[0], n[1]};
      break;
    case AnimatedKind::None:
      if (property.KeywordAt != nullptr) *property.KeywordAt(style) = value.Keyword;
      break;
  }
}

// Reads text into a StyleValue without touching an element's style. Going through Apply keeps one
// set of parsing rules, so opacity 1.5 comes out as 1 here too. out is written only on success.
bool ParseValue(const PropertyDef& property, std::string_view text, StyleValue& out,
                std::string& error) {
  if (!property.Typed()) return Fail(error, "not a typed property", property.Name);
  // The property's own reader decides; only its field is read back.
  ResolvedStyle scratch;
  if (!property.Apply(scratch, text, error)) return false;
  out = ReadValue(property, scratch);
  return true;
}

// Reads auto, 12px, 50% or a bare number, which counts as pixels. A percentage is kept as written:
// 50% becomes Percent(50), not 0.5. out is written only on success. Zero and negative numbers
// pass, so a caller that can't take them has to check.
bool ParseLength(std::string_view text, Length& out, bool allowAuto) {
  text = Trim(text);
  if (text == "auto") {
    if (!allowAuto) return false;
    out = Length::Auto();
    return true;
  }
  float v = 0.0f;
  if (text.size() > 2 && text.substr(text.size() - 2) == "px") {
    if (!ParseNumber(text.substr(0, text.size() - 2), v)) return false;
    out = Length::Px(v);
    return true;
  }
  if (text.size() > 1 && text.back() == '%') {
    if (!ParseNumber(text.substr(0, text.size() - 1), v)) return false;
    out = Length::Percent(v);
    return true;
  }
  if (!ParseNumber(text, v)) return false;
  out = Length::Px(v);
  return true;
}

// Reads #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba() or one of a few names into channels from 0
// to 1. out is written only on success. Hex digits may be of either case, while the names must be
// in lower case.
bool ParseColor(std::string_view text, Color& out) {
  text = Trim(text);
  if (text.empty()) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.front() == '#') {
    const std::string_view digits = text.substr(1);
    // Checked ahead, because hex gives -1 for a bad digit, which would go into the sums below
    // unnoticed.
    for (char c : digits)
      if (hex(c) < 0) return false;
    // Alpha starts at 1, so the forms without it are opaque.
    float channel[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (digits.size() == 3 || digits.size() == 4) {
      // A single digit stands for itself written twice: f is 15, and 15 times 17 is 255, while 8
      // gives 136, the same as 88.
      for (std::size_t i = 0; i < digits.size(); ++i)
        channel[i] = static_cast<float>(hex(digits[i]) * 17) / 255.0f;
    } else if (digits.size() == 6 || digits.size() == 8) {
      for (std::size_t i = 0; i < digits.size() / 2; ++i)
        channel[i] = static_cast<float>(hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1])) / 255.0f;
    } else {
      return false;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
  }
  const bool rgba = text.starts_with("rgba(");
  if (rgba || text.starts_with("rgb(")) {
    if (text.back() != ')') return false;
    // rgb( is four characters and rgba( five, and the closing parenthesis goes too, hence 5 and 6
    // off the size. The test for that parenthesis above makes sure the text is long enough.
    const auto parts = CommaList(text.substr(rgba ? 5 : 4, text.size() - (rgba ? 6 : 5)));
    if (parts.size() != (rgba ? 4u : 3u)) return false;
    float channel[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!ParseNumber(parts[i], channel[i])) return false;
      // Colour channels run 0 to 255 and alpha 0 to 1, so only the first three are divided. What
      // lies outside is clamped, not refused: rgba(300, 0, 0, 2) gives 1, 0, 0, 1.
      if (i < 3) channel[i] /= 255.0f;
      channel[i] = std::clamp(channel[i], 0.0f, 1.0f);
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
  }
  static constexpr std::array<std::pair<std::string_view, Color>, 8> names{
      {{"transparent", Colors::Clear},
       {"white", Colors::White},
       {"black", Colors::Black},
       {"red", Color{1.0f, 0.0f, 0.0f, 1.0f}},
       {"green", Color{0.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
       {"blue", Color{0.0f, 0.0f, 1.0f, 1.0f}},
       {"yellow", Color{1.0f, 1.0f, 0.0f, 1.0f}},
       {"gray", Color{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}}}};
  for (const auto& [name, c] : names)
    if (name == text) {
      out = c;
      return true;
    }
  return false;
}

namespace {

// Appends to `out`, so a fallback's own var()s land in place.
bool AppendSubstituted(std::string_view value, const CustomProperties* custom, std::string& out,
                       std::string& error) {
  // i marks how far value has been dealt with. Each round copies the plain text up to the next
  // var(, then its replacement, and moves i past the closing parenthesis. On failure out keeps
  // what was appended so far.
  std::size_t i = 0;
  while (i < value.size()) {
    const std::size_t at = value.find("var(", i);
    if (at == std::string_view::npos) {
      out.append(value.substr(i));
      break;
    }
    out.append(value.substr(i, at - i));
    // The matching parenthesis.
    int depth = 0;
    // Starts on the opening parenthesis of var(, three characters past at, so depth is 1 after the
    // first turn and returns to 0 at its partner. Nested ones, as in var(--a, rgb(1, 2, 3)), are
    // skipped over whole.
    std::size_t end = at + 3;
    for (; end < value.size(); ++end) {
      if (value[end] == '(') ++depth;
      if (value[end] == ')' && --depth == 0) break;
    }
    if (end >= value.size()) return Fail(error, "unclosed var()", value);
    const std::string_view inner = value.substr(at + 4, end - at - 4);
    // The first comma ends the name, and later ones belong to the fallback. With no comma, find
    // gives npos and substr takes all of inner.
    const std::size_t comma = inner.find(',');
    const std::string_view name = Trim(inner.substr(0, comma));
    if (!name.starts_with("--") || name.size() < 3)
      return Fail(error, "var() needs a --name", inner);
    // A null map is treated as an empty one. The default iterator is only a filler then: the test
    // below looks at custom first and doesn't compare it.
    const CustomProperties::const_iterator found =
        custom != nullptr ? custom->find(name) : CustomProperties::const_iterator{};
    if (custom != nullptr && found != custom->end()) {
      // The found value goes in as it stands; a var() inside it would be copied as text, not
      // expanded.
      out.append(found->second);
    } else if (comma != std::string_view::npos) {
      // The fallback is looked at only when the property is unset, so a malformed one goes
      // unnoticed while the property has a value.
      if (!AppendSubstituted(Trim(inner.substr(comma + 1)), custom, out, error)) return false;
    } else {
      return Fail(error, "unset custom property", name);
    }
    i = end + 1;
  }
  return true;
}

}  // namespace

// With --gap set to 4px and --x unset, var(--gap) var(--x, 8px) becomes 4px 8px. out is cleared
// first, so value must not be a view into it, and after a failure it may hold only a part of the
// result.
bool SubstituteVars(std::string_view value, const CustomProperties* custom, std::string& out,
                    std::string& error) {
  out.clear();
  return AppendSubstituted(value, custom, out, error);
}

}  // namespace platform::ui
