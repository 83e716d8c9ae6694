// Restyling and laying out a panel of 500 elements after a class change,
// as one frame's Update: the class on the root (every element restyled)
// and on one slot (its subtree restyled); both lay the whole panel out.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/Platform.h"
#include "platform/ui/Panel.h"

namespace {

using namespace platform;
using namespace platform::ui;

// Rows take the fallback fill until theme-warm on the grid defines --row-fill. That theme also
// changes row height (40 to 44px) and label size (14 to 16px), while slot--cooling changes only
// colour and opacity.
constexpr const char* Sheet = R"(
.grid { flex-direction: row; flex-wrap: wrap; padding: 8px; }
.row { flex-direction: row; width: 100%; height: 40px; margin-bottom: 4px;
       background-color: var(--row-fill, #202430); }
.slot { flex: 1 1 0; margin-right: 4px; border-width: 1px; border-color: #ffb040;
        border-radius: 4px; background-color: #303848; justify-content: center; }
.slot--cooling { background-color: #101418; opacity: 0.6; }
.slot > Label { font-size: 14px; color: #e0e0e0; text-align: center; }
.grid.theme-warm .row { --row-fill: #402820; height: 44px; }
.grid.theme-warm .slot { border-color: #ff6040; }
.grid.theme-warm .slot Label { color: #ffd0a0; font-size: 16px; }
.slot:hover { background-color: #505868; }
)";

// 50 rows of 9 slots, every other slot holding a label: 500 elements.
struct Fixture {
  // Declared before the panel, so it is constructed first and destroyed last.
  Platform Host;
  Panel Ui{"Bench", {.Mode = PanelScale::ConstantPixelSize}};
  Element* Grid = nullptr;
  Element* Slot = nullptr;
  int Count = 0;

  Fixture() {
    Ui.AddStyleSheet(StyleSheet::Parse("bench.uss", Sheet));
    Grid = &Ui.Root().Make<Element>("grid");
    Grid->AddClass("grid");
    ++Count;
    // A full row adds 15 elements: itself, nine slots and five labels. With the grid, 33 rows make
    // 496, and the next row stops at its second slot when the count reaches 500.
    for (int r = 0; Count < 500; ++r) {
      auto& row = Grid->Make<Element>();
      row.AddClass("row");
      ++Count;
      for (int s = 0; s < 9 && Count < 500; ++s) {
        auto& slot = row.Make<Element>();
        slot.AddClass("slot");
        ++Count;
        if (s % 2 == 0 && Count < 500) {
          slot.Make<Label>(std::to_string(r * 9 + s));
          ++Count;
        }
        // Both benchmarks dereference Slot unchecked, so the element limit must stay at 384 or
        // more for this slot to be made. It holds the label "229" (25 * 9 + 4).
        if (r == 25 && s == 4) Slot = &slot;
      }
    }
    // Does the first styling and layout here, so the timed loops measure only the response to a
    // class change.
    Ui.Update(0.0f);
  }
};

void BM_RestyleAllAfterRootClassChange(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // Toggling makes every iteration a real change, alternately adding and removing the theme, so
    // the reported time averages both directions.
    f.Grid->ToggleClass("theme-warm");
    f.Ui.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(f.Slot->Layout());
  }
  state.counters["elements"] = f.Count;
}
BENCHMARK(BM_RestyleAllAfterRootClassChange)->Unit(benchmark::kMicrosecond);

void BM_RestyleOneSlotAfterClassChange(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // The slot's label is its only child, so the restyled subtree is two elements.
    f.Slot->ToggleClass("slot--cooling");
    f.Ui.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(f.Slot->Layout());
  }
  state.counters["elements"] = f.Count;
}
BENCHMARK(BM_RestyleOneSlotAfterClassChange)->Unit(benchmark::kMicrosecond);

}  // namespace
