#pragma once
// The movement governor: turns a bot's stream of asked moves into steady
// walking. A standing bot starts a leg only when the same direction has been
// asked a few ticks running, a fresh leg neither turns back at once nor stops
// after a tick or two, and an ask that flips back to where it was two ticks
// ago holds the bot for a while.
//
// The functions work on the bot's movement memory, whichever record holds
// it: any State with the governor's fields (GovTick, GovOut, GovAsk,
// GovAskTick, GovLeg, GovLegMove, GovLegTicks, GovLastMove, GovPend,
// GovPendCount, AskedNow, AskedLast, AskedBefore, AskedTick,
// ReversalHoldUntil, GoalTarget, Goal, NextTick, SpaceLegTick, SpaceLegGoal).
// What only the party controller knows comes in as values or callables.
#include <array>
#include <cstddef>
#include <optional>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim::BotGovernor {

inline constexpr int LegStartAsks = 3;
inline constexpr int LegRestartTicks = 8;
inline constexpr int LegMinTicks = 3;
inline constexpr int LegReverseDwell = 18;
inline constexpr int LegLongTicks = 10;
inline constexpr int ReversalHoldTicks = 7;

// What Govern needs to know of the bot this tick.
struct Situation {
  bool Free = false;        // not rooted, dashing, pushed or channelling
  bool Touching = false;    // another player stands within 2 x PlayerRadius + 1/10
  bool Rallied = false;     // the bot answers a rally order
  bool Retreating = false;  // it has a retreat target
};

// The bot is outside its engagement band and dir leads back into it; never
// without a target.
bool OutOfBand(Vec2 bot, std::optional<Vec2> target, SimScalar approachStart,
               SimScalar approachRange, Vec2 dir);

namespace detail {
inline constexpr SimScalar Third = SimScalar(1) / 3;
inline constexpr SimScalar Half = SimScalar(1) / 2;
inline bool IsZero(Vec2 v) { return v == Vec2::Zero; }
}  // namespace detail

// The directions of the moves a bot's governor weighs, each taken once: an
// ask, the move sent for it and the moves of the ticks before come back over
// the next ticks, and a direction depends on its move alone. The empty
// entries hold the zero move, whose direction is zero.
class Directions {
 public:
  Vec2 Of(Vec2 move) {
    for (const Entry& entry : _entries)
      if (entry.Move == move) return entry.Direction;
    Entry& entry = _entries[_next];
    _next = (_next + 1) % _entries.size();
    entry = Entry{move, move.Normalized()};
    return entry.Direction;
  }

 private:
  struct Entry {
    Vec2 Move;
    Vec2 Direction;
  };
  std::array<Entry, 4> _entries{};
  std::size_t _next = 0;
};

// Rolls the last tick's sent move and ask into the leg and the pending ask.
template <class State>
void GovernBegin(State& s, Directions& directions, int tick) {
  using namespace detail;
  if (s.GovTick == tick && tick != 0) return;
  if (s.GovTick != 0 && tick == s.GovTick + 1) {
    if (!IsZero(s.GovOut)) {
      const Vec2 out = directions.Of(s.GovOut);
      const bool goesOn =
          !IsZero(s.GovLeg) && tick == s.GovLastMove + 2 && Vec2::Dot(out, s.GovLeg) > Third;
      s.GovLegTicks = goesOn ? s.GovLegTicks + 1 : 1;
      s.GovLeg = out;
      s.GovLegMove = s.GovOut;
      s.GovLastMove = tick - 1;
    }
    if (!IsZero(s.GovAsk)) {
      const Vec2 a = directions.Of(s.GovAsk);
      if (s.GovPendCount < 1 || Vec2::Dot(a, s.GovPend) <= Half) {
        s.GovPend = a;
        s.GovPendCount = 1;
      } else {
        ++s.GovPendCount;
      }
    } else {
      s.GovPendCount = 0;
    }
  } else {
    // A tick without a governed call breaks the leg and the pending asks.
    s.GovLeg = Vec2::Zero;
    s.GovLegTicks = 0;
    s.GovLastMove = -100;
    s.GovPend = Vec2::Zero;
    s.GovPendCount = 0;
  }
  s.GovTick = tick;
  s.GovAskTick = -1;
}

// The move to use; zero with held set when the governor holds the bot.
// outOfBand(dir) and legGoesOn() (the short leg's next step is clear and
// spacing leaves it unchanged) are asked only when needed.
template <class State, class OutOfBandFn, class LegGoesOnFn>
Vec2 Govern(State& s, Directions& directions, int tick, Vec2 ask, bool spacingActed, bool yielded,
            const Situation& situation, OutOfBandFn&& outOfBand, LegGoesOnFn&& legGoesOn,
            bool& held) {
  using namespace detail;
  held = false;
  s.GovAsk = ask;
  s.GovAskTick = tick;
  if (!situation.Free) return ask;
  const bool onLeg = !IsZero(s.GovLeg) && tick == s.GovLastMove + 1;
  if (IsZero(ask)) {
    if (!spacingActed && onLeg && s.GovLegTicks < LegMinTicks && !situation.Retreating &&
        !situation.Rallied && legGoesOn())
      return s.GovLegMove;
    return Vec2::Zero;
  }
  if (situation.Touching || situation.Rallied) return ask;
  const Vec2 a = directions.Of(ask);
  const bool reverse = !IsZero(s.GovLeg) && Vec2::Dot(a, s.GovLeg) < -Third;
  if (onLeg) {
    if (yielded || !reverse || s.GovLegTicks >= LegLongTicks || s.GoalTarget != 0 || outOfBand(a))
      return ask;
  } else if (!reverse || yielded || s.GoalTarget != 0 || tick - s.GovLastMove > LegReverseDwell ||
             s.GovLegTicks >= LegLongTicks || outOfBand(a)) {
    if (spacingActed || tick - s.GovLastMove > LegRestartTicks) return ask;
    // This ask and at least two before it agree.
    if (s.GovPendCount > 0 && Vec2::Dot(a, s.GovPend) > Half && s.GovPendCount + 1 >= LegStartAsks)
      return ask;
  }
  held = true;
  return Vec2::Zero;
}

// Holds the bot for a while when the ask flips back to where it was two
// ticks ago; reversalHolds counts the holds started.
template <class State>
Vec2 SteadyMove(State& s, Directions& directions, int tick, Vec2 move, int& reversalHolds) {
  using namespace detail;
  if (s.AskedTick != tick) {
    if (tick == s.AskedTick + 1) {
      s.AskedBefore = s.AskedLast;
      s.AskedLast = s.AskedNow;
    } else {
      s.AskedBefore = Vec2::Zero;
      s.AskedLast = Vec2::Zero;
    }
    s.AskedTick = tick;
  }
  s.AskedNow = move;
  if (IsZero(move)) return move;
  if (tick < s.ReversalHoldUntil) return Vec2::Zero;
  if (!IsZero(s.AskedLast) && !IsZero(s.AskedBefore)) {
    const Vec2 m = directions.Of(move);
    if (Vec2::Dot(m, directions.Of(s.AskedLast)) < -Half &&
        Vec2::Dot(m, directions.Of(s.AskedBefore)) > Half) {
      s.ReversalHoldUntil = tick + ReversalHoldTicks;
      ++reversalHolds;
      return Vec2::Zero;
    }
  }
  return move;
}

// A bot that was not governed this tick remembers its final move as the ask.
template <class State>
void GovernEnd(State& s, int tick, Vec2 final) {
  if (s.GovAskTick != tick) s.GovAsk = final;
}

// Forgets the goal and the space leg that the sent move does not follow.
// following: a combat bot that walks freely by its own choice; toward(point)
// gives the way the room leads toward the point (zero when none).
template <class State, class TowardFn>
void OwnOptionalMovement(State& s, Directions& directions, int tick, int actor, bool following,
                         Vec2 sent, TowardFn&& toward) {
  const SimScalar aligned = SimScalar(15) / 16;
  const Vec2 dir = following ? directions.Of(sent) : Vec2::Zero;
  const auto follows = [&](Vec2 point) {
    const Vec2 way = toward(point);
    return following && !detail::IsZero(way) && Vec2::Dot(dir, way.Normalized()) >= aligned;
  };
  if (s.GoalTarget != 0 && !follows(s.Goal)) {
    s.GoalTarget = 0;
    s.NextTick = tick + actor + 7;
  }
  if (s.SpaceLegTick == tick + 1 && !follows(s.SpaceLegGoal)) s.SpaceLegTick = 0;
}

// Drops the reversal hold and the asks it reads, once the bot evades or dashes.
template <class State>
void ReleaseOrdinaryGuard(State& s) {
  s.AskedNow = Vec2::Zero;
  s.AskedLast = Vec2::Zero;
  s.AskedBefore = Vec2::Zero;
  s.ReversalHoldUntil = 0;
}

}  // namespace sim::BotGovernor
