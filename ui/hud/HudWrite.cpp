#include "ui/hud/HudWrite.h"

#include <algorithm>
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

void SetText(Element& element, std::string_view text) {
  if (element.Text() != text) element.SetText(text);
}

void Class(Element& element, std::string_view name, bool on) {
  if (element.HasClass(name) != on) element.EnableClass(name, on);
}

std::string Css(platform::Color colour) {
  const auto byte = [](float v) {
    return Invariant(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
  };
  return "rgba(" + byte(colour.r) + ", " + byte(colour.g) + ", " + byte(colour.b) + ", " +
         Invariant(std::clamp(colour.a, 0.0f, 1.0f)) + ")";
}

std::string Scale(float x, float y) { return Invariant(x) + " " + Invariant(y); }

std::string Translate(float x, float y) { return Invariant(x) + "px " + Invariant(y) + "px"; }

void Style(Element& element, std::string_view property, const std::string& value,
           std::string& last) {
  if (value == last) return;
  last = value;
  element.SetStyle(property, value);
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
  for (const Element* e = element; e != nullptr; e = e->Parent()) {
    if (!e->Visible()) return false;
    if (e->Resolved().DisplayMode == platform::ui::Display::None) return false;
  }
  return true;
}

}  // namespace ui::HudWrite
