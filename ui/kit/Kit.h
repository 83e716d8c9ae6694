#pragma once
// The factories every screen, panel and HUD widget is built from, so each
// element carries the same classes and the same vector frame: Kit ("k-"
// classes), MenuKit ("m-" menu pieces), the kit's two element classes
// KitButton and KeyCap, and Motion (the entry transition and the pulse).
// They only build and classify; sheets give the look.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/overlays/UiSounds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "ui/kit/SettingsTab.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

// The toolkit's button as the kit builds it: "k-button", never focused by
// keys, chamfer-framed, a label last; plays its cue on click and Hover on
// entering while enabled.
class KitButton : public platform::ui::Button {
 public:
  explicit KitButton(std::function<void()> onClick);

  Label& TextLabel() const noexcept { return *_label; }
  const std::string& Text() const noexcept { return _label->Text(); }
  // Writes only a different text.
  void SetText(std::string_view text);
  game::UiCue Cue = game::UiCue::Click;

 private:
  Label* _label;
};

// A plain element that shows a key name on a chamfer face.
class KeyCap : public Element {
 public:
  explicit KeyCap(std::string_view key);

  Label& TextLabel() const noexcept { return *_label; }
  const std::string& Key() const noexcept { return _label->Text(); }
  void SetKey(std::string_view key);

 private:
  Label* _label;
};

namespace Kit {

// Unattached; ignores the pointer.
std::unique_ptr<Label> Text(std::string_view className, std::string_view text);
// A hexagon counter: the "k-hex" container, a filled hex, a "k-hex-text" label.
std::unique_ptr<Element> Hex(std::string_view extraClass, std::string_view text);
std::unique_ptr<Element> Panel(std::string_view extraClass);
std::unique_ptr<Element> Card(std::string_view extraClass);
std::unique_ptr<Element> Tooltip();
// The class, then the extra one unless it is empty.
Element& Classed(Element& element, std::string_view className, std::string_view extraClass);
// Inserts a face then an edge at index 0: the host's children then begin
// edge, face, and its earlier children follow.
template <class T>
T& Framed(T& host, ShapeKind kind);
std::unique_ptr<KitButton> Button(std::string_view text, std::function<void()> onClick,
                                  bool main = false, bool danger = false);

// The untemplated half of Framed.
void FrameElement(Element& host, ShapeKind kind);

template <class T>
T& Framed(T& host, ShapeKind kind) {
  FrameElement(host, kind);
  return host;
}

}  // namespace Kit

namespace MenuKit {

std::unique_ptr<Element> Panel(std::string_view extraClass);
std::unique_ptr<Label> Title(std::string_view text);
// Takes the pointer, unlike Kit::Text.
std::unique_ptr<Label> Text(std::string_view className, std::string_view text);
std::unique_ptr<KitButton> ButtonFor(std::string_view text, std::function<void()> onClick,
                                     bool main = false, bool danger = false);
std::unique_ptr<Element> Row(std::vector<std::unique_ptr<Element>> children);
// One tab per settings page in order, "is-on" on `on`; a click calls `pick`
// with its page. The bar never moves "is-on" itself.
std::unique_ptr<Element> Tabs(SettingsTab on, std::function<void(SettingsTab)> pick);
template <class T>
T& Classed(T& element, std::string_view className) {
  element.AddClass(className);
  return element;
}

}  // namespace MenuKit

namespace Motion {

inline constexpr float EnterSeconds = 0.016f;
// "motion-enter" for 16 ms, so sheets can transition from the entered-from
// state; nothing for null.
void Enter(Element* element);
// 0.5 + 0.5 sin(time 5π/4): one cycle every 1.6 s of the caller's clock.
float Pulse(float time) noexcept;

}  // namespace Motion

}  // namespace ui
