// Icon catalogs: table order, fall-backs and key mappings; the painted set.
#include <gmock/gmock.h>

#include <set>

#include "platform/assets/Assets.h"
#include "platform/ui/paint/MeshWriter.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/IconCatalogs.h"
#include "ui/kit/icons/KitIcons.h"

namespace velmora::testing {
namespace {

using sim::AbilityId;
using ui::AbilityIcons;
using ui::RunIcons;

TEST(AbilityIconsLookUp, FacetTablesFallBackToTheBase) {
  AbilityIcons icons;
  EXPECT_EQ(icons.For(AbilityId::Inferno, 0), "");  // empty catalog: no image
  // The arguments are the base records, the tables for facets 1 and 2, and the icons of the facets
  // themselves. Inferno appears twice in the base to show which record counts, and its facet 2
  // record is blank to force the fall-back.
  icons.Configure({{AbilityId::Inferno, "base", "big"}, {AbilityId::Inferno, "second", ""}},
                  {{AbilityId::Inferno, "one", ""}}, {{AbilityId::Inferno, "", ""}},
                  {{sim::FacetId{}, "facet"}});
  EXPECT_EQ(icons.For(AbilityId::Inferno, 0), "base");  // the first record wins
  EXPECT_EQ(icons.For(AbilityId::Inferno, 1), "one");
  EXPECT_EQ(icons.For(AbilityId::Inferno, 2), "base");  // empty facet icon
  // A facet number without a table is not an error; it takes the base icon as well.
  EXPECT_EQ(icons.For(AbilityId::Inferno, 7), "base");
  // The facet 1 record has a small icon but no large one. Each size falls back by itself, so the
  // large image comes from the base while the small one stays "one".
  EXPECT_EQ(icons.Large(AbilityId::Inferno, 1), "big");
  EXPECT_EQ(icons.For(AbilityId::Meteor, 1), "");
  EXPECT_EQ(icons.ForFacet(sim::FacetId{}), "facet");
  // A miss gives a record whose Ability is None, so callers can test that field instead of a null.
  EXPECT_EQ(AbilityIcons::Find(icons.Facets(0), AbilityId::Meteor).Ability, AbilityId::None);

  // The bolt trades its art for that of its element's spell. Without an element it keeps its own
  // id, and Meteor passes through unchanged even with one.
  EXPECT_EQ(AbilityIcons::Art(AbilityId::Bolt, sim::Element::Frost), AbilityId::IceLance);
  EXPECT_EQ(AbilityIcons::Art(AbilityId::Bolt, sim::Element::Fire), AbilityId::Fireball);
  EXPECT_EQ(AbilityIcons::Art(AbilityId::Bolt, sim::Element::Storm), AbilityId::ArcLightning);
  EXPECT_EQ(AbilityIcons::Art(AbilityId::Bolt, sim::Element::None), AbilityId::Bolt);
  EXPECT_EQ(AbilityIcons::Art(AbilityId::Meteor, sim::Element::Fire), AbilityId::Meteor);
}

TEST(RunIconsLookUp, ModifierMappingNodesAndClasses) {
  RunIcons icons;
  RunIcons::Tables t;
  t.Modifiers = {{sim::RoomModifier::OrbitalDrop, "orbital"},
                 {sim::RoomModifier::Stormfront, "storm"},
                 {sim::RoomModifier::Stormfront, "later"},
                 {sim::RoomModifier::VolatileDead, "volatile"}};
  t.Keystones = {{sim::RuleId::Wildfire, "k", "K"}};
  t.Nodes = {{"Kindling", "n", "N"}};
  t.ClassIcons = {"fire"};
  icons.Configure(std::move(t));
  // OrbitalDrop shows the Stormfront image although the table has an "orbital" record for it: the
  // modifier is mapped before the lookup. Demolition reaches "volatile" the same way, while Brood
  // has no record to reach.
  EXPECT_EQ(icons.For(sim::RoomModifier::OrbitalDrop), "storm");
  EXPECT_EQ(icons.For(sim::RoomModifier::Stormfront), "storm");
  EXPECT_EQ(icons.For(sim::RoomModifier::Demolition), "volatile");
  EXPECT_EQ(icons.For(sim::RoomModifier::Brood), "");
  sim::SkillNode keystone;
  keystone.Rule = sim::RuleId::Wildfire;
  // The name also matches the node table, so "K" rather than "N" below proves that a node with a
  // rule is looked up by the rule.
  keystone.Name = "Kindling";
  EXPECT_EQ(icons.Large(keystone), "K");
  keystone.Rule = sim::RuleId::Prism;
  EXPECT_EQ(icons.Large(keystone), "");  // a keystone never falls back to its name
  sim::SkillNode node;
  node.Name = "Kindling";
  EXPECT_EQ(icons.Large(node), "N");
  // Names match by exact case, so a renamed skill node loses its image unless the table is changed
  // with it.
  node.Name = "kindling";
  EXPECT_EQ(icons.Large(node), "");
  EXPECT_EQ(icons.ForClass(sim::ClassId::Pyromancer), "fire");
  // A class without an entry in the list gives no image, and neither does a value outside the enum
  // such as -1; the lookup has to check both ends of the range.
  EXPECT_EQ(icons.ForClass(sim::ClassId::Cryomancer), "");
  EXPECT_EQ(icons.ForClass(static_cast<sim::ClassId>(-1)), "");
}

TEST(StatusIconsLookUp, ExactFlagsOnlyAndTheReviveImage) {
  using presentation::StatusVisual;
  ui::StatusIcons icons;
  EXPECT_EQ(icons.For(StatusVisual::Burning), "");
  EXPECT_EQ(icons.Revive(), "");
  // Statuses are flags, but a record answers for its exact combination. The "pair" record
  // therefore serves neither Chilled alone nor Burning with Chilled.
  icons.Configure({{StatusVisual::Burning, "burn"},
                   {StatusVisual::Burning, "later"},
                   {StatusVisual::Chilled | StatusVisual::Shocked, "pair"}},
                  "revive");
  EXPECT_EQ(icons.For(StatusVisual::Burning), "burn");  // the first record wins
  EXPECT_EQ(icons.For(StatusVisual::Burning | StatusVisual::Chilled), "");
  EXPECT_EQ(icons.For(StatusVisual::Chilled), "");
  EXPECT_EQ(icons.For(StatusVisual::Chilled | StatusVisual::Shocked), "pair");
  EXPECT_EQ(icons.For(StatusVisual::None), "");
  EXPECT_EQ(icons.Revive(), "revive");
  // A second Configure replaces the earlier records and revive image instead of adding to them.
  icons.Configure({}, {});
  EXPECT_EQ(icons.For(StatusVisual::Burning), "");
  EXPECT_EQ(icons.Revive(), "");
}

TEST_F(KitTest, EveryIconPaintsAndBakesIntoItsTexture) {
  const auto names = ui::KitIcons::Names();
  // The set drops duplicates, so this counts distinct names and a repeated entry cannot help reach
  // 30.
  EXPECT_GE(std::set<std::string_view>(names.begin(), names.end()).size(), 30u);
  for (std::string_view name : names) {
    platform::ui::MeshWriter mesh;
    ASSERT_TRUE(ui::KitIcons::Paint(name, mesh)) << name;
    EXPECT_GT(mesh.Indices().size(), 30u) << name;
    for (const auto& v : mesh.Vertices()) {
      // Strokes may overhang the icon's left and right sides by up to 8 units; anything wider
      // fails here.
      EXPECT_GE(v.Position.x, -8.0f) << name;
      EXPECT_LE(v.Position.x, ui::KitIcons::Size + 8.0f) << name;
    }
  }
  platform::ui::MeshWriter none;
  // An unknown name is reported through the return value, which is what lets the loop above catch
  // a listed name that has no painter.
  EXPECT_FALSE(ui::KitIcons::Paint("Nothing", none));
  ui::KitIcons::Register();
  auto texture = platform::Assets::Find<platform::Texture>(ui::KitIcons::Image("IceLance"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), ui::KitIcons::Size);
  // The default catalog maps every ability with art, the bolt through Art.
  const auto& abilities = ui::KitIcons::Abilities();
  // Art has to run first: it turns the frost bolt into IceLance, and the catalog is then asked for
  // that ability's base icon.
  EXPECT_EQ(abilities.For(AbilityIcons::Art(AbilityId::Bolt, sim::Element::Frost), 0),
            "Icons/IceLance");
  // Image names need not follow the ability's name, so paths should come from the catalog and not
  // be built from the id.
  EXPECT_EQ(abilities.For(AbilityId::StormTrail, 0), "Icons/StormTreads");
  EXPECT_EQ(ui::KitIcons::Run().Dash(), "Icons/Dash");
  // The painted status markers, each a texture of the set.
  const auto& statuses = ui::KitIcons::Statuses();
  EXPECT_EQ(statuses.For(presentation::StatusVisual::Chilled), "Icons/Chilled");
  EXPECT_EQ(statuses.For(presentation::StatusVisual::Frozen), "Icons/Frozen");
  EXPECT_EQ(statuses.Revive(), "Icons/Revive");
  for (auto status : presentation::EnemyStatusLook::Order) {
    const auto& image = statuses.For(status);
    // A status may have no image, and that is skipped; a path that is given must lead to a
    // registered texture.
    if (!image.empty()) {
      EXPECT_NE(platform::Assets::Find<platform::Texture>(image), nullptr) << image;
    }
  }
}

}  // namespace
// Every relic of the catalog has its own painted art, and every empty slot
// its stone outline, each a texture of the set.
TEST_F(KitTest, EveryRelicAndEquipmentSlotHasABakedIcon) {
  ui::KitIcons::Register();
  // RunIcons is named by the using-declaration in the unnamed namespace closed above; its names
  // stay visible in the enclosing namespace.
  const RunIcons& run = ui::KitIcons::Run();
  std::set<std::string> seen;
  for (const sim::RelicDef& def : sim::RelicCatalog::All()) {
    const auto& image = run.For(def.Id);
    ASSERT_FALSE(image.empty()) << def.Name;
    EXPECT_EQ(run.Large(def.Id), image);
    EXPECT_NE(platform::Assets::Find<platform::Texture>(image), nullptr) << image;
    seen.insert(image);
  }
  // Equal counts mean that no two relics share an image, since a shared one would enter the set
  // once.
  EXPECT_EQ(seen.size(), sim::RelicCatalog::All().size());
  EXPECT_EQ(run.For(sim::RelicId::NearLens), "Icons/RelicNearLens");
  EXPECT_EQ(run.For(sim::RelicId::GoldTooth), "");  // no catalog entry, no art
  // Walks the enum by number from 0 through Amulet, so a slot numbered after Amulet would not be
  // checked.
  for (int slot = 0; slot <= static_cast<int>(sim::EquipSlot::Amulet); ++slot) {
    const auto& image = run.For(static_cast<sim::EquipSlot>(slot));
    ASSERT_FALSE(image.empty()) << slot;
    EXPECT_NE(platform::Assets::Find<platform::Texture>(image), nullptr) << image;
  }
}

}  // namespace velmora::testing
