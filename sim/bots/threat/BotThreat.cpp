/*
 * Builds the threats that bots dodge and answers simple questions about them. The factories turn
 * an attack into one common record: a capsule, a span of ticks, a kind, and a few numbers whose
 * meaning depends on that kind. Moving shapes also store a speed and a reference tick, so their
 * place at a given tick is computed on demand and no threat is updated as time passes. The queries
 * at the end read that record to find positions and ring radii, and to tell lasting ground from
 * brief blows.
 */
#include "sim/bots/threat/BotThreat.h"

#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim {
namespace {

// Ticks a body at the speed takes to cover the distance, rounded up.
int TravelTicks(Vec2 from, Vec2 to, SimScalar speed) {
  // Speed times TickSeconds is the distance covered per tick, so 10 metres at 0.25 per tick gives
  // 40 ticks and 10.1 metres gives 41. The speed must not be zero; Projectile handles that case
  // before it gets here.
  return static_cast<int>(
      SimMath::Ceiling(Vec2::Distance(from, to) / (speed * Tuning::TickSeconds)));
}

// The shared form of MovingKeepaway and Chaser: the shape reaches `to` after
// its travel and stays one tick more, unless the caller's deadline is sooner.
BotThreat::Form Moving(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius, SimScalar speed,
                       int live, int deadline) {
  // With live at 100 and ten ticks of travel the end is 111, or 105 if the deadline is 105.
  // ReferenceTick equals live, so the shape is at `from` on its first live tick.
  return BotThreat::Form{.Id = id,
                         .Shape = Capsule(from, to, radius),
                         .Live = live,
                         .End = SimMath::Min(deadline, live + TravelTicks(from, to, speed) + 1),
                         .Kind = BotThreatShape::Projectile,
                         .Direction = (to - from).Normalized(),
                         .Speed = speed,
                         .ReferenceTick = live};
}

}  // namespace

// Tests place only, not time: Up answers for the tick. A point exactly on the rim counts as
// inside.
bool BotNovaCover::Any(Vec2 point) const {
  return (point - Dome).LengthAtMost(Tuning::NovaSafeRadius);
}

// WorthDash is derived here, so a form that is advisory never asks for a dash. Hazard is not taken
// from the form.
BotThreat::BotThreat(const Form& form)
    : Id(form.Id),
      LiveTick(form.Live),
      EndTick(form.End),
      Shape(form.Shape),
      Nova(form.Nova),
      WorthDash(!form.Advisory),
      Advisory(form.Advisory),
      Tracks(form.Tracks),
      IsGlacialRing(form.GlacialRing),
      _kind(form.Kind),
      _direction(form.Direction),
      _degrees(form.Degrees),
      _inner(form.Inner),
      _speed(form.Speed),
      _halfWidth(form.HalfWidth),
      _referenceTick(form.ReferenceTick) {}

// For plain capsules: here the caller sets WorthDash and Advisory separately, and may name the
// hazard that IsSustainedGround and IsOneShot look at.
BotThreat::BotThreat(std::int64_t id, sim::Capsule shape, int live, int end, bool worthDash,
                     std::optional<HazardKind> hazard, bool advisory)
    : Id(id),
      LiveTick(live),
      EndTick(end),
      Shape(shape),
      WorthDash(worthDash),
      Advisory(advisory),
      Hazard(hazard) {}

BotThreat BotThreat::Careful(Vec2 spot, int live, int end) {
  return BotThreat(CarefulId, Capsule::Circle(spot, Tuning::CalloutOrderRadius), live, end, false,
                   std::nullopt, true);
}

BotThreat BotThreat::Keepaway(std::int64_t id, Vec2 at, SimScalar radius, int live, int end) {
  return BotThreat(id, Capsule::Circle(at, radius), live, end, false, std::nullopt, true);
}

// Shape holds the full circle of the reach; the direction, degrees and inner radius that narrow it
// are stored beside it.
BotThreat BotThreat::Sector(std::int64_t id, Vec2 at, Vec2 direction, SimScalar reach,
                            SimScalar degrees, int live, int end, SimScalar inner) {
  return BotThreat(Form{.Id = id,
                        .Shape = Capsule::Circle(at, reach),
                        .Live = live,
                        .End = end,
                        .Kind = BotThreatShape::Sector,
                        .Direction = direction,
                        .Degrees = degrees,
                        .Inner = inner});
}

// Sector takes no half width, so it is set on the finished threat. The inner radius is zero.
BotThreat BotThreat::ThickSector(std::int64_t id, Vec2 at, Vec2 direction, SimScalar reach,
                                 SimScalar degrees, SimScalar halfWidth, int live, int end) {
  BotThreat sector = Sector(id, at, direction, reach, degrees, live, end, SimScalar::Zero);
  sector._halfWidth = halfWidth;
  return sector;
}

// The radius is the one at referenceTick, which may differ from live; RingRadius works out the
// others from it.
BotThreat BotThreat::Ring(std::int64_t id, Vec2 at, SimScalar radius, SimScalar speed,
                          SimScalar halfWidth, int referenceTick, int live, int end) {
  return BotThreat(Form{.Id = id,
                        .Shape = Capsule::Circle(at, radius),
                        .Live = live,
                        .End = end,
                        .Kind = BotThreatShape::Ring,
                        .Speed = speed,
                        .HalfWidth = halfWidth,
                        .ReferenceTick = referenceTick});
}

// The flag matters to RingStillComing, which answers false for a ring without it.
BotThreat BotThreat::GlacialRing(std::int64_t id, Vec2 at, SimScalar radius, SimScalar speed,
                                 SimScalar halfWidth, int referenceTick, int live, int end) {
  BotThreat ring = Ring(id, at, radius, speed, halfWidth, referenceTick, live, end);
  ring.IsGlacialRing = true;
  return ring;
}

// Two fields are reused for this kind: Direction carries `light` as given, and Degrees is a yes or
// no for the pillars, one or zero, not an angle.
BotThreat BotThreat::Winter(std::int64_t id, Vec2 seat, Vec2 light, bool pillars, int live,
                            int end) {
  return BotThreat(Form{.Id = id,
                        .Shape = Capsule::Circle(seat, Tuning::BossArenaRadius),
                        .Live = live,
                        .End = end,
                        .Kind = BotThreatShape::Winter,
                        .Direction = light,
                        .Degrees = pillars ? SimScalar::One : SimScalar::Zero});
}

// Lasts a single tick, from live to live + 1. Degrees carries the gap.
BotThreat BotThreat::Flame(std::int64_t id, Vec2 at, Vec2 facing, SimScalar gap, int live) {
  return BotThreat(Form{.Id = id,
                        .Shape = Capsule::Circle(at, Tuning::FlameSweepReach),
                        .Live = live,
                        .End = live + 1,
                        .Kind = BotThreatShape::Flame,
                        .Direction = facing,
                        .Degrees = gap});
}

// Advisory must be set before the threat is built, because the constructor derives WorthDash from
// it.
BotThreat BotThreat::MovingKeepaway(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius,
                                    SimScalar speed, int live, int deadline) {
  Form form = Moving(id, from, to, radius, speed, live, deadline);
  form.Advisory = true;
  form.Tracks = true;
  return BotThreat(form);
}

// Differs from MovingKeepaway in not being advisory, so it stays worth a dash.
BotThreat BotThreat::Chaser(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius, SimScalar speed,
                            int live, int deadline) {
  Form form = Moving(id, from, to, radius, speed, live, deadline);
  form.Tracks = true;
  return BotThreat(form);
}

// Two points of a circle are at most twice its radius apart, so this shape spans the arena from a
// seat anywhere within it. The threat begins at the cover's Live, not at its earlier Start.
BotThreat BotThreat::NovaShelter(std::int64_t id, Vec2 seat, BotNovaCover cover) {
  return BotThreat(Form{.Id = id,
                        .Shape = Capsule::Circle(seat, SimScalar(2) * Tuning::BossArenaRadius),
                        .Live = cover.Live,
                        .End = cover.End,
                        .Nova = cover});
}

BotThreat BotThreat::Projectile(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius,
                                SimScalar speed, int live, int deadline) {
  // A shot that does not move becomes a standing circle, which also keeps TravelTicks from
  // dividing by zero. From live 100 it ends at 118, or at 110 if that is the deadline.
  if (speed <= SimScalar::Zero) {
    return BotThreat(id, Capsule::Circle(from, radius), live, SimMath::Min(deadline, live + 18),
                     true, std::nullopt);
  }
  return BotThreat(Moving(id, from, to, radius, speed, live, deadline));
}

// Speed is derived from the flight, which must be above zero, so that the wave reaches `to` on its
// arrival tick. Release 200 and flight 30 give an end of 231, one past the arrival at 230.
BotThreat BotThreat::ShieldWaveTell(std::int64_t id, Vec2 from, Vec2 to, int release, int flight) {
  return BotThreat(
      Form{.Id = id,
           .Shape = Capsule(from, to, ShieldWaveSystem::Thickness),
           .Live = release,
           .End = release + flight + 1,
           .Kind = BotThreatShape::ShieldWave,
           .Direction = (to - from).Normalized(),
           .Speed = Vec2::Distance(to, from) / (SimScalar(flight) * Tuning::TickSeconds),
           .HalfWidth = ShieldWaveSystem::HalfWidth(),
           .ReferenceTick = release});
}

// The shape starts at the wave's position now, with tick as the reference, while the speed comes
// from the whole path over the whole flight. Dividing the remaining path by the full flight would
// make the wave too slow. Arrival must come after release.
BotThreat BotThreat::ShieldWave(const EnemyDeliveryState& wave, int tick) {
  const SimScalar flight = SimScalar(wave.ArrivalTick - wave.ReleaseTick) * Tuning::TickSeconds;
  return BotThreat(Form{.Id = wave.Id,
                        .Shape = Capsule(ShieldWaveSystem::Position(wave, tick), wave.Point,
                                         ShieldWaveSystem::Thickness),
                        .Live = tick,
                        .End = wave.ArrivalTick + 1,
                        .Kind = BotThreatShape::ShieldWave,
                        .Direction = (wave.Point - wave.Origin).Normalized(),
                        .Speed = Vec2::Distance(wave.Origin, wave.Point) / flight,
                        .HalfWidth = ShieldWaveSystem::HalfWidth(),
                        .ReferenceTick = tick});
}

// Without a hazard the answer is false. The switch has no default, so compilers that check enum
// switches can point out a new HazardKind that is not sorted here.
bool BotThreat::IsSustainedGround() const noexcept {
  if (!Hazard) return false;
  switch (*Hazard) {
    case HazardKind::Lava:
    case HazardKind::Embers:
    case HazardKind::Rime:
    case HazardKind::Static:
    case HazardKind::IceTrail:
    case HazardKind::StormPatch:
    case HazardKind::MoltenCrack:
    case HazardKind::FrostCreep:
    case HazardKind::ChargeTrail:
    case HazardKind::EliteFirePatch:
    case HazardKind::EliteFrostPatch:
    case HazardKind::EliteFireTrail:
    case HazardKind::EliteFrostTrail:
    case HazardKind::EliteStormTrail:
      return true;
    case HazardKind::Strike:
    case HazardKind::DeathBlast:
    case HazardKind::RiftEruption:
    case HazardKind::StompArea:
    case HazardKind::AnvilCrush:
    case HazardKind::DormantCrack:
    case HazardKind::HammerCircle:
    case HazardKind::EliteStormCircle:
    case HazardKind::OrbitalDrop:
      return false;
  }
  return false;
}

// The span may be six ticks at most: live 100 with end 106 passes, 107 does not. DormantCrack
// needs its own test because IsSustainedGround answers false for it; a threat with no hazard
// passes that test.
bool BotThreat::IsOneShot() const noexcept {
  return WorthDash && !Advisory && !Nova.Present() && !HasShelter() && !IsSustainedGround() &&
         Hazard != HazardKind::DormantCrack && !IsTravellingRing() && EndTick <= LiveTick + 6;
}

// Looks from tick to the ring's end, with the player's body radius, so a ring that has already
// passed the point no longer counts.
bool BotThreat::RingStillComing(Vec2 point, int tick) const {
  return IsTravellingRing() && IsGlacialRing &&
         ThreatensDuring(point, Tuning::PlayerRadius, tick, EndTick);
}

Vec2 BotThreat::ProjectilePoint(int tick) const {
  return ProjectilePoint(tick, Vec2::Distance(Shape.A, Shape.B));
}

// Takes the path length from the caller, who can measure it once for many ticks. The clamp holds
// the shot at A before the reference tick and at the far end after arrival: at 0.5 metres per tick
// over 10 metres, tick 30 gives 15, cut to 10.
Vec2 BotThreat::ProjectilePoint(int tick, SimScalar flight) const {
  const SimScalar along = SimMath::Clamp(_speed * Tuning::TickSeconds * (tick - _referenceTick),
                                         SimScalar::Zero, flight);
  return Shape.A + _direction * along;
}

// Ticks before the reference give a smaller radius when the ring grows: from 3 metres at 0.5 per
// tick, eight ticks earlier would be -1, so it is held at zero.
SimScalar BotThreat::RingRadius(int tick) const {
  return SimMath::Max(SimScalar::Zero,
                      Shape.Radius + _speed * Tuning::TickSeconds * (tick - _referenceTick));
}

// Uses the shape's radius but not its place, since the chaser's position comes from the caller.
SimScalar BotThreat::ChasePenetration(Vec2 point, SimScalar bodyRadius, Vec2 chaser) const {
  return DepthWithin(point - chaser, Shape.Radius + bodyRadius);
}

}  // namespace sim
