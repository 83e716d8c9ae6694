// The interface's style sheets, inline styles, selectors and property values
// on arbitrary text: a sheet parses with diagnostics and never throws (the
// default, lenient mode), a selector or value is read or refused with a
// reason, and a var() substitution answers or refuses.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/style/Selector.h"
#include "platform/ui/style/StyleProperties.h"
#include "platform/ui/style/StyleSheet.h"
#include "tests/fuzz/FuzzSupport.h"

namespace ui = platform::ui;

namespace {

constexpr const char* Sheets[] = {
    "ui/hud/styles/Hud.uss",           "ui/touch/styles/MobileControls.uss",
    "ui/overlays/styles/Overlays.uss", "ui/kit/styles/Kit.uss",
    "ui/guide/styles/UiKit.uss",       "ui/hub/styles/Hub.uss",
    "ui/menu/styles/Menu.uss",         "ui/reports/styles/Summary.uss",
    "ui/reports/styles/RunReport.uss", "ui/reports/styles/Ledger.uss"};

// The first byte picks the reader; the rest is its text.
// Every rule of a sheet is read alike, so a longer input finds nothing that
// a run of rules does not.
constexpr std::size_t MaxInput = 8192;

enum Mode : std::uint8_t { Sheet = 0, Inline = 1, OneSelector = 2, Value = 3 };

fuzz::Bytes With(Mode mode, fuzz::Bytes text) {
  text.insert(text.begin(), mode);
  return text;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  // Each sheet in runs of whole rules of about 2 KB, so an input stays small
  // enough to mutate quickly and every rule of the game's sheets is seen.
  for (const char* sheet : Sheets) {
    const Bytes text = SourceFile(sheet);
    if (text.empty()) std::abort();
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t to = std::min(text.size(), from + 2048);
      while (to < text.size() && text[to - 1] != '}') ++to;
      seeds.push_back(With(Sheet, Bytes(text.begin() + from, text.begin() + to)));
      from = to;
    }
  }
  seeds.push_back(With(Inline, FromText("width: 10px; color: rgba(255, 0, 0, 0.5); --gap: 4px")));
  seeds.push_back(With(Inline, FromText("margin-left: var(--gap, 2px); opacity: 0.25")));
  seeds.push_back(With(OneSelector, FromText(".hud-bar > #slot.active:hover")));
  seeds.push_back(With(OneSelector, FromText("Label.title .sub, Button:checked")));
  seeds.push_back(With(Value, FromText("transition-duration:0.2s, 150ms")));
  seeds.push_back(With(Value, FromText("background-color:#1A2B3Cff")));
  seeds.push_back(With(Value, FromText("translate:10px -25%")));
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size == 0 || size > MaxInput) return 0;
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  switch (data[0] % 4) {
    case Sheet: {
      const auto sheet = ui::StyleSheet::Parse("fuzz.uss", text);
      for (const ui::StyleDiagnostic& d : sheet->Diagnostics())
        if (d.Message.empty()) std::abort();
      break;
    }
    case Inline:
      for (const ui::StyleDeclaration& d : ui::ParseDeclarations("inline", text)) {
        ui::CustomProperties custom{{"--gap", "4px"}};
        std::string out, error;
        if (!ui::SubstituteVars(d.Value, &custom, out, error) && error.empty()) std::abort();
      }
      break;
    case OneSelector: {
      ui::Selector selector;
      std::string error;
      if (!ui::ParseSelector(text, selector, error) && error.empty()) std::abort();
      break;
    }
    case Value: {
      const std::size_t colon = text.find(':');
      if (colon == std::string_view::npos) return 0;
      const ui::PropertyDef* property = ui::FindProperty(text.substr(0, colon));
      if (property == nullptr) return 0;
      std::string error;
      if (!property->Typed()) {
        ui::ResolvedStyle style;
        if (property->Apply != nullptr && !property->Apply(style, text.substr(colon + 1), error) &&
            error.empty())
          std::abort();
        break;
      }
      ui::StyleValue value;
      if (!ui::ParseValue(*property, text.substr(colon + 1), value, error)) {
        if (error.empty()) std::abort();
        break;
      }
      // What was read stores and reads back as the same value.
      ui::ResolvedStyle style;
      ui::StoreValue(*property, style, value);
      if (!(ui::ReadValue(*property, style) == value)) std::abort();
      break;
    }
  }
  return 0;
}
