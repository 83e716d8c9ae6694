// The worn cosmetics on the mage template: what each slot shows, what the
// props are handed, and the hat's ultimate glow.
#include <gtest/gtest.h>

#include <string>

#include "game/profile/PlayerLook.h"
#include "game/profile/Preferences.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/kit/MageProps.h"
#include "presentation/looks/mage/ClassLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"

namespace {

using game::CosmeticSlot;
using presentation::CosmeticWear;

// Dresses an instance of the mage template in cosmetics and checks which objects are active, which
// materials and particle rates result, and what the props and player view receive. Wear takes ids
// for cape, hat and staff in that order, or a whole stored look, and falls back to the default
// piece for a slot it cannot fill. Ultimate then changes the worn hat's glow and particles, so it
// acts on whatever the last Wear put on. A fresh host and mage are made for each test, but the
// preferences are static and are handled inside the test that changes them.
class CosmeticWearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(false);
    presentation::RegisterMageTemplate();
    // The template has to be registered first, because it is instantiated by name.
    mage = platform::Assets::Instantiate(std::string(presentation::MageTemplateName));
    wear = mage->GetComponent<CosmeticWear>();
  }
  // Returns a reference into the component's own list and not a copy, so it reflects later changes
  // to the piece. An unknown id throws, which fails the test instead of handing back a null piece.
  const CosmeticWear::Piece& PieceOf(const std::string& id) const {
    for (const auto& piece : wear->Authoring().Pieces)
      if (piece.Id == id) return piece;
    throw std::runtime_error("no piece " + id);
  }
  bool DefaultShown(CosmeticSlot slot) const {
    // The defaults are indexed by the slot's numeric value, so their order must match the enum.
    return wear->Authoring().Defaults[static_cast<std::size_t>(slot)]->ActiveSelf();
  }

  platform::Platform host;
  platform::GameObject* mage = nullptr;
  CosmeticWear* wear = nullptr;
};

TEST_F(CosmeticWearTest, MisplacedUnknownOrForeignItemsShowTheDefaults) {
  // Each id is wrong in its own way: a hat in the cape slot, another class's cape in the hat slot,
  // and a staff id that does not exist.
  wear->Wear(sim::ClassId::Pyromancer, "flame-master-hat", "storm-adept-cape", "no-such-staff",
             true);
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Cape));
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Hat));
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Staff));
  // Worn reports the id that was asked for, even though the default hat is what shows.
  EXPECT_EQ(wear->Worn(CosmeticSlot::Hat), "storm-adept-cape");
  // Another class's hat in the hat slot.
  wear->Wear(sim::ClassId::Pyromancer, "", "storm-master-hat", "", true);
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Hat));
  EXPECT_FALSE(PieceOf("storm-master-hat").Root->ActiveSelf());
  // An empty look after a full one shows all three defaults again.
  wear->Wear(sim::ClassId::Pyromancer, "flame-adept-cape", "flame-master-hat",
             "flame-archmage-staff", true);
  // Confirms that the full look really replaced a default, since otherwise the checks after the
  // null look would prove nothing.
  ASSERT_FALSE(DefaultShown(CosmeticSlot::Staff));
  // A null look counts as three empty ids, and with no worn staff there is no cast glow either.
  wear->Wear(sim::ClassId::Pyromancer, nullptr, true);
  EXPECT_EQ(wear->Worn(CosmeticSlot::Cape), "");
  EXPECT_EQ(wear->CastGlow(), nullptr);
  for (const CosmeticSlot slot : {CosmeticSlot::Cape, CosmeticSlot::Hat, CosmeticSlot::Staff})
    EXPECT_TRUE(DefaultShown(slot)) << static_cast<int>(slot);
  EXPECT_FALSE(PieceOf("flame-master-hat").Root->ActiveSelf());
}

TEST_F(CosmeticWearTest, WornPiecesReplaceTheDefaultsAndReachTheProps) {
  game::PlayerLook look;
  // A look is stored per class, so these entries apply because Wear is called for the same class.
  // The cape is left unset and keeps its default.
  look.Set(sim::ClassId::Stormcaller, CosmeticSlot::Hat, "storm-master-hat");
  look.Set(sim::ClassId::Stormcaller, CosmeticSlot::Staff, "storm-archmage-staff");
  wear->Wear(sim::ClassId::Stormcaller, &look, false);
  const CosmeticWear::Piece& hat = PieceOf("storm-master-hat");
  EXPECT_TRUE(hat.Root->ActiveSelf());
  EXPECT_FALSE(DefaultShown(CosmeticSlot::Hat));
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Cape));
  auto* props = mage->GetComponent<presentation::MageProps>();
  // The props must point at the worn hat's renderer, not at the default hat that is now hidden.
  EXPECT_EQ(props->CurrentHat(), hat.Root->GetComponent<platform::MeshRenderer>());
  const CosmeticWear::Piece& staff = PieceOf("storm-archmage-staff");
  EXPECT_EQ(wear->CastGlow(), staff.Cast.Get());
  platform::Vector3 head;
  EXPECT_TRUE(wear->CastHead(head));
  // The props keep their own staff object and take over the worn staff's mesh, so meshes are
  // compared here and not objects.
  EXPECT_EQ(props->Authoring().StaffMesh->SharedMesh(),
            staff.Root->GetComponent<platform::MeshRenderer>()->SharedMesh());
  // The view's staff head is the worn staff's.
  EXPECT_EQ(mage->GetComponent<presentation::PlayerView>()->StaffHead(), head);

  auto* hatRenderer = hat.Root->GetComponent<platform::MeshRenderer>();
  // Kept before the ultimate swaps this slot, as it is the only way to tell later that the hat's
  // own material came back.
  const platform::MaterialPtr calm = hatRenderer->Materials()[CosmeticWear::GlowSlot];
  wear->Ultimate(true);
  EXPECT_EQ(hatRenderer->Materials()[CosmeticWear::GlowSlot], hat.UltimateGlow);
  // A new hat first gives the old one its own glow back.
  wear->Wear(sim::ClassId::Stormcaller, "", "", "", false);
  EXPECT_EQ(hatRenderer->Materials()[CosmeticWear::GlowSlot], calm);
  // Changing the hat also ends the ultimate state, so the glow does not carry over to the next
  // hat.
  EXPECT_FALSE(wear->UltimateOn());
  EXPECT_TRUE(DefaultShown(CosmeticSlot::Hat));

  // Another hat while the glow is on: the old hat has its own glow back and
  // the new one keeps its own.
  wear->Wear(sim::ClassId::Stormcaller, "", "storm-master-hat", "", false);
  wear->Ultimate(true);
  ASSERT_EQ(hatRenderer->Materials()[CosmeticWear::GlowSlot], hat.UltimateGlow);
  auto* flame = PieceOf("flame-master-hat").Root->GetComponent<platform::MeshRenderer>();
  // Read before this hat is worn, so a glow wrongly put on it, or the storm hat's material
  // restored to it, would show as a difference.
  const platform::MaterialPtr flameCalm = flame->Materials()[CosmeticWear::GlowSlot];
  wear->Wear(sim::ClassId::Pyromancer, "", "flame-master-hat", "", false);
  EXPECT_EQ(hatRenderer->Materials()[CosmeticWear::GlowSlot], calm);
  EXPECT_EQ(flame->Materials()[CosmeticWear::GlowSlot], flameCalm);
  EXPECT_FALSE(wear->UltimateOn());
}

TEST_F(CosmeticWearTest, OthersParticlesFollowTheEffectsOpacityAsItChanges) {
  // Preferences are reached through static calls and not through the fixture, so the test calls
  // Use(nullptr) at both ends.
  game::Preferences::Use(nullptr);
  // Reads the first particle system of the piece, so it needs a piece that has at least one in the
  // chosen list.
  const auto rate = [](const CosmeticWear::Piece& piece, bool ultimate) {
    return (ultimate ? piece.Ultimate : piece.Ambient)[0]->Emission().RateOverTime.ConstantMax;
  };
  const CosmeticWear::Piece& cape = PieceOf("storm-adept-cape");
  const CosmeticWear::Piece& hat = PieceOf("storm-master-hat");
  const CosmeticWear::Piece& other = PieceOf("flame-master-hat");
  wear->Wear(sim::ClassId::Stormcaller, "storm-adept-cape", "storm-master-hat", "", false);
  wear->Ultimate(true);
  // The rates must follow at once, with no new Wear and no host step: at 40 percent a system with
  // a base rate of 10 would emit 4.
  game::Preferences::Preview([](game::ProfileData& data) { data.othersEffectsPercent = 40; });
  EXPECT_FLOAT_EQ(rate(cape, false), cape.Rates[0] * 0.4f);
  EXPECT_FLOAT_EQ(rate(hat, false), hat.Rates[0] * 0.4f);
  EXPECT_FLOAT_EQ(rate(hat, true), hat.UltimateRates[0] * 0.4f);
  EXPECT_FLOAT_EQ(rate(other, true), 0.0f) << "only the worn hat's ultimate emits";
  // The local player's stay at full rate whatever the setting.
  wear->Wear(sim::ClassId::Stormcaller, "storm-adept-cape", "storm-master-hat", "", true);
  // Set after wearing as the local player, so this also covers a change arriving while the pieces
  // are on.
  game::Preferences::Preview([](game::ProfileData& data) { data.othersEffectsPercent = 10; });
  EXPECT_FLOAT_EQ(rate(cape, false), cape.Rates[0]);
  EXPECT_FLOAT_EQ(rate(hat, true), hat.UltimateRates[0]);
  wear->Ultimate(false);
  // Only the ultimate systems are checked for zero here; ending the ultimate sets their rate
  // instead of hiding the hat.
  EXPECT_FLOAT_EQ(rate(hat, true), 0.0f);
  game::Preferences::Use(nullptr);
}

TEST_F(CosmeticWearTest, ArchmageStaffsGlowInTheirClassElement) {
  // Bolts says whether the staff's glow has a bolt core, which of the three only the storm staff
  // does.
  const struct {
    const char* Id;
    sim::Element Signature;
    bool Bolts;
  } cases[] = {{"flame-archmage-staff", sim::Element::Fire, false},
               {"frost-archmage-staff", sim::Element::Frost, false},
               {"storm-archmage-staff", sim::Element::Storm, true}};
  for (const auto& c : cases) {
    const presentation::StaffGlow& glow = *PieceOf(c.Id).Cast.Get();
    EXPECT_EQ(glow.Signature(), c.Signature) << c.Id;
    EXPECT_EQ(glow.BoltCore() != nullptr, c.Bolts) << c.Id;
    // The copy's own systems, under the copy's staff.
    ASSERT_NE(glow.Systems().Flash, nullptr) << c.Id;
    // Instantiating must redirect the glow's references to the copied children, or casting would
    // flash on the template instead of on this mage.
    EXPECT_TRUE(glow.Systems().Flash->Transform().IsChildOf(glow.Transform())) << c.Id;
  }
}

TEST(ClassLookRules, NamesAndRobes) {
  EXPECT_EQ(presentation::ClassLook::MaterialName(sim::ClassId::Cryomancer), "MageCryomancer");
  EXPECT_EQ(presentation::ClassLook::AuraName(sim::ClassId::Pyromancer), "AuraPyromancer");
  EXPECT_EQ(presentation::ClassLook::For(sim::ClassId::Stormcaller).Prop, "Staff");
  // 9 is not a class the look knows, and the robe colour falls back to the Pyromancer's.
  EXPECT_EQ(presentation::ClassLook::RobeColor(static_cast<sim::ClassId>(9)),
            presentation::ClassLook::PyromancerRobe);
}

}  // namespace
