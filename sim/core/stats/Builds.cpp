/*
 * Gathers modifiers and rules from a run member into one constant StatSheet and reads shared dash
 * and health values back through it. Compose only builds; Refresh stores the result in the member
 * and then adjusts the avatar. A change to what a member has learned, equipped or stacked
 * therefore shows in SheetFor only after a Refresh. The dash queries go through SheetFor and so
 * also work for a player without a sheet.
 */
#include "sim/core/stats/Builds.h"

#include <cstddef>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::Builds {

namespace {

// Before any modifier.
constexpr std::int32_t BaseDashCharges = 2;

// Hearts and levels belong to the base, so the sheet's modifiers act on them too. Level 1 adds
// nothing: level 3 with two hearts gives PlayerHealth + 2 * HeartHealth + 2 * LevelHealth.
SimScalar BaseMaxHealth(const RunPlayer& member) {
  return Tuning::PlayerHealth + SimScalar(member.HeartsBought) * Tuning::HeartHealth +
         SimScalar(member.Level - 1) * Tuning::LevelHealth;
}

}  // namespace

const StatSheet& SheetFor(const SimWorld& world, std::int32_t playerId) {
  const RunPlayer* member = RunState::For(world.Run.get(), playerId);
  // A member whose sheet has not been composed yet gets the neutral one, so callers need no null
  // check.
  if (member == nullptr || !member->Sheet) return *StatSheet::Neutral();
  return *member->Sheet;
}

std::shared_ptr<const StatSheet> Compose(const SkillTree& tree, const RunPlayer& member) {
  // This order is the order the sheet folds the More factors in.
  std::vector<Modifier> modifiers;
  std::vector<RuleId> rules;
  for (const std::int32_t id : member.Learned) {
    const SkillNode* node = tree.Get(id);
    // A learned id the tree does not know is skipped without an error, unlike an unknown facet or
    // relic.
    if (node == nullptr) continue;
    modifiers.insert(modifiers.end(), node->Modifiers.begin(), node->Modifiers.end());
    rules.push_back(node->Rule);
  }
  // Facets add only their rules: those rules read the facet's numbers at its tier.
  for (std::size_t slot = 0; slot < member.Facets.size(); ++slot) {
    if (member.Facets[slot] == FacetId::None || member.FacetTiers[slot] < 1) continue;
    rules.push_back(FacetCatalog::Get(member.Facets[slot]).Rule);
  }
  // All stacks form one factor instead of compounding. If MightPerStack were 0.1, three stacks
  // would give 1.3, not 1.331.
  if (member.MightStacks > 0) {
    modifiers.push_back(Modifier::More(
        StatId::Damage, SimScalar::One + SimScalar(member.MightStacks) * Tuning::MightPerStack));
  }
  for (std::size_t slot = 0; slot < member.Equipped.size(); ++slot) {
    if (member.Equipped[slot] == RelicId::None || member.Tiers[slot] < 1) continue;
    // Just the held tier's entry is read; modifiers of lower tiers are not added to it. Rules are
    // not checked for repeats, so two sources with the same rule pass it on twice.
    const TierDef& tier = RelicCatalog::Get(member.Equipped[slot]).Tier(member.Tiers[slot]);
    modifiers.insert(modifiers.end(), tier.Modifiers.begin(), tier.Modifiers.end());
    rules.push_back(tier.Rule);
  }
  return std::make_shared<const StatSheet>(modifiers, rules);
}

void Refresh(SimWorld& world, RunPlayer& member) {
  if (!world.Run || !world.Run->Tree)
    throw InvalidOperationException("A sheet is composed only in a run.");
  // The new sheet must be stored first, as both limits below are read from it. A member without an
  // avatar in the world still keeps the new sheet.
  member.Sheet = Compose(*world.Run->Tree, member);
  PlayerState* player = world.FindPlayer(member.PlayerId);
  if (player == nullptr) return;
  // Fewer charges than the maximum recharge by the player rules.
  const std::int32_t maxCharges = MaxDashCharges(*member.Sheet);
  if (player->DashCharges > maxCharges) player->DashCharges = maxCharges;
  const SimScalar maxHealth =
      member.Sheet->Value(StatId::MaxHealth, BaseMaxHealth(member), StatContext::None);
  if (maxHealth != player->MaxHealth) {
    // Keeps the share of health: 60 of 100 becomes 90 of 150. The old maximum is the divisor, so
    // it must be overwritten afterwards. An unchanged maximum skips the step and leaves health
    // free of rounding.
    player->Health = SimMath::MultiplyDivide(player->Health, maxHealth, player->MaxHealth);
    player->MaxHealth = maxHealth;
  }
}

std::int32_t MaxDashCharges(const StatSheet& sheet) {
  const SimScalar extra = sheet.Value(StatId::DashCharges, SimScalar::Zero, StatContext::None);
  // Asked for every player every tick; most sheets add no charge.
  if (extra == SimScalar::Zero) return BaseDashCharges;
  // The sheet is asked with a base of zero, so its factors do not scale the built-in charges.
  // Halves round to the even number: an extra of 0.5 leaves 2 charges, while 1.5 gives 4.
  return static_cast<int>(SimMath::Round(extra, MidpointRule::ToEven)) + BaseDashCharges;
}

std::int32_t DashCharges(const SimWorld& world, std::int32_t playerId) {
  return MaxDashCharges(SheetFor(world, playerId));
}

SimScalar DashRechargeSeconds(const SimWorld& world, std::int32_t playerId) {
  return SheetFor(world, playerId)
      .Time(StatId::DashRecharge, Tuning::DashRecharge, StatContext::None);
}

}  // namespace sim::Builds
