#include "sim/core/SimWorld.h"

#include <string>
#include <utility>

#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/ISimPresentationObserver.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/nav/EnemyNavigation.h"
#include "sim/enemies/nav/FlowField.h"
#include "sim/runs/RoomModifiers.h"
#include "sim/runs/EliteElements.h"
#include "sim/core/records/RunState.h"
#include "sim/runs/RunSystem.h"
#include "sim/core/records/HubState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {

namespace {

std::shared_ptr<const RoomShape> OrEmpty(std::shared_ptr<const RoomShape> room) {
  return room ? std::move(room) : RoomShape::Empty();
}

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
  int lo = 0;
  int hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    const int midId = list[static_cast<std::size_t>(mid)]->Id;
    if (midId == id) {
      while (mid > 0 && list[static_cast<std::size_t>(mid - 1)]->Id == id) --mid;
      return list[static_cast<std::size_t>(mid)].get();
    }
    if (midId < id)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return FindLinear(list, id);
}

}  // namespace

SimWorld::SimWorld(std::shared_ptr<const RoomShape> room, int seed)
    : BodyScratch(4),
      StepBodyScratch(4),
      Random(seed),
      _room(OrEmpty(std::move(room))),
      _flow(std::make_unique<FlowField>(*_room)),
      _navigation(std::make_unique<EnemyNavigation>()) {}

SimWorld::~SimWorld() = default;

SimScalar SimWorld::Time() const { return SimScalar(Tick) * Tuning::TickSeconds; }

bool SimWorld::DoorsSealed() const noexcept {
  return Run && Run->Layout && Run->Layout->SealedShape && Run->Layout->SealedShape.get() == _room.get();
}

int SimWorld::NextId() {
  // Hub entities live above the session ids so the two never meet.
  if (_hub != nullptr && Run == nullptr && _nextId <= HubEntityIdStart - 1) _nextId = HubEntityIdStart;
  return _nextId++;
}

void SimWorld::ReservePlayerIds() noexcept {
  if (_nextId <= 4) _nextId = 5;
}

void SimWorld::RestoreNextId(int nextId) {
  if (nextId < 1)
    throw ArgumentOutOfRangeException("nextId", std::to_string(nextId),
                                      "ids start at 1, so the next id to hand out is never below 1");
  _nextId = nextId;
}

PlayerState& SimWorld::AddPlayer(Vec2 position, AbilityId primary, AbilityId secondary) {
  if (_hub != nullptr && Run == nullptr && _nextId >= HubEntityIdStart)
    throw InvalidOperationException("Late hub players must use their assigned session ID through AddHubPlayer.");
  const int id = _nextId++;
  return AddPlayer(id, position, primary, secondary);
}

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

bool SimWorld::RemovePlayer(int playerId) {
  const auto at = std::find_if(Players.begin(), Players.end(),
                               [playerId](const auto& player) { return player->Id == playerId; });
  if (at == Players.end()) return false;
  std::shared_ptr<const PlayerState> avatar = std::move(*at);
  Players.erase(at);
  EffigySystem::RemoveOwnedBy(*this, playerId);
  OrbitSystem::RemoveOwnedBy(*this, playerId);

  Emit(SimEvent{.Type = SimEventType::PlayerLeft, .Subject = playerId, .Position = avatar->Position}, avatar,
       nullptr);

  if (playerId >= 1 && playerId <= EnemyState::SeatCount) {
    const auto seat = static_cast<std::size_t>(playerId - 1);
    for (const auto& enemy : Enemies) {
      enemy->BurnStored[seat] = SimScalar::Zero;
      enemy->BurnTicksLeft[seat] = 0;
      enemy->BurnSources[seat] = AbilityId::None;
    }
  }

  _flow->Rebuild(Players, Tick);

  if (!Run) return true;
  if (RunPlayer* member = Run->For(playerId)) {
    member->Away = true;
    member->Vote = -1;
    member->ReviverId = 0;
    member->ReviveTicks = 0;
    member->RingEnteredTick.fill(0);
    member->ImmuneEndTick = 0;
    member->HeldCharge = avatar->UltimateCooldown;
    member->HeldHealth = avatar->Alive() ? avatar->Health : Tuning::ReviveHealth;
    member->HeldSlots = avatar->Slots;
  }
  // The last member's avatar gone: nobody is left to play the run.
  if (!Run->Over) {
    const bool anyoneHere = std::any_of(Run->Players.begin(), Run->Players.end(),
                                        [this](const auto& m) { return FindPlayer(m->PlayerId) != nullptr; });
    if (!anyoneHere) RunSystem::End(*this, *Run);
  }
  return true;
}

EnemyState& SimWorld::SpawnEnemy(EnemyKind kind, Vec2 position, EnemyModifier modifier) {
  const EnemyDef& def = EnemyCatalog::Get(kind);
  const int players = Run ? std::max(1, static_cast<int>(Players.size())) : 1;
  const SimScalar health = def.Health * EnemyScale * SimScalar(players);

  SimScalar speed = def.Speed * SimScalar::One;
  if (!RoomModifiers::IsBoss(kind)) {
    if (modifier == EnemyModifier::Swift) {
      const auto table = Tuning::Table(Tuning::SwiftSpeed);
      speed = def.Speed *
              (SimScalar::One + Tuning::Tier(table, static_cast<int>(table.size())));
    }
    const int swiftTier =
        RoomModifiers::TierOf(Run ? &Run->Current : nullptr, RoomModifier::Swift);
    if (swiftTier > 0)
      speed = speed * (SimScalar::One + Tuning::Tier(Tuning::Table(Tuning::SwiftSpeed), swiftTier));
  }
  const SimScalar attackDamage = def.Damage * EnemyScale;
  const int intervalTicks = Tuning::Ticks(def.Cooldown);
  const int windUpTicks = Tuning::Ticks(def.WindUp);
  const int price = EnemyCatalog::PriceOf(kind);
  const SimScalar ward =
      modifier == EnemyModifier::Warded ? health * Tuning::WardFraction : SimScalar::Zero;

  auto enemy = std::make_shared<EnemyState>();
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
  EliteElements::Assign(*this, *enemy);
  if (modifier == EnemyModifier::Warded) {
    enemy->Ward = ward;
    enemy->MaxWard = ward;
  }
  Enemies.push_back(enemy);
  Emit(SimEvent{.Type = SimEventType::EnemySpawned, .Subject = enemy->Id, .Position = position});
  return *enemy;
}

HostileState& SimWorld::FireShot(int ownerId, Vec2 from, Vec2 direction, SimScalar damage,
                                 int targetId) {
  const Vec2 heading = direction.Normalized();
  auto shot = std::make_shared<HostileState>();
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
  Emit(SimEvent{
      .Type = SimEventType::HostileSpawned, .Subject = shot->Id, .Other = ownerId, .Position = from});
  return *shot;
}

HostileState& SimWorld::FireShard(int ownerId, Vec2 from, Vec2 direction, SimScalar damage) {
  HostileState& shot = FireShot(ownerId, from, direction, damage, 0);
  shot.Shard = true;
  shot.Range = Tuning::ShardRange;
  return shot;
}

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

PlayerState* SimWorld::FindPlayer(int id) const { return FindLinear(Players, id); }
HazardState* SimWorld::FindHazard(int id) const { return FindLinear(Hazards, id); }
EffigyState* SimWorld::FindEffigy(int id) const { return FindLinear(Effigies, id); }
EnemyState* SimWorld::FindEnemy(int id) const { return FindOrdered(Enemies, id); }
EffectState* SimWorld::FindEffect(int id) const { return FindOrdered(Effects, id); }
HostileState* SimWorld::FindHostile(int id) const { return FindOrdered(Hostiles, id); }

void SimWorld::SwapRoom(std::shared_ptr<const RoomShape> room) {
  room = OrEmpty(std::move(room));
  auto flow = std::make_unique<FlowField>(*room);
  _room = std::move(room);
  _flow = std::move(flow);
  _effigyFlows.clear();
}

void SimWorld::OpenSeals(std::shared_ptr<const RoomShape> room) { _room = OrEmpty(std::move(room)); }

void SimWorld::RestoreRoom(std::shared_ptr<const RoomShape> room, std::unique_ptr<FlowField> flow) {
  if (!flow) throw ArgumentNullException("flow");
  _room = OrEmpty(std::move(room));
  _flow = std::move(flow);
  _effigyFlows.clear();
}

FlowField& SimWorld::EffigyFlow(const EffigyState& effigy) {
  auto at = _effigyFlows.find(effigy.Id);
  if (at == _effigyFlows.end()) at = _effigyFlows.emplace(effigy.Id, _flow->ToPoint(effigy.Position)).first;
  return *at->second;
}

void SimWorld::ForgetEffigyFlow(int effigyId) { _effigyFlows.erase(effigyId); }

void SimWorld::StopRoom() noexcept { _director.reset(); }

void SimWorld::RestoreDirector(const WaveDirectorState* state) {
  _director = state != nullptr ? std::make_unique<WaveDirector>(state) : nullptr;
}

void SimWorld::RestoreRandomState(std::uint32_t state) { Random.Restore(state); }

void SimWorld::Emit(const SimEvent& event, const std::shared_ptr<const PlayerState>& retiredPlayer,
                    const std::shared_ptr<const EffigyState>& retiredEffigy) {
  Events.push_back(event);

  if (RoomOutcome::Includes(event.Type)) {
    SimScalar radius = SimScalar::Zero;
    if (event.Type == SimEventType::HazardStruck) {
      if (const HazardState* hazard = FindHazard(event.Subject)) radius = hazard->Radius;
    }
    const bool doorsLocked = event.Type == SimEventType::DoorsOpened && Run && Run->DoorsLocked;
    // The guest needs the shape of a regular enemy's strike; bosses draw their own.
    std::optional<EnemyStrike> strike;
    if (event.Type == SimEventType::EnemyAttacked) {
      if (const EnemyState* enemy = FindEnemy(event.Subject); enemy != nullptr && !enemy->IsBoss())
        strike.emplace(*enemy, EnemyAttacks::Shape(*enemy, Tick));
    }
    RoomOutcomes.emplace_back(Tick, event, radius, retiredEffigy, strike, doorsLocked);
  }

  ISimPresentationObserver* observer = _presentationObserver;
  if (observer == nullptr) return;
  try {
    observer->OnEvent(*this, event, retiredPlayer, retiredEffigy);
  } catch (...) {
    Fault(observer);
  }
}

void SimWorld::SetPresentationObserver(ISimPresentationObserver* observer) noexcept {
  _presentationObserver = observer;
  _transientObserver = dynamic_cast<ISimTransientPresentationObserver*>(observer);
}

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

void SimWorld::Fault(ISimPresentationObserver* observer) noexcept {
  // Only the failing observer is detached; one it swapped in stays.
  if (_presentationObserver == observer) {
    _presentationObserver = nullptr;
    _transientObserver = nullptr;
  }
  try {
    observer->OnFault();
  } catch (...) {
  }
}

}  // namespace sim
