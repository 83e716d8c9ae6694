/*
 * Predict queues an input and runs it through Advance and Move, which change the private player
 * one tick at a time. Confirm replaces that player with the host's and replays what is left of the
 * queue through the same two methods, so both paths obey the same movement rules. Sample only
 * reads: it extends the last velocity by a fraction of a tick and adds the fading correction. The
 * world and stat sheet are borrowed pointers taken in Confirm, so they must stay valid for later
 * calls until the next Confirm or Reset.
 */
#include "net/authority/guest/AuthorityGamePrediction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/combat/BossRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Geometry.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/FloorIntroRules.h"

namespace net {

namespace {

constexpr std::int64_t UsableDirection = 429496;  // about 0.01 m, squared
constexpr std::int64_t Vanishing = 4294;          // about 0.001 m or m/s, squared
constexpr std::int32_t DashButton = 16;

// Ticks 64 apart share a slot: 5 and 69 both land in 5. That is why ForecastAt also compares the
// stored tick, and why it turns away negative ticks before indexing.
std::size_t Slot(std::int32_t tick) { return static_cast<std::size_t>(tick % 64); }
bool Zero(sim::Vec2 v) { return v.X.Raw == 0 && v.Y.Raw == 0; }

sim::Vec2 Scaled(sim::Vec2 v, double k) { return v * sim::FromSingle(static_cast<float>(k)); }

float Distance(sim::Vec2 a, sim::Vec2 b) {
  const double dx = sim::ToDouble(a.X - b.X);
  const double dy = sim::ToDouble(a.Y - b.Y);
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

AuthorityGamePrediction::AuthorityGamePrediction()
    : _bodies(std::make_unique<std::array<sim::CollisionBody, BodyCapacity>>()) {}

// Clearing _active is enough to make the next accepted Confirm a rebase, which also wipes the
// forecasts left in place here. The diagnostic counters survive.
void AuthorityGamePrediction::Reset() noexcept {
  _world = nullptr;
  _active = false;
  _lastInput = _sequence = 0;
  _count = 0;
  _slowCorrection = _walking = false;
  _velocity = _correction = {};
}

bool AuthorityGamePrediction::ForecastAt(std::int32_t tick, sim::Vec2& position) const noexcept {
  if (tick < 0 || !_forecastValid[Slot(tick)] || _forecastTicks[Slot(tick)] != tick) return false;
  position = _forecastPositions[Slot(tick)];
  return true;
}

void AuthorityGamePrediction::RememberForecast() noexcept {
  _forecastPositions[Slot(_tick)] = _player.Position;
  _forecastTicks[Slot(_tick)] = _tick;
  _forecastValid[Slot(_tick)] = true;
}

// ---- Inputs ----

bool AuthorityGamePrediction::Predict(const AuthorityInput& input, double now) {
  // Sequence and tick must both rise, and the tick may lead the confirmed world by at most 32: at
  // world tick 100, 132 is accepted and 133 is not. The sum is 64-bit so that it cannot overflow.
  // A refused input changes nothing but the counter.
  const bool ok = _active && _world != nullptr && input.Command.PlayerId == _player.Id &&
                  input.Sequence > _lastInput && input.Tick > _tick &&
                  static_cast<std::int64_t>(input.Tick) <=
                      static_cast<std::int64_t>(_world->Tick) + MaxAheadTicks &&
                  _count < PendingCapacity &&
                  !(input.Command.Actions && !input.Command.Actions->empty()) &&
                  std::isfinite(now) && now >= _inputAt;
  if (!ok) {
    ++RejectedInputs;
    return false;
  }
  // These must be read before Advance, which overwrites _walking, _tick and _velocity.
  const bool continuing = _walking && input.Tick == _tick + 1;
  const sim::Vec2 velocity = _velocity;
  _pending[static_cast<std::size_t>(_count++)] = input;
  _inputAt = now;
  _lastInput = input.Sequence;
  Advance(input);
  // During a steady walk the motion clock moves by exactly one tick, not to the call time, so
  // uneven input timing does not show as jitter. With _motionAt 1.000 and now 1.040 it becomes
  // 1.033: the new tick plus 0.007 s of lead equals the 0.040 s shown just before. The clamp keeps
  // it within half a tick of now.
  if (continuing && _walking && _velocity == velocity)
    _motionAt = std::clamp(_motionAt + TickDuration, now - 1.0 / 60, now + 1.0 / 60);
  else
    _motionAt = now;
  return true;
}

void AuthorityGamePrediction::Advance(const AuthorityInput& input) {
  // Skipped ticks are still simulated, because dash recharge, dash end and knockback decay advance
  // per tick. From tick 10, an input for 13 first runs 11 and 12 with the current aim and no
  // press.
  while (_tick < input.Tick - 1) {
    ++_tick;
    AuthorityInput idle;
    idle.Command.PlayerId = _player.Id;
    idle.Command.AimPoint = _player.AimPoint;
    Move(_tick, idle);
    RememberForecast();
  }
  _tick = input.Tick;
  Move(_tick, input);
  RememberForecast();
}

void AuthorityGamePrediction::Move(std::int32_t t, const AuthorityInput& input) {
  using sim::Tuning::PlayerRadius;
  _walking = false;
  const sim::SimWorld& world = *_world;
  // A held tick returns before anything else is touched: recharge and knockback stand still, and a
  // press is not marked as used.
  if (sim::FloorIntroRules::Active(&world, sim::SimScalar(t)) ||
      sim::BossRules::HoldsPlayers(world, t)) {
    _velocity = {};
    return;
  }
  sim::PlayerState& p = _player;
  const sim::StatSheet& sheet = *_sheet;
  if (p.DashCharges < sim::Builds::MaxDashCharges(sheet)) {
    ++p.DashRechargeTicks;
    if (p.DashRechargeTicks >=
        sim::Tuning::Ticks(sheet.Time(sim::StatId::DashRecharge, sim::Tuning::DashRecharge))) {
      ++p.DashCharges;
      p.DashRechargeTicks = 0;
    }
  }
  p.AimPoint = input.Command.AimPoint;
  const sim::Vec2 d = p.AimPoint - p.Position;
  // An aim point almost on top of the player gives no reliable direction, so the old facing stays.
  if (d.LengthSquared().Raw > UsableDirection) {
    const sim::Vec2 toward = d.Normalized();
    p.Facing = p.ChannelEffectId != 0 || p.RootedUntilTick >= t
                   ? sim::PlayerSystem::TurnToward(p.Facing, toward)
                   : toward;
  }
  sim::Vec2 move = input.Command.Move;
  // Only longer vectors are shortened; a partial stick deflection keeps its slower speed.
  if (move.LengthSquared() > sim::SimScalar::One) move = move.Normalized();
  const bool pressed =
      input.PressSequence > _press && t <= input.PressExpires && (input.Pressed & DashButton) != 0;
  // Raising the mark makes a press repeated in several inputs count once. It is used up even if
  // the dash below cannot start, for example while rooted or without a charge.
  _press = std::max(_press, input.PressSequence);
  const bool rooted = t < p.RootedUntilTick;
  if (!rooted && pressed && p.DashCharges >= 1 && t >= p.DashEndTick) {
    if (!sim::PracticeRules::NoCooldowns(world)) --p.DashCharges;
    p.DashDirection = move.LengthSquared().Raw > UsableDirection ? move.Normalized() : p.Facing;
    p.DashEndTick = t + sim::Tuning::Ticks(sim::Tuning::DashDuration);
    if (!sheet.Has(sim::RuleId::RunningCurrent)) p.ChannelEffectId = 0;
  }
  const sim::SimScalar speed =
      sim::PlayerSystem::WalkSpeedAt(world, p, sheet, sim::MomentumRules::SpeedFactor(world), t);
  // The end tick is exclusive. A dash started at tick 100 and lasting 6 ticks would cover 100 to
  // 105, with 106 as the exit tick handled below.
  const bool dashing = t < p.DashEndTick;
  const sim::Vec2 v = rooted    ? sim::Vec2{}
                      : dashing ? p.DashDirection * sim::Tuning::DashSpeed
                                : move * speed;
  // Dashes, the exit tick and knockback all leave this true, so _walking marks plain walking only
  // and the steady motion clock is not used for the others.
  bool idle = true;
  if (p.DashEndTick < t && Zero(p.PushVelocity)) idle = Zero(v);
  sim::Vec2 step = (v + p.PushVelocity) * sim::Tuning::TickSeconds;
  const sim::SimScalar limit = PlayerRadius * sim::SimScalar(64);
  if (step.LengthSquared() > limit * limit) step = step.Normalized() * limit;
  // The floor at zero keeps a strong decay from reversing the push. This tick's step was already
  // taken from the undecayed value.
  const sim::SimScalar decay =
      std::max(sim::SimScalar::Zero,
               sim::SimScalar::One - sim::Tuning::KnockbackDecay * sim::Tuning::TickSeconds);
  p.PushVelocity = p.PushVelocity * decay;
  // The idle test above needs an exact zero, which decay by a factor might take long to reach, so
  // a tiny remainder is dropped.
  if (p.PushVelocity.LengthSquared().Raw < Vanishing) p.PushVelocity = {};
  const sim::Vec2 start = p.Position;
  // A dash passes through enemy bodies and is stopped by walls alone, so it can end inside a body.
  // The player has to be freed before the move below, which treats bodies as solid again.
  if (t == p.DashEndTick) p.Position = ClearDashExit(p.Position);
  const sim::RoomShape& room = *world.Room();
  p.Position = dashing ? sim::Collision::MoveCircle(room, p.Position, step, PlayerRadius, Walls())
                       : sim::Collision::MoveCircleAmong(room, p.Position, step, PlayerRadius,
                                                         *_bodies, _bodyCount, Walls());
  // Taken from the distance really covered, so a walk blocked by a wall gives zero and the display
  // does not push on into it.
  _velocity = (p.Position - start) * sim::SimScalar(30);
  _walking = !idle && !Zero(_velocity);
}

// Walks from start in 0.1 m steps, at most 80 of them or 8 m, and returns the first point clear of
// bodies. It gives up once a wall leaves almost no progress. The start itself is not tested, and
// direction should have unit length.
bool AuthorityGamePrediction::Scan(sim::Vec2 start, sim::Vec2 direction, sim::Vec2& clear) const {
  const sim::RoomShape& room = *_world->Room();
  const sim::Vec2 step = direction * sim::SimScalar::FromRaw(429496730);  // 0.1 m
  sim::Vec2 at = start;
  for (int i = 0; i < 80; ++i) {
    const sim::Vec2 next =
        sim::Collision::MoveCircle(room, at, step, sim::Tuning::PlayerRadius, Walls());
    if ((next - at).LengthSquared().Raw < Vanishing) break;
    at = next;
    if (!sim::Collision::Overlaps(at, sim::Tuning::PlayerRadius, *_bodies, _bodyCount)) {
      clear = at;
      return true;
    }
  }
  clear = start;
  return false;
}

// Tries exits in order of preference: onward along the dash, then the push-out point, then
// backwards and to both sides. An unobstructed start is returned unchanged.
sim::Vec2 AuthorityGamePrediction::ClearDashExit(sim::Vec2 start) const {
  using sim::Tuning::PlayerRadius;
  if (!sim::Collision::Overlaps(start, PlayerRadius, *_bodies, _bodyCount)) return start;
  const sim::Vec2 dir = _player.DashDirection.LengthSquared().Raw > UsableDirection
                            ? _player.DashDirection.Normalized()
                            : _player.Facing;
  sim::Vec2 clear;
  if (Scan(start, dir, clear)) return clear;
  const sim::Vec2 p = sim::Collision::PushOutOfBodiesAndWalls(*_world->Room(), start, PlayerRadius,
                                                              *_bodies, _bodyCount, -dir, Walls());
  bool blocked = false;
  // The push-out result can lie on the far side of a thin wall, so the straight path to it is
  // tested as well as the point itself.
  for (const sim::Obb& wall : Walls()) {
    sim::SimScalar t;
    if (sim::Geometry::SegmentHitsObb(start, p, PlayerRadius, wall, t)) {
      blocked = true;
      break;
    }
  }
  if (!blocked && !sim::Collision::Overlaps(p, PlayerRadius, *_bodies, _bodyCount)) return p;
  const sim::Vec2 perp(-dir.Y, dir.X);
  for (const sim::Vec2 along : {-dir, perp, -perp})
    if (Scan(start, along, clear)) return clear;
  // With no clear spot found, the push-out point is used even if it still overlaps a body, but
  // never when a wall lies between.
  return blocked ? start : p;
}

// ---- Confirmation ----

bool AuthorityGamePrediction::Confirm(const sim::SimWorld* world,
                                      const AuthorityGameInputReceipt& receipt, std::int32_t room,
                                      std::int32_t recovery, double now, bool reset,
                                      double frameSeconds) {
  // These checks come before any change, so a malformed receipt leaves the running prediction as
  // it was.
  if (world == nullptr || world->Tick < 0 || !receipt.Scope.Valid() || receipt.StateSequence < 1 ||
      room < 1 || recovery < 1 || receipt.Tick != world->Tick || !std::isfinite(now) || now < 0 ||
      !std::isfinite(frameSeconds) || frameSeconds < 0)
    return false;
  const sim::PlayerState* host = world->FindPlayer(receipt.ActorId);
  if (host == nullptr) {
    Reset();
    return false;
  }
  // A new baseline means the old and new positions are not comparable. A reset that repeats the
  // current sequence still rebases below but is not counted as a new placement.
  const bool baselineChanged = !_confirmed || !(receipt.Scope == _scope) || room != _room ||
                               recovery != _recovery || _player.Id != receipt.ActorId ||
                               (reset && receipt.StateSequence != _sequence);
  const bool rebase = baselineChanged || reset || !_active;
  if (rebase) {
    _forecastValid.fill(false);
  }
  bool hasForecast = false;
  float forecastError = 0;
  // The comparison must come before RememberForecast further down, which overwrites the slot for
  // this same tick with the confirmed position.
  if (!rebase) {
    if (receipt.StateSequence <= _sequence) return false;
    sim::Vec2 forecast;
    hasForecast = ForecastAt(world->Tick, forecast);
    if (hasForecast) {
      forecastError = Distance(forecast, host->Position);
      MaxConfirmedError = std::max(MaxConfirmedError, forecastError);
      ++MatchedConfirmedForecasts;
    } else {
      ++UnmatchedConfirmedForecasts;
    }
  }
  // Sampled while the old player, velocity and correction are still in place, since this is what
  // the display shows now. It reads the previous world pointer, so that world must still exist
  // here.
  const sim::Vec2 before = _active ? Sample(now) : host->Position;
  const bool wasActive = _active;
  const std::int32_t pendingBefore = _count;
  const std::int32_t previousBodies = _bodyCount;
  const float previousGap = NearestBodyGap(before);

  _world = world;
  _room = room;
  _recovery = recovery;
  _scope = receipt.Scope;
  _sequence = receipt.StateSequence;
  _sheet = &sim::Builds::SheetFor(*world, receipt.ActorId);
  const bool obstaclesOnly = sim::PlayerSystem::HasFreePathing(*world, receipt.ActorId);
  _bodyCount = 0;
  for (const auto& enemy : world->Enemies) {
    if (!sim::PlayerSystem::IsWalkingSolid(*enemy, obstaclesOnly)) continue;
    // Too many bodies, or too many walls below, stop prediction altogether instead of leaving some
    // obstacles out. The next accepted state starts afresh.
    if (_bodyCount == BodyCapacity) {
      Reset();
      return false;
    }
    (*_bodies)[static_cast<std::size_t>(_bodyCount++)] =
        sim::CollisionBody(enemy->Position, enemy->Radius);
  }
  const std::span<const sim::Obb> live = sim::RoomSolids::Live(*world, sim::RoomSolids::Empty);
  if (live.size() > _walls.size()) {
    Reset();
    return false;
  }
  std::copy(live.begin(), live.end(), _walls.begin());
  _wallCount = static_cast<int>(live.size());

  // Field by field: the record is copied only through its field list.
  sim::CopyFields(_player, *host);
  _tick = world->Tick;
  // The press mark goes back to what the host has acknowledged, so the replay can start a dash
  // again from a press the host has not yet used.
  _press = receipt.PressAcknowledged;
  _walking = false;
  _velocity = {};
  RememberForecast();
  const bool over = world->Run != nullptr && world->Run->Over;
  // Zeroing _lastInput lets input sequences start lower after a rebase; the receipt's acknowledged
  // number then becomes the floor.
  if (rebase || !host->Alive() || over) {
    _lastInput = 0;
    _count = 0;
  }
  _lastInput = std::max(_lastInput, receipt.Acknowledged);
  // Compacts in place, which works because kept never passes i. With world tick 100 and 40
  // acknowledged, inputs (100, 40), (101, 41) and (102, 42) leave the last two. An input whose
  // tick has passed is dropped even if unacknowledged.
  int kept = 0;
  for (int i = 0; i < _count; ++i) {
    const AuthorityInput& input = _pending[static_cast<std::size_t>(i)];
    if (input.Tick > world->Tick && input.Sequence > receipt.Acknowledged)
      _pending[static_cast<std::size_t>(kept++)] = input;
  }
  _count = kept;
  _active = host->Alive() && !over;
  _confirmed = true;
  for (int i = 0; i < _count; ++i) Advance(_pending[static_cast<std::size_t>(i)]);
  if (rebase) _inputAt = _motionAt = now;

  const sim::Vec2 corrected = _active ? Visual(now, {}) : _player.Position;
  // Adding this offset to the corrected position gives back what was on screen, so the display
  // starts from there and the difference fades.
  sim::Vec2 c = before - corrected;
  const float m = Distance(before, corrected);
  if (rebase) {
    _slowCorrection = false;
    _correctionSeconds = 0.1;
    _correctionEndAt = now + 0.1;
    c = {};
  } else if (_slowCorrection && now < _correctionEndAt) {
    _correctionSeconds = _correctionEndAt - now;
    _slowCorrection = _active;
  } else if (_active && frameSeconds > 0.05 && frameSeconds <= 0.5 &&
             host->PushVelocity.LengthSquared().Raw > Vanishing) {
    _slowCorrection = true;
    _correctionSeconds = std::clamp(2 * frameSeconds, 0.1, 0.4);
    _correctionEndAt = now + _correctionSeconds;
  } else {
    _slowCorrection = false;
    _correctionSeconds = 0.1;
    _correctionEndAt = now + 0.1;
  }
  if (!_active) c = {};
  _correction = c;
  _correctionAt = now;
  if (baselineChanged) ++BaselinePlacements;
  // A rebase is a placement, not a prediction error, so it stays out of the correction figures.
  if (rebase) return true;
  if (m > 0.02f) ++Corrections;
  if (m > MaxCorrection) {
    MaxCorrection = m;
    // Sample here already uses the new offset, so RenderedMetres is the jump still visible, while
    // Metres is the full error before smoothing.
    WorstCorrection = {.Sequence = _sequence,
                       .StateTick = world->Tick,
                       .PredictedTick = _tick,
                       .PendingBefore = pendingBefore,
                       .PendingAfter = _count,
                       .Metres = m,
                       .RenderedMetres = Distance(before, Sample(now)),
                       .StopsPrediction = wasActive && !_active,
                       .HasConfirmedForecast = hasForecast,
                       .ConfirmedErrorMetres = forecastError,
                       .Before = before,
                       .Corrected = corrected,
                       .Confirmed = host->Position,
                       .Push = host->PushVelocity,
                       .PreviousBodies = previousBodies,
                       .Bodies = _bodyCount,
                       .DashEndTick = host->DashEndTick,
                       .RootedUntilTick = host->RootedUntilTick,
                       .ChannelEffectId = host->ChannelEffectId,
                       .ChillEndTick = host->ChillEndTick,
                       .PreviousBodyGap = previousGap,
                       .CurrentBodyGap = NearestBodyGap(before)};
  }
  return true;
}

// Overlap gives a negative gap. Confirm calls it for the same point before and after the bodies
// are replaced, to show whether they moved.
float AuthorityGamePrediction::NearestBodyGap(sim::Vec2 at) const noexcept {
  float gap = std::numeric_limits<float>::infinity();
  for (int i = 0; i < _bodyCount; ++i) {
    const sim::CollisionBody& body = (*_bodies)[static_cast<std::size_t>(i)];
    gap = std::min(gap, Distance(at, body.Position) - sim::ToSingle(body.Radius) -
                            sim::ToSingle(sim::Tuning::PlayerRadius));
  }
  return gap;
}

// ---- Display ----

sim::Vec2 AuthorityGamePrediction::Visual(double now, sim::Vec2 offset) const {
  // The lead may be negative because Predict can set the motion clock up to 1/60 s ahead of now.
  // The upper limits stop the player from gliding on when inputs cease: at 3 m/s a walk shows at
  // most 0.15 m extra.
  const double lead = _walking ? std::clamp(now - _motionAt, -1.0 / 60, 0.05)
                               : std::clamp(now - _inputAt, 0.0, 1.0 / 30);
  const sim::RoomShape& room = *_world->Room();
  const sim::Vec2 ahead = Scaled(_velocity, lead);
  sim::Vec2 at = _tick < _player.DashEndTick
                     ? sim::Collision::MoveCircle(room, _player.Position, ahead,
                                                  sim::Tuning::PlayerRadius, Walls())
                     : sim::Collision::MoveCircleAmong(room, _player.Position, ahead,
                                                       sim::Tuning::PlayerRadius, *_bodies,
                                                       _bodyCount, Walls());
  // The offset is moved against walls but not bodies, so a fading correction cannot draw the
  // player through a wall.
  return sim::Collision::MoveCircle(room, at, offset, sim::Tuning::PlayerRadius, Walls());
}

sim::Vec2 AuthorityGamePrediction::Sample(double now) const {
  if (!_active || _world == nullptr) return _player.Position;
  // A linear fade: 0.05 s into a 0.1 s correction, half the offset remains. Confirm keeps the
  // duration above zero, so the division is defined.
  const double k = std::clamp((now - _correctionAt) / _correctionSeconds, 0.0, 1.0);
  return Visual(now, Scaled(_correction, 1 - k));
}

}  // namespace net
