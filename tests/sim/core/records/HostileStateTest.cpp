/*
 * Checks that a hostile shot reports its element and stores reactions through the IReactor
 * interface, and that its clone is independent.
 */
#include "sim/core/records/HostileState.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(HostileState, ReactsAsFrostUntilAPlayerReflectsIt) {
  HostileState shot;
  EXPECT_EQ(shot.ReflectedElement, Element::None);
  EXPECT_EQ(shot.BossShot, BossShot::None);
  const IReactor& reactor = shot;
  EXPECT_EQ(reactor.GetElement(), Element::Frost);
  // The reflected element replaces the frost answer; None is the value that lets frost through.
  shot.ReflectedElement = Element::Fire;
  EXPECT_EQ(reactor.GetElement(), Element::Fire);
}

TEST(HostileState, SettingAReactionOnlyStoresIt) {
  HostileState shot;
  shot.Id = 31;
  IReactor& reactor = shot;
  reactor.SetReacted(ReactedState::Blizzard);
  reactor.SetReactionB(SimScalar(2));
  EXPECT_EQ(shot.Reacted, ReactedState::Blizzard);
  EXPECT_EQ(shot.ReactionB, SimScalar(2));
  EXPECT_EQ(reactor.GetId(), 31);
  // Writing None clears the stored reaction, so a reaction can be taken back.
  reactor.SetReacted(ReactedState::None);
  EXPECT_EQ(shot.Reacted, ReactedState::None);
}

TEST(HostileState, CloneIsAnEqualIndependentCopy) {
  HostileState shot;
  shot.Damage = SimScalar(6);
  const auto copy = shot.Clone();
  shot.Damage = SimScalar(1);
  EXPECT_EQ(copy->Damage, SimScalar(6));
}

}  // namespace
}  // namespace sim
