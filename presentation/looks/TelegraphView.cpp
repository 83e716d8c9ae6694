/*
 * Draws the ground warning for an enemy's attack as two flat quads, a fill and a rim, that share
 * one footprint. Show copies the wind-up's ticks, and from then on each after-frame Draw turns the
 * loop's warning tick into progress and flash. Strike and Cancel move a showing view into a short
 * pop or shatter timed on scaled time, after which End disables the object. Place sets the
 * geometry and Draw the changing values, both through one property block that is swapped in and
 * out of the renderers.
 */
#include "presentation/looks/TelegraphView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

float TickSeconds() {
  // Converted once, on first use, and kept.
  static const float seconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return seconds;
}

float FlashSetting() { return game::Preferences::FlashScale(); }

// The attacks that turn with the enemy while it winds up.
bool Turns(sim::AttackKind attack) noexcept {
  return attack == sim::AttackKind::Lunge || attack == sim::AttackKind::Swing ||
         attack == sim::AttackKind::Charge;
}

TelegraphView::Footprint FootprintAt(sim::Vec2 centre, sim::Vec2 size, float yaw) {
  TelegraphView::Footprint f;
  f.Centre = game::SimSpace::ToWorld(centre, TelegraphView::Lift);
  f.Size = platform::Vector2(sim::ToSingle(size.X), sim::ToSingle(size.Y));
  f.Yaw = yaw;
  return f;
}

// A spat shot stops at the first wall or solid it meets, as the simulation
// flies it: its warning stops there too, on the room's floor.
sim::Capsule ShotLane(const sim::SimWorld& world, sim::Capsule lane) {
  // Without a room there is nothing to stop the shot, so the whole lane is shown.
  if (world.Room() == nullptr) return lane;
  sim::Vec2 stop;
  if (sim::Collision::SweepHitsWall(*world.Room(), lane.A, lane.B, lane.Radius, stop, false,
                                    sim::RoomSolids::EnemySolids(world, sim::RoomSolids::Empty)))
    lane.B = stop;
  return lane;
}

}  // namespace

// Yaw in degrees for a line on the simulation plane. Y is negated, so a line along positive X
// gives 0 and one along positive Y gives -90.
float TelegraphView::FootprintYaw(sim::Vec2 lineHalf) {
  // Shorter than this (in raw squared units) a line has no direction.
  constexpr std::int64_t NoLine = 4294;
  if ((lineHalf.X * lineHalf.X + lineHalf.Y * lineHalf.Y).Raw <= NoLine) return 0.0f;
  return std::atan2(-sim::ToSingle(lineHalf.Y), sim::ToSingle(lineHalf.X)) * 57.29578f;
}

// Bounds the capsule with a rectangle: ends at (0,0) and (4,0) with radius 0.5 give centre (2,0),
// size 5 by 1 and yaw 0. When both ends coincide, the size is a square of twice the radius.
TelegraphView::Footprint TelegraphView::Layout(const sim::Capsule& shape) {
  // A raw value of 2^31 is one half, as the scalar keeps 32 fractional bits.
  const sim::SimScalar half = sim::SimScalar::FromRaw(1LL << 31);
  const sim::Vec2 centre = (shape.A + shape.B) * half;
  const sim::Vec2 halfLine = (shape.B - shape.A) * half;
  const sim::SimScalar two(2);
  const sim::Vec2 size(two * halfLine.Length() + two * shape.Radius, two * shape.Radius);
  return FootprintAt(centre, size, FootprintYaw(halfLine));
}

// A swing covers a square of twice its reach centred on the attack origin; the sector shape and
// the arc cosine set in Place narrow it to the swing's arc.
TelegraphView::Footprint TelegraphView::SwingLayout(const sim::EnemyState& enemy,
                                                    sim::Vec2 direction) {
  const sim::SimScalar reach = sim::EnemyAttacks::SwingReach(enemy);
  const sim::SimScalar two(2);
  Footprint f =
      FootprintAt(enemy.AttackOrigin, sim::Vec2(two * reach, two * reach), FootprintYaw(direction));
  f.Shape = static_cast<int>(DangerLook::ShapeSector);
  return f;
}

// Zero until the last CommitSeconds, then a linear rise to 1 at the strike; a time already past
// stays at 1.
float TelegraphView::CommitFlash(float secondsLeft) noexcept {
  if (secondsLeft >= CommitSeconds) return 0.0f;
  return Clamp01(1.0f - secondsLeft / CommitSeconds);
}

float TelegraphView::Progress(int startTick, int endTick, float renderTick) noexcept {
  // An empty or reversed window counts as complete, which also avoids dividing by zero. Otherwise
  // ticks 100 to 140 at tick 110 give 0.25.
  if (startTick >= endTick) return 1.0f;
  return Clamp01((renderTick - static_cast<float>(startTick)) /
                 static_cast<float>(endTick - startTick));
}

float TelegraphView::Progress(int startTick, int endTick, int tick, float alpha) noexcept {
  return Progress(startTick, endTick, static_cast<float>(tick) + alpha);
}

float TelegraphView::BeadPosition(float progress) noexcept {
  return std::min(progress * BeadLead, 1.0f);
}

// Tells a real line from a point. The raw limit is about a millionth of a squared unit, so lines
// up to roughly 0.001 long fill outward from the centre instead.
bool TelegraphView::FillsAlong(const sim::Capsule& shape) noexcept {
  return (shape.B - shape.A).LengthSquared().Raw > 4294;
}

// Makes the rim on first need by copying the fill's object beside it, then keeps returning that
// copy. Without a fill there is nothing to copy and the result is null.
platform::MeshRenderer* TelegraphView::Rim() {
  platform::MeshRenderer* fill = footprint.Get();
  if (_rim.Get() != nullptr || fill == nullptr) return _rim.Get();
  platform::Transform* parent = fill->Transform().Parent();
  platform::GameObject& copy = platform::Assets::Instantiate(fill->GameObject(), parent);
  copy.SetName("Rim");
  copy.Transform().SetLocalPosition(fill->Transform().LocalPosition());
  copy.Transform().SetLocalRotation(fill->Transform().LocalRotation());
  copy.Transform().SetLocalScale(fill->Transform().LocalScale());
  if (auto* rim = copy.GetComponent<platform::MeshRenderer>()) {
    // The rim gets a material in its own render queue, so its draw order is set apart from the
    // fill's.
    rim->SetMaterial(DangerLook::Queued(fill->SharedMaterial(), RimQueue));
    rim->SetCastShadows(false);
    rim->SetReceiveShadows(false);
    _rim = rim;
  }
  return _rim.Get();
}

void TelegraphView::Prepare() {
  _prepared = true;
  Rim();
  // Room for every value Place and Draw write, so a pooled view's first
  // wind-up in a fight adds none.
  for (platform::MeshRenderer* renderer : {footprint.Get(), _rim.Get()}) {
    if (renderer == nullptr) continue;
    // The first swap brings the renderer's block into the shared one, Reserve enlarges it, and the
    // second swap hands it back with its values kept.
    Write(*renderer);
    _block.Reserve(renderer == _rim.Get() ? RimValues : FillValues);
    Write(*renderer);
  }
}

// Starts or restarts the warning whatever phase the view was in. The ticks are copied, so progress
// does not depend on the enemy record staying as it is, and Place runs before Draw because Draw
// only moves attacks that turn.
void TelegraphView::Show(const game::GameLoop& loop, const sim::EnemyState& enemy) {
  _landing = false;
  GameObject().SetActive(true);
  _loop = &loop;
  _enemyId = enemy.Id;
  _bead = enemy.Attack == sim::AttackKind::Spit;
  _charge = enemy.Attack == sim::AttackKind::Charge;
  _startTick = enemy.Ai.StateStartTick;
  _endTick = enemy.Ai.StateEndTick;
  // Counted back from the end of the wind-up: an end at tick 200 with 15 lock ticks locks at 185.
  _lockTick = _endTick - sim::EnemyAttacks::ChargeLockTicks(enemy);
  _phase = Phase::Showing;
  _prepared = true;
  Place(enemy, true);
  Draw();
}

// Recognises a wind-up by its pair of start and end ticks, so a view that is popping, shattering
// or marking a landing does not match.
bool TelegraphView::ShowsWindUp(const sim::EnemyState& enemy) const {
  return _phase == Phase::Showing && !_landing && _startTick == enemy.Ai.StateStartTick &&
         _endTick == enemy.Ai.StateEndTick;
}

void TelegraphView::ShowLanding(const game::GameLoop& loop,
                                const sim::EnemyDeliveryState& delivery) {
  // A temporary record lets a delivery in flight use the same path as an enemy's wind-up, with
  // release and arrival as its two ticks.
  sim::EnemyState record;
  record.Attack = sim::AttackKind::Bombard;
  record.AttackPoint = delivery.Point;
  record.Ai.StateStartTick = delivery.ReleaseTick;
  record.Ai.StateEndTick = delivery.ArrivalTick;
  Show(loop, record);
  // Set after Show, which clears it. The second Draw is needed because the first used the running
  // progress, while a landing mark is full from the start.
  _landing = true;
  Draw();
}

void TelegraphView::Strike() {
  // Only a showing view can pop, so a strike after a cancel changes nothing.
  if (_phase != Phase::Showing) return;
  if (_loop != nullptr)
    if (const sim::EnemyState* enemy = _loop->World().FindEnemy(_enemyId);
        enemy != nullptr && enemy->Attack == sim::AttackKind::Swing)
      Place(*enemy, false);
  // Scaled time drives the pop from here, so it slows or stops with the game's time scale.
  _phase = Phase::Popping;
  _phaseStart = platform::Time::ScaledTime();
}

void TelegraphView::Cancel() {
  if (_phase != Phase::Showing) return;
  // The wind-up's ticks keep advancing after a cancel, so the progress reached now is saved for
  // the shatter to show.
  _heldProgress = CurrentProgress();
  _phase = Phase::Shattering;
  _phaseStart = platform::Time::ScaledTime();
}

void TelegraphView::End() {
  _phase = Phase::Idle;
  GameObject().SetActive(false);
}

// Calls come in pairs around a group of sets: the first takes the renderer's values, the second
// gives them back. Leaving between the two would strand one renderer's values in the block the
// others share.
void TelegraphView::Write(platform::MeshRenderer& renderer) {
  // The renderer's block is traded into the shared one and back, so values
  // not written keep what they were.
  renderer.SwapPropertyBlock(_block);
}

// Sets the footprint's position, turn, size and shape for the fill and rim. With drawn set,
// directions are interpolated for the frame; without it, the simulation's own are used.
void TelegraphView::Place(const sim::EnemyState& enemy, bool drawn) {
  platform::MeshRenderer* fill = footprint.Get();
  const bool hidden =
      enemy.Kind == sim::EnemyKind::Shielder && enemy.ElementalAffinity != sim::Element::None;
  // Shielders with an element get no ground warning, so both quads are switched off and the
  // footprint is left as it was.
  if (hidden) {
    if (fill != nullptr) fill->SetEnabled(false);
    if (platform::MeshRenderer* rim = _rim.Get()) rim->SetEnabled(false);
    return;
  }
  platform::MeshRenderer* rim = Rim();
  if (fill != nullptr) fill->SetEnabled(true);
  if (rim != nullptr) rim->SetEnabled(true);
  bool along = false;
  Footprint f;
  if (enemy.Attack == sim::AttackKind::Swing) {
    const sim::Vec2 direction = drawn && _loop != nullptr
                                    ? _loop->InterpolatedFacing(enemy.Id, enemy.AttackDirection)
                                    : enemy.AttackDirection;
    f = SwingLayout(enemy, direction);
  } else {
    sim::Capsule capsule =
        sim::EnemyAttacks::Shape(enemy, _loop != nullptr ? _loop->World().Tick : 0);
    // Until the strike a charge's far end follows the interpolated aim point, so the lane turns
    // smoothly between ticks.
    if (_charge && drawn && _loop != nullptr)
      capsule.B = _loop->InterpolatedAttackPoint(enemy.Id, enemy.AttackPoint);
    if (enemy.Attack == sim::AttackKind::Spit && _loop != nullptr)
      capsule = ShotLane(_loop->World(), capsule);
    f = Layout(capsule);
    along = FillsAlong(capsule);
  }
  _shown = f;
  // The root carries position and yaw, while the quads below it carry the size.
  Transform().SetPosition(f.Centre);
  Transform().SetRotation(platform::AngleAxis(f.Yaw, platform::Axes::Up));
  if (fill == nullptr) return;
  const Vector3 scale(f.Size.x, f.Size.y, 1.0f);
  const platform::Vector4 size(f.Size.x, f.Size.y, 0.0f, 0.0f);
  const float arcCos = sim::ToSingle(sim::Tuning::SwingHalfArcCos);
  fill->Transform().SetLocalScale(scale);
  Write(*fill);
  _block.SetVector("_Size", size);
  _block.SetFloat("_Shape", static_cast<float>(f.Shape));
  _block.SetFloat("_ArcCos", arcCos);
  _block.SetFloat("_FillMode", along ? DangerLook::FillAlong : DangerLook::FillOutward);
  _block.SetFloat("_Fill", FillOpacity);
  _block.SetFloat("_Body", BodyOpacity);
  _block.SetFloat("_BodyLevel", DangerLook::EnemyBodyLevel);
  _block.SetFloat("_Stripe", 0.0f);
  // Fill and rim use the same shader, and this value selects which of the two a quad draws.
  _block.SetFloat("_Part", DangerLook::PartFill);
  Write(*fill);
  if (rim == nullptr) return;
  rim->Transform().SetLocalScale(scale);
  Write(*rim);
  _block.SetVector("_Size", size);
  _block.SetFloat("_Shape", static_cast<float>(f.Shape));
  _block.SetFloat("_ArcCos", arcCos);
  _block.SetFloat("_Part", DangerLook::PartRim);
  _block.SetFloat("_Ring", DangerLook::RimWidth);
  _block.SetFloat("_RimLevel", DangerLook::RimLevel);
  // A negative bead position means no bead, so only the fill can carry one.
  _block.SetFloat("_Bead", -1.0f);
  Write(*rim);
}

// Landing marks are always full. Without a loop to read the tick from, the last drawn progress
// stands.
float TelegraphView::CurrentProgress() const {
  if (_landing) return 1.0f;
  if (_loop == nullptr) return _progress;
  return Progress(_startTick, _endTick, _loop->WarningTick());
}

void TelegraphView::Draw() {
  platform::MeshRenderer* fill = footprint.Get();
  if (_loop == nullptr || fill == nullptr) return;
  const float now = platform::Time::ScaledTime();
  float progress = CurrentProgress();
  Color colour = EnemyLook::TelegraphColour;
  float alpha = 1.0f;
  float flash = 0.0f;
  float cancel = 0.0f;
  float rimLevel = DangerLook::RimLevel;
  switch (_phase) {
    case Phase::Idle:
      return;
    case Phase::Shattering: {
      const float t = (now - _phaseStart) / CancelSeconds;
      if (t >= 1.0f) return End();
      // The colour change finishes in a third of the shatter while the fade takes all of it: at t
      // 0.2 the shift is 0.6 and the opacity 0.8.
      cancel = Clamp01(3.0f * t);
      progress = _heldProgress;
      colour = EnemyLook::TelegraphColour +
               (EnemyLook::CancelColour - EnemyLook::TelegraphColour) * cancel;
      alpha = 1.0f - t;
      break;
    }
    case Phase::Popping: {
      const float t = (now - _phaseStart) / PopSeconds;
      if (t >= 1.0f) return End();
      progress = 1.0f;
      alpha = 1.0f - t;
      // The flash starts at its strongest on the strike and falls together with the opacity.
      flash = DangerLook::Flash(1.0f - t, FlashSetting());
      break;
    }
    case Phase::Showing: {
      // Attacks that turn are placed again on every draw. Landing marks are left out, as their
      // record belongs to no enemy in the world.
      if (const sim::EnemyState* enemy = _loop->World().FindEnemy(_enemyId);
          enemy != nullptr && !_landing && Turns(enemy->Attack))
        Place(*enemy, true);
      const float tick = _loop->WarningTick();
      flash = DangerLook::Flash(CommitFlash((static_cast<float>(_endTick) - tick) * TickSeconds()),
                                FlashSetting());
      if (_charge) {
        // Seconds since the charge locked its aim; negative while it can still turn.
        const float s = (tick - static_cast<float>(_lockTick)) * TickSeconds();
        if (s >= 0.0f) {
          rimLevel = LockedRimLevel;
          // Taking the larger value keeps the fading lock pulse from dimming the commit flash as
          // the strike nears.
          flash = std::max(flash, DangerLook::Flash(1.0f - s / LockPulseSeconds, FlashSetting()));
        }
      }
      break;
    }
  }
  _progress = progress;
  _flash = flash;
  _colour = colour;
  // These are the values that change from frame to frame; the shape values written by Place remain
  // in the block.
  Write(*fill);
  _block.SetColor("_Color", Color(colour.r, colour.g, colour.b, colour.a * alpha));
  _block.SetFloat("_Progress", progress);
  _block.SetFloat("_Flash", flash);
  _block.SetFloat("_Bead", _bead ? BeadPosition(progress) : -1.0f);
  Write(*fill);
  if (platform::MeshRenderer* rim = _rim.Get()) {
    Write(*rim);
    _block.SetColor("_Color", DangerLook::HostileRimAt(colour.a * alpha, cancel));
    _block.SetFloat("_Flash", flash);
    _block.SetFloat("_Ring", LockedRimWidth);
    _block.SetFloat("_RimLevel", rimLevel);
    Write(*rim);
  }
}

void TelegraphView::OnAfterFrame() {
  if (_phase != Phase::Idle) Draw();
}

void RegisterTelegraphViewCopyHook() {
  platform::CopyHooks::Register<TelegraphView>([](const TelegraphView& from,
                                                  platform::GameObject& to,
                                                  const platform::CopyMap&) -> TelegraphView& {
    auto& made = to.AddComponent<TelegraphView>();
    // Only the link to the fill is carried over. Phase, ticks and rim start at their defaults, so
    // a copy is idle until shown.
    made.footprint = from.footprint;
    return made;
  });
}

void RegisterTelegraphTemplate() {
  platform::DangerShaders::Register();
  RegisterTelegraphViewCopyHook();
  // Calling this again is harmless to the template: the one already registered is kept.
  if (platform::Assets::Detail::HasTemplate(TelegraphTemplateName)) return;
  platform::Assets::RegisterTemplate(TelegraphTemplateName, [](platform::GameObject& root) {
    platform::GameObject& quad = platform::GameObject::Create("Footprint", &root.Transform());
    // Tilts the upright quad to lie flat on the floor; the root's yaw then turns it.
    quad.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    auto material =
        std::make_shared<platform::Material>(platform::DangerShaders::Telegraph, "Enemy Telegraph");
    material->SetQueue(DangerLook::EnemyFillQueue);
    material->SetFloat("_Fill", TelegraphView::FillOpacity);
    material->SetFloat("_Body", TelegraphView::BodyOpacity);
    material->SetFloat("_Ring", DangerLook::RimWidth);
    material->SetFloat("_Bead", -1.0f);
    material->SetFloat("_Front", 1.4f);
    // Blended rather than added, so the warning stays red on pale floors.
    material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
    auto& renderer = quad.AddComponent<platform::MeshRenderer>(
        platform::Assets::Find<platform::Mesh>("Quad"), material);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    root.AddComponent<TelegraphView>().footprint = &renderer;
  });
}

// Exposes the fill link, the view's one reference set from outside, to the reference walk.
void TelegraphView::EachReference(platform::ReferenceWalk& walk) { walk(footprint); }

}  // namespace presentation
