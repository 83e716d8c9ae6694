/*
 * Writes element styles through caches owned by the caller: a setter compares the new value with
 * the cached one and touches the element only on a change. Numbers and units are formatted into
 * small stack buffers by chained Put calls, each returning where the next one continues. A cache
 * must serve one element and one property, since sharing it would suppress needed writes.
 */
#include "ui/overlays/OverlayWrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ui/Panel.h"
#include "platform/ui/style/StyleSheet.h"

namespace ui {
void RegisterOverlayStyles();
}

namespace ui::OverlayWrite {

namespace {

using platform::ui::Element;

// Equal, or both not yet set.
bool Same(float a, float b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

char* Put(char* at, char* end, float value) {
  // NaN and infinity would print as words, so they become zero.
  if (!std::isfinite(value)) value = 0.0f;
  // Two decimals are finer than a pixel and keep the text short.
  const float rounded = std::round(value * 100.0f) / 100.0f;
  // Rounding -0.001 gives negative zero, which would print as "-0.00"; the comparison swaps it for
  // plain zero.
  auto r = std::to_chars(at, end, rounded == 0.0f ? 0.0f : rounded, std::chars_format::fixed, 2);
  return r.ptr;
}

char* Put(char* at, char* end, std::string_view text) {
  // Text that does not fit is cut at the end of the buffer.
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(end - at));
  std::copy_n(text.data(), n, at);
  return at + n;
}

}  // namespace

void Display(Element& element, bool shown, int& cache) {
  const int v = shown ? 1 : 0;
  // A cache that holds neither 0 nor 1, such as -1, lets the first write through.
  if (cache == v) return;
  cache = v;
  element.SetStyle("display", shown ? "flex" : "none");
}

void Visible(Element& element, bool visible, int& cache) {
  const int v = visible ? 1 : 0;
  if (cache == v) return;
  cache = v;
  element.SetStyle("visibility", visible ? "visible" : "hidden");
}

void Class(Element& element, std::string_view name, bool on, int& cache) {
  const int v = on ? 1 : 0;
  if (cache == v) return;
  cache = v;
  element.EnableClass(name, on);
}

void Translate(Element& element, float x, float y, float& cx, float& cy) {
  // Both axes share one style, so a change of either rewrites both, for example as "12.50px
  // -3.00px". A NaN cache marks a value not yet written.
  if (Same(x, cx) && Same(y, cy)) return;
  cx = x;
  cy = y;
  char buffer[64];
  char* end = buffer + sizeof buffer;
  char* p = Put(buffer, end, x);
  p = Put(p, end, "px ");
  p = Put(p, end, y);
  p = Put(p, end, "px");
  element.SetStyle("translate", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

void Scale(Element& element, float x, float y, float& cx, float& cy) {
  if (Same(x, cx) && Same(y, cy)) return;
  cx = x;
  cy = y;
  char buffer[64];
  char* end = buffer + sizeof buffer;
  char* p = Put(buffer, end, x);
  p = Put(p, end, " ");
  p = Put(p, end, y);
  element.SetStyle("scale", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

void Opacity(Element& element, float value, float& cache) {
  if (Same(value, cache)) return;
  cache = value;
  char buffer[32];
  // The cache keeps the value as given; only the written text is clamped.
  char* p = Put(buffer, buffer + sizeof buffer, std::clamp(value, 0.0f, 1.0f));
  element.SetStyle("opacity", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

void LeftTop(Element& element, float left, float top, float& cl, float& ct) {
  char buffer[32];
  // Left and top are separate styles, so a move along one axis writes just that one.
  if (!Same(left, cl)) {
    cl = left;
    char* p = Put(buffer, buffer + sizeof buffer, left);
    p = Put(p, buffer + sizeof buffer, "px");
    element.SetStyle("left", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
  }
  if (!Same(top, ct)) {
    ct = top;
    char* p = Put(buffer, buffer + sizeof buffer, top);
    p = Put(p, buffer + sizeof buffer, "px");
    element.SetStyle("top", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
  }
}

void Rotate(Element& element, float degrees, float& cache) {
  if (Same(degrees, cache)) return;
  cache = degrees;
  char buffer[32];
  char* p = Put(buffer, buffer + sizeof buffer, degrees);
  p = Put(p, buffer + sizeof buffer, "deg");
  element.SetStyle("rotate", std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

void Colour(Element& element, std::string_view property, platform::Color colour,
            std::uint32_t& cache) {
  auto byte = [](float c) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  };
  // Red takes the highest byte and alpha the lowest. Red 1, green 0.5, blue 0 and alpha 1 pack to
  // ff8000ff, as 127.5 rounds to 128. Comparing packed bytes also skips changes too small to alter
  // a byte.
  const std::uint32_t packed =
      (byte(colour.r) << 24) | (byte(colour.g) << 16) | (byte(colour.b) << 8) | byte(colour.a);
  if (packed == cache) return;
  cache = packed;
  static constexpr char Hex[] = "0123456789abcdef";
  char buffer[10] = {'#'};
  for (int i = 0; i < 8; ++i) buffer[1 + i] = Hex[(packed >> (28 - 4 * i)) & 0xF];
  element.SetStyle(property, std::string_view(buffer, 9));
}

void UseOverlayStyles(Element& root) {
  platform::ui::Panel* panel = root.OwnerPanel();
  if (panel == nullptr) return;
  RegisterOverlayStyles();
  auto sheet = platform::ui::StyleSheet::Load("styles/Overlays");
  if (sheet == nullptr) return;
  for (const auto& s : panel->StyleSheets())
    if (s == sheet || s->Name() == sheet->Name()) return;
  panel->AddStyleSheet(std::move(sheet));
}

}  // namespace ui::OverlayWrite
