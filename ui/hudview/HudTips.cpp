// The HUD's tips: the skill tooltip over the skill, dash and ultimate slots,
// the combo meter, the relic row and the party list's icons, and the room
// chip's tip; with the two model rules that read the skill texts.
#include <algorithm>

#include "game/callouts/CalloutInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/MobileTap.h"
#include "game/session/DoorVoteLook.h"
#include "platform/ui/Events.h"
#include "presentation/effects/KillStreak.h"
#include "presentation/kit/UiPalette.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/TuningSpells.h"
#include "ui/hud/HudModel.h"
#include "ui/hudview/HudView.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {

using platform::ui::Element;
using platform::ui::EventType;
using platform::ui::PickingMode;

namespace HudModel {

std::string UltimateRow(const sim::SimWorld* world, const sim::PlayerState* player,
                        const sim::RunPlayer* member) {
  return UltimateWaits(world, player, member) ? std::string(UltimateNextRoomText)
                                              : SkillText::UltimateRow();
}

// Empty only for a null run. A room without modifiers still returns data, which the tip draws in
// its bare form.
std::optional<RoomTipData> RoomTip(const sim::RunState* run) {
  if (run == nullptr) return std::nullopt;
  RoomTipData data;
  const sim::RoomSpec& spec = run->Current;
  for (int i = 0; i < spec.Count(); ++i) {
    const sim::RoomMod& mod = spec[i];
    data.Rows.push_back({.Kind = mod.Kind,
                         .Name = std::string(game::DoorVoteLook::ModifierName(mod.Kind)),
                         .Tier = mod.Tier,
                         .Effect = BuildText::RoomModifier(mod)});
  }
  const sim::RoomType type = run->Type();
  data.After = type == sim::RoomType::Shop   ? sim::RoomReward::Shop
               : type == sim::RoomType::Rest ? sim::RoomReward::Rest
                                             : sim::RoomReward::None;
  data.Boss = spec.Reward == sim::RoomReward::Boss;
  return data;
}

}  // namespace HudModel

namespace {

// An element counts as inside itself, and a null start is inside nothing.
bool Inside(const Element* e, const Element* ancestor) noexcept {
  for (; e != nullptr; e = e->Parent())
    if (e == ancestor) return true;
  return false;
}

// Where the element is drawn and picked, its transforms applied.
platform::Rect WorldBound(const Element& e) noexcept {
  return e.PanelTransform().Bounds(e.Layout());
}

// One FNV-1a round per byte, lowest byte first, so the result does not depend on the machine's
// byte order.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xFFu;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

bool HudView::AltHeld() { return game::CalloutInput::AltHeld(); }

// During a refresh the tips read the very frame being drawn. Outside one, with a runner set, a new
// frame is gathered into _gathered, and the returned reference points there: the next call
// overwrites it, so a frame held across SkillTipBlocked or MomentumTier shows the newer values.
const HudFrame& HudView::TipFrame() const {
  if (_refreshing != nullptr) return *_refreshing;
  if (_setup.Runner == nullptr) return _tipFrame;
  _gathered = Gather();
  return _gathered;
}

bool HudView::SkillTipBlocked() const {
  const HudFrame& f = TipFrame();
  return f.ScreenOpen || f.OverlayOpen;
}

// The streak is read anew from the run on each call, so the tier follows the frame's StreakNow and
// nothing has to be reset here.
int HudView::MomentumTier() const {
  const HudFrame& f = TipFrame();
  if (f.World == nullptr || f.Loop == nullptr) return 0;
  presentation::KillStreak streak;
  streak.Read(f.World->Run.get());
  return streak.Tier(f.StreakNow);
}

// Registers an element as a tip target. The show callback fills the tooltip and returns false when
// there is nothing to show. The handlers only record the target and how to place its tip;
// UpdateSkillTip decides whether it opens. They hold the target by reference, which is why
// detaching has to clear every pointer to it.
void HudView::Hover(Element& target, std::function<bool()> show, bool below, bool partyItem) {
  target.SetPicking(PickingMode::Position);
  // Both the tap and the pointer path call this again, so it must not list a target twice.
  const auto keep = [this, &target] {
    if (std::find(_tipTargets.begin(), _tipTargets.end(), &target) == _tipTargets.end())
      _tipTargets.push_back(&target);
  };
  keep();
  // Held only while attached; an element that comes back hears the pointer
  // again and is listed once more.
  target.On(EventType::DetachFromPanel, [this, &target](platform::ui::Event&) {
    std::erase(_tipTargets, &target);
    // An inspected element that goes closes its tip now, before it can be
    // freed.
    if (_touchInspection == &target) CloseSkillTip();
    // Only the pointers are dropped here. A tip opened by the mouse is closed by the next
    // UpdateSkillTip, which finds it open with nothing hovered.
    if (_hovered == &target) {
      _hovered = nullptr;
      _hoveredShow = nullptr;
    }
  });
  game::MobileTap::Attach(target, [this, &target, show, below, partyItem, keep] {
    if (SkillTipBlocked()) return;
    keep();
    _touchRoom = false;
    // The key goes to zero together with the hiding, because UpdateRoomTip takes a matching key as
    // proof that the tip is still up and would not show it again.
    _roomTipKey = 0;
    _room->Tip().Hide();
    _touchInspection = _hovered = &target;
    _hoveredShow = show;
    // The tip takes presses while it is inspected by touch, so that DismissInspection can tell a
    // press on the card from one outside it.
    _skillTip->SetPicking(PickingMode::Position);
    _skillTip->Card().SetPicking(PickingMode::Position);
    // Another target's tip may still be open. Without this reset UpdateSkillTip would find the tip
    // open and held and return before showing the new content.
    _tipOpen = false;
    _hoveredBelow = below;
    _hoveredPartyItem = partyItem;
    UpdateSkillTip();
  });
  // Show is moved here and copied into the tap handler above, so this registration has to stay the
  // later one.
  target.On(EventType::PointerEnter,
            [this, &target, show = std::move(show), below, partyItem, keep](platform::ui::Event&) {
              if (game::MobileInputMode::Enabled()) return;
              keep();
              _hovered = &target;
              _hoveredShow = show;
              _tipOpen = false;
              _hoveredBelow = below;
              _hoveredPartyItem = partyItem;
              UpdateSkillTip();
            });
  target.On(EventType::PointerLeave, [this, &target](platform::ui::Event&) {
    // If the next target was entered before this one was left, _hovered already points there and
    // its tip must stay.
    if (game::MobileInputMode::Enabled() || _hovered != &target) return;
    _hovered = nullptr;
    _hoveredShow = nullptr;
    CloseSkillTip();
  });
}

// The slots, combo meter, party list, room chip, root and container must exist before this runs,
// since it uses each of them directly.
void HudView::BuildSkillTips() {
  auto tip = std::make_unique<SkillTooltip>();
  // The plain pointer is taken before ownership moves to the container.
  _skillTip = tip.get();
  _container->Add(std::move(tip));
  for (int i = 0; i < 4; ++i)
    Hover(
        _abilities->Slot(i).Box(), [this, i] { return ShowSkillTip(i); }, false, false);
  _ultimate->Slot().Box().AddClass("combat-passthrough");
  Hover(
      _abilities->Dash().Box(), [this] { return ShowSkillTip(DashTip); }, false, false);
  Hover(
      _ultimate->Slot().Box(), [this] { return ShowSkillTip(UltimateTip); }, false, false);
  Hover(
      *_combo,
      [this] {
        const int tier = MomentumTier();
        // Noted even when no tip follows, so that UpdateSkillTip compares against the tier this
        // answer was based on.
        _momentumTipTier = tier;
        if (tier < 1 || SkillTipBlocked()) return false;
        _skillTip->ShowItem("Momentum", ComboMeter::BuffText(tier), ComboMeter::TipText());
        return true;
      },
      false, false);
  // Closes a relic tip whose row has changed. With the inspect key still held, the next
  // UpdateSkillTip reopens it with the new relic; a touch tip stays closed until tapped again.
  _party->ItemsChanged = [this](int row) {
    if (_tipOpen && _hoveredPartyItem && _party->HasItemIcon(row, _hovered)) CloseSkillTip();
  };
  // Trickle-down lets the root see the press before the pressed element does, so an old inspection
  // is closed ahead of that element's own handling.
  _rootPointerDown = _root->On(
      EventType::PointerDown, [this](platform::ui::Event& e) { DismissInspection(e.Target); },
      platform::ui::EventPhase::TrickleDown);
  game::MobileTap::Attach(*_room, [this] {
    if (SkillTipBlocked()) return;
    CloseSkillTip();
    _touchRoom = true;
    UpdateRoomTip(TipFrame().World, false);
  });
  // The pointer is only noted; UpdateRoomTip combines it with the inspect key.
  _room->On(EventType::PointerEnter, [this](platform::ui::Event&) { _roomHovered = true; });
  _room->On(EventType::PointerLeave, [this](platform::ui::Event&) { _roomHovered = false; });
}

// Touch has no pointer leaving an element, so a press elsewhere ends the inspection. A press on
// the inspected element or on the tip keeps it open, and a null press counts as outside.
void HudView::DismissInspection(const Element* pressed) {
  if (!Built() || !game::MobileInputMode::Enabled()) return;
  if (_touchInspection != nullptr && !Inside(pressed, _touchInspection) &&
      !Inside(pressed, _skillTip))
    CloseSkillTip();
  if (_touchRoom && !Inside(pressed, _room)) {
    _touchRoom = false;
    _roomTipKey = 0;
    _room->Tip().Hide();
  }
}

// Takes a slot from 0 to 3, DashTip or UltimateTip. The two special values are handled first, so
// the range check further down only guards the index into the player's slots.
bool HudView::ShowSkillTip(int which) {
  const HudFrame& f = TipFrame();
  const sim::SimWorld* world = f.World;
  if (world == nullptr || f.Loop == nullptr || SkillTipBlocked()) return false;
  const sim::PlayerState* player = world->FindPlayer(f.LocalId);
  if (player == nullptr) return false;
  const sim::RunState* run = world->Run.get();
  const sim::RunPlayer* member = sim::RunState::For(run, player->Id);
  const sim::StatSheet& sheet = sim::Builds::SheetFor(*world, player->Id);
  if (which == UltimateTip) {
    if (member == nullptr) return false;
    if (member->Ultimate != sim::AbilityId::None) {
      const IconImage icon = _setup.Icons != nullptr
                                 ? _setup.Icons->Large(member->Ultimate, member->UltimateFacet)
                                 : IconImage{};
      const std::string row = HudModel::UltimateRow(world, player, member);
      _skillTip->ShowUltimate(member->Ultimate, &sheet, member->UltimateFacet, icon, &row,
                              sim::UltimateRules::FacetTier(run, member));
    } else {
      // An empty ultimate slot still explains itself, while an empty ability slot shows no tip.
      _skillTip->ShowEmpty(HudModel::EmptyUltimateTip(member));
    }
    return true;
  }
  if (which == DashTip) {
    _skillTip->ShowDash(&sheet, sim::Builds::DashCharges(*world, player->Id));
    return true;
  }
  if (which < 0 || which >= 4) return false;
  const sim::AbilityId ability = player->Slots[static_cast<std::size_t>(which)];
  if (ability == sim::AbilityId::None) return false;
  // The basic attack never takes the momentum bonus.
  const int combo = which == 0 ? 0
                               : sim::Tuning::MomentumRecoveryPercent[static_cast<std::size_t>(
                                     std::clamp(MomentumTier(), 0, 5))];
  _skillTip->ShowAbility(
      ability, which, &sheet, combo, member,
      sim::KitsQueries::ElementOf(*world, *player, sim::AbilityCatalog::Get(ability)));
  return true;
}

bool HudView::ShowItemTip(int slot) {
  const HudFrame& f = TipFrame();
  const sim::RunState* run = f.World != nullptr && f.Loop != nullptr ? f.World->Run.get() : nullptr;
  return ShowItemTip(sim::RunState::For(run, f.LocalId), slot);
}

// The slot number indexes the member's relics and tiers and is also cast to EquipSlot for its
// name, so these orders must agree. A relic without a positive tier counts as an empty slot.
bool HudView::ShowItemTip(const sim::RunPlayer* member, int slot) {
  if (member == nullptr || SkillTipBlocked() || slot < 0 || slot >= 4) return false;
  const auto s = static_cast<std::size_t>(slot);
  const sim::RelicId relic = member->Equipped[s];
  const int tier = member->Tiers[s];
  if (relic == sim::RelicId{} || tier <= 0) return false;
  const std::string name = std::string(sim::RelicCatalog::Get(relic).Name) + " " +
                           std::string(BuildText::TierName(tier));
  _skillTip->ShowItem(name, BuildText::SlotName(static_cast<sim::EquipSlot>(slot)),
                      BuildText::Item(relic, tier));
  return true;
}

bool HudView::ShowPartyItemTip(int row, int slot) {
  const HudFrame& f = TipFrame();
  if (_party == nullptr || f.World == nullptr) return false;
  // The id is looked up when the tip is shown, not when it is registered, because a row can pass
  // to another member. A negative id is a row without a player.
  const int id = _party->PlayerIdOf(row);
  if (id < 0) return false;
  return ShowItemTip(sim::RunState::For(f.World->Run.get(), id), slot);
}

bool HudView::ShowPartyUltimateTip(int row) {
  const HudFrame& f = TipFrame();
  if (_party == nullptr || f.World == nullptr || f.World->Run == nullptr) return false;
  const sim::RunState* run = f.World->Run.get();
  const int id = _party->PlayerIdOf(row);
  const sim::RunPlayer* member = sim::RunState::For(run, id);
  if (member == nullptr || member->Ultimate == sim::AbilityId::None) return false;
  const IconImage icon = _setup.Icons != nullptr
                             ? _setup.Icons->Large(member->Ultimate, member->UltimateFacet)
                             : IconImage{};
  // Uses that member's own stat sheet, and passes null for the row text that ShowSkillTip supplies
  // for the local player's ultimate.
  _skillTip->ShowUltimate(member->Ultimate, &sim::Builds::SheetFor(*f.World, id),
                          member->UltimateFacet, icon, nullptr,
                          sim::UltimateRules::FacetTier(run, member));
  return true;
}

// Leaves _hovered alone, so a mouse tip can open again while the key is held. Clearing
// _touchInspection is what keeps a touch tip shut.
void HudView::CloseSkillTip() {
  if (_skillTip == nullptr) return;
  _touchInspection = nullptr;
  _tipOpen = false;
  _skillTip->SetPicking(PickingMode::Ignore);
  _skillTip->Card().SetPicking(PickingMode::Ignore);
  _skillTip->Hide();
}

// Brings the tip in line with what is hovered and whether it is held, and does nothing when both
// already agree. Handlers call it after recording a new target.
void HudView::UpdateSkillTip() {
  if (!Built() || _skillTip == nullptr) return;
  // Catches a target that has left the panel while the container is still on it.
  if (_touchInspection != nullptr && _container->OwnerPanel() != nullptr &&
      _touchInspection->OwnerPanel() == nullptr)
    CloseSkillTip();
  if (_tipOpen && _hovered != nullptr) {
    const int tier = MomentumTier();
    // Tips can depend on momentum, so a new tier has the callback fill the open tip again, or
    // closes it if the callback now refuses.
    if (tier != _momentumTipTier) {
      _momentumTipTier = tier;
      if (!_hoveredShow || !_hoveredShow()) CloseSkillTip();
    }
  }
  if (_hovered == nullptr) {
    if (_tipOpen) CloseSkillTip();
    return;
  }
  const bool held = game::MobileInputMode::Enabled() ? _touchInspection == _hovered : AltHeld();
  if (_tipOpen == held) return;
  if (!held) {
    CloseSkillTip();
    return;
  }
  // _tipOpen stays false after a refusal, so the next call asks again; a slot filled while the key
  // is held then gets its tip.
  if (!_hoveredShow || !_hoveredShow()) {
    _skillTip->Hide();
    return;
  }
  _tipOpen = true;
  _momentumTipTier = MomentumTier();

  const platform::Rect b = WorldBound(*_hovered);
  const bool right = _hovered == &_ultimate->Slot().Box();
  platform::Vector2 anchor;
  if (_hoveredPartyItem) {
    const platform::Rect party = WorldBound(*_party);
    anchor = {party.XMax() + 12.0f, party.Y};
  } else {
    // For a target at x 100, y 500 and 40 wide, the tip is anchored at (120, 500), the middle of
    // the top edge. The ultimate uses the right edge, (140, 500), and a tip below uses the bottom
    // right corner.
    const float width = right || _hoveredBelow ? b.Width : b.Width * 0.5f;
    anchor = {b.X + width, _hoveredBelow ? b.YMax() : b.Y};
  }
  const platform::Rect box = WorldBound(*_container);
  // Both bounds are in panel space while left and top count from the container, hence the
  // subtraction.
  _skillTip->SetStyle("left", presentation::UiPalette::Px(anchor.x - box.X));
  _skillTip->SetStyle("top", presentation::UiPalette::Px(anchor.y - box.Y));
  // One tooltip serves every target, so all three classes are set each time and those of the last
  // target go.
  _skillTip->EnableClass("hud-skill-tip--right", right);
  _skillTip->EnableClass("hud-skill-tip--below", _hoveredBelow);
  _skillTip->EnableClass("hud-skill-tip--party", _hoveredPartyItem);
}

// Opens, redraws or hides the room chip's tip. A _roomTipKey of zero means closed, any other value
// names the room the open tip describes.
void HudView::UpdateRoomTip(const sim::SimWorld* world, bool blocked) {
  if (!Built()) return;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  const auto hide = [this] {
    if (_roomTipKey == 0) return;
    _roomTipKey = 0;
    _room->Tip().Hide();
  };
  if (run == nullptr || blocked || run->Practice != nullptr || !Shown(_room)) {
    // Forgetting both wishes means the tip does not return by itself afterwards: the pointer has
    // to enter again or the chip be tapped. Releasing the inspect key, below, keeps the hover.
    _roomHovered = _touchRoom = false;
    hide();
    return;
  }
  const bool touch = game::MobileInputMode::Enabled();
  if (!touch && !AltHeld()) {
    hide();
    return;
  }
  const bool wanted = touch ? _touchRoom : _roomHovered;
  if (!wanted) {
    hide();
    return;
  }
  RoomTip& tip = _room->Tip();
  if (world->Warden != nullptr || world->Boss != nullptr) {
    // With the chip's bottom edge at 80 the margin is 40, and from 120 downwards none is needed.
    const float margin = 120.0f - WorldBound(*_room).YMax();
    if (margin > 0.0f)
      tip.SetStyle("margin-top", presentation::UiPalette::Px(margin));
    else
      tip.ClearStyle("margin-top");
  }
  std::uint32_t key = 2166136261u;
  key = Mix(key, static_cast<std::uint32_t>(run->Floor));
  key = Mix(key, static_cast<std::uint32_t>(run->Room));
  key = Mix(key, static_cast<std::uint32_t>(run->Current.HashCode()));
  key = Mix(key, run->Finale() ? 1u : 0u);
  // The lowest bit is forced on so that no room can hash to zero, the value for a closed tip.
  key |= 1u;
  // Only a touch tip closes here. A hovered one goes on and is redrawn for the new room.
  if (touch && _touchRoom && _roomTipKey != 0 && key != _roomTipKey) {
    // The room changed under an open tip.
    _touchRoom = false;
    hide();
    return;
  }
  if (key == _roomTipKey) return;
  const std::optional<HudModel::RoomTipData> data = HudModel::RoomTip(run);
  if (!data) return;
  _roomTipKey = key;
  tip.Show(*data);
}

}  // namespace ui
