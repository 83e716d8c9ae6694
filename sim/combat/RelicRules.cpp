// Equipping, the Ward Gem's ward and what relics do to a hit on their wearer.
#include "sim/combat/RelicRules.h"

#include <vector>

#include "sim/combat/EnemyStuns.h"
#include "sim/combat/HitSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RelicRules {

namespace {

SimEvent WearerEvent(SimEventType type, const PlayerState& player) {
  return SimEvent{.Type = type, .Subject = player.Id, .Position = player.Position};
}

bool InPractice(const SimWorld& world) { return world.Run && world.Run->Practice; }

}  // namespace

RunPlayer* Member(const SimWorld& world, int playerId) noexcept {
  return RunState::For(world.Run.get(), playerId);
}

// A stored tier outside 1 to TierCount gives nullptr before the catalog is asked, so the callers
// here can treat a null result as the relic having no effect.
const TierDef* Tier(const RunPlayer& member, RelicId relic) {
  const int tier = member.TierOf(relic);
  if (tier < 1 || tier > RelicDef::TierCount) return nullptr;
  return &RelicCatalog::Get(relic).Tier(tier);
}

// With A at 0.25 and MaxHealth at 200 the ward fills to 50. The callers assign this value, so a
// fill replaces what is left of the old ward and never stacks on it.
SimScalar WardFill(const TierDef& tier, const PlayerState& player) {
  return tier.A * player.MaxHealth;
}

void Set(SimWorld& world, RunPlayer& member, RelicId relic, int tier, bool fillWard) {
  const RelicDef& def = RelicCatalog::Get(relic);
  // A tier the catalog lacks fails here, before the slot changes.
  if (tier >= 1) static_cast<void>(def.Tier(tier));
  const auto slot = static_cast<std::size_t>(def.Slot);
  // Read before the slot is overwritten, because the check further down needs to know whether the
  // Ward Stone has just left it.
  const RelicId old = member.Equipped[slot];
  member.Equipped[slot] = tier >= 1 ? relic : RelicId::None;
  member.Tiers[slot] = SimMath::Max(0, tier);
  // Runs after both Equipped and Tiers are written, so it sees the new relic together with its own
  // tier.
  Builds::Refresh(world, member);

  PlayerState* player = world.FindPlayer(member.PlayerId);
  // Without a player in the world the slot change still stands; only the ward handling is skipped.
  if (player == nullptr) return;
  // Only taking the stone out of its slot strips the ward; changing its tier keeps the current
  // amount unless fillWard is set. The pending refill is dropped too, or a stone put back before
  // that tick would be filled by the old timer.
  if (old == RelicId::WardStone && member.Equipped[slot] != RelicId::WardStone) {
    player->Ward = SimScalar::Zero;
    member.WardRefillTick = 0;
  }
  if (tier >= 1 && relic == RelicId::WardStone && fillWard) {
    if (const TierDef* gem = Tier(member, RelicId::WardStone))
      player->Ward = WardFill(*gem, *player);
  }
}

// Fires once per scheduled refill. A WardRefillTick of 0 means nothing is pending, and the tick is
// cleared before the tier is looked up, so a refill that comes due with no stone worn is used up
// without filling anything. A break at tick 500 with a delay of 300 refills on the first call at
// tick 800 or later.
void PracticeWardRefill(SimWorld& world, PlayerState& player) {
  RunPlayer* member = Member(world, player.Id);
  if (member == nullptr || member->WardRefillTick == 0 || world.Tick < member->WardRefillTick)
    return;
  member->WardRefillTick = 0;
  if (const TierDef* gem = Tier(*member, RelicId::WardStone)) player.Ward = WardFill(*gem, player);
}

void FullHealed(SimWorld& world, PlayerState& player) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return;
  const TierDef* gem = Tier(*member, RelicId::WardStone);
  // B of zero or less marks the tiers that refill here; a tier with a positive B keeps whatever
  // ward it has.
  if (gem != nullptr && gem->B <= SimScalar::Zero) player.Ward = WardFill(*gem, player);
}

// A ward of 30 against a hit of 50 absorbs 30, reports 30 in the event, breaks and returns 20. A
// hit of exactly 30 also breaks it and returns 0. With no ward or no damage the amount passes
// through and nothing is emitted.
SimScalar Absorb(SimWorld& world, PlayerState& player, SimScalar amount) {
  if (player.Ward <= SimScalar::Zero || amount <= SimScalar::Zero) return amount;
  const SimScalar absorbed = SimMath::Min(amount, player.Ward);
  player.Ward = player.Ward - absorbed;
  SimEvent hit = WearerEvent(SimEventType::PlayerWardHit, player);
  hit.Amount = absorbed;
  world.Emit(hit);
  if (player.Ward <= SimScalar::Zero) {
    // Settled before WardBroke runs, so the stuns and events of the break already see a player
    // without a ward.
    player.Ward = SimScalar::Zero;
    WardBroke(world, player);
  }
  return amount - absorbed;
}

// The broken event goes out even for a player without a run record. The stun needs a worn Ward
// Stone, while the practice refill is scheduled whether or not one is worn.
void WardBroke(SimWorld& world, PlayerState& player) {
  world.Emit(WearerEvent(SimEventType::PlayerWardBroken, player));
  RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return;
  if (member->TierOf(RelicId::WardStone) >= 1) {
    // The list is borrowed from the world's pool and enemies is only a reference into it, so the
    // lease has to outlive the loop.
    ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
    std::vector<EnemyState*>& enemies = *rented;
    HitSystem::Within(world, player.Position, Tuning::WardStunRadius, enemies);
    for (EnemyState* enemy : enemies) {
      if (enemy->Kind == EnemyKind::Dummy) continue;
      EnemyStuns::Stun(world, *enemy, Tuning::WardStunSeconds, player.Id);
    }
  }
  if (InPractice(world))
    member->WardRefillTick = world.Tick + Tuning::Ticks(Tuning::PracticeWardRefill);
}

// Both factors multiply, the sheet's first. A hit of 40 with DamageTaken at 0.9 becomes 36; a
// pendant with B 0.3 and A 0.5 then halves it to 18 if health is below 30 of 100. Health exactly
// at the threshold gets no pendant reduction.
SimScalar Reduce(SimWorld& world, const PlayerState& player, SimScalar amount) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return amount;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  SimScalar a = amount * sheet.Value(StatId::DamageTaken, SimScalar::One);
  if (sheet.Has(RuleId::IronPendantLow)) {
    const TierDef* pendant = Tier(*member, RelicId::IronCharm);
    if (pendant != nullptr && player.Health < pendant->B * player.MaxHealth) a = a * pendant->A;
  }
  return a;
}

bool Cancels(SimWorld& world, PlayerState& player, int source, SimScalar arrived) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  if (!sheet.Has(RuleId::PhantomVeil)) return false;
  const TierDef* veil = Tier(*member, RelicId::PhantomVeil);
  if (veil == nullptr) return false;
  // The roll comes after every check that the veil is worn, so other players draw nothing from
  // world.Random. Moving it up would shift the results of later rolls. With A at 0.15 a roll of
  // 0.14 cancels the hit and 0.15 does not.
  if (world.Random.NextFloat() >= veil->A) return false;

  SimEvent cancel = WearerEvent(SimEventType::HitCancelled, player);
  cancel.Other = source;
  cancel.Amount = arrived;
  world.Emit(cancel);
  const int tick = world.Tick;
  // The refund cooldown starts only with a charge actually refunded.
  if (veil->B > SimScalar::Zero && tick >= player.VeilRefundReadyTick &&
      player.DashCharges < Builds::MaxDashCharges(sheet)) {
    // B only switches the refund on; its size does not change the single charge given.
    player.DashCharges += 1;
    player.VeilRefundReadyTick = tick + Tuning::Ticks(Tuning::PhantomRefundCooldown);
  }
  return true;
}

// Every refusal comes before the charge is spent, so a failed save costs nothing. Health is not
// touched here; the caller learns from the result that the death was prevented.
bool SavesFromDeath(SimWorld& world, PlayerState& player) {
  RunPlayer* member = Member(world, player.Id);
  if (member == nullptr || member->LastBreathLeft < 1) return false;
  if (!Builds::SheetFor(world, player.Id).Has(RuleId::LastBreath)) return false;
  member->LastBreathLeft -= 1;
  // The later end wins, so a longer invulnerability already running is not cut short: one ending
  // at tick 900 stays at 900 when this one would end at 860.
  if (const TierDef* breath = Tier(*member, RelicId::LastBreath))
    player.InvulnerableEndTick =
        SimMath::Max(player.InvulnerableEndTick, world.Tick + Tuning::Ticks(breath->B));
  world.Emit(WearerEvent(SimEventType::LastBreath, player));
  return true;
}

// The two amounts feed different relics: lost fills the Blood Vial's pool, arrived sets the Frost
// Shell's damage. A hit with lost at 0 skips the vial but can still set off the shell. The vial
// comes first because the shell's checks leave the method early.
void AfterHit(SimWorld& world, PlayerState& player, SimScalar arrived, SimScalar lost) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const int tick = world.Tick;

  if (lost > SimScalar::Zero && sheet.Has(RuleId::BloodVial)) {
    if (const TierDef* vial = Tier(*member, RelicId::BloodVial)) {
      // The pool adds up; the count restarts.
      player.RegainPool = player.RegainPool + vial->A * lost;
      // At least one tick, so a pool just added to is not left with a count of zero when B
      // converts to no ticks.
      player.RegainTicksLeft = SimMath::Max(1, Tuning::Ticks(vial->B));
    }
  }

  if (!sheet.Has(RuleId::FrostShell) || tick < player.FrostShellReadyTick) return;
  const TierDef* shell = Tier(*member, RelicId::FrostShell);
  if (shell == nullptr) return;
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::FrostShell);
  const StatContext context(def.Element, def.Id, -1, ReactedState::None, StatusKind::None);
  auto burst = world.Spares.Effects.Take();
  burst->Source = AbilityId::FrostShell;
  burst->Element = def.Element;
  burst->Body = sim::Body::Burst;
  burst->OwnerId = player.Id;
  burst->Position = player.Position;
  burst->PreviousPosition = player.Position;
  burst->Radius = shell->B * sheet.Value(StatId::Area, SimScalar::One, context);
  // The damage is a share of the hit, so 40 arriving with A at 0.5 deals 20. The sheet's Area
  // widens the burst, but its Damage stat is not read here, and the increased part is set to zero
  // to match.
  burst->Damage = arrived * shell->A;
  burst->DamageIncreased = SimScalar::Zero;
  burst->CastSlot = -1;
  burst->FireTick = tick;
  burst->NextHitTick = tick;
  world.AddEffect(std::move(burst));
  // Reached only once a burst has been added, so a hit that finds no shell tier does not start the
  // cooldown.
  player.FrostShellReadyTick = tick + Tuning::Ticks(Tuning::FrostTalismanCooldown);
}

}  // namespace sim::RelicRules
