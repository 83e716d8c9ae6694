/*
 * Pins down how bots choose themes, items and cards between fights. The calls take plain values or
 * a RunPlayer and need no simulation. Expected scores and dominant themes are computed from the
 * catalogue or from the policy itself, so the tests hold when facet weights are retuned, while the
 * titles and a few item entries are fixed literals.
 */
#include "sim/bots/draft/BotDraftPolicy.h"

#include <gtest/gtest.h>

#include "sim/core/RunState.h"
#include "sim/core/catalogs/FacetCatalog.h"

namespace {

using sim::BotTheme;
using sim::Card;
using sim::CardKind;
namespace Draft = sim::BotDraftPolicy;

TEST(BotDraftPolicy, TitlesAndItemsFallBackForUnknownThemes) {
  EXPECT_EQ(Draft::Title(BotTheme::SingleTarget), "Single target");
  EXPECT_EQ(Draft::Title(BotTheme::Support), "Support");
  EXPECT_EQ(Draft::Title(BotTheme::None), "Auto");
  // The value 9 is cast on purpose to a theme without a title, and it must take the same fallback
  // as None.
  EXPECT_EQ(Draft::Title(static_cast<BotTheme>(9)), "Auto");
  // Comparing data pointers shows that None shares the AreaClear table itself and does not get an
  // equal copy.
  EXPECT_EQ(Draft::Items(BotTheme::None).data(), Draft::Items(BotTheme::AreaClear).data());
  EXPECT_EQ(Draft::Items(BotTheme::Support)[2].front(), sim::RelicId::RallyBoots);
  EXPECT_EQ(Draft::Items(BotTheme::CrowdControl)[2].size(), 2u);
}

TEST(BotDraftPolicy, AHurtBotTakesTheHealAndAnUnhurtOneTheFirstCard) {
  sim::RunPlayer member;
  member.Hand[0] = Card{CardKind::Gold, sim::AbilityId::None, sim::FacetId::None, 10};
  member.Hand[1] = Card{CardKind::Heal, sim::AbilityId::None, sim::FacetId::None, 0};
  // The result is an index into Hand: 1 is the heal, 0 the gold card in front of it.
  EXPECT_EQ(Draft::PickCard(member, BotTheme::Support, true), 1);
  EXPECT_EQ(Draft::PickCard(member, BotTheme::Support, false), 0);
  sim::RunPlayer empty;
  // An empty hand still yields index 0, so a caller cannot read the result as proof that there is
  // a card.
  EXPECT_EQ(Draft::PickCard(empty, BotTheme::Support, true), 0);
}

TEST(BotDraftPolicy, CardScoresWeighTheTheme) {
  const sim::AbilityId ability = sim::FacetCatalog::Draftable().front();
  const int weight = sim::FacetCatalog::AbilityThemes(ability).For(BotTheme::AreaClear);
  const Card fresh{CardKind::NewAbility, ability, sim::FacetId::None, 0};
  // A theme weight counts three times and a new ability adds 2: a weight of 2 would give 3 * 2 + 2
  // = 8.
  EXPECT_EQ(Draft::Score(fresh, BotTheme::AreaClear, false, false), 3 * weight + 2);
  const sim::FacetDef& facet = sim::FacetCatalog::All().front();
  const Card tier{CardKind::TierUp, facet.Ability, facet.Id, 2};
  // The last flag is worth one point. With a weight of 1 the same tier card scores 5 with it and 4
  // without.
  EXPECT_EQ(Draft::Score(tier, BotTheme::Support, false, true),
            3 * facet.Themes.For(BotTheme::Support) + 2);
  EXPECT_EQ(Draft::Score(tier, BotTheme::Support, false, false),
            3 * facet.Themes.For(BotTheme::Support) + 1);
}

TEST(BotDraftPolicy, AssignSpreadsThemesAndRefitWaitsForThreeAbilities) {
  for (int seat = 1; seat <= 4; ++seat) {
    SCOPED_TRACE(seat);
    // The mask holds the themes already taken. With one bit left clear, the seat must get that
    // theme whatever its number.
    const int allButCrowd = Draft::Bit(BotTheme::SingleTarget) | Draft::Bit(BotTheme::AreaClear) |
                            Draft::Bit(BotTheme::Support);
    EXPECT_EQ(Draft::Assign(77, seat, allButCrowd), BotTheme::CrowdControl);
    // With the four themes taken, a seat still gets a real theme, so duplicates are allowed once
    // the mask is full.
    const BotTheme any = Draft::Assign(77, seat, allButCrowd | Draft::Bit(BotTheme::CrowdControl));
    EXPECT_NE(any, BotTheme::None);
    // Equal inputs must give equal themes, so the choice cannot draw on hidden random state.
    EXPECT_EQ(Draft::Assign(77, seat, 0), Draft::Assign(77, seat, 0));
  }
  sim::RunPlayer member;
  EXPECT_EQ(Draft::Dominant(member, BotTheme::None), BotTheme::None);
  EXPECT_EQ(Draft::Refit(member, BotTheme::Support), BotTheme::Support);
  const auto draftable = sim::FacetCatalog::Draftable();
  // This has to be an ASSERT: the lines below index the first three entries and must not run on a
  // shorter list.
  ASSERT_GE(draftable.size(), 3u);
  member.Spellbook = {draftable[0], draftable[1]};
  EXPECT_EQ(Draft::Refit(member, BotTheme::Support), BotTheme::Support);
  member.Spellbook.push_back(draftable[2]);
  // The third ability is the point where Refit stops returning the current theme and follows
  // Dominant.
  EXPECT_EQ(Draft::Refit(member, BotTheme::Support), Draft::Dominant(member, BotTheme::Support));
}

}  // namespace
