/*
 * Writes element styles only when the value differs from the one the caller's cache holds. Each
 * function compares first, returns early on a match, and otherwise updates the cache and then the
 * style. The caches belong to the caller, one per element and property; sharing one between two
 * elements would suppress writes that are needed. Flag caches hold 0 or 1 once written, float
 * caches hold the value as passed, and Colour's holds packed bytes.
 */
#include "ui/kit/OverlayWrite.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Element.h"

namespace ui::OverlayWrite {

namespace {

using platform::ui::Element;

// Equal, or both not yet set.
bool Same(float a, float b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

// Two decimals are finer than a pixel; rounding keeps a value that wobbles
// in the last bits from restyling.
float Rounded(float value) noexcept {
  // NaN and infinity are written as 0, so neither reaches a style.
  if (!std::isfinite(value)) return 0.0f;
  const float r = std::round(value * 100.0f) / 100.0f;
  // Turns negative zero into plain zero: -0.004 rounds to -0, which compares equal to 0.
  return r == 0.0f ? 0.0f : r;
}

}  // namespace

void Display(Element& element, bool shown, int& cache) {
  const int v = shown ? 1 : 0;
  if (cache == v) return;
  cache = v;
  element.SetStyle("display", shown ? platform::ui::Display::Flex : platform::ui::Display::None);
}

void Visible(Element& element, bool visible, int& cache) {
  const int v = visible ? 1 : 0;
  if (cache == v) return;
  cache = v;
  element.SetStyle("visibility",
                   visible ? platform::ui::Visibility::Visible : platform::ui::Visibility::Hidden);
}

void Class(Element& element, std::string_view name, bool on, int& cache) {
  const int v = on ? 1 : 0;
  if (cache == v) return;
  cache = v;
  element.EnableClass(name, on);
}

void Translate(Element& element, float x, float y, float& cx, float& cy) {
  // x and y form one style value, so a change in either writes both.
  if (Same(x, cx) && Same(y, cy)) return;
  cx = x;
  cy = y;
  element.SetStyle("translate", platform::Vector2{Rounded(x), Rounded(y)});
}

void Scale(Element& element, float x, float y, float& cx, float& cy) {
  if (Same(x, cx) && Same(y, cy)) return;
  cx = x;
  cy = y;
  element.SetStyle("scale", platform::Vector2{Rounded(x), Rounded(y)});
}

void Opacity(Element& element, float value, float& cache) {
  if (Same(value, cache)) return;
  cache = value;
  // The limits apply only to the written style; the cache keeps the value as it was passed.
  element.SetStyle("opacity", Rounded(std::clamp(value, 0.0f, 1.0f)));
}

void LeftTop(Element& element, float left, float top, float& cl, float& ct) {
  // Left and top are separate styles, so moving along one axis leaves the other unwritten.
  if (!Same(left, cl)) {
    cl = left;
    element.SetStyle("left", platform::ui::Length::Px(Rounded(left)));
  }
  if (!Same(top, ct)) {
    ct = top;
    element.SetStyle("top", platform::ui::Length::Px(Rounded(top)));
  }
}

void Rotate(Element& element, float degrees, float& cache) {
  if (Same(degrees, cache)) return;
  cache = degrees;
  element.SetStyle("rotate", Rounded(degrees));
}

void Colour(Element& element, std::string_view property, platform::Color colour,
            std::uint32_t& cache) {
  // Clamped first so that each channel fits its eight bits: 0.5 becomes 128 and 1.7 becomes 255.
  auto byte = [](float c) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  };
  const std::uint32_t packed =
      (byte(colour.r) << 24) | (byte(colour.g) << 16) | (byte(colour.b) << 8) | byte(colour.a);
  // Colours that round to the same bytes count as equal. Transparent black packs to 0, so a cache
  // holding 0 treats it as already written.
  if (packed == cache) return;
  cache = packed;
  // The colour as its hex text would read, so the picture is the same.
  auto channel = [packed](int shift) {
    return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f;
  };
  element.SetStyle(property, platform::Color{channel(24), channel(16), channel(8), channel(0)});
}

}  // namespace ui::OverlayWrite
