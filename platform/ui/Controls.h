#pragma once
// The stock controls, built on elements and events. Each carries a type
// name for type selectors and a block class ("k-button", ...) for sheets.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/TouchKeyboard.h"

namespace platform::ui {

// Runs Clicked on a click (press and release over it) while enabled.
class Button : public Element {
 public:
  explicit Button(std::string_view text = {}, std::string name = {});
  std::string_view TypeName() const noexcept override { return "Button"; }
  std::function<void()> Clicked;
};

// A click flips the value; :checked shows it.
class Toggle : public Element {
 public:
  explicit Toggle(std::string_view label = {}, std::string name = {});
  std::string_view TypeName() const noexcept override { return "Toggle"; }
  bool Value() const noexcept { return Checked(); }
  void SetValue(bool on);
  std::function<void(bool)> ValueChanged;
};

// An integer in [Low, High] on steps of Step from Low. Dragging (the pointer
// is captured) and the arrow keys set it. It paints the share up to its
// value in --slider-fill and a round handle at the value in
// --slider-handle over its own background, the track.
class SliderInt : public Element {
 public:
  SliderInt(int low, int high, int step = 1, std::string name = {});
  std::string_view TypeName() const noexcept override { return "SliderInt"; }
  int Low() const noexcept { return _low; }
  int High() const noexcept { return _high; }
  int Step() const noexcept { return _step; }
  int Value() const noexcept { return _value; }
  // Clamped to the range and moved to the nearest step.
  void SetValue(int value);
  std::function<void(int)> ValueChanged;
  // Where the handle's centre stands, from the box's left edge.
  float HandleX() const noexcept;

 private:
  void SetFromPointer(float x);
  int _low;
  int _high;
  int _step;
  int _value;
};

// One choice of several, each a child button; the chosen one is :checked.
class RadioButtonGroup : public Element {
 public:
  explicit RadioButtonGroup(std::vector<std::string> choices, std::string name = {});
  std::string_view TypeName() const noexcept override { return "RadioButtonGroup"; }
  int Index() const noexcept { return _index; }
  // -1 chooses none; out of range is none too.
  void SetIndex(int index);
  std::function<void(int)> ValueChanged;

 private:
  int _index = -1;
};

// A header that shows or hides its content (display none while folded).
class Foldout : public Element {
 public:
  explicit Foldout(std::string_view title = {}, std::string name = {});
  std::string_view TypeName() const noexcept override { return "Foldout"; }
  Toggle& Header() noexcept { return *_header; }
  Element& Content() noexcept { return *_content; }
  bool Open() const noexcept { return _header->Value(); }
  void SetOpen(bool open) { _header->SetValue(open); }

 private:
  Toggle* _header;
  Element* _content;
};

// Shows the chosen entry; a click opens the list over every other element
// (on the panel's root) and a click on an entry or outside closes it.
class DropdownField : public Element {
 public:
  explicit DropdownField(std::vector<std::string> choices, std::string name = {});
  ~DropdownField() override;
  std::string_view TypeName() const noexcept override { return "DropdownField"; }
  const std::vector<std::string>& Choices() const noexcept { return _choices; }
  // -1 when none is chosen.
  int Index() const noexcept { return _index; }
  void SetIndex(int index);
  bool IsOpen() const noexcept { return _popup != nullptr; }
  void Open();
  void Close();
  // The list while open: a full-panel layer holding one button per entry.
  Element* Popup() const noexcept { return _popup; }
  std::function<void(int)> ValueChanged;

 private:
  std::vector<std::string> _choices;
  int _index = -1;
  Element* _popup = nullptr;
};

// A viewport onto taller content: children go into Content(), which the
// view clips; the wheel scrolls it by ScrollStep units a notch (a notch up,
// positive y, shows what lies above), never past either end, and focus
// moving onto a child scrolls it into sight. Unsized, the view asks for its
// content's height, so in a panel with only a maximum height it takes what
// its rows need and shrinks to scroll them once the panel is full.
class ScrollView : public Element {
 public:
  explicit ScrollView(std::string name = {});
  std::string_view TypeName() const noexcept override { return "ScrollView"; }
  Element& Content() noexcept { return *_content; }
  float Offset() const noexcept { return _offset; }
  // Clamped to 0 .. the content's height past the view's.
  void SetOffset(float offset);
  float MaxOffset() const noexcept;
  // Scrolls the least that brings `child` (anywhere below Content()) into
  // sight, its top first when it is taller than the view.
  void ShowChild(const Element& child);
  float ScrollStep = 20.0f;

 private:
  Element* _content;
  float _offset = 0.0f;
};

// Text typed in while focused. With a maximum length (in characters) a
// typed character that would pass it is refused and a paste is cut to fit.
// Ctrl+A selects all; Ctrl+C, Ctrl+X and Ctrl+V go through the clipboard.
class TextField : public Element {
 public:
  explicit TextField(std::string name = {});
  ~TextField() override;
  std::string_view TypeName() const noexcept override { return "TextField"; }
  const std::string& Value() const noexcept { return _value; }
  void SetValue(std::string_view value);
  // Negative: no limit.
  int MaxLength() const noexcept { return _maxLength; }
  void SetMaxLength(int length);
  // Character positions; the selection runs between anchor and cursor.
  int Cursor() const noexcept { return _cursor; }
  int Anchor() const noexcept { return _anchor; }
  void Select(int anchor, int cursor);
  void SelectAll();
  std::string SelectedText() const;
  // Replaces the selection, cut to the maximum length.
  void Insert(std::string_view text);
  void Copy() const;
  void Cut();
  void Paste();
  std::function<void(const std::string&)> ValueChanged;

  // What the phone's keyboard offers while the field has the focus.
  KeyboardKind Keyboard = KeyboardKind::Default;
  bool Autocorrection = true;
  bool Multiline = false;
  bool HideKeyboardInput = false;

 private:
  void OnKey(Event& e);
  void Changed();
  std::string _value;
  int _maxLength = -1;
  int _cursor = 0;
  int _anchor = 0;
};

}  // namespace platform::ui
