// What relics do when their wearer dashes, casts or hits an enemy.
#include <memory>

#include "sim/combat/BossRules.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RelicRules {

namespace {

// A member without a sheet gets the neutral one, so callers can query rules and stats without a
// null check.
const StatSheet& SheetOf(const RunPlayer& member) {
  return member.Sheet ? *member.Sheet : *StatSheet::Neutral();
}

// Stat lookups are narrowed by the ability's element and id alone: slot -1 names no slot, and no
// reaction or status is claimed.
StatContext ContextOf(const AbilityDef& def) {
  return StatContext(def.Element, def.Id, -1, ReactedState::None, StatusKind::None);
}

// The shared fields of a trail zone and a blast.
std::shared_ptr<EffectState> Placed(SimWorld& world, const RunPlayer& member,
                                    const PlayerState& player, const AbilityDef& def, Vec2 at,
                                    sim::Body body) {
  const StatSheet& sheet = SheetOf(member);
  const StatContext context = ContextOf(def);
  auto effect = world.Spares.Effects.Take();
  effect->Source = def.Id;
  effect->Element = def.Element;
  effect->Body = body;
  effect->Position = at;
  effect->PreviousPosition = at;
  effect->OwnerId = player.Id;
  effect->Radius = def.Radius * sheet.Value(StatId::Area, SimScalar::One, context);
  // The sheet is applied at the moment of placing, so later changes to the wearer's stats do not
  // alter these stored numbers. The increased part is kept beside the damage in its own field.
  effect->Damage = sheet.Value(StatId::Damage, def.Damage, context);
  effect->DamageIncreased = sheet.Increased(StatId::Damage, context);
  effect->CastSlot = -1;
  effect->NextHitTick = world.Tick;
  return effect;
}

// An element without treads gives None, which GroundImmune takes as no immunity.
RelicId TreadsOf(Element element) {
  switch (element) {
    case Element::Fire:
      return RelicId::EmberTreads;
    case Element::Frost:
      return RelicId::FrostTreads;
    case Element::Storm:
      return RelicId::StormTreads;
    case Element::None:
      break;
  }
  return RelicId::None;
}

}  // namespace

// First half of a pair with DashEnded. The start has to be stored now, because by the end of the
// dash Position has moved and the trail could no longer be measured.
void Dashed(SimWorld& world, PlayerState& player) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return;
  const StatSheet& sheet = SheetOf(*member);
  if (sheet.Has(RuleId::EmberTreads) || sheet.Has(RuleId::FrostTreads) ||
      sheet.Has(RuleId::StormTreads)) {
    player.EmberPending = true;
    player.DashStart = player.Position;
  }
}

void DashEnded(SimWorld& world, PlayerState& player) {
  // Cleared before the member lookup, so the flag does not linger when there is no run record.
  player.EmberPending = false;
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return;
  // All three kinds are tried in turn; LayTreads returns at once for treads that are not worn.
  LayTreads(world, player, *member, RelicId::EmberTreads, AbilityId::EmberTrail,
            AbilityId::EmberBlast);
  LayTreads(world, player, *member, RelicId::FrostTreads, AbilityId::FrostTrail,
            AbilityId::FrostBlast);
  LayTreads(world, player, *member, RelicId::StormTreads, AbilityId::StormTrail,
            AbilityId::StormBlast);
}

// The zone is centred on the middle of the dash, and LineHalf reaches from there to either end. A
// dash from (2, 0) to (6, 0) gives a half of (2, 0), a centre of (4, 0) and a length of 4. Tier A
// is the trail's life in seconds; a positive B adds a blast where the dash ended.
void LayTreads(SimWorld& world, const PlayerState& player, const RunPlayer& member, RelicId relic,
               AbilityId trail, AbilityId blast) {
  const TierDef* tier = Tier(member, relic);
  if (tier == nullptr) return;
  const Vec2 half = (player.Position - player.DashStart) * SimScalar::Decimal("0.5");
  std::shared_ptr<EffectState> zone =
      Zone(world, member, player, AbilityCatalog::Get(trail), player.DashStart + half, tier->A);
  // The line's shape is filled in between making the zone and adding it, so the world receives it
  // complete. After the move the pointer must not be used again.
  zone->LineHalf = half;
  zone->Length = half.Length() * 2;
  world.AddEffect(std::move(zone));
  if (tier->B > SimScalar::Zero) Blast(world, player, member, blast, player.Position);
}

// The life counts from the current tick: made at tick 1000 with seconds worth 120 ticks, the zone
// gets an EndTick of 1120.
std::shared_ptr<EffectState> Zone(SimWorld& world, const RunPlayer& member,
                                  const PlayerState& player, const AbilityDef& def, Vec2 at,
                                  SimScalar seconds) {
  std::shared_ptr<EffectState> zone = Placed(world, member, player, def, at, sim::Body::Zone);
  zone->TickIntervalTicks = Tuning::Ticks(def.TickInterval);
  zone->StartTick = world.Tick;
  zone->EndTick = world.Tick + Tuning::Ticks(seconds);
  return zone;
}

void Blast(SimWorld& world, const PlayerState& player, const RunPlayer& member, AbilityId blast,
           Vec2 at) {
  std::shared_ptr<EffectState> burst =
      Placed(world, member, player, AbilityCatalog::Get(blast), at, sim::Body::Burst);
  // Due on the current tick, so the blast has no wind-up.
  burst->FireTick = world.Tick;
  world.AddEffect(std::move(burst));
}

// Immunity is per element and per tier: only the treads matching the ground's element count, and
// only when their C is above zero.
bool GroundImmune(const SimWorld& world, const PlayerState& player, Element element) {
  const RelicId treads = TreadsOf(element);
  if (treads == RelicId::None) return false;
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr) return false;
  const TierDef* tier = Tier(*member, treads);
  return tier != nullptr && tier->C > SimScalar::Zero;
}

// Every living player in reach is rallied, and the wearer, standing at the centre, is one of them
// while alive.
void RallyDashEnded(SimWorld& world, PlayerState& player) {
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr || !SheetOf(*member).Has(RuleId::RallyBoots)) return;
  const TierDef* boots = Tier(*member, RelicId::RallyBoots);
  if (boots == nullptr) return;
  const int tick = world.Tick;
  const Vec2 centre = player.Position;
  // The player's own radius is added so that touching the circle is enough: a rally radius of 5
  // and a player radius of 0.5 reach a centre 5.5 away, that distance included.
  const SimScalar reach = Tuning::RallyRadius + Tuning::PlayerRadius;
  const SimScalar reachSquared = reach * reach;
  int count = 0;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive() || (p.Position - centre).LengthSquared() > reachSquared) continue;
    // A running rally is refreshed, never weakened.
    const bool running = tick < p.RallyEndTick;
    // The running flag has to be read before this write, which replaces the end tick it is judged
    // by.
    p.RallyEndTick = tick + Tuning::Ticks(Tuning::RallySeconds);
    // A running speed of 1.3 survives boots of 1.2, while an expired 1.3 is ignored and 1.2 is
    // set. Starting from one means the rally cannot slow a player or lower their damage.
    p.RallySpeed = SimMath::Max(running ? p.RallySpeed : SimScalar::One, boots->A);
    p.RallyDamage = SimMath::Max(running ? p.RallyDamage : SimScalar::One, boots->B);
    count += 1;
  }
  // Other holds the number of players rallied here, not an id.
  world.Emit(SimEvent{.Type = SimEventType::RallyGiven,
                      .Subject = player.Id,
                      .Other = count,
                      .Position = player.Position});
}

// Enemies with a ward, fixtures and bosses that ignore marks are turned away before the owner's
// relic is looked up.
void Mark(SimWorld& world, EnemyState& enemy, const EffectState& effect) {
  if (enemy.Ward > SimScalar::Zero || EnemyKinds::IsFixture(enemy.Kind) ||
      BossRules::Ignores(world, enemy, StatusKind::Marked))
    return;
  const RunPlayer* member = Member(world, effect.OwnerId);
  if (member == nullptr || !SheetOf(*member).Has(RuleId::ConductorsBaton)) return;
  const TierDef* baton = Tier(*member, RelicId::ConductorsBaton);
  if (baton == nullptr) return;
  const int tick = world.Tick;
  // The stronger mark stays while one is running, and the duration restarts either way. An expired
  // mark counts as zero, so its old strength cannot carry over.
  enemy.MarkEffect =
      SimMath::Max(enemy.IsMarked(tick) ? enemy.MarkEffect : SimScalar::Zero, baton->A);
  enemy.MarkEndTick = tick + Tuning::Ticks(Tuning::MarkSeconds);
  StatusSystem::Emit(world, enemy, StatusKind::Marked, effect.OwnerId);
}

// The count lives on the run member and advances only while the relic is worn. With A at 4, the
// casts that bring it to 4, 8 and 12 schedule echoes.
void BasicCast(SimWorld& world, PlayerState& player) {
  RunPlayer* member = Member(world, player.Id);
  if (member == nullptr || !SheetOf(*member).Has(RuleId::EchoStone)) return;
  const TierDef* orb = Tier(*member, RelicId::EchoStone);
  if (orb == nullptr) return;
  member->BasicCasts += 1;
  const int every = static_cast<int>(orb->A);
  // An every-count below 1 would never come round; it echoes nothing.
  if (every < 1 || member->BasicCasts % every != 0) return;
  player.EchoTick = world.Tick + Tuning::Ticks(Tuning::EchoStoneDelay);
  // Assigned, not added: echoes still left from an earlier trigger are replaced by the new number.
  player.EchoLeft = static_cast<int>(orb->B);
}

// Slot 0 never resets, and with cooldowns switched off nothing is rolled, since there is nothing
// to win back.
void AbilityCast(SimWorld& world, PlayerState& player, int slot) {
  if (slot < 1 || slot > 3 || PracticeRules::NoCooldowns(world)) return;
  const RunPlayer* member = Member(world, player.Id);
  if (member == nullptr || !SheetOf(*member).Has(RuleId::WandReset)) return;
  const TierDef* wand = Tier(*member, RelicId::SigilOfRecovery);
  if (wand == nullptr) return;
  // Drawn only when the relic is worn, which keeps the random sequence unchanged for everyone
  // else.
  if (world.Random.NextFloat() >= wand->A) return;
  player.CooldownReadyTick[static_cast<std::size_t>(slot)] = world.Tick;
  // The slot's bit is added with an or, so bits waiting for other slots are kept.
  player.ResetWaitsForPress |= PlayerState::ButtonFor(slot);
  world.Emit(SimEvent{.Type = SimEventType::CooldownReset,
                      .Subject = player.Id,
                      .Other = slot,
                      .Position = player.Position});
}

}  // namespace sim::RelicRules
