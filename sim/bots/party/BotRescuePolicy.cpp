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
constexpr SimScalar Inner = SimScalar::FromRaw(2576980378);           // 0.6
constexpr SimScalar Outer = Pickup - SimScalar::FromRaw(3006477107);  // 2 - 0.7
constexpr SimScalar DashMargin = SimScalar::FromRaw(858993459);       // 0.2
constexpr int RingSize = 8;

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

}  // namespace

const std::array<Vec2, 8>& BotRescuePolicy::Ring() { return BotParty::CarefulRing(); }

std::int32_t BotRescuePolicy::TargetFor(std::int32_t actor) const noexcept {
  return actor >= 1 && actor < Seats ? _targets[static_cast<std::size_t>(actor)] : 0;
}

Vec2 BotRescuePolicy::GoalFor(std::int32_t actor) const noexcept {
  return actor >= 1 && actor < Seats ? _goals[static_cast<std::size_t>(actor)] : Vec2::Zero;
}

bool BotRescuePolicy::Claimed(std::int32_t body) const noexcept {
  for (int seat = 1; seat < Seats; ++seat)
    if (_targets[static_cast<std::size_t>(seat)] == body) return true;
  return false;
}

void BotRescuePolicy::Refresh(const SimWorld& world, const BotParty& party,
                              EnemyNavigation& navigation, std::span<const BotThreat> threats,
                              std::span<const BotThreat> approachThreats,
                              std::int32_t preferredBody) {
  _holdResults.clear();
  _holdGeometryFresh = false;
  _targets.fill(0);
  _preservesHold.fill(false);
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Phase != RoomPhase::Fighting ||
      run->Practice != nullptr || BossRules::HoldsPlayers(world, world.Tick))
    return;

  for (const auto& held : world.Players) {
    const PlayerState& body = *held;
    if (body.Alive()) continue;
    const RunPlayer* member = run->For(body.Id);
    if (member == nullptr || member->ReviverId == 0) continue;
    const PlayerState* reviver = world.FindPlayer(member->ReviverId);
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

  if (preferredBody != 0) {
    const PlayerState* body = world.FindPlayer(preferredBody);
    if (body != nullptr && !body->Alive() && !Claimed(body->Id))
      Assign(world, party, navigation, approachThreats, *body);
  }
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
  for (const auto& held : world.Players)
    if (held->Alive() && !party.Contains(held->Id) && InReach(*held, body)) return;
  const int tick = world.Tick;
  const PlayerState* winner = nullptr;
  Vec2 winnerGoal{};
  bool winnerCertified = false;
  SimScalar best{};
  for (const auto& held : world.Players) {
    const PlayerState& bot = *held;
    if (!bot.Alive() || !party.Contains(bot.Id) || TargetFor(bot.Id) != 0) continue;
    if (tick < bot.RootedUntilTick || tick < bot.DashEndTick) continue;
    Vec2 goal{};
    bool certified = false;
    if (!Goal(world, party, bot, body, navigation, approachThreats, goal, certified, false))
      continue;
    const SimScalar d = (goal - bot.Position).LengthSquared();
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
  const int tick = world.Tick;
  const Vec2 position = bot.Position;
  goal = position;
  certifiedHold = false;
  const bool inReach = InReach(bot, body);
  const bool holding = RevivedBy(world, body, bot) && inReach;
  if (inReach && Safe(world, party, bot, body, position, threats, true)) {
    certifiedHold = true;
    return true;
  }
  const bool hold = holding || preserveHold;
  const int passes = hold ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    if (p > 0 &&
        (tick < bot.RootedUntilTick || bot.DashEndTick >= tick || bot.ChannelEffectId != 0))
      return false;
    const bool strict = p == 0 && hold;
    bool found = false;
    SimScalar best{};
    for (int j = 0; j < 2 * RingSize + 2; ++j) {
      Vec2 direction = j == 0 ? (position - body.Position).Normalized()
                              : Ring()[static_cast<std::size_t>((j - 1) % RingSize)];
      if (direction == Vec2::Zero) direction = Ring()[0];
      const SimScalar distance = j == 2 * RingSize + 1 ? SimScalar::Zero
                                 : j > RingSize        ? Inner
                                                       : Outer;
      const Vec2 spot = body.Position + direction * distance;
      if (!navigation.ClearStep(spot, Vec2::Zero, R)) continue;
      if (!Safe(world, party, bot, body, spot, threats, p == 0)) continue;
      if (strict && (!navigation.ClearStep(position, spot - position, R) ||
                     !ReachBeforeImpact(world, bot, spot, threats)))
        continue;
      const SimScalar d = (spot - position).LengthSquared();
      if (found && d >= best) continue;
      if (d > SimScalar::One && navigation.Toward(position, spot, R, false) == Vec2::Zero) continue;
      found = true;
      best = d;
      goal = spot;
    }
    if (found) {
      certifiedHold = strict;
      return true;
    }
  }
  return false;
}

bool BotRescuePolicy::Safe(const SimWorld& world, const BotParty& party, const PlayerState& bot,
                           const PlayerState& body, Vec2 point, std::span<const BotThreat> threats,
                           bool preserveProgress) {
  const int tick = world.Tick;
  const RunPlayer* member = MemberOf(world, body);
  int need = Tuning::ReviveTicksFor(world, member);
  const bool ownRevive = member != nullptr && member->ReviverId == bot.Id;
  if (preserveProgress && ownRevive) need = SimMath::Max(1, need - member->ReviveTicks);
  const SimScalar walk = BotSurvival::WalkOf(world, bot);
  const SimScalar distance = Vec2::Distance(point, bot.Position);
  int travel = 0;
  if (walk <= SimScalar::Zero) {
    if (distance > R) return false;
  } else {
    travel = Tuning::Ticks(distance / walk);
  }
  const int total = travel + need;
  for (const BotThreat& threat : threats)
    if (threat.Advisory && threat.ThreatensDuring(point, R, tick, tick + total)) return false;

  BotNovaCover cover{};
  const bool covered = BotProtection::Cover(threats, tick, cover);
  if (covered || Pulled(world, bot)) {
    const bool holding = preserveProgress && ownRevive && InReach(bot, body);
    bool result = false;
    bool cached = false;
    for (const Hold& h : _holdResults) {
      if (h.Bot != bot.Id || h.Body != body.Id || h.Point != point || h.Need != need ||
          h.Holding != holding)
        continue;
      result = h.Result;
      cached = true;
      break;
    }
    if (!cached) {
      if (!_holdGeometryFresh) {
        _holdGeometry.Refresh(world);
        _holdGeometryFresh = true;
      }
      result = BotProtection::SafeHoldPrepared(world, bot, body, threats, point, walk, need,
                                               holding, _holdGeometry);
      _holdResults.push_back(Hold{bot.Id, body.Id, point, need, holding, result});
    }
    if (!result) return false;
  } else {
    for (const BotThreat& threat : threats) {
      if (!threat.WorthDash || tick >= threat.EndTick || tick + total < threat.LiveTick) continue;
      if (threat.ThreatensDuring(point, R + DashMargin, tick, tick + total)) return false;
    }
  }
  if (covered && cover.Up(tick + total) &&
      cover.Contains(point, WardenRules::ClassElementOf(world, bot.Id)))
    return true;
  const bool weak = bot.Health * 3 < bot.MaxHealth;
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) continue;
    // Only an enemy near the point, or near a weak bot, can make it unsafe,
    // and then only in sight: the distances are asked first, the sight
    // line, the dear part, only of those.
    const SimScalar keep = enemy.Radius + (IsBoss(enemy.Kind) ? 4 : 3);
    const bool near = (point - enemy.Position).LengthSquared() < keep * keep;
    if (!near && !(weak && (bot.Position - enemy.Position).LengthSquared() < SimScalar(81)))
      continue;
    if (party.Sight(world, point, enemy.Position)) return false;
  }
  return true;
}

bool BotRescuePolicy::ReachBeforeImpact(const SimWorld& world, const PlayerState& bot, Vec2 point,
                                        std::span<const BotThreat> threats) {
  BotNovaCover cover{};
  if (BotProtection::Cover(threats, world.Tick, cover) || Pulled(world, bot)) return true;
  const SimScalar walk = BotSurvival::WalkOf(world, bot);
  if (walk <= SimScalar::Zero) return false;
  const int n = SimMath::Max(1, Tuning::Ticks(Vec2::Distance(point, bot.Position) / walk));
  const int tick = world.Tick;
  for (const BotThreat& threat : threats) {
    if (!threat.WorthDash || tick >= threat.EndTick) continue;
    for (int i = 1; i <= n; ++i) {
      const int t = tick + i;
      if (t < threat.LiveTick || t >= threat.EndTick) continue;
      const Vec2 at = bot.Position + (point - bot.Position) * (SimScalar(i) / n);
      if (BotProtection::Penetration(world, bot, threats, threat, at, R, t) > SimScalar::Zero)
        return false;
    }
  }
  return true;
}

bool BotRescuePolicy::PreservesHold(const SimWorld& world, const PlayerState& bot) const {
  if (bot.Id < 1 || bot.Id >= Seats || !_preservesHold[static_cast<std::size_t>(bot.Id)])
    return false;
  const PlayerState* body = world.FindPlayer(TargetFor(bot.Id));
  return body != nullptr && RevivedBy(world, *body, bot) && InReach(bot, *body);
}

bool BotRescuePolicy::LeaveUnassignedRing(const SimWorld& world, const PlayerState& bot,
                                          Vec2& goal) const {
  if (TargetFor(bot.Id) != 0) return false;
  const SimScalar ring = Pickup + R;
  bool found = false;
  for (const auto& held : world.Players) {
    const PlayerState& body = *held;
    if (body.Alive() || (body.Position - bot.Position).LengthSquared() > ring * ring) continue;
    Vec2 d = (bot.Position - body.Position).Normalized();
    if (d == Vec2::Zero) d = Ring()[static_cast<std::size_t>(bot.Id % RingSize)];
    goal = body.Position + d * (ring + 1);
    found = true;
  }
  return found;
}

}  // namespace sim
