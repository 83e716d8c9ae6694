/*
 * Remembers which text field the keyboard is open for and tells the presenter of each change.
 */
#include "platform/ui/TouchKeyboard.h"

#include <utility>

#include "platform/core/Application.h"
#include "platform/ui/Controls.h"

namespace platform::ui::TouchKeyboard {

namespace {

struct State {
  const TextField* Owner = nullptr;
  KeyboardRequest Request;
  Presenter Show;
};

// Built on first use, so it is ready whichever caller comes first.
State& S() {
  static State state;
  return state;
}

}  // namespace

bool Supported() noexcept { return Application::IsMobile(); }

void Open(const TextField& field) {
  if (!Supported()) return;
  State& s = S();
  s.Owner = &field;
  // A snapshot, text included: later edits of the field do not reach it.
  s.Request = KeyboardRequest{.Kind = field.Keyboard,
                              .Autocorrection = field.Autocorrection,
                              .Multiline = field.Multiline,
                              .HideInput = field.HideKeyboardInput,
                              .Text = field.Value()};
  if (s.Show) s.Show(&s.Request);
}

void Close(const TextField& field) {
  State& s = S();
  // If field B opens before A closes, A's late Close finds B as owner and leaves the keyboard up.
  if (s.Owner != &field) return;
  s.Owner = nullptr;
  if (s.Show) s.Show(nullptr);
}

bool Visible() noexcept { return S().Owner != nullptr; }
const TextField* Owner() noexcept { return S().Owner; }
const KeyboardRequest& Request() noexcept { return S().Request; }

// The new presenter is first called at the next Open or Close, even if the keyboard is showing.
void SetPresenter(Presenter presenter) { S().Show = std::move(presenter); }

}  // namespace platform::ui::TouchKeyboard
