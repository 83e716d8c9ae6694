// How a cast becomes effect records: the shared builder, the facet reader,
// spawn points and the effects that casts and landings add on top.
#include <algorithm>
#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::CastingSystem {

namespace {

// Raw 43: below this squared distance the impact is on the caster.
constexpr SimScalar kBoulderNear = SimScalar::FromRaw(43);

// Reacted state and status are both None because a cast is priced before its effect has met any
// target.
StatContext ContextOf(Element element, const AbilityDef& ability, int slot) {
  return StatContext(element, ability.Id, slot, ReactedState::None, StatusKind::None);
}

// Build sends the duration of these three through the stat sheet. Other abilities keep the catalog
// duration whatever the player's Duration stat says.
bool DurationScales(AbilityId id) {
  return id == AbilityId::Inferno || id == AbilityId::Whiteout || id == AbilityId::Tempest;
}

}  // namespace

// Returns a record that the caller may still change before adding it to the world. Position,
// facing and aim are read at the moment of the call, so anything that moves the player has to come
// first. It emits no event, starts no cooldown and counts no Pyroblast, which lets Scatter,
// Afterfall and the delayed novas call it again for extra records.
std::shared_ptr<EffectState> Build(SimWorld& world, const PlayerState& player,
                                   const AbilityDef& ability, int slot) {
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const Element element = KitsQueries::ElementOf(world, player, ability);
  const StatContext context = ContextOf(element, ability, slot);
  // With a base of 1 the result is a plain multiplier, shared by radius, length and splash. An
  // area of 1.2 turns a catalog radius of 2 into 2.4.
  const SimScalar area = sheet.Value(StatId::Area, 1, context);
  const int tick = world.Tick;

  auto effect = world.Spares.Effects.Take();
  EffectState& e = *effect;
  e.Source = ability.Id;
  e.Element = element;
  e.Body = ability.Body;
  e.OwnerId = player.Id;
  e.CastSlot = slot;
  e.Speed = ability.Speed;
  e.Radius = ability.Radius * area;
  e.Length = ability.Length * area;
  e.Damage = sheet.Value(StatId::Damage, ability.Damage, context);
  e.DamageIncreased = sheet.Increased(StatId::Damage, context);
  e.SplashRadius = ability.SplashRadius * area;
  e.Knockback = ability.Knockback;
  e.TickIntervalTicks = Tuning::Ticks(ability.TickInterval);
  e.StartTick = tick;
  // The first hit is due on the cast tick itself, not one interval later.
  e.NextHitTick = tick;
  const SimScalar duration = DurationScales(ability.Id)
                                 ? sheet.Value(StatId::Duration, ability.Duration, context)
                                 : ability.Duration;
  e.EndTick = tick + Tuning::Ticks(duration);

  const Vec2 facing = player.Facing;
  switch (ability.Body) {
    case sim::Body::Projectile:
      // e.Radius already includes the area multiplier here, so a larger projectile starts further
      // from the caster.
      e.Position = ProjectileSpawn(world, player, facing, e.Radius);
      // With both positions equal, the path starts at the spawn point and not at whatever the
      // record held before.
      e.PreviousPosition = e.Position;
      e.Direction = facing;
      // Pierce counts the targets passed through, and the last hit comes on top: pierce 0 gives
      // one hit, pierce 2 gives three.
      e.HitsLeft = ability.Pierce + 1;
      // An ability with a reach lives as long as that distance takes, which replaces the end set
      // from its duration above.
      if (ability.Reach > SimScalar::Zero) e.EndTick = tick + ability.ReachTicks(e.Radius);
      break;
    case sim::Body::Beam:
      e.Position = player.Position;
      e.Direction = facing;
      break;
    case sim::Body::Zone:
      // A zone without speed is placed at the aim point; one with speed starts on the caster and
      // travels along the facing.
      if (e.Speed.Raw < 1) {
        e.Position = PlacedTarget(world, player, ability);
        // The line lies across the facing and LineHalf runs from its centre to one end, so with a
        // unit facing a length of 6 gives a vector of length 3.
        if (ability.Shape == ZoneShape::Line)
          e.LineHalf = facing.Perpendicular() * (e.Length * SimScalar::Decimal("0.5"));
      } else {
        e.Position = player.Position;
        e.Velocity = facing * e.Speed;
      }
      break;
    case sim::Body::Aura:
      e.Position = player.Position;
      break;
    case sim::Body::Burst:
      e.Position = ability.Origin == BurstOrigin::Caster ? player.Position
                                                         : PlacedTarget(world, player, ability);
      e.FireTick = tick + Tuning::Ticks(ability.Delay);
      // For a meteor the velocity holds the direction from caster to impact, not a travel speed.
      if (ability.Id == AbilityId::Meteor) e.Velocity = BoulderWay(player, e.Position);
      break;
    // Nothing to place: CastAbility hands summons to the orbit and effigy systems before it would
    // reach Build.
    case sim::Body::Summon:
      break;
  }
  // Comes last because it overwrites hits and knockback set above and reads the finished EndTick.
  ApplyKeystones(world, player, ability, sheet, e);
  return effect;
}

void ApplyKeystones(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                    const StatSheet& sheet, EffectState& effect) {
  const int id = player.Id;
  switch (ability.Id) {
    case AbilityId::FlameWall: {
      const SimScalar f = Facet(world, id, FacetId::Firesweep);
      if (f > SimScalar::Zero) {
        effect.Length = f;
        // Gives the wall a drift along the facing. TryRecastFlameWall sets this velocity back to
        // zero to stop it.
        effect.Velocity = player.Facing * SimScalar(3);
      }
      const SimScalar e = Facet(world, id, FacetId::EscalatingBurn);
      // Dividing by the catalog damage per second makes the rate relative: a facet value of 5 on
      // 20 damage per second gives 0.25. The cap is the wall's remaining life, turned into seconds
      // because Ramp converts back to ticks.
      if (e > SimScalar::Zero)
        Ramp(effect, e / ability.DamagePerSecond(),
             SimScalar(effect.EndTick - world.Tick) * Tuning::TickSeconds);
      break;
    }
    case AbilityId::IceLance:
      // Glacial Spike wins when the player has both rules. The largest int serves as a hit count
      // that does not run out in practice.
      if (sheet.Has(RuleId::GlacialSpike)) {
        effect.HitsLeft = 2147483647;
      } else if (sheet.Has(RuleId::HeavyLance)) {
        // Replaces the count that Build derived from pierce, so the lance stops at its first hit.
        effect.HitsLeft = 1;
        effect.Knockback = 1;
      }
      break;
    case AbilityId::GlacialField: {
      const SimScalar d = Facet(world, id, FacetId::DeepeningCold);
      if (d > SimScalar::Zero) Ramp(effect, d / ability.DamagePerSecond(), ability.Duration);
      break;
    }
    case AbilityId::ArcBeam: {
      // Facet gives zero below tier 1, so a beam without the facet gets no spread and needs no
      // check here.
      effect.BeamSpread = Facet(world, id, FacetId::ScatteringBeam);
      const SimScalar s = Facet(world, id, FacetId::Surge);
      if (s > SimScalar::Zero) Ramp(effect, s / ability.DamagePerSecond(), ability.Duration);
      break;
    }
    case AbilityId::Bolt:
      ApplyBoltFacets(world, effect);
      break;
    default:
      break;
  }
}

// The rate is a fraction of base damage, as the callers divide by damage per second first. They
// call this for positive facet values alone, so Ramps stays untouched on other effects.
void Ramp(EffectState& effect, SimScalar rate, SimScalar seconds) {
  effect.Ramps = true;
  effect.RampRate = rate;
  effect.RampCapTicks = Tuning::Ticks(seconds);
}

// Overwrites the catalog pierce and knockback even when the player has neither facet: such a bolt
// has one hit and no knockback. Homing starts from the launch direction, so Direction must be set
// before this runs.
void ApplyBoltFacets(const SimWorld& world, EffectState& bolt) {
  bolt.HitsLeft = BoltHits(world, bolt.OwnerId);
  bolt.Knockback = Facet(world, bolt.OwnerId, FacetId::Knockback);
  if (Facet(world, bolt.OwnerId, FacetId::Homing) > SimScalar::Zero)
    bolt.HomingHeading = bolt.Direction;
}

EffectState& AddCast(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                     int slot, std::shared_ptr<EffectState> effect) {
  if (ability.Id != AbilityId::Fireball || !Builds::SheetFor(world, player.Id).Has(RuleId::Scatter))
    return world.AddEffect(std::move(effect));
  // A copy, because effect has been moved from by the time the second side fireball is built.
  const Vec2 d = effect->Direction;
  // Each side fireball is a fresh build, so a Pyroblast boost already applied to the middle one
  // does not carry over. Its spawn point is worked out again because Build swept along the facing,
  // and a wall may stand closer along the turned direction.
  const auto turned = [&](int k) {
    std::shared_ptr<EffectState> side = Build(world, player, ability, slot);
    // k is -1 or 1 and flips the sign of the sine, which turns to one side or the other. From a
    // direction of (1, 0), k = 1 gives about (0.966, 0.259) and k = -1 gives (0.966, -0.259).
    const SimScalar b = SimScalar(k) * Sin15;
    const Vec2 way(d.X * Cos15 - d.Y * b, d.X * b + d.Y * Cos15);
    side->Direction = way;
    side->Position = ProjectileSpawn(world, player, way, side->Radius);
    side->PreviousPosition = side->Position;
    return side;
  };
  world.AddEffect(turned(-1));
  // The middle fireball is added between its two sides, and it is the one callers get back for its
  // Id and hold slot.
  EffectState& built = world.AddEffect(std::move(effect));
  world.AddEffect(turned(1));
  return built;
}

// Changes the counter, so it must run once per cast. Fireballs cast without a run member or
// without the rule are not counted. If PyroblastEvery were 4, casts 4, 8 and 12 would return true.
bool Pyroblast(SimWorld& world, const PlayerState& player, const AbilityDef& ability) {
  if (ability.Id != AbilityId::Fireball) return false;
  RunPlayer* member = RunState::For(world.Run.get(), player.Id);
  if (member == nullptr || !Builds::SheetFor(world, player.Id).Has(RuleId::Pyroblast)) return false;
  ++member->FireballsCast;
  return member->FireballsCast % Tuning::PyroblastEvery == 0;
}

void EmpowerIfPyroblast(SimWorld& world, const PlayerState& player, const AbilityDef& ability,
                        EffectState& effect) {
  if (!Pyroblast(world, player, ability)) return;
  // Multiplies values that Build has already scaled by the player's stats, so the boost comes on
  // top of them.
  effect.Damage = effect.Damage * Tuning::PyroblastMore;
  effect.SplashRadius = effect.SplashRadius * Tuning::PyroblastArea;
}

// Called by EndChannel for the beam it has just ended. A missing or dead owner, or a facet value
// of zero, leaves the beam without a lance.
void Thunderlance(SimWorld& world, const EffectState& beam) {
  if (beam.Source != AbilityId::ArcBeam || beam.Body != sim::Body::Beam) return;
  const PlayerState* owner = world.FindPlayer(beam.OwnerId);
  if (owner == nullptr || !owner->Alive()) return;
  const SimScalar a = Facet(world, beam.OwnerId, FacetId::Thunderlance);
  if (a <= SimScalar::Zero) return;
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::ArcBeam);
  // Recovers the area multiplier from the beam: Build set its radius to the catalog radius times
  // area, so 1.5 over a catalog radius of 1 gives 1.5.
  const SimScalar scale = beam.Radius / def.Radius;
  const Vec2 half =
      beam.Direction * ((Tuning::ThunderlanceLength * SimScalar::Decimal("0.5")) * scale);
  auto lance = world.Spares.Effects.Take();
  lance->Source = AbilityId::ArcBeam;
  lance->Element = beam.Element;
  lance->Body = sim::Body::Burst;
  lance->OwnerId = beam.OwnerId;
  // The centre sits half a length ahead of the owner, so the lance starts at the owner. A scaled
  // length of 10 puts the centre 5 away and covers 0 to 10.
  lance->Position = owner->Position + half;
  lance->PreviousPosition = lance->Position;
  lance->Direction = beam.Direction;
  lance->LineHalf = half;
  lance->Radius = Tuning::ThunderlanceRadius * scale;
  // The ratio carries the player's damage stats over to the facet value: a beam of 30 on a base of
  // 20 multiplies it by 1.5.
  lance->Damage = a * (beam.Damage / def.Damage);
  lance->DamageIncreased = beam.DamageIncreased;
  lance->CastSlot = beam.CastSlot;
  lance->StartTick = world.Tick;
  lance->FireTick = world.Tick;
  lance->EndTick = world.Tick;
  world.AddEffect(std::move(lance));
}

void FrostStep(SimWorld& world, PlayerState& player) {
  const Vec2 toAim = player.AimPoint - player.Position;
  // The step is capped by the distance to the aim point, so it does not overshoot: a facet value
  // of 4 with the aim 2.5 away moves 2.5. An aim on the player gives zero and returns before a
  // zero vector would be normalized.
  const SimScalar d = SimMath::Min(Facet(world, player.Id, FacetId::FrostStep), toAim.Length());
  if (d <= SimScalar::Zero) return;
  const Vec2 old = player.Position;
  const Vec2 target = ProjectileSpawn(world, old, toAim.Normalized(), d, Tuning::PlayerRadius);
  // The sweep keeps the step from crossing a wall; the push then frees a body that still overlaps
  // a wall or a live solid at the landing point.
  player.Position = Collision::PushOutOfWalls(*world.Room(), target, Tuning::PlayerRadius,
                                              RoomSolids::Live(world, RoomSolids::Empty));
  SimEvent event{.Type = SimEventType::FacetMoment,
                 .Subject = player.Id,
                 .Other = static_cast<int>(FacetId::FrostStep),
                 .Position = player.Position};
  event.Element = Element::Frost;
  event.Ability = AbilityId::FrostNova;
  // Position already holds the landing point, so the segment runs from there back to where the
  // step began.
  event.SegmentEnd = old;
  world.Emit(event);
}

// Children are meteor bursts too, so the Forked test is what keeps them from dropping children of
// their own.
void Afterfall(SimWorld& world, const EffectState& meteor) {
  if (meteor.Source != AbilityId::Meteor || meteor.Body != sim::Body::Burst || meteor.Forked)
    return;
  const PlayerState* owner = world.FindPlayer(meteor.OwnerId);
  if (owner == nullptr || !Builds::SheetFor(world, meteor.OwnerId).Has(RuleId::Afterfall)) return;
  const int count = static_cast<int>(
      SimMath::Round(Facet(world, meteor.OwnerId, FacetId::Afterfall), MidpointRule::ToEven));
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::Meteor);
  const SimScalar scale = meteor.Radius / def.Radius;
  // Drawn before the count is known, so an empty Afterfall still draws once.
  const SimScalar base = world.Random.NextFloat() * SimMath::TwoPi;
  const StatSheet& sheet = Builds::SheetFor(world, meteor.OwnerId);
  for (int i = 0; i < count; ++i) {
    // Build aims the child at the owner's current aim point and gives it full meteor values.
    // Damage, radius, position and fire tick are all replaced below.
    std::shared_ptr<EffectState> child = Build(world, *owner, def, meteor.CastSlot);
    child->Forked = true;
    child->CastGroup = meteor.Id;
    // Worked out from the Afterfall base through the owner's sheet, not taken as a share of the
    // parent's damage.
    child->Damage = sheet.Value(StatId::Damage, Tuning::AfterfallDamage,
                                StatContext(child->Element, AbilityId::Meteor, meteor.CastSlot,
                                            ReactedState::None, StatusKind::None));
    child->Radius = Tuning::AfterfallRadius * scale;
    // Two draws per child, in this order. Changing their number or order shifts the later results
    // of the shared random stream.
    const SimScalar u1 = world.Random.NextFloat();
    const SimScalar u2 = world.Random.NextFloat();
    // Each child gets its own equal slice of the circle and u1 places it inside that slice, so
    // they cannot all fall on one side. With 4 children, i = 2 and u1 = 0.5 give base plus 225
    // degrees.
    const SimScalar angle = base + (SimMath::TwoPi * (SimScalar(i) + u1)) / SimScalar(count);
    // The square root spreads landings evenly over the area: u2 = 0.25 gives half the radius, and
    // that inner disc is a quarter of the whole. Without it they would crowd the centre.
    const SimScalar r = meteor.Radius * SimMath::Sqrt(u2);
    child->Position = meteor.Position + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * r;
    child->PreviousPosition = meteor.Position;
    child->FireTick = world.Tick + Tuning::Ticks(Tuning::AfterfallDelay);
    world.AddEffect(std::move(child));
  }
}

// The tier from the player's kit comes first. At tier 0 a facet tied to a rule still counts as
// tier 1 when the stat sheet has that rule.
int FacetTier(const SimWorld& world, int playerId, FacetId facet) {
  const FacetDef& def = FacetCatalog::Get(facet);
  int t = KitsQueries::Tier(world, playerId, def.Ability, facet);
  if (t == 0 && def.Rule != RuleId::None)
    t = Builds::SheetFor(world, playerId).Has(def.Rule) ? 1 : 0;
  return t;
}

// Zero also means that the player lacks the facet, which is why callers test for a value above
// zero before using it.
SimScalar Facet(const SimWorld& world, int playerId, FacetId facet) {
  const int t = FacetTier(world, playerId, facet);
  return t >= 1 ? FacetCatalog::Get(facet).A(t) : SimScalar::Zero;
}

SimScalar FacetB(const SimWorld& world, int playerId, FacetId facet) {
  const int t = FacetTier(world, playerId, facet);
  return t >= 1 ? FacetCatalog::Get(facet).B(t) : SimScalar::Zero;
}

// The extra hit is the target that stops the bolt. Halves round to the even number, so a pierce of
// 2.5 becomes 2 and gives 3 hits.
int BoltHits(const SimWorld& world, int playerId) {
  const SimScalar pierce = Facet(world, playerId, FacetId::Pierce);
  return static_cast<int>(SimMath::Round(pierce, MidpointRule::ToEven)) + 1;
}

Vec2 PlacedTarget(const SimWorld& world, const PlayerState& player, const AbilityDef& ability) {
  // The centre stays on the room's floor: aimed across the outline or the
  // round bound it stops where a body crossing would, and one landing in a
  // wall is pushed out as a frost step is. Inner walls and solids between
  // are lobbed over, as the bots and the aim previews expect.
  const RoomShape& room = *world.Room();
  // An aim 12 away with a MaxRange of 8 is shortened to 8 in the same direction; a nearer aim is
  // kept as it is.
  const Vec2 offset = (player.AimPoint - player.Position).ClampLength(ability.MaxRange);
  const Vec2 to = player.Position + offset;
  SimScalar wall;
  SimScalar bound;
  bool flipX = false;
  bool flipY = false;
  Vec2 inward;
  const bool outline = Collision::FirstWallEntry(room, player.Position, offset, wall, flipX, flipY,
                                                 Tuning::PlayerRadius, true);
  const bool beyond = Collision::FirstBoundEntry(room, player.Position, offset,
                                                 Tuning::PlayerRadius, bound, inward);
  Vec2 target = to;
  if (outline || beyond) {
    const Vec2 direction = offset.Normalized();
    // wall and bound are fractions of offset and the nearer one counts. With an offset of (8, 0)
    // and an entry at 0.5, the target lies 4 - 0.002 = 3.998 ahead.
    target = player.Position + offset * SimMath::Min(wall, bound) - direction * SpawnClearance;
    // Right beside a wall the clearance can pull the target behind the player, so it falls back to
    // the player's own position.
    if (Vec2::Dot(target - player.Position, direction).Raw < 1) target = player.Position;
  } else if (std::none_of(room.Walls.begin(), room.Walls.end(),
                          [&to](const Box& box) { return box.Holds(to); })) {
    return to;
  }
  return Collision::PushOutOfWalls(room, target, Tuning::PlayerRadius);
}

Vec2 BoulderWay(const PlayerState& caster, Vec2 impact) {
  const Vec2 d = impact - caster.Position;
  // Such a short vector gives no dependable direction, and a zero one gives none, so the facing
  // stands in.
  if (d.LengthSquared() < kBoulderNear) return caster.Facing;
  return d.Normalized();
}

Vec2 ProjectileSpawn(const SimWorld& world, const PlayerState& caster, Vec2 direction,
                     SimScalar radius) {
  // Starts the projectile where its edge touches the caster's: a player radius of 0.5 and a
  // projectile radius of 0.25 put the centre 0.75 away.
  return ProjectileSpawn(world, caster.Position, direction, Tuning::PlayerRadius + radius, radius);
}

Vec2 ProjectileSpawn(const SimWorld& world, Vec2 from, Vec2 direction, SimScalar distance,
                     SimScalar radius) {
  const Vec2 to = from + direction * distance;
  Vec2 stop;
  if (!Collision::SweepHitsWall(*world.Room(), from, to, radius, stop, true,
                                RoomSolids::Live(world, RoomSolids::Empty)))
    return to;
  const Vec2 p = stop - direction * SpawnClearance;
  // When the wall is closer than the clearance, the pulled-back point would lie behind the start,
  // so the start itself is used.
  if (Vec2::Dot(p - from, direction).Raw < 1) return from;
  return p;
}

}  // namespace sim::CastingSystem
