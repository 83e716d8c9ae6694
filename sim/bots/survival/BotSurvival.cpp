#include "sim/bots/survival/BotSurvival.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Margin = SimScalar::FromRaw(858993459);        // 0.2
constexpr SimScalar WinterMargin = SimScalar::FromRaw(214748365);  // 0.05
constexpr SimScalar StepSlack = SimScalar::FromRaw(4294967);       // 0.001
constexpr SimScalar Max = SimScalar::MaxValue;
constexpr int Imminent = 6;

// A step's depth as the walk's sum counts it: three times over the first
// six ticks. A weight of one is no product: a depth times one is itself.
SimScalar Weighted(SimScalar depth, int step) {
  return step <= Imminent ? depth * SimScalar(3) : depth;
}

bool HasCrack(std::span<const BotThreat> threats) {
  for (const BotThreat& threat : threats)
    if (threat.Hazard == HazardKind::DormantCrack) return true;
  return false;
}

// The query asked only whether it meets any risk.
BotSurvival::RiskQuery AnyRisk(BotSurvival::RiskQuery query) {
  query.StopAbove = SimScalar::Zero;
  return query;
}

bool Held(const PlayerState& player, Buttons button) {
  return (player.PreviousHeld & button) != Buttons::None;
}

}  // namespace

const std::array<Vec2, 9>& BotSurvival::Directions() {
  static const std::array<Vec2, 9> table = [] {
    const Vec2 d = Vec2(SimScalar(1), SimScalar(1)).Normalized();
    return std::array<Vec2, 9>{Vec2(1, 0),  d,  Vec2(0, 1),  Vec2(-d.X, d.Y),
                               Vec2(-1, 0), -d, Vec2(0, -1), Vec2(d.X, -d.Y),
                               Vec2::Zero};
  }();
  return table;
}

void BotSurvival::PrepareCovers(std::span<const BotThreat> threats, int tick, Covers& covers) {
  covers.fill(BotNovaCover{});
  for (const BotThreat& threat : threats) {
    if (!threat.Nova.Present()) continue;
    for (int i = 0; i < Steps; ++i) {
      BotNovaCover& entry = covers[static_cast<std::size_t>(i)];
      if (!entry.Present() && threat.Nova.Up(tick + i)) entry = threat.Nova;
    }
  }
}

namespace {

// Room for a table that most calls never make. An empty optional's would be
// cleared whole on every call all the same (g++ zeroes its storage), and a
// plan's covers alone are some nine hundred bytes.
template <class T>
struct Room {
  static_assert(std::is_trivially_destructible_v<T>);
  alignas(T) std::byte Raw[sizeof(T)];

  // Value-initialised, as an optional's emplace() makes it.
  T& Make() { return *::new (static_cast<void*>(Raw)) T{}; }
};

// The covers of the threats from the tick, made in `own` when one of them
// has a dome; most fights have none, and every plan of theirs reads the one
// empty table instead of filling its own.
const BotSurvival::Covers& CoversOf(std::span<const BotThreat> threats, int tick,
                                    Room<BotSurvival::Covers>& own) {
  static constexpr BotSurvival::Covers kNone{};
  for (const BotThreat& threat : threats) {
    if (!threat.Nova.Present()) continue;
    BotSurvival::Covers& made = own.Make();
    BotSurvival::PrepareCovers(threats, tick, made);
    return made;
  }
  return kNone;
}

// One forecast walk: its points and chasers step by step and what covers
// each step. Every class shelters alike, so no element is read.
struct RiskWalk {
  using Covers = BotSurvival::Covers;
  static constexpr int Steps = BotSurvival::Steps;
  static constexpr int HorizonTicks = BotSurvival::HorizonTicks;
  const std::array<Vec2, Steps>& Points;
  const std::array<Vec2, Steps>& Chasers;
  const Covers& StepCovers;
  int Tick;
  bool ImminentOnly;
  // The Great Forging's pulse schedule, read once per walk.
  int Window = -1;
  int Count = 0;
};

// A walk's points or chasers: the forecast writes every one before any is
// read, so the room is left as it was rather than cleared for each walk.
struct WalkBuffer {
  using Walk = std::array<Vec2, BotSurvival::Steps>;
  static_assert(std::is_trivially_copyable_v<Walk> && std::is_trivially_destructible_v<Walk>);
  alignas(Walk) std::byte Raw[sizeof(Walk)];

  Walk& Points() { return *std::launder(reinterpret_cast<Walk*>(Raw)); }
};

// Whether the threat is live at no step of the horizon from the tick.
[[gnu::always_inline]] inline bool OutsideHorizon(const BotThreat& threat, int tick) {
  return tick >= threat.EndTick || threat.LiveTick > tick + BotSurvival::HorizonTicks;
}

// Whether the query leaves threats out for more than their time, by mask or
// kind; most questions do not, and ask each threat OutsideHorizon alone.
bool Selects(const BotSurvival::RiskQuery& query) {
  return query.IgnoredMask != 0 || query.SkipGround || query.DamagingOnly || query.ImminentOnly;
}

// Whether the query leaves the threat out wherever the walk goes. Inline, as
// every question asks it of every threat.
[[gnu::always_inline]] inline bool LeftOutAnywhere(const BotSurvival::RiskQuery& query,
                                                   const BotThreat& threat, std::size_t k) {
  const int tick = query.Tick;
  if (OutsideHorizon(threat, tick)) return true;
  if (k <= 63 && ((query.IgnoredMask >> k) & 1U) != 0) return true;
  if (query.SkipGround && threat.IsSustainedGround()) return true;
  if (query.DamagingOnly && !threat.WorthDash) return true;
  return query.ImminentOnly && (threat.LiveTick > tick + Imminent || !threat.WorthDash);
}

// The threat's Flight(), taken once for all of a walk's tests of it; none
// where taking it overflows, and then each test takes it as its own.
std::optional<SimScalar> FlightOf(const BotThreat& threat) {
  try {
    return threat.Flight();
  } catch (const OverflowException&) {
    return std::nullopt;
  }
}

// Inline, as every question asks it of every threat.
[[gnu::always_inline]] inline bool MayMeet(const BotThreat& threat, Vec2 low, Vec2 high,
                                           const std::optional<SimScalar>& flight) {
  if (!threat.Boxed()) return true;
  return flight.has_value() ? threat.MayIntersectTrajectory(low, high, R + Margin, *flight)
                            : threat.MayIntersectTrajectory(low, high, R + Margin);
}

// The box of a walk's points from step first to step last; a straight
// walk's ends bound it, as it runs one way on each axis. Inline, as every
// walk asks it.
[[gnu::always_inline]] inline std::pair<Vec2, Vec2> BoxOfSteps(
    const std::array<Vec2, BotSurvival::Steps>& points, int first, int last, bool straight) {
  Vec2 low = points[static_cast<std::size_t>(first)];
  Vec2 high = low;
  for (int i = straight ? SimMath::Max(first + 1, last) : first + 1; i <= last; ++i) {
    const Vec2 p = points[static_cast<std::size_t>(i)];
    low = Vec2(SimMath::Min(low.X, p.X), SimMath::Min(low.Y, p.Y));
    high = Vec2(SimMath::Max(high.X, p.X), SimMath::Max(high.Y, p.Y));
  }
  return {low, high};
}

// Whether a shot's segments over the ticks from `from` to `to` all lie more
// than the reach off the box on an axis, so that MissesBox holds for every
// point of the box at each of those ticks. Its point moves one way on each
// axis as the tick grows (the distance flown is the tick times a fixed speed,
// clamped; each axis adds that times a fixed factor, truncated, which keeps
// the order), so every segment from tick t - 1 to t in the span lies in the
// box of the span's two end points. No answer where taking those overflows.
bool FlightMisses(const BotThreat& threat, int from, int to, SimScalar flight, Vec2 low,
                  Vec2 high) {
  try {
    const Vec2 a = threat.ProjectilePoint(from, flight);
    const Vec2 b = threat.ProjectilePoint(to, flight);
    const SimScalar grow = threat.Shape.Radius + (R + Margin) + BotThreat::BoxSlack;
    return high.X < SimMath::Min(a.X, b.X) - grow || low.X > SimMath::Max(a.X, b.X) + grow ||
           high.Y < SimMath::Min(a.Y, b.Y) - grow || low.Y > SimMath::Max(a.Y, b.Y) + grow;
  } catch (const OverflowException&) {
    return false;
  }
}

// Whether the threat cannot meet the steps it is live for, though it may
// meet the walk's whole box (low to high): ThreatSteps reads only the steps
// from its live tick (a one-tick threat's own step) to its end, and
// MayIntersectTrajectory bounds every point of any box. A tracking threat is
// measured from its chaser and a crack at its pulses, so those keep the
// whole box's test, as does a threat live over the whole horizon, whose box
// that is. A shot is measured at step i against its segment from tick + i - 1
// to tick + i alone, so the steps' box is held against the part of its
// flight they see as well as the whole.
bool MissesLiveSteps(const BotThreat& threat, int tick,
                     const std::array<Vec2, BotSurvival::Steps>& points, bool straight,
                     const std::optional<SimScalar>& flight, Vec2 low, Vec2 high) {
  if (threat.Tracks || threat.Hazard == HazardKind::DormantCrack) return false;
  const int first = SimMath::Max(1, threat.LiveTick - tick);
  const int last = SimMath::Min(BotSurvival::HorizonTicks, threat.EndTick - tick - 1);
  if (first > last) return true;
  const bool shot =
      threat.Kind() == BotThreatShape::Projectile && !threat.Nova.Present() && flight.has_value();
  const bool whole = first == 1 && last == BotSurvival::HorizonTicks;
  if (whole && !shot) return false;
  if (!whole) {
    std::tie(low, high) = BoxOfSteps(points, first, last, straight);
    if (!MayMeet(threat, low, high, flight)) return true;
  }
  return shot && FlightMisses(threat, tick + first - 1, tick + last, *flight, low, high);
}

// A dormant crack erupts in pulses: each step keeps its deepest pulse.
bool CrackPulses(RiskWalk& walk, const BotThreat& threat,
                 std::array<SimScalar, BotSurvival::Steps>& pulses) {
  if (walk.Window < 0) {
    walk.Window = UltimateWindow::WindowTicks(Tuning::UltimateWindowSeconds);
    walk.Count = UltimateWindow::Count(Tuning::UltimateWindowSeconds, Tuning::UltimateTickSeconds);
  }
  bool any = false;
  for (int i = 0; i < walk.Count; ++i) {
    const int pulse = threat.LiveTick + UltimateWindow::OffsetOf(i, walk.Window, walk.Count);
    const int g = pulse - walk.Tick;
    if (g < 1 || g > RiskWalk::HorizonTicks || pulse >= threat.EndTick) continue;
    if (walk.ImminentOnly && g > Imminent) continue;
    any = true;
    const auto at = static_cast<std::size_t>(g);
    const SimScalar depth = BotProtection::PenetrationPrepared(
        threat, walk.Points[at], R + Margin, pulse, Element::None, walk.StepCovers[at]);
    pulses[at] = SimMath::Max(pulses[at], depth);
  }
  return any;
}

// A still capsule's depth at each step of a walk, as PenetrationPrepared
// takes it, with the capsule's box grown by the reach taken once: none where
// taking that overflows, and then each step takes it as its own.
struct StillCapsule {
  Vec2 A{};
  Vec2 B{};
  SimScalar Reach{};
  Vec2 Low{};
  Vec2 High{};
  // A circle's nearest point is its centre, as ClosestPointOnSegment finds.
  bool Circle = false;

  static std::optional<StillCapsule> Of(const BotThreat& threat, SimScalar radius) {
    if (threat.Kind() != BotThreatShape::Capsule || threat.Tracks || threat.Nova.Present())
      return std::nullopt;
    try {
      const Capsule& shape = threat.Shape;
      const SimScalar reach = shape.Radius + radius;
      const SimScalar grow = reach + BotThreat::BoxSlack;
      return StillCapsule{shape.A,
                          shape.B,
                          reach,
                          Vec2(SimMath::Min(shape.A.X, shape.B.X) - grow,
                               SimMath::Min(shape.A.Y, shape.B.Y) - grow),
                          Vec2(SimMath::Max(shape.A.X, shape.B.X) + grow,
                               SimMath::Max(shape.A.Y, shape.B.Y) + grow),
                          (shape.B - shape.A).LengthSquared() < SimScalar::FromRaw(1)};
    } catch (const OverflowException&) {
      return std::nullopt;
    }
  }

  SimScalar Depth(Vec2 point, const BotNovaCover& cover) const {
    if (cover.Present() && cover.Any(point)) return SimScalar::Zero;
    if (point.X < Low.X || point.X > High.X || point.Y < Low.Y || point.Y > High.Y)
      return SimScalar::Zero;
    return BotThreat::DepthWithin(
        point - (Circle ? A : Geometry::ClosestPointOnSegment(A, B, point)), Reach);
  }
};

// Any other threat is tested at every step of the walk it is live at; a
// one-tick threat not yet live at the step it lands on, which reads that
// step's point at its one tick from there on, so its depth is taken once.
// The steps stop once the risk passes stopAbove, as the walk's sum does.
void ThreatSteps(const RiskWalk& walk, const BotThreat& threat,
                 const std::optional<SimScalar>& knownFlight, SimScalar stopAbove, SimScalar& risk,
                 SimScalar& advisory) {
  const int tick = walk.Tick;
  const bool oneTick = tick < threat.LiveTick && threat.EndTick <= threat.LiveTick + 1;
  const SimScalar margin = threat.IsWinter() ? WinterMargin : Margin;
  const SimScalar flight = knownFlight.has_value() ? *knownFlight : threat.Flight();
  const std::optional<StillCapsule> still = StillCapsule::Of(threat, R + margin);
  BotThreat::Trail trail;
  std::optional<SimScalar> landed;
  // A still capsule's depth where no cover is up is its point's alone: a
  // walk standing, or held still, repeats its point, and takes it once.
  std::optional<std::pair<Vec2, SimScalar>> repeated;
  const auto stillDepth = [&](std::size_t at) {
    const Vec2 point = walk.Points[at];
    const BotNovaCover& cover = walk.StepCovers[at];
    if (cover.Present()) return still->Depth(point, cover);
    if (repeated.has_value() && repeated->first == point) return repeated->second;
    const SimScalar depth = still->Depth(point, cover);
    repeated.emplace(point, depth);
    return depth;
  };
  // A step's depth goes to its sum; true once the risk has passed stopAbove.
  const auto add = [&](int i, SimScalar depth) {
    if (threat.Advisory) {
      advisory += Weighted(depth, i);
      return false;
    }
    risk += Weighted(depth, i);
    return risk > stopAbove;
  };
  // Only the steps the threat is live at add to the sums: a one-tick
  // threat's from its own step on, any other's from its live tick to its
  // end; the walk is read at no other.
  const std::int64_t live = std::int64_t{threat.LiveTick} - tick;
  const std::int64_t end = std::int64_t{threat.EndTick} - tick;
  constexpr std::int64_t steps = RiskWalk::HorizonTicks;
  const auto first = static_cast<int>(SimMath::Min(SimMath::Max(std::int64_t{1}, live), steps + 1));
  const auto last =
      static_cast<int>(oneTick ? (end > live ? steps : 0)
                               : SimMath::Max(std::int64_t{0}, SimMath::Min(steps, end - 1)));
  // A still capsule lasting over steps neither tracks nor travels: each
  // step reads its own point, and the loop asks nothing else.
  if (still.has_value() && !oneTick) {
    for (int i = first; i <= last; ++i) {
      const SimScalar depth = stillDepth(static_cast<std::size_t>(i));
      if (depth > SimScalar::Zero && add(i, depth)) return;
    }
    return;
  }
  for (int i = first; i <= last; ++i) {
    const int f = oneTick ? static_cast<int>(live) : i;
    if (f > Imminent && walk.ImminentOnly && threat.IsTravellingRing()) continue;
    const auto at = static_cast<std::size_t>(f);
    // A tracking threat is where its body will be once it has chased this walk.
    const SimScalar depth =
        landed.has_value() ? *landed
        : threat.Tracks    ? threat.ChasePenetration(walk.Points[at], R + margin, walk.Chasers[at])
        : still.has_value()
            ? stillDepth(at)
            : BotProtection::PenetrationPrepared(threat, walk.Points[at], R + margin, tick + f,
                                                 Element::None, walk.StepCovers[at], flight, trail);
    if (oneTick) landed = depth;
    if (depth > SimScalar::Zero && add(i, depth)) return;
  }
}

}  // namespace

SimScalar BotSurvival::RiskPrepared(const SimWorld& world, const PlayerState& player,
                                    const RiskQuery& query, std::span<const BotThreat> threats,
                                    BotForecastGeometry& geometry, const Covers* givenCovers,
                                    SimScalar* advisoryOut) {
  const int tick = query.Tick;
  SimScalar dropped{};
  SimScalar& advisory = advisoryOut != nullptr ? *advisoryOut : dropped;
  advisory = SimScalar::Zero;
  SimScalar risk = SimScalar::Zero;
  // Most questions of a fight are asked while nothing can reach the bot in
  // the horizon: those score nothing wherever the walk goes, so the walk,
  // the dearest part, is not forecast at all. The threats before the first
  // in time are left out below too.
  const bool selects = Selects(query);
  std::size_t first = 0;
  while (first < threats.size() && (OutsideHorizon(threats[first], tick) ||
                                    (selects && LeftOutAnywhere(query, threats[first], first))))
    ++first;
  if (first == threats.size()) return risk;
  // A plan hands its covers to every walk it asks: only a lone question makes its own.
  if (givenCovers == nullptr) {
    Room<Covers> own;
    const Covers& prepared = CoversOf(threats, tick, own);
    RiskQuery asked = query;
    asked.UpCover = &prepared[0];
    return RiskPrepared(world, player, asked, threats, geometry, &prepared, advisoryOut);
  }
  const Covers& covers = *givenCovers;
  WalkBuffer pointBuffer;
  WalkBuffer chaserBuffer;
  std::array<Vec2, Steps>& points = pointBuffer.Points();
  std::array<Vec2, Steps>& chasers = chaserBuffer.Points();
  const bool straight = BotProtection::ForecastCore(world, player, threats,
                                                    {.Origin = query.Origin,
                                                     .Move = query.Move,
                                                     .Speed = query.Speed,
                                                     .Tick = tick,
                                                     .Speeds = query.WalkingSpeeds,
                                                     .UpCover = query.UpCover},
                                                    points, geometry, chasers);
  const auto [low, high] = BoxOfSteps(points, 1, HorizonTicks, straight);
  RiskWalk walk{points, chasers, covers, tick, query.ImminentOnly};
  // Only a walk that meets a crack makes its pulses.
  Room<std::array<SimScalar, Steps>> pulseRoom;
  std::array<SimScalar, Steps>* pulses = nullptr;
  bool anyPulse = false;
  for (std::size_t k = first; k < threats.size(); ++k) {
    const BotThreat& threat = threats[k];
    if (k > first &&
        (OutsideHorizon(threat, tick) || (selects && LeftOutAnywhere(query, threat, k))))
      continue;
    // Only shots and waves fly: any other kind's Flight() is zero, known
    // without asking.
    std::optional<SimScalar> flight = SimScalar::Zero;
    if (threat.Kind() == BotThreatShape::Projectile || threat.Kind() == BotThreatShape::ShieldWave)
      flight = FlightOf(threat);
    if (!MayMeet(threat, low, high, flight) ||
        MissesLiveSteps(threat, tick, points, straight, flight, low, high))
      continue;
    if (threat.Hazard == HazardKind::DormantCrack) {
      if (pulses == nullptr) pulses = &pulseRoom.Make();
      anyPulse = CrackPulses(walk, threat, *pulses) || anyPulse;
    } else {
      ThreatSteps(walk, threat, flight, query.StopAbove, risk, advisory);
      // Every term is positive, so the sum only grows from here.
      if (risk > query.StopAbove) return risk;
    }
  }
  if (anyPulse)
    for (int i = 1; i <= HorizonTicks; ++i)
      risk += Weighted((*pulses)[static_cast<std::size_t>(i)], i);
  return risk;
}

SimScalar BotSurvival::Risk(const SimWorld& world, const PlayerState& player, Vec2 origin,
                            Vec2 move, SimScalar speed, int tick,
                            std::span<const BotThreat> threats, bool imminentOnly,
                            bool damagingOnly) {
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  return RiskPrepared(world, player,
                      {.Origin = origin,
                       .Move = move,
                       .Speed = speed,
                       .Tick = tick,
                       .ImminentOnly = imminentOnly,
                       .DamagingOnly = damagingOnly},
                      threats, geometry);
}

bool BotSurvival::Doomed(std::span<const BotThreat> threats, Vec2 point, int fromTick) {
  for (const BotThreat& threat : threats)
    if (!threat.Advisory && fromTick < threat.EndTick &&
        threat.ThreatensDuring(point, R, fromTick, threat.EndTick))
      return true;
  return false;
}

bool BotSurvival::Clear(const SimWorld& world, const PlayerState& player,
                        EnemyNavigation& navigation, Vec2 delta, bool dash) {
  return ClearFrom(world, player, navigation, player.Position, delta, dash);
}

namespace {

// Whether the walk from origin to end passes no targetable enemy, over the
// enemies held (owning or not) in their order.
template <class Enemies>
bool ClearOfEnemies(Vec2 origin, Vec2 end, const Enemies& enemies) {
  // The segment's nearest point lies in its box, exactly: an enemy at least
  // its reach beyond the box on an axis is that far from it whatever the rest.
  const Vec2 low(SimMath::Min(origin.X, end.X), SimMath::Min(origin.Y, end.Y));
  const Vec2 high(SimMath::Max(origin.X, end.X), SimMath::Max(origin.Y, end.Y));
  for (const auto& held : enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable()) continue;
    const SimScalar reach = R + enemy.Radius;
    const SimScalar reachSquared = reach * reach;
    if ((origin - enemy.Position).LengthSquared() < reachSquared) continue;
    const Vec2 at = enemy.Position;
    if (at.X - reach >= high.X || at.X + reach <= low.X || at.Y - reach >= high.Y ||
        at.Y + reach <= low.Y)
      continue;
    const Vec2 nearest = Geometry::ClosestPointOnSegment(origin, end, enemy.Position);
    if ((nearest - enemy.Position).LengthSquared() < reachSquared) return false;
  }
  return true;
}

}  // namespace

bool BotSurvival::ClearFrom(const SimWorld& world, const PlayerState& /*player*/,
                            EnemyNavigation& navigation, Vec2 origin, Vec2 delta, bool dash) {
  if (!navigation.ClearStep(origin, delta, R)) return false;
  if (dash) return true;
  return ClearOfEnemies(origin, origin + delta, world.Enemies);
}

int BotSurvival::DashAgainFrom(const SimWorld& world, const PlayerState& player,
                               const StatSheet& sheet, int landingTick) {
  if (player.DashCharges > 1) return landingTick + 3;
  const int recharge = Tuning::Ticks(sheet.Time(StatId::DashRecharge, Tuning::DashRecharge));
  return SimMath::Max(landingTick + 3,
                      world.Tick + SimMath::Max(1, recharge - player.DashRechargeTicks) + 1);
}

SimScalar BotSurvival::WalkOf(const SimWorld& world, const PlayerState& player) {
  return PlayerSystem::WalkSpeed(world, player, Builds::SheetFor(world, player.Id),
                                 MomentumRules::SpeedFactor(world));
}

bool BotSurvival::NovaShelterWades(const SimWorld& world, const PlayerState& player,
                                   std::span<const BotThreat> threats, Vec2 goal) {
  // Ticks to spare on the way to the dome.
  constexpr int spare = 6;
  const int tick = world.Tick;
  BotNovaCover cover;
  if (!BotProtection::Cover(threats, tick, cover)) return false;
  if (cover.Contains(player.Position, WardenRules::ClassElementOf(world, player.Id))) return false;
  const int left = cover.Live - tick - 1;
  const SimScalar speed = WalkOf(world, player);
  if (left < 1 || speed <= SimScalar::Zero) return true;
  // The path counted a quarter longer than the straight line.
  const SimScalar walk =
      Vec2::Distance(player.Position, goal) * 5 / 4 / (speed * Tuning::TickSeconds);
  return left < static_cast<int>(SimMath::Ceiling(walk)) + spare;
}

bool BotSurvival::CanExecuteEscapeStep(const SimWorld& world, const PlayerState& player,
                                       const BotForecastGeometry& geometry, Vec2 move,
                                       SimScalar speed) {
  const Vec2 step = move.ClampLength(SimScalar::One) * speed * Tuning::TickSeconds;
  const Vec2 reached = Collision::MoveCircleAmong(*world.Room(), player.Position, step, R,
                                                  geometry.Bodies, geometry.Count, geometry.Walls);
  return Vec2::Distance(reached, player.Position + step) <= StepSlack;
}

std::uint64_t BotSurvival::IgnoredLater(const SimWorld& world, const PlayerState& player,
                                        const StatSheet& sheet, std::span<const BotThreat> threats,
                                        int landingTick) {
  const int again = DashAgainFrom(world, player, sheet, landingTick);
  const int n = SimMath::Max(1, player.DashCharges - 1);
  std::uint64_t mask = 0;
  const std::size_t limit = std::min<std::size_t>(threats.size(), 64);
  for (int round = 0; round < n; ++round) {
    int best = -1;
    for (std::size_t k = 0; k < limit; ++k) {
      const BotThreat& threat = threats[k];
      if (((mask >> k) & 1U) != 0 || !threat.IsOneShot()) continue;
      if (threat.LiveTick < again || threat.LiveTick > landingTick + HorizonTicks) continue;
      if (best < 0 || threat.LiveTick < threats[static_cast<std::size_t>(best)].LiveTick)
        best = static_cast<int>(k);
    }
    if (best < 0) break;
    mask |= std::uint64_t{1} << best;
  }
  return mask;
}

bool BotSurvival::InwardRingDirection(const PlayerState& player, std::span<const BotThreat> threats,
                                      int tick, Vec2& inward) {
  inward = Vec2::Zero;
  for (const BotThreat& threat : threats) {
    if (threat.Advisory || !threat.RingStillComing(player.Position, tick) ||
        !threat.ThreatensDuring(player.Position, R, tick, tick + RingReserveTicks))
      continue;
    inward = (threat.Shape.A - player.Position).Normalized();
    return true;
  }
  return false;
}

bool BotSurvival::ReservesForRing(const SimWorld& world, const PlayerState& player,
                                  std::span<const BotThreat> threats, BotForecastGeometry& geometry,
                                  Vec2 walk, SimScalar speed, std::span<const SimScalar> speeds) {
  if (player.DashCharges > 1) return false;
  const int tick = world.Tick;
  const Vec2 at = player.Position;
  bool coming = false;
  for (const BotThreat& threat : threats) {
    if (threat.Advisory || !threat.RingStillComing(at, tick)) continue;
    if (threat.ThreatensDuring(at, R, tick, tick + RingReserveTicks)) return false;
    coming = true;
  }
  if (!coming) return false;
  std::array<Vec2, Steps> points{};
  BotProtection::ForecastCore(
      world, player, threats,
      {.Origin = at, .Move = walk, .Speed = speed, .Tick = tick, .Speeds = speeds}, points,
      geometry, {});
  const Vec2 end = points[HorizonTicks];
  for (const BotThreat& threat : threats) {
    if (threat.Advisory || threat.IsTravellingRing() || tick >= threat.EndTick) continue;
    if (threat.IsSustainedGround()) {
      if (threat.EndTick > tick + HorizonTicks &&
          threat.ThreatensDuring(end, R, tick + HorizonTicks, tick + HorizonTicks))
        return false;
      continue;
    }
    if (threat.ThreatensDuring(at, R, tick, tick + RingReserveTicks)) return false;
  }
  return true;
}

bool BotSurvival::WaitsForRing(const PlayerState& player, std::span<const BotThreat> threats,
                               int tick) {
  bool any = false;
  for (const BotThreat& threat : threats) {
    if (threat.Advisory || tick >= threat.EndTick) continue;
    if (!threat.IsTravellingRing() ||
        threat.ThreatensDuring(player.Position, R, tick, tick + RingWaitTicks))
      return false;
    any = true;
  }
  return any;
}

namespace {

struct Choice {
  Vec2 Move{};
  SimScalar Risk{};
  SimScalar Advisory{};
  bool Doomed = false;
  SimScalar K = Max;
  SimScalar L = Max;
};

// Equal risk: not ending doomed, then less advisory exposure, then nearer
// the previous dodge (only while unhurt), then nearer the asked move.
bool Better(const Choice& c, const Choice& best, bool hasDodge) {
  if (c.Risk != best.Risk) return c.Risk < best.Risk;
  if (best.Doomed != c.Doomed) return best.Doomed && !c.Doomed;
  if (c.Advisory != best.Advisory) return c.Advisory < best.Advisory;
  if (hasDodge && c.Risk == SimScalar::Zero) {
    if (c.L != best.L) return c.L < best.L;
    return c.K < best.K;
  }
  return c.K < best.K;
}

}  // namespace

bool BotSurvival::ChannelExposesToDamage(const SimWorld& world, const PlayerState& player,
                                         std::span<const BotThreat> threats,
                                         BotForecastGeometry& geometry, Vec2 move) {
  const int tick = world.Tick;
  const SimScalar walk = WalkOf(world, player);
  BotNovaCover cover{};
  if (BotProtection::Cover(threats, tick, cover))
    return !cover.Contains(player.Position, WardenRules::ClassElementOf(world, player.Id)) ||
           walk < cover.Wind.Length();
  return RiskPrepared(world, player,
                      {.Origin = player.Position,
                       .Move = move,
                       .Speed = walk,
                       .Tick = tick,
                       .DamagingOnly = true,
                       .StopAbove = SimScalar::Zero},
                      threats, geometry) > SimScalar::Zero;
}

bool BotSurvival::DashToward(const SimWorld& world, const PlayerState& player,
                             EnemyNavigation& navigation, std::span<const BotThreat> threats,
                             BotForecastGeometry& geometry, std::vector<BotThreat>& scratch,
                             Vec2 goal, int wade, Vec2& direction) {
  direction = Vec2::Zero;
  const int tick = world.Tick;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  if (player.DashCharges < 1 || Held(player, Buttons::Dash) || tick < player.DashEndTick ||
      tick < player.RootedUntilTick ||
      (player.ChannelEffectId != 0 && !sheet.Has(RuleId::RunningCurrent)))
    return false;
  const Vec2 position = player.Position;
  const Vec2 d = navigation.Toward(position, goal, R, false);
  if (d == Vec2::Zero) return false;
  const int dashTicks = Tuning::Ticks(Tuning::DashDuration);
  const SimScalar length = Tuning::DashSpeed * Tuning::TickSeconds * dashTicks;
  const SimScalar far = Vec2::Distance(position, goal);
  if (far < length) return false;
  const Vec2 delta = d * length;
  if (!Clear(world, player, navigation, delta, true)) return false;
  const Vec2 landing = position + delta;
  if (Vec2::Distance(landing, goal) + SimScalar::One > far) return false;
  scratch.clear();
  for (const BotThreat& threat : threats) {
    if (threat.Nova.Present() || threat.HasShelter()) continue;
    if (threat.IsSustainedGround() &&
        (wade == 2 || (wade == 1 && threat.Hazard == HazardKind::Embers)))
      continue;
    scratch.push_back(threat);
  }
  if (!scratch.empty()) {
    Room<Covers> own;
    const Covers& covers = CoversOf(threats, tick + dashTicks, own);
    SimScalar advisory{};
    if (RiskPrepared(world, player, {.Origin = landing, .Tick = tick + dashTicks}, scratch,
                     geometry, &covers, &advisory) > SimScalar::Zero ||
        advisory > SimScalar::Zero)
      return false;
  }
  direction = d;
  return true;
}

namespace {

// One plan: what the walk and dash scans share.
struct PlanWork {
  using Covers = BotSurvival::Covers;
  const SimWorld& World;
  const PlayerState& Player;
  EnemyNavigation& Navigation;
  std::span<const BotThreat> Threats;
  BotForecastGeometry& Geometry;
  const StatSheet& Sheet;
  int Tick;
  Vec2 Position;
  SimScalar Walk;
  Vec2 Move;  // the move asked
  Vec2 PreviousDodge;
  const Covers& WalkCovers;
  std::span<const SimScalar> Speeds;
  bool HasDodge = false;
  bool AnyAdvisory = false;
  SimScalar Reach{};  // a walk's length over the horizon
  // The asked move's walk, summed whole for the base.
  SimScalar AskedRisk{};
  SimScalar AskedAdvisory{};

  // The table is these threats' own, from the query's tick.
  SimScalar Risk(const BotSurvival::RiskQuery& query, const Covers& table,
                 SimScalar& advisory) const {
    BotSurvival::RiskQuery asked = query;
    asked.UpCover = &table[0];
    return BotSurvival::RiskPrepared(World, Player, asked, Threats, Geometry, &table, &advisory);
  }
  BotSurvival::RiskQuery Walking(Vec2 along, bool imminentOnly) const {
    return {.Origin = Position,
            .Move = along,
            .Speed = Walk,
            .Tick = Tick,
            .WalkingSpeeds = Speeds,
            .ImminentOnly = imminentOnly};
  }
  bool DoomedAlong(Vec2 d) const {
    return AnyAdvisory &&
           BotSurvival::Doomed(Threats, Position + d * Reach, Tick + BotSurvival::HorizonTicks);
  }
};

// The enemies a scan's clear walks may meet, in their order, gathered at
// its first walk. Every walk starts at the bot and runs at most the scan's
// reach on each axis, so its box lies within the bot's square of that
// reach: an enemy off the square by its own reach on an axis is skipped by
// every walk's box test, and one not targetable before it. Only enemies
// whose sums cannot overflow are left out, so none of the walks' tests of
// them would have thrown either; past room for them all, every enemy is read.
struct ScanEnemies {
  static constexpr int Most = 48;
  std::array<const EnemyState*, Most> Near{};
  int Count = 0;
  bool Gathered = false;
  bool All = false;

  void Gather(const SimWorld& world, Vec2 origin, SimScalar reach) {
    Gathered = true;
    __extension__ using Wide = __int128;
    constexpr Wide kSmall = Wide{1} << 44;
    const auto small = [](Wide v) { return v < kSmall && v > -kSmall; };
    const Wide side = reach.Raw < 0 ? -Wide{reach.Raw} : Wide{reach.Raw};
    const bool plain = small(origin.X.Raw) && small(origin.Y.Raw) && small(side) && small(R.Raw);
    const Wide lowX = Wide{origin.X.Raw} - side;
    const Wide lowY = Wide{origin.Y.Raw} - side;
    const Wide highX = Wide{origin.X.Raw} + side;
    const Wide highY = Wide{origin.Y.Raw} + side;
    for (const auto& held : world.Enemies) {
      const EnemyState& enemy = *held;
      if (!enemy.Targetable()) continue;
      const Wide x = enemy.Position.X.Raw;
      const Wide y = enemy.Position.Y.Raw;
      if (plain && small(enemy.Radius.Raw) && small(x) && small(y)) {
        const Wide own = Wide{R.Raw} + enemy.Radius.Raw;
        if (x - own >= highX || x + own <= lowX || y - own >= highY || y + own <= lowY) continue;
      }
      if (Count == Most) {
        All = true;
        return;
      }
      Near[static_cast<std::size_t>(Count++)] = &enemy;
    }
  }
};

// BotSurvival::Clear for a walk of the scan, among the enemies it may meet.
bool ClearInScan(const PlanWork& w, Vec2 delta, ScanEnemies& enemies) {
  const Vec2 origin = w.Player.Position;
  if (!w.Navigation.ClearStep(origin, delta, R)) return false;
  const Vec2 end = origin + delta;
  if (!enemies.Gathered) enemies.Gather(w.World, origin, w.Reach);
  if (enemies.All) return ClearOfEnemies(origin, end, w.World.Enemies);
  return ClearOfEnemies(origin, end,
                        std::span<const EnemyState* const>(
                            enemies.Near.data(), static_cast<std::size_t>(enemies.Count)));
}

// Whether c beats best, as Better has it, and on a tie whichever the scan
// order puts first: a scan's earlier best comes before all of its walks.
bool Beats(const Choice& c, int cOrder, const Choice& best, int bestOrder, bool hasDodge) {
  if (Better(c, best, hasDodge)) return true;
  return cOrder < bestOrder && !Better(best, c, hasDodge);
}

// Walk candidates: every seat starts the scan at its own direction; a
// divisor other than one tries the slower walks. The winner is the scan's
// first best walk, but the walks are forecast in the order a risk- and
// advisory-free walk would rank them: once one such walk is found, every
// later one loses on what is known already, so none of them is forecast.
void ScanWalks(const PlanWork& w, SimScalar divisor, Choice& best) {
  const std::array<Vec2, 9>& directions = BotSurvival::Directions();
  std::array<Choice, 9> candidates;
  std::array<int, 9> orders{};
  // The candidates stay where they were made: only their slots are ranked.
  std::array<std::uint8_t, 9> ranked{};
  int count = 0;
  for (int i = 0; i < 9; ++i) {
    Vec2 d = directions[static_cast<std::size_t>((i + 2 * w.Player.Id) % 9)];
    if (divisor != SimScalar::One) {
      if (d == Vec2::Zero) continue;
      d = d / divisor;
    }
    Choice c;
    c.Move = d;
    c.K = (d - w.Move).LengthSquared();
    c.L = w.HasDodge ? (d - w.PreviousDodge).LengthSquared() : Max;
    c.Doomed = w.DoomedAlong(d);
    // Risk and advisory are still zero: the rank is on what is known.
    const auto slot = static_cast<std::size_t>(count);
    candidates[slot] = c;
    orders[slot] = i;
    int at = count++;
    for (; at > 0; --at) {
      const std::size_t before = ranked[static_cast<std::size_t>(at - 1)];
      if (!Beats(c, i, candidates[before], orders[before], w.HasDodge)) break;
      ranked[static_cast<std::size_t>(at)] = ranked[static_cast<std::size_t>(at - 1)];
    }
    ranked[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(slot);
  }
  int bestOrder = -1;
  ScanEnemies enemies;
  for (int j = 0; j < count; ++j) {
    const std::size_t slot = ranked[static_cast<std::size_t>(j)];
    Choice c = candidates[slot];
    const int order = orders[slot];
    const Vec2 d = c.Move;
    // Risk and advisory are never negative: against a best with neither, a
    // walk wins only with neither too, and then only on what is known
    // already, so one that would lose even so needs no clear walk nor
    // forecast, and nor does any ranked after it.
    if (best.Risk == SimScalar::Zero && best.Advisory == SimScalar::Zero &&
        !Beats(c, order, best, bestOrder, w.HasDodge))
      break;
    if (!ClearInScan(w, d * w.Reach, enemies)) continue;
    if (d == w.Move) {
      // The asked move's walk: its whole sum, where a cut one would read
      // above the best, loses alike.
      c.Risk = w.AskedRisk;
      c.Advisory = w.AskedAdvisory;
    } else {
      // A walk riskier than the best cannot win, however much riskier.
      BotSurvival::RiskQuery query = w.Walking(d, false);
      query.StopAbove = best.Risk;
      c.Risk = w.Risk(query, w.WalkCovers, c.Advisory);
    }
    if (Beats(c, order, best, bestOrder, w.HasDodge)) {
      best = c;
      bestOrder = order;
    }
  }
}

// After a dash out of a crack: the walk from the landing that lowers the
// landing's risk most, stopping at none.
void EscapeFromLanding(const PlanWork& w, Vec2 landing, int landingTick,
                       const BotSurvival::Covers& dashCovers, SimScalar& q, Vec2& escape) {
  const std::array<Vec2, 9>& directions = BotSurvival::Directions();
  for (int j = 0; j < 8 && q > SimScalar::Zero; ++j) {
    const Vec2 walkDir = directions[static_cast<std::size_t>(j)];
    if (!BotSurvival::ClearFrom(w.World, w.Player, w.Navigation, landing,
                                walkDir * w.Walk * Tuning::TickSeconds * BotSurvival::HorizonTicks,
                                false))
      continue;
    SimScalar wa{};
    const SimScalar r = w.Risk(
        {.Origin = landing, .Move = walkDir, .Speed = w.Walk, .Tick = landingTick, .StopAbove = q},
        dashCovers, wa);
    if (r < q) {
      q = r;
      escape = walkDir;
    }
  }
}

// Dash candidates against the best walk; true when a dash beats it, with
// the winner, its risk and the escape walk after it.
bool ScanDashes(const PlanWork& w, bool allowEscape, Vec2& winner, SimScalar& winnerRisk,
                Vec2& dashEscape) {
  const SimWorld& world = w.World;
  const PlayerState& player = w.Player;
  const std::span<const BotThreat> threats = w.Threats;
  const int tick = w.Tick;
  const int dashTicks = Tuning::Ticks(Tuning::DashDuration);
  const int landingTick = tick + dashTicks;
  Room<BotSurvival::Covers> own;
  const BotSurvival::Covers& dashCovers = CoversOf(threats, landingTick, own);
  const bool escapeWalk = allowEscape && player.ChannelEffectId == 0 &&
                          !w.Sheet.Has(RuleId::RallyBoots) && HasCrack(threats) &&
                          !BotProtection::WalkingSpeedChangesWithin(
                              world, player, tick, dashTicks + BotSurvival::HorizonTicks);
  Vec2 inward{};
  const bool ring = BotSurvival::InwardRingDirection(player, threats, tick, inward);
  const std::uint64_t ignored =
      BotSurvival::IgnoredLater(world, player, w.Sheet, threats, landingTick);
  const SimScalar length = Tuning::DashSpeed * Tuning::TickSeconds * dashTicks;
  const std::array<Vec2, 9>& directions = BotSurvival::Directions();
  bool dashed = false;
  for (int i = 0; i < 8 && !(ring && i > 0); ++i) {
    const Vec2 d = ring ? inward : directions[static_cast<std::size_t>(i)];
    if (d == Vec2::Zero) continue;
    const Vec2 delta = d * length;
    if (!BotSurvival::Clear(world, player, w.Navigation, delta, true)) continue;
    const Vec2 landing = w.Position + delta;
    SimScalar a{};
    // Only the escape walk after a landing reads its whole risk.
    SimScalar q = w.Risk({.Origin = landing,
                          .Tick = landingTick,
                          .IgnoredMask = ignored,
                          .SkipGround = ring,
                          .StopAbove = escapeWalk ? Max : winnerRisk},
                         dashCovers, a);
    Vec2 e{};
    bool overlaps = false;
    for (int b = 0; b < w.Geometry.Count && escapeWalk; ++b) {
      const CollisionBody& body = w.Geometry.Bodies[static_cast<std::size_t>(b)];
      const SimScalar contact = body.Radius + R;
      overlaps = overlaps || (landing - body.Position).LengthSquared() < contact * contact;
    }
    if (escapeWalk && q > SimScalar::Zero && !overlaps)
      EscapeFromLanding(w, landing, landingTick, dashCovers, q, e);
    if (q < winnerRisk) {
      winner = d;
      dashed = true;
      dashEscape = e;
      winnerRisk = q;
      if (winnerRisk == SimScalar::Zero) break;
    }
  }
  return dashed;
}

}  // namespace

bool BotSurvival::PlanPreparedWithEscape(const SimWorld& world, const PlayerState& player,
                                         EnemyNavigation& navigation,
                                         std::span<const BotThreat> threats,
                                         BotForecastGeometry& geometry, EscapePlan& plan,
                                         const EscapeRules& rules) {
  plan.Escape = Vec2::Zero;
  plan.Dash = false;
  const int tick = world.Tick;
  if (threats.empty() || tick < player.RootedUntilTick) return false;
  if (tick < player.DashEndTick && !(rules.FirstEscapeWalk && tick + 1 == player.DashEndTick))
    return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const SimScalar walk = rules.Walk.has_value() ? *rules.Walk : WalkOf(world, player);
  // The asked move's walk meets nothing, and needs no plan, while no threat
  // is live within the horizon: the covers and speeds are not made for it.
  if (std::none_of(threats.begin(), threats.end(), [tick](const BotThreat& threat) {
        return tick < threat.EndTick && threat.LiveTick <= tick + HorizonTicks;
      }))
    return false;
  Room<Covers> ownCovers;
  const Covers& covers = CoversOf(threats, tick, ownCovers);
  // Made, from zero, only where the speed changes.
  Room<std::array<SimScalar, Steps>> speedRoom;
  std::span<const SimScalar> speeds;
  if (BotProtection::WalkingSpeedChangesWithin(world, player, tick, HorizonTicks)) {
    std::array<SimScalar, Steps>& speedTable = speedRoom.Make();
    BotProtection::PrepareWalkingSpeeds(world, player, sheet, tick, speedTable);
    speeds = speedTable;
  }
  PlanWork w{world, player,    navigation,          threats, geometry, sheet, tick, player.Position,
             walk,  plan.Move, rules.PreviousDodge, covers,  speeds};

  // The base: the asked move needs no plan when nothing reaches it.
  Choice best;
  best.Move = plan.Move;
  best.Risk = w.Risk(w.Walking(plan.Move, false), covers, best.Advisory);
  if (best.Risk == SimScalar::Zero && best.Advisory == SimScalar::Zero) return false;
  w.AskedRisk = best.Risk;
  w.AskedAdvisory = best.Advisory;
  w.HasDodge = rules.PreviousDodge != Vec2::Zero;
  for (const BotThreat& threat : threats) w.AnyAdvisory = w.AnyAdvisory || threat.Advisory;
  w.Reach = walk * Tuning::TickSeconds * HorizonTicks;
  best.Doomed = w.DoomedAlong(plan.Move);

  ScanWalks(w, SimScalar::One, best);
  if (best.Move == Vec2::Zero && (best.Risk > SimScalar::Zero || best.Advisory > SimScalar::Zero)) {
    ScanWalks(w, SimScalar(2), best);
    ScanWalks(w, SimScalar(4), best);
  }

  Vec2 winner = best.Move;
  SimScalar winnerRisk = best.Risk;
  SimScalar ignoredAdvisory{};
  // The winner's risk is its whole sum, as no bound cut it, and its imminent
  // sum takes only some of the same terms: none is risky where the whole is not.
  if (player.DashCharges >= 1 && !Held(player, Buttons::Dash) && winnerRisk > SimScalar::Zero &&
      w.Risk(AnyRisk(w.Walking(winner, true)), covers, ignoredAdvisory) > SimScalar::Zero) {
    Vec2 dashEscape{};
    bool dashed = ScanDashes(w, rules.AllowEscape, winner, winnerRisk, dashEscape);
    // The last dash is kept for a ring still coming, or while one is awaited.
    if (dashed && (ReservesForRing(world, player, threats, geometry, best.Move, walk, speeds) ||
                   (winnerRisk > SimScalar::Zero && WaitsForRing(player, threats, tick)))) {
      dashed = false;
      winner = best.Move;
      dashEscape = Vec2::Zero;
    }
    plan.Dash = dashed;
    if (dashed) plan.Escape = dashEscape;
  }
  plan.Move = winner;
  return true;
}

bool BotSurvival::Plan(const SimWorld& world, const PlayerState& player,
                       EnemyNavigation& navigation, std::span<const BotThreat> threats, Vec2& move,
                       bool& dash) {
  dash = false;
  const int tick = world.Tick;
  if (threats.empty() || tick < player.RootedUntilTick || tick < player.DashEndTick) return false;
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  return PlanPrepared(world, player, navigation, threats, geometry, move, dash, Vec2::Zero);
}

bool BotSurvival::PlanPrepared(const SimWorld& world, const PlayerState& player,
                               EnemyNavigation& navigation, std::span<const BotThreat> threats,
                               BotForecastGeometry& geometry, Vec2& move, bool& dash,
                               Vec2 previousDodge) {
  EscapePlan plan{.Move = move, .Dash = dash};
  const bool planned = PlanPreparedWithEscape(world, player, navigation, threats, geometry, plan,
                                              {.PreviousDodge = previousDodge});
  move = plan.Move;
  dash = plan.Dash;
  return planned;
}

}  // namespace sim
