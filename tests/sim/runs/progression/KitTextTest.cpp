/*
 * Holds the text form of a kit to its grammar: entries parted by semicolons, each an ability with
 * an optional colon and comma-separated facets that end in a tier digit, and the ultimate last
 * with at most one named option. TryParse turns text into an optional KitSpec, and Format writes
 * text from a KitSpec or straight from a run member. Reading is looser than writing: blanks, empty
 * entries and some alternative facet names are taken in, but Format gives one plain spelling. The
 * closing tests cover the name lookup and the list of draftable abilities.
 */
#include "sim/runs/progression/KitText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/RunState.h"
#include "tests/support/KitEntries.h"

namespace sim {
namespace {

using A = AbilityId;
using F = FacetId;
using sim_testing::MakeEntry;

// Sets the entries directly instead of through Add, so a case states the exact order it expects.
// The facet is the number of the ultimate's option, with 0 for none.
KitSpec Kit(std::vector<KitSpec::Entry> entries, A ultimate = A::None, int facet = 0) {
  KitSpec kit;
  kit.Entries = std::move(entries);
  kit.Ultimate = ultimate;
  kit.UltimateFacet = facet;
  return kit;
}

// Serves as input in the parsing table and as expected output in the formatting table, so a change
// here must be matched by the entries listed in both.
const char* const kStressKit =
    "Bolt:Fork2;CinderOrbit:Corona2;FlameWall:Backdraft2;Meteor:ImpactCrater2";

TEST(KitString, TryParseReadsWellFormedText) {
  struct Case {
    std::string text;
    KitSpec kit;
  };
  // A bare Bolt adds no entry, and a Bolt with facets moves to the front. Some facets answer to a
  // second name: Repulse1 reads as LingeringFrost at tier 1. MeteorShower, MeteorShatter and
  // Capacitor are matched in any letter case, but Repulse is not, as the refused repulse1 in the
  // next test shows. Blank entries may follow the ultimate.
  const std::vector<Case> cases = {
      {"", KitSpec::Empty()},
      {" ; ;;\t; ", KitSpec::Empty()},
      {"Bolt", KitSpec::Empty()},
      {"\xC2\xA0\xE3\x80\x80;\r\n", KitSpec::Empty()},
      {kStressKit,
       Kit({MakeEntry(A::Bolt, {{F::Fork, 2}}), MakeEntry(A::CinderOrbit, {{F::Corona, 2}}),
            MakeEntry(A::FlameWall, {{F::Backdraft, 2}}),
            MakeEntry(A::Meteor, {{F::ImpactCrater, 2}})})},
      {"FlameWall:Backdraft1;Bolt:Pierce3",
       Kit({MakeEntry(A::Bolt, {{F::Pierce, 3}}), MakeEntry(A::FlameWall, {{F::Backdraft, 1}})})},
      {"FlameWall;Bolt", Kit({MakeEntry(A::FlameWall)})},
      {"ArcBeam;Thunderclap;IceEffigy",
       Kit({MakeEntry(A::ArcBeam), MakeEntry(A::Thunderclap), MakeEntry(A::IceEffigy)})},
      {"  FlameWall: Firesweep3 ,\tBackdraft1  ;\xC2\xA0Inferno:HeatShock ",
       Kit({MakeEntry(A::FlameWall, {{F::Firesweep, 3}, {F::Backdraft, 1}})}, A::Inferno, 2)},
      {"Meteor:meteorshower2", Kit({MakeEntry(A::Meteor, {{F::Afterfall, 2}})})},
      {"Meteor:METEORSHATTER1,Polarity3",
       Kit({MakeEntry(A::Meteor, {{F::Afterfall, 1}, {F::Polarity, 3}})})},
      {"LightningOrb:cApAcItOr3", Kit({MakeEntry(A::LightningOrb, {{F::Magnetic, 3}})})},
      {"FrostNova:Repulse1", Kit({MakeEntry(A::FrostNova, {{F::LingeringFrost, 1}})})},
      {"Inferno", Kit({}, A::Inferno, 0)},
      {"Whiteout:Icebreak", Kit({}, A::Whiteout, 1)},
      {"Whiteout:GlacialDraw", Kit({}, A::Whiteout, 2)},
      {"Tempest:LightningRod;", Kit({}, A::Tempest, 1)},
      {"Bolt:Homing1;Tempest:Stormline; ;",
       Kit({MakeEntry(A::Bolt, {{F::Homing, 1}})}, A::Tempest, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<KitSpec> kit;
    // An assertion, not an expectation, because the lines below dereference the result.
    ASSERT_TRUE(KitString::TryParse(c.text, kit));
    ASSERT_TRUE(kit.has_value());
    EXPECT_EQ(*kit, c.kit) << KitString::Format(*kit);
  }
}

TEST(KitString, TryParseRefusesMalformedText) {
  // Blanks are allowed after the colon of an ability but not before it, and on neither side for an
  // ultimate's option. Second names are tied to their ability, so Capacitor is refused on
  // FrostNova. The Bolt text with a zero byte is built with its length, since otherwise the string
  // would end at that byte and read as a plain, valid Bolt.
  const std::vector<std::string> texts = {
      // names
      "Fireball",
      "EmberPool",
      "None",
      "Nothing",
      "flamewall",
      "FlameWall2",
      "Flame Wall",
      "2",
      "-1",
      "Bolt,Fork2",
      "FlameWall|Meteor",
      "\xC3\x89lan",
      std::string("Bolt\0", 5),
      // abilities named twice, too many
      "Bolt;Bolt",
      "Bolt:Fork1;Bolt",
      "FlameWall;FlameWall",
      "FlameWall;Meteor;CinderOrbit;FrostNova",
      // the ultimate
      "Inferno;FlameWall",
      "Inferno;Whiteout",
      "Inferno;Inferno",
      "Inferno:",
      "Inferno:firestorm",
      "Inferno: Firestorm",
      "Inferno:Icebreak",
      "Inferno:Firestorm:HeatShock",
      "Inferno :Firestorm",
      // facet items
      "FlameWall :Backdraft1",
      "FlameWall:",
      "FlameWall: ",
      "FlameWall:Backdraft",
      "FlameWall:Backdraft0",
      "FlameWall:Backdraft4",
      "FlameWall:Backdraft12",
      "FlameWall:B",
      "FlameWall:1",
      "FlameWall:None1",
      "FlameWall:Fork1",
      "FlameWall:Backdraft1,Backdraft2",
      "FlameWall:Backdraft1,Firesweep1,FiringLine1",
      "FlameWall:Backdraft1,",
      "FlameWall:,Backdraft1",
      "FlameWall:Backdraft 1",
      "FlameWall:Backdraft1:2",
      "FlameWall:5x1",
      "FrostNova:repulse1",
      "FrostNova:Capacitor1",
      "Bolt:Fork",
      "Bolt:",
      "Meteor:MeteorShowers1",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The result starts out holding a kit, so finding it empty afterwards proves that a refusal
    // clears what was there.
    std::optional<KitSpec> kit = KitSpec::Empty();
    EXPECT_FALSE(KitString::TryParse(text, kit));
    EXPECT_FALSE(kit.has_value());
  }
}

TEST(KitString, TryParseRefusesNullAndSurvivesLongText) {
  std::optional<KitSpec> kit = KitSpec::Empty();
  // The cast picks the overload for C strings, as a bare nullptr does not name the type.
  EXPECT_FALSE(KitString::TryParse(static_cast<const char*>(nullptr), kit));
  EXPECT_FALSE(kit.has_value());

  // About a million separators still mean an empty kit, while as many letters or commas are
  // refused. The parser has to get through each without failing on the length alone.
  EXPECT_TRUE(KitString::TryParse(std::string(1 << 20, ';'), kit));
  EXPECT_EQ(kit, KitSpec::Empty());
  EXPECT_FALSE(KitString::TryParse(std::string(1 << 20, 'a'), kit));
  EXPECT_FALSE(KitString::TryParse("FlameWall:" + std::string(1 << 20, ','), kit));
  EXPECT_FALSE(kit.has_value());
}

// An option number is written as a name that depends on the ultimate: 1 on Inferno gives
// Firestorm, 2 on Tempest gives Stormline. With option 0 the ultimate stands alone, without a
// colon.
TEST(KitString, FormatWritesEntriesThenTheUltimate) {
  struct Case {
    KitSpec kit;
    std::string text;
  };
  const std::vector<Case> cases = {
      {KitSpec::Empty(), ""},
      {Kit({}, A::Whiteout), "Whiteout"},
      {Kit({}, A::Inferno, 1), "Inferno:Firestorm"},
      {Kit({MakeEntry(A::Bolt, {{F::Fork, 2}, {F::Pierce, 1}}), MakeEntry(A::FlameWall)},
           A::Tempest, 2),
       "Bolt:Fork2,Pierce1;FlameWall;Tempest:Stormline"},
      {Kit({MakeEntry(A::Bolt, {{F::Fork, 2}}), MakeEntry(A::CinderOrbit, {{F::Corona, 2}}),
            MakeEntry(A::FlameWall, {{F::Backdraft, 2}}),
            MakeEntry(A::Meteor, {{F::ImpactCrater, 2}})}),
       kStressKit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KitString::Format(c.kit), c.text);
  }
}

// Text that names the Bolt later is valid but does not come back as it was typed. To tell whether
// two texts mean the same kit, compare the parsed kits or their formatted forms.
TEST(KitString, BoltMovesFirstAndIsWrittenFirst) {
  std::optional<KitSpec> kit;
  ASSERT_TRUE(KitString::TryParse("FlameWall:Backdraft1;Bolt:Pierce3", kit));
  EXPECT_EQ(KitString::Format(*kit), "Bolt:Pierce3;FlameWall:Backdraft1");
}

TEST(KitString, MembersKitsRoundTrip) {
  // Facets and tiers are parallel arrays, so both must be written at the same index.
  auto slot = [](RunPlayer& m, int index, F facet, int tier) {
    m.Facets[static_cast<std::size_t>(index)] = facet;
    m.FacetTiers[static_cast<std::size_t>(index)] = tier;
  };
  std::vector<std::unique_ptr<RunPlayer>> members;
  members.push_back(std::make_unique<RunPlayer>());  // fresh

  auto full = std::make_unique<RunPlayer>();
  full->Spellbook = {A::GlacialField, A::ArcBeam, A::Thunderclap};
  slot(*full, 0, F::Explosive, 3);
  slot(*full, 1, F::Knockback, 1);
  slot(*full, 2, F::DeepeningCold, 2);
  slot(*full, 3, F::ImbueFrost, 3);
  slot(*full, 4, F::Surge, 1);
  slot(*full, 5, F::ScatteringBeam, 2);
  slot(*full, 6, F::EyeOfTheStorm, 3);
  slot(*full, 7, F::Aftershock, 1);
  full->Ultimate = A::Whiteout;
  full->UltimateFacet = 2;
  members.push_back(std::move(full));

  // Slots 2 and 5 stay empty, which leaves one ability with only its second slot filled and the
  // other with only its first. The text must close these gaps without leaving a stray comma.
  auto gaps = std::make_unique<RunPlayer>();
  gaps->Spellbook = {A::IceEffigy, A::LightningOrb};
  slot(*gaps, 3, F::Sentinel, 2);
  slot(*gaps, 4, F::Magnetic, 1);
  gaps->Ultimate = A::Inferno;
  members.push_back(std::move(gaps));

  auto boltOnly = std::make_unique<RunPlayer>();
  boltOnly->Spellbook = {};
  slot(*boltOnly, 1, F::Homing, 3);
  members.push_back(std::move(boltOnly));

  for (const auto& member : members) {
    const std::string text = KitString::Format(*member);
    SCOPED_TRACE(text);
    std::optional<KitSpec> read;
    ASSERT_TRUE(KitString::TryParse(text, read));
    // The comparison goes through KitSpec::Of because the text does not record which slot a facet
    // sat in, only the order of the filled ones.
    EXPECT_EQ(*read, KitSpec::Of(*member));
    EXPECT_EQ(KitString::Format(*read), text);
  }
  EXPECT_EQ(KitString::Format(*members[0]), "");
  EXPECT_EQ(KitString::Format(*members[2]), "IceEffigy:Sentinel2;LightningOrb:Magnetic1;Inferno");
}

// A failed lookup writes None, and the name None is itself a valid lookup, so only the return
// value tells the two apart. Second names such as Repulse are refused here, although TryParse
// accepts them within a kit.
TEST(KitString, TryNameTakesExactMemberNamesOnly) {
  AbilityId ability = A::Meteor;
  EXPECT_TRUE(KitString::TryName("Bolt", ability));
  EXPECT_EQ(ability, A::Bolt);
  EXPECT_TRUE(KitString::TryName("None", ability));
  EXPECT_EQ(ability, A::None);
  for (const char* bad : {"", "bolt", "27", "Bolt ", " Bolt", "Bolt,Meteor", "+Bolt", "Fork"}) {
    SCOPED_TRACE(bad);
    // Reset on each pass, so that the None checked below must come from this call and not from the
    // one before.
    ability = A::Meteor;
    EXPECT_FALSE(KitString::TryName(bad, ability));
    EXPECT_EQ(ability, A::None);
  }
  FacetId facet = F::Fork;
  EXPECT_TRUE(KitString::TryName("EyeOfTheStorm", facet));
  EXPECT_EQ(facet, F::EyeOfTheStorm);
  EXPECT_FALSE(KitString::TryName("Repulse", facet));
  EXPECT_EQ(facet, F::None);
}

// Walks raw ids instead of names, so the Bolt, the ultimates and None must come out false wherever
// their ids fall in the range. An ability with an id above 30 would need a higher bound to be
// covered.
TEST(KitString, IsDraftableHoldsTheNineDraftedAbilities) {
  for (int id = 0; id <= 30; ++id) {
    const auto ability = static_cast<A>(id);
    SCOPED_TRACE(id);
    const bool draftable =
        ability == A::FlameWall || ability == A::Meteor || ability == A::CinderOrbit ||
        ability == A::FrostNova || ability == A::GlacialField || ability == A::IceEffigy ||
        ability == A::ArcBeam || ability == A::LightningOrb || ability == A::Thunderclap;
    EXPECT_EQ(KitString::IsDraftable(ability), draftable);
  }
}

}  // namespace
}  // namespace sim
