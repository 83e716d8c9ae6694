// The run flow after each tick: reactions counted, the fallen raised once a
// room is cleared, the end of the run, orbs picked up, doors opened and kept
// locked until their gate is met, and the door vote that leads on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/ReviveSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/BossHooks.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/DoorOffers.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/RunRewards.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/StandVote.h"
#include "sim/runs/progression/Kits.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::RunSystem {

namespace {

Vec2 RewardPoint(const RunState& run) {
  return run.Arena != nullptr ? run.Arena->RewardPoint : Vec2::Zero;
}

std::vector<RoomSpec> RolledOffers(const RunState& run) {
  if (run.Layout != nullptr && run.Layout->Offers.has_value()) return *run.Layout->Offers;
  const DoorOffers::FloorBoss boss{RoomThemes::BossFor(run.RunSeed, run.Floor).has_value(),
                                   RoomThemes::Encounter(run.RunSeed, run.Floor)};
  return DoorOffers::Roll(run.RunSeed, run.Floor, run.Room, boss);
}

void OpenSealedDoorways(SimWorld& world, const RunState& run) {
  if (world.DoorsSealed()) world.OpenSeals(run.Layout->Shape);
}

// Locked doors: true while they stay shut this tick.
bool StillLocked(SimWorld& world, RunState& run) {
  if (run.BossHealTick != 0 && world.Tick < run.BossHealTick) return true;
  run.BossHealTick = 0;
  const RoomType type = run.Type();
  if ((type == RoomType::Shop || type == RoomType::Rest) && !ServiceGateMet(world, run))
    return true;
  if (PicksPending(world, run)) return true;
  run.DoorsLocked = false;
  OpenSealedDoorways(world, run);
  world.Emit(SimEvent{
      .Type = SimEventType::DoorsUnlocked, .Subject = run.Room, .Position = RewardPoint(run)});
  return false;
}

void CastVotes(SimWorld& world, RunState& run, std::span<const Box> zones) {
  for (const auto& owned : world.Players) {
    const PlayerState& player = *owned;
    RunPlayer* member = run.For(player.Id);
    if (member == nullptr) continue;
    const std::int32_t vote = !player.Alive() || run.IsBot(player.Id)
                                  ? StandVote::NoZone
                                  : StandVote::ZoneOf(player.Position, zones);
    StandVote::Cast(world, *member, player, vote);
  }
}

void TakeDoor(SimWorld& world, RunState& run, std::int32_t index) {
  const RoomSpec spec = run.Offer[static_cast<std::size_t>(index)];
  const std::int32_t slot = run.DoorSlotOf(index);
  const bool hasSlot =
      run.Arena != nullptr && slot >= 0 && static_cast<std::size_t>(slot) < run.Arena->Doors.size();
  const Vec2 at = hasSlot ? run.Arena->Doors[static_cast<std::size_t>(slot)].Position : Vec2::Zero;
  world.Emit(SimEvent{.Type = SimEventType::RoomChosen,
                      .Subject = index,
                      .Other = static_cast<int>(spec.Reward),
                      .Position = at});
  if (run.Room >= 6) {
    run.Floor += 1;
    run.Room = 1;
  } else {
    run.Room += 1;
  }
  run.Current = spec;
  EnterRoom(world, false);
}

}  // namespace

void AfterStep(SimWorld& world) {
  RunState* found = world.Run.get();
  if (found == nullptr || found->Over) return;
  RunState& run = *found;
  CountReactions(world, run);
  if (run.Phase == RoomPhase::Cleared && !Revival::InPractice(run)) ReviveFallen(world);
  if (!AnyoneAlive(world, run)) {
    End(world, run);
    return;
  }
  ReviveSystem::Step(world);
  Pickups(world);

  if (run.Phase == RoomPhase::Fighting) {
    const WaveDirector* director = world.Director();
    if (director != nullptr && director->Cleared()) OpenDoors(world);
    return;
  }
  if (run.DoorsLocked && StillLocked(world, run)) return;

  const std::span<const Box> zones = run.DoorZones();
  CastVotes(world, run, zones);
  const std::int32_t index = StandVote::Agreed(world.Players, zones, VoterRule::Living, &run);
  if (index != run.VotedDoor) {
    run.VotedDoor = index;
    run.DoorCountdownEndTick = 0;
  }
  run.DoorCountdownEndTick =
      StandVote::Countdown(run.DoorCountdownEndTick, index != StandVote::NoZone, world.Tick,
                           Tuning::Ticks(Tuning::VoteCountdownSeconds));
  if (run.DoorCountdownEndTick == 0 || world.Tick < run.DoorCountdownEndTick) return;
  // An agreed zone is always an offer index: the zones are made per offer.
  TakeDoor(world, run, index);
}

void End(SimWorld& world, RunState& run) {
  run.Over = true;
  run.EndTick = world.Tick;
  BossHooks::EndFights(world);
  RoomHazards::EndAll(world);
  HazardMaking::ClearStatuses(world);
  EndPendingBursts(world);
  EffigySystem::Clear(world);
  OrbitSystem::Clear(world);
  if (Revival::InPractice(run)) {
    world.Emit(SimEvent{.Type = SimEventType::PracticeLeft, .Subject = 0, .Position = Vec2::Zero});
  } else {
    world.Emit(SimEvent{.Type = SimEventType::RunEnded,
                        .Subject = run.Floor,
                        .Other = run.Room,
                        .Position = Vec2::Zero,
                        .Amount = SimScalar(run.SurvivedTicks(world.Tick))});
  }
}

SimScalar Heal(PlayerState& player, SimScalar fraction) {
  const SimScalar before = player.Health;
  player.Health = SimMath::Min(player.MaxHealth, player.Health + player.MaxHealth * fraction);
  return player.Health - before;
}

void ReviveFallen(SimWorld& world) {
  // Indexed: a revive emits events but never changes the player list.
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) Revival::Revive(world, player, 0);
  }
}

bool AnyoneAlive(const SimWorld& world, const RunState& run) {
  for (const auto& member : run.Players) {
    const PlayerState* player = world.FindPlayer(member->PlayerId);
    if (player != nullptr && player->Alive()) return true;
  }
  return false;
}

void Pickups(SimWorld& world) {
  const int tick = world.Tick;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < world.Pickups.size(); ++i) {
    std::shared_ptr<PickupState> pickup = world.Pickups[i];
    if (tick >= pickup->EndTick) {
      world.Emit(SimEvent{
          .Type = SimEventType::OrbExpired, .Subject = pickup->Id, .Position = pickup->Position});
      continue;
    }
    PlayerState* taker = nullptr;
    for (const auto& player : world.Players) {
      if (player->Alive() &&
          Vec2::Distance(player->Position, pickup->Position) <= Tuning::OrbPickupRadius) {
        taker = player.get();
        break;
      }
    }
    if (taker != nullptr) {
      const SimScalar gained = Heal(*taker, pickup->HealFraction);
      world.Emit(SimEvent{.Type = SimEventType::OrbPicked,
                          .Subject = pickup->Id,
                          .Other = taker->Id,
                          .Position = pickup->Position,
                          .Amount = gained});
      continue;
    }
    world.Pickups[kept++] = std::move(pickup);
  }
  world.Pickups.resize(kept);
}

void OpenDoors(SimWorld& world) {
  RunState& run = *world.Run;
  const bool practice = Revival::InPractice(run);
  world.BarrelSpots.clear();
  world.NextBarrelRefillTick = 0;
  RoomHazards::EndAll(world);
  HazardMaking::ClearStatuses(world);
  run.Phase = RoomPhase::Cleared;
  if (practice) {
    run.DoorsLocked = false;
  } else {
    const RoomType type = run.Type();
    run.DoorsLocked = type == RoomType::Rest || type == RoomType::Shop;
    ReviveFallen(world);
  }
  RoomSolids::EjectFromService(world, RoomSolids::Empty);
  const WaveDirector* director = world.Director();
  if (!practice && director != nullptr && director->IsBoss()) {
    run.DoorsLocked = true;
    run.BossHealTick = world.Tick + Tuning::Ticks(Tuning::WardenHealDelaySeconds);
  }

  std::vector<RoomSpec> offers = RolledOffers(run);
  const std::size_t doors = run.Arena != nullptr ? run.Arena->Doors.size() : 0;
  if (offers.size() > doors) offers.resize(doors);
  run.Offer = std::move(offers);
  world.Emit(SimEvent{.Type = SimEventType::DoorsOpened,
                      .Subject = run.Room,
                      .Other = static_cast<int>(run.Offer.size()),
                      .Position = RewardPoint(run)});

  if (run.Type() == RoomType::Shop) OfferRelics(world, run);
  RoomRewards::Grant(world, run);
  if (!practice && run.Room == 6 && run.Floor == 4) {
    for (const auto& member : run.Players)
      member->UltimateRewards = std::max(member->UltimateRewards, 2);
  }
  if (PicksPending(world, run))
    run.DoorsLocked = true;
  else if (!run.DoorsLocked)
    OpenSealedDoorways(world, run);
}

bool ServiceGateMet(const SimWorld& world, const RunState& run) {
  const bool rest = run.Type() == RoomType::Rest;
  bool any = false;
  for (const auto& player : world.Players) {
    const RunPlayer* member = run.For(player->Id);
    if (member == nullptr) continue;
    any = true;
    if (!(rest ? member->Rested : member->ShopVisited)) return false;
  }
  return any;
}

bool PicksPending(const SimWorld& world, const RunState& run) {
  if (Revival::InPractice(run)) return false;
  for (const auto& player : world.Players) {
    const RunPlayer* member = run.For(player->Id);
    if (member != nullptr && !run.IsBot(player->Id) && Kits::Pending(world, *member) >= 1)
      return true;
  }
  return false;
}

void CountReactions(const SimWorld& world, RunState& run) {
  for (const SimEvent& e : world.Events) {
    if (e.Type != SimEventType::Reaction || e.Owner == SimEvent::WorldOwner) continue;
    const auto index = static_cast<std::size_t>(e.Reaction);
    if (index < run.Stats.Reactions.size()) run.Stats.Reactions[index] += 1;
  }
}

void OfferRelics(SimWorld& world, RunState& run) {
  for (const auto& member : run.Players) OfferRelicsTo(world, *member);
}

void OfferRelicsTo(SimWorld& world, RunPlayer& member) {
  member.RelicOffers.clear();
  member.OfferedRelics.clear();
  std::vector<const RelicDef*> candidates;
  for (const RelicDef& def : RelicCatalog::All())
    if (member.TierOf(def.Id) == 0) candidates.push_back(&def);
  for (int offer = 0; offer < 3 && !candidates.empty(); ++offer) {
    const std::uint32_t r = world.Random.NextUInt();
    const RelicDef& chosen = *candidates[r % static_cast<std::uint32_t>(candidates.size())];
    member.RelicOffers.push_back(chosen.Id);
    member.OfferedRelics.push_back(chosen.Id);
    const EquipSlot slot = chosen.Slot;
    std::erase_if(candidates, [slot](const RelicDef* def) { return def->Slot == slot; });
    world.Emit(SimEvent{.Type = SimEventType::RelicOffered,
                        .Subject = member.PlayerId,
                        .Other = offer,
                        .Position = Vec2::Zero,
                        .Amount = SimScalar(static_cast<int>(chosen.Id))});
  }
}

}  // namespace sim::RunSystem
