/*
 * Strikes straight lines that run through pairs of pillars right across the arena. Start picks the
 * pairs at random and stores the ends of each line in the boss's Marks; Resolve later reads the
 * same marks back, so what was marked is exactly what strikes. Marks is a flat list taken two at a
 * time, start then end, and it must not be changed between the two calls.
 */
#include "sim/bosses/lich/PillarWeb.h"

#include <array>
#include <memory>
#include <utility>

#include "sim/bosses/lich/LichHits.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::PillarWeb {

namespace {

constexpr int kPillars = 6;
// The number of different pairs: 6 * 5 / 2 = 15.
constexpr int kPairs = kPillars * (kPillars - 1) / 2;

}  // namespace

// Extends the line through both pillars to the arena's rim by solving for the two distances from p
// at which it meets the circle around the seat. With the seat at the origin, radius 5 and pillars
// at (2, 3) and (-2, 3), v is -2 and w is 4, giving ends (4, 3) and (-4, 3). The indexes must
// differ, or there is no direction.
void Line(Vec2 seat, int a, int b, Vec2& from, Vec2& to) {
  const Vec2 p = CatacombAttacks::PillarCentre(seat, a);
  const Vec2 q = CatacombAttacks::PillarCentre(seat, b);
  const Vec2 dir = (q - p).Normalized();
  const Vec2 off = p - seat;
  const SimScalar v = Vec2::Dot(off, dir);
  const SimScalar radius = Tuning::BossArenaRadius;
  // The Max keeps the root defined if the line misses the circle; both ends then fall on its
  // closest point to the seat.
  const SimScalar w =
      SimMath::Sqrt(SimMath::Max(SimScalar::Zero, v * v - off.LengthSquared() + radius * radius));
  from = p + dir * (-v - w);
  to = p + dir * (-v + w);
}

void Start(SimWorld& w, BossState& s) {
  s.Marks.clear();
  std::array<std::pair<int, int>, kPairs> pairs{};
  int n = 0;
  for (int a = 0; a < kPillars; ++a)
    for (int b = a + 1; b < kPillars; ++b) pairs[static_cast<std::size_t>(n++)] = {a, b};
  // Capped at the number of pairs, beyond which the draw below would run out of them.
  const int lines = SimMath::Min(WardenRules::Of(Tuning::LichWebLinesTier, s.Encounter), kPairs);
  for (int k = 0; k < lines; ++k) {
    const std::uint32_t left = static_cast<std::uint32_t>(kPairs - k);
    // A partial shuffle: the pick comes from the pairs not yet used and is swapped into place k,
    // so no pair is drawn twice. At k = 2, 13 remain and the pick lies between 2 and 14.
    const int pick = k + static_cast<int>(w.Random.NextUInt() % left);
    std::swap(pairs[static_cast<std::size_t>(k)], pairs[static_cast<std::size_t>(pick)]);
    Vec2 from{}, to{};
    Line(s.Seat, pairs[static_cast<std::size_t>(k)].first,
         pairs[static_cast<std::size_t>(k)].second, from, to);
    s.Marks.push_back(from);
    s.Marks.push_back(to);
  }
}

// Every line is tested separately, so a target standing where two cross is passed to LichHits once
// for each.
void Resolve(SimWorld& w, BossState& s, EnemyState& body) {
  const SimScalar amount = Tuning::LichWebDamage * RunState::BossFloorMultiplier(s.Floor);
  const SimScalar half = Tuning::LichWebWidth / SimScalar(2);
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::WebStruck);
  // Testing m + 1 keeps the loop inside the list, even when it is empty.
  for (std::size_t m = 0; m + 1 < s.Marks.size(); m += 2) {
    const Vec2 from = s.Marks[m];
    const Vec2 to = s.Marks[m + 1];
    LichFrost::AddStrip(s.Lich, from, to, Tuning::LichWebWidth, 0);
    EnemyReactionSystem::Declare(
        w, EnemyAttackDecl::Segment(body.Id, Element::Frost, from, to, half, amount, true));
    const std::size_t players = w.Players.size();
    for (std::size_t i = 0; i < players; ++i) {
      PlayerState& p = *w.Players[i];
      if (!p.Alive()) continue;
      const Vec2 near = Geometry::ClosestPointOnSegment(from, to, p.Position);
      if (Vec2::Distance(near, p.Position) <= half + Tuning::PlayerRadius)
        LichHits::Player(w, body, p, amount, AttackShape::Burst, AiAttack::PillarWeb);
    }
    const std::size_t effigies = w.Effigies.size();
    for (std::size_t i = 0; i < effigies; ++i) {
      EffigyState& e = *w.Effigies[i];
      if (!e.Alive()) continue;
      const Vec2 near = Geometry::ClosestPointOnSegment(from, to, e.Position);
      if (Vec2::Distance(near, e.Position) <= half + Tuning::EffigyRadius)
        LichHits::Effigy(w, body, e, amount, AttackShape::Burst);
    }
  }
}

}  // namespace sim::PillarWeb
