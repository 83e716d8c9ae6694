// Run entry, arrival and staging: everything that puts a world's one run
// into a given situation between two steps.
#include <algorithm>
#include <string>
#include <utility>

#include "sim/Simulation.h"
#include "sim/combat/Collision.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/practice/PracticeSystem.h"
#include "sim/runs/progression/KitSpec.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

namespace {

// Bounds both the class list of a new run and the ids Arrive accepts, so the two ways into a run
// agree on who can sit.
constexpr int SeatCount = 4;
// Arrival seats closer than the spacing, less a hair for rounding, crowd a player.
constexpr SimScalar ArrivalSlack = SimScalar::FromRaw(0x68DB8);  // 0.0001
// Rings 0 to 4 make a 9 by 9 grid around the spawn, so at most 81 fallback seats are tried.
constexpr int ArrivalRings = 4;

bool IsPractice(const RunState& run) noexcept { return Revival::InPractice(run); }

// Tests only that a run object exists, so a run that is already over still blocks a new one.
void CheckCanStart(const SimWorld& world) {
  if (world.Run != nullptr) throw InvalidOperationException("A run is already going.");
}

// Looks every class up before anything changes, so a bad one leaves the world as it was.
std::vector<const ClassDef*> ClassesToSeat(std::span<const ClassId> classes) {
  if (classes.empty()) throw ArgumentException("A run needs at least one class.", "classes");
  // Ids 1 to 4 are the only seats; a fifth avatar would index past every per-seat table.
  if (classes.size() > static_cast<std::size_t>(SeatCount))
    throw ArgumentException("A run seats at most 4 classes.", "classes");
  std::vector<const ClassDef*> defs;
  defs.reserve(classes.size());
  for (const ClassId cls : classes) defs.push_back(&ClassCatalog::Get(cls));
  return defs;
}

}  // namespace

RunState& Simulation::StartRun(std::shared_ptr<const RoomPoints> arena,
                               std::span<const ClassId> classes) {
  return StartRun(std::move(arena), SkillTree::Full(), classes);
}

RunState& Simulation::StartRun(std::shared_ptr<const RoomPoints> arena,
                               std::shared_ptr<const SkillTree> tree,
                               std::span<const ClassId> classes) {
  CheckCanStart(_world);
  if (arena == nullptr) throw ArgumentNullException("arena");
  if (tree == nullptr) throw ArgumentNullException("tree");
  // Called for its throws alone: the list it returns is dropped, and Seat looks each class up
  // again.
  ClassesToSeat(classes);

  auto run = std::make_unique<RunState>(std::move(arena), std::move(tree));
  run->StartTick = _world.Tick;
  // Bound before the call because the same call moves `run` away, and the order in which arguments
  // are evaluated is not fixed. The tree itself does not move, as the run keeps holding it after
  // it goes into the world.
  const SkillTree& skills = *run->Tree;
  return Seat(std::move(run), skills, classes, false);
}

RunState& Simulation::StartRun(int runSeed, std::span<const ClassId> classes) {
  CheckCanStart(_world);
  ClassesToSeat(classes);

  auto run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  run->Generated = true;
  run->StartTick = _world.Tick;
  run->RunSeed = runSeed;
  // Has to come before Seat, which reads the arena's PlayerSpawn: this run was made with no arena.
  // Generated and RunSeed are set first because the room is built from them.
  RunSystem::BuildRoom(_world, *run);
  const SkillTree& skills = *run->Tree;
  return Seat(std::move(run), skills, classes, true);
}

RunState& Simulation::StartPractice(std::span<const ClassId> classes) {
  CheckCanStart(_world);
  ClassesToSeat(classes);

  auto run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  run->Generated = true;
  run->StartTick = _world.Tick;
  run->RunSeed = Tuning::PracticeRoomSeed;
  // Attached before Seat, which asks whether the run is practice to choose the starting ultimate
  // cooldown.
  run->Practice = std::make_unique<PracticeState>();
  RunSystem::BuildRoom(_world, *run);
  const SkillTree& skills = *run->Tree;
  RunState& seated = Seat(std::move(run), skills, classes, true);
  // Needs the seated players and the run in its final place. `run` is empty after the move, so
  // only `seated` can be used from here on.
  PracticeSystem::Begin(_world, seated);
  return seated;
}

// Takes ownership of a run that no world holds yet. It makes one avatar and one member record per
// class, hands the run to the world, derives each member's build and then enters the room.
// Position i of the class list becomes spread slot i of `count`.
RunState& Simulation::Seat(std::unique_ptr<RunState> run, const SkillTree& tree,
                           std::span<const ClassId> classes, bool alreadyBuilt) {
  const int count = static_cast<int>(classes.size());
  const bool practice = IsPractice(*run);
  for (int i = 0; i < count; ++i) {
    const ClassId cls = classes[static_cast<std::size_t>(i)];
    const ClassDef& def = ClassCatalog::Get(cls);
    PlayerState& player = _world.AddPlayer(
        PlayerSystem::SpreadAround(run->Arena->PlayerSpawn, i, count), def.Basic, AbilityId::None);
    // Practice starts with nothing left to wait for; a normal run starts owing the whole charge.
    player.UltimateCooldown = practice ? SimScalar::Zero : Tuning::UltimateChargeNeeded;

    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = player.Id;
    member->Class = cls;
    member->Ultimate = def.Ultimate;
    member->UltimateRewards = 1;
    // The class's start node is always the first learned one; StageTree rebuilds its list on the
    // same footing.
    member->Learned.push_back(tree.StartFor(cls));
    run->Players.push_back(std::move(member));
  }

  _world.ReservePlayerIds();
  // Refresh and EnterRoom are given the world rather than the run, so the run must already be in
  // place there. Refresh comes first, so the room is entered with builds up to date.
  _world.Run = std::move(run);
  RunState& seated = *_world.Run;
  for (const auto& member : seated.Players) Builds::Refresh(_world, *member);
  RunSystem::EnterRoom(_world, alreadyBuilt);
  return seated;
}

// Serves two cases, told apart by whether the run still has a member record for the id. A newcomer
// gets a fresh record levelled with the party; a returning member keeps its record and takes back
// what was held for it. An id whose avatar is still present is refused, even if that player is
// dead.
PlayerState& Simulation::Arrive(int playerId, ClassId cls) {
  RunState* run = _world.Run.get();
  if (run == nullptr || run->Over) throw InvalidOperationException("No run going to arrive in.");
  if (playerId < 1 || playerId > SeatCount)
    throw ArgumentOutOfRangeException("playerId", "player ids are 1.." + std::to_string(SeatCount));
  if (_world.FindPlayer(playerId) != nullptr)
    throw InvalidOperationException("Player " + std::to_string(playerId) + " is already present.");

  const bool practice = IsPractice(*run);
  RunPlayer* member = run->For(playerId);
  const bool returning = member != nullptr;
  // Checked before anything changes; a returning member keeps its own class.
  const ClassDef& def = ClassCatalog::Get(returning ? member->Class : cls);

  if (!returning) {
    // There is always a first member, since a run cannot start with an empty class list.
    const RunPlayer& first = *run->Players.front();
    auto joined = std::make_unique<RunPlayer>();
    joined->PlayerId = playerId;
    joined->Class = cls;
    joined->Ultimate = def.Ultimate;
    joined->UltimateRewards = practice ? 1 : UltimateRules::RankEarned(*run);
    joined->Level = first.Level;
    joined->Xp = first.Xp;
    // One point for every odd level above 1: level 7 gives 3, for levels 3, 5 and 7. The even
    // levels are the card levels handled below.
    joined->Points = (joined->Level - 1) / 2;
    // The run's total earned, not what another member has left after spending.
    joined->Gold = run->Stats.GoldEarned;
    joined->Learned.push_back(run->Tree->StartFor(cls));
    // Card levels the kit can no longer use paid a point instead.
    const int cardLevels = joined->Level / 2;
    // KitCardsLeft reads the new member, so class, ultimate and learned nodes are filled in before
    // this. At level 7 there are 3 card levels; with room for only 1 card, 1 stays pending and the
    // loop turns the other two into points.
    joined->PendingCards = std::min(cardLevels, Kits::KitCardsLeft(*joined));
    for (int c = joined->PendingCards + 1; c <= cardLevels; ++c) {
      joined->Points += 1;
      // Card level c is player level 2c, so in that example levels 4 and 6 are recorded and the
      // points rise from 3 to 5.
      joined->OverflowLevels.push_back(2 * c);
    }
    // Practice ignores the level arithmetic above and gives a flat single point with no pending
    // cards.
    if (practice) {
      joined->PendingCards = 0;
      joined->Points = 1;
      joined->OverflowLevels.clear();
    }
    run->Players.push_back(std::move(joined));
    // Taken again from the list because `joined` is empty after the move. Members are held by
    // pointer, so the list growing does not move the existing records.
    member = run->Players.back().get();
    Kits::DealHand(_world, *run, *member);
  }

  member->Away = false;
  // The zero position is only a placeholder until PlaceArrival. The avatar is added first, so the
  // player count used there already includes it.
  PlayerState& player = _world.AddPlayer(playerId, Vec2::Zero, def.Basic, AbilityId::None);
  player.UltimateCooldown = practice ? SimScalar::Zero : Tuning::UltimateChargeNeeded;
  // Charge and slots are handed back and then wiped, so they are returned once only. Health has to
  // wait until Refresh below has settled MaxHealth.
  if (returning) {
    player.UltimateCooldown = member->HeldCharge;
    player.Slots = member->HeldSlots;
    member->HeldSlots.fill(AbilityId::None);
    member->HeldCharge = SimScalar::Zero;
  }

  PlaceArrival(player);
  // Set after placement, so the aim lies one unit along +y from the seat finally taken.
  player.AimPoint = player.Position + Vec2(SimScalar(0), SimScalar(1));

  Builds::Refresh(_world, *member);
  // Held health is capped by the maximum just derived: 80 held against a maximum of 70 comes back
  // as 70. Before Refresh the cap would be that of an avatar without its build.
  player.Health = returning ? std::min(member->HeldHealth, player.MaxHealth) : player.MaxHealth;
  member->HeldHealth = SimScalar::Zero;

  // The flow field is built from the player list, so it is redone once the arrival stands on its
  // final seat.
  _world.Flow().Rebuild(_world.Players, _world.Tick);

  // Other tells the two cases apart: 1 for a returning member, 0 for a newcomer.
  _world.Emit(SimEvent{.Type = SimEventType::PlayerArrived,
                       .Subject = playerId,
                       .Other = returning ? 1 : 0,
                       .Position = player.Position});

  // Someone new walking into a shop that is already cleared gets relic offers here; a returning
  // member gets no second round.
  if (!returning && run->Type() == RoomType::Shop && run->Phase == RoomPhase::Cleared)
    RunSystem::OfferRelicsTo(_world, *member);
  return player;
}

void Simulation::PlaceArrival(PlayerState& player) {
  const Vec2 centre = _world.Run->Arena->PlayerSpawn;
  const int count = static_cast<int>(_world.Players.size());

  // The newest spread slot first, then the others in order.
  for (int i = 0; i < count; ++i) {
    // With three players the slots are tried in the order 2, 0, 1.
    const Vec2 seat = PlayerSystem::SpreadAround(centre, (count + i - 1) % count, count);
    if (TryArrivalSeat(player, seat)) return;
  }

  // Fallback when every spread slot is blocked: grid points at spawn spacing, searched outward so
  // the nearest free ring wins. Ring 0 is the spawn itself.
  for (int ring = 0; ring <= ArrivalRings; ++ring) {
    for (int y = -ring; y <= ring; ++y) {
      for (int x = -ring; x <= ring; ++x) {
        // Keeps only the border of the square, as its inside was tried by the smaller rings: ring
        // 2 tests 16 of its 25 points.
        if (std::max(x < 0 ? -x : x, y < 0 ? -y : y) != ring) continue;
        const Vec2 candidate = centre + Vec2(SimScalar(x) * Tuning::PlayerSpawnSpacing,
                                             SimScalar(y) * Tuning::PlayerSpawnSpacing);
        if (TryArrivalSeat(player, candidate)) return;
      }
    }
  }
  throw InvalidOperationException("The party spawn has no clear arrival seat.");
}

// Moves the player to the candidate even when the answer is false; the caller then overwrites the
// position with its next try. On true the player already stands on its seat.
bool Simulation::TryArrivalSeat(PlayerState& player, Vec2 candidate) {
  player.Position = candidate;
  RunSystem::EvictFromSeals(_world, player);
  // Read back after the eviction, which may have shifted the player, so the checks below judge
  // where it really stands.
  const Vec2 p = player.Position;

  Vec2 stop;
  // Sweeps from the spawn to the seat instead of testing the seat alone, so a free spot on the far
  // side of a wall is refused too.
  if (Collision::SweepHitsWall(*_world.Room(), _world.Run->Arena->PlayerSpawn, p,
                               Tuning::PlayerRadius, stop, false))
    return false;

  const SimScalar crowded = Tuning::PlayerSpawnSpacing - ArrivalSlack;
  for (const auto& other : _world.Players) {
    // The arriving avatar is already in the list and would otherwise crowd itself. Dead players do
    // not block a seat.
    if (other->Id == player.Id || !other->Alive()) continue;
    if (Vec2::Distance(other->Position, p) < crowded) return false;
  }
  return true;
}

// All arguments are checked before the run is touched. The run keeps its members; only its place,
// its enemies and its room change.
void Simulation::StageRoom(int floor, int room, const RoomSpec& spec, bool cleared) {
  RunState* run = _world.Run.get();
  if (run == nullptr) throw InvalidOperationException("No run to stage a room in.");
  if (floor < 1)
    throw ArgumentOutOfRangeException("floor",
                                      "Specified argument was out of the range of valid values.");
  if (room < 1 || room > 6)
    throw ArgumentOutOfRangeException("room",
                                      "Specified argument was out of the range of valid values.");

  run->Floor = floor;
  run->Room = room;
  run->Current = spec;

  // Each removed enemy is reported as dead, so a reader of the events does not keep it. This must
  // come before the clear, which destroys the ids and positions being reported.
  for (const auto& enemy : _world.Enemies)
    _world.Emit(SimEvent{
        .Type = SimEventType::EnemyDied, .Subject = enemy->Id, .Position = enemy->Position});
  _world.Enemies.clear();

  // Floor, Room and Current are already set, so the room entered is the staged one; false says it
  // has not been built yet.
  RunSystem::EnterRoom(_world, false);
  if (cleared) {
    _world.StopRoom();
    RunSystem::OpenDoors(_world);
  }
}

void Simulation::StageItem(int playerId, RelicId item, int tier) {
  RunState* run = _world.Run.get();
  if (run == nullptr) throw InvalidOperationException("No run to stage an item in.");
  if (tier < 0 || tier > 3)
    throw ArgumentOutOfRangeException("tier",
                                      "Specified argument was out of the range of valid values.");
  const RelicDef* def = nullptr;
  // The lookup only proves that the relic exists; the definition is not used further.
  if (!RelicCatalog::TryGet(item, def))
    throw ArgumentOutOfRangeException("item",
                                      "Specified argument was out of the range of valid values.");
  RunPlayer* member = run->For(playerId);
  if (member == nullptr)
    throw ArgumentOutOfRangeException("playerId",
                                      "Specified argument was out of the range of valid values.");
  RelicRules::Set(_world, *member, item, tier, true);
}

// Strips the member's abilities and Bolt facets, then replays the kit's own SetKit actions. It
// needs both a member record and a present avatar, while StageItem and StageTree need only the
// record.
void Simulation::StageKit(int playerId, const KitSpec* kit) {
  RunState* run = _world.Run.get();
  if (run == nullptr) throw InvalidOperationException("No run to stage a kit in.");
  if (kit == nullptr) throw ArgumentNullException("kit");
  RunPlayer* member = run->For(playerId);
  PlayerState* player = _world.FindPlayer(playerId);
  if (member == nullptr || player == nullptr)
    throw ArgumentOutOfRangeException("playerId",
                                      "Specified argument was out of the range of valid values.");

  // Rank 0 takes an ability out, which can shorten the spellbook. Walking from the back keeps the
  // indexes still to come valid.
  for (std::size_t i = member->Spellbook.size(); i-- > 0;)
    Kits::Set(_world, *member, *player, member->Spellbook[i], FacetId::None, 0);

  // Taken before the first clear, which may move the second facet up.
  const FacetId boltFacets[2] = {member->Facets[0], member->Facets[1]};
  for (const FacetId facet : boltFacets)
    if (facet != FacetId::None) Kits::Set(_world, *member, *player, AbilityId::Bolt, facet, 0);

  for (const PlayerAction& action : kit->Actions()) {
    if (action.Kind != ActionKind::SetKit) continue;
    // Value packs facet and rank together as facet * 4 + rank, so 14 means facet 3 at rank 2.
    Kits::Set(_world, *member, *player, action.Ability, static_cast<FacetId>(action.Value / 4),
              action.Value % 4);
  }

  // A kit with its own ultimate counts both rewards as given; otherwise the
  // class's ultimate comes back, unless it is already held plainly.
  if (kit->Ultimate != AbilityId::None) {
    UltimateRules::Stage(_world, *member, kit->Ultimate, kit->UltimateFacet, 2);
    return;
  }
  const AbilityId classUltimate = ClassCatalog::Get(member->Class).Ultimate;
  if (classUltimate == member->Ultimate && member->UltimateFacet == 0) return;
  UltimateRules::Stage(_world, *member, classUltimate, kit->UltimateFacet, member->UltimateRewards);
}

// The ids must be in an order in which they could be learned, without the start node, which is
// added here. The list is built on the side, so a bad id throws with the member's tree unchanged.
void Simulation::StageTree(int playerId, const std::vector<int>* nodes) {
  RunState* run = _world.Run.get();
  if (run == nullptr) throw InvalidOperationException("No run to stage a tree in.");
  if (nodes == nullptr) throw ArgumentNullException("nodes");
  RunPlayer* member = run->For(playerId);
  if (member == nullptr)
    throw ArgumentOutOfRangeException("playerId",
                                      "Specified argument was out of the range of valid values.");

  const SkillTree& tree = *run->Tree;
  std::vector<std::int32_t> learned{tree.StartFor(member->Class)};
  learned.reserve(nodes->size() + 1);
  for (const int id : *nodes) {
    const std::string node = "Node " + std::to_string(id);
    if (tree.Get(id) == nullptr) throw ArgumentException(node + " is not in the tree.", "nodes");
    if (std::find(learned.begin(), learned.end(), id) != learned.end())
      throw ArgumentException(node + " is listed twice or is the start.", "nodes");
    // Tested against the nodes accepted so far, so a node listed ahead of the one that leads to it
    // is refused.
    if (!tree.Reachable(id, learned))
      throw ArgumentException(node + " is not reachable from the nodes learned before it.",
                              "nodes");
    learned.push_back(id);
  }
  // Replaces the old tree as a whole, so nodes not listed are forgotten, and the build is then
  // derived anew.
  member->Learned = std::move(learned);
  Builds::Refresh(_world, *member);
}

void Simulation::StopWaves() noexcept { _world.StopRoom(); }

}  // namespace sim
