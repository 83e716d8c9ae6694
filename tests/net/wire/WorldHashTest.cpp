/*
 * Checks that the world hash covers the simulation's state, field by field. A probe walks a
 * record's field list, nudges one leaf at a time, rehashes the whole world and restores the leaf,
 * so a field that escapes the fold fails under its own path. The fixture fills one world with the
 * records the probe needs, and further tests use it for the world's roots, for lists that must
 * stay out and for groups that add nothing while empty. The last two tests hold the fold itself
 * still: one recomputes the hash of a bare world byte by byte, the other compares a played world
 * with a stored value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/IdSet.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/FlowField.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tools/common/SeatDriver.h"

namespace {

using namespace sim;

// These traits match the plain type only: a const array falls to the false case, so Walk strips cv
// first. Otherwise the array would be taken for a single leaf.
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Moves one leaf to another value; false for what cannot be moved here
// (shared immutable parts, owned parts, const fields).
template <class T>
bool Perturb(T& field) {
  // Must come first, because the branches below write to the field. Being constexpr, it also keeps
  // them from being compiled for types they do not fit.
  if constexpr (std::is_const_v<T> || IsOwned<T>::value || IsOwnedList<T>::value) {
    return false;
  } else if constexpr (std::is_same_v<T, bool>) {
    field = !field;
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    // The result may be a number that no enumerator names. That is enough for a plain field, but
    // not where the value selects what else is hashed, which is why the boss test moves Kind by
    // hand.
    field = static_cast<T>(static_cast<std::underlying_type_t<T>>(field) + 1);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    // The cast undoes the promotion of small types to int. An unsigned byte of 255 wraps to 0,
    // which still differs from the old value.
    field = static_cast<T>(field + 1);
    return true;
  } else if constexpr (std::is_same_v<T, SimScalar>) {
    // One raw unit is the smallest step there is, so a fold that dropped the low bits would be
    // caught.
    field = SimScalar::FromRaw(field.Raw + 1);
    return true;
  } else if constexpr (std::is_same_v<T, IdSet>) {
    // The id is far above those a small test world hands out, so the set really grows.
    field.Add(987654);
    return true;
  } else if constexpr (IsVector<T>::value) {
    // Adds one default element. Elements already in the vector are not walked one by one.
    field.push_back(typename T::value_type{});
    return true;
  } else if constexpr (IsOptional<T>::value) {
    // Flips between empty and a default value, so the hash has to tell an absent value from a
    // default one.
    field = field ? std::nullopt : std::optional(typename T::value_type{});
    return true;
  } else {
    // A covered field of a type without a branch ends here and fails the Moved assertion in
    // ExpectCovered, so a new field type needs its own branch above.
    return false;
  }
}

// Reduces a leaf path to the field of the outermost record: "A[2].B" gives "A". A path without a
// dot or bracket comes back whole, since substr accepts npos as a length.
std::string Top(const std::string& path) { return path.substr(0, path.find_first_of(".[")); }

// Both flags stay false for a skipped leaf and for one that cannot be moved, so the reader must
// tell the two apart by the name lists.
struct LeafResult {
  std::string Path;
  bool Moved = false;
  bool Changed = false;
};

// Walks a record's field list down to its leaves (arrays entry by entry),
// moves each leaf alone, hashes the world and puts the leaf back.
class LeafProbe {
 public:
  LeafProbe(const SimWorld& world, std::vector<LeafResult>& out, const std::set<std::string>& skip,
            std::string prefix = {})
      : _world(world), _out(out), _skip(skip), _prefix(std::move(prefix)) {}

  // Called by a record's Fields once for each name and field. T may be deduced as const, which the
  // walk has to cope with.
  template <class T>
  void operator()(const char* name, T& field) {
    Walk(_prefix + name, field);
  }

 private:
  template <class T>
  void Walk(const std::string& path, T& field) {
    if constexpr (HasFields<T>) {
      // The inner probe shares the world, the result list and the skip set; only the prefix grows,
      // so field B of a nested record A is reported as "A.B".
      LeafProbe inner(_world, _out, _skip, path + ".");
      std::remove_cvref_t<T>::Fields(inner, field);
    } else if constexpr (IsArray<std::remove_cv_t<T>>::value) {
      for (std::size_t i = 0; i < field.size(); ++i)
        Walk(path + "[" + std::to_string(i) + "]", field[i]);
    } else {
      // The hash is of the whole world, so the field must live inside _world. Probing a copy of a
      // record would show no change at all.
      const std::uint64_t before = net::WorldHash::Of(_world);
      LeafResult result{.Path = path};
      // The test is on the top-level name, so skipping a field skips all that is nested in it. The
      // leaf is still recorded, unmoved.
      if (_skip.contains(Top(path))) {
        _out.push_back(result);
        return;
      }
      // Decided at compile time because the copy below would not compile for owned or const
      // fields. Those fall through with Moved still false.
      if constexpr (std::is_copy_assignable_v<T> && !IsOwned<std::remove_cv_t<T>>::value &&
                    !IsOwnedList<std::remove_cv_t<T>>::value) {
        const T old = field;
        result.Moved = Perturb(field);
        result.Changed = net::WorldHash::Of(_world) != before;
        // Restores from a copy rather than by reversing the step, as flipping an optional to empty
        // loses the value it held.
        field = old;
      }
      // A leaf left altered would change the world under every later probe. The failure is not
      // fatal, so the walk goes on.
      if (net::WorldHash::Of(_world) != before) ADD_FAILURE() << path << " was not put back";
      _out.push_back(result);
    }
  }

  // The probe borrows these three, so they must outlive it. ExpectCovered keeps them alive for the
  // length of the walk.
  const SimWorld& _world;
  std::vector<LeafResult>& _out;
  const std::set<std::string>& _skip;
  std::string _prefix;
};

// Every leaf of the record moves the hash, except the named ones, which
// must not; parts owned through pointers are probed on their own.
template <class R>
void ExpectCovered(const SimWorld& world, R& record, const std::set<std::string>& excluded,
                   const std::set<std::string>& probedApart = {}) {
  std::vector<LeafResult> leaves;
  LeafProbe probe(world, leaves, probedApart);
  R::Fields(probe, record);
  // Without this, a record that lists no fields would pass the loop below unchecked.
  ASSERT_FALSE(leaves.empty());
  for (const LeafResult& leaf : leaves) {
    SCOPED_TRACE(leaf.Path);
    const std::string top = Top(leaf.Path);
    // Nothing is claimed about these leaves here; the caller has to check them itself.
    if (probedApart.contains(top)) continue;
    if (excluded.contains(top)) {
      // A leaf the probe could not move also passes, because Changed is then false.
      EXPECT_FALSE(leaf.Changed) << "left out, yet it moved the hash";
    } else {
      // Stops at the first immovable leaf of this record. The assertion returns from this helper
      // only, so the calling test goes on to its next record.
      ASSERT_TRUE(leaf.Moved) << "a covered field the probe cannot move";
      EXPECT_TRUE(leaf.Changed) << "a covered field that does not reach the hash";
    }
  }
}

// A world with one record of every kind, set so each guarded group is live
// or one step from it.
class WorldHashFixture : public testing::Test {
 protected:
  WorldHashFixture() : world(nullptr, 77) {
    world.AddPlayer(Vec2(2, 3), AbilityId::Bolt, AbilityId::Meteor);
    // Two enemies are needed: the roots test swaps them to show that order counts, and the
    // guarded-group test uses the second one's id.
    world.SpawnEnemy(EnemyKind::Runner, Vec2(5, 5), EnemyModifier::None);
    world.SpawnEnemy(EnemyKind::Bruiser, Vec2(6, 5), EnemyModifier::Swift);
    world.AddEffect(std::make_shared<EffectState>()).HitEnemies.Add(world.Enemies[0]->Id);
    world.RecentBursts.push_back(
        RecentBurst(40, Element::Storm, Capsule(Vec2(1, 1), Vec2(2, 2), 1), 3, 9));
    world.FireShot(world.Enemies[0]->Id, Vec2(1, 1), Vec2(1, 0), 4, 1);
    // The tests below take element 0 of these lists without asking whether it exists, so each list
    // needs at least one record.
    world.EnemyDeliveries.push_back(std::make_shared<EnemyDeliveryState>());
    world.Pickups.push_back(std::make_shared<PickupState>());
    auto hazard = std::make_shared<HazardState>();
    hazard->Kind = HazardKind::OrbitalDrop;
    world.Hazards.push_back(hazard);
    world.Grates.push_back(Vec2(3, 3));
    world.PendingSplits.push_back(std::make_shared<PendingSplit>());
    world.BarrelSpots.push_back(BarrelSpot{});
    world.Effigies.push_back(std::make_shared<EffigyState>());
    world.Orbits.push_back(std::make_shared<OrbitState>());
    world.Warden = std::make_unique<WardenState>();
    world.Boss = std::make_unique<BossState>();
    world.Boss->Kind = EnemyKind::LibraryBoss;
    world.Run = std::make_unique<RunState>(nullptr, nullptr);
    world.Run->Offer.push_back(RoomSpec(RoomReward::Gold));
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = 1;
    member->UltimateFacet = 1;  // so the practice tier beside it counts
    world.Run->Players.push_back(std::move(member));
    world.Run->Practice = std::make_unique<PracticeState>();
    world.Run->Practice->Pending.push_back(PracticeSpawn{});
    world.Run->Practice->Dummies.push_back(std::make_unique<DummyMeter>(9));
    world.StartHub(Vec2(0, 4), Vec2(4, 4), Vec2(0, 1), 2);
  }

  SimWorld world;
};

// Leaf paths begin at the field name, so each block adds a trace with the record's type. The
// braces end that trace before the next record starts.
TEST_F(WorldHashFixture, EveryCoveredFieldOfEveryRecordMovesTheHash) {
  {
    SCOPED_TRACE("PlayerState");
    ExpectCovered(world, *world.Players[0], {"MoveVelocity"});
  }
  for (const auto& enemy : world.Enemies) {
    SCOPED_TRACE("EnemyState");
    ExpectCovered(world, *enemy, {});
  }
  {
    SCOPED_TRACE("EffectState");
    ExpectCovered(world, *world.Effects[0], {"IsOverlapRegion", "OverlapA", "OverlapB"});
  }
  {
    SCOPED_TRACE("RecentBurst");
    ExpectCovered(world, world.RecentBursts[0], {});
  }
  {
    SCOPED_TRACE("HostileState");
    ExpectCovered(world, *world.Hostiles[0], {});
  }
  {
    SCOPED_TRACE("EnemyDeliveryState");
    ExpectCovered(world, *world.EnemyDeliveries[0], {});
  }
  {
    SCOPED_TRACE("PickupState");
    ExpectCovered(world, *world.Pickups[0], {});
  }
  {
    SCOPED_TRACE("HazardState");
    ExpectCovered(world, *world.Hazards[0], {});
  }
  {
    SCOPED_TRACE("PendingSplit");
    ExpectCovered(world, *world.PendingSplits[0], {});
  }
  {
    SCOPED_TRACE("BarrelSpot");
    ExpectCovered(world, world.BarrelSpots[0], {});
  }
  {
    SCOPED_TRACE("EffigyState");
    ExpectCovered(world, *world.Effigies[0], {});
  }
  {
    SCOPED_TRACE("OrbitState");
    ExpectCovered(world, *world.Orbits[0], {});
  }
  {
    SCOPED_TRACE("WardenState");
    ExpectCovered(world, *world.Warden, {});
  }
  {
    SCOPED_TRACE("BossState");
    // One step up from LibraryBoss names a kind without a fight; move Kind to another fight
    // instead.
    ExpectCovered(world, *world.Boss, {}, {"Kind"});
    // Taken with LibraryBoss in place, as the value that the other fight's hash must differ from.
    const std::uint64_t hound = net::WorldHash::Of(world);
    world.Boss->Kind = EnemyKind::CatacombBoss;
    EXPECT_NE(net::WorldHash::Of(world), hound);
    // Put back because the blocks that follow probe the same world.
    world.Boss->Kind = EnemyKind::LibraryBoss;
  }
  {
    SCOPED_TRACE("RunState");
    // Players and Practice are held through pointers the probe cannot move, so they are named as
    // probed apart and get their own blocks below. Left off that list, they would fail the Moved
    // assertion.
    ExpectCovered(world, *world.Run, {"Arena", "Layout", "Frost", "Tree"}, {"Players", "Practice"});
  }
  {
    SCOPED_TRACE("RunPlayer");
    ExpectCovered(world, *world.Run->Players[0], {"Sheet"});
  }
  {
    SCOPED_TRACE("PracticeState");
    // Pending is still covered here, by growing it; only the meters behind pointers wait for the
    // next block.
    ExpectCovered(world, *world.Run->Practice, {}, {"Dummies"});
  }
  {
    SCOPED_TRACE("DummyMeter");
    ExpectCovered(world, *world.Run->Practice->Dummies[0], {});
  }
  {
    SCOPED_TRACE("HubState");
    ExpectCovered(world, *world.Hub(), {"Zones"});
  }
}

TEST_F(WorldHashFixture, TheWorldsRootsMoveTheHash) {
  const std::uint64_t base = net::WorldHash::Of(world);
  EXPECT_EQ(net::WorldHash::Of(world), base);  // hashing reads only
  // Applies one change, notes whether the hash left base and undoes the change before returning,
  // so every call starts from the same world.
  auto changes = [&](auto&& change, auto&& undo) {
    change();
    const bool moved = net::WorldHash::Of(world) != base;
    undo();
    return moved;
  };
  EXPECT_TRUE(changes([&] { ++world.Tick; }, [&] { --world.Tick; }));
  // The undo writes a literal 1, so it relies on the fixture's world having that scale. If it had
  // another, the closing comparison with base would fail.
  EXPECT_TRUE(changes([&] { world.EnemyScale = 2; }, [&] { world.EnemyScale = 1; }));
  EXPECT_TRUE(changes([&] { ++world.NextLavaTick; }, [&] { --world.NextLavaTick; }));
  EXPECT_TRUE(changes([&] { ++world.NextStrikeTick; }, [&] { --world.NextStrikeTick; }));
  EXPECT_TRUE(
      changes([&] { ++world.NextBarrelRefillTick; }, [&] { --world.NextBarrelRefillTick; }));
  EXPECT_TRUE(changes([&] { ++world.Flow().BuiltTick; }, [&] { --world.Flow().BuiltTick; }));
  const std::uint32_t random = world.RandomState();
  EXPECT_TRUE(changes([&] { world.RestoreRandomState(random + 1); },
                      [&] { world.RestoreRandomState(random); }));
  const int next = world.NextIdPeek();
  EXPECT_TRUE(changes([&] { world.RestoreNextId(next + 1); }, [&] { world.RestoreNextId(next); }));
  // The same records in another order must hash differently. Swapping again is its own undo.
  EXPECT_TRUE(changes([&] { std::swap(world.Enemies[0], world.Enemies[1]); },
                      [&] { std::swap(world.Enemies[0], world.Enemies[1]); }));
  // Shows that the undo steps together restored the world.
  EXPECT_EQ(net::WorldHash::Of(world), base);
}

// The changes pile up and are compared once at the end, so a failure says that something here
// reached the hash, not which entry did.
TEST_F(WorldHashFixture, PerTickListsScratchAndTheRoomShapeAreLeftOut) {
  const std::uint64_t base = net::WorldHash::Of(world);
  world.Events.push_back(SimEvent{});
  world.Ended.push_back(std::make_shared<EffectState>());
  world.RoomOutcomes.push_back(RoomOutcome{});
  world.BurstLabels.push_back(BurstLabel{});
  world.StrikeLabels.push_back(StrikeLabel{});
  world.PendingHits.push_back(PendingHit{});
  world.EnemyAttackDecls.push_back(EnemyAttackDecl{});
  world.TrailSources.push_back(TrailSource{});
  world.CastGroupHits.Add(5);
  world.BodyScratch.emplace_back();
  world.Players[0]->MoveVelocity = Vec2(3, 4);
  world.Effects[0]->IsOverlapRegion = true;
  world.Effects[0]->OverlapA = Capsule(Vec2(1, 1), Vec2(2, 2), 1);
  world.Run->Frost.assign(40, 1);
  EXPECT_EQ(net::WorldHash::Of(world), base);
}

TEST_F(WorldHashFixture, GuardedGroupsAddNothingUntilTheyHold) {
  SimWorld bare(nullptr, 5);
  const std::uint64_t empty = net::WorldHash::Of(bare);
  // An empty delivery list and a barrel-less room without a refill tick add no bytes.
  SimWorld same(nullptr, 5);
  // Two worlds built alike must hash alike, so nothing that differs between objects, such as an
  // address, may enter the fold.
  EXPECT_EQ(net::WorldHash::Of(same), empty);
  // The tick alone brings the barrel group in, though the list of barrel spots is still empty.
  same.NextBarrelRefillTick = 5;
  EXPECT_NE(net::WorldHash::Of(same), empty);

  // The hit set counts ids beyond the world's enemies only through its size.
  EffectState& effect = world.AddEffect(std::make_shared<EffectState>());
  // One id belongs to an enemy in the world and one does not. Replacing 555 by 556 keeps the size
  // at two, so the hash must stay put.
  effect.HitEnemies.Add(world.Enemies[1]->Id);
  effect.HitEnemies.Add(555);
  const std::uint64_t with555 = net::WorldHash::Of(world);
  effect.HitEnemies.Remove(555);
  effect.HitEnemies.Add(556);
  EXPECT_EQ(net::WorldHash::Of(world), with555);
}

TEST(WorldHash, ABareWorldFoldsItsRootsInOrder) {
  SimWorld world(nullptr, 3);
  // Reference FNV-1a over the bytes a bare world contributes.
  std::vector<std::uint8_t> bytes;
  // Low byte first, whatever the machine's own byte order: 0x01020304 becomes 04 03 02 01.
  auto i32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  i32(static_cast<std::uint32_t>(world.Tick));
  i32(static_cast<std::uint32_t>(world.NextIdPeek()));
  // The scale goes in as its raw value in eight bytes, also low byte first.
  for (int i = 0; i < 8; ++i)
    bytes.push_back(
        static_cast<std::uint8_t>(static_cast<std::uint64_t>(world.EnemyScale.Raw) >> (8 * i)));
  i32(world.RandomState());
  i32(static_cast<std::uint32_t>(world.Flow().BuiltTick));
  // An empty list still contributes a four-byte zero, so these four add 16 bytes.
  for (int list = 0; list < 4; ++list) i32(0);  // players, enemies, effects, bursts
  i32(0);                                       // hostiles; no deliveries
  i32(0);                                       // pickups
  i32(0);                                       // hazards
  i32(0);                                       // next lava tick
  i32(0);                                       // next strike tick
  i32(0);                                       // grates
  i32(0);                                       // splits; no barrels
  i32(0);                                       // effigies
  i32(0);                                       // orbits
  // An absent part costs one zero byte. With these five the bare world comes to 81 bytes: 24 for
  // the roots above, 52 for the zeros and 5 here.
  for (int absent = 0; absent < 5; ++absent)
    bytes.push_back(0);  // warden, boss, director, run, hub
  std::uint64_t h = net::WorldHash::Offset;
  // FNV-1a mixes the byte in before it multiplies; swapping the two steps gives a different hash.
  // The product wraps at 64 bits, as unsigned arithmetic does.
  for (const std::uint8_t b : bytes) h = (h ^ b) * net::WorldHash::Prime;
  EXPECT_EQ(net::WorldHash::Of(world), h);
}

}  // namespace

namespace {

// Every stored recording is bound to the hash's exact fold: a change of its
// field order, or of what it covers, must fail here and be a deliberate new
// recording format. A populated world: four bots for 3000 ticks of seed 8.
TEST(WorldHash, APopulatedWorldKeepsItsPinnedHash) {
  sim::Simulation simulation(nullptr, 8);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer,
                                          sim::ClassId::Stormcaller, sim::ClassId::Pyromancer};
  simulation.StartRun(8, classes);
  // The seat count must match the four classes above.
  headless::SeatDriver driver(4);
  // The commands are drawn from the world as it stands before each step, so a small change in play
  // feeds into all later ticks and the final hash.
  for (int i = 0; i < 3000; ++i) simulation.Step(driver.Commands(simulation.World()));
  // Fails only if both lists are empty, in which case the pinned value would say little about a
  // populated world.
  EXPECT_FALSE(simulation.World().Enemies.empty() && simulation.World().Effects.empty());
  EXPECT_EQ(net::WorldHash::Of(simulation.World()), 0x8BE77F23773DD618ULL)
      << "the pinned world's hash moved: if play changed on purpose, pin the new value; if the "
         "hash's fold changed, every stored recording no longer verifies";
}

}  // namespace
