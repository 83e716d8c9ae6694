#pragma once
// The Lich's one-off effects, fired from events and edges, never every
// frame: blink departures and arrivals, ice erupting along shattered frost,
// rings of spikes where a patch is struck, bursts on entering particular
// states, the opening's three beats, and mist or glints on rift and phase
// changes. A plain object owned by the Lich view, which lends it what the
// bursts draw with and where its body and hands are.
#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/LichState.h"

namespace sim {
struct AiState;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace presentation {

class BossAttackVfx;
class LichFrostView;
class LichGraveSpikes;
class LichPuffs;
struct EffectLibrary;

class LichOneOffs {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  using ShakeCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier)>;
  // A state entered, or a beat reached, later than this fires nothing.
  static constexpr float EnterLate = 0.25f;
  static constexpr int EruptSpikes = 170;
  static constexpr int EruptBursts = 16;
  static constexpr float EruptSpacing = 0.9f;
  static constexpr float EruptBurstEvery = 3.5f;

  // What the view lends: the effect library with the frost impact, the
  // attack effects that own the impacts, the grave spikes, the puffs, the
  // frost floor, the impact and shake callbacks, and where the body and its
  // hands are this frame.
  struct Lent {
    const EffectLibrary* Effects = nullptr;
    BossAttackVfx* Vfx = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    LichPuffs* Puffs = nullptr;
    LichFrostView* Frost = nullptr;
    const ImpactCallback* OnImpact = nullptr;
    const ShakeCallback* OnShake = nullptr;
    platform::Vector3 Body{0.0f};
    platform::Vector3 Hands{0.0f};
  };

  // Seconds into the opening of its three beats: rising, risen, the cast.
  static const std::array<float, 3>& IntroBeatAt();
  // The ends of a patch's centre line and its length.
  static float Centreline(const sim::FrostPatch& patch, sim::Vec2& a, sim::Vec2& b);

  void Reserve();
  // The rift and phase the first frame found, so they fire nothing.
  void Settle(bool inRift, int phase);
  // A blink's stage 1 leaves the body at bodyAt, stage 2 arrives at at.
  void Blinked(const Lent& lent, int stage, sim::Vec2 bodyAt, sim::Vec2 at);
  // Ice along the shattered frost, spread evenly over the whole chain.
  void Erupt(const Lent& lent);
  void PatchShattered(const Lent& lent, sim::Vec2 at, float radius);
  void Entered(const Lent& lent, const sim::EnemyState& body, const sim::AiState& clock,
               float since);
  // True on the frame the opening's cast beat lands, which flares the body.
  bool IntroBeats(const Lent& lent, const sim::EnemyState& body, float since);
  void Edges(const Lent& lent, const sim::BossState& state, bool inRift);

  int IntroBeat() const noexcept { return _introBeat; }

 private:
  static void HeavyImpact(const Lent& lent, sim::Vec2 at, float height, float scale);

  sim::StateId _stateSeen{};
  int _stateStartSeen = std::numeric_limits<int>::min();
  int _introBeat = -1;
  std::vector<sim::FrostPatch> _erupted;
  bool _wasInRift = false;
  int _phaseSeen = 0;
};

}  // namespace presentation
