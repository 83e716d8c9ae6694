#pragma once
// The kit a run member builds by levelling up: its positions (the Bolt, then
// the drafted abilities in learning order), the two facet slots of each
// position, the schedule of what each level grants and the order in which
// owed picks come. The kit itself lives in the RunPlayer; nothing here keeps
// state.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/Card.h"
#include "sim/core/stats/CardOffers.h"
#include "sim/core/stats/KitsQueries.h"

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
class SkillTree;
struct AbilityDef;
struct PlayerState;

namespace Kits {

// 1 or 2 while the ultimate is owed (2 when the facet is earned as well), 1
// while only its facet is owed, else 0.
std::int32_t UltimatePicksOwed(const RunPlayer& member) noexcept;
// Unspent points, capped by the tree's unlearned nodes that are not start nodes.
std::int32_t OwedPoints(const RunPlayer& member, const SkillTree& tree);
// Every pick still owed: cards, ultimate picks and (with a run) points.
std::int32_t Pending(const SimWorld& world, const RunPlayer& member);
// The ultimate, then its facet, when owed.
PickKind UltimatePick(const RunPlayer& member) noexcept;

// The cards that can still improve the kit: 7 for each missing drafted
// ability, and 3 - tier for each facet slot its ability can fill.
std::int32_t KitCardsLeft(const RunPlayer& member);

// Even levels grant a card, except the overflow levels, which paid a point.
bool IsCardLevel(const RunPlayer& member, std::int32_t level) noexcept;
// Odd levels above 2, and the overflow levels.
bool IsPointLevel(const RunPlayer& member, std::int32_t level) noexcept;

// The level of the oldest owed card; 0 when none is owed.
std::int32_t NextCardLevel(const RunPlayer& member) noexcept;
// The level of the oldest of the owed points; 0 when owed < 1, and 1 when
// more points are owed than the point levels reached.
std::int32_t NextPointLevel(const RunPlayer& member, std::int32_t owed) noexcept;
// Ultimate picks first, then cards and points, oldest level first.
PickKind NextPick(const RunPlayer& member, const SkillTree& tree);
// The owed points that come before the next card; 0 unless a point is the
// pick to offer now.
std::int32_t PointsBeforeNextCard(const RunPlayer& member, const SkillTree& tree);

// Rolls the hand for the oldest owed card unless it is already shown;
// clears it when no card is owed.
void DealHand(SimWorld& world, const RunState& run, RunPlayer& member);
void DealHand(SimWorld& world, const RunState& run, RunPlayer& member, CardOffers::HandView hand);
// Applies a picked card, then recomposes the member's sheet. A facet card for
// an ability not held, a new facet without a free slot or a tier-up of a
// facet not held changes nothing but the refresh.
void Apply(SimWorld& world, RunPlayer& member, PlayerState& player, const Card& card);
// The practice room's direct edit: facet None with tier >= 1 learns the
// ability, facet None with tier 0 removes it, any other facet is set (tier 0
// clears it). Throws ArgumentOutOfRangeException, before anything changes,
// for an ability not held or not removable ("ability"), a learn beyond three
// abilities ("ability"), or a facet without a free or matching slot ("facet").
void Set(SimWorld& world, RunPlayer& member, PlayerState& player, AbilityId ability, FacetId facet,
         std::int32_t tier);

}  // namespace Kits

}  // namespace sim
