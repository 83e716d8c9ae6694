/*
 * Plans a room's fight, copies it to and from a snapshot, and answers how much of it remains. In a
 * normal room the drawn orders enter _toWarn at construction, while forced kinds and modifier
 * extras rest in _elites until their wave starts and are then copied across; warned orders move on
 * to _pending and from there into the world. A boss room plans nothing up front: StartAdds fills
 * _toWarn later. The order of draws decides the roster, so moving a planning step changes the
 * enemies a seed gives.
 */
#include "sim/runs/waves/WaveDirector.h"

#include <algorithm>
#include <string>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyState.h"

namespace sim {

WaveDirector::WaveDirector(int room, std::span<const Vec2> spawnPoints, SimRandom& random,
                           int floor, const RoomSpec& spec, bool boss, int startTick) {
  _spawnPoints.assign(spawnPoints.begin(), spawnPoints.end());
  _room = room;
  _floor = floor;
  if (boss) {
    // The adds are planned at the boss's phase changes, from the world's
    // generator; the roster generator stays untouched.
    _budgets = {0};
    // Kept apart from _budgets, because IsBoss looks for _budgets being exactly {0}; WaveBudgets
    // then hands out this list instead. ReserveAdds reads it, so it is filled first.
    _bossBudgets = sim::WaveBudgets::BudgetsFor(room, floor);
    _wave = 0;
    _waveStartTick = 0;
    ReserveAdds();
    return;
  }

  _budgets = sim::WaveBudgets::BudgetsFor(room, floor);
  _waveStartTick = startTick;
  const int last = static_cast<int>(_budgets.size()) - 1;

  // The floor-1 room where a kind opens always holds one of it.
  if (floor == 1)
    for (const EnemyDef& def : EnemyCatalog::All())
      if (def.Weight > 0 && def.UnlockRoom >= 2 && def.UnlockRoom == room) Force(def.Kind, last);

  // baseline[w]: the enemies the wave holds before the modifier extras.
  std::vector<int> baseline(_budgets.size());
  // Force has already taken its price from _budgets, so the draw spends only what is left.
  // ElitesIn must count before AddModifiers appends extras to the same _elites list: 5 drawn kinds
  // and 1 forced one make a baseline of 6.
  for (std::size_t w = 0; w < _budgets.size(); ++w) {
    const int wave = static_cast<int>(w);
    const std::vector<EnemyKind> kinds = WaveRoster::Fill(room, floor, _budgets[w], random);
    for (const EnemyKind kind : kinds) _toWarn.push_back(Order{kind, false, wave});
    baseline[w] = static_cast<int>(kinds.size()) + ElitesIn(wave);
  }

  WaveRoster::AddModifiers(_elites, baseline, spec, room, floor, random, 0);
  // Every planned enemy is queued and then warned of in turn, the elites
  // joining the queue as their waves start: room for all of them here, so
  // the fight's spawns grow neither list.
  const std::size_t planned = _toWarn.size() + _elites.size();
  _toWarn.reserve(planned);
  _pending.reserve(planned);
}

WaveDirector::WaveDirector(const WaveDirectorState* state) {
  if (state == nullptr) throw ArgumentNullException("state");
  if (!state->SpawnPoints) throw ArgumentNullException("state", "a director's spawn points");
  if (!state->Budgets) throw ArgumentNullException("state", "a director's wave budgets");
  if (!state->Elites || !state->ToWarn || !state->Pending)
    throw ArgumentNullException("state", "a director's orders");

  _room = state->Room;
  _floor = state->Floor;
  _spawnPoints = *state->SpawnPoints;
  _budgets = *state->Budgets;
  // IsBoss reads _budgets, so this has to follow that copy. The snapshot does not carry the adds'
  // budgets; they are worked out again from room and floor.
  if (IsBoss()) _bossBudgets = sim::WaveBudgets::BudgetsFor(_room, _floor);
  _elites = *state->Elites;
  _toWarn = *state->ToWarn;
  _pending = *state->Pending;
  _nextPoint = state->NextPoint;
  _cleared = state->Cleared;
  _wave = state->Wave;
  _waveStartTick = state->WaveStartTick;
  if (IsBoss()) ReserveAdds();
}

WaveDirectorState WaveDirector::Capture() const {
  WaveDirectorState state;
  CaptureInto(state);
  return state;
}

void WaveDirector::CaptureInto(WaveDirectorState& state) const {
  state.Room = _room;
  state.Floor = _floor;
  state.Wave = _wave;
  state.WaveStartTick = _waveStartTick;
  state.Cleared = _cleared;
  state.NextPoint = _nextPoint;
  state.SpawnPoints = _spawnPoints;
  state.Budgets = _budgets;
  state.Elites = _elites;
  state.ToWarn = _toWarn;
  state.Pending = _pending;
}

// Pays for the kind out of the wave's budget: a price of 3 in a budget of 10 leaves 7 to draw
// with. The check comes first, so a kind that does not fit leaves both the budget and _elites as
// they were.
void WaveDirector::Force(EnemyKind kind, int wave) {
  const int price = EnemyCatalog::PriceOf(kind);
  int& budget = _budgets[static_cast<std::size_t>(wave)];
  if (price > budget)
    throw InvalidOperationException("a forced " + ToString(kind) + " (" + std::to_string(price) +
                                    ") does not fit the last wave's budget (" +
                                    std::to_string(budget) + ")");
  _elites.push_back(Order{kind, false, wave});
  budget -= price;
}

WaveOrder WaveDirector::FixedOrderAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= _elites.size()) detail::ThrowIndexOutOfRange();
  return _elites[static_cast<std::size_t>(i)];
}

int WaveDirector::ElitesIn(int wave) const noexcept {
  int count = 0;
  for (const Order& order : _elites)
    if (order.Wave == wave) ++count;
  return count;
}

WaveOrder WaveDirector::QueuedOrderAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= _toWarn.size()) detail::ThrowIndexOutOfRange();
  return _toWarn[static_cast<std::size_t>(i)];
}

WaveDirector::WarnedSpawn WaveDirector::WarnedSpawnAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= _pending.size()) detail::ThrowIndexOutOfRange();
  const Pending& p = _pending[static_cast<std::size_t>(i)];
  return WarnedSpawn{p.Order.Kind, p.Point, p.AppearTick, p.Order.OrbitalDrop};
}

// In a boss room this can be 0 while QueuedCount is not, when only later waves of adds remain;
// Step uses that gap to begin the next one.
int WaveDirector::PendingCount() const noexcept {
  int count = static_cast<int>(_pending.size());
  for (const Order& order : _toWarn)
    if (order.Wave <= _wave) ++count;
  return count;
}

int WaveDirector::EliteValue(int wave) const {
  int value = 0;
  for (const Order& order : _elites)
    if (order.Wave == wave) value += EnemyCatalog::PriceOf(order.Kind);
  return value;
}

// An order sits in _toWarn, then in _pending, then in the world as an enemy, so summing the three
// counts it once at whatever stage it has reached.
int WaveDirector::LivingValue(const SimWorld& world, int wave) const {
  int value = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && enemy->Wave == wave) value += enemy->Price;
  for (const Order& order : _toWarn)
    if (order.Wave == wave) value += EnemyCatalog::PriceOf(order.Kind);
  for (const Pending& pending : _pending)
    if (pending.Order.Wave == wave) value += EnemyCatalog::PriceOf(pending.Order.Kind);
  return value;
}

void WaveDirector::PreparationValue(const SimWorld& world, int& total, int& remaining) const {
  total = 0;
  remaining = 0;
  if (_wave < 0) return;
  const std::span<const int> budgets = WaveBudgets();
  // A restored state is checked by its reader; an out-of-range wave counts no budget.
  if (static_cast<std::size_t>(_wave) < budgets.size())
    total = budgets[static_cast<std::size_t>(_wave)];
  total += EliteValue(_wave);
  remaining = LivingValue(world, _wave);
}

void WaveDirector::PreparationCounts(KindCounts& counts, int throughWave) const noexcept {
  counts.fill(0);
  for (const Order& order : _toWarn)
    if (order.Wave <= throughWave) CountPreparation(counts, order.Kind);
  for (const Pending& pending : _pending)
    if (pending.Order.Wave <= throughWave) CountPreparation(counts, pending.Order.Kind);
  // StartWave has already copied the fixed orders of started waves into _toWarn, so counting them
  // here too would double them.
  for (const Order& order : _elites)
    if (order.Wave <= throughWave && order.Wave > _wave) CountPreparation(counts, order.Kind);
}

// Splits the waves at half, rounded down: with 5 waves, change 1 plans waves 0 and 1, and change 2
// plans 2 to 4. With a single wave, change 1 finds an empty range and returns, and change 2 takes
// the wave.
void WaveDirector::StartAdds(SimWorld& world, int phaseChange) {
  if (!IsBoss() || (phaseChange != 1 && phaseChange != 2)) return;
  const int half = WaveCount() / 2;
  const int first = phaseChange == 1 ? 0 : half;
  const int end = phaseChange == 1 ? half : WaveCount();
  if (first >= end) return;

  const std::span<const int> budgets = WaveBudgets();
  _baseline.assign(static_cast<std::size_t>(end - first), 0);
  for (int w = first; w < end; ++w) {
    WaveRoster::FillInto(_room, _floor, budgets[static_cast<std::size_t>(w)], world.Random, _drawn);
    for (const EnemyKind kind : _drawn) _toWarn.push_back(Order{kind, false, w});
    _baseline[static_cast<std::size_t>(w - first)] = static_cast<int>(_drawn.size());
  }
  const RoomSpec spec = world.Run != nullptr ? world.Run->Current : RoomSpec();
  // The extras go straight to _toWarn, not _elites, because BeginWave copies no fixed orders.
  // _baseline starts at index 0, so first is passed to turn its positions back into wave numbers.
  WaveRoster::AddModifiers(_toWarn, _baseline, spec, _room, _floor, world.Random, first);
  // Each add is warned of in turn: room for them all ahead of the spawns.
  _pending.reserve(_pending.size() + _toWarn.size());
  BeginWave(world, first);
}

// Sizes the lists for the worst case: budgets 6 and 9 with a cheapest price of 2 allow 3 and 4
// draws, so most is 7 and widest is 4. The extras' bound is doubled because each phase change runs
// AddModifiers separately, with its own minimum of one per modifier.
void WaveDirector::ReserveAdds() {
  int most = 0;
  int widest = 0;
  for (const int budget : _bossBudgets) {
    const int drawn = WaveRoster::MostDrawn(budget);
    most += drawn;
    widest = std::max(widest, drawn);
  }
  // Both phases' adds may be queued or warned at once.
  const auto orders = static_cast<std::size_t>(most + 2 * WaveRoster::MostExtras(most));
  _toWarn.reserve(orders);
  _pending.reserve(orders);
  _drawn.reserve(static_cast<std::size_t>(widest));
  _baseline.reserve(_bossBudgets.size());
}

// Unlike StartWave, copies no fixed orders and chooses no orbital drops. _wave is set before the
// event goes out, since EmitWaveStarted reads it: wave 0 of 3 is announced as 1 of 3.
void WaveDirector::BeginWave(SimWorld& world, int wave) {
  _wave = wave;
  _waveStartTick = world.Tick;
  EmitWaveStarted(world);
}

void WaveDirector::EmitWaveStarted(SimWorld& world) const {
  world.Emit(SimEvent{.Type = SimEventType::WaveStarted,
                      .Subject = _wave + 1,
                      .Other = WaveCount(),
                      .Position = Vec2::Zero});
}

}  // namespace sim
