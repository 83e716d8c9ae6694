// The two boss pulls a bot forecast copies.
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/bots/motion/BotVentPull.h"
#include "sim/combat/Collision.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

// A player without a run is asked about too, so the run record handed to the revive rules comes
// from a lookup on a pointer that may be null.
int ImmuneEnd(const SimWorld& world, const PlayerState& player) {
  return ReviveRules::ImmunityEndTick(RunState::For(world.Run.get(), player.Id), player);
}

// The point moved up to step toward the centre, never past contact, and
// stopped by walls; unchanged out of range or already in contact.
Vec2 Drag(const SimWorld& world, Vec2 point, Vec2 centre, SimScalar range, SimScalar contact,
          SimScalar step) {
  // With contact 1 and step 0.2, a point 5 away moves 0.2 and one 1.1 away moves only 0.1, which
  // lands it on contact. Returning at d <= contact also keeps a zero distance out of the division
  // below.
  const Vec2 offset = centre - point;
  const SimScalar d = offset.Length();
  if (d > range || d <= contact) return point;
  const SimScalar by = SimMath::Min(step, d - contact);
  return Collision::MoveCircle(*world.Room(), point, offset * (by / d), Tuning::PlayerRadius);
}

}  // namespace

// Reads everything the pull needs once, so Apply works from these values for the whole forecast.
// Each early return leaves _end at 0, which makes Present false and Apply hand the point back.
BotVentPull::BotVentPull(const SimWorld& world, const PlayerState& player) {
  const BossState* boss = world.Boss.get();
  if (boss == nullptr || boss->Kind != EnemyKind::ForgeBoss ||
      boss->Attack() != BossAttack::FurnaceVent || boss->Ai.State.Stage != AiStage::WindUp)
    return;
  const EnemyState* body = world.FindEnemy(boss->EnemyId);
  if (body == nullptr || !body->Alive()) return;
  const int tier = WardenRules::BossTier(boss->Encounter);
  _centre = body->Position;
  _range = Tuning::Tier(Tuning::Table(Tuning::VentPullRangeTier), tier);
  _step = Tuning::Tier(Tuning::Table(Tuning::VentPullSpeedTier), tier) * Tuning::TickSeconds;
  _contact = body->Radius + Tuning::PlayerRadius;
  _end = boss->Ai.StateEndTick;
  _dashEnd = player.DashEndTick;
  _immuneEnd = ImmuneEnd(world, player);
  _pauseEnd = boss->InvulnerableEndTick();
}

Vec2 BotVentPull::Apply(const SimWorld& world, Vec2 point, int tick) const {
  // The last tick still pulls, since _end is inclusive here. A dash, immunity or pause ending at
  // tick 50 blocks tick 49 and lets tick 50 pull.
  if (_end <= 0 || tick > _end || tick < _dashEnd || tick < _immuneEnd || tick < _pauseEnd)
    return point;
  return Drag(world, point, _centre, _range, _contact, _step);
}

// Like the vent, an early return leaves the pull empty through _end. The other player is fixed at
// the position held now, so the forecast takes that player as standing still.
BotTornadoPull::BotTornadoPull(const SimWorld& world, const PlayerState& player) {
  const BossState* boss = world.Boss.get();
  if (boss == nullptr || boss->Kind != EnemyKind::CatacombBoss || !boss->Lich.TornadoAlive() ||
      world.Tick >= boss->Lich.TornadoEndTick)
    return;
  const int tier = WardenRules::BossTier(boss->Encounter);
  _at = boss->Lich.TornadoAt;
  // Distances run from centre to centre, so the player's radius is added to catch a body whose
  // edge reaches the pull.
  _range = LichSpinMoves::PullRange(*boss) + Tuning::PlayerRadius;
  _pullStep =
      Tuning::Tier(Tuning::Table(Tuning::LichTornadoPullSpeedTier), tier) * Tuning::TickSeconds;
  _chaseStep = Tuning::LichTornadoSpeed * Tuning::TickSeconds;
  _contact = LichSpinMoves::TornadoRadius + Tuning::PlayerRadius;
  _end = boss->Lich.TornadoEndTick;
  _dashEnd = player.DashEndTick;
  _immuneEnd = ImmuneEnd(world, player);
  _from = world.Tick;
  SimScalar nearest{};
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    const PlayerState& other = *world.Players[i];
    // The walker is told apart by address, so player must be the world's own record; a copy would
    // count as another player and draw the chase.
    if (&other == &player || !other.Alive()) continue;
    const SimScalar d = Vec2::Distance(other.Position, _at);
    // _hasOther marks whether nearest holds a real distance yet. At equal distances the earlier
    // player in the list stays.
    if (_hasOther && d >= nearest) continue;
    _other = other.Position;
    _hasOther = true;
    nearest = d;
  }
  _anyOther = _hasOther;
}

void BotTornadoPull::Share(OtherChase* chase) {
  _chase = nullptr;
  if (chase == nullptr || !_hasOther || !Present()) return;
  // The first walk to share places the start; later ones join only if their tornado starts from
  // the same spot. Call it before the first Apply, while _at is still the start.
  if (chase->Placed == 0) {
    chase->At[0] = _at;
    chase->Placed = 1;
  }
  if (chase->At[0] == _at) _chase = chase;
  _chased = 0;
}

Vec2 BotTornadoPull::Apply(const SimWorld& world, Vec2 point, int tick) {
  if (_end <= 0 || tick >= _end || _from >= tick) return point;
  // The tornado chases the nearer of the point and the other player. The
  // point is told nearer or not without its root, which only a chase of the
  // point needs.
  Vec2 offset;
  SimScalar e;
  // A shared step writes entry _chased + 1, so with 19 entries at most 18 steps are shared. Later
  // steps take the branch below and work alone.
  if (_chase != nullptr && _chased + 1 < OtherChase::Steps) {
    // Along the shared chase the tornado is where it was for every walk so far.
    OtherChase& chase = *_chase;
    const auto at = static_cast<std::size_t>(_chased);
    // Measured and placed lazily, once per step: the first walk to get this far pays for the root
    // and the wall test, and later walks read them.
    if (chase.Measured <= _chased) {
      chase.Apart[at] = (_other - _at).Length();
      chase.Measured = _chased + 1;
    }
    const SimScalar other = chase.Apart[at];
    offset = point - _at;
    // On a tie the tornado chases the point, here and in the unshared branch, so both give the
    // same path.
    if (!offset.LengthAtMost(other)) {
      if (chase.Placed <= _chased + 1) {
        chase.At[at + 1] =
            other > SimScalar::Zero
                ? Collision::MoveCircle(*world.Room(), _at,
                                        (_other - _at) * (SimMath::Min(_chaseStep, other) / other),
                                        LichSpinMoves::TornadoRadius)
                : _at;
        chase.Placed = _chased + 2;
      }
      _at = chase.At[at + 1];
      ++_chased;
      if (tick < _dashEnd || tick < _immuneEnd) return point;
      return Drag(world, point, _at, _range, _contact, _pullStep);
    }
    // Having turned to the walker, the tornado leaves the common path, so this walk never reads or
    // fills the shared steps again.
    _chase = nullptr;
    e = offset.Length();
  } else if (_hasOther) {
    const Vec2 toOther = _other - _at;
    const SimScalar other = toOther.Length();
    offset = point - _at;
    if (!offset.LengthAtMost(other)) {
      offset = toOther;
      e = other;
    } else {
      e = offset.Length();
    }
  } else {
    offset = point - _at;
    e = offset.Length();
  }
  // A tornado already on its target stays put, which also avoids dividing by zero.
  if (e > SimScalar::Zero)
    _at = Collision::MoveCircle(*world.Room(), _at, offset * (SimMath::Min(_chaseStep, e) / e),
                                LichSpinMoves::TornadoRadius);
  // The tornado has moved by now even though the walker is not dragged: a dash or immunity stops
  // the pull, not the chase.
  if (tick < _dashEnd || tick < _immuneEnd) return point;
  return Drag(world, point, _at, _range, _contact, _pullStep);
}

}  // namespace sim
