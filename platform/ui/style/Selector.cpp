/*
 * Parses selector text into compounds and combinators, and tests elements against the result.
 * ParseSelector reads left to right, but matching starts at the last compound, which must fit the
 * element itself, and climbs its ancestors for the rest. Class names are interned here so that
 * equal names share one address, which the quick class-bit test depends on.
 */
#include "platform/ui/style/Selector.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/ui/Element.h"

namespace platform::ui {

namespace {

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

std::string_view Ident(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && NameChar(text[i])) ++i;
  return text.substr(start, i - start);
}

// Right to left from part `index`, which must match `element`.
bool MatchFrom(const Selector& selector, std::size_t index, const Element& element) {
  if (!selector.Parts[index].Matches(element)) return false;
  if (index == 0) return true;
  const Combinator combinator = selector.Combinators[index - 1];
  // For a descendant each ancestor is tried in turn, not just the nearest that fits: for A > B C,
  // a near B whose parent is not A is passed over for a farther B that sits right under an A.
  for (const Element* up = element.Parent(); up != nullptr; up = up->Parent()) {
    if (MatchFrom(selector, index - 1, *up)) return true;
    // A child combinator looks at the direct parent alone, so the climb ends after one try.
    if (combinator == Combinator::Child) return false;
  }
  return false;
}

}  // namespace

std::string_view InternClassName(std::string_view name) {
  // A set's strings never move, so the views handed out stay good.
  static std::mutex guard;
  // std::less<> lets a view be looked up without building a string; one is made only for a name
  // not met before.
  static std::set<std::string, std::less<>> names;
  const std::lock_guard<std::mutex> lock(guard);
  auto found = names.find(name);
  if (found == names.end()) found = names.emplace(name).first;
  return *found;
}

bool CompoundSelector::Matches(const Element& element) const {
  // A bit the element lacks proves a class missing. Having them all proves nothing, as many names
  // share 64 bits, so the names are still compared below.
  if ((ClassBits & ~element.ClassBits()) != 0) return false;
  if (!Type.empty() && Type != element.TypeName()) return false;
  if (!Name.empty() && Name != element.Name()) return false;
  for (const std::string& c : Classes)
    if (!element.HasClass(c)) return false;
  return (element.States() & States) == States;
}

bool Selector::Matches(const Element& element) const {
  return !Parts.empty() && MatchFrom(*this, Parts.size() - 1, element);
}

bool ParseSelector(std::string_view text, Selector& out, std::string& error) {
  out = Selector{};
  std::uint32_t names = 0, classes = 0, types = 0;
  std::size_t i = 0;
  bool pendingChild = false;
  bool sawSpace = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      sawSpace = true;
      ++i;
      continue;
    }
    if (c == '>') {
      if (out.Parts.empty() || pendingChild) {
        error = "a '>' needs a selector on each side";
        return false;
      }
      pendingChild = true;
      ++i;
      continue;
    }
    // A new compound: after a combinator, or at the start.
    if (!out.Parts.empty()) {
      // Two compounds need a space or '>' between them, so a* is refused here, while spaces around
      // '>' change nothing.
      if (!pendingChild && !sawSpace) {
        error = "unexpected '" + std::string(1, c) + "'";
        return false;
      }
      out.Combinators.push_back(pendingChild ? Combinator::Child : Combinator::Descendant);
    }
    pendingChild = false;
    sawSpace = false;
    CompoundSelector part;
    bool any = false;
    if (c == '*') {
      ++i;
      any = true;
    } else if (NameChar(c)) {
      part.Type = Ident(text, i);
      ++types;
      any = true;
    }
    while (i < text.size() && (text[i] == '.' || text[i] == '#' || text[i] == ':')) {
      const char kind = text[i++];
      const std::string_view word = Ident(text, i);
      if (word.empty()) {
        error = std::string("a name must follow '") + kind + "'";
        return false;
      }
      if (kind == '.') {
        part.Classes.emplace_back(word);
        // The bit comes from the kept copy's address; word points into the text being parsed and
        // would give an unrelated bit.
        part.ClassBits |= ClassBit(InternClassName(word));
        ++classes;
      } else if (kind == '#') {
        part.Name = word;
        ++names;
      } else {
        static constexpr std::pair<std::string_view, PseudoState> states[] = {
            {"hover", StateHover},
            {"active", StateActive},
            {"focus", StateFocus},
            {"disabled", StateDisabled},
            {"checked", StateChecked}};
        const auto* found = std::find_if(std::begin(states), std::end(states),
                                         [&](const auto& s) { return s.first == word; });
        if (found == std::end(states)) {
          error = "unknown state ':" + std::string(word) + "'";
          return false;
        }
        part.States |= found->second;
        ++classes;
      }
      any = true;
    }
    if (!any) {
      error = "unexpected '" + std::string(1, c) + "'";
      return false;
    }
    out.Parts.push_back(std::move(part));
  }
  if (out.Parts.empty() || pendingChild) {
    error = out.Parts.empty() ? "empty selector" : "a '>' needs a selector on each side";
    return false;
  }
  // Each count is capped at 255 so it can't spill into the next byte: one name, two classes and
  // two types give 0x010202.
  out.Specificity =
      std::min(names, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u);
  return true;
}

}  // namespace platform::ui
