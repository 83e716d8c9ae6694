// How a Warden attack begins, what its wind-up sets up, and how the body turns
// and aims while it waits.
#include <vector>

#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/common/BossTurn.h"
#include "sim/bosses/warden/WardenAi.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bosses/warden/WardenSystem.h"
#include "sim/bosses/warden/WardenTeleport.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::WardenAttacks {

namespace {

// Below this squared length (about 1e-8) a direction is not trusted.
constexpr SimScalar kTinySquared = SimScalar::FromRaw(42);
// How far from a player the extra ember marks land when there is no room grid to pick cells from.
constexpr SimScalar kEmberFallbackReach = SimScalar::Decimal("4.5");

// Folds a missing and a dead player into one null, so callers need a single test.
PlayerState* Living(const SimWorld& world, int id) {
  PlayerState* player = world.FindPlayer(id);
  return player != nullptr && player->Alive() ? player : nullptr;
}

SimScalar Degrees(SimScalar radians) { return radians * 180 / SimMath::Pi; }

// The signed angle in degrees from unit `from` to unit `to`.
SimScalar AngleBetween(Vec2 from, Vec2 to) {
  // Cross and dot give the sine and cosine parts, so the sign survives: from (1, 0) to (0, 1) has
  // cross 1 and dot 0, which is +90, the same counter-clockwise sense that Rotate uses.
  const SimScalar cross = from.X * to.Y - from.Y * to.X;
  return Degrees(SimMath::Atan2(cross, Vec2::Dot(from, to)));
}

// Null when the run or its layout is absent; MarkEmberRain then falls back to a fixed pattern.
const RoomGrid* GridOf(const SimWorld& world) {
  if (world.Run == nullptr || world.Run->Layout == nullptr) return nullptr;
  return world.Run->Layout->Grid.get();
}

bool TurnsFirst(WardenAttack attack) { return WardenSystem::TurnsFirst(attack); }

}  // namespace

// Ends in one of two stages: Turn, when the attack turns first and its living target is far enough
// off the facing to need ticks, or WindUp at once. After a Turn, BeginWindUp has to be called to
// go on.
void BeginLink(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack, int exclude,
               bool counts) {
  // Needed here as well as in Exit, which keeps the marks when the same attack is begun twice in a
  // row.
  s.Marks.clear();
  s.TargetId = 0;
  if (counts) s.AttacksStarted += 1;
  s.LastAttack = attack;

  if (TurnsFirst(attack)) {
    const PlayerState* focus = Living(world, s.FocusId);
    // A first link goes for the living focus; a follow-up, or a first link whose focus is gone,
    // asks for another target. Attacks that do not turn first leave TargetId at 0.
    s.TargetId =
        counts && focus != nullptr ? focus->Id : WardenSystem::NextTargetExcept(world, s, exclude);
    const PlayerState* target = Living(world, s.TargetId);
    if (target != nullptr) {
      const int ticks = BossTurn::Ticks(s.Facing, target->Position - body.Position);
      if (ticks > 0) {
        WardenAi::Enter(world, s, StateId(AiAttacks::Of(attack), AiStage::Turn), ticks);
        // The first step is taken on the tick the turn begins. Enter comes first, and the marks
        // and target set above survive into the wind-up because the attack stays the same.
        StepTurn(world, s, body);
        return;
      }
    }
  }
  EnterWindUp(world, s, body, attack);
}

void Begin(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack, int exclude) {
  BeginLink(world, s, body, attack, exclude, true);
}

// BeginLink may already have turned the body by one step, so the old facing is saved beforehand
// and put back. The target it chose is kept, and the wind-up still aims at it.
void Start(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack) {
  const Vec2 before = s.Facing;
  BeginLink(world, s, body, attack, 0, true);
  if (s.Ai.State.Stage == AiStage::Turn) {
    s.Facing = before;
    BeginWindUp(world, s, body);
  }
}

// If the target dies in mid-turn, facing and aim stay where they were; no new target is chosen
// here.
void StepTurn(SimWorld& world, WardenState& s, EnemyState& body) {
  const PlayerState* target = Living(world, s.TargetId);
  if (target == nullptr) return;
  s.Facing = BossTurn::Step(s.Facing, target->Position - body.Position);
  s.Aim = s.Facing;
}

// Reads the attack from the current state, so it must be called while that state still carries
// one, as the Turn stage does.
void BeginWindUp(SimWorld& world, WardenState& s, EnemyState& body) {
  EnterWindUp(world, s, body, AiAttacks::ToWarden(s.Ai.State.Attack));
}

void EnterWindUp(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack) {
  const int t = world.Tick;
  // Enter must come before the marks are pushed, since its Exit call clears them when the attack
  // changes. It also sets the StateEndTick that the telegraph's length is taken from.
  WardenAi::Enter(world, s, StateId(AiAttacks::Of(attack), AiStage::WindUp));
  s.WindUpStartTick = t;
  // The aim for attacks without a target, and the starting value that the cases below replace.
  s.Aim = Vec2(SimScalar::One, SimScalar::Zero);

  if (SingleTarget(attack)) {
    const PlayerState* target = Living(world, s.TargetId);
    if (target != nullptr) {
      const Vec2 v = target->Position - body.Position;
      if (v.LengthSquared() > kTinySquared) s.Aim = v.Normalized();
      if (attack == WardenAttack::ThunderCall) s.Marks.push_back(target->Position);
    } else if (s.TargetId != 0) {
      // The target was chosen but has died since, so the attack goes where the body already looks.
      s.Aim = s.Facing;
    }
  }
  if (attack == WardenAttack::VelmoraNova) {
    s.Marks.push_back(WardenTeleport::PickDome(world, s, body));
    s.NovaWindAngle = world.Random.NextFloat() * 360;
  }
  if (attack == WardenAttack::ArcLines)
    s.Aim = Rotate(Vec2(SimScalar::One, SimScalar::Zero), world.Random.NextFloat() * 360);
  if (attack == WardenAttack::EmberRain) MarkEmberRain(world, s);

  // Sent after target, aim and marks are settled. Amount is the wind-up's length in seconds,
  // computed from the ticks left in the state.
  world.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                      .Subject = body.Id,
                      .Other = s.TargetId,
                      .Position = body.Position,
                      .Amount = SimScalar(s.Ai.StateEndTick - t) * Tuning::TickSeconds});
  if (attack == WardenAttack::VelmoraNova)
    world.Emit(SimEvent{.Type = SimEventType::WardenWind,
                        .Subject = body.Id,
                        .Other = 1,
                        .Position = body.Position,
                        .Amount = s.NovaWindAngle});
}

namespace {

// The open cells around p far enough from every mark, in row order: counted
// when `pick` is negative, else the pick-th of them. Walked twice rather than
// listed, so marking allocates nothing.
int EmberCandidates(const RoomGrid& grid, const WardenState& s, Vec2 p, int pick, Vec2& picked) {
  // Two radii between centres keep the circles from overlapping, at most touching.
  const SimScalar spacing = Tuning::EmberRainRadius * 2;
  int seen = 0;
  for (int r = 0; r < grid.Rows; ++r) {
    for (int c = 0; c < grid.Columns; ++c) {
      if (!grid.IsOpen(c, r)) continue;
      const Vec2 centre = grid.Centre(c, r);
      const SimScalar d = Vec2::Distance(centre, p);
      if (d < Tuning::EmberRainSpreadMin || d > Tuning::EmberRainSpreadMax) continue;
      bool apart = true;
      // Covers the marks of other seats and those picked earlier in this cast, so the result
      // shrinks as marks are added.
      for (const Vec2 mark : s.Marks) {
        if (Vec2::Distance(centre, mark) < spacing) {
          apart = false;
          break;
        }
      }
      if (!apart) continue;
      // A pick of -1 matches nothing because seen starts at 0, so the walk runs to the end and
      // returns the total. With pick 2, two candidates are passed over, the third is stored and 3
      // is returned.
      if (seen++ == pick) {
        picked = centre;
        return seen;
      }
    }
  }
  return seen;
}

}  // namespace

// Gives each living player a mark underfoot plus EmberRainCount - 1 extras around it. With two
// living players and a count of 3 that is 2 + 2 * 2 = 6 marks, or fewer when the grid has no room
// left.
void MarkEmberRain(SimWorld& world, WardenState& s) {
  // The living seats' own positions lead the marks, in seat order.
  const std::size_t first = s.Marks.size();
  for (const auto& player : world.Players)
    if (player->Alive()) s.Marks.push_back(player->Position);
  const std::size_t living = s.Marks.size() - first;
  if (living == 0) return;

  const RoomGrid* grid = GridOf(world);
  const int extra = WardenRules::EmberRainCount(s.Encounter) - 1;
  for (std::size_t seat = 0; seat < living; ++seat) {
    // Copied by value, since the push_back calls below may move the vector's storage.
    const Vec2 p = s.Marks[first + seat];
    for (int i = 0; i < extra; ++i) {
      if (grid == nullptr) {
        // Without a grid the extras stand at 72, 144, 216 degrees and so on around the player,
        // with no check for spacing or open ground.
        s.Marks.push_back(p +
                          Rotate(Vec2(SimScalar::One, SimScalar::Zero), SimScalar(72 * (i + 1))) *
                              kEmberFallbackReach);
        continue;
      }
      Vec2 picked{};
      const int count = EmberCandidates(*grid, s, p, -1, picked);
      // A full neighbourhood drops this extra and draws no random number for it.
      if (count == 0) continue;
      const auto pick =
          static_cast<int>(world.Random.NextUInt() % static_cast<std::uint32_t>(count));
      EmberCandidates(*grid, s, p, pick, picked);
      s.Marks.push_back(picked);
    }
  }
}

// Turns by at most one tick's share of the turn rate. If m were 2 degrees, an angle of 30 would
// turn by 2, while an angle of -1 would land exactly on the target. Nothing turns before
// TurnResumeTick.
void TurnToward(WardenState& s, Vec2 toward, int tick) {
  if (tick < s.TurnResumeTick || toward.LengthSquared() < kTinySquared) return;
  const SimScalar a = AngleBetween(s.Facing, toward.Normalized());
  const SimScalar m = Tuning::WardenTurnRate * Tuning::TickSeconds;
  // Rotate does not renormalise, so this keeps rounding from building up over many ticks.
  s.Facing = Rotate(s.Facing, SimMath::Clamp(a, -m, m)).Normalized();
}

// A dead or missing focus is replaced on the spot and turned toward in the same tick; with no
// living replacement the facing stays.
void TurnToFocus(SimWorld& world, WardenState& s, EnemyState& body) {
  const PlayerState* focus = Living(world, s.FocusId);
  if (focus == nullptr) {
    s.FocusId = BossMovement::DrawExcept(world, 0);
    focus = Living(world, s.FocusId);
    if (focus == nullptr) return;
  }
  TurnToward(s, focus->Position - body.Position, world.Tick);
}

// Unlike TurnToFocus it looks for no replacement: once the target is dead the swipe keeps its
// direction.
void TurnSwipe(SimWorld& world, WardenState& s) {
  const EnemyState* body = world.FindEnemy(s.EnemyId);
  const PlayerState* target = Living(world, s.TargetId);
  if (body == nullptr || target == nullptr) return;
  TurnToward(s, target->Position - body->Position, world.Tick);
}

void TrackArcLines(SimWorld& world, WardenState& s) {
  const EnemyState* body = world.FindEnemy(s.EnemyId);
  if (body == nullptr) return;
  const PlayerState* target = Living(world, s.TargetId);
  if (target == nullptr) target = ClosestLiving(world, body->Position);
  if (target == nullptr) return;
  // Stored so that later ticks follow the same player while they live, rather than switching to
  // whoever is nearest.
  s.TargetId = target->Id;

  const Vec2 v = target->Position - body->Position;
  if (v.LengthSquared() < kTinySquared) return;
  SimScalar a = AngleBetween(s.Aim, v.Normalized());
  // With 4 lines the spacing is 90. An angle of 100 becomes 100 - 90 = 10, and -50 becomes -50 +
  // 90 = 40, so the remaining turn lies between -45 and 45. The line count must not be zero.
  const SimScalar spacing = SimScalar(360) / SimScalar(WardenRules::ArcLineCount(s.Encounter));
  // The nearest line is brought onto the target, never more than half a spacing.
  a = a - spacing * SimMath::Floor(a / spacing + SimScalar::Decimal("0.5"));
  const SimScalar m = Tuning::ArcLineTrackDegreesPerSecond * Tuning::TickSeconds;
  s.Aim = Rotate(s.Aim, SimMath::Clamp(a, -m, m)).Normalized();
}

PlayerState* ClosestLiving(const SimWorld& world, Vec2 from) {
  PlayerState* best = nullptr;
  SimScalar bestSquared{};
  for (const auto& player : world.Players) {
    if (!player->Alive()) continue;
    const SimScalar d = (player->Position - from).LengthSquared();
    // Squared distances order the same way as distances and save the root. The id rule makes the
    // result independent of the order of Players.
    if (best == nullptr || d < bestSquared || (d == bestSquared && player->Id < best->Id)) {
      best = player.get();
      bestSquared = d;
    }
  }
  return best;
}

// Turning (1, 0) by 90 degrees gives (0, 1). Callers that turn a stored direction again and again
// normalise the result themselves.
Vec2 Rotate(Vec2 direction, SimScalar degrees) {
  const SimScalar r = degrees * SimMath::Pi / 180;
  const SimScalar c = SimMath::Cos(r);
  const SimScalar s = SimMath::Sin(r);
  return Vec2(direction.X * c - direction.Y * s, direction.X * s + direction.Y * c);
}

// Most cases strike and return the current tick. ThunderCall and VelmoraNova pass on the end tick
// their own resolvers work out. GlacialRing returns the current tick although its ring goes on,
// driven by StepRing.
int Resolve(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack) {
  const int t = world.Tick;
  switch (attack) {
    case WardenAttack::EmberRain:
      ResolveCircles(world, s, body, Tuning::EmberRainDamage, Tuning::EmberRainRadius,
                     sim::Element::Fire, HazardKind::Embers);
      return t;
    case WardenAttack::FlameSweep:
      ResolveFlameSweep(world, s, body);
      return t;
    case WardenAttack::ShardVolley:
      ResolveShards(world, s, body);
      return t;
    case WardenAttack::GlacialRing:
      ReleaseRing(world, s, body);
      return t;
    case WardenAttack::ThunderCall:
      return ResolveThunder(world, s, body);
    case WardenAttack::ArcLines:
      ResolveArcLines(world, s, body);
      return t;
    case WardenAttack::RiftSlam:
      ResolveSlam(world, s, body);
      return t;
    case WardenAttack::VelmoraNova:
      return ResolveNova(world, s, body);
    case WardenAttack::RimLash:
      ResolveRimLash(world, s, body);
      return t;
    case WardenAttack::None:
      break;
  }
  return t;
}

// Decides which attacks EnterWindUp points at TargetId. ArcLines is left out because it starts at
// a random angle and follows its target through TrackArcLines.
bool SingleTarget(WardenAttack attack) noexcept {
  return attack == WardenAttack::FlameSweep || attack == WardenAttack::ShardVolley ||
         attack == WardenAttack::ThunderCall || attack == WardenAttack::RiftSlam;
}

bool Aimed(WardenAttack attack) noexcept {
  return SingleTarget(attack) || attack == WardenAttack::ArcLines;
}

SimScalar WindUpSeconds(WardenAttack attack, int floor) {
  switch (attack) {
    case WardenAttack::EmberRain:
      return WardenRules::EmberWindUp(floor);
    case WardenAttack::FlameSweep:
      return WardenRules::FlameWindUp(floor);
    case WardenAttack::ShardVolley:
      return WardenRules::ShardWindUp(floor);
    case WardenAttack::GlacialRing:
      return WardenRules::RingWindUp(floor);
    case WardenAttack::ThunderCall:
      return WardenRules::ThunderWindUp(floor);
    case WardenAttack::ArcLines:
      return WardenRules::ArcWindUp(floor);
    case WardenAttack::RiftSlam:
      return WardenRules::SlamWindUp(floor);
    case WardenAttack::VelmoraNova:
      return WardenRules::NovaWindUp(floor);
    case WardenAttack::RimLash:
      return WardenRules::LashWindUp(floor);
    case WardenAttack::None:
      break;
  }
  return SimScalar::Zero;
}

}  // namespace sim::WardenAttacks
