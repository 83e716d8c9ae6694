// The HUD's texts and slot inputs, from values and from a small world.
#include <gmock/gmock.h>

#include "presentation/looks/EnemyStatusLook.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"
#include "ui/hud/HudModel.h"

namespace velmora::testing {
namespace {

namespace Hud = ui::HudModel;
using sim::PickKind;

TEST(HudModelTexts, BadgesAndCounts) {
  EXPECT_EQ(Hud::PickBadge(PickKind::Ultimate, 0, 0, false, 0), "Ultimate \u00B7 Tab");
  EXPECT_EQ(Hud::PickCount(PickKind::Ultimate, 0, 0, 0), 0);
  // The badge adds up the picks owed, 1 + 1 + 1 = 3 here, and writes the multiplier only above
  // one; the single card below has none.
  EXPECT_EQ(Hud::PickBadge(PickKind::UltimateFacet, 1, 1, false, 1),
            "Ultimate facet \u00D73 \u00B7 Tab");
  EXPECT_EQ(Hud::PickBadge(PickKind::Card, 1, 0, false, 0), "Level up \u00B7 Tab");
  EXPECT_EQ(Hud::PickBadge(PickKind::Card, 2, 1, false, 0), "Level up \u00D73 \u00B7 Tab");
  EXPECT_EQ(Hud::PickBadge(PickKind::Point, 0, 2, false, 0), "2 points \u00B7 Tab");
  // The fourth argument silences the badge whatever is owed: the same three picks gave a text two
  // lines up.
  EXPECT_EQ(Hud::PickBadge(PickKind::Card, 2, 1, true, 0), "");
  EXPECT_EQ(Hud::PointsCount(1), "1 point");
  EXPECT_EQ(Hud::PointsBadge(0), "");
  EXPECT_EQ(Hud::PickCount(PickKind::None, 3, 2, 1), 1);
  // With 3, 2 and 1 waiting, a card pick reads 3 and not the sum of 6.
  EXPECT_EQ(Hud::PickCount(PickKind::Card, 3, 2, 1), 3);
  EXPECT_EQ(Hud::DummyMeterText(1234.6f, 88.4f), "1235 \u00B7 88 DPS");
  // A total of zero leaves the meter blank even when a rate is passed in.
  EXPECT_EQ(Hud::DummyMeterText(0.0f, 5.0f), "");
  // The pulse peaks at 0.2 and is back at zero by 0.4. Times before its start give zero as well,
  // so a clock slightly behind can't produce a negative pulse.
  EXPECT_FLOAT_EQ(Hud::BadgePulse(0.2f), 1.0f);
  EXPECT_EQ(Hud::BadgePulse(0.4f), 0.0f);
  EXPECT_EQ(Hud::BadgePulse(-0.1f), 0.0f);
}

TEST(HudModelValues, TrailsTempestAndDash) {
  EXPECT_EQ(Hud::Trail(0.5f, 0.8f, 0.1f, 0.6f), 0.8f);  // jumps up at once
  // Falling is gradual: 0.1 s at 0.6 per second takes 0.8 to 0.74. The next call would fall by
  // 1.2, far below the target, and is held at 0.5.
  EXPECT_FLOAT_EQ(Hud::Trail(0.8f, 0.5f, 0.1f, 0.6f), 0.74f);
  EXPECT_EQ(Hud::Trail(0.8f, 0.5f, 2.0f, 0.6f), 0.5f);

  // The caller keeps these two between calls, and TempestLeft fills them in. The first sight of
  // end tick 200 at tick 100 fixes the total at 100, so tick 150 reads 50 / 100. Taken afresh
  // there, the total would be 50 and the share would stay at 1.
  int seen = 0, total = 0;
  EXPECT_FLOAT_EQ(Hud::TempestLeft(100, 200, seen, total), 1.0f);
  EXPECT_EQ(total, 100);
  EXPECT_FLOAT_EQ(Hud::TempestLeft(150, 200, seen, total), 0.5f);  // first duration kept
  // At the end tick itself the answer is -1, which keeps "nothing running" apart from a share that
  // has almost run out.
  EXPECT_EQ(Hud::TempestLeft(200, 200, seen, total), -1.0f);

  const ui::SlotInput two =
      Hud::DashInput({.Charges = 2, .Ready = 1, .RechargeFraction = 0.25f}, 2.0f, false);
  // The slot wants what is left and the dash counts what is done: 1 - 0.25 = 0.75, and 0.75 of the
  // 2 s recharge is 1.5 s.
  EXPECT_FLOAT_EQ(two.CooldownFraction, 0.75f);
  EXPECT_FLOAT_EQ(two.SecondsLeft, 1.5f);
  EXPECT_EQ(two.MaxCharges, 2);
  EXPECT_EQ(two.ChargesReady, 1);
  // With both charges ready there is no cooldown at all. Turning a full dash's recharge fraction
  // of 0 round would otherwise draw a whole one.
  EXPECT_EQ(Hud::DashInput({.Charges = 2, .Ready = 2}, 2.0f, true).CooldownFraction, 0.0f);
}

TEST(HudModelWorld, ACooldownWithLessThanATickLeftStillReadsCooling) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player({0, 0}, sim::AbilityId::Fireball, sim::AbilityId::FrostNova)
                        .Build();
  sim::SimWorld& world = simulation->World();
  sim::PlayerState& player = *world.Players.front();
  // The player brings two abilities, so slot 3 is empty: the view must say None and the input must
  // not claim an ability.
  const ui::SlotView empty = Hud::Slot(world, player, 3);
  EXPECT_EQ(empty.Ability, sim::AbilityId::None);
  EXPECT_FALSE(Hud::Input(world, player, 3, false).HasAbility);

  player.CooldownReadyTick[0] = world.Tick + 1;
  // A guest's render tick a hair short of the ready tick.
  const ui::SlotInput almost =
      Hud::Input(world, player, 0, false, static_cast<float>(world.Tick) + 0.9999f);
  EXPECT_TRUE(almost.HasAbility);
  EXPECT_GT(almost.CooldownFraction, 0.0f);
  EXPECT_GT(almost.SecondsLeft, 0.0f);
  const ui::SlotView view = Hud::Slot(world, player, 0);
  EXPECT_FALSE(view.Ready());
  EXPECT_EQ(view.Element, sim::Element::Fire);
  // The ready tick is inclusive: a cooldown that ends on the current tick is already over.
  player.CooldownReadyTick[0] = world.Tick;
  EXPECT_TRUE(Hud::Slot(world, player, 0).Ready());
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST(HudModelTexts, RoomLines) {
  EXPECT_EQ(ui::HudModel::RoomWhere(nullptr), "");
  sim::RunState run(nullptr, nullptr);
  run.Floor = 2;
  run.Room = 4;
  EXPECT_EQ(ui::HudModel::RoomWhere(&run), "Floor 2 \u00B7 Room 4");
  EXPECT_EQ(ui::HudModel::RoomWave(nullptr, nullptr, true), "");
  // A run alone gives no wave line while its room isn't cleared. Once it is, the phase is enough
  // and no world is needed.
  EXPECT_EQ(ui::HudModel::RoomWave(&run, nullptr, true), "");
  run.Phase = sim::RoomPhase::Cleared;
  EXPECT_EQ(ui::HudModel::RoomWave(&run, nullptr, true), "Choose a door");
  EXPECT_EQ(ui::HudModel::RoomText(nullptr), "");
  // -1 means there is nothing to count, so callers can tell it from a room with zero enemies left.
  EXPECT_EQ(ui::HudModel::RemainingEnemies(nullptr), -1);
  EXPECT_TRUE(ui::HudModel::ShowsRunProgress(nullptr));
  EXPECT_TRUE(ui::HudModel::ShowsRunProgress(&run));
  EXPECT_FALSE(ui::HudModel::UltimateWaits(nullptr, nullptr, nullptr));
  EXPECT_FALSE(ui::HudModel::PickWaiting(nullptr, 1, {}).has_value());
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST(HudModelWorld, HealthWardAndDash) {
  auto simulation = sim_testing::WorldBuilder().Player({0, 0}, sim::AbilityId::Fireball).Build();
  sim::SimWorld& world = simulation->World();
  sim::PlayerState& player = *world.Players[0];
  player.MaxHealth = 100;
  player.Health = 40;
  player.Ward = 150;
  EXPECT_FLOAT_EQ(ui::HudModel::Health(player), 0.4f);
  EXPECT_FLOAT_EQ(ui::HudModel::Ward(player), 1.5f);  // bars clamp it themselves
  // A maximum of zero must give empty bars instead of a division by zero, even with health and
  // ward above zero.
  player.MaxHealth = 0;
  EXPECT_EQ(ui::HudModel::Health(player), 0.0f);
  EXPECT_EQ(ui::HudModel::Ward(player), 0.0f);

  // Nothing live on the slot: the live share reads whole.
  EXPECT_EQ(ui::HudModel::ActiveLeft(world, player, 0), 1.0f);
  const ui::HudModel::DashView full = ui::HudModel::Dash(world, player);
  EXPECT_EQ(full.Ready, full.Charges);
  EXPECT_EQ(full.RechargeFraction, 0.0f);
  // Nothing ready and no recharge progress: the fraction stays 0, which DashInput turns into a
  // full cooldown of 1.
  player.DashCharges = 0;
  player.DashRechargeTicks = 0;
  const ui::HudModel::DashView spent = ui::HudModel::Dash(world, player);
  EXPECT_EQ(spent.Ready, 0);
  EXPECT_EQ(spent.RechargeFraction, 0.0f);
  const ui::SlotInput input = ui::HudModel::DashInput(spent, 2.0f, false);
  EXPECT_EQ(input.CooldownFraction, 1.0f);
  EXPECT_EQ(input.ChargesReady, 0);
}

TEST(HudModelStatuses, OrderIsTheEnemiesWithoutBrandedThenThePartyBuffs) {
  using presentation::StatusVisual;
  std::vector<StatusVisual> expected;
  // Built from the enemies' own order, so a status added or moved there must be followed in the
  // player's list.
  for (StatusVisual s : presentation::EnemyStatusLook::Order)
    if (s != StatusVisual::Branded) expected.push_back(s);
  for (StatusVisual s : {StatusVisual::Rally, StatusVisual::Bastion, StatusVisual::Frostwind,
                         StatusVisual::Unyielding})
    expected.push_back(s);
  EXPECT_THAT(Hud::PlayerStatusOrder, ::testing::ElementsAreArray(expected));
  // Four party buffs leave 13 from the enemies' order. The fixed number makes a change to that
  // list show up here even when both lists still agree.
  EXPECT_EQ(Hud::PlayerStatusOrder.size(), 17u);
}

TEST(HudModelStatuses, FlagsEndsAndStartsAtATick) {
  using presentation::StatusVisual;
  sim::PlayerState player;
  EXPECT_EQ(Hud::PlayerStatuses(player, 100), StatusVisual::None);
  player.BurnTicksLeft = 3;
  player.BurnNextTick = 105;
  // End ticks are exclusive. At tick 100 an end of 101 still counts, while 100 and 99 are over, so
  // Shocked and Brittle are missing from the flags expected below.
  player.ChillEndTick = 101;
  player.ShockedEndTick = 100;  // ends this tick: gone
  player.VolatileEndTick = 130;
  player.BlindEndTick = 150;
  player.RootedUntilTick = 110;
  player.BrittleEndTick = 99;
  player.RallyEndTick = 160;
  player.UnyieldingEndTick = 200;
  EXPECT_EQ(Hud::PlayerStatuses(player, 100), StatusVisual::Burning | StatusVisual::Chilled |
                                                  StatusVisual::Volatile | StatusVisual::Blind |
                                                  StatusVisual::Rooted | StatusVisual::Rally |
                                                  StatusVisual::Unyielding);
  player.VolatileEndTick = 0;  // zero is "never volatile", even at a negative tick
  // A plain "end after now" test would pass here, since 0 > -5; the zero has to be ruled out on
  // its own.
  EXPECT_FALSE(presentation::Has(Hud::PlayerStatuses(player, -5), StatusVisual::Volatile));

  // Burning ends after the remaining ticks of a third of a second each.
  EXPECT_EQ(Hud::PlayerStatusEnd(player, StatusVisual::Burning, 100), 125);
  // Starts are worked back from the end by the status's full length: 125 - 90 = 35 for Burning,
  // 150 - 90 = 60 for Blind, 160 - 90 = 70 for Rally, but 200 - 120 = 80 for Unyielding.
  EXPECT_EQ(Hud::PlayerStatusStart(player, StatusVisual::Burning, 100, 0), 35);
  EXPECT_EQ(Hud::PlayerStatusEnd(player, StatusVisual::Blind, 100), 150);
  EXPECT_EQ(Hud::PlayerStatusStart(player, StatusVisual::Blind, 100, 0), 60);
  EXPECT_EQ(Hud::PlayerStatusEnd(player, StatusVisual::Rooted, 100), 110);
  // Rooted takes its start from the last argument, 97, where the others ignore the 0 they are
  // given.
  EXPECT_EQ(Hud::PlayerStatusStart(player, StatusVisual::Rooted, 100, 97), 97);
  EXPECT_EQ(Hud::PlayerStatusStart(player, StatusVisual::Rally, 100, 0), 70);
  EXPECT_EQ(Hud::PlayerStatusStart(player, StatusVisual::Unyielding, 100, 0), 80);
  for (StatusVisual timeless :
       {StatusVisual::Frozen, StatusVisual::Bastion, StatusVisual::Frostwind}) {
    // With no end of their own these report the current tick as their end and 90 ticks before it
    // as their start, so the pair still spans a valid, non-zero length.
    EXPECT_EQ(Hud::PlayerStatusEnd(player, timeless, 100), 100);
    EXPECT_EQ(Hud::PlayerStatusStart(player, timeless, 100, 0), 10);
  }
}

TEST(HudModelStatuses, AWorldAddsOnlyTheAreaBuffsItHolds) {
  using presentation::StatusVisual;
  auto simulation = sim_testing::WorldBuilder().Player({0, 0}, sim::AbilityId::Fireball).Build();
  sim::SimWorld& world = simulation->World();
  sim::PlayerState& player = *world.Players.front();
  player.RallyEndTick = world.Tick + 5;
  // Passing the world lets area buffs join the player's own. This one holds none, and comparing
  // the whole value, not one flag, shows that nothing was added to Rally.
  EXPECT_EQ(Hud::PlayerStatuses(player, world.Tick, &world), StatusVisual::Rally);
}

}  // namespace
}  // namespace velmora::testing
