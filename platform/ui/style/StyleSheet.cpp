/*
 * Turns sheet and inline style text into selectors and declarations, gathering a diagnostic for
 * each fault on the way. One forward-only reader supplies the text and its position; the rule loop
 * and the declaration loop share it, so each must leave it past what it has handled. A declaration
 * is kept only after its name and value pass a check against the property table. Faults are logged
 * after the whole text is read, and in strict mode they are then thrown together. Sheets loaded by
 * asset name are cached against the asset they came from.
 */
#include "platform/ui/style/StyleSheet.h"

#include <map>

#include "platform/assets/Assets.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/StrictNames.h"
#include "platform/ui/style/StyleProperties.h"

namespace platform::ui {

std::string StyleDiagnostic::Text() const {
  return Sheet + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Message;
}

namespace {

// Walks the text with its line and column (both from 1); comments read as
// spaces.
class Reader {
 public:
  Reader(std::string_view name, std::string_view text, std::vector<StyleDiagnostic>& out)
      : _name(name), _text(text), _out(out) {}

  bool End() const noexcept { return _at >= _text.size(); }
  char Peek() const noexcept { return End() ? '\0' : _text[_at]; }
  int Line() const noexcept { return _line; }
  int Column() const noexcept { return _column; }

  // The only place that moves the position, so line and column stay in step with it. Columns count
  // bytes: a tab adds one, a two-byte UTF-8 character two.
  void Advance() {
    if (End()) return;
    if (_text[_at] == '\n') {
      ++_line;
      _column = 1;
    } else {
      ++_column;
    }
    ++_at;
  }

  // Spaces and comments.
  void Skip() {
    while (!End()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        Advance();
      } else if (c == '/' && _at + 1 < _text.size() && _text[_at + 1] == '*') {
        // Kept from the opening mark, since an unclosed comment is noticed only at the end of the
        // text.
        const int line = _line, column = _column;
        Advance();
        Advance();
        while (!End() && !(Peek() == '*' && _at + 1 < _text.size() && _text[_at + 1] == '/'))
          Advance();
        if (End()) {
          Report(line, column, "unclosed comment");
          return;
        }
        Advance();
        Advance();
      } else {
        return;
      }
    }
  }

  // Up to (not over) one of `stops` outside parentheses and quotes, comments
  // dropped.
  std::string Until(std::string_view stops) {
    std::string text;
    int depth = 0;
    char quote = '\0';
    while (!End()) {
      const char c = Peek();
      if (quote == '\0' && depth == 0 && stops.find(c) != std::string_view::npos) break;
      if (quote == '\0' && c == '/' && _at + 1 < _text.size() && _text[_at + 1] == '*') {
        Skip();
        text.push_back(' ');
        continue;
      }
      if (quote != '\0') {
        if (c == quote) quote = '\0';
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && depth > 0) {
        --depth;
      } else if (c == '{' || c == '}') {
        // A brace that is a stop ends the text even inside parentheses, so "rgb(1 }" still closes
        // its block. Within quotes it is ordinary text.
        if (stops.find(c) != std::string_view::npos) break;
      }
      text.push_back(c);
      Advance();
    }
    return text;
  }

  void Report(int line, int column, std::string message) {
    _out.push_back({std::string(_name), line, column, std::move(message)});
  }

 private:
  std::string_view _name;
  std::string_view _text;
  std::vector<StyleDiagnostic>& _out;
  std::size_t _at = 0;
  int _line = 1;
  int _column = 1;
};

bool Check(std::string_view property, std::string_view value, std::string& error) {
  if (value.empty()) {
    error = "missing value for '" + std::string(property) + "'";
    return false;
  }
  // A custom property takes any non-empty value; the comma expression sets the error and yields
  // false for a bare "--".
  if (property.starts_with("--"))
    return property.size() > 2 || (error = "empty custom property name", false);
  const PropertyDef* def = FindProperty(property);
  if (def == nullptr) {
    error = "unknown property '" + std::string(property) + "'";
    return false;
  }
  std::string substituted;
  // With no custom properties given, a name without a fallback fails as unset, which is accepted
  // here. This relies on that message beginning with "unset". The substituted text is not tried
  // with Apply.
  if (value.find("var(") != std::string_view::npos) {
    // The names are known only per element; the form is checked here.
    return SubstituteVars(value, nullptr, substituted, error) || error.starts_with("unset");
  }
  // Apply runs on a throwaway style purely for its verdict.
  ResolvedStyle scratch;
  if (!def->Apply(scratch, value, error)) {
    error = "bad value for '" + std::string(property) + "': " + error;
    return false;
  }
  return true;
}

// Declarations up to '}' (consumed) or the end.
std::vector<StyleDeclaration> Declarations(Reader& in, bool block) {
  std::vector<StyleDeclaration> out;
  for (;;) {
    in.Skip();
    if (in.End()) {
      if (block) in.Report(in.Line(), in.Column(), "expected '}' before the end of the sheet");
      return out;
    }
    if (in.Peek() == '}') {
      in.Advance();
      // Advance has already stepped over the brace, hence the column less one.
      if (!block) in.Report(in.Line(), in.Column() - 1, "unexpected '}'");
      return out;
    }
    if (in.Peek() == ';') {
      in.Advance();
      continue;
    }
    // Taken before the name is read, so a fault in the value also points at the start of its
    // declaration.
    const int line = in.Line(), column = in.Column();
    const std::string name(Trim(in.Until(":;}")));
    if (in.Peek() != ':') {
      in.Report(line, column, "expected ':' after '" + name + "'");
      // Only ';' is consumed here; a '}' is left for the next turn of the loop, where it ends the
      // block.
      if (in.Peek() == ';') in.Advance();
      continue;
    }
    in.Advance();
    const std::string value(Trim(in.Until(";}")));
    if (in.Peek() == ';') in.Advance();
    std::string error;
    if (!Check(name, value, error)) {
      in.Report(line, column, error);
      continue;
    }
    out.push_back({name,
                   value,
                   value.find("var(") != std::string::npos,
                   FindProperty(name),
                   line,
                   column,
                   false,
                   {}});
  }
}

void Fail(std::string_view name, const std::vector<StyleDiagnostic>& diagnostics) {
  std::string all;
  for (const StyleDiagnostic& d : diagnostics) {
    Log::Warning("Ui", d.Text(), nullptr);
    if (!all.empty()) all += "\n";
    all += d.Text();
  }
  if (!diagnostics.empty() && StrictNames::Enabled())
    throw FormatError("Style faults in '" + std::string(name) + "':\n" + all);
}

}  // namespace

std::shared_ptr<const StyleSheet> StyleSheet::Parse(std::string name, std::string_view text) {
  auto sheet = std::make_shared<StyleSheet>();
  sheet->_name = std::move(name);
  // The reader holds a view of the name and a reference to the diagnostics, so it uses the sheet's
  // own members; the parameter has been moved from.
  Reader in(sheet->_name, text, sheet->_diagnostics);
  for (;;) {
    in.Skip();
    if (in.End()) break;
    const int line = in.Line(), column = in.Column();
    if (in.Peek() == '}') {
      in.Report(line, column, "unexpected '}'");
      in.Advance();
      continue;
    }
    const std::string prelude = in.Until("{};");
    if (in.Peek() != '{') {
      in.Report(line, column, "expected '{' after '" + std::string(Trim(prelude)) + "'");
      // Steps over the '}' or ';' that stopped the prelude; at a ';' the loop would otherwise
      // never move on.
      if (!in.End()) in.Advance();
      continue;
    }
    in.Advance();
    StyleRule rule;
    rule.Line = line;
    bool good = true;
    std::size_t start = 0;
    // Runs one past the end so that the last selector is closed as if by a comma: "a, b" is cut at
    // 1 and 4, giving "a" and "b".
    for (std::size_t i = 0; i <= prelude.size() && good; ++i) {
      if (i < prelude.size() && prelude[i] != ',') continue;
      Selector selector;
      std::string error;
      if (!ParseSelector(Trim(std::string_view(prelude).substr(start, i - start)), selector,
                         error)) {
        in.Report(line, column, "bad selector '" + std::string(Trim(prelude)) + "': " + error);
        good = false;
      }
      rule.Selectors.push_back(std::move(selector));
      start = i + 1;
    }
    // Read even after a bad selector, so that the reader passes the block and its own faults are
    // reported too.
    rule.Declarations = Declarations(in, true);
    if (good) sheet->_rules.push_back(std::move(rule));
  }
  Fail(sheet->_name, sheet->_diagnostics);
  return sheet;
}

std::shared_ptr<const StyleSheet> StyleSheet::Load(std::string_view assetName) {
  const StyleSheetPtr asset = Assets::Find<StyleSheetAsset>(assetName);
  if (!asset) return nullptr;
  struct Parsed {
    std::weak_ptr<const StyleSheetAsset> From;
    std::shared_ptr<const StyleSheet> Sheet;
  };
  static std::map<std::string, Parsed, std::less<>> parsed;
  auto found = parsed.find(assetName);
  // The weak pointer does not keep the asset alive. If the registry now gives another object under
  // the name, the pointers differ and the sheet is parsed again.
  if (found != parsed.end() && found->second.From.lock() == asset) return found->second.Sheet;
  auto sheet = Parse(asset->Name, asset->Source);
  // Reached only when Parse has not thrown, so a sheet refused in strict mode is not cached.
  parsed[std::string(assetName)] = Parsed{asset, sheet};
  return sheet;
}

std::vector<StyleDeclaration> ParseDeclarations(std::string_view name, std::string_view text) {
  std::vector<StyleDiagnostic> diagnostics;
  Reader in(name, text, diagnostics);
  // Without a block the end of the text is the normal finish, and a '}' is reported and ends the
  // reading.
  std::vector<StyleDeclaration> out = Declarations(in, false);
  Fail(name, diagnostics);
  return out;
}

}  // namespace platform::ui
