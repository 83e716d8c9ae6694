/*
 * Builds the common frame of a screen and decides what its footer says. The footer shows either
 * the stored hint or a message, and the "panel-footer--message" class records which. CanChoose and
 * SetHint change the hint, Message covers it, and Expire brings it back, so the owner has to keep
 * calling Expire with the same clock it used for Message.
 */
#include "ui/kit/ScreenPanel.h"

#include "game/input/MobileInputMode.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

ScreenPanel::ScreenPanel(std::string_view title) {
  Kit::Framed(*this, ShapeKind::Chamfer);
  AddClass("screen-panel");
  AddClass("k-panel");
  auto& row = Make<Element>();
  row.AddClass("panel-title-row");
  _title = &row.Make<Label>(title);
  _title->AddClass("panel-title");
  _title->AddClass("k-title");
  _title->AddClass("t-display");
  _corner = &row.Make<Label>();
  _corner->AddClass("panel-corner");
  _corner->AddClass("t-num");
  _body = &Make<Element>();
  _body->AddClass("panel-body");
  _footer = &Make<Label>();
  _footer->AddClass("panel-footer");
  // Comes last because it writes the first hint into the footer made just above.
  CanChoose(true);
}

void ScreenPanel::ShowFooter(std::string_view text) {
  if (_footer->Text() != text) _footer->SetText(text);
}

void ScreenPanel::CanChoose(bool can) {
  // A touch hint replaces both texts whatever `can` says. It is read only here, so SetTouchHint
  // shows at the next CanChoose call.
  if (game::MobileInputMode::Enabled())
    _hint = _touchHint ? *_touchHint : (can ? "Tap to choose" : "");
  else
    _hint = can ? DefaultFooter : CloseFooter;
  // During a message the new hint is only stored; Expire shows it later.
  if (!_footer->HasClass("panel-footer--message")) ShowFooter(_hint);
}

void ScreenPanel::SetHint(std::string_view hint) {
  _hint = hint;
  ShowFooter(_hint);
}

void ScreenPanel::Message(std::string_view text, float until) {
  ShowFooter(text);
  _footer->AddClass("panel-footer--message");
  _messageUntil = until;
}

void ScreenPanel::Expire(float now) {
  // The end time itself still shows the message: with `until` 5, it goes at the first call past 5.
  if (now > _messageUntil && _footer->HasClass("panel-footer--message")) {
    ShowFooter(_hint);
    _footer->RemoveClass("panel-footer--message");
  }
}

Element& ScreenPanel::Child(Element& parent, std::string_view className) {
  auto& child = parent.Make<Element>();
  child.AddClass(className);
  return child;
}

Label& ScreenPanel::Text(Element& parent, std::string_view className, std::string_view text) {
  auto& label = parent.Make<Label>(text);
  label.AddClass(className);
  return label;
}

Element& ScreenPanel::Icon(Element& parent, std::string_view className, std::string_view image) {
  auto& icon = Child(parent, className);
  icon.SetPicking(platform::ui::PickingMode::Ignore);
  if (!image.empty()) icon.SetStyle("background-image", ImageUrl(image));
  return icon;
}

}  // namespace ui
