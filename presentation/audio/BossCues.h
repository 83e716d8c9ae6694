#pragma once
// The four boss fights' own cue rules. Each sits in front of the general map,
// layers its sounds against the boss's wind-ups and claims the events whose
// general cues would be wrong for a boss (deaths, staggers, rift moves).
#include <span>
#include <string_view>
#include <vector>

#include "presentation/audio/CueMap.h"
#include "presentation/kit/CueCall.h"
#include "sim/core/SimEvent.h"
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

class WardenCueMap final : public BossCueMap {
 public:
  WardenCueMap();
  void BeginFrame(std::span<const sim::SimEvent> events, const sim::SimWorld* world) override;
  bool For(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into) override;
  void Reset() override;

 private:
  void WindUp(const sim::SimEvent& e, const sim::SimWorld& world, std::vector<CueCall>& into);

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

 private:
  void Note(const sim::SimWorld* world);
  bool Known(int id) const noexcept;
  void WindUp(const sim::SimEvent& e, const sim::SimWorld& world, std::vector<CueCall>& into);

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

 private:
  void Note(const sim::SimWorld* world);
  bool Known(int id) const noexcept;
  void Moment(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into);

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

 private:
  bool Mapped(const sim::SimEvent& e, const sim::SimWorld* world, std::vector<CueCall>& into);

  std::vector<int> _hounds;
  bool _pageStruck = false;
};

}  // namespace presentation
