/*
 * Shows a party code as a row of key caps beside a copy button. SetCode rebuilds the caps when the
 * code differs, and a click runs the owner's copy action, then swaps the button's text until a
 * timer puts it back.
 */
#include "ui/hub/CodeDisplay.h"

namespace ui {

CodeDisplay::CodeDisplay(std::function<void()> copy) : _copyAction(std::move(copy)) {
  AddClass("code-display");
  SetPicking(platform::ui::PickingMode::Ignore);
  auto caption = MenuKit::Text("code-caption", CaptionText);
  _caption = caption.get();
  Add(std::move(caption));
  _caps = &Make<platform::ui::Element>();
  _caps->AddClass("code-caps");
  _caps->SetPicking(platform::ui::PickingMode::Ignore);
  auto button = MenuKit::ButtonFor(CopyText, [this] { Copied(); });
  button->AddClass("code-copy");
  _copy = button.get();
  Add(std::move(button));
}

// _revert holds the pending timer and is 0 when there is none. The callback clears it first, so a
// later click does not cancel a timer that has already run.
void CodeDisplay::Copied() {
  if (_copyAction) _copyAction();
  _copy->SetText(CopiedText);
  // Every click restarts the delay.
  if (_revert != 0) _copy->CancelTimer(_revert);
  _revert = _copy->Schedule(static_cast<float>(CopiedMs) / 1000.0f, [this] {
    _revert = 0;
    _copy->SetText(CopyText);
  });
}

void CodeDisplay::SetCode(std::string_view code) {
  if (code == _code) return;
  _code = std::string(code);
  _caps->Clear();
  for (char c : _code) {
    auto& cap = _caps->Make<KeyCap>(std::string_view(&c, 1));
    cap.AddClass("k-keycap--large");
  }
}

}  // namespace ui
