// Making the touch controls, their navigation buttons, the stick, the hit
// tests and clearing; their layout, refresh, aiming and ping live in the
// MobileControls*.cpp files beside this one.
#include "ui/touch/MobileControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/rooms/HubSeams.h"
#include "sim/core/SimScalarFloat.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/overlays/CalloutIcon.h"
#include "ui/overlays/CalloutLook.h"
#include "ui/touch/MobileControlsDetail.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

void RegisterTouchStyles();

void MobileControls::RegisterStyles() { RegisterTouchStyles(); }

using platform::Rect;
using platform::ui::PickingMode;
using presentation::UiPalette;

using namespace mobile_controls;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Visible captions, in the same index order as Actions and Names. Element names come from Names
// instead, so control 0 reads ATK but is called mobile-attack.
constexpr std::array<std::string_view, 6> Captions{"ATK", "1", "2", "3", "DASH", "ULT"};
std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Unscaled time keeps the ping's gesture and cool-down running at their normal pace when game time
// is slowed or stopped.
std::function<double()> MobileControls::DefaultClock() {
  return [] { return platform::Time::UnscaledTimeAsDouble(); };
}

// The range is tested before the cast, since -1 would otherwise become a huge array index.
std::size_t MobileControls::Checked(int index) {
  if (index < 0 || index > 5)
    throw platform::ArgumentOutOfRangeError("index", std::to_string(index),
                                            "an action index is 0 to 5");
  return static_cast<std::size_t>(index);
}

// These parts ignore picking, so a touch on them reaches the control that contains them.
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
  // This check comes before the first use of input below; the initialisers above only store the
  // pointer.
  if (input == nullptr)
    throw platform::ArgumentError(
        "input: the on-screen controls need the local input they write touches into");
  // The member is tested, not the parameter, which has already been moved from.
  if (!_aimTime)
    throw platform::ArgumentError(
        "aimTime: the on-screen controls need a clock for the ping's gesture and cool-down");
  AddClass("mobile-controls");
  SetPicking(PickingMode::Ignore);
  _runner = input->GameObject().GetComponent<game::SimRunner>();
  // The flow is kept as a plain component reference and recognised by its interface. The first
  // match wins, and the reference stays empty where there is none.
  for (const auto& component : input->GameObject().Components())
    if (dynamic_cast<const presentation::IHubFlow*>(component.get()) != nullptr) {
      _hubFlow = component.get();
      break;
    }

  _safe = &Child(*this, "mobile-safe");
  // The inner lambda binds to the control object itself, not to a local of this constructor, so it
  // stays valid after the constructor returns. It is stored in the very control it refers to.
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
  // Shares the action box's class, so the same style rules apply to both. The facet hosts live
  // here, outside the controls they belong to.
  _facetActions = &Child(*_safe, "mobile-actions");
  _facetActions->SetName("mobile-facet-actions");

  for (int i = 0; i < 6; ++i) {
    const auto at = static_cast<std::size_t>(i);
    auto control = std::make_unique<MobilePointerControl>("mobile-" + Lower(Names[at]));
    control->AddClass("mobile-control");
    control->AddClass("mobile-control-" + std::to_string(i));
    // The reference stays good after the unique_ptr is moved into the tree, because the control
    // itself does not move.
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
    // Index 4 is the dash, which gets no facet host, so _facetHosts[4] stays null and code that
    // walks the array must allow for it.
    if (i != 4) {
      _facetHosts[at] = &Child(*_facetActions, "mobile-facet-host");
      _slots[at]->MountTouchFacets(*_facetHosts[at], i == 0);
    }
    c.OnBegan([this, i](int pointer, Vector2 where) { AimBegin(i, pointer, where); });
    c.OnMoved([this](int pointer, Vector2 where) { AimMove(pointer, where); });
    c.OnEnded([this](int pointer, Vector2 where) { AimEnd(pointer, where); });
    // A cancelled touch drops its gesture without going through AimEnd. The index is captured
    // because the pointer id alone no longer leads to the button once its entry is erased.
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
  // The button toggles on release, and only if the finger lifts inside the circle inscribed in its
  // box. In a 76 by 76 box the radius is 38, so a release at (70, 70) is 32 off centre on both
  // axes; 2048 exceeds 1444 and nothing happens. Before the first layout the width is 0 and the
  // test is skipped.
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
  // The surface gives way to the ping button, so that a second press can still reach it, and to
  // open panels and HUD elements.
  _surface->Hit = [this](Vector2 local) {
    const Rect box = _surface->Layout();
    const Vector2 at{local.x + box.X, local.y + box.Y};
    if (OverPing(at) || (PanelTarget && PanelTarget(at))) return false;
    return !(HudTarget && HudTarget(at));
  };
  Show(*_surface, false);
  _surface->OnBegan([this](int pointer, Vector2 at) { SurfaceBegin(pointer, at); });
  // Panel y runs down while the gesture works with y up, hence the sign change; PingWheelCentre
  // turns it back.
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
        // The input is looked up at press time, so a button pressed after the input is gone does
        // nothing.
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
  // Both hooks capture this, so Dispose has to remove them before the controls go away.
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
  // The glyph goes in at child position 2, or at the end when the button has fewer children.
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
  // Two lines run from the top node to the lower ones. The nodes are painted afterwards so that
  // their fill covers the line ends.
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
      // Corners lie 60 degrees apart at radius 4, starting to the right of the node: for the node
      // at (18, 8) the first is (22, 8). ClosePath supplies the sixth side.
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

// --- Stick ---

void MobileControls::StickBegin(Vector2 at) {
  // The landing point becomes the centre of the drag, so the stick appears under the finger
  // wherever it lands in the zone.
  _moveStart = at;
  const Vector2 local =
      _movement->PanelToLocal(at) - Vector2{_movement->Layout().X, _movement->Layout().Y};
  Place(*_stick, local - Vector2{StickHalf, StickHalf});
  // With no distance travelled yet, this centres the thumb and writes a zero move.
  StickMove(at);
}

void MobileControls::StickMove(Vector2 at) {
  game::LocalPlayerInput* in = _input.Get();
  if (in == nullptr) return;
  const float s = game::Preferences::TouchScale();
  // The reach grows with the player's touch scale. A longer drag is pulled back to the rim below
  // but keeps its direction.
  const float rim = StickHalf * s;
  Vector2 delta = at - _moveStart;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  if (length > rim) delta = delta * (rim / length);
  // Dividing by the scale gives the offset in unscaled units, so at full reach it is StickHalf at
  // every touch scale.
  _thumb->SetStyle("translate", Vector2{delta.x / s, delta.y / s});
  const float ratio = std::min(length, rim) / rim;
  // In the dead zone, under 15 percent of the reach, the thumb still follows the finger but the
  // player stands still.
  if (ratio < 0.15f) {
    in->Touch().SetMove(sim::Vec2::Zero);
    return;
  }
  // Only the direction comes from the projection; its length is dropped and the drag ratio sets
  // the strength. A drag to half the reach therefore gives a move of length 0.5 whichever way the
  // camera distorts it.
  const sim::Vec2 ground = ProjectDelta(delta);
  const sim::Vec2 unit = ground.Normalized();
  const sim::SimScalar k = sim::FromSingle(ratio);
  in->Touch().SetMove({unit.X * k, unit.Y * k});
}

// Serves both a normal release and a cancel. The visuals are reset even when the input is gone.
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
  // Without a camera, player, input or panel size, screen right maps to +X and screen up to +Y:
  // (3, -2) becomes (12, 8). StickMove normalises the result, so the factor does not change
  // movement speed.
  return {sim::FromSingle(delta.x * 4.0f), sim::FromSingle(-delta.y * 4.0f)};
}

// --- Hit tests ---

bool MobileControls::HitAllowed(const Element& control, Vector2 local) const {
  const Rect box = control.Layout();
  // An open panel refuses the touch at all times, whereas HUD elements do so only while the ping
  // is armed. Adding the layout origin turns the local point into the panel point the hooks
  // expect.
  if (PanelTarget && PanelTarget({local.x + box.X, local.y + box.Y})) return false;
  return !OverHudWhileArmed(control, local);
}

bool MobileControls::OverHudWhileArmed(const Element& control, Vector2 local) const {
  if (!_armed || !HudTarget) return false;
  const Rect box = control.Layout();
  return HudTarget({local.x + box.X, local.y + box.Y});
}

bool MobileControls::OverPing(Vector2 at) const {
  // A hidden ping button blocks nothing, even if its last layout covers the point.
  if (!Displayed(*_ping)) return false;
  const Vector2 local = _ping->PanelToLocal(at) - Vector2{_ping->Layout().X, _ping->Layout().Y};
  return _ping->ContainsPoint(local);
}

// --- Clearing ---

void MobileControls::ClearCombatPointers() {
  _movement->CancelPointer();
  // The loop walks the controls rather than _aims, so a cancel callback that erases its own
  // gesture cannot upset it. Clearing the map afterwards drops whatever is left.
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
  // Goes beyond the combat controls: it also releases the ping button and disarms the ping.
  ClearCombatPointers();
  _ping->CancelPointer();
  DisarmPing();
}

void MobileControls::OnTouchCleared() {
  // While the player is downed, a touch reset leaves an armed ping alone. The Interrupted hook
  // calls ClearPointers directly and so disarms it even then.
  if (_downed)
    ClearCombatPointers();
  else
    ClearPointers();
}

void MobileControls::Dispose() {
  // Makes a second call harmless, so an owner may dispose early and the destructor can still call
  // this.
  if (_disposed) return;
  _disposed = true;
  // The hooks go first, so the clearing below cannot call back into these controls through the
  // input.
  if (game::LocalPlayerInput* in = _input.Get()) {
    in->TouchCleared = nullptr;
    in->Interrupted = nullptr;
  }
  ClearPointers();
  // Comes last because ClearPointers still clears the preview.
  _aimPreview.Dispose();
}

}  // namespace ui
