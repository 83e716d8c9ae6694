/*
 * Advances the ground hazards of a running fight by one tick. Step first moves the storm and lava
 * timers, then walks world.Hazards once: one-offs go through Strike, damaging ground through
 * BurnTick, and hazards past their EndTick leave with an event. Both damage paths find their
 * targets with TouchesPoint and append to the caller's hit list instead of taking health. A struck
 * one-off stays listed until DropSpent, so that call has to follow Step once the tick's hits are
 * resolved. Removed hazards go to the world's spare pool, and the list keeps its order throughout.
 */
#include "sim/combat/HazardSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sim/combat/BossRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardMaking.h"
#include "sim/combat/HazardReactions.h"
#include "sim/combat/Partners.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/PlayerStatuses.h"
#include "sim/combat/ReactionLabels.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// Ground that just lies there until EndTick. Step has to ask this before it looks at Ticks, or
// such a hazard could be taken for a one-off and struck.
bool LastingWithoutDamage(HazardKind kind) noexcept {
  return kind == HazardKind::IceTrail || EliteHazards::IsFrost(kind);
}

constexpr std::int64_t kSmall = std::int64_t{1} << 44;

// Within 2^12 on both axes: nothing the segment test takes can overflow.
bool Small(Vec2 p) {
  // One unsigned comparison covers both ends: a raw below -kSmall wraps round to a huge number and
  // fails like one above kSmall. Adding as unsigned also keeps extreme raws from overflowing a
  // signed sum.
  const auto within = [](std::int64_t raw) {
    return static_cast<std::uint64_t>(raw) + kSmall <= 2 * std::uint64_t{kSmall};
  };
  return within(p.X.Raw) && within(p.Y.Raw);
}

// Whether the point lies off the box of a-b by reach + 1 raw + 2^16 raw or
// more on an axis. The segment's nearest point lies in that box, so the
// difference has that much on the axis; its square, even with both products
// rounded down, then reaches (reach + 1 raw)^2 and LengthAtMost is false.
// All three points are Small and reach is not negative: a difference then
// stays within 2^45, so a longer reach is never beyond and the rest is exact
// in 64 bits.
[[gnu::always_inline]] inline bool BeyondSegmentBox(Vec2 a, Vec2 b, Vec2 point, SimScalar reach) {
  if (reach.Raw > 2 * kSmall) return false;
  const std::int64_t far = reach.Raw + 1 + (std::int64_t{1} << 16);
  const auto off = [](std::int64_t p, std::int64_t u, std::int64_t v) {
    // How far p lies outside the span of u and v, negative when inside. With u = 2 and v = 0, p =
    // 5 gives max(3, -5) = 3, while p = 1 gives -1 and can never count as beyond.
    return std::max(p - std::max(u, v), std::min(u, v) - p);
  };
  return std::max(off(point.X.Raw, a.X.Raw, b.X.Raw), off(point.Y.Raw, a.Y.Raw, b.Y.Raw)) >= far;
}

// Kinds shaped as a capsule from Position to SegmentEnd; TouchesPoint measures the others from
// Position alone.
bool IsSegment(HazardKind kind) noexcept {
  return kind == HazardKind::IceTrail || kind == HazardKind::MoltenCrack ||
         EliteHazards::IsTrail(kind);
}

bool IsFrostHazard(HazardKind kind) {
  return kind == HazardKind::Rime || kind == HazardKind::IceTrail ||
         kind == HazardKind::FrostCreep || EliteHazards::IsFrost(kind);
}

// TouchesPoint's own early false for a segment far off a small point, without
// the call: true only where TouchesPoint is false.
bool SegmentFar(const HazardState& hazard, Vec2 point, SimScalar radius) {
  // The point itself is not checked here. The caller must have found it Small already, as InRime
  // does once before its loop.
  if (!IsSegment(hazard.Kind) || !Small(hazard.Position) || !Small(hazard.SegmentEnd)) return false;
  const SimScalar reach = hazard.Radius + radius;
  // A negative reach breaks what BeyondSegmentBox requires, so it answers false here and leaves
  // the decision to TouchesPoint.
  return reach >= SimScalar::Zero &&
         BeyondSegmentBox(hazard.Position, hazard.SegmentEnd, point, reach);
}

bool RunGoing(const SimWorld& world) { return world.Run != nullptr && !world.Run->Over; }

// The single strike of a one-off. The event goes out once whether or not anything is hit; players
// and effigies inside a nova circle are passed over.
void Strike(SimWorld& world, const HazardState& h, int tick, std::vector<PendingHit>& hits) {
  SimEvent struck{.Type = SimEventType::HazardStruck,
                  .Subject = h.Id,
                  .Other = static_cast<int>(h.Kind),
                  .Position = h.Position,
                  .Amount = h.Damage};
  if (h.Kind == HazardKind::EliteStormTrail) struck.SegmentEnd = h.SegmentEnd;
  // The drop's radius travels in ReactionAmount, so a reader of the event must check the kind in
  // Other before taking that field as a reaction value.
  if (h.Kind == HazardKind::OrbitalDrop) struck.ReactionAmount = h.Radius;
  world.Emit(struck);

  const sim::Element element = HazardKinds::ElementOf(h.Kind);
  for (const std::shared_ptr<PlayerState>& player : world.Players) {
    if (!player->Alive() || !HazardSystem::Touches(h, *player, tick)) continue;
    if (WardenShelters::InAnyNovaCircle(world, player->Position)) continue;
    // A drop passes no element, but its hit carries a shove away from the impact point, with a
    // strength that depends on the enemy kind it drops.
    if (h.Kind == HazardKind::OrbitalDrop) {
      EnemyReactionSystem::Hit(world, hits, *player,
                               {.Amount = h.Damage,
                                .SourceId = h.Id,
                                .SourceKey = h.Id,
                                .Side = PartnerSide::Level,
                                .Then = HitThen::Shove,
                                .ThenFrom = h.Position,
                                .ThenPush = HazardMaking::OrbitalDropKnockback(h.DropEnemy)});
    } else {
      EnemyReactionSystem::Hit(world, hits, *player,
                               {.Amount = h.Damage,
                                .SourceId = h.Id,
                                .Element = element,
                                .SourceKey = h.Id,
                                .Side = PartnerSide::Level});
    }
  }
  if (h.Kind == HazardKind::Strike) {
    // The patch is appended to the list being walked; it waits for the next tick.
    const int patchId = HazardMaking::AddStormPatch(world, h.Position, h.Radius).Id;
    ContactSystem::InheritStrikeLabel(world, h.Id, patchId);
  }
  for (const std::shared_ptr<EffigyState>& effigy : world.Effigies) {
    if (!HazardSystem::TouchesPoint(h, effigy->Position, Tuning::EffigyRadius, tick)) continue;
    if (WardenShelters::InAnyNovaCircle(world, effigy->Position)) continue;
    EnemyReactionSystem::HitEffigy(
        world, hits, *effigy,
        {.Amount = h.Damage, .Element = element, .SourceKey = h.Id, .Side = PartnerSide::Level});
  }
}

}  // namespace

namespace HazardSystem {

void EmitEnded(SimWorld& world, const HazardState& hazard) {
  world.Emit(SimEvent{.Type = SimEventType::HazardEnded,
                      .Subject = hazard.Id,
                      .Other = static_cast<int>(hazard.Kind),
                      .Position = hazard.Position});
}

// Linear growth, clamped at both ends: before LiveTick the radius is the starting one, and halfway
// through the growth f = 0.5 gives 1.5 + 2.5 * 0.5 = 2.75. The tick count is worked out on the
// first call and kept; the n < 1 case avoids a division by zero.
SimScalar CreepRadius(const HazardState& hazard, int tick) {
  static const int n = Tuning::Ticks(Tuning::LichCreepGrowSeconds);
  const SimScalar f = n < 1 ? SimScalar::One
                            : SimMath::Clamp(SimScalar(tick - hazard.LiveTick) / SimScalar(n),
                                             SimScalar::Zero, SimScalar::One);
  return Tuning::LichCreepFrom + (Tuning::LichCreepTo - Tuning::LichCreepFrom) * f;
}

bool TouchesPoint(const HazardState& hazard, Vec2 point, SimScalar radius, int tick) {
  // The hazard's radius already goes into the lava distance, so only the circle's own radius is
  // left to compare.
  if (hazard.Kind == HazardKind::Lava)
    return HazardMaking::LavaDistance(hazard.Position, hazard.Radius, point) <= radius;
  if (IsSegment(hazard.Kind)) {
    // With small coordinates the nearest point cannot fail, so the reach may
    // be summed first.
    if (Small(point) && Small(hazard.Position) && Small(hazard.SegmentEnd)) {
      const SimScalar reach = hazard.Radius + radius;
      if (reach >= SimScalar::Zero &&
          BeyondSegmentBox(hazard.Position, hazard.SegmentEnd, point, reach))
        return false;
      return (point - Geometry::ClosestPointOnSegment(hazard.Position, hazard.SegmentEnd, point))
          .LengthAtMost(reach);
    }
    // No box shortcut for large coordinates: its arithmetic is exact only for Small points, so
    // these pay for the full segment test.
    const Vec2 closest = Geometry::ClosestPointOnSegment(hazard.Position, hazard.SegmentEnd, point);
    return (point - closest).LengthAtMost(hazard.Radius + radius);
  }
  // Only the frost creep changes size with time; for the other kinds tick has no influence on the
  // result.
  const SimScalar reach =
      (hazard.Kind == HazardKind::FrostCreep ? CreepRadius(hazard, tick) : hazard.Radius) + radius;
  return (point - hazard.Position).LengthAtMost(reach);
}

bool Touches(const HazardState& hazard, const PlayerState& player, int tick) {
  return TouchesPoint(hazard, player.Position, Tuning::PlayerRadius, tick);
}

// Whether live frost ground lies under the player, whatever its kind. The first touch settles it,
// so overlapping frost counts once.
bool InRime(const SimWorld& world, const PlayerState& player, int tick) {
  const Vec2 point = player.Position;
  const bool small = Small(point);
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    const HazardState& hazard = *world.Hazards[i];
    if (!IsFrostHazard(hazard.Kind)) continue;
    // The end is exclusive: with LiveTick 100 and EndTick 160, the ground counts on ticks 100 to
    // 159.
    if (!(hazard.LiveTick <= tick && tick < hazard.EndTick)) continue;
    if (small && SegmentFar(hazard, point, Tuning::PlayerRadius)) continue;
    if (TouchesPoint(hazard, point, Tuning::PlayerRadius, tick)) return true;
  }
  return false;
}

// Does not test whether the hazard itself touches the circle or is a fire; BurnTick checks both. A
// stronger fire silences a weaker one even on ticks when the stronger has no payment due.
bool StrongestEliteFire(const SimWorld& world, const HazardState& hazard, Vec2 point,
                        SimScalar radius, int tick) {
  for (const std::shared_ptr<HazardState>& other : world.Hazards) {
    if (other->Id == hazard.Id || !EliteHazards::IsFire(other->Kind)) continue;
    if (tick < other->LiveTick || tick >= other->EndTick) continue;
    // The id breaks ties so that equal fires never silence each other. Where fires 4 and 7 with
    // damage 10 and fire 9 with damage 6 all overlap, only fire 4 pays; outside fire 4's area,
    // fire 7 takes over.
    const bool stronger =
        other->Damage > hazard.Damage || (other->Damage == hazard.Damage && other->Id < hazard.Id);
    if (stronger && TouchesPoint(*other, point, radius, tick)) return false;
  }
  return true;
}

void BurnTick(SimWorld& world, HazardState& h, int tick, std::vector<PendingHit>& hits) {
  const sim::Element element = HazardKinds::ElementOf(h.Kind);
  const bool eliteFire = EliteHazards::IsFire(h.Kind);
  for (const std::shared_ptr<PlayerState>& player : world.Players) {
    if (!player->Alive() || !Touches(h, *player, tick)) continue;
    if (WardenShelters::InAnyNovaCircle(world, player->Position)) continue;
    if (eliteFire && !StrongestEliteFire(world, h, player->Position, Tuning::PlayerRadius, tick))
      continue;
    // Comes after the elite fire test, so overlapping elite fires give an immune player one fire's
    // immune ticks, not those of each. No hit is queued.
    if (RelicRules::GroundImmune(world, *player, element)) {
      PlayerSystem::ImmuneTick(world, *player, h.Id, element);
      continue;
    }
    EnemyReactionSystem::Hit(world, hits, *player,
                             {.Amount = h.Damage,
                              .SourceId = h.Id,
                              .Element = element,
                              .Ticking = true,
                              .SourceKey = h.Id,
                              .Shape = AttackShape::Area,
                              .Side = PartnerSide::Level});
  }
  for (const std::shared_ptr<EffigyState>& effigy : world.Effigies) {
    if (WardenShelters::InAnyNovaCircle(world, effigy->Position)) continue;
    if (eliteFire && !StrongestEliteFire(world, h, effigy->Position, Tuning::EffigyRadius, tick))
      continue;
    if (!TouchesPoint(h, effigy->Position, Tuning::EffigyRadius, tick)) continue;
    EnemyReactionSystem::HitEffigy(world, hits, *effigy,
                                   {.Amount = h.Damage,
                                    .Element = element,
                                    .Ticking = true,
                                    .SourceKey = h.Id,
                                    .Shape = AttackShape::Area,
                                    .Side = PartnerSide::Level});
  }
  // Counts from the due tick, not the current one, so a late payment does not shift the rhythm:
  // due at 100 with an interval of 30, it is next due at 130 even if paid at 103. It advances even
  // when nobody was touched.
  h.NextDamageTick += Tuning::Ticks(Tuning::BurnTickInterval);
}

// Goes by kind and LiveTick, with no record of the strike itself. Run before Step in a tick, it
// would remove a one-off going live now before it had struck.
void DropSpent(SimWorld& world) {
  if (!RunGoing(world)) return;
  const int tick = world.Tick;
  auto& hazards = world.Hazards;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < hazards.size(); ++i) {
    const HazardState& h = *hazards[i];
    if (!(HazardKinds::Inert(h.Kind) || HazardKinds::Ticks(h.Kind) || tick < h.LiveTick)) {
      world.Spares.Hazards.Give(std::move(hazards[i]));
      continue;
    }
    // Closes the gaps in order: from A, B, C with B spent, A stays, C moves to slot 1 and the tail
    // is erased. The test spares an entry from being moved onto itself.
    if (kept != i) hazards[kept] = std::move(hazards[i]);
    ++kept;
  }
  hazards.erase(hazards.begin() + static_cast<std::ptrdiff_t>(kept), hazards.end());
}

void Step(SimWorld& world, std::vector<PendingHit>& hits) {
  if (!RunGoing(world)) return;
  const int tick = world.Tick;
  EliteHazards::CompleteAbandoned(world);
  RunState& run = *world.Run;
  // A boss opening holds the room's storm and lava timers back.
  const bool opening = BossRules::HoldsPlayers(world, tick);
  if (opening) {
    const int storm = run.Current.TierOf(RoomModifier::Stormfront);
    // Pushed a full interval ahead on every tick of the opening, so the first volley comes one
    // interval after its last held tick. A NextStrikeTick of 0 means no storm is scheduled and
    // must stay 0.
    if (storm >= 1 && world.NextStrikeTick != 0)
      world.NextStrikeTick =
          tick + Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::StormInterval), storm));
    if (world.NextLavaTick != 0) world.NextLavaTick = tick + Tuning::Ticks(Tuning::LavaCycle);
  }
  Statuses(world, tick, opening);

  // The room's storm and lava cycles, only while the room is fought.
  if (run.Phase == RoomPhase::Fighting && world.NextStrikeTick != 0 &&
      tick >= world.NextStrikeTick) {
    const int storm = run.Current.TierOf(RoomModifier::Stormfront);
    HazardMaking::MarkVolley(world, run, storm);
    world.NextStrikeTick =
        tick + Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::StormInterval), storm));
  }
  if (run.Phase == RoomPhase::Fighting && world.NextLavaTick != 0 && tick >= world.NextLavaTick) {
    HazardMaking::Erupt(world, run.Current.TierOf(RoomModifier::LavaFloor));
    world.NextLavaTick = tick + Tuning::Ticks(Tuning::LavaCycle);
  }

  // Must precede the pass, which drops ended hazards and has a strike hand its label on to the
  // patch it leaves.
  HazardReactions::Label(world, tick);

  // Compacted in place: kept hazards keep their order.
  std::size_t kept = 0;
  // The size is read anew each round because Strike can append a patch. The patch is then walked
  // too and moved into a kept slot; otherwise the final resize would cut it off.
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    // Holds its own reference, not one to the slot: an append may reallocate the list while h is
    // still in use.
    std::shared_ptr<HazardState> entry = world.Hazards[i];
    HazardState& h = *entry;
    bool keep = true;
    // The order of the cases matters. Inert hazards end by EndTick alone, even before LiveTick,
    // while the others do nothing until LiveTick, and only then does their kind decide.
    if (HazardKinds::Inert(h.Kind)) {
      keep = tick < h.EndTick;
      if (!keep) EmitEnded(world, h);
    } else if (tick < h.LiveTick) {
      keep = true;
    } else if (LastingWithoutDamage(h.Kind)) {
      keep = tick < h.EndTick;
      if (!keep) EmitEnded(world, h);
    } else if (!HazardKinds::Ticks(h.Kind)) {
      Strike(world, h, tick, hits);  // dropped by DropSpent once the hits resolve
    } else if (tick >= h.EndTick) {
      // Tested before the payment, so nothing is paid on EndTick itself, even if a payment falls
      // due then.
      EmitEnded(world, h);
      keep = false;
    } else {
      // Ticking ground announces itself once, on the exact tick it goes live; its later payments
      // send no such event from here.
      if (tick == h.LiveTick)
        world.Emit(SimEvent{.Type = SimEventType::HazardStruck,
                            .Subject = h.Id,
                            .Other = static_cast<int>(h.Kind),
                            .Position = h.Position,
                            .Amount = h.Damage});
      if (tick >= h.NextDamageTick) BurnTick(world, h, tick, hits);
    }
    // A dropped hazard stays in its slot, as it was, until the pass is over,
    // so the pool only holds it until the slot lets it go.
    if (keep)
      world.Hazards[kept++] = std::move(entry);
    else
      world.Spares.Hazards.Give(std::move(entry));
  }
  world.Hazards.resize(kept);
}

}  // namespace HazardSystem

}  // namespace sim
