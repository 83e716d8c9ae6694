/*
 * Draws where the party is, what the room holds and how one room gives way to the next.
 * RoomChip::Show folds the run and wave state into one hash and, only when that differs from the
 * last one, sends texts to ShowText and the room's spec to ShowModifiers. Display's wish is
 * remembered, so a later ShowText respects it. RoomTip builds its rows once and afterwards just
 * fills and toggles them. RoomFade works in two steps: Target computes the wanted cover from the
 * world, and Show moves the opacity towards it.
 */
#include "ui/hud/RoomChip.h"

#include <algorithm>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/waves/WaveDirector.h"
#include "ui/hud/BossBar.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"

namespace ui {

using platform::ui::Element;

namespace {

// Order matters: Combine(1, 2) is 33 and Combine(2, 1) is 63, so floor 1 room 2 differs from floor
// 2 room 1. The sum is unsigned because long chains overflow, which wraps there but is undefined
// for a signed int.
int Combine(int h, int v) noexcept {
  return static_cast<int>(31u * static_cast<std::uint32_t>(h) + static_cast<std::uint32_t>(v));
}

}  // namespace

RoomTip::RoomTip(const RunIcons* icons) : _icons(icons) {
  AddClass("room-tip");
  SetPicking(platform::ui::PickingMode::Ignore);
  Kit::Framed(*this, ShapeKind::Chamfer);
  HudWrite::Display(*this, false);
  _bossRow = &Plain("room-tip-row", *this);
  _bossRow->SetStyle("padding-left", "12px");
  _bossRow->SetStyle("padding-right", "12px");
  _bossIcon = &Plain("room-tip-icon", *_bossRow);
  platform::ui::Label& boss = Text(*_bossRow, "room-tip-name");
  boss.SetText(BossBarModel::Name);
  boss.AddClass("room-tip-boss");
  boss.SetStyle("align-self", "center");
  _rows = &Plain("room-tip-rows", *this);
  // Show hides spare rows instead of removing them, so five rows of five pips are the limit of
  // what the tip can list.
  for (Row& row : _row) {
    row.Root = &Plain("room-tip-row", *_rows);
    row.Icon = &Plain("room-tip-icon", *row.Root);
    Element& text = Plain("room-tip-text", *row.Root);
    Element& head = Plain("room-tip-head", text);
    row.Name = &Text(head, "room-tip-name");
    row.Pips = &Plain("room-tip-pips", head);
    for (auto& pip : row.Pip) pip = &Plain("room-tip-pip", *row.Pips);
    row.Effect = &Text(text, "room-tip-effect");
  }
  _footer = &Plain("room-tip-foot", *this);
  _after = &Plain("room-tip-after", *_footer);
  _afterIcon = &Plain("room-tip-after-icon", *_after);
  _afterText = &Text(*_after, "room-tip-after-text");
}

platform::ui::Label& RoomTip::Text(Element& parent, std::string_view className) {
  platform::ui::Label& l = HudWrite::NewText(parent, className);
  if (className != "room-tip-effect") l.AddClass("t-num");
  return l;
}

Element& RoomTip::Plain(std::string_view className, Element& parent) {
  return HudWrite::Plain(parent, className);
}

void RoomTip::Show(const HudModel::RoomTipData& tip) {
  const int rows = static_cast<int>(tip.Rows.size());
  for (int i = 0; i < 5; ++i) {
    Row& row = _row[static_cast<std::size_t>(i)];
    HudWrite::Display(*row.Root, i < rows);
    if (i >= rows) continue;
    const HudModel::RoomTipRow& data = tip.Rows[static_cast<std::size_t>(i)];
    RoomChip::SetIcon(*row.Icon, _icons != nullptr ? &_icons->For(data.Kind) : nullptr);
    HudWrite::SetText(*row.Name, data.Name);
    HudWrite::SetText(*row.Effect, data.Effect);
    // Tier 3 lights pips 0, 1 and 2. The higher ones are switched off explicitly, since the row
    // may have shown a higher tier before.
    for (int j = 0; j < 5; ++j)
      HudWrite::Class(*row.Pip[static_cast<std::size_t>(j)], "room-tip-pip--on", j < data.Tier);
  }
  HudWrite::Display(*_rows, rows > 0);
  HudWrite::Class(*this, "room-tip--bare",
                  rows == 0 && !tip.Boss && tip.After == sim::RoomReward::None);
  const bool after = tip.After != sim::RoomReward::None;
  HudWrite::Display(*_footer, after);
  HudWrite::Display(*_after, after);
  if (after) {
    RoomChip::SetIcon(*_afterIcon, _icons != nullptr ? &_icons->For(tip.After) : nullptr);
    // None is ruled out above, so whatever is not a shop reads as a rest; HudModel::RoomTip fills
    // After with Shop, Rest or None.
    HudWrite::SetText(*_afterText,
                      tip.After == sim::RoomReward::Shop ? "Then a Shop" : "Then a Rest");
  }
  HudWrite::Display(*_bossRow, tip.Boss);
  if (tip.Boss)
    RoomChip::SetIcon(*_bossIcon,
                      _icons != nullptr ? &_icons->For(sim::RoomReward::Boss) : nullptr);
  HudWrite::Display(*this, true);
}

void RoomTip::Hide() { HudWrite::Display(*this, false); }

RoomChip::RoomChip(const RunIcons* runIcons) : _runIcons(runIcons) {
  AddClass("room-chip");
  SetPicking(platform::ui::PickingMode::Ignore);
  _body = &HudWrite::Plain(*this, "room-chip-body");
  Kit::Framed(*_body, ShapeKind::Chamfer);
  _typeIcon = &HudWrite::Plain(*_body, "room-type-icon");
  _rewardIcon = &HudWrite::Plain(*_body, "room-type-icon");
  _rewardIcon->AddClass("room-reward-icon");
  SetIcon(*_typeIcon, nullptr);
  SetIcon(*_rewardIcon, nullptr);
  _mods = &HudWrite::Plain(*_body, "room-mod-icons");
  HudWrite::Display(*_mods, false, _modsShown);
  for (auto& icon : _modIcons) {
    icon = &HudWrite::Plain(*_mods, "room-mod-icon");
    HudWrite::Display(*icon, false);
  }
  _where = &HudWrite::NewText(*_body, "room-where");
  _where->AddClass("t-num");
  _wave = &HudWrite::NewText(*_body, "room-wave");
  _wave->AddClass("t-num");
  _enemies = &HudWrite::NewText(*_body, "room-enemies");
  _enemies->AddClass("t-num");
  HudWrite::Display(*_enemies, false);
  _tip = &Make<RoomTip>(runIcons);
}

void RoomChip::Show(const sim::RunState* run, const sim::WaveDirector* director, bool doorsShown,
                    const std::optional<std::string>& waiting) {
  // -2 stands for a missing director in the hash.
  const int wave = director != nullptr ? director->Wave() : -2;
  const int waves = director != nullptr ? director->WaveCount() : -2;
  if (run != nullptr) {
    const sim::RoomSpec* offer = &run->Current;
    // What the texts and icons below depend on has to be folded into this key; a value left out
    // could change without the chip being redrawn.
    int key = Combine(Combine(Combine(run->Floor, run->Room), static_cast<int>(offer->Reward)),
                      run->Finale() ? 1 : 0);
    key = Combine(Combine(Combine(key, static_cast<int>(run->Phase)), wave), waves);
    int detail = Combine(Combine(offer->HashCode(), doorsShown ? 1 : 0), run->DoorsLocked ? 1 : 0);
    detail = Combine(detail, waiting ? static_cast<int>(std::hash<std::string>{}(*waiting)) : 0);
    key = Combine(key, detail);
    if (key == _key) return;
    _key = key;
    // A waiting text replaces the wave line, but an empty one counts as none.
    const std::string waveLine =
        waiting && !waiting->empty() ? *waiting : HudModel::RoomWave(run, director, doorsShown);
    // The finale takes the Gauntlet icon whatever type the run reports.
    const sim::RoomType type = run->Finale() ? sim::RoomType::Gauntlet : run->Type();
    ShowText(HudModel::RoomWhere(run), waveLine, type, offer->Reward);
    ShowModifiers(*offer);
    return;
  }
  const int key = Combine(
      Combine(Combine(Combine(-1, director != nullptr ? director->Room() : -2), wave), waves),
      director != nullptr && director->Cleared() ? 1 : 0);
  if (key == _key) return;
  _key = key;
  // Passing no type makes ShowText hide both room icons left from an earlier run.
  ShowText(HudModel::RoomText(director), "", std::nullopt, sim::RoomReward::None);
  ShowModifiers(sim::RoomSpec{});
}

void RoomChip::ShowText(std::string_view where, std::string_view wave,
                        std::optional<sim::RoomType> type, sim::RoomReward reward) {
  ++_writes;
  HudWrite::SetText(*_where, where);
  HudWrite::SetText(*_wave, wave);
  HudWrite::Display(*_wave, !wave.empty(), _waveShown);
  HudWrite::Display(*this, _wanted && !where.empty(), _shown);
  // Without a type both values are -1 and the reward is ignored. The fields start at -1 too, which
  // matches the icons the constructor hid.
  const int t = type ? static_cast<int>(*type) : -1;
  const int r = type ? static_cast<int>(reward) : -1;
  if (t == _type && r == _reward) return;
  _type = t;
  _reward = r;
  const IconImage* icon = type && _runIcons != nullptr ? &_runIcons->For(*type) : nullptr;
  const IconImage* sprite = type && _runIcons != nullptr ? &_runIcons->For(reward) : nullptr;
  SetIcon(*_typeIcon, icon);
  // A reward with the same image as the type is hidden, so the picture does not appear twice.
  SetIcon(*_rewardIcon,
          sprite != nullptr && icon != nullptr && *sprite == *icon ? nullptr : sprite);
}

// The place text decides as well: a wanted chip stays hidden until ShowText has given it one.
void RoomChip::Display(bool wanted) {
  _wanted = wanted;
  HudWrite::Display(*this, wanted && !_where->Text().empty(), _shown);
}

void RoomChip::ShowModifiers(const sim::RoomSpec& spec) {
  const int count = spec.Count();
  HudWrite::Display(*_mods, count >= 1, _modsShown);
  for (int i = 0; i < 5; ++i) {
    const IconImage* icon =
        i < count && _runIcons != nullptr ? &_runIcons->For(spec[i].Kind) : nullptr;
    const auto at = static_cast<std::size_t>(i);
    // Compares catalog pointers, not images. The slots start at null, which fits only because the
    // constructor hides each icon.
    if (icon == _modShown[at]) continue;
    _modShown[at] = icon;
    SetIcon(*_modIcons[at], icon);
  }
}

// A null or empty image hides the box and leaves its old background in place, unseen until the
// next real icon replaces it.
void RoomChip::SetIcon(Element& box, const IconImage* icon) {
  const bool on = icon != nullptr && !icon->empty();
  HudWrite::Display(box, on);
  if (on) box.SetStyle("background-image", ImageUrl(*icon));
}

// Zero still reads "Enemies: 0"; a negative count hides the label.
void RoomChip::ShowEnemies(int remaining) {
  if (remaining == _enemyCount) return;
  _enemyCount = remaining;
  HudWrite::Display(*_enemies, remaining >= 0);
  if (remaining >= 0) _enemies->SetText("Enemies: " + Invariant(remaining));
}

RoomFade::RoomFade() {
  SetName("room-fade");
  AddClass("room-fade");
  SetPicking(platform::ui::PickingMode::Ignore);
  HudWrite::Display(*this, false, _shown);
}

// No run means no cover, and a room that is started or not yet built means full cover. Otherwise
// the screen darkens only in the last ticks of a door countdown, after a vote has settled on a
// door.
float RoomFade::Target(const sim::SimWorld* world, bool roomBuilt, bool roomStarted,
                       std::optional<float> renderTick) {
  if (world == nullptr || world->Run == nullptr) return 0.0f;
  if (roomStarted || !roomBuilt) return 1.0f;
  const sim::RunState& run = *world->Run;
  if (run.Phase != sim::RoomPhase::Cleared || run.VotedDoor == -1 || run.DoorCountdownEndTick <= 0)
    return 0.0f;
  const float t = renderTick ? *renderTick : static_cast<float>(world->Tick);
  const float n = static_cast<float>(sim::Tuning::Ticks(sim::SimScalar(3) / sim::SimScalar(10)));
  const float left = static_cast<float>(run.DoorCountdownEndTick) - t;
  if (left >= n) return 0.0f;
  // With n = 9, for example, 9 ticks left give 0, 5 give 1 - 4/8 = 0.5 and 1 gives 1, so the cover
  // is complete one tick before the countdown ends.
  return std::clamp(1.0f - (left - 1.0f) / (n - 1.0f), 0.0f, 1.0f);
}

// Darkening follows the target at once, as Target already ramps it; only the clearing is smoothed
// here.
void RoomFade::Show(float target, float deltaTime) {
  if (target >= _alpha)
    _alpha = target;
  else {
    // The step is capped at 1/30, so one long frame takes off at most a ninth and cannot skip the
    // fade.
    _alpha -= std::min(deltaTime, 1.0f / 30.0f) / 0.3f;
    // Nine steps of a ninth leave a rounding crumb; it is clear.
    if (_alpha < target + 1e-5f) _alpha = target;
  }
  HudWrite::Style(*this, "opacity", Invariant(_alpha), _opacity);
  HudWrite::Display(*this, _alpha > 0.0f, _shown);
}

namespace PipModel {

void Add(std::vector<PipKind>& into, PipKind kind, int count) {
  for (int i = 0; i < count; ++i) into.push_back(kind);
}

// The order of the calls is the order of the pips, and pending enemies count as regular ones. One
// boss, no elites, 3 regular, 2 pending and 4 killed give 1 boss, 5 regular and 4 killed pips.
void Build(std::vector<PipKind>& into, int livingBosses, int livingElites, int livingRegular,
           int pending, int killed) {
  into.clear();
  Add(into, PipKind::Boss, livingBosses);
  Add(into, PipKind::Elite, livingElites);
  Add(into, PipKind::Regular, livingRegular + pending);
  Add(into, PipKind::Killed, killed);
}

// Twenty pips fill a row and a started row counts in full: 20 give 1, 21 give 2.
int Rows(int count) noexcept { return count < 1 ? 0 : (count + 19) / 20; }

}  // namespace PipModel

}  // namespace ui
