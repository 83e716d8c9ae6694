#pragma once
// The queue through which enemy attacks, boss attacks and damaging ground
// hazards hurt players and ice effigies, resolved once per tick in the order
// the hits were queued, and the place where the enemy side of elemental
// reactions is decided. Player areas and orbs are never partners here:
// enemy-side and level-side hits look only at declared enemy attacks,
// hazards, boss ground and frost ground.
#include <cstdint>
#include <vector>

#include "sim/combat/Partners.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/PendingHit.h"

namespace sim {

class SimWorld;
struct EffigyState;
struct PlayerState;

// The reaction an enemy-side hit takes part in and its partners' strengths.
struct EnemyReaction {
  ReactedState Reaction = ReactedState::None;
  SimScalar B{};
  SimScalar C{};

  friend constexpr bool operator==(const EnemyReaction&, const EnemyReaction&) = default;
};

namespace EnemyReactionSystem {

// Reactions labelled for one attack key within a tick, one bit per
// ReactedState value.
using LabelledSet = std::uint8_t;

constexpr LabelledSet Bit(ReactedState state) noexcept {
  return static_cast<LabelledSet>(1u << static_cast<unsigned>(state));
}

// The queue of the tick is passed in: hits are appended in declaration order.
void Declare(std::vector<PendingHit>& queue, const PendingHit& hit);
void Declare(SimWorld& world, const EnemyAttackDecl& declaration);

// Queues the hit with the player's or effigy's own entry in the world's lists
// as its target; one that is not in the lists is not hit.
void Hit(SimWorld& world, std::vector<PendingHit>& queue, PlayerState& player, PendingHit hit);
void HitTagged(SimWorld& world, std::vector<PendingHit>& queue, PlayerState& player,
               SimScalar amount, int sourceId, ReactedState tag, int sourceKey, AiAttack cause);
void HitEffigy(SimWorld& world, std::vector<PendingHit>& queue, EffigyState& effigy,
               PendingHit hit);

// The once-per-tick pass over the given queue.
void Resolve(SimWorld& world, std::vector<PendingHit>& queue);
void ResolveOne(SimWorld& world, const PendingHit& hit);

EnemyReaction Reaction(const SimWorld& world, PartnerSide side, sim::Element element,
                       AttackShape shape, bool ticking, int selfKey, const Capsule& body);
SimScalar PartnerValue(const SimWorld& world, const Partner& partner, bool ticking);
// declared: whether the key has a burst declaration this tick.
Partner BurstPartner(const SimWorld& world, int sourceKey, sim::Element element,
                     const Capsule& body, bool& declared);
Partner PartnerOfBurstDecl(const SimWorld& world, const EnemyAttackDecl& burst,
                           sim::Element element, const Capsule& body);
bool Overlap(const SimWorld& world, const Partner& x, const Partner& y);
// What a third partner must be: of the element, a one-off strike or hazard
// only when OneShots, one of the tick's enemy attacks only when Attacks, and
// never the attack keyed SelfKey.
struct ThirdWanted {
  sim::Element Element = sim::Element::None;
  bool OneShots = false;
  bool Attacks = false;
  int SelfKey = 0;
};
// third starts as the frost partner with id 0 at (0, 0).
bool ThirdTouchingBoth(const SimWorld& world, const Partner& x, const Partner& y,
                       const ThirdWanted& wanted, Vec2& point, int& thirdId, Partner& third);
bool AttackFirstOverFrost(const SimWorld& world, const EnemyAttackDecl& declaration, Vec2& point,
                          bool ignorePrior);
// True when any label was added; third is an optional third shape.
bool FrostBurst(SimWorld& world, const EnemyAttackDecl& declaration, ReactedState reaction,
                const Capsule* third);
void LabelAttackOverlaps(SimWorld& world);
bool LabelVelmora(SimWorld& world, const EnemyAttackDecl& attack, const Partner& first,
                  ReactedState pair, Vec2 point, LabelledSet& labelled, bool replacesPair,
                  bool strikePairOnly);
// Shove or pull after a landed hit.
void Continue(SimWorld& world, PlayerState& player, const PendingHit& hit);

}  // namespace EnemyReactionSystem

}  // namespace sim
