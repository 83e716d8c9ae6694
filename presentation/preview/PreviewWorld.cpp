/*
 * Stages a small private scene of one caster, up to two allies and some dummies, and replays it in
 * a loop. The constructor builds it once and Reset puts it back to its starting state, at the end
 * and again whenever Advance finds the loop over or a restart requested. Advance then lets the
 * game loop step, which calls back into ReadCommands for the players' input. Script ticks count
 * from _loopStart, because the world's own tick is never rewound, and stage positions are offsets
 * from _origin.
 */
#include "presentation/preview/PreviewWorld.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <utility>

#include "sim/Simulation.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/SimulationDiagnostics.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/runs/RunSystem.h"

namespace presentation {

using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;

// Health of a dummy whose stage value is below 1.
const SimScalar PreviewWorld::Tanky = SimScalar(100000);
const SimScalar PreviewWorld::Arrived = sim::FromSingle(0.3f);

namespace {

// Coinciding points have no direction to normalise, so they answer +y.
Vec2 UnitTowards(Vec2 from, Vec2 to) {
  const Vec2 d = to - from;
  return d.LengthSquared() > SimScalar::Zero ? d.Normalized() : Vec2(SimScalar(0), SimScalar(1));
}

// Slot n is bit n: slot 0 gives 1, slot 3 gives 8.
Buttons SlotButton(int slot) { return static_cast<Buttons>(1 << slot); }

// Swaps the process-wide profiling hooks out for one step and back, also
// when the step throws.
class DetachedDiagnostics {
 public:
  DetachedDiagnostics()
      : _observer(std::exchange(sim::SimulationDiagnostics::Observer, nullptr)),
        _operations(std::exchange(sim::SimulationDiagnostics::OperationObserver, nullptr)) {}
  ~DetachedDiagnostics() {
    sim::SimulationDiagnostics::Observer = std::move(_observer);
    sim::SimulationDiagnostics::OperationObserver = std::move(_operations);
  }
  DetachedDiagnostics(const DetachedDiagnostics&) = delete;
  DetachedDiagnostics& operator=(const DetachedDiagnostics&) = delete;

 private:
  std::function<void(sim::SimProfilePhase)> _observer;
  std::function<void(sim::SimProfileOperation, bool)> _operations;
};

}  // namespace

// Picks from the classes other than the caster's, in list order, wrapping on i. For a Cryomancer,
// ally 0 is a Pyromancer, ally 1 a Stormcaller and ally 2 a Pyromancer again.
sim::ClassId PreviewWorld::AllyClass(sim::ClassId caster, int i) {
  std::array<sim::ClassId, 2> others{};
  int n = 0;
  for (sim::ClassId c :
       {sim::ClassId::Pyromancer, sim::ClassId::Cryomancer, sim::ClassId::Stormcaller})
    if (c != caster && n < 2) others[static_cast<std::size_t>(n++)] = c;
  return others[static_cast<std::size_t>(i % n)];
}

PreviewWorld::PreviewWorld(PreviewStage stage, Vec2 origin, int playerId)
    : _stage(std::move(stage)), _origin(origin) {
  _sim = std::make_unique<sim::Simulation>(sim::RoomShape::Empty(), 1);
  sim::SimWorld& world = _sim->World();
  // Must come before StartRun creates the players. The caster's real id is read back from the run
  // below.
  world.RestoreNextId(playerId);

  const std::array<Vec2, 1> enemySpawns{_origin + _stage.Aim};
  const Vec2 exit = _origin + _stage.Aim + Vec2(SimScalar(0), SimScalar(40));
  auto points = std::make_shared<const sim::RoomPoints>(_origin + _stage.Caster,
                                                        std::span<const Vec2>(enemySpawns), exit);

  // Two allies plus the caster fill MaxMembers, which is also what _commands reserves.
  const int allies = _stage.Allies ? std::min(static_cast<int>(_stage.Allies->size()), 2) : 0;
  std::vector<sim::ClassId> classes{_stage.Class};
  for (int i = 0; i < allies; ++i) classes.push_back(AllyClass(_stage.Class, i));
  sim::RunState& run = _sim->StartRun(points, sim::SkillTree::Full(), classes);

  const bool ultimate = _stage.IsUltimate();
  // Tier 1 stays on floor 1, tier 2 gives 4 * 2 + 1 = 9 and tier 3 gives 13.
  const int floor = _stage.UltimateTier < 2 ? 1 : 4 * _stage.UltimateTier + 1;
  // A copy, so the argument stays the same even if staging the room rewrites run.Current.
  const sim::RoomSpec spec = run.Current;
  _sim->StageRoom(floor, 1, spec, !ultimate);
  if (ultimate) _sim->StopWaves();

  _playerId = world.Run->Players.front()->PlayerId;
  for (int i = 1; i <= allies; ++i)
    _allyIds.push_back(world.Run->Players[static_cast<std::size_t>(i)]->PlayerId);
  // Entry 0 is the caster's next waypoint, entry i + 1 that of ally i.
  _routeAt.assign(static_cast<std::size_t>(allies + 1), 0);

  if (_stage.Kit) _sim->StageKit(_playerId, &*_stage.Kit);
  if (!_stage.Learned.empty()) _sim->StageTree(_playerId, &_stage.Learned);

  for (const auto& member : world.Run->Players) {
    sim::PlayerState* avatar = world.FindPlayer(member->PlayerId);
    if (avatar == nullptr) continue;
    // The Lifeline preview needs a caster that can lose health; Reset refills it each loop.
    if (member->PlayerId == _playerId && _stage.Facet == sim::FacetId::Lifeline) continue;
    avatar->InvulnerableEndTick = INT_MAX;
  }

  if (const sim::PlayerState* caster = world.FindPlayer(_playerId)) {
    const auto slotOf = [caster](sim::AbilityId ability) {
      for (int slot = 0; slot < 4; ++slot)
        if (caster->Slots[static_cast<std::size_t>(slot)] == ability) return slot;
      return -1;
    };
    // A cast that is in no slot falls back to slot 0, while a missing follow-up keeps -1 and is
    // never pressed.
    _castSlot = std::max(0, slotOf(_stage.Cast));
    if (_stage.Then != sim::AbilityId::None) _thenSlot = slotOf(_stage.Then);
  }

  // _dummies stays parallel to the stage's list; Reset uses one index for both.
  if (_stage.Dummies)
    for (std::size_t i = 0; i < _stage.Dummies->size(); ++i)
      _dummies.push_back(Spawn((*_stage.Dummies)[i], static_cast<int>(i)));

  // The loop keeps a pointer to the simulation. _sim is declared before _loop, so the loop is
  // destroyed first.
  _loop = std::make_unique<game::GameLoop>(_sim.get());
  _commands.reserve(MaxMembers);
  Reset();
}

// Defined here because the header only forward-declares Simulation, and unique_ptr needs the full
// type to delete it.
PreviewWorld::~PreviewWorld() = default;

sim::SimWorld& PreviewWorld::World() const noexcept { return _sim->World(); }

const sim::RunPlayer* PreviewWorld::Member() const {
  const auto& run = _sim->World().Run;
  return run && !run->Players.empty() ? run->Players.front().get() : nullptr;
}

int PreviewWorld::LoopTick() const noexcept { return _sim->World().Tick - _loopStart; }

// The per-target health wins over FoeHealth where it has an entry. With FoeHealth 50 and targets
// {0, 30}, dummy 0 gets Tanky, dummy 1 gets 30 and dummy 2 gets 50.
int PreviewWorld::Spawn(Vec2 at, int index) {
  sim::EnemyState& e =
      World().SpawnEnemy(sim::EnemyKind::Runner, _origin + at, sim::EnemyModifier::None);
  e.Speed = sim::FromSingle(_stage.EnemySpeed);
  e.AttackDamage = _stage.EnemiesAttack ? SimScalar(1) : SimScalar(0);
  if (!_stage.EnemiesAttack) e.NextAttackTick = INT_MAX;
  int h = _stage.FoeHealth;
  if (_stage.FoeHealthByTarget && index < static_cast<int>(_stage.FoeHealthByTarget->size()))
    h = (*_stage.FoeHealthByTarget)[static_cast<std::size_t>(index)];
  const SimScalar health = h < 1 ? Tanky : SimScalar(h);
  e.Health = health;
  e.MaxHealth = health;
  return e.Id;
}

// Restart ends everyone's effects; the reset of an ultimate ends just the caster's.
void PreviewWorld::EndEffects(bool onlyCaster) {
  for (const auto& effect : World().Effects)
    if (!effect->Dead && (!onlyCaster || effect->OwnerId == _playerId))
      effect->End(sim::EndReason::OwnerGone);
}

// Restores the actors in place instead of rebuilding the world. New persistent state that a
// preview can change needs clearing here, or it leaks into the next loop.
void PreviewWorld::Reset() {
  sim::SimWorld& world = World();
  _loopStart = world.Tick;
  // With no button remembered as held, the first press of the new loop counts as a fresh one.
  _previous = sim::PlayerCommand();
  std::fill(_routeAt.begin(), _routeAt.end(), 0);

  sim::RunSystem::EndLingeringAreas(world);
  sim::RunSystem::EndPendingBursts(world);
  sim::EffigySystem::Clear(world);
  sim::OrbitSystem::Clear(world);

  const Vec2 casterAt = _origin + _stage.Caster;
  for (std::size_t i = 0; i < _dummies.size(); ++i) {
    const Vec2 at = (*_stage.Dummies)[i];
    sim::EnemyState* e = world.FindEnemy(_dummies[i]);
    // A dead dummy is replaced under a new id, so DummyIds can change between loops. A survivor
    // keeps its id and is healed.
    if (e == nullptr || e->Health <= SimScalar::Zero) {
      _dummies[i] = Spawn(at, static_cast<int>(i));
      e = world.FindEnemy(_dummies[i]);
    }
    if (e == nullptr) continue;
    e->Health = e->MaxHealth;
    e->FreezeEndTick = 0;
    e->BrittleEndTick = 0;
    // For SharpEdge, dummies 0, 2, 4 and so on start chilled for 30 ticks beside unchilled
    // neighbours.
    e->ChillEndTick = _stage.Facet == sim::FacetId::SharpEdge && i % 2 == 0 ? world.Tick + 30 : 0;
    e->BrandEndTick = 0;
    e->StunEndTick = 0;
    e->BrandEffect = SimScalar::Zero;
    e->Position = _origin + at;
    e->Facing = UnitTowards(e->Position, casterAt);
    // Dummies that move may have been caught mid-behaviour, so they go back to Idle without attack
    // data or taunt.
    if (_stage.EnemySpeed > 0.0f) {
      sim::EnemyAi::Enter(world, *e, sim::StateId::Idle, -1);
      sim::EnemyAi::ClearAttackData(*e);
      e->TauntTargetId = 0;
    }
  }

  sim::PlayerState* caster = world.FindPlayer(_playerId);
  if (caster == nullptr) return;
  if (_stage.IsUltimate()) {
    EndEffects(true);
    caster->TempestEndTick = 0;
    caster->TempestTargetId = 0;
    caster->TempestStreak = 0;
    caster->UltimateCooldown = SimScalar::Zero;
  }
  if (_stage.Facet == sim::FacetId::Lifeline) caster->Health = caster->MaxHealth;
  sim::CastingSystem::EndChannel(world, *caster, false);
  // Position and aim come first, since the facing is computed from both.
  caster->Position = casterAt;
  caster->AimPoint = _origin + _stage.Aim;
  caster->Facing = UnitTowards(caster->Position, caster->AimPoint);
  caster->DashCharges = 2;
  caster->DashEndTick = 0;
  // Cooldowns left from the last loop would otherwise hold back the scripted cast.
  caster->CooldownReadyTick.fill(0);
  caster->FrostwindCooldownRemainders = 0;

  for (std::size_t i = 0; i < _allyIds.size(); ++i) {
    sim::PlayerState* ally = world.FindPlayer(_allyIds[i]);
    if (ally == nullptr) continue;
    const auto& route = (*_stage.Allies)[i];
    // The first route point is the ally's start, which is why Steer is told to begin at point 1.
    // An empty route leaves the ally where it stands.
    if (!route.empty()) ally->Position = _origin + route.front();
    ally->CooldownReadyTick[0] = 0;
    ally->FrostwindCooldownRemainders = 0;
  }
}

// The loop length is checked once per call, before stepping. From tick 89 of 90, a call that
// yields three ticks runs on to 92 and the next call resets.
void PreviewWorld::Advance(float seconds) {
  if (_restart) {
    EndEffects(false);
    Reset();
  } else if (LoopTick() >= _stage.LoopTicks) {
    Reset();
  }
  _restart = false;
  const DetachedDiagnostics detached;
  _loop->Advance(seconds, [this]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return ReadCommands();
  });
}

// Answers a unit move towards the next waypoint, or zero once the route is done. The index only
// moves forward within a loop, and points closer than Arrived are skipped, several in one call if
// need be.
Vec2 PreviewWorld::Steer(int who, const std::vector<Vec2>* route, int k, int first) {
  const sim::PlayerState* avatar = World().FindPlayer(who);
  if (avatar == nullptr || route == nullptr) return Vec2::Zero;
  int& at = _routeAt[static_cast<std::size_t>(k)];
  at = std::max(at, first);
  const SimScalar arrived = Arrived * Arrived;
  while (at < static_cast<int>(route->size())) {
    const Vec2 d = _origin + (*route)[static_cast<std::size_t>(at)] - avatar->Position;
    if (d.LengthSquared() > arrived) return d.Normalized();
    ++at;
  }
  return Vec2::Zero;
}

std::span<const sim::PlayerCommand> PreviewWorld::ReadCommands() {
  const sim::SimWorld& world = World();
  // The tick about to be stepped, so the first one after a reset is 1.
  const int t = world.Tick + 1 - _loopStart;
  const bool ultimate = _stage.IsUltimate();
  const Buttons b = ultimate ? Buttons::Ultimate : SlotButton(_castSlot);

  Buttons held = Buttons::None;
  // CastTick 3 with HoldTicks 2 holds the button on ticks 3 and 4. RecastTick 0 means no second
  // press; RecastTick 40 presses on 40, 41 and 42.
  if ((_stage.CastTick <= t && t < _stage.CastTick + _stage.HoldTicks) ||
      (_stage.RecastTick > 0 && _stage.RecastTick <= t && t < _stage.RecastTick + RecastPress))
    held |= b;
  // In a 90 tick loop the follow-up is released from tick 66 on, leaving the last 24 ticks to
  // settle.
  const int settled = _stage.LoopTicks - PreviewStage::Settle;
  if (_thenSlot >= 0 && _stage.ThenTick <= t && t < settled) held |= SlotButton(_thenSlot);
  if (_stage.DashTick > 0 && t == _stage.DashTick) held |= Buttons::Dash;

  sim::RecastIntents recasts = _previous.Recasts;
  const sim::PlayerState* caster = world.FindPlayer(_playerId);
  if (!ultimate) {
    const bool pressed = sim::HasAny(held & b);
    // The recast target is chosen on the tick the button goes down, carried through _previous
    // while it is held, and cleared on release.
    if (pressed && !sim::HasAny(_previous.Held & b) && caster != nullptr)
      recasts = recasts.With(_castSlot, sim::RecastRules::TargetId(&world, caster, _castSlot));
    else if (!pressed)
      recasts = recasts.With(_castSlot, 0);
  }

  const Vec2 move =
      t < _stage.RouteTick || !_stage.Route ? Vec2::Zero : Steer(_playerId, &*_stage.Route, 0, 0);
  _previous =
      sim::PlayerCommand(_playerId, move, _origin + _stage.Aim, held, std::nullopt, recasts);
  _commands.clear();
  _commands.push_back(_previous);

  for (std::size_t i = 0; i < _allyIds.size(); ++i) {
    const int id = _allyIds[i];
    const Vec2 allyMove = t < _stage.AllyTick
                              ? Vec2::Zero
                              : Steer(id, &(*_stage.Allies)[i], static_cast<int>(i) + 1, 1);
    const sim::PlayerState* ally = world.FindPlayer(id);
    // Allies aim four units ahead of their movement, or of their facing when they stand still.
    Vec2 aim = _origin;
    if (ally != nullptr) {
      const Vec2 heading = allyMove == Vec2::Zero ? ally->Facing : allyMove;
      aim = ally->Position + heading * SimScalar(4);
    }
    const Buttons allyHeld =
        _stage.Facet == sim::FacetId::Frostwind && t < settled ? Buttons::Primary : Buttons::None;
    _commands.emplace_back(id, allyMove, aim, allyHeld, std::nullopt, sim::RecastIntents());
  }
  return _commands;
}

}  // namespace presentation
