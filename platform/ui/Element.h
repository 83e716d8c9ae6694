#pragma once
// One element of a retained interface tree: ordered children it owns, a
// name, style classes, flags (enabled, visible, picking, focusable), user
// data, an inline style, optional text, and what its panel last resolved
// for it (style, layout rectangle, text run). Timers and notifications run
// from the panel it is attached to.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Events.h"
#include "platform/ui/style/Cascade.h"
#include "platform/ui/style/Selector.h"
#include "platform/ui/style/StyleSheet.h"
#include "platform/ui/style/StyleTypes.h"
#include "platform/ui/style/Transition.h"

namespace platform::ui {

class Panel;
class Painter;
class MeshWriter;

// Where a painted element's triangles, as last handed to the overlay, are
// kept in the panels' shared room, and what they were placed for: a frame
// that finds the triangles, the element's place, the scale and the opacity
// as they were, and the room still the element's, hands these over again.
struct PlacedMesh {
  std::uint64_t Round = 0;  // the shared room's round its room is of; 0: none
  std::size_t FirstVertex = 0;
  std::size_t Vertices = 0;
  std::size_t FirstIndex = 0;
  std::size_t Indices = 0;
  std::size_t FirstRun = 0;
  std::size_t Runs = 0;
  bool Current = false;
  Vector2 Origin{0.0f};
  float Scale = 0.0f;
  float Opacity = 0.0f;
};

// Ignore: never the target of the pointer (it goes to what lies beneath);
// children still are.
enum class PickingMode : std::uint8_t { Position = 0, Ignore = 1 };

class Element {
 public:
  explicit Element(std::string name = {});
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // What type selectors match.
  virtual std::string_view TypeName() const noexcept { return "Element"; }

  // Tree. Adding an element that has a parent moves it.
  Element* Parent() const noexcept { return _parent; }
  Panel* OwnerPanel() const noexcept { return _panel; }
  std::size_t ChildCount() const noexcept { return _children.size(); }
  Element& Child(std::size_t index) const { return *_children.at(index); }
  std::span<const std::unique_ptr<Element>> Children() const noexcept { return _children; }
  Element& Add(std::unique_ptr<Element> child);
  // Throws ArgumentError for an index past the end.
  Element& Insert(std::size_t index, std::unique_ptr<Element> child);
  template <typename T, typename... Args>
  T& Make(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *child;
    Add(std::move(child));
    return added;
  }
  // Null when `child` is not a child.
  std::unique_ptr<Element> Remove(Element& child);
  std::unique_ptr<Element> RemoveFromParent();
  void Clear();
  // Room for that many children, for an element whose children come later.
  void ReserveChildren(std::size_t count) { _children.reserve(count); }
  // -1 when `child` is not a child.
  int IndexOf(const Element& child) const noexcept;
  // Depth first, this element included; null when none has the name.
  Element* Find(std::string_view name) noexcept;
  // Names (the type for an unnamed element) from the root, joined by '/'.
  std::string Path() const;

  const std::string& Name() const noexcept { return _name; }
  void SetName(std::string name);

  // A copy, in the order added.
  std::vector<std::string> Classes() const { return {_classes.begin(), _classes.end()}; }
  bool HasClass(std::string_view name) const noexcept;
  // Every class's ClassBit, or-ed: a selector naming a class whose bit is
  // missing cannot match.
  std::uint64_t ClassBits() const noexcept { return _classBits; }
  void AddClass(std::string_view name);
  void RemoveClass(std::string_view name);
  void EnableClass(std::string_view name, bool on);
  void ToggleClass(std::string_view name);

  bool EnabledSelf() const noexcept { return _enabled; }
  bool EnabledInHierarchy() const noexcept;
  void SetEnabled(bool enabled);
  // Hidden elements keep their place in the layout but neither paint nor pick.
  bool Visible() const noexcept { return _visible; }
  void SetVisible(bool visible);
  PickingMode Picking() const noexcept { return _picking; }
  void SetPicking(PickingMode mode) noexcept { _picking = mode; }
  // Children paint and pick only inside this element's border box.
  bool ClipsChildren() const noexcept { return _clips; }
  void SetClipsChildren(bool clips) noexcept { _clips = clips; }
  bool Focusable() const noexcept { return _focusable; }
  void SetFocusable(bool focusable) noexcept { _focusable = focusable; }
  bool Checked() const noexcept { return (_states & StateChecked) != 0; }
  void SetChecked(bool checked);
  // Hover, active, focus and checked as set, disabled from the hierarchy.
  std::uint8_t States() const noexcept;

  std::any& UserData() noexcept { return _userData; }
  const std::any& UserData() const noexcept { return _userData; }

  // Text shown in the content box, measured and wrapped by the text layout.
  const std::string& Text() const noexcept { return _text; }
  void SetText(std::string_view text);

  // Shown by the panel in a "k-tooltip" label beside the mouse after it
  // rests over this element (or a child without its own) for a while.
  const std::string& Tooltip() const noexcept { return _tooltip; }
  void SetTooltip(std::string text) { _tooltip = std::move(text); }
  // Shows a floating tooltip of its own over itself and what it holds, so
  // the panel opens none of its ordinary ones there.
  bool OwnsTooltip() const noexcept { return _ownsTooltip; }
  void SetOwnsTooltip(bool owns) noexcept { _ownsTooltip = owns; }

  // The inline style wins over every sheet rule. A fault is reported under
  // this element's path.
  void SetStyle(std::string_view property, std::string_view value);
  // The same inline style written as data, without text, for values set
  // every frame: allocation-free once the property has been set once, free
  // when unchanged, and, when the value neither transitions nor waits for a
  // restyle anyway, written straight into the resolved style. Throws
  // ArgumentError for an unknown property or one of another kind; values
  // are taken as given (the text form checks ranges).
  void SetStyle(std::string_view property, const StyleValue& value);
  void SetStyle(std::string_view property, Length value);
  void SetStyle(std::string_view property, float number);
  void SetStyle(std::string_view property, Color colour);
  void SetStyle(std::string_view property, Vector2 pair);
  void SetStyle(std::string_view property, Display keyword);
  void SetStyle(std::string_view property, Position keyword);
  void SetStyle(std::string_view property, Visibility keyword);
  void SetStyleText(std::string_view declarations);
  // Room for that many inline values, for an element built ahead of the
  // frames that write them.
  void ReserveStyles(std::size_t count) { _inline.reserve(count); }
  void ClearStyle(std::string_view property);

  // What the last panel update resolved (transitions included).
  const ResolvedStyle& Resolved() const noexcept { return _resolved; }
  // The border box in panel units from the panel's top left.
  Rect Layout() const noexcept { return _layout; }
  Rect ContentRect() const noexcept;
  // The style's translate, rotate and scale about its origin, in panel
  // units; this element's alone, and with its ancestors' (what it paints
  // through). Layout() stays the untransformed box.
  OverlayTransform LocalTransform() const noexcept;
  OverlayTransform PanelTransform() const noexcept;
  // A panel point (as events carry) in the untransformed frame Layout() is in.
  Vector2 PanelToLocal(Vector2 point) const noexcept;
  // The text laid out in the content box, in panel units from its top left.
  const TextLayout& TextRun() const noexcept { return _run; }

  // Custom properties ("--name") by name, with a fallback when unset or
  // not of that kind.
  const std::string* Custom(std::string_view name) const noexcept;
  float CustomFloat(std::string_view name, float fallback) const noexcept;
  Color CustomColor(std::string_view name, Color fallback) const noexcept;
  bool TryCustomColor(std::string_view name, Color& out) const noexcept;
  bool TryCustomFloat(std::string_view name, float& out) const noexcept;

  // After every restyle of this element.
  void OnStyleResolved(std::function<void(Element&)> handler);
  // After a layout pass that moved or resized it.
  void OnLayoutChanged(std::function<void(Element&, Rect before, Rect after)> handler);

  // Runs `work` once, `seconds` of panel time from now, while attached to a
  // panel (a detached element's timers wait). Returns an id for Cancel.
  int Schedule(float seconds, std::function<void()> work);
  void CancelTimer(int id) noexcept;
  bool HasTimers() const noexcept { return !_timers.empty(); }

  // Vector content over the background and under the text, in panel units
  // from the border box's top left (the painter's fringe is one pixel). The
  // triangles are kept until MarkDirtyRepaint, a resize or a new scale.
  void OnPaint(std::function<void(Painter&)> paint);
  // The background picture is the painter's to sample (a textured mesh), so
  // the panel does not also stretch it over the box.
  void SetPaintsPicture(bool paints) noexcept { _paintsPicture = paints; }
  bool PaintsPicture() const noexcept { return _paintsPicture; }
  void MarkDirtyRepaint() noexcept;
  // The painted triangles' storage made now, for an element built ahead of
  // the frame it first shows in.
  void ReservePaint(std::size_t vertices, std::size_t indices, std::size_t sections);
  bool Painted() const noexcept { return static_cast<bool>(_paint); }

  // Handlers run in the order registered; `phase` is TrickleDown or BubbleUp
  // (either also hears the target). Returns an id for Off.
  int On(EventType type, EventHandler handler, EventPhase phase = EventPhase::BubbleUp);
  void Off(int id) noexcept;
  // Whether the pointer at `local` (panel units from the border box's top
  // left, before transforms) is on this element; the whole box unless a
  // control narrows it (a round button). Children are asked on their own.
  virtual bool ContainsPoint(Vector2 local) const noexcept;
  // Key navigation moves focus only to focusable, enabled, shown elements.
  bool CanFocus() const noexcept;

 protected:
  // Room in the text run for a text the element will show later.
  void ReserveTextRun() { _run.Reserve(TextLayout::GlyphRoom); }
  // A viewport: its absolutely placed `content` is out of the flow, so
  // without this the view would ask for no room at all; with it the view
  // asks for the content's size and its own limits cut that down.
  void AskContentSize(Element& content) noexcept {
    _sizedBy = &content;
    MarkLayoutStale();
  }

 private:
  friend class Panel;
  friend class Cascade;
  friend class FlexLayout;

  struct Timer {
    int Id = 0;
    std::uint64_t Order = 0;  // across elements, so due work runs as scheduled
    float Remaining = 0.0f;
    std::function<void()> Work;
  };

  void Attach(Panel* panel);
  void MarkStyleDirty() noexcept;
  // Restyled at the next pass, its ancestors told that something below waits.
  void WaitRestyle() noexcept;
  void MarkLayoutDirty() noexcept;
  // This element and its ancestors are laid out again at the next pass; the
  // rest of the tree keeps its rectangles.
  void MarkLayoutStale() noexcept;
  void SetState(PseudoState state, bool on);
  void SetTyped(const PropertyDef& property, const StyleValue& value);
  void KeepInline(StyleDeclaration declaration);

  std::string _name;
  std::vector<std::string_view> _classes;  // interned
  std::uint64_t _classBits = 0;
  Element* _parent = nullptr;
  Panel* _panel = nullptr;
  std::vector<std::unique_ptr<Element>> _children;
  bool _enabled = true;
  bool _visible = true;
  bool _focusable = false;
  bool _clips = false;
  bool _paintsPicture = false;
  Element* _sizedBy = nullptr;  // a child, so never dangling
  PickingMode _picking = PickingMode::Position;
  std::uint8_t _states = StateNone;
  std::any _userData;
  std::string _text;
  std::string _tooltip;
  bool _ownsTooltip = false;
  std::vector<StyleDeclaration> _inline;
  // Moves on whenever _inline gains, loses or reorders a declaration, so
  // the cascade knows its declarations' addresses still hold.
  std::uint64_t _inlineVersion = 0;
  // The custom properties this element last built, and from what.
  CustomPropertiesMemo _custom;

  bool _styleDirty = true;
  // An element below waits for a restyle, so a pass walks down here; a pass
  // leaves the rest of the tree unvisited.
  bool _styleBelow = true;
  bool _styled = false;
  bool _noted = false;      // in the panel's list of style changes without a restyle
  ResolvedStyle _target;    // the cascade's answer
  ResolvedStyle _resolved;  // with running transitions
  std::vector<ActiveTransition> _transitions;
  Rect _layout;
  // What the last pass left to go on: whether anything in this subtree that
  // bears on layout changed since (then nothing below is kept), the parent's
  // content width its percentages were of, and its latest intrinsic sizes
  // by the constraints asked. A pass places a clean subtree given the same
  // box and width as it stands, so it skips it.
  struct LayoutMemo {
    struct Sized {
      float Width = 0.0f, Height = 0.0f, Avail = 0.0f;
      Vector2 Size{0.0f};
    };
    bool Stale = true;
    float Base = 0.0f;
    std::array<Sized, 2> Intrinsic{};
    std::uint8_t Kept = 0;  // the first entries of Intrinsic hold
    std::uint8_t Next = 0;  // the one the next size replaces
    void Forget() noexcept {
      Stale = true;
      Kept = Next = 0;
    }
  } _kept;
  TextLayout _run;
  float _runSize = -1.0f;
  float _runSpacing = 0.0f;
  float _runWidth = -1.0f;
  // The last measure: font size (negative: none), wrap width, bold, spacing.
  float _measureSize = -1.0f;
  float _measureWidth = 0.0f;
  bool _measureBold = false;
  float _measureSpacing = 0.0f;
  Vector2 _measured{0.0f};
  std::vector<std::function<void(Element&)>> _onStyle;
  std::vector<std::function<void(Element&, Rect, Rect)>> _onLayout;
  std::vector<Timer> _timers;
  int _nextTimer = 1;
  struct Handler {
    int Id = 0;
    EventType Type = EventType::PointerMove;
    bool Trickle = false;
    EventHandler Run;
  };
  std::vector<Handler> _handlers;
  int _nextHandler = 1;
  std::function<void(Painter&)> _paint;
  std::unique_ptr<MeshWriter> _mesh;
  bool _repaint = true;
  Vector2 _paintedSize{-1.0f};
  float _paintedScale = 0.0f;
  PlacedMesh _placed;
};

// An element that shows text.
class Label : public Element {
 public:
  explicit Label(std::string_view text = {}, std::string name = {});
  std::string_view TypeName() const noexcept override { return "Label"; }
};

}  // namespace platform::ui
