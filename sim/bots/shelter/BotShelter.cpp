// Where a bot stands out a blow that strikes everywhere but a shelter: the
// Warden's nova dome or the grave pillars' shadows in Absolute Winter. The
// shadows are small, so every seeker's spot comes from one joint search.
#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "sim/bots/shelter/BotShelterMemo.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

constexpr SimScalar R = Tuning::PlayerRadius;
// Added to the body's radius both when testing for cover and when placing a spot, so a bot counts
// as sheltered only with this margin to spare.
constexpr SimScalar ShadowPad = SimScalar::FromRaw(644245094);  // 0.15
constexpr int Pillars = 6;
constexpr int Slots = 3;
// An option is pillar * Slots + slot: option 7 is pillar 2, slot 1.
constexpr int Options = Pillars * Slots;
constexpr int MaxSeekers = 4;

// A step of zero length asks only whether a body can stand at the point.
bool Fits(EnemyNavigation& navigation, Vec2 point) {
  return navigation.ClearStep(point, Vec2::Zero, R);
}

// The memo sizes its arrays with its own constants, while the code here indexes them with these;
// the two must stay equal.
static_assert(BotShelterMemo::Seekers == MaxSeekers &&
              BotShelterMemo::Spots == MaxSeekers * Options);

// Fits, or the kept answer of the same spot; the slot only says where to
// look.
bool FitsKept(EnemyNavigation& navigation, BotShelterMemo& memo, std::size_t slot, Vec2 point) {
  // A slot may hold the answer for a spot that has since moved, so the point must match too. The
  // caller clears the answers when the navigation changes.
  if (memo.Answer[slot] != 0 && memo.At[slot] == point) return memo.Answer[slot] == 2;
  const bool room = Fits(navigation, point);
  memo.At[slot] = point;
  memo.Answer[slot] = room ? 2 : 1;
  return room;
}

// Whether the memo's last search read just these: the search reads nothing
// else (its options, slots and body are the same every call), so it would
// give the same picks again.
bool SameSearch(const BotShelterMemo& memo, int count, SimScalar reach,
                std::span<const Vec2> points, std::span<const SimScalar> distance,
                std::span<const bool> usable) {
  if (memo.Count != count || memo.Reach != reach) return false;
  // Only the rows of present seekers are compared: two seekers fill 36 of the 72 entries, and the
  // rest play no part in the search.
  const auto n = static_cast<std::size_t>(count * Options);
  return std::equal(points.begin(), points.begin() + n, memo.Points.begin()) &&
         std::equal(distance.begin(), distance.begin() + n, memo.Distance.begin()) &&
         std::equal(usable.begin(), usable.begin() + n, memo.Usable.begin());
}

// The seekers' options by one search from a fresh start.
void SearchPillars(int count, SimScalar body, SimScalar reach, std::span<const Vec2> points,
                   std::span<const SimScalar> distance, std::span<const bool> usable,
                   std::span<std::int32_t> bestPick) {
  std::array<std::int32_t, MaxSeekers> pick{};
  BotSurvival::PillarSearch search;
  search.Count = count;
  search.Options = Options;
  search.Slots = Slots;
  // The bests start at their maxima, so the first full assignment reached always replaces them and
  // bestPick is always written, if only with -1 entries.
  search.BestLate = std::numeric_limits<std::int32_t>::max();
  search.BestShared = std::numeric_limits<std::int32_t>::max();
  search.Body = body;
  search.Reach = reach;
  search.BestWorst = SimScalar::MaxValue;
  search.BestTotal = SimScalar::MaxValue;
  search.Points = points;
  search.Distance = distance;
  search.Usable = usable;
  search.Pick = pick;
  search.BestPick = bestPick;
  search.Run(0, 0, 0, SimScalar::Zero, SimScalar::Zero);
}

}  // namespace

bool BotSurvival::WinterShelterLive(std::span<const BotThreat> threats, int tick) {
  // A threat counts from the moment it is reported, before its LiveTick, up to but not including
  // EndTick.
  for (const BotThreat& threat : threats)
    if (threat.HasShelter() && tick < threat.EndTick) return true;
  return false;
}

bool BotSurvival::ShelterGoal(const SimWorld& world, const PlayerState& player,
                              EnemyNavigation& navigation, std::span<const BotThreat> threats,
                              Vec2& goal, std::int32_t partyBots) {
  BotNovaCover cover{};
  const bool covered = BotProtection::Cover(threats, world.Tick, cover);
  return ShelterGoal(world, player, navigation, threats, covered, cover, goal, partyBots);
}

bool BotSurvival::ShelterGoal(const SimWorld& world, const PlayerState& player,
                              EnemyNavigation& navigation, std::span<const BotThreat> threats,
                              bool covered, const BotNovaCover& cover, Vec2& goal,
                              std::int32_t partyBots, BotShelterMemo* memo) {
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  goal = position;
  if (covered) {
    // Each seat half a unit off the centre, so the bots do not stack.
    const Vec2 spot = cover.Dome + Directions()[static_cast<std::size_t>((2 * player.Id) % 8)] / 2;
    if (Fits(navigation, spot)) {
      goal = spot;
      return true;
    }
    if (Fits(navigation, cover.Dome)) {
      goal = cover.Dome;
      return true;
    }
  }
  for (const BotThreat& threat : threats) {
    if (!threat.HasShelter() || tick >= threat.EndTick) continue;
    const SimScalar radius = R + ShadowPad;
    // A player already in the shadow stays put, which also keeps it from being moved by a later
    // joint search.
    if (threat.Penetration(position, radius, tick) == SimScalar::Zero) {
      goal = position;
      return true;
    }
    Vec2 point{};
    // The joint spot is used only if navigation gives a heading towards it; a zero heading counts
    // as no way there.
    if (WinterShelterFor(world, player, navigation, threat, radius, partyBots, point, memo) &&
        navigation.Toward(position, point, R, false) != Vec2::Zero) {
      goal = point;
      return true;
    }
    // Without a usable joint spot, the nearest reachable shadow is taken at slot 0, whoever else
    // may be heading there. Squared lengths suffice for comparing, and a tie keeps the lower
    // pillar.
    bool found = false;
    SimScalar best{};
    for (int pillar = 0; pillar < Pillars; ++pillar) {
      const Vec2 spot = threat.ShelterPoint(position, radius, pillar, true, 0);
      if (!Fits(navigation, spot) || navigation.Toward(position, spot, R, false) == Vec2::Zero)
        continue;
      const SimScalar d = (spot - position).LengthSquared();
      if (found && d >= best) continue;
      found = true;
      best = d;
      goal = spot;
    }
    if (found) return true;
  }
  return false;
}

bool BotSurvival::WinterShelterFor(const SimWorld& world, const PlayerState& player,
                                   EnemyNavigation& navigation, const BotThreat& threat,
                                   SimScalar radius, std::int32_t partyBots, Vec2& point,
                                   BotShelterMemo* memo) {
  point = Vec2::Zero;
  const RunState* run = world.Run.get();
  if (run == nullptr) return false;
  const int tick = world.Tick;
  // Bit seat - 1 stands for a seat here, so player 3 adds the value 4. The asking player is always
  // included, bot or not, since the search must give it a pick.
  const std::int32_t seekersMask = run->BotActors | partyBots | (1 << (player.Id - 1));
  std::array<Vec2, MaxSeekers> occupied{};
  int occupiedCount = 0;
  std::array<const PlayerState*, MaxSeekers> seekers{};
  int count = 0;
  int self = -1;
  // Seats are gathered in ascending order whoever asks, so a seeker keeps its row in the tables
  // and separate calls can arrive at the same joint answer.
  for (int seat = 1; seat <= 4; ++seat) {
    const PlayerState* p = world.FindPlayer(seat);
    if (p == nullptr || !p->Alive()) continue;
    // Others already in shadow become fixed obstacles rather than seekers. The asking player is
    // exempt, as it needs a row of its own.
    if (threat.Penetration(p->Position, radius, tick) == SimScalar::Zero && p->Id != player.Id) {
      if (occupiedCount < MaxSeekers)
        occupied[static_cast<std::size_t>(occupiedCount++)] = p->Position;
    } else if ((seekersMask & (1 << (seat - 1))) != 0 && count < MaxSeekers) {
      if (p->Id == player.Id) self = count;
      seekers[static_cast<std::size_t>(count++)] = p;
    }
  }
  // The asking player is dead or not in the world.
  if (self < 0) return false;
  const SimScalar walk = BotSurvival::WalkOf(world, player);
  // The distance walkable before the blow, at the asking player's speed for all seekers. One tick
  // is held back and the rest cut to 10/11: with 61 ticks left, 60 count, and about 54.5 ticks'
  // walk is allowed. Once the blow is live this is zero.
  const SimScalar reach =
      walk * Tuning::TickSeconds * SimMath::Max(0, threat.LiveTick - tick - 1) * 10 / 11;
  // Two bodies side by side plus a gap of 0.05.
  const SimScalar body = R * 2 + SimScalar::FromRaw(SimScalar::Scale / 20);
  if (memo != nullptr &&
      (memo->Navigation != &navigation || memo->Revision != navigation.RevisionNumber())) {
    memo->Navigation = &navigation;
    memo->Revision = navigation.RevisionNumber();
    // Clearing the answers is enough, because a spot is read only where its answer is set. The
    // last search needs no clearing, as its inputs are compared in full.
    memo->Answer.fill(0);
  }
  std::array<Vec2, MaxSeekers * Options> points{};
  std::array<SimScalar, MaxSeekers * Options> distance{};
  std::array<bool, MaxSeekers * Options> usable{};
  const SimScalar bodySquared = body * body;
  for (int s = 0; s < count; ++s) {
    const Vec2 from = seekers[static_cast<std::size_t>(s)]->Position;
    for (int o = 0; o < Options; ++o) {
      const auto at = static_cast<std::size_t>(s * Options + o);
      // Each seeker owns a row of 18 entries: seeker 1 with option 7 is entry 25.
      points[at] = threat.ShelterPoint(from, radius, o / Slots, true, o % Slots);
      distance[at] = Vec2::Distance(points[at], from);
      bool free = memo != nullptr ? FitsKept(navigation, *memo, at, points[at])
                                  : Fits(navigation, points[at]);
      // Occupants are tested afresh and kept out of the memo's answers, since players move without
      // changing the navigation's revision.
      for (int k = 0; k < occupiedCount && free; ++k)
        free = (occupied[static_cast<std::size_t>(k)] - points[at]).LengthSquared() >= bodySquared;
      usable[at] = free;
    }
  }
  std::array<std::int32_t, MaxSeekers> bestPick{};
  if (memo != nullptr && SameSearch(*memo, count, reach, points, distance, usable)) {
    bestPick = memo->Picks;
  } else {
    SearchPillars(count, body, reach, points, distance, usable, bestPick);
    if (memo != nullptr) {
      memo->Count = count;
      memo->Reach = reach;
      memo->Points = points;
      memo->Distance = distance;
      memo->Usable = usable;
      memo->Picks = bestPick;
    }
  }
  const std::int32_t chosen = bestPick[static_cast<std::size_t>(self)];
  // The search left this player unplaced; ShelterGoal then falls back on the nearest shadow.
  if (chosen < 0) return false;
  point = points[static_cast<std::size_t>(self * Options + chosen)];
  return true;
}

// Tries the options of seeker at, then recurses to the next. Assignments rank by fewest late, then
// fewest in a slot other than 0, then the shortest longest walk, then the shortest total.
void BotSurvival::PillarSearch::Run(std::int32_t at, std::int32_t late, std::int32_t shared,
                                    SimScalar worst, SimScalar total) {
  if (late > BestLate || (late == BestLate && shared > BestShared)) return;
  // Every count only grows further down, so a partial assignment that is
  // already no better than the best cannot end better either.
  if (late == BestLate && shared == BestShared &&
      (worst > BestWorst || (worst == BestWorst && total >= BestTotal)))
    return;
  if (at == Count) {
    const bool better =
        late < BestLate ||
        (late == BestLate && (shared < BestShared ||
                              (shared == BestShared &&
                               (worst < BestWorst || (worst == BestWorst && total < BestTotal)))));
    // An equal result does not replace the best, so the first one found wins and the picks stay
    // repeatable.
    if (!better) return;
    BestLate = late;
    BestShared = shared;
    BestWorst = worst;
    BestTotal = total;
    for (std::int32_t s = 0; s < Count; ++s)
      BestPick[static_cast<std::size_t>(s)] = Pick[static_cast<std::size_t>(s)];
    return;
  }
  const SimScalar bodySquared = Body * Body;
  for (std::int32_t o = 0; o < Options; ++o) {
    const auto index = static_cast<std::size_t>(at * Options + o);
    if (!Usable[index]) continue;
    bool crowded = false;
    // Only earlier seekers have a pick on this path; later ones test themselves against this one
    // in turn.
    for (std::int32_t j = 0; j < at && !crowded; ++j) {
      const std::int32_t other = Pick[static_cast<std::size_t>(j)];
      if (other < 0) continue;
      crowded =
          (Points[static_cast<std::size_t>(j * Options + other)] - Points[index]).LengthSquared() <
          bodySquared;
    }
    if (crowded) continue;
    Pick[static_cast<std::size_t>(at)] = o;
    const SimScalar d = Distance[index];
    // A spot beyond Reach is still tried but counted late. Option 7 has 7 % 3 = 1, so it also adds
    // one to shared.
    Run(at + 1, late + (d > Reach ? 1 : 0), shared + (o % Slots != 0 ? 1 : 0),
        SimMath::Max(worst, d), total + d);
  }
  // Leaving the seeker out keeps the search going when all its options are blocked. It costs one
  // late but no distance, so it ranks ahead of a spot reached late. The -1 must replace the last
  // option tried, or later seekers would avoid a spot nobody takes.
  Pick[static_cast<std::size_t>(at)] = -1;
  Run(at + 1, late + 1, shared, worst, total);
}

}  // namespace sim
