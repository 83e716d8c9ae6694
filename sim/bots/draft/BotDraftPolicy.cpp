/*
 * Scores draft choices against a bot's theme, using the theme weights that the catalogs give to
 * abilities, facets and ultimates. PickCard compares a hand through Score, while TreeScore rates a
 * skill node by its stats and by whether its scope matches what the member holds, which Holds,
 * Reacts, Applies and HoldsForm answer. Assign draws a starting theme from the seed and seat, and
 * Refit later follows the build through Dominant. The functions keep no state between calls, so
 * equal inputs give equal answers. The one stored table is the fixed list of relics.
 */
#include "sim/bots/draft/BotDraftPolicy.h"

#include "sim/core/ReactionRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimRandom.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/SkillTree.h"

namespace sim::BotDraftPolicy {
namespace {

using R = RelicId;
using Slots = std::array<std::vector<RelicId>, 4>;

// The outer index is the theme's value minus one, the next is the equip slot, and each list runs
// from best to last choice. The table is static because Items hands out a span into it.
const std::array<Slots, 4>& ThemeItems() {
  static const std::array<Slots, 4> items{{
      {{{R::OverchargeRod, R::FarLens, R::SigilOfRecovery},
        {R::StormHeart, R::BlizzardPrism, R::RimeHeart, R::EmberHeart, R::PlasmaPrism,
         R::SteamPrism},
        {R::StormTreads, R::SprintersLaces, R::SwiftWraps},
        {R::LastBreath, R::PhantomVeil, R::WardStone}}},
      {{{R::SigilOfRecovery, R::NearLens, R::EchoStone, R::OverchargeRod},
        {R::EmberHeart, R::PlasmaPrism, R::SteamPrism, R::StormHeart, R::RimeHeart,
         R::BlizzardPrism},
        {R::EmberTreads, R::SwiftWraps, R::SprintersLaces},
        {R::BloodVial, R::WardStone, R::IronCharm}}},
      {{{R::NearLens, R::OverchargeRod, R::SigilOfRecovery},
        {R::RimeHeart, R::BlizzardPrism, R::SteamPrism, R::StormHeart, R::EmberHeart,
         R::PlasmaPrism},
        {R::FrostTreads, R::SprintersLaces},
        {R::IronCharm, R::FrostShell, R::WardStone}}},
      {{{R::ConductorsBaton, R::SigilOfRecovery, R::NearLens},
        {R::BlizzardPrism, R::SteamPrism, R::RimeHeart, R::EmberHeart, R::StormHeart,
         R::PlasmaPrism},
        {R::RallyBoots, R::FrostTreads, R::EmberTreads},
        {R::WardStone, R::FrostShell, R::PhantomVeil}}},
  }};
  return items;
}

// Relies on the four themes being consecutive in the enum, with SingleTarget first and Support
// last.
bool IsTheme(BotTheme theme) noexcept {
  return theme >= BotTheme::SingleTarget && theme <= BotTheme::Support;
}

// An ability the catalog does not know counts as having no element, so it cannot satisfy an
// element or a reaction.
Element ElementOf(AbilityId ability) {
  const AbilityDef* def = nullptr;
  return AbilityCatalog::TryGet(ability, def) ? def->Element : Element::None;
}

Element ClassElement(const RunPlayer& member) { return ClassCatalog::Get(member.Class).Element; }

// Two equal elements or a missing one are ruled out before the reaction table is asked.
bool FormReaction(Element a, Element b, ReactedState reaction) noexcept {
  return a != Element::None && b != Element::None && a != b && ReactionRules::For(a, b) == reaction;
}

}  // namespace

std::string_view Title(BotTheme theme) noexcept {
  switch (theme) {
    case BotTheme::SingleTarget:
      return "Single target";
    case BotTheme::AreaClear:
      return "Area clear";
    case BotTheme::CrowdControl:
      return "Crowd control";
    case BotTheme::Support:
      return "Support";
    case BotTheme::None:
      break;
  }
  return "Auto";
}

std::span<const std::vector<RelicId>, 4> Items(BotTheme theme) noexcept {
  const BotTheme chosen = IsTheme(theme) ? theme : BotTheme::AreaClear;
  return ThemeItems()[static_cast<std::size_t>(chosen) - 1];
}

// The weight counts three times and the bonus is at most 2, so the bonus only separates abilities
// and facets of equal weight. At weight 2 a new ability scores 8, a new facet 7, and a tier-up 7
// or, with a full spellbook, 8. At weight 3 even the lowest of them scores 10.
std::int32_t Score(const Card& card, BotTheme theme, bool hurt, bool full) {
  switch (card.Kind) {
    case CardKind::NewAbility:
      return 3 * FacetCatalog::AbilityThemes(card.Ability).For(theme) + 2;
    case CardKind::NewFacet:
      return 3 * FacetCatalog::Get(card.Facet).Themes.For(theme) + 1;
    case CardKind::TierUp:
      return 3 * FacetCatalog::Get(card.Facet).Themes.For(theme) + (full ? 2 : 1);
    case CardKind::Heal:
      // For a hurt bot a heal beats gold and might, but only ties with a new facet of weight 0,
      // which also scores 1.
      return hurt ? 1 : 0;
    case CardKind::None:
    case CardKind::Gold:
    case CardKind::Might:
      break;
  }
  return 0;
}

std::int32_t PickCard(const RunPlayer& member, BotTheme theme, bool hurt) {
  // Three or more abilities count as full, the same size at which Refit starts to follow the
  // build.
  const bool full = member.Spellbook.size() > 2;
  std::int32_t best = 0;
  bool found = false;
  std::int32_t bestScore = 0;
  for (std::size_t i = 0; i < member.Hand.size(); ++i) {
    const Card& card = member.Hand[i];
    if (card.Kind == CardKind::None) continue;
    const std::int32_t score = Score(card, theme, hurt, full);
    // A later card must score strictly more, so the earliest of equals is taken. The found flag
    // lets the first real card in even when it scores 0.
    if (!found || score > bestScore) {
      found = true;
      bestScore = score;
      best = static_cast<std::int32_t>(i);
    }
  }
  // An empty hand, or one of None cards only, also gives 0, which looks the same as choosing the
  // first card.
  return best;
}

std::int32_t PickUltimateFacet(const RunPlayer& member, BotTheme theme) {
  const int one = UltimateCatalog::FacetThemes(member.Ultimate, 1).For(theme);
  const int two = UltimateCatalog::FacetThemes(member.Ultimate, 2).For(theme);
  // A tie goes to the first facet.
  return two > one ? 2 : 1;
}

// Picks evenly numbered free themes by a draw that depends only on seed and seat, so a repeated
// run gives a seat the same theme for the same taken mask. In that mask each theme owns the bit
// that Bit gives it.
BotTheme Assign(std::int32_t runSeed, std::int32_t seat, std::int32_t taken) {
  int free = 0;
  for (const BotTheme theme : Themes)
    if ((taken & Bit(theme)) == 0) ++free;
  // The golden-ratio constant and the MurmurHash2 multiplier, in wrapping arithmetic.
  const std::uint32_t mixed = (static_cast<std::uint32_t>(seat) * 0x9E3779B1u) ^
                              (static_cast<std::uint32_t>(runSeed) ^ 0x5BD1E995u);
  SimRandom random(static_cast<int>(mixed));
  const std::uint32_t u = random.NextUInt();
  // With every theme taken, any of the four may repeat. This also keeps the modulo below away from
  // zero.
  if (free == 0) return Themes[u % 4];
  std::uint32_t n = u % static_cast<std::uint32_t>(free);
  // Walks to the n-th free theme. If AreaClear is taken and n is 1, SingleTarget lowers n to 0,
  // AreaClear is skipped and CrowdControl is returned.
  for (const BotTheme theme : Themes) {
    if ((taken & Bit(theme)) != 0) continue;
    if (n == 0) return theme;
    --n;
  }
  // The remainder is smaller than the number of free themes, so the loop has returned by now; this
  // line only gives the last path a value.
  return Themes[0];
}

// Adds up one theme's weight over the build. Empty facet places are passed over before the catalog
// lookup.
std::int32_t Weight(const RunPlayer& member, BotTheme theme) {
  std::int32_t weight = 0;
  for (const AbilityId ability : member.Spellbook)
    weight += FacetCatalog::AbilityThemes(ability).For(theme);
  for (const FacetId facet : member.Facets)
    if (facet != FacetId::None) weight += FacetCatalog::Get(facet).Themes.For(theme);
  return weight;
}

BotTheme Dominant(const RunPlayer& member, BotTheme current) {
  // Every theme's weight from one look at each ability and facet: the
  // bots ask this of every seat every tick.
  ThemeWeights sums;
  const auto add = [&](const ThemeWeights& weights) {
    sums.SingleTarget += weights.SingleTarget;
    sums.AreaClear += weights.AreaClear;
    sums.CrowdControl += weights.CrowdControl;
    sums.Support += weights.Support;
  };
  for (const AbilityId ability : member.Spellbook) add(FacetCatalog::AbilityThemes(ability));
  for (const FacetId facet : member.Facets)
    if (facet != FacetId::None) add(FacetCatalog::Get(facet).Themes);
  // Starting at zero means a theme needs a positive weight to win, and a build without any gives
  // None.
  std::int32_t best = 0;
  BotTheme result = BotTheme::None;
  for (const BotTheme theme : Themes) {
    const std::int32_t w = sums.For(theme);
    // A tie keeps the earlier theme of the list unless the current one is among the leaders. With
    // weights 4, 4, 0, 0 and AreaClear current, SingleTarget leads first and AreaClear then takes
    // it back. The w >= 1 test stops a current theme of weight 0 from matching the starting value.
    if (w > best || (theme == current && w == best && w >= 1)) {
      best = w;
      result = theme;
    }
  }
  return result;
}

// Below three abilities the theme stays as it is, so the first few picks cannot turn the build.
BotTheme Refit(const RunPlayer& member, BotTheme current) {
  return member.Spellbook.size() < 3 ? current : Dominant(member, current);
}

bool ThemeStat(BotTheme theme, StatId stat) noexcept {
  switch (theme) {
    case BotTheme::SingleTarget:
      return stat == StatId::DirectDamage || stat == StatId::HitDamageVsStatus;
    case BotTheme::AreaClear:
      return stat == StatId::Area || stat == StatId::ReactionDamage;
    case BotTheme::CrowdControl:
      return stat == StatId::StatusEffect || stat == StatId::StatusSeconds;
    case BotTheme::Support:
      return stat == StatId::CooldownRecovery || stat == StatId::MaxHealth ||
             stat == StatId::DamageTaken;
    case BotTheme::None:
      break;
  }
  return false;
}

// Adds points per modifier, so a node with several modifiers gathers more. Maximum health under
// Support gives 6 + 3 = 9 before any scope points; direct damage scoped to a held element under
// SingleTarget gives 2 + 3 + 6 = 11.
std::int32_t TreeScore(const SkillNode& node, const RunPlayer& member, BotTheme theme) {
  std::int32_t score = 0;
  for (const Modifier& m : node.Modifiers) {
    const bool survival = m.Stat == StatId::MaxHealth || m.Stat == StatId::MoveSpeed ||
                          m.Stat == StatId::DashRecharge || m.Stat == StatId::DamageTaken;
    score += survival ? 6 : 2;
    if (m.Stat == StatId::UltimateCooldownRecovery ||
        (m.Stat == StatId::Duration && m.Scope == ScopeKind::Ultimates))
      score += 4;
    if (ThemeStat(theme, m.Stat)) score += 3;
    switch (m.Scope) {
      case ScopeKind::Element:
        if (Holds(member, m.Element)) score += 6;
        break;
      // Each half of the pair is worth 3, so holding both equals the 6 of a single held element.
      case ScopeKind::ElementPair:
        if (Holds(member, m.Element)) score += 3;
        if (Holds(member, m.OtherElement)) score += 3;
        break;
      case ScopeKind::Ability:
        // A negative position means the member does not have the ability.
        if (KitsQueries::Position(member, m.Ability) >= 0) score += 4;
        break;
      case ScopeKind::Reaction:
        if (Reacts(member, m.Reaction)) score += 6;
        break;
      case ScopeKind::Status:
        if (Applies(member, m.Status)) score += 6;
        break;
      case ScopeKind::Form:
        // None is ruled out first, because an ability without a form would otherwise match a
        // modifier without one.
        if (m.Form != AbilityForm::None && HoldsForm(member, m.Form)) score += 6;
        break;
      default:
        break;
    }
  }
  return score;
}

// The class element counts even with an empty spellbook. None is refused at the start, so
// abilities without an element do not match it.
bool Holds(const RunPlayer& member, Element element) {
  if (element == Element::None) return false;
  if (ClassElement(member) == element) return true;
  for (const AbilityId ability : member.Spellbook)
    if (ElementOf(ability) == element) return true;
  return false;
}

// Looks for two elements that form the reaction, taking the class with each ability and then each
// ability with the later ones. Every pair of abilities is thus tried once. With no abilities the
// class element has no partner.
bool Reacts(const RunPlayer& member, ReactedState reaction) {
  if (member.Spellbook.empty()) return false;
  const Element own = ClassElement(member);
  for (std::size_t i = 0; i < member.Spellbook.size(); ++i) {
    const Element a = ElementOf(member.Spellbook[i]);
    if (FormReaction(own, a, reaction)) return true;
    for (std::size_t j = i + 1; j < member.Spellbook.size(); ++j)
      if (FormReaction(a, ElementOf(member.Spellbook[j]), reaction)) return true;
  }
  return false;
}

// The first three statuses need one element, the next three the reaction behind them, so those ask
// for two fitting elements. A status not listed counts as not applied.
bool Applies(const RunPlayer& member, StatusKind status) {
  switch (status) {
    case StatusKind::Burn:
      return Holds(member, Element::Fire);
    case StatusKind::Chill:
      return Holds(member, Element::Frost);
    case StatusKind::Shocked:
      return Holds(member, Element::Storm);
    case StatusKind::Volatile:
      return Reacts(member, ReactedState::Plasma);
    case StatusKind::Blind:
      return Reacts(member, ReactedState::Steam);
    case StatusKind::Brittle:
      return Reacts(member, ReactedState::Blizzard);
    default:
      break;
  }
  return false;
}

bool HoldsForm(const RunPlayer& member, AbilityForm form) {
  for (const AbilityId ability : member.Spellbook)
    if (AbilityForms::Of(ability) == form) return true;
  return false;
}

}  // namespace sim::BotDraftPolicy
