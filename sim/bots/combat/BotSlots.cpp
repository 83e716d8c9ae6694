// One look at every slot of a bot: which of the allowed buttons it would
// press this tick, where the command aims, and which live spells it recasts.
#include <array>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::BodyOf;
using detail::EdgeGap;
using detail::Sight;
using detail::UltimateRadius;

namespace {

bool Channelling(const PlayerState& player) { return player.ChannelEffectId != 0; }

// How many hittable enemies the ultimate would reach now, and whether a boss is among them.
int UltimateReach(const SimWorld& world, const PlayerState& player, AbilityId ultimate,
                  bool& boss) {
  const Capsule around = Capsule::Circle(
      player.Position, UltimateRadius(world, player, AbilityCatalog::Get(ultimate)));
  boss = false;
  int count = 0;
  Vec2 contact;
  for (const auto& enemy : world.Enemies) {
    if (!Hittable(world, *enemy, player.Id) || !Geometry::Overlaps(around, BodyOf(*enemy), contact))
      continue;
    ++count;
    boss = boss || enemy->IsBoss();
  }
  return count;
}

}  // namespace

int RemainingEnemies(const SimWorld& world) {
  int count = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && !EnemyKinds::IsObstacle(enemy->Kind)) ++count;
  return count;
}

bool Fires(const SimWorld& world, const PlayerState& player, SkillKind kind, int hits, bool special,
           int remaining, bool patient) {
  if (hits < 1) return false;
  if (remaining <= (kind == SkillKind::Effigy ? 2 : 1) || patient) return true;
  switch (kind) {
    case SkillKind::Caster:
      return hits == 1 && !special ? CloseThreat(world, player) : true;
    case SkillKind::Area:
      return hits != 1 || special;
    case SkillKind::Effigy:
      return hits <= 2 ? CloseThreat(world, player) : true;
    case SkillKind::Single:
      return true;
  }
  return true;
}

bool FrostStepEscape(const SimWorld& world, const PlayerState& player, int& slot, Vec2& away) {
  slot = -1;
  away = player.AimPoint;
  const SimScalar step = CastingSystem::Facet(world, player.Id, FacetId::FrostStep);
  if (player.Health * 2 >= player.MaxHealth || Channelling(player) || step <= SimScalar::Zero)
    return false;
  int found = -1;
  for (int s = 1; s < PlayerState::SlotCount; ++s)
    if (player.Slots[static_cast<std::size_t>(s)] == AbilityId::FrostNova &&
        RecastRules::TargetId(&world, &player, s) == 0 && SlotReady(world, player, s))
      found = s;
  if (found < 0) return false;
  Vec2 sum;
  int crowd = 0;
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Targetable() || EnemyKinds::IsObstacle(enemy->Kind)) continue;
    if (EdgeGap(player, *enemy) >= CloseThreatGap) continue;
    sum += enemy->Position;
    ++crowd;
  }
  if (crowd < SwarmedBy) return false;
  Vec2 direction = (player.Position - sum / crowd).Normalized();
  if (direction == Vec2::Zero) direction = -player.Facing;
  slot = found;
  away = player.Position + direction * step;
  return true;
}

Buttons UnpacedButtons(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                       BotAimMemory& memory, Vec2& aim, RecastIntents& recasts, Buttons allowed,
                       std::span<AreaCandidate> cache) {
  recasts = RecastIntents();
  const int tick = world.Tick;
  if (tick < player.RootedUntilTick || BossRules::HoldsPlayers(world, tick)) return Buttons::None;
  int escapeSlot;
  Vec2 away;
  if (FrostStepEscape(world, player, escapeSlot, away)) {
    aim = away;
    return PlayerState::ButtonFor(escapeSlot);
  }

  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const bool targetValid =
      target != nullptr && target->Targetable() && !EnemyKinds::IsObstacle(target->Kind);
  const bool sight = targetValid && Sight(world, player.Position, target->Position);
  const int remaining = RemainingEnemies(world);
  const Vec2 targetPoint = targetValid ? target->Position : aim;
  Vec2 primaryAim = targetPoint;
  const AbilityDef* basic = AbilityIn(player, 0);
  if (sight && basic != nullptr && basic->Body == Body::Projectile)
    primaryAim = LeadProjectile(player.Position, target->Position, memory.VelocityOf(target->Id),
                                basic->Speed);
  Vec2 chosenAim = primaryAim;
  bool areaAimTaken = false;
  std::array<bool, PlayerState::SlotCount> patient{};
  const int patienceTicks = Tuning::Ticks(PatienceSeconds);

  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    const AbilityDef* def = AbilityIn(player, slot);
    bool ready = false;
    int hits = 0;
    bool special = false;
    SkillKind kind = SkillKind::Single;
    Vec2 point = chosenAim;
    if (targetValid && def != nullptr && RecastRules::TargetId(&world, &player, slot) == 0 &&
        SlotReady(world, player, slot)) {
      kind = Classify(*def, sheet);
      const bool excluded =
          kind == SkillKind::Single ||
          (kind == SkillKind::Effigy && EffigySystem::OwnedBy(world, player.Id) != nullptr) ||
          (NeedsSight(*def, kind, sheet) && !sight);
      if (!excluded && kind == SkillKind::Caster) {
        hits = CountHits(world, player, sheet, *def, slot, chosenAim, special);
      } else if (!excluded) {
        const auto index = static_cast<std::size_t>(slot);
        if (index < cache.size() && cache[index].Cached) {
          point = cache[index].Point;
          hits = cache[index].Hits;
          special = cache[index].Special;
        } else {
          const AreaPick pick = BestAreaPoint(world, player, sheet, *def, slot, *target, memory);
          point = pick.Point;
          hits = pick.Hits;
          special = pick.Special;
          if (index < cache.size())
            cache[index] =
                AreaCandidate{.Cached = true, .Special = special, .Hits = hits, .Point = point};
        }
      }
      ready = hits > 0;
    }
    const int since = memory.Track(player.Id, slot, ready, tick);
    patient[static_cast<std::size_t>(slot)] = since != -1 && tick - since >= patienceTicks;
    if (ready && kind != SkillKind::Caster && HasAny(allowed & PlayerState::ButtonFor(slot)) &&
        !areaAimTaken && !Channelling(player) &&
        Fires(world, player, kind, hits, special, remaining,
              patient[static_cast<std::size_t>(slot)])) {
      chosenAim = point;
      areaAimTaken = true;
    }
  }

  if (sight && !areaAimTaken) {
    for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
      const AbilityDef* def = AbilityIn(player, slot);
      if (def == nullptr || def->Body != Body::Beam ||
          !HasAny(allowed & PlayerState::ButtonFor(slot)))
        continue;
      const bool channelled = Channelling(player) && player.ChannelSlot == slot;
      if (channelled ||
          (RecastRules::TargetId(&world, &player, slot) == 0 && SlotReady(world, player, slot) &&
           Useful(world, player, sheet, *def, slot, targetPoint, false, target))) {
        chosenAim = targetPoint;
        break;
      }
    }
  }
  aim = chosenAim;

  Buttons pressed = Buttons::None;
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    const Buttons button = PlayerState::ButtonFor(slot);
    const AbilityDef* def = AbilityIn(player, slot);
    if (def == nullptr || !HasAny(allowed & button)) continue;
    const int recastTarget = RecastRules::TargetId(&world, &player, slot);
    if (recastTarget != 0) {
      if (ShouldRecast(world, player, slot, recastTarget, chosenAim, sight, target) &&
          !HasAny(player.PreviousHeld & button)) {
        pressed = pressed | button;
        recasts = recasts.With(slot, recastTarget);
      }
      continue;
    }
    if (!targetValid || !SlotReady(world, player, slot) || (slot == 0 && Channelling(player)))
      continue;
    const SkillKind kind = Classify(*def, sheet);
    if (NeedsSight(*def, kind, sheet) && !sight) continue;
    if (def->Body == Body::Beam || def->Body == Body::Projectile) {
      const Vec2 reference = def->Body == Body::Beam ? targetPoint : primaryAim;
      const SimScalar slack =
          def->Radius * AreaScale(world, player, sheet, *def, slot) + target->Radius;
      if (chosenAim != reference && Vec2::Distance(chosenAim, reference) > slack) continue;
    }
    if (!Useful(world, player, sheet, *def, slot, chosenAim, false, target)) continue;
    if (slot > 0 && kind != SkillKind::Single) {
      if (kind == SkillKind::Effigy && EffigySystem::OwnedBy(world, player.Id) != nullptr) continue;
      bool special = false;
      const int hits = CountHits(world, player, sheet, *def, slot, chosenAim, special);
      if (!Fires(world, player, kind, hits, special, remaining,
                 patient[static_cast<std::size_t>(slot)]))
        continue;
    }
    pressed = pressed | button;
  }

  if (HasAny(allowed & Buttons::Ultimate) && targetValid) {
    const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
    if (member != nullptr && UltimateRules::Held(*member) && UltimateRules::Ready(player) &&
        !UltimateRules::Active(world, player)) {
      bool boss = false;
      const int count = UltimateReach(world, player, member->Ultimate, boss);
      if (count >= UltimateCrowd || boss) pressed = pressed | Buttons::Ultimate;
    }
  }
  return pressed;
}

}  // namespace sim::BotCombatPolicy
