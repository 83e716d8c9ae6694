#include "presentation/bosses/forge/ForgeView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/bosses/warden/WardenBody.h"
#include "presentation/core/ViewClocks.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/enemies/EnemyLook.h"
#include "presentation/enemies/EnemyView.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Quaternion;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;
using sim::HazardKind;
using sim::SimScalar;
using sim::Vec2;
using Shape = BossTelegraphs::Shape;
using ShakeTier = FeedbackRules::ShakeTier;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smoothstep(float x) noexcept { return x * x * (3.0f - 2.0f * x); }
float F(SimScalar v) { return sim::ToSingle(v); }
float TickSeconds() { return F(sim::Tuning::TickSeconds); }
float Now() { return platform::Time::ScaledTime(); }

Vector3 Normalised(Vector3 v) noexcept {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) noexcept {
  t = Clamp01(t);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la <= 1e-6f || lb <= 1e-6f) return a + (b - a) * t;
  const Vector3 na = a / la;
  const Vector3 nb = b / lb;
  const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float length = la + (lb - la) * t;
  if (dot > 0.9995f) return Normalised(na + (nb - na) * t) * length;
  Vector3 ortho = nb - na * dot;
  if (glm::dot(ortho, ortho) < 1e-10f)
    ortho = glm::cross(na, std::abs(na.y) < 0.9f ? platform::Axes::Up : platform::Axes::Right);
  ortho = Normalised(ortho);
  const float angle = std::acos(dot) * t;
  return (na * std::cos(angle) + ortho * std::sin(angle)) * length;
}

float YawOf(Quaternion rotation) noexcept {
  const Vector3 f = rotation * platform::Axes::Forward;
  return std::atan2(f.x, f.z) * 180.0f / Pi;
}

float Wrap(float degrees) noexcept {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

int TierOf(const sim::BossState& boss) { return sim::WardenRules::BossTier(boss.Encounter); }

SimScalar Tiered(std::span<const SimScalar> table, int tier) {
  return sim::Tuning::Tier(table, std::clamp(tier, 1, static_cast<int>(table.size())));
}

bool DrawnHere(HazardKind kind) noexcept {
  return kind == HazardKind::StompArea || kind == HazardKind::AnvilCrush ||
         kind == HazardKind::DormantCrack || kind == HazardKind::HammerCircle;
}

bool ById(const std::pair<int, ForgeView::Seen>& entry, int id) noexcept {
  return entry.first < id;
}

template <typename Memory>
auto SeenAt(Memory& memory, int id) {
  const auto at = std::lower_bound(memory.begin(), memory.end(), id, ById);
  return at != memory.end() && at->first == id ? at : memory.end();
}

void Switch(platform::ParticleSystem* system, bool on) {
  if (system != nullptr && system->Emission().Enabled != on) system->SetEmissionEnabled(on);
}

// A trail's rate is carried as emitted particles with the fraction owed to
// the next frame: setting a system's rate revalidates its emission, which
// allocates every frame the glow moves.
void EmitAt(platform::ParticleSystem* system, float rate, float dt, float& debt) {
  if (system == nullptr) return;
  if (system->Emission().Enabled) system->SetEmissionEnabled(false);
  debt += std::max(0.0f, rate) * dt;
  const int count = static_cast<int>(debt);
  debt -= static_cast<float>(count);
  if (count > 0) system->Emit(count);
}

}  // namespace

float ForgeView::SinkSeconds() {
  static const float seconds = F(sim::Tuning::BossSinkSeconds);
  return seconds;
}

float ForgeView::IntroBeatAt(int beat) {
  switch (beat) {
    case 0:
      return 0.0f;
    case 1:
      return F(sim::Tuning::BossEmergeSeconds);
    default:
      return ForgeLook::IntroSlamSince;
  }
}

// ----- Binding and events -----

void ForgeView::Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
                     ImpactCallback onImpact, ShakeCallback onShake) {
  _loop = loop;
  _fx = effects;
  _onImpact = std::move(onImpact);
  _onShake = std::move(onShake);
  _enemyId = enemyId;
  if (_enemy.Get() == nullptr) _enemy = GameObject().GetComponent<EnemyView>();
  if (EnemyView* enemy = _enemy.Get()) {
    enemy->ExternalFacing = true;
    enemy->ProceduralDeathSeconds = ForgeBreakUp::CorpseSeconds;
  }
  if (platform::Transform* model = _parts.Model.Get()) {
    _baseScale = model->LocalScale();
    _rig = ColossusRig::Find(*model);
  }
  if (_shapes.Get() == nullptr) _shapes = &platform::GameObject::Create("ForgeShapes");
  platform::MeshRenderer* prototype = nullptr;
  if (effects != nullptr && !effects->Telegraph.empty() &&
      platform::Assets::Detail::HasTemplate(effects->Telegraph))
    if (const platform::GameObject* root = platform::Assets::Template(effects->Telegraph))
      if (const auto* view = root->GetComponent<TelegraphView>())
        prototype = view->FootprintRenderer();
  if (_tele == nullptr)
    _tele = std::make_unique<BossTelegraphs>(prototype, _shapes->Transform(), "ForgeShape");
  if (_shield == nullptr) {
    WardenBody::RegisterAssets();  // the shield's "WardenNovaDome"
    _shield = std::make_unique<ForgeVentShield>(&_shapes->Transform());
  }
  if (_net == nullptr) _net = std::make_unique<ForgingCracks>(effects, &_shapes->Transform());
  if (platform::ParticleSystem* fire = _parts.CrackFire.Get();
      fire != nullptr && fire->Main().MaxParticles <= 3999)
    fire->SetMaxParticles(4000);
  _live.reserve(16);
  _rims.reserve(16);
  _seen.reserve(256);
}

void ForgeView::Hit() {
  if (_dead || _discarded) return;
  _hitAt = Now();
}

void ForgeView::ConeStruck() {
  if (_shield != nullptr) _shield->Struck();
}

void ForgeView::OnTelegraphStarted() { _cancelSeen = false; }

void ForgeView::OnTelegraphCancelled() { _cancelSeen = true; }

void ForgeView::OnWindowTick(Vec2 at) {
  if (_dead || _loop == nullptr) return;
  if (_onShake) _onShake(at, ForgeLook::ShakeOf(AiAttack::GreatForging));
}

void ForgeView::OnExhaustBurst() {
  if (_dead || _discarded || _loop == nullptr) return;
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  const sim::EnemyState* body = world->FindEnemy(_enemyId);
  if (body == nullptr) return;
  _burstAt = Now();
  const Vec2 facing =
      world->Boss != nullptr ? world->Boss->Facing : Vec2{SimScalar(0), SimScalar(-1)};
  Play(_parts.BurstFx, body->Position, facing, 0.7f, 0.0f);
  if (_onImpact) _onImpact(body->Position, ShakeTier::None, 1.0f);
  if (_onShake) _onShake(body->Position, ForgeLook::ShakeOf(AiAttack::Overheat));
}

void ForgeView::OnAnvilBroke(Vec2 at) {
  if (_dead || _loop == nullptr) return;
  if (_onImpact) _onImpact(at, ShakeTier::None, 0.6f);
}

void ForgeView::OnHazardStruck(int hazardId, int kind, Vec2 at) {
  if (_dead || _discarded || _loop == nullptr) return;
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  Remember(*world);
  const auto found = SeenAt(_seen, hazardId);
  const Seen record = found != _seen.end() ? found->second : Seen{};
  const sim::BossState* boss = world->Boss.get();
  const Vec2 facing = boss != nullptr ? boss->Facing : Vec2{SimScalar(0), SimScalar(-1)};
  const auto impact = [&](AiAttack attack) {
    if (_onImpact) _onImpact(at, ShakeTier::None, 1.0f);
    if (_onShake) _onShake(at, ForgeLook::ShakeOf(attack));
  };
  switch (static_cast<HazardKind>(kind)) {
    case HazardKind::StompArea: {
      float radius = record.Radius;
      if (!(radius > 0.0f))
        radius = F(Tiered(sim::Tuning::StompRadiusTier, boss != nullptr ? TierOf(*boss) : 0));
      Play(_parts.StompFx, at, facing, radius / StompFxRadius, 0.0f);
      impact(AiAttack::Stomp);
      break;
    }
    case HazardKind::AnvilCrush: {
      const float base = F(sim::Tuning::AnvilRadius);
      const float radius = record.Radius > 0.0f ? record.Radius : base;
      Play(_parts.CrushFx, at, facing, radius / base, 0.0f);
      impact(AiAttack::AnvilToss);
      if (found != _seen.end() && record.Kind == static_cast<int>(HazardKind::AnvilCrush)) {
        found->second.Landed = true;
        return;
      }
      break;
    }
    case HazardKind::DormantCrack:
      if (record.Kind == static_cast<int>(HazardKind::DormantCrack))
        _blown.emplace_back(record.From, record.To);
      break;
    case HazardKind::HammerCircle: {
      const float radius =
          record.Radius > 0.0f ? record.Radius : F(sim::Tuning::HammerCircleRadii[0]);
      Play(_parts.StompFx, at, facing, radius / StompFxRadius, 0.0f);
      impact(AiAttack::HammerSlam);
      break;
    }
    default:
      break;
  }
  if (found != _seen.end()) _seen.erase(found);
}

bool ForgeView::VentSucking(Vec2& at) const {
  at = Vec2{};
  if (_dead || _discarded || _loop == nullptr) return false;
  const sim::SimWorld* world = _loop->EventWorld();
  if (world == nullptr) world = &_loop->World();
  const sim::BossState* boss = world->Boss.get();
  const sim::EnemyState* body = world->FindEnemy(_enemyId);
  if (boss == nullptr || body == nullptr || boss->EnemyId != _enemyId) return false;
  if (!ForgeLook::Winding(boss->Ai.State) || boss->Ai.State.Attack != AiAttack::FurnaceVent)
    return false;
  at = body->Position;
  return true;
}

void ForgeView::Die() {
  if (_dead) return;
  _dead = true;
  _deadAt = Now();
  _deathFrom = _pose;
  const platform::Vector3 placed = Transform().Position();
  _deadFloor = {placed.x, 0.0f, placed.z};
  _deadSim = game::SimSpace::ToSim(_deadFloor);
  ForgeFootfalls::Raise(_gait.Die(), FootAt(true, Transform().Position()),
                        FootAt(false, Transform().Position()), 0.0f);
  ClearCombatPresentation();
}

void ForgeView::ClearCombatPresentation() {
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Clear();
  if (_net != nullptr) _net->Clear();
  _live.clear();
  _rims.clear();
  HideHaze();
  HideAnvils();
  BackPlates(0.0f, 0.0f);
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
}

void ForgeView::Discard() {
  _onImpact = nullptr;
  _onShake = nullptr;
  _discarded = true;
  _attackVfx.Clear();
  platform::Destroy(GameObject());
}

void ForgeView::OnDestroy() {
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Destroy();
  _tele.reset();
  if (_shield != nullptr) _shield->Destroy();
  _shield.reset();
  if (_net != nullptr) _net->Destroy();
  _net.reset();
  _rig.reset();
  if (platform::GameObject* shapes = _shapes.Get()) platform::Destroy(*shapes);
  _shapes = nullptr;
  _haze = nullptr;
  _hazeMaterial.reset();
  _hazeMesh.reset();
}

platform::Transform* ForgeView::Shapes() const {
  platform::GameObject* shapes = _shapes.Get();
  return shapes != nullptr ? &shapes->Transform() : nullptr;
}

platform::GameObject* ForgeView::Play(const std::string& effect, Vec2 at, Vec2 facing, float scale,
                                      float height) {
  if (effect.empty() || !platform::Assets::Detail::HasTemplate(effect)) return nullptr;
  const Vector3 d = game::SimSpace::ToWorld(facing, 0.0f);
  const Quaternion rotation = glm::dot(d, d) > 0.0001f
                                  ? glm::quatLookAtLH(glm::normalize(d), platform::Axes::Up)
                                  : platform::IdentityRotation;
  platform::GameObject* made = platform::Assets::Instantiate(effect);
  if (made == nullptr) return nullptr;
  made->Transform().SetPosition(game::SimSpace::ToWorld(at, height + 0.04f));
  made->Transform().SetRotation(rotation);
  if (!_dead) _attackVfx.Own(made);
  made->Transform().SetLocalScale(Vector3(scale));
  return made;
}

void ForgeView::Remember(const sim::SimWorld& world) {
  for (const auto& h : world.Hazards) {
    if (h == nullptr || !DrawnHere(h->Kind)) continue;
    const auto at = std::lower_bound(_seen.begin(), _seen.end(), h->Id, ById);
    if (at != _seen.end() && at->first == h->Id) continue;
    Seen s;
    s.Kind = static_cast<int>(h->Kind);
    s.From = h->Position;
    s.To = h->SegmentEnd;
    s.Radius = F(h->Radius);
    s.LiveTick = h->LiveTick;
    s.ForgetTick =
        (h->Kind == HazardKind::DormantCrack ? std::max(h->LiveTick, h->EndTick) : h->LiveTick) +
        30;
    if (h->Kind == HazardKind::AnvilCrush) {
      s.Launch = Transform().Position() + platform::Axes::Up * 5.5f;
      s.LaunchTurn = platform::IdentityRotation;
      s.HasLaunchTurn = false;
      // It leaves from the hand that held it up.
      if (platform::Transform* held = _held.Get();
          held != nullptr && held->GameObject().ActiveSelf()) {
        s.Launch = held->Position();
        s.LaunchTurn = held->Rotation();
        s.HasLaunchTurn = true;
      }
    }
    _seen.emplace(at, h->Id, s);
  }
  std::erase_if(_seen,
                [&world](const auto& entry) { return entry.second.ForgetTick < world.Tick; });
}

const ForgeView::Seen* ForgeView::Remembered(int hazardId) const noexcept {
  const auto found = SeenAt(_seen, hazardId);
  return found != _seen.end() ? &found->second : nullptr;
}

// ----- Pure steps -----

float ForgeView::SettledSink(sim::StateId state, float since, bool inRift, bool opening) {
  if (state.Stage == AiStage::Sunk) return Clamp01(since / SinkSeconds());
  if (inRift || state.Stage != AiStage::Emerging || opening) return inRift ? 1.0f : 0.0f;
  return 1.0f - Clamp01(since / F(sim::Tuning::BossEmergeSeconds));
}

bool ForgeView::Planted(sim::StateId state) noexcept {
  if (state.Attack == AiAttack::GreatForging) return state.Stage != AiStage::Chase;
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::Recovery)) return true;
  return state == sim::StateId(AiAttack::Overheat, AiStage::Stand);
}

float ForgeView::VentLevel(const sim::AiState& ai, float fine) noexcept {
  if (!(ai.State == sim::StateId(AiAttack::Overheat, AiStage::Stand))) return 0.0f;
  const float t = TickSeconds();
  return Clamp01(std::min((fine - static_cast<float>(ai.StateStartTick)) * t,
                          (static_cast<float>(ai.StateEndTick) - fine) * t) /
                 0.3f);
}

Vec2 ForgeView::Rotate(Vec2 direction, float degrees) {
  const float a = degrees * Pi / 180.0f;
  const float x = F(direction.X);
  const float y = F(direction.Y);
  return Vec2{sim::FromSingle(x * std::cos(a) - y * std::sin(a)),
              sim::FromSingle(x * std::sin(a) + y * std::cos(a))};
}

int ForgeView::RimSparkCount(float progress, float secondsLeft, float dt, float u) noexcept {
  const float rate = 140.0f * progress * progress + 18.0f + (secondsLeft < 0.3f ? 260.0f : 0.0f);
  const int count = static_cast<int>(std::floor(rate * dt + u));
  return count < 1 ? 0 : std::min(count, MaxRimSparks);
}

bool ForgeView::Struck(sim::StateId now, BossAttack wound) {
  if (wound == BossAttack::None) return false;
  if (sim::AiAttacks::Of(wound) == now.Attack) return true;
  return now.Attack != AiAttack::None && now.Attack != AiAttack::GreatForging &&
         now.Attack != AiAttack::Overheat &&
         (now.Stage == AiStage::Turn || now.Stage == AiStage::WindUp);
}

// ----- The frame -----

void ForgeView::Vacant(float dt) {
  _attackVfx.Clear();
  if (_tele != nullptr) _tele->Clear();
  if (_net != nullptr) _net->Clear();
  HideHaze();
  HideAnvils();
  BackPlates(0.0f, 0.0f);
  PlateHeat(false, dt);
  Light(_parts.Furnace, 0.0f);
  Light(_parts.HammerHead, 0.0f);
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = false;
}

void ForgeView::Draw() {
  if (_loop == nullptr || _discarded) return;
  const float dt = platform::Time::DeltaTime();
  if (_dead) return DrawDeath(dt);
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  const sim::BossState* bossState = world.Boss.get();
  const sim::EnemyState* bodyState = world.FindEnemy(_enemyId);
  if (bossState == nullptr || bodyState == nullptr || bossState->EnemyId != _enemyId)
    return Vacant(dt);
  const sim::BossState& boss = *bossState;
  const sim::EnemyState& body = *bodyState;

  // 3. Clocks.
  const float fine = _loop->WarningTick();
  const int tier = TierOf(boss);
  Remember(world);
  const sim::AiState& ai = boss.Ai;
  const sim::StateId state = ai.State;
  const float phase = StateClock::Phase(ai, fine);
  const float since = StateClock::Since(ai, fine);
  platform::Transform& self = Transform();
  const float oldYaw = YawOf(self.Rotation());

  // 4. Facing.
  const Vec2 dir = WalkFacing(boss, body);
  const Quaternion target = ViewMotion::Facing(dir, self.Rotation());
  const int released =
      state.Attack == AiAttack::AnvilToss ? static_cast<int>(boss.Marks.size()) : 0;
  if (released > _anvilReleaseCount)
    self.SetRotation(target);
  else
    self.SetRotation(ViewMotion::Turn(self.Rotation(), target,
                                      state.Stage == AiStage::Turn ? 30.0f : 14.0f, dt));
  _anvilReleaseCount = released;
  const float yawDelta = Wrap(YawOf(self.Rotation()) - oldYaw);

  // 5-7. Sink.
  const bool inRift = boss.InRift();
  const bool bursting = state == sim::StateId(AiAttack::GreatForging, AiStage::Bursting);
  if (!_settled) {
    _settled = true;
    _sunk = SettledSink(state, since, inRift, boss.OpeningIntro());
    _pulses = bursting && fine > static_cast<float>(ai.StateStartTick) ? 1 : 0;
    _plateHeat =
        state == sim::StateId(AiAttack::Overheat, AiStage::Stand) ? Clamp01(2.0f * since) : 0.0f;
  }
  const float rate = inRift ? 1.0f / SinkSeconds() : 1.0f / F(sim::Tuning::BossEmergeSeconds);
  const float sinkTarget = inRift ? 1.0f : 0.0f;
  _sunk += std::clamp(sinkTarget - _sunk, -rate * dt, rate * dt);

  // 8. Edges.
  const bool staggered = state.Stage == AiStage::Staggered;
  if (EnemyView* enemy = _enemy.Get()) enemy->Dazed = staggered;
  Edges(boss, body, staggered, inRift);

  // 9. Wind-up tracking.
  const bool winding = ForgeLook::Winding(state);
  const float wind = winding ? phase : 1.0f;
  const bool fresh = winding && (!_wasWinding || ai.StateStartTick != _windStart);
  if (_wasWinding && (!winding || ai.StateStartTick != _windStart) && Struck(state, _windAttack))
    Resolved(body, boss, tier);
  if (!winding) {
    _clipStarted = false;
    _wasWinding = false;
  }
  if (fresh) {
    if (!_loop->OwnsSimulation()) _cancelSeen = false;
    _clipStarted = false;
    _windStart = ai.StateStartTick;
    _carryFrom = _pose;
    _carrySet = _poseSeeded;
  }
  if (winding) {
    _windAttack = sim::AiAttacks::ToBoss(state.Attack);
    _wasWinding = true;
    _windFacing = boss.Facing;
    if (!_clipStarted && (static_cast<float>(ai.StateEndTick) - fine) * TickSeconds() <= 0.28f) {
      _clipStarted = true;
      const bool clip =
          _windAttack == BossAttack::HammerSlam || _windAttack == BossAttack::ForgeSweep ||
          _windAttack == BossAttack::GreatForging || _windAttack == BossAttack::FurnaceVent;
      if (clip) {
        ++_attackClips;
        if (EnemyView* enemy = _enemy.Get()) enemy->PlayAttack();
      }
    }
  }
  const bool cancelled = _cancelSeen && !winding;

  // 10. Target pose.
  ForgeLook::Inputs inputs;
  inputs.State = state;
  inputs.Phase = phase;
  inputs.Since = since;
  inputs.StompBeat = StompBeat(world, fine);
  inputs.Tier = tier;
  inputs.Floor = boss.Floor;
  inputs.Time = fine * TickSeconds();
  ForgeLook::HammerPose goal = ForgeLook::Pose(inputs);
  const float introSince = ForgeLook::IntroSince(ai, boss.OpeningIntro(), fine);
  if (introSince >= 0.0f) {
    goal = ForgeLook::IntroPose(introSince, inputs.Time);
    IntroBeats(boss, body, introSince);
  } else {
    if (winding && _carrySet) goal = ForgeLook::Carry(_carryFrom, goal, since);
    const float pivot = StateClock::TurnPivot(ai, fine);
    if (pivot > 0.0f) ForgeLook::TurnPose(goal, TurnSide(world, boss, body, ai), pivot);
  }

  // 11. Exhaust accents.
  const float secondsLeft = (static_cast<float>(ai.StateEndTick) - fine) * TickSeconds();
  const float M = ForgeLook::ExhaustPulseLevel(state, phase, secondsLeft);
  const float L = std::max(M, VentLevel(ai, fine));
  const bool tell = ForgeLook::ExhaustPulseTell(state);
  const bool pulsing = ForgeLook::ExhaustPulsing(state);
  const float J =
      tell ? ForgeLook::ShudderJolt(
                 phase, static_cast<float>(ai.StateEndTick - ai.StateStartTick) * TickSeconds())
           : 0.0f;
  const float K = pulsing
                      ? ForgeLook::ReleaseKick(
                            (fine - 1.0f - static_cast<float>(ai.StateStartTick)) * TickSeconds())
                      : 0.0f;
  if (!staggered) Accents(goal, M, L, tell, pulsing, J, K);

  // 12. Shown pose.
  if (!_poseSeeded || ForgeLook::IsExact(inputs) || introSince >= 0.0f) {
    _pose = goal;
    _poseSeeded = true;
  } else {
    Smooth(goal, dt);
  }

  // 13. Placement.
  float sink = Smoothstep(Clamp01(_sunk));
  if (introSince >= 0.0f) sink = std::max(sink, ForgeLook::IntroSunk(introSince));
  const Vector3 placed = self.Position();
  const Vector3 floor{placed.x, 0.0f, placed.z};
  Vector3 at{floor.x, _pose.Hop - ForgeLook::IntroDepth * sink, floor.z};
  if (tell && !staggered) {
    const platform::Vector2 offset = ForgeLook::ShudderOffset(M, J, inputs.Time);
    at.x += offset.x;
    at.z += offset.y;
  }
  self.SetPosition(at);
  _presence = 1.0f - sink;
  if (platform::Transform* model = _parts.Model.Get())
    model->SetLocalScale(_baseScale * _pose.Swell);

  // 14. Body.
  const bool held = introSince >= 0.0f || staggered || inRift || Planted(state);
  const bool quiet = held || ForgeLook::PoseAttack(inputs) != BossAttack::None;
  const float extra = state.Stage == AiStage::Turn
                          ? std::abs(yawDelta) * Pi / 180.0f * ForgeLook::TurnStepPerRadian
                          : 0.0f;
  Stride(floor, dt, held, quiet, extra);
  SetEmbers(sink < 0.5f);
  PoseBody(_pose.Lean, _pose.Crouch);
  PlaceHammer(sink);
  Furnace(sink);
  DrawShadow(body, sink);
  Anvils(world, boss, winding, wind, fine);

  // 15. Telegraphs.
  _live.clear();
  _rims.clear();
  const Vec2 centre = _loop->Interpolated(body.Id, body.Position);
  float progress = wind;
  float left = winding ? secondsLeft : 1.0f;
  if (!inRift) {
    if (winding) {
      Describe(boss, _windAttack, centre, tier, _live);
      if (_windAttack == BossAttack::AnvilToss) Landing(world, boss, fine, _live, progress, left);
      HammerChain(world, boss, fine, _live, progress);
    } else {
      if (tell) ExhaustTell(boss, centre, phase, fine, _live, progress, left);
      Landing(world, boss, fine, _live, progress, left);
      HammerChain(world, boss, fine, _live, progress);
    }
  }
  _rimSparksEmitted = 0;
  if (!_live.empty()) RimSparks(progress, left, dt);
  if (_tele != nullptr) {
    _tele->Telegraph(_live, EnemyLook::TelegraphColour, progress, left, cancelled,
                     static_cast<int>(state.Attack));
    // 16. Free painting.
    _tele->BeginPaint();
    PaintLive(boss, body, centre, winding, wind, fine);
    if (!inRift) PulsePaint(boss, centre, tell, pulsing, phase, M, J, K, fine);
    if (_shield != nullptr) _shield->Step(boss.BackConeOnly(), centre, boss.Facing, dt);
    _tele->EndPaint();
  }
  StuckCue(state);
  // 17. Crack network.
  if (_net != nullptr) {
    const float fuse = state == sim::StateId(AiAttack::GreatForging, AiStage::Fuse) ? phase : 0.0f;
    _net->Draw(world, fine, fuse, (Now() - _flashAt) / ForgeLook::FlareSeconds, bursting, dt);
    CrackTips(dt);
  }
  // 18. Furnace effects.
  VentEffects(boss, centre, winding, wind, M, L, J, tell, pulsing, staggered, fine, dt);
  if (!bursting) _pulses = 0;
  Detonate(body);
  if (bursting) Burn(world, dt);
  _blown.clear();
}

Vec2 ForgeView::WalkFacing(const sim::BossState& boss, const sim::EnemyState& body) const {
  if (boss.Ai.State == sim::StateId(AiAttack::GreatForging, AiStage::Chase)) {
    const Vec2 spot{boss.Seat.X, boss.Seat.Y + sim::Tuning::HammerSlamAhead};
    const Vec2 to = spot - body.Position;
    if (to.LengthSquared().Raw > 429496) return to.Normalized();
  }
  return boss.Facing;
}

float ForgeView::TurnSide(const sim::SimWorld& world, const sim::BossState& boss,
                          const sim::EnemyState& body, const sim::AiState& ai) {
  if (ai.StateStartTick == _turnStart) return _turnSide;
  _turnStart = ai.StateStartTick;
  float side = 1.0f;
  const sim::PlayerState* player = world.FindPlayer(boss.TargetId);
  if (player != nullptr && boss.Facing.LengthSquared().Raw >= 4294) {
    const float facingYaw = YawOf(ViewMotion::Facing(boss.Facing, platform::IdentityRotation));
    const float targetYaw =
        YawOf(ViewMotion::Facing(player->Position - body.Position, platform::IdentityRotation));
    side = Wrap(targetYaw - facingYaw) >= 0.0f ? 1.0f : -1.0f;
  }
  _turnSide = side;
  return side;
}

void ForgeView::Edges(const sim::BossState& boss, const sim::EnemyState& body, bool staggered,
                      bool inRift) {
  if (!_phaseSeeded) {
    _phaseSeeded = true;
    _phaseSeen = static_cast<int>(boss.Phase);
    _wasInRift = inRift;
    _wasStaggered = staggered;
    return;
  }
  if (static_cast<int>(boss.Phase) != _phaseSeen) {
    _phaseSeen = static_cast<int>(boss.Phase);
    Play(_parts.BurstFx, body.Position, boss.Facing, 1.0f, 0.0f);
  }
  if (inRift != _wasInRift) {
    _wasInRift = inRift;
    Play(_parts.BurstFx, inRift ? body.Position : boss.Seat, boss.Facing, inRift ? 0.7f : 0.9f,
         0.0f);
  }
  _wasStaggered = staggered;
  for (const auto& smoke : _parts.VentSmoke) Switch(smoke.Get(), staggered);
  Switch(_parts.Drip.Get(), boss.Ai.State == sim::StateId(AiAttack::HammerSlam, AiStage::Recovery));
}

float ForgeView::StompBeat(const sim::SimWorld& world, float fine) const {
  const int n = sim::Tuning::Ticks(sim::Tuning::StompInterval);
  const float d = n < 2 ? 1.0f : static_cast<float>(n);
  float best = -1.0f;
  for (const auto& h : world.Hazards)
    if (h != nullptr && h->Kind == HazardKind::StompArea)
      best = std::max(best, Clamp01((fine - static_cast<float>(h->LiveTick - n)) / d));
  return best;
}

void ForgeView::IntroBeats(const sim::BossState& boss, const sim::EnemyState& body, float since) {
  if (_introBeat < 0) {
    _introBeat = 3;
    for (int b = 0; b < 3; ++b)
      if (IntroBeatAt(b) + IntroBeatLate >= since) {
        _introBeat = b;
        break;
      }
  }
  while (_introBeat < 3 && since >= IntroBeatAt(_introBeat)) {
    const int b = _introBeat++;
    if (IntroBeatAt(b) + IntroBeatLate < since) continue;
    ++_introBeatsPlayed;
    if (b == 0) {
      Play(_parts.BurstFx, boss.Seat, boss.Facing, 1.0f, 0.0f);
    } else if (b == 1) {
      if (_onImpact) _onImpact(body.Position, ShakeTier::None, 1.0f);
    } else {
      const Vec2 at = ForgeLook::Impact(body.Position, boss.Facing);
      if (_onImpact) _onImpact(at, ShakeTier::None, 1.0f);
      if (_onShake) _onShake(at, ShakeTier::Heavy);
      Play(_parts.SlamFx, at, boss.Facing, 1.2f, 0.0f);
      Play(_parts.BurstFx, body.Position, boss.Facing, 0.8f, 0.0f);
      _hitAt = Now();
    }
  }
}

void ForgeView::Accents(ForgeLook::HammerPose& t, float M, float L, bool tell, bool pulsing,
                        float J, float K) const {
  if (L > 0.0f) {
    t.Lean += 14.0f * L;
    t.Crouch += 0.2f * L;
    t.Chest = std::max(t.Chest, 0.4f * L + 1.3f);
  }
  if (tell) {
    t.Crouch += 0.25f * M + 0.15f * J;
    t.Chest = std::max(t.Chest, 0.9f * M + 1.5f + 0.5f * J);
    t.Swell *= 1.0f + 0.035f * M + 0.03f * J;
  }
  if (pulsing) {
    t.Lean += -22.0f * K;
    t.Chest = std::max(t.Chest, 1.4f * K + 1.2f);
    t.Swell *= 1.0f + 0.06f * K;
  }
}

void ForgeView::Smooth(const ForgeLook::HammerPose& t, float dt) {
  const float k = Clamp01(1.0f - std::exp(-9.0f * dt));
  const float h = Clamp01(1.0f - std::exp(-24.0f * dt));
  const auto toward = [k](float& v, float to) { v += (to - v) * k; };
  _pose.Hop += (t.Hop - _pose.Hop) * h;
  _pose.Dir = Normalised(Slerp(_pose.Dir, t.Dir, k));
  _pose.Grip += (t.Grip - _pose.Grip) * k;
  toward(_pose.Glow, t.Glow);
  toward(_pose.Chest, t.Chest);
  toward(_pose.Swell, t.Swell);
  toward(_pose.Lean, t.Lean);
  toward(_pose.Twist, t.Twist);
  toward(_pose.Crouch, t.Crouch);
  toward(_pose.Lift, t.Lift);
  toward(_pose.Across, t.Across);
  _pose.Left += (t.Left - _pose.Left) * k;
  toward(_pose.LeftOn, t.LeftOn);
}

void ForgeView::Stride(Vector3 floor, float dt, bool held, bool quiet, float extra) {
  const float moved = _hadFloor ? glm::length(floor - _lastFloor) : 0.0f;
  _lastFloor = floor;
  _hadFloor = true;
  float landDb = 0.0f;
  const ForgeFootfalls::Feet feet = _gait.Frame(moved + extra, dt, held, quiet, landDb);
  // The rig's feet follow the new phase before the landings are told.
  if (ForgeFootfalls::Moves(feet)) {
    PoseBody(_pose.Lean, _pose.Crouch);
    ForgeFootfalls::Raise(feet, FootAt(true, floor), FootAt(false, floor), landDb);
  } else {
    ForgeFootfalls::Raise(feet, floor, floor, landDb);
  }
}

Vector3 ForgeView::FootAt(bool right, Vector3 floor) const {
  if (_rig == nullptr || !_rig->Alive()) return floor;
  Vector3 p = _rig->Bone(right ? "Foot.R" : "Foot.L").Position();
  p.y = 0.0f;
  return p;
}

void ForgeView::SetEmbers(bool on) {
  Switch(_parts.Embers.Get(), on);
  for (const auto& chimney : _parts.Chimneys) Switch(chimney.Get(), on);
}

void ForgeView::PoseBody(float lean, float crouch) {
  if (_rig == nullptr || !_rig->Alive()) return;
  ColossusRig::Body b;
  b.Lean = lean;
  b.Twist = _pose.Twist;
  b.Crouch = crouch;
  b.Phase = _gait.Phase;
  b.Walk = _gait.Walk;
  // The stride is walked in metres and drawn in model units: at full walk
  // the planted foot then keeps pace with the ground.
  b.Stride = ForgeLook::StrideLength / std::max(_rig->Model().LossyScale().z, 1e-4f);
  b.LiftRight = _pose.Lift;
  b.Spread = 0.25f * Clamp01(crouch / 0.8f);
  b.HoldRight = _gait.HoldRight;
  b.HoldLeft = _gait.HoldLeft;
  _rig->Pose(b);
}

void ForgeView::PlaceHammer(float sink) {
  platform::Transform* hammer = _parts.Hammer.Get();
  if (hammer == nullptr) return;
  const bool shown = sink <= 0.97f;
  if (hammer->GameObject().ActiveSelf() != shown) hammer->GameObject().SetActive(shown);
  if (!shown) return;
  platform::Transform& self = Transform();
  const Quaternion yaw = platform::AngleAxis(YawOf(self.Rotation()), platform::Axes::Up);
  const float scale = std::max(self.LocalScale().x, 0.01f);
  const Vector3 base = self.Position();
  const Vector3 target = base + yaw * _pose.Grip;
  const Vector3 dir = Normalised(yaw * _pose.Dir);
  Vector3 at = target;
  if (_rig != nullptr && _rig->Alive()) {
    at = _rig->Reach(true, target, yaw * Vector3{1.0f, -0.5f, -0.6f}, dir);
    Grip(at, dir, yaw);
  }
  Vector3 face{0.0f, -1.0f, 0.0f};
  if (glm::dot(dir, dir) >= std::numeric_limits<float>::epsilon())
    face -= dir * glm::dot(face, dir);
  if (glm::dot(face, face) < 0.001f) face = yaw * platform::Axes::Forward;
  if (_pose.Across > 0.001f) {
    Vector3 side = yaw * platform::Axes::Right;
    side -= dir * glm::dot(side, dir);
    if (glm::dot(side, side) > 0.0001f) {
      side = Normalised(side);
      face = Normalised(face);
      if (glm::dot(side, face) < 0.0f) side = -side;
      face = Slerp(face, side, Clamp01(_pose.Across));
    }
  }
  hammer->SetRotation(ColossusRig::Frame(dir, face));
  hammer->SetPosition(at);
  hammer->SetLocalScale(Vector3(1.0f / scale));
  Light(_parts.HammerHead, _pose.Glow);
  Trail(_pose.Glow);
}

void ForgeView::Grip(Vector3 pommel, Vector3 direction, Quaternion yaw) {
  const float reach = _rig->ArmReach();
  const Vector3 shoulder = _rig->Shoulder(false);
  float along = -1.0f;
  for (const float a : LeftGrips)
    if (glm::length(pommel + direction * a - shoulder) <= 0.97f * reach) {
      along = a;
      break;
    }
  const float want = along >= 0.0f ? 1.0f : 0.0f;
  if (!_gripSettled) {
    _leftHold = want;
    _gripSettled = true;
  }
  const float most = 4.0f * platform::Time::DeltaTime();
  _leftHold += std::clamp(want - _leftHold, -most, most);
  if (along >= 0.0f) _leftAlong = along;
  const Vector3 rest =
      shoulder +
      yaw * Vector3{-0.35f, -2.75f, 0.45f - 0.5f * _gait.Walk * std::sin(2.0f * Pi * _gait.Phase)};
  const float m = Smoothstep(Clamp01(_leftHold));
  Vector3 handDir = Slerp(yaw * Vector3{0.0f, -1.0f, 0.0f}, direction, m);
  Vector3 target = rest + (pommel + direction * _leftAlong - rest) * m;
  if (_pose.LeftOn > 0.001f) {
    const float on = std::min(_pose.LeftOn, 1.0f);
    target += (Transform().Position() + yaw * _pose.Left - target) * on;
    handDir = Slerp(handDir, yaw * platform::Axes::Up, on);
  }
  _rig->Reach(false, target, yaw * Vector3{-1.0f, -0.5f, -0.6f}, handDir);
}

void ForgeView::Trail(float glow) {
  const float a = Clamp01((glow - 0.6f) / 0.9f);
  const float dt = platform::Time::DeltaTime();
  EmitAt(_parts.HeadEmbers.Get(), 70.0f * a, dt, _headDebt);
  EmitAt(_parts.Shimmer.Get(), 18.0f * a, dt, _shimmerDebt);
}

void ForgeView::Furnace(float sink) {
  const float now = Now();
  const float flare =
      std::max(FeedbackRules::BossFlare(now - _hitAt, FeedbackRules::BossFlareSeconds,
                                        game::Preferences::FlashScale()),
               FeedbackRules::FlashAmount(now - _burstAt, FeedbackRules::BossFlareSeconds));
  const float s = (1.0f - sink) * std::max(0.0f, _pose.Chest + 0.6f * flare);
  _furnaceStrength = s;
  Light(_parts.Furnace, s);
  Heat(_parts.Furnace, 0.45f * s + 0.25f);
  Heat(_parts.HammerHead, 0.3f * _pose.Glow);
  Glow(s, _pose.Glow, sink);
}

void ForgeView::Light(const std::vector<platform::Ref<platform::Renderer>>& renderers,
                      float strength) {
  for (const auto& r : renderers) Light(r.Get(), strength);
}

void ForgeView::Light(platform::Renderer* renderer, float strength) {
  if (renderer == nullptr) return;
  const float e = 1.3f * std::max(0.0f, strength - 0.1f);
  renderer->SwapPropertyBlock(_block);
  _block.SetColor("_EmissionColor", platform::Color{e, 0.82f * e, 0.62f * e, 1.0f});
  renderer->SwapPropertyBlock(_block);
}

void ForgeView::Heat(const std::vector<platform::Ref<platform::Renderer>>& renderers, float heat) {
  for (const auto& ref : renderers)
    if (platform::Renderer* r = ref.Get()) {
      r->SwapPropertyBlock(_block);
      _block.SetFloat("_Heat", heat);
      r->SwapPropertyBlock(_block);
    }
}

void ForgeView::Glow(float chest, float hammer, float sink) {
  if (_parts.GlowCards.empty()) return;
  const platform::Camera* camera = platform::Cameras::Main();
  const Quaternion turn = camera != nullptr ? camera->Transform().Rotation()
                                            : platform::Euler(0.96f * 180.0f / Pi, 0.0f, 0.0f);
  for (std::size_t i = 0; i < _parts.GlowCards.size(); ++i) {
    platform::Renderer* card = _parts.GlowCards[i].Get();
    if (card == nullptr) continue;
    const bool onHammer = i < _parts.GlowOnHammer.size() && _parts.GlowOnHammer[i] > 0.5f;
    const float g = Clamp01((onHammer ? hammer - 0.2f : chest - 0.1f) / 1.6f);
    const bool on = (1.0f - sink) * g > 0.01f && card->GameObject().ActiveInHierarchy();
    if (card->Enabled() != on) card->SetEnabled(on);
    if (!on) continue;
    card->Transform().SetRotation(turn);
    platform::Color c =
        i < _parts.GlowColours.size() ? _parts.GlowColours[i] : platform::Color{1.0f};
    c.a *= (1.0f - sink) * g;
    card->SwapPropertyBlock(_block);
    _block.SetColor("_Color", c);
    card->SwapPropertyBlock(_block);
  }
}

void ForgeView::DrawShadow(const sim::EnemyState& body, float sink) {
  if (_tele == nullptr) return;
  const float h = Clamp01(Transform().Position().y);
  const Vec2 c = _loop->Interpolated(body.Id, body.Position);
  const float r = F(body.Radius);
  _tele->Shadow(0, BossTelegraphs::Circle(c, sim::FromSingle((1.5f - 0.2f * h) * r)),
                0.26f * (1.0f - sink));
  _tele->Shadow(1, BossTelegraphs::Circle(c, sim::FromSingle((0.95f - 0.1f * h) * r)),
                0.34f * (1.0f - sink));
}

// ----- Telegraphs -----

void ForgeView::Circle(std::vector<Shape>& into, Vec2 centre, SimScalar radius) {
  into.push_back(BossTelegraphs::Circle(centre, radius));
  Rim rim;
  rim.Kind = 0;
  rim.Centre = centre;
  rim.Radius = F(radius);
  _rims.push_back(rim);
}

void ForgeView::Describe(const sim::BossState& boss, BossAttack attack, Vec2 centre, int tier,
                         std::vector<Shape>& into) {
  const Vec2 dir = boss.Facing.LengthSquared().Raw > 4294 ? boss.Facing.Normalized()
                                                          : Vec2{SimScalar(0), SimScalar(-1)};
  switch (attack) {
    case BossAttack::Stomp:
      Circle(into, centre, Tiered(sim::Tuning::StompRadiusTier, tier));
      break;
    case BossAttack::ForgeSweep: {
      const SimScalar reach = Tiered(sim::Tuning::ForgeSweepReachTier, tier);
      const float half = 0.5f * F(Tiered(sim::Tuning::ForgeSweepDegreesTier, tier));
      into.push_back(BossTelegraphs::Sector(centre, dir, reach, half));
      Rim rim;
      rim.Kind = 1;
      rim.Centre = centre;
      rim.Direction = dir;
      rim.Radius = F(reach);
      rim.HalfDegrees = half;
      _rims.push_back(rim);
      break;
    }
    case BossAttack::SlagPour:
      for (const Vec2 mark : boss.Marks) Circle(into, mark, sim::Tuning::SlagPourRadius);
      break;
    case BossAttack::FurnaceVent:
      Circle(into, centre, Tiered(sim::Tuning::VentRadiusTier, tier));
      break;
    default:
      break;
  }
}

void ForgeView::ExhaustTell(const sim::BossState& boss, Vec2 centre, float phase, float fine,
                            std::vector<Shape>& into, float& progress, float& secondsLeft) {
  into.push_back(BossTelegraphs::SectorClip(centre, boss.Facing, 180.0f, SimScalar(0), boss.Seat,
                                            sim::Tuning::BossArenaRadius));
  Rim rim;
  rim.Centre = centre;
  rim.Radius = F(sim::Tuning::ForgeBodyRadius) + 0.5f * F(sim::Tuning::ExhaustPulseBand);
  _rims.push_back(rim);
  progress = phase;
  secondsLeft = (static_cast<float>(boss.Ai.StateEndTick) - fine) * TickSeconds();
}

void ForgeView::Landing(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                        std::vector<Shape>& into, float& progress, float& secondsLeft) {
  if (boss.Ai.State.Attack == AiAttack::AnvilToss)
    return AnvilLandings(world, boss, fine, into, progress, secondsLeft);
  if (boss.Ai.State.Attack != AiAttack::Stomp) return;
  const int n = sim::Tuning::Ticks(sim::Tuning::StompInterval);
  const float d = n < 2 ? 1.0f : static_cast<float>(n);
  float best = -1.0f;
  float bestLeft = secondsLeft;
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != HazardKind::StompArea) continue;
    if (!(fine < static_cast<float>(h->LiveTick))) continue;
    Circle(into, h->Position, h->Radius);
    const float p = Clamp01((fine - static_cast<float>(h->LiveTick - n)) / d);
    if (p > best) {
      best = p;
      bestLeft = (static_cast<float>(h->LiveTick) - fine) * TickSeconds();
    }
  }
  if (best >= 0.0f) {
    progress = best;
    secondsLeft = bestLeft;
  }
}

void ForgeView::AnvilLandings(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                              std::vector<Shape>& into, float& progress, float& secondsLeft) {
  const int flight = sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, boss.Floor);
  const float d = flight < 2 ? 1.0f : static_cast<float>(flight);
  for (const auto& [id, s] : _seen) {
    if (s.Kind != static_cast<int>(HazardKind::AnvilCrush)) continue;
    const bool before = fine < static_cast<float>(s.LiveTick);
    float pop = 0.0f;
    if (before) {
      if (world.FindHazard(id) == nullptr) continue;
    } else {
      if (!s.Landed) continue;
      pop = (fine - static_cast<float>(s.LiveTick)) * TickSeconds() / 0.15f;
      if (pop >= 1.0f) continue;
    }
    const float p = Clamp01((fine - static_cast<float>(s.LiveTick - flight)) / d);
    const float left = before ? (static_cast<float>(s.LiveTick) - fine) * TickSeconds() : 1.0f;
    Shape shape = BossTelegraphs::Circle(s.From, sim::FromSingle(s.Radius));
    shape.Own = true;
    shape.Progress = p;
    shape.Left = left;
    shape.Fade = 1.0f - pop;
    into.push_back(shape);
    if (before) {
      Rim rim;
      rim.Centre = s.From;
      rim.Radius = s.Radius;
      _rims.push_back(rim);
      if (p >= progress) {
        progress = p;
        secondsLeft = left;
      }
    }
  }
}

void ForgeView::HammerChain(const sim::SimWorld& world, const sim::BossState& boss, float fine,
                            std::vector<Shape>& into, float& progress) {
  if (boss.Ai.State.Attack != AiAttack::HammerSlam) return;
  const int tell = ChainTell(&boss);
  for (const auto& h : world.Hazards) {
    if (h == nullptr || h->Kind != HazardKind::HammerCircle) continue;
    float size = 1.0f, p = 0.0f, left = 0.0f, pop = 0.0f;
    if (!ForgeLook::ChainCircle(h->LiveTick - tell, h->LiveTick, fine, 0.15f, size, p, left, pop))
      continue;
    const float radius = F(h->Radius) * size;
    Shape shape = BossTelegraphs::Circle(h->Position, sim::FromSingle(radius));
    shape.Own = true;
    shape.Progress = p;
    shape.Left = pop > 0.0f ? 1.0f : left;
    shape.Fade = 1.0f - pop;
    into.push_back(shape);
    if (pop <= 0.0f) {
      Rim rim;
      rim.Centre = h->Position;
      rim.Radius = radius;
      _rims.push_back(rim);
      progress = std::max(progress, p);
    }
  }
}

int ForgeView::ChainTell(const sim::BossState* boss) const {
  if (boss == nullptr) return 1;
  const sim::StateId state = boss->Ai.State;
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::WindUp))
    return std::max(1, boss->Ai.StateEndTick - boss->WindUpStartTick);
  if (state == sim::StateId(AiAttack::HammerSlam, AiStage::Active))
    return std::max(1, boss->Ai.StateStartTick - boss->WindUpStartTick);
  return sim::Tuning::Ticks(sim::ForgeAttacks::WindUpSeconds(BossAttack::HammerSlam, boss->Floor));
}

void ForgeView::RimSparks(float progress, float secondsLeft, float dt) {
  platform::ParticleSystem* sparks = _parts.RimSparks.Get();
  if (sparks == nullptr || _rims.empty()) return;
  platform::Random& random = platform::Random::Global();
  const int count = RimSparkCount(progress, secondsLeft, dt, random.Value());
  for (int i = 0; i < count; ++i) {
    const Rim& rim =
        _rims[static_cast<std::size_t>(random.Range(0, static_cast<int>(_rims.size())))];
    Vector3 point;
    if (rim.Kind == 0) {
      const float theta = random.Range(0.0f, 2.0f * Pi);
      point = game::SimSpace::ToWorld(rim.Centre, 0.09f) +
              Vector3{std::cos(theta), 0.0f, std::sin(theta)} * rim.Radius;
    } else {
      const float u = random.Value();
      Vec2 along;
      float distance = rim.Radius;
      if (u < 0.6f) {
        along = Rotate(rim.Direction, (2.0f * u / 0.6f - 1.0f) * rim.HalfDegrees);
      } else {
        along = Rotate(rim.Direction, u < 0.8f ? -rim.HalfDegrees : rim.HalfDegrees);
        distance *= random.Value();
      }
      point = game::SimSpace::ToWorld(rim.Centre, 0.09f) +
              game::SimSpace::ToWorld(along, 0.0f) * distance;
    }
    platform::EmitParams params;
    params.Position = point;
    params.Velocity =
        Vector3{random.Range(-0.3f, 0.3f), (progress + 0.6f) * random.Range(1.2f, 2.8f),
                random.Range(-0.3f, 0.3f)};
    sparks->Emit(params, 1);
  }
  _rimSparksEmitted = count;
}

void ForgeView::PaintLive(const sim::BossState& boss, const sim::EnemyState& body, Vec2 centre,
                          bool winding, float wind, float fine) {
  if (!winding || boss.Ai.State.Attack != AiAttack::FurnaceVent) return;
  const float inner = F(body.Radius) + F(sim::Tuning::PlayerRadius);
  const float outer = F(Tiered(sim::Tuning::VentPullRangeTier, TierOf(boss)));
  for (int i = 0; i < 3; ++i) {
    const float raw = static_cast<float>(i) / 3.0f + (1.4f * wind + 0.9f) * fine * TickSeconds();
    const float b = raw - std::floor(raw);
    const float radius = outer + std::min(b * b, 1.0f) * (inner - outer);
    _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(radius), sim::FromSingle(0.22f)),
                 ForgeLook::Ember, 0.0f, (0.45f * wind + 0.25f) * std::sin(Pi * b), true);
  }
}

void ForgeView::PulsePaint(const sim::BossState& boss, Vec2 centre, bool tell, bool pulsing,
                           float phase, float level, float jolt, float kick, float fine) {
  const float body = F(sim::Tuning::ForgeBodyRadius);
  if (tell) {
    _tele->Paint(BossTelegraphs::Circle(centre, sim::FromSingle(body + 1.1f)),
                 ForgeLook::ShudderCore, 0.0f, 0.35f * level + 0.15f + 0.35f * jolt, false);
    for (int k = 0; k < ForgeLook::ShudderMarks; ++k) {
      float radius = 0.0f;
      float alpha = 0.0f;
      if (ForgeLook::ShudderMarkAt(k, phase, radius, alpha))
        _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(radius),
                                          sim::FromSingle(ForgeLook::ShudderMarkWidth)),
                     ForgeLook::ShudderMark, 0.0f, alpha, false);
    }
  }
  if (!pulsing) return;
  const float front = ForgeLook::PulseRadius(boss, fine - 1.0f);
  const float fade = PulseFade(boss, centre, front);
  if (fade <= 0.0f) return;
  const float band = F(sim::Tuning::ExhaustPulseBand);
  const float half = 0.5f * band;
  const float t = std::min(3.0f, front - half - body);
  if (t > 0.2f)
    _tele->Paint(
        BossTelegraphs::Ring(centre, sim::FromSingle(front - half - 0.5f * t), sim::FromSingle(t)),
        ForgeLook::PulseAfterglow, 0.0f, 0.22f * fade, false);
  _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(front), sim::Tuning::ExhaustPulseBand),
               ForgeLook::PulseHot, 0.8f * kick, fade, true);
  _tele->Paint(BossTelegraphs::Ring(centre, sim::FromSingle(front + half - 0.11f),
                                    sim::FromSingle(ForgeLook::PulseEdgeWidth)),
               ForgeLook::PulseEdge, 0.0f, fade, true);
}

float ForgeView::PulseFade(const sim::BossState& boss, Vec2 centre, float front) {
  const Vec2 d = centre - boss.Seat;
  const float distance = std::sqrt(F(d.X) * F(d.X) + F(d.Y) * F(d.Y));
  return Clamp01(((distance + F(sim::Tuning::BossArenaRadius)) -
                  (front - 0.5f * F(sim::Tuning::ExhaustPulseBand))) /
                 1.5f);
}

void RegisterForgeViewCopyHook() {
  platform::CopyHooks::Register<ForgeView>(
      [](const ForgeView&, platform::GameObject& to, const platform::CopyMap&) -> ForgeView& {
        return to.AddComponent<ForgeView>();
      },
      [](const ForgeView& from, ForgeView& to, const platform::CopyMap& map) {
        ForgeView::Parts parts = from.TemplateParts();
        const auto all = [&map](auto& list) {
          for (auto& ref : list) ref = map.Map(ref.Get());
        };
        parts.Model = map.Map(parts.Model.Get());
        parts.Hammer = map.Map(parts.Hammer.Get());
        all(parts.Furnace);
        all(parts.HammerHead);
        parts.HeadEmbers = map.Map(parts.HeadEmbers.Get());
        parts.Shimmer = map.Map(parts.Shimmer.Get());
        parts.Embers = map.Map(parts.Embers.Get());
        all(parts.Chimneys);
        all(parts.GlowCards);
        parts.RimSparks = map.Map(parts.RimSparks.Get());
        all(parts.VentSmoke);
        parts.Drip = map.Map(parts.Drip.Get());
        to.SetParts(std::move(parts));
      });
}

}  // namespace presentation
