/*
 * Holds the small helpers through which the HUD widgets write styles, texts and classes. The Into
 * functions format a value into a string the caller keeps, and the Style functions compare that
 * text with the caller's memory before they touch the element. Plain and NewText create children
 * that ignore the pointer, and IsShown tells whether an element can currently be seen.
 */
#include "ui/hud/HudWrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/kit/Invariant.h"

namespace ui::HudWrite {

using platform::ui::Element;

void Display(Element& element, bool on, Flag& shown) {
  const Flag want = on ? 1 : 0;
  if (shown == want) return;
  shown = want;
  element.SetStyle("display", on ? "flex" : "none");
}

void Display(Element& element, bool on) { element.SetStyle("display", on ? "flex" : "none"); }

// The element's own text is the memory here, so the caller keeps none; Class does the same with
// the element's class list.
void SetText(Element& element, std::string_view text) {
  if (element.Text() != text) element.SetText(text);
}

void Class(Element& element, std::string_view name, bool on) {
  if (element.HasClass(name) != on) element.EnableClass(name, on);
}

namespace {

template <typename T>
void Append(std::string& out, T value) {
  // to_chars ignores the locale, so the decimal mark is always a point, and 32 bytes hold any int
  // or shortest float text.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

}  // namespace

void CssInto(platform::Color colour, std::string& out) {
  const auto byte = [](float v) {
    // Colour channels become whole numbers from 0 to 255, so 0.5 gives 128; alpha is written as a
    // fraction.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  out.assign("rgba(");
  Append(out, byte(colour.r));
  out += ", ";
  Append(out, byte(colour.g));
  out += ", ";
  Append(out, byte(colour.b));
  out += ", ";
  Append(out, std::clamp(colour.a, 0.0f, 1.0f));
  out += ')';
}

void ScaleInto(float x, float y, std::string& out) {
  out.clear();
  Append(out, x);
  out += ' ';
  Append(out, y);
}

void TranslateInto(float x, float y, std::string& out) {
  out.clear();
  Append(out, x);
  out += "px ";
  Append(out, y);
  out += "px";
}

std::string Css(platform::Color colour) {
  std::string text;
  CssInto(colour, text);
  return text;
}

std::string Scale(float x, float y) {
  std::string text;
  ScaleInto(x, y, text);
  return text;
}

std::string Translate(float x, float y) {
  std::string text;
  TranslateInto(x, y, text);
  return text;
}

void Style(Element& element, std::string_view property, const std::string& value,
           std::string& last) {
  // `last` must be the memory of this one property on this one element. If the property is also
  // written elsewhere, `last` goes stale and a needed write may be skipped.
  if (value == last) return;
  last = value;
  element.SetStyle(property, value);
}

void Style(Element& element, std::string_view property, platform::Color colour, std::string& last) {
  // One buffer per thread is reused by all calls; the overload below copies the text into `last`
  // when it differs, so nothing keeps a reference to it.
  thread_local std::string text;
  CssInto(colour, text);
  Style(element, property, text, last);
}

void StyleScale(Element& element, float x, float y, std::string& last) {
  thread_local std::string text;
  ScaleInto(x, y, text);
  Style(element, "scale", text, last);
}

void StyleTranslate(Element& element, float x, float y, std::string& last) {
  thread_local std::string text;
  TranslateInto(x, y, text);
  Style(element, "translate", text, last);
}

Element& Plain(Element& parent, std::string_view className) {
  auto& e = parent.Make<Element>();
  e.AddClass(className);
  e.SetPicking(platform::ui::PickingMode::Ignore);
  return e;
}

platform::ui::Label& NewText(Element& parent, std::string_view className, std::string_view text) {
  auto& l = parent.Make<platform::ui::Label>(text);
  l.AddClass(className);
  l.SetPicking(platform::ui::PickingMode::Ignore);
  return l;
}

bool IsShown(const Element* element) noexcept {
  if (element == nullptr || element->OwnerPanel() == nullptr) return false;
  // Starts at the element itself and climbs to the root, since one hidden ancestor hides
  // everything below it.
  for (const Element* e = element; e != nullptr; e = e->Parent()) {
    if (!e->Visible()) return false;
    if (e->Resolved().DisplayMode == platform::ui::Display::None) return false;
  }
  return true;
}

}  // namespace ui::HudWrite
