#pragma once
// Turns frame time into simulation ticks and holds, for the current frame,
// what the views read: the events, ended effects and labels of every tick
// stepped in the frame, the poses before the last tick (for interpolation)
// and the clocks the views draw at. One per scene; the scene's runner owns
// the simulation and steps the loop once a frame; views only read it.
//
// A loop that simulates owns a Simulation; a presentation-only loop shows a
// world it never steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "game/session/TickAccumulator.h"
// The confirmed lists a guest's views read whole.
#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EnemyAttackDecl.h"

namespace sim {
class Simulation;
class SimWorld;
struct EffectState;
struct EnemyState;
struct HoundOrb;
}  // namespace sim

namespace net {
class AuthorityPresentationBatch;
class AuthorityPresentationResolver;
class IGamePresentationPoses;
}  // namespace net

namespace game {

// The commands of the next tick, or none while that list is not complete.
using CommandSource = std::function<std::optional<std::span<const sim::PlayerCommand>>()>;

// Subscribers called in the order added; removal by the id Add answered.
template <class... Args>
class LoopHooks {
 public:
  int Add(std::function<void(Args...)> hook) {
    _hooks.emplace_back(++_last, std::move(hook));
    return _last;
  }
  void Remove(int id) {
    std::erase_if(_hooks, [id](const auto& entry) { return entry.first == id; });
  }
  void Raise(Args... args) const {
    for (const auto& [id, hook] : _hooks) hook(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> _hooks;
  int _last = 0;
};

class GameLoop {
 public:
  static constexpr int MaxStepsPerFrame = 5;
  static constexpr int MaxCatchUpTicksPerFrame = 2;
  static constexpr int MaxOwedTicks = 5;

  // Throws ArgumentNullException ("sim") for a null simulation.
  explicit GameLoop(sim::Simulation* sim);
  // The simulation may be null (a presentation-only loop); a null world
  // throws ArgumentNullException ("world").
  GameLoop(sim::SimWorld* world, sim::Simulation* sim);
  static std::unique_ptr<GameLoop> Presentation(sim::SimWorld& world);

  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  // Steps the ticks the frame time makes due (at most 5, up to 2 of them
  // owed by earlier frames); answers how many were stepped.
  int Advance(float deltaTime, const CommandSource& readCommands);
  // Steps up to maxTicks at once, without the accumulator.
  int CatchUp(int maxTicks, const CommandSource& readCommands, bool suppressPresentation);
  // Exactly one tick with the given commands.
  void StepWith(std::span<const sim::PlayerCommand> commands);
  // Throws InvalidOperationException on a presentation-only loop.
  void RequireSimulation() const;

  void ClearFrame(bool suppressPresentation);
  void AppendPresentation(std::span<const sim::SimEvent> events,
                          std::span<const std::shared_ptr<sim::EffectState>> ended,
                          std::span<const sim::BurstLabel> bursts,
                          std::span<const sim::StrikeLabel> strikes);
  // Copies one authority batch into the frame: the events of its phase and
  // room after (afterTick, afterOrdinal), its ended effects and labels after
  // afterTick, each from its first index. False, with nothing changed, for a
  // null batch, a discontinuity or another phase or room. Throws
  // InvalidOperationException for a second batch in one frame and
  // ArgumentOutOfRangeException ("firstEvent") for a start past a count.
  bool AppendAuthorityPresentation(const net::AuthorityPresentationBatch* batch, std::int32_t phase,
                                   std::int32_t room, int firstEvent, int firstEnded,
                                   int firstBurst, int firstStrike, bool replaceFrame,
                                   std::int32_t afterTick, std::int32_t afterOrdinal);
  // Binds the retained world of a frame event taken from an authority batch
  // while a view handles it; a raw event stays unbound.
  void BindPresentationEvent(int index);
  void EndPresentationEvent() noexcept;
  // The bound event's retained world, else null.
  const sim::SimWorld* EventWorld() const noexcept;
  // The record a view keeps of an effect it shows. While an event is bound,
  // a copy into the view's retained instance (reused when given), since the
  // resolver overwrites the bound world's objects when it decodes the slot
  // again; unbound, the live or ended record of the world shared as it is,
  // else none.
  std::shared_ptr<const sim::EffectState> RetainEffectForView(
      const sim::EffectState& source, std::shared_ptr<sim::EffectState>& retained) const;
  // Seconds since the frame event's tick, by the later of the presentation
  // tick and the tick through which batches were taken.
  float PresentationEventAge(int index) const;
  // The frame's event indices into the owned batch; -1 for a raw event.
  std::span<const int> EventContexts() const noexcept { return _eventContexts; }
  // The frame's own copy of the authority batch; null before the first.
  const net::AuthorityPresentationBatch* OwnedBatch() const noexcept { return _ownBatch.get(); }
  void BeginPresentationFrame(float alpha, bool suppressPresentation);
  void RememberPositions();

  // Empty while presentation is suppressed.
  std::span<const sim::SimEvent> FrameEvents() const noexcept;
  // Whether or not presentation is suppressed.
  std::span<const sim::SimEvent> BookkeepingEvents() const noexcept { return _events; }
  std::span<const sim::BurstLabel> FrameBurstLabels() const noexcept;
  std::span<const sim::StrikeLabel> FrameStrikeLabels() const noexcept;

  // The live effect, else one that ended during this frame, else null.
  const sim::EffectState* FindEffect(int id) const;
  const sim::EnemyState* FindEventEnemy(int id) const;

  sim::Vec2 Interpolated(int id, sim::Vec2 current) const;
  // A facing whose interpolation passes through zero shows the new facing.
  sim::Vec2 InterpolatedFacing(int id, sim::Vec2 current) const;
  sim::Vec2 InterpolatedAttackPoint(int id, sim::Vec2 current) const;
  sim::SimScalar InterpolatedShieldOffset(int id, sim::SimScalar current) const;
  // A storm orb by its index in the Hound's volley: on a guest the host's
  // interpolated volley pose when there is one.
  sim::Vec2 InterpolatedHoundOrb(const sim::HoundOrb& orb, int index) const;

  float VisualTick() const noexcept;
  // Poses are drawn one tick behind the latest state.
  float MotionTick() const noexcept;
  float WarningTick() const noexcept;
  float FriendlyTick() const noexcept;
  double PresentationTick() const noexcept;
  // Throws ArgumentOutOfRangeException ("tick") for NaN, a negative or
  // infinite tick, or one more than 3 past the world's.
  void SetPresentationTick(double tick);
  void ResetPresentationBaseline() noexcept { ++_presentationGeneration; }
  // Guest: the buffered motion tick, the unbuffered warning tick and the
  // last tick of the batches taken.
  void SetGuestPresentationClocks(double motionTick, double warningTick,
                                  std::int32_t eventThroughTick);
  std::int32_t EventThroughTick() const noexcept { return _eventThroughTick; }

  // Guest poses; null on a simulating loop. Not owned.
  const net::IGamePresentationPoses* PresentationPoses = nullptr;
  // Guest only, written when a new host state was applied.
  std::int64_t ConfirmedBaselineGeneration = 0;
  std::int32_t ConfirmedStateSequence = 0;
  std::int32_t ConfirmedRoomGeneration = 0;
  // The state client's lists, refilled in place with each state; null
  // before the first.
  const std::vector<net::ConfirmedEffectEnd>* ConfirmedEffectEnds = nullptr;
  const std::vector<net::ConfirmedRoomOutcome>* ConfirmedRoomOutcomes = nullptr;

  bool OwnsSimulation() const noexcept { return _sim != nullptr; }
  sim::Simulation* Sim() const noexcept { return _sim; }
  sim::SimWorld& World() const noexcept { return *_world; }

  int OwedTicks() const noexcept { return _owedTicks; }
  bool Stalled() const noexcept { return _stalled; }
  float Alpha() const noexcept { return _alpha; }
  bool PresentationSuppressed() const noexcept { return _presentationSuppressed; }
  std::int64_t FrameRevision() const noexcept { return _frameRevision; }
  std::int64_t PresentationGeneration() const noexcept { return _presentationGeneration; }
  const TickAccumulator& Clock() const noexcept { return _clock; }

  // The events of the last tick stepped.
  const std::vector<sim::SimEvent>& TickEvents() const noexcept { return _tickEvents; }
  // Raised with the world about to be stepped, then with the tick's events.
  LoopHooks<sim::SimWorld&> BeforeStep;
  LoopHooks<std::span<const sim::SimEvent>> AfterStep;

 private:
  // Ids are unique across players, enemies, effects and shots, so one table
  // serves them all. Sorted by id once filled; reused from tick to tick.
  template <class T>
  using PoseTable = std::vector<std::pair<int, T>>;
  template <class T>
  static const T* Find(const PoseTable<T>& table, int id);

  bool RunOver() const noexcept;
  // Steps until maxTicks, the run's end or a missing list; sets stalled.
  int StepUpTo(int maxTicks, const CommandSource& readCommands, bool& stalled);
  sim::Vec2 Lerp(sim::Vec2 previous, sim::Vec2 current) const;

  std::vector<sim::SimEvent> _events;
  std::vector<int> _eventContexts;
  std::unique_ptr<net::AuthorityPresentationBatch> _ownBatch;
  std::unique_ptr<net::AuthorityPresentationResolver> _resolver;
  const sim::SimWorld* _eventWorld = nullptr;
  std::int32_t _eventPhase = 0;
  std::int32_t _eventRoom = 0;
  bool _hasAuthorityBatch = false;
  double _warningTick;
  std::int32_t _eventThroughTick = -1;
  std::vector<sim::BurstLabel> _burstLabels;
  std::vector<sim::StrikeLabel> _strikeLabels;
  PoseTable<sim::Vec2> _previous;
  PoseTable<sim::Vec2> _previousFacing;
  PoseTable<sim::SimScalar> _previousShieldOffset;
  PoseTable<sim::Vec2> _previousAttackPoint;
  std::vector<std::shared_ptr<sim::EffectState>> _ended;
  std::vector<sim::SimEvent> _tickEvents;
  double _presentationTick;
  TickAccumulator _clock;
  int _owedTicks = 0;
  bool _stalled = false;
  bool _presentationSuppressed = false;
  float _alpha = 0.0f;
  std::int64_t _frameRevision = 0;
  std::int64_t _presentationGeneration = 0;
  sim::Simulation* _sim;
  sim::SimWorld* _world;
};

// Lets a reader take each frame of a loop exactly once; a new loop is
// always taken.
class PresentationFrameGate {
 public:
  bool TryTake(const GameLoop* loop) noexcept;

 private:
  const GameLoop* _loop = nullptr;
  std::int64_t _revision = -1;
};

}  // namespace game
