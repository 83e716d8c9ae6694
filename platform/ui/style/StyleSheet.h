#pragma once
// A parsed style sheet of our subset. Parsing never stops at a fault: a
// malformed rule, selector or declaration and an unknown property are
// reported with the sheet's name, line and column, logged, and skipped, the
// rest applying. With strict names on (tests, the headless backend's strict
// mode), a sheet with any fault throws FormatError instead.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/style/Selector.h"
#include "platform/ui/style/StyleProperties.h"

namespace platform::ui {

struct StyleDeclaration {
  std::string Property;  // a known property or "--custom"
  std::string Value;     // trimmed
  bool HasVar = false;
  const PropertyDef* Def = nullptr;  // null for a custom property
  int Line = 0;
  int Column = 0;
  // A typed property's value as data (an element's inline style); Value is
  // then unused.
  bool HasTyped = false;
  StyleValue Typed;
};

struct StyleRule {
  std::vector<Selector> Selectors;
  std::vector<StyleDeclaration> Declarations;
  int Line = 0;
};

struct StyleDiagnostic {
  std::string Sheet;
  int Line = 0;
  int Column = 0;
  std::string Message;
  // "sheet:line:column: message"
  std::string Text() const;
};

class StyleSheet {
 public:
  static std::shared_ptr<const StyleSheet> Parse(std::string name, std::string_view text);
  // The style sheet asset of that name, parsed on first use and kept while
  // the registry keeps the asset; null for an unknown name (which throws
  // when strict).
  static std::shared_ptr<const StyleSheet> Load(std::string_view assetName);

  const std::string& Name() const noexcept { return _name; }
  const std::vector<StyleRule>& Rules() const noexcept { return _rules; }
  const std::vector<StyleDiagnostic>& Diagnostics() const noexcept { return _diagnostics; }

 private:
  std::string _name;
  std::vector<StyleRule> _rules;
  std::vector<StyleDiagnostic> _diagnostics;
};

// Declarations of an inline style ("width: 10px; color: red"), reported
// under `name` like a sheet's; faults throw when strict.
std::vector<StyleDeclaration> ParseDeclarations(std::string_view name, std::string_view text);

}  // namespace platform::ui
