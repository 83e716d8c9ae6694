#pragma once
// What a practice run keeps beside the ordinary run record: the enemies
// announced but not yet spawned, the spawn point rotation, the leave
// countdown, the cooldown lever, the scaling floor and the dummies' meters.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

// An enemy announced by the spawner; it appears at AppearTick.
struct PracticeSpawn {
  EnemyKind Kind = EnemyKind::Runner;
  EnemyModifier Modifier = EnemyModifier::None;
  Vec2 Point{};
  std::int32_t AppearTick = 0;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Kind", self.Kind...);
    v("Modifier", self.Modifier...);
    v("Point", self.Point...);
    v("AppearTick", self.AppearTick...);
  }
};
static_assert(sizeof(PracticeSpawn) == 32,
              "a field was added: list it in PracticeSpawn::Fields, then update this size");

// The damage one dummy took, over a sliding window of 30 buckets of 3 ticks.
class DummyMeter {
 public:
  static constexpr std::int32_t NoStamp = -2147483647 - 1;
  static constexpr int BucketCount = 30;

  explicit DummyMeter(std::int32_t enemyId) noexcept;
  std::unique_ptr<DummyMeter> Clone() const {
    return std::unique_ptr<DummyMeter>(new DummyMeter(*this));
  }

  std::int32_t EnemyId = 0;
  std::int32_t LastHitTick = 0;  // 0 = never hit
  std::int32_t SessionStartTick = 0;
  SimScalar SessionTotal{};
  std::array<SimScalar, BucketCount> Buckets{};
  // The bucket number (tick / 3) each bucket holds, or NoStamp.
  std::array<std::int32_t, BucketCount> Stamps{};

  // A hit within the last 3 s.
  bool Live(std::int32_t tick) const noexcept;
  SimScalar Total(std::int32_t tick) const noexcept;
  SimScalar Dps(std::int32_t tick) const;
  void Add(SimScalar amount, std::int32_t tick);

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("EnemyId", self.EnemyId...);
    v("LastHitTick", self.LastHitTick...);
    v("SessionStartTick", self.SessionStartTick...);
    v("SessionTotal", self.SessionTotal...);
    v("Buckets", self.Buckets...);
    v("Stamps", self.Stamps...);
  }

 private:
  DummyMeter(const DummyMeter&) = default;
};
static_assert(sizeof(DummyMeter) == 384,
              "a field was added: list it in DummyMeter::Fields, then update this size");

class PracticeState {
 public:
  PracticeState() = default;
  std::unique_ptr<PracticeState> Clone() const;

  // In request order.
  std::vector<PracticeSpawn> Pending;
  std::int32_t NextPoint = 0;
  std::int32_t PortalCountdownEndTick = 0;  // 0 when none
  bool NoCooldowns = false;
  std::int32_t Floor = 1;  // 1 to 30
  // One per dummy, in spawn order.
  std::vector<std::unique_ptr<DummyMeter>> Dummies;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Pending", self.Pending...);
    v("NextPoint", self.NextPoint...);
    v("PortalCountdownEndTick", self.PortalCountdownEndTick...);
    v("NoCooldowns", self.NoCooldowns...);
    v("Floor", self.Floor...);
    v("Dummies", self.Dummies...);
  }

 private:
  PracticeState(const PracticeState& other);
};
static_assert(sizeof(PracticeState) == 64,
              "a field was added: list it in PracticeState::Fields, then update this size");

}  // namespace sim
