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
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::EdgeGap;
using detail::Sight;
using detail::UltimateRadius;

namespace {

// An id of zero means no channel. While one runs, the escape step, a new area aim and slot 0 are
// all held back.
bool Channelling(const PlayerState& player) { return player.ChannelEffectId != 0; }

// How many hittable enemies the ultimate would reach now, and whether a boss is among them.
int UltimateReach(const SimWorld& world, const PlayerState& player, AbilityId ultimate,
                  bool& boss) {
  const Capsule around = Capsule::Circle(
      player.Position, UltimateRadius(world, player, AbilityCatalog::Get(ultimate)));
  // The caller's flag is cleared first, so an empty reach answers false instead of whatever was
  // passed in.
  boss = false;
  int count = 0;
  for (const auto& enemy : world.Enemies) {
    if (detail::OffBody(around, *enemy) || !Hittable(world, *enemy, player.Id) ||
        !detail::BodyOverlaps(around, *enemy))
      continue;
    ++count;
    boss = boss || enemy->IsBoss();
  }
  return count;
}

}  // namespace

// RecastTarget indexes this array directly with the slot, so it needs exactly one entry per slot.
static_assert(std::tuple_size_v<decltype(SharedLook::RecastTargets)> == PlayerState::SlotCount);

// The first ask for a slot does the lookup and later asks read the stored answer. RecastsKnown is
// kept apart from the targets because 0 is itself a valid answer, meaning nothing to recast.
int SharedLook::RecastTarget(const SimWorld& world, const PlayerState& player, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  if (!RecastsKnown[index]) {
    // Most slots neither channel nor hold a recastable ability: TargetId
    // answers 0 for them without being asked.
    const bool channel = player.ChannelEffectId != 0 && slot == player.ChannelSlot;
    // The whole || is the condition here: either a channel in this slot or a recastable ability
    // leads to the lookup, and anything else stores 0.
    RecastTargets[index] = channel || RecastRules::Recastable(player.Slots[index])
                               ? RecastRules::TargetId(&world, &player, slot)
                               : 0;
    RecastsKnown[index] = true;
  }
  return RecastTargets[index];
}

// Each entry has three states: 0 is not asked yet, 1 is not ready and 2 is ready. The answer is
// stored on the first ask, so the entries must start at zero and must not outlive the decision
// they were made for.
bool SharedLook::Ready(const SimWorld& world, const PlayerState& player, int slot) {
  std::int8_t& known = Readiness[static_cast<std::size_t>(slot)];
  if (known == 0) known = SlotReady(world, player, slot) ? 2 : 1;
  return known == 2;
}

// Counts the living enemies that are not obstacles, whether or not the bot could hit them now.
// Fires uses the number to stop waiting for a crowd that can no longer form.
int RemainingEnemies(const SimWorld& world) {
  int count = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && !EnemyKinds::IsObstacle(enemy->Kind)) ++count;
  return count;
}

// Turns a hit count into a decision. With five enemies left, an area spell that reaches one plain
// enemy waits, while two hits or a special one let it go. Patience lifts that demand, but the
// first test still refuses a cast that reaches nobody.
bool Fires(const SimWorld& world, const PlayerState& player, SkillKind kind, int hits, bool special,
           int remaining, bool patient) {
  if (hits < 1) return false;
  // An effigy stops holding out at two enemies left, the other kinds at one. With two left and one
  // hit, an effigy fires at once, but an area spell still waits for a second hit, a special one or
  // patience.
  if (remaining <= (kind == SkillKind::Effigy ? 2 : 1) || patient) return true;
  switch (kind) {
    // A lone plain hit is worth a caster spell only when an enemy is close; two hits or a special
    // one need no threat.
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

// Offers a FrostNova cast as a way out when the player is below half health, holds the FrostStep
// facet and stands in a crowd. The caller gives up every other button for it, so all conditions
// must hold before slot and away are filled in.
bool FrostStepEscape(const SimWorld& world, const PlayerState& player, int& slot, Vec2& away) {
  // Both outputs get harmless values up front, because every refusal below returns without
  // touching them: no slot, and the aim the player already has.
  slot = -1;
  away = player.AimPoint;
  // Most looks end at the health, before the facet's lookup.
  if (player.Health * 2 >= player.MaxHealth || Channelling(player)) return false;
  // The facet's value doubles as the length of the step, so zero or less means there is nowhere to
  // step to.
  const SimScalar step = CastingSystem::Facet(world, player.Id, FacetId::FrostStep);
  if (step <= SimScalar::Zero) return false;
  int found = -1;
  // Slot 0 is left out. The loop does not stop at a match, so with the ability in two ready slots
  // the higher one is used. A slot with a live recast target is passed over, since its button
  // would recast instead of cast.
  for (int s = 1; s < PlayerState::SlotCount; ++s)
    if (player.Slots[static_cast<std::size_t>(s)] == AbilityId::FrostNova &&
        RecastRules::TargetId(&world, &player, s) == 0 && SlotReady(world, player, s))
      found = s;
  if (found < 0) return false;
  Vec2 sum;
  int crowd = 0;
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Targetable() || EnemyKinds::IsObstacle(enemy->Kind)) continue;
    // Only enemies nearer than the gap enter both the sum and the count, so a distant pack does
    // not pull the direction of the escape.
    if (EdgeGap(player, *enemy) >= CloseThreatGap) continue;
    sum += enemy->Position;
    ++crowd;
  }
  if (crowd < SwarmedBy) return false;
  // The step leads away from the average position of the close enemies. The crowd test above comes
  // first, which also keeps an empty crowd out of this division as long as SwarmedBy is at least
  // 1.
  Vec2 direction = (player.Position - sum / crowd).Normalized();
  // A player standing exactly on that average has no direction away from it, for example with one
  // enemy at each side at equal distance. Stepping backwards then replaces a zero step.
  if (direction == Vec2::Zero) direction = -player.Facing;
  slot = found;
  away = player.Position + direction * step;
  return true;
}

namespace {

// One look at the slots: what every step reads, and the aim it settles.
struct SlotLook {
  const SimWorld& World;
  const PlayerState& Player;
  // May be null or unfit. It is dereferenced only where TargetValid has been tested first.
  const EnemyState* Target;
  BotAimMemory& Memory;
  const StatSheet& Sheet;
  Buttons Allowed;
  bool TargetValid;
  // False as well when there is no valid target, since the line of sight is then not looked up.
  bool Sight;
  int Remaining;
  Vec2 TargetPoint;
  Vec2 PrimaryAim;
  // The looks' shared facts, the recast targets among them: they hold for
  // every look of one decision, not only this one.
  SharedLook& Shared;
  // Starts as PrimaryAim, may be moved once by AreaAim or BeamAim, and is then what every slot is
  // judged against in PressSlots.
  Vec2 ChosenAim{};
  bool AreaAimTaken = false;
  // Filled by AreaAim from slot 1 on, so the entry of slot 0 stays false.
  std::array<bool, PlayerState::SlotCount> Patient{};
  // Each slot's ability: every step reads it, and it does not change within one look.
  std::array<const AbilityDef*, PlayerState::SlotCount> Defs{};

  int RecastTarget(int slot) { return Shared.RecastTarget(World, Player, slot); }
  bool Ready(int slot) const { return Shared.Ready(World, Player, slot); }
};

// An area slot's best point and hits, from this tick's cache when it has one.
void AreaPoint(const SlotLook& look, const AbilityDef& def, int slot,
               std::span<AreaCandidate> cache, Vec2& point, int& hits, bool& special) {
  // The cache may be shorter than the slots or empty. A slot beyond its end is worked out afresh
  // and not stored.
  const auto index = static_cast<std::size_t>(slot);
  if (index < cache.size() && cache[index].Cached) {
    point = cache[index].Point;
    hits = cache[index].Hits;
    special = cache[index].Special;
    return;
  }
  const AreaPick pick =
      BestAreaPoint(look.World, look.Player, look.Sheet, def, slot, *look.Target, look.Memory);
  point = pick.Point;
  hits = pick.Hits;
  special = pick.Special;
  if (index < cache.size())
    cache[index] = AreaCandidate{.Cached = true, .Special = special, .Hits = hits, .Point = point};
}

// The first area slot that would fire takes the aim; every slot's patience
// is tracked on the way.
void AreaAim(SlotLook& look, std::span<AreaCandidate> cache) {
  const SimWorld& world = look.World;
  const PlayerState& player = look.Player;
  const int tick = world.Tick;
  // A constant, counted once rather than on every look.
  static const int patienceTicks = Tuning::Ticks(PatienceSeconds);
  // The loop runs on after an aim is taken, because Track has to see every slot on every tick. A
  // skipped tick would restart that slot's wait.
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    const AbilityDef* def = look.Defs[static_cast<std::size_t>(slot)];
    bool ready = false;
    int hits = 0;
    bool special = false;
    SkillKind kind = SkillKind::Single;
    Vec2 point = look.ChosenAim;
    if (look.TargetValid && def != nullptr && look.RecastTarget(slot) == 0 && look.Ready(slot)) {
      kind = Classify(*def, look.Sheet);
      // An excluded slot keeps zero hits and so counts as not ready, which also ends its wait.
      // That covers single-target spells, a second effigy while one stands, and spells that need a
      // line of sight when there is none.
      const bool excluded =
          kind == SkillKind::Single ||
          (kind == SkillKind::Effigy && EffigySystem::OwnedBy(world, player.Id) != nullptr) ||
          (NeedsSight(*def, kind, look.Sheet) && !look.Sight);
      // A caster spell does not choose a point. It is counted at the aim as it stands, which may
      // already be the point of an earlier area slot.
      if (!excluded && kind == SkillKind::Caster)
        hits = CountHits(world, player, look.Sheet, *def, slot, look.ChosenAim, special);
      else if (!excluded)
        AreaPoint(look, *def, slot, cache, point, hits, special);
      ready = hits > 0;
    }
    // A value of -1 means no wait is running. With a patience of 30 ticks, a slot ready since tick
    // 100 turns patient at tick 130.
    const int since = look.Memory.Track(player.Id, slot, ready, tick);
    const bool patient = since != -1 && tick - since >= patienceTicks;
    look.Patient[static_cast<std::size_t>(slot)] = patient;
    // The permission to press is asked only here, after Track, so a slot that is not allowed this
    // tick still builds up its patience.
    if (ready && kind != SkillKind::Caster && HasAny(look.Allowed & PlayerState::ButtonFor(slot)) &&
        !look.AreaAimTaken && !Channelling(player) &&
        Fires(world, player, kind, hits, special, look.Remaining, patient)) {
      look.ChosenAim = point;
      look.AreaAimTaken = true;
    }
  }
}

// Without an area aim, a beam that is held or useful aims at the target.
void BeamAim(SlotLook& look) {
  const SimWorld& world = look.World;
  const PlayerState& player = look.Player;
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    const AbilityDef* def = look.Defs[static_cast<std::size_t>(slot)];
    if (def == nullptr || def->Body != Body::Beam ||
        !HasAny(look.Allowed & PlayerState::ButtonFor(slot)))
      continue;
    // A beam already being channelled keeps following the target without being tested for
    // readiness or use.
    const bool channelled = Channelling(player) && player.ChannelSlot == slot;
    if (channelled ||
        (look.RecastTarget(slot) == 0 && look.Ready(slot) &&
         Useful(world, player, look.Sheet, *def, slot, look.TargetPoint, false, look.Target))) {
      // The first beam that qualifies settles the aim. Later beams could only ask for the same
      // point, so the loop ends.
      look.ChosenAim = look.TargetPoint;
      break;
    }
  }
}

// Whether a slot that is not recasting fires at the chosen aim.
bool SlotFires(const SlotLook& look, int slot, const AbilityDef& def) {
  const SimWorld& world = look.World;
  const PlayerState& player = look.Player;
  const EnemyState* target = look.Target;
  if (!look.TargetValid || !look.Ready(slot) || (slot == 0 && Channelling(player))) return false;
  const SkillKind kind = Classify(def, look.Sheet);
  if (NeedsSight(def, kind, look.Sheet) && !look.Sight) return false;
  if (def.Body == Body::Beam || def.Body == Body::Projectile) {
    // A beam is measured from the target itself, a projectile from the led point, as those are the
    // points each would have aimed at alone.
    const Vec2 reference = def.Body == Body::Beam ? look.TargetPoint : look.PrimaryAim;
    // If an area spell moved the aim, a shot still goes out when the aim is off by no more than
    // its scaled radius plus the target's. A radius of 0.2 at scale 1.5 against a target of radius
    // 0.5 allows 0.8.
    const SimScalar slack =
        def.Radius * AreaScale(world, player, look.Sheet, def, slot) + target->Radius;
    if (look.ChosenAim != reference && !(look.ChosenAim - reference).LengthAtMost(slack))
      return false;
  }
  if (slot == 0 || kind == SkillKind::Single)
    return Useful(world, player, look.Sheet, def, slot, look.ChosenAim, false, target);
  // An area (neither a shot, a beam nor an orbit): Useful and CountHits would
  // each make the one shape at the aim, so it is made once for both.
  if (kind == SkillKind::Effigy && EffigySystem::OwnedBy(world, player.Id) != nullptr) return false;
  AreaShape shape;
  const SimScalar scale = AreaScale(world, player, look.Sheet, def, slot);
  if (!TryAreaShapeScaled(world, player, look.Sheet, def, scale, look.ChosenAim, false, shape) ||
      !AnyTouched(world, shape))
    return false;
  bool special = false;
  // The hits are counted again at the aim finally chosen. An area slot that did not win the aim is
  // thus judged by what it would reach there, not by its own best point.
  const int hits = HitsIn(world, player, shape, special);
  return Fires(world, player, kind, hits, special, look.Remaining,
               look.Patient[static_cast<std::size_t>(slot)]);
}

// The slots' buttons: recasts of live spells, then the slots that fire.
Buttons PressSlots(SlotLook& look, RecastIntents& recasts) {
  const SimWorld& world = look.World;
  const PlayerState& player = look.Player;
  Buttons pressed = Buttons::None;
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    const Buttons button = PlayerState::ButtonFor(slot);
    const AbilityDef* def = look.Defs[static_cast<std::size_t>(slot)];
    if (def == nullptr || !HasAny(look.Allowed & button)) continue;
    const int recastTarget = look.RecastTarget(slot);
    if (recastTarget != 0) {
      // A recast needs its button to have been up on the previous tick, so a held button does not
      // trigger it again. The pressed slot is stored with its target so that the caller knows
      // which spell was meant.
      if (ShouldRecast(world, player, slot, recastTarget, look.ChosenAim, look.Sight,
                       look.Target) &&
          !HasAny(player.PreviousHeld & button)) {
        pressed = pressed | button;
        recasts = recasts.With(slot, recastTarget);
      }
      // A slot with a live spell ends here even if no recast is wanted, so its button is not
      // pressed as a fresh cast by SlotFires.
      continue;
    }
    if (SlotFires(look, slot, *def)) pressed = pressed | button;
  }
  return pressed;
}

// The ultimate, once it would reach a crowd or a boss.
bool PressUltimate(const SlotLook& look) {
  const SimWorld& world = look.World;
  const PlayerState& player = look.Player;
  if (!HasAny(look.Allowed & Buttons::Ultimate) || !look.TargetValid) return false;
  const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
  if (member == nullptr || !UltimateRules::Held(*member) || !UltimateRules::Ready(player) ||
      UltimateRules::Active(world, player))
    return false;
  bool boss = false;
  // The reach is measured only after the ultimate is known to be held, ready and not running, so
  // the walk over the enemies is left out on other ticks.
  const int count = UltimateReach(world, player, member->Ultimate, boss);
  return count >= UltimateCrowd || boss;
}

}  // namespace

Buttons UnpacedButtons(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                       BotAimMemory& memory, Vec2& aim, RecastIntents& recasts, Buttons allowed,
                       std::span<AreaCandidate> cache, SharedLook* shared) {
  // Cleared before the early returns, so a caller does not see the intents of an earlier call.
  recasts = RecastIntents();
  const int tick = world.Tick;
  // A rooted player may act again on the until tick itself. The aim is left as the caller passed
  // it.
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
  // Dereferences the target, so it may run only behind targetValid. With shared facts the answer
  // is stored on first use, through the caller's own Ask function if one is set.
  const auto seen = [&] {
    if (shared == nullptr) return Sight(world, player.Position, target->Position);
    if (!shared->Known) {
      shared->Clear = shared->Ask != nullptr
                          ? shared->Ask(shared->Asker, world, player.Position, target->Position)
                          : Sight(world, player.Position, target->Position);
      shared->Known = true;
    }
    return shared->Clear;
  };
  const bool sight = targetValid && seen();
  int remaining = shared != nullptr ? shared->Remaining : -1;
  // A negative number marks a count not taken yet. It is written back so that the next look of the
  // same decision need not count again.
  if (remaining < 0) remaining = RemainingEnemies(world);
  if (shared != nullptr) shared->Remaining = remaining;
  const Vec2 targetPoint = targetValid ? target->Position : aim;
  Vec2 primaryAim = targetPoint;
  const AbilityDef* basic = AbilityIn(player, 0);
  // Stands in when the caller shares nothing, so the steps below have one path. It must outlive
  // the look, which keeps a reference to it.
  SharedLook own;
  SharedLook& facts = shared != nullptr ? *shared : own;
  if (sight && basic != nullptr && basic->Body == Body::Projectile) {
    // The stored lead is not tied to a target or player, and neither are the sight and the slot
    // facts. One SharedLook may therefore serve only looks with the same player and target in the
    // same tick.
    if (!facts.LeadKnown)
      facts.Lead = LeadProjectile(player.Position, target->Position, memory.VelocityOf(target->Id),
                                  basic->Speed);
    facts.LeadKnown = true;
    primaryAim = facts.Lead;
  }
  // Filled by position, so the order here has to follow the order of the members in SlotLook.
  SlotLook look{world,       player, target,    memory,      sheet,      allowed,
                targetValid, sight,  remaining, targetPoint, primaryAim, facts};
  look.ChosenAim = primaryAim;
  look.Defs[0] = basic;
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot)
    look.Defs[static_cast<std::size_t>(slot)] = AbilityIn(player, slot);

  // The order matters: area spells get first claim on the aim, a beam takes it only if none did,
  // and the buttons are judged last against the settled aim.
  AreaAim(look, cache);
  if (sight && !look.AreaAimTaken) BeamAim(look);
  aim = look.ChosenAim;
  Buttons pressed = PressSlots(look, recasts);
  if (PressUltimate(look)) pressed = pressed | Buttons::Ultimate;
  return pressed;
}

}  // namespace sim::BotCombatPolicy
