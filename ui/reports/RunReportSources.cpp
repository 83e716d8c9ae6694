// The damage entries and grouped sources of the report screen, their rows,
// and the damage sources panel in its three forms.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/core/SimEnums.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunReportView.h"
#include "ui/skilltext/BuildText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::EventType;
using platform::ui::Label;
using presentation::Colour;
using presentation::UiPalette;

namespace {

std::string ElementName(int element) {
  return std::string(sim::NameOf(static_cast<sim::Element>(element)));
}

std::string ReactionName(int reaction) {
  return std::string(sim::NameOf(static_cast<sim::ReactedState>(reaction)));
}

std::string AbilityName(int ability) {
  return BuildText::AbilityName(static_cast<sim::AbilityId>(ability));
}

// The damaging status's icon: burning for fire, volatile without an element,
// shocked otherwise.
std::string StatusIconOf(const StatusIcons* statuses, const net::RunReportSource& source) {
  // An empty path is a valid answer: IconOrGlyph then draws the first letter of the name instead.
  if (statuses == nullptr) return {};
  const auto look = source.Element == static_cast<int>(sim::Element::Fire)
                        ? presentation::StatusVisual::Burning
                    : source.Element == static_cast<int>(sim::Element::None)
                        ? presentation::StatusVisual::Volatile
                        : presentation::StatusVisual::Shocked;
  return statuses->For(look);
}

// The first character of a UTF-8 name.
std::string FirstCharacter(const std::string& name) {
  if (name.empty()) return "?";
  // UTF-8 continuation bytes have the form 10xxxxxx, so the loop takes them along with the lead
  // byte. For "É", stored as C3 89, n ends at 2 and the character is not cut in half.
  std::size_t n = 1;
  while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
  return name.substr(0, n);
}

// The icon element is created in either case, so rows keep the same structure; the tone colours
// only the fallback letter.
void IconOrGlyph(Element& parent, const std::string& image, const std::string& name, Colour tone) {
  auto& icon = ScreenPanel::Icon(parent, "report-source-icon", image);
  if (!image.empty()) return;
  auto& glyph = icon.Add(Kit::Text("report-source-glyph", FirstCharacter(name)));
  glyph.SetStyle("color", ReportColour(tone));
}

Element& Heading(Element& parent) { return ScreenPanel::Child(parent, "report-damage-heading"); }

Label& Note(Element& parent, std::string_view text) {
  return static_cast<Label&>(parent.Add(Kit::Text("report-note", text)));
}

}  // namespace

// The result is more than a caption: GroupSources merges sources by it and DamageEntries puts it
// in its key for damage without an ability. Changing a text here can therefore join or split
// groups. Section 0 is a direct hit, 1 a reaction and 2 a status.
std::string RunReportView::SourceName(const net::RunReportSource& source) {
  if (source.Section == 2) {
    // Tested before the element, so a spread source gets this name whatever its element is.
    if (source.Spread) return "Shock spread";
    if (source.Element == static_cast<int>(sim::Element::Fire)) return "Burn";
    if (source.Element == static_cast<int>(sim::Element::None)) return "Volatile";
    return ElementName(source.Element) + " status";
  }
  // The ability is left out, so the same reaction set off by different spells shares one name and
  // ends up in one group.
  if (source.Section == 1) return ReactionName(source.Reaction);
  std::string name;
  if (source.Ability != 0) name = AbilityName(source.Ability) + " \u00B7 ";
  return name + ElementName(source.Element);
}

// Reactions are coloured by what they produced; direct hits and statuses by their element.
Colour RunReportView::SourceColor(const net::RunReportSource& source) {
  if (source.Section == 1)
    return presentation::ElementPalette::Ink(static_cast<sim::ReactedState>(source.Reaction));
  return presentation::ElementPalette::Ink(static_cast<sim::Element>(source.Element));
}

// Gathers everything with the same ability into one entry, whatever its section. Ability 7 with a
// direct hit and a reaction gives a single "spell:7" entry. Sources with ability 0 are kept apart
// by section and name, so equal names from two sections do not merge.
std::vector<RunReportView::BuildDamageEntry> RunReportView::DamageEntries(
    const std::vector<net::RunReportSource>& sources) {
  std::vector<BuildDamageEntry> entries;
  std::map<std::string, std::size_t, std::less<>> byKey;
  for (const auto& source : sources) {
    // Drops zero, negative and NaN amounts. Since an entry is made only for a source that passes,
    // each entry has at least one source, and BuildDamageRow and DamageSplit rely on that when
    // they call front().
    if (!(source.Amount > 0.0f)) continue;
    const std::string key =
        source.Ability != 0 ? "spell:" + std::to_string(source.Ability)
                            : "source:" + std::to_string(source.Section) + ":" + SourceName(source);
    // The map stores the index the new entry is about to get. An index stays valid while the
    // vector grows, where a pointer or reference would not. For a known key the stored index is
    // left unchanged.
    auto [at, added] = byKey.try_emplace(key, entries.size());
    if (added) {
      BuildDamageEntry entry;
      entry.Ability = source.Ability;
      entry.Name = source.Ability != 0 ? AbilityName(source.Ability)
                   : source.Section == 0 && source.Element == static_cast<int>(sim::Element::None)
                       ? std::string("Other damage")
                       : SourceName(source);
      entries.push_back(std::move(entry));
    }
    entries[at->second].Sources.push_back(source);
  }
  // Largest total first, with equal totals ordered by name so that the ranking does not depend on
  // input order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BuildDamageEntry& a, const BuildDamageEntry& b) {
                     const double ta = a.Total();
                     const double tb = b.Total();
                     if (ta != tb) return ta > tb;
                     return a.Name < b.Name;
                   });
  return entries;
}

// Merges sources that share a SourceName into one: three burns of 10, 5 and 2.5 become one of
// 17.5. The other fields come from the first source seen, so in a merged reaction the Ability is
// only that of the first. Zero amounts are kept here, unlike in DamageEntries.
std::vector<net::RunReportSource> RunReportView::GroupSources(
    const std::vector<net::RunReportSource>& sources) {
  std::vector<net::RunReportSource> groups;
  // Summed as double and narrowed to float once at the end, so rounding errors do not pile up over
  // many small hits.
  std::vector<double> sums;
  std::map<std::string, std::size_t, std::less<>> byName;
  for (const auto& source : sources) {
    auto [at, added] = byName.try_emplace(SourceName(source), groups.size());
    if (added) {
      groups.push_back(source);
      sums.push_back(0.0);
    }
    sums[at->second] += source.Amount;
  }
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i].Amount = static_cast<float>(sums[i]);
  // Only the amount is compared; the stable sort leaves equal amounts in the order they were first
  // met.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.Amount > b.Amount; });
  return groups;
}

// Builds one ranked row and needs an entry with at least one source. With both an ability and a
// player the row is a button that opens that player's spell; otherwise it is a plain element. The
// total is that of the whole panel, so percentages compare rows with each other.
Element& RunReportView::BuildDamageRow(Element& parent, const net::RunReportPlayer* player,
                                       const BuildDamageEntry& entry, int rank, double total,
                                       bool showFacet) {
  const bool link = entry.Ability != 0 && player != nullptr;
  Element* row = nullptr;
  if (link) {
    auto button = std::make_unique<platform::ui::Button>();
    // The handler outlives this call, so it captures the two ids by value and not the player
    // pointer or the entry.
    const int id = player->PlayerId;
    const int ability = entry.Ability;
    button->Clicked = [this, id, ability] { OpenSpell(id, ability); };
    row = &parent.Add(std::move(button));
    row->AddClass("report-source-link");
  } else {
    row = &parent.Make<Element>();
  }
  row->AddClass("report-skill-source");
  row->AddClass("report-build-damage-row");
  row->UserData() = entry.Ability;
  row->SetStyle("padding-top", "10px");
  row->SetStyle("padding-bottom", "10px");

  auto& rankText = row->Add(Kit::Text("report-note", std::to_string(rank)));
  rankText.SetStyle("width", "26px");
  rankText.SetStyle("flex-shrink", "0");

  // The first source stands for the whole entry: it decides the colour, the status icon and,
  // without an ability, the kind text.
  const auto& first = entry.Sources.front();
  std::string image;
  // Spell art wins even if the first source is a status. Reactions and other damage without an
  // ability leave the image empty and get a letter.
  if (entry.Ability != 0 && _abilities != nullptr)
    image = _abilities->For(static_cast<sim::AbilityId>(entry.Ability), 0);
  else if (first.Section == 2)
    image = StatusIconOf(_statuses, first);
  IconOrGlyph(*row, image, entry.Name, SourceColor(first));

  auto& words = ScreenPanel::Child(*row, "report-source-words");
  auto& head = Heading(words);
  auto& name = head.Add(Kit::Text("report-build-damage-name", entry.Name));
  name.AddClass("report-source-name");
  auto& amount = head.Add(Kit::Text("report-build-damage-amount", Number(entry.Total())));
  amount.AddClass("report-source-amount");
  amount.AddClass("t-num");

  auto& second = Heading(words);
  std::string kind;
  if (entry.Ability != 0) {
    kind = "Spell";
    // The facet belongs to one player's build, so SkillSources turns it off while the whole party
    // is shown.
    const std::string facet = showFacet ? RecordedFacet(player, entry.Ability) : std::string();
    if (!facet.empty()) kind += " \u00B7 " + facet;
  } else {
    kind = first.Section == 1   ? "Elemental reaction"
           : first.Section == 2 ? "Damaging status"
                                : "Other damage";
  }
  second.Add(Kit::Text("report-source-kind", kind));
  second.Add(Kit::Text("report-source-share", Percent(entry.Total(), total)));

  // Adds the bar and its legend to the row as well as returning the text for the tooltip, so its
  // place between the headings and the reaction detail sets the layout.
  const std::string split = DamageSplit(words, entry, total);

  ReactionDetail(words, entry);

  std::string tip = entry.Name + " \u00B7 " + Number(entry.Total()) + " damage \u00B7 " +
                    Percent(entry.Total(), total) + " \u00B7 " + split;
  if (link) tip += " \u00B7 Inspect " + PlayerName(*player) + "'s final build";
  row->SetTooltip(std::move(tip));
  return *row;
}

// Splits one entry into direct, reaction and status parts. Widths are shares of the panel's total,
// not of the entry: with a total of 1000, 300 direct and 100 reaction damage give segments of 30%
// and 10%, so longer bars also mean a larger entry. The returned text joins the same labels.
std::string RunReportView::DamageSplit(Element& words, const BuildDamageEntry& entry,
                                       double total) {
  const auto& first = entry.Sources.front();
  auto& bar = ScreenPanel::Child(words, "report-bar");
  bar.SetStyle("flex-direction", "row");
  bar.SetStyle("height", "8px");
  bar.SetStyle("margin-top", "5px");
  bar.SetStyle("margin-bottom", "5px");
  auto& legend = ScreenPanel::Child(words, "report-spell-split-legend");
  std::string split;
  static constexpr std::array<std::string_view, 3> Labels{"Direct", "Reaction", "Status"};
  // The loop value is both the Section to match and the index into Labels, so the order of that
  // array must follow the section numbers.
  for (int section = 0; section < 3; ++section) {
    double w = 0.0;
    for (const auto& source : entry.Sources)
      if (source.Section == section) w += source.Amount;
    // A part without damage gets no segment, no legend label and no place in the text.
    if (w <= 0.0) continue;
    const std::string label =
        std::string(Labels[static_cast<std::size_t>(section)]) + " " + Number(w);
    // Only the direct part is coloured by element, taken from the entry's first source; the other
    // two have fixed colours.
    const Colour tone =
        section == 0   ? presentation::ElementPalette::Ink(static_cast<sim::Element>(first.Element))
        : section == 1 ? UiPalette::Ember
                       : UiPalette::Sandstone;
    auto& segment = ScreenPanel::Child(bar, "report-damage-segment");
    segment.SetStyle("width", ReportText::OneDecimal(total > 0.0 ? w / total * 100.0 : 0.0) + "%");
    segment.SetStyle("background-color", ReportColour(tone));
    segment.SetTooltip(label);
    auto& value = legend.Add(Kit::Text("report-build-damage-split-value", label));
    value.AddClass("report-note");
    value.SetStyle("color", ReportColour(tone));
    if (!split.empty()) split += " \u00B7 ";
    split += label;
  }
  return split;
}

// Adds up an entry's reaction damage per reaction and writes it as one line, largest first.
// Amounts of 40 and 50 for one reaction and 70 for another are listed as 90, then 70. Without
// reactions nothing is added to the row.
void RunReportView::ReactionDetail(Element& words, const BuildDamageEntry& entry) {
  std::vector<std::pair<int, double>> reactions;
  for (const auto& source : entry.Sources) {
    if (source.Section != 1 || source.Reaction == 0) continue;
    auto at = std::find_if(reactions.begin(), reactions.end(),
                           [&](const auto& r) { return r.first == source.Reaction; });
    if (at == reactions.end())
      reactions.emplace_back(source.Reaction, source.Amount);
    else
      at->second += source.Amount;
  }
  std::stable_sort(reactions.begin(), reactions.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (!reactions.empty()) {
    std::string detail = "Reaction detail: ";
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      if (i > 0) detail += " \u00B7 ";
      detail += ReactionName(reactions[i].first) + " " + Number(reactions[i].second);
    }
    auto& line = words.Add(Kit::Text("report-source-kind", detail));
    // Lets a long list of reactions wrap within the row.
    line.SetStyle("white-space", "normal");
  }
}

// Shows a single source or a group from GroupSources, whose Amount already holds the sum. Unlike
// BuildDamageRow it has no rank, link or split.
Element& RunReportView::SourceRow(Element& parent, const net::RunReportSource& source,
                                  double total) {
  auto& row = ScreenPanel::Child(parent, "report-skill-source");
  const std::string name = SourceName(source);
  row.SetTooltip(name + " \u00B7 " + Number(source.Amount) + " damage \u00B7 " +
                 Percent(source.Amount, total));
  std::string image;
  // Direct hits pick their art by ability and element together. Reactions match neither branch, so
  // their image stays empty and a letter is drawn.
  if (source.Section == 0 && _abilities != nullptr)
    image = _abilities->For(AbilityIcons::Art(static_cast<sim::AbilityId>(source.Ability),
                                              static_cast<sim::Element>(source.Element)),
                            0);
  else if (source.Section == 2)
    image = StatusIconOf(_statuses, source);
  IconOrGlyph(row, image, name, SourceColor(source));
  auto& words = ScreenPanel::Child(row, "report-source-words");
  auto& head = Heading(words);
  // A direct hit is headed by the ability alone because its element follows in the line below; the
  // tooltip keeps the full name.
  head.Add(Kit::Text("report-source-name", source.Section == 0 && source.Ability != 0
                                               ? AbilityName(source.Ability)
                                               : name));
  auto& amount = head.Add(Kit::Text("report-source-amount", Number(source.Amount)));
  amount.AddClass("t-num");
  auto& second = Heading(words);
  second.Add(Kit::Text("report-source-kind",
                       source.Section == 1
                           ? std::string("Elemental reaction")
                           : ElementName(source.Element) +
                                 (source.Section == 2 ? " \u00B7 Status" : " \u00B7 Direct")));
  second.Add(Kit::Text("report-source-share", Percent(source.Amount, total)));
  // The bar takes a fraction from 0 to 1, not the percentage used for segment widths. The test
  // avoids dividing by a zero total.
  Bar(words, total > 0.0 ? source.Amount / total : 0.0, SourceColor(source));
  return row;
}

// Reads the sources of the player it is given, without applying the checkpoint or the picked mage
// itself.
void RunReportView::BuildDamage(Element& parent, const net::RunReportPlayer& player) {
  auto& card = Card(parent, "Damage by spell & status");
  card.AddClass("report-build-damage");
  card.SetStyle("margin-top", "10px");
  Note(card,
       "Ranked across the whole run \u00B7 spells include their reaction damage \u00B7 "
       "select a spell to inspect it");
  const auto entries = DamageEntries(player.Sources);
  if (entries.empty()) {
    Note(card, "No damage sources recorded for this player.");
    return;
  }
  // Summed from the entries and not from the raw sources, so the percentages refer to the damage
  // that is actually listed.
  double x = 0.0;
  for (const auto& entry : entries) x += entry.Total();
  auto& totals = ScreenPanel::Child(card, "report-source-total");
  totals.Add(Kit::Text("report-small", "Recorded damage"));
  totals.Add(Kit::Text("report-source-total-value", Number(x))).AddClass("t-num");
  for (std::size_t i = 0; i < entries.size(); ++i)
    BuildDamageRow(card, &player, entries[i], static_cast<int>(i) + 1, x, true);
}

// Rebuilds the panel from scratch on each call. Tab 2 shows entries by spell, mobile input
// elsewhere shows the leading sources, and the remaining case shows three categories. A null
// parent is ignored, which lets callers pass _sources before it is built.
void RunReportView::Sources(Element* parent,
                            const std::vector<const net::RunReportPlayer*>& players) {
  if (parent == nullptr) return;
  // Walks backwards because a removal shifts the children after it. Only the earlier content goes;
  // other children of the parent, such as a title, stay.
  for (std::size_t i = parent->ChildCount(); i-- > 0;)
    if (parent->Child(i).HasClass("report-source-content")) parent->Remove(parent->Child(i));
  auto& content = ScreenPanel::Child(*parent, "report-source-content");

  // The picked mage narrows the list only on tab 2; on other tabs the caller's selection stands.
  // Null players are dropped here, so the code below can dereference freely.
  std::vector<const net::RunReportPlayer*> kept;
  for (const auto* player : players)
    if (player != nullptr && (_tab != 2 || _player == -1 || player->PlayerId == _player))
      kept.push_back(player);
  std::vector<net::RunReportSource> sources;
  // Taken over the raw sources before any grouping, so all three forms work out their shares from
  // the same number.
  double total = 0.0;
  for (const auto* player : kept)
    for (const auto& source : player->Sources) {
      sources.push_back(source);
      total += source.Amount;
    }

  if (_tab == 2) {
    SkillSources(content, kept, sources, total);
    return;
  }

  if (game::MobileInputMode::Enabled()) {
    LeadingSources(content, sources, total);
    return;
  }

  CategorySources(content, sources, total);
}

void RunReportView::SkillSources(Element& content,
                                 const std::vector<const net::RunReportPlayer*>& kept,
                                 const std::vector<net::RunReportSource>& sources, double total) {
  std::string who = "Whole party";
  if (_player != -1)
    for (const auto* player : kept)
      if (player->PlayerId == _player) who = PlayerName(*player);
  Note(content, who + " \u00B7 " + ScopeText());
  auto& totals = ScreenPanel::Child(content, "report-source-total");
  totals.Add(Kit::Text("report-small", "Damage dealt"));
  totals.Add(Kit::Text("report-source-total-value", Number(total))).AddClass("t-num");
  auto& list = ScreenPanel::Child(content, "report-skill-source-list");
  const auto entries = DamageEntries(sources);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A row can link to only one build, so it goes to the mage who dealt the most with that
    // ability. With 120 from one and 200 from another the second is chosen; on a tie the earlier
    // one stays.
    const net::RunReportPlayer* owner = nullptr;
    double best = 0.0;
    for (const auto* player : kept) {
      // Ids below 1 cannot own a row, though their damage still counts in the entry and the total.
      if (player->PlayerId < 1) continue;
      double sum = 0.0;
      // If nobody matches, the owner stays null and BuildDamageRow makes a row without a link.
      bool any = false;
      for (const auto& source : player->Sources)
        if (source.Ability == entries[i].Ability && source.Amount > 0.0f) {
          sum += source.Amount;
          any = true;
        }
      if (any && (owner == nullptr || sum > best)) {
        owner = player;
        best = sum;
      }
    }
    BuildDamageRow(list, owner, entries[i], static_cast<int>(i) + 1, total, _player != -1);
  }
  if (total <= 0.0) Note(content, "No damage recorded in this scope.");
}

// Shows the three largest groups at once and puts the fourth onwards in a closed foldout, which is
// made only when there are more than three.
void RunReportView::LeadingSources(Element& content,
                                   const std::vector<net::RunReportSource>& sources, double total) {
  const auto grouped = GroupSources(sources);
  Note(content, "Leading sources \u00B7 " + Number(total) + " total damage");
  for (std::size_t i = 0; i < grouped.size() && i < 3; ++i) SourceRow(content, grouped[i], total);
  if (grouped.empty()) Note(content, "No damage recorded.");
  if (grouped.size() > 3) {
    auto& details = content.Make<platform::ui::Foldout>("All " + std::to_string(grouped.size()) +
                                                        " damage sources");
    details.AddClass("report-source-details");
    details.SetOpen(false);
    for (std::size_t i = 3; i < grouped.size(); ++i)
      SourceRow(details.Content(), grouped[i], total);
  }
}

// Builds one button per category and a single breakdown area that they share. Hovering fills the
// tooltip, while clicking fills the shared area and keeps it open.
void RunReportView::CategorySources(Element& content,
                                    const std::vector<net::RunReportSource>& sources,
                                    double total) {
  Note(content, "Select a category to see its damage sources.");
  // Created before the buttons because their handlers capture it by reference; the last line of
  // this method moves it below them.
  auto& drill = ScreenPanel::Child(content, "report-source-drilldown");
  drill.SetName("report-source-detail");
  drill.SetVisible(false);
  drill.SetStyle("display", "none");
  // Holds the open category, or -1 for none. The three click handlers share it and outlive this
  // call, so it cannot be a local variable.
  auto expanded = std::make_shared<int>(-1);
  static constexpr std::array<std::string_view, 3> Titles{"Direct hits", "Reactions",
                                                          "Damaging statuses"};
  for (int category = 0; category < 3; ++category) {
    std::vector<net::RunReportSource> section;
    for (const auto& source : sources)
      if (source.Section == category) section.push_back(source);
    // Grouped once and shared by the hover and click handlers, which run long after the local
    // lists are gone.
    auto list = std::make_shared<std::vector<net::RunReportSource>>(GroupSources(section));
    double amount = 0.0;
    for (const auto& source : *list) amount += source.Amount;
    const std::string title(Titles[static_cast<std::size_t>(category)]);

    auto& button = content.Make<platform::ui::Button>();
    button.AddClass("report-source-button");
    auto& head = Heading(button);
    head.Add(Kit::Text("report-small", title));
    head.Add(Kit::Text("report-source-amount", Number(amount) + "   " + Percent(amount, total)))
        .AddClass("t-num");
    auto& stack = ScreenPanel::Child(button, "report-bar");
    stack.AddClass("report-damage-stack");
    for (const auto& source : *list) {
      auto& segment = ScreenPanel::Child(stack, "report-damage-segment");
      // Measured against the overall total, so the stack fills only as far as the category's
      // share: sources of 150 and 100 out of 1000 take 15% and 10%, and the rest of the bar stays
      // empty.
      segment.SetStyle(
          "width", ReportText::OneDecimal(total > 0.0 ? source.Amount / total * 100.0 : 0.0) + "%");
      segment.SetStyle("background-color", ReportColour(SourceColor(source)));
      segment.SetTooltip(SourceName(source) + " \u00B7 " + Number(source.Amount));
    }
    // Its hover tooltip stands where the panel's would.
    button.SetOwnsTooltip(true);
    button.On(EventType::PointerEnter, [this, list, title, total](platform::ui::Event& e) {
      // Checked on each event, so a change of input mode takes effect without rebuilding the
      // buttons.
      if (game::MobileInputMode::Enabled()) return;
      auto& tip = *_sourceTooltip;
      // Clears the rows of the last hover from the back, but spares the children marked k-face or
      // k-edge.
      for (std::size_t i = tip.ChildCount(); i-- > 0;) {
        Element& child = tip.Child(i);
        if (!child.HasClass("k-face") && !child.HasClass("k-edge")) tip.Remove(child);
      }
      tip.Add(Kit::Text("report-tooltip-title", title));
      for (std::size_t i = 0; i < list->size() && i < 6; ++i) SourceRow(tip, (*list)[i], total);
      if (list->empty()) Note(tip, "No damage recorded.");
      if (list->size() > 6)
        Note(tip, "Select this bar to inspect all " + std::to_string(list->size()) + " sources.");
      tip.SetVisible(true);
      // Takes the tooltip out and adds it to the view again, so that it follows the siblings added
      // since. This is done only while the view has a parent or a panel.
      if (Parent() != nullptr || OwnerPanel() != nullptr) {
        auto self = tip.RemoveFromParent();
        Add(std::move(self));
      }
      PositionSourceTooltip(e.Position);
    });
    button.On(EventType::PointerMove,
              [this](platform::ui::Event& e) { PositionSourceTooltip(e.Position); });
    button.On(EventType::PointerLeave,
              [this](platform::ui::Event&) { _sourceTooltip->SetVisible(false); });
    // Works as a toggle: a click on the open category closes the area, and a click on another
    // replaces its contents without closing it first. The area and the buttons sit in the same
    // content, so the captured reference lasts as long as the button.
    button.Clicked = [this, &drill, expanded, category, list, title, total] {
      _sourceTooltip->SetVisible(false);
      if (*expanded == category) {
        drill.SetVisible(false);
        drill.SetStyle("display", "none");
        *expanded = -1;
        return;
      }
      *expanded = category;
      drill.Clear();
      drill.SetVisible(true);
      // Removes the "none" that hid the area; SetVisible alone would leave that style in force.
      drill.ClearStyle("display");
      drill.Add(Kit::Text("report-small", title + " \u00B7 Select a bar to change this breakdown"));
      for (const auto& source : *list) SourceRow(drill, source, total);
      if (list->empty()) Note(drill, "No damage recorded.");
    };
  }
  content.SetTooltip("Hover for exact sources. Select a bar to keep its breakdown open.");
  // Removing the area hands over the element itself, so the references held by the click handlers
  // stay valid after the move.
  content.Add(drill.RemoveFromParent());
}

// Turns a panel position into one relative to this view, then places the tooltip near it on each
// axis.
void RunReportView::PositionSourceTooltip(platform::Vector2 point) {
  const platform::Vector2 local = PanelToLocal(point) - platform::Vector2{Layout().X, Layout().Y};
  const float width = Layout().Width;
  const float height = Layout().Height;
  // Keeps 14 pixels from the pointer, at least 8 from the near edge, and the reserve free at the
  // far edge. With size 1000 and reserve 330, a pointer at 100 gives 114 and one at 900 gives 670.
  // With size 300 the inner maximum turns -30 into 8, so a narrow view never pushes the tooltip to
  // a negative position.
  const auto place = [](float v, float size, float reserve) {
    const float at = v + 14.0f;
    return at < 8.0f ? 8.0f : std::min(at, std::max(8.0f, size - reserve));
  };
  _sourceTooltip->SetStyle("left", UiPalette::Px(place(local.x, width, 330.0f)));
  _sourceTooltip->SetStyle("top", UiPalette::Px(place(local.y, height, 360.0f)));
}

}  // namespace ui
