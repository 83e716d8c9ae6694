// The Lich view's binding, event entry points, clearing and its frame: the
// sink and presence, facing, hover and the ground warnings, the death's rear
// on the body, and what the view lends each of its parts.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Quaternion;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
using ShakeTier = FeedbackRules::ShakeTier;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The order is the bone index used by _bones, _rest and Bone. PoseRig and HandsAt name bones by
// these numbers, so a change of order here must be matched there.
constexpr std::array<std::string_view, 9> BoneNames{"spine",      "chest",      "head",
                                                    "upperarm.l", "upperarm.r", "lowerarm.l",
                                                    "lowerarm.r", "wrist.l",    "wrist.r"};

float Toward(float value, float target, float step) noexcept {
  return value + std::clamp(target - value, -step, step);
}

// Searches depth first, starting with the transform itself, and returns the first exact match.
// With duplicate names the earlier branch wins.
platform::Transform* FindNamed(platform::Transform& at, std::string_view name) {
  if (at.GameObject().Name() == name) return &at;
  for (int i = 0; i < at.ChildCount(); ++i)
    if (platform::Transform* found = FindNamed(at.Child(i), name)) return found;
  return nullptr;
}

// True only when the spiral has both a turning sign and a start direction long enough to
// normalise; Face relies on that before it normalises SpinStart.
bool Spinning(const sim::BossState& state) {
  const sim::LichState& lich = state.Lich;
  return state.Ai.State.Attack == AiAttack::RimeSpiral && lich.SpinSign != 0 &&
         lich.SpinStart.LengthSquared().Raw > MinSpinRaw;
}

void Stop(platform::ParticleSystem* system) {
  if (system != nullptr && system->Emission().Enabled) system->SetEmissionEnabled(false);
}

// Particle systems are renderers too, and the cast leaves them enabled so that particles already
// in the air still show. The walk covers this transform and what hangs below it, so detached
// objects must be handled by the caller.
void DisableRenderers(platform::Transform& at) {
  for (platform::Renderer* r : at.GameObject().GetComponents<platform::Renderer>())
    if (dynamic_cast<platform::ParticleSystem*>(r) == nullptr && r->Enabled()) r->SetEnabled(false);
  for (int i = 0; i < at.ChildCount(); ++i) DisableRenderers(at.Child(i));
}

// Unlike Stop, this also removes the particles already out, and it does so for the whole tree
// under root.
void StopAll(platform::GameObject& root) {
  if (auto* system = root.GetComponent<platform::ParticleSystem>()) {
    system->Stop(false, platform::ParticleStopBehavior::StopEmitting);
    system->Clear(false);
  }
  for (int i = 0; i < root.Transform().ChildCount(); ++i)
    StopAll(root.Transform().Child(i).GameObject());
}

}  // namespace

// The fixed-point setting is converted once, on the first call, and kept.
float LichView::SinkSeconds() {
  static const float seconds = F(sim::Tuning::BossSinkSeconds);
  return seconds;
}

// Gives the sink a view should start with when it first sees the fight in some state, 0 being up
// and 1 fully under. In the Sunk stage it grows with time, so halfway through SinkSeconds gives
// 0.5; in Emerging it falls back from 1. The opening is left at 0 here because PlaceBody takes the
// intro's depth from IntroSunk.
float LichView::SettledSink(sim::StateId state, float since, bool inRift, bool opening) {
  if (state.Stage == AiStage::Sunk) return Clamp01(since / SinkSeconds());
  if (inRift || state.Stage != AiStage::Emerging || opening) return inRift ? 1.0f : 0.0f;
  return 1.0f - Clamp01(since / F(sim::Tuning::BossEmergeSeconds));
}

// ----- Binding -----

void LichView::Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
                    ImpactCallback onImpact, ShakeCallback onShake) {
  _loop = loop;
  _fx = effects;
  _enemyId = enemyId;
  _onImpact = std::move(onImpact);
  _onShake = std::move(onShake);
  _born = Now();
  _block.Clear();
  // Looked up once and kept, so a second Bind reuses it. Face turns this body, hence the external
  // facing, and the enemy view's death time is set to the break-up's corpse time.
  if (_enemy.Get() == nullptr) _enemy = GameObject().GetComponent<EnemyView>();
  if (EnemyView* enemy = _enemy.Get()) {
    enemy->ExternalFacing = true;
    enemy->ProceduralDeathSeconds = LichBreakUp::CorpseSeconds;
  }
  if (platform::Transform* model = _parts.Model.Get()) {
    // PlaceBody scales from this stored value and not from the current scale, so squeezing the
    // model does not build up over frames.
    _baseScale = model->LocalScale();
    for (std::size_t i = 0; i < BoneNames.size(); ++i) {
      // A name missing from the model leaves a null bone, which the posing code skips. The rest
      // rotations have to be taken before the first PoseRig changes them.
      _bones[i] = FindNamed(*model, BoneNames[i]);
      if (platform::Transform* bone = _bones[i].Get()) _rest[i] = bone->LocalRotation();
    }
  }
  if (platform::Transform* robe = _parts.Robe.Get()) _robeRest = robe->LocalRotation();
  if (platform::Transform* cape = _parts.Cape.Get()) _capeRest = cape->LocalRotation();
  // Ice and mesh start as the spikes' own and are replaced by the model's when it has them, so
  // raised spikes match the body's ice and crystals.
  platform::MaterialPtr ice = _graveSpikes.Ice();
  if (!_parts.Ice.empty())
    if (platform::Renderer* iceRenderer = _parts.Ice.front().Get())
      ice = iceRenderer->SharedMaterial();
  platform::MeshPtr spikeMesh = _graveSpikes.Mesh();
  if (!_parts.Crystals.empty()) {
    if (platform::MeshRenderer* first = _parts.Crystals.front().Get())
      spikeMesh = first->SharedMesh();
    _orbit.Bind(_parts.Crystals.size());
    // The crystals leave the body's hierarchy with their world placement kept, so the body's
    // turning, bobbing and scaling do not carry them; _orbit places them instead. Being detached,
    // they must be hidden in Shatter and destroyed in OnDestroy one by one.
    for (const auto& crystal : _parts.Crystals)
      if (platform::MeshRenderer* c = crystal.Get()) c->Transform().SetParent(nullptr, true);
  }
  // The holder for shapes drawn apart from the body. Like the painters below it is made only when
  // absent, so binding again does not make a second set. OnDestroy removes it.
  if (_shapes.Get() == nullptr) _shapes = &platform::GameObject::Create("LichShapes");
  platform::MeshRenderer* prototype = nullptr;
  // The prototype stays null if the effects, the template or its TelegraphView is absent, and the
  // painters are then built with null.
  if (effects != nullptr && !effects->Telegraph.empty() &&
      platform::Assets::Detail::HasTemplate(effects->Telegraph))
    if (const platform::GameObject* root = platform::Assets::Template(effects->Telegraph))
      if (const auto* view = root->GetComponent<TelegraphView>())
        prototype = view->FootprintRenderer();
  platform::Transform& shapes = _shapes->Transform();
  _graveSpikes.Bind(&shapes, std::move(spikeMesh), std::move(ice));
  if (_tele == nullptr) _tele = std::make_unique<BossTelegraphs>(prototype, shapes, ShapeName);
  _winter.Bind(prototype, shapes);
  if (_guide == nullptr) _guide = std::make_unique<BossTelegraphs>(prototype, shapes, "LichGuide");
  if (_frost == nullptr) _frost = std::make_unique<LichFrostView>(&shapes, effects);
  // The stand dome's "WardenNovaDome", which no earlier boss may have made.
  WardenBody::RegisterAssets();
  // The list is cleared and refilled each frame; clearing keeps the storage, so up to 32 shapes
  // need no new allocation.
  _live.reserve(32);
  _oneOffs.Reserve();
  _spiral.Reserve();
  _trace.Reserve();
  _walls.Reserve();
  // Snaps to the boss's facing at once; otherwise the first frames would show the body easing
  // round from the rotation it was made with.
  if (const sim::SimWorld* world = EventWorld(); world != nullptr && world->Boss != nullptr)
    Transform().SetRotation(ViewMotion::Facing(world->Boss->Facing, Transform().Rotation()));
}

// Prefers the world the loop offers for events and falls back to the loop's current one. The
// result is null only while no loop is bound, which is why Draw may dereference it after checking
// _loop.
const sim::SimWorld* LichView::EventWorld() const {
  if (_loop == nullptr) return nullptr;
  const sim::SimWorld* world = _loop->EventWorld();
  return world != nullptr ? world : &_loop->World();
}

platform::Transform* LichView::Shapes() const {
  platform::GameObject* shapes = _shapes.Get();
  return shapes != nullptr ? &shapes->Transform() : nullptr;
}

// The lent pointers do not pass ownership, and they are gathered anew for each call. The holder
// and the painters are null before Bind. Misting reports whether the Burst system that Mist needs
// exists.
LichRimeWalls::Lent LichView::WallsLent() {
  return LichRimeWalls::Lent{.Loop = _loop,
                             .Effects = _fx,
                             .Holder = Shapes(),
                             .Spikes = &_graveSpikes,
                             .Tele = _tele.get(),
                             .Guide = _guide.get(),
                             .Puffs = this,
                             .Vfx = &_attackVfx,
                             .Misting = _parts.Burst.Get() != nullptr};
}

// An index out of range and a bone the model lacks both give null, so callers need one test.
platform::Transform* LichView::Bone(int i) const noexcept {
  return i >= 0 && i < static_cast<int>(_bones.size()) ? _bones[static_cast<std::size_t>(i)].Get()
                                                       : nullptr;
}

Vector3 LichView::HandsAt() const {
  const platform::Transform* l = Bone(7);
  const platform::Transform* r = Bone(8);
  if (l != nullptr && r != nullptr) return 0.5f * (l->Position() + r->Position());
  return Transform().Position() + platform::Axes::Up * 2.5f;
}

// ----- Events -----

void LichView::Hit() {
  // The time stored here is what Glow turns into the ice's flare; a dead or discarded body ignores
  // hits.
  if (_breakUp.Dead() || _discarded) return;
  _hitAt = Now();
}

void LichView::OnBossEvent(const game::GameLoop&, const sim::SimEvent& e,
                           const BossEventSeen& seen) {
  // A struck hazard's subject is a hazard id, never an enemy's.
  if (e.Type == sim::SimEventType::HazardStruck) {
    // The event's Other field changes meaning with its type: here it is a hazard kind, below it is
    // a blink stage, a window index or a LichMoment. Kinds other than these two are dropped.
    const auto kind = static_cast<sim::HazardKind>(e.Other);
    if (kind != sim::HazardKind::FrostCreep && kind != sim::HazardKind::Rime) return;
    OnPatchShattered(e.Position, kind == sim::HazardKind::FrostCreep
                                     ? CreepShatterRadius
                                     : sim::ToSingle(sim::Tuning::GraveWailRadius));
    return;
  }
  // The hazard branch has to come before this test, since its subject cannot mark the event as
  // this boss's own.
  if (!seen.Own) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) Hit();
      // One hit can do both: flare the body and, when its amount is exactly zero, flare the dome.
      // DomeStruck checks for itself that the dome is shown.
      if (e.Amount == sim::SimScalar::Zero) DomeStruck();
      break;
    case sim::SimEventType::TelegraphStarted:
      OnTelegraphStarted();
      break;
    case sim::SimEventType::TelegraphCancelled:
      OnTelegraphCancelled();
      break;
    case sim::SimEventType::BossBlinked:
      OnBlinked(e.Other, e.Position);
      break;
    case sim::SimEventType::BossWindowTick:
      OnWindowTick(e.Position, e.Other);
      break;
    case sim::SimEventType::LichMoment:
      OnMoment(static_cast<sim::LichMoment>(e.Other), e.Position);
      break;
    default:
      break;
  }
}

void LichView::OnWindowTick(Vec2 at, int index) {
  (void)index;
  const sim::SimWorld* world = EventWorld();
  // The shake is played only while a boss record still exists, so a tick that arrives after it has
  // gone is silent.
  if (world == nullptr || world->Boss == nullptr) return;
  if (_onShake) _onShake(at, LichLook::ShakeOf(AiAttack::AbsoluteWinter));
}

// Stores the time that Glow fades from over the next 0.35 seconds, and throws glints from 3 units
// above the body's origin.
void LichView::Pulse() {
  _pulseAt = Now();
  Glints(Transform().Position() + platform::Axes::Up * 3.0f, 50, 1.5f, 4.0f);
}

void LichView::Shake(AiAttack attack, Vec2 at) {
  if (_onShake) _onShake(at, LichLook::ShakeOf(attack));
}

void LichView::OnMoment(sim::LichMoment moment, Vec2 at) {
  // Moments that arrive after death or before binding are dropped, so the cases below can rely on
  // a loop.
  if (_breakUp.Dead() || _loop == nullptr) return;
  const auto handGlints = [this] { Glints(HandsAt(), 24, 0.5f, 3.5f); };
  using M = sim::LichMoment;
  switch (moment) {
    case M::SpiralStarted:
      handGlints();
      return Shake(AiAttack::RimeSpiral, at);
    case M::TornadoSpawned:
      handGlints();
      TornadoSpawned(at);
      return Shake(AiAttack::FrostTornado, at);
    case M::TornadoEnded:
      return TornadoEnded(at);
    case M::TraceStarted:
      handGlints();
      return Shake(AiAttack::RimeTrace, at);
    case M::WebStruck:
      WebStrike();
      Pulse();
      return Shake(AiAttack::PillarWeb, at);
    case M::WallsRaised:
      handGlints();
      _walls.Raised(WallsLent());
      // Raising the walls has its own shake tier; the attack's tier from ShakeOf is kept for their
      // burst.
      if (_onShake) _onShake(at, static_cast<ShakeTier>(LichLook::WallRaiseShake));
      return;
    case M::WallsBurst:
      _walls.Burst(WallsLent());
      Pulse();
      return Shake(AiAttack::RimeWall, at);
    case M::Shattered:
      if (_frost != nullptr) _frost->OnShattered(Now());
      _oneOffs.Erupt(OneOffsLent());
      Pulse();
      return Shake(AiAttack::Shatter, at);
    case M::StandStarted:
      Mist(Transform().Position(), 14, 1.2f, 2.2f);
      handGlints();
      return Shake(AiAttack::RimeStand, at);
    case M::StandFailed:
      _dome.Flare(Now());
      Glints(HandsAt(), 30, 0.5f, 4.0f);
      return Shake(AiAttack::RimeStand, at);
    case M::ChainLaunched:
      handGlints();
      return;
    case M::ChainJumped:
      return ChainJumped(at);
    case M::ChainHit:
      return ChainHit(at);
    case M::ChainEnded:
      return ChainEnded(at);
    default:
      return;
  }
}

// Safe to call twice, as only the first call begins the break-up. The death is placed where the
// simulation has the body, or at the view's own position if that record is already gone. Combat
// drawing is cleared here because Draw goes to DrawDeath from now on and no longer reaches the
// code that would update it.
void LichView::Die() {
  if (_breakUp.Dead()) return;
  const Vector3 at = Transform().Position();
  const sim::SimWorld* world = EventWorld();
  const sim::EnemyState* body = world != nullptr ? world->FindEnemy(_enemyId) : nullptr;
  _breakUp.Begin(at, body != nullptr ? body->Position : game::SimSpace::ToSim(at));
  ClearCombatPresentation();
}

LichRimeTrace::Lent LichView::TraceLent() {
  return LichRimeTrace::Lent{.Loop = _loop, .Spikes = &_graveSpikes, .Puffs = this};
}

LichWebStrands::Lent LichView::WebLent() {
  return LichWebStrands::Lent{
      .Loop = _loop, .Effects = _fx, .Vfx = &_attackVfx, .Spikes = &_graveSpikes, .Puffs = this};
}

LichOneOffs::Lent LichView::OneOffsLent() {
  // Body and Hands are taken at the moment of the call. Calls that Draw makes ahead of PlaceBody
  // and PoseRig therefore carry the height and hands left by the frame before. The callback
  // pointers are never null, but the callbacks behind them may be empty.
  return LichOneOffs::Lent{.Effects = _fx,
                           .Vfx = &_attackVfx,
                           .Spikes = &_graveSpikes,
                           .Puffs = this,
                           .Frost = _frost.get(),
                           .OnImpact = &_onImpact,
                           .OnShake = &_onShake,
                           .Body = Transform().Position(),
                           .Hands = HandsAt()};
}

void LichView::OnBlinked(int stage, Vec2 at) {
  if (_breakUp.Dead() || _loop == nullptr) return;
  const sim::SimWorld* world = EventWorld();
  const sim::EnemyState* body = world != nullptr ? world->FindEnemy(_enemyId) : nullptr;
  // Both points are passed on: where the body is now and where the event happened.
  const Vec2 p = body != nullptr ? body->Position : game::SimSpace::ToSim(Transform().Position());
  _oneOffs.Blinked(OneOffsLent(), stage, p, at);
}

void LichView::OnPatchShattered(Vec2 at, float radius) {
  if (_breakUp.Dead()) return;
  _oneOffs.PatchShattered(OneOffsLent(), at, radius);
}

void LichView::IntroBeats(const sim::EnemyState& body, float since) {
  // When a beat lands, the pulse and the hit flare are lit together, so the skin, eyes and ice all
  // brighten in Glow.
  if (_oneOffs.IntroBeats(OneOffsLent(), body, since)) _pulseAt = _hitAt = Now();
}

LichAbsoluteWinter::Lent LichView::WinterLent() {
  return LichAbsoluteWinter::Lent{.Loop = _loop,
                                  .Holder = Shapes(),
                                  .Mist = _parts.Burst.Get(),
                                  .Snow = _parts.Glints.Get(),
                                  .CancelSeen = _cancelSeen};
}

LichBreakUp::Lent LichView::BreakUpLent() {
  return LichBreakUp::Lent{.Holder = Shapes(),
                           .Model = _parts.Model.Get(),
                           .Effects = _fx,
                           .Spikes = &_graveSpikes,
                           .Puffs = this,
                           .OnImpact = &_onImpact,
                           .EnemyId = _enemyId};
}

// Until the shatter the body rears, poses and glows at full strength; afterwards only the pieces
// are drawn. On the frame the rear falls due, Shatter runs first and DrawPieces follows at once,
// so no frame passes without either body or pieces.
void LichView::DrawDeath(float dt, float time) {
  if (!_breakUp.Shattered()) {
    const LichBreakUp::Rear rear = _breakUp.RearAt(dt);
    Transform().SetPosition(rear.At);
    _posing.EaseToward(rear.Target, 6.0f, dt);
    PoseRig(_posing.Pose());
    if (rear.Pulse) _pulseAt = Now();
    Glow(_posing.Pose().Frost, 1.0f, time);
    // The chance is rolled per frame, so the amount follows the frame rate: at 60 frames a second
    // about 36 rolls succeed, giving some 108 glints.
    if (Dice().Value() < 0.6f)
      Glints(Transform().Position() + platform::Axes::Up * Dice().Range(1.5f, 4.0f), 3, 0.8f, 2.0f);
    if (rear.Due) Shatter();
  }
  _breakUp.DrawPieces(dt);
}

void LichView::Shatter() {
  _breakUp.Shatter(BreakUpLent(), Transform().Position());
  // The pieces stand in for the body from here on.
  DisableRenderers(Transform());
  // Bind took the crystals out of the body's hierarchy, so the walk above does not reach them.
  for (const auto& crystal : _parts.Crystals)
    if (platform::MeshRenderer* r = crystal.Get()) r->SetEnabled(false);
  if (platform::Light* light = _parts.Light.Get()) light->SetEnabled(false);
  // Only emission ends, and particles in the air fade out by themselves. Draw does not reach
  // Particles after death, so nothing there switches these on again.
  Stop(_parts.Mist.Get());
  Stop(_parts.Motes.Get());
  for (const auto& frost : _parts.HandFrost) Stop(frost.Get());
}

void LichView::ClearAttackResidue() {
  if (_frost != nullptr) _frost->Clear();
  _graveSpikes.Clear();
  _walls.Clear();
  // This clears the ambient systems along with the attack ones; on a live frame Particles starts
  // the ambient ones again.
  StopAll(GameObject());
}

// Runs on death and also on each frame in which Draw finds no matching boss, so it must stay
// harmless when repeated and before Bind has made the painters.
void LichView::ClearCombatPresentation() {
  _attackVfx.Clear();
  ClearAttackResidue();
  if (_tele != nullptr) _tele->Clear();
  if (_guide != nullptr) _guide->Clear();
  ClearMoves();
  _winter.Clear();
  _live.clear();
  // Draw normally refreshes this flag each frame, but returns before doing so on the paths that
  // lead here.
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
}

void LichView::Discard() {
  // The callbacks are emptied before anything is cleared, so no later step can call out to the
  // owner. The flag then keeps Draw and Hit quiet for as long as the object still exists.
  _onImpact = nullptr;
  _onShake = nullptr;
  _discarded = true;
  _attackVfx.Clear();
  ClearAttackResidue();
  platform::Destroy(GameObject());
}

// Cleans up what lives outside the body's own hierarchy: the painters, the detached crystals, the
// pieces and the shape holder. The painters are told to destroy their shapes before their pointers
// are reset and before the holder goes.
void LichView::OnDestroy() {
  _attackVfx.Clear();
  for (BossTelegraphs* painter : {_tele.get(), _guide.get()})
    if (painter != nullptr) painter->Destroy();
  _tele.reset();
  _guide.reset();
  _winter.Destroy();
  if (_frost != nullptr) _frost->Destroy();
  _frost.reset();
  for (const auto& crystal : _parts.Crystals)
    if (platform::MeshRenderer* c = crystal.Get()) platform::Destroy(c->GameObject());
  _breakUp.Destroy();
  if (platform::GameObject* shapes = _shapes.Get()) platform::Destroy(*shapes);
  _shapes = nullptr;
  _graveSpikes.Destroy();
  _walls.Destroy();
}

// ----- The frame -----

void LichView::Face(const sim::BossState& state, const sim::AiState& clock, int tier, float tick,
                    float since, float seconds, float dt) {
  platform::Transform& self = Transform();
  const sim::LichState& lich = state.Lich;
  const bool spin = Spinning(state);
  const AiStage stage = clock.State.Stage;
  // While the spiral is active the facing is computed from its start direction and the tick, not
  // eased, so it does not depend on frame rate. SpinSign picks the direction of the turn.
  if (spin && stage == AiStage::Active) {
    const float offset =
        LichLook::SpiralTurn(clock.StateStartTick, tier, tick) * static_cast<float>(lich.SpinSign);
    const Vec2 dir = Rotate(lich.SpinStart.Normalized(), offset);
    self.SetRotation(ViewMotion::Facing(dir, self.Rotation()));
    return;
  }
  // Otherwise the body eases towards the simulation's facing, three times as fast in the Turn
  // stage as elsewhere.
  Quaternion turned =
      ViewMotion::Turn(self.Rotation(), ViewMotion::Facing(state.Facing, self.Rotation()),
                       stage == AiStage::Turn ? 30.0f : 10.0f, dt);
  // In the last part of the wind-up the facing blends into SpinStart, so the active spiral begins
  // without a jump. The weight is a smoothstep: a quarter of the way through it is about 0.16,
  // halfway 0.5, at the end 1.
  if (spin && stage == AiStage::WindUp && seconds - since < LichLook::SpiralTurnInSeconds) {
    const float u = Clamp01(1.0f - (seconds - since) / LichLook::SpiralTurnInSeconds);
    turned =
        glm::slerp(turned, ViewMotion::Facing(lich.SpinStart, turned), u * u * (3.0f - 2.0f * u));
  }
  self.SetRotation(turned);
}

void LichView::PlaceBody(const sim::AiState& clock, float tick, float time, float introSince,
                         float dt) {
  // At a rate of 8 per second a full change of presence takes an eighth of a second.
  _presence = Toward(_presence, LichLook::Presence(clock, tick), 8.0f * dt);
  // A negative introSince means no intro is running. During one, the deeper of the two sinks wins.
  const float shownSink =
      std::max(Smooth(_sunk), introSince >= 0.0f ? LichLook::IntroSunk(introSince) : 0.0f);
  _shown = Smooth(_presence) * (1.0f - Smooth(shownSink));
  platform::Transform& self = Transform();
  Vector3 at = self.Position();
  // Only the height is set; the ground position is left as it was. A full glide cuts the bob to 40
  // per cent, and a body with no presence sits 0.8 lower.
  at.y = LichLook::Hover +
         LichLook::Bob * std::sin(2.0f * Pi * time / LichLook::BobSeconds) *
             (1.0f - 0.6f * _glide.Glide()) -
         _posing.Pose().Sink - LichLook::IntroDepth * shownSink - 0.8f * (1.0f - _presence);
  self.SetPosition(at);
  if (platform::Transform* model = _parts.Model.Get()) {
    const float e = Smooth(_presence);
    const float p = Clamp01(_presence);
    // With no presence the model is a quarter as wide and a quarter taller than its base, and it
    // reaches the base scale at full presence. Halfway, the height factor is 1.125.
    model->SetLocalScale({_baseScale.x * (0.25f + 0.75f * e), _baseScale.y * (1.25f - 0.25f * p),
                          _baseScale.z * (0.25f + 0.75f * e)});
    // Almost fully sunk or almost absent, the model is switched off whole. Glow tests whether its
    // cards are active, so it has to run after this.
    const bool active = shownSink < 0.995f && _presence > 0.04f;
    if (model->GameObject().ActiveSelf() != active) model->GameObject().SetActive(active);
  }
}

void LichView::Draw() {
  if (_loop == nullptr || _discarded) return;
  const float dt = platform::Time::DeltaTime();
  // These run ahead of the death branch, so walls, fragments and spikes keep being drawn after the
  // boss has died.
  _walls.Sink(WallsLent());
  _walls.DrawFragments(dt);
  _graveSpikes.Draw();
  if (_breakUp.Dead()) return DrawDeath(dt, Now() - _born);
  const sim::SimWorld& world = *EventWorld();
  if (_frost != nullptr) _frost->Draw(world, _loop->VisualTick(), Now());
  const sim::BossState* stateRecord = world.Boss.get();
  const sim::EnemyState* bodyRecord = world.FindEnemy(_enemyId);
  // The boss record must also name this view's enemy; a record for another enemy counts as none.
  if (stateRecord == nullptr || bodyRecord == nullptr || stateRecord->EnemyId != _enemyId)
    return ClearCombatPresentation();
  const sim::BossState& state = *stateRecord;
  const sim::EnemyState& body = *bodyRecord;

  const float tick = _loop->WarningTick();
  const int tier = sim::WardenRules::BossTier(state.Encounter);
  const sim::AiState& clock = state.Ai;
  const sim::StateId stateId = clock.State;
  const float phase = StateClock::Phase(clock, tick);
  const float since = StateClock::Since(clock, tick);
  const float seconds = StateClock::Seconds(clock);
  const float tickSeconds = F(sim::Tuning::TickSeconds);
  const sim::LichState& lich = state.Lich;

  Face(state, clock, tier, tick, since, seconds, dt);
  const bool inRift = state.InRift();
  // On the first frame with a boss, sink and presence are set outright instead of eased, so a view
  // made in the middle of a fight does not play an entrance. The one-offs are given the current
  // rift and phase before Edges looks at them.
  if (!_settled) {
    _settled = true;
    _sunk = SettledSink(stateId, since, inRift, state.OpeningIntro());
    _presence = LichLook::Presence(clock, tick);
    _oneOffs.Settle(inRift, static_cast<int>(state.Phase));
  }
  _oneOffs.Edges(OneOffsLent(), state, inRift);
  // Going down and coming up have separate durations, each the time for a full change from 0 to 1
  // or back.
  const float sinkRate = inRift ? 1.0f / SinkSeconds() : 1.0f / F(sim::Tuning::BossEmergeSeconds);
  _sunk = Toward(_sunk, inRift ? 1.0f : 0.0f, sinkRate * dt);
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = stateId.Stage == AiStage::Staggered;
  const Vec2 centre = _loop->Interpolated(body.Id, body.Position);
  // Measured before posing, because both the pose and the bob read the glide.
  MeasureGlide(state, stateId, centre, dt);
  _oneOffs.Entered(OneOffsLent(), body, clock, since);

  const bool windUp = stateId.Stage == AiStage::WindUp && stateId.Attack != AiAttack::None;
  // Where this loop does not own the simulation, a wind-up with a new start tick clears the cancel
  // mark. Remembering the tick makes that happen once per wind-up, so a cancel seen later in the
  // same one is kept.
  if (windUp && !_loop->OwnsSimulation() && clock.StateStartTick != _confirmedWindStart) {
    _confirmedWindStart = clock.StateStartTick;
    _cancelSeen = false;
  }
  const float time = tick * tickSeconds;
  const float introSince = LichLook::IntroSince(clock, state.OpeningIntro(), tick);
  _posing.Step(clock, {.Phase = phase,
                       .Since = since,
                       .Seconds = seconds,
                       .Time = time,
                       .IntroSince = introSince,
                       .Glide = _glide.Glide(),
                       .Conduct = _conduct,
                       .WindUp = windUp,
                       .Dt = dt});
  if (introSince >= 0.0f) IntroBeats(body, introSince);
  // A full change takes 0.3 seconds. It moves after the pose step, so the pose uses the value from
  // the frame before.
  _conduct = Toward(_conduct, lich.TornadoAlive() ? 1.0f : 0.0f, dt / 0.3f);
  // Needs this frame's pose for its sink, and sets the _shown that the glow, particles, wake and
  // shadows below all read.
  PlaceBody(clock, tick, time, introSince, dt);
  const float burst = introSince >= 0.0f ? LichLook::IntroBurst(introSince) * 1.5f : 0.0f;

  PoseRig(_posing.Pose());
  Glow(burst + _posing.Pose().Frost, _shown, time);
  const float intro = introSince >= 0.0f ? introSince : -1.0f;
  _orbit.Place(_parts.Crystals, Transform().Position(),
               {state, body, stateId, phase, since, seconds, tier, tick, time, dt, _shown, intro});
  Particles(_shown, _posing.Pose().Frost, inRift);
  Wake(state, centre, _shown, inRift);
  DrawShadow(centre, body, _shown);
  // Has to run before the telegraph and the winter are drawn, since both are given the cancel mark
  // it may set.
  if (_walls.Track(WallsLent(), state, clock, tick, Now(), dt)) _cancelSeen = true;

  const bool wallFuse =
      !inRift && stateId.Attack == AiAttack::RimeWall && stateId.Stage == AiStage::Fuse;
  _live.clear();
  // Ticks left in the state turned into seconds: with the end at 130 and the tick at 100, 30 times
  // tickSeconds. Outside a warning it is a plain 1.
  const float secondsLeft =
      windUp || wallFuse ? (static_cast<float>(clock.StateEndTick) - tick) * tickSeconds : 1.0f;
  if (windUp && !inRift) Describe(state, stateId, body, centre, tier, _live);
  if (wallFuse) _walls.Bands(state, _live);
  // Called even when _live is empty, with the phase then given as 1. A cancel is passed on only
  // once the wind-up is over.
  if (_tele != nullptr)
    _tele->Telegraph(_live, platform::Color(EnemyLook::TelegraphColour),
                     windUp || wallFuse ? phase : 1.0f, secondsLeft, _cancelSeen && !windUp,
                     static_cast<int>(stateId.Attack));
  if (_guide != nullptr) {
    _guide->BeginPaint();
    // In the rift only the tornado keeps turning, on the warning clock.
    if (inRift) {
      HideDome();
      HideOrb();
      Tornado(world, state, _loop->Alpha(), time, dt);
    } else {
      Moves(world, state, stateId, body, centre, tier, phase, dt, windUp);
    }
    _guide->EndPaint();
  }
  // Without standing pillars an empty span is passed.
  _winter.Draw(WinterLent(), state, clock, tick,
               state.Pillars ? Pillars(state.Seat) : std::span<const Vec2>());
}

// ----- Copies -----

void LichView::EachReference(platform::ReferenceWalk& walk) {
  // Lists the references inside the parts. The copy hook carries the parts across whole, so a new
  // reference added to them belongs in this walk too, or a copy would go on pointing at the
  // template's object. Plain values such as GlowKinds and GlowColours need no entry.
  walk(_parts.Model);
  walk(_parts.Skin);
  walk(_parts.Eyes);
  walk(_parts.Ice);
  walk(_parts.Robe);
  walk(_parts.Cape);
  walk(_parts.Crystals);
  walk(_parts.GlowCards);
  walk(_parts.Mist);
  walk(_parts.Motes);
  walk(_parts.HandFrost);
  walk(_parts.Burst);
  walk(_parts.Glints);
  walk(_parts.Light);
}

// What Bind creates is not carried over, so a copy has to be bound itself; until then it has no
// loop and its Draw returns at once.
void RegisterLichViewCopyHook() {
  // The parts go across as they are; the copy points them at its own.
  platform::CopyHooks::Register<LichView>(
      [](const LichView& from, platform::GameObject& to, const platform::CopyMap&) -> LichView& {
        return to.AddComponent<LichView>(from.TemplateParts());
      });
}

}  // namespace presentation
