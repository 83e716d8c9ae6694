/*
 * Poses a player's body each frame from the simulation's record. Bind sets the loop, the player
 * and the starting pose; without a loop or a record, DrawFrame changes nothing. LivePose runs
 * while the run goes on, or when there is none, and Terminal takes over once it has ended. Both
 * lift the body through the same smoothed floor height, and the animator is optional throughout.
 */
#include "presentation/core/PlayerView.h"

#include <cmath>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/Smoothing.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/core/CharacterAnimator.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {
// A revived player running at least this fast stands up early.
constexpr float kStandEarlySpeed = 0.6f;
constexpr float kStandSeconds = 0.4f;
constexpr float kLiftSmoothSeconds = 0.05f;
// About 1e-4 in raw fixed point: a dash or aim shorter than this has no direction.
constexpr std::int64_t kMinDirectionRaw = 429'496;

// Raised floors are the room view's; without one every floor is at 0.
float FloorHeightAt(platform::Vector3 /*point*/) { return 0.0f; }

// The class recorded for the run comes first; the hub class serves when there is no run or the
// player is not in it.
int ClassOf(const sim::SimWorld& world, const sim::PlayerState& player) {
  if (world.Run != nullptr)
    for (const auto& record : world.Run->Players)
      if (record != nullptr && record->PlayerId == player.Id)
        return static_cast<int>(record->Class);
  return player.HubClass;
}
}  // namespace

void PlayerView::Bind(const game::GameLoop* loop, int playerId,
                      std::function<float()> effectsAlpha) {
  _loop = loop;
  _effectsAlpha = std::move(effectsAlpha);
  PlayerId = playerId;
  // Forgets the turning history, so a newly bound player does not blend from the previous one's
  // facing.
  _turn.Reset();
  if (loop == nullptr) return;
  const sim::PlayerState* player = loop->World().FindPlayer(playerId);
  if (player == nullptr) return;
  Transform().SetPosition(game::SimSpace::ToWorld(player->Position, 0.0f));
  Transform().SetRotation(ViewMotion::Facing(player->Facing, Transform().Rotation()));
  // Taken from the record now, so a player who is already dead at binding is not treated as dying
  // on the first frame.
  _wasAlive = player->Alive();
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->SetDead(!_wasAlive);
}

// The drawn tick in seconds, the clock that _standAt is compared with.
float PlayerView::SimNow() const {
  if (_loop == nullptr) return 0.0f;
  return _loop->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds);
}

bool PlayerView::DeathAnimationComplete() const {
  const CharacterAnimator* animator = _parts.Animator.Get();
  // Without an animator there is nothing to wait for, so it counts as complete.
  return animator == nullptr || animator->DeathAnimationComplete();
}

void PlayerView::OnAfterFrame() {
  DrawFrame(platform::Time::DeltaTime(), platform::Time::UnscaledDeltaTime(),
            platform::Time::ScaledTime());
}

void PlayerView::DrawFrame(float deltaTime, float unscaledDeltaTime, float scaledTime) {
  if (_loop == nullptr) return;
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* player = world.FindPlayer(PlayerId);
  if (player == nullptr) return;
  const int dressAs = ClassOf(world, *player);
  // Dresses only when the class changes, and a negative class leaves the current one on.
  if (dressAs >= 0 && dressAs != _dressedClass) Dress(dressAs);
  if (world.Run == nullptr || !world.Run->Over)
    LivePose(*player, deltaTime, unscaledDeltaTime, scaledTime);
  else
    Terminal(*player, unscaledDeltaTime);
}

void PlayerView::LivePose(const sim::PlayerState& player, float deltaTime, float unscaledDeltaTime,
                          float scaledTime) {
  const sim::SimWorld& world = _loop->World();
  const bool alive = player.Alive();
  CharacterAnimator* animator = _parts.Animator.Get();
  if (animator != nullptr) animator->Channel(alive && player.ChannelEffectId != 0);

  platform::Transform& transform = Transform();
  // Read before the move below, because the running speed comes from the distance between the two
  // drawn positions.
  const platform::Vector3 before = transform.Position();
  platform::Vector3 drawn =
      game::SimSpace::ToWorld(_loop->Interpolated(PlayerId, player.Position), 0.0f);
  drawn.y += LiftTo(FloorHeightAt(drawn), unscaledDeltaTime);
  transform.SetPosition(drawn);

  // When this loop owns the simulation, the facing is blended here between ticks; otherwise the
  // loop supplies its own interpolated one.
  sim::Vec2 between = _loop->OwnsSimulation() ? _turn.At(player.Facing, world.Tick, _loop->Alpha())
                                              : _loop->InterpolatedFacing(PlayerId, player.Facing);
  const bool charging = alive && world.Tick < player.RootedUntilTick;
  // The charged lance's predicted direction comes with the aim lines; until
  // then a charging body keeps the between-ticks facing.

  const platform::Quaternion current = transform.Rotation();
  // The order is the priority: a recent dash, then a channel or charge, then free turning. The
  // first two set the rotation at once, while the last eases toward its target.
  if (scaledTime < _dashFaceUntil && alive &&
      player.DashDirection.LengthSquared().Raw > kMinDirectionRaw) {
    transform.SetRotation(ViewMotion::Facing(player.DashDirection, current));
  } else if (player.ChannelEffectId != 0 || charging) {
    transform.SetRotation(ViewMotion::Facing(between, current));
  } else {
    const platform::Quaternion target = ViewMotion::Facing(FacingToDraw(player, drawn), current);
    transform.SetRotation(ViewMotion::Turn(current, target, _parts.TurnSharpness, deltaTime));
  }

  const float speed = ViewMotion::Speed(before, drawn, deltaTime);
  if (animator != nullptr) animator->Drive(speed, deltaTime);

  // A revived player stays down until _standAt, unless already running. _wasAlive stays false
  // meanwhile, so the change below is caught on a later frame.
  const bool risingStill = alive && !_wasAlive && SimNow() < _standAt && speed < kStandEarlySpeed;
  if (!risingStill && alive != _wasAlive) {
    _wasAlive = alive;
    if (animator != nullptr) {
      animator->SetDead(!alive);
      // Only a timed rise releases the pose over this span; a change with no finite _standAt skips
      // it.
      if (alive && std::isfinite(_standAt)) animator->Release(kStandSeconds);
    }
    // Minus infinity means no rise is pending, as the clock is never below it.
    _standAt = -std::numeric_limits<float>::infinity();
  }
}

void PlayerView::Terminal(const sim::PlayerState& player, float unscaledDeltaTime) {
  _terminalPose = true;
  // Uses the record's position without interpolation.
  platform::Vector3 at = game::SimSpace::ToWorld(player.Position, 0.0f);
  at.y += LiftTo(FloorHeightAt(at), unscaledDeltaTime);
  Transform().SetPosition(at);
  if (CharacterAnimator* animator = _parts.Animator.Get()) {
    // Zero speed stops the running motion, and the dead flag is set on each frame, not only on a
    // change.
    animator->Drive(0.0f);
    animator->SetDead(!player.Alive());
  }
}

float PlayerView::LiftTo(float floor, float unscaledDeltaTime) {
  // NaN marks a height not yet known, so the first one is taken directly and the body does not
  // glide up from elsewhere. Unscaled time keeps later smoothing going when game time slows.
  if (std::isnan(_lift))
    _lift = floor;
  else
    _lift = platform::SmoothDamp(_lift, floor, _liftSpeed, kLiftSmoothSeconds, unscaledDeltaTime);
  return _lift;
}

sim::Vec2 PlayerView::FacingToDraw(const sim::PlayerState& player, platform::Vector3 drawn) const {
  const sim::SimWorld& world = _loop->World();
  sim::Vec2 aim;
  // The local aim counts only for a living player who is neither rooted nor rising; in other cases
  // the record's facing is drawn.
  if (_local != nullptr && player.Alive() && world.Tick >= player.RootedUntilTick &&
      !sim::ReviveRules::RisingAt(world, PlayerId, world.Tick) && _local->TryLocalAim(aim)) {
    // Measured from the drawn position, so the body points at the aim from where it is seen. An
    // aim almost on top of the body gives no direction and falls through to the record.
    const sim::Vec2 toward = aim - game::SimSpace::ToSim(drawn);
    if (toward.LengthSquared().Raw > kMinDirectionRaw) return toward.Normalized();
  }
  return player.Facing;
}

void PlayerView::Cast(int slot) {
  if (CharacterAnimator* animator = _parts.Animator.Get()) {
    bool startsChannel = false;
    if (_loop != nullptr)
      if (const sim::PlayerState* p = _loop->World().FindPlayer(PlayerId))
        startsChannel = p->ChannelEffectId != 0 && p->ChannelSlot == slot;
    animator->CastSlot(slot, startsChannel);
  }
}

void PlayerView::CastFeedback(int, int, float, int) {}

void PlayerView::Dash(float) {
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->Dash();
}

void PlayerView::Hit() {}
void PlayerView::StatusFlicker(platform::Vector4) {}
void PlayerView::DashDodge(float) {}
void PlayerView::Dodge(float) {}
void PlayerView::WardHit() {}
void PlayerView::WardBroke() {}
void PlayerView::ShowStatus(int, bool) {}
void PlayerView::Rise(float) {}
void PlayerView::Flash(platform::Vector4, float, float) {}
void PlayerView::Dress(int classId) { _dressedClass = classId; }

}  // namespace presentation
