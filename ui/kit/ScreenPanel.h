#pragma once
// The framed base of every full run screen: a chamfer frame, a title row
// with a title and a corner label, a body and a footer that shows a standing
// hint or, for a while, a message.
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Element.h"

namespace ui {

class ScreenPanel : public platform::ui::Element {
 public:
  static constexpr std::string_view DefaultFooter = "Click to choose \u00B7 F or Esc to close";
  static constexpr std::string_view CloseFooter = "F or Esc to close";

  explicit ScreenPanel(std::string_view title);

  platform::ui::Label& Title() const noexcept { return *_title; }
  platform::ui::Label& Corner() const noexcept { return *_corner; }
  platform::ui::Element& Body() const noexcept { return *_body; }
  platform::ui::Label& Footer() const noexcept { return *_footer; }
  // A screen's own hint for touch play; none by default.
  const std::optional<std::string>& TouchHint() const noexcept { return _touchHint; }
  void SetTouchHint(std::optional<std::string> hint) { _touchHint = std::move(hint); }

  void CanChoose(bool can);
  // Shown at once, even over a message.
  void SetHint(std::string_view hint);
  // Until `until` on the caller's clock (seconds).
  void Message(std::string_view text, float until);
  // Back to the hint once `now` is past the message's end.
  void Expire(float now);

  using platform::ui::Element::Child;
  static platform::ui::Element& Child(platform::ui::Element& parent, std::string_view className);
  // Takes the pointer, unlike Kit::Text.
  static platform::ui::Label& Text(platform::ui::Element& parent, std::string_view className,
                                   std::string_view text);
  // The box stays in the layout even without an image.
  static platform::ui::Element& Icon(platform::ui::Element& parent, std::string_view className,
                                     std::string_view image);

 private:
  void ShowFooter(std::string_view text);

  float _messageUntil = -std::numeric_limits<float>::infinity();
  std::string _hint{DefaultFooter};
  std::optional<std::string> _touchHint;
  platform::ui::Label* _title;
  platform::ui::Label* _corner;
  platform::ui::Element* _body;
  platform::ui::Label* _footer;
};

}  // namespace ui
