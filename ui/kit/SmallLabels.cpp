/*
 * Makes the interface's small labels: the version text, achievement titles with their styling,
 * player tags and the ultimate's slot. Title functions look an id up in the achievement catalogue
 * and give empty text or no title classes when it is unknown. PlayerTag and UltimateSlot remember
 * values they last wrote, so calling them repeatedly costs little. UltimateSlot wraps a
 * SlotElement, passes its input through SlotStates::Pick and Apply, and adds a charge fill of its
 * own.
 */
#include "ui/kit/SmallLabels.h"

#include <algorithm>
#include <string>

#include "game/input/KeyNames.h"
#include "game/party/GameVersion.h"
#include "game/profile/Achievements.h"
#include "game/profile/PlayerLook.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/pings/PingLook.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;
using presentation::UiPalette;

namespace VersionLabel {

const std::string& Version() { return game::GameVersion::Current(); }

std::unique_ptr<Label> New() {
  auto label = std::make_unique<Label>("v" + Version());
  label->SetPicking(PickingMode::Ignore);
  label->SetStyleText("position: absolute; right: " + std::to_string(static_cast<int>(RightInset)) +
                      "px; bottom: 4px; font-size: 11px; "
                      "color: rgba(169, 159, 142, 1); opacity: 0.7");
  label->AddClass("t-num");
  return label;
}

}  // namespace VersionLabel

namespace TitleText {

namespace {

std::string HexByte(float channel) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  // Rounds to the nearest step, so 0.5 becomes 128 and prints as "80". The clamp keeps both digit
  // lookups inside the table for channels outside 0 to 1.
  const int v = std::clamp(static_cast<int>(channel * 255.0f + 0.5f), 0, 255);
  return {Digits[v >> 4], Digits[v & 15]};
}

}  // namespace

const std::string& GoldBullet() {
  // Built on first use and kept, so the returned reference stays valid.
  static const std::string bullet = "<color=#" + HexByte(UiPalette::Ember.r) +
                                    HexByte(UiPalette::Ember.g) + HexByte(UiPalette::Ember.b) +
                                    ">\u2022</color>";
  return bullet;
}

std::string Of(std::string_view titleId) {
  const game::AchievementDef* def = game::AchievementCatalog::Get(titleId);
  return def != nullptr ? std::string(def->Name) : std::string();
}

std::string Of(const game::PlayerLook* look) { return look != nullptr ? Of(look->Title()) : ""; }

std::string Display(std::string_view titleId) {
  const game::AchievementDef* def = game::AchievementCatalog::Get(titleId);
  if (def == nullptr) return {};
  // Titles from floor 12 up get a bullet on each side, the same floors that Style marks as
  // archmage.
  if (def->Floor < 12) return std::string(def->Name);
  return GoldBullet() + "  " + std::string(def->Name) + "  " + GoldBullet();
}

void Style(Element& label, std::string_view titleId) {
  // A label may be restyled for another title, so the old modifiers go first, along with any
  // inline colour, which would override the colour from a class.
  for (std::string_view modifier : Modifiers) label.RemoveClass(modifier);
  label.ClearStyle("color");
  const game::AchievementDef* def = game::AchievementCatalog::Get(titleId);
  label.EnableClass("title-text", def != nullptr);
  label.EnableClass("t-display", def != nullptr);
  if (def == nullptr) return;
  // Any class other than the two named here takes the fire look.
  label.AddClass(def->Class == sim::ClassId::Cryomancer    ? "title-text--frost"
                 : def->Class == sim::ClassId::Stormcaller ? "title-text--storm"
                                                           : "title-text--fire");
  // Floors up to 7 are adept, 8 to 11 master, and 12 or more archmage.
  label.AddClass(def->Floor <= 7    ? "title-text--adept"
                 : def->Floor <= 11 ? "title-text--master"
                                    : "title-text--archmage");
}

}  // namespace TitleText

PlayerTag::PlayerTag() {
  SetPicking(PickingMode::Ignore);
  AddClass("player-tag");
  Set(0, sim::ClassId::Pyromancer, false);
}

// The ping look's rules, which the badges, the wheel and the report share.
std::string PlayerTag::Tag(int playerId) { return presentation::PingLook::Tag(playerId); }

std::string_view PlayerTag::ClassKey(sim::ClassId classId) noexcept {
  return presentation::PingLook::ClassKey(classId);
}

// Text and class are updated even while the tag is hidden, so it is already right when it next
// shows.
void PlayerTag::Set(int playerId, sim::ClassId classId, bool shown) {
  if (shown != _shown) {
    _shown = shown;
    SetStyle("display", shown ? "flex" : "none");
  }
  if (playerId != _playerId) {
    _playerId = playerId;
    SetText(Tag(playerId));
  }
  const std::string_view key = ClassKey(classId);
  if (!_hasKey || key != _key) {
    // The old modifier has to be removed before the stored key is replaced, as its name is built
    // from that key.
    if (_hasKey) RemoveClass("player-tag--" + _key);
    _key = key;
    _hasKey = true;
    AddClass("player-tag--" + _key);
  }
}

UltimateSlot::UltimateSlot() {
  SetPicking(PickingMode::Ignore);
  AddClass("hud-ultimate");
  auto slot = std::make_unique<SlotElement>(game::KeyNames::Ultimate());
  slot->AddClass("slot--ult");
  // The cast holds because the element added is the SlotElement created just above.
  _slot = &static_cast<SlotElement&>(Add(std::move(slot)));
  auto charge = std::make_unique<Element>();
  charge->SetPicking(PickingMode::Ignore);
  charge->AddClass("ult-charge");
  auto& fill = charge->Make<ShapeElement>(ShapeKind::Chamfer);
  fill.AddClass("ult-charge-fill");
  fill.AddClass("shape--fill");
  // Index 1 places the charge after the slot's face and before its icon.
  _charge = &_slot->Inner().Insert(1, std::move(charge));
}

void UltimateSlot::Show(const SlotInput& input, const IconImage& icon, sim::Element element,
                        bool waits) {
  // The key name is read again on each call, so a changed binding reaches the cap.
  _slot->SetKey(game::KeyNames::Ultimate());
  const int capShown = input.HasAbility ? 1 : 0;
  if (capShown != _capShown) {
    _capShown = capShown;
    // Uses visibility because SetKey controls display for touch play; the two settings do not
    // overwrite each other.
    _slot->Key().SetStyle("visibility", capShown != 0 ? "visible" : "hidden");
  }
  _slot->SetIcon(icon);
  _slot->SetElement(element);
  const SlotLook look = SlotStates::Pick(input);
  _slot->Apply(look);
  // Waiting is marked only on a slot that is otherwise ready.
  _slot->EnableClass(WaitsClass, look.State == SlotState::Ready && waits);
  // Full when ready and draining with the time left while active, so 0.4 left gives a height of 40
  // percent. Cooling, blocked and empty slots show none.
  const float share = look.State == SlotState::Ready    ? 1.0f
                      : look.State == SlotState::Active ? std::clamp(look.ActiveLeft, 0.0f, 1.0f)
                                                        : 0.0f;
  if (share != _chargeShown) {
    _chargeShown = share;
    _charge->SetStyle("height", platform::ui::Length::Percent(share * 100.0f));
  }
}

void UltimateSlot::PulseNotHere() { Pulse(NotHereClass, 120); }

void UltimateSlot::FlashChosen() {
  Pulse(ChosenClass, 80);
  _slot->Flash();
}

void UltimateSlot::Pulse(std::string_view className, int ms) {
  _slot->AddClass(className);
  // The callback runs after this call has returned, when the viewed characters may be gone, so it
  // captures its own copy of the name.
  std::string name(className);
  Schedule(static_cast<float>(ms) / 1000.0f, [this, name] { _slot->RemoveClass(name); });
}

}  // namespace ui
