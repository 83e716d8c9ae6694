#pragma once
// The room-clear roll-up's timetable: the HUD's numbers and bar, the pay
// sound's coins and the world view's level-up moments all read this one
// arithmetic, so they agree. The clock is the caller's (unscaled seconds from
// the roll's start).
#include <cstdint>
#include <span>

#include "sim/core/SimEvent.h"
#include "sim/core/ids/RoomSpec.h"

namespace sim {
class RunPlayer;
}

namespace presentation {

struct RollupStart {
  std::int32_t GoldBefore = 0;
  std::int32_t GoldGain = 0;
  std::int32_t LevelBefore = 0;
  std::int32_t XpBefore = 0;
  std::int32_t XpGain = 0;
  sim::RoomReward Door = sim::RoomReward::None;

  friend constexpr bool operator==(const RollupStart&, const RollupStart&) = default;
};

class ClearRollup {
 public:
  static constexpr double GoldSeconds = 1.2;
  static constexpr double XpDelay = 0.4;
  static constexpr double LevelSeconds = 0.7;
  static constexpr double MinSegmentSeconds = 0.4;
  static constexpr double HoldSeconds = 0.25;
  static constexpr double XpCapSeconds = 2.6;
  static constexpr double FlashSeconds = 0.35;
  static constexpr double TagSeconds = 2.0;
  static constexpr double TagFadeSeconds = 0.4;
  static constexpr double GlintSeconds = 0.35;
  static constexpr double GlintScale = 1.5;

  // Ease-out: 1 - (1 - t)^2 on t clamped to 0..1.
  static double Ease(double t) noexcept;

  static std::int32_t Gold(std::int32_t before, std::int32_t gain, double age) noexcept;
  // Gold spent during the roll comes out of the part not yet rolled first and
  // is never rolled back.
  static std::int32_t ShownGold(std::int32_t live, std::int32_t before, std::int32_t gain,
                                double age) noexcept;

  static double RawSeconds(std::int32_t levelBefore, std::int32_t xpBefore,
                           std::int32_t gain) noexcept;
  static double XpSeconds(std::int32_t levelBefore, std::int32_t xpBefore,
                          std::int32_t gain) noexcept;
  static double Seconds(std::int32_t levelBefore, std::int32_t xpBefore,
                        std::int32_t gain) noexcept;
  static double Scale(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain) noexcept;
  static double Segment(std::int32_t part, std::int32_t level) noexcept;

  static void Xp(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain, double age,
                 std::int32_t& level, double& fill) noexcept;
  // +infinity when the k-th level-up is never reached.
  static double Crossing(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain,
                         std::int32_t k) noexcept;
  static bool Holding(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain,
                      double age) noexcept;

  // True when the frame granted a reward and the member exists.
  static bool Start(std::span<const sim::SimEvent> events, int me, const sim::RunPlayer* member,
                    RollupStart& start) noexcept;
  static void Before(std::int32_t levelAfter, std::int32_t xpAfter, std::int32_t gain,
                     std::int32_t& levelBefore, std::int32_t& xpBefore) noexcept;
  // Skill points the shown level has not yet earned are held back.
  static std::int32_t Points(std::int32_t pointsAfter, std::int32_t levelAfter,
                             std::int32_t levelShown) noexcept;
};

}  // namespace presentation
