/*
 * Builds the interface's controls on Element: the constructors subscribe handlers that turn
 * clicks, drags and keys into calls of a setter. The value setters bring their input into range,
 * return early if nothing changes, update what is shown and call ValueChanged last. The callback
 * is copied to a local first, so a handler may replace it while it runs. Text positions are
 * counted in characters and turned into byte offsets only where the UTF-8 string is cut.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/Clipboard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/paint/Painter.h"

namespace platform::ui {

namespace {

// UTF-8 bytes of the form 10xxxxxx carry on a character begun earlier.
bool Continuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that begin a character, so a two-byte letter is one; a combining mark counts as
// its own.
int Characters(std::string_view text) noexcept {
  int count = 0;
  for (char c : text) count += Continuation(c) ? 0 : 1;
  return count;
}

// The byte offset of character `index` (the end past the last).
std::size_t ByteOf(std::string_view text, int index) noexcept {
  // In "aéb", where é takes two bytes, index 2 gives offset 3. An index of zero or less gives 0.
  std::size_t at = 0;
  for (int i = 0; i < index && at < text.size(); ++i) {
    ++at;
    while (at < text.size() && Continuation(text[at])) ++at;
  }
  return at;
}

}  // namespace

Button::Button(std::string_view text, std::string name) : Element(std::move(name)) {
  AddClass("k-button");
  SetText(text);
  On(EventType::Click, [this](Event&) {
    if (!EnabledInHierarchy()) return;
    // A copy: the handler may remove this button.
    auto clicked = Clicked;
    if (clicked) clicked();
  });
}

Toggle::Toggle(std::string_view label, std::string name) : Element(std::move(name)) {
  AddClass("k-toggle");
  SetText(label);
  SetFocusable(true);
  On(EventType::Click, [this](Event&) {
    if (EnabledInHierarchy()) SetValue(!Value());
  });
}

void Toggle::SetValue(bool on) {
  // Besides saving work, this ends the loop when a handler sets the same value again.
  if (on == Value()) return;
  SetChecked(on);
  auto changed = ValueChanged;
  if (changed) changed(on);
}

// Bounds given in the wrong order are swapped, and the step is at least 1 because SetValue divides
// by it.
SliderInt::SliderInt(int low, int high, int step, std::string name)
    : Element(std::move(name)),
      _low(std::min(low, high)),
      _high(std::max(low, high)),
      _step(std::max(step, 1)),
      _value(_low) {
  AddClass("k-slider");
  SetFocusable(true);
  On(EventType::PointerDown, [this](Event& e) {
    if (!EnabledInHierarchy() || OwnerPanel() == nullptr) return;
    // The capture marks a drag: the move handler below acts only while this slider holds the
    // pointer, so mere hovering changes nothing.
    OwnerPanel()->CapturePointer(e.PointerId, *this);
    SetFromPointer(PanelToLocal(e.Position).x);
  });
  On(EventType::PointerMove, [this](Event& e) {
    if (OwnerPanel() != nullptr && OwnerPanel()->Capturing(e.PointerId) == this)
      SetFromPointer(PanelToLocal(e.Position).x);
  });
  On(EventType::KeyDown, [this](Event& e) {
    // Steps past either end need no check here, as SetValue clamps them.
    if (e.KeyCode == Key::LeftArrow) SetValue(_value - _step);
    if (e.KeyCode == Key::RightArrow) SetValue(_value + _step);
  });
  // The track is the box's own background; over it the filled share up to
  // the value and a round handle on it.
  OnPaint([this](Painter& painter) {
    const Rect box = Layout();
    if (box.Width <= 0.0f || box.Height <= 0.0f) return;
    const float mid = box.Height * 0.5f;
    const float x = HandleX();
    painter.BeginPath();
    // The stroke starts half a height in to leave room for its round cap. With the handle further
    // left than that, it starts at the handle instead of running backwards.
    painter.MoveTo({std::min(mid, x), mid});
    painter.LineTo({x, mid});
    painter.LineWidth = std::max(box.Height - 4.0f, 2.0f);
    painter.Cap = LineCap::Round;
    painter.StrokeColor = CustomColor("--slider-fill", Color{0.95f, 0.66f, 0.23f, 1.0f});
    painter.Stroke();
    painter.BeginPath();
    painter.Arc({x, mid}, mid + 3.0f, 0.0f, 6.2831853f);
    painter.ClosePath();
    painter.FillColor = CustomColor("--slider-handle", Color{1.0f, 0.84f, 0.54f, 1.0f});
    painter.Fill();
  });
}

float SliderInt::HandleX() const noexcept {
  // Where a press sets this value: the content box maps the range.
  const Rect box = Layout();
  const Rect content = ContentRect();
  // A range of a single value would divide by zero, so its handle stays at the start.
  const float t =
      _high > _low ? static_cast<float>(_value - _low) / static_cast<float>(_high - _low) : 0.0f;
  return content.X - box.X + t * content.Width;
}

void SliderInt::SetValue(int value) {
  value = std::clamp(value, _low, _high);
  // Snaps to the nearest whole step from _low. For 0 to 10 in steps of 4, a value of 6 becomes 8;
  // 10 rounds to 12, passes _high and falls back to 8. A top that is not a whole number of steps
  // away is therefore never reached. The wider type holds the moment above _high.
  const long long steps = std::llround(static_cast<double>(value - _low) / _step);
  long long snapped = _low + steps * _step;
  if (snapped > _high) snapped -= _step;
  const int next = static_cast<int>(snapped);
  // Compared after snapping, so a drag within one step neither repaints nor calls back.
  if (next == _value) return;
  _value = next;
  MarkDirtyRepaint();
  auto changed = ValueChanged;
  if (changed) changed(_value);
}

void SliderInt::SetFromPointer(float x) {
  const Rect box = ContentRect();
  // A press beyond either end counts as that end, and a content box without width gives the lowest
  // value.
  const float t = box.Width > 0.0f ? std::clamp((x - box.X) / box.Width, 0.0f, 1.0f) : 0.0f;
  SetValue(_low + static_cast<int>(std::lround(t * static_cast<float>(_high - _low))));
}

RadioButtonGroup::RadioButtonGroup(std::vector<std::string> choices, std::string name)
    : Element(std::move(name)) {
  AddClass("k-radio-group");
  // The buttons are the group's only children here and in the order of the choices; SetIndex
  // relies on a child's position being its choice's index.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto& choice = Make<Button>(choices[i], "choice");
    choice.AddClass("k-radio");
    choice.Clicked = [this, i] { SetIndex(static_cast<int>(i)); };
  }
}

void RadioButtonGroup::SetIndex(int index) {
  // Any index out of range means no choice, and -1 then unchecks every button below.
  if (index < -1 || index >= static_cast<int>(ChildCount())) index = -1;
  if (index == _index) return;
  _index = index;
  for (std::size_t i = 0; i < ChildCount(); ++i) Child(i).SetChecked(static_cast<int>(i) == index);
  auto changed = ValueChanged;
  if (changed) changed(_index);
}

Foldout::Foldout(std::string_view title, std::string name) : Element(std::move(name)) {
  AddClass("k-foldout");
  _header = &Make<Toggle>(title, "header");
  _header->AddClass("k-foldout-header");
  _content = &Make<Element>("content");
  _content->AddClass("k-foldout-content");
  // Hidden from the start to match the header, whose toggle has not been switched on.
  _content->SetStyle("display", "none");
  // The foldout uses the header's ValueChanged itself; assigning another callback there would stop
  // the content from opening and closing.
  _header->ValueChanged = [this](bool open) {
    _content->SetStyle("display", open ? "flex" : "none");
  };
}

DropdownField::DropdownField(std::vector<std::string> choices, std::string name)
    : Element(std::move(name)), _choices(std::move(choices)) {
  AddClass("k-dropdown");
  SetFocusable(true);
  On(EventType::Click, [this](Event&) {
    // An open list can be closed even while the field is disabled; only opening asks for it to be
    // enabled.
    if (IsOpen())
      Close();
    else if (EnabledInHierarchy())
      Open();
  });
}

// The open list hangs from the panel's root, not from this element, and its handlers hold this
// pointer, so it must go when the field does.
DropdownField::~DropdownField() { Close(); }

void DropdownField::SetIndex(int index) {
  if (index < -1 || index >= static_cast<int>(_choices.size())) index = -1;
  if (index == _index) return;
  _index = index;
  SetText(index >= 0 ? std::string_view(_choices[static_cast<std::size_t>(index)]) : "");
  auto changed = ValueChanged;
  if (changed) changed(_index);
}

void DropdownField::Open() {
  Panel* panel = OwnerPanel();
  // Needs a panel to hang the list on, and does nothing if one is already open.
  if (panel == nullptr || _popup != nullptr) return;
  // Last on the root: drawn over everything and picked first.
  auto& layer = panel->Root().Make<Element>("dropdown-layer");
  layer.AddClass("k-dropdown-layer");
  layer.SetStyleText("position: absolute; left: 0; top: 0; width: 100%; height: 100%");
  _popup = &layer;
  layer.On(EventType::PointerDown, [this, &layer](Event& e) {
    // A press on an item has that item as its target and is left to the item's click; only one
    // beside the list closes it.
    if (e.Target == &layer) Close();
  });
  // Covers a layer taken out by something other than Close, which would otherwise leave _popup
  // pointing at a removed element.
  layer.On(EventType::DetachFromPanel, [this](Event&) { _popup = nullptr; });
  auto& list = layer.Make<Element>("dropdown-list");
  list.AddClass("k-dropdown-list");
  // Read once on opening: the list's top meets the field's lower edge, at the field's width.
  const Rect at = Layout();
  list.SetStyle("position", "absolute");
  list.SetStyle("left", std::to_string(at.X) + "px");
  list.SetStyle("top", std::to_string(at.YMax()) + "px");
  list.SetStyle("width", std::to_string(at.Width) + "px");
  for (std::size_t i = 0; i < _choices.size(); ++i) {
    auto& item = list.Make<Button>(_choices[i], "dropdown-item");
    item.AddClass("k-dropdown-item");
    item.EnableClass("k-dropdown-item--chosen", static_cast<int>(i) == _index);
    // Close takes out the layer this very button sits in. That works because Button runs a copy of
    // Clicked, so the captured values outlive the button.
    item.Clicked = [this, i] {
      SetIndex(static_cast<int>(i));
      Close();
    };
  }
}

void DropdownField::Close() {
  // Cleared before the removal, so that a Close reached again from it finds nothing left to do.
  Element* popup = _popup;
  _popup = nullptr;
  if (popup != nullptr) popup->RemoveFromParent();
}

ScrollView::ScrollView(std::string name) : Element(std::move(name)) {
  AddClass("k-scroll-view");
  SetClipsChildren(true);
  _content = &Make<Element>("content");
  _content->AddClass("k-scroll-view-content");
  // Its own height, however tall, offset upwards as it scrolls.
  _content->SetStyleText("position: absolute; left: 0px; top: 0px; width: 100%");
  AskContentSize(*_content);
  On(EventType::Wheel, [this](Event& e) {
    // A purely sideways wheel is not consumed and stays available to other elements.
    if (e.Delta.y == 0.0f) return;
    SetOffset(_offset - e.Delta.y * ScrollStep);
    // Keeps a scroll view around this one from moving with the same turn of the wheel.
    e.StopPropagation();
  });
}

float ScrollView::MaxOffset() const noexcept {
  // Content 500 high in a view of 200 scrolls by up to 300; content that fits gives 0 and cannot
  // scroll.
  return std::max(_content->Layout().Height - ContentRect().Height, 0.0f);
}

void ScrollView::ShowChild(const Element& child) {
  const Rect view = ContentRect();
  // Not laid out yet (a panel just shown): its rows start in sight.
  if (view.Height <= 0.0f) return;
  const Rect at = child.Layout();
  // Scrolls no further than needed. In a view from 0 to 100, a child from 120 to 150 moves up by
  // 50. One from 120 to 300 is taller than the view and moves by 120, not 200, so that its top
  // shows.
  if (at.Y < view.Y)
    SetOffset(_offset - (view.Y - at.Y));
  else if (at.YMax() > view.YMax())
    SetOffset(_offset + std::min(at.YMax() - view.YMax(), at.Y - view.Y));
}

void ScrollView::SetOffset(float offset) {
  // Clamped against the current layout, so callers such as the wheel handler may pass values
  // beyond either end.
  offset = std::clamp(offset, 0.0f, MaxOffset());
  if (offset == _offset) return;
  _offset = offset;
  _content->SetStyle("top", std::to_string(-offset) + "px");
}

TextField::TextField(std::string name) : Element(std::move(name)) {
  AddClass("k-text-field");
  SetFocusable(true);
  On(EventType::TextInput, [this](Event& e) {
    if (EnabledInHierarchy()) Insert(e.Text);
  });
  On(EventType::KeyDown, [this](Event& e) { OnKey(e); });
  On(EventType::FocusIn, [this](Event&) { TouchKeyboard::Open(*this); });
  On(EventType::FocusOut, [this](Event&) { TouchKeyboard::Close(*this); });
  On(EventType::DetachFromPanel, [this](Event&) { TouchKeyboard::Close(*this); });
}

// Covers a field destroyed without first losing focus or leaving its panel.
TextField::~TextField() { TouchKeyboard::Close(*this); }

void TextField::SetValue(std::string_view value) {
  // Copied before _value is touched, since SetMaxLength passes _value itself to have it trimmed.
  std::string next(value);
  // Cut at a character's start, so no UTF-8 sequence is left half there.
  if (_maxLength >= 0) next.resize(ByteOf(next, _maxLength));
  if (next == _value) return;
  _value = std::move(next);
  _cursor = _anchor = Characters(_value);
  Changed();
}

void TextField::SetMaxLength(int length) {
  _maxLength = length < 0 ? -1 : length;
  if (_maxLength >= 0 && Characters(_value) > _maxLength) SetValue(_value);
}

// The anchor is the fixed end and the cursor the moving one, and either may come first. Clamping
// lets the key handling pass positions one before the start or past the end.
void TextField::Select(int anchor, int cursor) {
  const int length = Characters(_value);
  _anchor = std::clamp(anchor, 0, length);
  _cursor = std::clamp(cursor, 0, length);
}

void TextField::SelectAll() { Select(0, Characters(_value)); }

std::string TextField::SelectedText() const {
  const std::size_t from = ByteOf(_value, std::min(_anchor, _cursor));
  const std::size_t to = ByteOf(_value, std::max(_anchor, _cursor));
  return _value.substr(from, to - from);
}

void TextField::Insert(std::string_view text) {
  // One line: control characters are dropped.
  std::string typed;
  // The cast matters: where char is signed, the bytes of non-ASCII letters would be negative and
  // be dropped as control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
  const int lo = std::min(_anchor, _cursor);
  const int hi = std::max(_anchor, _cursor);
  if (_maxLength >= 0) {
    // The selection's characters count as free because they are replaced: with a limit of 5, a
    // full field and 2 selected, 2 may be typed.
    const int room = _maxLength - (Characters(_value) - (hi - lo));
    typed.resize(ByteOf(typed, std::max(room, 0)));
  }
  // Empty text is how Cut, Backspace and Delete erase a selection, so it ends here only when
  // nothing is selected.
  if (typed.empty() && lo == hi) return;
  if (typed.empty() && !text.empty()) return;  // refused: the selection stays
  const std::size_t from = ByteOf(_value, lo);
  const std::size_t to = ByteOf(_value, hi);
  _value.replace(from, to - from, typed);
  // lo counts characters, so the length added must too; typed.size() would overshoot after a
  // letter of several bytes.
  _cursor = _anchor = lo + Characters(typed);
  Changed();
}

void TextField::Copy() const {
  if (_anchor != _cursor) Clipboard::SetText(SelectedText());
}

void TextField::Cut() {
  if (_anchor == _cursor) return;
  Copy();
  // Erasing through Insert also updates the shown text and calls ValueChanged.
  Insert({});
}

void TextField::Paste() { Insert(Clipboard::Text()); }

void TextField::OnKey(Event& e) {
  if (!EnabledInHierarchy()) return;
  const int length = Characters(_value);
  // With Shift the anchor stays and the selection stretches; without it both ends move together
  // and the selection is gone.
  auto move = [&](int to) { Select(e.Shift ? _anchor : to, to); };
  switch (e.KeyCode) {
    case Key::LeftArrow:
      // A plain arrow on a selection goes to its edge without a further step: with 2 to 5
      // selected, left gives 2 and right gives 5.
      move(_anchor != _cursor && !e.Shift ? std::min(_anchor, _cursor) : _cursor - 1);
      break;
    case Key::RightArrow:
      move(_anchor != _cursor && !e.Shift ? std::max(_anchor, _cursor) : _cursor + 1);
      break;
    case Key::Home:
      move(0);
      break;
    case Key::End:
      move(length);
      break;
    case Key::Backspace:
      // With no selection, the character before the cursor is selected and then erased. At the
      // start of the text the clamped selection stays empty and Insert changes nothing.
      if (_anchor == _cursor) Select(_cursor - 1, _cursor);
      Insert({});
      break;
    case Key::Delete:
      if (_anchor == _cursor) Select(_cursor, _cursor + 1);
      Insert({});
      break;
    case Key::A:
      if (e.Control) SelectAll();
      break;
    case Key::C:
      if (e.Control) Copy();
      break;
    case Key::X:
      if (e.Control) Cut();
      break;
    case Key::V:
      if (e.Control) Paste();
      break;
    default:
      return;
  }
}

void TextField::Changed() {
  // Set before the callback runs, so a handler finds the field already showing the new value.
  SetText(_value);
  auto changed = ValueChanged;
  if (changed) changed(_value);
}

}  // namespace platform::ui
