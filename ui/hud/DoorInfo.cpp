/*
 * Builds three panel and hint pairs once, in one layer, and then updates them in place from the
 * run's state on every Show call. Show treats each door in turn: the lock hint first, then the
 * panel's visibility, its texts and icons, and last its position. ArchAnchor turns a door into a
 * point in panel units and Place hands that point to the door's pin. Writes are held back by
 * remembered state: the display flag in each element's user data, and the last modifiers and
 * seeded icons in each Panel.
 */
#include "ui/hud/DoorInfo.h"

#include <algorithm>
#include <cmath>

#include "game/session/DoorVoteLook.h"
#include "game/world/SimSpace.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "presentation/looks/FloorHeights.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomPoints.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/UiLayers.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

// The motion class comes off here because the pin positions this outer element. The constructor
// puts the class on the Body inside instead, and that is where Motion::Enter plays.
std::unique_ptr<Element> StillPanel() {
  auto panel = MenuKit::Panel("door-info");
  panel->RemoveClass("motion");
  panel->SetPicking(platform::ui::PickingMode::Ignore);
  panel->SetStyle("position", "absolute");
  // Hiding through DoorInfo::SetDisplay also records the state, so a later call with false returns
  // early.
  DoorInfo::SetDisplay(*panel, false);
  return panel;
}

// The cast holds only while MenuKit::Text builds a Label.
Label& MenuText(Element& parent, std::string_view cls, std::string_view text) {
  Label& l = static_cast<Label&>(parent.Add(MenuKit::Text(cls, text)));
  l.SetPicking(platform::ui::PickingMode::Ignore);
  return l;
}

}  // namespace

// The icon catalogue is kept as a bare pointer and must outlive this object; null is allowed and
// leaves the icons hidden. The Panel members point into the element tree, so they are good only as
// long as the layer is.
DoorInfo::DoorInfo(Element& root, const RunIcons* icons) : _icons(icons) {
  auto layer = std::make_unique<Element>("door-info-layer");
  layer->AddClass("hud-root");
  layer->SetPicking(platform::ui::PickingMode::Ignore);
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::StationLabels);
  for (Panel& p : _panels) {
    p.Root = &_layer->Add(StillPanel());
    // Anchored at its bottom centre.
    p.RootPin.emplace(*p.Root, platform::Vector2{0.5f, 1.0f});
    p.Body = &HudWrite::Plain(*p.Root, "door-info-body");
    p.Body->AddClass("motion");
    p.Caption = &MenuText(*p.Body, "code-caption", "");
    p.NameRow = &HudWrite::Plain(*p.Body, "door-info-row");
    p.Icon = &HudWrite::Plain(*p.NameRow, "door-info-mod-icon");
    p.Name = &MenuText(*p.NameRow, "door-info-mod-name", "");
    p.Name->AddClass("door-info-reward");
    p.Mods = &HudWrite::Plain(*p.Body, "door-info-mods");
    for (std::size_t i = 0; i < 5; ++i) {
      p.ModRows[i] = &HudWrite::Plain(*p.Mods, "door-info-mod");
      SetDisplay(*p.ModRows[i], false);
      p.ModIcons[i] = &HudWrite::Plain(*p.ModRows[i], "door-info-mod-icon");
      p.ModNames[i] = &MenuText(*p.ModRows[i], "door-info-mod-name", "");
    }
    p.Card = &MenuText(*p.Body, "door-info-card", "");
    SetDisplay(*p.Card, false);
    p.Rim = &VoteRim::Add(*p.Root);
    // The hint hangs on the layer, not on Root, so it can show while the door's panel is hidden.
    p.Hint = &_layer->Add(StillPanel());
    p.HintPin.emplace(*p.Hint, platform::Vector2{0.5f, 1.0f});
    p.HintIcon = &HudWrite::Plain(*p.Hint, "door-info-lock");
    p.HintText = &MenuText(*p.Hint, "door-info-card", "Level-ups required");
  }
}

// An index outside 0 to 2 gives null here, whereas PanelAt throws for it.
Element* DoorInfo::PanelOf(int door) const noexcept {
  return door < 0 || door >= 3 ? nullptr : _panels[static_cast<std::size_t>(door)].Root;
}

void DoorInfo::SetText(Label& label, std::string_view text) { HudWrite::SetText(label, text); }

// The pointer form of any_cast gives null when nothing has been stored yet, so the first call
// writes whatever its value. The cache takes over the user data of each element passed in: storing
// something else there, or changing the display by another route, makes the early return wrong.
void DoorInfo::SetDisplay(Element& element, bool on) {
  // The element's user data keeps the display last written.
  const bool* written = std::any_cast<bool>(&element.UserData());
  if (written != nullptr && *written == on) return;
  element.UserData() = on;
  HudWrite::Display(element, on);
}

// A null or empty sprite clears the image and hides the element. The style is written on each
// call, which is why callers guard this with their own flags.
void DoorInfo::SetIcon(Element& icon, const IconImage* sprite) {
  const bool on = sprite != nullptr && !sprite->empty();
  icon.SetStyle("background-image", on ? ImageUrl(*sprite) : std::string("none"));
  SetDisplay(icon, on);
}

// Returns false without an arena, a valid slot or an owning panel, and for a point behind the
// camera. Use the output only on true, since it is written before the final finite check.
bool DoorInfo::ArchAnchor(const sim::RunState& run, int door, const platform::Camera& camera,
                          platform::Vector2& at) const {
  if (run.Arena == nullptr) return false;
  const int slot = run.DoorSlotOf(door);
  if (slot < 0 || slot >= static_cast<int>(run.Arena->Doors.size())) return false;
  const sim::DoorSlot& d = run.Arena->Doors[static_cast<std::size_t>(slot)];
  // Steps back from the slot against its facing by 17/10: a door at (10, 0) facing (1, 0) gives
  // (8.3, 0). The division is done in sim scalars.
  const sim::Vec2 point = d.Position - d.Facing * (sim::SimScalar(17) / sim::SimScalar(10));
  // The floor height is looked up at a world position, so the point is converted once at height
  // zero and again at floor plus Height.
  const platform::Vector3 ground = game::SimSpace::ToWorld(point, 0.0f);
  const platform::Vector3 world =
      game::SimSpace::ToWorld(point, presentation::FloorHeights::At(ground) + Height);
  const platform::Vector3 screen = camera.WorldToScreenPoint(world);
  if (screen.z <= 0.0f) return false;
  const platform::ui::Panel* panel = _layer->OwnerPanel();
  if (panel == nullptr) return false;
  at = panel->ScreenToPanel({screen.x, screen.y});
  return std::isfinite(at.x) && std::isfinite(at.y);
}

void DoorInfo::Place(EdgePin& pin, const platform::Vector2& anchor, const platform::Rect& safe,
                     const std::vector<platform::Rect>& blockers) {
  const std::span<const platform::Rect> list(blockers);
  pin.Place(anchor, safe, &list, false, platform::Time::UnscaledDeltaTime());
}

void DoorInfo::ShowHint(Panel& panel, const sim::RunState* run, int door,
                        const platform::Camera* camera, bool covered, const platform::Rect& safe,
                        bool levelUpsRequired) {
  // The null tests come first because the later terms dereference run. A door beyond the offer
  // gets no hint.
  const bool on = run != nullptr && camera != nullptr && !covered && !run->Over &&
                  run->Phase == sim::RoomPhase::Cleared && run->DoorsLocked &&
                  run->BossHealTick == 0 && door < static_cast<int>(run->Offer.size()) &&
                  run->Arena != nullptr;
  SetDisplay(*panel.Hint, on);
  if (!on) return;
  if (!panel.HintIconSeeded) {
    panel.HintIconSeeded = true;
    SetIcon(*panel.HintIcon, _icons != nullptr ? &_icons->Lock() : nullptr);
  }
  // The lock icon stands alone unless level-ups are what is required.
  SetDisplay(*panel.HintText, levelUpsRequired);
  platform::Vector2 at;
  if (_layer->OwnerPanel() != nullptr && ArchAnchor(*run, door, *camera, at))
    Place(*panel.HintPin, at, safe, {});
}

// With two modifiers, rows 0 and 1 show and rows 2 to 4 hide. Hidden rows keep what they last
// showed, so a row returning with the same modifier needs no new text.
void DoorInfo::ShowMods(Panel& panel, const sim::RoomSpec& spec) {
  const int count = spec.Count();
  SetDisplay(*panel.Mods, count >= 1);
  for (int row = 0; row < 5; ++row) {
    const auto r = static_cast<std::size_t>(row);
    SetDisplay(*panel.ModRows[r], row < count);
    if (row >= count) continue;
    const sim::RoomMod& mod = spec[row];
    // The optional starts empty and so differs from any modifier, which makes the first line get
    // written.
    if (panel.ShownLines[r] != mod) {
      panel.ShownLines[r] = mod;
      SetText(*panel.ModNames[r], game::DoorVoteLook::ModifierLine(mod));
    }
    if (mod.Kind != panel.ShownMods[r]) {
      panel.ShownMods[r] = mod.Kind;
      SetIcon(*panel.ModIcons[r], _icons != nullptr ? &_icons->For(mod.Kind) : nullptr);
    }
  }
}

void DoorInfo::Show(const sim::SimWorld* world, int localPlayerId, const platform::Camera* camera,
                    bool covered, const platform::Rect& safe,
                    const std::vector<platform::Rect>& blockers, std::optional<bool> hintCovered,
                    bool levelUpsRequired, float now) {
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  for (int door = 0; door < 3; ++door) {
    Panel& panel = _panels[static_cast<std::size_t>(door)];
    // Runs before the early continue, so hints also update for doors whose panel is closed.
    // Without a separate hint flag, the panel's covered flag applies.
    ShowHint(panel, run, door, camera, hintCovered.value_or(covered), safe, levelUpsRequired);
    // Everything after the open test dereferences run and indexes its offer, so
    // DoorVoteLook::Shown must be false for a null run or a door not on offer.
    const bool open = camera != nullptr && !covered && game::DoorVoteLook::Shown(run, door);
    // Acts on the change alone; entering on each call would keep restarting the entrance.
    if (open != panel.Open) {
      panel.Open = open;
      SetDisplay(*panel.Root, open);
      if (open) Motion::Enter(panel.Body);
    }
    if (!open) continue;
    SetText(*panel.Caption, game::DoorVoteLook::Caption(*run));
    const std::string title = game::DoorVoteLook::Title(*run, door);
    SetDisplay(*panel.NameRow, !title.empty());
    if (!title.empty()) {
      SetText(*panel.Name, title);
      if (!panel.IconSeeded) {
        panel.IconSeeded = true;
        SetIcon(*panel.Icon, _icons != nullptr ? &_icons->For(sim::RoomReward::Boss) : nullptr);
      }
    }
    ShowMods(panel, run->Offer[static_cast<std::size_t>(door)]);
    const std::string card = game::DoorVoteLook::Card(world, localPlayerId, door);
    SetText(*panel.Card, card);
    SetDisplay(*panel.Card, !card.empty());
    // Maps the sine from -1..1 to a strength of 0.3..1: at now = 0 it is 0.65. One breath takes
    // about 2.1 units of now.
    const float w = std::sin(3.0f * now);
    VoteRim::Show(panel.Rim, game::DoorVoteLook::Counting(world, door),
                  0.3f + 0.7f * std::clamp((w + 1.0f) / 2.0f, 0.0f, 1.0f));
    platform::Vector2 at;
    if (_layer->OwnerPanel() != nullptr && ArchAnchor(*run, door, *camera, at))
      Place(*panel.RootPin, at, safe, blockers);
  }
}

}  // namespace ui
