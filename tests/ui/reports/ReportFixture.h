/*
 * Report tests build on this: sample players go into a report, the fixture's Show hands it to the
 * view and runs one zero-length update, and the finders then read texts and elements by style
 * class. The element pointers they return are borrowed from the tree and last no longer than the
 * elements. The input mode is static state, so the fixture resets it both before and after a test.
 */
#pragma once
// A headless panel with the kit's and the report's sheets, the report
// screen on it, and finders over its element tree.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "net/recording/RunReportJson.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/reports/RunReportView.h"

namespace ui {
void RegisterKitStyles();
}

namespace velmora::testing {

inline net::RunReport Seed7Report() {
  // If the fixture can't be opened, nothing is streamed and Read is given an empty string.
  std::ifstream in(VELMORA_REPORT_FIXTURE);
  std::stringstream text;
  text << in.rdbuf();
  return net::RunReportJson::Read(text.str());
}

// A preorder walk that leaves e itself out; a match nested inside another match is collected too,
// in tree order.
inline void Collect(const platform::ui::Element& e, std::string_view cls,
                    std::vector<platform::ui::Element*>& out) {
  for (const auto& child : e.Children()) {
    if (child->HasClass(cls)) out.push_back(child.get());
    Collect(*child, cls, out);
  }
}

inline std::vector<platform::ui::Element*> All(const platform::ui::Element& e,
                                               std::string_view cls) {
  std::vector<platform::ui::Element*> out;
  Collect(e, cls, out);
  return out;
}

// Every text below e, depth first.
inline std::vector<std::string> Texts(const platform::ui::Element& e) {
  std::vector<std::string> out;
  std::vector<const platform::ui::Element*> stack{&e};
  while (!stack.empty()) {
    const auto* at = stack.back();
    stack.pop_back();
    if (!at->Text().empty()) out.push_back(at->Text());
    // Children are pushed last to first so that the first child is popped first and the texts come
    // out in tree order.
    for (auto it = at->Children().rbegin(); it != at->Children().rend(); ++it)
      stack.push_back(it->get());
  }
  return out;
}

// The marker tells a missing element from one whose text is empty.
inline std::string TextOf(const platform::ui::Element& e, std::string_view cls) {
  const auto found = All(e, cls);
  return found.empty() ? std::string("<none>") : found.front()->Text();
}

inline net::RunReportPlayer Mage(int id, int cls, float damage, std::string name = {}) {
  net::RunReportPlayer p;
  p.PlayerId = id;
  p.Class = cls;
  p.Level = 5;
  p.Damage = damage;
  p.Name = std::move(name);
  return p;
}

class ReportTest : public UiTest {
 public:
  ReportTest() {
    game::MobileInputMode::Reset();
    ui::RegisterKitStyles();
    ui::RegisterReportStyles();
    Ui.AddStyleSheet("styles/Kit");
    Ui.AddStyleSheet("styles/RunReport");
    View = &Root().Make<ui::RunReportView>();
  }
  ~ReportTest() override { game::MobileInputMode::Reset(); }

  void Show(const net::RunReport& report, int local = 1, bool historical = false) {
    View->Show(&report, local, nullptr, nullptr, historical, nullptr);
    Ui.Update(0.0f);
  }
  ui::KitButton& TabButton(int tab) const {
    return static_cast<ui::KitButton&>(View->Tabs().Child(static_cast<std::size_t>(tab)));
  }

  ui::RunReportView* View = nullptr;
};

}  // namespace velmora::testing
