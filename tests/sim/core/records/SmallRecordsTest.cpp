/*
 * Checks small simulation records for their default values, independent clones and answers that
 * depend on health or kind. Each test builds its own records, so no state passes between them. The
 * clone tests set a field, clone, change the original and only then read the clone, an order that
 * exposes shared storage.
 */
#include <gtest/gtest.h>

#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/RecentBurst.h"

namespace sim {
namespace {

TEST(EffigyState, AliveWhileHealthIsAboveZero) {
  EffigyState effigy;
  EXPECT_FALSE(effigy.Alive());
  // One raw is the smallest positive step, so a check that rounded health to whole units would
  // fail here.
  effigy.Health = SimScalar::FromRaw(1);
  EXPECT_TRUE(effigy.Alive());
  // Negative health must count as dead too, which a plain non-zero check would miss.
  effigy.Health = SimScalar::FromRaw(-1);
  EXPECT_FALSE(effigy.Alive());
}

TEST(EnemyDeliveryState, StartsElementless) {
  const EnemyDeliveryState delivery;
  EXPECT_EQ(delivery.Element, Element::None);
  EXPECT_EQ(delivery.Kind, EnemyDeliveryKind::Heal);
}

TEST(OrbitState, CloneCopiesItsListsIndependently) {
  OrbitState orbit;
  orbit.Marks.push_back(OrbitMark{1, 22, 300});
  const auto copy = orbit.Clone();
  // One list shrinks and the other grows after the clone, so sharing either would show.
  orbit.Marks.clear();
  orbit.LabelledPartners.push_back(5);
  // Stops the test here on a wrong size, before Marks[0] could read past the end.
  ASSERT_EQ(copy->Marks.size(), 1u);
  EXPECT_EQ(copy->Marks[0], (OrbitMark{1, 22, 300}));
  EXPECT_TRUE(copy->LabelledPartners.empty());
}

TEST(SmallRecords, ClonesAreIndependentCopies) {
  HazardState hazard;
  hazard.Kind = HazardKind::OrbitalDrop;
  auto hazardCopy = hazard.Clone();
  hazard.Kind = HazardKind::Lava;
  EXPECT_EQ(hazardCopy->Kind, HazardKind::OrbitalDrop);

  PickupState pickup;
  pickup.EndTick = 90;
  auto pickupCopy = pickup.Clone();
  pickup.EndTick = 0;
  EXPECT_EQ(pickupCopy->EndTick, 90);

  PendingSplit split;
  split.Children = 3;
  auto splitCopy = split.Clone();
  split.Children = 0;
  EXPECT_EQ(splitCopy->Children, 3);

  EffigyState effigy;
  effigy.Recastable = true;
  auto effigyCopy = effigy.Clone();
  effigy.Recastable = false;
  EXPECT_TRUE(effigyCopy->Recastable);
}

TEST(RecentBurst, HoldsItsFiveValues) {
  // The numbers all differ, so a value stored in the wrong field shows up.
  const RecentBurst burst(7, Element::Storm, Capsule::Circle(Vec2::Zero, SimScalar(2)),
                          SimScalar(12), 40);
  EXPECT_EQ(burst.Id, 7);
  EXPECT_EQ(burst.Element, Element::Storm);
  EXPECT_EQ(burst.Shape.Radius, SimScalar(2));
  EXPECT_EQ(burst.HitValue, SimScalar(12));
  EXPECT_EQ(burst.FiredTick, 40);
}

TEST(HazardState, TicksByItsKind) {
  HazardState hazard;
  hazard.Kind = HazardKind::Embers;
  EXPECT_TRUE(hazard.Ticks());
  hazard.Kind = HazardKind::Strike;
  EXPECT_FALSE(hazard.Ticks());
  // The two elite trails answer differently, so Ticks cannot treat them as one group.
  hazard.Kind = HazardKind::EliteStormTrail;
  EXPECT_FALSE(hazard.Ticks());
  hazard.Kind = HazardKind::EliteFrostTrail;
  EXPECT_TRUE(hazard.Ticks());
}

}  // namespace
}  // namespace sim
