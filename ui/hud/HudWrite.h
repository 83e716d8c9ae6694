#pragma once
// The HUD widgets' conditional writes: each widget remembers what it last
// showed and touches the element only when the new value differs.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Element.h"

namespace ui::HudWrite {

// -1 until the first write.
using Flag = std::int8_t;

// "display: flex | none", written only when it differs from `shown`.
void Display(platform::ui::Element& element, bool on, Flag& shown);
// Without a memory: always written.
void Display(platform::ui::Element& element, bool on);
void SetText(platform::ui::Element& element, std::string_view text);
void Class(platform::ui::Element& element, std::string_view name, bool on);
// "rgba(r, g, b, a)" with each channel clamped to 0..1.
std::string Css(platform::Color colour);
std::string Scale(float x, float y);
std::string Translate(float x, float y);
// The same texts written over `out`, which keeps its storage.
void CssInto(platform::Color colour, std::string& out);
void ScaleInto(float x, float y, std::string& out);
void TranslateInto(float x, float y, std::string& out);
// An inline style written only when its text differs from `last`, the
// caller's memory of it: every write restyles the element and lays the
// panel out again.
void Style(platform::ui::Element& element, std::string_view property, const std::string& value,
           std::string& last);
// The same for a colour (as Css), a "scale" and a "translate", their texts
// built in kept storage: views write these every frame.
void Style(platform::ui::Element& element, std::string_view property, platform::Color colour,
           std::string& last);
void StyleScale(platform::ui::Element& element, float x, float y, std::string& last);
void StyleTranslate(platform::ui::Element& element, float x, float y, std::string& last);
// Non-pickable children.
platform::ui::Element& Plain(platform::ui::Element& parent, std::string_view className);
platform::ui::Label& NewText(platform::ui::Element& parent, std::string_view className,
                             std::string_view text = {});
// Attached, every ancestor visible and displayed.
bool IsShown(const platform::ui::Element* element) noexcept;

}  // namespace ui::HudWrite
