/*
 * Holds what one seat's movement code carries from tick to tick, as a plain value that can be
 * copied, compared and walked member by member. BotPerceptionState keeps a list of these per
 * actor, so they travel with a snapshot of the bot controller. Fields hands the members to a
 * visitor by name, equality compares them directly, and the size assertion at the end stops the
 * build when the struct's size changes. Nothing here updates the values or checks one against
 * another.
 */
#pragma once
// One bot seat's movement memory; zero means nothing remembered. Ticks are
// simulation ticks and target fields hold enemy ids.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

// The empty braces matter: they start the members at zero, the value that stands for nothing
// remembered. A stored tick of 0 therefore reads as unset, and a new field for which 0 is a real
// value needs another default, as BotOpeningState has with -1 and INT32_MIN.
struct BotMovementState {
  std::int32_t FocusTarget{};
  std::int32_t FocusVisibleUntilTick{};
  std::int32_t GoalTarget{};
  std::int32_t NextTick{};
  std::int32_t DeadlineTick{};
  std::int32_t EvadeUntilTick{};
  std::int32_t RetreatTarget{};
  std::int32_t PositioningTarget{};
  Vec2 Goal{};
  Vec2 EvadeDirection{};
  Vec2 ForgingEscape{};
  std::int32_t ForgingDashEnd{};
  std::int32_t ForgingEscapeEnd{};
  std::int32_t ForgingLive{};
  SimScalar ForgingSpeed{};
  // This and the next field differ by one letter and share a type, so swapping them still
  // compiles.
  std::int32_t StoppedApproachTick{};
  std::int32_t StoppedApproachTicks{};
  std::int32_t StoppedApproachTarget{};
  std::int32_t StoppedApproachMembers{};
  Vec2 StoppedApproachPosition{};
  SimScalar PositioningDistance{};
  bool OrderCautious{};
  std::int32_t ApproachTarget{};
  std::int32_t CrowdVetoTarget{};
  std::int32_t CrowdVetoTick{};
  Vec2 CrowdVetoDirection{};
  Vec2 ExitDirection{};
  std::int32_t ExitTarget{};
  std::int32_t ExitTick{};
  std::int32_t ExitUntil{};
  Vec2 AskedLast{};
  Vec2 AskedBefore{};
  Vec2 AskedNow{};
  std::int32_t AskedTick{};
  std::int32_t ReversalHoldUntil{};
  Vec2 GovLeg{};
  Vec2 GovPend{};
  Vec2 GovAsk{};
  Vec2 GovOut{};
  std::int32_t EvadeLegStart{};
  std::int32_t EvadeStandUntil{};
  std::int32_t StrafeSide{};
  Vec2 SpaceChoice{};
  std::int32_t SpaceChoiceTick{};
  Vec2 SpacePrevChoice{};
  std::int32_t SpacePrevTick{};
  Vec2 SpaceLegGoal{};
  SimScalar SpaceLegPace{};
  std::int32_t SpaceLegTarget{};
  std::int32_t SpaceLegStart{};
  std::int32_t SpaceLegTick{};
  std::int32_t GoalReason{};
  std::int32_t GoalBaselineExits{};
  Vec2 GovLegMove{};
  std::int32_t GovLegTicks{};
  std::int32_t GovLastMove{};
  std::int32_t GovPendCount{};
  std::int32_t GovTick{};
  std::int32_t GovAskTick{};
  Vec2 ServiceApproach{};
  std::int32_t ServiceApproachTick{};

  // Calls v once per member, with the member's name and a reference to that member in each object
  // passed. One object is simply visited, two give v matching pairs, for example to compare or
  // copy, and none gives it the names alone. Self is deduced, so a const object yields const
  // references.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    // The calls follow declaration order, and a visitor that reads or writes values in sequence
    // depends on that order staying the same.
    v("FocusTarget", self.FocusTarget...);
    v("FocusVisibleUntilTick", self.FocusVisibleUntilTick...);
    v("GoalTarget", self.GoalTarget...);
    v("NextTick", self.NextTick...);
    v("DeadlineTick", self.DeadlineTick...);
    v("EvadeUntilTick", self.EvadeUntilTick...);
    v("RetreatTarget", self.RetreatTarget...);
    v("PositioningTarget", self.PositioningTarget...);
    v("Goal", self.Goal...);
    v("EvadeDirection", self.EvadeDirection...);
    v("ForgingEscape", self.ForgingEscape...);
    v("ForgingDashEnd", self.ForgingDashEnd...);
    v("ForgingEscapeEnd", self.ForgingEscapeEnd...);
    v("ForgingLive", self.ForgingLive...);
    v("ForgingSpeed", self.ForgingSpeed...);
    v("StoppedApproachTick", self.StoppedApproachTick...);
    v("StoppedApproachTicks", self.StoppedApproachTicks...);
    v("StoppedApproachTarget", self.StoppedApproachTarget...);
    v("StoppedApproachMembers", self.StoppedApproachMembers...);
    v("StoppedApproachPosition", self.StoppedApproachPosition...);
    v("PositioningDistance", self.PositioningDistance...);
    v("OrderCautious", self.OrderCautious...);
    v("ApproachTarget", self.ApproachTarget...);
    v("CrowdVetoTarget", self.CrowdVetoTarget...);
    v("CrowdVetoTick", self.CrowdVetoTick...);
    v("CrowdVetoDirection", self.CrowdVetoDirection...);
    v("ExitDirection", self.ExitDirection...);
    v("ExitTarget", self.ExitTarget...);
    v("ExitTick", self.ExitTick...);
    v("ExitUntil", self.ExitUntil...);
    v("AskedLast", self.AskedLast...);
    v("AskedBefore", self.AskedBefore...);
    v("AskedNow", self.AskedNow...);
    v("AskedTick", self.AskedTick...);
    v("ReversalHoldUntil", self.ReversalHoldUntil...);
    v("GovLeg", self.GovLeg...);
    v("GovPend", self.GovPend...);
    v("GovAsk", self.GovAsk...);
    v("GovOut", self.GovOut...);
    v("EvadeLegStart", self.EvadeLegStart...);
    v("EvadeStandUntil", self.EvadeStandUntil...);
    v("StrafeSide", self.StrafeSide...);
    v("SpaceChoice", self.SpaceChoice...);
    v("SpaceChoiceTick", self.SpaceChoiceTick...);
    v("SpacePrevChoice", self.SpacePrevChoice...);
    v("SpacePrevTick", self.SpacePrevTick...);
    v("SpaceLegGoal", self.SpaceLegGoal...);
    v("SpaceLegPace", self.SpaceLegPace...);
    v("SpaceLegTarget", self.SpaceLegTarget...);
    v("SpaceLegStart", self.SpaceLegStart...);
    v("SpaceLegTick", self.SpaceLegTick...);
    v("GoalReason", self.GoalReason...);
    v("GoalBaselineExits", self.GoalBaselineExits...);
    v("GovLegMove", self.GovLegMove...);
    v("GovLegTicks", self.GovLegTicks...);
    v("GovLastMove", self.GovLastMove...);
    v("GovPendCount", self.GovPendCount...);
    v("GovTick", self.GovTick...);
    v("GovAskTick", self.GovAskTick...);
    v("ServiceApproach", self.ServiceApproach...);
    v("ServiceApproachTick", self.ServiceApproachTick...);
  }

  friend constexpr bool operator==(const BotMovementState&, const BotMovementState&) = default;
};
// The size includes alignment padding. OrderCautious, for example, is one byte before a four-byte
// integer, so a second bool beside it would fit in the gap and leave the total at 504. Such a
// field still has to be listed in Fields by hand.
static_assert(sizeof(BotMovementState) == 504,
              "a field was added: list it in BotMovementState::Fields, then update this size");

}  // namespace sim
