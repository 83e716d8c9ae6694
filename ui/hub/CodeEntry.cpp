/*
 * Turns whatever is typed or pasted into one text field into a party code and mirrors it on key
 * caps. A change of the field runs Normalise, which cleans the text, refreshes the caps and then
 * calls the registered handlers. The field's value is the only copy of the code; the caps and the
 * join button are derived from it in Refresh.
 */
#include "ui/hub/CodeEntry.h"

#include "platform/ui/Panel.h"

namespace ui {

using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;

CodeEntry::CodeEntry(JoinAction join, bool withJoinButton) : _joinAction(std::move(join)) {
  AddClass("code-entry");
  _boxes = &Make<platform::ui::Element>();
  _boxes->AddClass("code-entry-boxes");
  for (int i = 0; i < Length; ++i) {
    auto& cap = _boxes->Make<KeyCap>("");
    cap.AddClass("k-keycap--large");
    _caps.push_back(&cap);
  }
  _field = &_boxes->Make<platform::ui::TextField>();
  // The limit is far above the code's length so that a paste with separators survives until
  // Normalise: "ab-12 cd" is 8 characters long and becomes "AB12CD".
  _field->SetMaxLength(FieldMaxLength);
  _field->AddClass("code-entry-field");
  _field->Keyboard = platform::ui::KeyboardKind::AsciiCapable;
  _field->Autocorrection = false;
  _field->Multiline = false;
  _field->HideKeyboardInput = false;
  _field->ValueChanged = [this](const std::string&) { Normalise(); };
  _field->On(
      EventType::KeyDown,
      [this](Event& e) {
        if (e.KeyCode == platform::Key::Enter) CallJoin();
      },
      EventPhase::TrickleDown);
  _field->On(EventType::KeyUp, [this](Event&) { CaretToEnd(); });
  _field->On(EventType::PointerUp, [this](Event&) { CaretToEnd(); });
  _field->On(EventType::FocusIn, [this](Event&) {
    _focused = true;
    CaretToEnd();
    Refresh();
  });
  _field->On(EventType::FocusOut, [this](Event&) {
    _focused = false;
    Refresh();
  });
  if (withJoinButton) {
    auto button = MenuKit::ButtonFor(
        "Join", [this] { CallJoin(); }, true);
    _join = button.get();
    Add(std::move(button));
  }
  // Puts the join button, if there is one, into its disabled state while the field is empty.
  Refresh();
}

// Hands over the value as it is. The button is enabled for a complete code only, but Enter comes
// here at any length.
void CodeEntry::CallJoin() {
  if (_joinAction) _joinAction(Value());
}

void CodeEntry::Clear() { _field->SetValue(""); }

void CodeEntry::FocusField() {
  if (platform::ui::Panel* panel = _field->OwnerPanel()) panel->Focus(_field);
}

void CodeEntry::Normalise() {
  std::string code;
  for (char c : _field->Value()) {
    if (static_cast<int>(code.size()) == Length) break;
    if (c >= 'a' && c <= 'z')
      code += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      code += c;
  }
  if (code != _field->Value()) {
    // Written back without a second notification.
    auto changed = std::move(_field->ValueChanged);
    _field->SetValue(code);
    _field->ValueChanged = std::move(changed);
    // The caps show no caret, so it is kept at the end, where the next character typed or deleted
    // matches the marked cap.
    CaretToEnd();
    // The field may move its caret after this change; put it back at the end.
    _field->Schedule(0.0f, [this] { CaretToEnd(); });
  }
  Refresh();
  // Runs over a copy, so a handler may register another one without upsetting the loop.
  const auto handlers = _changed;
  for (const auto& handler : handlers) handler();
}

void CodeEntry::CaretToEnd() {
  const int end = static_cast<int>(Value().size());
  _field->Select(end, end);
}

void CodeEntry::Refresh() {
  const std::string& value = Value();
  // The marked cap is the next to fill: with 3 characters typed it is index 3. A full code has no
  // next cap, so the mark stays on index 5.
  const int marked = std::min(static_cast<int>(value.size()), Length - 1);
  for (int i = 0; i < Length; ++i) {
    KeyCap& cap = *_caps[static_cast<std::size_t>(i)];
    const std::string text = i < static_cast<int>(value.size()) ? value.substr(i, 1) : "";
    if (cap.Key() != text) cap.SetKey(text);
    cap.EnableClass(EmberClass, _focused && i == marked);
  }
  if (_join != nullptr) _join->SetEnabled(Complete());
}

}  // namespace ui
