// The README's controls table against the game's own controls: the local
// input built as the game builds it (the "Player" map of PlayerControls,
// through LocalPlayerInput) and the on-screen controls on a phone. Each row
// names an action in its first cell; the keyboard and mouse cell names, in
// code spans, the display names of that action's default bindings, and the
// touch cell the caption of the on-screen control that plays it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/ActionMap.h"
#include "platform/input/ControlPath.h"
#include "tests/ui/touch/TouchFixture.h"

namespace velmora::testing {
namespace {

using Names = std::vector<std::string>;

struct Row {
  std::string Action;
  Names Keys;
  Names Touch;
};

Names Spans(const std::string& cell) {
  Names out;
  static const std::regex span("`([^`]+)`");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), span); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1].str());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line.substr(1));
  std::string cell;
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

// The table under the header row "| Action | Keyboard and mouse | Touch |".
std::vector<Row> ReadmeTable(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::vector<Row> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(file, line)) {
    if (!inTable) {
      inTable = line.rfind("| Action | Keyboard and mouse | Touch |", 0) == 0;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.find_first_not_of("|-: ") == std::string::npos) continue;
    const std::vector<std::string> cells = Cells(line);
    EXPECT_EQ(cells.size(), 3u) << line;
    if (cells.size() != 3) continue;
    const Names action = Spans(cells[0]);
    EXPECT_EQ(action.size(), 1u) << "a row names one action: " << line;
    if (action.size() != 1) continue;
    rows.push_back({action[0], Spans(cells[1]), Spans(cells[2])});
  }
  return rows;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The caption a control shows: the first text under it in a "-label" class
// (a slot's own texts, such as its recast mark, are not the caption), else
// the first text under it.
const platform::ui::Element* Caption(const platform::ui::Element& e, bool labelled) {
  const auto classes = e.Classes();
  const bool label = std::any_of(classes.begin(), classes.end(), [](const std::string& c) {
    return c.size() >= 6 && c.ends_with("-label");
  });
  if (!e.Text().empty() && (label || !labelled)) return &e;
  for (const auto& child : e.Children())
    if (const platform::ui::Element* found = Caption(*child, labelled)) return found;
  return nullptr;
}

std::string ShownText(const platform::ui::Element& e) {
  const platform::ui::Element* caption = Caption(e, true);
  if (caption == nullptr) caption = Caption(e, false);
  return caption != nullptr ? caption->Text() : std::string();
}

class ReadmeControlsTest : public TouchTest {};

TEST_F(ReadmeControlsTest, TheControlsTableIsTheGamesOwnBindings) {
  const std::vector<Row> rows = ReadmeTable(VELMORA_README);
  ASSERT_FALSE(rows.empty()) << "no controls table in " << VELMORA_README;

  // Keyboard and mouse: every binding of every action, as the game names it.
  const platform::ActionMap& map = *Input->Map();
  std::map<std::string, Names> keys;
  for (const auto& action : map.Actions()) {
    Names& names = keys[action->Name()];
    for (const platform::Binding& binding : action->Bindings())
      if (!binding.IsComposite)
        names.push_back(platform::ControlPath::DisplayName(binding.EffectivePath()));
    std::sort(names.begin(), names.end());
  }

  // Touch: the caption of the control that plays each action.
  ui::MobileControls& controls = Make();
  std::map<std::string, std::string> touchElement{
      {"Move", "mobile-stick"},
      {"Tree", "mobile-nav-skills"},
      {"Cancel", "mobile-nav-menu"},
      {"Interact", "mobile-interact"},
  };
  const std::map<sim::Buttons, std::string> buttonAction{
      {sim::Buttons::Primary, "Primary"}, {sim::Buttons::Secondary, "Secondary"},
      {sim::Buttons::SlotQ, "SlotQ"},     {sim::Buttons::SlotE, "SlotE"},
      {sim::Buttons::Dash, "Dash"},       {sim::Buttons::Ultimate, "Ultimate"},
  };
  for (std::size_t i = 0; i < ui::MobileControls::Actions.size(); ++i)
    touchElement[buttonAction.at(ui::MobileControls::Actions[i])] =
        "mobile-" + Lower(ui::MobileControls::Names[i]);
  std::map<std::string, Names> touch;
  for (const auto& [action, name] : touchElement) {
    const platform::ui::Element* element = controls.Find(name);
    ASSERT_NE(element, nullptr) << name;
    touch[action] = {ShownText(*element)};
  }

  Names inTable;
  for (const Row& row : rows) {
    inTable.push_back(row.Action);
    ASSERT_TRUE(keys.contains(row.Action))
        << "the README names `" << row.Action << "`, which is no action of the Player map";
    EXPECT_EQ(row.Keys, keys[row.Action]) << "keyboard and mouse of `" << row.Action << "`";
    const Names shown = touch.contains(row.Action) ? touch[row.Action] : Names{};
    EXPECT_EQ(row.Touch, shown) << "touch of `" << row.Action << "`";
    std::cout << row.Action << ": keys " << ::testing::PrintToString(keys[row.Action]) << ", touch "
              << ::testing::PrintToString(shown) << "\n";
  }
  for (const auto& [action, names] : keys)
    EXPECT_THAT(inTable, ::testing::Contains(action))
        << "the README has no row for `" << action << "`";
}

}  // namespace
}  // namespace velmora::testing
