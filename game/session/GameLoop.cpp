/*
 * Steps a simulation in fixed ticks and gathers what a frame shows or, without a simulation,
 * presents a world whose events come from authority batches. A step saves the old poses, runs the
 * tick and appends its events, labels and ended effects to the frame's lists; the interpolation
 * methods then blend saved and current poses by _alpha. The lists last until ClearFrame opens the
 * next frame. While an event is bound, lookups go to that event's own world instead of the live
 * one.
 */
#include "game/session/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/recording/RunRecorder.h"
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityPresentationBatch.h"
#include "net/authority/guest/AuthorityGameInterpolation.h"
#include "net/authority/guest/AuthorityPresentationResolver.h"
#include "net/authority/guest/IGamePresentationPoses.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace game {

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
// Squared facing lengths at or below this (about 1e-8) have no direction.
constexpr sim::SimScalar kFacingEpsilonSquared = sim::SimScalar::FromRaw(42);
// Presentation ticks may run this far past the world's.
constexpr double kPresentationLead = 3.0;

float TickInterval() { return sim::ToSingle(sim::Tuning::TickSeconds); }

template <class T>
void SortById(std::vector<std::pair<int, T>>& table) {
  std::sort(table.begin(), table.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

// The throw sits inside the conditional, so a null sim is reported before World() could be called
// on it.
GameLoop::GameLoop(sim::Simulation* sim)
    : GameLoop(sim != nullptr ? &sim->World() : throw sim::ArgumentNullException("sim"), sim) {}

// A null sim is allowed here and makes a loop that can only present. Both clocks start as NaN,
// which stands for not set.
GameLoop::GameLoop(sim::SimWorld* world, sim::Simulation* sim)
    : _warningTick(kUnset), _presentationTick(kUnset), _sim(sim), _world(world) {
  if (world == nullptr) throw sim::ArgumentNullException("world");
  // A frame's events, labels and poses are gathered into lists kept from
  // frame to frame; they start with room for a crowded room's frame.
  constexpr std::size_t kFrameEvents = 512;
  constexpr std::size_t kFrameLabels = 64;
  constexpr std::size_t kPoses = 256;
  _events.reserve(kFrameEvents);
  _eventContexts.reserve(kFrameEvents);
  // Holds the output of one step before it joins _events, hence one step's share of the room.
  _tickEvents.reserve(kFrameEvents / MaxStepsPerFrame);
  _burstLabels.reserve(kFrameLabels);
  _strikeLabels.reserve(kFrameLabels);
  _ended.reserve(kFrameLabels);
  _previous.reserve(kPoses);
  _previousFacing.reserve(kPoses);
  _previousShieldOffset.reserve(kPoses / 4);
  _previousAttackPoint.reserve(kPoses / 4);
}

GameLoop::~GameLoop() = default;

std::unique_ptr<GameLoop> GameLoop::Presentation(sim::SimWorld& world) {
  return std::make_unique<GameLoop>(&world, nullptr);
}

void GameLoop::RequireSimulation() const {
  if (_sim == nullptr)
    throw sim::InvalidOperationException("A presentation loop cannot step simulation.");
}

// Reads _sim without a null check, so callers must have passed RequireSimulation. A world without
// a run counts as not over.
bool GameLoop::RunOver() const noexcept {
  const sim::RunState* run = _sim->World().Run.get();
  return run != nullptr && run->Over;
}

// Runs the ticks this frame's time calls for, plus some owed from earlier stalls, and returns how
// many ran. Once the run is over, nothing is owed and the final state is shown as it stands.
int GameLoop::Advance(float deltaTime, const CommandSource& readCommands) {
  RequireSimulation();
  ClearFrame(false);
  if (RunOver()) {
    _owedTicks = 0;
    _stalled = false;
    _alpha = 1.0f;
    return 0;
  }
  const float interval = TickInterval();
  // Beyond 5 ticks a long frame slows the game down rather than bursting:
  // the rest is neither stepped nor owed.
  const int due = std::min(_clock.Advance(deltaTime, interval), MaxStepsPerFrame);
  // Owed ticks get only the steps that the due ones leave free: with 4 of 5 steps due, at most one
  // owed tick is added, however many wait.
  const int extra = std::min(_owedTicks, std::min(MaxCatchUpTicksPerFrame, MaxStepsPerFrame - due));
  bool stalled = false;
  const int stepped = StepUpTo(due + extra, readCommands, stalled);
  if (RunOver()) {
    _owedTicks = 0;
    _stalled = false;
    _alpha = 1.0f;
    return stepped;
  }
  // With nothing owed, 2 ticks due and commands for one, 0 + 2 - 1 = 1 tick is carried over.
  // stepped never exceeds due plus owed, so this does not go negative, and what lies above
  // MaxOwedTicks is dropped.
  _owedTicks = std::min(MaxOwedTicks, _owedTicks + due - stepped);
  if (stalled) {
    // Show the latest state, not a guess ahead of it.
    _stalled = true;
    _alpha = 1.0f;
  } else {
    if (stepped > 0) _stalled = false;
    // The time left over after whole ticks, as a share of one tick, is how far the view moves from
    // the saved poses to the current ones.
    _alpha = std::clamp(_clock.Remainder() / interval, 0.0f, 1.0f);
  }
  return stepped;
}

// Leaves the frame clock alone and is not bound by MaxStepsPerFrame; maxTicks is the only limit
// besides the run's end and missing commands. Owed ticks are forgotten, and _alpha at 1 shows the
// state reached without blending.
int GameLoop::CatchUp(int maxTicks, const CommandSource& readCommands, bool suppressPresentation) {
  RequireSimulation();
  ClearFrame(suppressPresentation);
  _owedTicks = 0;
  bool stalled = false;
  const int stepped = StepUpTo(maxTicks, readCommands, stalled);
  _stalled = false;
  _alpha = 1.0f;
  return stepped;
}

int GameLoop::StepUpTo(int maxTicks, const CommandSource& readCommands, bool& stalled) {
  int stepped = 0;
  // The run is checked before commands are read, so none are taken from the source for a tick that
  // will not run.
  while (stepped < maxTicks && !RunOver()) {
    const std::optional<std::span<const sim::PlayerCommand>> commands = readCommands();
    // No value means the commands are not there yet, and the tick must wait. An empty span is a
    // value and still steps.
    if (!commands.has_value()) {
      stalled = true;
      break;
    }
    StepWith(*commands);
    ++stepped;
  }
  return stepped;
}

void GameLoop::StepWith(std::span<const sim::PlayerCommand> commands) {
  RequireSimulation();
  const auto timing = FrameSpikeProbe::Measure(FrameSpikeProbe::Timing::Simulation);
  sim::SimWorld& world = _sim->World();
  // Handlers run before the poses are saved, so a position they change becomes the start of the
  // blend.
  BeforeStep.Raise(world);
  RememberPositions();
  const std::shared_ptr<RunRecorder> recorder = RunRecorder::For(&world);
  // The recorder gets the commands before the step and the resulting world after it, so these
  // calls must stay on either side of Step.
  if (recorder) recorder->Step(commands);
  _sim->Step(commands, _tickEvents);
  if (recorder) recorder->Stepped(world);
  AppendPresentation(_tickEvents, world.EndedEffects(), world.BurstLabels, world.StrikeLabels);
  AfterStep.Raise(_tickEvents);
}

// Each call replaces the tables, so after a frame of several steps they hold the state just before
// the last one. Blending therefore spans one tick, not the whole frame.
void GameLoop::RememberPositions() {
  const sim::SimWorld& world = *_world;
  _previous.clear();
  _previousFacing.clear();
  _previousShieldOffset.clear();
  _previousAttackPoint.clear();
  // Players, enemies, effects and hostiles share this table, so a lookup relies on their ids being
  // distinct.
  for (const auto& player : world.Players) _previous.emplace_back(player->Id, player->Position);
  for (const auto& enemy : world.Enemies) {
    _previous.emplace_back(enemy->Id, enemy->Position);
    _previousFacing.emplace_back(enemy->Id, enemy->Facing);
    // Shield offsets and charge points are kept only for enemies that have them now. One that
    // appears during the step finds no entry and is shown at its current value.
    if (enemy->Shielded) _previousShieldOffset.emplace_back(enemy->Id, enemy->ShieldOffset);
    if (enemy->WindingUp() && enemy->Attack == sim::AttackKind::Charge)
      _previousAttackPoint.emplace_back(enemy->Id, enemy->AttackPoint);
  }
  for (const auto& effect : world.Effects) _previous.emplace_back(effect->Id, effect->Position);
  for (const auto& shot : world.Hostiles) _previous.emplace_back(shot->Id, shot->Position);
  // Find searches by halves and would miss entries in an unsorted table.
  SortById(_previous);
  SortById(_previousFacing);
  SortById(_previousShieldOffset);
  SortById(_previousAttackPoint);
}

// Also unsets the presentation tick, which then falls back to the world's, so a tick for the new
// frame must be set after this call. The warning tick is kept.
void GameLoop::ClearFrame(bool suppressPresentation) {
  EndPresentationEvent();
  _presentationTick = kUnset;
  _presentationSuppressed = suppressPresentation;
  // PresentationFrameGate tells frames apart by this number.
  ++_frameRevision;
  _hasAuthorityBatch = false;
  _events.clear();
  _eventContexts.clear();
  _burstLabels.clear();
  _strikeLabels.clear();
  _ended.clear();
}

void GameLoop::AppendPresentation(std::span<const sim::SimEvent> events,
                                  std::span<const std::shared_ptr<sim::EffectState>> ended,
                                  std::span<const sim::BurstLabel> bursts,
                                  std::span<const sim::StrikeLabel> strikes) {
  _events.insert(_events.end(), events.begin(), events.end());
  // _eventContexts runs parallel to _events. -1 marks an event without a batch entry, so binding
  // it leaves the live world in use.
  _eventContexts.insert(_eventContexts.end(), events.size(), -1);
  for (const auto& effect : ended) {
    if (effect == nullptr) continue;
    // An effect id appears once per frame; a later ending takes the place of the earlier one.
    const auto same = std::find_if(_ended.begin(), _ended.end(),
                                   [&](const auto& kept) { return kept->Id == effect->Id; });
    if (same != _ended.end())
      *same = effect;
    else
      _ended.push_back(effect);
  }
  _burstLabels.insert(_burstLabels.end(), bursts.begin(), bursts.end());
  _strikeLabels.insert(_strikeLabels.end(), strikes.begin(), strikes.end());
}

// Adds the part of a batch not shown yet, starting at the given indices and after the given tick
// and ordinal. A missing, discontinuous or mismatched batch returns false and leaves the frame as
// it was, still open to another batch; a second accepted one throws.
bool GameLoop::AppendAuthorityPresentation(const net::AuthorityPresentationBatch* batch,
                                           std::int32_t phase, std::int32_t room, int firstEvent,
                                           int firstEnded, int firstBurst, int firstStrike,
                                           bool replaceFrame, std::int32_t afterTick,
                                           std::int32_t afterOrdinal) {
  if (_hasAuthorityBatch)
    throw sim::InvalidOperationException("Only one owned presentation batch per frame.");
  if (batch == nullptr || batch->Discontinuity() || batch->PhaseEpoch != phase ||
      batch->RoomGeneration != room)
    return false;
  // An index equal to its count is valid and simply adds nothing.
  if (firstEvent < 0 || firstEvent > batch->EventCount() || firstEnded < 0 ||
      firstEnded > batch->EndedCount() || firstBurst < 0 || firstBurst > batch->BurstCount() ||
      firstStrike < 0 || firstStrike > batch->StrikeCount())
    throw sim::ArgumentOutOfRangeException("firstEvent",
                                           "A first index lies past the batch's entries.");
  // The copy and its resolver are built for the same limits, so they are replaced together and
  // otherwise reused.
  if (_ownBatch == nullptr || !(_ownBatch->Limits() == batch->Limits())) {
    _ownBatch = std::make_unique<net::AuthorityPresentationBatch>(batch->Limits());
    _resolver = std::make_unique<net::AuthorityPresentationResolver>(batch->Limits(), nullptr);
  }
  // Contexts index into this copy, so events can still be bound after the caller changes or drops
  // its batch.
  batch->CopyTo(_ownBatch.get());
  _eventPhase = phase;
  _eventRoom = room;
  _hasAuthorityBatch = true;
  if (replaceFrame) {
    _events.clear();
    _eventContexts.clear();
    _ended.clear();
    _burstLabels.clear();
    _strikeLabels.clear();
  }
  const net::AuthorityPresentationBatch& own = *_ownBatch;
  for (int i = firstEvent; i < own.EventCount(); ++i) {
    const net::AuthorityPresentationEvent event = own.Event(i);
    if (event.PhaseEpoch != phase || event.RoomGeneration != room) continue;
    // With afterTick 40 and afterOrdinal 2, the event at tick 40 with ordinal 2 is skipped, while
    // ordinal 3 and everything from tick 41 on is kept. Effects and labels below compare the tick
    // alone, so theirs start at 41.
    if (event.Tick < afterTick || (event.Tick == afterTick && event.Ordinal <= afterOrdinal))
      continue;
    _events.push_back(event.Value);
    _eventContexts.push_back(i);
  }
  for (int i = firstEnded; i < own.EndedCount(); ++i) {
    if (own.Ended(i).Tick <= afterTick) continue;
    const sim::EffectState* effect = nullptr;
    if (!_resolver->TryEnded(&own, i, phase, room, effect) || effect == nullptr) continue;
    // The frame keeps its own clone, so _ended does not depend on the effect the resolver handed
    // out.
    std::shared_ptr<sim::EffectState> kept = effect->Clone();
    const auto same = std::find_if(_ended.begin(), _ended.end(),
                                   [&](const auto& entry) { return entry->Id == kept->Id; });
    if (same != _ended.end())
      *same = std::move(kept);
    else
      _ended.push_back(std::move(kept));
  }
  for (int i = firstBurst; i < own.BurstCount(); ++i) {
    if (own.Burst(i).Value.Tick <= afterTick) continue;
    sim::BurstLabel label;
    if (_resolver->TryBurst(&own, i, phase, room, label)) _burstLabels.push_back(label);
  }
  for (int i = firstStrike; i < own.StrikeCount(); ++i) {
    if (own.Strike(i).Value.Tick <= afterTick) continue;
    sim::StrikeLabel label;
    if (_resolver->TryStrike(&own, i, phase, room, label)) _strikeLabels.push_back(label);
  }
  return true;
}

// The previous binding ends first, so an index out of range or an event without a context leaves
// the live world in use. A context that can no longer be resolved throws rather than showing the
// event against the wrong world.
void GameLoop::BindPresentationEvent(int index) {
  EndPresentationEvent();
  if (index < 0 || index >= static_cast<int>(_eventContexts.size())) return;
  const int context = _eventContexts[static_cast<std::size_t>(index)];
  if (context < 0 || _resolver == nullptr) return;
  if (!_resolver->BindWorld(_ownBatch.get(), context, _eventPhase, _eventRoom, _world))
    throw sim::InvalidOperationException("Retained presentation context is no longer valid.");
  _eventWorld = _resolver->EventWorld();
}

void GameLoop::EndPresentationEvent() noexcept { _eventWorld = nullptr; }

const sim::SimWorld* GameLoop::EventWorld() const noexcept { return _eventWorld; }

// While an event is bound, the effect is copied, and retained is handed over for the copy.
// Otherwise the world's own shared pointer is found by address, not by id, so a clone of a live
// effect gives null.
std::shared_ptr<const sim::EffectState> GameLoop::RetainEffectForView(
    const sim::EffectState& source, std::shared_ptr<sim::EffectState>& retained) const {
  if (_eventWorld != nullptr && _resolver != nullptr) {
    retained = _resolver->CopyEffect(&source, std::move(retained));
    return retained;
  }
  for (const auto& effect : _world->Effects)
    if (effect.get() == &source) return effect;
  for (const auto& effect : _world->EndedEffects())
    if (effect.get() == &source) return effect;
  return nullptr;
}

// Seconds since the event's tick, never negative. A batch event from tick 100, with the
// presentation at 103.5 and events shown through 102, is 3.5 ticks old. Other events, and an index
// out of range, count from the world's current tick.
float GameLoop::PresentationEventAge(int index) const {
  double tick = static_cast<double>(_world->Tick);
  if (index >= 0 && index < static_cast<int>(_eventContexts.size())) {
    const int context = _eventContexts[static_cast<std::size_t>(index)];
    if (context >= 0 && _ownBatch != nullptr) tick = _ownBatch->Event(context).Tick;
  }
  const double shown = std::max(PresentationTick(), static_cast<double>(_eventThroughTick));
  return static_cast<float>(std::max(0.0, shown - tick) * sim::ToDouble(sim::Tuning::TickSeconds));
}

void GameLoop::SetGuestPresentationClocks(double motionTick, double warningTick,
                                          std::int32_t eventThroughTick) {
  // Goes first because it may throw, which leaves the other two clocks unchanged.
  SetPresentationTick(motionTick);
  _warningTick = warningTick;
  _eventThroughTick = eventThroughTick;
}

void GameLoop::BeginPresentationFrame(float alpha, bool suppressPresentation) {
  // The poses are taken from the world as it stands now, so its new state has to be applied after
  // this call for there to be any movement to blend.
  RememberPositions();
  ClearFrame(suppressPresentation);
  _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

std::span<const sim::SimEvent> GameLoop::FrameEvents() const noexcept {
  // Suppression hides the events from this reader without emptying the list.
  if (_presentationSuppressed) return {};
  return _events;
}

std::span<const sim::BurstLabel> GameLoop::FrameBurstLabels() const noexcept {
  if (_presentationSuppressed) return {};
  return _burstLabels;
}

std::span<const sim::StrikeLabel> GameLoop::FrameStrikeLabels() const noexcept {
  if (_presentationSuppressed) return {};
  return _strikeLabels;
}

const sim::EffectState* GameLoop::FindEffect(int id) const {
  // A bound event is answered from its own world alone, with no fallback to live or ended effects.
  if (_eventWorld != nullptr) return _eventWorld->FindEffect(id);
  if (const sim::EffectState* live = _world->FindEffect(id)) return live;
  for (const auto& effect : _ended)
    if (effect->Id == id) return effect.get();
  return nullptr;
}

const sim::EnemyState* GameLoop::FindEventEnemy(int id) const {
  return (_eventWorld != nullptr ? _eventWorld : _world)->FindEnemy(id);
}

template <class T>
const T* GameLoop::Find(const PoseTable<T>& table, int id) {
  // Finds the first entry whose id is not below the wanted one, which may belong to a higher id,
  // hence the check that follows.
  const auto at = std::lower_bound(table.begin(), table.end(), id,
                                   [](const auto& entry, int key) { return entry.first < key; });
  if (at == table.end() || at->first != id) return nullptr;
  return &at->second;
}

sim::Vec2 GameLoop::Lerp(sim::Vec2 previous, sim::Vec2 current) const {
  return previous + (current - previous) * sim::FromSingle(_alpha);
}

// A bound event shows its world unblended. Otherwise a pose from PresentationPoses wins over the
// saved one, and an id with neither stays at current. With _alpha at 0.25, a saved x of 4 and a
// current x of 8 give 5.
sim::Vec2 GameLoop::Interpolated(int id, sim::Vec2 current) const {
  if (_eventWorld != nullptr) return current;
  sim::Vec2 posed;
  if (PresentationPoses != nullptr && PresentationPoses->TryPosition(id, posed)) return posed;
  const sim::Vec2* previous = Find(_previous, id);
  return previous != nullptr ? Lerp(*previous, current) : current;
}

sim::Vec2 GameLoop::InterpolatedFacing(int id, sim::Vec2 current) const {
  if (_eventWorld != nullptr) return current;
  sim::Vec2 between;
  if (PresentationPoses == nullptr || !PresentationPoses->TryFacing(id, between)) {
    const sim::Vec2* previous = Find(_previousFacing, id);
    if (previous == nullptr) return current;
    between = Lerp(*previous, current);
  }
  // Blending shortens the vector, so it is normalized again. Opposite facings cancel out halfway,
  // (1, 0) and (-1, 0) giving zero, and then the current facing is used.
  return between.LengthSquared() > kFacingEpsilonSquared ? between.Normalized() : current;
}

sim::Vec2 GameLoop::InterpolatedAttackPoint(int id, sim::Vec2 current) const {
  if (_eventWorld != nullptr) return current;
  sim::Vec2 posed;
  if (PresentationPoses != nullptr && PresentationPoses->TryAttackPoint(id, posed)) return posed;
  const sim::Vec2* previous = Find(_previousAttackPoint, id);
  return previous != nullptr ? Lerp(*previous, current) : current;
}

sim::SimScalar GameLoop::InterpolatedShieldOffset(int id, sim::SimScalar current) const {
  if (_eventWorld != nullptr) return current;
  sim::SimScalar posed;
  if (PresentationPoses != nullptr && PresentationPoses->TryShieldOffset(id, posed)) return posed;
  const sim::SimScalar* previous = Find(_previousShieldOffset, id);
  if (previous == nullptr) return current;
  return *previous + (current - *previous) * sim::FromSingle(_alpha);
}

sim::Vec2 GameLoop::InterpolatedHoundOrb(const sim::HoundOrb& orb, int index) const {
  sim::Vec2 posed;
  // Only this kind of pose source knows volley positions. The cast gives null for another kind or
  // for no source, and the orb's own previous position is blended instead.
  if (const auto* guest = dynamic_cast<const net::AuthorityGameInterpolation*>(PresentationPoses);
      guest != nullptr && guest->TryVolleyPosition(orb, index, posed))
    return posed;
  return Lerp(orb.PreviousPosition, orb.Position);
}

float GameLoop::VisualTick() const noexcept {
  if (_sim != nullptr)
    return static_cast<float>((_eventWorld != nullptr ? _eventWorld : _world)->Tick) + _alpha;
  return static_cast<float>(PresentationTick());
}

// One tick behind VisualTick when simulating, to match poses that blend from the previous tick to
// the current one. At tick 120 with _alpha 0.25, motion is at 119.25 and VisualTick at 120.25.
float GameLoop::MotionTick() const noexcept {
  if (_sim != nullptr) return static_cast<float>(_world->Tick - 1) + _alpha;
  return VisualTick();
}

float GameLoop::WarningTick() const noexcept {
  // The separate warning clock counts only without a simulation and once it has been set.
  if (_sim == nullptr && !std::isnan(_warningTick)) return static_cast<float>(_warningTick);
  return VisualTick();
}

float GameLoop::FriendlyTick() const noexcept {
  if (_sim != nullptr) return VisualTick();
  return static_cast<float>(PresentationTick());
}

double GameLoop::PresentationTick() const noexcept {
  return std::isnan(_presentationTick) ? static_cast<double>(_world->Tick) : _presentationTick;
}

void GameLoop::SetPresentationTick(double tick) {
  // At world tick 100, 103 is accepted and 103.5 throws. Refusing NaN also keeps a caller from
  // setting the value that stands for unset.
  if (!std::isfinite(tick) || tick < 0.0 ||
      tick > static_cast<double>(_world->Tick) + kPresentationLead)
    throw sim::ArgumentOutOfRangeException(
        "tick", "A presentation tick must be finite, not negative, and at most 3 ticks ahead.");
  _presentationTick = tick;
}

// Gives true once per frame of a loop, so work behind the gate does not repeat when several
// callers ask. Another loop counts as a new frame even if its revision is the same.
bool PresentationFrameGate::TryTake(const GameLoop* loop) noexcept {
  if (loop == nullptr) return false;
  if (loop == _loop && loop->FrameRevision() == _revision) return false;
  _loop = loop;
  _revision = loop->FrameRevision();
  return true;
}

}  // namespace game
