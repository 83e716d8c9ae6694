#pragma once
// Smooth motion on a guest whose world only changes when a host state
// arrives: after each applied state it captures a pose of every moving
// thing into a short history, and answers pose queries at a fractional
// render tick by mixing the two captured frames around it, or carrying
// moving things on for up to 3 ticks past the newest frame. The guest's own
// predicted caster replaces its captured pose. Everything is allocated at
// construction; a capture allocates nothing.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameFrame.h"
#include "net/authority/guest/IGamePresentationPoses.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct HoundOrb;
}  // namespace sim

namespace net {

class AuthorityGameInterpolation final : public IGamePresentationPoses {
 public:
  static constexpr int MaxExtrapolationTicks = 3;
  enum Kind : std::uint8_t {
    Player = 1,
    Enemy = 2,
    Effect = 3,
    Hostile = 4,
    BossMotion = 5,
    VolleyOrb = 6
  };
  enum Flag : std::uint8_t { Eligible = 1, Facing = 2, Shield = 4, Attack = 8 };

  struct Pose {
    std::int64_t Id = 0;
    std::int32_t SnapTick = 0;
    std::uint8_t Kind = 0;
    std::uint8_t Flags = 0;
    sim::Vec2 Position{};
    sim::Vec2 Facing{};
    sim::Vec2 AttackPoint{};
    sim::SimScalar ShieldOffset{};
  };
  struct Pair {
    Pose A;
    Pose B;
    float Weight = 0;
  };

  // ArgumentOutOfRangeException("maxActors") for actors outside 1 to 2^26,
  // history outside 2 to 64 or a discontinuity that is not above 0.
  AuthorityGameInterpolation(int maxActors, int historyFrames, float discontinuityMetres);

  bool TryCapture(const sim::SimWorld* world, std::int32_t epoch, std::int32_t sequence,
                  AuthorityGameFailure& failure, bool resetHistory,
                  const std::vector<ConfirmedEffectEnd>* effectEnds);
  // ArgumentOutOfRangeException("tick") for a tick that is not finite.
  void SetRenderTick(double tick);
  double RenderTick() const noexcept { return _renderTick; }
  bool SetLocalPrediction(std::int32_t id, sim::Vec2 position, sim::Vec2 facing);
  void ClearLocalPrediction() noexcept;
  bool MarkTeleport(std::int32_t id);
  bool ForceSnap(std::int32_t id);
  void Reset() noexcept;

  bool TryPosition(std::int32_t id, sim::Vec2& position) const override;
  bool TryFacing(std::int32_t id, sim::Vec2& facing) const override;
  bool TryShieldOffset(std::int32_t id, sim::SimScalar& offset) const override;
  bool TryAttackPoint(std::int32_t id, sim::Vec2& point) const override;
  bool TryVolleyPosition(const sim::HoundOrb& orb, int index, sim::Vec2& position) const;
  // The bracket around the render tick, and the newest pose.
  bool Resolve(std::int64_t id, Pair& pair, Pose& latest) const;

  std::int32_t Epoch() const noexcept { return _epoch; }
  std::int32_t Sequence() const noexcept { return _sequence; }
  std::int32_t LatestTick() const noexcept { return _latestTick; }

 private:
  struct PoseFrame {
    std::vector<Pose> Poses;
    std::vector<std::int32_t> Index;
    int Count = 0;
    std::int32_t Tick = 0;

    explicit PoseFrame(int maxActors);
    AuthorityGameFailure Add(const Pose& pose) noexcept;
    int Find(std::int64_t id) const noexcept;
    void Clear() noexcept;
    bool Full() const noexcept { return Count == static_cast<int>(Poses.size()); }
  };

  const Pose* Latest(std::int64_t id) const noexcept;
  Pose MakePose(std::int64_t id, std::uint8_t kind, sim::Vec2 position, std::int32_t tick,
                bool fresh) const noexcept;
  bool TryEndingEffectPosition(std::int32_t id, sim::Vec2& position) const;
  void ClearHistory() noexcept;
  const PoseFrame& FrameAt(int age) const noexcept;  // 0 oldest

  std::vector<PoseFrame> _history;
  int _next = 0;
  int _count = 0;
  PoseFrame _staging;
  std::vector<std::int32_t> _pendingSnaps;
  std::unordered_map<std::int32_t, std::pair<std::int32_t, sim::Vec2>> _effectEndpoints;
  int _maxActors;
  float _discontinuityMetres;
  std::int32_t _localId = 0;
  sim::Vec2 _localPosition{};
  sim::Vec2 _localFacing{};
  double _renderTick = 0;
  std::int32_t _epoch = 0;
  std::int32_t _sequence = 0;
  std::int32_t _latestTick = -1;
};

}  // namespace net
