/*
 * Builds the whole panel once in the constructor and refills it on each Show, which stores the
 * tally, icon catalogs and local player id that the breakdown card reads later. Show also fills
 * _anchors, the map from player id to the element beside which that player's card opens. Pointer
 * handlers on those elements go through OpenBreakdown, which fills the card from the tally and has
 * Place position it, while layout callbacks call Place again once sizes are known. _open,
 * _openAnchor and _pinned describe the open card and change together in OpenBreakdown and
 * CloseBreakdown. Show must run before a breakdown can open, because without a tally and an anchor
 * OpenBreakdown returns at once.
 */
#include "ui/reports/SummaryScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "game/session/RunnerNames.h"
#include "platform/ui/Events.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEnums.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/hud/HudModel.h"
#include "ui/kit/Kit.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunReportView.h"
#include "ui/skilltext/BuildText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::Label;
using platform::ui::PickingMode;
using presentation::UiPalette;

namespace {

// Covers the descendants but not the root itself, so callers set the root's own picking mode
// separately, to Position for the breakdown card and to Ignore for a player card.
void IgnorePointer(Element& root) {
  for (const auto& child : root.Children()) {
    child->SetPicking(PickingMode::Ignore);
    IgnorePointer(*child);
  }
}

// The cast relies on Kit::Text making a Label. The parent owns the element, and the reference is
// valid for as long as it stays in the tree.
Label& AddText(Element& parent, std::string_view cls, std::string_view text) {
  return static_cast<Label&>(parent.Add(Kit::Text(cls, text)));
}

// An empty icon leaves the image element out altogether, so a chip without art holds just its
// text.
Element& Chip(Element& row, std::string_view icon, std::string_view text) {
  auto& chip = ScreenPanel::Child(row, "chip");
  if (!icon.empty()) ScreenPanel::Icon(chip, "chip-icon", icon);
  AddText(chip, "chip-text", text);
  return chip;
}

std::string SectionName(net::DamageSection section) {
  switch (section) {
    case net::DamageSection::Skills:
      return "SKILLS";
    case net::DamageSection::Statuses:
      return "STATUSES";
    default:
      return "OTHER";
  }
}

}  // namespace

// The limit is tested before rounding: 32400 gives "32.4k", while 9999.6 is still below 10000 and
// is written whole as "10000".
std::string SummaryScreen::Amount(float amount) {
  if (amount >= 10000.0f) return ReportText::OneDecimal(amount / 1000.0) + "k";
  const double rounded = std::round(static_cast<double>(amount));
  char text[32];
  // A small negative amount such as -0.3 rounds to negative zero, which would print as "-0";
  // comparing with 0.0 catches it and prints "0".
  std::snprintf(text, sizeof text, "%.0f", rounded == 0.0 ? 0.0 : rounded);
  return text;
}

SummaryScreen::SummaryScreen() : ScreenPanel("YOU FELL") {
  AddClass("summary-screen");
  Title().AddClass("panel-title--fell");
  Corner().SetVisible(false);
  Corner().SetStyle("display", "none");
  Footer().SetVisible(false);
  Footer().SetStyle("display", "none");

  auto& body = Body();
  _where = &AddText(body, "summary-where", "");
  AddText(body, "panel-section", "Build");
  _buildChips = &ScreenPanel::Child(body, "chip-row");
  auto& grid = ScreenPanel::Child(body, "stat-grid");
  // Stores the value label through the reference and returns the caption label. Of the captions,
  // just the kills one is kept, since Show sets its text.
  const auto cell = [&grid](std::string_view caption, Label*& value) -> Label& {
    auto& c = ScreenPanel::Child(grid, "stat-cell");
    value = &AddText(c, "stat-value", "");
    return AddText(c, "stat-label", caption);
  };
  _killsCaption = &cell("", _kills);
  cell("Damage", _damage);
  // The cell around the damage value is the hover target when there are no player columns, so it
  // is kept as well as the label.
  _damageCell = _damage->Parent();
  cell("Gold", _gold);
  cell("Reactions", _reactions);
  _players = &ScreenPanel::Child(body, "summary-players");
  _players->SetVisible(false);
  _players->SetStyle("display", "none");
  _reactionSection = &AddText(body, "panel-section", "Reactions");
  _reactionChips = &ScreenPanel::Child(body, "chip-row");
  auto& buttons = ScreenPanel::Child(body, "panel-buttons");
  _buttons = &buttons;
  // The buttons read their callbacks at the moment of the press, so the owner may assign them
  // after construction; an unset one makes the press do nothing.
  buttons.Add(Kit::Button(
      "Back to hub",
      [this] {
        if (ReturnToHub) ReturnToHub();
      },
      true));
  buttons.Add(Kit::Button("New run (Enter)", [this] {
    if (NewRun) NewRun();
  }));
  buttons.Add(Kit::Button("Same seed", [this] {
    if (SameSeed) SameSeed();
  }));

  auto card = Kit::Card("summary-breakdown");
  _breakdownTitle = &AddText(*card, "summary-breakdown-title", "");
  _breakdownTitle->AddClass("t-display");
  _breakdownSections = &ScreenPanel::Child(*card, "summary-breakdown-sections");
  auto& total = ScreenPanel::Child(*card, "summary-breakdown-total");
  AddText(total, "summary-breakdown-total-label", "Total");
  _breakdownTotal = &AddText(total, "summary-breakdown-total-value", "");
  _breakdownTotal->AddClass("t-num");
  // The card's texts must not become pointer targets of their own; the card itself takes presses
  // through the Position mode set next.
  IgnorePointer(*card);
  card->SetPicking(PickingMode::Position);
  card->SetStyle("position", "absolute");
  card->SetVisible(false);
  // Without this a press on the card would travel up to the screen's own handler below, which
  // closes a pinned card.
  card->On(EventType::PointerDown, [](Event& e) { e.StopPropagation(); });
  // Just a change of size asks for a new place. Place itself moves the card, so answering changes
  // of position too would make it react to its own moves.
  card->OnLayoutChanged([this](Element&, platform::Rect before, platform::Rect after) {
    if (before.Width != after.Width || before.Height != after.Height) Place();
  });
  _breakdown = &Add(std::move(card));

  // A press that reaches the screen itself dismisses a pinned card. Anchors stop the presses they
  // handle, so pinning does not end here.
  On(EventType::PointerDown, [this](Event&) {
    if (_pinned) CloseBreakdown();
  });
  // The card follows its anchor wherever a layout pass moves either.
  OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { Place(); });
  // Registered once, because this cell lives as long as the screen, unlike the player columns that
  // Show rebuilds. Id 0 is replaced by the current local id when an event arrives.
  Hover(*_damageCell, 0);
}

// The damage cell keeps its handlers while player columns are shown, so membership in _anchors,
// not the presence of a handler, decides whether an element may open a card.
bool SummaryScreen::IsAnchor(const Element* element) const noexcept {
  for (const auto& [id, anchor] : _anchors)
    if (anchor == element) return true;
  return false;
}

void SummaryScreen::Hover(Element& anchor, int playerId) {
  // The damage cell stands for whoever the local player is at the time.
  const auto who = [this, playerId] { return playerId == 0 ? _localId : playerId; };
  // While a card is pinned, entering another anchor changes nothing; the same flag keeps the leave
  // handler below from closing it.
  anchor.On(EventType::PointerEnter, [this, &anchor, who](Event&) {
    if (!_pinned && IsAnchor(&anchor)) OpenBreakdown(who(), false);
  });
  anchor.OnLayoutChanged([this, &anchor](Element&, platform::Rect, platform::Rect) {
    if (_openAnchor == &anchor) Place();
  });
  anchor.On(EventType::PointerLeave, [this](Event&) {
    if (!_pinned) CloseBreakdown();
  });
  // A press on the pinned player's own anchor unpins, and a press on another anchor moves the pin
  // there. Presses with a button other than 0, or on an element that is no anchor now, pass on to
  // the screen's handler.
  anchor.On(EventType::PointerDown, [this, &anchor, who](Event& e) {
    if (e.Button != 0) return;
    if (_tally == nullptr || !IsAnchor(&anchor)) return;
    if (_pinned && _open == who())
      CloseBreakdown();
    else
      OpenBreakdown(who(), true);
    // Keeps the press from the screen's handler, which would close the card that was just pinned.
    e.StopPropagation();
  });
}

void SummaryScreen::Show(const net::RunSummary& summary, const RunIcons* icons,
                         net::RunTally* tally, int localId, const AbilityIcons* abilities,
                         const sim::RunState* run, const StatusIcons* statusIcons) {
  _tally = tally;
  _abilities = abilities;
  _statusIcons = statusIcons;
  _localId = localId;
  // Must come before the columns are cleared, since _openAnchor may point at one of them.
  CloseBreakdown();
  _where->SetText(summary.Where);

  _buildChips->Clear();
  if (!summary.Name.empty()) AddText(*_buildChips, "chip", summary.Name);
  AddText(*_buildChips, "chip", summary.BuildLine);
  // Keystone ids are looked up in the run's own tree when it has one, else in the full tree. An id
  // the tree lacks gets no chip.
  const auto& tree = run != nullptr && run->Tree ? *run->Tree : *sim::SkillTree::Full();
  for (const std::int32_t id : summary.Keystones) {
    const sim::SkillNode* node = tree.Get(id);
    if (node == nullptr) continue;
    auto& chip =
        Chip(*_buildChips, icons != nullptr ? icons->For(node->Rule) : std::string(), node->Name);
    chip.AddClass("chip--keystone");
    chip.AddClass("chip--sprite");
  }
  for (const auto& [relicId, tier] : summary.Equipment) {
    const sim::RelicDef* relic = nullptr;
    // A relic id missing from the catalog is skipped, so the row may show fewer chips than the
    // summary lists.
    if (!sim::RelicCatalog::TryGet(static_cast<sim::RelicId>(relicId), relic)) continue;
    auto& chip = Chip(*_buildChips, icons != nullptr ? icons->For(relic->Id) : std::string(),
                      std::string(relic->Name) + " " + std::string(BuildText::TierName(tier)));
    chip.AddClass("chip--item");
  }

  _kills->SetText(std::to_string(summary.Kills));
  _killsCaption->SetText("Kills");
  _damage->SetText(summary.DamageText);
  _gold->SetText(std::to_string(summary.Gold));
  _reactions->SetText(std::to_string(summary.Reactions));

  _reactionChips->Clear();
  for (const auto& [reaction, count] : summary.ReactionCounts) {
    const auto state = static_cast<sim::ReactedState>(reaction);
    auto& chip = AddText(*_reactionChips, "chip",
                         HudModel::ReactionText(state) + " \u00D7" + std::to_string(count));
    chip.SetStyle("border-left-width", "3px");
    chip.SetStyle("border-left-color", ReportColour(presentation::ElementPalette::Ink(state)));
  }
  const bool anyReactions = !summary.ReactionCounts.empty();
  // Heading and chips appear and vanish together. Clearing the display style undoes the "none" of
  // an earlier Show that had no reactions.
  for (Element* e : {static_cast<Element*>(_reactionSection), _reactionChips}) {
    e->SetVisible(anyReactions);
    if (anyReactions)
      e->ClearStyle("display");
    else
      e->SetStyle("display", "none");
  }

  // The map holds plain pointers to the columns removed on the next line, so it is emptied with
  // them.
  _anchors.clear();
  _players->Clear();
  std::vector<int> ids;
  // The run's player list decides the columns and their order; the tally's lines stand in when
  // there is no run.
  if (run != nullptr) {
    for (const auto& player : run->Players) ids.push_back(player->PlayerId);
  } else if (tally != nullptr) {
    for (const auto& line : tally->Lines()) ids.push_back(line.PlayerId);
  }
  // Columns need both a tally and at least two players. Otherwise the damage cell serves as the
  // one anchor, or nothing does when the tally is absent.
  const bool multi = tally != nullptr && ids.size() > 1;
  _players->SetVisible(multi);
  if (multi)
    _players->ClearStyle("display");
  else
    _players->SetStyle("display", "none");
  _damageCell->EnableClass("stat-cell--breakdown", tally != nullptr && !multi);
  if (tally == nullptr) return;
  if (!multi) {
    _anchors[localId] = _damageCell;
    return;
  }
  for (const int id : ids) {
    const net::RunTally::Line& line = tally->For(id);
    auto& column = ScreenPanel::Child(*_players, "summary-column");
    auto& card = column.Add(Kit::Card("summary-player"));
    auto& head = ScreenPanel::Child(card, "summary-player-head");
    const sim::RunPlayer* member = run != nullptr ? run->For(id) : nullptr;
    // The ultimate's icon needs the run's record of the member, a chosen ultimate and the icon
    // catalog; lacking one of them, the head shows the name alone.
    if (member != nullptr && member->Ultimate != sim::AbilityId::None && abilities != nullptr)
      ScreenPanel::Icon(head, "summary-player-icon", abilities->For(member->Ultimate, 0));
    AddText(head, "summary-player-name",
            game::PlayerNames::For(id) + (id == localId ? " (you)" : ""));
    const auto row = [&card](std::string_view label, std::string value) {
      auto& r = ScreenPanel::Child(card, "summary-row");
      AddText(r, "summary-row-label", label);
      AddText(r, "summary-row-value", value).AddClass("t-num");
    };
    row("Damage", Amount(line.Damage));
    row("Kills", std::to_string(line.Kills));
    row("Reactions", std::to_string(line.Reactions));
    row("Gold", std::to_string(line.Gold));
    // Card and contents let the pointer through so that the column around them is the hover
    // target, and moving across its texts does not count as leaving it.
    IgnorePointer(card);
    card.SetPicking(PickingMode::Ignore);
    Hover(column, id);
    _anchors[id] = &column;
  }
}

// A player without an anchor leaves an already open card as it was. The anchor must be set before
// Place, which does nothing without one.
void SummaryScreen::OpenBreakdown(int playerId, bool pin) {
  if (_tally == nullptr) return;
  const auto at = _anchors.find(playerId);
  if (at == _anchors.end()) return;
  _pinned = pin;
  _open = playerId;
  _openAnchor = at->second;
  Fill(_tally->For(playerId));
  _breakdown->SetVisible(true);
  Place();
}

// An _open of -1 means no player, so a press on an anchor after this always pins instead of
// closing.
void SummaryScreen::CloseBreakdown() {
  _pinned = false;
  _open = -1;
  _openAnchor = nullptr;
  _breakdown->SetVisible(false);
}

// Tells the caller whether there was a pinned card to close. A card that is merely hovered stays
// open and gives false.
bool SummaryScreen::Unpin() {
  if (!_pinned) return false;
  CloseBreakdown();
  return true;
}

void SummaryScreen::Fill(const net::RunTally::Line& line) {
  const int id = line.PlayerId;
  _breakdownTitle->SetText(game::PlayerNames::For(id) + (id == _localId ? " (you)" : "") +
                           " \u00B7 damage");
  _breakdownTotal->SetText(Amount(line.Damage));
  _breakdownSections->Clear();
  // Sorted in a copy, so the tally keeps its own order. Sections follow their enum order with the
  // largest amounts first in each, and equal amounts keep the tally's order.
  std::vector<net::RunTally::Part> parts(line.Breakdown().begin(), line.Breakdown().end());
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    if (a.Section != b.Section) return a.Section < b.Section;
    return a.Amount > b.Amount;
  });
  bool first = true;
  net::DamageSection last = net::DamageSection::Skills;
  for (const auto& part : parts) {
    // Parts with no damage are dropped before the heading check, so a section made up of such
    // parts gets no heading either.
    if (!(part.Amount > 0.0f)) continue;
    // The first flag is needed because last starts as Skills; without it a list that opens with
    // skills would lose its "SKILLS" heading.
    if (first || part.Section != last)
      AddText(*_breakdownSections, "summary-breakdown-section", SectionName(part.Section));
    first = false;
    last = part.Section;
    std::string name;
    std::string icon;
    presentation::Colour tone = presentation::ElementPalette::Ink(part.Element);
    std::string split;
    switch (part.Section) {
      case net::DamageSection::Statuses:
        if (part.Spread) {
          name = "Shock spread";
          if (_statusIcons != nullptr)
            icon = _statusIcons->For(presentation::StatusVisual::Shocked);
        } else if (part.Element == sim::Element::Fire) {
          name = "Burn";
          if (_statusIcons != nullptr)
            icon = _statusIcons->For(presentation::StatusVisual::Burning);
        } else {
          name = std::string(sim::NameOf(part.Element)) + " status";
        }
        break;
      case net::DamageSection::Skills: {
        name = BuildText::AbilityName(part.Ability);
        if (_abilities != nullptr) icon = _abilities->For(part.Ability, 0);
        tone = presentation::ElementPalette::Ink(sim::AbilityCatalog::Get(part.Ability).Element);
        // Direct 1200 and reacted 300 read "direct 1200 · reaction 300 (...)", with the reactions'
        // names in the brackets. If nothing reacted there is no split line, as the row's value
        // already says it all.
        if (part.Reacted > 0.0f) {
          std::string names;
          for (const auto reaction : part.ReactionsByAmount()) {
            if (!names.empty()) names += ", ";
            names += std::string(sim::NameOf(reaction));
          }
          split = "reaction " + Amount(part.Reacted) + " (" + names + ")";
          if (part.Direct > 0.0f) split = "direct " + Amount(part.Direct) + " \u00B7 " + split;
        }
        break;
      }
      default:
        // Damage outside skills and statuses is named after its reaction; what carries no reaction
        // shares one label and the neutral ink.
        if (part.Reaction == sim::ReactedState::None) {
          name = "Volatile and other";
          tone = presentation::ElementPalette::Ink(sim::Element::None);
        } else {
          name = std::string(sim::NameOf(part.Reaction));
          tone = presentation::ElementPalette::Ink(part.Reaction);
        }
        break;
    }
    auto& row = ScreenPanel::Child(*_breakdownSections, "summary-breakdown-row");
    auto& head = ScreenPanel::Child(row, "summary-breakdown-head");
    auto& iconBox = ScreenPanel::Child(head, "summary-breakdown-icon");
    if (icon.empty()) {
      iconBox.SetVisible(false);
      iconBox.SetStyle("display", "none");
    } else {
      iconBox.SetStyle("background-image", icon);
    }
    AddText(head, "summary-breakdown-name", name);
    AddText(head, "summary-breakdown-value", Amount(part.Amount)).AddClass("t-num");
    if (!split.empty()) AddText(row, "summary-breakdown-split", split).AddClass("k-muted");
    auto& bar = ScreenPanel::Child(row, "summary-breakdown-bar");
    auto& fill = ScreenPanel::Child(bar, "summary-breakdown-fill");
    // The bar is the part's share of this player's total, not of its section: 250 out of 1000
    // fills 25%. A total of zero gives an empty bar instead of a division by zero.
    const double share = line.Damage > 0.0f ? part.Amount * 100.0 / line.Damage : 0.0;
    fill.SetStyle("width", ReportText::OneDecimal(share) + "%");
    fill.SetStyle("background-color", ReportColour(tone));
  }
  // The rows are new elements the constructor's call never saw, so they are set to ignore the
  // pointer after each fill.
  IgnorePointer(*_breakdown);
  _breakdown->SetPicking(PickingMode::Position);
}

platform::Vector2 SummaryScreen::PlaceAt(platform::Rect anchor, platform::Vector2 card,
                                         platform::Rect root) noexcept {
  // With a root from 0 to 1000 and a card 300 wide, an anchor at 100 of width 200 puts the card at
  // 312. An anchor at 700 would end it at 1212, past 992, so it goes to 700 - 12 - 300 = 388.
  float x = anchor.X + anchor.Width + 12.0f;
  if (x + card.x > root.X + root.Width - 8.0f) x = anchor.X - 12.0f - card.x;
  float y = anchor.Y;
  // A height not yet laid out is not finite, and the card then keeps the anchor's top. In a root
  // 600 high, a card of 300 at 400 would end at 700, past 592, and is lifted to 292.
  if (std::isfinite(card.y) && y + card.y > root.Y + root.Height - 8.0f)
    y = std::max(root.Y + 8.0f, root.Y + root.Height - 8.0f - card.y);
  return {x, y};
}

platform::Vector2 SummaryScreen::ClearOfButtons(platform::Vector2 at, platform::Vector2 card,
                                                platform::Rect anchor, platform::Rect buttons,
                                                platform::Rect root) noexcept {
  // Strict comparisons: a card that merely touches the buttons' edge does not meet them.
  const auto meets = [&](platform::Vector2 p) {
    return p.x < buttons.XMax() && p.x + card.x > buttons.X && p.y < buttons.YMax() &&
           p.y + card.y > buttons.Y;
  };
  const auto inside = [&](platform::Vector2 p) {
    return p.x >= root.X + 8.0f && p.y >= root.Y + 8.0f && p.x + card.x <= root.XMax() - 8.0f &&
           p.y + card.y <= root.YMax() - 8.0f;
  };
  // Buttons without a size, or a card whose height is unknown, cannot be tested for overlap, so
  // the place stands.
  if (buttons.Width <= 0.0f || buttons.Height <= 0.0f || !std::isfinite(card.y) || !meets(at))
    return at;
  const float lifted = buttons.Y - 8.0f - card.y;
  // A card to the right of the anchor's left edge was placed on its right, so the other side is
  // the left one, and the reverse.
  const float otherSide =
      at.x > anchor.X ? anchor.X - 12.0f - card.x : anchor.X + anchor.Width + 12.0f;
  // The first candidate that fits wins, so the order is the preference. With buttons at 500 and a
  // card 300 high, the lifted places start at 192.
  for (const platform::Vector2 p :
       {platform::Vector2{at.x, lifted}, platform::Vector2{otherSide, at.y},
        platform::Vector2{otherSide, lifted}, platform::Vector2{at.x, buttons.YMax() + 8.0f}})
    if (inside(p) && !meets(p)) return p;
  return at;
}

void SummaryScreen::Place() {
  // An anchor outside a panel has no root to measure against.
  if (_openAnchor == nullptr || _openAnchor->OwnerPanel() == nullptr) return;
  const platform::Rect anchor = _openAnchor->Layout();
  const platform::Vector2 card{_breakdown->Layout().Width, _breakdown->Layout().Height};
  // Before the first layout pass the sizes are not finite. The card stays where it is, and the
  // layout callbacks call again once they are.
  if (!std::isfinite(anchor.X) || !std::isfinite(card.x)) return;
  const platform::Rect root = _openAnchor->OwnerPanel()->Root().Layout();
  const platform::Vector2 at =
      ClearOfButtons(PlaceAt(anchor, card, root), card, anchor, _buttons->Layout(), root);
  // The places are in panel space, but the card's left and top count from this screen: 388 in a
  // screen that starts at 40 becomes 348.
  const platform::Vector2 local{at.x - Layout().X, at.y - Layout().Y};
  _breakdown->SetStyle("left", UiPalette::Px(local.x));
  _breakdown->SetStyle("top", UiPalette::Px(local.y));
}

}  // namespace ui
