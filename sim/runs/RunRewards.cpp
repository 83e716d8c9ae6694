/*
 * Pays a cleared room to the run's members and turns experience into levels. Grant works out one
 * amount of gold and one of experience, gives the gold to each member in full, then passes the
 * experience to GiveXp member by member and closes with RewardGranted. GiveXp loops through the
 * level-ups the experience covers, pays a card or a point for each, and refreshes the build once
 * at the end.
 */
#include "sim/runs/RunRewards.h"

#include <cstddef>

#include "sim/core/EnumFlags.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/Builds.h"
#include "sim/runs/DoorOffers.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

namespace {

// A hand level of 0 means no hand is out, so a member still choosing from one is not dealt another
// over it.
bool OwesUndealtCards(const RunPlayer& member) noexcept {
  return member.PendingCards >= 1 && member.HandLevel == 0;
}

}  // namespace

namespace RoomRewards {

void Grant(SimWorld& world, RunState& run) {
  if (run.Players.empty()) return;
  const int runRoom = ClearPay::RunRoom(run.Floor, run.Room);
  const std::int32_t gold = ClearPay::Gold(runRoom, run.Current);
  const std::int32_t xp = ClearPay::Xp(runRoom, run.Current);
  // A generated run installs the points at each room build; none is only
  // possible in a hand-made run.
  const Vec2 point = run.Arena ? run.Arena->RewardPoint : Vec2::Zero;

  for (const auto& member : run.Players) {
    member->Gold += gold;
    world.Emit(SimEvent{.Type = SimEventType::GoldGained,
                        .Subject = member->PlayerId,
                        .Other = 0,
                        .Position = point,
                        .Amount = SimScalar(gold)});
  }
  // Counts the amount per member once: three members paid 40 each raise it by 40, not 120.
  run.Stats.GoldEarned += gold;
  // By index: a level-up deals a hand, which never changes the member list,
  // but nothing here relies on that.
  for (std::size_t i = 0; i < run.Players.size(); ++i)
    RunRewards::GiveXp(world, *run.Players[i], xp);
  world.Emit(SimEvent{.Type = SimEventType::RewardGranted,
                      .Subject = run.Room,
                      .Other = ToUnderlying(run.Current.Reward),
                      .Position = point,
                      .Amount = SimScalar(gold)});
}

}  // namespace RoomRewards

namespace RunRewards {

void GiveXp(SimWorld& world, RunPlayer& member, std::int32_t xp) {
  world.Emit(SimEvent{.Type = SimEventType::XpGained,
                      .Subject = member.PlayerId,
                      .Other = 0,
                      .Position = Vec2::Zero,
                      .Amount = SimScalar(xp)});
  member.Xp += xp;

  RunState* run = world.Run.get();
  const bool practice = run != nullptr && run->Practice != nullptr;
  bool gained = false;
  // One payment can raise several levels, each priced at the level being left. If the next two
  // cost 100 and 150, then 260 experience gives both and leaves 10.
  while (member.Xp >= RunState::XpToNext(member.Level)) {
    member.Xp -= RunState::XpToNext(member.Level);
    const std::int32_t from = member.Level;
    member.Level += 1;
    gained = true;
    // In a run, leaving an odd level pays a card and leaving an even one a point: 1 to 2 a card, 2
    // to 3 a point. Practice pays only points.
    if (!practice && from % 2 == 1) {
      // Cards already pending count against what the kit can still take: with two left and two
      // pending, this level pays a point instead and is noted in OverflowLevels.
      if (member.PendingCards < Kits::KitCardsLeft(member)) {
        member.PendingCards += 1;
      } else {
        member.Points += 1;
        member.OverflowLevels.push_back(member.Level);
      }
    } else {
      member.Points += 1;
    }
    if (run != nullptr && OwesUndealtCards(member)) Kits::DealHand(world, *run, member);
    world.Emit(SimEvent{.Type = SimEventType::LevelUp,
                        .Subject = member.PlayerId,
                        .Other = 0,
                        .Position = Vec2::Zero,
                        .Amount = SimScalar(member.Level)});
  }

  // Catches a member who already owed cards without a hand and gained no level now; the loop has
  // dealt for the others.
  if (!gained && run != nullptr && OwesUndealtCards(member)) Kits::DealHand(world, *run, member);
  // The sheet is composed from the run, so there is nothing to refresh without one.
  if (gained && run != nullptr && world.FindPlayer(member.PlayerId) != nullptr)
    Builds::Refresh(world, member);
}

}  // namespace RunRewards

}  // namespace sim
