#pragma once
// A warning with a cancel and a confirm button, hidden until shown.
#include <functional>
#include <string_view>

#include "platform/ui/Element.h"
#include "ui/kit/Kit.h"

namespace ui {

class ConfirmRow : public platform::ui::Element {
 public:
  ConfirmRow(std::string_view warning, std::string_view confirmText, std::function<void()> confirm,
             std::function<void()> cancel, std::string_view cancelText);

  platform::ui::Label& Warning() const noexcept { return *_warning; }
  KitButton& Cancel() const noexcept { return *_cancel; }
  KitButton& Confirm() const noexcept { return *_confirm; }

  void Show();
  // Hides and takes the focus from inside.
  void Hide();

 private:
  platform::ui::Label* _warning = nullptr;
  KitButton* _cancel = nullptr;
  KitButton* _confirm = nullptr;
};

}  // namespace ui
