/*
 * Keeps a ring of confirmed world poses and answers where a body stands at a render tick between
 * or beyond them. TryCapture fills _staging and swaps it into the ring once the bodies are added,
 * so a failed capture leaves the history as it was. Most queries go through Resolve, which picks
 * two poses and a weight without reaching back past the latest SnapTick. Local prediction
 * overrides one player's position and facing, and effects missing from the newest frame fall back
 * to recorded endpoints.
 */
#include "net/authority/guest/AuthorityGameInterpolation.h"

#include <algorithm>
#include <cmath>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace net {

namespace {

constexpr std::int64_t NearZero = 42;  // raw squared length, about 1e-4 m

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// Gives a power of two at least twice maxActors, so slots can be masked and half of them stay
// empty. For 5 actors the size is 16.
int TableSize(int maxActors) {
  int size = 2;
  while (size < 2 * static_cast<std::int64_t>(maxActors)) size *= 2;
  return size;
}

// A weight above 1 continues past b: 1.5 lands half the distance from a to b beyond b.
sim::Vec2 Mix(sim::Vec2 a, sim::Vec2 b, float weight) {
  const sim::SimScalar w = sim::FromSingle(weight);
  return sim::Vec2(a.X + (b.X - a.X) * w, a.Y + (b.Y - a.Y) * w);
}

bool Zero(sim::Vec2 v) { return v.X.Raw == 0 && v.Y.Raw == 0; }

// Enemies in these stages may be extrapolated; in the others they hold their last pose.
bool MovingStage(sim::AiStage stage) {
  using S = sim::AiStage;
  return stage == S::Chase || stage == S::Wander || stage == S::Retreat || stage == S::Rush ||
         stage == S::Dash || stage == S::Flight;
}

// The complement makes the key negative for a spawn tick from 0 up, apart from the positive ids of
// bodies. Spawn tick 100 with index 2 gives ~402 = -403.
std::int64_t VolleyKey(const sim::HoundOrb& orb, int index) {
  return ~(static_cast<std::int64_t>(orb.SpawnTick) * 4 + index % 4);
}

}  // namespace

// ---- Pose frames ----

AuthorityGameInterpolation::PoseFrame::PoseFrame(int maxActors)
    : Poses(U(maxActors)), Index(U(TableSize(maxActors)), 0) {}

// Linear probing over Index, which stores the pose's position plus one so that 0 can mean empty.
// The hash takes the low 32 bits of the id, but the comparison uses all of it. The search ends
// because at least half the slots are empty.
int AuthorityGameInterpolation::PoseFrame::Find(std::int64_t id) const noexcept {
  const std::size_t mask = Index.size() - 1;
  std::size_t slot = (static_cast<std::uint32_t>(id) * 2654435761u) & mask;
  while (Index[slot] != 0) {
    const int at = Index[slot] - 1;
    if (Poses[U(at)].Id == id) return at;
    slot = (slot + 1) & mask;
  }
  return -1;
}

// The checks come before any write, so a refused pose leaves the frame unchanged. Volley orbs are
// exempt from the positive id rule because their keys are negative.
AuthorityGameFailure AuthorityGameInterpolation::PoseFrame::Add(const Pose& pose) noexcept {
  if (pose.Id <= 0 && pose.Kind != VolleyOrb) return AuthorityGameFailure::InvalidKey;
  if (Find(pose.Id) >= 0) return AuthorityGameFailure::DuplicateKey;
  if (Full()) return AuthorityGameFailure::RecordLimit;
  const std::size_t mask = Index.size() - 1;
  std::size_t slot = (static_cast<std::uint32_t>(pose.Id) * 2654435761u) & mask;
  while (Index[slot] != 0) slot = (slot + 1) & mask;
  Poses[U(Count)] = pose;
  Index[slot] = ++Count;
  return AuthorityGameFailure::None;
}

// Old poses stay in Poses but can't be found once the index is zeroed.
void AuthorityGameInterpolation::PoseFrame::Clear() noexcept {
  Count = 0;
  std::fill(Index.begin(), Index.end(), 0);
}

// ---- Construction and history ----

AuthorityGameInterpolation::AuthorityGameInterpolation(int maxActors, int historyFrames,
                                                       float discontinuityMetres)
    : _staging(maxActors < 1 || maxActors > 67108864 ? 1 : maxActors),
      _maxActors(maxActors),
      _discontinuityMetres(discontinuityMetres) {
  // The initializer list has already built _staging by now, which is why it falls back to a
  // capacity of 1 for values refused here.
  if (maxActors < 1 || maxActors > 67108864 || historyFrames < 2 || historyFrames > 64 ||
      !std::isfinite(discontinuityMetres) || !(discontinuityMetres > 0))
    throw sim::ArgumentOutOfRangeException("maxActors", "Invalid interpolation capacity.");
  _history.reserve(U(historyFrames));
  // Ring frames have the same capacity as _staging, so TryCapture can exchange them by swapping.
  for (int i = 0; i < historyFrames; ++i) _history.emplace_back(maxActors);
  _pendingSnaps.reserve(U(std::min(maxActors, 256)));
  _effectEndpoints.reserve(96);
}

// Age 0 is the oldest frame and _count - 1 the newest. Adding twice the size keeps the dividend
// positive: with size 8, _next 2 and _count 5, age 0 is slot 13 % 8 = 5 and age 4 is slot 1.
const AuthorityGameInterpolation::PoseFrame& AuthorityGameInterpolation::FrameAt(
    int age) const noexcept {
  const int size = static_cast<int>(_history.size());
  return _history[U((_next - _count + age + 2 * size) % size)];
}

// Null when the newest frame lacks the id, even if older frames hold it. The pointer leads into
// the ring, so it must not be kept across a capture.
const AuthorityGameInterpolation::Pose* AuthorityGameInterpolation::Latest(
    std::int64_t id) const noexcept {
  if (_count == 0) return nullptr;
  const PoseFrame& newest = FrameAt(_count - 1);
  const int at = newest.Find(id);
  return at >= 0 ? &newest.Poses[U(at)] : nullptr;
}

// The frames keep their contents; a _count of 0 hides them until they are overwritten.
void AuthorityGameInterpolation::ClearHistory() noexcept {
  _next = _count = 0;
  _pendingSnaps.clear();
  _effectEndpoints.clear();
  ClearLocalPrediction();
}

// The epoch, sequence and latest tick survive, so TryCapture still refuses states older than those
// already taken.
void AuthorityGameInterpolation::Reset() noexcept {
  ClearHistory();
  _renderTick = std::max(0, _latestTick);
}

void AuthorityGameInterpolation::SetRenderTick(double tick) {
  if (!std::isfinite(tick))
    throw sim::ArgumentOutOfRangeException("tick", "A render tick must be finite.");
  _renderTick = tick;
}

// ---- Capture ----

AuthorityGameInterpolation::Pose AuthorityGameInterpolation::MakePose(std::int64_t id,
                                                                      std::uint8_t kind,
                                                                      sim::Vec2 position,
                                                                      std::int32_t tick,
                                                                      bool fresh) const noexcept {
  Pose pose;
  pose.Id = id;
  pose.Kind = kind;
  pose.Position = position;
  // A SnapTick equal to this tick marks a break in the motion. Copying the previous SnapTick
  // further down joins the pose to the earlier ones instead.
  pose.SnapTick = tick;
  const Pose* previous = Latest(id);
  if (fresh || previous == nullptr || previous->Kind != kind ||
      (id >= 0 && std::find(_pendingSnaps.begin(), _pendingSnaps.end(), id) != _pendingSnaps.end()))
    return pose;
  // Other kinds have no distance test; once known, they stay continuous unless marked as
  // teleported.
  if (kind != Player && kind != Enemy) {
    pose.SnapTick = previous->SnapTick;
    return pose;
  }
  // Relies on _latestTick still being that of the previous capture. A gap of 3 ticks allows six
  // dash steps plus _discontinuityMetres; gaps above 6 count as 6.
  const int n = std::min(6, std::max(1, tick - _latestTick));
  const float step = static_cast<float>(n) * sim::ToSingle(sim::Tuning::DashSpeed) *
                     sim::ToSingle(sim::Tuning::TickSeconds);
  const double dx = sim::ToDouble(position.X - previous->Position.X);
  const double dy = sim::ToDouble(position.Y - previous->Position.Y);
  if (std::sqrt(dx * dx + dy * dy) <= 2.0 * step + _discontinuityMetres)
    pose.SnapTick = previous->SnapTick;
  return pose;
}

bool AuthorityGameInterpolation::TryCapture(const sim::SimWorld* world, std::int32_t epoch,
                                            std::int32_t sequence, AuthorityGameFailure& failure,
                                            bool resetHistory,
                                            const std::vector<ConfirmedEffectEnd>* effectEnds) {
  // Set ahead of each group of checks, so that a plain return false already carries the right
  // reason.
  failure = AuthorityGameFailure::InvalidArgument;
  if (world == nullptr) return false;
  failure = AuthorityGameFailure::InvalidMetadata;
  const std::int32_t tick = world->Tick;
  // Within an epoch the sequence must rise, but the tick may repeat. A higher epoch may restart
  // both.
  if (epoch < 1 || sequence < 1 || tick < 0 || epoch < _epoch ||
      (epoch == _epoch && (sequence <= _sequence || tick < _latestTick)))
    return false;
  failure = AuthorityGameFailure::RecordLimit;
  // Boss parts are left out of this count: they are added while room remains and skipped when the
  // frame is full.
  const std::int64_t bodies = static_cast<std::int64_t>(world->Players.size()) +
                              world->Enemies.size() + world->Effects.size() +
                              world->Hostiles.size();
  if (bodies > _maxActors) return false;
  const bool over = world->Run != nullptr && world->Run->Over;
  const bool fresh = epoch != _epoch || resetHistory || _count == 0;
  // A finished run snaps on every capture, which leaves a single frame in the history and so no
  // motion to blend.
  const bool snap = fresh || over;

  _staging.Clear();
  _staging.Tick = tick;
  const auto add = [&](const Pose& pose) {
    failure = _staging.Add(pose);
    return failure == AuthorityGameFailure::None;
  };
  for (const auto& player : world->Players) {
    Pose p = MakePose(player->Id, Player, player->Position, tick, snap);
    p.Facing = player->Facing;
    // Eligible allows extrapolation in Resolve and, for a player, local prediction.
    p.Flags = Facing | (player->Alive() && !over ? Eligible : 0);
    if (!add(p)) return false;
  }
  for (const auto& enemy : world->Enemies) {
    Pose p = MakePose(enemy->Id, Enemy, enemy->Position, tick, snap);
    p.Facing = enemy->Facing;
    p.Flags = Facing;
    if (enemy->Alive() && !over && MovingStage(enemy->Ai.State.Stage)) p.Flags |= Eligible;
    if (enemy->Shielded) {
      p.Flags |= Shield;
      p.ShieldOffset = enemy->ShieldOffset;
    }
    if (enemy->WindingUp() && enemy->Attack == sim::AttackKind::Charge) {
      p.Flags |= Attack;
      p.AttackPoint = enemy->AttackPoint;
    }
    if (!add(p)) return false;
  }
  for (const auto& effect : world->Effects) {
    Pose p = MakePose(effect->Id, Effect, effect->Position, tick, snap);
    // Beams and homing effects face along Direction, others along LineHalf. If that vector is zero
    // the Facing flag stays off and TryFacing returns false.
    const sim::Vec2 source = effect->Body == sim::Body::Beam || !Zero(effect->HomingHeading)
                                 ? effect->Direction
                                 : effect->LineHalf;
    if (!Zero(source)) {
      p.Facing = source.Normalized();
      p.Flags |= Facing;
    }
    const bool moving =
        (effect->Body == sim::Body::Projectile && effect->Speed > sim::SimScalar::Zero) ||
        ((effect->Body == sim::Body::Zone || effect->Body == sim::Body::Aura) &&
         !Zero(effect->Velocity));
    if (!effect->Dead && !over && moving) p.Flags |= Eligible;
    if (!add(p)) return false;
  }
  for (const auto& shot : world->Hostiles) {
    Pose p = MakePose(shot->Id, Hostile, shot->Position, tick, snap);
    if (!shot->Dead && !over && shot->Speed > sim::SimScalar::Zero) p.Flags |= Eligible;
    if (!add(p)) return false;
  }
  if (const sim::BossState* boss = world->Boss.get()) {
    const sim::LichState& lich = boss->Lich;
    if (lich.TornadoAlive() && !_staging.Full() &&
        !add(MakePose(lich.TornadoId, BossMotion, lich.TornadoAt, tick, snap)))
      return false;
    if (lich.ChainAlive() && !_staging.Full() &&
        !add(MakePose(lich.ChainId, BossMotion, lich.ChainAt, tick, snap)))
      return false;
    for (const sim::TracePath& path : lich.Paths) {
      if (_staging.Full()) break;
      // The front is a single number, stored as X with a zero Y so that it is interpolated like a
      // position.
      if (!add(MakePose(path.SourceId, BossMotion, sim::Vec2(path.Front, sim::SimScalar::Zero),
                        tick, snap)))
        return false;
    }
    const auto& orbs = boss->Hound.Orbs;
    for (std::size_t i = 0; i < orbs.size() && !_staging.Full(); ++i)
      if (!add(MakePose(VolleyKey(orbs[i], static_cast<int>(i)), VolleyOrb, orbs[i].Position, tick,
                        snap)))
        return false;
  }

  // Has to wait until the adds have succeeded, and has to precede the swap, because ClearHistory
  // moves _next back to slot 0.
  if (snap) {
    ClearHistory();
    _renderTick = tick;
  }
  // _staging receives the frame that is being replaced, and the next capture clears and reuses its
  // storage.
  std::swap(_history[U(_next)], _staging);
  _next = (_next + 1) % static_cast<int>(_history.size());
  _count = std::min(_count + 1, static_cast<int>(_history.size()));
  _epoch = epoch;
  _sequence = sequence;
  _latestTick = tick;
  // Teleport marks last until a capture succeeds; an earlier return leaves them pending.
  _pendingSnaps.clear();
  _effectEndpoints.clear();
  // Ends of effects that neither were projectiles nor had a velocity are dropped. If an id occurs
  // twice, the later entry wins.
  if (effectEnds != nullptr)
    for (const ConfirmedEffectEnd& end : *effectEnds)
      if (end.State != nullptr &&
          (end.State->Body == sim::Body::Projectile || !Zero(end.State->Velocity)))
        _effectEndpoints[end.State->Id] = {end.Tick, end.State->Position};
  // Prediction ends when the player is gone from the newest frame, is dead, or the run is over.
  if (_localId != 0) {
    const Pose* local = Latest(_localId);
    if (local == nullptr || local->Kind != Player || (local->Flags & Eligible) == 0)
      ClearLocalPrediction();
  }
  failure = AuthorityGameFailure::None;
  return true;
}

// ---- Queries ----

bool AuthorityGameInterpolation::Resolve(std::int64_t id, Pair& pair, Pose& latest) const {
  const Pose* newest = Latest(id);
  if (newest == nullptr) return false;
  latest = *newest;
  // Render ticks before the snap are raised to it, so a jump is shown at once and not as a slide.
  // With SnapTick 120, a render tick of 118.5 is treated as 120.
  const double t = std::max(_renderTick, static_cast<double>(latest.SnapTick));
  const Pose* a = nullptr;
  const Pose* a0 = nullptr;
  const Pose* b = nullptr;
  std::int32_t aTick = 0, a0Tick = 0, bTick = 0;
  // Walks from oldest to newest: a ends as the last pose at or before t, a0 as the one of an
  // earlier tick before it, and b as the first pose after t.
  for (int age = 0; age < _count && b == nullptr; ++age) {
    const PoseFrame& frame = FrameAt(age);
    if (frame.Tick < latest.SnapTick) continue;
    const int at = frame.Find(id);
    if (at < 0 || frame.Poses[U(at)].Kind != latest.Kind) continue;
    const Pose* pose = &frame.Poses[U(at)];
    if (frame.Tick <= t) {
      // A frame repeating the same tick replaces a but leaves a0 alone, so the two keep different
      // ticks for the division below.
      if (a != nullptr && aTick < frame.Tick) {
        a0 = a;
        a0Tick = aTick;
      }
      a = pose;
      aTick = frame.Tick;
    } else {
      b = pose;
      bTick = frame.Tick;
    }
  }
  if (a != nullptr && b != nullptr) {
    // With a at tick 100, b at 104 and t at 101, the weight is 0.25.
    pair = {*a, *b, static_cast<float>((t - aTick) / (bTick - aTick))};
  } else if (a != nullptr) {
    // Past the newest pose, motion continues at the last speed if both poses are Eligible. With
    // ticks 100 and 102 and t one tick later, the weight is 1 + 1 / 2 = 1.5, and
    // MaxExtrapolationTicks limits how far this goes.
    if (a0 != nullptr && aTick > a0Tick && (a0->Flags & Eligible) != 0 &&
        (a->Flags & Eligible) != 0) {
      const double past = std::min<double>(MaxExtrapolationTicks, std::max(0.0, t - aTick));
      pair = {*a0, *a, static_cast<float>(1 + past / (aTick - a0Tick))};
    } else {
      pair = {*a, *a, 0};
    }
  } else if (b != nullptr) {
    // t lies before the first usable pose, so the body waits there.
    pair = {*b, *b, 0};
  } else {
    pair = {latest, latest, 0};
  }
  return true;
}

bool AuthorityGameInterpolation::TryPosition(std::int32_t id, sim::Vec2& position) const {
  Pair pair;
  Pose latest;
  // The endpoint is a fallback: an id still present in the newest frame does not use it.
  if (!Resolve(id, pair, latest)) return TryEndingEffectPosition(id, position);
  position = id == _localId && _localId != 0 ? _localPosition
                                             : Mix(pair.A.Position, pair.B.Position, pair.Weight);
  return true;
}

bool AuthorityGameInterpolation::TryFacing(std::int32_t id, sim::Vec2& facing) const {
  Pair pair;
  Pose latest;
  if (!Resolve(id, pair, latest) || (latest.Flags & Facing) == 0) return false;
  if (id == _localId && _localId != 0) {
    facing = _localFacing;
    return true;
  }
  // The cap stops turns from being extrapolated. Nearly opposite facings can cancel to almost
  // zero, which has no direction to normalize, so B's facing is used.
  const sim::Vec2 m = Mix(pair.A.Facing, pair.B.Facing, std::min(1.0f, pair.Weight));
  facing = m.LengthSquared().Raw > NearZero ? m.Normalized() : pair.B.Facing;
  return true;
}

bool AuthorityGameInterpolation::TryShieldOffset(std::int32_t id, sim::SimScalar& offset) const {
  Pair pair;
  Pose latest;
  if (!Resolve(id, pair, latest) || (latest.Flags & Shield) == 0) return false;
  // Blends only between two shielded poses; otherwise the newest offset is used, so a shield that
  // has just gone up does not sweep in from an unset value.
  if ((pair.A.Flags & Shield) != 0 && (pair.B.Flags & Shield) != 0)
    offset = pair.A.ShieldOffset + (pair.B.ShieldOffset - pair.A.ShieldOffset) *
                                       sim::FromSingle(std::min(1.0f, pair.Weight));
  else
    offset = latest.ShieldOffset;
  return true;
}

bool AuthorityGameInterpolation::TryAttackPoint(std::int32_t id, sim::Vec2& point) const {
  Pair pair;
  Pose latest;
  // Follows the same rule as the shield: without an attack point in both poses, the newest one is
  // taken unblended.
  if (!Resolve(id, pair, latest) || (latest.Flags & Attack) == 0) return false;
  point = (pair.A.Flags & Attack) != 0 && (pair.B.Flags & Attack) != 0
              ? Mix(pair.A.AttackPoint, pair.B.AttackPoint, std::min(1.0f, pair.Weight))
              : latest.AttackPoint;
  return true;
}

bool AuthorityGameInterpolation::TryVolleyPosition(const sim::HoundOrb& orb, int index,
                                                   sim::Vec2& position) const {
  Pair pair;
  Pose latest;
  // The key depends on the index, so the caller must pass the orb's place in the boss's list, as
  // TryCapture does.
  if (!Resolve(VolleyKey(orb, index), pair, latest)) return false;
  position = Mix(pair.A.Position, pair.B.Position, pair.Weight);
  return true;
}

bool AuthorityGameInterpolation::TryEndingEffectPosition(std::int32_t id,
                                                         sim::Vec2& position) const {
  position = {};
  const auto found = _effectEndpoints.find(id);
  if (found == _effectEndpoints.end()) return false;
  std::int32_t te = found->second.first;
  sim::Vec2 pe = found->second.second;
  if (_renderTick >= te) {
    position = pe;
    return true;
  }
  // Walks back from the endpoint, with te and pe holding the later end of the current segment.
  // With an end at 110 and poses at 108 and 104, render tick 106 fails the test at 108, which
  // becomes the later end, and then blends halfway from 104 to 108.
  for (int age = _count - 1; age >= 0; --age) {
    const PoseFrame& frame = FrameAt(age);
    // Also keeps the divisor below above zero.
    if (frame.Tick >= te) continue;
    const int at = frame.Find(id);
    if (at < 0 || frame.Poses[U(at)].Kind != Effect) continue;
    const sim::Vec2 p = frame.Poses[U(at)].Position;
    if (_renderTick >= frame.Tick) {
      position = Mix(p, pe, static_cast<float>((_renderTick - frame.Tick) / (te - frame.Tick)));
      return true;
    }
    te = frame.Tick;
    pe = p;
  }
  // The render tick lies before the oldest pose found, so that pose is held, or the endpoint if
  // none was found.
  position = pe;
  return true;
}

// ---- Local prediction and snaps ----

bool AuthorityGameInterpolation::SetLocalPrediction(std::int32_t id, sim::Vec2 position,
                                                    sim::Vec2 facing) {
  const Pose* newest = Latest(id);
  if (newest == nullptr || newest->Kind != Player || (newest->Flags & Eligible) == 0) return false;
  _localId = id;
  _localPosition = position;
  // A facing too short to normalize is replaced by the confirmed one.
  _localFacing = facing.LengthSquared().Raw > NearZero ? facing.Normalized() : newest->Facing;
  return true;
}

void AuthorityGameInterpolation::ClearLocalPrediction() noexcept {
  _localId = 0;
  _localPosition = {};
  _localFacing = {};
}

// Takes effect at the next successful capture, where MakePose starts a new SnapTick for this id.
// Marking an id twice succeeds without storing it again.
bool AuthorityGameInterpolation::MarkTeleport(std::int32_t id) {
  if (id < 1) return false;
  const bool held =
      std::find(_pendingSnaps.begin(), _pendingSnaps.end(), id) != _pendingSnaps.end();
  if (!held) {
    if (static_cast<int>(_pendingSnaps.size()) >= _maxActors) return false;
    _pendingSnaps.push_back(id);
  }
  if (_localId == id) ClearLocalPrediction();
  return true;
}

// Unlike MarkTeleport, this changes the newest frame at once, so Resolve stops using earlier poses
// of the body. Later captures carry the new SnapTick on.
bool AuthorityGameInterpolation::ForceSnap(std::int32_t id) {
  if (_count == 0) return false;
  // Finds the newest slot directly because FrameAt returns a const frame. With _next 0 and 8
  // frames, it is slot 7.
  PoseFrame& newest = _history[U((_next - 1 + static_cast<int>(_history.size())) %
                                 static_cast<int>(_history.size()))];
  const int at = newest.Find(id);
  if (at < 0) return false;
  newest.Poses[U(at)].SnapTick = newest.Tick;
  if (_localId == id) ClearLocalPrediction();
  return true;
}

}  // namespace net
