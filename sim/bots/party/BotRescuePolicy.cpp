/*
 * Decides which downed player each bot goes to revive and the spot it does so from. Refresh
 * empties the assignments, keeps revives already under way, and hands the remaining bodies to
 * Assign, which gives each to the bot whose goal lies nearest. Goal scans a fixed set of spots
 * round the body and Safe judges each one against threats and enemies for the whole walk and
 * revive. The readers answer from what the last Refresh left. Hold results and hold geometry last
 * for one Refresh, while the spot fits are kept per body until the navigation changes.
 */
#include "sim/bots/party/BotRescuePolicy.h"

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/bots/motion/BotVentPull.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Pickup = Tuning::RevivePickupRadius;
// Raw values count in units of 2^-32, so 0.6 is 0.6 * 4294967296, rounded.
constexpr SimScalar Inner = SimScalar::FromRaw(2576980378);           // 0.6
// The outer spots lie 0.7 inside the pickup edge, so a bot that stops a little off its spot is
// still in reach.
constexpr SimScalar Outer = Pickup - SimScalar::FromRaw(3006477107);  // 2 - 0.7
// Widens the body only in the forecast of threats worth a dash, so a spot that is barely missed is
// refused.
constexpr SimScalar DashMargin = SimScalar::FromRaw(858993459);       // 0.2
constexpr int RingSize = 8;

// Measured centre to centre, with the edge itself in reach.
bool InReach(const PlayerState& a, const PlayerState& b) {
  return (a.Position - b.Position).LengthSquared() <= Pickup * Pickup;
}

const RunPlayer* MemberOf(const SimWorld& world, const PlayerState& player) {
  const RunState* run = world.Run.get();
  return run != nullptr ? run->For(player.Id) : nullptr;
}

bool RevivedBy(const SimWorld& world, const PlayerState& body, const PlayerState& bot) {
  const RunPlayer* member = MemberOf(world, body);
  return member != nullptr && member->ReviverId == bot.Id;
}

bool Pulled(const SimWorld& world, const PlayerState& bot) {
  return BotVentPull(world, bot).Present() || BotTornadoPull(world, bot).Present();
}

bool IsBoss(EnemyKind kind) {
  return kind == EnemyKind::Warden || kind == EnemyKind::ForgeBoss ||
         kind == EnemyKind::CatacombBoss || kind == EnemyKind::LibraryBoss;
}

// Whether an enemy makes a spot unsafe: near the spot, or near a weak bot,
// and in sight. The distances are asked first, the sight line, the dear
// part, only of those.
bool Spotted(const SimWorld& world, const BotParty& party, const PlayerState& bot, bool weak,
             Vec2 point, const EnemyState& enemy) {
  // Enemies that cannot be targeted and obstacles never count against a spot.
  if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) return false;
  // The distance to keep grows with the enemy's own size. A radius of 0.5 gives 3.5, or 4.5 for a
  // boss.
  const SimScalar keep = enemy.Radius + (IsBoss(enemy.Kind) ? 4 : 3);
  const bool near = (point - enemy.Position).LengthSquared() < keep * keep;
  // For a weak bot an enemy within 9 of where the bot stands now counts too, however far the spot
  // is. The sight line is still taken from the spot.
  if (!near && !(weak && (bot.Position - enemy.Position).LengthSquared() < SimScalar(81)))
    return false;
  return party.Sight(world, point, enemy.Position);
}

}  // namespace

const std::array<Vec2, 8>& BotRescuePolicy::Ring() { return BotParty::CarefulRing(); }

// Seats start at 1, so 0 can mean no target, and an actor outside the range gets the same answer.
std::int32_t BotRescuePolicy::TargetFor(std::int32_t actor) const noexcept {
  return actor >= 1 && actor < Seats ? _targets[static_cast<std::size_t>(actor)] : 0;
}

// Refresh clears the targets but not the goals, so the value means something only while TargetFor
// gives a body.
Vec2 BotRescuePolicy::GoalFor(std::int32_t actor) const noexcept {
  return actor >= 1 && actor < Seats ? _goals[static_cast<std::size_t>(actor)] : Vec2::Zero;
}

// An idle seat holds 0, so the id asked about must not be 0.
bool BotRescuePolicy::Claimed(std::int32_t body) const noexcept {
  for (int seat = 1; seat < Seats; ++seat)
    if (_targets[static_cast<std::size_t>(seat)] == body) return true;
  return false;
}

void BotRescuePolicy::Refresh(const SimWorld& world, const BotParty& party,
                              EnemyNavigation& navigation, std::span<const BotThreat> threats,
                              std::span<const BotThreat> approachThreats,
                              std::int32_t preferredBody) {
  // The kept hold results and geometry describe the world of the last call, so they go before
  // anything can ask Safe. The targets are cleared before the early return, which therefore leaves
  // each bot without a rescue.
  _holdResults.clear();
  _holdGeometryFresh = false;
  _targets.fill(0);
  _preservesHold.fill(false);
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Phase != RoomPhase::Fighting ||
      run->Practice != nullptr || BossRules::HoldsPlayers(world, world.Tick))
    return;

  // Revives under way are settled first, so that their bots are taken before Assign shares out the
  // rest. They are judged against `threats`, whereas bots still to set out are judged against
  // `approachThreats`.
  for (const auto& held : world.Players) {
    const PlayerState& body = *held;
    if (body.Alive()) continue;
    const RunPlayer* member = run->For(body.Id);
    if (member == nullptr || member->ReviverId == 0) continue;
    const PlayerState* reviver = world.FindPlayer(member->ReviverId);
    // One reviver may hold one body only; the first in player order wins. A body skipped here, or
    // one without a goal, is still open to Assign below.
    if (reviver == nullptr || !reviver->Alive() || !party.Contains(reviver->Id) ||
        TargetFor(reviver->Id) != 0 || !InReach(*reviver, body))
      continue;
    Vec2 goal{};
    bool certified = false;
    if (!Goal(world, party, *reviver, body, navigation, threats, goal, certified, true)) continue;
    const auto seat = static_cast<std::size_t>(reviver->Id);
    _targets[seat] = body.Id;
    _goals[seat] = goal;
    _preservesHold[seat] = certified;
  }

  // The preferred body gets first pick of the free bots, provided no running revive has claimed
  // it.
  if (preferredBody != 0) {
    const PlayerState* body = world.FindPlayer(preferredBody);
    if (body != nullptr && !body->Alive() && !Claimed(body->Id))
      Assign(world, party, navigation, approachThreats, *body);
  }
  // The first pass serves downed players outside the party and the second the party's own, so bots
  // do not spend themselves on each other first.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& held : world.Players) {
      const PlayerState& body = *held;
      if (body.Alive() || party.Contains(body.Id) != (pass == 1) || Claimed(body.Id)) continue;
      Assign(world, party, navigation, approachThreats, body);
    }
  }
}

void BotRescuePolicy::Assign(const SimWorld& world, const BotParty& party,
                             EnemyNavigation& navigation,
                             std::span<const BotThreat> approachThreats, const PlayerState& body) {
  // A living player outside the party who is already in reach is left to do the revive, so no bot
  // is sent.
  for (const auto& held : world.Players)
    if (held->Alive() && !party.Contains(held->Id) && InReach(*held, body)) return;
  const int tick = world.Tick;
  // The body goes to the bot whose goal is nearest it, the lower seat on a
  // tie, whatever order the bots are asked in; the bot nearest the body
  // mostly has it, so it is asked first and its goal bounds the others'
  // scans.
  std::array<const PlayerState*, Seats> bots{};
  std::array<SimScalar, Seats> away{};
  int count = 0;
  for (const auto& held : world.Players) {
    const PlayerState& bot = *held;
    if (!bot.Alive() || !party.Contains(bot.Id) || TargetFor(bot.Id) != 0) continue;
    // A rooted or dashing bot cannot set out now, so it does not compete for the body.
    if (tick < bot.RootedUntilTick || tick < bot.DashEndTick) continue;
    const SimScalar d = (bot.Position - body.Position).LengthSquared();
    int i = count++;
    // An insertion sort by squared distance, with the lower id first on a tie. This makes the
    // order independent of the order of the player list.
    for (; i > 0 && (d < away[static_cast<std::size_t>(i - 1)] ||
                     (d == away[static_cast<std::size_t>(i - 1)] &&
                      bot.Id < bots[static_cast<std::size_t>(i - 1)]->Id));
         --i) {
      bots[static_cast<std::size_t>(i)] = bots[static_cast<std::size_t>(i - 1)];
      away[static_cast<std::size_t>(i)] = away[static_cast<std::size_t>(i - 1)];
    }
    bots[static_cast<std::size_t>(i)] = &bot;
    away[static_cast<std::size_t>(i)] = d;
  }
  const PlayerState* winner = nullptr;
  Vec2 winnerGoal{};
  bool winnerCertified = false;
  SimScalar best{};
  for (int i = 0; i < count; ++i) {
    const PlayerState& bot = *bots[static_cast<std::size_t>(i)];
    // Carries the best squared distance so far and whether this bot would win a tie. Goal uses it
    // to stop scanning once no spot could beat the winner.
    const Bound bound{winner != nullptr, winner != nullptr && bot.Id < winner->Id, best};
    Vec2 goal{};
    bool certified = false;
    if (!Goal(world, party, bot, body, navigation, approachThreats, goal, certified, false, bound))
      continue;
    const SimScalar d = (goal - bot.Position).LengthSquared();
    // On equal distances the lower id wins, whichever bot was asked first.
    if (winner != nullptr && (d > best || (d == best && bot.Id > winner->Id))) continue;
    winner = &bot;
    winnerGoal = goal;
    winnerCertified = certified;
    best = d;
  }
  if (winner == nullptr) return;
  const auto seat = static_cast<std::size_t>(winner->Id);
  _targets[seat] = body.Id;
  _goals[seat] = winnerGoal;
  _preservesHold[seat] = winnerCertified;
}

bool BotRescuePolicy::Goal(const SimWorld& world, const BotParty& party, const PlayerState& bot,
                           const PlayerState& body, EnemyNavigation& navigation,
                           std::span<const BotThreat> threats, Vec2& goal, bool& certifiedHold,
                           bool preserveHold) {
  return Goal(world, party, bot, body, navigation, threats, goal, certifiedHold, preserveHold,
              Bound{});
}

// Finds the kept answers for a body and forgets them when the navigation object or its revision
// differs. Clearing Known is enough, because Ask trusts no slot whose bit is unset. A body id
// outside the seats uses the caller's own record, which must therefore outlive the reference
// returned.
BotRescuePolicy::Fits& BotRescuePolicy::FitsRound(const EnemyNavigation& navigation,
                                                  const PlayerState& body, Fits& loose) {
  if (body.Id < 1 || body.Id >= Seats) return loose;
  Fits& fits = _fits[static_cast<std::size_t>(body.Id)];
  if (fits.Navigation != &navigation || fits.Revision != navigation.RevisionNumber()) {
    fits.Navigation = &navigation;
    fits.Revision = navigation.RevisionNumber();
    fits.Known = 0;
  }
  return fits;
}

inline bool BotRescuePolicy::Fits::Ask(EnemyNavigation& navigation, int j, Vec2 at) {
  const std::uint32_t bit = 1u << j;
  const auto slot = static_cast<std::size_t>(j);
  // The position must match as well as the bit: spot 0 depends on where the bot stands, and all
  // the spots move with the body.
  if ((Known & bit) != 0 && At[slot] == at) return (Clear & bit) != 0;
  const bool clear = navigation.ClearStep(at, Vec2::Zero, R);
  Known |= bit;
  At[slot] = at;
  Clear = clear ? Clear | bit : Clear & ~bit;
  return clear;
}

// Stays put when the present place already serves, otherwise tries the spots from nearest to
// farthest. With a hold to protect it makes two passes: first for a spot that can be reached
// without giving up the progress, then for any spot with the revive counted from the start.
bool BotRescuePolicy::Goal(const SimWorld& world, const BotParty& party, const PlayerState& bot,
                           const PlayerState& body, EnemyNavigation& navigation,
                           std::span<const BotThreat> threats, Vec2& goal, bool& certifiedHold,
                           bool preserveHold, Bound bound) {
  const int tick = world.Tick;
  const Vec2 position = bot.Position;
  // Both outputs are set before the first return, so after a false answer they hold the bot's
  // position and false.
  goal = position;
  certifiedHold = false;
  // No goal is nearer the bot than where it stands.
  if (bound.Loses(SimScalar::Zero)) return false;
  const bool inReach = InReach(bot, body);
  const bool holding = RevivedBy(world, body, bot) && inReach;
  const Basis kept = BasisOf(world, bot, body, threats, true);
  // Already in reach at a place that passes the tests, the bot need not move, and the goal set
  // above stands.
  if (inReach && Safe(world, party, bot, body, kept, position, threats)) {
    certifiedHold = true;
    return true;
  }
  // The spots by the body, nearest the bot first and the earlier of two as
  // near: the first to pass every test is the goal, as a scan keeping the
  // nearest that passes, the earlier on a tie, would find it. The tests
  // read the world and the navigation, whose kept fields answer as fresh
  // ones would, so the spots left unasked change no later answer.
  struct Spot {
    SimScalar D;
    Vec2 At;
    int J;
  };
  static_assert(ScanSpots == 2 * RingSize + 2);
  std::array<Spot, ScanSpots> spots{};
  // Spot 0 lies towards the bot and 1 to 8 round the ring, all at the outer distance; 9 to 16
  // repeat the ring at the inner one, and 17 is the body itself. That makes the 2 * 8 + 2 = 18
  // asserted above.
  for (int j = 0; j < 2 * RingSize + 2; ++j) {
    Vec2 direction = j == 0 ? (position - body.Position).Normalized()
                            : Ring()[static_cast<std::size_t>((j - 1) % RingSize)];
    // A bot exactly on the body has no direction of its own, so it takes the first of the ring.
    if (direction == Vec2::Zero) direction = Ring()[0];
    const SimScalar distance = j == 2 * RingSize + 1 ? SimScalar::Zero
                               : j > RingSize        ? Inner
                                                     : Outer;
    const Vec2 spot = body.Position + direction * distance;
    const SimScalar d = (spot - position).LengthSquared();
    int i = j;
    // The strict comparison keeps the lower index first among spots equally near.
    for (; i > 0 && d < spots[static_cast<std::size_t>(i - 1)].D; --i)
      spots[static_cast<std::size_t>(i)] = spots[static_cast<std::size_t>(i - 1)];
    spots[static_cast<std::size_t>(i)] = Spot{d, spot, j};
  }
  Fits loose{};
  Fits& fits = FitsRound(navigation, body, loose);
  Crowd crowd;
  Gather(world, kept.Weak, body, crowd);
  const bool hold = holding || preserveHold;
  const int passes = hold ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    // The second pass means walking away from the hold, so it is pointless for a bot that is
    // rooted, dashing or channelling.
    if (p > 0 &&
        (tick < bot.RootedUntilTick || bot.DashEndTick >= tick || bot.ChannelEffectId != 0))
      return false;
    const bool strict = p == 0 && hold;
    const Basis basis = p == 0 ? kept : BasisOf(world, bot, body, threats, false);
    // A strict pass's spot ends the search however far it is, so only the
    // last pass may stop at the bound.
    const bool last = p == passes - 1;
    for (const Spot& spot : spots) {
      // The spots are sorted by distance, so once one loses, all later ones do too.
      if (last && bound.Loses(spot.D)) break;
      // The kept fit answer is the cheapest question and comes first; the path question comes
      // last.
      if (!fits.Ask(navigation, spot.J, spot.At)) continue;
      if (!Safe(world, party, bot, body, basis, spot.At, threats, &crowd)) continue;
      // In the strict pass the bot must be able to walk straight there and not be hit on the way,
      // since either would cost the revive it is holding.
      if (strict && (!navigation.ClearStep(position, spot.At - position, R) ||
                     !ReachBeforeImpact(world, bot, spot.At, threats)))
        continue;
      // A spot more than 1 away also needs a first step from the path finder. Nearer ones skip
      // that question.
      if (spot.D > SimScalar::One && navigation.Toward(position, spot.At, R, false) == Vec2::Zero)
        continue;
      goal = spot.At;
      certifiedHold = strict;
      return true;
    }
  }
  return false;
}

// Every spot of a scan lies within Outer of the body, a few roundings
// aside: an enemy a quarter metre past its keep and Outer from the body is
// near none of them, and only a weak bot's test reads the others. So the
// enemies left out answer no by Spotted at every spot, and those kept are
// asked in the list's order, as the whole list would be.
void BotRescuePolicy::Gather(const SimWorld& world, bool weak, const PlayerState& body,
                             Crowd& crowd) {
  // Stays true until the whole list has been gone through. A weak bot, or more enemies than fit,
  // leaves it true, and Safe then reads the world's full list instead of a cut one.
  crowd.All = true;
  crowd.Count = 0;
  if (weak) return;
  const SimScalar limit(1000);
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) continue;
    const SimScalar keep = enemy.Radius + (IsBoss(enemy.Kind) ? 4 : 3);
    // An enemy whose keep is 1000 or more is kept without a distance test. For the rest, a keep of
    // 3.5 gives a reach of 3.5 + 1.3 + 0.25 = 5.05.
    if (keep < limit) {
      const SimScalar reach = keep + Outer + SimScalar(1) / 4;
      const Vec2 d = body.Position - enemy.Position;
      // The test on each axis comes first, so only differences below the reach are ever squared.
      if (SimMath::Abs(d.X) >= reach || SimMath::Abs(d.Y) >= reach ||
          d.LengthSquared() >= reach * reach)
        continue;
    }
    if (crowd.Count == Crowd::Capacity) return;
    crowd.Enemies[static_cast<std::size_t>(crowd.Count++)] = &enemy;
  }
  crowd.All = false;
}

// Gathers what does not depend on the spot, so that a scan works it out once and Safe only adds
// the walk.
BotRescuePolicy::Basis BotRescuePolicy::BasisOf(const SimWorld& world, const PlayerState& bot,
                                                const PlayerState& body,
                                                std::span<const BotThreat> threats,
                                                bool preserveProgress) const {
  Basis basis{};
  const RunPlayer* member = MemberOf(world, body);
  basis.Need = Tuning::ReviveTicksFor(world, member);
  basis.OwnRevive = member != nullptr && member->ReviverId == bot.Id;
  // Progress counts only for the bot that made it. With 90 ticks to revive and 60 done, 30 are
  // needed when it is kept and 90 when it is not. The floor of 1 keeps the stay from being empty.
  if (preserveProgress && basis.OwnRevive)
    basis.Need = SimMath::Max(1, basis.Need - member->ReviveTicks);
  basis.Holding = preserveProgress && basis.OwnRevive && InReach(bot, body);
  basis.Walk = BotSurvival::WalkOf(world, bot);
  basis.Covered = BotProtection::Cover(threats, world.Tick, basis.Cover);
  basis.Pulled = !basis.Covered && Pulled(world, bot);
  // Weak means under a third of full health: 33 of 100 is weak, as 99 is below 100, and 34 is not.
  basis.Weak = bot.Health * 3 < bot.MaxHealth;
  return basis;
}

bool BotRescuePolicy::Safe(const SimWorld& world, const BotParty& party, const PlayerState& bot,
                           const PlayerState& body, Vec2 point, std::span<const BotThreat> threats,
                           bool preserveProgress) {
  return Safe(world, party, bot, body, BasisOf(world, bot, body, threats, preserveProgress), point,
              threats);
}

// Judges one spot for the time from now until the revive would be done. Advisory threats refuse it
// first, then enemies, and last either the hold test, for a covered or pulled bot, or the forecast
// of threats worth a dash.
bool BotRescuePolicy::Safe(const SimWorld& world, const BotParty& party, const PlayerState& bot,
                           const PlayerState& body, const Basis& basis, Vec2 point,
                           std::span<const BotThreat> threats, const Crowd* crowd) {
  const int tick = world.Tick;
  const SimScalar distance = Vec2::Distance(point, bot.Position);
  int travel = 0;
  // A bot that cannot walk may only use a spot within its own radius. This also keeps the division
  // below from zero.
  if (basis.Walk <= SimScalar::Zero) {
    if (distance > R) return false;
  } else {
    travel = Tuning::Ticks(distance / basis.Walk);
  }
  const int total = travel + basis.Need;
  // Advisory threats are asked before any shelter is considered, so a dome does not excuse them.
  for (const BotThreat& threat : threats)
    if (threat.Advisory && threat.ThreatensDuring(point, R, tick, tick + total)) return false;

  // Every test reads the world and nothing else, so their order is free:
  // the enemies', cheap and the one that fails most, go before the
  // threats' forecasts. Inside a nova's dome for the whole stay no enemy
  // counts.
  const bool sheltered = basis.Covered && basis.Cover.Up(tick + total) &&
                         basis.Cover.Contains(point, WardenRules::ClassElementOf(world, bot.Id));
  if (!sheltered) {
    if (crowd == nullptr || crowd->All) {
      for (const auto& held : world.Enemies)
        if (Spotted(world, party, bot, basis.Weak, point, *held)) return false;
    } else {
      for (int i = 0; i < crowd->Count; ++i)
        if (Spotted(world, party, bot, basis.Weak, point,
                    *crowd->Enemies[static_cast<std::size_t>(i)]))
          return false;
    }
  }
  if (basis.Covered || basis.Pulled) {
    // The same hold can be asked more than once in a Refresh, by the check of the bot's own place
    // and by the scan. The key includes the ticks needed, so an answer for kept progress does not
    // serve a fresh revive of another length.
    for (const Hold& h : _holdResults)
      if (h.Bot == bot.Id && h.Body == body.Id && h.Point == point && h.Need == basis.Need &&
          h.Holding == basis.Holding)
        return h.Result;
    // Built on first need and then shared by the later hold tests until Refresh clears the flag.
    if (!_holdGeometryFresh) {
      _holdGeometry.Refresh(world);
      _holdGeometryFresh = true;
    }
    const bool result = BotProtection::SafeHoldPrepared(
        world, bot, body, threats, point, basis.Walk, basis.Need, basis.Holding, _holdGeometry);
    _holdResults.push_back(Hold{bot.Id, body.Id, point, basis.Need, basis.Holding, result});
    return result;
  }
  for (const BotThreat& threat : threats) {
    // Skips threats that have ended or go live only after the stay. At tick 100 with a total of
    // 110, one going live at 211 is skipped and one at 210 is tested.
    if (!threat.WorthDash || tick >= threat.EndTick || tick + total < threat.LiveTick) continue;
    if (threat.ThreatensDuring(point, R + DashMargin, tick, tick + total)) return false;
  }
  return true;
}

// Steps along the straight walk tick by tick and fails if a live threat covers the bot at any
// step. Covered or pulled bots pass at once, as Safe has already put them through the hold test in
// Goal.
bool BotRescuePolicy::ReachBeforeImpact(const SimWorld& world, const PlayerState& bot, Vec2 point,
                                        std::span<const BotThreat> threats) {
  BotNovaCover cover{};
  if (BotProtection::Cover(threats, world.Tick, cover) || Pulled(world, bot)) return true;
  const SimScalar walk = BotSurvival::WalkOf(world, bot);
  if (walk <= SimScalar::Zero) return false;
  // At least one step, so that even a spot underfoot is tested on the next tick.
  const int n = SimMath::Max(1, Tuning::Ticks(Vec2::Distance(point, bot.Position) / walk));
  const int tick = world.Tick;
  for (const BotThreat& threat : threats) {
    if (!threat.WorthDash || tick >= threat.EndTick) continue;
    for (int i = 1; i <= n; ++i) {
      const int t = tick + i;
      if (t < threat.LiveTick || t >= threat.EndTick) continue;
      // Step i of n lies i/n of the way, so the last one is the spot itself.
      const Vec2 at = bot.Position + (point - bot.Position) * (SimScalar(i) / n);
      if (BotProtection::Penetration(world, bot, threats, threat, at, R, t) > SimScalar::Zero)
        return false;
    }
  }
  return true;
}

// The flag dates from the last Refresh, so the revive and the reach are checked again in the
// present world. A revive that was broken off since then no longer counts.
bool BotRescuePolicy::PreservesHold(const SimWorld& world, const PlayerState& bot) const {
  if (bot.Id < 1 || bot.Id >= Seats || !_preservesHold[static_cast<std::size_t>(bot.Id)])
    return false;
  const PlayerState* body = world.FindPlayer(TargetFor(bot.Id));
  return body != nullptr && RevivedBy(world, *body, bot) && InReach(bot, *body);
}

// Sends a bot without a rescue out of a downed player's ring. The goal is written only when it
// answers true.
bool BotRescuePolicy::LeaveUnassignedRing(const SimWorld& world, const PlayerState& bot,
                                          Vec2& goal) const {
  if (TargetFor(bot.Id) != 0) return false;
  const SimScalar ring = Pickup + R;
  bool found = false;
  for (const auto& held : world.Players) {
    const PlayerState& body = *held;
    if (body.Alive() || (body.Position - bot.Position).LengthSquared() > ring * ring) continue;
    Vec2 d = (bot.Position - body.Position).Normalized();
    // A bot exactly on the body gets a direction from its id, so several such bots leave by
    // different ways.
    if (d == Vec2::Zero) d = Ring()[static_cast<std::size_t>(bot.Id % RingSize)];
    // Aims one unit past the ring, so that stopping a little short still leaves it. With several
    // rings round the bot the last body in the list sets the goal.
    goal = body.Position + d * (ring + 1);
    found = true;
  }
  return found;
}

}  // namespace sim
