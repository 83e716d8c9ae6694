#pragma once
// The Lich's frost hits on players and effigies, as its attack files queue them.
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace sim::LichHits {

inline void Player(SimWorld& w, const EnemyState& body, PlayerState& p, SimScalar amount,
                   AttackShape shape, AiAttack cause, SimScalar whole = SimScalar::Zero) {
  EnemyReactionSystem::Hit(w, w.PendingHits, p, amount, body.Id, Element::Frost, shape, body.Id,
                           false, whole, HitThen::None, Vec2::Zero, SimScalar::Zero,
                           PartnerSide::Enemy, cause);
}

inline void Effigy(SimWorld& w, const EnemyState& body, EffigyState& e, SimScalar amount,
                   AttackShape shape, SimScalar whole = SimScalar::Zero) {
  EnemyReactionSystem::HitEffigy(w, w.PendingHits, e, amount, Element::Frost, shape, body.Id,
                                 false, whole, PartnerSide::Enemy);
}

}  // namespace sim::LichHits
