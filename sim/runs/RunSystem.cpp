// Room entry: ends what the previous room left running, installs the new
// room, resets every avatar for it and starts its fight.
#include "sim/runs/RunSystem.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RelicRules.h"
#include "sim/core/BossHooks.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/practice/PracticeArena.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::RunSystem {

namespace {

// Just above 0.05, so a placed avatar never touches the seal it left.
constexpr SimScalar EvictMargin = SimScalar::FromRaw(214748368);

// Clears what belongs to a single room visit, such as revive progress, the rest, the vote and the
// reroll count. Gold, points and learned nodes are left alone.
void ResetMembers(RunState& run) {
  for (const auto& owned : run.Players) {
    RunPlayer& member = *owned;
    member.ReviverId = 0;
    member.ReviveTicks = 0;
    member.RingEnteredTick.fill(0);
    member.ImmuneEndTick = 0;
    member.Rested = false;
    member.ShopVisited = false;
    member.Vote = -1;
    member.Rerolls = 0;
    // Last Breath gets its uses back in each room, as many as its tier's A; without the relic
    // there are none.
    const TierDef* lastBreath = RelicRules::Tier(member, RelicId::LastBreath);
    member.LastBreathLeft = lastBreath != nullptr ? static_cast<int>(lastBreath->A) : 0;
  }
}

// An avatar without a run member keeps its ward. A member without the Ward Stone loses it, and a
// stone whose tier has no positive B leaves the ward as it was.
void RefillWard(PlayerState& player, RunPlayer* member) {
  if (member == nullptr) return;
  if (member->TierOf(RelicId::WardStone) >= 1) {
    const TierDef* tier = RelicRules::Tier(*member, RelicId::WardStone);
    if (tier != nullptr && tier->B > SimScalar::Zero)
      player.Ward = RelicRules::WardFill(*tier, player);
  } else {
    player.Ward = SimScalar::Zero;
  }
  member->WardRefillTick = 0;
}

void PlaceAvatars(SimWorld& world, RunState& run) {
  const int tick = world.Tick;
  const Vec2 spawn = run.Arena != nullptr ? run.Arena->PlayerSpawn : Vec2::Zero;
  const int count = static_cast<int>(world.Players.size());
  for (int i = 0; i < count; ++i) {
    PlayerState& player = *world.Players[static_cast<std::size_t>(i)];
    player.TempestEndTick = 0;
    player.TempestTargetId = 0;
    player.TempestStreak = 0;
    player.RootedUntilTick = 0;
    // Drops invulnerability from the old room unless Unyielding is still running: at tick 800 an
    // Unyielding end of 900 is kept as 900, while one of 700 gives 0.
    player.InvulnerableEndTick = player.UnyieldingEndTick > tick ? player.UnyieldingEndTick : 0;
    CastingSystem::EndChannel(world, player, false);
    player.Position = PlayerSystem::SpreadAround(spawn, i, count);
    // The dead are raised only after being moved, so they come back at the new spawn.
    if (!player.Alive()) Revival::Revive(world, player, 0);
    // Must follow the placement, since it measures from the new position and spreading around the
    // spawn can put an avatar against a sealed door.
    EvictFromSeals(world, player);
    player.DashEndTick = 0;
    player.EmberPending = false;
    player.PushVelocity = Vec2::Zero;
    player.CooldownReadyTick.fill(0);
    player.FrostwindCooldownRemainders = 0;
    player.DashCharges = Builds::DashCharges(world, player.Id);
    player.DashRechargeTicks = 0;
    player.FrostShellReadyTick = 0;
    player.VeilRefundReadyTick = 0;
    RefillWard(player, run.For(player.Id));
  }
}

// What flies or lies about belongs to the room being left.
void ClearRoomLeftovers(SimWorld& world) {
  // The events read each shot's id and position, so they go out before the list is cleared; the
  // pickups below follow the same order.
  for (const auto& shot : world.Hostiles)
    world.Emit(SimEvent{
        .Type = SimEventType::HostileEnded, .Subject = shot->Id, .Position = shot->Position});
  world.Hostiles.clear();
  world.EnemyDeliveries.clear();
  EndPendingBursts(world);
  EndLingeringAreas(world);
  EffigySystem::Clear(world);
  OrbitSystem::Clear(world);
  for (const auto& pickup : world.Pickups)
    world.Emit(SimEvent{
        .Type = SimEventType::OrbExpired, .Subject = pickup->Id, .Position = pickup->Position});
  world.Pickups.clear();
  world.PendingSplits.clear();
}

// Picks bursts of these four abilities that have not gone off yet. Dead and fired ones are passed
// over, so they are not ended a second time.
bool EndsWithRoom(const EffectState& effect) {
  if (effect.Dead || effect.Fired || effect.Body != Body::Burst) return false;
  switch (effect.Source) {
    case AbilityId::Meteor:
    case AbilityId::ArcBeam:
    case AbilityId::IceEffigy:
    case AbilityId::Thunderclap:
      return true;
    default:
      return false;
  }
}

}  // namespace

GeneratedRoom Generate(const RunState& run) {
  if (Revival::InPractice(run)) {
    std::shared_ptr<const RoomLayout> arena = PracticeArena::Build();
    std::shared_ptr<const RoomShape> shape = PracticeArena::ShapeOf(*arena);
    return GeneratedRoom{std::move(arena), std::move(shape)};
  }
  std::shared_ptr<const RoomLayout> layout =
      RoomGen::Build(run.RunSeed, run.Floor, run.Room, run.Current);
  // Takes the shape with sealed doors when the layout has one, otherwise the open shape. It has to
  // be read before the layout is moved into the result.
  std::shared_ptr<const RoomShape> shape =
      layout->SealedShape != nullptr ? layout->SealedShape : layout->Shape;
  return GeneratedRoom{std::move(layout), std::move(shape)};
}

void BuildRoom(SimWorld& world, RunState& run) {
  GeneratedRoom room = Generate(run);
  world.SwapRoom(room.Shape);
  run.Arena = room.Layout->ToPoints();
  run.LayoutSeed = room.Layout->Seed;
  // Moved last, because the lines above still read the layout.
  run.Layout = std::move(room.Layout);
}

// Needs a run, which is dereferenced untested. The old boss fights end before the room is swapped,
// and the new room is installed before the avatars are placed, because they stand around its
// spawn. A caller that has already run BuildRoom passes alreadyBuilt, so the room is not built
// twice.
void EnterRoom(SimWorld& world, bool alreadyBuilt) {
  RunState& run = *world.Run;
  BossHooks::EndFights(world);
  if (run.Generated && !alreadyBuilt) BuildRoom(world, run);

  run.Offer.clear();
  run.DoorsLocked = false;
  run.VotedDoor = -1;
  run.DoorCountdownEndTick = 0;
  run.BossHealTick = 0;
  run.RoomXp = 0;
  run.RoomGold = 0;
  MomentumRules::Reset(run);
  // Set before StartRoom and BeginFight, so the fight starts under this floor's scale.
  world.EnemyScale = RunState::FloorMultiplier(run.ScalingFloor());

  ResetMembers(run);
  PlaceAvatars(world, run);
  ClearRoomLeftovers(world);

  const RoomPoints* arena = run.Arena.get();
  const Vec2 spawn = arena != nullptr ? arena->PlayerSpawn : Vec2::Zero;
  world.Emit(SimEvent{.Type = SimEventType::RoomStarted,
                      .Subject = run.Room,
                      .Other = run.Floor,
                      .Position = spawn,
                      .Amount = SimScalar(static_cast<int>(run.Type()))});
  run.Phase = RoomPhase::Fighting;
  RoomHazards::EnterRoom(world, run);
  Demolition::Enter(world, run);

  if (Revival::InPractice(run)) {
    // Practice ends here, with no room fight started and no boss.
    world.StopRoom();
    return;
  }
  // A lasting empty list gives the choice below an object on both sides, so the spawns are bound
  // by reference and not copied.
  static const std::vector<Vec2> kNoSpawns;
  const std::vector<Vec2>& spawns = arena != nullptr ? arena->EnemySpawns : kNoSpawns;
  world.StartRoom(run.Room, spawns, run.Floor, run.Current, run.BossRoom());
  if (run.BossRoom()) {
    // The Warden stands in when the run is not generated or the floor names no boss.
    const std::optional<EnemyKind> floorBoss =
        run.Generated ? RoomThemes::BossFor(run.RunSeed, run.Floor) : std::nullopt;
    const Vec2 seat = arena != nullptr ? arena->RewardPoint : Vec2::Zero;
    BossHooks::BeginFight(world, floorBoss.value_or(EnemyKind::Warden), run.Floor, seat,
                          run.Encounter());
  }
}

// Moves an avatar out of a sealed doorway, straight along the door's facing. Sealed doors must
// come with a layout, since it is dereferenced untested. The loop goes on after a move, so later
// doors are tested against the new position.
void EvictFromSeals(SimWorld& world, PlayerState& player) {
  if (!world.DoorsSealed()) return;
  const RoomLayout& layout = *world.Run->Layout;
  // Slot 0 is the entry and slot i is door i - 1, the order the seals are read in: with three
  // doors there are four slots, and seal 2 belongs to the second door.
  const std::size_t slots = layout.Doors.size() + 1;
  for (std::size_t i = 0; i < slots; ++i) {
    const DoorSlot& slot = i == 0 ? layout.Entry : layout.Doors[i - 1];
    if (slot.Flush || i >= layout.Seals.size()) continue;
    const Box seal = layout.Seals[i];
    Vec2 push;
    // Either case counts: the centre lies inside the recess, or the body touches the seal. The
    // push from the overlap test is not used; the exit point is worked out below.
    if (!slot.RecessFootprint().Holds(player.Position) &&
        !Geometry::CircleOverlapsBox(player.Position, Tuning::PlayerRadius, seal, push))
      continue;
    const Vec2 d = player.Position - slot.Position;
    // The facing turned by a quarter, so it runs along the doorway: facing (0, 1) gives (1, 0).
    const Vec2 axis(slot.Facing.Y, -slot.Facing.X);
    // Keeps the avatar's sideways place, held within the recess, so avatars side by side do not
    // all land on one point.
    const SimScalar s = SimMath::Clamp(Vec2::Dot(d, axis), -Tuning::DoorRecessHalfWidth,
                                       Tuning::DoorRecessHalfWidth);
    // How far the seal reaches along the facing, and at least 0. For a slot at y 10 facing (0, 1)
    // and a seal from y 9 to 10.5, the corners give -1 and 0.5, so the depth is 0.5.
    const SimScalar depth = SimMath::Max(
        SimScalar::Zero, SimMath::Max(Vec2::Dot(seal.Min - slot.Position, slot.Facing),
                                      Vec2::Dot(seal.Max - slot.Position, slot.Facing)));
    player.Position =
        slot.Position + axis * s +
        slot.Facing * (depth + Tuning::DoorBrazierSize + Tuning::PlayerRadius + EvictMargin);
    // Without this, a shove from before the move could carry the avatar back into the doorway.
    player.PushVelocity = Vec2::Zero;
  }
}

void EndPendingBursts(SimWorld& world) {
  world.RecentBursts.clear();
  // Effects are ended in place and nothing is erased here, so the loop can walk the list directly.
  for (const auto& effect : world.Effects)
    if (EndsWithRoom(*effect)) effect->End(EndReason::OwnerGone);
}

// Ends live areas whatever ability they came from, unlike the bursts above, which are chosen by
// source.
void EndLingeringAreas(SimWorld& world) {
  for (const auto& effect : world.Effects)
    if (!effect->Dead && effect->IsArea()) effect->End(EndReason::OwnerGone);
}

}  // namespace sim::RunSystem
