#pragma once
// The phone's on-screen keyboard. On a phone a text field opens it when it
// takes the focus and closes it when it loses the focus or goes away; the
// backend shows and hides the device's keyboard through the presenter, and
// what the player types arrives as the panel's text input as usual.
#include <cstdint>
#include <functional>
#include <string>

namespace platform::ui {

class TextField;

enum class KeyboardKind : std::uint8_t { Default = 0, AsciiCapable = 1 };

// What a field asks of the keyboard.
struct KeyboardRequest {
  KeyboardKind Kind = KeyboardKind::Default;
  bool Autocorrection = true;
  bool Multiline = false;
  // The keyboard's own line over it, showing the text, hidden.
  bool HideInput = false;
  std::string Text;
};

namespace TouchKeyboard {

// Whether the device has one: the platform is a phone.
bool Supported() noexcept;
// Shows the keyboard for the field (nothing where it is not supported).
void Open(const TextField& field);
// Hides it when it was opened for this field.
void Close(const TextField& field);
bool Visible() noexcept;
// The field it is open for; none when hidden.
const TextField* Owner() noexcept;
// The last request shown.
const KeyboardRequest& Request() noexcept;

// Called with the request when the keyboard shows and with none when it
// hides; the backend's.
using Presenter = std::function<void(const KeyboardRequest* shown)>;
void SetPresenter(Presenter presenter);

}  // namespace TouchKeyboard

}  // namespace platform::ui
