#pragma once
// A level-up card and the kinds of pick a member can owe. The numbers travel
// in snapshots and recordings: never renumber.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"

namespace sim {

// Gold, Heal and Might are fallbacks the dealer never deals; they reach a
// hand only through a restored world.
enum class CardKind : std::int32_t {
  None = 0,
  NewAbility = 1,
  NewFacet = 2,
  TierUp = 3,
  Gold = 4,
  Heal = 5,
  Might = 6,
};

enum class PickKind : std::int32_t {
  None = 0,
  Card = 1,
  Point = 2,
  Ultimate = 3,
  UltimateFacet = 4,
};

struct Card {
  CardKind Kind = CardKind::None;
  AbilityId Ability = AbilityId::None;
  FacetId Facet = FacetId::None;
  // The facet tier it sets (1 to 3), 0 for a new ability, the amount for gold.
  std::int32_t Tier = 0;

  // The empty hand entry.
  static const Card None;

  constexpr Card() noexcept = default;
  constexpr Card(CardKind kind, AbilityId ability, FacetId facet, std::int32_t tier) noexcept
      : Kind(kind), Ability(ability), Facet(facet), Tier(tier) {}

  friend constexpr bool operator==(const Card&, const Card&) = default;

  // "kind ability facet tier", for logs.
  std::string ToString() const;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Kind", self.Kind...);
    v("Ability", self.Ability...);
    v("Facet", self.Facet...);
    v("Tier", self.Tier...);
  }
};
static_assert(sizeof(Card) == 16,
              "a field was added: list it in Card::Fields, then update this size");

inline constexpr Card Card::None{};

// The value's name, or "" for a number without one.
std::string_view NameOf(CardKind value) noexcept;
std::string_view NameOf(PickKind value) noexcept;
// The value's name, or its number for a value without one.
std::string ToString(CardKind value);
std::string ToString(PickKind value);

}  // namespace sim
