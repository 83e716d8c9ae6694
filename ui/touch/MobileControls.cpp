#include "ui/touch/MobileControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/input/LocalPlayerInput.h"
#include "game/input/touch/TouchTargeting.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/core/HubSeams.h"
#include "presentation/core/UiPalette.h"
#include "presentation/effects/EffectLook.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/tuning/TuningCore.h"
#include "ui/hud/HudAbilities.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/overlays/CalloutIcon.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

void RegisterTouchStyles();

void MobileControls::RegisterStyles() { RegisterTouchStyles(); }

using platform::Rect;
using platform::Vector2;
using platform::ui::Element;
using platform::ui::Length;
using platform::ui::PickingMode;
using presentation::UiPalette;
namespace EffectLook = presentation::EffectLook;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float StickHalf = 61.0f;
constexpr std::array<std::string_view, 6> Captions{"ATK", "1", "2", "3", "DASH", "ULT"};
constexpr std::array<float, 6> Halves{61.0f, 44.0f, 44.0f, 44.0f, 44.0f, 48.0f};
constexpr float InteractionHalf = 50.0f;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Vector2 Polar(float radius, float degrees) noexcept {
  const float r = degrees * Pi / 180.0f;
  return {320.0f + std::cos(r) * radius, 320.0f + std::sin(r) * radius};
}

Vector2 Mirror(Vector2 p, bool mirrored) noexcept {
  return mirrored ? Vector2{460.0f - p.x, p.y} : p;
}

bool Positive(const Rect& r) noexcept { return r.Width > 0.0f && r.Height > 0.0f; }

float SquaredDistance(Vector2 a, Vector2 b) noexcept {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

void Place(Element& e, Vector2 topLeft) {
  e.SetStyle("left", Length::Px(topLeft.x));
  e.SetStyle("top", Length::Px(topLeft.y));
  e.SetStyle("right", Length::Auto());
  e.SetStyle("bottom", Length::Auto());
}

void Show(Element& e, bool shown) {
  e.SetStyle("display", shown ? platform::ui::Display::Flex : platform::ui::Display::None);
}

bool Displayed(const Element& e) noexcept {
  for (const Element* at = &e; at != nullptr; at = at->Parent())
    if (at->Resolved().DisplayMode == platform::ui::Display::None) return false;
  return true;
}

// The device's cut-outs, read once per frame, and their panel form.
struct CutoutCache {
  int Frame = -1;
  const Rect* Storage = nullptr;
  std::vector<Rect> Device;
  std::vector<Rect> Source;
  std::shared_ptr<const std::vector<Rect>> Panel = std::make_shared<std::vector<Rect>>();
  Vector2 PanelSize{0.0f};
  Vector2 ScreenSize{0.0f};
};

CutoutCache& Cache() {
  static CutoutCache cache;
  return cache;
}

}  // namespace

std::function<double()> MobileControls::DefaultClock() {
  return [] { return platform::Time::UnscaledTimeAsDouble(); };
}

std::size_t MobileControls::Checked(int index) {
  if (index < 0 || index > 5)
    throw platform::ArgumentOutOfRangeError("index", std::to_string(index),
                                            "an action index is 0 to 5");
  return static_cast<std::size_t>(index);
}

Element& MobileControls::Child(Element& parent, std::string_view css) {
  auto child = std::make_unique<Element>();
  child->AddClass(css);
  child->SetPicking(PickingMode::Ignore);
  return parent.Add(std::move(child));
}

MobileControls::MobileControls(game::LocalPlayerInput* input, std::function<double()> aimTime)
    : Element("mobile-controls"),
      _input(input),
      _aimTime(std::move(aimTime)),
      _pingGesture(game::CalloutThresholds::Touch(1.0f)) {
  if (input == nullptr)
    throw platform::ArgumentError(
        "input: the on-screen controls need the local input they write touches into");
  if (!_aimTime)
    throw platform::ArgumentError(
        "aimTime: the on-screen controls need a clock for the ping's gesture and cool-down");
  AddClass("mobile-controls");
  SetPicking(PickingMode::Ignore);
  _runner = input->GameObject().GetComponent<game::SimRunner>();
  for (const auto& component : input->GameObject().Components())
    if (dynamic_cast<const presentation::IHubFlow*>(component.get()) != nullptr) {
      _hubFlow = component.get();
      break;
    }

  _safe = &Child(*this, "mobile-safe");
  const auto hit = [this](const Element& control) {
    return [this, &control](Vector2 local) { return HitAllowed(control, local); };
  };

  _movement = &_safe->Make<MobilePointerControl>("mobile-movement");
  _movement->AddClass("mobile-move-zone");
  _movement->Hit = hit(*_movement);
  _stick = &Child(*_movement, "mobile-stick");
  _stick->SetName("mobile-stick");
  _stick->SetStyle("background-color",
                   platform::Color{UiPalette::SlateGlass.r, UiPalette::SlateGlass.g,
                                   UiPalette::SlateGlass.b, 0.35f});
  _thumb = &Child(*_stick, "mobile-thumb");
  _thumb->SetName("mobile-thumb");
  _thumb->SetStyle("background-color",
                   platform::Color{UiPalette::Sandstone.r, UiPalette::Sandstone.g,
                                   UiPalette::Sandstone.b, 0.32f});
  {
    Element& caption = _stick->Add(Kit::Card("mobile-move-caption"));
    caption.SetPicking(PickingMode::Ignore);
    caption.Add(Kit::Text("mobile-move-label", "MOVE"));
  }
  _movement->OnBegan([this](int, Vector2 at) { StickBegin(at); });
  _movement->OnMoved([this](int, Vector2 at) { StickMove(at); });
  _movement->OnEnded([this](int, Vector2) { StickEnd(); });
  _movement->OnCancelled([this](int, Vector2) { StickEnd(); });

  _actions = &Child(*_safe, "mobile-actions");
  _actions->SetName("mobile-actions");
  _facetActions = &Child(*_safe, "mobile-actions");
  _facetActions->SetName("mobile-facet-actions");

  for (int i = 0; i < 6; ++i) {
    const auto at = static_cast<std::size_t>(i);
    auto control = std::make_unique<MobilePointerControl>("mobile-" + Lower(Names[at]));
    control->AddClass("mobile-control");
    control->AddClass("mobile-control-" + std::to_string(i));
    MobilePointerControl& c = *control;
    c.Hit = hit(c);
    _slots[at] = &c.Make<SlotElement>("");
    _aimRings[at] = &Child(c, "mobile-aim-ring");
    _aimThumbs[at] = &Child(*_aimRings[at], "mobile-aim-thumb");
    Show(*_aimRings[at], false);
    Element& caption = c.Add(Kit::Card("mobile-control-caption"));
    caption.SetPicking(PickingMode::Ignore);
    caption.Add(Kit::Text("mobile-control-label", Captions[at]));
    _controls[at] = &static_cast<MobilePointerControl&>(_actions->Add(std::move(control)));
    if (i != 4) {
      _facetHosts[at] = &Child(*_facetActions, "mobile-facet-host");
      _slots[at]->MountTouchFacets(*_facetHosts[at], i == 0);
    }
    c.OnBegan([this, i](int pointer, Vector2 where) { AimBegin(i, pointer, where); });
    c.OnMoved([this](int pointer, Vector2 where) { AimMove(pointer, where); });
    c.OnEnded([this](int pointer, Vector2 where) { AimEnd(pointer, where); });
    c.OnCancelled([this, i](int pointer, Vector2) {
      if (game::LocalPlayerInput* in = _input.Get()) in->Touch().Cancel(pointer);
      _aims.erase(pointer);
      _controls[static_cast<std::size_t>(i)]->RemoveClass("mobile-control--aiming");
      Show(*_aimRings[static_cast<std::size_t>(i)], false);
    });
  }

  _ping = &_actions->Make<MobilePointerControl>("mobile-ping");
  _ping->SetTooltip("Ping");
  _ping->AddClass("mobile-ping");
  _pingHalo = &Child(*_ping, "mobile-ping-halo");
  auto glyph = std::make_unique<CalloutIcon>(sim::Callout::Ping);
  glyph->AddClass("mobile-ping-glyph");
  glyph->SetPicking(PickingMode::Ignore);
  _pingGlyph = &_ping->Add(std::move(glyph));
  _ping->OnEnded([this](int, Vector2 at) {
    const Rect box = _ping->Layout();
    if (box.Width > 0.0f) {
      const Vector2 local = _ping->PanelToLocal(at) - Vector2{box.X, box.Y};
      const float r = std::min(box.Width, box.Height) * 0.5f;
      if (SquaredDistance(local, {box.Width * 0.5f, box.Height * 0.5f}) > r * r) return;
    }
    TogglePing();
  });

  _surface = &_safe->Make<MobilePointerControl>("mobile-callout-surface");
  _surface->AddClass("mobile-callout-surface");
  _surface->Hit = [this](Vector2 local) {
    const Rect box = _surface->Layout();
    const Vector2 at{local.x + box.X, local.y + box.Y};
    if (OverPing(at)) return false;
    return !(HudTarget && HudTarget(at));
  };
  Show(*_surface, false);
  _surface->OnBegan([this](int pointer, Vector2 at) { SurfaceBegin(pointer, at); });
  _surface->OnMoved([this](int, Vector2 at) { _pingGesture.Move({at.x, -at.y}, _aimTime()); });
  _surface->OnEnded([this](int pointer, Vector2 at) { SurfaceEnd(pointer, at); });
  _surface->OnCancelled([this](int, Vector2) { _pingGesture.Cancel(); });

  _cancel = &Child(*_safe, "mobile-cancel");
  _cancel->SetName("mobile-cancel");
  _cancel->Add(Kit::Text("mobile-cancel-label", "Cancel"));
  Show(*_cancel, false);

  auto feedback = std::make_unique<platform::ui::Label>();
  feedback->AddClass("mobile-feedback");
  feedback->SetPicking(PickingMode::Ignore);
  _feedback = &static_cast<platform::ui::Label&>(_safe->Add(std::move(feedback)));

  _navigation = &Child(*_safe, "mobile-navigation");
  _navigation->SetName("mobile-navigation");
  SkillsButton = &AddNavigation(
      "SKILLS",
      [this] {
        if (game::LocalPlayerInput* in = _input.Get()) in->RequestTree();
      },
      false);
  AddNavigation(
      "MENU",
      [this] {
        if (game::LocalPlayerInput* in = _input.Get()) in->RequestCancel();
      },
      true);

  auto interaction = Kit::Button("Interact", [this] {
    if (game::LocalPlayerInput* in = _input.Get()) in->RequestInteract();
  });
  interaction->SetName("mobile-interact");
  interaction->AddClass("mobile-interact");
  _interaction = &static_cast<KitButton&>(_actions->Add(std::move(interaction)));
  Show(*_interaction, false);

  LayoutOrbit(false);
  input->TouchCleared = [this] { OnTouchCleared(); };
  input->Interrupted = [this] { ClearPointers(); };
}

MobileControls::~MobileControls() { Dispose(); }

KitButton& MobileControls::AddNavigation(std::string_view text, std::function<void()> callback,
                                         bool menu) {
  auto button = Kit::Button(text, std::move(callback));
  button->SetName("mobile-nav-" + Lower(text));
  button->SetTooltip(text == "SKILLS" ? "Skill tree" : "Menu");
  button->AddClass("mobile-nav-button");
  auto glyph = std::make_unique<Element>("mobile-nav-glyph");
  glyph->AddClass("mobile-nav-glyph");
  glyph->SetPicking(PickingMode::Ignore);
  glyph->OnPaint([menu](platform::ui::Painter& p) { DrawNavigationIcon(p, menu); });
  button->Insert(std::min<std::size_t>(2, button->ChildCount()), std::move(glyph));
  button->TextLabel().AddClass("mobile-nav-label");
  return static_cast<KitButton&>(_navigation->Add(std::move(button)));
}

void MobileControls::DrawNavigationIcon(platform::ui::Painter& p, bool menu) {
  p.LineWidth = 2.0f;
  p.StrokeColor = UiPalette::Sandstone;
  if (menu) {
    for (float y : {9.0f, 18.0f, 27.0f}) {
      p.BeginPath();
      p.MoveTo({6.0f, y});
      p.LineTo({30.0f, y});
      p.Stroke();
    }
    return;
  }
  p.BeginPath();
  p.MoveTo({18.0f, 8.0f});
  p.LineTo({8.0f, 26.0f});
  p.MoveTo({18.0f, 8.0f});
  p.LineTo({28.0f, 26.0f});
  p.Stroke();
  p.FillColor = UiPalette::Slate;
  for (Vector2 at : {Vector2{18.0f, 8.0f}, Vector2{8.0f, 26.0f}, Vector2{28.0f, 26.0f}}) {
    p.BeginPath();
    for (int k = 0; k < 6; ++k) {
      const float a = static_cast<float>(k) * Pi / 3.0f;
      const Vector2 corner{at.x + 4.0f * std::cos(a), at.y + 4.0f * std::sin(a)};
      if (k == 0)
        p.MoveTo(corner);
      else
        p.LineTo(corner);
    }
    p.ClosePath();
    p.Fill();
    p.Stroke();
  }
}

// --- Geometry ---

Vector2 MobileControls::OrbitCentre(int index, bool mirrored) {
  Vector2 p{};
  switch (Checked(index)) {
    case 0:
      p = {320.0f, 320.0f};
      break;
    case 4:
      p = Polar(168.0f, 165.0f);
      break;
    case 5:
      p = Polar(270.0f, 265.0f);
      break;
    default:
      p = Polar(168.0f, 165.0f + 40.0f * static_cast<float>(index));
      break;
  }
  return Mirror(p, mirrored);
}

Vector2 MobileControls::InteractionCentre(bool mirrored) noexcept {
  return Mirror(Polar(270.0f, 225.0f), mirrored);
}

Vector2 MobileControls::PingCentre(bool mirrored) noexcept {
  return Mirror(Polar(270.0f, 185.0f), mirrored);
}

Vector2 MobileControls::FanPoint(float degrees, float distance) noexcept {
  return Polar(distance, degrees);
}

float MobileControls::HalfSize(int index) { return Halves[Checked(index)]; }

void MobileControls::LayoutOrbit(bool mirrored) {
  if (_orbitLaidOut && _orbitMirrored == mirrored) return;
  _orbitLaidOut = true;
  _orbitMirrored = mirrored;
  for (Element* box : {_actions, _facetActions})
    box->SetStyleText(mirrored ? "transform-origin: 0% 100%;" : "transform-origin: 100% 100%;");
  const Vector2 interaction = InteractionCentre(mirrored);
  Place(*_interaction, interaction - Vector2{InteractionHalf, InteractionHalf});
  const Vector2 ping = PingCentre(mirrored);
  Place(*_ping, ping - Vector2{PingRadius, PingRadius});
  for (int i = 0; i < 6; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const float half = Halves[at];
    const Vector2 corner = OrbitCentre(i, mirrored) - Vector2{half, half};
    Place(*_controls[at], corner);
    if (Element* host = _facetHosts[at]) {
      Place(*host, corner);
      host->SetStyle("width", Length::Px(half * 2.0f));
      host->SetStyle("height", Length::Px(half * 2.0f));
    }
  }
}

Rect MobileControls::DeviceSafeArea() { return platform::Screen::SafeArea(); }

std::span<const Rect> MobileControls::DeviceCutouts() {
  CutoutCache& cache = Cache();
  const int frame = platform::Time::FrameCount();
  // The platform keeps its storage while the cut-outs stand, so new storage
  // is a new set even within a frame (or in a restarted process).
  const std::span<const Rect> device = platform::Screen::Cutouts();
  if (cache.Frame != frame || device.data() != cache.Storage ||
      device.size() != cache.Device.size()) {
    cache.Frame = frame;
    cache.Storage = device.data();
    cache.Device.assign(device.begin(), device.end());
  }
  return cache.Device;
}

Rect MobileControls::SafeAreaBounds(Rect area, Vector2 panelSize, Vector2 screenSize) noexcept {
  const float kx = panelSize.x / std::max(1.0f, screenSize.x);
  const float ky = panelSize.y / std::max(1.0f, screenSize.y);
  return {area.X * kx, (screenSize.y - (area.Y + area.Height)) * ky, area.Width * kx,
          area.Height * ky};
}

std::shared_ptr<const std::vector<Rect>> MobileControls::PanelCutouts(Vector2 panelSize) {
  const std::span<const Rect> device = DeviceCutouts();
  CutoutCache& cache = Cache();
  const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                       static_cast<float>(platform::Screen::Height())};
  const bool same =
      SquaredDistance(panelSize, cache.PanelSize) <= 1e-10f &&
      SquaredDistance(screen, cache.ScreenSize) <= 1e-10f &&
      std::equal(device.begin(), device.end(), cache.Source.begin(), cache.Source.end());
  if (same) return cache.Panel;
  cache.PanelSize = panelSize;
  cache.ScreenSize = screen;
  cache.Source.assign(device.begin(), device.end());
  auto converted = std::make_shared<std::vector<Rect>>();
  converted->reserve(device.size());
  for (const Rect& r : device) converted->push_back(SafeAreaBounds(r, panelSize, screen));
  cache.Panel = std::move(converted);
  return cache.Panel;
}

void MobileControls::FitGameplay(Element& element, bool touch) {
  const Element* parent = element.Parent();
  const Vector2 size =
      parent != nullptr ? Vector2{parent->Layout().Width, parent->Layout().Height} : Vector2{0.0f};
  Rect area{0.0f, 0.0f, size.x, size.y};
  if (touch) {
    const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                         static_cast<float>(platform::Screen::Height())};
    area = GameplayBounds(DeviceSafeArea(), size, screen);
  }
  element.SetStyle("left", Length::Px(area.X));
  element.SetStyle("top", Length::Px(area.Y));
  element.SetStyle("right", Length::Px(size.x - area.XMax()));
  element.SetStyle("bottom", Length::Px(size.y - area.YMax()));
}

MobileControls::Insets MobileControls::ControlEdgeInsets(Rect safe, Vector2 panelSize, float s) {
  const float bottomGap = std::max(0.0f, panelSize.y - (safe.Y + safe.Height));
  const float leftGap = std::max(0.0f, safe.X);
  const float rightGap = std::max(0.0f, panelSize.x - (safe.X + safe.Width));
  const float v = std::max(150.0f * s + bottomGap, 140.0f * s + std::max(leftGap, rightGap));
  return {v, v, 150.0f * s};
}

MobileControls::Insets MobileControls::ControlInsetsWithCutouts(Rect safe, Vector2 panelSize,
                                                                float s,
                                                                std::span<const Rect> cutouts,
                                                                bool mirrored) {
  if (std::none_of(cutouts.begin(), cutouts.end(), Positive))
    return ControlEdgeInsets(safe, panelSize, s);
  const float bottomGap = std::max(0.0f, panelSize.y - (safe.Y + safe.Height));
  float r = 150.0f * s + bottomGap;
  const float baseY = safe.Y + safe.Height - 150.0f * s;
  struct Piece {
    Vector2 Offset;
    float Half;
    bool Cluster;
  };
  std::array<Piece, 9> pieces{};
  pieces[0] = {{0.0f, 0.0f}, StickHalf * s, false};
  for (int i = 0; i < 6; ++i)
    pieces[static_cast<std::size_t>(i) + 1] = {
        (OrbitCentre(i, false) - Vector2{320.0f, 320.0f}) * s,
        Halves[static_cast<std::size_t>(i)] * s, true};
  pieces[7] = {(InteractionCentre(false) - Vector2{320.0f, 320.0f}) * s, InteractionHalf * s, true};
  pieces[8] = {(PingCentre(false) - Vector2{320.0f, 320.0f}) * s, PingRadius * s, true};
  const float gap = 24.0f * s;
  for (std::size_t pass = 0; pass <= cutouts.size(); ++pass) {
    for (const Rect& c : cutouts) {
      if (!Positive(c)) continue;
      for (const Piece& piece : pieces) {
        // The cluster is on the right unless mirrored; the stick opposite it.
        const bool right = piece.Cluster != mirrored;
        const float dx = piece.Offset.x, dy = piece.Offset.y, o = piece.Half;
        // On the left the frame is mirrored, so the offset flips.
        const float cx = right ? panelSize.x - r + dx : r - dx;
        const float cy = baseY + dy;
        const bool overlaps = cx + o > c.X - gap && cx - o < c.XMax() + gap && cy + o > c.Y - gap &&
                              cy - o < c.YMax() + gap;
        if (!overlaps) continue;
        r = right ? panelSize.x - c.X + dx + o + gap : c.XMax() + dx + o + gap;
      }
    }
  }
  return {r, r, 150.0f * s};
}

Rect MobileControls::CornerBounds(Rect safe, Vector2 panelSize, Rect footprint,
                                  std::span<const Rect> cutouts) {
  const float rightGap = std::max(0.0f, panelSize.x - (safe.X + safe.Width));
  float left = 48.0f, right = 48.0f;
  if (std::any_of(cutouts.begin(), cutouts.end(), Positive)) {
    const Rect grown{footprint.X - 12.0f, footprint.Y - 12.0f, footprint.Width + 24.0f,
                     footprint.Height + 24.0f};
    for (const Rect& c : cutouts) {
      if (!Positive(c)) continue;
      const bool overlaps =
          c.X < grown.XMax() && c.XMax() > grown.X && c.Y < grown.YMax() && c.YMax() > grown.Y;
      if (!overlaps) continue;
      if (c.X + c.Width * 0.5f < panelSize.x * 0.5f)
        left = std::max(left, std::max(safe.X, c.XMax()));
      else
        right = std::max(right, std::max(rightGap, panelSize.x - c.X));
    }
  } else {
    left = std::max(48.0f, safe.X);
    right = std::max(48.0f, rightGap);
  }
  return {left, safe.Y, std::max(0.0f, panelSize.x - left - right), safe.Height};
}

Vector2 MobileControls::PanelSize() const noexcept {
  const Element* base = Parent() != nullptr ? Parent() : this;
  return {base->Layout().Width, base->Layout().Height};
}

void MobileControls::LayoutPass() {
  const float s = game::Preferences::TouchScale();
  const float opacity = game::Preferences::TouchOpacity();
  const bool mirrored = game::Preferences::TouchMirrored();
  Show(*_cancel, false);
  _cancel->SetStyle("width", Length::Px(72.0f * s));
  _cancel->SetStyle("height", Length::Px(72.0f * s));
  if (_cancel->ChildCount() > 0) _cancel->Child(0).SetStyle("font-size", 20.0f * s);
  _cancel->SetStyle("opacity", opacity);
  _safe->EnableClass("mobile-safe--mirrored", mirrored);
  LayoutOrbit(mirrored);
  for (Element* box : {_actions, _facetActions}) box->SetStyle("scale", Vector2{s, s});
  _actions->SetStyle("opacity", opacity);
  _movement->SetStyle("opacity", opacity);
  _stick->SetStyle("scale", Vector2{s, s});
  if (!_hasGeometry) _edgeInsets = {150.0f * s, 150.0f * s, 150.0f * s};

  const Vector2 panel = PanelSize();
  if (panel.x > 0.0f && panel.y > 0.0f) {
    const Vector2 screen{static_cast<float>(platform::Screen::Width()),
                         static_cast<float>(platform::Screen::Height())};
    const Rect safe = GameplayBounds(DeviceSafeArea(), panel, screen);
    std::shared_ptr<const std::vector<Rect>> cutouts = PanelCutouts(panel);
    const bool same = _hasGeometry && safe == _lastSafeArea &&
                      SquaredDistance(panel, _lastPanelSize) <= 1e-10f && s == _lastScale &&
                      mirrored == _lastMirror && cutouts == _lastCutouts;
    if (!same) {
      if (_hasGeometry)
        if (game::LocalPlayerInput* in = _input.Get()) in->ClearTouch();
      _hasGeometry = true;
      _lastSafeArea = safe;
      _lastPanelSize = panel;
      _lastScale = s;
      _lastMirror = mirrored;
      _lastCutouts = cutouts;
      _safe->SetStyle("left", Length::Px(0.0f));
      _safe->SetStyle("top", Length::Px(safe.Y));
      _safe->SetStyle("width", Length::Px(panel.x));
      _safe->SetStyle("height", Length::Px(safe.Height));
      _edgeInsets = ControlInsetsWithCutouts(safe, panel, s, *cutouts, mirrored);
      const Rect footprint{panel.x - 600.0f, safe.Y + 24.0f, 576.0f, 224.0f};
      const Rect band = CornerBounds(safe, panel, footprint, *cutouts);
      const float rightInset = panel.x - band.XMax();
      _navigation->SetStyle("right", Length::Px(rightInset + 24.0f));
    }
  }
  const Length automatic = Length::Auto();
  for (Element* box : {_actions, _facetActions}) {
    box->SetStyle("left", mirrored ? Length::Px(_edgeInsets.X - 140.0f * s) : automatic);
    box->SetStyle("right", mirrored ? automatic : Length::Px(_edgeInsets.Y - 140.0f * s));
    box->SetStyle("bottom", Length::Px(_edgeInsets.Z - 140.0f * s));
  }
}

void MobileControls::RestStick() {
  const bool mirrored = game::Preferences::TouchMirrored();
  _stick->SetStyle("top", Length::Auto());
  _stick->SetStyle("left", mirrored ? Length::Auto() : Length::Px(_edgeInsets.X - StickHalf));
  _stick->SetStyle("right", mirrored ? Length::Px(_edgeInsets.Y - StickHalf) : Length::Auto());
  _stick->SetStyle("bottom", Length::Px(_edgeInsets.Z - StickHalf));
}

// --- Stick ---

void MobileControls::StickBegin(Vector2 at) {
  _moveStart = at;
  const Vector2 local =
      _movement->PanelToLocal(at) - Vector2{_movement->Layout().X, _movement->Layout().Y};
  Place(*_stick, local - Vector2{StickHalf, StickHalf});
  StickMove(at);
}

void MobileControls::StickMove(Vector2 at) {
  game::LocalPlayerInput* in = _input.Get();
  if (in == nullptr) return;
  const float s = game::Preferences::TouchScale();
  const float rim = StickHalf * s;
  Vector2 delta = at - _moveStart;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  if (length > rim) delta = delta * (rim / length);
  _thumb->SetStyle("translate", Vector2{delta.x / s, delta.y / s});
  const float ratio = std::min(length, rim) / rim;
  if (ratio < 0.15f) {
    in->Touch().SetMove(sim::Vec2::Zero);
    return;
  }
  const sim::Vec2 ground = ProjectDelta(delta);
  const sim::Vec2 unit = ground.Normalized();
  const sim::SimScalar k = sim::FromSingle(ratio);
  in->Touch().SetMove({unit.X * k, unit.Y * k});
}

void MobileControls::StickEnd() {
  if (game::LocalPlayerInput* in = _input.Get()) in->Touch().SetMove(sim::Vec2::Zero);
  _thumb->SetStyle("translate", Vector2{0.0f, 0.0f});
  RestStick();
}

sim::Vec2 MobileControls::ProjectDelta(Vector2 delta) const {
  const Vector2 panel = PanelSize();
  const game::LocalPlayerInput* in = _input.Get();
  if (ViewCamera != nullptr && _player != nullptr && in != nullptr && panel.x > 0.0f &&
      panel.y > 0.0f)
    return in->ProjectTouchDelta(ViewCamera, delta.x, delta.y, panel.x, panel.y);
  return {sim::FromSingle(delta.x * 4.0f), sim::FromSingle(-delta.y * 4.0f)};
}

// --- Hit tests ---

bool MobileControls::HitAllowed(const Element& control, Vector2 local) const {
  return !OverHudWhileArmed(control, local);
}

bool MobileControls::OverHudWhileArmed(const Element& control, Vector2 local) const {
  if (!_armed || !HudTarget) return false;
  const Rect box = control.Layout();
  return HudTarget({local.x + box.X, local.y + box.Y});
}

bool MobileControls::OverPing(Vector2 at) const {
  if (!Displayed(*_ping)) return false;
  const Vector2 local = _ping->PanelToLocal(at) - Vector2{_ping->Layout().X, _ping->Layout().Y};
  return _ping->ContainsPoint(local);
}

// --- Refresh ---

void MobileControls::BindLoop(const game::GameLoop* loop) {
  if (loop == _boundLoop) return;
  _boundLoop = loop;
  if (game::LocalPlayerInput* in = _input.Get()) in->ClearTouch();
}

sim::AbilityId MobileControls::Ability(int index) const {
  const std::size_t at = Checked(index);
  if (_player == nullptr) return sim::AbilityId::None;
  if (index < 4) return _player->Slots[at];
  if (index == 4) return sim::AbilityId::None;
  if (_world == nullptr || !_world->Run) return sim::AbilityId::None;
  const sim::RunPlayer* member = _world->Run->For(_player->Id);
  return member != nullptr ? member->Ultimate : sim::AbilityId::None;
}

void MobileControls::Refresh(const sim::SimWorld* world, const sim::PlayerState* player,
                             bool blocked, bool previewSettings) {
  if (_disposed) return;
  RefreshInteraction(world, player, blocked);
  _world = world;
  _player = player;
  game::LocalPlayerInput* in = _input.Get();
  const bool touch = in != nullptr && in->TouchEnabled();
  const bool present = world != nullptr && player != nullptr && touch;
  const bool alive = present && player->Alive();
  const bool wasDowned = _downed;
  bool usable = false, touchBlocked = true, hidden = true;
  _shown = _pingable = _downed = false;
  if (present && alive && !previewSettings) {
    if (!blocked) {
      _shown = _pingable = usable = true;
      touchBlocked = hidden = false;
    }
  } else if (present && alive) {
    hidden = false;
  } else if (present && !blocked && !previewSettings) {
    _pingable = _downed = true;
  }
  if (wasDowned && usable) DisarmPing();
  if (touch && in != nullptr) in->SetTouchBlocked(touchBlocked);
  if (!_pingable)
    ClearPointers();
  else if (!usable)
    ClearCombatPointers();

  _movement->SetEnabled(usable);
  _interaction->SetEnabled(usable);
  _ping->SetEnabled(_pingable);
  _surface->SetEnabled(_pingable);
  _navigation->SetEnabled(!previewSettings);
  Show(*_navigation, !(blocked && !previewSettings));
  Show(*this, touch);
  Show(*_safe, touch);
  Show(*_actions, !hidden || _downed);
  Show(*_facetActions, !hidden);
  Show(*_movement, !hidden);

  LayoutPass();
  if (!_movement->Captured()) RestStick();

  if (_downed) {
    for (MobilePointerControl* c : _controls) Show(*c, false);
    Show(*_interaction, false);
    Show(*_ping, true);
    RefreshPing(world, player);
    return;
  }
  if (hidden) return;

  in->SetTouchCasterPosition(player->Position);
  RefreshSlots(*world, *player);
  bool needsCancel = false, live = false;
  _aimPreview.Clear();
  for (auto& [pointer, gesture] : _aims) {
    UpdateAim(gesture);
    if (gesture.Cancelled) continue;
    live = true;
    needsCancel = needsCancel || (gesture.Index != 0 && !gesture.Steers);
  }
  Show(*_cancel, needsCancel && _cancelAvailable);
  Show(*_ping, _aims.empty());
  RefreshPing(world, player);
  if (!live && player->ChannelEffectId != 0) {
    sim::AbilityDef channelled;
    if (AbilityDefFor(player->ChannelSlot, channelled))
      in->Touch().SetAim(game::TouchTargeting::Along(player->Position, _lastDirection, channelled),
                         true);
  }

  game::TouchInputState& state = in->Touch();
  if (state.RejectedReleases != _rejections) {
    _rejections = state.RejectedReleases;
    _feedbackUntil = platform::Time::UnscaledTimeAsDouble() + 1.0;
  }
  const bool feedback = platform::Time::UnscaledTimeAsDouble() < _feedbackUntil;
  _feedback->SetText(feedback ? FeedbackText : std::string_view{});
}

void MobileControls::RefreshSlots(const sim::SimWorld& world, const sim::PlayerState& player) {
  std::optional<float> renderTick;
  if (_boundLoop != nullptr && !_boundLoop->OwnsSimulation())
    renderTick = _boundLoop->WarningTick();
  const sim::RunPlayer* member = world.Run ? world.Run->For(player.Id) : nullptr;
  for (int i = 0; i < 4; ++i) {
    const auto at = static_cast<std::size_t>(i);
    MobilePointerControl& control = *_controls[at];
    SlotElement& slot = *_slots[at];
    const sim::AbilityId id = player.Slots[at];
    const bool has = id != sim::AbilityId::None;
    if (!has) control.CancelPointer();
    control.SetEnabled(has && _shown);
    control.EnableClass("mobile-control--empty", !has);
    Show(control, has || i == 0);
    const sim::Element element =
        has ? sim::KitsQueries::ElementOf(world, player, sim::AbilityCatalog::Get(id))
            : sim::Element::None;
    HudAbilities::ShowKit(slot, member, id, element, Icons);
    const bool b = player.ChannelEffectId != 0 && player.ChannelSlot != i;
    slot.Apply(SlotStates::Pick(HudModel::Input(world, player, i, b, renderTick)));
  }

  MobilePointerControl& dash = *_controls[4];
  if (RunIconTable != nullptr) _slots[4]->SetIcon(RunIconTable->Dash());
  const HudModel::DashView dashView = HudModel::Dash(world, player, renderTick);
  const float seconds = sim::ToSingle(sim::Builds::DashRechargeSeconds(world, player.Id));
  _slots[4]->Apply(SlotStates::Pick(HudModel::DashInput(dashView, seconds, false)));
  const bool dashReady = _shown && player.DashCharges > 0 && world.Tick >= player.DashEndTick;
  if (!dashReady) dash.CancelPointer();
  dash.SetEnabled(dashReady);
  Show(dash, true);

  MobilePointerControl& ult = *_controls[5];
  const sim::AbilityId ultimate = member != nullptr ? member->Ultimate : sim::AbilityId::None;
  const bool hasUltimate = ultimate != sim::AbilityId::None;
  ult.SetEnabled(_shown && hasUltimate);
  Show(ult, hasUltimate);
  if (!hasUltimate) ult.CancelPointer();
  SlotElement& ultSlot = *_slots[5];
  if (hasUltimate) {
    if (Icons != nullptr) ultSlot.SetIcon(Icons->For(ultimate, member->UltimateFacet));
    if (Icons != nullptr && member->UltimateFacet != 0)
      ultSlot.SetUltimateFacet(Icons->For(ultimate, member->UltimateFacet),
                               sim::UltimateRules::FacetTier(world.Run.get(), member));
    else
      ultSlot.SetUltimateFacet({}, 0);
    ultSlot.SetElement(sim::KitsQueries::ElementOf(*member, ultimate));
    const float left = HudModel::UltimateAuraLeft(world, player.Id, renderTick);
    const SlotLook look = SlotStates::Pick(HudModel::UltimateInput(player, member, false, left));
    ultSlot.Apply(look);
    _ultimateWaits = HudModel::UltimateWaits(&world, &player, member);
    const bool waits = _ultimateWaits && look.State == SlotState::Ready;
    ultSlot.EnableClass("slot--waits", waits);
    ult.EnableClass(WaitsControlClass, waits);
  } else {
    _ultimateWaits = false;
  }
}

void MobileControls::FlashCastPresses(sim::Buttons pressed) {
  if (pressed == sim::Buttons::None || !_shown) return;
  for (int i = 0; i < 6; ++i) {
    if (i == 4 || !sim::HasAny(pressed & Actions[static_cast<std::size_t>(i)])) continue;
    if (i == 5 && _ultimateWaits) continue;
    _slots[static_cast<std::size_t>(i)]->FlashCastPress();
  }
}

void MobileControls::PulseNotHere(sim::Buttons pressed) {
  if (!_shown || !_ultimateWaits || !sim::HasAny(pressed & sim::Buttons::Ultimate)) return;
  SlotElement& slot = *_slots[5];
  slot.AddClass("slot--not-here");
  slot.Schedule(0.12f, [&slot] { slot.RemoveClass("slot--not-here"); });
}

void MobileControls::RefreshInteraction(const sim::SimWorld* world, const sim::PlayerState* player,
                                        bool blocked) {
  game::SimRunner* runner = _runner.Get();
  std::optional<std::string> label;
  if (runner != nullptr && player != nullptr) {
    game::HubPromptKind hub = game::HubPromptKind::None;
    const presentation::IHubFlow* flow = HubFlow();
    if (runner->Mode() == game::SceneMode::Hub && flow != nullptr) hub = flow->Prompt().Kind;
    const sim::RunPlayer* member =
        world != nullptr && world->Run ? world->Run->For(player->Id) : nullptr;
    const bool rested = member != nullptr && member->Rested;
    const bool unavailable = blocked || !player->Alive() || runner->ScreenOpen() ||
                             runner->Overlays().Any() ||
                             (world != nullptr && world->Run && world->Run->Over) ||
                             (runner->Prompt() == game::Service::Rest && rested);
    label = InteractionLabel(runner->Prompt(), hub, runner->PracticePrompt().Prop, unavailable);
  }
  _interaction->SetText("Interact");
  _interaction->SetTooltip(label.value_or(std::string{}));
  Show(*_interaction, label.has_value() && !_downed);
}

std::optional<std::string> MobileControls::InteractionLabel(game::Service service,
                                                            game::HubPromptKind hub,
                                                            game::PracticeProp practice,
                                                            bool unavailable) {
  using game::HubPromptKind;
  using game::PracticeProp;
  using game::Service;
  if (unavailable) return std::nullopt;
  if (service == Service::Spawner) return "Spawn";
  if (service == Service::Rest) return "Rest";
  if (service == Service::Shop) return "Shop";
  if (practice == PracticeProp::Spawner) return "Spawn";
  if (service == Service::Rack || practice == PracticeProp::Rack) return "Equipment";
  if (practice == PracticeProp::Lever) return "Cooldowns";
  if (practice == PracticeProp::Pedestal) return "Choose class";
  if (practice == PracticeProp::Shrine) return "Reset build";
  if (hub == HubPromptKind::Waystone) return "Party";
  if (hub == HubPromptKind::Companions) return "Configure companions";
  if (hub == HubPromptKind::Wardrobe) return "Change appearance";
  if (hub == HubPromptKind::Pedestal) return "Choose class";
  if (hub == HubPromptKind::Ledger) return "Archive";
  return std::nullopt;
}

const presentation::IHubFlow* MobileControls::HubFlow() const {
  return dynamic_cast<const presentation::IHubFlow*>(_hubFlow.Get());
}

// --- Clearing ---

void MobileControls::ClearCombatPointers() {
  _movement->CancelPointer();
  for (MobilePointerControl* c : _controls) {
    c->CancelPointer();
    c->RemoveClass("mobile-control--aiming");
  }
  _aims.clear();
  _aimPreview.Clear();
  for (Element* ring : _aimRings) Show(*ring, false);
  Show(*_cancel, false);
}

void MobileControls::ClearPointers() {
  ClearCombatPointers();
  _ping->CancelPointer();
  DisarmPing();
}

void MobileControls::OnTouchCleared() {
  if (_downed)
    ClearCombatPointers();
  else
    ClearPointers();
}

void MobileControls::Dispose() {
  if (_disposed) return;
  _disposed = true;
  if (game::LocalPlayerInput* in = _input.Get()) {
    in->TouchCleared = nullptr;
    in->Interrupted = nullptr;
  }
  ClearPointers();
  _aimPreview.Dispose();
}

// --- Aiming ---

namespace {

float Magnitude(Vector2 v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector2 Shortened(Vector2 v, float max) noexcept {
  const float length = Magnitude(v);
  return length > max && length > 0.0f ? v * (max / length) : v;
}

sim::Vec2 UnitOr(sim::Vec2 v, sim::Vec2 fallback) {
  return v == sim::Vec2::Zero ? fallback : v.Normalized();
}

sim::Vec2 Scaled(sim::Vec2 v, float k) {
  const sim::SimScalar f = sim::FromSingle(k);
  return {v.X * f, v.Y * f};
}

bool Overlaps(const Rect& a, const Rect& b) noexcept {
  return a.X < b.XMax() && a.XMax() > b.X && a.Y < b.YMax() && a.YMax() > b.Y;
}

}  // namespace

bool MobileControls::AbilityDefFor(int index, sim::AbilityDef& out) const {
  if (index == 4) {
    out = sim::AbilityDef();
    out.Body = sim::Body::Projectile;
    out.Reach = sim::SimScalar(6);
    return true;
  }
  if (index < 0 || index > 5) return false;
  const sim::AbilityId id = Ability(index);
  if (id == sim::AbilityId::None) return false;
  out = sim::AbilityCatalog::Get(id);
  return true;
}

const MobileControls::AimGesture* MobileControls::AimFor(int pointer) const {
  const auto it = _aims.find(pointer);
  return it != _aims.end() ? &it->second : nullptr;
}

void MobileControls::AimBegin(int index, int pointer, Vector2 position) {
  game::LocalPlayerInput* in = _input.Get();
  sim::AbilityDef ability;
  if (!_shown || in == nullptr || _world == nullptr || _player == nullptr || in->TouchBlocked() ||
      !AbilityDefFor(index, ability))
    return;
  Show(*_ping, false);
  DisarmPing();
  const sim::SimWorld& world = *_world;
  const sim::PlayerState& player = *_player;
  AimGesture g;
  g.Index = index;
  g.Pointer = pointer;
  g.Action = Actions[static_cast<std::size_t>(index)];
  g.Ability = ability;
  g.Landing = g.Current = position;
  g.UntargetedRecast = index < 4 && EffectLook::UntargetedRecast(world, player, index);
  g.Steers = g.UntargetedRecast && EffectLook::SteersChannel(player, index);
  g.RecastId = index < 4 ? EffectLook::RecastId(world, player, index, world.Tick) : 0;
  g.StartWorld = &world;
  g.StartPlayer = &player;
  AimGesture& gesture = _aims.insert_or_assign(pointer, std::move(g)).first->second;
  if (!gesture.UntargetedRecast) RefreshTargeting(gesture);
  const sim::Vec2 start = gesture.UntargetedRecast ? player.AimPoint : Resolve(gesture);

  gesture.Ground = !gesture.UntargetedRecast && index != 4 &&
                   !game::TouchTargeting::Directional(gesture.Targeting) &&
                   !game::TouchTargeting::SelfCentred(gesture.Targeting);
  gesture.Scale = game::Preferences::TouchScale();
  gesture.WheelTravel = gesture.Ground ? 44.0f / game::Preferences::TouchAimSensitivity() : 44.0f;
  gesture.WheelRadius = gesture.WheelTravel + 20.0f;
  if (ViewCamera != nullptr) {
    const platform::Vector3 right = ViewCamera->Transform().Right();
    const sim::Vec2 flat{sim::FromSingle(right.x), sim::FromSingle(right.z)};
    if (flat != sim::Vec2::Zero) gesture.ScreenRight = flat.Normalized();
  }
  gesture.ScreenUp = {-gesture.ScreenRight.Y, gesture.ScreenRight.X};
  if (gesture.Ground) {
    const sim::Vec2 l = start - player.Position;
    const float r = std::max(1e-6f, sim::ToSingle(game::TouchTargeting::Range(gesture.Targeting)));
    const float k = gesture.WheelTravel / r;
    gesture.InitialPin = {k * sim::ToSingle(sim::Vec2::Dot(l, gesture.ScreenRight)),
                          -k * sim::ToSingle(sim::Vec2::Dot(l, gesture.ScreenUp))};
  }
  gesture.WheelCentre = position - gesture.InitialPin * gesture.Scale;
  MobilePointerControl& control = *_controls[static_cast<std::size_t>(index)];
  Element& ring = *_aimRings[static_cast<std::size_t>(index)];
  const Vector2 finger =
      control.PanelToLocal(position) - Vector2{control.Layout().X, control.Layout().Y};
  ring.SetStyle("left", Length::Px(finger.x - gesture.InitialPin.x - gesture.WheelRadius));
  ring.SetStyle("top", Length::Px(finger.y - gesture.InitialPin.y - gesture.WheelRadius));
  ring.SetStyle("width", Length::Px(2.0f * gesture.WheelRadius));
  ring.SetStyle("height", Length::Px(2.0f * gesture.WheelRadius));
  Show(ring, true);
  if (index != 0 && !gesture.Steers) PlaceCancel(gesture.WheelCentre, gesture.WheelRadius);

  game::TouchInputState::ReleasePredicate allowed;
  if (gesture.RecastId != 0) {
    const int recast = gesture.RecastId;
    const sim::SimWorld* startWorld = &world;
    const sim::PlayerState* startPlayer = &player;
    allowed = [this, recast, startWorld, startPlayer, index] {
      if (_world != startWorld || _player != startPlayer || _world == nullptr) return false;
      const game::SimRunner* runner = _runner.Get();
      const int tick =
          std::max(_world->Tick, runner != nullptr ? runner->NextLocalCommandTick() : 0);
      return EffectLook::RecastId(*_world, *_player, index, tick) == recast;
    };
  }
  in->Touch().Begin(pointer, gesture.Action, _aimTime(), start,
                    gesture.UntargetedRecast && !gesture.Steers, std::move(allowed),
                    gesture.RecastId);
  UpdateAim(gesture);
}

void MobileControls::AimMove(int pointer, Vector2 position) {
  const auto it = _aims.find(pointer);
  if (it == _aims.end()) return;
  it->second.Current = position;
  UpdateAim(it->second);
}

void MobileControls::AimEnd(int pointer, Vector2 position) {
  const auto it = _aims.find(pointer);
  if (it == _aims.end()) return;
  AimGesture& gesture = it->second;
  gesture.Current = position;
  UpdateAim(gesture);
  if (game::LocalPlayerInput* in = _input.Get()) {
    const bool cancel = gesture.Steers
                            ? gesture.Dragged
                            : gesture.Cancelled || (gesture.Index != 0 && InCancel(position));
    if (cancel)
      in->Touch().Cancel(pointer);
    else
      in->Touch().End(pointer, _aimTime(), false);
  }
  const auto at = static_cast<std::size_t>(gesture.Index);
  _controls[at]->RemoveClass("mobile-control--aiming");
  Show(*_aimRings[at], false);
  _aims.erase(it);
  if (_aims.empty()) Show(*_cancel, false);
}

void MobileControls::RefreshTargeting(AimGesture& gesture) {
  if (_world == nullptr || _player == nullptr) return;
  if (gesture.TargetingTick == _world->Tick && gesture.CachedWorld == _world &&
      gesture.CachedPlayer == _player)
    return;
  if (gesture.CachedWorld != _world || gesture.CachedPlayer != _player)
    gesture.AssistedTick = INT_MIN;
  gesture.CachedWorld = _world;
  gesture.CachedPlayer = _player;
  gesture.TargetingTick = _world->Tick;
  if (gesture.Index == 4) {
    gesture.Targeting = gesture.Ability;
    return;
  }
  const int slot = gesture.Index < 4 ? gesture.Index : -1;
  gesture.Targeting = EffectLook::Targeting(
      *_world, *_player, gesture.Ability, slot,
      gesture.RecastId != 0 ? std::optional<int>(gesture.RecastId) : std::nullopt);
}

sim::Vec2 MobileControls::Resolve(AimGesture& gesture) {
  const sim::PlayerState& player = *_player;
  if (gesture.Index == 4) {
    const game::LocalPlayerInput* in = _input.Get();
    const sim::Vec2 held = in != nullptr ? in->Touch().HeldMove() : sim::Vec2::Zero;
    const sim::Vec2 direction =
        held != sim::Vec2::Zero ? held.Normalized() : UnitOr(player.Facing, _lastDirection);
    return player.Position + direction * sim::SimScalar(6);
  }
  if (game::TouchTargeting::SelfCentred(gesture.Targeting)) return player.Position;
  if (gesture.AssistedTick != _world->Tick) {
    const game::TouchTarget target =
        game::TouchTargeting::Resolve(*_world, player, gesture.Targeting, _lastDirection);
    gesture.AssistedTick = _world->Tick;
    gesture.TargetId = target.EnemyId;
    gesture.AssistedPoint = target.AimPoint;
  }
  if (gesture.TargetId != 0) return gesture.AssistedPoint;
  if (game::TouchTargeting::Directional(gesture.Targeting))
    return game::TouchTargeting::Along(player.Position, _lastDirection, gesture.Targeting);
  return player.Position;
}

void MobileControls::UpdateAim(AimGesture& gesture) {
  game::LocalPlayerInput* in = _input.Get();
  if (_player == nullptr || _world == nullptr || in == nullptr || gesture.Cancelled) return;
  const sim::PlayerState& player = *_player;
  const auto at = static_cast<std::size_t>(gesture.Index);
  MobilePointerControl& control = *_controls[at];
  if (gesture.RecastId != 0 &&
      EffectLook::RecastId(*_world, player, gesture.Index, _world->Tick) != gesture.RecastId) {
    gesture.Cancelled = true;
    in->Touch().Cancel(gesture.Pointer);
    control.RemoveClass("mobile-control--aiming");
    return;
  }
  const Vector2 delta = gesture.Current - gesture.Landing;
  const float length = Magnitude(delta);
  Element& thumb = *_aimThumbs[at];
  const auto placeThumb = [&](Vector2 v) {
    const Vector2 shown = Shortened(v, gesture.WheelTravel);
    thumb.SetStyle("left", Length::Px(shown.x + gesture.WheelTravel + 20.0f));
    thumb.SetStyle("top", Length::Px(shown.y + gesture.WheelTravel + 20.0f));
  };
  if (gesture.Steers) {
    if (length > 24.0f * gesture.Scale + 0.001f) gesture.Dragged = true;
    control.EnableClass("mobile-control--aiming", gesture.Dragged);
    placeThumb(delta / gesture.Scale);
    if (gesture.Dragged) _lastDirection = UnitOr(ProjectDelta(delta), _lastDirection);
    gesture.Aim = game::TouchTargeting::Along(player.Position, _lastDirection, gesture.Ability);
    in->Touch().Adjust(gesture.Pointer, gesture.Aim, gesture.Dragged, false, true);
    return;
  }
  if (gesture.UntargetedRecast) {
    const bool cancel = InCancel(gesture.Current);
    control.RemoveClass("mobile-control--aiming");
    gesture.Aim = player.AimPoint;
    in->Touch().Adjust(gesture.Pointer, gesture.Aim, false, cancel, false);
    _cancel->EnableClass("mobile-cancel--active", cancel);
    return;
  }
  RefreshTargeting(gesture);
  const bool dash = gesture.Index == 4;
  const bool directional = dash || game::TouchTargeting::Directional(gesture.Targeting);
  const float deadZone = directional ? 24.0f : 12.0f;
  if (length > deadZone * gesture.Scale + 0.001f) gesture.Dragged = true;
  const float range = sim::ToSingle(game::TouchTargeting::Range(gesture.Targeting));
  sim::Vec2 offset{};
  if (directional) {
    const float s = game::Preferences::TouchScale();
    const float k = range * (game::Preferences::TouchAimSensitivity() * length / (44.0f * s));
    const sim::Vec2 ground = ProjectDelta(delta);
    if (ground != sim::Vec2::Zero) offset = Scaled(ground.Normalized(), k);
  } else {
    const float k = range / gesture.WheelTravel;
    offset = Scaled(gesture.ScreenRight, delta.x / gesture.Scale * k) -
             Scaled(gesture.ScreenUp, delta.y / gesture.Scale * k);
  }
  const bool selfCentred = game::TouchTargeting::SelfCentred(gesture.Targeting);
  control.EnableClass("mobile-control--aiming",
                      (gesture.Ground || gesture.Dragged) && !selfCentred);
  Vector2 thumbAt = delta / gesture.Scale;
  if (gesture.Ground)
    thumbAt = gesture.InitialPin + (gesture.Dragged ? delta / gesture.Scale : Vector2{0.0f});
  placeThumb(thumbAt);
  const sim::Vec2 assisted = gesture.Adjustment.Manual ? sim::Vec2::Zero : Resolve(gesture);
  sim::Vec2 aim;
  if (dash && gesture.Dragged)
    aim = game::TouchTargeting::Along(player.Position, UnitOr(offset, _lastDirection),
                                      gesture.Targeting);
  else
    aim = gesture.Adjustment.Update(assisted, offset, gesture.Dragged, player.Position,
                                    gesture.Targeting);
  const bool cancel = gesture.Index != 0 && InCancel(gesture.Current);
  in->Touch().Adjust(gesture.Pointer, aim, gesture.Dragged, cancel, directional);
  gesture.Aim = aim;
  _lastDirection = UnitOr(aim - player.Position, _lastDirection);
  _cancel->EnableClass("mobile-cancel--active", cancel);
  if (cancel)
    _aimPreview.Clear();
  else
    ShowAimPreview(gesture);
}

void MobileControls::ShowAimPreview(const AimGesture& gesture) {
  _aimPreview.Clear();
  if (gesture.Cancelled || _world == nullptr || _player == nullptr) return;
  const sim::PlayerState& player = *_player;
  const sim::Vec2 caster = _boundLoop != nullptr
                               ? _boundLoop->Interpolated(player.Id, player.Position)
                               : player.Position;
  const sim::AbilityDef& targeting = gesture.Targeting;
  const bool selfCentred = game::TouchTargeting::SelfCentred(targeting);
  if (!selfCentred) _aimPreview.ShowRange(caster, game::TouchTargeting::Range(targeting));
  const sim::Vec2 aim = PreviewAim(_boundLoop, *_world, player, targeting, gesture.TargetId,
                                   gesture.Adjustment.Manual, gesture.Aim);
  const platform::Color colour = presentation::SkillAimPreview::Colour;
  if (gesture.Index == 4) {
    _aimPreview.ShowCapsule(caster, aim, sim::Tuning::PlayerRadius, colour);
    return;
  }
  // The footprint is the effect the cast would make, from the drawn caster.
  _previewCaster.Id = player.Id;
  _previewCaster.Position = caster;
  _previewCaster.Facing = player.Facing;
  const int slot = gesture.Index < 4 ? gesture.Index : -1;
  const std::shared_ptr<sim::EffectState> effect = EffectLook::TargetPreview(
      *_world, _previewCaster, gesture.Ability, slot, aim,
      gesture.RecastId != 0 ? std::optional<int>(gesture.RecastId) : std::nullopt);
  if (effect == nullptr) return;
  const sim::EffectState& e = *effect;
  const bool line = e.LineHalf != sim::Vec2::Zero;
  if (line && e.Velocity != sim::Vec2::Zero) {
    _aimPreview.ShowSweptLine(e.Position, EffectLook::SweptWallPreviewEnd(*_world, e), e.LineHalf,
                              e.Radius, colour);
    return;
  }
  const sim::SimScalar radius = std::max(e.Radius, sim::FromSingle(0.12f));
  sim::Vec2 from = e.Position, to = e.Position;
  if (line) {
    from = e.Position - e.LineHalf;
    to = e.Position + e.LineHalf;
  } else if (e.Body == sim::Body::Projectile) {
    to = EffectLook::ProjectilePreviewEnd(*_world, _previewCaster, gesture.Ability, e);
  } else if (e.Body == sim::Body::Beam) {
    to = e.Position + e.Direction * e.Length;
  } else if (game::TouchTargeting::Directional(targeting)) {
    to = game::TouchTargeting::Along(caster, aim - caster, targeting);
  }
  _aimPreview.ShowCapsule(from, to, radius, colour);
}

Rect MobileControls::CancelBounds(Vector2 origin, Rect viewport, std::span<const Rect> occupied,
                                  bool mirrored, float scale, float wheelRadius) {
  const float h = mirrored ? 1.0f : -1.0f;
  const std::array<Vector2, 8> directions{
      Vector2{h, -1.0f},    Vector2{h, 0.0f},   Vector2{h, 1.0f},  Vector2{0.0f, 1.0f},
      Vector2{0.0f, -1.0f}, Vector2{-h, -1.0f}, Vector2{-h, 1.0f}, Vector2{-h, 0.0f}};
  const float z = 72.0f * scale;
  const float first = (wheelRadius + 36.0f + 56.0f) * scale;
  const float grow = 8.0f * scale;
  for (float distance : {first, first + 72.0f * scale}) {
    for (Vector2 d : directions) {
      const Vector2 centre = origin + d * (distance / Magnitude(d));
      const Rect candidate{centre.x - z * 0.5f, centre.y - z * 0.5f, z, z};
      if (candidate.X < viewport.X || candidate.Y < viewport.Y ||
          candidate.XMax() > viewport.XMax() || candidate.YMax() > viewport.YMax())
        continue;
      bool free = true;
      for (const Rect& o : occupied)
        free = free && !Overlaps(candidate, {o.X - grow, o.Y - grow, o.Width + 2.0f * grow,
                                             o.Height + 2.0f * grow});
      if (free) return candidate;
    }
  }
  return {};
}

void MobileControls::PlaceCancel(Vector2 panelPosition, float wheelRadius) {
  _cancelAvailable = true;
  const Rect safeBox = _safe->Layout();
  if (OwnerPanel() == nullptr || safeBox.Width <= 0.0f || safeBox.Height <= 0.0f) return;
  const Vector2 corner{safeBox.X, safeBox.Y};
  std::vector<Rect> occupied;
  const auto add = [&](const Element& e) {
    Rect r = e.PanelTransform().Bounds(e.Layout());
    r.X -= corner.x;
    r.Y -= corner.y;
    occupied.push_back(r);
  };
  add(*_navigation);
  add(*_stick);
  for (const MobilePointerControl* c : _controls)
    if (Displayed(*c) && !c->HasClass("mobile-control--empty")) add(*c);
  const Rect viewport = _hasGeometry
                            ? Rect{_lastSafeArea.X, 0.0f, _lastSafeArea.Width, _lastSafeArea.Height}
                            : Rect{0.0f, 0.0f, safeBox.Width, safeBox.Height};
  const Rect zone =
      CancelBounds(panelPosition - corner, viewport, occupied, game::Preferences::TouchMirrored(),
                   game::Preferences::TouchScale(), wheelRadius);
  _cancel->SetStyle("left", Length::Px(zone.X));
  _cancel->SetStyle("top", Length::Px(zone.Y));
  _cancel->SetStyle("width", Length::Px(zone.Width));
  _cancel->SetStyle("height", Length::Px(zone.Height));
  _cancelAvailable = zone.Width > 0.0f;
  _cancelZone = {zone.X + corner.x, zone.Y + corner.y, zone.Width, zone.Height};
  Show(*_cancel, _cancelAvailable);
}

bool MobileControls::InCancel(Vector2 position) const {
  if (!_cancelAvailable || _cancelZone.Width <= 0.0f) return false;
  const Rect& r = _cancelZone;
  if (!r.Contains(position.x, position.y)) return false;
  const float radius = r.Width * 0.5f;
  return SquaredDistance(position, {r.X + radius, r.Y + r.Height * 0.5f}) <= radius * radius;
}

sim::Vec2 MobileControls::PreviewAim(const game::GameLoop* loop, const sim::SimWorld& world,
                                     const sim::PlayerState& caster,
                                     const sim::AbilityDef& targeting, int targetId, bool manual,
                                     sim::Vec2 aim) {
  const sim::Vec2 drawn =
      loop != nullptr ? loop->Interpolated(caster.Id, caster.Position) : caster.Position;
  if (game::TouchTargeting::SelfCentred(targeting)) return drawn;
  if (!manual && targetId != 0)
    if (const sim::EnemyState* enemy = world.FindEnemy(targetId)) {
      const sim::Vec2 at =
          loop != nullptr ? loop->Interpolated(targetId, enemy->Position) : enemy->Position;
      return game::TouchTargeting::ClampAim(drawn, targeting, at);
    }
  return game::TouchTargeting::ClampAim(drawn, targeting, aim + (drawn - caster.Position));
}

// --- Ping ---

MobileControls::Room MobileControls::RoomOf(const sim::SimWorld* world) {
  if (world == nullptr || !world->Run) return {};
  return {world->Run.get(), world->Run->Floor, world->Run->Room};
}

bool MobileControls::RoomStartedThisFrame() const {
  if (_boundLoop == nullptr) return false;
  for (const sim::SimEvent& e : _boundLoop->FrameEvents())
    if (e.Type == sim::SimEventType::RoomStarted) return true;
  return false;
}

void MobileControls::TogglePing() {
  if (_armed) {
    DisarmPing();
    return;
  }
  if (!_pingable || PingBlocked || !_pingThrottle.Ready(_aimTime())) return;
  _armed = true;
  _armedRoom = RoomOf(_world);
  _ping->AddClass("mobile-ping--armed");
  Show(*_surface, true);
  RefreshPingLook();
}

void MobileControls::DisarmPing() {
  _surface->CancelPointer();
  _pingGesture.Cancel();
  if (!_armed) return;
  _armed = false;
  _ping->RemoveClass("mobile-ping--armed");
  Show(*_surface, false);
  RefreshPingLook();
}

void MobileControls::RefreshPing(const sim::SimWorld* world, const sim::PlayerState* player) {
  if (_armed) {
    game::SimRunner* runner = _runner.Get();
    if (PingBlocked || (world != nullptr && world->Run && world->Run->Over) ||
        RoomStartedThisFrame() || RoomOf(world) != _armedRoom ||
        (runner != nullptr && runner->PresentationSuppressed()))
      DisarmPing();
  }
  _pingGesture.Advance(_aimTime());
  if (player != nullptr) {
    const platform::Color colour = CalloutLook::PlayerColour(player->Id);
    _pingHalo->SetStyle("border-color", colour);
  }
  RefreshPingLook();
}

void MobileControls::RefreshPingLook() {
  const bool cooling = !_armed && !_pingThrottle.Ready(_aimTime());
  _ping->EnableClass("mobile-ping--cooling", cooling);
  auto& glyph = static_cast<CalloutIcon&>(*_pingGlyph);
  glyph.SetTint(_armed ? UiPalette::Ink : cooling ? UiPalette::Stone : UiPalette::Sandstone);
}

void MobileControls::SurfaceBegin(int, Vector2 at) {
  _pingGesture =
      game::CalloutGesture(game::CalloutThresholds::Touch(game::Preferences::TouchScale()));
  sim::Vec2 point{};
  if (_armed && TryPingGround(at, point)) {
    _pingPoint = point;
    _pingGesture.Begin({at.x, -at.y}, _aimTime());
  }
}

void MobileControls::SurfaceEnd(int, Vector2 at) {
  const double now = _aimTime();
  const std::optional<sim::Callout> callout = _pingGesture.End({at.x, -at.y}, now);
  if (!callout) return;
  const sim::PlayerAction action = sim::PlayerAction::Ping(*callout, _pingPoint);
  bool queued = false;
  if (QueueHook)
    queued = QueueHook(action);
  else if (game::SimRunner* runner = _runner.Get())
    queued = runner->QueuePing(action);
  if (queued) _pingThrottle.Consume(now);
  DisarmPing();
}

bool MobileControls::TryPingGround(Vector2 at, sim::Vec2& point) const {
  if (GroundHook) return GroundHook(at, point);
  const game::LocalPlayerInput* in = _input.Get();
  const Vector2 panel = PanelSize();
  if (ViewCamera == nullptr || in == nullptr || panel.x <= 0.0f || panel.y <= 0.0f) return false;
  const auto w = static_cast<float>(platform::Screen::Width());
  const auto h = static_cast<float>(platform::Screen::Height());
  return in->TryScreenOnGround(ViewCamera, at.x * w / panel.x, h - at.y * h / panel.y, point);
}

}  // namespace ui
