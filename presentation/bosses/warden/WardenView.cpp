/*
 * Turns the simulation's record of the Warden into what is seen, frame by frame. Bind builds the
 * shapes and helper views, boss events trigger one-off reactions, and Draw reads the world and
 * passes the body, telegraphs, strikes, nova, shards, hold and wind their share of it. Draw also
 * follows the attack wind-up from frame to frame, so that its end can be shown as either a cancel
 * or the attack landing. When the record doesn't belong to this view the combat shapes are
 * cleared, and once the Warden is dead Draw runs the death alone.
 */
#include "presentation/bosses/warden/WardenView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/NovaClear.h"
#include "presentation/kit/ViewClocks.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Color;
using platform::Vector4;
using sim::SimScalar;
using sim::Vec2;
using sim::WardenAttack;
using namespace WardenViewShared;

namespace {

float TickSeconds() {
  // Converted from the simulation's number type once, on the first call.
  static const float seconds = F(sim::Tuning::TickSeconds);
  return seconds;
}

}  // namespace

// ----- Binding and entry points -----

void WardenView::Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
                      ImpactCallback onImpact, ShakeCallback onShake) {
  _onImpact = std::move(onImpact);
  _onShake = std::move(onShake);
  _fx = effects;
  _loop = loop;
  _enemyId = enemyId;
  _born = platform::Time::ScaledTime();
  const sim::SimWorld* world = loop != nullptr ? &loop->World() : nullptr;
  // Without a world or a Warden record the wind-up length is that of floor 1; the next line holds
  // it to at least one tick.
  const int floor = world != nullptr && world->Warden != nullptr ? world->Warden->Floor : 1;
  _windUp.Ticks(std::max(1, sim::Tuning::Ticks(sim::WardenRules::EmberWindUp(floor))));
  // A root object of its own, not a child of the Warden, so OnDestroy has to destroy it
  // separately. The wind, the prototype and the quads below all hang from it, so it must exist
  // first.
  if (_shapes.Get() == nullptr) _shapes = &platform::GameObject::Create("WardenTelegraphs");
  if (_strikes == nullptr) _strikes = std::make_unique<WardenStrikes>(effects);
  _strikes->Shake = _onShake;
  if (world != nullptr && world->Warden != nullptr)
    _strikes->PrepareFlares(world->Warden->Encounter);
  BindBody();
  if (_wind == nullptr) _wind = std::make_unique<WardenWind>(Glow(), &_shapes->Transform());
  // Once a prototype exists a repeated Bind stops here, so the quads and the nova are set up only
  // once, while the callbacks, loop and enemy id above are renewed each time.
  if (effects == nullptr || effects->Telegraph.empty() || _prototype.Get() != nullptr) return;
  if (!platform::Assets::Detail::HasTemplate(effects->Telegraph)) return;
  platform::GameObject* prototype =
      platform::Assets::Instantiate(effects->Telegraph, &_shapes->Transform());
  if (prototype == nullptr) return;
  _prototype = prototype;
  // The prototype is never shown itself; it stays inactive and supplies the footprint renderer
  // that the quads are made from.
  prototype->SetActive(false);
  auto* view = prototype->GetComponent<TelegraphView>();
  if (view == nullptr || view->FootprintRenderer() == nullptr) return;
  view->SetEnabled(false);
  _footprint = view->FootprintRenderer();
  _shadow = Quad(*_footprint, _shapes->Transform());
  _contact = Quad(*_footprint, _shapes->Transform());
  for (const Quad* q : {&_shadow, &_contact})
    Paint(*q, Desc{}, Color(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0.0f, true, 1.0f, 1.0f,
          nullptr);
  _waveFront = Quad(*_footprint, _shapes->Transform());
  _waveTrail = Quad(*_footprint, _shapes->Transform());
  _nova.Bind(*this, *_footprint, _shapes->Transform(), _fx);
  _charge = Quad(*_footprint, _shapes->Transform());
  _arcMark = Quad(*_footprint, _shapes->Transform());
  if (_hold == nullptr) {
    auto arc = std::make_shared<platform::Material>("Velmora/Line", "Warden Arc");
    // Source alpha with One adds the arc's light to what is behind it instead of covering it.
    arc->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    arc->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    arc->SetFloat("_ZWrite", 0.0f);
    arc->SetFloat("_Cull", 0.0f);
    arc->SetQueue(platform::Queues::Transparent);
    _hold = std::make_unique<WardenHoldView>(_footprint.Get(), _shapes->Transform(), arc);
  }
  const Color rim = DangerLook::HostileRim;
  Paint(_arcMark, Desc{}, rim, 0.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rim);
  _warnings.Reserve();
  for (platform::MeshRenderer* r : {_arcMark.Fill.Get(), _arcMark.Rim.Get()})
    if (r != nullptr) r->SetSortingOrder(8);
  BindMoments();
}

void WardenView::Hit() { _look.Hit(); }

void WardenView::ShellHit(SimScalar amount) {
  // A dead Warden has no shell.
  if (_death.Dead() || _loop == nullptr || _hold == nullptr) return;
  // The event world is preferred when there is one, otherwise the loop's current world is read;
  // OnWind and Draw choose the same way.
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  if (WardenLook::ShellFlares(world.Warden.get(), amount)) _hold->Struck();
}

void WardenView::OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                             const BossEventSeen& seen) {
  // Events that are not marked as this boss's own are dropped before any reaction.
  if (!seen.Own) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) Hit();
      ShellHit(e.Amount);
      break;
    case sim::SimEventType::TelegraphStarted:
      OnTelegraphStarted(sim::ToSingle(e.Amount));
      break;
    case sim::SimEventType::TelegraphCancelled:
      OnTelegraphCancelled();
      break;
    case sim::SimEventType::WardenPhaseChanged:
      // Other phase changes get no reaction here.
      if (e.Other == static_cast<int>(sim::WardenPhase::Fractured) ||
          e.Other == static_cast<int>(sim::WardenPhase::Velmorance))
        PhaseChanged();
      break;
    case sim::SimEventType::WardenStaggered:
      if (e.Amount > sim::SimScalar::Zero) Staggered();
      break;
    case sim::SimEventType::BossWindowTick:
      OnWindowTick(e.Position);
      break;
    case sim::SimEventType::WardenWind:
      // Only the peer that owns the simulation acts on this event. ReconcileWind can start and
      // stop the wind from the state instead.
      if (loop.OwnsSimulation()) OnWind(e.Other != 0, sim::ToSingle(e.Amount));
      break;
    default:
      break;
  }
}

void WardenView::Staggered() { _look.Staggered(); }

void WardenView::PhaseChanged() { _look.PhaseChanged(); }

void WardenView::Die() {
  static const std::string noSmoke;
  // When Start returns false nothing further is touched. The static string lets both sides of the
  // choice be references that outlive the call.
  if (!_death.Start(*this, _look.ModelRest(), _onImpact, _fx != nullptr ? _fx->SlamDust : noSmoke))
    return;
  _posture.RestScale(_look.Parts().Model.Get());
  ClearCombatPresentation();
  _shadow.SetActive(false);
  _contact.SetActive(false);
}

void WardenView::Discard() {
  _onImpact = nullptr;
  _onShake = nullptr;
  _discarded = true;
  ClearShapes();
  if (_strikes != nullptr) _strikes->Clear();
  if (_hold != nullptr) _hold->Clear();
  ClearAttackResidue();
  platform::Destroy(GameObject());
}

void WardenView::OnTelegraphStarted(float seconds) {
  const float ticks = seconds / TickSeconds();
  // Rounded rather than cut, since the division can land just off a whole number: 29.9999 ticks
  // must become 30, not 29.
  _windUp.Started(static_cast<int>(std::nearbyint(ticks)));
  _warnings.Started();
}

void WardenView::OnTelegraphCancelled() {
  _warnings.Cancelled();
  _windUp.CancelSeen();
}

void WardenView::OnWind(bool blowing, float degrees) {
  // A direct start or stop overrides any stop ReconcileWind was still waiting to show.
  _confirmedWindStopTick.reset();
  if (_wind == nullptr) return;
  if (!blowing) return _wind->End();
  if (_loop == nullptr) return;
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld* world = eventWorld != nullptr ? eventWorld : &_loop->World();
  // The arena is looked up from the Warden's rift, or from the enemy's position when there is no
  // Warden record, or from the origin when neither is found. ArenaDisc fills in the centre and
  // radius.
  Vec2 point{};
  if (world->Warden != nullptr)
    point = world->Warden->Rift;
  else if (const sim::EnemyState* enemy = world->FindEnemy(_enemyId))
    point = enemy->Position;
  Vec2 centre{};
  SimScalar radius{};
  ArenaDisc(*world, point, centre, radius);
  _wind->Begin(centre, F(radius), degrees);
}

// Brings the shown wind in line with the state, which may be ahead of what is on screen. It starts
// only once the warning clock has reached the state's first tick, and stops only once the
// presentation reaches the tick where the wind was first seen to be over.
void WardenView::ReconcileWind(const sim::WardenState& state, int confirmedTick,
                               double presentationTick) {
  if (sim::WardenAttacks::NovaWindBlows(&state)) {
    _confirmedWindStopTick.reset();
    if (_wind != nullptr && !_wind->Blowing() && _loop != nullptr &&
        _loop->WarningTick() >= static_cast<float>(state.Ai.StateStartTick))
      OnWind(true, F(state.NovaWindAngle));
    return;
  }
  if (_wind == nullptr || !_wind->Blowing()) return;
  // Only the first such tick is kept. If the wind is found over at tick 120 while 114.5 is shown,
  // it blows until 120, and later confirmed ticks don't push that back; a state that blows again
  // clears it.
  if (!_confirmedWindStopTick.has_value()) _confirmedWindStopTick = confirmedTick;
  if (presentationTick >= static_cast<double>(*_confirmedWindStopTick)) _wind->End();
}

// The helpers go before the shapes object that their own objects were placed under. NovaClear is
// shared beyond this view, so it is switched off here too.
void WardenView::OnDestroy() {
  NovaClear::Off();
  _strikes.reset();
  if (_wind != nullptr) _wind->Destroy();
  _wind.reset();
  if (_hold != nullptr) _hold->Destroy();
  _hold.reset();
  if (platform::GameObject* shapes = _shapes.Get()) platform::Destroy(*shapes);
  _shapes = nullptr;
}

platform::Transform* WardenView::Shapes() const {
  platform::GameObject* shapes = _shapes.Get();
  return shapes != nullptr ? &shapes->Transform() : nullptr;
}

// ----- The frame -----

void WardenView::OnAfterFrame() { Draw(); }

// For frames whose world holds no record or enemy for this view: combat shapes, halos and the
// dazed flag are cleared, and nothing counts as winding up.
void WardenView::Vacant() {
  ClearShapes();
  _nova.Hide();
  if (_strikes != nullptr) _strikes->Clear();
  if (_hold != nullptr) _hold->Clear();
  if (_wind != nullptr) _wind->Clear();
  _windUp.Seen(false);
  _look.HideHalos();
  if (auto* enemy = GetComponent<EnemyView>()) enemy->Dazed = false;
  // Shards already thrown finish their flight.
  DrawShards();
}

void WardenView::Draw() {
  if (_death.Dead()) {
    NovaClear::Off();
    // The offset was last set while the Warden lived, so the death carries on from _clock without
    // a jump. Born at 10 with _clock at 3.8 at time 14, the offset is -0.2, and a second later the
    // death is drawn at 4.8.
    return _death.Draw(platform::Time::ScaledTime() - _born + _clockOffset);
  }
  if (_loop == nullptr) return;
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  const sim::WardenState* record = world.Warden.get();
  const sim::EnemyState* enemy = world.FindEnemy(_enemyId);
  // A record that belongs to another enemy is passed as none.
  NovaClear::Apply(record != nullptr && record->EnemyId == _enemyId ? record : nullptr);
  if (record == nullptr || enemy == nullptr || record->EnemyId != _enemyId) return Vacant();
  const int tick = world.Tick;
  const float warning = _loop->WarningTick();
  _clock = warning * TickSeconds();
  _clockOffset = _clock - (platform::Time::ScaledTime() - _born);
  // How far the warning clock is past the world's tick: 120.4 against tick 120 gives 0.4, used to
  // blend between ticks.
  const float frac = warning - static_cast<float>(tick);
  // Refreshes the wall before the strikes, wind-up and hold below are given its centre and radius.
  ArenaDisc(world, record->Rift, _wallCentre, _wallRadiusSim);
  _wallRadius = F(_wallRadiusSim);
  if (_strikes != nullptr) _strikes->Wall(_wallCentre, _wallRadius);
  // Comes before the sink, slump, shown and core-rise values are read below, so they are taken
  // after this frame's update.
  const float dissolve = _presence.Update(*record, *enemy, tick, warning, _settled, _facing);
  platform::Transform& self = Transform();
  const platform::Vector3 at = self.Position();
  // Only the height is set here; a sink of 0.5 puts the Warden at -0.5.
  self.SetPosition(platform::Vector3(at.x, -_presence.Sink(), at.z));
  Face(world, *record, *enemy);
  _look.Slump(GetComponent<EnemyView>(), _presence.SlumpEase(), _clock,
              WardenLook::TurnTilt(_facing.TurnLean()));
  // A zero maximum counts as full health, which also avoids dividing by it.
  const float health =
      enemy->MaxHealth > SimScalar(0) ? Clamp01(F(enemy->Health) / F(enemy->MaxHealth)) : 1.0f;
  const Color crack = WardenLook::Crack(record, tick, _presence.Shown(), frac);
  _look.Draw({.State = *record,
              .Tick = tick,
              .Alpha = frac,
              .Time = _clock,
              .Dissolve = dissolve,
              .BaseY = -_presence.Sink(),
              .Health = health,
              .Crack = crack,
              .Shown = _presence.Shown(),
              .Rise = _presence.CoreRise(warning),
              .Glow = _posture.Glow()});
  // Passed on while alive, because the dead branch above returns before the look is drawn again.
  for (std::size_t k = 0; k < 3; ++k) _death.Lit(k, _look.CoreLit(k));
  DrawShadow(*enemy, dissolve);
  // The first drawn frame gives the rifts no elapsed time, since _settled is set only after this
  // call.
  _rifts.Draw(*record, enemy->Position, tick, frac, _settled ? platform::Time::DeltaTime() : 0.0f,
              _clock, _presence, _look.PhaseAt());
  _settled = true;
  DrawTelegraph(world, *record, *enemy, tick, frac);
  const sim::AiState& ai = record->Ai;
  const bool winding = WardenLook::Winding(ai);
  const bool fresh = _windUp.Fresh(ai, winding);
  // An ending wind-up is settled before a new one begins below, so WindEnded still reads the old
  // attack, facing and aim.
  if (_windUp.Ending(winding, fresh)) WindEnded(world, *record, *enemy, tick);
  if (fresh) {
    // The owner hears of the start through the TelegraphStarted event; other peers work out the
    // same length from the state's start and end ticks.
    if (!_loop->OwnsSimulation())
      OnTelegraphStarted(TickSeconds() * static_cast<float>(ai.StateEndTick - ai.StateStartTick));
    _windUp.Begin(ai.StateStartTick);
    _posture.ChainFromShown();
  }
  IntroRoar(*record, *enemy, warning);
  if (winding) {
    _windUp.Follow(*record);
    if (_strikes != nullptr)
      _strikes->Winding(*record, *enemy, tick, frac, _wallCentre, _wallRadius);
  }
  // Recorded after Fresh and Ending have been asked, so both compare this frame with the last one.
  _windUp.Seen(winding);
  float turn = StateClock::TurnPivot(ai, warning);
  turn = turn > 0.0f ? turn * _posture.TurnSide(world, *record, *enemy) : 0.0f;
  // Slump and dissolve share one weight and the stronger wins; a dissolve of 0.5 already counts in
  // full.
  Stance(*record, tick, frac, winding, std::max(_presence.SlumpEase(), Clamp01(2.0f * dissolve)),
         turn);
  if (_strikes != nullptr) {
    _strikes->Thunder(*record, tick);
    const bool running = sim::WardenAttacks::RingFrontRunning(*record, tick, 0);
    float radius = 0.0f;
    if (running) {
      // The ring's radius exists only on whole ticks, so the drawn one is blended between two: at
      // 42.25 it is a quarter of the way from tick 42 to tick 43.
      const int k = static_cast<int>(std::floor(warning));
      const float a = F(sim::WardenAttacks::RingRadius(*record, k, 0));
      const float b = F(sim::WardenAttacks::RingRadius(*record, k + 1, 0));
      radius = a + (b - a) * Clamp01(warning - static_cast<float>(k));
    }
    const float speed = F(sim::WardenRules::RingSpeed(record->Floor));
    const float thickness = F(sim::WardenRules::RingThickness(record->Encounter));
    _strikes->Ring(running, record->RingCentre, radius, speed, thickness,
                   F(sim::WardenAttacks::RingTo(*record)));
    _strikes->DrawSpikes(speed, thickness);
    const bool charging = winding && record->Attack() == WardenAttack::GlacialRing;
    // -1 means no charge at all. A running charge is held at 0 or more, so an early phase can't be
    // mistaken for none.
    const float charge = charging ? std::max(0.0f, StateClock::Phase(ai, warning)) : -1.0f;
    _strikes->FrostCharge(enemy->Position, F(enemy->Radius), charge);
    DrawChargeAndFront(*enemy, record->RingCentre, running, radius, thickness, charge);
  }
  _lash.Draw(*enemy);
  // A cancelled wind-up counts as not winding, even while the state still shows it.
  _nova.Draw(world, *record, winding && !_windUp.Cancelled(), tick, frac);
  DrawArcMark(world, *record, winding);
  DrawShards();
  if (_hold != nullptr)
    _hold->Step(*record, record->Rift, warning, platform::Time::DeltaTime(), _wallCentre,
                _wallRadius);
  if (_wind != nullptr) _wind->Draw(platform::Time::DeltaTime());
}

void WardenView::WindEnded(const sim::SimWorld& world, const sim::WardenState& state,
                           const sim::EnemyState& enemy, int tick) {
  // The wind-up tracker decides from the state whether the attack was cut short or went through. A
  // cut-short one clears its strikes, and a nova needs its own call as well.
  if (!_windUp.End(state)) {
    if (_strikes != nullptr) _strikes->Cancelled();
    if (_windUp.Attack() == WardenAttack::VelmoraNova)
      _nova.Cancelled(platform::Time::ScaledTime());
    return;
  }
  // Uses the facing and aim kept during the wind-up, as the record may have moved on to its next
  // state by now.
  if (_strikes != nullptr) _strikes->Resolved(_windUp.Facing(), _windUp.Aim());
  switch (_windUp.Attack()) {
    case WardenAttack::GlacialRing:
      return RingLaunched(enemy);
    case WardenAttack::RiftSlam:
      return Slammed(enemy, state, tick);
    case WardenAttack::RimLash:
      return RimLashed(enemy, state, tick);
    case WardenAttack::VelmoraNova:
      return Novaed(world, enemy, state);
    default:
      return;
  }
}

// Borrows the material of the body's chip particles, or none when the body has no chips.
platform::MaterialPtr WardenView::Glow() const {
  const platform::ParticleSystem* chips = _look.Parts().Chips.Get();
  return chips != nullptr ? chips->SharedMaterial() : nullptr;
}

// ----- Copies -----

void RegisterWardenViewCopyHook() {
  // The copy gets a new, unbound view: the source view and the copy map are ignored, so it needs
  // its own Bind.
  platform::CopyHooks::Register<WardenView>(
      [](const WardenView&, platform::GameObject& to, const platform::CopyMap&) -> WardenView& {
        return to.AddComponent<WardenView>();
      });
}

}  // namespace presentation
