/*
 * Shows the other party members as up to three rows, and the party code on a chip while Alt is
 * held. PartyList::Show walks the world's players, skips the local one and fills a row for each
 * through ShowRow and ShowItems, then hides the rows left over. Rows are built once and reused, so
 * a row may pass from one player to another and remembers what it last wrote. PartyRowModel folds
 * ultimate and relic state into integer keys that tell when a row needs redrawing.
 * PartyCodeChip::Refresh picks and tidies the code, keeps the result and hands it to Show.
 */
#include "ui/hud/PartyList.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/callouts/CalloutInput.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerLook.h"
#include "game/session/PlayerLooks.h"
#include "game/session/RunnerNames.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/kit/UiPalette.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// "N0": digit groups separated by commas.
std::string Grouped(int value) {
  // Widened before negating, because the lowest int has no positive counterpart in int.
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has seven
    // digits, so commas land before indexes 1 and 4, giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[static_cast<std::size_t>(i)]);
  }
  return value < 0 ? "-" + out : out;
}

// True for a missing, empty or whitespace-only string; all_of holds for an empty range.
bool Blank(const std::optional<std::string>& s) {
  return !s || std::all_of(s->begin(), s->end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

namespace PartyRowModel {

float Charge(const sim::PlayerState& player) {
  // The share of cooldown still to run, turned round: 0.25 left reads as a charge of 0.75.
  return Clamp01(1.0f - sim::ToSingle(sim::UltimateRules::CooldownFraction(player)));
}

bool Ready(const sim::PlayerState& player) { return sim::UltimateRules::Ready(player); }

// The lowest bit holds readiness and the rest the charge bucket: bucket 25 gives 50 while charging
// and 51 when ready. Changes within one bucket give the same key, so they cause no redraw.
int UltimateKey(float charge, bool ready) noexcept {
  return 2 * static_cast<int>(Clamp01(charge) * static_cast<float>(ChargeBuckets)) +
         (ready ? 1 : 0);
}

int UltimateKey(const sim::PlayerState& player) {
  return UltimateKey(Charge(player), Ready(player));
}

bool InRoom(const sim::RunState* run) noexcept {
  return run != nullptr && run->Phase == sim::RoomPhase::Fighting;
}

// Mixes the worn relics and their tiers into one number. Empty slots add nothing, so a member
// without relics gives 0, the same as ShowItems uses for no member. The sum is unsigned, so that
// overflow wraps instead of being undefined.
int EquipmentKey(const sim::RunPlayer& member, const sim::RunState* run) noexcept {
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < member.Equipped.size(); ++i) {
    if (member.Equipped[i] == sim::RelicId{}) continue;
    // Four times the relic leaves the low two bits for tiers 0 to 3. Relic value 5 at tier 2 adds
    // 22; a following relic 7 at tier 1 then gives 31 * 22 + 29 = 711.
    h = 31u * h + 4u * static_cast<std::uint32_t>(member.Equipped[i]) +
        static_cast<std::uint32_t>(member.Tiers[i]);
  }
  // Whether a use is left and whether a fight is on both decide the spent mark. They belong in the
  // key, or ShowItems would return early and leave an old mark standing. The four combinations add
  // 1, 2, 5 or 6.
  if (member.Equipped[3] == sim::RelicId::LastBreath)
    h = 31u * h + (member.LastBreathLeft >= 1 ? 2u : 1u) + (InRoom(run) ? 4u : 0u);
  return static_cast<int>(h);
}

// The mark applies only during a fight, so a used-up relic looks normal between rooms. The slot
// range is tested before the index is used.
bool Spent(const sim::RunPlayer& member, int slot, const sim::RunState* run) noexcept {
  return slot >= 0 && slot < 4 &&
         member.Equipped[static_cast<std::size_t>(slot)] == sim::RelicId::LastBreath &&
         run != nullptr && member.LastBreathLeft < 1 && InRoom(run);
}

}  // namespace PartyRowModel

// Builds all rows up front and hidden, so later calls only write to existing elements. Either icon
// source may be null, which leaves the matching pictures out.
PartyList::PartyList(const AbilityIcons* icons, const RunIcons* runIcons, RegisterItem registerItem,
                     RegisterUltimate registerUltimate)
    : _icons(icons), _runIcons(runIcons), _registerItem(std::move(registerItem)) {
  AddClass("party-list");
  SetPicking(platform::ui::PickingMode::Ignore);
  _rows.resize(3);
  for (int index = 0; index < 3; ++index) {
    Row& row = _rows[static_cast<std::size_t>(index)];
    row.Root = &HudWrite::Plain(*this, "party-row");
    // Hidden through the row's own flag, so that the memory agrees with the element before the
    // first Show.
    HudWrite::Display(*row.Root, false, row.Shown);
    row.Icon = &HudWrite::Plain(*row.Root, "party-icon");
    row.UltFill = &HudWrite::Plain(*row.Icon, "party-ult-fill");
    row.IconArt = &HudWrite::Plain(*row.Icon, "party-icon-art");
    if (registerUltimate) registerUltimate(*row.Icon, index);
    Element& body = HudWrite::Plain(*row.Root, "party-body");
    Element& header = HudWrite::Plain(body, "party-header");
    row.Tag = &header.Make<PlayerTag>();
    row.Tag->AddClass("party-tag");
    row.Tag->SetPicking(platform::ui::PickingMode::Ignore);
    row.Name = &HudWrite::NewText(header, "party-name");
    row.GoldRoot = &HudWrite::Plain(header, "party-gold");
    HudWrite::Display(*row.GoldRoot, false, row.GoldShown);
    Element& goldIcon = HudWrite::Plain(*row.GoldRoot, "party-gold-icon");
    if (runIcons != nullptr && !runIcons->Gold().empty())
      goldIcon.SetStyle("background-image", ImageUrl(runIcons->Gold()));
    row.Gold = &HudWrite::NewText(*row.GoldRoot, "party-gold-text");
    row.Gold->AddClass("t-num");
    row.Preset = &HudWrite::NewText(body, "party-preset");
    row.Preset->SetName("bot-preset");
    HudWrite::Display(*row.Preset, false, row.PresetShown);
    Element& vitals = HudWrite::Plain(body, "party-vitals");
    row.Bar = &vitals.Make<SegmentBar>();
    row.Bar->AddClass("party-bar");
    row.Bar->SetPicking(platform::ui::PickingMode::Ignore);
    row.Health = &HudWrite::NewText(vitals, "party-health-text");
    row.Health->AddClass("t-num");
    // This label's text is fixed and no pointer to it is kept; ShowRow only switches the row's
    // party-row--down class.
    Label& down = HudWrite::NewText(vitals, "party-down", "DOWN");
    down.AddClass("t-num");
    row.ItemsRoot = &HudWrite::Plain(body, "party-items");
    // Relic elements use the writes without a memory, because ShowItems reaches them only when the
    // row's key has changed.
    HudWrite::Display(*row.ItemsRoot, false);
    for (int slot = 0; slot < 4; ++slot) {
      Element& item = HudWrite::Plain(*row.ItemsRoot, "party-item");
      HudWrite::Display(item, false);
      row.ItemBoxes[static_cast<std::size_t>(slot)] = &item;
      Element& icon = HudWrite::Plain(item, "party-item-icon");
      row.ItemIcons[static_cast<std::size_t>(slot)] = &icon;
      // The member is called, not the parameter, which was moved from in the initialiser list.
      if (_registerItem) _registerItem(icon, index, slot);
      Element& pips = HudWrite::Plain(item, "party-item-pips");
      for (int j = 0; j < 3; ++j)
        row.ItemPips[static_cast<std::size_t>(slot)][static_cast<std::size_t>(j)] =
            &HudWrite::Plain(pips, "party-item-pip");
    }
  }
  HudWrite::Display(*this, false, _shown);
  for (int index = 0; index < 3; ++index)
    if (registerUltimate) registerUltimate(*_rows[static_cast<std::size_t>(index)].Icon, index);
}

// Without a world, or with fewer than two players, no row is filled and the whole list is hidden.
// Without a run the rows still show, but with no gold, ultimate icon or relics.
void PartyList::Show(const sim::SimWorld* world, const sim::RunState* run, int localId,
                     const Titles& titles) {
  int k = 0;
  const bool touch = game::MobileInputMode::Enabled();
  if (world != nullptr && world->Players.size() >= 2) {
    for (const auto& held : world->Players) {
      const sim::PlayerState& p = *held;
      if (k >= RowCount()) break;
      // The local player uses up no row: k counts filled rows, not players visited.
      if (p.Id == localId) continue;
      Row& row = _rows[static_cast<std::size_t>(k)];
      const sim::RunPlayer* member = run != nullptr ? sim::RunState::For(run, p.Id) : nullptr;
      const std::string name = game::PlayerNames::For(p.Id);
      const std::optional<std::string_view> botTitle = game::PlayerNames::BotThemeTitle(p.Id);
      // The tip is put together in a kept string and compared with the row's last one, so an
      // unchanged tip is not set again.
      _tip.assign(name);
      if (botTitle) {
        _tip += " \u00B7 ";
        _tip += *botTitle;
      }
      if (_tip != row.ShownTip) {
        row.ShownTip = _tip;
        row.Root->SetTooltip(_tip);
        row.Name->SetTooltip(_tip);
      }
      // A bot has no title id and shows its theme's title instead. For a person the caller's
      // lookup comes first, and the stored looks serve when none was passed.
      const std::string titleId =
          botTitle ? std::string() : (titles ? titles(p.Id) : game::PlayerLooks::TitleFor(p.Id));
      const std::string preset = botTitle ? std::string(*botTitle) : TitleText::Display(titleId);
      HudWrite::SetText(*row.Preset, preset);
      // The flag separates a row never styled from one styled for an empty id, which would
      // otherwise compare equal and miss its first styling.
      if (!row.TitleStyled || titleId != row.ShownTitle) {
        row.TitleStyled = true;
        row.ShownTitle = titleId;
        TitleText::Style(*row.Preset, titleId);
      }
      HudWrite::Class(*row.Preset, "party-title", !botTitle.has_value());
      HudWrite::Display(*row.Preset, !touch && !preset.empty(), row.PresetShown);
      if (row.ShownName != name) {
        row.ShownName = name;
        row.Name->SetText(name);
      }
      // The row now belongs to another player. Resetting the key makes ShowItems redraw and
      // announce the change even when both players wear the same relics.
      if (row.PlayerId != p.Id) {
        row.ItemsKey = INT_MIN;
        row.PlayerId = p.Id;
      }
      IconImage icon;
      if (member != nullptr && member->Ultimate != sim::AbilityId::None && _icons != nullptr)
        icon = _icons->For(member->Ultimate, member->UltimateFacet);
      // The name goes in as null because it was written above. Health and its maximum are rounded
      // up as on the player's own panel, so 0.4 of 99.5 reads 1 / 100.
      ShowRow(k, nullptr, icon, SegmentBar::SegmentsFor(sim::ToSingle(p.MaxHealth)), !p.Alive(),
              PartyRowModel::Ready(p),
              member != nullptr ? std::optional<int>(member->Gold) : std::nullopt,
              HudModel::Health(p), PartyRowModel::Charge(p),
              static_cast<int>(std::ceil(std::max(sim::ToSingle(p.Health), 0.0f))),
              static_cast<int>(std::ceil(sim::ToSingle(p.MaxHealth))));
      const sim::ClassId cls =
          member != nullptr ? member->Class : presentation::PlayerClasses::Of(p.Id);
      row.Tag->Set(p.Id, cls, true);
      // All three class tints are written each time, on or off, so a reused row loses the tint of
      // its former player.
      HudWrite::Class(*row.Root, "party-row--fire",
                      member != nullptr && member->Class == sim::ClassId::Pyromancer);
      HudWrite::Class(*row.Root, "party-row--frost",
                      member != nullptr && member->Class == sim::ClassId::Cryomancer);
      HudWrite::Class(*row.Root, "party-row--storm",
                      member != nullptr && member->Class == sim::ClassId::Stormcaller);
      ShowItems(k, member, run);
      ++k;
    }
  }
  // Rows left over forget their player, so anyone who appears in them later is treated as new.
  for (int i = k; i < RowCount(); ++i) {
    Row& row = _rows[static_cast<std::size_t>(i)];
    HudWrite::Display(*row.Root, false, row.Shown);
    row.PlayerId = -1;
    row.ItemsKey = INT_MIN;
  }
  _count = k;
  // ShowRow makes the list visible, so only the empty case is left to handle here.
  if (k == 0) HudWrite::Display(*this, false, _shown);
}

// Fills one row from plain values and shows both it and the list. A null name keeps the one
// already there, missing gold hides the gold group, and an index out of range throws from at().
void PartyList::ShowRow(int index, const std::string* name, const IconImage& icon, int segments,
                        bool down, bool ready, std::optional<int> gold, float fill, float charge,
                        int health, int max) {
  Row& row = _rows.at(static_cast<std::size_t>(index));
  HudWrite::Display(*row.Root, true, row.Shown);
  HudWrite::Display(*this, true, _shown);
  if (name != nullptr) {
    row.ShownName = *name;
    HudWrite::SetText(*row.Name, *name);
  }
  HudWrite::Display(*row.GoldRoot, gold.has_value(), row.GoldShown);
  if (gold && *gold != row.ShownGold) {
    row.ShownGold = *gold;
    row.Gold->SetText(Grouped(*gold));
  }
  if (health != row.ShownHealth || max != row.ShownMax) {
    row.ShownHealth = health;
    row.ShownMax = max;
    // A negative health or a maximum below 1 leaves the text blank instead of showing a
    // meaningless pair.
    row.Health->SetText(health < 0 || max < 1 ? std::string()
                                              : Invariant(health) + " / " + Invariant(max));
  }
  // Without IconSet, an empty first icon would equal the row's empty memory and "none" would not
  // be written.
  if (!row.IconSet || icon != row.ShownIcon) {
    row.IconSet = true;
    row.ShownIcon = icon;
    row.IconArt->SetStyle("background-image", icon.empty() ? std::string("none") : ImageUrl(icon));
  }
  row.Bar->SetSegments(segments);
  row.Bar->SetFill(fill);
  // The ghost follows the fill exactly, so party bars have no trailing part.
  row.Bar->SetGhost(fill);
  HudWrite::Class(*row.Root, "party-row--down", down);
  const int key = PartyRowModel::UltimateKey(charge, ready);
  if (key != row.UltKey) {
    row.UltKey = key;
    // A ready ultimate fills the icon fully whatever the charge says; otherwise the height moves
    // in the steps of the key's buckets.
    row.UltFill->SetStyle("height", ready ? std::string("100%") : Percent(Clamp01(charge)));
    HudWrite::Class(*row.Icon, "party-icon--ready", ready);
  }
}

// Redraws a row's relics when its key differs from the last one. A null member clears them all.
void PartyList::ShowItems(int index, const sim::RunPlayer* member, const sim::RunState* run) {
  Row& row = _rows.at(static_cast<std::size_t>(index));
  const bool touch = game::MobileInputMode::Enabled();
  const int equipment = member != nullptr ? PartyRowModel::EquipmentKey(*member, run) : 0;
  // Touch mode is part of the key because it hides the relic strip: the same relics, at 711 with
  // touch off, give 742 with it on, so switching modes forces a redraw.
  const int key = static_cast<int>(31u * static_cast<std::uint32_t>(touch ? 1 : 0) +
                                   static_cast<std::uint32_t>(equipment));
  if (key == row.ItemsKey) return;
  row.ItemsKey = key;
  // Runs after the new key is stored but before the icons are rewritten, so a listener that looks
  // at the row still finds the old pictures.
  if (ItemsChanged) ItemsChanged(index);
  bool any = false;
  for (int slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    const sim::RelicId relic = member != nullptr ? member->Equipped[s] : sim::RelicId{};
    const int tier = member != nullptr && relic != sim::RelicId{} ? member->Tiers[s] : 0;
    HudWrite::Display(*row.ItemBoxes[s], tier >= 1);
    // Only an existing member can give a tier above 0, so `member` is not null past this line and
    // the dereference below relies on that.
    if (tier < 1) continue;
    any = true;
    // The conditional yields a temporary, which the const reference keeps alive to the end of this
    // pass.
    const IconImage& sprite = _runIcons != nullptr ? _runIcons->For(relic) : IconImage{};
    row.ItemIcons[s]->SetStyle("background-image",
                               sprite.empty() ? std::string("none") : ImageUrl(sprite));
    HudWrite::Class(*row.ItemIcons[s], "relic-icon--spent",
                    PartyRowModel::Spent(*member, slot, run));
    // The first `tier` pips are lit: tier 2 lights two of the three.
    for (int j = 0; j < 3; ++j)
      HudWrite::Class(*row.ItemPips[s][static_cast<std::size_t>(j)], "party-item-pip--on",
                      j < tier);
  }
  // In touch mode the strip stays hidden although its boxes and icons were brought up to date
  // above.
  HudWrite::Display(*row.ItemsRoot, any && !touch);
}

// Compares addresses only, against the row's four icon elements, and finds nothing for a null
// element or a row out of range.
bool PartyList::HasItemIcon(int row, const Element* element) const noexcept {
  if (row < 0 || row >= RowCount() || element == nullptr) return false;
  const auto& icons = _rows[static_cast<std::size_t>(row)].ItemIcons;
  return std::find(icons.begin(), icons.end(), element) != icons.end();
}

PlayerTag* PartyList::TagOf(int row) const noexcept {
  return row < 0 || row >= RowCount() ? nullptr : _rows[static_cast<std::size_t>(row)].Tag;
}

// -1 means a row out of range, or one that Show left unfilled.
int PartyList::PlayerIdOf(int row) const noexcept {
  return row < 0 || row >= RowCount() ? -1 : _rows[static_cast<std::size_t>(row)].PlayerId;
}

// The look is set inline here, and the chip stays hidden until Show is given a text.
PartyCodeChip::PartyCodeChip() {
  AddClass("party-code-chip");
  SetPicking(platform::ui::PickingMode::Ignore);
  HudWrite::Display(*this, false, _displayed);
  SetStyle("position", "absolute");
  SetStyle("top", "20px");
  SetStyle("right", "236px");
  SetStyle("flex-direction", "row");
  SetStyle("align-items", "center");
  SetStyle("padding", "4px 12px");
  SetStyle("background-color", HudWrite::Css(presentation::UiPalette::Slate));
  SetStyle("border-width", "1px");
  SetStyle("border-color", HudWrite::Css(presentation::UiPalette::Ember));
  Label& caption = HudWrite::NewText(*this, "party-code-caption", Caption);
  Plain(caption, 12.0f, presentation::UiPalette::SandstoneDim, 2.0f);
  caption.SetStyle("margin-right", "8px");
  _code = &HudWrite::NewText(*this, "t-num");
  Plain(*_code, 20.0f, presentation::UiPalette::Bone, 2.0f);
}

void PartyCodeChip::Plain(Label& label, float size, platform::Color colour, float /*spacing*/) {
  // The toolkit has no letter spacing; the rest is as the chip's look asks.
  label.SetStyle("margin", "0");
  label.SetStyle("padding", "0");
  label.SetStyle("font-size", presentation::UiPalette::Px(size));
  label.SetStyle("color", HudWrite::Css(colour));
  label.SetStyle("font-weight", "bold");
}

bool PartyCodeChip::AltHeld() { return game::CalloutInput::AltHeld(); }

// The code joined with wins unless it is blank, then the session's is used. The result is trimmed
// and in capitals, so " ab12 " becomes "AB12"; none if both are blank.
std::optional<std::string> PartyCodeChip::Pick(const std::optional<std::string>& joinedWith,
                                               const std::optional<std::string>& sessionCode) {
  const std::optional<std::string>& code = Blank(joinedWith) ? sessionCode : joinedWith;
  if (Blank(code)) return std::nullopt;
  // The code has a visible character by now, so the two ends meet around a non-empty text. The
  // casts to unsigned char matter because isspace and toupper are undefined for negative values.
  std::size_t a = 0;
  std::size_t b = code->size();
  while (a < b && std::isspace(static_cast<unsigned char>((*code)[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>((*code)[b - 1]))) --b;
  std::string out = code->substr(a, b - a);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A text comes out only while Alt is held, nothing covers the chip and the code is not empty.
std::optional<std::string> PartyCodeChip::TextFor(bool altHeld, bool covered,
                                                  const std::optional<std::string>& code) {
  if (!altHeld || covered || !code || code->empty()) return std::nullopt;
  return code;
}

void PartyCodeChip::Show(const std::optional<std::string>& text) {
  if (text) {
    // Hiding keeps the last text, so showing the same code again switches the display without
    // setting the label.
    if (_shown != text) {
      _shown = text;
      _code->SetText(*text);
    }
    HudWrite::Display(*this, true, _displayed);
  } else {
    HudWrite::Display(*this, false, _displayed);
  }
}

// Runs the chip for one frame; `altHeld`, when given, replaces the keyboard reading. The codes are
// not looked up at all while the chip is covered or Alt is up.
void PartyCodeChip::Refresh(bool covered, std::optional<bool> altHeld) {
  const bool held = altHeld ? *altHeld : AltHeld();
  if (covered || !held) {
    Show(std::nullopt);
    return;
  }
  // A host was given no code: its transport's own is the party's.
  const std::optional<std::string>& given = game::RunLaunch::JoinCode();
  // Pick returns none for a code of spaces alone, so such a code counts as not given.
  const bool blank = !given || Pick(given, std::nullopt) == std::nullopt;
  if (blank) {
    // A party code fits the string's own room: no allocation per frame.
    std::optional<std::string> own = game::RunLaunch::TransportJoinCode();
    // _raw is the code as received and _norm its tidied form, recomputed only when _raw changes.
    // Both sources share the pair, so moving from one to the other recomputes whenever their texts
    // differ.
    if (own != _raw) {
      _raw = std::move(own);
      _norm = Pick(_raw, std::nullopt);
    }
  } else if (given != _raw) {
    _raw = given;
    _norm = Pick(given, std::nullopt);
  }
  // With no code from either source _norm is none, which hides the chip even though Alt is held.
  Show(_norm);
}

}  // namespace ui
