#include "sim/runs/progression/KitText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "sim/core/RunState.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"

namespace sim::KitString {

namespace {

constexpr std::size_t kMaxFacets = 2;
constexpr int kMaxDraftable = 3;
// Every member of the named enumerations is numbered below this.
constexpr std::int32_t kNameScanLimit = 256;

// White space as the system's text rules know it: ASCII tab to carriage
// return and space, and the Unicode space and separator code points in UTF-8.
constexpr std::array<std::string_view, 19> kWideSpaces{
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool AsciiSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The byte length of the white space that text starts (front) or ends with; 0 for none.
std::size_t SpaceLength(std::string_view text, bool front) noexcept {
  if (text.empty()) return 0;
  if (AsciiSpace(front ? text.front() : text.back())) return 1;
  auto matches = [&](std::string_view space) {
    return front ? text.starts_with(space) : text.ends_with(space);
  };
  for (const std::string_view space : kWideSpaces)
    if (matches(space)) return space.size();
  return 0;
}

std::string_view Trim(std::string_view text) noexcept {
  for (std::size_t n; (n = SpaceLength(text, true)) != 0;) text.remove_prefix(n);
  for (std::size_t n; (n = SpaceLength(text, false)) != 0;) text.remove_suffix(n);
  return text;
}

bool AsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// Names older kit texts used for facets since renamed.
std::string_view CurrentFacetName(std::string_view name) noexcept {
  if (EqualsIgnoreCase(name, "Capacitor")) return "Magnetic";
  if (EqualsIgnoreCase(name, "MeteorShower") || EqualsIgnoreCase(name, "MeteorShatter"))
    return "Afterfall";
  if (name == "Repulse") return "LingeringFrost";
  return name;
}

template <class E>
bool ReadName(std::string_view name, E& value) {
  value = E{};
  if (name.empty() || !std::all_of(name.begin(), name.end(), AsciiLetter)) return false;
  // Only letters reach the comparison, and no member's name is empty.
  for (std::int32_t v = 0; v < kNameScanLimit; ++v) {
    if (NameOf(static_cast<E>(v)) == name) {
      value = static_cast<E>(v);
      return true;
    }
  }
  return false;
}

// One facet item of an entry, "Backdraft2", already trimmed.
bool ReadFacet(std::string_view item, KitSpec::Entry& entry) {
  if (item.size() < 2) return false;
  const char digit = item.back();
  if (digit < '1' || digit > '3') return false;
  FacetId facet;
  if (!ReadName(CurrentFacetName(item.substr(0, item.size() - 1)), facet) || facet == FacetId::None)
    return false;
  if (FacetCatalog::Get(facet).Ability != entry.Ability) return false;
  if (std::find(entry.Facets.begin(), entry.Facets.end(), facet) != entry.Facets.end())
    return false;
  if (entry.Facets.size() >= kMaxFacets) return false;
  entry.Facets.push_back(facet);
  entry.Tiers.push_back(digit - '0');
  return true;
}

// The facet list after an entry's ':'; empty items fail.
bool ReadFacets(std::string_view list, KitSpec::Entry& entry) {
  for (;;) {
    const std::size_t comma = list.find(',');
    if (!ReadFacet(Trim(list.substr(0, comma)), entry)) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

struct ParseState {
  KitSpec Kit;
  // Each ability may be named once; a dropped facetless Bolt still counts.
  std::array<AbilityId, 1 + kMaxDraftable> Seen{};
  std::size_t SeenCount = 0;
  int Draftable = 0;
};

bool ReadPiece(std::string_view piece, ParseState& state) {
  piece = Trim(piece);
  if (piece.empty()) return true;
  // Only empty pieces may follow the ultimate.
  if (state.Kit.Ultimate != AbilityId::None) return false;

  const std::size_t colon = piece.find(':');
  const bool hasColon = colon != std::string_view::npos;
  AbilityId ability;
  const bool named = ReadName(piece.substr(0, colon), ability);

  if (named && UltimateCatalog::IsUltimate(ability)) {
    int option = 0;
    if (hasColon && !UltimateCatalog::TryFacet(ability, piece.substr(colon + 1), option))
      return false;
    state.Kit.Ultimate = ability;
    state.Kit.UltimateFacet = option;
    return true;
  }

  if (!named) return false;
  const auto seenEnd = state.Seen.begin() + static_cast<std::ptrdiff_t>(state.SeenCount);
  if (std::find(state.Seen.begin(), seenEnd, ability) != seenEnd) return false;
  if (ability != AbilityId::Bolt) {
    if (!IsDraftable(ability) || state.Draftable == kMaxDraftable) return false;
    ++state.Draftable;
  }
  // At most the Bolt and three draftable abilities get here, so this fits.
  state.Seen[state.SeenCount++] = ability;

  KitSpec::Entry entry(ability);
  if (hasColon && !ReadFacets(piece.substr(colon + 1), entry)) return false;

  if (ability != AbilityId::Bolt)
    state.Kit.Add(std::move(entry));
  else if (!entry.Facets.empty())
    state.Kit.AddFirst(std::move(entry));
  return true;
}

}  // namespace

std::string Format(const KitSpec& kit) {
  std::string text;
  for (const KitSpec::Entry& entry : kit.Entries) {
    if (!text.empty()) text += ';';
    text += ToString(entry.Ability);
    for (std::size_t i = 0; i < entry.Facets.size(); ++i) {
      text += i == 0 ? ':' : ',';
      text += ToString(entry.Facets[i]);
      if (i < entry.Tiers.size()) text += std::to_string(entry.Tiers[i]);
    }
  }
  if (kit.Ultimate != AbilityId::None) {
    if (!text.empty()) text += ';';
    text += ToString(kit.Ultimate);
    if (kit.UltimateFacet != 0) {
      text += ':';
      text += UltimateCatalog::FacetName(kit.Ultimate, kit.UltimateFacet);
    }
  }
  return text;
}

std::string Format(const RunPlayer& member) { return Format(KitSpec::Of(member)); }

bool TryParse(const char* text, std::optional<KitSpec>& kit) {
  if (text == nullptr) {
    kit.reset();
    return false;
  }
  return TryParse(std::string_view(text), kit);
}

bool TryParse(std::string_view text, std::optional<KitSpec>& kit) {
  kit.reset();
  ParseState state;
  // Pieces are read in place, so the text's length bounds nothing but time.
  for (;;) {
    const std::size_t semicolon = text.find(';');
    if (!ReadPiece(text.substr(0, semicolon), state)) return false;
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  kit = std::move(state.Kit);
  return true;
}

bool IsDraftable(AbilityId ability) {
  const auto draftable = FacetCatalog::Draftable();
  return std::find(draftable.begin(), draftable.end(), ability) != draftable.end();
}

bool TryName(std::string_view name, AbilityId& value) { return ReadName(name, value); }

bool TryName(std::string_view name, FacetId& value) { return ReadName(name, value); }

}  // namespace sim::KitString
