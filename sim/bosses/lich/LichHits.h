/*
 * Wraps the enemy reaction calls so that Lich attacks queue frost damage into PendingHits with the
 * body's id as the source key.
 */
#pragma once
// The Lich's frost hits on players and effigies, as its attack files queue them.
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"

namespace sim::LichHits {

// Whole is passed beside Amount for attacks that deal their damage in parts: Absolute Winter gives
// one pulse as the amount and the full total as the whole.
inline void Player(SimWorld& w, const EnemyState& body, PlayerState& p, SimScalar amount,
                   AttackShape shape, AiAttack cause, SimScalar whole = SimScalar::Zero) {
  EnemyReactionSystem::Hit(w, w.PendingHits, p,
                           {.Amount = amount,
                            .SourceId = body.Id,
                            .Element = Element::Frost,
                            .Whole = whole,
                            .SourceKey = body.Id,
                            .Shape = shape,
                            .Cause = cause});
}

// Unlike a player's hit, this one carries neither SourceId nor Cause.
inline void Effigy(SimWorld& w, const EnemyState& body, EffigyState& e, SimScalar amount,
                   AttackShape shape, SimScalar whole = SimScalar::Zero) {
  EnemyReactionSystem::HitEffigy(w, w.PendingHits, e,
                                 {.Amount = amount,
                                  .Element = Element::Frost,
                                  .Whole = whole,
                                  .SourceKey = body.Id,
                                  .Shape = shape});
}

}  // namespace sim::LichHits
