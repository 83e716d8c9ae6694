/*
 * Puts a warning above a cancel and a confirm button and toggles the whole row through its display
 * style. The buttons run the given callbacks and nothing more, so hiding the row after a click is
 * up to the owner.
 */
#include "ui/hub/ConfirmRow.h"

#include <vector>

#include "ui/hub/HubPanels.h"

namespace ui {

ConfirmRow::ConfirmRow(std::string_view warning, std::string_view confirmText,
                       std::function<void()> confirm, std::function<void()> cancel,
                       std::string_view cancelText) {
  AddClass("confirm-row");
  auto label = MenuKit::Text("m-warning", warning);
  _warning = label.get();
  Add(std::move(label));
  auto cancelButton = MenuKit::ButtonFor(cancelText, std::move(cancel));
  auto confirmButton = MenuKit::ButtonFor(confirmText, std::move(confirm), false, true);
  _cancel = cancelButton.get();
  _confirm = confirmButton.get();
  std::vector<std::unique_ptr<platform::ui::Element>> buttons;
  buttons.push_back(std::move(cancelButton));
  buttons.push_back(std::move(confirmButton));
  Add(MenuKit::Row(std::move(buttons)));
  SetStyle("display", "none");
}

void ConfirmRow::Show() { SetStyle("display", "flex"); }

void ConfirmRow::Hide() {
  SetStyle("display", "none");
  // Without this a button inside the hidden row could keep the focus.
  HubPanels::BlurWithin(this);
}

}  // namespace ui
