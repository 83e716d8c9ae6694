#pragma once
// The four boss fights' own cue rules. Each sits in front of the general map,
// layers its sounds against the boss's wind-ups and claims the events whose
// general cues would be wrong for a boss (deaths, staggers, rift moves).
#include <span>
#include <string_view>
#include <vector>

#include "presentation/audio/CueMap.h"
#include "presentation/audio/CueRows.h"
#include "presentation/kit/CueCall.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class SimWorld;
struct BossState;
}  // namespace sim

namespace presentation {

// Call builders shared by the boss maps: positional, owner 0, no extra gain.
namespace BossCalls {
void Add(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
         float delay = 0.0f);
// Aligned so the clip ends windUp seconds on; cancelled with its source.
void Swell(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
           float windUp, int source);
void Strike(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float pitch,
            float delay, int source);
// A wind-up's row: its swell ending windUp seconds on and its strikes
// landing then, all cancelled with their source.
void WindUp(std::vector<CueCall>& into, const cue_rows::WindUpRow<sim::BossAttack>& row,
            sim::Vec2 at, float windUp, int source);
void Bed(std::vector<CueCall>& into, std::string_view key, sim::Vec2 at, float delay, float hold,
         int source);

// The id sets the maps keep.
bool Has(const std::vector<int>& ids, int id) noexcept;
void Remember(std::vector<int>& ids, int id);
// The world's boss record when it is of that kind.
const sim::BossState* BossOf(const sim::SimWorld* world, sim::EnemyKind kind) noexcept;
// The rift's closing sounds just before it shuts.
float RiftCloseDelay();
}  // namespace BossCalls

// One event as a boss map's row hears it.
struct BossHeard {
  const sim::SimEvent& E;
  const sim::SimWorld* World;
  std::vector<CueCall>& Into;
};

// A boss map's row: an event type it maps and the function that does;
// true claims the event from the general map.
template <class Owner>
struct BossCueRow {
  sim::SimEventType Type;
  bool (Owner::*Map)(const BossHeard&);
};

class WardenCueMap final : public BossCueMap {
 public:
  WardenCueMap();
  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) override;
  bool For(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) override;
  void Reset() override;

  // The events it maps, in the event types' order.
  struct Rows;

 private:
  void WindUp(const sim::SimEvent& e, const sim::SimWorld& world, std::vector<CueCall>& into);
  bool Claim(const BossHeard& h);
  bool Died(const BossHeard& h);
  bool ShardHurt(const BossHeard& h);
  bool WindUp(const BossHeard& h);
  bool ShardSpawned(const BossHeard& h);
  bool ShardEnded(const BossHeard& h);
  bool HazardStruck(const BossHeard& h);
  bool PhaseChanged(const BossHeard& h);
  bool Attuned(const BossHeard& h);
  bool Staggered(const BossHeard& h);
  bool Stepped(const BossHeard& h);
  bool WindowTick(const BossHeard& h);
  bool RiftClosing(const BossHeard& h);
  bool HoldMoment(const BossHeard& h);

  std::vector<int> _shards;
  std::vector<int> _deadWardens;
  float _stepOut = 0.0f;
  bool _shardEnded = false;
  bool _shardHurt = false;
};

class ForgeCueMap final : public BossCueMap {
 public:
  static constexpr float SweepWhooshPeakSeconds = 0.28f;

  ForgeCueMap();

  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) override;
  bool For(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) override;
  void Reset() override;

  static void SweepWhoosh(float windUp, float degrees, float& delay, float& pitch) noexcept;

  // The events it maps, in the event types' order.
  struct Rows;

 private:
  void Note(const sim::SimWorld* world);
  bool Known(int id) const noexcept;
  void WindUp(const sim::SimEvent& e, const sim::SimWorld& world, std::vector<CueCall>& into);
  bool Spawned(const BossHeard& heard);
  bool Died(const BossHeard& heard);
  bool WindUp(const BossHeard& heard);
  bool HazardStruck(const BossHeard& heard);
  bool PhaseChanged(const BossHeard& heard);
  bool Staggered(const BossHeard& heard);
  bool Rising(const BossHeard& heard);
  bool Sank(const BossHeard& heard);
  bool WindowTick(const BossHeard& heard);
  bool Vented(const BossHeard& heard);
  bool RiftClosing(const BossHeard& heard);
  bool ExhaustBurst(const BossHeard& heard);

  std::vector<int> _forges;
  std::vector<int> _deadForges;
  std::vector<int> _anvils;
  bool _flared = false;
};

class LichCueMap final : public BossCueMap {
 public:
  LichCueMap();
  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) override;
  bool For(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) override;
  void Reset() override;

  // The events it maps, in the event types' order.
  struct Rows;

 private:
  void Note(const sim::SimWorld* world);
  bool Known(int id) const noexcept;
  void Moment(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into);
  bool Spawned(const BossHeard& heard);
  bool Died(const BossHeard& heard);
  bool WindUp(const BossHeard& heard);
  bool PhaseChanged(const BossHeard& heard);
  bool Staggered(const BossHeard& heard);
  bool Rising(const BossHeard& heard);
  bool Sank(const BossHeard& heard);
  bool Blinked(const BossHeard& heard);
  bool WindowTick(const BossHeard& heard);
  bool RiftClosing(const BossHeard& heard);
  bool Moment(const BossHeard& heard);

  std::vector<int> _liches;
  std::vector<int> _deadLiches;
  bool _pulsed = false;
  int _tornadoEndTick = 0;
};

class HoundCueMap final : public BossCueMap {
 public:
  HoundCueMap();
  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) override;
  bool For(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) override;
  void Reset() override;

  // The events it maps, in the event types' order.
  struct Rows;

 private:
  bool Mapped(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into);
  bool Claim(const BossHeard& heard);
  bool WindUp(const BossHeard& heard);
  bool Attacked(const BossHeard& heard);
  bool PhaseChanged(const BossHeard& heard);
  bool Staggered(const BossHeard& heard);
  bool Rising(const BossHeard& heard);
  bool Sank(const BossHeard& heard);
  bool Charged(const BossHeard& heard);
  bool Dazed(const BossHeard& heard);
  bool Toppled(const BossHeard& heard);
  bool WindowTick(const BossHeard& heard);
  bool RiftClosing(const BossHeard& heard);
  bool PursuitZap(const BossHeard& heard);
  bool WallImpact(const BossHeard& heard);
  bool BookSummoned(const BossHeard& heard);
  bool ZoneMoment(const BossHeard& heard);

  std::vector<int> _hounds;
  bool _pageStruck = false;
};

}  // namespace presentation
