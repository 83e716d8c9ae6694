#pragma once
// The Warden's death on its own body: the kneel, six blasts, the cores
// popping one after another, the heart's swell and the burst into shards,
// 2.8 s in all. A plain object owned by the Warden view, drawn once a frame
// through the view's body look and its shards part after the view has died.
#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/RenderTypes.h"
#include "presentation/kit/FeedbackRules.h"
#include "sim/core/Vec2.h"

namespace presentation {

class WardenView;

class WardenDeath {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;

  // Blast offsets from the body (x, y, z) with their sizes, the seconds
  // after death each goes off, and the burst's shard counts.
  static constexpr std::array<platform::Vector4, 6> Blasts{{{-1.9f, 3.5f, 0.3f, 1.0f},
                                                            {1.6f, 2.3f, 0.5f, 1.1f},
                                                            {0.2f, 2.9f, -0.4f, 1.0f},
                                                            {-2.3f, 1.6f, 0.2f, 1.15f},
                                                            {1.0f, 0.9f, 0.4f, 1.2f},
                                                            {0.0f, 3.7f, 0.0f, 2.2f}}};
  static constexpr std::array<float, 6> BlastTimes{0.3f, 0.7f, 1.05f, 1.4f, 1.7f, 2.0f};
  static constexpr int ShardSmall = 90;
  static constexpr int ShardMedium = 22;
  static constexpr int ShardBig = 8;
  static constexpr float Seconds = 2.8f;
  static constexpr float BurstSeconds = 2.4f;

  // Starts the death where `view` stands now, kneeling its model from
  // `modelRest`; false when already dead. `onImpact` is the view's own
  // callback, so a discard that drops it silences the death too; `smoke`
  // is the blasts' smoke template (empty: none). Both outlive the death.
  bool Start(WardenView& view, platform::Quaternion modelRest, const ImpactCallback& onImpact,
             const std::string& smoke);
  // `time` is the view clock.
  void Draw(float time);
  // Whether core `k` was lit in the last live frame; the lit ones flare as
  // they pop.
  void Lit(std::size_t k, bool lit) {
    if (k < _lit.size()) _lit[k] = lit;
  }

  bool Dead() const noexcept { return _dead; }
  int BlastsFired() const noexcept { return _blasts; }
  bool BurstDone() const noexcept { return _burst; }
  platform::Vector3 Position() const noexcept { return _position; }
  std::array<bool, 3> LitAtDeath() const noexcept { return _lit; }

 private:
  void DrawBlasts(float t);
  void DrawCores(float t, float time);
  void DrawHeart(float t, platform::Color seam);
  void Burst();
  void Impact(FeedbackRules::ShakeTier tier, float seconds) const;

  WardenView* _view = nullptr;
  const ImpactCallback* _onImpact = nullptr;
  const std::string* _smoke = nullptr;
  platform::Quaternion _modelRest{1.0f, 0.0f, 0.0f, 0.0f};
  std::array<bool, 3> _lit{};
  bool _dead = false;
  float _at = 0.0f;
  platform::Vector3 _position{0.0f};
  sim::Vec2 _sim{};
  int _blasts = 0;
  bool _burst = false;
};

}  // namespace presentation
