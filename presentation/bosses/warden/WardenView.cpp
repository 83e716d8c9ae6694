#include "presentation/bosses/warden/WardenView.h"

#include <algorithm>
#include <cmath>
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
#include "presentation/bosses/staging/DangerLook.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/core/ElementPalette.h"
#include "presentation/core/NovaClear.h"
#include "presentation/core/ViewClocks.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/EnemyLook.h"
#include "presentation/enemies/EnemyView.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector4;
using sim::SimScalar;
using sim::Vec2;
using sim::WardenAttack;

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;

float F(SimScalar v) { return sim::ToSingle(v); }
SimScalar S(float v) { return sim::FromSingle(v); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float TickSeconds() {
  static const float seconds = F(sim::Tuning::TickSeconds);
  return seconds;
}

Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }

float AngleOf(Vec2 v) { return std::atan2(F(v.Y), F(v.X)) * kDegrees; }

// a to b folded into (-180, 180].
float DeltaDegrees(float a, float b) { return -WardenLook::WrappedDelta(a, b); }

Vec2 Midpoint(Vec2 a, Vec2 b) {
  const SimScalar half = SimScalar::FromRaw(1LL << 31);
  return (a + b) * half;
}

// Property names, written through the one block every quad shares.
constexpr const char* kColor = "_Color";
constexpr const char* kSize = "_Size";
constexpr const char* kProgress = "_Progress";
constexpr const char* kFlash = "_Flash";
constexpr const char* kBead = "_Bead";
constexpr const char* kShape = "_Shape";
constexpr const char* kArcCos = "_ArcCos";
constexpr const char* kCorner = "_Corner";
constexpr const char* kFillMode = "_FillMode";
constexpr const char* kRadii = "_Radii";
constexpr const char* kCapsuleA = "_CapsuleA";
constexpr const char* kCapsuleB = "_CapsuleB";
constexpr const char* kCapsuleC = "_CapsuleC";
constexpr const char* kWallClip = "_WallClip";
constexpr const char* kFill = "_Fill";
constexpr const char* kBody = "_Body";
constexpr const char* kBodyLevel = "_BodyLevel";
constexpr const char* kStripe = "_Stripe";
constexpr const char* kPart = "_Part";
constexpr const char* kRing = "_Ring";
constexpr const char* kRimLevel = "_RimLevel";

float FlashSetting() { return game::Preferences::FlashScale(); }

}  // namespace

// ----- Quads -----

WardenView::Quad::Quad(const platform::MeshRenderer& prototype, platform::Transform& parent) {
  platform::GameObject& root = platform::GameObject::Create("WardenShape", &parent);
  Root = &root;
  const platform::MaterialPtr material = prototype.SharedMaterial();
  Fill = Make(prototype, root.Transform(), "Fill", material);
  Rim = Make(prototype, root.Transform(), "Rim",
             material != nullptr ? DangerLook::Queued(material, DangerLook::RimQueue) : nullptr);
  root.SetActive(false);
}

platform::MeshRenderer* WardenView::Quad::Make(const platform::MeshRenderer& prototype,
                                               platform::Transform& root, const char* name,
                                               platform::MaterialPtr material) {
  platform::GameObject& copy = platform::Assets::Instantiate(prototype.GameObject(), &root);
  copy.SetName(name);
  copy.SetActive(true);
  copy.Transform().SetLocalPosition(platform::Vector3(0.0f));
  auto* renderer = copy.GetComponent<platform::MeshRenderer>();
  if (renderer != nullptr) {
    if (material != nullptr) renderer->SetMaterial(std::move(material));
    renderer->SetEnabled(true);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
  }
  return renderer;
}

void WardenView::Quad::SetActive(bool active) const {
  if (platform::GameObject* root = Root.Get(); root != nullptr && root->ActiveSelf() != active)
    root->SetActive(active);
}

// ----- Shape builders -----

float WardenView::ShardHalfWidth() {
  static const float half = F(sim::Tuning::ShotRadius);
  return half;
}

WardenView::Desc WardenView::Circle(Vec2 centre, SimScalar radius) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(radius * SimScalar(2), radius * SimScalar(2));
  d.Shape = DangerLook::ShapeCapsule;
  return d;
}

WardenView::Desc WardenView::Lane(Vec2 from, Vec2 to, SimScalar halfWidth) {
  const TelegraphView::Footprint f = TelegraphView::Layout(sim::Capsule(from, to, halfWidth));
  Desc d;
  d.Centre = Midpoint(from, to);
  d.Size = Vec2(S(f.Size.x), S(f.Size.y));
  d.Yaw = f.Yaw;
  d.Shape = DangerLook::ShapeCapsule;
  d.FillMode = DangerLook::FillAlong;
  return d;
}

WardenView::Desc WardenView::ArcLane(Vec2 from, Vec2 direction, Vec2 simEnd, SimScalar halfWidth,
                                     Vec2 wallCentre, SimScalar wallRadius) {
  const float a = WardenLook::RayExit(from, direction, wallCentre, wallRadius);
  const float len = F(Vec2::Dot(direction, simEnd - from));
  if (std::isnan(a) || len < a - 0.001f) return Lane(from, simEnd, halfWidth);
  const Vec2 side(-direction.Y, direction.X);
  const Vec2 edge = side * halfWidth;
  float f = a;
  for (const Vec2 start : {from + edge, from - edge}) {
    const float exit = WardenLook::RayExit(start, direction, wallCentre, wallRadius);
    if (!std::isnan(exit)) f = std::max(f, exit);
  }
  Desc d;
  d.Centre = from + direction * S(f * 0.5f);
  d.Size = Vec2(S(f), halfWidth * SimScalar(2));
  d.Yaw = EffectView::FootprintYaw(direction);
  d.Shape = DangerLook::ShapeLaneClip;
  d.FillMode = DangerLook::FillAlong;
  d.Radii.x = F(wallRadius);
  const Vec2 o = wallCentre - d.Centre;
  d.HoleA = Vector4(F(Vec2::Dot(o, direction)), F(Vec2::Dot(o, side)), 0.0f, 0.0f);
  return d;
}

WardenView::Desc WardenView::Sector(Vec2 centre, Vec2 direction, SimScalar reach,
                                    float halfArcDegrees) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(reach * SimScalar(2), reach * SimScalar(2));
  d.Yaw = EffectView::FootprintYaw(direction);
  d.Shape = DangerLook::ShapeSector;
  d.ArcCos = std::cos(halfArcDegrees * kRadians);
  return d;
}

WardenView::Desc WardenView::Ring(Vec2 centre, SimScalar radius, SimScalar thickness) {
  const SimScalar half = SimScalar::FromRaw(1LL << 31);
  const SimScalar outer = (radius + thickness * half) * SimScalar(2);
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(outer, outer);
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = F(thickness);
  return d;
}

WardenView::Desc WardenView::Annulus(Vec2 centre, SimScalar inner, SimScalar outer,
                                     float fillMode) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(outer * SimScalar(2), outer * SimScalar(2));
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = F(outer - inner);
  d.FillMode = fillMode;
  return d;
}

WardenView::Desc WardenView::FlameBand(Vec2 centre, Vec2 facing, float inner, float outer) {
  static const float arcCos =
      std::cos(F(sim::Tuning::FlameSweepDegrees * SimScalar::FromRaw(1LL << 31)) * kRadians);
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(S(2.0f * outer), S(2.0f * outer));
  d.Yaw = EffectView::FootprintYaw(facing);
  d.Shape = DangerLook::ShapeBand;
  d.ArcCos = arcCos;
  d.Corner = outer - inner;
  d.Radii.x = inner;
  d.Radii.y = F(sim::Tuning::FlameSweepReach);
  return d;
}

WardenView::Desc WardenView::GlacialPath(Vec2 centre, SimScalar to) {
  return Annulus(centre, sim::Tuning::GlacialRingFrom, to, DangerLook::FillOutward);
}

WardenView::Desc WardenView::Arena(Vec2 centre, SimScalar radius, std::span<const Vec2> safe) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(radius * SimScalar(2), radius * SimScalar(2));
  d.Shape = DangerLook::ShapeArena;
  Vector4* holes[3] = {&d.HoleA, &d.HoleB, &d.HoleC};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < safe.size()) {
      d.Radii[static_cast<int>(i)] = F(sim::Tuning::NovaSafeRadius);
      const Vec2 o = safe[i] - centre;
      *holes[i] = Vector4(F(o.X), F(o.Y), 0.0f, 0.0f);
    }
  }
  return d;
}

Vec2 WardenView::Rotate(Vec2 direction, float degrees) {
  const float c = std::cos(degrees * kRadians);
  const float s = std::sin(degrees * kRadians);
  const float x = F(direction.X);
  const float y = F(direction.Y);
  return Vec2(S(c * x - s * y), S(s * x + c * y));
}

platform::Vector2 WardenView::WallInShapeAxes(Vec2 centre, float yaw, Vec2 wall) {
  const float dx = F(wall.X - centre.X);
  const float dy = F(wall.Y - centre.Y);
  const float c = std::cos(yaw * kRadians);
  const float s = std::sin(yaw * kRadians);
  return {c * dx - s * dy, s * dx + c * dy};
}

void WardenView::ArenaDisc(const sim::SimWorld& world, Vec2 rift, Vec2& centre, SimScalar& radius) {
  if (world.Room() != nullptr && world.Room()->Bound.has_value()) {
    centre = world.Room()->Bound->Centre;
    radius = world.Room()->Bound->Radius;
    return;
  }
  centre = rift;
  radius = sim::Tuning::BossArenaRadius;
}

platform::Vector3 WardenView::FlameBandDrawn(float inner, float outer) {
  const Desc d = FlameBand(Vec2{}, Vec2(SimScalar(1), SimScalar(0)), inner, outer);
  return {d.Radii.x, d.Corner, d.Radii.y};
}

platform::Vector2 WardenView::GlacialBandDrawn(float radius, float thickness) {
  const Desc d = Ring(Vec2{}, S(radius), S(thickness));
  return {F(d.Size.X) * 0.5f, d.Corner};
}

platform::Vector2 WardenView::GlacialPathDrawn(SimScalar to) {
  const Desc d = GlacialPath(Vec2{}, to);
  const float outer = F(d.Size.X) * 0.5f;
  return {outer - d.Corner, outer};
}

platform::Vector2 WardenView::GlacialPathDrawn() {
  return GlacialPathDrawn(sim::Tuning::GlacialRingTo);
}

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
  const int floor = world != nullptr && world->Warden != nullptr ? world->Warden->Floor : 1;
  _windTicks = std::max(1, sim::Tuning::Ticks(sim::WardenRules::EmberWindUp(floor)));
  if (_shapes.Get() == nullptr) _shapes = &platform::GameObject::Create("WardenTelegraphs");
  if (_strikes == nullptr) _strikes = std::make_unique<WardenStrikes>(effects);
  _strikes->Shake = _onShake;
  BindBody();
  if (_wind == nullptr) _wind = std::make_unique<WardenWind>(Glow(), &_shapes->Transform());
  if (effects == nullptr || effects->Telegraph.empty() || _prototype.Get() != nullptr) return;
  if (!platform::Assets::Detail::HasTemplate(effects->Telegraph)) return;
  platform::GameObject* prototype =
      platform::Assets::Instantiate(effects->Telegraph, &_shapes->Transform());
  if (prototype == nullptr) return;
  _prototype = prototype;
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
  BindNova();
  _charge = Quad(*_footprint, _shapes->Transform());
  _arcMark = Quad(*_footprint, _shapes->Transform());
  if (_hold == nullptr) {
    auto arc = std::make_shared<platform::Material>("Velmora/Line", "Warden Arc");
    arc->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    arc->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    arc->SetFloat("_ZWrite", 0.0f);
    arc->SetFloat("_Cull", 0.0f);
    arc->SetQueue(platform::Queues::Transparent);
    _hold = std::make_unique<WardenHoldView>(_footprint.Get(), _shapes->Transform(), arc);
  }
  const Color rim = DangerLook::HostileRim;
  Paint(_arcMark, Desc{}, rim, 0.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rim);
  // Room for the largest warning (ten arc lanes) and its fades.
  for (std::vector<Desc>* list : {&_live, &_last, &_outgoing}) list->reserve(16);
  for (platform::MeshRenderer* r : {_arcMark.Fill.Get(), _arcMark.Rim.Get()})
    if (r != nullptr) r->SetSortingOrder(8);
  BindMoments();
}

void WardenView::BindBody() {
  WardenBody::RegisterAssets();
  _shardMesh = platform::Assets::Find<platform::Mesh>(WardenBody::ShardMesh);
  _shardSlate = platform::Assets::Find<platform::Material>(WardenBody::ShardSlate);
  _shardGlow = platform::Assets::Find<platform::Material>(WardenBody::ShardGlow);
  platform::GameObject& self = GameObject();
  auto* enemy = self.GetComponent<EnemyView>();
  // The stand-in body replaces the plain enemy body the template carries.
  if (enemy != nullptr && self.Transform().Find(WardenBody::Root) == nullptr) {
    WardenBody::Build(self);
    if (platform::Transform* model = enemy->Model())
      if (model->GameObject().ActiveSelf()) model->GameObject().SetActive(false);
  }
  if (enemy != nullptr) {
    enemy->ExternalFacing = true;
    // The death plays on this view; the plain crumble would take the body.
    enemy->ProceduralDeathSeconds = WardenLook::CorpseSeconds;
  }
  _parts = WardenBody::Find(self);
  if (platform::Transform* model = _parts.Model.Get()) _modelRest = model->LocalRotation();
  MakeHalos();
}

void WardenView::Hit() { _flashStart = platform::Time::ScaledTime(); }

void WardenView::ShellHit(SimScalar amount) {
  // A dead Warden has no shell.
  if (_dead || _loop == nullptr || _hold == nullptr) return;
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  if (WardenLook::ShellFlares(world.Warden.get(), amount)) _hold->Struck();
}

void WardenView::Staggered() { _staggerAccentAt = platform::Time::ScaledTime(); }

void WardenView::PhaseChanged() { _phaseAt = platform::Time::ScaledTime(); }

void WardenView::Die() {
  if (_dead) return;
  _dead = true;
  _deadAt = platform::Time::ScaledTime();
  _deadPosition = Transform().Position();
  _deadSim = game::SimSpace::ToSim(_deadPosition);
  if (platform::Transform* model = _parts.Model.Get(); model != nullptr && _bonesFound)
    model->SetLocalScale(_modelScale0);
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
  _windTicks = std::max(1, static_cast<int>(std::nearbyint(ticks)));
  _cancelled = false;
  _cancelSeen = false;
}

void WardenView::OnTelegraphCancelled() {
  _cancelled = true;
  _cancelSeen = true;
}

void WardenView::OnWind(bool blowing, float degrees) {
  _confirmedWindStopTick.reset();
  if (_wind == nullptr) return;
  if (!blowing) return _wind->End();
  if (_loop == nullptr) return;
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld* world = eventWorld != nullptr ? eventWorld : &_loop->World();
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
  if (!_confirmedWindStopTick.has_value()) _confirmedWindStopTick = confirmedTick;
  if (presentationTick >= static_cast<double>(*_confirmedWindStopTick)) _wind->End();
}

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

// ----- Placing and painting -----

WardenView::Desc WardenView::Walled(const Desc& d) const {
  return Walled(d, _wallCentre, _wallRadius);
}

WardenView::Desc WardenView::Walled(const Desc& d, Vec2 wallCentre, float wallRadius) {
  Desc walled = d;
  const platform::Vector2 wall = WallInShapeAxes(d.Centre, d.Yaw, wallCentre);
  walled.Wall = Vector4(wall.x, wall.y, wallRadius, 0.0f);
  return walled;
}

void WardenView::Place(const Quad& quad, const Desc& d, float height) const {
  platform::GameObject* root = quad.Root.Get();
  if (root == nullptr) return;
  root->Transform().SetPosition(game::SimSpace::ToWorld(d.Centre, height));
  root->Transform().SetRotation(platform::AngleAxis(d.Yaw, platform::Axes::Up));
  const platform::Vector3 scale(F(d.Size.X), F(d.Size.Y), 1.0f);
  for (platform::MeshRenderer* r : {quad.Fill.Get(), quad.Rim.Get()})
    if (r != nullptr) r->Transform().SetLocalScale(scale);
}

void WardenView::Paint(const Quad& quad, const Desc& d, Color colour, float progress, float flash,
                       float bodyOpacity, float, bool shadow, float rimWidthScale,
                       float rimLevelScale, const Color* rim) {
  const Vector4 size(F(d.Size.X), F(d.Size.Y), 0.0f, 0.0f);
  auto shape = [&] {
    _block.SetVector(kSize, size);
    _block.SetFloat(kFlash, flash);
    _block.SetFloat(kBead, -1.0f);
    _block.SetFloat(kShape, d.Shape);
    _block.SetFloat(kArcCos, d.ArcCos);
    _block.SetFloat(kCorner, d.Corner);
    _block.SetFloat(kFillMode, d.FillMode);
    _block.SetVector(kRadii, d.Radii);
    _block.SetVector(kCapsuleA, d.HoleA);
    _block.SetVector(kCapsuleB, d.HoleB);
    _block.SetVector(kCapsuleC, d.HoleC);
    _block.SetVector(kWallClip, d.Wall);
  };
  if (platform::MeshRenderer* fill = quad.Fill.Get()) {
    fill->SwapPropertyBlock(_block);
    _block.SetColor(kColor, colour);
    _block.SetFloat(kProgress, progress);
    shape();
    const bool bubble = d.BubbleFill > 0.0f;
    _block.SetFloat(kFill, shadow ? 0.0f : (bubble ? d.BubbleFill : DangerLook::EnemyFill));
    _block.SetFloat(kBody, shadow ? bodyOpacity : (bubble ? d.BubbleFill : DangerLook::EnemyBody));
    _block.SetFloat(kBodyLevel, shadow ? 0.0f : DangerLook::EnemyBodyLevel);
    _block.SetFloat(kStripe, 0.0f);
    _block.SetFloat(kPart, DangerLook::PartFill);
    fill->SwapPropertyBlock(_block);
  }
  platform::MeshRenderer* rimRenderer = quad.Rim.Get();
  if (rimRenderer == nullptr) return;
  if (rimRenderer->Enabled() == shadow) rimRenderer->SetEnabled(!shadow);
  if (shadow) return;
  rimRenderer->SwapPropertyBlock(_block);
  const Color tone = rim != nullptr ? *rim : colour;
  _block.SetColor(kColor, Color(tone.r, tone.g, tone.b, colour.a));
  shape();
  _block.SetFloat(kPart, DangerLook::PartRim);
  _block.SetFloat(kRing, DangerLook::RimWidth * rimWidthScale);
  _block.SetFloat(kRimLevel, (d.BubbleFill > 0.0f ? 1.6f : DangerLook::RimLevel) * rimLevelScale);
  rimRenderer->SwapPropertyBlock(_block);
}

void WardenView::DrawChargeAndFront(const sim::EnemyState& enemy, sim::Vec2 frontCentre,
                                    bool running, float radius, float thickness, float charge) {
  if (!_waveFront.Exists()) return;
  const Color frost = ElementPalette::Frost;
  const auto scaled = [&frost](float gain, float alpha) {
    return Color(frost.r * gain, frost.g * gain, frost.b * gain, alpha);
  };
  const auto rimOff = [](const Quad& quad) {
    if (platform::MeshRenderer* rim = quad.Rim.Get()) rim->SetEnabled(false);
  };
  if (charge >= 0.0f && _charge.Exists()) {
    const Desc d = Circle(enemy.Position, sim::FromSingle((1.0f + WardenLook::ChargeGrow * charge) *
                                                          F(enemy.Radius)));
    _charge.SetActive(true);
    Place(_charge, d, 0.08f);
    Paint(_charge, d, scaled(1.0f, 0.12f + 0.33f * charge), 1.0f, 0.25f * charge, 0.0f, 1.0f, false,
          1.0f, 1.0f, nullptr);
    rimOff(_charge);
  } else {
    _charge.SetActive(false);
  }
  if (!running) {
    _waveFront.SetActive(false);
    _waveTrail.SetActive(false);
    return;
  }
  const float e = WardenLook::RingInnerEdge(radius, thickness);
  if (e > 0.05f && _waveTrail.Exists()) {
    const Desc d = Walled(Annulus(frontCentre, sim::FromSingle(std::max(e, 0.0f)),
                                  sim::FromSingle(std::max(e + 0.12f, 0.0f)), 0.0f));
    _waveTrail.SetActive(true);
    Place(_waveTrail, d, 0.08f);
    Paint(_waveTrail, d, scaled(1.6f, 0.95f), 1.0f, 0.6f, 0.0f, 1.0f, false, 1.0f, 1.0f, nullptr);
    rimOff(_waveTrail);
  } else {
    _waveTrail.SetActive(false);
  }
  const Desc d = Walled(Ring(frontCentre, sim::FromSingle(radius), sim::FromSingle(thickness)));
  const Color rim = DangerLook::HostileRim;
  _waveFront.SetActive(true);
  Place(_waveFront, d, 0.08f);
  Paint(_waveFront, d, scaled(1.1f, 0.78f), 1.0f, 0.25f, 0.0f, 1.0f, false, 1.0f, 1.0f, &rim);
}

void WardenView::DrawQuads(std::vector<Quad>& pool, std::span<const Desc> shapes, Color colour,
                           float progress, float flash, float fade, Color rimColour) {
  platform::MeshRenderer* footprint = _footprint.Get();
  platform::GameObject* parent = _shapes.Get();
  if (footprint == nullptr || parent == nullptr) return;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    while (pool.size() <= i) {
      pool.emplace_back(*footprint, parent->Transform());
      // Every property once now, so later paints only overwrite.
      Paint(pool.back(), Desc{}, colour, 0.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rimColour);
    }
    const Quad& quad = pool[i];
    quad.SetActive(true);
    const Desc& d = shapes[i];
    Place(quad, d, DangerLook::WarningHeight);
    Color c = colour;
    float f = flash;
    if (d.Lead) {
      c.r *= WardenLook::ArcLeadGain;
      c.g *= WardenLook::ArcLeadGain;
      c.b *= WardenLook::ArcLeadGain;
      f = std::max(f, DangerLook::Flash(WardenLook::ArcLeadFlash, FlashSetting()));
    }
    c.a = colour.a * fade;
    Paint(quad, d, c, progress, f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rimColour);
  }
  for (std::size_t i = shapes.size(); i < pool.size(); ++i) pool[i].SetActive(false);
}

void WardenView::DrawQuads(std::span<const Desc> shapes, Color colour, float progress, float flash,
                           float fade, Color rimColour) {
  DrawQuads(_quads, shapes, colour, progress, flash, fade, rimColour);
}

void WardenView::HideQuads(int from) {
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < _quads.size(); ++i)
    _quads[i].SetActive(false);
}

// ----- What each attack warns -----

float WardenView::ArcDrawDegrees(Vec2 aim, int tick, float alpha) {
  if (_arcTick < 0 || tick < _arcTick || tick > _arcTick + 1) {
    _arcFrom = aim;
    _arcTo = aim;
  } else if (tick == _arcTick + 1) {
    _arcFrom = _arcTo;
    _arcTo = aim;
  }
  _arcTick = tick;
  const float from = AngleOf(_arcFrom);
  const float to = AngleOf(_arcTo);
  return from + DeltaDegrees(from, to) * Clamp01(alpha);
}

void WardenView::Describe(const sim::SimWorld& world, const sim::WardenState& s,
                          const sim::EnemyState& body, int tick, float alpha,
                          std::vector<Desc>& into, float& progress) {
  const WardenAttack attack = s.Attack();
  if (attack == WardenAttack::None) return;
  if (WardenLook::Clip(s.Ai.State) == WardenLook::WardenClip::Shimmer && tick < s.Ai.StateEndTick)
    return;
  const float renderTick = static_cast<float>(tick) + alpha;
  if (WardenLook::Winding(s.Ai)) {
    progress = std::max(0.0f, StateClock::Phase(s.Ai, renderTick));
  } else if (WardenLook::Running(s.Ai, WardenAttack::ThunderCall, tick)) {
    progress = 1.0f;
  } else {
    return;
  }
  const Vec2 p = body.Position;
  const SimScalar r = body.Radius;
  switch (attack) {
    case WardenAttack::EmberRain:
      for (const Vec2 mark : s.Marks) into.push_back(Circle(mark, sim::Tuning::EmberRainRadius));
      break;
    case WardenAttack::FlameSweep:
      for (const WardenLook::FlameBand& band :
           WardenLook::FlameBands(sim::WardenRules::FlameGapThickness(s.Encounter)))
        into.push_back(FlameBand(p, s.Facing, band.Inner, band.Outer));
      break;
    case WardenAttack::ShardVolley: {
      const int n = sim::WardenRules::ShardCount(s.Encounter);
      const SimScalar fan = sim::Tuning::ShardFanDegrees;
      const SimScalar halfWidth = sim::Tuning::ShotRadius;
      for (int i = 0; i < n; ++i) {
        SimScalar degrees{};
        if (n > 1)
          degrees = SimScalar::Zero - fan * SimScalar::FromRaw(1LL << 31) +
                    fan * SimScalar(i) / SimScalar(n - 1);
        const Vec2 d = Rotate(s.Facing, F(degrees));
        const Vec2 from = p + d * r;
        into.push_back(Lane(from, from + d * sim::Tuning::WardenShardRange, halfWidth));
      }
      break;
    }
    case WardenAttack::GlacialRing:
      into.push_back(GlacialPath(p, sim::WardenAttacks::RingToFrom(s, p)));
      break;
    case WardenAttack::ThunderCall: {
      int first = -1;
      for (int k = 0; k < static_cast<int>(s.Marks.size()); ++k) {
        if (tick >= sim::WardenAttacks::ThunderLandTick(s, k)) continue;
        if (first < 0) first = k;
        into.push_back(
            Circle(s.Marks[static_cast<std::size_t>(k)], sim::Tuning::ThunderCallRadius));
      }
      if (first >= 0)
        progress =
            TelegraphView::Progress(sim::WardenAttacks::ThunderLockTick(s, first),
                                    sim::WardenAttacks::ThunderLandTick(s, first), tick, alpha);
      break;
    }
    case WardenAttack::ArcLines: {
      const int n = sim::WardenRules::ArcLineCount(s.Encounter);
      if (n < 1) break;
      const float base = ArcDrawDegrees(s.Aim, tick, alpha);
      const Vec2 baseDir(S(std::cos(base * kRadians)), S(std::sin(base * kRadians)));
      int lead = -1;
      if (const sim::PlayerState* target = world.FindPlayer(s.TargetId);
          target != nullptr && target->Alive())
        lead = WardenLook::NearestLane(AngleOf(s.Aim), n, AngleOf(target->Position - p));
      Vec2 wallCentre;
      SimScalar wallRadius;
      ArenaDisc(world, s.Rift, wallCentre, wallRadius);
      for (int i = 0; i < n; ++i) {
        const Vec2 dir = Rotate(baseDir, 360.0f / static_cast<float>(n) * static_cast<float>(i));
        Desc d = ArcLane(p + dir * r, dir, p + dir * sim::Tuning::ArcLineLength,
                         S(WardenLook::ArcLaneHalfWidth(i == lead)), wallCentre, wallRadius);
        d.Lead = i == lead;
        into.push_back(d);
      }
      break;
    }
    case WardenAttack::RiftSlam:
      into.push_back(Sector(p, s.Facing, sim::Tuning::RiftSlamReach,
                            F(sim::WardenRules::SlamDegrees(s.Encounter)) * 0.5f));
      break;
    case WardenAttack::VelmoraNova: {
      Vec2 centre;
      SimScalar radius;
      ArenaDisc(world, s.Rift, centre, radius);
      into.push_back(Arena(centre, radius, s.Marks));
      break;
    }
    case WardenAttack::RimLash:
      into.push_back(
          Annulus(p, sim::Tuning::RimLashInner, sim::Tuning::WardenReach, DangerLook::FillRim));
      break;
    default:
      break;
  }
}

// ----- The warning pass -----

void WardenView::DrawTelegraph(const sim::SimWorld& world, const sim::WardenState& state,
                               const sim::EnemyState& enemy, int tick, float alpha) {
  const float now = platform::Time::ScaledTime();
  _live.clear();
  TelegraphFlash = 0.0f;
  const Color colour = EnemyLook::TelegraphColour;
  float progress = 0.0f;
  Describe(world, state, enemy, tick, alpha, _live, progress);
  for (Desc& d : _live) d = Walled(d);
  DrawOutgoing();
  const WardenAttack attack = state.Attack();
  if (_live.empty()) {
    if (_hadLive) {
      _hadLive = false;
      if (_cancelled && state.Untouchable(tick)) {
        _ending = Ending::None;
        _cancelled = false;
        _endingStart = now;
        _last.clear();
      } else {
        _ending = _cancelled ? Ending::Shatter : Ending::Pop;
        _cancelled = false;
        _endingStart = now;
      }
    }
    switch (_ending) {
      case Ending::Shatter: {
        const float t = (now - _endingStart) / DangerLook::FadeSeconds;
        if (t >= 1.0f) return ClearShapes();
        const float cancel = Clamp01(3.0f * t);
        DrawQuads(_last, Lerp(_lastTint, EnemyLook::CancelColour, cancel), _lastProgress, 0.0f,
                  1.0f - t, DangerLook::HostileRimAt(1.0f, cancel));
        return;
      }
      case Ending::Pop: {
        if (_lastWasLash || _lastWasNova) return ClearShapes();
        const float t = (now - _endingStart) / DangerLook::PopSeconds;
        if (t >= 1.0f) return ClearShapes();
        DrawQuads(_last, _lastTint, 1.0f, DangerLook::Flash(1.0f - t, FlashSetting()), 1.0f - t,
                  DangerLook::HostileRim);
        return;
      }
      case Ending::None:
        HideQuads(0);
        return;
    }
    return;
  }
  if (_hadLive && attack != _liveAttack && !_last.empty() && !_lastWasLash && !_lastWasNova) {
    _outgoing.assign(_last.begin(), _last.end());
    _outgoingTint = _lastTint;
    _outgoingAt = now;
    _outgoingShatter = attack == WardenAttack::VelmoraNova;
    _outgoingProgress = _lastProgress;
    DrawOutgoing();
  }
  _liveAttack = attack;
  _hadLive = true;
  _ending = Ending::None;
  _last.assign(_live.begin(), _live.end());
  _lastTint = colour;
  _lastProgress = progress;
  _lastWasLash = attack == WardenAttack::RimLash;
  _lastWasNova = attack == WardenAttack::VelmoraNova;
  const float renderTick = static_cast<float>(tick) + alpha;
  const float left =
      WardenLook::Winding(state.Ai) ? WardenLook::SecondsLeft(state.Ai, renderTick) : 1.0f;
  float flash = DangerLook::Flash(TelegraphView::CommitFlash(left), FlashSetting());
  if (attack == WardenAttack::VelmoraNova && WardenLook::Winding(state.Ai))
    flash =
        std::max(flash, DangerLook::Flash(WardenLook::NovaPulse(progress, now), FlashSetting()));
  TelegraphFlash = flash;
  DrawQuads(_live, colour, progress, flash, 1.0f, DangerLook::HostileRim);
}

void WardenView::DrawOutgoing() {
  if (_outgoing.empty()) return;
  const float t = platform::Time::ScaledTime() - _outgoingAt;
  bool ended = false;
  if (_outgoingShatter) {
    const float u = t / DangerLook::FadeSeconds;
    if (u >= 1.0f) {
      ended = true;
    } else {
      const float cancel = Clamp01(3.0f * u);
      DrawQuads(_outQuads, _outgoing, Lerp(_outgoingTint, EnemyLook::CancelColour, cancel),
                _outgoingProgress, 0.0f, 1.0f - u, DangerLook::HostileRimAt(1.0f, cancel));
    }
  } else {
    const float u = t / DangerLook::PopSeconds;
    if (u >= 1.0f) {
      ended = true;
    } else {
      DrawQuads(_outQuads, _outgoing, _outgoingTint, 1.0f,
                DangerLook::Flash(1.0f - u, FlashSetting()), 1.0f - u, DangerLook::HostileRim);
    }
  }
  if (!ended) return;
  _outgoing.clear();
  for (const Quad& quad : _outQuads) quad.SetActive(false);
}

void WardenView::ClearShapes() {
  _hadLive = false;
  _ending = Ending::None;
  _live.clear();
  HideQuads(0);
  _outgoing.clear();
  for (const Quad& quad : _outQuads) quad.SetActive(false);
  _arcMark.SetActive(false);
}

void WardenView::DrawArcMark(const sim::SimWorld& world, const sim::WardenState& s, bool winding) {
  if (!_arcMark.Exists()) return;
  const sim::PlayerState* target = world.FindPlayer(s.TargetId);
  if (!winding || s.Attack() != WardenAttack::ArcLines || _cancelSeen || target == nullptr ||
      !target->Alive()) {
    _arcMark.SetActive(false);
    return;
  }
  _arcMark.SetActive(true);
  Desc d;
  d.Centre =
      _loop != nullptr ? _loop->Interpolated(target->Id, target->Position) : target->Position;
  const SimScalar size = S(2.0f * WardenLook::ArcMarkRadius);
  d.Size = Vec2(size, size);
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = WardenLook::ArcMarkWidth;
  d.FillMode = DangerLook::FillOutward;
  Place(_arcMark, d, DangerLook::WarningHeight);
  Color c = WardenLook::ArcMarkRed;
  c.r *= WardenLook::ArcMarkGain;
  c.g *= WardenLook::ArcMarkGain;
  c.b *= WardenLook::ArcMarkGain;
  c.a = 1.0f;
  const Color rim = DangerLook::HostileRim;
  Paint(_arcMark, d, c, 1.0f, 0.0f, 0.0f, 0.0f, false, 1.0f, 1.0f, &rim);
}

// ----- The frame -----

void WardenView::OnAfterFrame() { Draw(); }

void WardenView::Vacant() {
  ClearShapes();
  HideNova();
  if (_strikes != nullptr) _strikes->Clear();
  if (_hold != nullptr) _hold->Clear();
  if (_wind != nullptr) _wind->Clear();
  _wasWinding = false;
  for (int i = 0; i < static_cast<int>(_halos.size()); ++i)
    Halo(i, platform::Vector3(0.0f), 0.0f, Color(0.0f));
  if (auto* enemy = GetComponent<EnemyView>()) enemy->Dazed = false;
  // Shards already thrown finish their flight.
  DrawShards();
}

float WardenView::Dissolve(const sim::WardenState& record, const sim::EnemyState& enemy, int tick,
                           float warning) {
  const sim::AiState& ai = record.Ai;
  const WardenLook::WardenClip clip = WardenLook::Clip(ai.State);
  const bool gone = WardenLook::GoneUntilLanding(ai.State, enemy.Position, record.Rift);
  if (_wasTeleporting && !gone) {
    // Landed: the emergence starts over and the facing snaps again.
    _emergeTick = tick;
    _faced = false;
    _emergeSeconds = 0.4f;
  }
  _wasTeleporting = gone;
  const float target = record.Staggered(tick) ? 1.0f : 0.0f;
  if (!_settled) {
    _slump = target;
  } else {
    const float step = 5.0f * platform::Time::DeltaTime();
    _slump = _slump < target ? std::min(target, _slump + step) : std::max(target, _slump - step);
  }
  const float s = Clamp01(_slump);
  const float slumpEase = s * s * (3.0f - 2.0f * s);
  float dissolve = 0.0f;
  if (clip == WardenLook::WardenClip::Sink && ai.StateStartTick >= record.SinkEndTick) {
    _stepping = false;
    dissolve = gone ? WardenLook::TeleportDissolve(0.0f) : WardenLook::StepDissolve(0.0f);
  } else {
    _stepping = WardenLook::Stepping(ai, tick);
    const float progress = _stepping ? WardenLook::StepOut(ai, warning) : 0.0f;
    dissolve = gone                                   ? WardenLook::TeleportDissolve(progress)
               : clip == WardenLook::WardenClip::Sink ? WardenLook::SinkDissolve(progress)
                                                      : WardenLook::StepDissolve(progress);
  }
  if (record.InRift()) {
    _wasInRift = true;
    if (!_stepping) dissolve = 1.0f;
    if (!_shownSeeded) _shown = record.Phase;
  } else {
    _wasInRift = false;
    _shown = record.Phase;
  }
  _shownSeeded = true;
  float sink = 0.95f * slumpEase + 1.6f * dissolve;
  if (clip == WardenLook::WardenClip::Emerge) {
    _emergeTick = ai.StateStartTick;
    const float seconds = StateClock::Seconds(ai);
    _emergeSeconds = seconds > 0.0f ? seconds : WardenLook::EmergeSeconds();
  }
  const float e = WardenLook::Emerge(_emergeTick, warning, _emergeSeconds);
  if (e >= 0.0f && e < 1.0f) {
    sink += 4.2f * std::pow(1.0f - e, 2.2f);
    dissolve = std::max(dissolve, 1.0f - WardenLook::Edge(0.0f, 0.8f, e));
  }
  _sink = sink;
  _slumpEase = slumpEase;
  return dissolve;
}

void WardenView::Draw() {
  if (_dead) {
    NovaClear::Off();
    return DrawDeath(platform::Time::ScaledTime() - _born + _clockOffset);
  }
  if (_loop == nullptr) return;
  const sim::SimWorld* eventWorld = _loop->EventWorld();
  const sim::SimWorld& world = eventWorld != nullptr ? *eventWorld : _loop->World();
  const sim::WardenState* record = world.Warden.get();
  const sim::EnemyState* enemy = world.FindEnemy(_enemyId);
  NovaClear::Apply(record != nullptr && record->EnemyId == _enemyId ? record : nullptr);
  if (record == nullptr || enemy == nullptr || record->EnemyId != _enemyId) return Vacant();
  const int tick = world.Tick;
  const float warning = _loop->WarningTick();
  _clock = warning * TickSeconds();
  _clockOffset = _clock - (platform::Time::ScaledTime() - _born);
  const float frac = warning - static_cast<float>(tick);
  ArenaDisc(world, record->Rift, _wallCentre, _wallRadiusSim);
  _wallRadius = F(_wallRadiusSim);
  if (_strikes != nullptr) _strikes->Wall(_wallCentre, _wallRadius);
  const float dissolve = Dissolve(*record, *enemy, tick, warning);
  _presence = 1.0f - dissolve;
  platform::Transform& self = Transform();
  const platform::Vector3 at = self.Position();
  self.SetPosition(platform::Vector3(at.x, _baseHeight - _sink, at.z));
  Face(world, *record, *enemy);
  Slump(_slumpEase, _clock);
  const float health =
      enemy->MaxHealth > SimScalar(0) ? Clamp01(F(enemy->Health) / F(enemy->MaxHealth)) : 1.0f;
  const Color crack = WardenLook::Crack(record, tick, _shown, frac);
  DetectFlare(*record, tick);
  PaintBody(*record, tick, frac, _clock, dissolve, -_sink, health, crack);
  PlaceCores(*record, tick, _clock, dissolve);
  DrawHeart(*record, tick, _clock, dissolve);
  DrawCrystals(crack, dissolve, *record, tick, _clock);
  DrawShadow(*enemy, dissolve);
  DrawRift(*record, *enemy, tick, frac, _settled ? platform::Time::DeltaTime() : 0.0f);
  _settled = true;
  DrawTelegraph(world, *record, *enemy, tick, frac);
  const sim::AiState& ai = record->Ai;
  const bool winding = WardenLook::Winding(ai);
  const bool fresh = winding && (!_wasWinding || ai.StateStartTick != _windStart);
  if (_wasWinding && (!winding || fresh)) WindEnded(world, *record, *enemy, tick);
  if (fresh) {
    if (!_loop->OwnsSimulation())
      OnTelegraphStarted(TickSeconds() * static_cast<float>(ai.StateEndTick - ai.StateStartTick));
    _windStart = ai.StateStartTick;
    _chainFrom = _stancePose;
    _chainCarry = _stanceSeeded;
  }
  IntroRoar(*record, *enemy, warning);
  if (winding) {
    _windFacing = record->Facing;
    _windAim = record->Aim;
    _windTicks = WardenLook::WindTicks(*record, _windTicks);
    _windAttack = record->Attack();
    if (_strikes != nullptr)
      _strikes->Winding(*record, *enemy, tick, frac, _wallCentre, _wallRadius);
  }
  _wasWinding = winding;
  float turn = StateClock::TurnPivot(ai, warning);
  turn = turn > 0.0f ? turn * TurnSide(world, *record, *enemy) : 0.0f;
  Stance(*record, tick, frac, winding, std::max(_slumpEase, Clamp01(2.0f * dissolve)), turn);
  if (_strikes != nullptr) {
    _strikes->Thunder(*record, tick);
    const bool running = sim::WardenAttacks::RingFrontRunning(*record, tick, 0);
    float radius = 0.0f;
    if (running) {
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
    const float charge = charging ? std::max(0.0f, StateClock::Phase(ai, warning)) : -1.0f;
    _strikes->FrostCharge(enemy->Position, F(enemy->Radius), charge);
    DrawChargeAndFront(*enemy, record->RingCentre, running, radius, thickness, charge);
  }
  DrawShock(*enemy);
  DrawNova(world, *record, *enemy, winding, tick, frac);
  DrawArcMark(world, *record, winding);
  DrawShards();
  if (_hold != nullptr)
    _hold->Step(*record, record->Rift, warning, platform::Time::DeltaTime(), _wallCentre,
                _wallRadius);
  if (_wind != nullptr) _wind->Draw(platform::Time::DeltaTime());
}

void WardenView::WindEnded(const sim::SimWorld& world, const sim::WardenState& state,
                           const sim::EnemyState& enemy, int tick) {
  if (!WardenLook::Struck(state.Ai.State, _windAttack) || _cancelSeen) {
    ++_cancelEnds;
    if (_strikes != nullptr) _strikes->Cancelled();
    if (_windAttack == WardenAttack::VelmoraNova && _novaShown)
      _novaCancelAt = platform::Time::ScaledTime();
    return;
  }
  ++_struckEnds;
  if (state.Attack() == _windAttack) {
    _windFacing = state.Facing;
    _windAim = state.Aim;
  }
  if (_strikes != nullptr) _strikes->Resolved(_windFacing, _windAim);
  switch (_windAttack) {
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

platform::MaterialPtr WardenView::Glow() const {
  const platform::ParticleSystem* chips = _parts.Chips.Get();
  return chips != nullptr ? chips->SharedMaterial() : nullptr;
}

// ----- Copies -----

void RegisterWardenViewCopyHook() {
  platform::CopyHooks::Register<WardenView>(
      [](const WardenView&, platform::GameObject& to, const platform::CopyMap&) -> WardenView& {
        return to.AddComponent<WardenView>();
      });
}

}  // namespace presentation
