/*
 * Moves the chain's head from player to player, one step per tick, with its whole state held in
 * LichState. Release launches it at the nearest living player, and Step then alternates between
 * flight and clinging; a nonzero ChainPauseEndTick marks the clinging part. The chain ends when a
 * dome blocks it or no further player is in reach.
 */
#include "sim/bosses/lich/LichChain.h"

#include <memory>

#include "sim/bosses/lich/LichHits.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/HostileSystem.h"

namespace sim::LichChain {

PlayerState* Nearest(SimWorld& w, Vec2 from, int skipA, int skipB, SimScalar range) {
  PlayerState* best = nullptr;
  SimScalar bestDistance{};
  for (const std::shared_ptr<PlayerState>& p : w.Players) {
    // Ids of 0 for both skips leave nobody out, as Release uses it.
    if (!p->Alive() || p->Id == skipA || p->Id == skipB) continue;
    const SimScalar d = Vec2::Distance(from, p->Position);
    if (d > range) continue;
    if (best == nullptr || d < bestDistance) {
      best = p.get();
      bestDistance = d;
    }
  }
  return best;
}

// Lands exactly on `to` once it is within one tick's reach, so it cannot overshoot and never
// normalizes a zero vector. With 0.2 per tick, a gap of 0.5 closes in steps of 0.2, 0.2 and 0.1.
Vec2 Settle(Vec2 from, Vec2 to) {
  const SimScalar most = Tuning::LichChainSettleSpeed * Tuning::TickSeconds;
  const Vec2 d = to - from;
  if (d.Length() <= most) return to;
  return from + d.Normalized() * most;
}

void Release(SimWorld& w, BossState& s, EnemyState& body) {
  // An earlier chain is ended first, so its end is announced before its state is overwritten.
  End(w, s);
  const PlayerState* target = Nearest(w, body.Position, 0, 0, SimScalar::MaxValue);
  if (target == nullptr) return;
  LichState& lich = s.Lich;
  lich.ChainId = w.NextId();
  lich.ChainAt = body.Position;
  lich.ChainTargetId = target->Id;
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::ChainLaunched);
}

void Step(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  if (!lich.ChainAlive()) return;
  const int now = w.Tick;

  if (lich.ChainPauseEndTick != 0) {
    const PlayerState* held = w.FindPlayer(lich.ChainTargetId);
    // If the holder dies, the head stays where it is and still waits out the pause.
    if (held != nullptr && held->Alive()) lich.ChainAt = Settle(lich.ChainAt, held->Position);
    if (now < lich.ChainPauseEndTick) return;
    // Both the holder and the one before are skipped, so the chain cannot jump straight back. With
    // two players it hits A, then B, then ends; with three in reach it can return to A after C.
    const PlayerState* next =
        Nearest(w, lich.ChainAt, lich.ChainTargetId, lich.ChainLastId, Tuning::LichChainJumpRange);
    if (next == nullptr) {
      End(w, s);
      return;
    }
    // The old holder is saved before the target is replaced, and the flight goes on in this same
    // tick.
    lich.ChainLastId = lich.ChainTargetId;
    lich.ChainPauseEndTick = 0;
    lich.ChainTargetId = next->Id;
    LichMoments::Emit(w, body.Id, lich.ChainAt, LichMoment::ChainJumped);
  }

  PlayerState* target = w.FindPlayer(lich.ChainTargetId);
  // The target was lost in flight. ChainLastId stays as it is, because this target was never hit.
  if (target == nullptr || !target->Alive()) {
    target =
        Nearest(w, lich.ChainAt, lich.ChainTargetId, lich.ChainLastId, Tuning::LichChainJumpRange);
    if (target == nullptr) {
      End(w, s);
      return;
    }
    lich.ChainTargetId = target->Id;
  }

  const Vec2 d = target->Position - lich.ChainAt;
  const SimScalar length = d.Length();
  // Capped at the remaining distance; a zero distance skips the move and with it the division by
  // length.
  const SimScalar step = SimMath::Min(Tuning::LichChainSpeed * Tuning::TickSeconds, length);
  if (step > SimScalar::Zero) {
    const Vec2 dir = d * (SimScalar::One / length);
    Vec2 entry{};
    EffectState* dome = nullptr;
    if (HostileSystem::TryFindDomeBlock(w, lich.ChainAt, dir, step, Tuning::LichChainRadius, entry,
                                        dome)) {
      lich.ChainAt = entry;
      // Emitted before End, which clears the chain's state, ChainId included.
      w.Emit(SimEvent{.Type = SimEventType::ShotBlocked,
                      .Subject = lich.ChainId,
                      .Other = dome != nullptr ? dome->Id : 0,
                      .Position = entry});
      End(w, s);
      return;
    }
    lich.ChainAt = lich.ChainAt + dir * step;
  }

  if (Vec2::Distance(lich.ChainAt, target->Position) <=
      Tuning::PlayerRadius + Tuning::LichChainRadius) {
    const SimScalar amount = Tuning::LichChainDamage * RunState::BossFloorMultiplier(s.Floor);
    LichHits::Player(w, body, *target, amount, AttackShape::Burst, AiAttack::RimeStand);
    LichMoments::Emit(w, body.Id, target->Position, LichMoment::ChainHit);
    // Setting the pause turns flight into clinging, so the same contact does not hit again on the
    // next tick.
    lich.ChainPauseEndTick = now + Tuning::Ticks(Tuning::LichChainPauseSeconds);
  }
}

void End(SimWorld& w, BossState& s) {
  LichState& lich = s.Lich;
  // Calling this with no live chain does nothing, so no second end is announced.
  if (!lich.ChainAlive()) return;
  LichMoments::Emit(w, s.EnemyId, lich.ChainAt, LichMoment::ChainEnded);
  lich.ClearChain();
}

}  // namespace sim::LichChain
