/*
 * Drives a real Simulation through room entry and checks what RunSystem resets, refills, ends or
 * keeps. A test starts from a fresh generated run, puts deliberately wrong values into the run,
 * members, avatars or world lists, then enters the next room and reads the same objects back.
 * Events are cleared before the step under test, so the expected counts belong to that step alone.
 * Sealed doorways and room generation are tested by direct calls on the room that the fixture has
 * already entered.
 */
#include "sim/runs/RunSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;

// Fixed so that the generated rooms repeat from one execution to the next. The doorway test
// depends on this, because it needs the first room to have an exit that is not flush.
constexpr int kSeed = 20261;

// A generated run of two members seated in room 1, as the run starter leaves it.
class RunSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(2); }

  // May be called again within a test. That destroys the previous simulation, so references taken
  // earlier through P or M must not be used afterwards. The class list is cut from an array of
  // three, which limits members to 3.
  void Start(int members) {
    simulation = std::make_unique<Simulation>(nullptr, 5);
    const std::array<ClassId, 3> classes{ClassId::Pyromancer, ClassId::Cryomancer,
                                         ClassId::Stormcaller};
    simulation->StartRun(
        kSeed, std::span<const ClassId>(classes.data(), static_cast<std::size_t>(members)));
    world = &simulation->World();
    run = world->Run.get();
    // Starting the run raises events of its own; they are dropped so that tests can count exact
    // numbers.
    world->Events.clear();
  }

  // Dereferences the lookup without a check, so the id must belong to a seated player: 1 up to the
  // member count given to Start.
  PlayerState& P(int id) { return *world->FindPlayer(id); }
  RunPlayer& M(int id) { return *run->For(id); }

  // Room entry as the run flow does it: the next room's spec set first.
  void EnterNext() {
    // The number has to rise before the call, because the wave director made on entry takes its
    // room from the run: after the first call it reports room 2.
    run->Room += 1;
    RunSystem::EnterRoom(*world, false);
  }

  // Owns the world, which in turn owns the run. The two raw pointers below only borrow, and Start
  // sets them again whenever it replaces the simulation.
  std::unique_ptr<Simulation> simulation;
  SimWorld* world = nullptr;
  RunState* run = nullptr;
};

TEST_F(RunSystemTest, FirstRoomIsBuiltOnceAndStartsWithTheFloorIntro) {
  ASSERT_NE(run->Layout, nullptr);
  EXPECT_EQ(run->LayoutSeed, run->Layout->Seed);
  EXPECT_EQ(run->Arena->PlayerSpawn, run->Layout->PlayerSpawn);
  // The doorways start closed.
  EXPECT_EQ(world->Room().get(), run->Layout->SealedShape != nullptr
                                     ? run->Layout->SealedShape.get()
                                     : run->Layout->Shape.get());
  EXPECT_EQ(run->Phase, RoomPhase::Fighting);
  ASSERT_NE(world->Director(), nullptr);
  EXPECT_EQ(world->Director()->Room(), 1);
  // The first wave is held back by exactly the intro delay, counted from the current tick, so the
  // director and FloorIntroRules must agree on 105.
  EXPECT_EQ(world->Director()->WaveStartTick(), world->Tick + 105);
  EXPECT_EQ(FloorIntroRules::DelayTicks(run), 105);
}

TEST_F(RunSystemTest, EnteringResetsTheRunTheMembersAndTheAvatars) {
  // The values set from here on differ from what entry should leave, so a field that the reset
  // misses fails its check instead of passing by luck.
  run->Offer.assign(2, RoomSpec{});
  run->DoorsLocked = true;
  run->VotedDoor = 1;
  run->DoorCountdownEndTick = 77;
  run->BossHealTick = 88;
  run->RoomXp = 5;
  run->RoomGold = 6;
  run->MomentumKills = 3;
  run->Phase = RoomPhase::Cleared;
  for (int id = 1; id <= 2; ++id) {
    RunPlayer& m = M(id);
    m.ReviverId = 2;
    m.ReviveTicks = 9;
    m.RingEnteredTick = {1, 2, 3, 4};
    m.ImmuneEndTick = 50;
    m.Rested = m.ShopVisited = true;
    // Zero is used here because the cleared vote is -1; a reset that wrote 0 would be caught.
    m.Vote = 0;
    m.Rerolls = 2;
    m.LastBreathLeft = 3;
    m.WardRefillTick = 40;
    PlayerState& p = P(id);
    p.TempestEndTick = p.TempestTargetId = p.TempestStreak = 9;
    p.RootedUntilTick = 900;
    p.DashEndTick = 901;
    p.EmberPending = true;
    p.PushVelocity = At(2, 2);
    p.CooldownReadyTick = {5, 6, 7, 8};
    p.FrostwindCooldownRemainders = 3;
    p.DashCharges = 0;
    p.DashRechargeTicks = 12;
    p.FrostShellReadyTick = p.VeilRefundReadyTick = 500;
    p.Ward = 4;
    p.Position = At(40, 40);
  }
  // A round tick makes the expected end ticks plain numbers: 350 lies ahead of it, 300 does not.
  world->Tick = 300;
  P(1).UnyieldingEndTick = 350;  // still running: stays the invulnerability
  P(2).UnyieldingEndTick = 300;  // not after the tick: none
  // Both get a far later end so the test can tell that entry works the value out again from
  // UnyieldingEndTick instead of keeping the larger one.
  P(1).InvulnerableEndTick = P(2).InvulnerableEndTick = 999;
  P(2).Health = SimScalar::Zero;

  EnterNext();

  EXPECT_TRUE(run->Offer.empty());
  EXPECT_FALSE(run->DoorsLocked);
  EXPECT_EQ(run->VotedDoor, -1);
  // These went in as 77, 88, 5, 6 and 3, so any single one left over makes the sum nonzero.
  EXPECT_EQ(run->DoorCountdownEndTick + run->BossHealTick + run->RoomXp + run->RoomGold +
                run->MomentumKills,
            0);
  EXPECT_EQ(run->Phase, RoomPhase::Fighting);
  // The scale follows the run's scaling floor and is set again on entry.
  EXPECT_EQ(world->EnemyScale, RunState::FloorMultiplier(run->ScalingFloor()));
  const Vec2 spawn = run->Layout->PlayerSpawn;
  for (int id = 1; id <= 2; ++id) {
    SCOPED_TRACE(id);
    const RunPlayer& m = M(id);
    EXPECT_EQ(m.ReviverId + m.ReviveTicks + m.Rerolls + m.LastBreathLeft + m.WardRefillTick, 0);
    EXPECT_EQ(m.RingEnteredTick, (std::array<std::int32_t, 4>{}));
    EXPECT_FALSE(m.Rested || m.ShopVisited);
    EXPECT_EQ(m.Vote, -1);
    const PlayerState& p = P(id);
    // Seats are numbered from 0 while ids start at 1, hence id - 1. Both avatars stood on the same
    // point before, so this also shows that they are spread apart.
    EXPECT_EQ(p.Position, PlayerSystem::SpreadAround(spawn, id - 1, 2));
    EXPECT_EQ(
        p.TempestEndTick + p.TempestTargetId + p.TempestStreak + p.RootedUntilTick + p.DashEndTick,
        0);
    EXPECT_FALSE(p.EmberPending);
    EXPECT_EQ(p.PushVelocity, Vec2::Zero);
    EXPECT_EQ(p.CooldownReadyTick, (std::array<int, 4>{}));
    EXPECT_EQ(p.FrostwindCooldownRemainders + p.DashRechargeTicks + p.FrostShellReadyTick +
                  p.VeilRefundReadyTick,
              0);
    // Charges are refilled, not cleared: they went in as 0.
    EXPECT_EQ(p.DashCharges, 2);
    EXPECT_EQ(p.Ward, SimScalar::Zero);  // no Ward Gem
  }
  EXPECT_EQ(P(1).InvulnerableEndTick, 350);
  // The fallen one comes in alive, revived by nobody.
  EXPECT_EQ(P(2).Health, Tuning::ReviveHealth);
  // Revival on entry grants protection until 61 ticks after tick 300. The member and the avatar
  // both carry that end tick, 361, which takes the place of the lapsed Unyielding value.
  EXPECT_EQ(M(2).ImmuneEndTick, 300 + 61);
  EXPECT_EQ(P(2).InvulnerableEndTick, 361);
  // Member 1 was not revived, so its old value of 50 is cleared and no new protection is given.
  EXPECT_EQ(M(1).ImmuneEndTick, 0);
  const auto revived = EventsOf(*world, SimEventType::PlayerRevived);
  ASSERT_EQ(revived.size(), 1u);
  EXPECT_EQ(revived[0].Subject, 2);
  // Player ids start at 1, so 0 can stand for no reviver.
  EXPECT_EQ(revived[0].Other, 0);

  const auto started = EventsOf(*world, SimEventType::RoomStarted);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].Subject, 2);
  EXPECT_EQ(started[0].Other, 1);
  EXPECT_EQ(started[0].Position, spawn);
  // The room type travels as a number in the event's Amount.
  EXPECT_EQ(started[0].Amount, SimScalar(static_cast<int>(run->Type())));
  // Room 2 has no intro hold.
  ASSERT_NE(world->Director(), nullptr);
  EXPECT_EQ(world->Director()->Room(), 2);
  EXPECT_EQ(world->Director()->WaveStartTick(), 300);
}

TEST_F(RunSystemTest, RelicsRefillLastBreathAndTheWardInEveryRoom) {
  struct Case {
    RelicId Relic;
    int Tier;
    int LastBreath;
    bool WardFilled;
  };
  // Charges of Last Breath depend on the tier: 1 at tier 1 and 2 at tier 3. The ward is refilled
  // only at the Ward Stone tier whose B value allows it.
  const Case cases[] = {
      {RelicId::LastBreath, 1, 1, false},
      {RelicId::LastBreath, 3, 2, false},
      {RelicId::WardStone, 1, 0, false},  // value B 0: the ward is left as it is
      {RelicId::WardStone, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.Relic) << " tier " << c.Tier);
    // A new run for each case keeps the relic of the previous case from staying equipped.
    Start(1);
    RunPlayer& m = M(1);
    // The catalogue decides which slot a relic belongs to, and the relic and its tier must be
    // written at the same index.
    const auto slot = static_cast<std::size_t>(RelicCatalog::Get(c.Relic).Slot);
    m.Equipped[slot] = c.Relic;
    m.Tiers[slot] = c.Tier;
    m.WardRefillTick = 7;
    // Nonzero so that a ward left alone (3) differs from one that was cleared. Without the relic,
    // entry does clear it, as the reset test above shows.
    P(1).Ward = 3;
    EnterNext();
    EXPECT_EQ(m.LastBreathLeft, c.LastBreath);
    EXPECT_EQ(m.WardRefillTick, 0);
    // A is a share of maximum health, so a filled ward is A times MaxHealth.
    const SimScalar a = RelicCatalog::Get(c.Relic).Tier(c.Tier).A;
    if (c.Relic == RelicId::WardStone) {
      EXPECT_EQ(P(1).Ward, c.WardFilled ? a * P(1).MaxHealth : SimScalar(3));
    }
  }
}

TEST_F(RunSystemTest, ShotsOrbsAndBurstsOfTheRoomLeftEndWithOneEventEach) {
  HostileState& shot = world->FireShot(99, At(3, 4), At(1, 0), 5, 0);
  auto orb = std::make_shared<PickupState>();
  orb->Id = 501;
  orb->Position = At(-2, 6);
  orb->EndTick = world->Tick + 1000;
  world->Pickups.push_back(orb);
  // Deliveries, splits and bursts are checked only for being gone; no event is expected for them
  // here.
  world->EnemyDeliveries.push_back(std::make_shared<EnemyDeliveryState>());
  world->PendingSplits.push_back(std::make_shared<PendingSplit>());
  world->RecentBursts.push_back(RecentBurst{});

  struct EffectCase {
    AbilityId Source;
    Body Shape;
    bool Fired;
    bool Ends;
  };
  // A burst ends with the room only if it has not fired and comes from one of the first four
  // sources. The zone ends although it has fired, and so does the aura. A fired Meteor, an unfired
  // Fireball burst and a projectile are left alive.
  const EffectCase effects[] = {
      {AbilityId::Meteor, Body::Burst, false, true},
      {AbilityId::ArcBeam, Body::Burst, false, true},
      {AbilityId::IceEffigy, Body::Burst, false, true},
      {AbilityId::Thunderclap, Body::Burst, false, true},
      {AbilityId::Meteor, Body::Burst, true, false},
      {AbilityId::Fireball, Body::Burst, false, false},
      {AbilityId::FrostNova, Body::Zone, true, true},
      {AbilityId::Inferno, Body::Aura, false, true},
      {AbilityId::Fireball, Body::Projectile, false, false},
  };
  // Shares ownership of the effects, so their flags can still be read after entry even if the
  // world has dropped them.
  std::vector<std::shared_ptr<EffectState>> made;
  for (const EffectCase& c : effects) {
    auto e = std::make_shared<EffectState>();
    e->Id = world->NextId();
    e->Source = c.Source;
    e->Body = c.Shape;
    e->Fired = c.Fired;
    world->Effects.push_back(e);
    made.push_back(e);
  }
  world->Events.clear();
  // Copied out now because entry empties the hostile list, after which the reference may no longer
  // be valid.
  const int shotId = shot.Id;
  const Vec2 shotAt = shot.Position;

  EnterNext();

  const auto ended = EventsOf(*world, SimEventType::HostileEnded);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].Subject, shotId);
  EXPECT_EQ(ended[0].Position, shotAt);
  const auto expired = EventsOf(*world, SimEventType::OrbExpired);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].Subject, 501);
  EXPECT_EQ(expired[0].Position, At(-2, 6));
  EXPECT_TRUE(world->Hostiles.empty());
  EXPECT_TRUE(world->Pickups.empty());
  EXPECT_TRUE(world->EnemyDeliveries.empty());
  EXPECT_TRUE(world->PendingSplits.empty());
  EXPECT_TRUE(world->RecentBursts.empty());
  // Both lists were filled in the same order, so one index matches an effect with its case.
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i]->Dead, effects[i].Ends);
    if (effects[i].Ends) {
      EXPECT_EQ(made[i]->EndReason, EndReason::OwnerGone);
    }
  }
}

TEST_F(RunSystemTest, AvatarsInSealedDoorwaysArePlacedJustBeyondTheSealAndBrazier) {
  // Eviction works only while the doorways are sealed, so the cases below would prove nothing
  // otherwise.
  ASSERT_TRUE(world->DoorsSealed());
  const RoomLayout& layout = *run->Layout;
  // Find a recessed exit; its seal entry follows the entry's.
  std::size_t index = 0;
  // Keeps the door's index plus one, which serves two ends: 0 means none was found, and the value
  // indexes Seals directly, since Seals[0] is the entry's. Door 1 gives 2, hence Seals[2]. With
  // several recessed exits the last one is used.
  for (std::size_t i = 0; i < layout.Doors.size(); ++i)
    if (!layout.Doors[i].Flush) index = i + 1;
  ASSERT_NE(index, 0u) << "the room has a recessed exit";
  const DoorSlot& slot = layout.Doors[index - 1];
  const Box seal = layout.Seals[index];
  // The facing turned by a quarter, running along the wall: facing (0, 1) gives (1, 0).
  const Vec2 axis(slot.Facing.Y, -slot.Facing.X);
  // About 0.05, written in raw form because the positions below are compared for exact equality.
  const SimScalar margin = SimScalar::FromRaw(214748368);
  // How far the seal reaches into the room from the slot, never below zero. Which corner reaches
  // farther depends on the facing: with the slot at x 10, facing (-1, 0) and a seal from x 9 to
  // 10, Min gives 1 and Max gives 0.
  const SimScalar depth =
      SimMath::Max(SimScalar::Zero, SimMath::Max(Vec2::Dot(seal.Min - slot.Position, slot.Facing),
                                                 Vec2::Dot(seal.Max - slot.Position, slot.Facing)));
  // The avatar's position is its centre, so its own radius is added to the seal and the brazier.
  const SimScalar out = depth + Tuning::DoorBrazierSize + Tuning::PlayerRadius + margin;

  struct Case {
    SimScalar Lateral;  // along the axis from the slot's centre
    SimScalar Placed;   // lateral offset once placed
  };
  // Eviction moves an avatar along the facing only; the offset along the wall is kept on either
  // side of the centre.
  const Case cases[] = {
      {SimScalar::Zero, SimScalar::Zero},
      {SimScalar(1), SimScalar(1)},
      {SimScalar::Decimal("-1.5"), SimScalar::Decimal("-1.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Lateral * 100));
    PlayerState& p = P(1);
    // Half a unit behind the slot, against its facing, which puts the avatar inside the doorway.
    p.Position = slot.Position + axis * c.Lateral - slot.Facing * SimScalar::Decimal("0.5");
    // Eviction must also stop a push, which could otherwise carry the avatar on from its new
    // place.
    p.PushVelocity = At(1, 1);
    RunSystem::EvictFromSeals(*world, p);
    EXPECT_EQ(p.Position, slot.Position + axis * c.Placed + slot.Facing * out);
    EXPECT_EQ(p.PushVelocity, Vec2::Zero);
  }

  // Out in the room nothing moves, and open doorways evict nobody.
  PlayerState& p = P(2);
  p.Position = layout.PlayerSpawn;
  RunSystem::EvictFromSeals(*world, p);
  EXPECT_EQ(p.Position, layout.PlayerSpawn);
  // The same spot that would be evicted under a seal is left alone once the plain shape is in use.
  world->OpenSeals(layout.Shape);
  p.Position = slot.Position;
  RunSystem::EvictFromSeals(*world, p);
  EXPECT_EQ(p.Position, slot.Position);
}

TEST_F(RunSystemTest, GenerateDependsOnlyOnTheRunsSeedFloorRoomAndSpec) {
  // Generating twice from an unchanged run shows that a call uses up nothing: a second room that
  // differed would mean hidden state.
  const RunSystem::GeneratedRoom a = RunSystem::Generate(*run);
  const RunSystem::GeneratedRoom b = RunSystem::Generate(*run);
  // Matches the seed stored when the room was entered, so the room can be built again from the
  // run.
  EXPECT_EQ(a.Layout->Seed, run->LayoutSeed);
  EXPECT_EQ(a.Layout->Seed, b.Layout->Seed);
  EXPECT_EQ(a.Layout->PlayerSpawn, b.Layout->PlayerSpawn);
  EXPECT_EQ(a.Shape.get(),
            a.Layout->SealedShape != nullptr ? a.Layout->SealedShape.get() : a.Layout->Shape.get());
}

}  // namespace
}  // namespace sim
