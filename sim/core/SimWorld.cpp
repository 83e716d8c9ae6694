/*
 * Builds and restores the world's state and funnels its notifications. New enemies, shots and
 * effects take an id from one rising counter, are appended to their list, and are then announced
 * through Emit, which is why those lists stay in id order and the binary lookups work. The room
 * shape, its flow field, the per-effigy flows and the navigation form one group, and each room
 * method decides which of them to replace. Emit and the label methods store their data first and
 * call the attached observer last. An observer that throws is detached, and the step goes on.
 */
#include "sim/core/SimWorld.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "sim/core/BossHooks.h"
#include "sim/core/EliteElements.h"
#include "sim/core/Errors.h"
#include "sim/core/ISimPresentationObserver.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/records/WaveDirectorRecord.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// Keeps _room from ever being null, so the constructor and SwapRoom can dereference the result at
// once.
std::shared_ptr<const RoomShape> OrEmpty(std::shared_ptr<const RoomShape> room) {
  return room ? std::move(room) : RoomShape::Empty();
}

// The pointer is borrowed from the list's shared record, so it must not be kept past that record's
// removal.
template <class T>
T* FindLinear(const EntityList<T>& list, int id) {
  for (const auto& entry : list)
    if (entry->Id == id) return entry.get();
  return nullptr;
}

// Enemies, effects and shots are kept in id order, so a binary search finds
// them; a list that fell out of order is still searched in full.
template <class T>
T* FindOrdered(const EntityList<T>& list, int id) {
  // An empty list gives hi = -1, which skips the loop and ends in a nullptr from the linear
  // search.
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    const int midId = list[static_cast<std::size_t>(mid)]->Id;
    // With ids 3, 7, 7, 9 the first probe is index 1; a hit at index 2 would step back to 1, so
    // equal neighbours yield the first one, as FindLinear does.
    if (midId == id) {
      while (mid > 0 && list[static_cast<std::size_t>(mid - 1)]->Id == id) --mid;
      return list[static_cast<std::size_t>(mid)].get();
    }
    if (midId < id)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // Every miss also pays for a full scan, so looking up ids that are gone costs linear time.
  return FindLinear(list, id);
}

}  // namespace

// Ordered, so nothing depends on hashing.
struct SimWorld::EffigyFlows {
  std::map<int, std::unique_ptr<FlowField>> ById;
};

// One search gives both the duplicate test and the insertion point. With keys 5 and 9, adding 7
// inserts before 9 and returns true, while adding 9 changes nothing and returns false. Contains
// relies on this order.
bool CastGroupHitSet::Add(std::uint64_t key) {
  const auto at = std::lower_bound(_keys.begin(), _keys.end(), key);
  if (at != _keys.end() && *at == key) return false;
  _keys.insert(at, key);
  return true;
}

bool CastGroupHitSet::Contains(std::uint64_t key) const {
  return std::binary_search(_keys.begin(), _keys.end(), key);
}

// A pool added to SpareRecords needs its line here too, or its released records are not reclaimed.
void SimWorld::SpareRecords::Reclaim() {
  Effects.Reclaim();
  Enemies.Reclaim();
  Hostiles.Reclaim();
  Hazards.Reclaim();
  Deliveries.Reclaim();
  Effigies.Reclaim();
  Orbits.Reclaim();
  Splits.Reclaim();
}

// Members are initialised in the order the class declares them, so _room must stay declared before
// _flow, which dereferences it. The scratch vectors start with four elements, not just capacity
// for four.
SimWorld::SimWorld(std::shared_ptr<const RoomShape> room, int seed)
    : BodyScratch(4),
      StepBodyScratch(4),
      Random(seed),
      _room(OrEmpty(std::move(room))),
      _flow(std::make_unique<FlowField>(*_room)),
      _navigation(std::make_unique<EnemyNavigation>()),
      _effigyFlows(std::make_unique<EffigyFlows>()) {}

// An attached observer must outlive the world or be detached first. One dropped by Fault is not
// called here, since its pointer is already null.
SimWorld::~SimWorld() {
  if (_presentationObserver != nullptr) _presentationObserver->OnWorldGone();
}

SimScalar SimWorld::Time() const { return SimScalar(Tick) * Tuning::TickSeconds; }

// Compares pointers, not contents: an equal copy of the sealed shape does not count, and replacing
// _room through OpenSeals is enough to change the answer.
bool SimWorld::DoorsSealed() const noexcept {
  return Run && Run->Layout && Run->Layout->SealedShape &&
         Run->Layout->SealedShape.get() == _room.get();
}

// In a hub without a run, a counter at 5 jumps once, so the calls return 1073741824, then
// 1073741825. The counter never drops back here, even after a run begins.
int SimWorld::NextId() {
  // Hub entities live above the session ids so the two never meet.
  if (_hub != nullptr && Run == nullptr && _nextId <= HubEntityIdStart - 1)
    _nextId = HubEntityIdStart;
  return _nextId++;
}

// Keeps ids 1 to 4 out of NextId's reach. A counter already at 5 or more is left alone, so
// repeated calls change nothing.
void SimWorld::ReservePlayerIds() noexcept {
  if (_nextId <= 4) _nextId = 5;
}

// Only the lower bound is checked. The caller must pass a value above every id in use, or new
// records would share ids and break the order that FindOrdered expects.
void SimWorld::RestoreNextId(int nextId) {
  if (nextId < 1)
    throw ArgumentOutOfRangeException(
        "nextId", std::to_string(nextId),
        "ids start at 1, so the next id to hand out is never below 1");
  _nextId = nextId;
}

PlayerState& SimWorld::AddPlayer(Vec2 position, AbilityId primary, AbilityId secondary) {
  if (_hub != nullptr && Run == nullptr && _nextId >= HubEntityIdStart)
    throw InvalidOperationException(
        "Late hub players must use their assigned session ID through AddHubPlayer.");
  // Reads the counter directly because NextId would make the jump to the hub range and give the
  // player an entity id.
  const int id = _nextId++;
  return AddPlayer(id, position, primary, secondary);
}

// Neither advances the id counter nor looks for a duplicate; the caller answers for the id. The
// aim point starts one unit along y, so it never coincides with the position. The returned
// reference survives growth of Players, because the list holds pointers.
PlayerState& SimWorld::AddPlayer(int id, Vec2 position, AbilityId primary, AbilityId secondary) {
  auto player = std::make_shared<PlayerState>();
  player->Id = id;
  player->Position = position;
  player->AimPoint = position + Vec2(SimScalar(0), SimScalar(1));
  player->Slots[0] = primary;
  player->Slots[1] = secondary;
  Players.push_back(std::move(player));
  return *Players.back();
}

// All figures are worked out before a record is taken or an id spent, so an exception among them
// leaves the world unchanged.
EnemyState& SimWorld::SpawnEnemy(EnemyKind kind, Vec2 position, EnemyModifier modifier) {
  const EnemyDef& def = EnemyCatalog::Get(kind);
  // Health grows with the party as it stands at spawn time; later arrivals don't alter it. A base
  // of 10 with EnemyScale 2 and three players gives 60, but 20 without a run.
  const int players = Run ? std::max(1, static_cast<int>(Players.size())) : 1;
  // Held at the largest value on floors deep enough to leave the range.
  const SimScalar health =
      SimMath::MultiplyHeld(SimMath::MultiplyHeld(def.Health, EnemyScale), SimScalar(players));

  // The enemy's own Swift and the room's Swift multiply, and bosses get neither. With bonuses of
  // 0.5 and 0.2, a speed of 2 becomes 3 and then 3.6.
  SimScalar speed = def.Speed * SimScalar::One;
  if (!ModifierEffects::IsBoss(kind)) {
    if (modifier == EnemyModifier::Swift) {
      const auto table = Tuning::Table(Tuning::SwiftSpeed);
      speed = def.Speed * (SimScalar::One + Tuning::Tier(table, static_cast<int>(table.size())));
    }
    const int swiftTier =
        ModifierEffects::TierOf(Run ? &Run->Current : nullptr, RoomModifier::Swift);
    if (swiftTier > 0)
      speed = speed * (SimScalar::One + Tuning::Tier(Tuning::Table(Tuning::SwiftSpeed), swiftTier));
  }
  const SimScalar attackDamage = def.Damage * EnemyScale;
  const int intervalTicks = Tuning::Ticks(def.Cooldown);
  const int windUpTicks = Tuning::Ticks(def.WindUp);
  const int price = EnemyCatalog::PriceOf(kind);
  // Taken from the scaled health, so the ward grows with floor scale and party size as well.
  const SimScalar ward =
      modifier == EnemyModifier::Warded ? health * Tuning::WardFraction : SimScalar::Zero;

  auto enemy = Spares.Enemies.Take();
  enemy->Id = NextId();
  enemy->Kind = kind;
  enemy->Position = position;
  enemy->Health = health;
  enemy->MaxHealth = health;
  enemy->Radius = def.Radius;
  enemy->Speed = speed;
  enemy->AttackDamage = attackDamage;
  enemy->AttackIntervalTicks = intervalTicks;
  enemy->Attack = def.Attack;
  enemy->TriggerGap = def.TriggerGap;
  enemy->WindUpTicks = windUpTicks;
  enemy->Price = price;
  enemy->Heavy = def.Heavy;
  enemy->Shielded = def.Shielded;
  enemy->Modifier = modifier;
  // Runs once the basic fields are filled, but before the ward is set and before the enemy is in
  // Enemies, so FindEnemy can't find it yet.
  EliteElements::Assign(*this, *enemy);
  if (modifier == EnemyModifier::Warded) {
    enemy->Ward = ward;
    enemy->MaxWard = ward;
  }
  // Appended before the event goes out, so an observer can already look the enemy up by its id.
  Enemies.push_back(enemy);
  Emit(SimEvent{.Type = SimEventType::EnemySpawned, .Subject = enemy->Id, .Position = position});
  return *enemy;
}

// The direction may have any length, since it is normalized here and speed comes from tuning
// alone.
HostileState& SimWorld::FireShot(int ownerId, Vec2 from, Vec2 direction, SimScalar damage,
                                 int targetId) {
  const Vec2 heading = direction.Normalized();
  auto shot = Spares.Hostiles.Take();
  shot->Id = NextId();
  shot->OwnerId = ownerId;
  shot->Position = from;
  shot->Direction = heading;
  shot->Speed = Tuning::ShotSpeed;
  shot->Radius = Tuning::ShotRadius;
  shot->TargetId = targetId;
  shot->Damage = damage;
  shot->Range = Tuning::ShotRange;
  Hostiles.push_back(shot);
  Emit(SimEvent{.Type = SimEventType::HostileSpawned,
                .Subject = shot->Id,
                .Other = ownerId,
                .Position = from});
  return *shot;
}

// A shard is a shot with target id 0 and its own range. HostileSpawned is emitted inside FireShot,
// before Shard and Range are set, and carries neither.
HostileState& SimWorld::FireShard(int ownerId, Vec2 from, Vec2 direction, SimScalar damage) {
  HostileState& shot = FireShot(ownerId, from, direction, damage, 0);
  shot.Shard = true;
  shot.Range = Tuning::ShardRange;
  return shot;
}

// Null is refused before an id is spent. Any id the caller set is overwritten, and the caller's
// pointer goes on sharing the record with the list.
EffectState& SimWorld::AddEffect(std::shared_ptr<EffectState> effect) {
  if (!effect) throw ArgumentNullException("effect");
  effect->Id = NextId();
  Effects.push_back(effect);
  SimEvent spawned{.Type = SimEventType::EffectSpawned,
                   .Subject = effect->Id,
                   .Other = effect->OwnerId,
                   .Position = effect->Position};
  spawned.Element = effect->Element;
  spawned.Reaction = effect->Reacted;
  spawned.Ability = effect->Source;
  Emit(spawned);
  return *effect;
}

// Players stand in order of arrival, so their ids may run 3, 1, 2 and need the linear search.
PlayerState* SimWorld::FindPlayer(int id) const { return FindLinear(Players, id); }
HazardState* SimWorld::FindHazard(int id) const { return FindLinear(Hazards, id); }
EffigyState* SimWorld::FindEffigy(int id) const { return FindLinear(Effigies, id); }
EnemyState* SimWorld::FindEnemy(int id) const { return FindOrdered(Enemies, id); }
EffectState* SimWorld::FindEffect(int id) const { return FindOrdered(Effects, id); }
HostileState* SimWorld::FindHostile(int id) const { return FindOrdered(Hostiles, id); }

// The new flow is built before any member changes, so if that throws, the old room and flow stay
// paired. Cached effigy flows were derived from the old flow and must go with it.
void SimWorld::SwapRoom(std::shared_ptr<const RoomShape> room) {
  room = OrEmpty(std::move(room));
  auto flow = std::make_unique<FlowField>(*room);
  _room = std::move(room);
  _flow = std::move(flow);
  _effigyFlows->ById.clear();
  // The navigation takes the room now, sizing its grids as the room is
  // built rather than on the fight's first steps; its solids come then.
  _navigation->Refresh(_room, Enemies, {});
}

// Effigy flows and navigation carry over as well; only the shape pointer changes.
void SimWorld::OpenSeals(std::shared_ptr<const RoomShape> room) {
  _room = OrEmpty(std::move(room));
}

// Takes the given flow instead of computing one. Effigy flows are rebuilt on demand from it, and
// unlike SwapRoom this does not refresh the navigation.
void SimWorld::RestoreRoom(std::shared_ptr<const RoomShape> room, std::unique_ptr<FlowField> flow) {
  if (!flow) throw ArgumentNullException("flow");
  _room = OrEmpty(std::move(room));
  _flow = std::move(flow);
  _effigyFlows->ById.clear();
}

// The cache is keyed by id alone and reads the position only on the first call, so a moved effigy
// keeps its old flow until ForgetEffigyFlow. The reference stays valid until that call or a room
// change that clears the cache.
FlowField& SimWorld::EffigyFlow(const EffigyState& effigy) {
  std::map<int, std::unique_ptr<FlowField>>& flows = _effigyFlows->ById;
  auto at = flows.find(effigy.Id);
  if (at == flows.end()) at = flows.emplace(effigy.Id, _flow->ToPoint(effigy.Position)).first;
  return *at->second;
}

void SimWorld::ForgetEffigyFlow(int effigyId) { _effigyFlows->ById.erase(effigyId); }

// The view is cleared before its owner is destroyed, so Director() never returns a dangling
// pointer.
void SimWorld::StopRoom() noexcept {
  _directorView = nullptr;
  _director.reset();
}

// False without a director, so a stopped room does not count as cleared.
bool SimWorld::WavesCleared() const noexcept { return _director && _director->Cleared(); }

// The state is installed before the hook runs, because the hook receives only the world. A null
// state ends the fight and skips the hook.
void SimWorld::RestoreWarden(std::unique_ptr<WardenState> state) {
  Warden = std::move(state);
  if (const auto restored = BossHooks::For(EnemyKind::Warden).Restored; Warden && restored)
    restored(*this);
}

// The hook is chosen by the restored boss's own kind, so Boss must be tested before Kind is read.
void SimWorld::RestoreBoss(std::unique_ptr<BossState> state) {
  Boss = std::move(state);
  if (const auto restored = Boss ? BossHooks::For(Boss->Kind).Restored : nullptr) restored(*this);
}

void SimWorld::RestoreRandomState(std::uint32_t state) { Random.Restore(state); }

void SimWorld::Emit(const SimEvent& event, const std::shared_ptr<const PlayerState>& retiredPlayer,
                    const std::shared_ptr<const EffigyState>& retiredEffigy) {
  Emit(event, retiredPlayer, retiredEffigy, std::nullopt);
}

void SimWorld::Emit(const SimEvent& event, const std::optional<EnemyStrike>& strike) {
  Emit(event, nullptr, nullptr, strike);
}

void SimWorld::Emit(const SimEvent& event, const std::shared_ptr<const PlayerState>& retiredPlayer,
                    const std::shared_ptr<const EffigyState>& retiredEffigy,
                    const std::optional<EnemyStrike>& strike) {
  // The event and its outcome are recorded before the observer is called, so a failing observer
  // can't lose them.
  Events.push_back(event);

  if (RoomOutcome::Includes(event.Type)) {
    // Radius and door lock are captured now, since the hazard or the run may have changed by the
    // time the outcome is read. A hazard that can't be found gives radius zero.
    SimScalar radius = SimScalar::Zero;
    if (event.Type == SimEventType::HazardStruck) {
      if (const HazardState* hazard = FindHazard(event.Subject)) radius = hazard->Radius;
    }
    const bool doorsLocked = event.Type == SimEventType::DoorsOpened && Run && Run->DoorsLocked;
    // The guest needs the shape of a regular enemy's strike, which its caller made.
    RoomOutcomes.emplace_back(Tick, event, radius, retiredEffigy,
                              event.Type == SimEventType::EnemyAttacked ? strike : std::nullopt,
                              doorsLocked);
  }

  // Held in a local because the callback may attach another observer, and Fault must be given the
  // one that threw.
  ISimPresentationObserver* observer = _presentationObserver;
  if (observer == nullptr) return;
  try {
    observer->OnEvent(*this, event, retiredPlayer, retiredEffigy);
  } catch (...) {
    Fault(observer);
  }
}

// The previous observer is not told that it was replaced. Null detaches both pointers, as
// dynamic_cast of null yields null.
void SimWorld::SetPresentationObserver(ISimPresentationObserver* observer) noexcept {
  _presentationObserver = observer;
  _transientObserver = dynamic_cast<ISimTransientPresentationObserver*>(observer);
}

// The label is stored even when nobody listens. An exception here detaches the observer from
// events too, not just from labels.
void SimWorld::AddBurstLabel(const BurstLabel& label) {
  BurstLabels.push_back(label);
  ISimTransientPresentationObserver* observer = _transientObserver;
  if (observer == nullptr) return;
  try {
    observer->OnBurstLabel(*this, label);
  } catch (...) {
    Fault(observer);
  }
}

void SimWorld::AddStrikeLabel(const StrikeLabel& label) {
  StrikeLabels.push_back(label);
  ISimTransientPresentationObserver* observer = _transientObserver;
  if (observer == nullptr) return;
  try {
    observer->OnStrikeLabel(*this, label);
  } catch (...) {
    Fault(observer);
  }
}

// OnFault is called even if the observer has already replaced itself, so it must still be alive at
// that point.
void SimWorld::Fault(ISimPresentationObserver* observer) noexcept {
  // Only the failing observer is detached; one it swapped in stays.
  if (_presentationObserver == observer) {
    _presentationObserver = nullptr;
    _transientObserver = nullptr;
  }
  // An exception leaving this noexcept method would end the program, so one from OnFault is
  // swallowed.
  try {
    observer->OnFault();
  } catch (...) {
  }
}

}  // namespace sim
