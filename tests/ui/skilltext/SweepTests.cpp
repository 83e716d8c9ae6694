// Every built-in text over the catalogs, with a neutral sheet and with the
// sheet of a seeded late-run member, resolves without throwing and leaves no
// brace behind.
#include <gtest/gtest.h>

#include <memory>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "tools/common/SeatDriver.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillTags.h"
#include "ui/skilltext/SkillText.h"

namespace {

using sim::AbilityId;
namespace T = ui::SkillText;
namespace B = ui::BuildText;
namespace C = ui::CardText;

// The fourth seat of seed 1's four-seat run at tick 20000.
struct LateRun {
  sim::Simulation Simulation{nullptr, 1};
  // Points into the run that Simulation owns, so it is valid only as long as this object lives. It
  // stays null when no run is left after the last tick.
  const sim::RunPlayer* Member = nullptr;
  LateRun() {
    const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                            sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
    Simulation.StartRun(1, classes);
    headless::SeatDriver driver(4);
    // The commands for each tick are worked out from the world as the previous tick left it, so
    // the steps cannot be batched or reordered.
    for (int tick = 0; tick < 20000; ++tick) Simulation.Step(driver.Commands(Simulation.World()));
    const sim::RunState* run = Simulation.World().Run.get();
    if (run != nullptr) Member = run->For(4);
  }
};

const LateRun& Late() {
  // The 20000 ticks run once, on the first call, and not at all if only the neutral test is
  // selected. Static storage also keeps Member's target alive until the program ends.
  static const LateRun run;
  return run;
}

class Sweep : public ::testing::Test {
 public:
  // GoogleTest builds a new fixture for each test, so both counters start at zero every time.
  int Checked = 0;
  int Moved = 0;
  bool Neutral = false;
  // With a neutral sheet only the combo share and a changed charge count
  // may put a number in ember.
  void Check(const std::string& text, const std::string& what, bool mayMove = false) {
    ++Checked;
    // Recognises a changed number by the opening ember tag, so it counts texts and not single
    // numbers.
    const bool moved = text.find(ui::SkillText::EmberOpen()) != std::string::npos;
    if (moved) ++Moved;
    if (Neutral && !mayMove) {
      EXPECT_FALSE(moved) << what << ": " << text;
    }
    // A leftover brace means that a token was never replaced.
    EXPECT_EQ(text.find('{'), std::string::npos) << what << ": " << text;
    EXPECT_EQ(text.find('}'), std::string::npos) << what << ": " << text;
  }
  // A null sheet and member stand for the neutral case. Every text goes through Check, which makes
  // the counters meaningful to the calling test.
  void All(const sim::StatSheet* sheet, const sim::RunPlayer* member) {
    // Bolt serves as the upper bound, so an id placed after it in the enum would not be swept.
    // Each id gets 5 slots times 4 elements times 2 texts, plus its name: 41 checks.
    for (int a = 0; a <= static_cast<int>(AbilityId::Bolt); ++a) {
      const auto id = static_cast<AbilityId>(a);
      const std::string name = sim::ToString(id);
      for (int slot = -1; slot <= 3; ++slot)
        for (int e = 0; e <= 3; ++e) {
          const auto element = static_cast<sim::Element>(e);
          Check(T::Ability(id, sheet, slot, element).Text, "ability " + name);
          Check(T::CooldownRow(id, sheet, slot, 25, element), "cooldown " + name, true);
        }
      Check(B::AbilityName(id), "name " + name);
      const sim::AbilityDef* def = nullptr;
      // Ids without a catalog entry are skipped. The tags are discarded, since only the absence of
      // a throw matters here.
      if (sim::AbilityCatalog::TryGet(id, def) && def != nullptr) ui::SkillTags::For(id, sheet);
    }
    for (const sim::FacetDef& facet : sim::FacetCatalog::All()) {
      // A failed assert returns from All but not from the test that called it, whose later checks
      // still run.
      ASSERT_TRUE(T::HasFacet(facet.Id)) << sim::ToString(facet.Id);
      // Tier 0 stands for a facet not yet held. The cards below start at tier 1.
      for (int tier = 0; tier <= 3; ++tier)
        for (int e = 0; e <= 3; ++e)
          Check(T::Facet(facet.Id, tier, sheet, 1, static_cast<sim::Element>(e)).Text,
                "facet " + sim::ToString(facet.Id));
      for (int tier = 1; tier <= 3; ++tier)
        for (auto kind : {sim::CardKind::NewFacet, sim::CardKind::TierUp}) {
          const sim::Card card(kind, facet.Ability, facet.Id, tier);
          Check(C::Description(member, card), "card " + sim::ToString(facet.Id));
          // The three short texts are joined and count as one check.
          Check(C::Name(card) + C::Tag(card) + C::Overline(card), "card name");
          for (const auto& slot : C::Slots(member, card)) Check(slot.Text, "card slot");
        }
    }
    for (const sim::SkillNode& node : sim::SkillTree::Full()->Nodes()) {
      Check(T::Node(node, sheet, -1).Text, "node " + node.Name);
      Check(B::Node(node), "node " + node.Name);
      for (const sim::Modifier& m : node.Modifiers) Check(B::Modifier(m), "node modifier");
    }
    for (AbilityId ultimate : {AbilityId::Inferno, AbilityId::Whiteout, AbilityId::Tempest})
      for (int option = 1; option <= 2; ++option)
        for (int tier = 1; tier <= 3; ++tier) {
          const std::string segment = T::UltimateFacetSegment(ultimate, option, sheet, tier);
          EXPECT_FALSE(segment.empty());
          Check(segment, "ultimate facet " + sim::ToString(ultimate));
        }
    for (const sim::RelicDef& relic : sim::RelicCatalog::All())
      for (int tier = 1; tier <= 3; ++tier) {
        Check(B::Item(relic.Id, tier), "relic " + std::string(relic.Name));
        // Tier 1 has no change text; the empty string still passes and counts.
        Check(B::ItemChange(relic.Id, tier), "relic change " + std::string(relic.Name));
        for (const sim::Modifier& m : relic.Tier(tier).Modifiers)
          Check(B::Modifier(m), "relic modifier");
      }
    // OrbitalDrop, and Might and Stun further down, mark the ends of their enums here, so a value
    // added after one of them needs a new bound.
    for (int kind = 0; kind <= static_cast<int>(sim::RoomModifier::OrbitalDrop); ++kind)
      for (int tier = 0; tier <= 3; ++tier)
        Check(B::RoomModifier({static_cast<sim::RoomModifier>(kind), tier}), "room modifier");
    for (int kind = 0; kind <= static_cast<int>(sim::CardKind::Might); ++kind)
      for (AbilityId id : sim::FacetCatalog::Draftable()) {
        // Kinds and abilities are crossed freely, including pairs that carry no facet, and 25
        // fills the last argument for each kind.
        const sim::Card card(static_cast<sim::CardKind>(kind), id, sim::FacetId::None, 25);
        Check(C::Description(member, card) + C::Name(card), "card kind");
      }
    Check(T::Dash(sheet).Text, "dash");
    // Charge counts may show in ember even without a sheet, hence the permission to move.
    for (int charges = 1; charges <= 3; ++charges)
      Check(T::DashRow(sheet, charges), "dash row", true);
    for (int s = 0; s <= static_cast<int>(sim::StatusKind::Stun); ++s)
      Check(T::Status(static_cast<sim::StatusKind>(s), sheet), "status");
  }
};

TEST_F(Sweep, EveryTextResolvesWithANeutralSheet) {
  // Must be set before All runs, because Check reads it for every text.
  Neutral = true;
  All(nullptr, nullptr);
  // A floor and not an exact count: catalogs may grow, but a loop that quietly stops covering its
  // range is caught.
  EXPECT_GT(Checked, 3000);
}

TEST_F(Sweep, EveryTextResolvesWithALateRunMembersSheet) {
  const sim::RunPlayer* member = Late().Member;
  // Both asserts guard the dereferences below, and the first also catches a run that ended before
  // the last tick.
  ASSERT_NE(member, nullptr);
  ASSERT_NE(member->Sheet, nullptr);
  // A late member's build moves numbers: the sweep is not a second neutral one.
  EXPECT_FALSE(member->Sheet->Modifiers().empty());
  All(member->Sheet.get(), member);
  // Shows that the sheet really reached the texts; without it, a sweep that ignored the sheet
  // would still pass.
  EXPECT_GT(Moved, 100);
  for (const sim::Modifier& m : member->Sheet->Modifiers()) Check(B::Modifier(m), "sheet modifier");
  for (std::size_t p = 0; p < 4; ++p) {
    // Facets lie in pairs, so p from 0 to 3 reads entries 0, 2, 4 and 6. The facet in that entry
    // tells which ability the pair belongs to; an empty one falls back to Bolt and is never looked
    // up in the catalog.
    const AbilityId id = member->Facets[2 * p] == sim::FacetId::None
                             ? AbilityId::Bolt
                             : sim::FacetCatalog::Get(member->Facets[2 * p]).Ability;
    for (const auto& held : T::HeldFacets(member, id, member->Sheet.get(), 1))
      Check(held.Text, "held facet");
  }
}

}  // namespace
