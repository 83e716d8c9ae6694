/*
 * Runs the parts of the Hound's fight that outlast a single attack: the orbs, the burning trail of
 * a charge, and the return of fallen shelf stacks. TickEnvironment handles them in that order on
 * each call, with the trail's ticks and hit lists kept in HoundState. Death and the storm circuit
 * clear the trail and hold back the stacks, but only death clears the orbs. RackClear decides
 * whether a stack's spot is free, and its answer drives the countdown to that stack's return.
 */
#include <algorithm>
#include <cstddef>

#include "sim/bosses/hound/HoundOrbs.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/bosses/hound/LibraryLocomotion.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LibraryAttacks {

namespace {

using HoundShared::Contains;

constexpr SimScalar kRackStandSeconds = SimScalar::FromRaw(0xCCCCCD00);  // 0.8

// The first trail segment that reaches the point.
bool OnTrail(const HoundState& h, Vec2 at, SimScalar reach) {
  // Taking the shorter list keeps the index valid in both.
  const std::size_t n = std::min(h.TrailStarts.size(), h.TrailEnds.size());
  for (std::size_t i = 0; i < n; ++i)
    if (NearSegment(h.TrailStarts[i], h.TrailEnds[i], at, reach)) return true;
  return false;
}

void BurnTrail(SimWorld& w, BossState& s, const EnemyState& body) {
  const int t = w.Tick;
  HoundState& h = s.Hound;
  // Those struck by the charge itself are spared until the grace tick. They are skipped without
  // being added to TrailHit, so the trail can still burn them afterwards if they stay on it.
  const bool graced = t < h.TrailGraceTick;
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    if (!p.Alive() || Contains(h.TrailHit, p.Id)) continue;
    if (graced && Contains(h.ImpactHit, p.Id)) continue;
    if (!OnTrail(h, p.Position, HoundRules::TrailHalfWidth + Tuning::PlayerRadius)) continue;
    h.TrailHit.push_back(p.Id);
    Hit(w, s, body, p, Tuning::HoundChargeTrailDamage, Element::Storm, AiAttack::ThunderCharge);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (!e.Alive() || Contains(h.TrailHit, e.Id)) continue;
    if (graced && Contains(h.ImpactHit, e.Id)) continue;
    if (!OnTrail(h, e.Position, HoundRules::TrailHalfWidth + Tuning::EffigyRadius)) continue;
    h.TrailHit.push_back(e.Id);
    HitEffigy(w, s, body, e, Tuning::HoundChargeTrailDamage, Element::Storm);
  }
  const SimScalar m = HoundShared::FloorMultiplier(s);
  const SimScalar life = SimScalar(h.TrailEndTick - h.TrailLiveTick) * Tuning::TickSeconds;
  // The amount is spread over the trail's life, with one tick as the least divisor so that a life
  // of zero cannot divide by zero. A floor multiplier of 1.5 and a life of 4 seconds give a rate
  // of 3.
  const SimScalar rate = SimScalar(8) * m / SimMath::Max(Tuning::TickSeconds, life);
  const std::size_t n = std::min(h.TrailStarts.size(), h.TrailEnds.size());
  for (std::size_t i = 0; i < n; ++i) {
    EnemyAttackDecl decl = EnemyAttackDecl::Segment(
        body.Id, Element::Storm, h.TrailStarts[i], h.TrailEnds[i], HoundRules::TrailHalfWidth,
        Tuning::HoundChargeTrailDamage * m, false, rate);
    // For a trail live from tick 100, the declarations of ticks 100 and 101 are left as built, and
    // the change applies from 102.
    if (t > h.TrailLiveTick + 1) decl = decl.WithPrior(SimScalar::Zero);
    EnemyReactionSystem::Declare(w, decl);
  }
}

}  // namespace

void TickEnvironment(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  HoundState& h = s.Hound;
  const bool dead = s.Ai.State.Stage == AiStage::Dead;
  const bool quiet = dead || s.Ai.State.Attack == AiAttack::StormCircuit;
  if (quiet) {
    h.ClearTrail();
    if (dead)
      HoundOrbs::Clear(w, s);
    else
      HoundOrbs::Tick(w, s, body);
  } else {
    HoundOrbs::Tick(w, s, body);
  }
  // Expiry comes before burning, so the end tick itself does not burn: a trail live at 100 and
  // ending at 160 burns from 100 to 159.
  if (h.TrailEndTick > 0 && t >= h.TrailEndTick) h.ClearTrail();
  if (!quiet && h.TrailLiveTick >= 1 && t >= h.TrailLiveTick) BurnTrail(w, s, body);
  // The stack countdowns stay frozen as they are while the arena is quiet.
  if (quiet) return;
  for (int i = 0; i < BossState::StackCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int down = s.StackDownUntilTick[k];
    // Zero marks a stack that is not down.
    if (down == 0 || t < down) continue;
    int& countdown = h.RackReturnTick[k];
    // The spot has to stay clear for the whole wait, and any obstruction starts it over. If the
    // wait were 48 ticks and began at 200, the stack would return at 248; blocked at 240 and clear
    // again at 250, it returns at 298.
    if (!RackClear(w, s, body, i)) {
      countdown = 0;
    } else if (countdown == 0) {
      countdown = t + Tuning::Ticks(kRackStandSeconds);
    } else if (t >= countdown) {
      s.StackDownUntilTick[k] = 0;
      countdown = 0;
    }
  }
}

// A spot is refused when something living overlaps it, or when the Hound is in a move that could
// bring it there. Dead players and enemies do not block.
bool RackClear(const SimWorld& w, const BossState& s, const EnemyState& body, int i) {
  const Vec2 c = BossRules::StackCentre(s.Seat, i);
  const StateId state = s.Ai.State;
  if (LibraryLocomotion::IsBurst(state)) return false;
  if (state.Attack == AiAttack::DoubleBack &&
      (state.Stage == AiStage::Dash || state.Stage == AiStage::Gathering))
    return false;
  const SimScalar slack = Tuning::HoundStackRadius + HoundShared::SpotSlack;
  if (Vec2::Distance(c, body.Position) < body.Radius + slack) return false;
  for (const auto& p : w.Players)
    if (p->Alive() && Vec2::Distance(c, p->Position) < Tuning::PlayerRadius + slack) return false;
  for (const auto& e : w.Enemies) {
    // The Hound's own body was already tested above.
    if (e.get() == &body || !e->Alive()) continue;
    if (Vec2::Distance(c, e->Position) < e->Radius + slack) return false;
  }
  const BossAttack a = s.Attack();
  // A move that is winding up or running has its end point set, so a stack must not come back
  // across the lane still ahead of the body.
  if (IsMovement(a) && (state.Stage == AiStage::WindUp || state.Stage == AiStage::Active) &&
      NearSegment(body.Position, s.Hound.MoveTo, c, body.Radius + Tuning::HoundStackRadius))
    return false;
  return true;
}

}  // namespace sim::LibraryAttacks
