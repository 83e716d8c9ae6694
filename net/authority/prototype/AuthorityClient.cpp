/*
 * Turns received frames into a smooth picture and moves the local player ahead of the server.
 * Receive stores each accepted frame in a ring, adjusts the clock, rebuilds the collision geometry
 * and replays the inputs that are still pending. Predict adds one input and steps the same
 * movement code, so live prediction and replay agree on the rules. Other entities are drawn at a
 * delayed render tick between two stored frames, and events wait until that tick reaches them.
 * When too much input is pending, BeginRecovery drops the held state and waits for a frame
 * carrying the new token.
 */
#include "net/authority/prototype/AuthorityClient.h"

#include <algorithm>
#include <cmath>

#include "sim/combat/Collision.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace net {
namespace {

using E = AuthorityEntity;
constexpr double TicksPerSecond = 30.0;
constexpr double CorrectionSeconds = 0.12;
// 0.75 world units, squared, in 16-fraction-bit units.
constexpr std::int64_t SnapSquared = 2415919104;
// Two world units, squared: 2 * 65536 is 2^17 raw, and its square is 2^34.
constexpr std::int64_t ContinuousSquared = std::int64_t{1} << 34;
constexpr std::int32_t Dash = static_cast<std::int32_t>(sim::Buttons::Dash);

double Units(std::int32_t v) { return v / 65536.0; }

std::int64_t Squared(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
  // Widened before subtracting, since the difference of two distant coordinates can overflow 32
  // bits, and even two units squared does.
  const std::int64_t dx = static_cast<std::int64_t>(ax) - bx;
  const std::int64_t dy = static_cast<std::int64_t>(ay) - by;
  return dx * dx + dy * dy;
}

std::int32_t Round16(double v) {
  // Clamped while still 64 bits wide, so a value out of range saturates instead of wrapping. 1.5
  // becomes 98304.
  return static_cast<std::int32_t>(
      std::clamp(std::llround(v * 65536.0), -2147483647ll - 1, 2147483647ll));
}

}  // namespace

AuthorityClient::AuthorityClient(std::int32_t playerId)
    : _scratch(std::make_unique<AuthorityFrame>()),
      _clearanceRoom(sim::RoomShape::Empty()),
      _playerId(playerId) {
  // Frame storage is allocated here once; Receive then swaps pointers with the scratch frame
  // instead of copying whole frames.
  for (auto& frame : _frames) frame = std::make_unique<AuthorityFrame>();
  _clearanceWalls.reserve(AuthorityFrame::MaxEntities);
  _clearanceOpenings.reserve(AuthorityFrame::MaxEntities);
}

AuthorityClient::~AuthorityClient() = default;

bool AuthorityClient::Continuous(const AuthorityEntity& a, const AuthorityEntity& b) noexcept {
  // Entities that differ in tag or lie more than two units apart are not blended, so a teleport
  // shows as a jump and not as a slide.
  return a.Tag == b.Tag && Squared(a.X, a.Y, b.X, b.Y) <= ContinuousSquared;
}

double AuthorityClient::InterpolationDelayTicks() const noexcept {
  // No jitter gives a delay of 3 ticks, and the highest jitter Receive allows, 2, gives 7.
  return std::min(7.0, 2 * _jitterTicks + 3);
}

double AuthorityClient::Clock(double now) const noexcept {
  // Without news the clock runs on for two seconds at most, then stands still.
  const double e = std::clamp(now - _clockAt, 0.0, 2.0);
  // A clock ahead of its target runs at half speed until the lead is used up, so it need not step
  // back. With tick 103 and target 100, 0.1 seconds gives 103 + 3 - 1.5 = 104.5, and after 0.4
  // seconds the lead is gone: 103 + 12 - 3 = 112.
  return _clockTick + e * TicksPerSecond -
         std::min(std::max(0.0, _clockTick - _clockTarget), e * TicksPerSecond * 0.5);
}

void AuthorityClient::AdvancePlayback(double now) noexcept {
  if (_framesUsed == 0) return;
  const double e = std::max(0.0, now - _renderAt);
  // Time already played is consumed here, so a second call with the same time adds nothing.
  _renderAt = std::max(now, _renderAt);
  const double error =
      (Clock(now) - InterpolationDelayTicks()) - (_renderTick + e * TicksPerSecond);
  // Playback drifts toward its goal by running 10 percent fast or slow instead of jumping. With
  // the clock at 110, a delay of 3 and playback due at 105, the error is 2 and the rate 1.1.
  const double rate = error > 1 ? 1.1 : (error < -1 ? 0.9 : 1.0);
  _renderTick =
      std::min(static_cast<double>(Current().Tick) + 3, _renderTick + e * TicksPerSecond * rate);
}

double AuthorityClient::CorrectionWeight(double now) const noexcept {
  // Falls in a straight line from 1 to 0 over 0.12 seconds, so half the offset is left after 0.06.
  return std::max(0.0, 1 - std::max(0.0, now - _correctionAt) / CorrectionSeconds);
}

sim::Vec2 AuthorityClient::Correction(double now) const noexcept {
  const double w = CorrectionWeight(now);
  // The offset is in 16-fraction-bit units and the scalar takes 32 fraction bits, hence the factor
  // of 65536.
  return {sim::SimScalar::FromRaw(std::llround(_correctionX * w * 65536.0)),
          sim::SimScalar::FromRaw(std::llround(_correctionY * w * 65536.0))};
}

void AuthorityClient::ClearDashForecast() noexcept {
  _dashForecast = AuthorityInput{};
  _dashForecastTick = 0;
}

void AuthorityClient::ClearEvents() noexcept {
  _eventHead = 0;
  _eventCount = 0;
}

bool AuthorityClient::Stale(double now) const noexcept {
  return Recovering || _framesUsed == 0 || now - _receivedAt > 0.5;
}

std::int32_t AuthorityClient::EstimatedTick(double now) const noexcept {
  return static_cast<std::int32_t>(Clock(now));
}

int AuthorityClient::InputLeadTicks(double) const noexcept { return DefaultLeadTicks; }

std::int32_t AuthorityClient::TargetTick(double now, int batchOffset) const noexcept {
  // The small addition keeps a clock that rounding left just under a whole tick, such as
  // 99.9999999, from being cut down to 99.
  return batchOffset + InputLeadTicks(now) + static_cast<std::int32_t>(Clock(now) + 0.000001);
}

void AuthorityClient::BeginRecovery() {
  Recovering = true;
  // Frames carrying the former token are refused from now on, so one already on its way cannot end
  // the recovery.
  ++RecoveryToken;
  ClearEvents();
  _framesUsed = 0;
  _pendingCount = 0;
  ClearDashForecast();
  Diagnostics.ClearHistory();
  _warnings.Clear();
}

bool AuthorityClient::Receive(std::span<const std::uint8_t> bytes, int length, double now) {
  if (AuthorityWarnings::IsPacket(bytes, length)) {
    // During recovery no frame is held, so there is no current epoch or tick to check a warning
    // against.
    if (Recovering) return false;
    std::int32_t stamp = 0;
    if (!_warnings.Receive(bytes, length, Current().Epoch, RecoveryToken, Current().Tick, stamp))
      return false;
    ++AcceptedWarnings;
    const double clock = Clock(now);
    // A warning's stamp can push the clock forward but not back.
    _clockTick = std::max(clock, static_cast<double>(stamp));
    _clockTarget = std::max(_clockTarget, static_cast<double>(stamp));
    _clockAt = now;
    return true;
  }
  if (!_baselines.Decode(bytes, length, *_scratch)) return false;
  AuthorityFrame& next = *_scratch;
  const bool held = _framesUsed > 0;
  const AuthorityFrame& current = Current();
  // These tests run before any held frame, clock or prediction changes. In recovery the token must
  // match; with a frame held, older epochs and repeated or older ticks of the same epoch are
  // dropped.
  if (Recovering && next.RecoveryToken != RecoveryToken) return false;
  if (held && next.Epoch < current.Epoch) return false;
  if (held && next.Epoch == current.Epoch && next.Tick <= current.Tick) return false;

  const bool newEpoch = !held || next.Epoch != current.Epoch;
  bool continuous = false;
  bool clockSurvives = false;
  if (Recovering) {
    _warnings.Clear();
  } else if (next.Reset) {
    // A reset within the same epoch discards history but keeps the clock from running backward; a
    // new epoch restarts it at the frame's tick.
    clockSurvives = !newEpoch;
    if (newEpoch) _warnings.Clear();
  } else if (!newEpoch) {
    continuous = true;
  } else {
    _warnings.Clear();
  }
  if (newEpoch) _baselines.Clear();
  _baselines.Store(next);
  if (continuous)
    Diagnostics.Observe(next, _playerId);
  else
    Diagnostics.ClearHistory();

  // The clock, playback and displayed position are all read before anything below overwrites the
  // state they depend on.
  const double clock = Clock(now);
  AdvancePlayback(now);
  const double weight = CorrectionWeight(now);
  const double displayedX = _predicted.X + _correctionX * weight;
  const double displayedY = _predicted.Y + _correctionY * weight;

  if (continuous) {
    // Compares the time since the last frame with the ticks between the two. After 0.1 seconds, or
    // 3 ticks, a frame that is 2 ticks newer gives 1; from zero the jitter rises to 0.5 at once,
    // while it falls by 0.02 a frame at most.
    const double d = std::abs((now - _receivedAt) * TicksPerSecond -
                              (static_cast<double>(next.Tick) - current.Tick));
    if (d > _jitterTicks)
      _jitterTicks += (d - _jitterTicks) * 0.5;
    else
      _jitterTicks = std::max(d, _jitterTicks - 0.02);
    _jitterTicks = std::min(_jitterTicks, 2.0);
    const double target = next.Tick;
    _clockTarget = target;
    _clockTick = std::max(clock, target);
    _clockAt = now;
  } else {
    _clockTick = _clockTarget = clockSurvives ? std::max(clock, static_cast<double>(next.Tick))
                                              : static_cast<double>(next.Tick);
    _renderAt = _clockAt = now;
    _jitterTicks = 0;
    _correctionX = _correctionY = 0;
    ClearEvents();
    _framesUsed = 0;
    _pendingCount = 0;
    // Three ticks back is the playback delay at zero jitter, so playback starts without an error
    // to catch up.
    _renderTick = next.Tick - 3.0;
    ClearDashForecast();
    EventAck = next.EventFloor - 1;
  }
  _warnings.Observe(next);
  // The frame's events start beyond the next one expected, so those between can no longer arrive
  // in order. What is queued is dropped and counted, and reading resumes at the floor.
  if (EventAck < next.EventFloor - 1) {
    DroppedPresentationEvents += _eventCount;
    ClearEvents();
    EventAck = next.EventFloor - 1;
  }
  for (int i = 0; i < next.EventCount; ++i) {
    const AuthorityEvent& event = next.Events[static_cast<std::size_t>(i)];
    // Events are taken strictly in sequence. With 7 acknowledged, a list of 6, 7, 8, 10 accepts 8
    // and stops at 10, which must wait for 9.
    if (event.Sequence <= EventAck) continue;
    if (event.Sequence != EventAck + 1) break;
    EventAck = event.Sequence;
    // Events in a frame that breaks continuity are acknowledged but not presented.
    if (!continuous) continue;
    // A full ring gives up its oldest event to make room for the new one.
    if (_eventCount == EventRing) {
      _eventHead = (_eventHead + 1) % EventRing;
      --_eventCount;
      ++DroppedPresentationEvents;
    }
    _events[static_cast<std::size_t>((_eventHead + _eventCount) % EventRing)] = event;
    ++_eventCount;
  }
  // Must run before the flag is cleared below: recovery skips all events up to the latest one.
  if (Recovering) EventAck = next.LatestEvent;

  _head = (_head + 1) % History;
  // The stored frame takes the place of the oldest slot, whose storage becomes the scratch for the
  // next packet.
  std::swap(_frames[static_cast<std::size_t>(_head)], _scratch);
  _framesUsed = std::min(History, _framesUsed + 1);
  _receivedAt = now;
  Recovering = false;
  // Needed before the replay below, because Move collides with this geometry.
  BuildCollisionGeometry();

  const AuthorityFrame& frame = Current();
  const AuthorityEntity before = _predicted;
  _expectedInputMask = 0;
  _predictedTick = frame.Tick;
  // Prediction restarts from the server's state of the player. When the player is missing there is
  // nothing to move, so pending input is dropped, yet the frame still counts as accepted.
  if (!frame.Find(_playerId, _predicted)) {
    _pendingCount = 0;
    ClearDashForecast();
    Diagnostics.ClearHistory();
    return true;
  }
  if (!(frame.Tick < _dashForecastTick && frame.PressAck < _dashForecast.PressSequence &&
        _predicted.ImmediateDash()))
    ClearDashForecast();
  // Starting from the acknowledged press lets a newer dash press fire again in the replay, while
  // one the server has handled does not fire twice.
  _predictedPress = frame.PressAck;
  int kept = 0;
  for (int i = 0; i < _pendingCount; ++i) {
    const AuthorityInput& input = _pending[static_cast<std::size_t>(i)];
    // Inputs the server has acknowledged, or whose tick has passed, are already settled in the
    // frame. The rest are packed to the front in order.
    if (input.Sequence > frame.Ack && input.Tick > frame.Tick)
      _pending[static_cast<std::size_t>(kept++)] = input;
  }
  _pendingCount = kept;
  for (int i = 0; i < _pendingCount; ++i) AdvancePrediction(_pending[static_cast<std::size_t>(i)]);

  if (continuous) {
    const double moved =
        std::sqrt(static_cast<double>(Squared(before.X, before.Y, _predicted.X, _predicted.Y))) /
        65536.0;
    if (moved > 0.02) {
      ++Corrections;
      MaxCorrection = std::max(MaxCorrection, static_cast<float>(moved));
    }
    // The offset from the new prediction to where the player was drawn hides the change at first,
    // then fades. Drawn at 1.30 and now predicted at 1.20, the player keeps an offset of 0.10,
    // which is 0.05 after 0.06 seconds. A dead player or a larger gap snaps.
    const double cx = displayedX - _predicted.X, cy = displayedY - _predicted.Y;
    if (_predicted.Health > 0 && cx * cx + cy * cy <= static_cast<double>(SnapSquared)) {
      _correctionX = static_cast<std::int32_t>(std::llround(cx));
      _correctionY = static_cast<std::int32_t>(std::llround(cy));
    } else {
      _correctionX = _correctionY = 0;
    }
    _correctionAt = now;
  }
  return true;
}

void AuthorityClient::Predict(const AuthorityInput& input, double) {
  if (Recovering || _framesUsed == 0) return;
  AuthorityEntity local{};
  if (!Current().Find(_playerId, local)) return;
  if (input.Command.PlayerId != _playerId || input.Tick <= Current().Tick) return;
  if (_pendingCount > 0) {
    const AuthorityInput& last = _pending[static_cast<std::size_t>(_pendingCount - 1)];
    // Ticks and sequences must both rise, as replay walks the list once from front to back.
    if (input.Tick <= last.Tick || input.Sequence <= last.Sequence) return;
  }
  // Too many unsettled inputs, or one too far ahead of the frame, means the server's answers are
  // not keeping up, so prediction is abandoned and this input is dropped.
  if (_pendingCount >= MaxPending - 1 ||
      static_cast<std::int64_t>(input.Tick) - Current().Tick >= MaxPending + 1) {
    BeginRecovery();
    return;
  }
  _pending[static_cast<std::size_t>(_pendingCount++)] = input;
  AdvancePrediction(input);
}

void AuthorityClient::RecordPrediction(bool real) noexcept {
  // The newest step is the lowest bit, set when an input was sent for it and clear for a filled
  // gap.
  _expectedInputMask = (_expectedInputMask << 1) | (real ? 1u : 0u);
  Diagnostics.Record(Current().Epoch, _predictedTick, Current().Tick, _predicted,
                     _expectedInputMask);
}

void AuthorityClient::AdvancePrediction(const AuthorityInput& input) {
  // Gaps are filled with idle steps so that push, dash and root timing advance on each tick. From
  // tick 100, an input for 103 first runs idle steps for 101 and 102. The idle aim repeats the
  // entity's last target.
  for (std::int32_t t = _predictedTick + 1; t < input.Tick; ++t) {
    AuthorityInput idle{};
    idle.Tick = t;
    idle.Command.PlayerId = _playerId;
    idle.Command.AimPoint = {E::U(_predicted.TX), E::U(_predicted.TY)};
    Move(idle);
    _predictedTick = t;
    RecordPrediction(false);
  }
  Move(input);
  _predictedTick = input.Tick;
  RecordPrediction(input.Sequence > 0);
}

void AuthorityClient::Move(const AuthorityInput& input) {
  namespace T = sim::Tuning;
  AuthorityEntity& p = _predicted;
  const sim::Vec2 from = p.Position();
  const sim::Vec2 move = input.Command.Move.ClampLength(sim::SimScalar::One);
  sim::Vec2 push{E::U(p.PushX), E::U(p.PushY)};
  if (p.Health < 65536) {
    p.PushX = p.PushY = 0;
    return;
  }
  const std::int32_t tick = input.Tick;
  // A dash needs an unrooted player, a press not yet used or expired, a charge left in Aux and no
  // dash still running. Recording the press below keeps it from firing again on the next tick.
  if (tick >= p.Root && input.PressSequence > _predictedPress && input.PressExpires >= tick &&
      (input.Pressed & Dash) != 0 && p.Aux > 0 && tick >= p.End) {
    sim::Vec2 direction = move.LengthSquared() > sim::SimScalar::Zero
                              ? move.Normalized()
                              : (input.Command.AimPoint - from).Normalized();
    p.DashX = E::Q(direction.X);
    p.DashY = E::Q(direction.Y);
    // With a dash of n ticks started at tick 100, ticks 100 to 99 + n move at dash speed, and tick
    // 100 + n is the first after it.
    p.End = tick + T::Ticks(T::DashDuration);
    --p.Aux;
    _predictedPress = input.PressSequence;
  }
  sim::Vec2 velocity{};
  const bool dashing = tick < p.End;
  if (tick < p.Root)
    velocity = {};
  else if (dashing)
    velocity = sim::Vec2(E::U(p.DashX), E::U(p.DashY)) * T::DashSpeed;
  else
    velocity = move * E::U(p.Speed);
  const sim::Vec2 step =
      ((velocity + push) * T::TickSeconds).ClampLength(T::PlayerRadius * sim::SimScalar(64));
  // Held at zero or above, so a strong decay cannot turn the push around.
  push = push *
         std::max(sim::SimScalar::Zero, sim::SimScalar::One - T::KnockbackDecay * T::TickSeconds);
  // 4294 raw is about a millionth, so a push shorter than about 0.001 ends here instead of
  // lingering as a tiny drift.
  if (push.LengthSquared().Raw < 4294) push = {};
  p.PushX = E::Q(push.X);
  p.PushY = E::Q(push.Y);
  sim::Vec2 start = from;
  // The dash ignores bodies, so it can end inside one. The player is moved clear on the first tick
  // after it, before the ordinary step that collides with them.
  if (tick == p.End) start = ClearDashExit(from, {E::U(p.DashX), E::U(p.DashY)});
  const sim::RoomShape& room = *_clearanceRoom;
  const sim::Vec2 to = dashing ? sim::Collision::MoveCircle(room, start, step, T::PlayerRadius)
                               : sim::Collision::MoveCircleAmong(room, start, step, T::PlayerRadius,
                                                                 _clearanceBodies, _solidCount);
  p.X = E::Q(to.X);
  p.Y = E::Q(to.Y);
}

bool AuthorityClient::ScanDashExit(sim::Vec2 from, sim::Vec2 step, sim::Vec2& found) const {
  namespace T = sim::Tuning;
  sim::Vec2 at = from;
  for (int i = 0; i < 80; ++i) {
    const sim::Vec2 next = sim::Collision::MoveCircle(*_clearanceRoom, at, step, T::PlayerRadius);
    // A step that gains less than about 0.001 is blocked by the room, so further tries in this
    // direction are pointless.
    if ((next - at).LengthSquared().Raw < 4294) return false;
    at = next;
    if (!sim::Collision::Overlaps(at, T::PlayerRadius, _clearanceBodies, _solidCount)) {
      found = at;
      return true;
    }
  }
  return false;
}

// Looks for a free spot along the dash first, then tries pushing the player out, then searches
// backward and to both sides. If all fail it returns the pushed position, which may still overlap
// a body.
sim::Vec2 AuthorityClient::ClearDashExit(sim::Vec2 from, sim::Vec2 direction) const {
  namespace T = sim::Tuning;
  if (!sim::Collision::Overlaps(from, T::PlayerRadius, _clearanceBodies, _solidCount)) return from;
  // A direction shorter than about 0.01 is too small to normalise usefully, so the facing is used
  // instead.
  sim::Vec2 dir = direction.LengthSquared().Raw > 429496
                      ? direction.Normalized()
                      : sim::Vec2(E::U(_predicted.DX), E::U(_predicted.DY));
  const sim::Vec2 step = dir * sim::SimScalar::FromRaw(429496730);  // 0.1
  sim::Vec2 found{};
  if (ScanDashExit(from, step, found)) return found;
  const sim::Vec2 pushed = sim::Collision::PushOutOfBodiesAndWalls(
      *_clearanceRoom, from, T::PlayerRadius, _clearanceBodies, _solidCount, -dir);
  if (!sim::Collision::Overlaps(pushed, T::PlayerRadius, _clearanceBodies, _solidCount))
    return pushed;
  const sim::Vec2 others[] = {-step, step.Perpendicular(), -step.Perpendicular()};
  for (const sim::Vec2 s : others)
    if (ScanDashExit(from, s, found)) return found;
  return pushed;
}

void AuthorityClient::BuildCollisionGeometry() {
  const AuthorityFrame& frame = Current();
  int bound = -1;
  int ordered = 0;
  _clearanceOpenings.clear();
  for (int i = 0; i < frame.Count; ++i) {
    const AuthorityEntity& e = frame.Entities[static_cast<std::size_t>(i)];
    const int c = e.Category();
    if (c == static_cast<int>(AuthorityKind::RoomBound)) bound = i;
    if (c == static_cast<int>(AuthorityKind::DoorOpening))
      _clearanceOpenings.emplace_back(sim::Vec2(E::U(e.X), E::U(e.Y)),
                                      sim::Vec2(E::U(e.TX), E::U(e.TY)));
    if (e.BlocksPlayer() || c == static_cast<int>(AuthorityKind::Wall))
      _clearanceOrder[static_cast<std::size_t>(ordered++)] = i;
  }
  // Walls and bodies are put in their geometry order, whatever order the frame lists them in;
  // equal values keep the frame's order.
  std::stable_sort(_clearanceOrder.begin(), _clearanceOrder.begin() + ordered, [&](int a, int b) {
    return frame.Entities[static_cast<std::size_t>(a)].GeometryOrder <
           frame.Entities[static_cast<std::size_t>(b)].GeometryOrder;
  });
  _clearanceWalls.clear();
  _solidCount = 0;
  for (int k = 0; k < ordered; ++k) {
    const AuthorityEntity& e =
        frame.Entities[static_cast<std::size_t>(_clearanceOrder[static_cast<std::size_t>(k)])];
    if (e.Category() == static_cast<int>(AuthorityKind::Wall))
      _clearanceWalls.emplace_back(sim::Vec2(E::U(e.X), E::U(e.Y)),
                                   sim::Vec2(E::U(e.TX), E::U(e.TY)));
    else
      _clearanceBodies[static_cast<std::size_t>(_solidCount++)] =
          sim::CollisionBody(e.Position(), E::U(e.Radius));
  }
  std::optional<sim::Circle> circle;
  if (bound >= 0) {
    const AuthorityEntity& b = frame.Entities[static_cast<std::size_t>(bound)];
    circle = sim::Circle(b.Position(), E::U(b.Radius));
  }
  const sim::RoomShape& room = *_clearanceRoom;
  const bool sameBound =
      room.Bound.has_value() == circle.has_value() &&
      (!circle || (room.Bound->Centre == circle->Centre && room.Bound->Radius == circle->Radius));
  // The shape copies its lists, so it is rebuilt only when something it holds changed.
  const auto same = [](const std::vector<sim::Box>& a, const std::vector<sim::Box>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const sim::Box& x, const sim::Box& y) { return x.Min == y.Min && x.Max == y.Max; });
  };
  // Lists are compared element by element, so the same boxes in another order also cause a
  // rebuild.
  if (!sameBound || !same(room.Walls, _clearanceWalls) || !same(room.Openings, _clearanceOpenings))
    _clearanceRoom =
        std::make_shared<const sim::RoomShape>(_clearanceWalls, circle, _clearanceOpenings, -1);
}

void AuthorityClient::PumpPresentation(double now) {
  if (Recovering) return;
  AdvancePlayback(now);
  while (_eventCount > 0) {
    const AuthorityEvent& event = _events[static_cast<std::size_t>(_eventHead)];
    if (_renderTick < event.Tick) break;
    // Copied and taken off the queue before the handler runs, so a handler that changes the queue
    // can neither alter this event nor have it delivered twice.
    const AuthorityEvent copy = event;
    _eventHead = (_eventHead + 1) % EventRing;
    --_eventCount;
    ++DeliveredEvents;
    if (Event) Event(copy);
  }
}

void AuthorityClient::Bracket(double tick, const AuthorityFrame*& older,
                              const AuthorityFrame*& newer) const {
  older = newer = &Current();
  if (tick >= Current().Tick) return;
  // Walks back until a frame is at or before the tick. With frames 100, 98 and 96 and tick 97,
  // older is 96 and newer 98. A tick before all held frames gets the oldest pair, and a tick at or
  // past the newest gets that frame twice.
  for (int back = 1; back < _framesUsed; ++back) {
    const AuthorityFrame& frame =
        *_frames[static_cast<std::size_t>((_head - back + History) % History)];
    if (frame.Epoch != Current().Epoch) break;
    newer = older;
    older = &frame;
    if (frame.Tick <= tick) break;
  }
}

const AuthorityFrame& AuthorityClient::PresentationFrame(double now) {
  AdvancePlayback(now);
  const AuthorityFrame* older = nullptr;
  const AuthorityFrame* newer = nullptr;
  Bracket(_renderTick, older, newer);
  return *older;
}

bool AuthorityClient::Sample(std::int32_t id, double now, AuthorityEntity& entity) {
  entity = AuthorityEntity{};
  if (_framesUsed == 0 || Recovering) return false;
  AdvancePlayback(now);
  const AuthorityFrame& current = Current();
  // The local player is shown at its predicted position plus the fading offset, without the
  // playback delay; its other fields come from the newest frame.
  if (id == _playerId) {
    if (!current.Find(id, entity)) return false;
    const sim::Vec2 c = Correction(now);
    entity.X = _predicted.X + E::Q(c.X);
    entity.Y = _predicted.Y + E::Q(c.Y);
    return true;
  }
  const AuthorityFrame* older = nullptr;
  const AuthorityFrame* newer = nullptr;
  Bracket(_renderTick, older, newer);
  if (!older->Find(id, entity) || entity.RoomMetadata()) return false;
  // The warning ended by the tick on display, though the older frame still lists it.
  if (AuthorityWarnings::IsWarning(entity) && entity.End > 0 && _renderTick >= entity.End)
    return false;
  AuthorityEntity later{};
  if (newer->Tick > older->Tick && newer->Find(id, later) && Continuous(entity, later)) {
    const double t =
        std::clamp((_renderTick - older->Tick) / (newer->Tick - older->Tick), 0.0, 1.0);
    entity.X = Round16(Units(entity.X) + (Units(later.X) - Units(entity.X)) * t);
    entity.Y = Round16(Units(entity.Y) + (Units(later.Y) - Units(entity.Y)) * t);
    if ((entity.DX != 0 || entity.DY != 0) && (later.DX != 0 || later.DY != 0)) {
      const double a = std::atan2(entity.DY, entity.DX), b = std::atan2(later.DY, later.DX);
      // Brought within half a turn so the facing takes the short way round: from 170 to -170
      // degrees the difference is -340, which becomes 20.
      double d = b - a;
      while (d > M_PI) d -= 2 * M_PI;
      while (d < -M_PI) d += 2 * M_PI;
      const double angle = a + d * t;
      entity.DX = Round16(std::cos(angle));
      entity.DY = Round16(std::sin(angle));
    }
    return true;
  }
  const int c = entity.Category();
  // Playback has passed the newest frame, so living players and enemies continue along their last
  // movement.
  if (_renderTick > current.Tick && _framesUsed > 1 && entity.Health > 0 && !entity.Telegraph() &&
      (c == static_cast<int>(AuthorityKind::Player) ||
       c == static_cast<int>(AuthorityKind::Enemy))) {
    const AuthorityFrame& previous =
        *_frames[static_cast<std::size_t>((_head - 1 + History) % History)];
    AuthorityEntity before{};
    if (previous.Epoch == current.Epoch && previous.Tick < current.Tick &&
        previous.Find(id, before) && Continuous(before, entity)) {
      // With frames 98 and 100 and a move of 0.4 between them, tick 101 gives a factor of 0.5 and
      // adds 0.2.
      const double f = std::min(3.0, _renderTick - current.Tick) / (current.Tick - previous.Tick);
      double ox = (Units(entity.X) - Units(before.X)) * f,
             oy = (Units(entity.Y) - Units(before.Y)) * f;
      const double length = std::sqrt(ox * ox + oy * oy);
      // Carries an entity two units at most, keeping its direction.
      if (length > 2) {
        ox *= 2 / length;
        oy *= 2 / length;
      }
      entity.X = Round16(Units(entity.X) + ox);
      entity.Y = Round16(Units(entity.Y) + oy);
    }
  }
  return true;
}

bool AuthorityClient::SampleWarning(int slot, double now, AuthorityEntity& entity) {
  entity = AuthorityEntity{};
  if (Stale(now)) return false;
  // Warnings follow the estimated server clock, not the delayed playback tick, so they are not
  // held back by the interpolation delay.
  return _warnings.Sample(slot, Clock(now), entity);
}

}  // namespace net
