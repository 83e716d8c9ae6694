/*
 * Computes, from an age in seconds, what a reward roll shows at that moment: gold, level and bar
 * fill, and when each level-up lands. Nothing is stored between calls, so each answer is rebuilt
 * from the starting values, which Start and Before recover from the state after the reward. The XP
 * functions walk the gain level by level and must share the same Segment, hold and Scale steps, or
 * the bar and the level-up moments would drift apart.
 */
#include "presentation/kit/ClearRollup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

std::int32_t Even(double value) noexcept {
  // nearbyint under the default rounding mode goes half to even.
  return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t Need(std::int32_t level) noexcept { return sim::RunState::XpToNext(level); }

}  // namespace

double ClearRollup::Ease(double t) noexcept {
  const double c = std::clamp(t, 0.0, 1.0);
  return 1.0 - (1.0 - c) * (1.0 - c);
}

std::int32_t ClearRollup::Gold(std::int32_t before, std::int32_t gain, double age) noexcept {
  // With 100 before, a gain of 50 and age 0.6, Ease(0.5) is 0.75, the 37.5 rounds to 38 and 138
  // shows.
  return before + Even(gain * Ease(age / GoldSeconds));
}

std::int32_t ClearRollup::ShownGold(std::int32_t live, std::int32_t before, std::int32_t gain,
                                    double age) noexcept {
  // With 100 before, a gain of 50 and 120 live, 30 was spent. At age 0 the pending part is 20 and
  // 100 shows; at age 0.6 it is clamped to 0 and 120 shows.
  const std::int32_t spent = std::max(0, before + gain - live);
  const std::int32_t pending = std::max(0, gain - Gold(0, gain, age) - spent);
  return live - pending;
}

double ClearRollup::Segment(std::int32_t part, std::int32_t level) noexcept {
  // A full level takes 0.7 seconds, and a part below four sevenths of one gets the 0.4 floor.
  return std::max(part * LevelSeconds / Need(level), MinSegmentSeconds);
}

double ClearRollup::RawSeconds(std::int32_t levelBefore, std::int32_t xpBefore,
                               std::int32_t gain) noexcept {
  double sum = 0.0;
  std::int32_t level = levelBefore;
  std::int32_t x = xpBefore;
  std::int32_t g = gain;
  while (g > 0) {
    const std::int32_t need = Need(level) - x;
    // A gain that exactly fills the level isn't less than need, so it counts as a level-up and
    // adds a hold.
    if (g < need) return sum + Segment(g, level);
    sum += Segment(need, level) + HoldSeconds;
    g -= need;
    ++level;
    x = 0;
  }
  return sum;
}

double ClearRollup::XpSeconds(std::int32_t levelBefore, std::int32_t xpBefore,
                              std::int32_t gain) noexcept {
  return std::min(RawSeconds(levelBefore, xpBefore, gain), XpCapSeconds);
}

double ClearRollup::Seconds(std::int32_t levelBefore, std::int32_t xpBefore,
                            std::int32_t gain) noexcept {
  return std::max(XpSeconds(levelBefore, xpBefore, gain) + XpDelay, GoldSeconds);
}

double ClearRollup::Scale(std::int32_t levelBefore, std::int32_t xpBefore,
                          std::int32_t gain) noexcept {
  const double raw = RawSeconds(levelBefore, xpBefore, gain);
  // Raw 5.2 seconds gives 0.5, which brings fills and holds alike down to the 2.6 cap; shorter
  // rolls aren't stretched.
  return raw > XpCapSeconds ? XpCapSeconds / raw : 1.0;
}

void ClearRollup::Xp(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain, double age,
                     std::int32_t& level, double& fill) noexcept {
  const double scale = Scale(levelBefore, xpBefore, gain);
  level = levelBefore;
  std::int32_t x = xpBefore;
  std::int32_t g = gain;
  double a = age - XpDelay;
  while (a > 0.0 && g >= 1) {
    const std::int32_t need = Need(level) - x;
    const std::int32_t part = std::min(g, need);
    const double d = scale * Segment(part, level);
    if (a < d) {
      const double f = a / d;
      // Only the last, partial fill eases out. A fill that completes a level runs evenly and
      // rounds down, so the bar doesn't show full before the level changes.
      if (g < need)
        x += Even(part * Ease(f));
      else
        x += static_cast<std::int32_t>(std::floor(f * part));
      break;
    }
    if (g < need) {
      x += g;
      break;
    }
    ++level;
    // During the hold this goes negative and ends the loop, leaving the new level with an empty
    // bar.
    a -= d + HoldSeconds * scale;
    g -= part;
    x = 0;
  }
  fill = static_cast<double>(x) / Need(level);
}

double ClearRollup::Crossing(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain,
                             std::int32_t k) noexcept {
  constexpr double never = std::numeric_limits<double>::infinity();
  std::int32_t level = levelBefore;
  std::int32_t g = gain;
  std::int32_t need = Need(level) - xpBefore;
  if (g <= 0 || k <= 0 || g < need) return never;
  const double scale = Scale(levelBefore, xpBefore, gain);
  double t = XpDelay;
  for (std::int32_t crossing = 1;; ++crossing) {
    t += scale * Segment(need, level);
    // The crossing falls at the end of the fill, before the hold, where Xp raises the level. With
    // 80 of 100 XP and a gain of 20, the first is at 0.4 + 0.4 = 0.8, and Holding is true from
    // there until 1.05.
    if (crossing == k) return t;
    ++level;
    t += HoldSeconds * scale;
    g -= need;
    need = Need(level);
    if (g < need) return never;
  }
}

bool ClearRollup::Holding(std::int32_t levelBefore, std::int32_t xpBefore, std::int32_t gain,
                          double age) noexcept {
  const double scale = Scale(levelBefore, xpBefore, gain);
  std::int32_t level = levelBefore;
  std::int32_t x = xpBefore;
  std::int32_t g = gain;
  double t = XpDelay;
  while (g > 0) {
    const std::int32_t need = Need(level) - x;
    if (g < need) return false;
    t += scale * Segment(need, level);
    if (age < t) return false;
    t += HoldSeconds * scale;
    if (age < t) return true;
    g -= need;
    ++level;
    x = 0;
  }
  return false;
}

bool ClearRollup::Start(std::span<const sim::SimEvent> events, int me, const sim::RunPlayer* member,
                        RollupStart& start) noexcept {
  start = RollupStart{};
  bool found = false;
  std::int32_t gold = 0;
  std::int32_t xp = 0;
  sim::RoomReward door = sim::RoomReward::None;
  for (const sim::SimEvent& e : events) {
    switch (e.Type) {
      case sim::SimEventType::RewardGranted:
        // Taken whoever the event's subject is, and the last one wins; gold and XP count only for
        // me.
        door = static_cast<sim::RoomReward>(e.Other);
        found = true;
        break;
      case sim::SimEventType::GoldGained:
        if (e.Subject == me) gold += Even(sim::ToDouble(e.Amount));
        break;
      case sim::SimEventType::XpGained:
        if (e.Subject == me) xp += Even(sim::ToDouble(e.Amount));
        break;
      default:
        break;
    }
  }
  if (!found || member == nullptr) return false;
  std::int32_t level = member->Level;
  std::int32_t x = member->Xp - xp;
  // The member already holds the reward, so levels are undone. At level 3 with 10 XP after gaining
  // 30, x is -20; if level 2 needs 50, that gives level 2 with 30. Level 1 is the floor, with XP
  // clamped to 0.
  while (x < 0) {
    if (level <= 1) {
      x = 0;
      break;
    }
    --level;
    x += Need(level);
  }
  start.GoldBefore = member->Gold - gold;
  start.GoldGain = gold;
  start.LevelBefore = level;
  start.XpBefore = x;
  start.XpGain = xp;
  start.Door = door;
  return true;
}

void ClearRollup::Before(std::int32_t levelAfter, std::int32_t xpAfter, std::int32_t gain,
                         std::int32_t& levelBefore, std::int32_t& xpBefore) noexcept {
  std::int32_t level = levelAfter;
  std::int32_t x = xpAfter - gain;
  while (x < 0) {
    if (level < 2) {
      x = 0;
      break;
    }
    --level;
    x += Need(level);
  }
  levelBefore = level;
  xpBefore = x;
}

std::int32_t ClearRollup::Points(std::int32_t pointsAfter, std::int32_t levelAfter,
                                 std::int32_t levelShown) noexcept {
  // One point is held back per level not yet shown: 5 points at level 4, with level 2 shown, gives
  // 3.
  return pointsAfter - std::max(0, levelAfter - levelShown);
}

}  // namespace presentation
