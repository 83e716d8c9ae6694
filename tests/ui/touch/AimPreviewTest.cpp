// The effect rules the touch aim asks: previews, recast targets and the
// aim's description.
#include <gtest/gtest.h>

#include <memory>

#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/CasterArena.h"

namespace {

namespace EffectLook = presentation::EffectLook;
namespace AbilityCatalog = sim::AbilityCatalog;
using sim::AbilityId;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
using sim_testing::CasterArena;

// The aim point equals the caster's own position, so the offset between them is zero and gives no
// direction. The preview then falls back to Facing, set to (0, 1) here so that it differs from the
// later aim to the left.
TEST(AimPreview, AnAimOnTheCasterPreviewsAlongItsFacing) {
  CasterArena a;
  a.Player.Facing = Vec2(0, 1);
  const auto preview = EffectLook::TargetPreview(
      a.World, a.Player, AbilityCatalog::Get(AbilityId::Bolt), 0, a.Player.Position);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Direction, Vec2(0, 1));
  // Aimed elsewhere, it turns to the aim.
  const auto turned = EffectLook::TargetPreview(a.World, a.Player,
                                                AbilityCatalog::Get(AbilityId::Bolt), 0, At(-4, 0));
  EXPECT_EQ(turned->Direction, Vec2(-1, 0));
  // Two previews were built by now. Both are handed back to the caller without being added to
  // World.Effects, so asking for a preview leaves the simulation as it was.
  EXPECT_TRUE(a.World.Effects.empty()) << "nothing joins the world";
}

TEST(AimPreview, AnEffigyAimedPastItsRangeSitsAtTheRange) {
  CasterArena a;
  const sim::AbilityDef& effigy = AbilityCatalog::Get(AbilityId::IceEffigy);
  // Three times MaxRange lies well past the limit whatever the catalog's number is, so the test
  // survives a change of tuning.
  const Vec2 far = Vec2(1, 0) * (effigy.MaxRange * SimScalar(3));
  const auto preview = EffectLook::TargetPreview(a.World, a.Player, effigy, 2, far);
  ASSERT_NE(preview, nullptr);
  // The distance is measured from the player, as the range limit is, and it is compared as a float
  // with a small tolerance because shortening the aim may round. The direction is not checked
  // here.
  EXPECT_NEAR(sim::ToSingle((preview->Position - a.Player.Position).Length()),
              sim::ToSingle(effigy.MaxRange), 1e-4f);
  EXPECT_EQ(preview->Radius, sim::Tuning::EffigyTauntRadius);
}

// The end tick is exclusive. With EndTick at Tick + 5, a command on Tick + 4 still finds the beam,
// while one on Tick + 5 gets 0, the value for no target.
TEST(AimPreview, ARecastTargetEndingOnTheCommandTickIsNone) {
  CasterArena a;
  a.Player.Slots[1] = AbilityId::ArcBeam;
  auto beam = std::make_shared<sim::EffectState>();
  beam->Source = AbilityId::ArcBeam;
  beam->Body = sim::Body::Beam;
  beam->OwnerId = a.Player.Id;
  beam->EndTick = a.World.Tick + 5;
  // The pointer is moved into the world, so the id has to be read from what AddEffect returns and
  // not from beam.
  const int id = a.World.AddEffect(std::move(beam)).Id;
  // The channel is described by two fields that must agree: the id of the running effect and the
  // slot that started it. SteersChannel is given just the player and the slot, so it works without
  // looking at the world.
  a.Player.ChannelEffectId = id;
  a.Player.ChannelSlot = 1;
  EXPECT_EQ(EffectLook::RecastId(a.World, a.Player, 1, a.World.Tick + 4), id);
  EXPECT_EQ(EffectLook::RecastId(a.World, a.Player, 1, a.World.Tick + 5), 0);
  EXPECT_TRUE(EffectLook::SteersChannel(a.Player, 1));
  EXPECT_FALSE(EffectLook::SteersChannel(a.Player, 2));
  // Slot 1 holds the beam being channelled, so its recast needs no target. Slot 2 has no running
  // effect and answers false.
  EXPECT_TRUE(EffectLook::UntargetedRecast(a.World, a.Player, 1));
  EXPECT_FALSE(EffectLook::UntargetedRecast(a.World, a.Player, 2));
}

// Targeting returns the ability as the aim should draw it. Without the rule the wall keeps its
// catalog Reach. With Firesweep, Reach becomes the sweep distance and Speed becomes 3, while Id
// and MaxRange stay those of the catalog entry.
TEST(AimPreview, AStandingWallKeepsItsReachAndASweepingOneTravels) {
  const sim::AbilityDef& wall = AbilityCatalog::Get(AbilityId::FlameWall);
  CasterArena standing;
  standing.Rules({});
  EXPECT_EQ(EffectLook::Targeting(standing.World, standing.Player, wall, 1).Reach, wall.Reach);
  CasterArena sweeping;
  sweeping.Rules({sim::RuleId::Firesweep});
  const sim::AbilityDef aim = EffectLook::Targeting(sweeping.World, sweeping.Player, wall, 1);
  EXPECT_EQ(aim.Reach, sim::Tuning::FiresweepDistance);
  EXPECT_EQ(aim.Speed, SimScalar(3));
  EXPECT_EQ(aim.Id, AbilityId::FlameWall);
  EXPECT_EQ(aim.MaxRange, wall.MaxRange);
  // In an open room the sweep runs its whole distance.
  const auto preview =
      EffectLook::TargetPreview(sweeping.World, sweeping.Player, wall, 1, At(5, 0));
  ASSERT_NE(preview, nullptr);
  // The preview's Position is where the sweep starts, and the world is passed because the room can
  // cut the sweep short. Nothing is in the way here, so the length is the full FiresweepDistance.
  const Vec2 end = EffectLook::SweptWallPreviewEnd(sweeping.World, *preview);
  EXPECT_NEAR(sim::ToSingle((end - preview->Position).Length()),
              sim::ToSingle(sim::Tuning::FiresweepDistance), 1e-3f);
}

TEST(AimPreview, AProjectileStopsAtItsTravelBudgetInTheOpen) {
  CasterArena a;
  const sim::AbilityDef& bolt = AbilityCatalog::Get(AbilityId::Bolt);
  const auto preview = EffectLook::TargetPreview(a.World, a.Player, bolt, 0, At(5, 0));
  ASSERT_NE(preview, nullptr);
  const Vec2 end = EffectLook::ProjectilePreviewEnd(a.World, a.Player, bolt, *preview);
  // The expected distance follows the definition. An ability with a positive Reach has a travel
  // budget that depends on the preview's radius. Otherwise it is speed times lifetime, where the
  // lifetime in ticks is turned to seconds by TickSeconds.
  const SimScalar travel = bolt.Reach > SimScalar::Zero
                               ? bolt.TravelBudget(preview->Radius)
                               : preview->Speed * SimScalar(preview->EndTick - preview->StartTick) *
                                     sim::Tuning::TickSeconds;
  EXPECT_NEAR(sim::ToSingle((end - preview->Position).Length()), sim::ToSingle(travel), 1e-3f);
}

}  // namespace
