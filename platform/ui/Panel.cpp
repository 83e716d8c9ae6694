#include "platform/ui/Panel.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/ui/layout/FlexLayout.h"
#include "platform/ui/paint/Painter.h"
#include "platform/ui/style/Cascade.h"

namespace platform::ui {

namespace {

TextSettings SettingsFor(const Element& e, float width) {
  const ResolvedStyle& s = e.Resolved();
  TextSettings settings;
  settings.Size = s.FontSize;
  settings.LetterSpacing = s.LetterSpacing;
  settings.MaxWidth = width > 0.0f ? width : 0.0f;
  settings.Alignment = s.TextAlignment == TextAlign::Center  ? TextAlignment::Center
                       : s.TextAlignment == TextAlign::Right ? TextAlignment::Right
                                                             : TextAlignment::Left;
  return settings;
}

// A section of a placed mesh, within the room its element was given.
struct PlacedRun {
  std::size_t FirstVertex = 0;
  std::size_t VertexCount = 0;
  std::size_t FirstIndex = 0;
  std::size_t IndexCount = 0;
};

// The room painted elements keep their placed triangles in, made whole once
// so that keeping them never takes memory mid-fight: an element keeps its
// room while its mesh fits it, a larger mesh takes new room after the last
// given, and when the room runs out it is all given out afresh (a new
// round: every element places its triangles again once).
struct KeptMeshes {
  static constexpr std::size_t VertexRoom = 32768;
  static constexpr std::size_t IndexRoom = 3 * VertexRoom;
  static constexpr std::size_t RunRoom = 4096;
  KeptMeshes() : Vertices(VertexRoom), Indices(IndexRoom), Runs(RunRoom) {}

  // False when the mesh is larger than all the room.
  bool Claim(PlacedMesh& p, std::size_t vertices, std::size_t indices, std::size_t runs) {
    if (p.Round == Round && p.Vertices >= vertices && p.Indices >= indices && p.Runs >= runs)
      return true;
    if (vertices > VertexRoom || indices > IndexRoom || runs > RunRoom) return false;
    if (UsedVertices + vertices > VertexRoom || UsedIndices + indices > IndexRoom ||
        UsedRuns + runs > RunRoom) {
      ++Round;
      UsedVertices = UsedIndices = UsedRuns = 0;
    }
    p = PlacedMesh{.Round = Round,
                   .FirstVertex = UsedVertices,
                   .Vertices = vertices,
                   .FirstIndex = UsedIndices,
                   .Indices = indices,
                   .FirstRun = UsedRuns,
                   .Runs = runs};
    UsedVertices += vertices;
    UsedIndices += indices;
    UsedRuns += runs;
    return true;
  }

  std::vector<OverlayVertex> Vertices;
  std::vector<std::uint32_t> Indices;
  std::vector<PlacedRun> Runs;
  std::size_t UsedVertices = 0;
  std::size_t UsedIndices = 0;
  std::size_t UsedRuns = 0;
  std::uint64_t Round = 1;
};

KeptMeshes& Kept() {
  static thread_local KeptMeshes kept;
  return kept;
}

// Working buffers lent to every panel in turn (panels lay out and paint one
// after another on the thread that renders), so they grow to the largest
// text or mesh once, not once in each panel: a pooled enemy panel showing a
// shadowed number for the first time finds the room there.
struct SharedScratch {
  SharedScratch() {
    // Room for a long text's glyphs with a blurred shadow's seventeen copies.
    Glyphs.reserve(17 * 64);
    Text.reserve(512);
    Measured.Reserve(512);
    MeshVertices.reserve(1024);
    MeshIndices.reserve(3 * 1024);
    MeshRuns.reserve(16);
  }
  std::vector<OverlayGlyph> Glyphs;
  // A mesh larger than all the kept room, placed afresh each frame.
  std::vector<OverlayVertex> MeshVertices;
  std::vector<std::uint32_t> MeshIndices;
  std::vector<PlacedRun> MeshRuns;
  TextLayout Measured;  // a clean element's text, measured without touching its run
  std::string Text;     // bold text wrapped in its tag
};

SharedScratch& Scratch() {
  static thread_local SharedScratch scratch;
  return scratch;
}

// Bold from the style is the rich text's bold.
std::string_view TextOf(const Element& e, std::string& scratch) {
  if (!e.Resolved().Bold) return e.Text();
  scratch = "<b>";
  scratch += e.Text();
  scratch += "</b>";
  return scratch;
}

Color Faded(Color c, float opacity) { return {c.r, c.g, c.b, c.a * opacity}; }

// The mesh's triangles on screen at `origin` (panel units): every vertex,
// and each section's indices counted from its first vertex, into room for
// all of the mesh's.
void Place(const MeshWriter& mesh, Vector2 origin, float k, float opacity, OverlayVertex* placed,
           std::uint32_t* placedIndices, PlacedRun* runs) {
  const auto vertices = mesh.Vertices();
  const auto uvs = mesh.Uvs();
  const auto indices = mesh.Indices();
  std::size_t vertexCount = 0;
  std::size_t indexCount = 0;
  for (const MeshWriter::Section& section : mesh.Sections()) {
    PlacedRun& run = *runs++;
    run = {vertexCount, 0, indexCount, 0};
    if (section.IndexCount == 0) continue;
    run.VertexCount = section.VertexCount;
    for (std::uint32_t i = 0; i < section.VertexCount; ++i) {
      const std::size_t at = section.FirstVertex + i;
      placed[vertexCount++] = {(vertices[at].Position + origin) * k,
                               Faded(vertices[at].Tint, opacity), uvs[at]};
    }
    const std::uint32_t lo = section.FirstVertex, hi = section.FirstVertex + section.VertexCount;
    for (std::size_t i = 0; i + 2 < section.IndexCount; i += 3) {
      const std::uint32_t a = indices[section.FirstIndex + i];
      const std::uint32_t b = indices[section.FirstIndex + i + 1];
      const std::uint32_t c = indices[section.FirstIndex + i + 2];
      if (a < lo || b < lo || c < lo || a >= hi || b >= hi || c >= hi) continue;
      placedIndices[indexCount++] = a - lo;
      placedIndices[indexCount++] = b - lo;
      placedIndices[indexCount++] = c - lo;
    }
    run.IndexCount = indexCount - run.FirstIndex;
  }
}

// The shadow's glyphs, in screen pixels: one copy at its offset, or, with a
// blur, a centre and two rings of eight copies spread over the radius, each
// so faint that four overlapping reach the shadow's alpha.
void PlaceShadow(const TextLayout& run, const TextShadow& shadow, Vector2 origin, float opacity,
                 float k, std::vector<OverlayGlyph>& out) {
  out.clear();
  const bool blurred = shadow.Blur > 0.0f;
  const int copies = blurred ? 17 : 1;
  const float alpha =
      blurred ? 1.0f - std::pow(1.0f - std::min(shadow.Colour.a, 1.0f), 0.25f) : shadow.Colour.a;
  for (int c = 0; c < copies; ++c) {
    Vector2 at = origin + shadow.Offset;
    if (c > 0) {
      const int ring = (c - 1) / 8;
      const float angle =
          (static_cast<float>((c - 1) % 8) * 45.0f + static_cast<float>(ring) * 22.5f) *
          0.017453292519943295f;
      const float radius = shadow.Blur * (ring == 0 ? 0.35f : 0.7f);
      at += Vector2{std::cos(angle), std::sin(angle)} * radius;
    }
    for (const PlacedGlyph& g : run.Glyphs)
      out.push_back(
          {.Min = (g.Min + at) * k,
           .Max = (g.Max + at) * k,
           .UvMin = g.UvMin,
           .UvMax = g.UvMax,
           .Tint = Faded({shadow.Colour.r, shadow.Colour.g, shadow.Colour.b, alpha * g.Tint.a},
                         opacity)});
  }
}

}  // namespace

Panel::Panel(std::string name, PanelSettings settings)
    : _name(std::move(name)), _settings(settings), _root(std::make_unique<Element>(_name)) {
  _root->Attach(this);
  _layoutScratch.Reserve(ScratchLetters);
  _dispatching.reserve(4);
  AddDispatchScratch();
  Overlays::Register(*this);
}

void Panel::AddDispatchScratch() {
  auto& scratch = _dispatchScratch.emplace_back(std::make_unique<DispatchScratch>());
  scratch->Path.reserve(DispatchRoom);
  scratch->Ids.reserve(DispatchRoom);
}

Panel::~Panel() {
  Overlays::Unregister(*this);
  _root.reset();
}

void Panel::SetSettings(const PanelSettings& settings) {
  _settings = settings;
  _dirty = true;
}

void Panel::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
  if (!sheet) return;
  _sheets.push_back(std::move(sheet));
  _dirty = _force = true;
}

bool Panel::AddStyleSheet(std::string_view assetName) {
  auto sheet = StyleSheet::Load(assetName);
  if (!sheet) return false;
  AddStyleSheet(std::move(sheet));
  return true;
}

void Panel::RemoveStyleSheet(const StyleSheet& sheet) {
  std::erase_if(_sheets, [&](const auto& s) { return s.get() == &sheet; });
  _dirty = _force = true;
}

GlyphAtlas& Panel::Atlas() {
  // The shared font asset when the stand-ins are registered; else a private one.
  if (!_atlas && Assets::Has(AssetKind::Font, "DejaVu Sans"))
    _atlas = Assets::Find<GlyphAtlas>("DejaVu Sans");
  if (!_atlas) _atlas = GlyphAtlas::LoadDefault(32);
  return *_atlas;
}

void Panel::SetAtlas(std::shared_ptr<GlyphAtlas> atlas) {
  _atlas = std::move(atlas);
  _dirty = _force = true;
}

void Panel::SetImageSource(std::function<TexturePtr(std::string_view)> source) {
  _images = std::move(source);
}

float Panel::ScaleFactor() const noexcept {
  if (_settings.Mode == PanelScale::ConstantPixelSize) return std::max(_settings.Scale, 1e-4f);
  const float kx =
      static_cast<float>(Screen::Width()) / std::max(1.0f, _settings.ReferenceResolution.x);
  const float ky =
      static_cast<float>(Screen::Height()) / std::max(1.0f, _settings.ReferenceResolution.y);
  const float m = std::clamp(_settings.Match, 0.0f, 1.0f);
  return std::exp2(std::log2(kx) * (1.0f - m) + std::log2(ky) * m);
}

Vector2 Panel::Size() const noexcept {
  if (_settings.FixedSize.x > 0.0f && _settings.FixedSize.y > 0.0f) return _settings.FixedSize;
  const float k = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / k, static_cast<float>(Screen::Height()) / k};
}

Rect Panel::SafeArea() const noexcept {
  const float k = ScaleFactor();
  const Rect safe = Screen::SafeArea();
  return {safe.X / k, (static_cast<float>(Screen::Height()) - safe.YMax()) / k, safe.Width / k,
          safe.Height / k};
}

Vector2 Panel::ScreenToPanel(Vector2 screen) const noexcept {
  const float k = ScaleFactor();
  return {screen.x / k, (static_cast<float>(Screen::Height()) - screen.y) / k};
}

void Panel::Update(float dt) {
  RunTimers(dt);
  if (_tooltipOwner == nullptr && _tooltip != nullptr) HideTooltip();
  if (_tooltipOwner != nullptr && _tooltip == nullptr) {
    _tooltipWait -= dt;
    if (_tooltipWait <= 0.0f) {
      auto& tip = _root->Make<Label>(_tooltipOwner->Tooltip(), "tooltip");
      tip.AddClass("k-tooltip");
      tip.SetPicking(PickingMode::Ignore);
      tip.SetStyle("position", "absolute");
      tip.SetStyle("left", std::to_string(_pointer.x + 12.0f) + "px");
      tip.SetStyle("top", std::to_string(_pointer.y + 16.0f) + "px");
      _tooltip = &tip;
    }
  }
  Refresh();
  if (_animating.empty()) return;
  _started.assign(_animating.begin(), _animating.end());
  for (Element* e : _started)
    if (!Cascade::Advance(*e, dt)) std::erase(_animating, e);
  _dirty = true;
  Refresh();
}

int Panel::AddSafeAreaChanged(std::function<void()> handler) {
  _safeAreaChanged.emplace_back(++_lastSafeAreaHandler, std::move(handler));
  return _lastSafeAreaHandler;
}

void Panel::RemoveSafeAreaChanged(int id) {
  std::erase_if(_safeAreaChanged, [id](const auto& entry) { return entry.first == id; });
}

void Panel::NoteSafeArea(Vector2 size) {
  const Rect safe = SafeArea();
  if (safe == _safeSeen && size == _safeSeenSize) return;
  _safeSeen = safe;
  _safeSeenSize = size;
  // By id, each handler called from a copy: one may remove itself or
  // another, or add one, which then hears the next change.
  const int newest = _lastSafeAreaHandler;
  for (int last = 0;;) {
    const auto next = std::find_if(_safeAreaChanged.begin(), _safeAreaChanged.end(),
                                   [last](const auto& entry) { return entry.first > last; });
    if (next == _safeAreaChanged.end() || next->first > newest) break;
    last = next->first;
    const std::function<void()> handler = next->second;
    handler();
  }
}

void Panel::Refresh() {
  const Vector2 size = Size();
  NoteSafeArea(size);
  if (!_dirty && size == _laidOutSize) {
    if (_repick && _pointerIn) SetHover(Pick(_pointer));
    _repick = false;
    return;
  }
  LayOutPass(size);
  // Styles the handlers wrote go in at once, so an element a handler placed
  // stands at its place in this frame; what the second pass's handlers
  // change waits for the next.
  if (_relayout) LayOutPass(Size());
}

void Panel::LayOutPass(Vector2 size) {
  _dirty = _relayout = _repick = false;
  ++_passes;
  _restyled.clear();
  _started.clear();
  Cascade::Restyle(*_root, _sheets, _force, _restyled, _started);
  _force = false;
  for (Element* e : _started)
    if (std::find(_animating.begin(), _animating.end(), e) == _animating.end())
      _animating.push_back(e);
  for (Element* e : _noted) {
    e->_noted = false;
    if (std::find(_restyled.begin(), _restyled.end(), e) == _restyled.end()) _restyled.push_back(e);
  }
  _noted.clear();

  _changed.clear();
  FlexLayout layout(
      [this](const Element& e, float maxWidth) {
        // A pass measures an element more than once; the text decides alone.
        auto& m = const_cast<Element&>(e);
        const ResolvedStyle& s = e._resolved;
        if (m._measureSize == s.FontSize && m._measureWidth == maxWidth &&
            m._measureBold == s.Bold && m._measureSpacing == s.LetterSpacing)
          return m._measured;
        // Measuring lays the text out; the run is kept, and placing reuses it
        // when it wraps at the same width (zero and below: not at all). A
        // clean element may keep its place, and the run placing gave it, so
        // it is measured in the scratch room.
        const bool placing = m._kept.Stale;
        TextLayout& run = placing ? m._run : Scratch().Measured;
        LayOut(TextOf(e, Scratch().Text), SettingsFor(e, maxWidth), run);
        if (placing) {
          m._runSize = s.FontSize;
          m._runSpacing = s.LetterSpacing;
          m._runWidth = std::max(maxWidth, 0.0f);
        }
        m._measured = run.Size;
        m._measureSize = s.FontSize;
        m._measureWidth = maxWidth;
        m._measureBold = s.Bold;
        m._measureSpacing = s.LetterSpacing;
        return m._measured;
      },
      [this](const Element& e, float width, TextLayout& out) {
        LayOut(TextOf(e, Scratch().Text), SettingsFor(e, width), out);
      },
      _changed);
  // A run's uv rectangles hold for the atlas's size when laid out; a pass
  // that grew the atlas lays the text out again.
  auto atlasArea = [this] {
    const Texture2D& t = *Atlas().Texture();
    return static_cast<long>(t.Width()) * t.Height();
  };
  if (atlasArea() != _atlasArea) {
    ForgetRuns();
    InvalidateRuns(*_root);
  }
  for (int pass = 0; pass < 4; ++pass) {
    _atlasArea = atlasArea();
    layout.Run(*_root, {0.0f, 0.0f, size.x, size.y});
    if (atlasArea() == _atlasArea) break;
    ForgetRuns();
    InvalidateRuns(*_root);
  }
  _laidOutSize = size;

  // Handlers may change the tree.
  for (Element* e : _restyled)
    for (auto& handler : e->_onStyle) handler(*e);
  for (auto [e, before] : _changed)
    for (auto& handler : e->_onLayout) handler(*e, before, e->_layout);
  if (_pointerIn) SetHover(Pick(_pointer));
}

void Panel::LayOut(std::string_view text, const TextSettings& settings, TextLayout& out) {
  std::uint64_t key = std::hash<std::string_view>{}(text);
  auto mix = [&key](float value) { key = (key ^ std::hash<float>{}(value)) * 0x100000001b3ull; };
  mix(settings.Size);
  mix(settings.MaxWidth);
  mix(static_cast<float>(settings.Alignment));
  mix(settings.Tint.r);
  mix(settings.Tint.g);
  mix(settings.Tint.b);
  mix(settings.Tint.a);
  mix(settings.LineSpacing);
  mix(settings.LetterSpacing);
  mix(settings.Rich ? 1.0f : 0.0f);
  ++_runClock;
  CachedRun* oldest = nullptr;
  // The table is made whole, each slot with its room, at the first text, so
  // a later text only ever takes the oldest slot's room.
  if (_runs.empty()) {
    _runs.resize(CachedRuns);
    for (std::size_t i = 0; i < _runs.size(); ++i) {
      const bool longRoom = i < LongTextRuns;
      _runs[i].Text.reserve(longRoom ? ScratchLetters : CachedTextRoom);
      _runs[i].Run.Reserve(longRoom ? LongTextGlyphs : TextLayout::GlyphRoom);
    }
  }
  for (CachedRun& run : _runs) {
    if (run.Used != 0 && run.Key == key && run.Settings == settings && run.Text == text) {
      run.Used = _runClock;
      out.Assign(run.Run);
      return;
    }
    if (oldest == nullptr || run.Used < oldest->Used) oldest = &run;
  }
  // An empty slot (never used) is the oldest of all. A text longer than its
  // room takes the oldest slot that has room, when one has: a long text (a
  // reaction's coloured name, a tooltip) goes to a slot made or grown for
  // one rather than grow another.
  if (oldest->Text.capacity() < text.size()) {
    CachedRun* roomy = nullptr;
    for (CachedRun& run : _runs)
      if (run.Text.capacity() >= text.size() && (roomy == nullptr || run.Used < roomy->Used))
        roomy = &run;
    if (roomy != nullptr) oldest = roomy;
  }
  CachedRun& slot = *oldest;
  slot.Key = key;
  slot.Used = _runClock;
  if (slot.Text.capacity() < text.size()) slot.Text.reserve(std::max(text.size(), CachedTextRoom));
  slot.Text.assign(text);
  slot.Settings = settings;
  LayOutText(Atlas(), text, settings, slot.Run, _layoutScratch);
  out.Assign(slot.Run);
}

void Panel::ForgetRuns() noexcept {
  for (CachedRun& run : _runs) run.Used = 0;
}

void Panel::InvalidateRuns(Element& e) noexcept {
  e._runSize = -1.0f;
  e._measureSize = -1.0f;
  e._kept.Forget();
  for (auto& child : e._children) InvalidateRuns(*child);
}

void Panel::ForgetLayout() noexcept {
  ForgetLayout(*_root);
  _dirty = true;
}

void Panel::ForgetLayout(Element& e) noexcept {
  e._kept.Forget();
  for (auto& child : e._children) ForgetLayout(*child);
}

void Panel::RunTimers(float dt) {
  if (_timed.empty()) return;
  _due.clear();
  // No work runs in this walk, so the list changes only here; the order it
  // leaves is no matter, as due work runs in the order scheduled.
  for (std::size_t i = 0; i < _timed.size();) {
    Element* e = _timed[i];
    for (auto& t : e->_timers) t.Remaining -= dt;
    // Within a microsecond counts as due, so frame times that sum to the
    // delay in floats still meet it.
    constexpr float slack = 1e-6f;
    for (auto& t : e->_timers)
      if (t.Remaining <= slack) _due.push_back({e, t.Order, std::move(t.Work)});
    std::erase_if(e->_timers, [](const Element::Timer& t) { return t.Remaining <= slack; });
    if (e->_timers.empty()) {
      _timed[i] = _timed.back();
      _timed.pop_back();
    } else {
      ++i;
    }
  }
  std::sort(_due.begin(), _due.end(),
            [](const DueWork& a, const DueWork& b) { return a.Order < b.Order; });
  // Work whose element left the panel meanwhile is dropped (Forget).
  for (std::size_t i = 0; i < _due.size(); ++i) {
    if (_due[i].Owner == nullptr || !_due[i].Work) continue;
    auto work = std::move(_due[i].Work);
    work();
  }
  _due.clear();
}

void Panel::Track(Element& element) {
  if (std::find(_timed.begin(), _timed.end(), &element) == _timed.end()) _timed.push_back(&element);
}

void Panel::NoteRestyled(Element& element) {
  if (element._noted) return;
  element._noted = true;
  _noted.push_back(&element);
}

void Panel::Forget(Element& element) noexcept {
  std::erase(_timed, &element);
  std::erase(_animating, &element);
  std::erase(_restyled, &element);
  if (element._noted) {
    element._noted = false;
    std::erase(_noted, &element);
  }
  std::erase_if(_changed, [&](const auto& c) { return c.first == &element; });
  for (DueWork& due : _due)
    if (due.Owner == &element) due = DueWork{};
  for (std::vector<Element*>* path : _dispatching)
    std::replace(path->begin(), path->end(), &element, static_cast<Element*>(nullptr));
  for (PointerState& pointer : _pointers) {
    if (pointer.Capture == &element) pointer.Capture = nullptr;
    std::erase(pointer.Over, &element);
  }
  ForgetPointer(element);
}

void Panel::ForgetPointer(Element& element) noexcept {
  if (element._states & (StateHover | StateActive | StateFocus)) {
    element._states &= static_cast<std::uint8_t>(~(StateHover | StateActive | StateFocus));
    element.WaitRestyle();
    _dirty = true;
  }
  std::erase(_hovered, &element);
  if (_tooltip == &element) _tooltip = nullptr;
  // The label goes at the next update: the tree may be mid-destruction.
  if (_tooltipOwner == &element) _tooltipOwner = nullptr;
  for (PointerState& pointer : _pointers)
    if (pointer.Pressed == &element) pointer.Pressed = nullptr;
  if (_focus == &element) _focus = nullptr;
}

Element* Panel::Pick(Vector2 p) noexcept {
  // `at`: the point in the frame of the element's parent's layout.
  auto visit = [&](auto&& self, Element& e, Vector2 at) -> Element* {
    const ResolvedStyle& s = e._resolved;
    if (!e._visible || s.DisplayMode == Display::None || s.VisibilityMode == Visibility::Hidden)
      return nullptr;
    const OverlayTransform local = e.LocalTransform();
    if (!local.Identity()) at = local.Inverse().Apply(at);
    const bool inside = e._layout.Contains(at.x, at.y);
    if (!e._clips || inside)
      for (auto child = e._children.rbegin(); child != e._children.rend(); ++child)
        if (Element* hit = self(self, **child, at)) return hit;
    if (e._picking == PickingMode::Position && inside &&
        e.ContainsPoint(at - Vector2{e._layout.X, e._layout.Y}))
      return &e;
    return nullptr;
  };
  return visit(visit, *_root, p);
}

void Panel::SetHover(Element* target) {
  std::vector<Element*>& chain = _hoverChain;
  chain.clear();
  for (Element* e = target; e != nullptr; e = e->_parent) chain.push_back(e);
  for (Element* e : _hovered)
    if (std::find(chain.begin(), chain.end(), e) == chain.end()) e->SetState(StateHover, false);
  for (Element* e : chain) e->SetState(StateHover, true);
  _hovered.swap(chain);
  Element* owner = nullptr;
  for (Element* e : _hovered) {
    if (e->_ownsTooltip) {
      owner = nullptr;
      break;
    }
    if (owner == nullptr && !e->_tooltip.empty()) owner = e;
  }
  if (owner != _tooltipOwner) {
    HideTooltip();
    _tooltipOwner = owner;
    _tooltipWait = TooltipDelay;
  }
}

void Panel::HideTooltip() {
  Element* tip = _tooltip;
  _tooltip = nullptr;
  if (tip != nullptr) tip->RemoveFromParent();
}

void Panel::PaintOverlay(OverlayFrame& frame, int screenWidth, int screenHeight) {
  (void)screenWidth;
  (void)screenHeight;
  Refresh();
  _path.clear();
  frame.SetTransform({});
  Paint(frame, *_root, 1.0f, ScaleFactor(), {});
  frame.SetTransform({});
}

void Panel::Paint(OverlayFrame& frame, Element& e, float opacity, float k,
                  const OverlayTransform& outer) {
  const ResolvedStyle& s = e._resolved;
  if (!e._visible || s.DisplayMode == Display::None || s.VisibilityMode == Visibility::Hidden)
    return;
  opacity *= s.Opacity;
  if (opacity <= 0.0f) return;
  const std::size_t pathLength = _path.size();
  if (!_path.empty()) _path += '/';
  _path += e._name.empty() ? std::string_view(e.TypeName()) : std::string_view(e._name);

  const Rect box{e._layout.X * k, e._layout.Y * k, e._layout.Width * k, e._layout.Height * k};
  // Items are written in untransformed screen pixels; the transform moves
  // them (its offset from panel units to pixels).
  const OverlayTransform local = e.LocalTransform();
  const OverlayTransform panelTransform = local.Identity() ? outer : outer.Then(local);
  const OverlayTransform before = frame.CurrentTransform();
  const OverlayTransform screen{panelTransform.X, panelTransform.Y, panelTransform.Offset * k};
  frame.SetTransform(screen);
  const bool border = (s.BorderLeft + s.BorderTop + s.BorderRight + s.BorderBottom) > 0.0f &&
                      s.BorderColor.a > 0.0f;
  TexturePtr image;
  if (!s.BackgroundImage.empty() && _images && !e._paintsPicture)
    image = _images(s.BackgroundImage);
  if (s.BackgroundColor.a > 0.0f || border || image) {
    frame.AddBox(
        _path, OverlayBox{.Box = box,
                          .Fill = Faded(s.BackgroundColor, opacity),
                          .BorderColor = Faded(s.BorderColor, opacity),
                          .BorderWidths =
                              Vector4{s.BorderLeft, s.BorderTop, s.BorderRight, s.BorderBottom} * k,
                          .Radius = s.BorderRadius * k,
                          .Image = image,
                          .ImageTint = Faded(s.ImageTint, opacity)});
  }
  if (e._paint) PaintMesh(frame, e, box, opacity, k);
  if (!e._text.empty() && !e._run.Glyphs.empty()) {
    std::vector<OverlayGlyph>& glyphs = Scratch().Glyphs;
    const Rect content = e.ContentRect();
    float shift = 0.0f;
    if (e._runWidth <= 0.0f && s.TextAlignment != TextAlign::Left) {
      const float spare = content.Width - e._run.Size.x;
      shift = s.TextAlignment == TextAlign::Center ? spare * 0.5f : spare;
    }
    const Vector2 origin{content.X + shift, content.Y};
    const Rect textBox{content.X * k, content.Y * k, content.Width * k, content.Height * k};
    if (s.Shadow.Colour.a > 0.0f) {
      PlaceShadow(e._run, s.Shadow, origin, opacity, k, glyphs);
      frame.AddText(_path, Atlas().Texture(), e._text, textBox, glyphs);
    }
    glyphs.clear();
    for (const PlacedGlyph& g : e._run.Glyphs) {
      const Color tint = g.Tint * s.TextColor;
      glyphs.push_back({.Min = (g.Min + origin) * k,
                        .Max = (g.Max + origin) * k,
                        .UvMin = g.UvMin,
                        .UvMax = g.UvMax,
                        .Tint = Faded(tint, opacity)});
    }
    frame.AddText(_path, Atlas().Texture(), e._text, textBox, glyphs);
  }
  const Rect outerClip = frame.CurrentClip();
  if (e._clips) {
    // A turned clip is kept as its bounds on screen.
    Rect clip = screen.Identity() ? box : screen.Bounds(box);
    if (outerClip.Width >= 0.0f) {
      const float x0 = std::max(clip.X, outerClip.X);
      const float y0 = std::max(clip.Y, outerClip.Y);
      const float x1 = std::min(clip.XMax(), outerClip.XMax());
      const float y1 = std::min(clip.YMax(), outerClip.YMax());
      clip = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    frame.SetClip(clip);
  }
  for (auto& child : e._children) Paint(frame, *child, opacity, k, panelTransform);
  frame.SetClip(outerClip);
  frame.SetTransform(before);
  _path.resize(pathLength);
}

void Panel::PaintMesh(OverlayFrame& frame, Element& e, Rect box, float opacity, float k) {
  if (!e._mesh) e._mesh = std::make_unique<MeshWriter>();
  const Vector2 size{e._layout.Width, e._layout.Height};
  PlacedMesh& placed = e._placed;
  if (e._repaint || size != e._paintedSize || k != e._paintedScale) {
    e._mesh->Clear();
    e._repaint = false;
    e._paintedSize = size;
    e._paintedScale = k;
    placed.Current = false;
    Painter painter(*e._mesh);
    if (!_painterScratch) _painterScratch = std::make_unique<Painter>(*e._mesh);
    painter.SwapScratch(*_painterScratch);
    painter.Fringe = 1.0f / k;
    painter.Tolerance = 0.1f / k;
    try {
      e._paint(painter);
    } catch (const std::exception& fault) {
      Log::Error("UI", "The painter of " + e.Path() + " threw: " + fault.what());
    }
    painter.SwapScratch(*_painterScratch);
  }
  const MeshWriter& mesh = *e._mesh;
  const Vector2 origin{e._layout.X, e._layout.Y};
  const std::size_t vertexCount = mesh.VertexCount();
  const std::size_t indexCount = mesh.Indices().size();
  const std::size_t runCount = mesh.Sections().size();
  KeptMeshes& kept = Kept();
  OverlayVertex* vertices = nullptr;
  std::uint32_t* indices = nullptr;
  PlacedRun* runs = nullptr;
  if (kept.Claim(placed, vertexCount, indexCount, runCount)) {
    vertices = kept.Vertices.data() + placed.FirstVertex;
    indices = kept.Indices.data() + placed.FirstIndex;
    runs = kept.Runs.data() + placed.FirstRun;
    if (!placed.Current || origin != placed.Origin || k != placed.Scale ||
        opacity != placed.Opacity) {
      Place(mesh, origin, k, opacity, vertices, indices, runs);
      placed.Current = true;
      placed.Origin = origin;
      placed.Scale = k;
      placed.Opacity = opacity;
    }
  } else {
    SharedScratch& scratch = Scratch();
    scratch.MeshVertices.resize(vertexCount);
    scratch.MeshIndices.resize(indexCount);
    scratch.MeshRuns.resize(runCount);
    vertices = scratch.MeshVertices.data();
    indices = scratch.MeshIndices.data();
    runs = scratch.MeshRuns.data();
    Place(mesh, origin, k, opacity, vertices, indices, runs);
  }
  const auto sections = mesh.Sections();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const MeshWriter::Section& section = sections[s];
    if (section.IndexCount == 0) continue;
    TexturePtr picture;
    if (!section.Picture.empty()) {
      if (_images) picture = _images(section.Picture);
      if (!picture) continue;
    }
    const PlacedRun& run = runs[s];
    if (run.IndexCount == 0) continue;
    frame.AddMesh(_path, box, {vertices + run.FirstVertex, run.VertexCount},
                  {indices + run.FirstIndex, run.IndexCount}, picture);
  }
}

}  // namespace platform::ui
