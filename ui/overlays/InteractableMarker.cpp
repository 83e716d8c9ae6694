/*
 * Draws one interactable's floor ring, badge and plate from the Showing passed in each frame. Show
 * moves and tints the ring, steps the icon fade, lets ShowBadge place the badge, then fills the
 * plate and lines it up under the badge. World points pass through OnFloor and PanelPoint to reach
 * the host's panel units, where y grows downwards. Last written values are kept in members so that
 * later frames can tell what has changed. The owner ends the marker's life with Dispose.
 */
#include "ui/overlays/InteractableMarker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Panel.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/rooms/HubLook.h"
#include "presentation/rooms/VoteRing.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

using platform::Vector2;
using platform::Vector3;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Ignoring picking lets the pointer reach whatever lies behind the marker.
Element& Quiet(Element& e, std::string_view className) {
  e.AddClass(className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

// The badge is built before the pin that places it.
Element& NewBadge(Element& host, Element*& icon) {
  auto badge = std::make_unique<Element>();
  Kit::Framed(*badge, ShapeKind::Hex);
  Quiet(*badge, "marker-badge");
  icon = &Quiet(badge->Make<Element>(), "marker-icon");
  badge->SetStyle("display", "none");
  return host.Add(std::move(badge));
}

// The height is measured from the floor at that point, not from world zero: on a floor at 0.5, a
// height of 3.8 gives y = 4.3.
Vector3 OnFloor(sim::Vec2 point, float height) {
  Vector3 world = game::SimSpace::ToWorld(point, 0.0f);
  world.y = presentation::FloorHeights::At(world) + height;
  return world;
}

Vector2 PanelPoint(const platform::ui::Panel& panel, const platform::Camera& camera,
                   Vector3 world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  return panel.ScreenToPanel({screen.x, screen.y});
}

}  // namespace

// NewBadge fills _icon while _badge is being initialised. _icon is declared after _badge and has
// no default initialiser; giving it one would overwrite the pointer just stored. _pin is declared
// later still because it needs the finished badge.
InteractableMarker::InteractableMarker(platform::Transform* worldParent, Element& host,
                                       platform::MaterialPtr glow)
    : _ringMesh(std::make_shared<platform::Mesh>("Interactable Ring")),
      _host(&host),
      _badge(&NewBadge(host, _icon)),
      _pin(*_badge, {0.5f, 0.5f}) {
  _root = &platform::GameObject::Create("Interactable Marker", worldParent);
  _ring = &presentation::VoteRing::Flat(_root->Transform(), "Ring", _ringMesh, std::move(glow),
                                        {0.0f, presentation::VoteRing::Lift, 0.0f});
  auto plate = std::make_unique<Element>();
  Quiet(*plate, "marker-plate");
  _namePlate = &Quiet(plate->Make<Element>(), "marker-name-plate");
  Kit::Framed(*_namePlate, ShapeKind::Chamfer);
  _name = &static_cast<Label&>(Quiet(_namePlate->Make<Label>(""), "marker-name"));
  _progress = &static_cast<Label&>(Quiet(plate->Make<Label>(""), "marker-progress"));
  OverlayWrite::Display(*_progress, false, _progressShown);
  auto prompt = InteractPrompt::New();
  prompt->AddClass("marker-prompt");
  prompt->SetStyle("display", "flex");
  _prompt = &static_cast<KeyPrompt&>(plate->Add(std::move(prompt)));
  plate->SetStyle("display", "none");
  _plate = &host.Add(std::move(plate));
}

// Destroys neither the world object nor the elements in the host's tree; Dispose does that and has
// to be called by the owner.
InteractableMarker::~InteractableMarker() = default;

platform::MaterialPtr InteractableMarker::Glow() const {
  return _ring != nullptr ? _ring->SharedMaterial() : nullptr;
}

// Does nothing once disposed. A null material is accepted, and the next Show then turns the ring
// off.
void InteractableMarker::SetGlow(platform::MaterialPtr glow) {
  if (_ring != nullptr) _ring->SetMaterial(std::move(glow));
}

const std::string& InteractableMarker::Name() const { return _name->Text(); }

// Repeating the current value must not reset the pin, so a caller may set this every frame.
void InteractableMarker::SetPinToEdge(bool pin) {
  if (pin == _pinToEdge) return;
  _pinToEdge = pin;
  _pin.Reset();
}

void InteractableMarker::Hide() {
  if (_ring != nullptr && _ring->Enabled()) _ring->SetEnabled(false);
  // Dropping the fade to zero makes the icon fade in from nothing at the next Show, rather than
  // resume part-way.
  _iconShown = 0.0f;
  OverlayWrite::Display(*_badge, false, _badgeShown);
  OverlayWrite::Display(*_plate, false, _plateShown);
}

void InteractableMarker::Place(Vector2 anchor, platform::Rect safe,
                               const std::span<const platform::Rect>* blockers, bool immediateDodge,
                               float deltaTime) {
  if (_pinToEdge)
    _pin.Place(anchor, safe, blockers, immediateDodge, deltaTime);
  else
    _pin.Stand(anchor);
}

// Alpha is taken from MarkerRim itself, so the pulse changes the ring's colour but not its
// opacity. The property block belongs to this renderer, which leaves the shared glow material
// untouched for its other users.
void InteractableMarker::Tint(platform::Color colour) {
  _block.Clear();
  _block.SetColor("_Color", {colour.r, colour.g, colour.b, presentation::HubLook::MarkerRim.a});
  _ring->SetPropertyBlock(_block);
}

Vector2 InteractableMarker::OverTop(const platform::ui::Panel& panel,
                                    const platform::Bounds& bounds,
                                    const platform::Camera& camera) {
  const Vector3 top = bounds.Center + Vector3{0.0f, bounds.Extents.y, 0.0f};
  const Vector2 centre = PanelPoint(panel, camera, top);
  float y = centre.y;
  // The three low bits of the counter choose the signs of x, y and z: corner 5, binary 101, is +x,
  // -y, +z. All eight are projected because a tilted camera can put a corner higher on screen than
  // the top face's centre.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 sign{(corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                       (corner & 4) != 0 ? 1.0f : -1.0f};
    const Vector3 at = bounds.Center + Vector3{bounds.Extents.x * sign.x, bounds.Extents.y * sign.y,
                                               bounds.Extents.z * sign.z};
    y = std::min(y, PanelPoint(panel, camera, at).y);
  }
  return {centre.x, y};
}

// Needs a camera. It returns true only when the badge was given a position, and badgeX is written
// only then.
bool InteractableMarker::ShowBadge(const Showing& s, float& badgeX) {
  platform::ui::Panel* panel = _host->OwnerPanel();
  const float bob = std::sin(2.0f * std::numbers::pi_v<float> * BobRate * s.Time);
  Vector2 anchor;
  if (panel != nullptr) {
    if (s.IconOver.has_value()) {
      anchor = OverTop(*panel, *s.IconOver, *s.Camera);
      // Panel y grows downwards, so subtracting raises the badge; the other branch bobs in world
      // units before projecting.
      anchor.y -= bob * BobPixels + OverTopLift;
    } else {
      anchor = PanelPoint(*panel, *s.Camera, OnFloor(s.Point, s.IconHeight + bob * BobDepth));
    }
    // The size the badge had when last laid out: a hidden badge has none,
    // and giving way by its last size keeps it from flickering in and out.
    const platform::Rect laid = _badge->Layout();
    if (laid.Width > 0.0f && laid.Height > 0.0f) _badgeSize = {laid.Width, laid.Height};
    const platform::Rect box{anchor.x - _badgeSize.x * 0.5f, anchor.y - _badgeSize.y * 0.5f,
                             _badgeSize.x, _badgeSize.y};
    // The comparisons are strict, so boxes that merely touch do not count as overlapping. The fade
    // value is left alone here, so the badge returns at the opacity it has reached by then.
    if (s.GiveWay.has_value() && box.X < s.GiveWay->XMax() && s.GiveWay->X < box.XMax() &&
        box.Y < s.GiveWay->YMax() && s.GiveWay->Y < box.YMax()) {
      OverlayWrite::Display(*_badge, false, _badgeShown);
      return false;
    }
  }
  if (s.Icon != _iconImage) {
    _iconImage = s.Icon;
    _icon->SetStyle("background-image", ImageUrl(_iconImage));
  }
  OverlayWrite::Opacity(*_badge, _iconShown, _badgeOpacity);
  // A badge coming back into view starts with a reset pin, so it does not carry on from where it
  // was last seen.
  if (_badgeShown != 1) {
    OverlayWrite::Display(*_badge, true, _badgeShown);
    _pin.Reset();
  }
  if (panel == nullptr) return false;
  Place(anchor, s.Safe, s.Blockers, s.ImmediateDodge, s.DeltaTime);
  // This is the anchor, not the spot the pin may have moved the badge to; the plate follows the
  // anchor.
  badgeX = anchor.x;
  return true;
}

// Must not be called after Dispose, since it can rebuild the ring mesh that Dispose releases.
void InteractableMarker::Show(const Showing& s) {
  if (s.State == MarkerState::Hidden) {
    Hide();
    return;
  }
  if (_root != nullptr) _root->Transform().SetPosition(OnFloor(s.Point, 0.0f));

  const Vector2 half{s.Half.x + RingMargin, s.Half.y + RingMargin};
  // The mesh is rebuilt only when its size or width changes. The stored values start at -1, so the
  // first Show builds it.
  if (half != _ringHalf || s.RingWidth != _ringWidth) {
    presentation::VoteRing::Loop(*_ringMesh, half.x, half.y, RingCorner, s.RingWidth);
    _ringHalf = half;
    _ringWidth = s.RingWidth;
    ++_ringBuilds;
  }
  if (_ring != nullptr) {
    const bool lit = _ring->SharedMaterial() != nullptr;
    // A ring without a material is switched off rather than drawn untinted.
    if (lit != _ring->Enabled()) _ring->SetEnabled(lit);
    if (lit)
      Tint(presentation::HubLook::MarkerRim *
           (s.State == MarkerState::Ready ? presentation::HubLook::MarkerPulseNow() : UsedGlow));
  }

  const float target = s.State == MarkerState::Ready && s.Overlays ? 1.0f : 0.0f;
  // A full fade takes 0.4 seconds, so a 0.1-second frame moves it by 0.25; min and max stop it at
  // the target. Used markers and hidden overlays both fade the icon out.
  const float step = s.DeltaTime / IconFade;
  _iconShown = _iconShown < target ? std::min(target, _iconShown + step)
                                   : std::max(target, _iconShown - step);

  bool badgePlaced = false;
  float badgeX = 0.0f;
  if (_iconShown > 0.001f && !s.Icon.empty() && s.Camera != nullptr)
    badgePlaced = ShowBadge(s, badgeX);
  else
    OverlayWrite::Display(*_badge, false, _badgeShown);

  // A name alone does not bring up the plate; it needs a progress line or a prompt. Unlike the
  // icon, the plate goes at once.
  if (!s.Overlays || (s.Progress.empty() && s.Prompt.empty()) || s.Camera == nullptr) {
    OverlayWrite::Display(*_plate, false, _plateShown);
    return;
  }
  if (_name->Text() != s.Name) _name->SetText(std::string(s.Name));
  // A name already within the prompt is not repeated: with the prompt "Open Forge", the name
  // "Forge" gets no row of its own.
  const bool nameShown =
      !s.Name.empty() && (s.Prompt.empty() || s.Prompt.find(s.Name) == std::string_view::npos);
  OverlayWrite::Display(*_namePlate, nameShown, _namePlateShown);
  if (!s.Prompt.empty()) _prompt->Set(s.Prompt);
  OverlayWrite::Display(*_prompt, !s.Prompt.empty(), _promptShown);
  if (_progress->Text() != s.Progress) _progress->SetText(std::string(s.Progress));
  OverlayWrite::Display(*_progress, !s.Progress.empty(), _progressShown);
  OverlayWrite::Class(*_progress, "marker-progress--bare", s.Prompt.empty(), _bare);
  OverlayWrite::Display(*_plate, true, _plateShown);
  InteractPrompt::Place(_plate, _host, s.Camera, s.PromptPoint, s.PromptHeight);
  // Written after InteractPrompt::Place so that the badge's x is the one that stands.
  if (badgePlaced) _plate->SetStyle("left", Invariant(badgeX) + "px");
  if (s.KeepClear.has_value())
    StepBelow(s, badgePlaced ? std::optional<float>(badgeX) : std::nullopt);
}

// Runs last in Show because it reads which rows are displayed and may replace the plate's top. A
// plate with no laid-out height is left where it is.
void InteractableMarker::StepBelow(const Showing& s, std::optional<float> left) {
  platform::ui::Panel* panel = _host->OwnerPanel();
  const platform::Rect plate = _plate->Layout();
  if (panel == nullptr || plate.Height <= 0.0f) return;
  const Vector2 at = PanelPoint(*panel, *s.Camera, OnFloor(s.PromptPoint, s.PromptHeight));
  const float centreX = left.value_or(at.x);
  // The plate is centred on its left edge; what it shows is its widest row.
  float width = 0.0f;
  for (const Element* row :
       {static_cast<const Element*>(_namePlate), static_cast<const Element*>(_progress),
        static_cast<const Element*>(_prompt)})
    if (row->Resolved().DisplayMode != platform::ui::Display::None)
      width = std::max(width, row->Layout().Width);
  const platform::Rect& clear = *s.KeepClear;
  // Two centred spans overlap when their centres are closer than half their summed widths. A plate
  // 80 wide at 100 and a bar 60 wide centred on 150 are 50 apart, under 70, so they overlap.
  const bool across =
      std::abs(centreX - (clear.X + clear.Width * 0.5f)) < (width + clear.Width) * 0.5f;
  if (across && at.y < clear.YMax() && at.y + plate.Height > clear.Y)
    _plate->SetStyle("top", Invariant(clear.YMax() + PlateGap) + "px");
}

void InteractableMarker::Dispose() {
  // A second call does nothing.
  if (_disposed) return;
  _disposed = true;
  if (_root != nullptr) platform::Destroy(*_root);
  _root = nullptr;
  // The ring's renderer sits under the destroyed root, so its pointer is dropped too; Glow,
  // SetGlow and Hide test it for null.
  _ring = nullptr;
  _ringMesh.reset();
  if (_badge->Parent() != nullptr) _badge->RemoveFromParent();
  if (_plate->Parent() != nullptr) _plate->RemoveFromParent();
}

}  // namespace ui
