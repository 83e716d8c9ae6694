#pragma once
// A screen panel: one interface root laid out in panel units and drawn over
// the world, after every camera, by sort order. The panel's size is the
// screen's divided by its scale; with a reference resolution the scale
// follows the screen (matching width, height, or between, by `Match`).
// Update moves timers and transitions on, restyles what changed and lays
// out again; painting restyles and lays out first when anything changed.
// A change that only moves or tints painting (a transform, opacity, a
// colour, an element's own repaint) lays nothing out: painting reads the
// resolved styles every frame.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ScreenOverlay.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Element.h"
#include "platform/ui/style/StyleSheet.h"

namespace platform::ui {

enum class PanelScale : std::uint8_t { ConstantPixelSize = 0, ScaleWithScreen = 1 };

struct PanelSettings {
  PanelScale Mode = PanelScale::ScaleWithScreen;
  Vector2 ReferenceResolution{1920.0f, 1080.0f};
  float Match = 1.0f;  // 0 width, 1 height
  float Scale = 1.0f;  // with a constant pixel size
  float SortOrder = 0.0f;
  // A panel in the world has its own size in panel units (zero: the
  // screen's, divided by the scale).
  Vector2 FixedSize{0.0f};
};

class Panel final : public OverlaySource {
 public:
  explicit Panel(std::string name = "Panel", PanelSettings settings = {});
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  const std::string& Name() const noexcept { return _name; }
  Element& Root() noexcept { return *_root; }
  const Element& Root() const noexcept { return *_root; }
  const PanelSettings& Settings() const noexcept { return _settings; }
  void SetSettings(const PanelSettings& settings);

  // Sheets apply in the order added, after every earlier one.
  void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
  // A style sheet asset by name (see StyleSheet::Load); false when unknown.
  bool AddStyleSheet(std::string_view assetName);
  void RemoveStyleSheet(const StyleSheet& sheet);
  std::span<const std::shared_ptr<const StyleSheet>> StyleSheets() const noexcept {
    return _sheets;
  }

  // The font asset "DejaVu Sans" when registered, else DejaVu Sans at 32
  // pixels, unless set.
  GlyphAtlas& Atlas();
  void SetAtlas(std::shared_ptr<GlyphAtlas> atlas);
  // Background images by name; none unless set.
  void SetImageSource(std::function<TexturePtr(std::string_view)> source);

  // From the screen's current size.
  float ScaleFactor() const noexcept;
  Vector2 Size() const noexcept;
  // The screen's safe area in panel units (y down from the top).
  Rect SafeArea() const noexcept;
  // Raised at the refresh that first sees the safe area or the panel's size
  // changed (a resize moves the insets the safe area leaves), before that
  // refresh lays out, so styles a handler sets show in the same frame.
  // Answers an id to remove.
  int AddSafeAreaChanged(std::function<void()> handler);
  void RemoveSafeAreaChanged(int id);
  // A screen pixel (y up from the bottom) in panel units.
  Vector2 ScreenToPanel(Vector2 screen) const noexcept;

  void Update(float dt);
  // Restyles and lays out what changed, with no time passing.
  void Refresh();

  // The mouse (pointer 0), in panel units: hover follows it, active while
  // pressed. Leave is the mouse leaving the screen.
  void PointerMove(Vector2 position);
  void PointerDown();
  void PointerUp();
  void PointerLeave();
  // Any pointer by id (fingers): the event goes to the element capturing the
  // pointer, else to the one under it. Up over the pressed element clicks it.
  void PointerDown(int pointerId, Vector2 position, int button = 0);
  void PointerMove(int pointerId, Vector2 position);
  void PointerUp(int pointerId, Vector2 position, int button = 0);
  void PointerCancel(int pointerId);
  void Wheel(Vector2 position, Vector2 delta);
  // One element holds a pointer at a time; a new capture takes it from the
  // old holder, which hears capture lost, as does one that leaves the panel.
  void CapturePointer(int pointerId, Element& element);
  void ReleasePointer(int pointerId);
  Element* Capturing(int pointerId) const noexcept;

  // Key events go to the focused element, else the root. Tab (Shift+Tab
  // backwards) then moves focus in tree order unless a handler stopped it
  // or key navigation is off.
  void KeyDown(platform::Key key, bool shift = false, bool control = false);
  void KeyUp(platform::Key key, bool shift = false, bool control = false);
  void TextInput(std::string_view text);
  bool KeyNavigation() const noexcept { return _keyNavigation; }
  void SetKeyNavigation(bool on) noexcept { _keyNavigation = on; }
  void FocusNext(bool backwards = false);

  // How long the mouse rests before a tooltip shows, in panel seconds.
  float TooltipDelay = 0.5f;
  // The tooltip label on the root while one shows.
  Element* ShownTooltip() const noexcept { return _tooltip; }

  // The topmost visible element under the point that takes the pointer.
  Element* Pick(Vector2 position) noexcept;
  void Focus(Element* element);
  Element* Focused() const noexcept { return _focus; }

  // Trickle, target and bubble (or the target alone) for `event.Target`. A
  // handler that throws is logged and the next one runs; an element that
  // leaves the panel meanwhile hears nothing more.
  void Dispatch(Event& event);

  float OverlayOrder() const noexcept override { return _settings.SortOrder; }
  void PaintOverlay(OverlayFrame& frame, int screenWidth, int screenHeight) override;

  // Restyle and layout passes run so far (most frames need none).
  std::uint64_t LayoutPasses() const noexcept { return _passes; }
  // A pass lays out again only the elements under which something changed
  // and those its changes move; this makes the next pass lay out the whole
  // tree, as a check of what the kept rectangles must equal.
  void ForgetLayout() noexcept;

  // For elements.
  void MarkDirty() noexcept { _dirty = _relayout = true; }
  // Painting moved without a layout change (a transform, visibility): the
  // pointer is picked again at the next refresh, as what lies under it may
  // have changed.
  void MarkRepick() noexcept { _repick = true; }
  void Track(Element& element);
  void Forget(Element& element) noexcept;
  void ForgetPointer(Element& element) noexcept;
  void Leaving(Element& element);
  // An element whose style changed without a restyle; its style handlers
  // run after the next layout as a restyled one's do.
  void NoteRestyled(Element& element);

 private:
  void SetHover(Element* target);
  void RunTimers(float dt);
  void ForgetRuns() noexcept;
  void InvalidateRuns(Element& e) noexcept;
  static void ForgetLayout(Element& e) noexcept;
  // One restyle and layout, then the handlers of what it changed.
  void LayOutPass(Vector2 size);
  // Tells the safe area's listeners when it or the size moved since the last
  // refresh.
  void NoteSafeArea(Vector2 size);
  // The text's run into `out`, copied from a recent one of the same text
  // and settings where there is one.
  void LayOut(std::string_view text, const TextSettings& settings, TextLayout& out);
  // `outer`: the ancestors' transforms, in panel units.
  void Paint(OverlayFrame& frame, Element& e, float opacity, float scale,
             const OverlayTransform& outer);
  void PaintMesh(OverlayFrame& frame, Element& e, Rect box, float opacity, float scale);

  std::string _name;
  PanelSettings _settings;
  std::unique_ptr<Element> _root;
  std::vector<std::shared_ptr<const StyleSheet>> _sheets;
  std::shared_ptr<GlyphAtlas> _atlas;
  std::function<TexturePtr(std::string_view)> _images;
  // The painters' working buffers, lent to each element's painter in turn.
  std::unique_ptr<Painter> _painterScratch;
  bool _dirty = true;
  bool _relayout = false;  // a style or the tree changed since the pass began
  bool _force = true;
  bool _repick = false;
  std::uint64_t _passes = 0;
  Vector2 _laidOutSize{-1.0f};
  // The safe area and size the listeners last heard of.
  Rect _safeSeen{};
  Vector2 _safeSeenSize{-1.0f};
  std::vector<std::pair<int, std::function<void()>>> _safeAreaChanged;
  int _lastSafeAreaHandler = 0;
  // Elements with timers, and with running transitions: short lists, kept
  // as vectors so a timer scheduled again and again allocates nothing.
  std::vector<Element*> _timed;
  std::vector<Element*> _animating;
  std::vector<Element*> _restyled;
  std::vector<Element*> _started;
  std::vector<Element*> _noted;
  // Texts laid out lately: one that comes back (a merged hit's total, a
  // timer's second) is copied, not laid out again. Forgotten (their room
  // kept) when the atlas grows, as the runs' uv rectangles then move.
  struct CachedRun {
    std::uint64_t Key = 0;
    std::uint64_t Used = 0;  // 0: empty
    std::string Text;
    TextSettings Settings;
    TextLayout Run;
  };
  static constexpr std::size_t CachedRuns = 512;
  // A slot's text room when it first needs more: most texts fit, so an
  // evicted slot seldom grows for the next.
  static constexpr std::size_t CachedTextRoom = 64;
  // The scratch's room from the panel's making: longer than any text the
  // interface lays out.
  static constexpr std::size_t ScratchLetters = 512;
  // Slots made with a long text's room: rich texts (every letter of a
  // reaction's name in its own colour tag) run to a hundred letters and more
  // for a few glyphs, and the first of them may come mid-fight.
  static constexpr std::size_t LongTextRuns = 16;
  static constexpr std::size_t LongTextGlyphs = 128;
  std::vector<CachedRun> _runs;
  TextScratch _layoutScratch;
  std::uint64_t _runClock = 0;
  std::vector<std::pair<Element*, Rect>> _changed;
  struct DueWork {
    Element* Owner = nullptr;
    std::uint64_t Order = 0;
    std::function<void()> Work;
  };
  std::vector<DueWork> _due;
  std::vector<Element*> _hovered;
  std::vector<Element*> _hoverChain;  // SetHover's working list, kept for its room
  struct PointerState {
    int Id = 0;
    Vector2 Position{0.0f};
    Element* Pressed = nullptr;
    Element* Capture = nullptr;
    std::vector<Element*> Over{};  // target first, for enter and leave
  };
  PointerState& Pointer(int id);
  void Retarget(PointerState& pointer, Element* target);
  // A move and a press both first bring the mouse's hover and the pointer's enter and leave up
  // to where it now is; the target is its capture, if it has one, else what it is over.
  struct Tracked {
    PointerState& Pointer;
    Element* Target;
  };
  Tracked Track(int id, Vector2 position);
  void SendTo(Element& target, Event& event);
  std::deque<PointerState> _pointers;  // kept in place while handlers run
  std::vector<std::vector<Element*>*> _dispatching;
  // A dispatch's path and handler ids by nesting depth (a handler may send
  // an event of its own), kept so that sending one allocates nothing.
  struct DispatchScratch {
    std::vector<Element*> Path;
    std::vector<int> Ids;
  };
  std::vector<std::unique_ptr<DispatchScratch>> _dispatchScratch;
  // Made with room for a deep tree's path, the first with the panel, so the
  // first event a fight sends (an element under the pointer leaving as its
  // frame is taken down) finds it.
  void AddDispatchScratch();
  static constexpr std::size_t DispatchRoom = 32;
  std::size_t _dispatchDepth = 0;
  bool _keyNavigation = true;
  void HideTooltip();
  Element* _tooltipOwner = nullptr;
  Element* _tooltip = nullptr;
  float _tooltipWait = 0.0f;
  Element* _focus = nullptr;
  Vector2 _pointer{-1.0f};
  bool _pointerIn = false;
  std::string _path;
  long _atlasArea = 0;
};

}  // namespace platform::ui
