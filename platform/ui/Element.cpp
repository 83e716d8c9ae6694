#include "platform/ui/Element.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Errors.h"
#include "platform/ui/Panel.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/style/Cascade.h"
#include "platform/ui/style/StyleProperties.h"

namespace platform::ui {

Element::Element(std::string name) : _name(std::move(name)) {
  _custom.Reserve(CustomPropertiesMemo::SheetsRoom, CustomPropertiesMemo::DeclarationsRoom);
}

Element::~Element() {
  // Children first, so each leaves the panel's books while its parent is whole.
  _children.clear();
  if (_panel != nullptr) _panel->Forget(*this);
}

Element& Element::Add(std::unique_ptr<Element> child) {
  return Insert(_children.size(), std::move(child));
}

Element& Element::Insert(std::size_t index, std::unique_ptr<Element> child) {
  if (!child) throw ArgumentError("Cannot add a null element.");
  for (const Element* up = this; up != nullptr; up = up->_parent)
    if (up == child.get()) throw ArgumentError("Cannot add an element under itself.");
  if (index > _children.size()) throw ArgumentError("Child index past the end.");
  Element& added = *child;
  if (_children.capacity() == 0) _children.reserve(4);
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  added._parent = this;
  added.Attach(_panel);
  added.MarkStyleDirty();
  MarkLayoutDirty();
  return added;
}

std::unique_ptr<Element> Element::Remove(Element& child) {
  auto found = std::find_if(_children.begin(), _children.end(),
                            [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
  if (found == _children.end()) return nullptr;
  std::unique_ptr<Element> removed = std::move(*found);
  _children.erase(found);
  removed->_parent = nullptr;
  removed->Attach(nullptr);
  removed->MarkStyleDirty();
  MarkLayoutDirty();
  return removed;
}

std::unique_ptr<Element> Element::RemoveFromParent() {
  return _parent != nullptr ? _parent->Remove(*this) : nullptr;
}

void Element::Clear() {
  while (!_children.empty()) Remove(*_children.back());
}

int Element::IndexOf(const Element& child) const noexcept {
  for (std::size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == &child) return static_cast<int>(i);
  return -1;
}

Element* Element::Find(std::string_view name) noexcept {
  if (_name == name) return this;
  for (auto& child : _children)
    if (Element* found = child->Find(name)) return found;
  return nullptr;
}

std::string Element::Path() const {
  std::string path = _parent != nullptr ? _parent->Path() + "/" : std::string();
  path += _name.empty() ? std::string(TypeName()) : _name;
  return path;
}

void Element::SetName(std::string name) {
  if (name == _name) return;
  _name = std::move(name);
  MarkStyleDirty();
}

bool Element::HasClass(std::string_view name) const noexcept {
  return std::find(_classes.begin(), _classes.end(), name) != _classes.end();
}

void Element::AddClass(std::string_view name) {
  if (name.empty() || HasClass(name)) return;
  // Built elements take a few classes, children and inline values each:
  // room for four up front spares the steps of growing one by one.
  if (_classes.capacity() == 0) _classes.reserve(4);
  _classes.push_back(InternClassName(name));
  _classBits |= ClassBit(_classes.back());
  MarkStyleDirty();
}

void Element::RemoveClass(std::string_view name) {
  auto found = std::find(_classes.begin(), _classes.end(), name);
  if (found == _classes.end()) return;
  _classes.erase(found);
  _classBits = 0;
  for (const std::string_view c : _classes) _classBits |= ClassBit(c);
  MarkStyleDirty();
}

void Element::EnableClass(std::string_view name, bool on) {
  if (on)
    AddClass(name);
  else
    RemoveClass(name);
}

void Element::ToggleClass(std::string_view name) { EnableClass(name, !HasClass(name)); }

bool Element::EnabledInHierarchy() const noexcept {
  for (const Element* e = this; e != nullptr; e = e->_parent)
    if (!e->_enabled) return false;
  return true;
}

void Element::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  MarkStyleDirty();
}

void Element::SetVisible(bool visible) {
  if (visible == _visible) return;
  _visible = visible;
  if (_panel != nullptr) _panel->ForgetPointer(*this);
}

void Element::SetChecked(bool checked) { SetState(StateChecked, checked); }

std::uint8_t Element::States() const noexcept {
  std::uint8_t states = _states;
  if (!EnabledInHierarchy()) states |= StateDisabled;
  return states;
}

void Element::SetState(PseudoState state, bool on) {
  const std::uint8_t next = on ? (_states | state) : (_states & ~state);
  if (next == _states) return;
  _states = next;
  MarkStyleDirty();
}

void Element::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
  _runSize = -1.0f;
  _measureSize = -1.0f;
  MarkLayoutDirty();
}

void Element::SetStyle(std::string_view property, std::string_view value) {
  // A typed property's plain value goes straight to the typed store, where
  // the declaration reader would have put it: views set styles every frame,
  // and building the declaration's text and the element's path for its
  // faults each time allocated. Anything else (a shorthand, a custom
  // property, var(), a fault to report) is read as a declaration.
  const std::string_view name = Trim(property);
  const std::string_view plain = Trim(value);
  if (!plain.empty() && name.find_first_of(":;}/") == std::string_view::npos &&
      plain.find_first_of(";}") == std::string_view::npos &&
      plain.find("/*") == std::string_view::npos && plain.find("var(") == std::string_view::npos) {
    const PropertyDef* def = FindProperty(name);
    StyleValue typed;
    std::string error;
    if (def != nullptr && def->Typed() && ParseValue(*def, plain, typed, error)) {
      SetTyped(*def, typed);
      return;
    }
  }
  std::string text(property);
  text += ": ";
  text += value;
  for (StyleDeclaration& d : ParseDeclarations(Path(), text)) KeepInline(std::move(d));
}

void Element::SetStyleText(std::string_view declarations) {
  _inline.clear();
  ++_inlineVersion;
  MarkStyleDirty();
  for (StyleDeclaration& d : ParseDeclarations(Path(), declarations)) KeepInline(std::move(d));
}

// A typed property's text is read once, into the store typed writes use.
void Element::KeepInline(StyleDeclaration d) {
  StyleValue value;
  std::string error;
  if (d.Def != nullptr && d.Def->Typed() && !d.HasVar &&
      ParseValue(*d.Def, d.Value, value, error)) {
    SetTyped(*d.Def, value);
    return;
  }
  ClearStyle(d.Property);
  if (_inline.capacity() == 0) _inline.reserve(4);
  _inline.push_back(std::move(d));
  ++_inlineVersion;
  MarkStyleDirty();
}

namespace {

// The property of that name and kind (AnimatedKind::None: a keyword).
const PropertyDef& TypedProperty(std::string_view name, AnimatedKind kind) {
  const PropertyDef* def = FindProperty(name);
  if (def == nullptr || !def->Typed() || def->Animated != kind)
    throw ArgumentError("Not a style property of that kind.");
  return *def;
}

StyleValue Numbers(float a, float b = 0.0f, float c = 0.0f, float d = 0.0f) {
  StyleValue v;
  v.Numbers = {a, b, c, d};
  return v;
}

template <typename E>
StyleValue KeywordValue(E keyword) {
  StyleValue v;
  v.Keyword = static_cast<std::uint8_t>(keyword);
  return v;
}

}  // namespace

void Element::SetStyle(std::string_view property, const StyleValue& value) {
  const PropertyDef* def = FindProperty(property);
  if (def == nullptr || !def->Typed()) throw ArgumentError("Not a typed style property.");
  SetTyped(*def, value);
}

void Element::SetStyle(std::string_view property, Length value) {
  StyleValue v = Numbers(value.IsAuto() ? 0.0f : value.Value);
  v.Unit = value.Kind;
  SetTyped(TypedProperty(property, AnimatedKind::Length), v);
}

void Element::SetStyle(std::string_view property, float number) {
  // A bare number is a pixel length where the property takes a length.
  const PropertyDef* def = FindProperty(property);
  if (def != nullptr && def->Animated == AnimatedKind::Length)
    return SetStyle(property, Length::Px(number));
  SetTyped(TypedProperty(property, AnimatedKind::Number), Numbers(number));
}

void Element::SetStyle(std::string_view property, Color colour) {
  SetTyped(TypedProperty(property, AnimatedKind::Color),
           Numbers(colour.r, colour.g, colour.b, colour.a));
}

void Element::SetStyle(std::string_view property, Vector2 pair) {
  SetTyped(TypedProperty(property, AnimatedKind::Pair), Numbers(pair.x, pair.y));
}

void Element::SetStyle(std::string_view property, Display keyword) {
  if (property != "display") throw ArgumentError("Not a style property of that kind.");
  SetTyped(TypedProperty(property, AnimatedKind::None), KeywordValue(keyword));
}

void Element::SetStyle(std::string_view property, Position keyword) {
  if (property != "position") throw ArgumentError("Not a style property of that kind.");
  SetTyped(TypedProperty(property, AnimatedKind::None), KeywordValue(keyword));
}

void Element::SetStyle(std::string_view property, Visibility keyword) {
  if (property != "visibility") throw ArgumentError("Not a style property of that kind.");
  SetTyped(TypedProperty(property, AnimatedKind::None), KeywordValue(keyword));
}

void Element::SetTyped(const PropertyDef& def, const StyleValue& value) {
  // The declaration goes last, as a new inline value of the property would,
  // so it wins over every other; its entry and name are reused.
  auto found = std::find_if(_inline.begin(), _inline.end(), [&](const StyleDeclaration& d) {
    return d.Def == &def || d.Property == def.Name;
  });
  if (found != _inline.end()) {
    // Typed values write their own field alone, so only a later text value
    // (a shorthand) could override this one.
    const bool last =
        std::all_of(found + 1, _inline.end(), [](const StyleDeclaration& d) { return d.HasTyped; });
    if (last && found->HasTyped && found->Typed == value) return;
    if (!last) {
      found = std::rotate(found, found + 1, _inline.end());
      ++_inlineVersion;
    }
    StyleDeclaration& d = *found;
    d.Value.clear();
    d.HasVar = false;
    d.HasTyped = true;
    d.Typed = value;
    d.Def = &def;
  } else {
    if (_inline.capacity() == 0) _inline.reserve(4);
    StyleDeclaration& d = _inline.emplace_back();
    ++_inlineVersion;
    d.Property.assign(def.Name);
    d.Def = &def;
    d.HasTyped = true;
    d.Typed = value;
  }
  // With a resolved style to go on, the inline value is the last word on its
  // field, so the cascade's answer is known without running it.
  if (_panel == nullptr || !_styled || _styleDirty || Cascade::Transitions(_target, def)) {
    MarkStyleDirty();
    return;
  }
  StoreValue(def, _target, value);
  StoreValue(def, _resolved, value);
  if (!def.PaintOnly) MarkLayoutStale();
  if (def.Inherited)
    for (auto& child : _children) child->MarkStyleDirty();
  if (!_onStyle.empty()) {
    _panel->NoteRestyled(*this);
    _panel->MarkDirty();
  } else if (def.PaintOnly) {
    // Painting reads the resolved style every frame, so a value that only
    // moves or tints this element needs no layout pass.
    _panel->MarkRepick();
  } else {
    _panel->MarkDirty();
  }
}

void Element::ClearStyle(std::string_view property) {
  const auto before = _inline.size();
  std::erase_if(_inline, [&](const StyleDeclaration& d) { return d.Property == property; });
  if (_inline.size() != before) {
    ++_inlineVersion;
    MarkStyleDirty();
  }
}

OverlayTransform Element::LocalTransform() const noexcept {
  const ResolvedStyle& s = _resolved;
  if (s.Translate == Vector2{0.0f} && s.Rotate == 0.0f && s.Scale == Vector2{1.0f}) return {};
  const Vector2 origin{_layout.X + s.OriginX.Resolve(_layout.Width, _layout.Width * 0.5f),
                       _layout.Y + s.OriginY.Resolve(_layout.Height, _layout.Height * 0.5f)};
  const float radians = s.Rotate * 0.017453292519943295f;
  float c = std::cos(radians), n = std::sin(radians);
  // Quarter turns stay exact, so a turned box keeps whole-pixel edges.
  if (std::fmod(s.Rotate, 90.0f) == 0.0f) {
    c = std::round(c);
    n = std::round(n);
  }
  OverlayTransform t;
  t.X = Vector2{c, n} * s.Scale.x;
  t.Y = Vector2{-n, c} * s.Scale.y;
  t.Offset = origin + s.Translate - (t.X * origin.x + t.Y * origin.y);
  return t;
}

OverlayTransform Element::PanelTransform() const noexcept {
  OverlayTransform t = LocalTransform();
  for (const Element* e = _parent; e != nullptr; e = e->_parent) {
    const OverlayTransform outer = e->LocalTransform();
    if (!outer.Identity()) t = outer.Then(t);
  }
  return t;
}

bool Element::ContainsPoint(Vector2 local) const noexcept {
  return local.x >= 0.0f && local.y >= 0.0f && local.x < _layout.Width && local.y < _layout.Height;
}

Vector2 Element::PanelToLocal(Vector2 point) const noexcept {
  const OverlayTransform t = PanelTransform();
  return t.Identity() ? point : t.Inverse().Apply(point);
}

Rect Element::ContentRect() const noexcept {
  const ResolvedStyle& s = _resolved;
  const float left = s.BorderLeft + s.Padding.Left.Resolve(-1.0f, 0.0f);
  const float top = s.BorderTop + s.Padding.Top.Resolve(-1.0f, 0.0f);
  const float right = s.BorderRight + s.Padding.Right.Resolve(-1.0f, 0.0f);
  const float bottom = s.BorderBottom + s.Padding.Bottom.Resolve(-1.0f, 0.0f);
  return {_layout.X + left, _layout.Y + top, std::max(0.0f, _layout.Width - left - right),
          std::max(0.0f, _layout.Height - top - bottom)};
}

const std::string* Element::Custom(std::string_view name) const noexcept {
  if (!_resolved.Custom) return nullptr;
  auto found = _resolved.Custom->find(name);
  return found != _resolved.Custom->end() ? &found->second : nullptr;
}

bool Element::TryCustomFloat(std::string_view name, float& out) const noexcept {
  const std::string* text = Custom(name);
  Length l;
  if (text == nullptr || !ParseLength(*text, l, false) || l.Kind != Length::Unit::Px) return false;
  out = l.Value;
  return true;
}

bool Element::TryCustomColor(std::string_view name, Color& out) const noexcept {
  const std::string* text = Custom(name);
  return text != nullptr && ParseColor(*text, out);
}

float Element::CustomFloat(std::string_view name, float fallback) const noexcept {
  float v = fallback;
  return TryCustomFloat(name, v) ? v : fallback;
}

Color Element::CustomColor(std::string_view name, Color fallback) const noexcept {
  Color c = fallback;
  return TryCustomColor(name, c) ? c : fallback;
}

void Element::OnStyleResolved(std::function<void(Element&)> handler) {
  _onStyle.push_back(std::move(handler));
}

void Element::OnLayoutChanged(std::function<void(Element&, Rect, Rect)> handler) {
  _onLayout.push_back(std::move(handler));
}

int Element::Schedule(float seconds, std::function<void()> work) {
  const int id = _nextTimer++;
  static std::uint64_t order = 0;
  _timers.push_back({id, ++order, std::max(0.0f, seconds), std::move(work)});
  if (_panel != nullptr) _panel->Track(*this);
  return id;
}

void Element::CancelTimer(int id) noexcept {
  std::erase_if(_timers, [id](const Timer& t) { return t.Id == id; });
}

void Element::Attach(Panel* panel) {
  if (panel == _panel) return;
  if (_panel != nullptr) {
    // Still whole here, so it may hear that it lost the pointer and left.
    _panel->Leaving(*this);
    _panel->Forget(*this);
  }
  _panel = panel;
  if (_panel != nullptr && !_timers.empty()) _panel->Track(*this);
  for (auto& child : _children) child->Attach(panel);
}

void Element::OnPaint(std::function<void(Painter&)> paint) {
  _paint = std::move(paint);
  // The triangles' storage comes with the painter, so an element first shown
  // mid-fight (a status frame, a slot's glint) paints into room made with it.
  if (_paint && !_mesh) ReservePaint(MeshWriter::FirstVertices, MeshWriter::FirstIndices, 1);
  MarkDirtyRepaint();
}

void Element::MarkDirtyRepaint() noexcept { _repaint = true; }

void Element::ReservePaint(std::size_t vertices, std::size_t indices, std::size_t sections) {
  if (!_mesh) _mesh = std::make_unique<MeshWriter>();
  _mesh->Reserve(vertices, indices, sections);
}

int Element::On(EventType type, EventHandler handler, EventPhase phase) {
  const int id = _nextHandler++;
  _handlers.push_back({id, type, phase == EventPhase::TrickleDown, std::move(handler)});
  return id;
}

void Element::Off(int id) noexcept {
  std::erase_if(_handlers, [id](const Handler& h) { return h.Id == id; });
}

bool Element::CanFocus() const noexcept {
  if (!_focusable || _panel == nullptr || !EnabledInHierarchy()) return false;
  for (const Element* e = this; e != nullptr; e = e->_parent)
    if (!e->_visible || e->_resolved.DisplayMode == Display::None) return false;
  return _resolved.VisibilityMode != Visibility::Hidden;
}

void Element::MarkStyleDirty() noexcept {
  WaitRestyle();
  MarkLayoutStale();
  if (_panel != nullptr) _panel->MarkDirty();
}

void Element::WaitRestyle() noexcept {
  _styleDirty = true;
  for (Element* e = _parent; e != nullptr && !e->_styleBelow; e = e->_parent) e->_styleBelow = true;
}

void Element::MarkLayoutDirty() noexcept {
  MarkLayoutStale();
  if (_panel != nullptr) _panel->MarkDirty();
}

void Element::MarkLayoutStale() noexcept {
  // An element is stale only below stale ancestors, so the walk ends at the
  // first it meets; an element moved under a new parent marks the parent.
  for (Element* e = this; e != nullptr && !e->_kept.Stale; e = e->_parent) {
    e->_kept.Forget();
  }
}

Label::Label(std::string_view text, std::string name) : Element(std::move(name)) {
  // A label built ahead (a pooled number, a plate's name) meets its first
  // text mid-fight; its run has room for it from now.
  ReserveTextRun();
  SetText(text);
}

}  // namespace platform::ui
