/*
 * Draws one player each frame from the simulation's state. Bind ties the view to a game loop and
 * player id and seeds the pose; from then on OnAfterFrame feeds the frame times to DrawFrame,
 * which looks the player up again and picks LivePose, or Terminal once the run is over. Nothing is
 * drawn without a loop or a matching player. State kept between frames, such as the last alive
 * flag, the floor lift and the dressed class, turns simulation values into one-off changes and
 * smooth motion.
 */
#include "presentation/players/PlayerView.h"

#include <cmath>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/References.h"
#include "platform/core/Smoothing.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/kit/AimLine.h"
#include "presentation/kit/CharacterAnimator.h"
#include "presentation/kit/MageProps.h"
#include "presentation/kit/PhantomAfterimage.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "presentation/looks/FloorHeights.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/looks/mage/DashLook.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {
// Smoothing time for height changes, counted in unscaled seconds.
constexpr float kLiftSmoothSeconds = 0.05f;
// About 1e-4 in raw fixed point: a dash or aim shorter than this has no direction.
constexpr std::int64_t kMinDirectionRaw = 429'496;

// The run's record for this player wins; the hub class is used when there is no run or the run
// holds no record of the player. A negative result makes DrawFrame leave the current dress alone.
int ClassOf(const sim::SimWorld& world, const sim::PlayerState& player) {
  if (world.Run != nullptr)
    for (const auto& record : world.Run->Players)
      if (record != nullptr && record->PlayerId == player.Id)
        return static_cast<int>(record->Class);
  return player.HubClass;
}

}  // namespace

PlayerView::PlayerView() = default;
PlayerView::PlayerView(Parts parts) : _parts(std::move(parts)) {}
PlayerView::~PlayerView() = default;

float PlayerView::Now() { return platform::Time::ScaledTime(); }

void PlayerView::Bind(const game::GameLoop* loop, int playerId,
                      std::function<float()> effectsAlpha) {
  _loop = loop;
  _effectsAlpha = std::move(effectsAlpha);
  PlayerId = playerId;
  _turn.Reset();
  // Built once and kept when the view is bound again; after DisposeLooks has dropped it, the next
  // Bind makes a new one.
  if (_afterimage == nullptr)
    _afterimage = std::make_unique<PhantomAfterimage>(_parts.Body, _parts.ShellMaterial);
  // A seated mage's dash look is made with the room, not in its first fight.
  if (Seated) PrepareDashLook();
  if (loop == nullptr) return;
  const sim::PlayerState* player = loop->World().FindPlayer(playerId);
  if (player == nullptr) return;
  Transform().SetPosition(game::SimSpace::ToWorld(player->Position, 0.0f));
  Transform().SetRotation(ViewMotion::Facing(player->Facing, Transform().Rotation()));
  // Seeding the flag here keeps the first LivePose from treating a player who is already dead as
  // one who has just died.
  _wasAlive = player->Alive();
  if (CharacterAnimator* animator = _parts.Animator.Get()) animator->SetDead(!_wasAlive);
  if (MageProps* props = _parts.Carried.Get()) props->Snap(!_wasAlive);
}

// Simulation clock in seconds, which _riseFlashAt and _standAt are compared with. Flashes and dash
// facing run on scaled time instead, so the two must not be mixed.
float PlayerView::SimNow() const {
  if (_loop == nullptr) return 0.0f;
  return _loop->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds);
}

// A view without an animator counts as complete, so a caller waiting on this is not held up
// forever.
bool PlayerView::DeathAnimationComplete() const {
  const CharacterAnimator* animator = _parts.Animator.Get();
  return animator == nullptr || animator->DeathAnimationComplete();
}

void PlayerView::OnAfterFrame() {
  DrawFrame(platform::Time::DeltaTime(), platform::Time::UnscaledDeltaTime(),
            platform::Time::ScaledTime());
}

void PlayerView::OnDestroy() {
  DisposeLooks();
  if (Seated) PlayerClasses::Clear(PlayerId, this);
}

// May run twice, first from Terminal and then from OnDestroy, because each look is checked and
// then reset. LivePose checks both pointers for the same reason.
void PlayerView::DisposeLooks() {
  if (_afterimage != nullptr) _afterimage->Dispose();
  _afterimage.reset();
  if (_dashLook != nullptr) _dashLook->Dispose();
  _dashLook.reset();
}

void PlayerView::DrawFrame(float deltaTime, float unscaledDeltaTime, float scaledTime) {
  if (_loop == nullptr) return;
  const sim::SimWorld& world = _loop->World();
  const sim::PlayerState* player = world.FindPlayer(PlayerId);
  if (player == nullptr) return;
  const int dressAs = ClassOf(world, *player);
  if (dressAs >= 0 && dressAs != _dressedClass) Dress(dressAs);
  KeepWearing();
  if (world.Run == nullptr || !world.Run->Over)
    LivePose(*player, deltaTime, unscaledDeltaTime, scaledTime);
  else
    Terminal(*player, deltaTime, unscaledDeltaTime);
}

void PlayerView::LivePose(const sim::PlayerState& player, float deltaTime, float unscaledDeltaTime,
                          float scaledTime) {
  const sim::SimWorld& world = _loop->World();
  const bool alive = player.Alive();

  // Moving the time to infinity makes the flash fire once, until another rise sets it.
  if (SimNow() >= _riseFlashAt) {
    _riseFlashAt = std::numeric_limits<float>::infinity();
    Flash(UiPalette::Bone, ReviveLook::RiseFlashSeconds, _riseFlashStrength);
  }
  const float flash = FeedbackRules::FlashAmount(scaledTime - _flashStart, _flashSeconds) *
                      _flashScale * game::Preferences::FlashScale();
  // The two tints are not blended: the stronger one is shown, and a tie goes to the flash. With a
  // revive amount of 0.3, a flash of 0.5 wins until it fades below 0.3.
  if (_reviveAmount > flash)
    SetTint(_reviveColour, _reviveAmount);
  else
    SetTint(_flashColour, flash);
  if (_volatile && !_burnOn) PaintRim();

  CharacterAnimator* animator = _parts.Animator.Get();
  if (animator != nullptr) animator->Channel(alive && player.ChannelEffectId != 0);

  platform::Transform& transform = Transform();
  // Taken before the move below, since the running speed is worked out from the distance between
  // the two positions.
  const platform::Vector3 before = transform.Position();
  platform::Vector3 drawn =
      game::SimSpace::ToWorld(_loop->Interpolated(PlayerId, player.Position), 0.0f);
  drawn.y += LiftTo(FloorHeights::At(drawn), unscaledDeltaTime);
  transform.SetPosition(drawn);

  sim::Vec2 between = _loop->OwnsSimulation() ? _turn.At(player.Facing, world.Tick, _loop->Alpha())
                                              : _loop->InterpolatedFacing(PlayerId, player.Facing);
  // The end tick is exclusive: with RootedUntilTick at 120, tick 119 still charges and tick 120
  // does not.
  const bool charging = alive && world.Tick < player.RootedUntilTick;
  if (charging && _local != nullptr) {
    // No command is filed ahead of the simulation by the solo driver, so
    // there are no sent aims to replay: the pointer's aim is the next one.
    sim::Vec2 lance;
    if (LanceAim::TryLocal(_loop, _local, LanceAim::ChargingOf(world, PlayerId), 0, {}, lance))
      between = lance;
  }

  const platform::Quaternion current = transform.Rotation();
  // Facing has an order of precedence. A recent dash snaps to its direction, a channel or charge
  // snaps to the simulated or lance aim, and otherwise the body turns gradually. The limit is
  // compared with a squared length, so it stands for a length of about 0.01.
  if (scaledTime < _dashFaceUntil && alive &&
      player.DashDirection.LengthSquared().Raw > kMinDirectionRaw) {
    transform.SetRotation(ViewMotion::Facing(player.DashDirection, current));
  } else if (player.ChannelEffectId != 0 || charging) {
    transform.SetRotation(ViewMotion::Facing(between, current));
  } else {
    const platform::Quaternion target = ViewMotion::Facing(FacingToDraw(player, drawn), current);
    transform.SetRotation(ViewMotion::Turn(current, target, _parts.TurnSharpness, deltaTime));
  }

  float speed = ViewMotion::Speed(before, drawn, deltaTime);
  if (_local != nullptr) speed = LocalRunSpeed(player, speed);
  if (animator != nullptr) animator->Drive(speed, deltaTime);
  if (_local != nullptr) PlayPressedPoses(player);

  // Holds back the change to alive, so a revived player stays in the dead pose until _standAt
  // passes or movement reaches the early-stand speed. With _standAt at minus infinity there is no
  // wait.
  const bool risingStill =
      alive && !_wasAlive && SimNow() < _standAt && speed < ReviveLook::StandEarlySpeed;
  if (!risingStill && alive != _wasAlive) {
    _wasAlive = alive;
    if (animator != nullptr) {
      animator->SetDead(!alive);
      // A finite _standAt marks a planned rise, so this test has to come before the reset below.
      if (alive && std::isfinite(_standAt)) animator->Release(ReviveLook::StandSeconds);
    }
    _standAt = -std::numeric_limits<float>::infinity();
  }

  // Counts of 3, 7 and 11 prime the next cast; at 4 the low bits are 0 and the charge is off
  // again.
  bool primed = false;
  if (alive && world.Run != nullptr)
    if (const sim::RunPlayer* record = world.Run->For(PlayerId))
      // Every fourth fireball of a Pyroblast build is primed: the low two
      // bits of the count are set.
      primed = record->Sheet != nullptr && record->Sheet->Has(sim::RuleId::Pyroblast) &&
               (record->FireballsCast & 3) == 3;
  ShowCharge(primed);
  // These effects are set every frame, and death passes their off value, so none of them lingers
  // on a body.
  DrawShock(alive, deltaTime);
  ShowBurn(alive && player.IsBurning()
               ? EnemyStatusLook::BurnStrength(sim::ToSingle(player.BurnStored))
               : 0.0f);
  ShowWard(alive && player.Ward > sim::SimScalar::Zero);
  ShowRally(alive && world.Tick < player.RallyEndTick);

  if (_afterimage != nullptr) _afterimage->Update(scaledTime);
  if (_dashLook != nullptr) _dashLook->Update(scaledTime, transform.Position());
  ApplyRecoil();
  StepGlow(alive, alive && player.ChannelEffectId != 0, deltaTime);
  StepWear(player);
}

void PlayerView::Terminal(const sim::PlayerState& player, float deltaTime,
                          float unscaledDeltaTime) {
  // The looks are dropped only on the first frame after the run ends.
  if (!_terminalPose) {
    _terminalPose = true;
    DisposeLooks();
  }
  platform::Vector3 at = game::SimSpace::ToWorld(player.Position, 0.0f);
  at.y += LiftTo(FloorHeights::At(at), unscaledDeltaTime);
  Transform().SetPosition(at);
  if (CharacterAnimator* animator = _parts.Animator.Get()) {
    animator->Drive(0.0f);
    // Follows the simulation directly, without the stand-up delay of LivePose.
    animator->SetDead(!player.Alive());
  }
  ShowCharge(false);
  DrawShock(false, deltaTime);
  ShowBurn(0.0f);
  ShowWard(false);
  ShowRally(false);
  // A zero amount removes any flash or revive tint left from the last live frame.
  SetTint(platform::Colors::White, 0.0f);
  StepGlow(false, false, deltaTime);
  if (CosmeticWear* wear = _parts.Wear.Get()) wear->Ultimate(false);
}

// NaN means no height yet, so the first call lands on the floor at once instead of gliding from
// zero. Later calls ease towards it, with _liftSpeed carrying the velocity between frames.
float PlayerView::LiftTo(float floor, float unscaledDeltaTime) {
  if (std::isnan(_lift))
    _lift = floor;
  else
    _lift = platform::SmoothDamp(_lift, floor, _liftSpeed, kLiftSmoothSeconds, unscaledDeltaTime);
  return _lift;
}

// The local player's body follows the pointer rather than the simulated facing, unless dead,
// rooted or rising. The aim is a point, so the drawn position is subtracted: aiming at (5, 2) from
// (2, 2) gives (3, 0), normalised to (1, 0). A pointer almost on top of the mage has no usable
// direction and falls back to the simulated facing.
sim::Vec2 PlayerView::FacingToDraw(const sim::PlayerState& player, platform::Vector3 drawn) const {
  const sim::SimWorld& world = _loop->World();
  sim::Vec2 aim;
  if (_local != nullptr && player.Alive() && world.Tick >= player.RootedUntilTick &&
      !sim::ReviveRules::RisingAt(world, PlayerId, world.Tick) && _local->TryLocalAim(aim)) {
    const sim::Vec2 toward = aim - game::SimSpace::ToSim(drawn);
    if (toward.LengthSquared().Raw > kMinDirectionRaw) return toward.Normalized();
  }
  return player.Facing;
}

// Passes the handles themselves without testing them, so empty ones are visited too.
void PlayerView::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Animator);
  walk(_parts.Body);
  walk(_parts.Props);
  walk(_parts.Auras);
  walk(_parts.Storm);
  walk(_parts.Carried);
  walk(_parts.OwnGlow);
  walk(_parts.Wear);
  walk(_parts.Staff);
  walk(_parts.Charge);
  walk(_parts.Burning);
  walk(_parts.WardBubble);
  walk(_parts.RallyTrails);
  walk(_parts.Model);
}

}  // namespace presentation
